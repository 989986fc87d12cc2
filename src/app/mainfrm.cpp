/*
 * Builds the main window's toolbars, drop-down menus and black MDI background, and turns commands
 * into work for the ECU link, an installed operation hook or the active Global Folder. Two tables
 * lay out the bars; the menus are then attached to the buttons made from them, so the bars must
 * exist first. Each command has a handler and often an update handler that derives its enabled,
 * checked and picture state from the link. Hooks are tested when a command runs or refreshes, not
 * when it is registered, so an operation may be installed later. The link reports back through a
 * few shell functions near the end, which refresh the commands or pass the event to a hook.
 */
#include "app/mainfrm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cstring>

#include "app/commandids.h"
#include "shared/settings/prefs.h"
#include "app/dlgprefs.h"
#include "app/orvaneapp.h"
#include "app/toolbarart.h"
#include "comms/ecu_settings.h"
#include "comms/engineering_file.h"
#include "comms/transport/link_ports.h"
#include "comms/transport/usb_port.h"
#include "comms/ui/dlgecusync.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/small_controls.h"
#include "controls/widgets/widget_artwork.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/devices/devicemonitor.h"
#include "platform/devices/serialdevices.h"
#include "platform/framework/core/winapp.h"
#include "platform/framework/ui/contexthelp.h"
#include "platform/qt/controlid.h"

using namespace orvcmd;

namespace {

// The one command value WinHelp acts on.
constexpr unsigned HELP_CONTEXT = 1;
// Tells the views, through UpdateAllViews, that the overlay preference was switched.
constexpr std::intptr_t kHintOverlaySwitched = 4;

// Toolbar help ids (65536 + command id) and their topics.
struct HelpTopic {
  // For example 98330 is 65536 + 32794, the Fuel button of kIcfButtons.
  unsigned helpId;
  // Page and anchor, which WinHelp appends to the help file's path.
  const char* topic;
};
// A button whose id has no row here gets the "no help" pop-up in help mode, so a new toolbar
// command needs its own row.
constexpr HelpTopic kToolbarHelp[] = {
    {98330, "gf_toolbar.htm#Fuel"},        {98331, "gf_toolbar.htm#Sensor"},
    {98332, "gf_toolbar.htm#System"},      {98333, "gf_toolbar.htm#Idle"},
    {98334, "gf_toolbar.htm#Spark"},       {98335, "gf_toolbar.htm#IO"},
    {98336, "gf_toolbar.htm#Boost"},       {98337, "gf_toolbar.htm#WM"},
    {98338, "gf_toolbar.htm#Nitrous"},     {98339, "gf_toolbar.htm#Transmission"},
    {98340, "gf_toolbar.htm#DBW"},         {98341, "gf_toolbar.htm#Traction"},
    {98342, "top_toolbar.htm#Toolbox"},    {98345, "top_toolbar.htm#File"},
    {98349, "top_toolbar.htm#Online"},     {98350, "gf_toolbar.htm#PinMap"},
    {98358, "gf_toolbar.htm#Sync"},        {98390, "top_toolbar.htm#Help"},
    {98395, "gf_toolbar.htm#Log"},         {98397, "top_toolbar.htm#Datalog"},
    {98407, "gf_toolbar.htm#GaugePanel"},  {98417, "gf_toolbar.htm#Debug"},
    {123139, "top_toolbar.htm#Save"},      {123205, "top_toolbar.htm#WhatsThis"},
};

// The ICF of each toolbar slot.
constexpr IcfType kSlotTypes[IcfSlotCount] = {
    IcfType::Fuel,  IcfType::Sensor,        IcfType::System,  IcfType::Idle,
    IcfType::Spark, IcfType::InputsOutputs, IcfType::Boost,   IcfType::WaterMethanol,
    IcfType::Nitrous, IcfType::Transmission, IcfType::DriveByWire, IcfType::Traction,
};

// One toolbar entry; the order of a table's rows is the order of the buttons on the bar.
struct ButtonDef {
  int id;  // 0: separator
  int image;
  bool dropDown;
  const char* text;  // "prompt\ntooltip" or the prompt alone
};

// The online button's image here is just its first one: SetOnlineImage replaces it as the link
// opens, closes or changes state.
constexpr ButtonDef kTopButtons[] = {
    {ID_GF_FUNCTIONS, 0, true, "Global Folder Functions"},
    {orvfw::ID_FILE_SAVE, 1, false, "Save the active document\nSave"},
    {ID_ICF_FUNCTIONS, 2, true, "ICF Functions"},
    {ID_TOGGLE_ONLINE, orv::kOnlineImageNoLink, false, "Toggle Online Status"},
    {0, 0, false, nullptr},
    {ID_GET_HELP, 4, true, "Get Help"},
    {orvfw::ID_CONTEXT_HELP, 5, false, "Get Help on individual fields"},
    {0, 0, false, nullptr},
    {ID_DATALOG_SETUP, 6, true, "Datalogging Setup"},
    {ID_COMM_DEBUG, 7, true, ""},
};

// The first two separators, on either side of the pin map button, are shown only while a Global
// Folder is active. CreateBars finds them by counting, so a separator added before them changes
// which ones are hidden.
constexpr ButtonDef kIcfButtons[] = {
    {32794, 0, false, "Fuel ICF\nFuel ICF"},
    {32795, 1, false, "Sensors ICF\nSensors ICF"},
    {32796, 2, false, "System ICF\nSystem ICF"},
    {32797, 3, false, "Idle ICF\nIdle ICF"},
    {32798, 4, false, "Spark ICF\nSpark ICF"},
    {32799, 5, false, "Inputs/Outputs ICF\nInputs/Outputs ICF"},
    {32800, 6, false, "Boost ICF\nBoost ICF"},
    {32801, 7, false, "Water/Methanol ICF\nWater/Methanol ICF"},
    {32802, 8, false, "Nitrous ICF\nNitrous ICF"},
    {32803, 9, false, "Transmission ICF\nTransmission ICF"},
    {32804, 10, false, "Drive By Wire ICF\nDrive By Wire ICF"},
    {32805, 11, false, "Traction ICF\nTraction ICF"},
    {0, 0, false, nullptr},
    {ID_PIN_MAP, 12, false, "Define IO Pin Map\nDefine IO Pin Map"},
    {0, 0, false, nullptr},
    {ID_SYNC_WITH_ECU, 13, true, "Sync With ECU\nSync With ECU"},
    {0, 0, false, nullptr},
    {ID_TOGGLE_LOGGING, 14, false, "Toggle Logging Status\nToggle Logging Status"},
    {0, 0, false, nullptr},
    {ID_TOGGLE_GAUGE_PANEL, 15, false, "Toggle Gauge Panel\nToggle Gauge Panel"},
    {ID_TOGGLE_STRIP_CHART, 16, false, "Toggle Strip Chart\nToggle Strip Chart"},
};

// Drop-down buttons and the sub-menu each shows.
struct DropDown {
  // The command id of a toolbar button; ToolButton looks the button up by it.
  int id;
  // Index into m_subMenus, 0 to 5, in the order of the titles in BuildMenus.
  int subMenu;
};
// Read twice: BuildMenus attaches the menus from it, and ShowDropDownMenu uses it to tell which
// commands have a menu to open.
constexpr DropDown kDropDowns[] = {
    {ID_GF_FUNCTIONS, 0}, {ID_ICF_FUNCTIONS, 1}, {ID_SYNC_WITH_ECU, 2},
    {ID_GET_HELP, 3},     {ID_DATALOG_SETUP, 4}, {ID_COMM_DEBUG, 5},
};

}  // namespace

