// The Global Folder window: the page base (edits, undo, grid notifications,
// help, pin names), the config view's page factory and hint routing, and
// the frame (caption, one folder at a time, adding and removing ICFs,
// shortcuts).

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <cstdlib>
#include <set>
#if __has_include(<QPrintPreviewDialog>)
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#define ORVANE_TEST_PRINTING 1
#endif

#include "app/commandids.h"
#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navsplitter.h"
#include "app/nav/navview.h"
#include "configdoc/image_fields.h"
#include "pages/base/cfgblank.h"
#include "pages/base/configdlg.h"
#include "pages/fuel_spark_idle_sensors/fsis_page_rows.h"
#include "pages/power_drivetrain/pd_page_rows.h"
#include "pages/system_io/system_io_page_rows.h"
#include "configdoc/configdoc.h"
#include "live/datamonitorview.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"
#include "shell_fixture.h"
#include "support/when_modal.h"

using shelltest::Shell;

namespace {

using Log = std::vector<std::string>;

// A link that writes what is queued into the shared log.
class LoggingLink : public IEcuLink {
 public:
  explicit LoggingLink(Log& log) : m_log(log) {}
  bool open = false;
  bool online = false;
  bool IsOpen() const override { return open; }
  bool IsOnline() const override { return online; }
  bool QueueMessage(std::uint32_t command, std::uint32_t, std::uint32_t offset, std::uint32_t length,
                    CConfigDoc*) override {
    m_log.push_back("queue " + std::to_string(command) + " " + std::to_string(offset) + "+" + std::to_string(length));
    return true;
  }

 private:
  Log& m_log;
};

// Another view of the folder (a navigation view, a data monitor).
class HintLog : public CViewBase {
 public:
  explicit HintLog(Log& log) : m_log(log) {}
  void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { m_log.push_back("view " + std::to_string(hint)); }

 private:
  Log& m_log;
};

// A page that records what the base and the view ask of it.
class RecordingPage : public CConfigDlg {
 public:
  explicit RecordingPage(Log& log) : CConfigDlg(999), m_log(log) { resize(1000, 900); }
  int LoadPage() override {
    m_log.push_back("load");
    return 1;
  }
  int OnConfigNotify(int hint) override {
    m_log.push_back("page " + std::to_string(hint));
    return 0;
  }
  int TransferPage(int retrieve) override {
    CConfigDoc* doc = GetDocument();
    doc->Link().QueueMessage(retrieve ? 0x30004 : 0x30005, 0, 128, 64, doc);
    return 1;
  }
  void SaveUndoState(int id) override { m_log.push_back("save " + std::to_string(id)); }
  void UndoLast(int id) override { m_log.push_back("undo " + std::to_string(id)); }
  int CanUndo(int id) override { return canUndo < 0 ? CConfigDlg::CanUndo(id) : canUndo; }
  int canUndo = -1;

 protected:
  bool OnInitDialog() override {
    LoadPage();
    return true;
  }
  void OnPageCommand(int id) override { m_log.push_back("command " + std::to_string(id)); }
  long OnGridEvent(const GridNotifyInfo& info) override {
    m_log.push_back("grid " + std::to_string(info.code));
    return 7;
  }

 private:
  Log& m_log;
};

// A config view whose pages of the ids in `recorded` (1014) record.
class TestView : public CConfigView {
 public:
  explicit TestView(Log& log) : m_log(log) {}
  RecordingPage* Recording() const { return dynamic_cast<RecordingPage*>(GetPage()); }
  std::set<int> recorded{1014};

 protected:
  CConfigDlg* CreatePage(const ConfigPageEntry& entry, int id, cfgpage::PageArgument argument) override {
    if (recorded.count(id)) return new RecordingPage(m_log);
    return CConfigView::CreatePage(entry, id, argument);
  }

 private:
  Log& m_log;
};

// A folder with a config view showing the recording page, and a second
// view that logs the hints it gets.
struct Workspace {
  Log log;
  LoggingLink link{log};
  CConfigDoc doc{link};
  HintLog other{log};
  TestView view{log};

  Workspace() {
    doc.SetAutoDelete(false);
    doc.OnNewDocument();
    doc.AddView(&view);
    doc.AddView(&other);
    view.ShowPage(1014);
    log.clear();
  }
  RecordingPage& Page() { return *view.Recording(); }
};

std::vector<std::uint8_t> FolderBytes(const CConfigDoc& doc) {
  std::vector<std::uint8_t> bytes;
  for (const IcfKindInfo& k : kIcfKinds) {
    orv::cfg::ImageView image = doc.Image(k.type);
    bytes.insert(bytes.end(), image.data(), image.data() + image.size());
  }
  return bytes;
}

}  // namespace

// ---- page base: the end of every edit ----

TEST(ConfigPage, EditOfflineMarksModifiedReachesOtherViewsAndQueuesNothing) {
  Workspace w;
  ASSERT_NE(w.view.Recording(), nullptr);
  for (bool open : {false, true}) {  // closed, and open but offline
    w.log.clear();
    w.doc.SetModifiedFlag(false);
    w.link.open = open;
    EXPECT_EQ(w.Page().OnChanged(1014), 0);
    EXPECT_TRUE(w.doc.IsModified());
    // Only the other view hears it: the hosting view's page gets nothing.
    EXPECT_EQ(w.log, (Log{"view 1014"})) << "open " << open;
  }
}

