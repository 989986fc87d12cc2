// Every page the factory makes, written out so that a test can compare it
// with a record: its widgets in stacking order (class, id, rectangle, state,
// the texts they paint, the entries and ranges they hold, and the topic
// what's-this opens on them), the focus order, the ranges a retrieve
// queues, and for each grid and graph what an undo snapshot holds and what
// its undo puts back and sends. Each view a view button selects is written
// the same way.
//
// page_dump.txt is the record. A change that moves a page on purpose
// records it again and says why:
//   ORVANE_RECORD_PAGE_DUMP=1 build-test/tests/pages/pages_tests --gtest_filter='PageDump.*'

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>
#include <cstdlib>
#include <map>
#include <sstream>

#include "controls/grid/gridctrl.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "page_fixture.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"
#include "platform/qt/showntext.h"

namespace page_dump_test_unit {

namespace {

// Word o of a marked image holds kMark + o: a snapshot word names the image
// word it came from, an image word names itself once it is put back.
constexpr std::uint32_t kMark = 0x40000000u;

// toStdString gives UTF-8, so text outside ASCII stands in the record as UTF-8 bytes.
std::string Str(const QString& s) { return s.toStdString(); }

std::string RectText(const QRect& r) {
  std::ostringstream o;
  o << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
  return o.str();
}

// Six significant digits with trailing zeros dropped: 12.0 is written 12, and 1234567 becomes
// 1.23457e+06.
std::string Num(double v) { return orv::FormatC("%g", v); }

// Walks one page at a time through the fixture and writes it as text. State runs once for the page
// as opened and once after each view button, and everything below Page writes to the body of the
// page in hand. One Dumper has to serve the whole run, because the count of pages per class and
// the position in the message list carry over from page to page.
class Dumper {
 public:
  Dumper(pagetest::PageTest& t, std::ostringstream& out) : m_t(t), m_out(out) {}

  // Page `id` written out; from the third page of a class on (the input and
  // output pages of each number) as a checksum of what it would write.
  void Page(int id) {
    std::ostringstream body;
    m_body = &body;
    m_t.Open(id);
    CConfigDlg* page = m_t.view.GetPage();
    if (!page) {
      m_out << "page " << id << " none\n";
      return;
    }
    const std::string className = page->metaObject()->className();
    // The header goes straight to the total and is taken before Pages, which closes the page; the
    // pointer must not be used after that call.
    m_out << "page " << id << ' ' << className << " dialog " << page->GetDialogId();
    Pages(*page);
    const std::string text = body.str();
    // A page that did not open has returned above and does not count here. The count follows the
    // order of the calls, so which two pages of a class appear in full depends on the order of the
    // ids.
    if (++m_seen[className] <= 2) {
      m_out << '\n' << text;
      return;
    }
    // FNV-1a over the bytes of the body; the unsigned 32-bit product wraps, which is intended. A
    // single changed character in the body shows up only as another checksum.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    m_out << " #" << std::hex << hash << std::dec << '\n';
  }

 private:
  void Pages(CConfigDlg& page) {
    // Hides the member m_out, so the same name here means the body of the page and not the total.
    // The other private methods that write do the same; without this line their text would skip
    // the checksum.
    std::ostream& m_out = *m_body;
    State(page);
    // Each view a view button selects (the buttons of the page as opened).
    std::vector<int> views;
    // Ids are kept rather than pointers, since a command may replace the page and its buttons with
    // it. For the same reason the loop asks the view for its current page before and after each
    // command.
    for (QWidget* w : page.findChildren<CGDIPCfgButton*>()) views.push_back(orv::ControlId(w));
    for (int v : views) {
      CConfigDlg* now = m_t.view.GetPage();
      if (!now) break;
      m_out << "view button " << v << '\n';
      now->SendCommand(v);
      QCoreApplication::processEvents();
      if (m_t.view.GetPage()) State(*m_t.view.GetPage());
    }
    m_t.view.ShowPage(cfgpage::kNoPage);
    // deleteLater is only honoured once control is back in an event loop, which does not happen
    // inside the test body. Sending the deferred deletes here destroys the widgets of the closed
    // page before the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The order matters: the widgets are written before Transfer and Undo act on the page, and
  // Messages comes last so that prompts raised by those steps are listed under this state.
  void State(CConfigDlg& page) {
    std::ostream& m_out = *m_body;
    m_out << "  size " << page.width() << 'x' << page.height() << " view " << page.m_nViewId << " help "
          << page.m_strHelpTopic << " | " << page.GetDefinitionsTopic() << '\n';
    Widgets(page, page, 2);
    m_out << "  focus";
    // The focus chain is a ring, so the walk ends when it is back at the page. Widgets outside the
    // page, without tab focus or with id 0 are passed over.
    for (QWidget* w = page.nextInFocusChain(); w && w != &page; w = w->nextInFocusChain())
      if (page.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && orv::ControlId(w))
        m_out << ' ' << orv::ControlId(w);
    m_out << '\n';
    Transfer(page);
    Undo(page);
    Messages();
  }

  // Decides whose children are written too. Plain QWidget and QFrame are matched by their exact
  // meta-object, so a derived class with its own meta-object is not entered and its inner widgets
  // stay out of the record.
  static bool IsContainer(const QWidget* w) {
    return qobject_cast<const CBGFrame*>(w) || qobject_cast<const CGDIPFrame*>(w) ||
           w->metaObject() == &QWidget::staticMetaObject || w->metaObject() == &QFrame::staticMetaObject;
  }

  void Widgets(CConfigDlg& page, QWidget& parent, int depth) {
    std::ostream& m_out = *m_body;
    for (QObject* o : parent.children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w) continue;
      // isHidden tells only of the widget's own state, not of a hidden parent, whereas isEnabled
      // is also false under a disabled parent.
      m_out << std::string(static_cast<std::size_t>(depth), ' ') << w->metaObject()->className() << " #"
            << orv::ControlId(w) << ' ' << RectText(w->geometry()) << (w->isHidden() ? " hidden" : "")
            << (w->isEnabled() ? "" : " disabled");
      Details(*w);
      Help(page, *w);
      m_out << '\n';
      if (IsContainer(w)) Widgets(page, *w, depth + 2);
    }
  }

