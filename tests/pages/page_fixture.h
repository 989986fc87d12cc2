#pragma once
// What every page test needs: a new Global Folder on a link fake (open and
// online as the test says, with a live frame and a log of what was queued),
// a config view showing the page, a second view that records the hints it
// hears, a fake data log the pages find as the open log, the preferences and
// scripted prompts.
//
//   class MyPage : public pagetest::PageTest {};
//   TEST_F(MyPage, Something) {
//     auto* page = Open<CCfgFuelBase>(1014);
//     ...
//   }

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "app/configview.h"
#include "shared/settings/prefs.h"
#include "pages/base/configdlg.h"
#include "pages/base/datalogsource.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/recording_link.h"
#include "support/scripted_prompts.h"

namespace pagetest {

using Request = orvtest::RecordingLink::Request;
using Bytes = std::vector<std::uint8_t>;

// A data log as the pages read it: channel values by channel id, a cursor
// and a zoom range the test sets (everything when not set).
class FakeDataLog : public IDataLogSource {
 public:
  int cursor = -1;
  int first = 0;
  int last = -1;  // -1: the last sample
  // Called whenever a page reads a channel (a test can act in between).
  std::function<void()> onRead;

  void SetChannel(int channel, std::vector<float> values) {
    count = std::max(count, static_cast<int>(values.size()));
    channels[channel] = std::move(values);
  }
  int SampleCount() const override { return count; }
  int CursorSample() const override { return cursor; }
  int FirstZoomSample() const override { return first; }
  int LastZoomSample() const override { return last < 0 ? count - 1 : last; }
  std::span<const float> ChannelSamples(int channel) const override {
    if (onRead) onRead();
    const auto it = channels.find(channel);
    return it == channels.end() ? std::span<const float>() : std::span<const float>(it->second);
  }

 private:
  int count = 0;
  std::map<int, std::vector<float>> channels;
};

// Another view of the folder (a navigation view, a data monitor).
class HintRecorder : public CViewBase {
 public:
  std::vector<std::intptr_t> hints;
  void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { hints.push_back(hint); }
  int Count(std::intptr_t hint) const { return static_cast<int>(std::count(hints.begin(), hints.end(), hint)); }
};

class PageTest : public testing::Test {
 public:
  PageTest() : m_previousPrefs(InstallPrefs(&prefs)) {
    m_previousLog = SetDataLogProvider([this]() -> const IDataLogSource* { return logOpen ? &log : nullptr; });
    doc.SetAutoDelete(false);
    doc.SetPreferences(&prefs);
    doc.SetPromptService(&prompts);
    doc.OnNewDocument();
    for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
      doc.Global().SetPresent(t, true);
    doc.AddView(&view);
    doc.AddView(&other);
    view.resize(1100, 820);
  }
  ~PageTest() override {
    view.ShowPage(cfgpage::kNoPage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDataLogProvider(std::move(m_previousLog));
    InstallPrefs(m_previousPrefs);
  }

  // Shows page `pageId` in the view, as its navigation button does.
  template <class Page = CConfigDlg>
  Page* Open(int pageId, cfgpage::PageArgument argument = 0) {
    view.ShowPage(pageId, argument);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    other.hints.clear();
    return dynamic_cast<Page*>(view.GetPage());
  }
  // The view on screen (needed for pictures of the page).
  void ShowView() {
    view.show();
    QCoreApplication::processEvents();
  }

  // The link is open and online (or neither).
  void SetOnline(bool online) {
    link.open = online;
    link.online = online;
  }
  // A view update with `hint` from the link (no sender): every view hears it.
  void Notify(int hint) { doc.UpdateAllViews(nullptr, hint); }
  // A live frame holding these channel values, then the live-values hint.
  void LiveFrame(std::initializer_list<std::pair<int, float>> values) {
    for (const auto& [id, v] : values) link.SetChannel(id, v);
    Notify(cfgpage::kHintLiveFrameShown);
  }

  void SetLoadSensing(int sensing) { doc.Image(IcfType::System).SetI32(system_icf::kLoadType, sensing); }
  Bytes ImageBytes(IcfType type) const {
    const orv::cfg::ImageView image = doc.Image(type);
    return Bytes(image.data(), image.data() + image.size());
  }
  const std::vector<Request>& Queued() const { return link.queued; }
  Request Send(IcfType type, std::uint32_t offset, std::uint32_t length) {
    return {IcfKind(type).send, 0, offset, length, &doc};
  }

  // Writes `widget` as <build>/screenshots/<name> and checks what the
  // picture shows: the whole widget, drawn (more than a few flat colours),
  // and every text of `shows` on a label, button, box title or field of it
  // that is on screen.
  static void Screenshot(QWidget& widget, const char* name, std::initializer_list<const char*> shows = {}) {
    QDir().mkpath(QStringLiteral(PAGES_SCREENSHOT_DIR));
    const QString path = QStringLiteral(PAGES_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    const QImage picture = widget.grab().toImage();
    EXPECT_EQ(picture.size(), widget.size()) << name;
    EXPECT_GE(ColourCount(picture), 8) << name;
    const std::vector<QString> texts = TextsOnScreen(widget);
    for (const char* text : shows)
      EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8(text)), texts.end())
          << name << " does not show \"" << text << "\"";
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
  }
  // The texts of the widget's visible labels, buttons, box titles and fields.
  static std::vector<QString> TextsOnScreen(QWidget& widget) {
    std::vector<QString> texts;
    for (QWidget* w : widget.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&widget)) continue;
      if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back(l->text());
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text());
      else if (auto* g = qobject_cast<QGroupBox*>(w)) texts.push_back(g->title());
      else if (auto* e = qobject_cast<QLineEdit*>(w)) texts.push_back(e->text());
      else if (auto* c = qobject_cast<QComboBox*>(w)) texts.push_back(c->currentText());
    }
    return texts;
  }
  static int ColourCount(const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
      for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size());
  }

  orvtest::ScriptedPrompts prompts;
  CPrefs prefs;
  orvtest::RecordingLink link;
  CConfigDoc doc{link};
  HintRecorder other;
  CConfigView view;
  FakeDataLog log;
  bool logOpen = false;

 private:
  CPrefs* m_previousPrefs;
  DataLogProvider m_previousLog;
};

// Multiport injection, `cylinders` cylinders and one set of injectors of
// `flow` lb/hr at their rated pressure: the engine's total injector flow is
// cylinders x flow.
inline void SetMultiportInjectors(CConfigDoc& doc, int cylinders, float flow) {
  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  sys.SetI32(system_icf::kInjectionType, 1);
  sys.SetI32(system_icf::kCylinders, cylinders);
  sys.SetI32(system_icf::kInjectorSets, 1);
  sys.SetF32(system_icf::kSetFlow, flow);
  sys.SetF32(system_icf::kSetRatedPressure, 43.5f);
  sys.SetF32(system_icf::kFuelPressure, 43.5f);
}

// The smallest rectangle holding every pixel that differs between two
// pictures of the same size; empty when none does.
inline QRect ChangedPixels(const QImage& before, const QImage& after) {
  QRect box;
  const QImage a = before.convertToFormat(QImage::Format_RGB32);
  const QImage b = after.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) return QRect(QPoint(0, 0), b.size());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// How many pixels of `image` are this colour.
inline int CountPixels(const QImage& image, QRgb colour) {
  const QImage a = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
  return n;
}

}  // namespace pagetest
