#pragma once
// The application object: brings the program up (document templates,
// clipboard formats, accelerators, preferences, main frame, link probe and
// the opening choice) and down again, and carries out the application's own
// commands (New, Open, Open Data Log, Open System Log, About).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/livefolder.h"
#include "platform/framework/core/docmanager.h"
#include "platform/framework/core/winapp.h"

class CAcceleratorTable;
class CConfigDoc;
class CDataLogDoc;
class IDataLogSource;
class CMainFrame;
class CEcuOperations;
struct LinkOperationHooks;

// The codes of the opening choice (preference "RememberOpening" and the
// opening dialog's results). Any other code opens nothing.
namespace OpeningCommand {
constexpr int kNewGlobalFolder = 57600;
constexpr int kOpenGlobalFolder = 57601;
constexpr int kDownloadFromEcu = 2085;
constexpr int kOpenDataLog = 32835;
constexpr int kRecentFile = 57616;
}  // namespace OpeningCommand

// Opening by path: the framework's manager (quotes dropped, made absolute,
// links followed, best template by confidence, an open document activated).
class CDocManagerEx : public CDocManager {
 public:
  CDocument* OpenDocumentFile(const std::string& path) override;
};

// Fills `table` with the accelerators of the main frame (table 125).
void LoadAcceleratorTable(CAcceleratorTable& table);

class COrvaneApp : public CWinApp {
 public:
  COrvaneApp();
  ~COrvaneApp() override;

  // Start-up; false: the program ends at once.
  virtual bool InitInstance();
  // Shut-down: the main frame (and with it the link) goes, help windows are
  // closed, the recent-file list is written. Answers the exit code.
  int ExitInstance() override;
  // Help requests: HELP_CONTEXT (1) opens the topic of context `data`,
  // HELP_FINDER (11) the help file's default topic.
  void WinHelp(unsigned data, unsigned command);

  // The recent-file list's settings file (empty: RecentFileSettingsPath).
  // Set before InitInstance.
  void SetRecentFileSettings(std::string path) { m_recentSettings = std::move(path); }

  // ---- Commands ----
  void OnFileNew() override;
  void OnFileOpen() override;
  void OnOpenDataLog();
  void OnOpenSystemLog();
  void OnAppAbout();

  void AddToRecentFiles(const std::string& path) { AddToRecentFileList(path); }
  // Opens a ".dl" or ".dlz" file in the data-log viewer, visible.
  CDocument* OpenDataLogFile(const std::string& path);
  // The open data log, or null.
  CDataLogDoc* GetDataLogDocument() const;
  // The open data log as the Global Folder's pages read it (cursor sample,
  // shown range, a channel's series), or null without a loaded log.
  const IDataLogSource* GetDataLogSource() const;
  // A new Global Folder with default contents in a visible window, filled
  // from the ECU by the retrieve-all dialog. The document is answered
  // whatever the retrieve's outcome; `retrieved` tells whether it succeeded.
  CConfigDoc* DownloadEcuConfig(bool* retrieved = nullptr);
  // Carries out an opening choice; `recentIndex` is used with kRecentFile.
  void CarryOutOpeningChoice(int code, int recentIndex);

  CMainFrame* MainFrame() const { return m_frame.get(); }
  CDocTemplate* ConfigTemplate() const { return m_configTemplate; }
  CDocTemplate* DataLogTemplate() const { return m_dataLogTemplate; }
  CDocTemplate* SystemLogTemplate() const { return m_systemLogTemplate; }
  CDocTemplate* StripChartTemplate() const { return m_stripChartTemplate; }

  static constexpr const char* kOnlineOpenText = "You may not open a new file when in Online mode.";
  static constexpr const char* kOnlineOpenCaption = "Online Mode";

 protected:
  // The main frame (tests give it a fake device monitor and link).
  virtual std::unique_ptr<CMainFrame> CreateMainFrame();
  // Joins the firmware, ECU log and ECU settings operations to the frame's link and commands.
  virtual void InstallEcuOperations();
  // The gauge panel: the link makes it, the main frame opens and closes it.
  void InstallGaugePanel(LinkOperationHooks& hooks);
  // The strip chart: "Toggle Strip Chart" makes its document and frame.
  void InstallStripChart(LinkOperationHooks& hooks);
  // The one open Global Folder as the live windows read it.
  LiveFolderSource LiveSource();
  // The opening dialog; its result, and the recent file chosen with "OPEN".
  virtual int RunOpeningDialog(int& recentIndex);
  // The Global Folder picker in open mode; nothing when cancelled.
  virtual std::optional<std::string> ChooseGlobalFolder();
  // Builds a new Global Folder from library ICFs; false when the user gave up.
  virtual bool BuildNewFolder(CConfigDoc* doc);

 private:
  void AddTemplates();
  void RegisterCommands();
  void OpenWithTemplate(CDocTemplate* tmpl);

  std::unique_ptr<CMainFrame> m_frame;
  // Firmware, ECU logs and ECU settings; goes before the frame (it holds the link).
  std::unique_ptr<CEcuOperations> m_ecuOps;
  CDocTemplate* m_configTemplate = nullptr;
  CDocTemplate* m_dataLogTemplate = nullptr;
  CDocTemplate* m_systemLogTemplate = nullptr;
  CDocTemplate* m_stripChartTemplate = nullptr;
  std::string m_recentSettings;
  // The strip chart's channel axes are given their defaults at its first
  // binding in a run only.
  bool m_stripChartAxesSet = false;
};

// Where the recent-file list is kept when the documents folder was given by
// hand ($ORVANE_DOCUMENTS): the program folder's "RecentFiles.ini". Empty
// otherwise (the user's settings of "Orvane EFI V3").
inline constexpr const char* kRecentFileSettingsName = "RecentFiles.ini";
std::string RecentFileSettingsPath();

// The running application object, or null.
COrvaneApp* GetOrvaneApp();
// DownloadEcuConfig of the running application (null without one).
CConfigDoc* DownloadEcuConfig(bool* retrieved = nullptr);