  // The tests are independent and not an else chain: a widget that matches several classes gets
  // the part of each, in this order.
  void Details(QWidget& w) {
    std::ostream& m_out = *m_body;
    if (auto* l = qobject_cast<CGDIPGlowLabel*>(&w))
      m_out << (l->m_bEnabledLook ? "" : " greyed") << (l->m_bGlowOn ? " glow" : "") << " angle " << Num(l->m_fAngle);
    if (auto* l = qobject_cast<CGDIPLabel*>(&w)) m_out << " angle " << Num(l->m_fAngle);
    if (auto* b = qobject_cast<CGDIPCheckbox*>(&w)) m_out << " check " << b->GetCheck() << " command " << b->ControlId();
    if (auto* b = qobject_cast<CGDIPButton*>(&w)) m_out << " align " << b->m_nAlign << " pt " << b->m_nFontSize;
    if (auto* b = qobject_cast<CGDIPCfgButton*>(&w)) m_out << " active " << b->IsActive();
    if (auto* b = qobject_cast<CGDIPButtonBase*>(&w)) m_out << " command " << b->ControlId();
    if (auto* b = qobject_cast<QAbstractButton*>(&w)) m_out << " text \"" << Str(b->text()) << '"';
    if (auto* c = qobject_cast<QComboBox*>(&w)) {
      std::ostringstream items;
      for (int i = 0; i < c->count(); ++i) items << " \"" << Str(c->itemText(i)) << "\"=" << Str(c->itemData(i).toString());
      m_out << " at " << c->currentIndex() << " items" << Short(items.str(), c->count());
    }
    if (auto* e = qobject_cast<QLineEdit*>(&w)) m_out << " text \"" << Str(e->text()) << '"' << (e->isReadOnly() ? " ro" : "");
    if (auto* e = qobject_cast<CNumericEdit*>(&w))
      m_out << " range " << Num(e->GetMinimum()) << ".." << Num(e->GetMaximum()) << " step " << Num(e->GetStep())
            << " \"" << e->GetDisplayFormat() << "\" \"" << e->GetEditFormat() << "\" style " << e->GetStyle()
            << " bar " << e->GetRangeBarHeight() << " value " << Num(e->GetValue()) << (e->IsReadOnly() ? " ro" : "");
    // A dynamic_cast, as the interface is looked for across the widget's other bases; widgets that
    // do not implement it end here.
    const auto* shown = dynamic_cast<const orv::IShownTexts*>(&w);
    if (!shown) return;
    std::vector<std::string> texts;
    for (const orv::ShownText& s : shown->ShownTexts()) {
      std::ostringstream t;
      t << " [\"" << Str(s.text) << "\" " << Num(s.font.pointSizeF()) << (s.font.bold() ? "b" : "") << " f" << s.flags
        << ' ' << RectText(s.box.toRect()) << ']';
      texts.push_back(t.str());
    }
    std::string all;
    for (const std::string& t : texts) all += t;
    m_out << Short(all, static_cast<int>(texts.size()));
  }

  // A long list (a grid's or a chart's texts, a long list's entries) as its
  // count and a checksum.
  static std::string Short(const std::string& text, int count) {
    // The caller passes the count because the entries are already joined. Six entries are written
    // out as they are; seven become " 7 #" and the checksum in hex.
    if (count <= 6) return text;
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    std::ostringstream o;
    o << ' ' << count << " #" << std::hex << hash;
    return o.str();
  }

