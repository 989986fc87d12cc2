#include "live/dlggaugepanel.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstring>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/dlgdatamonitorsetup.h"
#include "live/dlggaugesetup.h"
#include "live/gaugeart.h"
#include "live/monitorrows.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace {

// A side panel is the data monitor's form (220 x 230 logical units) set
// below the dials, one beside the other.
constexpr int kPanelTop = gauge::kPanelBandHeight + 4;
constexpr int kPanelLeft = 8;
constexpr int kPanelPitch = 254;
constexpr int kPanelWidth = 246;
constexpr int kFormWidth = 220;
constexpr int kPanelRowTop = 30, kPanelRowHeight = 19;

QRect PanelRect(int k, QRect logical) {
  const double sx = static_cast<double>(kPanelWidth) / kFormWidth;
  const int x0 = kPanelLeft + kPanelPitch * k;
  const int left = x0 + static_cast<int>(logical.left() * sx + 0.5);
  const int right = x0 + static_cast<int>((logical.left() + logical.width()) * sx + 0.5);
  return QRect(left, kPanelTop + logical.top(), right - left, logical.height());
}

}  // namespace

CDlgGaugePanel::CDlgGaugePanel(CCommController* link, Source source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_link(link), m_source(std::move(source)) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setObjectName("GaugePanel");
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kClientWidth, kClientHeight);

  // The gauges from the preferences, with their defaults.
  CPrefs& prefs = Preferences();
  for (int i = 0; i < gauge::kGaugeCount; ++i) {
    const gauge::Default& d = gauge::DefaultOf(i);
    if (gauge::IsBig(i))
      prefs.LoadBigGauge(m_gauges.data(), i, d.channel, d.name, d.format, d.factor, d.min, d.max);
    else
      prefs.LoadSmallGauge(m_gauges.data(), i - gauge::kBigCount, d.channel, d.name, d.format, d.factor, d.min,
                           d.max);
  }
  for (int k = 0; k < kPanelCount; ++k) MakeSidePanel(k);
  LoadViews(prefs.GetLastDMConfig());
  for (int k = 0; k < kPanelCount; ++k) ShowView(k);
}

CDlgGaugePanel::~CDlgGaugePanel() { Detach(); }

void CDlgGaugePanel::Detach() {
  if (m_detached) return;
  m_detached = true;
  if (m_link) m_link->Live().GaugePanelDestroyed(this);
  m_link = nullptr;
  m_static = QImage();
  m_work = QImage();
  CPrefs& prefs = Preferences();
  for (int i = 0; i < gauge::kBigCount; ++i) {
    prefs.SaveBigGauge(m_gauges.data(), i);
    prefs.SaveSmallGauge(m_gauges.data(), i);
  }
}

void CDlgGaugePanel::MakeSidePanel(int k) {
  SidePanel& s = m_panels[static_cast<std::size_t>(k)];
  s.frame = new CBGFrame(this);
  orv::SetControlId(s.frame, IDC_FIRST_FRAME + k, "Frame");
  s.frame->setGeometry(PanelRect(k, QRect(3, 3, 214, 224)));
  s.frame->hide();  // the group frames are hidden
  s.prev = new CButtonViewShift(this, true);
  orv::SetControlId(s.prev, IDC_FIRST_PREV + k, "PrevView");
  s.prev->setGeometry(PanelRect(k, QRect(8, 7, 17, 17)));
  s.title = new CGDIPGlowLabel(this);
  s.title->SetControlId(IDC_FIRST_TITLE + k);
  s.title->setObjectName(QStringLiteral("ViewTitle%1").arg(k));
  s.title->setGeometry(PanelRect(k, QRect(27, 5, 130, 21)));
  s.next = new CButtonViewShift(this, false);
  orv::SetControlId(s.next, IDC_FIRST_NEXT + k, "NextView");
  s.next->setGeometry(PanelRect(k, QRect(159, 7, 17, 17)));
  s.setup = new CGDIPButton(this, QStringLiteral("Ed"));
  s.setup->SetControlId(IDC_FIRST_SETUP + k);
  s.setup->setObjectName(QStringLiteral("SetupButton%1").arg(k));
  s.setup->setGeometry(PanelRect(k, QRect(180, 6, 32, 19)));
  monitorrows::StyleTitle(s.title);
  for (int r = 0; r < kRowCount; ++r) {
    auto* name = new CGDIPGlowLabel(this);
    name->SetControlId(IDC_FIRST_NAME + 10 * k + r);
    name->setGeometry(PanelRect(k, QRect(8, kPanelRowTop + kPanelRowHeight * r, 104, kPanelRowHeight)));
    auto* value = new CGDIPDataMonitorValue(this);
    value->SetControlId(IDC_FIRST_VALUE + 10 * k + r);
    value->setGeometry(PanelRect(k, QRect(112, kPanelRowTop + kPanelRowHeight * r, 100, kPanelRowHeight)));
    monitorrows::StyleRow(r, name, value);
    s.names[static_cast<std::size_t>(r)] = name;
    s.values[static_cast<std::size_t>(r)] = value;
  }
  s.prev->m_bLeft = true;
  s.next->m_bLeft = false;
  connect(s.prev, &CButtonViewShift::command, this, [this, k] { StepView(k, -1); });
  connect(s.next, &CButtonViewShift::command, this, [this, k] { StepView(k, +1); });
  connect(s.setup, &CGDIPButton::command, this, [this, k] { OnSetup(k); });
}

