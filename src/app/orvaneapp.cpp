#include "app/orvaneapp.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "app/aboutdlg.h"
#include "platform/qt/clipformats.h"
#include "app/commandids.h"
#include "app/configframe.h"
#include "shared/settings/prefs.h"
#include "shared/dialogs/dlggcfpath.h"
#include "shared/dialogs/dlgprogress.h"
#include "app/dlgopenoptions.h"
#include "app/mainfrm.h"
#include "pages/base/datalogsource.h"
#include "pages/base/pageids.h"
#include "comms/opsui/ecu_operations.h"
#include "configdoc/configdoc.h"
#include "configdoc/library_export.h"
#include "dialogs/configdoc/configdoc_dialogs.h"
#include "logs/datalogdoc.h"
#include "logs/datalogtemplate.h"
#include "logviewer/datalogframe.h"
#include "logs/slogdoc.h"
#include "logviewer/slogframe.h"
#include "pages/system_io/dlgpinmap.h"
#include "live/core/stripchartdoc.h"
#include "live/dlggaugepanel.h"
#include "live/stripchartframe.h"
#include "logviewer/datalogwindows.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/framework/ui/accelerators.h"
#include "platform/framework/ui/frames.h"

namespace {

constexpr unsigned APP_HELP_CONTEXT = 1;
constexpr unsigned HELP_FINDER = 11;

// Document strings of the four templates.
constexpr const char* kConfigDocString = "\nOrvane EFI\nUntitled\n\n\nOrvaneEFI.config\nOrvane EFI Global Folder";
constexpr const char* kDataLogDocString =
    "Orvane EFI Datalogger\nOrvane EFI Logfile\nUntitled\nORVX Datalog (*.dl,*dlz)\n.dl;.dlz\nOrvaneEFI.datalog\n"
    "Orvane EFI Data Log";
constexpr const char* kSystemLogDocString =
    "Orvane EFI Sytem Log Viewer\nOrvane EFI System Logfile\nUntitled\nORVX System log (*.sl)\n.sl\nOrvaneEFI.slog\n"
    "Orvane EFI System Log";
constexpr const char* kUntitledTitle = "Untitled";
constexpr const char* kStripChartDocString =
    "Strip Chart\nOrvane EFI\nUntitled\n\n\nOrvaneEFI.strip\nOrvane EFI Strip Chart";

// The data-log document's ".graph" file: the same record and routines as
// the strip chart's.
class CGraphSettingsFile final : public IDataLogSettingsFile {
 public:
  bool Load(const std::string& path, DataLogViewSettings& settings) override { return settings.Load(path); }
  bool Save(const std::string& path, const DataLogViewSettings& settings) override { return settings.Save(path); }
};

}  // namespace

// ---------------------------------------------------------------------------

CDocument* CDocManagerEx::OpenDocumentFile(const std::string& path) { return CDocManager::OpenDocumentFile(path); }

