// The main frame's side of PC logging: where a saved PC log goes.
#include "app/mainfrm.h"
#include "app/orvaneapp.h"

void CMainFrame::AddToRecentFiles(const std::string& path) {
  if (COrvaneApp* app = GetOrvaneApp()) app->AddToRecentFiles(path);
}

void CMainFrame::OpenDataLogFile(const std::string& path) {
  if (COrvaneApp* app = GetOrvaneApp()) app->OpenDataLogFile(path);
}