CGDIPGlowLabel* CDlgGaugePanel::NameLabel(int k, int row) const {
  return m_panels.at(static_cast<std::size_t>(k)).names.at(static_cast<std::size_t>(row));
}

CGDIPDataMonitorValue* CDlgGaugePanel::ValueBox(int k, int row) const {
  return m_panels.at(static_cast<std::size_t>(k)).values.at(static_cast<std::size_t>(row));
}

CPrefs& CDlgGaugePanel::Preferences() const { return PrefsOr(m_source.prefs); }

CConfigDoc* CDlgGaugePanel::Document() const {
  CConfigDoc* doc = m_source.document ? m_source.document() : nullptr;
  // A folder that said it is closing is never read again; once it is gone
  // (or another one is open) the mark is dropped.
  if (doc && doc == m_dropped) return nullptr;
  m_dropped = nullptr;
  return doc;
}

bool CDlgGaugePanel::LoadViews(const std::string& path) { return m_views.Load(path); }

void CDlgGaugePanel::ShowView(int k) {
  if (k < 0 || k >= kPanelCount) return;
  const CConfigDoc* doc = Document();
  const int v = m_current[static_cast<std::size_t>(k)];
  Title(k)->SetText(orv::FromAnsi(orv::SafeName(m_views.Name(v))));
  for (int r = 0; r < kRowCount; ++r)
    m_rowFlags[static_cast<std::size_t>(k * kRowCount + r)] =
        monitorrows::FillRow(doc, m_views.Channel(v, r), NameLabel(k, r), ValueBox(k, r));
  RefreshGaugePanel();
}

void CDlgGaugePanel::StepView(int k, int step) {
  if (k < 0 || k >= kPanelCount) return;
  int& v = m_current[static_cast<std::size_t>(k)];
  v = datamonitor::NextView(m_views, v, step);
  ShowView(k);
}

void CDlgGaugePanel::OnSetup(int k) {
  m_setupOpen = true;
  CDlgDataMonitorSetup dlg(this);
  dlg.SetDocumentAndPath(Document(), Preferences().GetLastDMConfig());
  dlg.SetPreferences(&Preferences());
  dlg.SetPromptService(m_source.prompts);
  dlg.Config() = m_views;
  m_runningDialog = &dlg;
  const bool ok = dlg.DoModal() == orv::IDOK;
  m_runningDialog = nullptr;
  m_setupOpen = false;
  if (m_detached) return;  // the panel went while the dialog ran
  if (ok) {
    m_views = dlg.Config();
    ShowView(k);
  }
}

void CDlgGaugePanel::EditGauge(int index) {
  if (index < 0 || index >= gauge::kGaugeCount) return;
  m_setupOpen = true;
  const CConfigDoc* doc = Document();
  CDlgGaugeSetup dlg(gauge::IsBig(index), doc, this);
  m_runningDialog = &dlg;
  const bool ok = dlg.EditGauge(m_gauges[static_cast<std::size_t>(index)]) == orv::IDOK;
  m_runningDialog = nullptr;
  m_setupOpen = false;
  if (ok && !m_detached) {
    DropLayers();
    repaint();
  }
}

void CDlgGaugePanel::DropLayers() {
  m_static = QImage();
  m_work = QImage();
}

void CDlgGaugePanel::BuildStaticLayer() {
  m_static = QImage(width(), gauge::kPanelBandHeight, QImage::Format_ARGB32_Premultiplied);
  m_static.fill(Qt::black);  // a band wider than the background art shows black beside it
  QPainter p(&m_static);
  p.drawImage(0, 0, gaugeart::Image(gaugeart::Art::Background));
  for (int i = 0; i < gauge::kGaugeCount; ++i)
    gaugeart::DrawStatic(p, gauge::PanelLayout(i), m_gauges[static_cast<std::size_t>(i)]);
  p.end();
  m_work = m_static.copy();
  m_shown.fill(Shown{});
  m_shownLamp = m_shownGear = -2;
}