void LoadAcceleratorTable(CAcceleratorTable& table) {
  struct Key {
    Qt::KeyboardModifiers mods;
    Qt::Key key;
    int id;
  };
  const Qt::KeyboardModifiers alt = Qt::AltModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                              none = Qt::NoModifier;
  const Key keys[] = {
      {alt, Qt::Key_A, 1020},        {ctrl, Qt::Key_B, orvcmd::ID_STATIC_TIMING},
      {alt, Qt::Key_B, 1050},        {ctrl, Qt::Key_C, orvfw::ID_EDIT_COPY},
      {alt, Qt::Key_C, 1071},        {alt, Qt::Key_D, 1110},
      {alt, Qt::Key_E, 1100},        {alt, Qt::Key_F, 1014},
      {alt, Qt::Key_I, 1031},        {ctrl, Qt::Key_L, orvcmd::ID_OPEN_COMPARISON_LOG},
      {alt, Qt::Key_L, 1017},        {ctrl, Qt::Key_N, orvfw::ID_FILE_NEW},
      {alt, Qt::Key_N, 1080},        {ctrl, Qt::Key_O, orvfw::ID_FILE_OPEN},
      {alt, Qt::Key_W, 1061},        {alt, Qt::Key_X, 1022},
      {alt, Qt::Key_Z, 1018},        {ctrl, Qt::Key_P, orvfw::ID_FILE_PRINT},
      {ctrl, Qt::Key_S, orvfw::ID_FILE_SAVE},
      {alt, Qt::Key_S, 1025},        {ctrl, Qt::Key_T, orvcmd::ID_TPS_AUTOSET},
      {alt, Qt::Key_T, 1101},        {ctrl, Qt::Key_V, orvfw::ID_EDIT_PASTE},
      {alt, Qt::Key_Backspace, orvfw::ID_EDIT_UNDO},
      {shift, Qt::Key_Delete, orvfw::ID_EDIT_CUT},
      {none, Qt::Key_F1, orvfw::ID_HELP},
      {shift, Qt::Key_F1, orvfw::ID_CONTEXT_HELP},
      {none, Qt::Key_F6, orvfw::ID_NEXT_PANE},
      {shift, Qt::Key_F6, orvfw::ID_PREV_PANE},
      {ctrl, Qt::Key_Insert, orvfw::ID_EDIT_COPY},
      {shift, Qt::Key_Insert, orvfw::ID_EDIT_PASTE},
      {ctrl, Qt::Key_X, orvfw::ID_EDIT_CUT},
      {ctrl, Qt::Key_Z, orvfw::ID_EDIT_UNDO},
  };
  table.Clear();
  for (const Key& k : keys) table.Add(QKeySequence(QKeyCombination(k.mods, k.key)), k.id);
}

// ---------------------------------------------------------------------------

std::string RecentFileSettingsPath() {
  const char* documents = std::getenv("ORVANE_DOCUMENTS");
  if (!documents || !*documents) return {};
  return orv::JoinPath(orv::GetDocumentsFolder(), kRecentFileSettingsName);
}

COrvaneApp* GetOrvaneApp() { return dynamic_cast<COrvaneApp*>(AfxGetApp()); }

CConfigDoc* DownloadEcuConfig(bool* retrieved) {
  if (retrieved) *retrieved = false;
  COrvaneApp* app = GetOrvaneApp();
  return app ? app->DownloadEcuConfig(retrieved) : nullptr;
}

COrvaneApp::COrvaneApp() : CWinApp("Orvane EFI V3") { RegisterCommands(); }

COrvaneApp::~COrvaneApp() {
  SetDataLogProvider({});
  if (m_frame) {
    CloseAllDocuments(true);
    CDataLogDoc::SetActiveDocumentProvider(nullptr);
    m_ecuOps.reset();
    m_pMainWnd = nullptr;
    m_frame.reset();
  }
}

void COrvaneApp::RegisterCommands() {
  OnCommand(orvcmd::ID_OPEN_DATA_LOG, [this] { OnOpenDataLog(); });
  OnCommand(orvcmd::ID_OPEN_SYSTEM_LOG, [this] { OnOpenSystemLog(); });
  OnCommand(orvfw::ID_APP_ABOUT, [this] { OnAppAbout(); });
}