TEST(ConfigPage, EditOnlineQueuesThePageRangeBeforeTheViewsHearIt) {
  Workspace w;
  w.link.open = w.link.online = true;
  w.Page().OnChanged(1014);
  EXPECT_EQ(w.log, (Log{"queue 196613 128+64", "view 1014"}));
  EXPECT_TRUE(w.doc.IsModified());
}

TEST(ConfigPage, PageWithoutAViewChangesNothing) {
  Log log;
  RecordingPage page(log);
  EXPECT_EQ(page.OnChanged(1014), 0);
  EXPECT_EQ(page.GetDocument(), nullptr);
  EXPECT_TRUE(log.empty());
}

// ---- undo ----

TEST(ConfigPage, UndoStackKeepsTheNewestTwenty) {
  Log log;
  RecordingPage page(log);
  EXPECT_EQ(page.CanUndo(900), 0);
  for (std::uint32_t n = 1; n <= 21; ++n) {
    UndoSnapshot s;
    s.words[0] = n;
    page.PushUndoSnapshot(0, s);
  }
  EXPECT_EQ(page.UndoCount(0), 20u);
  EXPECT_EQ(page.CanUndo(900), 1);
  UndoSnapshot s;
  std::vector<std::uint32_t> popped;
  while (page.PopUndoSnapshot(0, s)) popped.push_back(s.words[0]);
  ASSERT_EQ(popped.size(), 20u);
  EXPECT_EQ(popped.front(), 21u);  // newest first
  EXPECT_EQ(popped.back(), 2u);    // the first snapshot was dropped
  EXPECT_FALSE(page.PopUndoSnapshot(0, s));
  // Stacks outside the five are ignored.
  page.PushUndoSnapshot(5, s);
  page.PushUndoSnapshot(-1, s);
  EXPECT_EQ(page.UndoCount(5), 0u);
}

TEST(ConfigPage, GridUndoNotificationsReachTheUndoOperations) {
  Log log;
  RecordingPage page(log);
  auto notify = [&](int id, int code) { return page.OnGridNotify(GridNotifyInfo{nullptr, id, code, 0, 0}); };

  notify(900, GVN_BEGINBATCH);
  EXPECT_FALSE(page.IsUndoCapture());
  notify(906, GVN_ENDBATCH);
  EXPECT_TRUE(page.IsUndoCapture());
  notify(901, GVN_SAVEUNDO);
  notify(902, GVN_UNDO);
  EXPECT_EQ(log, (Log{"save 901", "undo 902"}));

  // Undo is offered only for an answer of exactly 1.
  struct Case {
    int answer;
    long expected;
  };
  for (Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-5, 0}}) {
    page.canUndo = c.answer;
    EXPECT_EQ(notify(900, GVN_CANUNDO), c.expected) << c.answer;
  }

  // Other codes, and undo codes from controls outside 900 to 906, are the page's.
  log.clear();
  EXPECT_EQ(notify(900, GVN_CELLEDITED), 7);
  EXPECT_EQ(notify(907, GVN_SAVEUNDO), 7);
  EXPECT_EQ(log, (Log{"grid -106", "grid -183"}));
}

// ---- help and pin names ----

TEST(ConfigPage, HelpOpensThePageTopicAndControlPopups) {
  orvtest::TempDocuments docs;
  orvtest::ScriptedPrompts prompts;
  Log log;
  RecordingPage page(log);
  page.m_strHelpTopic = "tuning/fuel/fuel_base.htm";
  page.resize(300, 200);
  auto* button = new QPushButton(&page);
  orv::SetControlId(button, 1142);
  button->setGeometry(10, 10, 50, 20);

  EXPECT_TRUE(page.OnHelpInfo());
  EXPECT_EQ(page.OnHelpHitTest(QPoint(20, 15)), 1142u + 0x80830000u);
  EXPECT_EQ(page.OnHelpHitTest(QPoint(200, 150)), 0u);  // nothing there, no pop-up
  const std::string help = CPrefs::GetHelpFilePath();
  ASSERT_EQ(prompts.HelpRequests().size(), 2u);
  EXPECT_EQ(prompts.HelpRequests()[0].topic, help + "::/tuning/fuel/fuel_base.htm");
  EXPECT_EQ(prompts.HelpRequests()[1].command, orv::HelpCommand::TextPopup);
  EXPECT_EQ(prompts.HelpRequests()[1].topic, help + "::/popups.txt");
  EXPECT_EQ(prompts.HelpRequests()[1].contextId, 1142u + 0x80830000u);
}

TEST(ConfigPage, PinNameNeverIndexesPastThePinTable) {
  CConfigDoc doc(NullEcuLink());
  doc.SetAutoDelete(false);
  doc.OnNewDocument();
  doc.IoMgr().BuildPinTable();
  IoItemHeader item = doc.Output(0);
  const PinRecord& row0 = doc.PinTable()[0];
  const PinRecord& last = doc.PinTable()[kPinTableRows - 1];
  struct Case {
    std::int32_t word;
    std::string text;
  };
  const Case cases[] = {
      {-1, "NOT DEFINED"},
      {static_cast<std::int32_t>(0x80000003u), "CAN BUS"},
      {static_cast<std::int32_t>(0x8FFFFFFFu), "CAN BUS"},
      {0, row0.connector + "-" + row0.label},
      {kPinTableRows - 1, last.connector + "-" + last.label},
      {kPinTableRows, "NOT DEFINED"},
      {500, "NOT DEFINED"},
      {-2, "NOT DEFINED"},
      {static_cast<std::int32_t>(0x90000000u), "NOT DEFINED"},
  };
  for (const Case& c : cases) {
    item.SetPinWord(c.word);
    EXPECT_EQ(CConfigDlg::PinNameText(doc.IoMgr(), item), c.text) << c.word;
  }
  EXPECT_EQ(row0.connector + "-" + row0.label, "J1-" + row0.label);
}

