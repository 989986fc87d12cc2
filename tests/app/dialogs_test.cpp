/*
 * Exercises the Global Folder picker, the single-value input box, the progress window and the
 * combo box helpers through their public members and real Qt events. Picker tests run on a
 * directory tree that GcfTree builds anew for each test, and they call InitDialog before reading
 * any control. Tests that need a modal run queue the user's actions on a zero-delay timer first,
 * because DoModal returns only once the dialog has ended. Progress tests play the part of a busy
 * caller: they call SetPos in a loop and give the event loop no turn themselves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "platform/qt/controlid.h"
#include "shared/dialogs/dlggcfpath.h"
#include "shared/dialogs/dlginput.h"
#include "shared/dialogs/dlgprogress.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace fs = std::filesystem;

namespace {

using Entry = std::pair<std::string, int>;  // name, kind

// Rows are read top to bottom, so comparing the result checks the order as well as the content. An
// item without kind data would read as 0, because an invalid QVariant converts to 0.
std::vector<Entry> ListedEntries(const CDlgGCFPath& dlg) {
  std::vector<Entry> out;
  for (int i = 0; i < dlg.FolderList()->count(); ++i) {
    QListWidgetItem* item = dlg.FolderList()->item(i);
    out.emplace_back(item->text().toStdString(), item->data(CDlgGCFPath::kKindRole).toInt());
  }
  return out;
}

// Gives -1 when no entry has exactly this text. DoubleClickRow rejects that value, while
// setCurrentRow(-1) would just clear the current row.
int RowOf(const CDlgGCFPath& dlg, const std::string& name) {
  auto items = dlg.FolderList()->findItems(QString::fromStdString(name), Qt::MatchExactly);
  return items.isEmpty() ? -1 : dlg.FolderList()->row(items.front());
}

// The temporary stream is destroyed at the end of the statement, so the one-byte file is closed
// before the next step looks at it. The parent folder has to exist already, since a failed open is
// silent.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

// A press, a release and a double click on the entry, as the mouse sends them.
void DoubleClickRow(QListWidget* list, int row) {
  // A failed ASSERT leaves only this helper, before item() could return null for a negative row;
  // the calling test carries on.
  ASSERT_GE(row, 0);
  // The item view takes its mouse input through the viewport, and visualItemRect is in viewport
  // coordinates, so both the target and the position have to be the viewport's.
  QWidget* vp = list->viewport();
  QPointF at = list->visualItemRect(list->item(row)).center();
  QPointF global = vp->mapToGlobal(at);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                         QEvent::MouseButtonRelease}) {
    // For a release, the set of buttons still held no longer includes the one let go, hence
    // NoButton there and LeftButton for the other events.
    QMouseEvent e(t, at, global, Qt::LeftButton, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
}

// sendEvent delivers the key before it returns, so the caller can check the effect on the very
// next line.
void PressEnter(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// A folder holding plain folders, Global Folders and things that only look
// like them.
class GcfTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = m_dir.Path();
    const fs::path r(root);
    fs::create_directories(r / "charlie");
    fs::create_directories(r / "alpha" / "inner");
    fs::create_directories(r / "Delta");
    // A folder counts as a Global Folder when it holds a file with its own name plus .gcf:
    // Delta/Delta.gcf qualifies, Echo/Other.gcf does not, and the case of the extension makes no
    // difference.
    Touch(r / "Delta" / "Delta.gcf");
    fs::create_directories(r / "Bravo");
    Touch(r / "Bravo" / "Bravo.gcf");
    fs::create_directories(r / "Echo");  // holds another folder's .gcf
    Touch(r / "Echo" / "Other.gcf");
    fs::create_directories(r / "Foxtrot");  // extension in capitals
    Touch(r / "Foxtrot" / "Foxtrot.GCF");
    fs::create_directories(r / "Hotel" / "Hotel.gcf");  // a directory, not a file
    // The expected listing has no row for this one, so dot folders are left out.
    fs::create_directories(r / ".hidden");
    Touch(r / "zulu.gcf");  // files are never listed
  }

  // As a fixture member the directory outlives every dialog created in a test body. The tests
  // append "/name" to root, so it is taken to have no trailing slash.
  orvtest::TempDir m_dir;
  std::string root;
};

constexpr int kUp = CDlgGCFPath::kGoUpEntry;
constexpr int kDir = CDlgGCFPath::kFolderEntry;
constexpr int kGcf = CDlgGCFPath::kGlobalFolderEntry;

}  // namespace

TEST_F(GcfTree, ListsGoUpThenSortedFoldersThenGlobalFolders) {
  // The last argument picks the mode: false opens an existing Global Folder, true saves under a
  // name that may be new.
  CDlgGCFPath dlg("Open Global Config", "Select global config\n", root, nullptr, false);
  dlg.InitDialog();

  EXPECT_EQ(dlg.GetCurrentFolder(), root);
  EXPECT_EQ(dlg.LocationField()->text().toStdString(), root);
  // Sorting ignores case within each group: by byte value Echo and Hotel would come before alpha.
  // The groups themselves stay apart, so Bravo follows Hotel.
  const std::vector<Entry> expected = {
      {"Go up one level (Parent Directory)", kUp},
      {"alpha", kDir}, {"charlie", kDir}, {"Echo", kDir}, {"Hotel", kDir},
      {"Bravo", kGcf}, {"Delta", kGcf}, {"Foxtrot", kGcf},
  };
  EXPECT_EQ(ListedEntries(dlg), expected);

  // The check works on a path alone, without a dialog. A trailing slash is accepted, and a plain
  // file or a path that does not exist gives false.
  EXPECT_TRUE(CDlgGCFPath::IsGlobalFolderDir(root + "/Bravo"));
  EXPECT_TRUE(CDlgGCFPath::IsGlobalFolderDir(root + "/Bravo/"));
  EXPECT_FALSE(CDlgGCFPath::IsGlobalFolderDir(root + "/Echo"));
  EXPECT_FALSE(CDlgGCFPath::IsGlobalFolderDir(root + "/zulu.gcf"));
  EXPECT_FALSE(CDlgGCFPath::IsGlobalFolderDir(root + "/missing"));
}

TEST_F(GcfTree, FolderThatCannotBeReadListsEmptyWithoutGoUp) {
  // The unreadable path is still kept as the current folder; only the list stays empty, without
  // even the go-up row.
  CDlgGCFPath dlg("Open Global Config", "", root + "/missing", nullptr, false);
  dlg.InitDialog();
  EXPECT_EQ(dlg.FolderList()->count(), 0);
  EXPECT_EQ(dlg.GetCurrentFolder(), root + "/missing");

  // An empty folder that can be read still offers the way up.
  dlg.ListFolder(root + "/charlie/");
  // ListFolder drops the trailing slash it was given, so "/charlie/" is reported as "/charlie".
  EXPECT_EQ(dlg.GetCurrentFolder(), root + "/charlie");
  EXPECT_EQ(ListedEntries(dlg), (std::vector<Entry>{{"Go up one level (Parent Directory)", kUp}}));
}

TEST_F(GcfTree, DoubleClickEntersFolderAndGoUpReturns) {
  CDlgGCFPath dlg("Open Global Config", "", root, nullptr, false);
  dlg.InitDialog();
  // The list needs a real size and layout before visualItemRect can give a point that a mouse
  // event will hit.
  dlg.resize(600, 400);
  dlg.show();

  DoubleClickRow(dlg.FolderList(), RowOf(dlg, "alpha"));
  EXPECT_EQ(dlg.GetCurrentFolder(), root + "/alpha");
  EXPECT_EQ(ListedEntries(dlg), (std::vector<Entry>{{"Go up one level (Parent Directory)", kUp}, {"inner", kDir}}));
  EXPECT_TRUE(dlg.isVisible());

  // Enter on the list activates the entry and does not press OK.
  dlg.FolderList()->setCurrentRow(0);
  PressEnter(dlg.FolderList());
  EXPECT_EQ(dlg.GetCurrentFolder(), root);
  EXPECT_TRUE(dlg.isVisible());

  DoubleClickRow(dlg.FolderList(), 0);
  // Only the path is checked after leaving root, because the content of the parent directory is
  // outside the test's control.
  EXPECT_EQ(dlg.GetCurrentFolder(), fs::path(root).parent_path().string());

  // At the top the go-up entry stays where it is.
  dlg.ListFolder("/");
  dlg.GoUp();
  EXPECT_EQ(dlg.GetCurrentFolder(), "/");
  dlg.close();
}

TEST_F(GcfTree, OpenModeSelectionDrivesNameAndOk) {
  CDlgGCFPath dlg("Open Global Config", "Select global config\n", root, nullptr, false);
  dlg.InitDialog();
  EXPECT_EQ(dlg.windowTitle(), "Open Global Config");
  EXPECT_EQ(dlg.OkButton()->text(), "Open");
  EXPECT_TRUE(dlg.NameField()->isReadOnly());
  // Nothing chosen yet: Open keeps the picker open.
  dlg.show();
  EXPECT_TRUE(dlg.OkButton()->isEnabled());
  // With no name chosen, the selected path is the current folder, a slash and an empty name.
  EXPECT_EQ(dlg.GetSelectedPath(), root + "/");
  dlg.OkButton()->click();
  EXPECT_TRUE(dlg.isVisible());
  // result() starts out as Rejected, so this shows that the click did not accept the dialog.
  EXPECT_NE(dlg.result(), QDialog::Accepted);

  dlg.FolderList()->setCurrentRow(RowOf(dlg, "Bravo"));
  EXPECT_EQ(dlg.NameField()->text(), "Bravo");
  EXPECT_TRUE(dlg.OkButton()->isEnabled());
  EXPECT_EQ(dlg.GetSelectedPath(), root + "/Bravo");

  // A plain folder clears the name left by Bravo and disables Open. That differs from the state
  // with no selection, where Open is enabled but its click has no effect.
  dlg.FolderList()->setCurrentRow(RowOf(dlg, "Echo"));
  EXPECT_EQ(dlg.NameField()->text(), "");
  EXPECT_FALSE(dlg.OkButton()->isEnabled());
  EXPECT_EQ(dlg.GetSelectedPath(), root + "/");
  // Enter on a plain folder after a Global Folder was chosen opens nothing either.
  dlg.OkButton()->click();
  // click() on a disabled button does nothing in Qt, so the picker stays up.
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(GcfTree, ActivatingGlobalFolderEndsModalRunWithOk) {
  CDlgGCFPath dlg("Open Global Config", "", root, nullptr, false);
  // The timer is set before DoModal and fires inside its event loop. If Enter on a Global Folder
  // did not end the dialog, DoModal would never return and the test would hang.
  QTimer::singleShot(0, &dlg, [&] {
    dlg.FolderList()->setCurrentRow(RowOf(dlg, "Delta"));
    PressEnter(dlg.FolderList());
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(dlg.GetSelectedPath(), root + "/Delta");
}

TEST_F(GcfTree, SaveModeProposesNameFromPath) {
  // Comes before the case table, because the last case calls GetGlobalFoldersPath while the table
  // is being built.
  orvtest::TempDocuments docs;
  struct Case {
    std::string path, folder, name;
  };
  // The path is split at its last slash after a trailing one is dropped: root/Bravo/ gives folder
  // root and name Bravo. The name need not exist on disk, as with New Car, and a bare name falls
  // back to the Global Folders path.
  const std::vector<Case> cases = {
      {root + "/Bravo", root, "Bravo"},
      {root + "/Bravo/", root, "Bravo"},
      {root + "/New Car", root, "New Car"},
      {"Untitled", CPrefs::GetGlobalFoldersPath(), "Untitled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CDlgGCFPath dlg("Save Global Config", "Select or enter name for global config\n", c.path, nullptr, true);
    dlg.InitDialog();
    EXPECT_EQ(dlg.OkButton()->text(), "Save");
    EXPECT_FALSE(dlg.NameField()->isReadOnly());
    EXPECT_EQ(dlg.GetCurrentFolder(), c.folder);
    EXPECT_EQ(dlg.NameField()->text().toStdString(), c.name);
    EXPECT_EQ(dlg.GetSelectedPath(), c.folder + "/" + c.name);
  }
}

TEST_F(GcfTree, SaveModeSelectionAndTypedName) {
  CDlgGCFPath dlg("Save Global Config", "", root + "/Mine", nullptr, true);
  dlg.InitDialog();
  // A plain folder leaves the name alone; a Global Folder takes over.
  dlg.FolderList()->setCurrentRow(RowOf(dlg, "alpha"));
  EXPECT_EQ(dlg.GetSelectedName(), "Mine");
  dlg.FolderList()->setCurrentRow(RowOf(dlg, "Foxtrot"));
  EXPECT_EQ(dlg.NameField()->text(), "Foxtrot");
  dlg.NameField()->setText("Race Car 2");
  // The path follows the name field, not the list: Foxtrot is still the current row, yet the typed
  // name decides.
  EXPECT_EQ(dlg.GetSelectedPath(), root + "/Race Car 2");
  dlg.OkButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(GcfTree, SaveModeRefusesNamesThatLeaveTheFolder) {
  // The rule looks at the text, not at where the path would lead: "two..dots" would stay inside
  // the folder but is refused for its double dot. Separators of both kinds and control characters
  // such as tab are refused too.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Please enter a name"},
      {"../escape", "cannot be used as a Global Config name"},
      {"a/b", "cannot be used"},
      {"a\\b", "cannot be used"},
      {"..", "cannot be used"},
      {".", "cannot be used"},
      {"two..dots", "cannot be used"},
      {"tab\there", "cannot be used"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    // A new prompt script for each case starts the message count at zero, so the size check below
    // means exactly one message per refused name.
    orvtest::ScriptedPrompts prompts;
    prompts.Answer(1, message);
    CDlgGCFPath dlg("Save Global Config", "", root + "/Mine", nullptr, true);
    dlg.InitDialog();
    dlg.NameField()->setText(QString::fromStdString(name));
    dlg.OkButton()->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.Messages().size(), 1u);
  }
}

TEST_F(GcfTree, HomeAndChooseDirectory) {
  orvtest::TempDocuments docs;
  // The home folder has to exist, or its list would have no rows at all instead of the single
  // go-up row expected at the end.
  fs::create_directories(CPrefs::GetGlobalFoldersPath());
  orvtest::ScriptedPrompts prompts;
  CDlgGCFPath dlg("Open Global Config", "", root, nullptr, false);
  dlg.SetPromptService(&prompts);
  dlg.InitDialog();

  // The answer is queued before the click, because click() runs the handler, and with it the
  // folder question, before it returns.
  prompts.ChooseFolder(root + "/alpha");
  orv::FindControlAs<QPushButton>(&dlg, CDlgGCFPath::IDC_NEW_DIRECTORY)->click();
  EXPECT_EQ(dlg.GetCurrentFolder(), root + "/alpha");

  prompts.ChooseFolder(std::nullopt);  // cancelled: stays
  orv::FindControlAs<QPushButton>(&dlg, CDlgGCFPath::IDC_NEW_DIRECTORY)->click();
  EXPECT_EQ(dlg.GetCurrentFolder(), root + "/alpha");

  orv::FindControlAs<QPushButton>(&dlg, CDlgGCFPath::IDC_HOME)->click();
  EXPECT_EQ(dlg.GetCurrentFolder(), CPrefs::GetGlobalFoldersPath());
  EXPECT_EQ(dlg.FolderList()->count(), 1);  // the go-up entry
}

TEST(DlgGCFPath, WithBackslashAndBareNames) {
  // Despite its name the function appends a forward slash, also to an empty string, and never
  // doubles one that is already there.
  EXPECT_EQ(CDlgGCFPath::WithBackslash(""), "/");
  EXPECT_EQ(CDlgGCFPath::WithBackslash("/a"), "/a/");
  EXPECT_EQ(CDlgGCFPath::WithBackslash("/a/"), "/a/");
  EXPECT_TRUE(CDlgGCFPath::IsBareFolderName("My Car v2.1"));
  // Bytes above 0x7F are allowed, so UTF-8 letters pass (C3 A8 is one accented e), while the
  // control character 0x7F is refused. A single dot, as in v2.1, is fine.
  EXPECT_TRUE(CDlgGCFPath::IsBareFolderName("Cr\xC3\xA8me"));
  EXPECT_FALSE(CDlgGCFPath::IsBareFolderName(std::string("a\x7F")));
}

TEST(DlgInput, ShowsTextsAndReturnsTypedValueOnOk) {
  CDlgInput dlg;
  EXPECT_EQ(dlg.m_caption, "Enter Data");
  dlg.m_caption = "Define Grid Offset";
  dlg.m_prompt = "Please enter a factor to offset by:\n*5 or /5 or +5 or -5 or %20";
  dlg.m_value = "0.0";
  QTimer::singleShot(0, &dlg, [&] {
    auto* edit = orv::FindControlAs<QLineEdit>(&dlg, CDlgInput::IDC_VALUE);
    EXPECT_EQ(dlg.windowTitle(), "Define Grid Offset");
    EXPECT_EQ(orv::FindControlAs<QLabel>(&dlg, CDlgInput::IDC_PROMPT)->text().toStdString(), dlg.m_prompt);
    // The initial value starts out fully selected, so typing replaces it: the result is " 12.5 "
    // and not "0.0 12.5 ".
    EXPECT_EQ(edit->selectedText(), "0.0");
    edit->insert(" 12.5 ");  // replaces the selection
    orv::FindControlAs<QPushButton>(&dlg, CDlgInput::IDC_OK)->click();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  // The spaces at both ends come back untouched, so trimming is left to the caller.
  EXPECT_EQ(dlg.m_value, " 12.5 ");
}

TEST(DlgInput, CancelKeepsValue) {
  CDlgInput dlg;
  dlg.m_value = "3";
  QTimer::singleShot(0, &dlg, [&] {
    // The edit field reaches m_value only through OK. Cancel makes DoModal return 2 and drops the
    // 99.
    dlg.ValueField()->setText("99");
    orv::FindControlAs<QPushButton>(&dlg, CDlgInput::IDC_CANCEL)->click();
  });
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_EQ(dlg.m_value, "3");
}

TEST(DlgProgress, StartShowsCaptionTextsAndRange) {
  CDlgProgress dlg;
  EXPECT_EQ(dlg.windowTitle(), "Progress Indicator");
  dlg.Start("System Log Export", "Exporting System Log...", 1234);
  EXPECT_EQ(dlg.windowTitle(), "System Log Export");
  EXPECT_EQ(dlg.InfoText()->text(), "Exporting System Log...");
  EXPECT_EQ(dlg.MaximumText()->text(), "1234");
  // Start already shows position 1, although the bar's range begins at 0.
  EXPECT_EQ(dlg.PositionText()->text(), "1");
  EXPECT_EQ(dlg.Bar()->maximum(), 1234);
  EXPECT_EQ(dlg.Bar()->minimum(), 0);
  EXPECT_FALSE(dlg.isModal());
}

TEST(DlgProgress, CancelIsTakenWhileTheCallersLoopRuns) {
  CDlgProgress dlg;
  EXPECT_EQ(dlg.CancelButton(), nullptr);
  // Creates the button and makes the window application modal. It comes before show(), since Qt
  // applies a change of modality only when a window is next shown.
  dlg.AllowCancel();
  ASSERT_NE(dlg.CancelButton(), nullptr);
  // Input reaches only the window while it is shown.
  EXPECT_EQ(dlg.windowModality(), Qt::ApplicationModal);
  dlg.Start("Opening System Log", "Reading big.sl...", 100);
  dlg.show();
  dlg.SetPos(10);
  EXPECT_FALSE(dlg.WasCancelled());
  // A click waiting in the queue is taken by the next step of the loop.
  QMetaObject::invokeMethod(dlg.CancelButton(), "click", Qt::QueuedConnection);
  dlg.SetPos(20);
  EXPECT_TRUE(dlg.WasCancelled());
  // Closing the window (Escape) cancels too, and leaves it to the caller.
  CDlgProgress other;
  other.AllowCancel();
  other.Start("Opening Data Log", "", 100);
  other.show();
  other.reject();
  EXPECT_TRUE(other.WasCancelled());
  EXPECT_TRUE(other.isVisible());
}

TEST(DlgProgress, PositionsShownAreThinnedAboveFiveHundred) {
  struct Case {
    int maximum;
    int step;  // every step-th position is shown, plus 1 and the maximum
  };
  // The step is the maximum divided by 500 in whole numbers, but at least 1: 1500 gives 3, 1001
  // gives 2, 501 gives 1, and 10 gives 0, which becomes 1.
  for (const Case c : {Case{1000, 2}, Case{500, 1}, Case{501, 1}, Case{1001, 2}, Case{1500, 3}, Case{10, 1}}) {
    SCOPED_TRACE(c.maximum);
    CDlgProgress dlg;
    dlg.Start("Export", "Exporting...", c.maximum);
    std::vector<int> shown;
    std::vector<int> expected;
    for (int pos = 1; pos <= c.maximum; ++pos) {
      // Emptying the label turns it into a marker: text found after SetPos means this position was
      // shown. SetPos returns true for skipped positions as well.
      dlg.PositionText()->clear();
      EXPECT_TRUE(dlg.SetPos(pos));
      if (!dlg.PositionText()->text().isEmpty()) {
        shown.push_back(pos);
        EXPECT_EQ(dlg.PositionText()->text().toInt(), pos);
        EXPECT_EQ(dlg.Bar()->value(), pos);
      }
      if (pos == 1 || pos % c.step == 0 || pos == c.maximum) expected.push_back(pos);
    }
    EXPECT_EQ(shown, expected);
  }
  // The first shown positions with maximum 1000, literally.
  CDlgProgress dlg;
  dlg.Start("Export", "", 1000);
  std::vector<int> shown;
  for (int pos = 1; pos <= 7; ++pos) {
    dlg.PositionText()->clear();
    dlg.SetPos(pos);
    if (!dlg.PositionText()->text().isEmpty()) shown.push_back(pos);
  }
  // Written out by hand, so that a mistake in the formula used for the expected list above cannot
  // hide the same mistake in the dialog.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 6}));
}

TEST(DlgProgress, AShownWindowPaintsItsTextAndMovingBarWhileTheLoopRuns) {
  // Paint events of the bar (with the value it showed) and of the text,
  // delivered while the caller's loop runs: the test gives the event loop
  // no turn of its own.
  struct Paints : QObject {
    const QProgressBar* bar = nullptr;
    const QLabel* info = nullptr;
    std::vector<int> barValues;
    int infoPaints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        if (watched == bar) barValues.push_back(bar->value());
        if (watched == info) ++infoPaints;
      }
      // Returning false passes the event on, so the widgets still paint themselves.
      return false;
    }
  } paints;
  // Declared after the filter object and so destroyed before it; the filter outlives the widgets
  // it watches.
  CDlgProgress dlg;
  paints.bar = dlg.Bar();
  paints.info = dlg.InfoText();
  dlg.Bar()->installEventFilter(&paints);
  dlg.InfoText()->installEventFilter(&paints);
  dlg.Start("Data Log Export", "Exporting Data Log...", 1000);
  dlg.show();
  // With maximum 1000 every second position is shown, so the loop displays 251 of its 500
  // positions: 1 and the even ones.
  for (int pos = 1; pos <= 500; ++pos) dlg.SetPos(pos);
  // Half-way: the text has been painted and the bar has moved on screen.
  EXPECT_GT(paints.infoPaints, 0);
  ASSERT_GE(paints.barValues.size(), 2u);
  EXPECT_GE(paints.barValues.back(), 450);  // the bar skips repaints of less than a pixel
  EXPECT_LT(paints.barValues.front(), paints.barValues.back());
  EXPECT_EQ(dlg.InfoText()->text(), "Exporting Data Log...");
}

TEST(ComboData, SelectsFirstEntryWithDataQuietly) {
  QComboBox combo;
  combo.addItem("Not Used", 0);
  combo.addItem("On by RPM", 7);
  combo.addItem("Off by RPM", 3);
  combo.addItem("Again 7", 7);
  // Starts on a row other than the one searched for, so the selection really moves and a count of
  // zero signals proves something.
  combo.setCurrentIndex(2);
  int changed = 0;
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&changed] { ++changed; });

  EXPECT_EQ(SelectComboItemByData(&combo, 7), 1);  // the first of two
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(GetComboSelectedData(&combo), 7);
  EXPECT_EQ(changed, 0);  // set by code: no change signal

  EXPECT_EQ(SelectComboItemByData(&combo, 42), -1);  // not found: selection stays
  EXPECT_EQ(combo.currentIndex(), 1);

  combo.setCurrentIndex(-1);
  EXPECT_EQ(GetComboSelectedData(&combo), -1);  // nothing selected
}

TEST(ComboData, EmptyMissingAndDatalessBoxes) {
  QComboBox empty;
  EXPECT_EQ(SelectComboItemByData(&empty, 0), -1);
  EXPECT_EQ(empty.currentIndex(), -1);
  EXPECT_EQ(GetComboSelectedData(&empty), -1);
  EXPECT_EQ(SelectComboItemByData(nullptr, 0), -1);
  EXPECT_EQ(GetComboSelectedData(nullptr), -1);

  // Entries added without data carry 0.
  QComboBox plain;
  plain.addItems({"one", "two"});
  plain.setCurrentIndex(1);
  EXPECT_EQ(GetComboSelectedData(&plain), 0);
  // The first entry whose data reads as 0 wins, so the selection moves from row 1 to row 0.
  EXPECT_EQ(SelectComboItemByData(&plain, 0), 0);
  // The argument is compared with the data, not with the row number: row 1 exists, but no entry
  // carries 1.
  EXPECT_EQ(SelectComboItemByData(&plain, 1), -1);
}