// Gives the button the leave event it missed while a menu held the mouse. If the pointer is still
// over the button, just the pressed look goes and the hot look rightly stays.
void ClearButtonHighlight(QToolButton& button) {
  button.setDown(false);
  if (!button.rect().contains(button.mapFromGlobal(QCursor::pos()))) {
    button.setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
  }
  button.update();
}

// ---------------------------------------------------------------------------
// CMDIClientWnd

CMDIClientWnd::CMDIClientWnd(QObject* parent) : QObject(parent) {}

// Takes over the painting of the MDI area by filtering the viewport's events. The viewport is not
// owned; false means there was none and nothing was installed.
bool CMDIClientWnd::SubclassWindow(QWidget* viewport) {
  if (!viewport) return false;
  m_viewport = viewport;
  // The filter paints every pixel itself, so Qt need not erase the background first, which would
  // flicker.
  viewport->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport->installEventFilter(this);
  return true;
}

// Centres the picture, but never at a negative offset. A 800 x 600 picture in a 1000 x 700 area
// starts at (100, 50); a 1200 wide one would start at -100 and is held at 0, so it loses its right
// edge rather than both sides.
QPoint CMDIClientWnd::PictureOrigin(QSize client, QSize picture) {
  return QPoint(std::max(0, (client.width() - picture.width()) / 2),
                std::max(0, (client.height() - picture.height()) / 2));
}

// Black goes down first: it fills the margins around the picture and is the whole background when
// the picture cannot be loaded.
void CMDIClientWnd::PaintBackground(QPainter& p, QSize client) {
  p.fillRect(QRect(QPoint(0, 0), client), Qt::black);
  const QImage picture = orv::LoadBitmapResource(orv::kBitmapPageBackground);
  if (!picture.isNull()) p.drawImage(PictureOrigin(client, picture.size()), picture);
}