void COrvaneApp::AddTemplates() {
  // Frames are made inside the main frame, which exists by the time any
  // template is asked for one.
  auto configFrames = [this](CDocument* doc, CDocTemplate* tmpl) -> CDocFrame* {
    if (!m_frame) return nullptr;
    return ConfigFrameFactory(m_frame.get())(doc, tmpl);
  };
  // Every document asks the application's prompt service.
  auto withPrompts = [this](CDocument* doc) {
    doc->SetPromptService(&PromptService());
    return doc;
  };
  m_configTemplate = AddDocTemplate(
      std::make_unique<CConfigDocTemplate>(kConfigDocString, [withPrompts] {
        auto* doc = new CConfigDoc();
        doc->SetPreferences(&Prefs());
        return withPrompts(doc);
      }, configFrames));
  // The data-log viewer is a window of its own beside the main frame.
  m_dataLogTemplate = AddDocTemplate(std::make_unique<CSingleDocTemplateEx>(
      127, kDataLogDocString, [withPrompts] { return withPrompts(new CDataLogDoc(&Prefs())); },
      orvfw::TopLevelFrameFactory<CDataLogFrame>({}, MakeDataLogFrame)));
  m_systemLogTemplate = AddDocTemplate(std::make_unique<CSLogDocTemplate>(
      608, kSystemLogDocString, [withPrompts] { return withPrompts(new CSLogDoc(&Prefs())); },
      orvfw::TopLevelFrameFactory<CSLogFrame>()));
  // The strip chart's frame is a window of its own, not an MDI child.
  auto stripFrames = orvfw::TopLevelFrameFactory<CStripChartFrame>(
      {}, [this] { return new CStripChartFrame(LiveSource()); });
  m_stripChartTemplate = AddDocTemplate(std::make_unique<CSingleDocTemplate>(
      609, kStripChartDocString, [withPrompts] { return withPrompts(new CStripChartDoc(&Prefs())); }, stripFrames));
}

bool COrvaneApp::InitInstance() {
  // The recent-file list of four entries, kept under "Orvane EFI V3"; with a
  // documents folder given by hand ($ORVANE_DOCUMENTS: tests, trial runs) it
  // is kept there too, so such a run never writes into the real home.
  std::string recent = m_recentSettings;
  if (recent.empty()) recent = RecentFileSettingsPath();
  LoadStdProfileSettings(4, recent);
  SetPromptService(&orv::Prompts());

  g_cfCIO = RegisterClipboardFormat("CIO");
  g_cfChannel = RegisterClipboardFormat("CChannel");
  if (g_cfCIO == 0 || g_cfChannel == 0) {
    orv::AfxMessageBox("RegisterClipboardFormat Failed");
    return false;
  }

  static CGraphSettingsFile graphSettings;
  CDataLogDoc::SetSettingsFile(&graphSettings);
  InstallDataLogWindows();
  SetDocManager(std::make_unique<CDocManagerEx>());
  AddTemplates();
  InstallConfigDocDialogs();
  CConfigFrame::Dialogs().pinMap = RunPinMapDialog;
  // A long export or read shows its progress in the shared progress window,
  // owned by the viewer it was asked from.
  auto progressWindow = []() -> std::unique_ptr<IDataLogProgress> {
    struct Window : IDataLogProgress {
      CDlgProgress dialog{orv::PromptOwner()};
      void Start(const std::string& caption, const std::string& info, int maximum) override {
        dialog.Start(caption, info, maximum);
        dialog.show();
      }
      void SetPos(int position) override { dialog.SetPos(position); }
      void AllowCancel() override { dialog.AllowCancel(); }
      bool Cancelled() override { return dialog.WasCancelled(); }
    };
    return std::make_unique<Window>();
  };
  CDataLogDoc::SetProgressFactory(progressWindow);
  CSLogDoc::SetProgressFactory(progressWindow);
  // Pages read the open data log through its source interface.
  SetDataLogProvider([this]() -> const IDataLogSource* { return GetDataLogSource(); });

  // The folder tree first, so that a fresh machine can keep its preferences.
  orv::EnsureProgramFolders();
  EnsureIcfLibraryFolders();
  Prefs().Load();

  m_frame = CreateMainFrame();
  if (!m_frame) return false;
  // The data log tells the active Global Folder where its cursor and range are.
  CDataLogDoc::SetActiveDocumentProvider([this]() -> CDocument* { return m_frame ? m_frame->GetActiveDocument() : nullptr; });
  InstallEcuOperations();
  m_pMainWnd = m_frame.get();
  LoadAcceleratorTable(m_frame->Accelerators());

  // Without a window manager (a bare virtual screen) maximising does nothing;
  // start at the screen's size so the window fills it anyway.
  if (QScreen* screen = QGuiApplication::primaryScreen()) m_frame->setGeometry(screen->availableGeometry());
  m_frame->showMaximized();
  m_frame->repaint();

  m_frame->ChooseTransport();  // the link probe; its answer is not needed here

  int recentIndex = 0;
  int choice = Prefs().RememberOpening;
  if (choice == 0) choice = RunOpeningDialog(recentIndex);
  CarryOutOpeningChoice(choice, recentIndex);
  return true;
}

