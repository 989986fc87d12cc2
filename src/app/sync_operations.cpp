// The main frame's side of whole-folder transfers and PC logging: the sync
// dialog for the Sync and Online commands, and where a saved PC log goes.
#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "comms/ui/dlgecusync.h"
#include "configdoc/configdoc.h"
#include "platform/core/prompts.h"

void CMainFrame::InstallSyncOperations() {
  m_syncDialog = std::make_unique<CDlgECUSync>(m_link, this);
  m_link.SetSyncDialog(m_syncDialog.get());
  // Online after a compare only when it ended with OK and nothing failed or differs.
  m_hooks.compareWithEcu = [this](CConfigDoc* doc) {
    return doc && m_link.CompareWithEcu(m_ecuLink.LinkDocument(doc)) && m_syncDialog->LastRunSucceeded();
  };
  m_hooks.sendToEcu = [this](CConfigDoc* doc) {
    return doc && m_link.SendToEcu(m_ecuLink.LinkDocument(doc)) == orv::IDOK && m_syncDialog->LastRunSucceeded();
  };
  // Online after a retrieve only when every page arrived.
  m_hooks.retrieveFromEcu = [this](CConfigDoc* doc) {
    return doc && m_link.RetrieveFromEcu(m_ecuLink.LinkDocument(doc)) == orv::IDOK &&
           m_syncDialog->LastRunSucceeded();
  };
}

void CMainFrame::AddToRecentFiles(const std::string& path) {
  if (COrvaneApp* app = GetOrvaneApp()) app->AddToRecentFiles(path);
}

void CMainFrame::OpenDataLogFile(const std::string& path) {
  if (COrvaneApp* app = GetOrvaneApp()) app->OpenDataLogFile(path);
}