// Returning true keeps an event from the viewport; false lets the viewport handle it as usual.
bool CMDIClientWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_viewport) return false;
  switch (event->type()) {
    case QEvent::Paint: {
      // Drawn off-screen first, then only the part asked for goes to the screen.
      QImage buffer(m_viewport->size(), QImage::Format_RGB32);
      {
        // The inner block ends this painter before the buffer is read, so the drawing is complete
        // when it is copied to the screen.
        QPainter off(&buffer);
        PaintBackground(off, buffer.size());
      }
      QPainter p(m_viewport);
      // The picture is composed for the full area, because its centring depends on the whole size;
      // the same rectangle then serves as source and target of the copy.
      const QRect clip = static_cast<QPaintEvent*>(event)->rect();
      p.drawImage(clip.topLeft(), buffer, clip);
      // The event stops here, otherwise the viewport would paint its own background over the
      // picture.
      return true;
    }
    // A new size moves the centred picture, so the whole area has to be repainted and not just the
    // strip that was uncovered.
    case QEvent::Resize:
      m_viewport->update();
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// CMainFrame

CMainFrame::CMainFrame(orv::DeviceMonitor* monitor, QWidget* parent)
    : CMDIFrameWnd(parent),
      m_host(*this, *this, monitor, [this] { OnIdleUpdate(); }),
      m_client(this) {
  setObjectName(QStringLiteral("MainFrame"));
  SetTitle(orv::kAppTitle);
  setWindowIcon(orv::ProgramIcon());  // document windows take it from here

  m_client.SubclassWindow(MDIClient()->viewport());
  // Must come before BuildMenus, which looks up the toolbar buttons to hang the menus on them.
  CreateBars();
  BuildMenus();
  RegisterCommands();
  // Fills in the sync and online hooks. The handlers registered above read m_hooks each time they
  // run, so they see these without being registered again.
  m_host.InstallSyncOperations(m_hooks);
  // The Comm Debug button stays on the bar but hidden; ShowDropDownMenu therefore does not open
  // its menu.
  if (QAction* debug = GetCommandAction(ID_COMM_DEBUG)) debug->setVisible(false);
  // The ICF buttons follow the active window: a window without a Global Folder gives a null
  // document and the toolbar's no-folder state.
  connect(this, &CMDIFrameWnd::childActivated, this,
          [this](CMDIChildWnd*, CMDIChildWnd*) { UpdateConfigToolbar(GetActiveConfigDoc()); });
  // Comes last because a device event makes the link choose its transport again and may refresh
  // the commands, which needs the bars and handlers in place.
  RegisterHidNotification();
}

CMainFrame::~CMainFrame() {
  // The MDI base still reports its children going after this part is gone.
  disconnect(this, &CMDIFrameWnd::childActivated, this, nullptr);
  // No device arrival may reach the frame once it has begun to go.
  UnregisterHidNotification();
  // Help mode may still be on. The override cursor belongs to the application, so without this it
  // would stay after the frame is gone.
  if (m_contextHelp) {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }
  // Done here, while the frame's members still exist, because the link holds the frame as its
  // shell and must let go of it first.
  m_host.Shutdown();
}

// Splits the prompt at its line break: "Save the active document\nSave" gives the status bar the
// first part and the tooltip "Save". Without a line break the whole text serves for both.
QAction* CMainFrame::AddToolbarButton(QToolBar* bar, int id, const QIcon& icon, const char* prompt) {
  // The action is fetched by command id, so SetOnlineImage can later change this button's icon by
  // asking for the same id.
  QAction* a = GetCommandAction(id);
  a->setData(id);
  a->setIcon(icon);
  const QString text = QString::fromLatin1(prompt);
  const int nl = static_cast<int>(text.indexOf(QLatin1Char('\n')));
  const QString tip = nl >= 0 ? text.mid(nl + 1) : text;
  // A text the action already has is kept; the tooltip only fills an empty one.
  if (a->text().isEmpty()) a->setText(tip);
  a->setStatusTip(nl >= 0 ? text.left(nl) : text);
  a->setToolTip(tip);
  bar->addAction(a);
  // The button widget exists only once the action is on the bar, so its name and control id are
  // set after addAction.
  if (QWidget* w = bar->widgetForAction(a)) {
    w->setObjectName(QStringLiteral("cmd%1").arg(id));
    orv::SetControlId(w, id);
  }
  return a;
}

// Makes both toolbars and the status bar in their no-folder, no-link state. The update handlers
// and UpdateConfigToolbar change that state later.
void CMainFrame::CreateBars() {
  m_topToolbar = new QToolBar(QStringLiteral("Top"), this);
  m_topToolbar->setObjectName(QStringLiteral("TopToolbar"));
  orv::SetControlId(m_topToolbar, AFX_IDW_TOP_TOOLBAR);
  m_topToolbar->setMovable(false);
  m_topToolbar->setFloatable(false);
  m_topToolbar->setIconSize(QSize(orv::kTopButtonWidth, orv::kTopButtonHeight));
  m_topToolbar->setStyleSheet(QStringLiteral("QToolBar { background: #101012; border: 0; }"));
  for (const ButtonDef& b : kTopButtons) {
    if (!b.id)
      m_topToolbar->addSeparator();
    else
      AddToolbarButton(m_topToolbar, b.id, orv::TopToolbarIcon(b.image), b.text);
  }
  addToolBar(Qt::TopToolBarArea, m_topToolbar);
  // Puts the ICF toolbar on a row of its own below the top one.
  addToolBarBreak(Qt::TopToolBarArea);

  m_icfToolbar = new CCfgToolbar(this);
  orv::SetControlId(m_icfToolbar, AFX_IDW_ICF_TOOLBAR);
  m_icfToolbar->clear();  // the frame's own command actions take the buttons' places
  m_icfToolbar->setMovable(false);
  m_icfToolbar->setFloatable(false);
  m_icfToolbar->setIconSize(QSize(orv::kIcfButtonSize, orv::kIcfButtonSize));
  m_icfToolbar->setStyleSheet(QStringLiteral("QToolBar { background: #101012; border: 0; }"));
  for (const ButtonDef& b : kIcfButtons) {
    if (!b.id) {
      QAction* separator = m_icfToolbar->addSeparator();
      // Keeps the two separators around the pin map button, which UpdateConfigToolbar hides when
      // no folder is active; the later ones stay visible.
      if (m_folderSeparators.size() < 2) m_folderSeparators.push_back(separator);
    } else {
      AddToolbarButton(m_icfToolbar, b.id, orv::IcfToolbarIcon(b.image), b.text);
    }
  }
  addToolBar(Qt::TopToolBarArea, m_icfToolbar);
  // The cast picks the CConfigDoc overload; a bare nullptr would fit the ILinkDocument one equally
  // well and not compile.
  UpdateConfigToolbar(static_cast<CConfigDoc*>(nullptr));

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  orv::SetControlId(statusBar(), AFX_IDW_STATUS_BAR);
  SetIndicators({{ID_INDICATOR_DIRTY, "Clean"},
                 {orvfw::ID_INDICATOR_CAPS, "CAP"},
                 {orvfw::ID_INDICATOR_NUM, "NUM"},
                 {orvfw::ID_INDICATOR_SCRL, "SCRL"}});
  // Records the picture the button starts with in m_onlineImage, so that SetOnlineImage can skip a
  // later request for the same one.
  SetOnlineImage(orv::kOnlineImageNoLink);
}

// Fills six sub-menus under one parent menu, then attaches each to its toolbar button. The order
// of the sub-menus is fixed by the indexes in kDropDowns.
void CMainFrame::BuildMenus() {
  // This menu has no parent widget, so m_menu owns it; the sub-menus are its children and go with
  // it.
  m_menu = std::make_unique<QMenu>();
  m_menu->setObjectName(QStringLiteral("Menu602"));
  struct Item {
    int id;  // 0 separator
    const char* text;
  };
  // Appends to what the menu already holds, so a menu can be filled in several steps.
  auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
    for (const Item& i : items) {
      if (!i.id)
        menu->addSeparator();
      else
        AddMenuItem(menu, i.id, i.text);
    }
  };
  // The position in this list is the sub-menu's index, used by the fill calls below and by
  // kDropDowns; reordering the titles means changing both.
  const char* titles[6] = {"File", "Toolbox", "Sync", "Help", "Datalog Setup", "Comm Debug"};
  for (int i = 0; i < 6; ++i) {
    m_subMenus[i] = m_menu->addMenu(QString::fromLatin1(titles[i]));
    m_subMenus[i]->setObjectName(QStringLiteral("SubMenu%1").arg(i));
    WatchMenu(m_subMenus[i]);
  }
  fill(m_subMenus[0], {{orvfw::ID_FILE_NEW, "Create New Global Folder"},
                       {orvfw::ID_FILE_OPEN, "Open Global Folder"},
                       {orvfw::ID_FILE_SAVE, "Save Global Folder"},
                       {orvfw::ID_FILE_SAVE_AS, "Save Global Folder As..."},
                       {orvfw::ID_FILE_CLOSE, "Close Global Folder"},
                       {0, nullptr},
                       {ID_EXPORT_LIBRARY_ICFS, "Export GF to Library ICFs"},
                       {ID_IMPORT_610, "Import Tessary 610"},
                       {ID_GF_PROPERTIES, "Global Folder Properties"},
                       {0, nullptr},
                       {orvfw::ID_FILE_PRINT, "Print"},
                       {orvfw::ID_FILE_PRINT_PREVIEW, "Print Preview"},
                       {0, nullptr},
                       {orvfw::ID_FILE_MRU_FILE1, "Recent File"}});
  AddMenuItem(m_subMenus[1], ID_ADD_ICF, "Add Individual Config");
  // A nested menu cannot be a row of a fill list, so the Toolbox menu is built in three steps: the
  // add command, this sub-menu, then the separator and Preferences.
  QMenu* remove = m_subMenus[1]->addMenu(QStringLiteral("Remove Individual Config"));
  remove->setObjectName(QStringLiteral("RemoveIcfMenu"));
  fill(remove, {{ID_REMOVE_IO, "Inputs/Outputs"},
                {ID_REMOVE_BOOST, "Boost"},
                {ID_REMOVE_WM, "Water/Methanol"},
                {ID_REMOVE_NITROUS, "Nitrous"},
                {ID_REMOVE_TRANSMISSION, "Transmission"},
                {ID_REMOVE_DBW, "Drive By Wire"},
                {ID_REMOVE_TRACTION, "Traction"}});
  fill(m_subMenus[1], {{0, nullptr}, {ID_PREFERENCES, "Preferences"}});
  fill(m_subMenus[2], {{ID_GET_ECU_INFO, "Get ECU Info"},
                       {ID_GET_EXT_ECU_INFO, "Get Extended ECU Info"},
                       {0, nullptr},
                       {ID_TPS_AUTOSET, "TPS Autoset"},
                       {ID_STATIC_TIMING, "Enable Static Timing Check"},
                       {0, nullptr},
                       {ID_SET_PASSWORD, "Set Password"},
                       {ID_CLEAR_PASSWORD, "Clear Password"},
                       {0, nullptr},
                       {ID_UPGRADE_FIRMWARE, "Upgrade Firmware"},
                       {ID_RELOAD_ECU_CONFIG, "Reload Previous ECU Config"},
                       {ID_SEND_ENGINEERING, "Send Engineering"},
                       {ID_GET_ENGINEERING, "Get Engineering"}});
  fill(m_subMenus[3], {{ID_HELP_CONTENTS, "Contents"},
                       {ID_HELP_SEARCH, "Search"},
                       {orvfw::ID_HELP_INDEX, "Index"},
                       {0, nullptr},
                       {orvfw::ID_APP_ABOUT, "About Orvane EFI"}});
  fill(m_subMenus[4], {{ID_OPEN_DATA_LOG, "Open Data Log"},
                       {ID_OPEN_SYSTEM_LOG, "Open System Log"},
                       {ID_ENABLE_OVERLAYS, "Enable Overlays"},
                       {ID_SETUP_ECU_LOGGING, "Setup ECU Logging"},
                       {ID_DOWNLOAD_ECU_LOGS, "Download ECU Datalogs"},
                       {ID_UPGRADE_LOGFILES, "Upgrade Logfiles"}});
  fill(m_subMenus[5], {{ID_TEST_CONNECTION, "Test Connection"},
                       {0, nullptr},
                       {ID_SEND_ALL, "Send All to ECU"},
                       {ID_RETRIEVE_ALL, "Retrieve All From ECU"},
                       {0, nullptr},
                       {ID_SEND_PAGE, "Send Page to ECU"},
                       {ID_RETRIEVE_PAGE, "Retrieve Page From ECU"},
                       {0, nullptr},
                       {ID_COMPARE_WITH_ECU, "Compare with ECU"}});

  // The drop-down buttons: a click shows the sub-menu under the button; the
  // Sync button runs the sync on a click and shows its menu on the arrow.
  for (const DropDown& d : kDropDowns) {
    QToolButton* button = ToolButton(d.id);
    if (!button) continue;
    // setMenu does not take ownership; the sub-menu still belongs to m_menu.
    button->setMenu(m_subMenus[d.subMenu]);
    button->setPopupMode(d.id == ID_SYNC_WITH_ECU ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    // The open menu takes the mouse, so the button never hears that it left:
    // once the menu has closed, the button drops its pressed and hot look.
    connect(m_subMenus[d.subMenu], &QMenu::aboutToHide, button, [button] {
      // The zero delay lets the menu finish closing before the pointer's place is tested. The
      // button is the timer's context, so the call is dropped if the button goes first.
      QTimer::singleShot(0, button, [button] { ClearButtonHighlight(*button); });
    });
  }
}

// Pairs handlers with update handlers. Where an operation is a hook, both test it: the update
// handler to grey the command, the handler because it may be run before a refresh has done so.
void CMainFrame::RegisterCommands() {
  for (int id : {ID_GF_FUNCTIONS, ID_ICF_FUNCTIONS, ID_GET_HELP, ID_DATALOG_SETUP, ID_COMM_DEBUG})
    OnCommand(id, [this, id] { ShowDropDownMenu(id); });

  OnCommand(ID_SYNC_WITH_ECU, [this] { OnSyncWithEcu(); });
  OnUpdateCommandUI(ID_SYNC_WITH_ECU, [this](CCmdUI& ui) { ui.Enable(LinkAvailable() && m_hooks.compareWithEcu); });

  OnCommand(ID_TOGGLE_ONLINE, [this] { OnToggleOnline(); });
  // Besides enabling and checking the button, this refresh also chooses its picture, so the icon
  // follows the link without a separate notification.
  OnUpdateCommandUI(ID_TOGGLE_ONLINE, [this](CCmdUI& ui) {
    // Going offline always works; going online needs the sync dialog.
    ui.Enable(LinkAvailable() && (Link().IsOnline() || m_hooks.compareWithEcu));
    ui.SetCheck(IsEcuOnline() ? 1 : 0);
    // An open link is tested first: with none open the no-link picture is shown whatever the
    // online flag says.
    SetOnlineImage(!LinkOpen() ? orv::kOnlineImageNoLink
                               : (Link().IsOnline() ? orv::kOnlineImageOnline : orv::kOnlineImageOffline));
  });

  OnCommand(ID_TOGGLE_LOGGING, [this] {
    // Stopping a running log needs no ECU, so FindEcu is skipped then and cannot raise its "no
    // ECU" message; starting one needs the link open.
    if (Link().IsPcLogging() || FindEcu()) Link().ToggleLogging();
  });
  OnUpdateCommandUI(ID_TOGGLE_LOGGING, [this](CCmdUI& ui) {
    ui.Enable(LinkAvailable());
    ui.SetCheck(Link().IsPcLogging() ? 1 : 0);
  });

  OnCommand(ID_TOGGLE_GAUGE_PANEL, [this] {
    if (m_hooks.openGaugePanel) m_hooks.openGaugePanel();
  });
  // Needs the ECU online, not merely a link that is available, unlike the logging button.
  OnUpdateCommandUI(ID_TOGGLE_GAUGE_PANEL,
                    [this](CCmdUI& ui) { ui.Enable(IsEcuOnline() && m_hooks.openGaugePanel); });
  OnCommand(ID_TOGGLE_STRIP_CHART, [this] { OnToggleStripChart(); });
  OnUpdateCommandUI(ID_TOGGLE_STRIP_CHART,
                    [this](CCmdUI& ui) { ui.Enable(IsEcuOnline() && m_hooks.createStripChart); });

  OnCommand(ID_GET_ECU_INFO, [this] {
    // FindEcu may open the port at this moment, so the requests are queued only after it
    // succeeded.
    if (FindEcu()) CEcuSettings::QueueIdentity(Link());
  });
  OnUpdateCommandUI(ID_GET_ECU_INFO, [this](CCmdUI& ui) { ui.Enable(LinkAvailable()); });
  OnCommand(ID_GET_EXT_ECU_INFO, [this] {
    if (FindEcu()) CEcuSettings::QueueExtendedInfo(Link());
  });
  OnUpdateCommandUI(ID_GET_EXT_ECU_INFO, [this](CCmdUI& ui) { ui.Enable(LinkAvailable()); });

  // Operations of the link that need the link open (and their own dialog).
  // The static timing check is not among them: only a Global Folder window
  // offers it, while the link is busy.
  auto linkOp = [this](int id, std::function<void()> LinkOperationHooks::*hook) {
    // The member pointer names a field of m_hooks, not its present content, so a hook installed or
    // replaced later is the one that runs.
    OnCommand(id, [this, hook] {
      // The hook is tested before FindEcu, so that a missing operation neither opens a port nor
      // tells the user that no ECU was found.
      if (m_hooks.*hook && FindEcu()) (m_hooks.*hook)();
    });
    OnUpdateCommandUI(id, [this, hook](CCmdUI& ui) { ui.Enable(LinkAvailable() && static_cast<bool>(m_hooks.*hook)); });
  };
  linkOp(ID_TPS_AUTOSET, &LinkOperationHooks::runTpsAutoset);
  linkOp(ID_UPGRADE_FIRMWARE, &LinkOperationHooks::upgradeFirmware);
  // These two share one hook that takes the mode as an argument, so they do not fit linkOp, which
  // expects a hook without arguments.
  for (int mode : {1, 0}) {
    const int id = mode ? ID_SET_PASSWORD : ID_CLEAR_PASSWORD;
    OnCommand(id, [this, mode] {
      if (m_hooks.runPassword && FindEcu()) m_hooks.runPassword(mode);
    });
    OnUpdateCommandUI(id, [this](CCmdUI& ui) { ui.Enable(LinkAvailable() && m_hooks.runPassword); });
  }
  // Offline operations: the link open, offline and not PC logging.
  auto offlineOp = [this](int id, std::function<void()> LinkOperationHooks::*hook) {
    OnCommand(id, [this, hook] {
      if (m_hooks.*hook && FindEcu()) (m_hooks.*hook)();
    });
    // Stricter than linkOp: being online or logging on the PC disables the command even though the
    // link is available.
    OnUpdateCommandUI(id, [this, hook](CCmdUI& ui) {
      ui.Enable(LinkAvailable() && !Link().IsOnline() && !Link().IsPcLogging() && static_cast<bool>(m_hooks.*hook));
    });
  };
  offlineOp(ID_RELOAD_ECU_CONFIG, &LinkOperationHooks::reloadLastConfig);
  offlineOp(ID_DOWNLOAD_ECU_LOGS, &LinkOperationHooks::runEcuDatalogDialog);

  OnCommand(ID_SEND_ENGINEERING, [this] { OnSendEngineering(); });
  OnCommand(ID_GET_ENGINEERING, [this] { OnGetEngineering(); });
  OnCommand(ID_TEST_CONNECTION, [this] { Link().QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true); });
  OnCommand(ID_PREFERENCES, [this] { OnPreferences(); });
  OnCommand(ID_ENABLE_OVERLAYS, [this] { OnToggleOverlay(); });
  // The text says what a click will do, not the present state: while the overlay is on, the item
  // reads "Remove Overlay" and is checked.
  OnUpdateCommandUI(ID_ENABLE_OVERLAYS, [](CCmdUI& ui) {
    ui.SetText(Prefs().ActivateOverlay ? "Remove Overlay" : "Activate Overlay");
    ui.SetCheck(Prefs().ActivateOverlay ? 1 : 0);
  });
  OnCommand(ID_UPGRADE_LOGFILES, [this] {
    if (m_hooks.upgradeLogfiles) m_hooks.upgradeLogfiles();
  });
  // Depends on the hook alone; no link is needed.
  OnUpdateCommandUI(ID_UPGRADE_LOGFILES, [this](CCmdUI& ui) { ui.Enable(static_cast<bool>(m_hooks.upgradeLogfiles)); });

  OnCommand(ID_HELP_CONTENTS, [] { orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::DisplayToc); });
  OnCommand(orvfw::ID_HELP_INDEX, [] { orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::DisplayIndex); });
  OnCommand(ID_HELP_SEARCH, [] { orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::DisplaySearch); });
  OnCommand(orvfw::ID_CONTEXT_HELP, [this] { OnContextHelp(); });
  // F1 asks the page or pane around the focus first.
  OnCommand(orvfw::ID_HELP, [] {
    // Climbs outwards from the focus: a page that declines passes the question to the nearest one
    // around its parent. The climb ends when one answers, when none is left, or when a helper is
    // not itself a widget; the general help topic then opens.
    for (IContextHelp* help = FindContextHelp(QApplication::focusWidget()); help;) {
      if (help->OnHelpInfo()) return;
      auto* w = dynamic_cast<QWidget*>(help);
      help = w ? FindContextHelp(w->parentWidget()) : nullptr;
    }
    orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::DisplayTopic);
  });
  for (int id : {orvfw::ID_HELP_FINDER, orvfw::ID_DEFAULT_HELP})
    OnCommand(id, [] { orv::HtmlHelp(CPrefs::GetHelpFilePath(), orv::HelpCommand::DisplayTopic); });
}