void COrvaneApp::CarryOutOpeningChoice(int code, int recentIndex) {
  switch (code) {
    case OpeningCommand::kNewGlobalFolder: OnFileNew(); break;
    case OpeningCommand::kOpenGlobalFolder: OnFileOpen(); break;
    case OpeningCommand::kDownloadFromEcu: DownloadEcuConfig(nullptr); break;
    case OpeningCommand::kOpenDataLog: OnOpenDataLog(); break;
    case OpeningCommand::kRecentFile: {
      CRecentFileList* list = GetRecentFileList();
      if (list && recentIndex >= 0 && recentIndex < list->GetSize() && !(*list)[recentIndex].empty())
        OpenRecentFile(recentIndex);  // a file that fails to open leaves the list
      break;
    }
    default: break;  // Cancel and unknown codes open nothing
  }
}

int COrvaneApp::ExitInstance() {
  if (m_frame) {
    CloseAllDocuments(true);
    CDataLogDoc::SetActiveDocumentProvider(nullptr);
    m_ecuOps.reset();
    m_pMainWnd = nullptr;
    m_frame.reset();  // the link goes with it and closes the port
  }
  orv::HtmlHelp(std::string(), orv::HelpCommand::Close);
  SetDataLogProvider({});
  return CWinApp::ExitInstance();
}

void COrvaneApp::WinHelp(unsigned data, unsigned command) {
  if (command == APP_HELP_CONTEXT)
    orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::HelpContext, data);
  else if (command == HELP_FINDER)
    orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::DisplayTopic);
}

void COrvaneApp::InstallEcuOperations() {
  m_ecuOps = std::make_unique<CEcuOperations>(m_frame->Link(), nullptr);
  m_ecuOps->SetCloseAll([this] {
    if (m_frame && m_frame->Hooks().closeGaugePanel) m_frame->Hooks().closeGaugePanel();
    CloseAllDocuments(false);
  });
  m_ecuOps->SetOpenLog([this](const std::string& path) { OpenDataLogFile(path); });
  LinkOperationHooks hooks = m_frame->Hooks();
  m_ecuOps->Install(hooks);
  InstallGaugePanel(hooks);
  InstallStripChart(hooks);
  hooks.upgradeLogfiles = [this] { RunLogfileUpgrader(m_frame.get(), PromptService()); };
  m_frame->SetOperationHooks(std::move(hooks));
}

LiveFolderSource COrvaneApp::LiveSource() {
  LiveFolderSource source;
  source.prefs = &Prefs();
  source.prompts = &PromptService();
  source.document = [this]() -> CConfigDoc* {
    if (!m_configTemplate) return nullptr;
    for (CDocument* doc : m_configTemplate->GetDocuments())
      if (auto* folder = dynamic_cast<CConfigDoc*>(doc)) return folder;
    return nullptr;
  };
  source.documentOf = [this](ILinkDocument* linkDoc) -> CConfigDoc* {
    return m_frame ? m_frame->EcuLink().DocumentOf(linkDoc) : nullptr;
  };
  return source;
}

