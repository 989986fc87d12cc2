#include <QApplication>
#include <QScreen>

#include "app/core/prefs.h"
#include "app/mainwindow.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/framework/core/winapp.h"
#include "platform/qt/qtprompts.h"

int main(int argc, char** argv) {
  // The preferences outlive the application object: General settings are
  // written back when this object goes away, after the event loop has ended.
  static CPrefs prefs;
  InstallPrefs(&prefs);

  QApplication app(argc, argv);
  QApplication::setApplicationName(orv::kAppTitle);
  QApplication::setOrganizationName(orv::kAppTitle);

  orv::QtPromptService prompts;
  orv::QtHelpService help;
  orv::SetPromptService(&prompts);
  orv::SetHelpService(&help);

  orv::EnsureProgramFolders();
  prefs.Load();

  // The application object: document templates and the recent-file list
  // (four entries, kept in the settings of "Orvane EFI V3").
  CWinApp theApp(orv::kAppTitle);
  theApp.LoadStdProfileSettings(4);

  int rc;
  {
    CMainWindow frame;
    prompts.SetParentWindow(&frame);
    // Without a window manager (a bare virtual screen) maximising does
    // nothing; start at the screen's size so the window fills it anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    rc = app.exec();
  }
  theApp.ExitInstance();
  orv::SetPromptService(nullptr);
  orv::SetHelpService(nullptr);
  return rc;
}
