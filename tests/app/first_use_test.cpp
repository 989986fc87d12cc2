// First use on a fresh machine: the library's default ICFs make a new Global
// Folder that saves and reopens, File New asks about the open folder first
// and never loses it, the no-ECU paths say so, captions follow a save under a
// new name, and the recent-file list stays under a documents folder given by
// hand.

#include <QCursor>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/configframe.h"
#include "app/commandids.h"
#include "app/configview.h"
#include "app/toolbarart.h"
#include "controls/widgets/widget_artwork.h"
#include "configdoc/configdoc.h"
#include "configdoc/library_export.h"
#include "shell_fixture.h"
#include "support/event_wait.h"

using shelltest::Shell;

namespace {

constexpr IcfType kRequired[] = {IcfType::Fuel, IcfType::Sensor, IcfType::Idle, IcfType::System, IcfType::Spark};

class FirstUse : public Shell {
 public:
  CConfigDoc* Folder() { return dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->GetFirstDocument()); }
  CConfigFrame* FrameOf(CDocument* doc) {
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    return frames.empty() ? nullptr : dynamic_cast<CConfigFrame*>(frames.front());
  }
  // The five choosers of File New answer with the library's defaults.
  void ScriptDefaults() {
    for (IcfType t : kRequired)
      prompts.ChooseFile(orv::JoinPath(IcfLibraryFolder(t), DefaultLibraryFileName(t)));
  }
  // The save picker answers `path`.
  void PickSaveFolder(const std::string& path) {
    m_previousPicker = orv::cfg::SetSaveFolderPicker(
        [path](const std::string&, const std::string&, const std::string&,
               orv::IPromptService&) -> std::optional<std::string> {
          return path;
        });
    m_pickerSet = true;
  }
  ~FirstUse() override {
    if (m_pickerSet) orv::cfg::SetSaveFolderPicker(m_previousPicker);
  }

 private:
  orv::cfg::SaveFolderPicker m_previousPicker;
  bool m_pickerSet = false;
};

}  // namespace

TEST_F(FirstUse, NewFolderFromTheDefaultLibrarySavesAndReopens) {
  Start();
  app.newFromLibrary = true;
  ScriptDefaults();
  app.OnFileNew();
  CConfigDoc* doc = Folder();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(prompts.FileRequests().size(), 5u);
  for (IcfType t : kRequired) {
    EXPECT_TRUE(doc->IsIcfPresent(t)) << IcfKind(t).imageName;
    EXPECT_EQ(doc->Global().FileName(t), DefaultLibraryFileName(t));
  }
  EXPECT_TRUE(frame->GetCommandAction(32794)->isVisible());  // the Fuel button follows the new folder

  const std::string place = CPrefs::GetGlobalFoldersPath() + "/Street Car";
  PickSaveFolder(place);
  prompts.Answer(orv::IDYES, "does not exist, would you like to create it?");
  ASSERT_TRUE(doc->DoSave(std::string(), true));
  EXPECT_TRUE(CConfigDoc::IsValidGlobalFolder(place));
  const std::vector<std::uint8_t> fuel(doc->Image(IcfType::Fuel).data(),
                                       doc->Image(IcfType::Fuel).data() + IcfImageSize(IcfType::Fuel));
  app.CloseAllDocuments(false);
  ASSERT_EQ(Folder(), nullptr);

  ASSERT_NE(app.ConfigTemplate()->OpenDocumentFile(place, true), nullptr);
  CConfigDoc* reopened = Folder();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetTitle(), "Street Car");
  EXPECT_FALSE(reopened->IsModified());
  for (IcfType t : kRequired) EXPECT_TRUE(reopened->IsIcfPresent(t));
  EXPECT_EQ(std::vector<std::uint8_t>(reopened->Image(IcfType::Fuel).data(),
                                      reopened->Image(IcfType::Fuel).data() + fuel.size()),
            fuel);
}