// ---- The link ----

CConfigDoc* CMainFrame::GetActiveConfigDoc() const { return dynamic_cast<CConfigDoc*>(GetActiveDocument()); }

// False covers three cases alike: no document, no retrieve operation installed, or a retrieve that
// did not complete.
bool CMainFrame::RetrieveFromEcu(CConfigDoc* doc) {
  if (!doc || !m_hooks.retrieveFromEcu) return false;
  return m_hooks.retrieveFromEcu(doc);
}

// ---- Commands ----

QToolButton* CMainFrame::ToolButton(int commandId) const {
  // The cast gives both elements the same type, which the list needs. A bar that has not been made
  // yet is skipped.
  for (QToolBar* bar : {m_topToolbar, static_cast<QToolBar*>(m_icfToolbar)}) {
    if (!bar) continue;
    for (QAction* a : bar->actions())
      if (CommandIdOf(a) == commandId) return qobject_cast<QToolButton*>(bar->widgetForAction(a));
  }
  // No button has this command; callers must be ready for null.
  return nullptr;
}

QMenu* CMainFrame::DropDownMenu(int index) const { return index >= 0 && index < 6 ? m_subMenus[index] : nullptr; }

// Opens the menu of a drop-down command when the command is run rather than its arrow or button
// clicked. Ids outside kDropDowns do nothing.
void CMainFrame::ShowDropDownMenu(int buttonId) {
  for (const DropDown& d : kDropDowns) {
    if (d.id != buttonId) continue;
    QToolButton* button = ToolButton(buttonId);
    // A hidden button has no place on screen to open a menu under.
    if (button && button->isVisible()) button->showMenu();
    return;
  }
}