void COrvaneApp::InstallGaugePanel(LinkOperationHooks& hooks) {
  CCommController& link = m_frame->Link();
  // The panel reads the one open Global Folder, whatever window is active.
  const LiveFolderSource source = LiveSource();
  link.Live().SetGaugePanelFactory([source](CCommController& owner) -> ILiveGaugePanel* {
    auto* panel = new CDlgGaugePanel(&owner, source);
    panel->show();
    return panel;
  });
  hooks.openGaugePanel = [&link] { link.Live().OpenGaugePanel(); };
  hooks.closeGaugePanel = [&link] {
    if (ILiveGaugePanel* panel = link.Live().GaugePanel()) panel->DestroyPanelWindow();
  };
}

void COrvaneApp::InstallStripChart(LinkOperationHooks& hooks) {
  // The first "Toggle Strip Chart" makes the document bound to the open
  // Global Folder (whatever window is active) and its frame, shown
  // maximised; the main frame registers it with the link and shows it again
  // later. Every live frame reaches it from the link directly.
  hooks.createStripChart = [this](CConfigDoc* active) -> CDocFrame* {
    CDocTemplate* tmpl = m_stripChartTemplate;
    if (!tmpl) return nullptr;
    CConfigDoc* folder = LiveSource().document();
    if (!folder) folder = active;
    auto* doc = dynamic_cast<CStripChartDoc*>(tmpl->CreateNewDocument());
    if (!doc) return nullptr;
    tmpl->SetDefaultTitle(doc);
    doc->OnNewDocument();
    if (m_stripChartAxesSet) {
      doc->BindSource(folder);
    } else {
      doc->AttachDataSource(folder);
      m_stripChartAxesSet = true;
    }
    CDocFrame* frame = tmpl->CreateNewFrame(doc);
    if (!frame) {
      orv::AfxMessageBox(CDocTemplate::kCreateFailedText);
      tmpl->RemoveDocument(doc);
      delete doc;
      return nullptr;
    }
    tmpl->InitialUpdateFrame(frame, doc, true);
    frame->ActivateFrame(FrameShow::Maximized);
    return frame;
  };
}

std::unique_ptr<CMainFrame> COrvaneApp::CreateMainFrame() {
  auto frame = std::make_unique<CMainFrame>();
  frame->UseSystemPorts();
  return frame;
}

int COrvaneApp::RunOpeningDialog(int& recentIndex) {
  CRecentFileList* list = GetRecentFileList();
  std::vector<std::string> entries;
  for (int i = 0; list && i < list->GetSize(); ++i) entries.push_back((*list)[i]);
  CDlgOpenOptions dlg(entries, m_frame.get());
  const int result = dlg.DoModal();
  recentIndex = dlg.m_nRecentIndex;
  return result;
}

std::optional<std::string> COrvaneApp::ChooseGlobalFolder() {
  CDlgGCFPath dlg("Open Global Config", "Select global config\n", CPrefs::GetGlobalFoldersPath(), nullptr, false);
  dlg.SetPromptService(&PromptService());
  if (dlg.DoModal() != orv::IDOK) return std::nullopt;
  return dlg.GetSelectedPath();
}

bool COrvaneApp::BuildNewFolder(CConfigDoc* doc) {
  // The five required ICFs come from the library; a refusal closes the new folder.
  return doc && doc->NewFromLibraryIcfs();
}

void COrvaneApp::OnFileNew() {
  if (!m_configTemplate) return;
  // One folder at a time: the open one is offered for saving first, and
  // Cancel there (or a save that did not happen) changes nothing and asks
  // nothing more. The new folder is then assembled aside: a chooser
  // cancelled on the way leaves the open folder as it was. Only a finished
  // folder closes the open one, whose question was already answered. The
  // folder built aside has no link: nothing is ever queued for it.
  if (CDocument* open = m_configTemplate->GetFirstDocument(); open && !open->SaveModified()) return;
  CConfigDoc built(NullEcuLink());
  built.SetPreferences(&Prefs());
  built.SetPromptService(&PromptService());
  built.SetTitle(kUntitledTitle);
  if (built.OnNewDocument() && BuildNewFolder(&built)) {
    if (CDocument* open = m_configTemplate->GetFirstDocument()) open->OnCloseDocument();
    if (auto* folder = dynamic_cast<CConfigDoc*>(m_configTemplate->OpenDocumentFile(std::string(), true)))
    {
      folder->TakeIcfsFrom(built);
      folder->UpdateAllViews(nullptr, cfgpage::kHintReloadPage);  // the panes follow the ICFs now present
    }
  }
  if (m_frame) {
    CConfigDoc* left = dynamic_cast<CConfigDoc*>(m_configTemplate->GetFirstDocument());
    m_frame->UpdateConfigToolbar(left);
  }
}