// File New asks about the open folder before any chooser; Cancel there, or
// a chooser cancelled later, keeps the open folder as it was, and the
// question is never asked twice.
TEST_F(FirstUse, NewAsksAboutTheOpenFolderFirstAndCancelKeepsIt) {
  Start();
  app.OnFileNew();  // a folder with its defaults
  CConfigDoc* open = Folder();
  ASSERT_NE(open, nullptr);
  open->SetModifiedFlag(true);
  app.newFromLibrary = true;

  prompts.Answer(orv::IDCANCEL, "Save changes to Untitled?");
  app.OnFileNew();
  EXPECT_TRUE(prompts.FileRequests().empty());  // no chooser after Cancel
  EXPECT_EQ(Folder(), open);
  EXPECT_TRUE(open->IsModified());

  // No, then the second chooser is cancelled: the open folder stays.
  prompts.Answer(orv::IDNO, "Save changes")
      .ChooseFile(orv::JoinPath(IcfLibraryFolder(IcfType::Fuel), "Default.fuel"))
      .ChooseFile(std::nullopt);
  app.OnFileNew();
  EXPECT_EQ(Folder(), open);
  EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
  EXPECT_TRUE(open->IsModified());
  EXPECT_FALSE(open->IsIcfPresent(IcfType::Fuel));

  // Built to the end, the new folder replaces the open one: one question only.
  prompts.Answer(orv::IDNO, "Save changes");
  ScriptDefaults();
  app.OnFileNew();
  EXPECT_EQ(prompts.Messages().size(), 3u) << testing::PrintToString(prompts.MessageTexts());
  ASSERT_NE(Folder(), nullptr);
  EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
  EXPECT_TRUE(Folder()->IsIcfPresent(IcfType::Spark));
}

TEST_F(FirstUse, SaveAsShowsTheNewNameInEveryCaption) {
  Start();
  app.OnFileNew();
  CConfigDoc* doc = Folder();
  ASSERT_NE(doc, nullptr);
  for (IcfType t : kRequired) {
    doc->Global().SetPresent(t, true);
    doc->Global().SetFileName(t, DefaultLibraryFileName(t));
  }
  CConfigFrame* f = FrameOf(doc);
  ASSERT_NE(f, nullptr);
  f->OpenPage(32794, 1014, 0);
  EXPECT_EQ(f->windowTitle(), "Base Fuel::Untitled");

  PickSaveFolder(CPrefs::GetGlobalFoldersPath() + "/Dragster");
  prompts.AnswerAnyWith(orv::IDYES);  // create the folder; unmapped I/O may be asked about
  ASSERT_TRUE(doc->DoSave(std::string(), true)) << testing::PrintToString(prompts.MessageTexts());
  EXPECT_EQ(doc->GetTitle(), "Dragster");
  EXPECT_EQ(f->windowTitle(), "Base Fuel::Dragster");
  f->GetConfigViewPane()->ShowPage(-1);
  EXPECT_EQ(f->windowTitle(), "Dragster");
}

TEST_F(FirstUse, WithoutABridgeDownloadAndSyncSayNoEcuWasFound) {
  Start();
  // Download: no empty folder is made.
  prompts.Answer(orv::IDOK, "No ECU was found.");
  EXPECT_EQ(app.DownloadEcuConfig(nullptr), nullptr);
  EXPECT_EQ(Folder(), nullptr);
  EXPECT_EQ(prompts.Messages().back().caption, "No ECU Found");
  EXPECT_NE(prompts.Messages().back().text.find("10c4:8788"), std::string::npos);

  // Sync and going online with a folder open: the sync dialog is never started.
  app.OnFileNew();
  ASSERT_NE(Folder(), nullptr);
  prompts.Answer(orv::IDOK, "No ECU was found.").Answer(orv::IDOK, "No ECU was found.");
  frame->OnSyncWithEcu();
  frame->OnToggleOnline();
  EXPECT_TRUE(app.ops.calls.empty());
  EXPECT_FALSE(frame->Link().IsOnline());

  // A bridge plugged in since is found by the command itself.
  app.port.plugged = true;
  frame->OnSyncWithEcu();
  EXPECT_EQ(app.ops.calls, std::vector<std::string>{"compare"});
}

