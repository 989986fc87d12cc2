// Start-up: the opening choice, the recent files, opening by path, the
// opening dialog, the about box, accelerators and clipboard formats.

#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTimer>

#include <stdexcept>

#include "app/aboutdlg.h"
#include "platform/qt/clipformats.h"
#include "app/dlgopenoptions.h"
#include "controls/widgets/gdip_buttons.h"
#include "formats/datalog_format.h"
#include "logs/datalogdoc.h"
#include "platform/framework/ui/accelerators.h"
#include "platform/qt/controlid.h"
#include "platform/qt/guardedapp.h"
#include "configdoc/configdoc.h"
#include "shell_fixture.h"

using shelltest::Shell;

namespace {

// Seeds the settings that the program reads during Start, so call it first. Entries are added from
// the back of the vector because the last one added heads the list: for {log, older}, older goes
// in first and log ends up on top.
void WriteRecent(const std::string& settings, const std::vector<std::string>& newestFirst) {
  CRecentFileList list(4, settings);
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) list.Add(*it);
}

}  // namespace

// With kRecentFile remembered, start-up opens the top entry of the recent list directly. Reopening
// an entry that is already first must leave the order as it was, with no duplicate.
TEST_F(Shell, RememberedRecentFileOpensWithoutTheDialog) {
  const std::string log = docs.Root() + "/run.dl";
  const auto header = datalog::NewHeader();  // a log without records
  std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  // The gap between the end of the header and kRecordsOffset is filled with zeros, so the file
  // ends exactly where the first record would begin and reads as a log with no records.
  bytes.resize(datalog::kRecordsOffset, '\0');
  ASSERT_TRUE(orv::WriteFileAtomic(log, bytes));
  const std::string older = docs.Root() + "/old.sl";
  WriteRecent(RecentFile(), {log, older});
  Start(OpeningCommand::kRecentFile);
  EXPECT_EQ(app.dialogRuns, 0);
  ASSERT_NE(app.GetDataLogDocument(), nullptr);
  EXPECT_EQ(app.GetDataLogDocument()->GetPathName(), log);
  EXPECT_EQ(app.GetRecentFileList()->Entries(), (std::vector<std::string>{log, older}));
  EXPECT_EQ(app.port.chosen, 1);
}

// The folder exists but is empty, so the open gets as far as looking inside it and fails there.
// Only the failed entry is dropped from the list; the entry behind it stays.
TEST_F(Shell, RememberedRecentFileThatFailsLeavesTheList) {
  const std::string folder = docs.Root() + "/Street Car";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string other = docs.Root() + "/run.dl";
  WriteRecent(RecentFile(), {folder, other});
  // The answer has to be queued before Start, since the message comes up while Start is still
  // running.
  prompts.Answer(orv::IDOK, "This is not a valid global config folder.");
  Start(OpeningCommand::kRecentFile);
  EXPECT_EQ(app.dialogRuns, 0);
  EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
  EXPECT_EQ(app.GetRecentFileList()->Entries(), std::vector<std::string>{other});
  Pump();  // the discarded window goes from the event loop
  EXPECT_EQ(app.MainFrame()->MDIClient()->subWindowList().size(), 0);
}

// A remembered code of 0 means ask, so the dialog runs once and its result decides. A code other
// than 0 skips the dialog, even one such as 1 that matches no choice and so opens nothing.
TEST(ShellStart, OpeningChoiceFromPreferenceOrDialog) {
  struct Case {
    const char* name;
    int remember;
    // Counts only in rows where remember is 0; the other rows never run the dialog and leave it at
    // 0.
    int dialogResult;
    int dialogRuns;
    bool folderOpen;
    bool plugged = false;
  };
  for (const Case& c : {Case{"unknown code opens nothing", 1, 0, 0, false},
                        Case{"dialog cancelled", 0, orv::IDCANCEL, 1, false},
                        Case{"dialog: new folder", 0, OpeningCommand::kNewGlobalFolder, 1, true},
                        Case{"remembered new folder", OpeningCommand::kNewGlobalFolder, 0, 0, true},
                        Case{"remembered download", OpeningCommand::kDownloadFromEcu, 0, 0, true, true},
                        Case{"download without an ECU", OpeningCommand::kDownloadFromEcu, 0, 0, false}}) {
    SCOPED_TRACE(c.name);
    // A gtest fixture stays abstract until TestBody is defined, so this empty subclass lets the
    // loop build a Shell by hand. Each row gets its own program and settings, and nothing carries
    // over from the row before. gtest does not call SetUp or TearDown on an object made this way.
    struct One : Shell {
      void TestBody() override {}
    } t;
    t.app.dialogResult = c.dialogResult;
    t.app.port.plugged = c.plugged;
    const bool download = c.remember == OpeningCommand::kDownloadFromEcu;
    // With no bridge the download says so and makes no empty folder.
    if (download && !c.plugged) t.prompts.Answer(orv::IDOK, "No ECU was found.");
    t.Start(c.remember);
    EXPECT_EQ(t.app.dialogRuns, c.dialogRuns);
    EXPECT_EQ(t.app.ConfigTemplate()->GetFirstDocument() != nullptr, c.folderOpen);
    EXPECT_TRUE(t.app.MainFrame()->isVisible());
    // The link is probed whatever the choice; a download without a link looks once more.
    EXPECT_EQ(t.app.port.chosen, download && !c.plugged ? 2 : 1);
  }
}

