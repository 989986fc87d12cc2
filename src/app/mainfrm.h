#pragma once
// The program's main window: an MDI frame without a menu bar. Its commands
// come from the top toolbar, the ICF toolbar, drop-down menus under toolbar
// buttons and the accelerators. It holds the ECU link for the whole run
// (CLinkHost: the link, its timers, transports and device events) and
// decides from the link's state which commands are enabled.

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/link_host.h"
#include "comms/opsui/linkhooks.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/config_link.h"
#include "comms/link_system.h"
#include "platform/framework/ui/mdiframe.h"

class CCfgToolbar;
class CConfigDoc;
class CDlgECUSync;
class CLinkPorts;
class QMenu;
class QToolBar;
class QToolButton;

namespace orv {
class DeviceMonitor;
class SerialDeviceList;
struct DeviceEvent;
}  // namespace orv

// The MDI client's background: the 1024 x 768 picture 823 unscaled on black,
// centred in a larger client, its top-left part in a smaller one.
class CMDIClientWnd : public QObject {
  Q_OBJECT
 public:
  explicit CMDIClientWnd(QObject* parent = nullptr);
  // Takes over the painting of the MDI area's viewport.
  bool SubclassWindow(QWidget* viewport);
  // Where the picture's top-left corner goes in a client of `client` size.
  static QPoint PictureOrigin(QSize client, QSize picture);
  // Draws the background of a client of `client` size.
  static void PaintBackground(QPainter& p, QSize client);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_viewport;
};

