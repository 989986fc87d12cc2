#pragma once
// The Global Folder window: its document template (one Global Folder open
// at a time) and its MDI child frame. The frame splits its client area into
// the navigation column on the left (navigation view above, data monitor
// below) and the config view on the right, carries the folder's own
// commands (ICF panes and page shortcuts, adding and removing ICFs, pin
// map, ECU logging setup, send, retrieve and compare of the whole folder,
// static timing, export, properties), builds the caption from the page
// title and the folder's title, and keeps the main frame's ICF toolbar in
// step with the active folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/nav/navhost.h"
#include "pages/base/configdlg.h"
#include "pages/base/pageids.h"
#include "platform/framework/ui/frames.h"

class CConfigDoc;
class CConfigView;
class CMainFrame;

class CConfigFrame : public CMDIChildWnd, public IConfigPageOpener {
  Q_OBJECT
 public:
  explicit CConfigFrame(CMDIFrameWnd* mainFrame);
  ~CConfigFrame() override;

  // The views of the three panes: the navigation view, the data monitor
  // and the config view. Tests may put their own in.
  struct ViewFactories {
    CCreateContext::ViewFactory navView;
    CCreateContext::ViewFactory dataMonitorView;
    CCreateContext::ViewFactory configView;
  };
  static ViewFactories& Views();

  // What the ICF commands need of the ICF file reader and of the MAP range
  // checks (the folder's own by default). `load` reads a file into the
  // folder it is given (the frame gives it a scratch copy) and answers
  // whether it was accepted.
  struct IcfFileHooks {
    std::function<std::int32_t(const std::string& path)> readType;
    std::function<bool(CConfigDoc& folder, const std::string& path)> load;
    std::function<void(CConfigDoc&)> checkMapCalibrationRange;  // forced
    std::function<void(CConfigDoc&)> rescaleBoostToMapRange;    // forced
    std::function<void(CConfigDoc&)> checkLoadAxesRange;        // not forced
  };
  static IcfFileHooks& IcfFiles();

  // Dialogs of other parts of the program; a command whose dialog is not
  // installed stays disabled.
  struct DialogHooks {
    // The pin map, modal over `parent`; IDOK or IDCANCEL.
    std::function<int(CConfigDoc&, QWidget* parent)> pinMap;
    // The import of the older product's configuration files into the
    // frame's folder.
    std::function<void(CConfigFrame&)> importLegacy;
  };
  static DialogHooks& Dialogs();

  bool OnCreateClient(const CCreateContext& context) override;
  // The usual route first (the view with the focus, then this frame); the
  // page's own commands (send, retrieve, edit, print) then go to the config
  // view, so they answer while the navigation column has the focus too.
  bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) override;

  CSplitterWnd* OuterSplitter() const { return m_wndSplitter; }
  CSplitterWnd* NavSplitter() const { return m_wndNavSplitter; }
  CConfigView* GetConfigViewPane() const;
  QWidget* GetNavViewPane() const;
  CConfigDoc* GetConfigDoc() const;
  // What the navigation view asks of this window: the config view's page
  // and the link's busy state.
  CNavHost* NavHost() const;

  void OnUpdateFrameTitle(bool addToTitle) override;
  void OnMDIActivate(bool activate, CMDIChildWnd* activated, CMDIChildWnd* deactivated) override;

  // Shows the navigation pane of `icfCommand`, then the page, then repaints
  // every pane.
  void OpenPage(int icfCommand, int pageId, cfgpage::PageArgument argument) override;

  // ---- Commands ----
  void OnShowIcf(int icfCommand);
  void OnPageShortcut(int pageId);
  void OnAddIcf();
  // Adds the ICF file at `path` (the steps after the file chooser).
  bool AddIcf(const std::string& path);
  void OnRemoveIcf(int command);
  void OnPinMap();
  void OnSetupEcuLogging();
  void OnRetrieveAll();
  void OnSendAll();
  void OnCompare();
  void OnStaticTiming();
  void OnExportToLibrary();
  void OnProperties();
  void OnImportLegacyConfig();

  static constexpr const char* kAddIcfTitle = "Choose Config File";
  static const char* const kAddIcfFilter;
  static constexpr const char* kBoostOneBarText =
      "The Boost ICF is incompatible with a 1 Bar MAP Sensor, you will have to select a new MAP Sensor.";
  static constexpr const char* kSystemOneBarText =
      "The System ICF uses a 1 Bar MAP sensor which is incompatible with the Boost ICF, you will have to select a "
      "new MAP Sensor.";
  static constexpr const char* kMapIncompatibleCaption = "MAP Sensor Incompatible";

 private:
  void RegisterCommands();
  CMainFrame* MainFrame() const;
  bool LinkOpen() const;
  bool Online() const;
  bool Busy() const;
  INavigationPanes* NavPanes() const;
  void UpdateToolbar(CConfigDoc* doc);

  class PageHost;

  CSplitterWnd* m_wndSplitter = nullptr;
  CSplitterWnd* m_wndNavSplitter = nullptr;
  std::unique_ptr<PageHost> m_navHost;
};

// The Global Folder's template: resource 126, CConfigDoc in a CConfigFrame,
// one folder at a time (opening or making another first offers to save the
// open one and closes it; a refused save keeps it and opens nothing).
class CConfigDocTemplate : public CMultiDocTemplate {
 public:
  CConfigDocTemplate(std::string docString, DocFactory docFactory, FrameFactory frameFactory);
  CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
};

// The frame factory of the Global Folder template inside `mainFrame`.
CDocTemplate::FrameFactory ConfigFrameFactory(CMDIFrameWnd* mainFrame);