// ---- the config view ----

TEST(ConfigView, FactoryTitlesAndIdsWithoutAPage) {
  Workspace w;
  struct Case {
    int id;
    bool page;
    std::string title;
  };
  const Case cases[] = {
      {3100, true, "Input #1 Settings"},        {3179, true, "Input #80 Settings"},
      {3261, true, "Output #62 Settings"},      {3200, true, "Output #1 Settings"},
      {1081, true, "Nitrous Stage #1"},         {1088, true, "Nitrous Stage #4 Retard"},
      {1097, true, "Oil Pressure Sensor"},      {4253, true, "Traction Inputs/Outputs"},
      {3344, true, ""},                         {-1, false, ""},
      {1015, false, ""},                        {3180, false, ""},
      {3262, false, ""},                        {0, false, ""},
  };
  for (const Case& c : cases) {
    w.view.ShowPage(c.id);
    EXPECT_EQ(w.view.GetPageId(), c.id);
    EXPECT_EQ(w.view.GetPage() != nullptr, c.page) << c.id;
    EXPECT_EQ(w.view.GetPageTitle(), c.title) << c.id;
  }
  // The sensor and nitrous pages know their variant.
  for (int id : {1081, 1088, 1093}) {
    w.view.ShowPage(id);
    ASSERT_NE(w.view.GetPage(), nullptr);
    EXPECT_EQ(w.view.GetPage()->m_nViewId, id);
  }
  // The blank page is captioned with its row's (empty) title.
  w.view.ShowPage(3344);
  auto* blank = dynamic_cast<CCfgBlank*>(w.view.GetPage());
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->GetCaption(), "");
  EXPECT_TRUE(w.log.empty());
}

TEST(ConfigView, HintsGoToThePageReloadOnSix) {
  Workspace w;
  w.doc.UpdateAllViews(&w.other, 6);
  w.doc.UpdateAllViews(&w.other, 65);
  w.doc.UpdateAllViews(&w.view, 8);  // the view's own update
  EXPECT_EQ(w.log, (Log{"load", "page 65", "view 8"}));
  // With no page shown nothing is passed on.
  w.view.ShowPage(-1);
  w.log.clear();
  w.doc.UpdateAllViews(&w.other, 6);
  EXPECT_TRUE(w.log.empty());
}

TEST(ConfigView, ArgumentPressesTheViewButtonExceptOnTheFuelGraph) {
  Workspace w;
  w.view.ShowPage(1014, 0x12341142);
  EXPECT_EQ(w.log, (Log{"load", "command 4418"}));  // low 16 bits: 0x1142

  // The base fuel graph takes its argument as its tuning region, never as a command.
  cfgpage::TuningRegion region{3, 4, 5, 6};
  EXPECT_EQ(cfgpage::TuningRegion::Unpack(region.Pack()).rowCount, 6);
  w.view.ShowPage(1016, region.Pack());
  EXPECT_EQ(w.view.GetPageId(), 1016);
  EXPECT_TRUE(w.view.IsFillClient());
  // Not even a page standing in for it gets a command.
  w.view.recorded.insert(1016);
  w.log.clear();
  w.view.ShowPage(1016, region.Pack());
  EXPECT_EQ(w.log, (Log{"load"}));
}

TEST(ConfigView, EveryPageIdHasOneRowAmongThePageFamilies) {
  const ConfigPageRows families[] = {cfgpage::BasePageRows(), FuelSparkIdleSensorPageRows(),
                                     PowerDrivetrainPageRows(), SystemIoPageRows()};
  std::set<int> ids;
  for (ConfigPageRows rows : families) {
    ASSERT_FALSE(rows.empty());
    for (const ConfigPageEntry& row : rows) {
      EXPECT_LE(row.firstId, row.lastId) << row.title;
      for (int id = row.firstId; id <= row.lastId; ++id) {
        EXPECT_TRUE(ids.insert(id).second) << "page " << id << " has two rows";
        EXPECT_EQ(CConfigView::FindPageEntry(id), &row) << id;
      }
    }
  }
  // The view knows no page beyond the families' rows.
  for (int id = -1; id < 10000; ++id)
    if (CConfigView::FindPageEntry(id)) EXPECT_TRUE(ids.count(id)) << id;
}

