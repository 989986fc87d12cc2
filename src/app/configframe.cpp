/*
 * Runs the Global Folder window: commands driven by constant tables act on a split client area. A
 * toolbar command or page shortcut is looked up in a table that names the pane and page to show;
 * the pane goes to the navigation view and the page to the config view. Adding or removing an ICF
 * works on the active document and then refreshes the main frame's toolbar. Link state and link
 * operations come from the main frame, file readers and dialogs from replaceable static hooks.
 * OnCreateClient must have built the splitters before panes can be found; until then the pane
 * lookups answer null and their callers skip them.
 */
#include "app/configframe.h"

#include <QApplication>
#include <QPointer>

#include "app/commandids.h"
#include "app/configview.h"
#include "app/mainfrm.h"
#include "app/nav/navsplitter.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "configdoc/legacy_import.h"
#include "live/datamonitorview.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

namespace {

// The ICF commands: toolbar button, kind, navigation pane, first page.
struct IcfCommand {
  int command;
  IcfType type;
  int pane;
  int firstPage;
};
// Command 32797, for example, finds the Idle kind, pane 106 and first page 1031. The search stops
// at the first match, so a command must not appear twice.
constexpr IcfCommand kIcfCommands[] = {
    {32794, IcfType::Fuel, 103, 1014},         {32795, IcfType::Sensor, 104, 1093},
    {32796, IcfType::System, 105, 1100},       {32797, IcfType::Idle, 106, 1031},
    {32798, IcfType::Spark, 107, 1025},        {32799, IcfType::InputsOutputs, 108, 1040},
    {32800, IcfType::Boost, 109, 1050},        {32801, IcfType::WaterMethanol, 110, 1060},
    {32802, IcfType::Nitrous, 111, 1080},      {32803, IcfType::Transmission, 112, 1070},
    {32804, IcfType::DriveByWire, 113, 1109},  {32805, IcfType::Traction, 316, 4248},
};

// The pointer goes into the constant table and stays valid for the whole run. An id without a row
// gives null, which OnShowIcf takes as nothing to show.
const IcfCommand* FindIcfCommand(int command) {
  for (const IcfCommand& c : kIcfCommands)
    if (c.command == command) return &c;
  return nullptr;
}

// Remove Individual Config: command, kind, pane.
struct IcfRemoval {
  int command;
  IcfType type;
  int pane;
};
// Fuel, Sensor, System, Idle and Spark have no row, so no command here removes them. The pane
// numbers must stay equal to those in kIcfCommands: OnShowIcf opens pane 109 for Boost and
// OnRemoveIcf closes that same 109.
constexpr IcfRemoval kIcfRemovals[] = {
    {orvcmd::ID_REMOVE_IO, IcfType::InputsOutputs, 108},  {orvcmd::ID_REMOVE_BOOST, IcfType::Boost, 109},
    {orvcmd::ID_REMOVE_WM, IcfType::WaterMethanol, 110},  {orvcmd::ID_REMOVE_NITROUS, IcfType::Nitrous, 111},
    {orvcmd::ID_REMOVE_TRANSMISSION, IcfType::Transmission, 112},
    {orvcmd::ID_REMOVE_DBW, IcfType::DriveByWire, 113},   {orvcmd::ID_REMOVE_TRACTION, IcfType::Traction, 316},
};

// Page shortcuts (accelerator table 125): page, ICF command, argument, and
// what must hold for the shortcut to act.
enum class ShortcutRule { Always, IcfPresent, NotBusy };
// The type matters only under the IcfPresent rule. An argument of 0 means that the config view
// presses no control after showing the page.
struct PageShortcut {
  int page;
  int icfCommand;
  cfgpage::PageArgument argument;
  ShortcutRule rule;
  IcfType type;
};
// The page id doubles as the command id that RegisterCommands registers, and OnPageShortcut stops
// at the first row with that page, so a page may appear only once. Several pages may share an ICF
// command: 1014 to 1022 all open the Fuel pane through 32794 and then show their own page.
constexpr PageShortcut kShortcuts[] = {
    {1014, 32794, 0, ShortcutRule::Always, IcfType::Fuel},
    {1017, 32794, 0, ShortcutRule::Always, IcfType::Fuel},
    {1018, 32794, 0, ShortcutRule::Always, IcfType::Fuel},
    {1020, 32794, 0, ShortcutRule::Always, IcfType::Fuel},
    {1022, 32794, 0, ShortcutRule::Always, IcfType::Fuel},
    {1025, 32798, 0, ShortcutRule::Always, IcfType::Spark},
    {1031, 32797, 1142, ShortcutRule::Always, IcfType::Idle},  // the idle page's "Idle Speed" view
    {1050, 32800, 0, ShortcutRule::IcfPresent, IcfType::Boost},
    {1061, 32801, 0, ShortcutRule::IcfPresent, IcfType::WaterMethanol},
    {1071, 32803, 0, ShortcutRule::IcfPresent, IcfType::Transmission},
    {1080, 32802, 0, ShortcutRule::IcfPresent, IcfType::Nitrous},
    {1110, 32804, 0, ShortcutRule::IcfPresent, IcfType::DriveByWire},
    {1100, 32796, 0, ShortcutRule::NotBusy, IcfType::System},
    {1101, 32796, 0, ShortcutRule::NotBusy, IcfType::System},
};

}  // namespace

