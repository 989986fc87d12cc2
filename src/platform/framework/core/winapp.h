#pragma once
// The application object: one per program. It owns the document manager
// and the recent-file list, is the last command target on every route
// (after the main frame), and carries out the framework's own application
// commands: New, Open and the recent-file entries.

#include <memory>
#include <string>

#include "platform/framework/core/cmdtarget.h"
#include "platform/framework/core/docmanager.h"
#include "platform/framework/core/recentfiles.h"

class CDocFrame;
namespace orv {
class IPromptService;
}

class CWinApp : public CCmdTarget {
 public:
  // Becomes the current application (AfxGetApp) until destroyed.
  explicit CWinApp(std::string appName = "Orvane EFI V3");
  ~CWinApp() override;

  const std::string& GetAppName() const { return m_appName; }

  // The main window; templates activate it after opening a document in a
  // frame of their own.
  CDocFrame* m_pMainWnd = nullptr;

  // The document manager (a plain one until the program installs its own).
  CDocManager* GetDocManager() { return m_docManager.get(); }
  void SetDocManager(std::unique_ptr<CDocManager> manager);
  CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);

  // Makes the recent-file list of `maxEntries` and reads it (settings of
  // "Orvane EFI V3", or the ini file `settingsFile` when given). Every path
  // a document takes from then on goes to the front of the list.
  void LoadStdProfileSettings(int maxEntries = 4, std::string settingsFile = {});
  void SaveStdProfileSettings();
  CRecentFileList* GetRecentFileList() { return m_recent.get(); }
  virtual void AddToRecentFileList(const std::string& path);

  // Opens through the document manager.
  virtual CDocument* OpenDocumentFile(const std::string& path);
  // Opens entry `index` of the recent-file list; an entry that fails to
  // open is removed from the list. False when nothing was opened.
  bool OpenRecentFile(int index);

  // Commands (the program overrides them; the defaults make a new document
  // of the first template, and open a file the user picks among all
  // templates' filters).
  virtual void OnFileNew();
  virtual void OnFileOpen();

  // The service the application's own choosers ask (Open), set by the
  // program (none: orv::QuietPrompts, which chooses nothing).
  void SetPromptService(orv::IPromptService* prompts) { m_prompts = prompts; }
  orv::IPromptService& PromptService() const;

  bool SaveAllModified();
  void CloseAllDocuments(bool endSession);
  // Writes the recent-file list; answers the exit code.
  virtual int ExitInstance();

 private:
  std::string m_appName;
  std::unique_ptr<CDocManager> m_docManager;
  std::unique_ptr<CRecentFileList> m_recent;
  orv::IPromptService* m_prompts = nullptr;
};

// The current application object, or nullptr.
CWinApp* AfxGetApp();