TEST(ConfigView, PageTransferAndEditCommandStates) {
  Workspace w;
  auto state = [&](int id) {
    CCmdUI ui(id);
    UpdateCommandState(w.view, ui);
    return ui.IsEnabled();
  };
  EXPECT_FALSE(state(32843));
  w.link.open = true;
  EXPECT_TRUE(state(32843));
  EXPECT_TRUE(state(32844));
  w.view.OnSendPage();
  w.view.OnRetrievePage();
  EXPECT_EQ(w.log, (Log{"queue 196613 128+64", "queue 196612 128+64"}));
  // Nothing focused: no edit command.
  for (int id : {orvfw::ID_EDIT_CUT, orvfw::ID_EDIT_COPY, orvfw::ID_EDIT_PASTE, orvfw::ID_EDIT_UNDO})
    EXPECT_FALSE(state(id)) << id;
  w.view.ShowPage(-1);
  EXPECT_FALSE(state(32843));
}

// ---- the frame ----

namespace {

// Hooks of the ICF reader for one test.
struct IcfHooksGuard {
  CConfigFrame::IcfFileHooks saved = CConfigFrame::IcfFiles();
  ~IcfHooksGuard() { CConfigFrame::IcfFiles() = saved; }
};

class FolderWindow : public Shell {
 public:
  CConfigDoc* NewFolder() {
    auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    if (doc) {
      for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor})
        doc->Global().SetPresent(t, true);
    }
    return doc;
  }
  CConfigFrame* FrameOf(CDocument* doc) {
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    return frames.empty() ? nullptr : dynamic_cast<CConfigFrame*>(frames.front());
  }
  CNavView* Nav(CConfigFrame* f) { return dynamic_cast<CNavView*>(f->GetNavViewPane()); }
  // The dialog ids of the open panes, top one first.
  std::vector<int> OpenPanes(CConfigFrame* f) {
    std::vector<int> ids;
    if (CNavView* nav = Nav(f))
      for (CNavDialog* pane : nav->Panes()) ids.push_back(pane->GetDialogId());
    return ids;
  }
};

}  // namespace

TEST_F(FolderWindow, CaptionIsPageTitleThenDocumentTitle) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  CConfigFrame* f = FrameOf(doc);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->GetConfigViewPane(), nullptr);
  EXPECT_EQ(f->windowTitle(), "Untitled");

  f->OpenPage(32794, 1014, 0);
  EXPECT_EQ(f->windowTitle(), "Base Fuel::Untitled");
  EXPECT_EQ(OpenPanes(f), (std::vector<int>{103}));
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), 1014);

  f->GetConfigViewPane()->ShowPage(-1);
  EXPECT_EQ(f->windowTitle(), "Untitled");
  // The blank page has no title either.
  f->GetConfigViewPane()->ShowPage(3344);
  EXPECT_EQ(f->windowTitle(), "Untitled");
}

TEST_F(FolderWindow, SecondFolderAsksToSaveAndCancelKeepsTheFirst) {
  Start();
  CConfigDoc* first = NewFolder();
  ASSERT_NE(first, nullptr);
  first->SetModifiedFlag(true);

  prompts.Answer(orv::IDCANCEL, "Save changes");
  EXPECT_EQ(app.ConfigTemplate()->OpenDocumentFile(std::string(), true), nullptr);
  ASSERT_EQ(app.ConfigTemplate()->GetDocuments().size(), 1u);
  EXPECT_EQ(app.ConfigTemplate()->GetFirstDocument(), first);
  EXPECT_TRUE(first->IsModified());

  prompts.Answer(orv::IDNO, "Save changes");
  CDocument* second = app.ConfigTemplate()->OpenDocumentFile(std::string(), true);
  Pump();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(app.ConfigTemplate()->GetDocuments(), (std::vector<CDocument*>{second}));
  EXPECT_NE(FrameOf(second), nullptr);
}

TEST_F(FolderWindow, AddingAnIcfThatFailsToLoadLeavesTheFolderByteIdentical) {
  IcfHooksGuard guard;
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(false);
  const std::vector<std::uint8_t> before = FolderBytes(*doc);

  int loads = 0;
  CConfigFrame::IcfFiles().readType = [](const std::string&) { return 164; };
  CConfigFrame::IcfFiles().load = [&](CConfigDoc& folder, const std::string&) {
    ++loads;
    EXPECT_NE(&folder, doc);  // a copy, never the folder itself
    folder.Global().SetPresent(IcfType::Boost, true);
    orv::cfg::ImageRef boost = folder.Image(IcfType::Boost);
    std::fill(boost.data(), boost.data() + 100, std::uint8_t{0xEE});
    return false;
  };
  EXPECT_FALSE(FrameOf(doc)->AddIcf("/tmp/broken.boost"));
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(FolderBytes(*doc) == before);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->IsIcfPresent(IcfType::Boost));

  // A Global Folder record is no ICF: refused before anything is read.
  CConfigFrame::IcfFiles().readType = [](const std::string&) { return 239; };
  prompts.Answer(orv::IDOK, "can not be added as an ICF");
  EXPECT_FALSE(FrameOf(doc)->AddIcf("/tmp/x.gcf"));
  // An unreadable header ends silently.
  CConfigFrame::IcfFiles().readType = [](const std::string&) { return 0; };
  EXPECT_FALSE(FrameOf(doc)->AddIcf("/tmp/nothing.wm"));
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(FolderBytes(*doc) == before);
}