// Three paths: online goes offline at once; with a folder, a compare must succeed first; without
// one, a new folder is read from the ECU first.
void CMainFrame::OnToggleOnline() {
  const bool online = IsEcuOnline();
  // Going offline must work even when the ECU has vanished, so the search is made only on the way
  // online.
  if (!online && !FindEcu()) return;
  CConfigDoc* doc = GetActiveConfigDoc();
  if (online) {
    Link().ToggleOnline();
  } else if (doc) {
    // The ECU and the folder are compared first; only a sync that ended with
    // OK takes the link online.
    if (m_hooks.compareWithEcu && m_hooks.compareWithEcu(doc) && !Link().IsOnline()) {
      // The state was tested again just before, because this call flips it: had the link gone
      // online while the dialog was open, a blind toggle would take it offline.
      Link().ToggleOnline();
      // The first live frame is asked for once the link is online, for the folder that was
      // compared.
      Link().Live().QueueLiveFrame(EcuLink().LinkDocument(doc));
    }
  } else {
    // No folder: the ECU's configuration is read into a new one, and the link
    // goes online only when that retrieve succeeded.
    bool retrieved = false;
    CConfigDoc* made = DownloadEcuConfig(&retrieved);
    // A folder can have been made although the retrieve failed, so both results are needed before
    // the link goes online.
    if (made && retrieved && !Link().IsOnline()) {
      Link().ToggleOnline();
      Link().Live().QueueLiveFrame(EcuLink().LinkDocument(made));
    }
  }
  // Shows the new state on the buttons at once instead of at the next idle refresh.
  OnIdleUpdate();
}