void COrvaneApp::OnFileOpen() {
  if (m_frame && m_frame->IsEcuOnline()) {
    orv::MessageBox(kOnlineOpenText, kOnlineOpenCaption, orv::MB_OK);
    return;
  }
  std::optional<std::string> path = ChooseGlobalFolder();
  if (!path) return;
  Prefs().SetLastConfig(*path);
  GetDocManager()->OpenDocumentFile(*path);
}

void COrvaneApp::OpenWithTemplate(CDocTemplate* tmpl) {
  if (!tmpl) return;
  orv::FileDialogRequest request;
  request.title = "Open";
  request.filter = tmpl->GetFileFilter();
  request.mustExist = true;
  if (std::optional<std::string> chosen = PromptService().ChooseFile(request))
    tmpl->OpenDocumentFile(*chosen, true);
}

void COrvaneApp::OnOpenDataLog() { OpenWithTemplate(m_dataLogTemplate); }
void COrvaneApp::OnOpenSystemLog() { OpenWithTemplate(m_systemLogTemplate); }

void COrvaneApp::OnAppAbout() {
  CAboutDlg dlg(m_frame.get());
  dlg.DoModal();
}

CDocument* COrvaneApp::OpenDataLogFile(const std::string& path) {
  return m_dataLogTemplate ? m_dataLogTemplate->OpenDocumentFile(path, true) : nullptr;
}

CDataLogDoc* COrvaneApp::GetDataLogDocument() const {
  return m_dataLogTemplate ? dynamic_cast<CDataLogDoc*>(m_dataLogTemplate->GetFirstDocument()) : nullptr;
}

namespace {

// The open data-log document as the pages' read-only source.
class CDataLogDocSource final : public IDataLogSource {
 public:
  const CDataLogDoc* doc = nullptr;
  int SampleCount() const override { return doc->GetDisplayLength(); }
  int CursorSample() const override { return doc->GetCursorSample(); }
  int FirstZoomSample() const override { return doc->GetZoomStart(); }
  int LastZoomSample() const override { return doc->GetZoomEnd(); }
  std::span<const float> ChannelSamples(int channel) const override {
    const std::span<const float> values = doc->Log().Values(channel);
    return values.first(std::min(values.size(), static_cast<std::size_t>(std::max(0, SampleCount()))));
  }
};

}  // namespace

const IDataLogSource* COrvaneApp::GetDataLogSource() const {
  const CDataLogDoc* doc = GetDataLogDocument();
  if (!doc || !doc->Log().IsLoaded()) return nullptr;
  static CDataLogDocSource source;
  source.doc = doc;
  return &source;
}

CConfigDoc* COrvaneApp::DownloadEcuConfig(bool* retrieved) {
  if (retrieved) *retrieved = false;
  if (!m_configTemplate) return nullptr;
  // With no ECU to read from, no empty folder is made: the user is told why.
  if (m_frame && !m_frame->FindEcu()) return nullptr;
  auto* doc = dynamic_cast<CConfigDoc*>(m_configTemplate->OpenDocumentFile(std::string(), true));
  if (!doc) return nullptr;
  const bool ok = m_frame && m_frame->RetrieveFromEcu(doc);
  if (retrieved) *retrieved = ok;
  return doc;
}
