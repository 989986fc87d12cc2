/*
 * Connects the application's commands to the document manager and the recent-file list. New goes
 * to the first template, while Open and the recent entries go through OpenDocumentFile. In the
 * other direction, paths that documents take arrive through the hook set in the constructor. The
 * list exists only after LoadStdProfileSettings; before that, additions are dropped and the recent
 * commands are disabled.
 */
#include "platform/framework/core/winapp.h"

#include <utility>

#include "platform/core/prompts.h"
#include "platform/framework/core/document.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWinApp::CWinApp(std::string appName) : m_appName(std::move(appName)), m_docManager(std::make_unique<CDocManager>()) {
  g_app = this;
  // The hook looks up g_app at each call instead of capturing this, so paths go to the application
  // that is current then.
  CDocument::SetRecentFileHandler([](const std::string& path) {
    if (g_app) g_app->AddToRecentFileList(path);
  });
  OnCommand(orvfw::ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommand(orvfw::ID_FILE_OPEN, [this] { OnFileOpen(); });
  OnCommandRange(orvfw::ID_FILE_MRU_FILE1, orvfw::ID_FILE_MRU_LAST,
                 [this](int id) { OpenRecentFile(id - orvfw::ID_FILE_MRU_FILE1); });
  OnUpdateCommandUIRange(orvfw::ID_FILE_MRU_FILE1, orvfw::ID_FILE_MRU_LAST, [this](CCmdUI& ui) {
    int index = ui.m_nID - orvfw::ID_FILE_MRU_FILE1;
    // An index beyond the list's capacity reads as empty, so surplus command ids are simply
    // disabled.
    bool has = m_recent && !(*m_recent)[index].empty();
    ui.Enable(has);
    if (has) ui.SetText((*m_recent)[index]);
  });
}

CWinApp::~CWinApp() {
  // Documents go while the application still answers for them.
  m_docManager.reset();
  // If a later application has taken over, its pointer and hook must stay in place.
  if (g_app == this) {
    g_app = nullptr;
    CDocument::SetRecentFileHandler(nullptr);
  }
}

void CWinApp::SetDocManager(std::unique_ptr<CDocManager> manager) {
  // A null manager is ignored, since other methods use m_docManager without a test. Templates
  // added earlier went to the old manager and are not carried over.
  if (manager) m_docManager = std::move(manager);
}

CDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl) {
  return m_docManager->AddDocTemplate(std::move(tmpl));
}

void CWinApp::LoadStdProfileSettings(int maxEntries, std::string settingsFile) {
  m_recent = std::make_unique<CRecentFileList>(maxEntries, std::move(settingsFile));
  m_recent->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_recent) m_recent->WriteList();
}

void CWinApp::AddToRecentFileList(const std::string& path) {
  if (m_recent) m_recent->Add(path);
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) { return m_docManager->OpenDocumentFile(path); }

bool CWinApp::OpenRecentFile(int index) {
  if (!m_recent) return false;
  // Takes a copy, because operator[] answers a reference to a slot whose content can change when a
  // successful open adds its path.
  std::string path = (*m_recent)[index];
  if (path.empty()) return false;
  if (OpenDocumentFile(path)) return true;
  // The list may have changed while opening: remove the entry by its path.
  for (int i = 0; i < m_recent->GetSize(); ++i) {
    if ((*m_recent)[i] == path) {
      m_recent->Remove(i);
      break;
    }
  }
  return false;
}

void CWinApp::OnFileNew() {
  const auto& templates = m_docManager->GetTemplates();
  // An empty path asks the template for a new document; without templates the command does
  // nothing.
  if (!templates.empty()) templates.front()->OpenDocumentFile(std::string(), true);
}

void CWinApp::OnFileOpen() {
  orv::FileDialogRequest r;
  for (const auto& t : m_docManager->GetTemplates()) r.filter += t->GetFileFilter();
  // Each template's part ends in one bar, so the parts join directly, as in "Name|*.a;*.b|All
  // Files (*.*)|*.*||"; the double bar ends the whole filter.
  r.filter += "All Files (*.*)|*.*||";
  auto chosen = PromptService().ChooseFile(r);
  if (chosen) OpenDocumentFile(*chosen);
}

orv::IPromptService& CWinApp::PromptService() const { return orv::PromptsOr(m_prompts); }

bool CWinApp::SaveAllModified() { return m_docManager->SaveAllModified(); }

void CWinApp::CloseAllDocuments(bool endSession) { m_docManager->CloseAllDocuments(endSession); }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return 0;
}