// Unlike OnToggleOnline this does not take the link online afterwards, so the compare's result is
// not used.
void CMainFrame::OnSyncWithEcu() {
  if (IsEcuOnline()) return;
  if (!FindEcu()) return;
  if (CConfigDoc* doc = GetActiveConfigDoc()) {
    if (m_hooks.compareWithEcu) m_hooks.compareWithEcu(doc);
    return;
  }
  if (orv::MessageBox("Would you like to open the current ECU config?", "Orvane EFI Sync", orv::MB_YESNO) ==
      orv::IDYES)
    DownloadEcuConfig(nullptr);
}

// Makes the chart on first use; later calls bring the existing one forward and do not close it.
void CMainFrame::OnToggleStripChart() {
  // m_stripChart is a plain frame pointer and cannot show that its window was destroyed. For a
  // frame that is a QObject, m_stripChartWindow has to be set as well; any other frame counts as
  // present while the pointer is set.
  const bool exists = m_stripChart && (!m_stripChartIsWindow || m_stripChartWindow);
  if (exists) {
    auto* window = dynamic_cast<QWidget*>(m_stripChart);
    // A chart that was hidden comes back maximised; a visible one is activated as it stands.
    m_stripChart->ActivateFrame(window && !window->isVisible() ? FrameShow::Maximized : FrameShow::Default);
    return;
  }
  m_stripChart = nullptr;
  if (!m_hooks.createStripChart) return;
  CDocFrame* frame = m_hooks.createStripChart(GetActiveConfigDoc());
  if (!frame) return;
  m_stripChart = frame;
  // The link feeds the chart directly; a chart window that goes is forgotten.
  ILiveStripChart* chart = dynamic_cast<ILiveStripChart*>(frame);
  // Null when the frame cannot take live data; the link then has no chart to feed.
  Link().Live().SetStripChartFrame(chart);
  if (auto* window = dynamic_cast<QObject*>(frame); window && chart)
    connect(window, &QObject::destroyed, this, [this, chart] {
      // Clears the link's pointer only if it is still this chart, since a newer one may have taken
      // its place. The old pointer is compared but not used, as its object is already being
      // destroyed.
      if (Link().Live().StripChartFrame() == chart) Link().Live().SetStripChartFrame(nullptr);
    });
  auto* object = dynamic_cast<QObject*>(frame);
  // Remembers which test of existence applies at the next call: a frame that is not a QObject
  // cannot be tracked through m_stripChartWindow.
  m_stripChartIsWindow = object != nullptr;
  m_stripChartWindow = object;
}