TEST_F(FolderWindow, AddedIcfIsTakenFromTheCopyMarksModifiedAndReloadsViews) {
  IcfHooksGuard guard;
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(false);
  Log log;
  HintLog views(log);
  doc->AddView(&views);
  const std::vector<std::uint8_t> fuelBefore(doc->Image(IcfType::Fuel).data(),
                                             doc->Image(IcfType::Fuel).data() + 64);

  CConfigFrame::IcfFiles().readType = [](const std::string&) { return 165; };
  CConfigFrame::IcfFiles().load = [](CConfigDoc& folder, const std::string& path) {
    EXPECT_EQ(path, "/lib/spray.wm");
    folder.Global().SetPresent(IcfType::WaterMethanol, true);
    folder.Image(IcfType::WaterMethanol).data()[8] = 0x5A;
    folder.Image(IcfType::Fuel).data()[0] ^= 0xFF;  // only the added kind is taken over
    return true;
  };
  prompts.ChooseFile("/lib/spray.wm");
  FrameOf(doc)->OnAddIcf();
  ASSERT_EQ(prompts.FileRequests().size(), 1u);
  EXPECT_EQ(prompts.FileRequests()[0].title, "Choose Config File");
  EXPECT_EQ(orv::ParseFileFilter(prompts.FileRequests()[0].filter).size(), 13u);

  EXPECT_TRUE(doc->IsIcfPresent(IcfType::WaterMethanol));
  EXPECT_EQ(doc->Image(IcfType::WaterMethanol).data()[8], 0x5A);
  EXPECT_TRUE(std::equal(fuelBefore.begin(), fuelBefore.end(), doc->Image(IcfType::Fuel).data()));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(log, (Log{"view 6"}));
  doc->RemoveView(&views);
}

TEST_F(FolderWindow, RemoveClosesThePaneAndShortcutsNeedTheirIcf) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  CConfigFrame* f = FrameOf(doc);
  doc->Global().SetPresent(IcfType::WaterMethanol, true);
  f->OnShowIcf(32801);
  EXPECT_EQ(OpenPanes(f), (std::vector<int>{110}));
  doc->SetModifiedFlag(false);

  ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_REMOVE_WM));
  EXPECT_FALSE(doc->IsIcfPresent(IcfType::WaterMethanol));
  EXPECT_TRUE(OpenPanes(f).empty());
  EXPECT_TRUE(doc->IsModified());

  // Alt+B and the Boost button do nothing without a Boost ICF; Alt+F opens its page.
  f->GetConfigViewPane()->ShowPage(-1);
  f->OnPageShortcut(1050);
  f->OnShowIcf(32800);
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), -1);
  f->OnPageShortcut(1014);
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), 1014);
  EXPECT_EQ(f->windowTitle(), "Base Fuel::Untitled");
}

TEST_F(FolderWindow, RealIcfFileIsAddedAndAnIncompleteOneChangesNothing) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  const std::string lib = docs.Root() + "/lib";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(lib)));
  // A Water/Methanol file written by a folder whose image carries a marker.
  {
    CConfigDoc source(NullEcuLink());
    source.SetAutoDelete(false);
    source.OnNewDocument();
    source.Image(IcfType::WaterMethanol).data()[8] = 0x5A;
    const orv::cfg::ImageView wm = static_cast<const CConfigDoc&>(source).Image(IcfType::WaterMethanol);
    ASSERT_TRUE(source.WriteIcf(165, lib, "spray.wm", wm, wm.size()));
  }
  std::string whole;
  ASSERT_TRUE(orv::ReadWholeFile(lib + "/spray.wm", whole));
  ASSERT_TRUE(orv::WriteFileAtomic(lib + "/cut.wm", whole.substr(0, whole.size() / 2)));

  doc->SetModifiedFlag(false);
  const std::vector<std::uint8_t> before = FolderBytes(*doc);
  prompts.Answer(orv::IDOK, "incomplete");
  EXPECT_FALSE(FrameOf(doc)->AddIcf(lib + "/cut.wm"));
  EXPECT_TRUE(FolderBytes(*doc) == before);
  EXPECT_FALSE(doc->IsModified());

  EXPECT_TRUE(FrameOf(doc)->AddIcf(lib + "/spray.wm"));
  EXPECT_TRUE(doc->IsIcfPresent(IcfType::WaterMethanol));
  EXPECT_EQ(doc->Image(IcfType::WaterMethanol).data()[8], 0x5A);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(FolderWindow, CommandStatesFollowTheLink) {
  using namespace orvcmd;
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  doc->Global().SetPresent(IcfType::WaterMethanol, true);
  doc->Global().SetPresent(IcfType::InputsOutputs, true);
  frame->UpdateConfigToolbar(doc);
  CConfigFrame* f = FrameOf(doc);
  enum { kNoLink, kOffline, kOnline, kLogging };
  struct Row {
    int id;
    bool enabled[4];
  };
  const Row rows[] = {
      {32794, {true, true, true, true}},
      {32795, {true, true, false, false}},
      {32799, {true, true, false, false}},
      {ID_ADD_ICF, {true, true, false, false}},
      {ID_IMPORT_610, {true, true, false, true}},
      {ID_REMOVE_WM, {true, true, false, false}},
      {ID_REMOVE_BOOST, {false, false, false, false}},  // no Boost ICF
      {ID_PIN_MAP, {true, true, false, false}},
      {ID_SETUP_ECU_LOGGING, {true, true, true, true}},
      {ID_RETRIEVE_ALL, {false, true, true, true}},
      {ID_SEND_ALL, {false, true, true, true}},
      {ID_COMPARE_WITH_ECU, {false, true, true, true}},
      {ID_STATIC_TIMING, {false, false, true, true}},
      {ID_EXPORT_LIBRARY_ICFS, {true, true, true, true}},
      {ID_GF_PROPERTIES, {true, true, true, true}},
      {ID_SEND_PAGE, {false, true, true, true}},
      {ID_RETRIEVE_PAGE, {false, true, true, true}},
  };
  for (int state = kNoLink; state <= kLogging; ++state) {
    SCOPED_TRACE(state);
    app.port.plugged = state != kNoLink;
    frame->ChooseTransport();
    if (frame->Link().IsOnline() != (state == kOnline)) frame->Link().ToggleOnline();
    if (frame->Link().IsPcLogging() != (state == kLogging)) frame->Link().ToggleLogging();
    f->OpenPage(32794, 1014, 0);
    frame->OnIdleUpdate();
    for (const Row& r : rows) EXPECT_EQ(Action(r.id)->isEnabled(), r.enabled[state]) << r.id;
    // Alt+E and Alt+T do nothing while the ECU is busy.
    f->GetConfigViewPane()->ShowPage(-1);
    f->OnPageShortcut(1100);
    EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), state >= kOnline ? -1 : 1100);
  }
  app.ops.calls.clear();
  for (int id : {ID_SEND_ALL, ID_RETRIEVE_ALL, ID_COMPARE_WITH_ECU, ID_STATIC_TIMING})
    EXPECT_TRUE(frame->ExecuteCommand(id));
  EXPECT_EQ(app.ops.calls, (std::vector<std::string>{"send", "retrieve", "compare", "static timing"}));

  // The status pane tells whether the folder has unsaved changes.
  doc->SetModifiedFlag(false);
  frame->OnIdleUpdate();
  EXPECT_EQ(frame->GetPaneText(1), "Clean");
  doc->SetModifiedFlag(true);
  frame->OnIdleUpdate();
  EXPECT_EQ(frame->GetPaneText(1), "Dirty");
  prompts.ChooseFile(std::nullopt);  // the recording's Save As: Cancel drops it
  frame->Link().ToggleLogging();
}