// Labels and patterns alternate, separated by a bar, and a double bar ends the list. The first
// entry gathers the twelve extensions that follow one by one, so a new kind has to be added in
// both places.
const char* const CConfigFrame::kAddIcfFilter =
    "Orvane EFI ICFs (all)|*.fuel;*.sensor;*.idle;*.system;*.spark;*.io;*.boost;*.wm;*.nitrous;*.transmission;*.dbw;"
    "*.trac|"
    "Orvane EFI Fuel Config (*.fuel)|*.fuel|"
    "Orvane EFI Sensor Config (*.sensor)|*.sensor|"
    "Orvane EFI Idle Config (*.idle)|*.idle|"
    "Orvane EFI System Config (*.system)|*.system|"
    "Orvane EFI Spark Config (*.spark)|*.spark|"
    "Orvane EFI Inputs/Outputs Config (*.io)|*.io|"
    "Orvane EFI Boost Config (*.boost)|*.boost|"
    "Orvane EFI Water/Methanol Config (*.wm)|*.wm|"
    "Orvane EFI Nitrous Config (*.nitrous)|*.nitrous|"
    "Orvane EFI Transmission Config (*.transmission)|*.transmission|"
    "Orvane EFI Drive By Wire Config (*.dbw)|*.dbw|"
    "Orvane EFI Traction Config (*.trac)|*.trac||";

// ---------------------------------------------------------------------------
// CConfigFrame

CConfigFrame::ViewFactories& CConfigFrame::Views() {
  // Built on first use and handed out by reference, so a replaced factory affects windows whose
  // client area is created afterwards. Windows already open keep their views.
  static ViewFactories views{
      [](QWidget* parent) -> CView* { return new CNavView(parent); },
      [](QWidget* parent) -> CView* { return new CDataMonitorView(parent); },
      [](QWidget* parent) -> CView* { return new CConfigView(parent); },
  };
  return views;
}

CConfigFrame::IcfFileHooks& CConfigFrame::IcfFiles() {
  // AddIcf reads these at each call, so a replacement acts at once on open windows too. An empty
  // range check is skipped, whereas an empty readType or load stops the adding of ICFs altogether.
  static IcfFileHooks hooks{
      [](const std::string& path) { return CConfigDoc::ReadIcfType(path); },
      [](CConfigDoc& folder, const std::string& path) { return folder.LoadIcfFile(path, std::string()); },
      [](CConfigDoc& doc) { doc.CheckMapCalibrationRange(true); },
      [](CConfigDoc& doc) { doc.RescaleBoostToMapRange(true); },
      [](CConfigDoc& doc) { doc.CheckLoadAxesRange(false); },
  };
  return hooks;
}