void CMainFrame::OnPreferences() {
  CDlgPrefs dlg(this);
  // The dialog's result is not looked at, so the pin map check below also runs after a cancel.
  dlg.DoModal();
  if (CConfigDoc* doc = GetActiveConfigDoc(); doc && doc->IoMgr().HasIoOnMissingConnectors())
    orv::MessageBox(
        "Warning: Inputs or Outputs Pin-Mapped to non-available connector.\nThis must be fixed before syncing.",
        "Pin Map Problem", orv::MB_ICONEXCLAMATION);
}

void CMainFrame::OnSendEngineering() {
  CConfigDoc* doc = GetActiveConfigDoc();
  if (!doc) return;
  // The whole block is read before the folder's copy changes: a missing or
  // short file leaves the folder as it was and sends nothing.
  std::string cause;
  // Empty when the file could not be read in full; cause then holds the reason shown to the user.
  const std::optional<EngineeringBlock> block = ReadEngineeringFile(CPrefs::GetEngineeringFilePath(), &cause);
  if (!block) {
    orv::MessageBox(std::string(kEngineeringError) + "\n\n" + cause, kEngineeringErrorCaption, orv::MB_ICONEXCLAMATION);
    return;
  }
  // The folder gets the new block before the message that refers to this folder is queued. The
  // folder's block must be at least as long as the one read.
  std::copy(block->begin(), block->end(), doc->EngineeringBlock().begin());
  Link().QueueMessage(kEcuEngineeringSend, 0, 0, kEngineeringBlockSize, EcuLink().LinkDocument(doc), true);
}

// Only queues the request; the block has not arrived when this returns. Without an active folder
// there is nowhere to put it, and nothing is sent.
void CMainFrame::OnGetEngineering() {
  if (CConfigDoc* doc = GetActiveConfigDoc())
    Link().QueueMessage(kEcuEngineeringRetrieve, 0, 0, kEngineeringBlockSize, EcuLink().LinkDocument(doc), true);
}