#ifdef ORVANE_TEST_PRINTING
// Print and Print Preview belong to the page shown, whichever pane of the
// window has the focus; with no page they are greyed.
TEST_F(FolderWindow, PrintAndPreviewAnswerWhileAPageIsShown) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  CConfigFrame* f = FrameOf(doc);
  ASSERT_NE(f, nullptr);
  const int ids[] = {orvfw::ID_FILE_PRINT, orvfw::ID_FILE_PRINT_PREVIEW};
  frame->OnIdleUpdate();
  for (int id : ids) EXPECT_FALSE(Action(id)->isEnabled()) << id;

  f->OpenPage(32794, 1014, 0);
  // A click in the navigation column makes its view the active one.
  f->SetActiveView(Nav(f));
  frame->OnIdleUpdate();
  for (int id : ids) EXPECT_TRUE(Action(id)->isEnabled()) << id;

  int pages = -1;
  orvtest::WhenModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog& dialog) {
    dialog.resize(900, 700);
    QCoreApplication::processEvents();
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
    // ORVANE_SHOT_DIR keeps a picture of the preview.
    if (const char* dir = std::getenv("ORVANE_SHOT_DIR"))
      dialog.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("print_preview.png")));
    dialog.reject();
  });
  EXPECT_TRUE(frame->ExecuteCommand(orvfw::ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(pages, 1);
  EXPECT_FALSE(f->GetConfigViewPane()->PrintCapture().isNull());

  f->GetConfigViewPane()->ShowPage(-1);
  frame->OnIdleUpdate();
  for (int id : ids) EXPECT_FALSE(Action(id)->isEnabled()) << id;
}
#endif

// ---- The navigation column inside the window ----

namespace {

// Sets the fake link to no link, offline, online or PC logging.
enum LinkState { kNoLink, kOffline, kOnline, kLogging };
void SetLink(CMainFrame* frame, shelltest::TestApp& app, orvtest::ScriptedPrompts& prompts, LinkState state) {
  app.port.plugged = state != kNoLink;
  frame->ChooseTransport();
  if (frame->Link().IsOnline() != (state == kOnline)) frame->Link().ToggleOnline();
  if (frame->Link().IsPcLogging() != (state == kLogging)) {
    // Stopping a recording asks where to keep it: Cancel drops it.
    if (frame->Link().IsPcLogging()) prompts.ChooseFile(std::nullopt);
    frame->Link().ToggleLogging();
  }
}

// A ".610" file: 1169 lines of "0" with some lines replaced (`lines` of
// them only: a shorter file).
std::string Legacy610(std::vector<std::pair<int, std::string>> values, int lines = 1169) {
  std::vector<std::string> text(static_cast<std::size_t>(lines), "0");
  for (auto& [n, v] : values)
    if (n <= lines) text[static_cast<std::size_t>(n - 1)] = v;
  std::string out;
  for (const std::string& l : text) out += l + "\r\n";
  return out;
}

}  // namespace

TEST_F(FolderWindow, NewWindowShowsTheNavigationViewAboveTheDataMonitor) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  doc->Global().SetPresent(IcfType::Boost, true);
  CConfigFrame* f = FrameOf(doc);
  ASSERT_NE(f, nullptr);
  CNavView* nav = Nav(f);
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->GetHost(), f->NavHost());
  EXPECT_EQ(nav->GetDocument(), doc);
  ASSERT_NE(dynamic_cast<CNavDMSplitterWnd*>(f->NavSplitter()), nullptr);
  EXPECT_NE(dynamic_cast<CDataMonitorView*>(f->NavSplitter()->GetPane(1, 0)), nullptr);
  EXPECT_TRUE(OpenPanes(f).empty());

  // Every ICF button: a pane for each present ICF, newest on top; nothing
  // for the absent ones.
  for (int id = orvcmd::ID_FIRST_ICF; id <= orvcmd::ID_LAST_ICF; ++id) frame->ExecuteCommand(id);
  EXPECT_EQ(OpenPanes(f), (std::vector<int>{109, 107, 106, 105, 104, 103}));
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), 1050);  // the last pane's first page

  // The data monitor keeps its height; the navigation view takes the rest.
  f->NavSplitter()->resize(220, 900);
  f->NavSplitter()->RecalcLayout();
  EXPECT_EQ(f->NavSplitter()->GetPane(1, 0)->height(), 243);
  EXPECT_GT(nav->height(), 600);
}