CConfigFrame::DialogHooks& CConfigFrame::Dialogs() {
  // The first slot, the pin map, starts empty. The default import looks up the folder when it is
  // called and does nothing if the frame has none.
  static DialogHooks hooks{
      nullptr,
      [](CConfigFrame& frame) {
        if (CConfigDoc* doc = frame.GetConfigDoc()) ImportLegacyConfig(*doc);
      },
  };
  return hooks;
}

// The config view and the link as the navigation panes see them. The view
// is watched: while the frame comes down, the panes' buttons may still ask
// after it is gone.
class CConfigFrame::PageHost final : public CNavHost {
 public:
  // The frame owns this host through m_navHost, so the reference stays valid for the host's life.
  // The frame is still being constructed at this point, so its address may be stored but none of
  // its methods called.
  explicit PageHost(CConfigFrame& frame) : m_frame(frame) {}
  // The QPointer turns null by itself when the view is destroyed, so no detach call is needed.
  // From then on the shown page reads as kNoPage and ShowPage does nothing; attaching null has the
  // same effect.
  void Attach(CConfigView* view) { m_view = view; }
  int GetShownPageId() const override { return m_view ? m_view->GetPageId() : cfgpage::kNoPage; }
  void ShowPage(int pageId, int argument) override {
    if (m_view) m_view->ShowPage(pageId, argument);
  }
  bool IsLinkBusy() const override { return m_frame.Busy(); }

 private:
  CConfigFrame& m_frame;
  QPointer<CConfigView> m_view;
};

CConfigFrame::CConfigFrame(CMDIFrameWnd* mainFrame)
    : CMDIChildWnd(mainFrame), m_navHost(std::make_unique<PageHost>(*this)) {
  setObjectName("ConfigFrame");
  // Commands are registered before any pane or document exists. The handlers therefore look up
  // views, folder and main frame at each call instead of capturing them.
  RegisterCommands();
}

// This body runs before m_navHost is destroyed, so the comparison still sees a valid host. A
// different host that was set on the view is left in place.
CConfigFrame::~CConfigFrame() {
  // The navigation view outlives this part of the frame (the splitters go
  // with the window): it must not ask a host that is gone.
  if (auto* nav = dynamic_cast<CNavView*>(GetNavViewPane()); nav && nav->GetHost() == m_navHost.get())
    nav->SetHost(nullptr);
}

CNavHost* CConfigFrame::NavHost() const { return m_navHost.get(); }

// Builds from the outside in: a splitter of one row and two columns, whose left cell holds a
// second one of two rows and one column. A splitter or view that can not be created ends the work
// with false, before the frame gets its client widget. The left column's heights add up: 500 for
// navigation and 243 for the data monitor make 743.
bool CConfigFrame::OnCreateClient(const CCreateContext& context) {
  m_wndSplitter = new CSplitterWnd(this);
  if (!m_wndSplitter->CreateStatic(this, 1, 2)) return false;
  m_wndNavSplitter = new CNavDMSplitterWnd(m_wndSplitter);
  if (!m_wndNavSplitter->CreateStatic(m_wndSplitter, 2, 1)) return false;
  m_wndSplitter->SetPane(0, 0, m_wndNavSplitter, QSize(220, 743));

  ViewFactories& views = Views();
  if (!m_wndNavSplitter->CreateView(0, 0, views.navView, QSize(220, 500), context)) return false;
  if (!m_wndNavSplitter->CreateView(1, 0, views.dataMonitorView, QSize(220, 243), context)) return false;
  auto* config = m_wndSplitter->CreateView(0, 1, views.configView, QSize(1200, 700), context);
  if (!config) return false;
  // Commands for the page (send, retrieve, edit, print) go to the config view.
  SetActiveView(config);
  // Both casts allow for other view types put in through Views(). A config view of another type
  // attaches as null, and a navigation view of another type gets no host.
  m_navHost->Attach(dynamic_cast<CConfigView*>(config));
  if (auto* nav = dynamic_cast<CNavView*>(m_wndNavSplitter->GetPane(0, 0))) nav->SetHost(m_navHost.get());

  m_wndSplitter->SetColumnInfo(0, 220, 0);
  m_wndNavSplitter->SetRowInfo(0, 500, 0);
  m_wndNavSplitter->SetRowInfo(1, 243, 0);
  m_wndNavSplitter->RecalcLayout();
  SetClientWidget(m_wndSplitter);
  return true;
}