// Covers both sides of the online check in OnFileOpen. Offline, the picked folder is stored as
// LastConfig even though it then fails to load, so that setting may name a folder that never
// opened.
TEST_F(Shell, OpenIsRefusedOnlineAndOpensThePickedFolderOffline) {
  app.port.plugged = true;
  Start();
  frame->Link().ToggleOnline();
  prompts.Answer(orv::IDOK, COrvaneApp::kOnlineOpenText);
  // A pick that must not be used: while the link is online, the last prompt has to be the refusal,
  // with a lone OK button.
  app.folder = docs.Root() + "/never asked";
  app.OnFileOpen();
  EXPECT_EQ(prompts.Messages().back().caption, COrvaneApp::kOnlineOpenCaption);
  EXPECT_EQ(prompts.Messages().back().Buttons(), orv::MB_OK);

  // The second toggle takes the link offline again, so the same command now goes on to the picked
  // folder.
  frame->Link().ToggleOnline();
  const std::string folder = docs.Root() + "/Street Car";
  QDir().mkpath(QString::fromStdString(folder));
  app.folder = folder;
  prompts.Answer(orv::IDOK, "This is not a valid global config folder.");
  app.OnFileOpen();
  EXPECT_EQ(prefs.GetIniString("General", "LastConfig", ""), folder);
  EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
}

// The dialog takes four recent paths, where an empty string marks an unused slot and adds no row.
// With four empty slots the recent button is disabled as well.
TEST(OpenOptionsDialog, RecentListAndResults) {
  {
    CDlgOpenOptions empty({"", "", "", ""});
    empty.InitDialog();
    EXPECT_FALSE(orv::FindControl<CGDIPButton>(&empty, CDlgOpenOptions::IDC_OPEN_RECENT)->isEnabled());
    EXPECT_EQ(orv::FindControl<QComboBox>(&empty, CDlgOpenOptions::IDC_RECENT_LIST)->count(), 0);
  }
  CDlgOpenOptions dlg({"/home/u/Global Folders/Street Car", "/logs/run 3.dl", "", ""});
  dlg.InitDialog();
  auto* list = orv::FindControl<QComboBox>(&dlg, CDlgOpenOptions::IDC_RECENT_LIST);
  ASSERT_EQ(list->count(), 2);
  // Rows show only the last part of each path, extension included, and the newest entry is
  // preselected.
  EXPECT_EQ(list->itemText(0), "Street Car");
  EXPECT_EQ(list->itemText(1), "run 3.dl");
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_TRUE(orv::FindControl<CGDIPButton>(&dlg, CDlgOpenOptions::IDC_OPEN_RECENT)->isEnabled());

  struct Case {
    int button;
    int result;
  };
  // The expected results are plain numbers, so renumbering a command fails here. One dialog serves
  // all rows because each OnButton call replaces the result of the one before. The recent button
  // is tested further down, as it also depends on the selected row.
  for (const Case& c : {Case{CDlgOpenOptions::IDC_OPEN_GLOBAL_FOLDER, 57601}, Case{CDlgOpenOptions::IDC_OPEN_DATA_LOG, 32835},
                        Case{CDlgOpenOptions::IDC_DOWNLOAD_FROM_ECU, 2085}, Case{CDlgOpenOptions::IDC_CREATE_NEW, 57600},
                        Case{CDlgOpenOptions::IDC_CANCEL, 2}}) {
    dlg.OnButton(c.button);
    EXPECT_EQ(dlg.result(), c.result);
  }
  // Each caption sits centred on its button.
  dlg.show();
  // Positions are measured below, so the dialog has to be shown and laid out first.
  dlg.adjustSize();
  const std::pair<int, int> pairs[] = {{CDlgOpenOptions::IDC_OPEN_GLOBAL_FOLDER, 2082},
                                       {CDlgOpenOptions::IDC_DOWNLOAD_FROM_ECU, 2086},
                                       {CDlgOpenOptions::IDC_CREATE_NEW, 2087},
                                       {CDlgOpenOptions::IDC_OPEN_RECENT, 4129}};
  for (auto [button, caption] : pairs) {
    QWidget* b = orv::FindControl<CGDIPButton>(&dlg, button);
    QWidget* c = orv::FindControl<QWidget>(&dlg, caption);
    ASSERT_TRUE(b && c) << caption;
    // Button and caption may have different parents, so both centres are mapped to dialog
    // coordinates before they are compared.
    const int bc = b->mapTo(&dlg, b->rect().center()).y(), cc = c->mapTo(&dlg, c->rect().center()).y();
    // One pixel of slack, because QRect::center works in whole pixels: a height of 24 covers rows
    // 0 to 23 and gives 11, not 11.5.
    EXPECT_LE(std::abs(bc - cc), 1) << caption;
    EXPECT_LT(c->height(), b->height()) << caption;  // as tall as the text, not the row
  }
  list->setCurrentIndex(1);
  // Emitting clicked goes through the signal connection, which a direct OnButton call would
  // bypass. The handler must also store the selected row, counted from 0, in m_nRecentIndex.
  emit orv::FindControl<CGDIPButton>(&dlg, CDlgOpenOptions::IDC_OPEN_RECENT)->clicked();
  EXPECT_EQ(dlg.result(), 57616);
  EXPECT_EQ(dlg.m_nRecentIndex, 1);
}