TEST_F(FirstUse, DropDownButtonsLoseTheirHighlightWhenTheirMenuCloses) {
  Start();
  QCursor::setPos(5000, 5000);  // the mouse ends up away from the button (on a menu item)
  for (int id : {orvcmd::ID_GF_FUNCTIONS, orvcmd::ID_ICF_FUNCTIONS, orvcmd::ID_GET_HELP, orvcmd::ID_DATALOG_SETUP}) {
    SCOPED_TRACE(id);
    QToolButton* button = frame->ToolButton(id);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    button->setAttribute(Qt::WA_UnderMouse, true);  // it was clicked
    QTimer::singleShot(20, button->menu(), [menu = button->menu()] { menu->hide(); });
    button->showMenu();
    EXPECT_TRUE(orvtest::WaitFor([&] { return !button->testAttribute(Qt::WA_UnderMouse); }, 2000));
    EXPECT_FALSE(button->isDown());
  }
}

TEST_F(FirstUse, WindowsWearTheProgramIconAndButtonsShowPictures) {
  Start();
  app.OnFileNew();
  ASSERT_FALSE(frame->windowIcon().isNull());
  ASSERT_EQ(frame->MDIClient()->subWindowList().size(), 1);
  EXPECT_EQ(frame->MDIClient()->subWindowList().front()->windowIcon().cacheKey(), frame->windowIcon().cacheKey());
  const QImage icon = orv::DrawProgramIcon(64);
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // outside the rounded tile
  const QColor hub = icon.pixelColor(32, 36);
  EXPECT_GT(hub.red(), 180);
  EXPECT_LT(hub.green(), 90);

  // Every toolbar picture draws something inside its button besides the frame.
  const QImage icf = orv::LoadBitmapResource(orv::kBitmapIcfToolbar);
  const QImage top = orv::LoadBitmapResource(orv::kBitmapTopToolbar);
  auto lit = [](const QImage& img, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += img.pixelColor(x, y).lightness() > 110;
    return n;
  };
  for (int i = 0; i < orv::kIcfImageCount; ++i)
    EXPECT_GT(lit(icf, QRect(i * orv::kIcfButtonSize + 10, 10, 20, 20)), 8) << "ICF picture " << i;
  for (int i = 0; i < orv::kTopImageCount; ++i)
    EXPECT_GT(lit(top, QRect(i * orv::kTopButtonWidth + 20, 2, 17, 11)), 4) << "top picture " << i;
  if (const QByteArray dir = qgetenv("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty()) {
    icf.save(QString::fromLocal8Bit(dir) + "/toolbar_icf.png");
    top.scaled(top.size() * 2).save(QString::fromLocal8Bit(dir) + "/toolbar_top.png");
    orv::DrawProgramIcon(128).save(QString::fromLocal8Bit(dir) + "/program_icon.png");
  }
}

// Started with a documents folder given by hand, the recent-file list is
// kept in that folder, never in the user's own settings.
TEST(FirstUseRecent, RecentListIsKeptUnderTheDocumentsFolder) {
  orvtest::TempDocuments docs;
  orvtest::ScriptedPrompts prompts;
  CPrefs prefs;
  CPrefs* previous = InstallPrefs(&prefs);
  {
    shelltest::TestApp app;  // no settings file given
    orv::EnsureProgramFolders();
    ASSERT_TRUE(orv::WriteFileAtomic(docs.ProgramFolder() + "OrvaneEFI.ini", "[General]\r\nRememberOpening=1\r\n"));
    ASSERT_TRUE(app.InitInstance());
    const std::string log = docs.Root() + "/run.dl";
    ASSERT_TRUE(orv::WriteFileAtomic(log, "log bytes"));
    app.AddToRecentFiles(log);
    EXPECT_EQ(RecentFileSettingsPath(), docs.ProgramFolder() + "RecentFiles.ini");
    CRecentFileList stored(4, RecentFileSettingsPath());
    stored.ReadList();
    EXPECT_EQ(stored.Entries(), std::vector<std::string>{log});
    app.ExitInstance();
  }
  InstallPrefs(previous);
}