// The config view is asked last, and only when it is not the active view, because the base route
// has then already offered it the command. Without that test it would be asked twice for each
// command nobody takes.
bool CConfigFrame::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) {
  if (CMDIChildWnd::OnCmdMsg(id, kind, ui)) return true;
  CConfigView* config = GetConfigViewPane();
  return config && config != GetActiveView() && config->OnCmdMsg(id, kind, ui);
}

CConfigView* CConfigFrame::GetConfigViewPane() const {
  // The pane is found by position at each call and never cached. The answer is null before the
  // client area is built and also when the cell holds another kind of view.
  return m_wndSplitter ? dynamic_cast<CConfigView*>(m_wndSplitter->GetPane(0, 1)) : nullptr;
}

QWidget* CConfigFrame::GetNavViewPane() const { return m_wndNavSplitter ? m_wndNavSplitter->GetPane(0, 0) : nullptr; }

CConfigDoc* CConfigFrame::GetConfigDoc() const { return dynamic_cast<CConfigDoc*>(GetActiveDocument()); }

// The cast goes sideways, from the widget to an interface that its class may also implement. A
// view without that interface gives null, and the callers then skip the navigation step.
INavigationPanes* CConfigFrame::NavPanes() const { return dynamic_cast<INavigationPanes*>(GetNavViewPane()); }

CMainFrame* CConfigFrame::MainFrame() const {
  // The MDI parent is preferred; the global main frame serves when the parent is missing or of
  // another class. The result can still be null, so callers test it.
  if (auto* main = dynamic_cast<CMainFrame*>(GetMDIFrame())) return main;
  return GetMainFrame();
}

// Without a main frame this and the next two answer false: the link counts as closed, offline and
// idle. Commands that are merely barred by a busy ECU then stay available.
bool CConfigFrame::LinkOpen() const {
  CMainFrame* main = MainFrame();
  return main && main->LinkOpen();
}

bool CConfigFrame::Online() const {
  CMainFrame* main = MainFrame();
  return main && main->IsEcuOnline();
}

bool CConfigFrame::Busy() const {
  CMainFrame* main = MainFrame();
  return main && main->IsEcuBusy();
}

void CConfigFrame::UpdateToolbar(CConfigDoc* doc) {
  if (CMainFrame* main = MainFrame()) main->UpdateConfigToolbar(doc);
}

void CConfigFrame::OnUpdateFrameTitle(bool addToTitle) {
  CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
  // A title update can still arrive while the window is being destroyed. The toolbar must not be
  // filled then from a folder that is going away.
  if (!IsBeingDestroyed()) UpdateToolbar(GetConfigDoc());
}

// When another child window takes over, nothing is done here and the toolbar is left to that
// window. Only when no child is activated at all is the toolbar cleared with a null folder.
void CConfigFrame::OnMDIActivate(bool activate, CMDIChildWnd* activated, CMDIChildWnd*) {
  if (activate)
    UpdateToolbar(GetConfigDoc());
  else if (!activated)
    UpdateToolbar(nullptr);
}