TEST(AboutBox, ClickOutsideTheLinkCloses) {
  CAboutDlg dlg;
  dlg.InitDialog();
  EXPECT_EQ(CAboutDlg::VersionText(), "Version 3.0 Build:4");
  dlg.show();
  // sendEvent delivers straight to the dialog without looking for a child under the pointer, so
  // the dialog's own handler decides. The point (5, 5) has to stay clear of the link for the test
  // to hold.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), dlg.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &release);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isVisible());
}

// Checks a sample of key bindings against literal command ids, then the rules for clipboard format
// ids: the same name gives the same id again, another name gives another id, and an empty name
// gives 0.
TEST(StartUpTables, AcceleratorsAndClipboardFormats) {
  CAcceleratorTable table;
  LoadAcceleratorTable(table);
  struct Key {
    QKeyCombination key;
    int id;
  };
  for (const Key& k : {Key{Qt::CTRL | Qt::Key_N, 57600}, Key{Qt::ALT | Qt::Key_Backspace, 57643},
                       Key{Qt::SHIFT | Qt::Key_Delete, 57635}, Key{Qt::SHIFT | Qt::Key_F1, 57669},
                       Key{Qt::CTRL | Qt::Key_B, 32850}, Key{Qt::ALT | Qt::Key_N, 1080},
                       Key{QKeyCombination(Qt::Key_F6), 57680}}) {
    EXPECT_EQ(table.Lookup(k.key), k.id);
  }

  const int cio = RegisterClipboardFormat("CIO");
  EXPECT_NE(cio, 0);
  EXPECT_EQ(RegisterClipboardFormat("CIO"), cio);
  EXPECT_NE(RegisterClipboardFormat("CChannel"), cio);
  EXPECT_EQ(RegisterClipboardFormat(""), 0);
  // The MIME type carries the format name in lower case, here CIO as cio. An id that was never
  // registered, such as 1, yields an empty string.
  EXPECT_EQ(ClipboardMimeType(cio), "application/x-orvane-cio");
  EXPECT_TRUE(ClipboardMimeType(1).isEmpty());
}

// Qt does not support exceptions passing through its event loop, so the program has to catch them
// around event delivery. The test leaves an unsaved edit in place, throws from a timer callback,
// and checks that one message appears and the edit survives.
TEST_F(Shell, AnExceptionThatReachesTheEventLoopIsReportedAndTheProgramGoesOn) {
  Start();
  app.OnFileNew();
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->GetFirstDocument());
  ASSERT_NE(doc, nullptr);
  doc->Image(IcfType::Fuel).SetU8(100, 0x5A);
  doc->SetModifiedFlag(true);
  // As a stream reading a folder throws, from deep inside a command.
  prompts.Answer(orv::IDOK, "Is a directory");
  // A zero delay does not run the lambda here but in the next Pump, so the throw starts inside
  // event handling and not in the test body.
  QTimer::singleShot(0, frame, [] { throw std::runtime_error("error reading the file: Is a directory"); });
  Pump();
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, orv::EscapedExceptionText("error reading the file: Is a directory"));
  EXPECT_EQ(prompts.Messages()[0].Icon(), orv::MB_ICONSTOP);
  // The folder is open with its unsaved edit, and events go on.
  EXPECT_EQ(app.ConfigTemplate()->GetFirstDocument(), doc);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->Image(IcfType::Fuel).U8(100), 0x5A);
  // The lambda holds a reference to this local, so the Pump below must run it before the test
  // returns.
  bool later = false;
  QTimer::singleShot(0, frame, [&] { later = true; });
  Pump();
  EXPECT_TRUE(later);
}
