#include <QApplication>

#include <csignal>

#include "shared/settings/prefs.h"
#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "app/toolbarart.h"
#include "platform/core/prompts.h"
#include "platform/core/sampleblocks.h"
#include "platform/qt/guardedapp.h"
#include "platform/qt/qtprompts.h"

int main(int argc, char** argv) {
  orv::UseHugePagesForTheHeap();

  // The preferences outlive the application object: General settings are
  // written back when this object goes away, after everything else.
  static CPrefs prefs;
  InstallPrefs(&prefs);

  // A write past the file-size limit fails with an error the writer
  // reports, rather than ending the program.
  std::signal(SIGXFSZ, SIG_IGN);

  orv::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(orv::kAppTitle);
  QApplication::setOrganizationName(orv::kAppTitle);
  QApplication::setWindowIcon(orv::ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("orvane-efi"));

  orv::QtPromptService prompts;
  orv::QtHelpService help;
  orv::SetPromptService(&prompts);
  orv::SetHelpService(&help);

  int rc = 0;
  {
    COrvaneApp theApp;
    if (theApp.InitInstance()) {
      prompts.SetParentWindow(theApp.MainFrame());
      rc = app.exec();
    }
    prompts.SetParentWindow(nullptr);
    theApp.ExitInstance();
  }
  orv::SetPromptService(nullptr);
  orv::SetHelpService(nullptr);
  return rc;
}