TEST_F(FolderWindow, PaneButtonOpensItsPageAndShowsAsActive) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  CConfigFrame* f = FrameOf(doc);
  ASSERT_TRUE(frame->ExecuteCommand(32798));  // Spark
  ASSERT_TRUE(frame->ExecuteCommand(32794));  // Fuel
  CNavDialog* fuel = Nav(f)->FindNavPane(103);
  CNavDialog* spark = Nav(f)->FindNavPane(107);
  ASSERT_TRUE(fuel && spark);
  EXPECT_TRUE(fuel->Button(1014)->IsActive());  // the first page came with the pane

  fuel->Button(1018)->click();
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), 1018);
  EXPECT_EQ(f->windowTitle(), "Fuel Target A/F Ratio::Untitled");
  EXPECT_TRUE(fuel->Button(1018)->IsActive());
  EXPECT_FALSE(fuel->Button(1014)->IsActive());

  spark->Button(1026)->click();
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), 1026);
  EXPECT_TRUE(spark->Button(1026)->IsActive());
  EXPECT_FALSE(fuel->Button(1018)->IsActive());

  // Closing the pane closes its page; another pane's page stays.
  ASSERT_TRUE(Nav(f)->CloseNavPane(103));
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), 1026);
  spark->CloseButton()->click();
  Pump();
  EXPECT_EQ(f->GetConfigViewPane()->GetPageId(), -1);
  EXPECT_TRUE(OpenPanes(f).empty());
}

TEST_F(FolderWindow, GoingBusyClosesInputOutputPagesOnly) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  doc->Global().SetPresent(IcfType::InputsOutputs, true);
  frame->UpdateConfigToolbar(doc);
  CConfigFrame* f = FrameOf(doc);
  CConfigView* view = f->GetConfigViewPane();
  struct Case {
    LinkState busy;
    int icf;
    int page;
    bool pageStays;
  };
  // Both panes are open; the Inputs/Outputs pane closes itself whenever
  // the link goes busy, the System pane stays.
  const Case cases[] = {
      {kOnline, 32799, 1041, false},
      {kLogging, 32799, 1040, false},
      {kOnline, 32796, 1108, false},  // the System pane's own I/O pages close
      {kLogging, 32796, 1104, false},
      {kOnline, 32796, 1105, true},   // not an I/O page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    SetLink(frame, app, prompts, kOffline);
    ASSERT_TRUE(frame->ExecuteCommand(32799));
    ASSERT_TRUE(frame->ExecuteCommand(c.icf == 32799 ? 32796 : 32799));
    ASSERT_TRUE(frame->ExecuteCommand(c.icf));
    CNavDialog* pane = Nav(f)->Panes().front();
    pane->Button(c.page)->click();
    ASSERT_EQ(view->GetPageId(), c.page);

    SetLink(frame, app, prompts, c.busy);  // the link's hint reaches the navigation view
    Pump();
    EXPECT_EQ(view->GetPageId(), c.pageStays ? c.page : -1);
    EXPECT_EQ(OpenPanes(f), (std::vector<int>{105}));
    EXPECT_FALSE(Nav(f)->FindNavPane(105)->Button(1108)->isEnabled());
  }
  SetLink(frame, app, prompts, kOffline);
  Pump();
  EXPECT_TRUE(Nav(f)->FindNavPane(105)->Button(1108)->isEnabled());
}