// The preference is flipped before the views are told, so they see the new value when they redraw.
void CMainFrame::OnToggleOverlay() {
  Prefs().ActivateOverlay = !Prefs().ActivateOverlay;
  if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, kHintOverlaySwitched);
}

// Starts a one-shot help mode: the filter on the application sees events for all its widgets until
// a click or Escape ends it.
void CMainFrame::OnContextHelp() {
  // A second start would stack another override cursor, and the end of the mode takes off just
  // one.
  if (m_contextHelp) return;
  m_contextHelp = true;
  qApp->installEventFilter(this);
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (!m_contextHelp) return CMDIFrameWnd::eventFilter(watched, event);
  // Undoes exactly what OnContextHelp set up: the flag, the filter and the cursor.
  auto end = [this] {
    m_contextHelp = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  };
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    end();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // The mode ends before any help is shown, so clicks made while the help is open work normally
    // again.
    end();
    // Every click gets an answer: the help of what was clicked, or a pop-up
    // saying there is none.
    bool answered = false;
    if (auto* button = qobject_cast<QToolButton*>(watched); button && button->defaultAction()) {
      // A toolbar button asks for its command's topic.
      const unsigned helpId = static_cast<unsigned>(orvfw::HID_BASE_COMMAND + CommandIdOf(button->defaultAction()));
      // A toolbar button without a topic leaves answered false and gets the pop-up below.
      if (!ToolbarHelpTopic(helpId).empty()) {
        WinHelp(helpId, HELP_CONTEXT);
        answered = true;
      }
    } else if (auto* widget = qobject_cast<QWidget*>(watched)) {
      // A page or pane answers for what is under the mouse.
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // The helper must be a widget too, because the hit test takes a position in its own
      // coordinates; a result of zero means it had nothing for that spot.
      if (IContextHelp* help = FindContextHelp(widget))
        if (auto* target = dynamic_cast<QWidget*>(help)) answered = help->OnHelpHitTest(target->mapFromGlobal(global)) != 0;
    }
    if (!answered) orv::HtmlHelp(std::string(), orv::HelpCommand::TextPopup, 0);
    // The click is used up by the help, so the thing clicked does not also run its command.
    return true;
  }
  return CMDIFrameWnd::eventFilter(watched, event);
}

// Empty means there is no topic; WinHelp and the help mode both rely on that.
std::string CMainFrame::ToolbarHelpTopic(unsigned helpId) {
  for (const HelpTopic& t : kToolbarHelp)
    if (t.helpId == helpId) return t.topic;
  return {};
}

void CMainFrame::WinHelp(unsigned data, unsigned command) {
  if (command != HELP_CONTEXT) return;
  const std::string topic = ToolbarHelpTopic(data);
  if (topic.empty()) return;
  // For 98330 this opens the help file's path followed by "::/definitions/gf_toolbar.htm#Fuel".
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/definitions/" + topic);
}

void CMainFrame::SetOnlineImage(int image) {
  // The update handler asks at each refresh, so an unchanged picture returns here without making a
  // new icon.
  if (image == m_onlineImage) return;
  m_onlineImage = image;
  GetCommandAction(ID_TOGGLE_ONLINE)->setIcon(orv::TopToolbarIcon(image));
}

// Passes the toolbar one flag per slot, or null for no folder, which is a different state from a
// folder with no flags set.
void CMainFrame::UpdateConfigToolbar(CConfigDoc* doc) {
  if (!m_icfToolbar) return;
  for (QAction* separator : m_folderSeparators) separator->setVisible(doc != nullptr);
  if (!doc) {
    m_icfToolbar->UpdateIcfButtons(nullptr);
    return;
  }
  IcfPresentFlags present;
  // The bit number is the slot, and kSlotTypes gives its ICF: bit 5 is set when the folder holds
  // an Inputs/Outputs ICF. The table and the slots must keep the same order.
  for (int slot = 0; slot < IcfSlotCount; ++slot) present.set(slot, doc->IsIcfPresent(kSlotTypes[slot]));
  m_icfToolbar->UpdateIcfButtons(&present);
}

// ---- ILinkShell ----

ILinkDocument* CMainFrame::GetActiveLinkDocument() { return EcuLink().LinkDocument(GetActiveConfigDoc()); }

// The link knows folders only as ILinkDocument; this turns its document back into the CConfigDoc
// the toolbar code needs.
void CMainFrame::UpdateConfigToolbar(ILinkDocument* document) {
  UpdateConfigToolbar(EcuLink().DocumentOf(document));
}

void CMainFrame::OnLiveFrame() {
  if (m_hooks.liveFrame) m_hooks.liveFrame();
}

void CMainFrame::OnOnlineChanged(bool online) {
  // Only going offline matters here: the gauge panel closes with it, while opening the panel is
  // left to its own command.
  if (!online && m_hooks.closeGaugePanel) m_hooks.closeGaugePanel();
}

// Refreshes the commands straight away, so those that need the link are greyed as soon as it is
// lost.
void CMainFrame::OnLinkLost() { OnIdleUpdate(); }

// ---------------------------------------------------------------------------

CMainFrame* GetMainFrame() {
  CWinApp* app = AfxGetApp();
  // Null while there is no application object, or when its main window is not set or is of another
  // type; callers must test for it.
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// Answers false when there is no main frame, so it can be asked at start-up and shutdown too.
bool IsEcuBusy() {
  CMainFrame* frame = GetMainFrame();
  return frame && frame->IsEcuBusy();
}