// OnShowIcf first shows the pane with its first page, and the wanted page then replaces it:
// shortcut 1017 passes through page 1014. If the ICF is absent OnShowIcf does nothing, yet the
// page is still shown, so callers that need the ICF must check for it beforehand.
void CConfigFrame::OpenPage(int icfCommand, int pageId, cfgpage::PageArgument argument) {
  OnShowIcf(icfCommand);
  if (CConfigView* view = GetConfigViewPane()) view->ShowPage(pageId, argument);
  if (INavigationPanes* nav = NavPanes()) nav->RepaintOtherNavPanes(nullptr);
}

// ---- commands ----

void CConfigFrame::RegisterCommands() {
  using namespace orvcmd;
  OnCommandRange(ID_FIRST_ICF, ID_LAST_ICF, [this](int id) {
    // The busy test is repeated here because a command may arrive while its button is disabled.
    // OnShowIcf does not test it itself.
    if ((id == 32795 || id == 32799) && Busy()) return;
    OnShowIcf(id);
  });
  OnUpdateCommandUIRange(ID_FIRST_ICF, ID_LAST_ICF, [this](CCmdUI& ui) {
    // Sensors and Inputs/Outputs are not opened while the ECU is busy.
    if (ui.m_nID == 32795 || ui.m_nID == 32799) ui.Enable(!Busy());
    else ui.Enable(true);
  });

  for (const PageShortcut& s : kShortcuts) OnCommand(s.page, [this, page = s.page] { OnPageShortcut(page); });

  OnCommand(ID_ADD_ICF, [this] { OnAddIcf(); });
  OnUpdateCommandUI(ID_ADD_ICF, [this](CCmdUI& ui) { ui.Enable(!Busy() && IcfFiles().readType && IcfFiles().load); });

  for (const IcfRemoval& r : kIcfRemovals) {
    // The id is copied into the handler, which finds its row again when it runs. The update
    // handler needs only the kind and takes a copy of that.
    OnCommand(r.command, [this, id = r.command] { OnRemoveIcf(id); });
    OnUpdateCommandUI(r.command, [this, type = r.type](CCmdUI& ui) {
      CConfigDoc* doc = GetConfigDoc();
      ui.Enable(doc && doc->IsIcfPresent(type) && !Busy());
    });
  }

  OnCommand(ID_IMPORT_610, [this] { OnImportLegacyConfig(); });
  OnUpdateCommandUI(ID_IMPORT_610, [this](CCmdUI& ui) { ui.Enable(Dialogs().importLegacy && !Online()); });

  OnCommand(ID_PIN_MAP, [this] { OnPinMap(); });
  OnUpdateCommandUI(ID_PIN_MAP, [this](CCmdUI& ui) { ui.Enable(Dialogs().pinMap && !Busy()); });

  OnCommand(ID_SETUP_ECU_LOGGING, [this] { OnSetupEcuLogging(); });
  OnUpdateCommandUI(ID_SETUP_ECU_LOGGING, [](CCmdUI& ui) { ui.Enable(true); });

  // Makes an update handler for one link operation, given as a pointer to a member of the hooks.
  // The handler keeps its own copy of that pointer and so outlives this local helper. It reads the
  // hook at each update, so an operation installed later enables its command without a new
  // registration.
  auto linkHook = [this](auto member) {
    return [this, member](CCmdUI& ui) {
      CMainFrame* main = MainFrame();
      ui.Enable(main && main->LinkAvailable() && static_cast<bool>(main->Hooks().*member));
    };
  };
  OnCommand(ID_RETRIEVE_ALL, [this] { OnRetrieveAll(); });
  OnUpdateCommandUI(ID_RETRIEVE_ALL, linkHook(&LinkOperationHooks::retrieveFromEcu));
  OnCommand(ID_SEND_ALL, [this] { OnSendAll(); });
  OnUpdateCommandUI(ID_SEND_ALL, linkHook(&LinkOperationHooks::sendToEcu));
  OnCommand(ID_COMPARE_WITH_ECU, [this] { OnCompare(); });
  OnUpdateCommandUI(ID_COMPARE_WITH_ECU, linkHook(&LinkOperationHooks::compareWithEcu));

  OnCommand(ID_STATIC_TIMING, [this] { OnStaticTiming(); });
  // Static timing is the reverse of most commands here: it needs the ECU to be busy, not idle.
  OnUpdateCommandUI(ID_STATIC_TIMING, [this](CCmdUI& ui) {
    CMainFrame* main = MainFrame();
    ui.Enable(main && main->IsEcuBusy() && static_cast<bool>(main->Hooks().runStaticTiming));
  });

  OnCommand(ID_EXPORT_LIBRARY_ICFS, [this] { OnExportToLibrary(); });
  OnUpdateCommandUI(ID_EXPORT_LIBRARY_ICFS, [](CCmdUI& ui) { ui.Enable(true); });
  OnCommand(ID_GF_PROPERTIES, [this] { OnProperties(); });
  OnUpdateCommandUI(ID_GF_PROPERTIES, [](CCmdUI& ui) { ui.Enable(true); });

  OnUpdateCommandUI(ID_INDICATOR_DIRTY, [this](CCmdUI& ui) {
    // Without a config view the indicator is left untouched. With one, a missing folder shows the
    // same text as an unmodified one.
    if (!GetConfigViewPane()) return;
    CConfigDoc* doc = GetConfigDoc();
    ui.Enable(true);
    ui.SetText(doc && doc->IsModified() ? "Dirty" : "Clean");
  });
}