  void Help(CConfigDlg& page, QWidget& w) {
    std::ostream& m_out = *m_body;
    // Hidden widgets are not asked. The page is given only a point, so for a frame the answer may
    // come from a child that lies at its centre.
    if (!w.isVisibleTo(&page)) return;
    const QPoint centre = w.mapTo(&page, w.rect().center());
    // The number of requests before the call tells whether this hit test asked for help at all;
    // without it, an older request at the back of the list would be written for this widget.
    const std::size_t before = m_t.prompts.HelpRequests().size();
    const unsigned answer = page.OnHelpHitTest(centre);
    m_out << " help " << answer;
    if (m_t.prompts.HelpRequests().size() > before) {
      const auto& r = m_t.prompts.HelpRequests().back();
      // The help file's folder differs from run to run.
      std::string topic = r.topic;
      const std::string file = CPrefs::GetHelpFilePath() + "::/" + page.GetDefinitionsTopic();
      // A topic within the page's own definitions file is cut down to what follows the file name.
      // Anything else is written with its command, the topic without the help file's path, and the
      // context id.
      if (r.command == orv::HelpCommand::DisplayTopic && topic.rfind(file, 0) == 0)
        m_out << " '" << topic.substr(file.size()) << "'";
      else
        m_out << ' ' << static_cast<int>(r.command) << ' '
              << (topic.rfind(CPrefs::GetHelpFilePath(), 0) == 0 ? topic.substr(CPrefs::GetHelpFilePath().size())
                                                                  : topic)
              << ' ' << r.contextId;
    }
  }

  void Transfer(CConfigDlg& page) {
    std::ostream& m_out = *m_body;
    // Emptied first so that only the ranges of these two transfers are listed, and again at the
    // end so that they do not turn up in a later step.
    m_t.link.queued.clear();
    page.TransferPage(1);
    page.TransferPage(0);
    m_out << "  transfer";
    for (const auto& r : m_t.Queued()) m_out << ' ' << std::hex << r.command << std::dec << ':' << r.offset << '+' << r.length;
    m_out << '\n';
    m_t.link.queued.clear();
  }

  static void Mark(orv::cfg::ImageRef image) {
    // The word at offset 8 becomes 0x40000008, so no two words are alike. Bytes after the last
    // whole word keep their value. Runs reads the words in the host's byte order, so the marks
    // must be stored that way.
    for (std::size_t o = 0; o + 4 <= image.size(); o += 4) image.SetU32(o, kMark + static_cast<std::uint32_t>(o));
  }

  // The runs of words of `bytes` that name image words: "at<-from+length".
  static std::string Runs(const std::uint8_t* bytes, std::size_t size, std::size_t imageSize) {
    std::ostringstream o;
    std::size_t k = 0;
    while (k + 4 <= size) {
      std::uint32_t w;
      std::memcpy(&w, bytes + k, 4);
      const std::uint32_t from = w - kMark;
      if (w < kMark || from >= imageSize) {
        k += 4;
        continue;
      }
      std::size_t n = 4;
      while (k + n + 4 <= size) {
        std::uint32_t next;
        std::memcpy(&next, bytes + k + n, 4);
        // Each word of a run must be 4 higher than the one before, as n counts the bytes already
        // in the run.
        if (next != w + n) break;
        n += 4;
      }
      o << ' ' << k << "<-" << from << '+' << n;
      k += n;
    }
    return o.str();
  }