void CDlgGaugePanel::DrawWorkLayer(const CConfigDoc* doc, const QRegion& dirty) {
  // The two layers have one size and format: the static one is copied back
  // under the dirty rectangles, then the live drawing goes on top there.
  const QRect band = m_work.rect();
  const auto bytesPerPixel = static_cast<std::size_t>(m_work.depth() / 8);
  for (const QRect& d : dirty) {
    const QRect r = d.intersected(band);
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memcpy(m_work.scanLine(y) + static_cast<std::size_t>(r.left()) * bytesPerPixel,
                  m_static.constScanLine(y) + static_cast<std::size_t>(r.left()) * bytesPerPixel,
                  static_cast<std::size_t>(r.width()) * bytesPerPixel);
  }
  if (!doc) return;
  QPainter p(&m_work);
  p.setClipRegion(dirty);
  for (int i = 0; i < gauge::kGaugeCount; ++i) {
    const Shown& shown = m_shown[static_cast<std::size_t>(i)];
    const gauge::Layout layout = gauge::PanelLayout(i);
    if (shown.drawn && dirty.intersects(gaugeart::ValueBounds(layout, shown.text)))
      gaugeart::DrawValue(p, layout, m_gauges[static_cast<std::size_t>(i)], shown.text, shown.status);
  }
  if (dirty.intersects(gaugeart::SensorLampBounds()))
    gaugeart::DrawSensorLamp(p, doc->GetChannelValue(kSensorWarning), doc->GetChannelValue(kSensorCaution));
  if (dirty.intersects(gaugeart::GearBounds())) gaugeart::DrawGear(p, doc->GetChannelValue(kGear));
}

void CDlgGaugePanel::RefreshGaugePanel() {
  if (m_setupOpen || !m_link) return;
  const CConfigDoc* doc = Document();
  if (doc) {
    for (int k = 0; k < kPanelCount; ++k)
      for (int r = 0; r < kRowCount; ++r)
        if (m_rowFlags[static_cast<std::size_t>(k * kRowCount + r)] != 0)
          doc->ShowChannelValue(*ValueBox(k, r), m_views.Channel(m_current[static_cast<std::size_t>(k)], r));
  }
  if (m_static.isNull()) return;  // no live drawing before the first paint
  // Only gauges whose text or status changed are drawn again: the same text
  // puts the needle, the digits and the lamp where they are.
  QRegion dirty;
  for (int i = 0; i < gauge::kGaugeCount; ++i) {
    const GaugeConfig& g = m_gauges[static_cast<std::size_t>(i)];
    Shown now;
    now.drawn = doc && doc->FormatChannelValue(g.channelId, now.text, now.status, gauge::Format(g));
    Shown& shown = m_shown[static_cast<std::size_t>(i)];
    if (now.drawn == shown.drawn && (!now.drawn || (now.text == shown.text && now.status == shown.status))) continue;
    // What the gauge showed goes, what it shows now comes: only those
    // pixels change (the needle where it was and where it is, not its sweep).
    const gauge::Layout layout = gauge::PanelLayout(i);
    if (shown.drawn) dirty += gaugeart::DrawnRegion(layout, g, shown.text, shown.status);
    if (now.drawn) dirty += gaugeart::DrawnRegion(layout, g, now.text, now.status);
    shown = std::move(now);
  }
  const int lamp = doc ? gauge::SensorLampCell(doc->GetChannelValue(kSensorWarning), doc->GetChannelValue(kSensorCaution))
                       : -2;
  if (lamp != m_shownLamp) dirty += gaugeart::SensorLampBounds();
  m_shownLamp = lamp;
  const int gear = doc ? gauge::GearCell(doc->GetChannelValue(kGear)) : -2;
  if (gear != m_shownGear) dirty += gaugeart::GearBounds();
  m_shownGear = gear;
  dirty &= QRegion(m_work.rect());
  if (dirty.isEmpty()) return;
  DrawWorkLayer(doc, dirty);
  // The finished band goes to the window in the paint that follows this
  // frame's handling, which copies it and draws nothing. Painting it here
  // would hold the link's next request back by the time the copy takes.
  update(dirty);
}

void CDlgGaugePanel::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void CDlgGaugePanel::DestroyPanelWindow() {
  Detach();
  hide();
  if (m_runningDialog) {
    // A setup is running inside this panel: end it, and go once it returned.
    m_runningDialog->reject();
    deleteLater();
    return;
  }
  delete this;
}

void CDlgGaugePanel::DropSource(ILinkDocument* document) {
  CConfigDoc* doc = (document && m_source.documentOf) ? m_source.documentOf(document) : nullptr;
  if (!doc) return;
  m_dropped = doc;
  for (int k = 0; k < kPanelCount; ++k) ShowView(k);
}

void CDlgGaugePanel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (m_static.isNull()) BuildStaticLayer();
  // The band holds the background already: it is drawn around the band only.
  // A frame's region is the few rectangles of what changed, copied one by
  // one rather than the box around them all.
  const QRegion band(QRect(0, 0, m_work.width(), m_work.height()));
  const QImage& background = gaugeart::Image(gaugeart::Art::Background);
  for (const QRect& r : event->region().subtracted(band)) p.drawImage(r.topLeft(), background, r);
  for (const QRect& r : event->region().intersected(band)) p.drawImage(r.topLeft(), m_work, r);
}

void CDlgGaugePanel::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int hit = event->button() == Qt::LeftButton ? gauge::HitGauge({pos.x(), pos.y()}) : -1;
  if (hit < 0) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  EditGauge(hit);
}

void CDlgGaugePanel::closeEvent(QCloseEvent* event) {
  Detach();
  event->accept();
}