// Unknown commands, a missing folder and an absent ICF all end here without any change. The
// repaint comes last, so that panes asking the host for the shown page already get the new one.
void CConfigFrame::OnShowIcf(int icfCommand) {
  const IcfCommand* c = FindIcfCommand(icfCommand);
  CConfigDoc* doc = GetConfigDoc();
  if (!c || !doc || !doc->IsIcfPresent(c->type)) return;
  if (INavigationPanes* nav = NavPanes()) nav->ShowNavPane(c->pane);
  if (CConfigView* view = GetConfigViewPane()) view->ShowPage(c->firstPage, 0);
  if (INavigationPanes* nav = NavPanes()) nav->RepaintOtherNavPanes(nullptr);
}

void CConfigFrame::OnPageShortcut(int pageId) {
  for (const PageShortcut& s : kShortcuts) {
    if (s.page != pageId) continue;
    CConfigDoc* doc = GetConfigDoc();
    if (!doc) return;
    // The rules are tested when the shortcut is used, since ICFs come and go and the link state
    // changes while the commands stay registered.
    if (s.rule == ShortcutRule::IcfPresent && !doc->IsIcfPresent(s.type)) return;
    if (s.rule == ShortcutRule::NotBusy && Busy()) return;
    OpenPage(s.icfCommand, s.page, s.argument);
    return;
  }
}

void CConfigFrame::OnAddIcf() {
  // Also when it arrives by a key while its button is disabled.
  if (Busy()) return;
  orv::FileDialogRequest request;
  request.title = kAddIcfTitle;
  request.filter = kAddIcfFilter;
  request.mustExist = true;
  std::optional<std::string> path = orv::Prompts().ChooseFile(request);
  if (!path) return;
  AddIcf(*path);
}