class CMainFrame : public CMDIFrameWnd, public ILinkShell {
  Q_OBJECT
 public:
  // `monitor`: device arrival and removal (not owned); none: the system's
  // udev monitor, when it can be started.
  explicit CMainFrame(orv::DeviceMonitor* monitor = nullptr, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // ---- The link ----
  CCommController& Link() { return m_host.Link(); }
  CCommEcuLink& EcuLink() { return m_host.EcuLink(); }
  // The transports the link chooses between (not owned; null: none, so no
  // link is ever open). Serial data arrival reaches OnSerialEvent(1); the HID
  // bridge is polled by PollTimer() (timer 122).
  void SetLinkPorts(ILinkPorts* ports) { m_host.SetLinkPorts(ports); }
  // The machine's own transports: the USB serial bridge and the HID bridge.
  void UseSystemPorts() { m_host.UseSystemPorts(); }
  void SetOperationHooks(LinkOperationHooks hooks) { m_hooks = std::move(hooks); }
  const LinkOperationHooks& Hooks() const { return m_hooks; }
  ILinkTimer& PollTimer() { return m_host.PollTimer(); }

  // Lets the link choose its transport again (closing the port when none is
  // found); answers whether a link is open.
  bool ChooseTransport() { return m_host.ChooseTransport(); }
  // Before an ECU operation: true when a link is open or can be opened now.
  // With no bridge attached the user is told that no ECU was found and which
  // bridges were looked for; a bridge that cannot be opened has said why.
  bool FindEcu() { return m_host.FindEcu(); }

  // Link-state tests.
  bool LinkOpen() const { return m_host.LinkOpen(); }
  // The ECU commands are offered: a link is open, or the serial device named
  // by hand is there to be opened (FindEcu opens it).
  bool LinkAvailable() const { return m_host.LinkAvailable(); }
  bool IsEcuOnline() const { return m_host.IsEcuOnline(); }
  bool IsEcuBusy() const { return m_host.IsEcuBusy(); }

  // The active MDI child's document when it is a Global Folder.
  CConfigDoc* GetActiveConfigDoc() const;

  // ---- Window events of the link ----
  void OnTimer(int id) { m_host.OnTimer(id); }
  // Serial-port event bits; bit 0: data received.
  int OnSerialEvent(unsigned eventBits) { return m_host.OnSerialEvent(eventBits); }
  // Device-change events (DBT_*).
  int OnDeviceChange(unsigned event) { return m_host.OnDeviceChange(event); }
  void RegisterHidNotification() { m_host.RegisterHidNotification(); }
  void UnregisterHidNotification() { m_host.UnregisterHidNotification(); }
  bool HasDeviceNotification() const { return m_host.HasDeviceNotification(); }

  // ---- Commands ----
  void ShowDropDownMenu(int buttonId);
  void OnToggleOnline();
  void OnSyncWithEcu();
  void OnToggleStripChart();
  void OnPreferences();
  void OnSendEngineering();
  void OnGetEngineering();
  void OnToggleOverlay();
  void OnContextHelp();
  bool InContextHelpMode() const { return m_contextHelp; }
  // Help for a toolbar command: `data` is 65536 plus the command id.
  void WinHelp(unsigned data, unsigned command);
  // The topic of a toolbar command's help id, empty when it has none.
  static std::string ToolbarHelpTopic(unsigned helpId);
  // Runs the retrieve-all dialog on `doc`; false when it failed or is not available.
  bool RetrieveFromEcu(CConfigDoc* doc);

  // The ICF toolbar follows the Global Folder's ICFs (none: no folder).
  void UpdateConfigToolbar(CConfigDoc* doc);

  // ---- Bars ----
  CCfgToolbar* IcfToolbar() const { return m_icfToolbar; }
  QToolBar* TopToolbar() const { return m_topToolbar; }
  QToolButton* ToolButton(int commandId) const;
  // Sub-menu 0 to 5 of the drop-down menu.
  QMenu* DropDownMenu(int index) const;
  int OnlineImage() const { return m_onlineImage; }
  CMDIClientWnd& MDIClientWnd() { return m_client; }

  // ---- ILinkShell ----
  void SetLinkStatusText(const std::string& text) override { SetMessageText(text); }
  ILinkDocument* GetActiveLinkDocument() override;
  void UpdateConfigToolbar(ILinkDocument* document) override;
  void OnLiveFrame() override;
  void OnOnlineChanged(bool online) override;
  void OnLinkLost() override;
  void AddToRecentFiles(const std::string& path) override;
  void OpenDataLogFile(const std::string& path) override;

  // The sync dialog the link runs whole-folder transfers through.
  CDlgECUSync* SyncDialog() const { return m_host.SyncDialog(); }

  static constexpr const char* kEngineeringError = "Unable to open engineering ICF.";
  static constexpr const char* kEngineeringErrorCaption = "Engineering ICF Error";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateBars();
  void BuildMenus();
  void RegisterCommands();
  void SetOnlineImage(int image);
  QAction* AddToolbarButton(QToolBar* bar, int id, const QIcon& icon, const char* prompt);

  // The link comes first: it outlives everything else of the frame.
  CLinkHost m_host;
  LinkOperationHooks m_hooks;

  CMDIClientWnd m_client;
  CCfgToolbar* m_icfToolbar = nullptr;
  QToolBar* m_topToolbar = nullptr;
  std::unique_ptr<QMenu> m_menu;  // menu 602; its six sub-menus are children
  QMenu* m_subMenus[6] = {};
  // The separators after the ICF buttons and after the pin-map button, shown with them.
  std::vector<QAction*> m_folderSeparators;
  int m_onlineImage = -1;


  // The strip chart's frame once made; a window is watched so that a closed
  // one is made again.
  CDocFrame* m_stripChart = nullptr;
  QPointer<QObject> m_stripChartWindow;
  bool m_stripChartIsWindow = false;

  bool m_contextHelp = false;
};

// A drop-down button whose menu has closed: not pressed, and not hot unless
// the mouse is really over it.
void ClearButtonHighlight(QToolButton& button);

// The main frame of the running application, or null.
CMainFrame* GetMainFrame();
// Link open and (online or PC logging); false without a main frame.
bool IsEcuBusy();