TEST_F(FolderWindow, ImportCommandReadsTheChosenFileAndAShortOneChangesNothing) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  CConfigFrame* f = FrameOf(doc);
  doc->Image(IcfType::System).SetI32(system_icf::kLoadType, 2);  // Combo: Alpha-N idle fuel applies
  ASSERT_TRUE(frame->ExecuteCommand(32794));
  CNavDialog* fuel = Nav(f)->FindNavPane(103);
  doc->UpdateAllViews(nullptr, 0);
  ASSERT_TRUE(fuel->Button(1019)->isEnabled());
  doc->SetModifiedFlag(false);

  const std::string good = docs.Root() + "/car.610";
  const std::string cut = docs.Root() + "/cut.610";
  ASSERT_TRUE(orv::WriteFileAtomic(good, Legacy610({{257, "40"}, {769, "32"}, {817, "3"}, {818, "232"}})));
  ASSERT_TRUE(orv::WriteFileAtomic(cut, Legacy610({{257, "40"}, {769, "32"}}, 600)));

  // A short file: reported, and the folder is left as it was.
  const std::vector<std::uint8_t> before = FolderBytes(*doc);
  prompts.ChooseFile(cut).Answer(orv::IDOK, "incomplete");
  ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_IMPORT_610));
  EXPECT_TRUE(FolderBytes(*doc) == before);
  EXPECT_FALSE(doc->IsModified());

  prompts.ChooseFile(good);
  ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_IMPORT_610));
  ASSERT_EQ(prompts.FileRequests().size(), 2u);
  EXPECT_EQ(prompts.FileRequests()[1].title, "Import T-610 Config");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Spark).F32(4), 10.0f);  // cell (0,0) x 0.25
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Fuel).F32(fuel_icf::kRpmAxis), 1000.0f);
  EXPECT_EQ(doc->Image(IcfType::System).I32(system_icf::kLoadType), 0);  // Speed Density
  // The reload hint reached the navigation view: the pane followed the new load sensing.
  EXPECT_FALSE(fuel->Button(1019)->isEnabled());

  // Online, the command does nothing, also by key.
  SetLink(frame, app, prompts, kOnline);
  EXPECT_FALSE(frame->ExecuteCommand(orvcmd::ID_IMPORT_610));
  f->OnImportLegacyConfig();
  EXPECT_EQ(prompts.FileRequests().size(), 2u);
  SetLink(frame, app, prompts, kOffline);
}

// The window as drawn: the panes are painted in the navigation column, on
// top of its background. With $ORVANE_SCREENSHOT_DIR set the picture is
// kept there as folder_window.png.
TEST_F(FolderWindow, PanesAreDrawnInTheNavigationColumn) {
  Start();
  CConfigDoc* doc = NewFolder();
  ASSERT_NE(doc, nullptr);
  CConfigFrame* f = FrameOf(doc);
  ASSERT_TRUE(frame->ExecuteCommand(32798));
  ASSERT_TRUE(frame->ExecuteCommand(32794));
  Pump();
  const QImage shot = frame->grab().toImage();
  if (const QByteArray dir = qgetenv("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(QString::fromUtf8(dir) + "/folder_window.png");

  CNavDialog* fuel = Nav(f)->FindNavPane(103);
  ASSERT_NE(fuel, nullptr);
  const QImage pane = Nav(f)->grab().toImage();
  const QPoint origin = fuel->mapTo(Nav(f), QPoint(0, 0));
  // The title "FUEL" in red in the header, the white outline down the side.
  int red = 0;
  for (int x = origin.x() + 5; x < origin.x() + 100; ++x)
    for (int y = origin.y(); y < origin.y() + 30; ++y) {
      const QColor c = pane.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(pane.pixelColor(origin.x(), origin.y() + fuel->height() / 2), QColor(Qt::white));
}

TEST(ConfigView, GraphPagesFillThePaneOthersScroll) {
  Workspace w;
  w.view.resize(900, 600);
  w.view.show();
  QCoreApplication::processEvents();
  w.view.ShowPage(1026);  // spark graph
  ASSERT_NE(w.view.GetPage(), nullptr);
  const QSize client = w.view.ScrollArea()->viewport()->size();
  EXPECT_EQ(w.view.GetPage()->size(), client);
  EXPECT_EQ(w.view.GetScrollSize(), client);

  w.view.resize(700, 500);
  QCoreApplication::processEvents();
  const QSize smaller = w.view.ScrollArea()->viewport()->size();
  EXPECT_NE(smaller, client);
  EXPECT_EQ(w.view.GetPage()->size(), smaller);

  // A page larger than the pane keeps its size; the pane scrolls over it.
  w.view.ShowPage(1014);
  ASSERT_NE(w.view.GetPage(), nullptr);
  EXPECT_FALSE(w.view.IsFillClient());
  EXPECT_EQ(w.view.GetPage()->geometry(), QRect(0, 0, 1000, 900));
  EXPECT_EQ(w.view.GetScrollSize(), QSize(1000, 900));
  w.view.resize(800, 550);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.view.GetPage()->size(), QSize(1000, 900));
  w.view.resize(700, 500);
  QCoreApplication::processEvents();

  // Printing draws the captured pane (scrolled back afterwards) at the printer's scale.
  w.view.ScrollArea()->verticalScrollBar()->setValue(40);
  w.view.CaptureForPrinting();
  EXPECT_EQ(w.view.ScrollArea()->verticalScrollBar()->value(), 40);
  const QSize shown = w.view.ScrollArea()->viewport()->size();
  ASSERT_EQ(w.view.PrintCapture().size(), shown);
  QImage sheet(2000, 2000, QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  {
    QPainter painter(&sheet);
    w.view.PrintCaptured(painter, QRect(10, 10, 1900, 1900), 2.0);
  }
  EXPECT_NE(sheet.pixel(10 + 2 * shown.width() - 2, 10 + 2 * shown.height() - 2), 0u);
  EXPECT_EQ(sheet.pixel(10 + 2 * shown.width() + 4, 10), 0u);
}