bool CConfigFrame::AddIcf(const std::string& path) {
  CConfigDoc* doc = GetConfigDoc();
  IcfFileHooks& files = IcfFiles();
  if (!doc || !files.readType || !files.load) return false;
  const std::int32_t code = files.readType(path);
  // A code of 0 or one without an entry in the kind table ends the attempt before anything is
  // copied or changed.
  if (code == 0) return false;
  const IcfKindInfo* kind = FindIcfKind(code);
  if (!kind) return false;
  if (kind->type == IcfType::GlobalFolder) {
    orv::MessageBox("A Global Folder file can not be added as an ICF.", "Not an ICF",
                    orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return false;
  }
  const IcfType type = kind->type;

  // The file is read into a copy of the folder: a file the reader refuses
  // leaves the folder exactly as it was.
  CConfigDoc scratch(NullEcuLink());
  // The scratch folder borrows the real folder's preferences and prompt service, so the reader
  // works under the same settings. It is a local object that ends with this function, so it must
  // not delete itself.
  scratch.SetPreferences(&static_cast<const CConfigDoc*>(doc)->Preferences());
  scratch.SetPromptService(&doc->PromptService());
  scratch.SetAutoDelete(false);
  for (const IcfKindInfo& k : kIcfKinds) {
    orv::cfg::ImageView from = static_cast<const CConfigDoc*>(doc)->Image(k.type);
    orv::cfg::ImageRef to = scratch.Image(k.type);
    // The cast picks the read-only overload for the source. The shorter of the two images sets the
    // length: with 100 elements on one side and 80 on the other, 80 are copied and the rest of a
    // longer target keeps its content.
    std::copy(from.data(), from.data() + std::min(from.size(), to.size()), to.data());
  }
  // Cleared after the copy, so that the flag, when read later, tells only whether loading this
  // file upgraded something.
  scratch.SetUpgraded(false);
  if (!files.load(scratch, path)) return false;
  // The pins are released while the old image is still in the folder, and bound again only once
  // the new one is in place. A refusal stops here, with the folder's images not yet overwritten.
  if (!doc->IoMgr().ReleaseIcfPins(type)) return false;

  // Two images go back: the folder's own and that of the added kind. Whatever the reader did to
  // other kinds in the scratch folder is dropped with it.
  for (IcfType t : {IcfType::GlobalFolder, type}) {
    orv::cfg::ImageView from = static_cast<const CConfigDoc&>(scratch).Image(t);
    orv::cfg::ImageRef to = doc->Image(t);
    std::copy(from.data(), from.data() + std::min(from.size(), to.size()), to.data());
  }
  // The flag is only ever raised here. A file that needed no upgrade must not clear a mark the
  // folder already carries.
  if (scratch.IsUpgraded()) doc->SetUpgraded(true);
  doc->SetModifiedFlag(true);
  doc->IoMgr().RebindIcfPins(type);

  // The range check follows the choice of sensor, because it has to judge the calibration against
  // the sensor now in the folder.
  auto askNewMapSensor = [&](const char* text) {
    orv::MessageBox(text, kMapIncompatibleCaption, orv::MB_OK | orv::MB_ICONSTOP);
    doc->ChooseMapSensor();
    if (files.checkMapCalibrationRange) files.checkMapCalibrationRange(*doc);
  };
  // These checks run on the real folder, after the copy, because they compare the new ICF with
  // what was already there. An added Boost ICF meets the present sensor; an added System ICF may
  // bring a 1 Bar sensor to a Boost ICF already present.
  if (type == IcfType::Boost) {
    if (doc->IsOneBarMapSensor())
      askNewMapSensor(kBoostOneBarText);
    else if (files.rescaleBoostToMapRange)
      files.rescaleBoostToMapRange(*doc);
  } else if (type == IcfType::System) {
    if (doc->IsOneBarMapSensor() && doc->IsIcfPresent(IcfType::Boost)) askNewMapSensor(kSystemOneBarText);
    if (files.checkLoadAxesRange) files.checkLoadAxesRange(*doc);
  } else if (type == IcfType::Sensor) {
    if (files.checkMapCalibrationRange) files.checkMapCalibrationRange(*doc);
  }

  // A null sender means that no view is left out. The config view answers this hint by loading its
  // page again from the changed folder.
  doc->UpdateAllViews(nullptr, cfgpage::kHintReloadPage);
  UpdateToolbar(doc);
  return true;
}

void CConfigFrame::OnRemoveIcf(int command) {
  CConfigDoc* doc = GetConfigDoc();
  if (!doc || Busy()) return;
  for (const IcfRemoval& r : kIcfRemovals) {
    if (r.command != command) continue;
    if (!doc->IsIcfPresent(r.type)) return;
    // The pane goes first, whether or not the folder lets the ICF go.
    if (INavigationPanes* nav = NavPanes()) nav->CloseNavPane(r.pane);
    // The folder is marked as modified only when the removal is reported and the ICF is really
    // gone, so a refused removal does not lead to a needless save. The toolbar is refreshed either
    // way.
    if (doc->RemoveIcf(r.type) && !doc->IsIcfPresent(r.type)) doc->SetModifiedFlag(true);
    UpdateToolbar(doc);
    return;
  }
}

void CConfigFrame::OnPinMap() {
  CConfigDoc* doc = GetConfigDoc();
  if (!doc || !Dialogs().pinMap || Busy()) return;
  // Only IDOK sends the hint to the views; a cancelled dialog leaves them alone.
  if (Dialogs().pinMap(*doc, this) == orv::IDOK) doc->UpdateAllViews(nullptr, cfgpage::kHintPinMap);
}

void CConfigFrame::OnSetupEcuLogging() {
  if (CConfigDoc* doc = GetConfigDoc()) doc->SetupEcuLogging();
}

void CConfigFrame::OnRetrieveAll() {
  CMainFrame* main = MainFrame();
  CConfigDoc* doc = GetConfigDoc();
  // The search for the ECU stands last in the condition, so it is not started when there is no
  // folder to receive the data.
  if (main && doc && main->FindEcu()) main->RetrieveFromEcu(doc);
}

void CConfigFrame::OnSendAll() {
  CMainFrame* main = MainFrame();
  CConfigDoc* doc = GetConfigDoc();
  // The hook is tested before the ECU is searched for, so a missing operation costs no search.
  // OnCompare keeps the same order.
  if (main && doc && main->Hooks().sendToEcu && main->FindEcu()) main->Hooks().sendToEcu(doc);
}

void CConfigFrame::OnCompare() {
  CMainFrame* main = MainFrame();
  CConfigDoc* doc = GetConfigDoc();
  if (main && doc && main->Hooks().compareWithEcu && main->FindEcu()) main->Hooks().compareWithEcu(doc);
}

void CConfigFrame::OnStaticTiming() {
  CMainFrame* main = MainFrame();
  if (main && main->IsEcuBusy() && main->Hooks().runStaticTiming) main->Hooks().runStaticTiming();
}

void CConfigFrame::OnExportToLibrary() {
  if (CConfigDoc* doc = GetConfigDoc()) doc->ShowExportToLibrary();
}

void CConfigFrame::OnProperties() {
  if (CConfigDoc* doc = GetConfigDoc()) doc->ShowProperties();
}

void CConfigFrame::OnImportLegacyConfig() {
  // Also when it arrives by a key while its menu item is disabled.
  if (Online() || !GetConfigDoc() || !Dialogs().importLegacy) return;
  Dialogs().importLegacy(*this);
}

// ---------------------------------------------------------------------------
// CConfigDocTemplate

CConfigDocTemplate::CConfigDocTemplate(std::string docString, DocFactory docFactory, FrameFactory frameFactory)
    : CMultiDocTemplate(126, std::move(docString), std::move(docFactory), std::move(frameFactory)) {
  SetOneDocumentAtATime(true);
}

CDocument* CConfigDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
  // The decision is stored, because each override of the cursor must be matched by exactly one
  // restore. An empty path shows no wait cursor, and neither does a call made without an
  // application object.
  const bool wait = !path.empty() && qApp;
  if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
  CDocument* doc = CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
  if (wait) QApplication::restoreOverrideCursor();
  return doc;
}

CDocTemplate::FrameFactory ConfigFrameFactory(CMDIFrameWnd* mainFrame) {
  return orvfw::MdiFrameFactory<CConfigFrame>(mainFrame);
}