  // Overwrites the live image with marks and then zeros, so it has to put back the image, the link
  // state and the page's widgets before it returns; the next view button works on the same page.
  void Undo(CConfigDlg& page) {
    std::ostream& m_out = *m_body;
    if (!page.HasIcf()) return;
    // These eight ids are tried on every page with an image, whether or not a widget has them.
    // Grids and graphs follow, each id once and never 0.
    std::vector<int> ids{900, 901, 902, 903, 904, 905, 906, 907};
    for (QWidget* w : page.findChildren<QWidget*>())
      if ((qobject_cast<CGridCtrl*>(w) || qobject_cast<CGDIPGraph*>(w)) && orv::ControlId(w) &&
          std::find(ids.begin(), ids.end(), orv::ControlId(w)) == ids.end())
        ids.push_back(orv::ControlId(w));
    const IcfType icf = page.Icf();
    // A copy of the bytes, taken before the first Mark; it is the only source for restoring the
    // image below.
    const pagetest::Bytes kept = m_t.ImageBytes(icf);
    m_t.SetOnline(true);
    for (int id : ids) {
      // All stacks are emptied for each id, so a snapshot found afterwards can only come from this
      // SaveUndoState. The image is marked again because the previous pass may have zeroed it.
      for (int s = 0; s < CConfigDlg::kUndoStackCount; ++s) page.ClearUndo(s);
      orv::cfg::ImageRef image = m_t.doc.Image(icf);
      Mark(image);
      page.SaveUndoState(id);
      std::ostringstream line;
      line << "  undo " << id << " stack " << page.UndoStackOf(id) << " can " << page.CanUndo(id);
      bool any = false;
      for (int s = 0; s < CConfigDlg::kUndoStackCount; ++s)
        if (const UndoSnapshot* snap = page.NewestUndoSnapshot(s)) {
          any = true;
          line << " | saved " << s << ':' << Runs(snap->Bytes(), UndoSnapshot::kSize, image.size());
        }
      // An id that saves nothing leaves no line; its text is dropped with the local stream.
      if (!any) continue;
      // With the image zeroed, every mark found after UndoLast was written by the undo. Words put
      // back in their old place read like " 16<-16+8".
      std::fill(image.data(), image.data() + image.size(), std::uint8_t{0});
      // Cleared just before UndoLast, so that "sent" and "told" hold only what the undo itself
      // causes.
      m_t.link.queued.clear();
      m_t.other.hints.clear();
      page.UndoLast(id);
      line << " | restored" << Runs(image.data(), image.size(), image.size()) << " | sent";
      for (const auto& r : m_t.Queued()) line << ' ' << std::hex << r.command << std::dec << ':' << r.offset << '+' << r.length;
      line << " | told";
      for (auto h : m_t.other.hints) line << ' ' << h;
      m_out << line.str() << '\n';
    }
    for (int s = 0; s < CConfigDlg::kUndoStackCount; ++s) page.ClearUndo(s);
    std::copy(kept.begin(), kept.end(), m_t.doc.Image(icf).data());
    m_t.SetOnline(false);
    // Must follow the copy: it fills the page from the restored image instead of from marks or
    // zeros. What the reload queued or announced is then thrown away.
    page.LoadPage();
    m_t.link.queued.clear();
    m_t.other.hints.clear();
  }

  void Messages() {
    std::ostream& m_out = *m_body;
    // Starts where the previous call stopped, so each message is written once. Messages from a
    // page that did not open appear under the next state written.
    for (std::size_t k = m_messages; k < m_t.prompts.Messages().size(); ++k)
      m_out << "  message \"" << m_t.prompts.Messages()[k].text << "\"\n";
    m_messages = m_t.prompts.Messages().size();
  }

  pagetest::PageTest& m_t;
  std::ostringstream& m_out;
  // Points to a local of Page and is valid only while that call runs.
  std::ostream* m_body = nullptr;
  std::map<std::string, int> m_seen;
  std::size_t m_messages = 0;
};

class PageDump : public pagetest::PageTest {};

TEST_F(PageDump, EveryPageLooksAndActsAsRecorded) {
  // Nobody is there to answer prompts, so each gets this reply, set before the view is shown.
  prompts.AnswerAnyWith(orv::IDNO);
  for (IcfType t : kIcfTypes) doc.Global().SetPresent(t, true);
  ShowView();
  std::ostringstream out;
  Dumper dumper(*this, out);
  // Ascending ids give the dump a fixed order, which both the line comparison and the choice of
  // pages written in full rely on.
  for (int id = 0; id < 10000; ++id)
    if (CConfigView::FindPageEntry(id)) dumper.Page(id);
  const std::string dump = out.str();

  const QString path = QStringLiteral(PAGES_TEST_DATA_DIR "/page_dump.txt");
  // It is enough that the variable exists, whatever its value. The run then writes the file and
  // returns without comparing anything.
  if (std::getenv("ORVANE_RECORD_PAGE_DUMP")) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(dump.data(), static_cast<qint64>(dump.size()));
    return;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const std::string recorded = file.readAll().toStdString();
  // The first lines that differ, with the page they belong to.
  std::istringstream a(recorded), b(dump);
  std::string ra, rb, page;
  int line = 0, shown = 0;
  // Lines are paired by number with no attempt to realign, so one inserted line can make all later
  // ones differ; the limit of 20 keeps the report short.
  while (shown < 20) {
    const bool ha = static_cast<bool>(std::getline(a, ra)), hb = static_cast<bool>(std::getline(b, rb));
    if (!ha && !hb) break;
    ++line;
    // The page name comes from the new dump. Once that has ended, further recorded lines are
    // reported under its last page.
    if (hb && rb.rfind("page ", 0) == 0) page = rb;
    // Both sides must still have a line: the string of an ended side is not a line, and could
    // match an empty one on the other side.
    if (ha && hb && ra == rb) continue;
    ADD_FAILURE() << "line " << line << " (" << page << ")\n  recorded: " << (ha ? ra : "<end>")
                  << "\n  now:      " << (hb ? rb : "<end>");
    ++shown;
  }
}

}  // namespace

}  // namespace page_dump_test_unit
