#pragma once
// What the running program needs to reach the ECU, made and held in one
// place for the main frame: the link's clock and its two timers (121 the
// reply time-out, 122 the poll of the HID bridge), the link itself, the
// transports it chooses between, the adapter the Global Folders see, the
// sync dialog, and the device arrivals and removals that make the link
// choose again.

#include <QMetaObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "comms/comm_controller.h"
#include "comms/config_link.h"
#include "comms/link_system.h"
#include "comms/opsui/linkhooks.h"

class CDlgECUSync;
class CLinkPorts;
class QWidget;

namespace orv {
class DeviceMonitor;
class SerialDeviceList;
struct DeviceEvent;
}  // namespace orv

// A timer of the link (121 or 122) in the window's event loop; when it fires
// `fire` runs.
class CFrameTimer final : public ILinkTimer {
 public:
  CFrameTimer(QObject& context, std::function<void()> fire, bool singleShot);
  void Start(int milliseconds) override;
  void Stop() override { m_timer.stop(); }
  bool IsActive() const { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

class CLinkHost {
 public:
  // `shell`: the main frame as the link sees it; `window`: the frame's window
  // (the timers' and the sync dialog's owner); `monitor`: device arrival and
  // removal (not owned; none: the system's udev monitor, when it can be
  // started); `refreshCommands` runs when the link's state changed under
  // the commands.
  CLinkHost(ILinkShell& shell, QWidget& window, orv::DeviceMonitor* monitor, std::function<void()> refreshCommands);
  ~CLinkHost();
  CLinkHost(const CLinkHost&) = delete;
  CLinkHost& operator=(const CLinkHost&) = delete;

  // The frame goes: device events and timers stop, the Global Folders fall
  // back to the link that does nothing, and the link lets go of the
  // transports, the frame and the sync dialog (the link itself stays until
  // the host goes). Done once; the destructor does it too.
  void Shutdown();

  CCommController& Link() { return m_link; }
  const CCommController& Link() const { return m_link; }
  CCommEcuLink& EcuLink() { return m_ecuLink; }
  ILinkTimer& PollTimer() { return m_pollTimer; }
  CDlgECUSync* SyncDialog() const { return m_syncDialog.get(); }
  // The sync dialog, and the Sync and Online operations on it.
  void InstallSyncOperations(LinkOperationHooks& hooks);

  // ---- Transports ----
  // The transports the link chooses between (not owned; null: none, so no
  // link is ever open).
  void SetLinkPorts(ILinkPorts* ports);
  // The machine's own transports: the USB serial bridge and the HID bridge.
  void UseSystemPorts();
  // Lets the link choose its transport again (closing the port when none is
  // found); answers whether a link is open.
  bool ChooseTransport();
  // Before an ECU operation: true when a link is open or can be opened now;
  // otherwise the user is told that no ECU was found.
  bool FindEcu();
  bool LinkOpen() const;
  bool LinkAvailable() const;
  bool IsEcuOnline() const;
  bool IsEcuBusy() const;

  // ---- Events ----
  void OnTimer(int id);
  int OnSerialEvent(unsigned eventBits);
  int OnDeviceChange(unsigned event);
  void RegisterHidNotification();
  void UnregisterHidNotification();
  bool HasDeviceNotification() const { return static_cast<bool>(m_deviceNotify); }

 private:
  void OnDeviceEvent(const orv::DeviceEvent& event);

  QWidget& m_window;
  std::function<void()> m_refreshCommands;
  // The clock and the two timers come first: the link and the transports
  // hold them until their own destructors have run (the transports stop the
  // poll timer as they go), so they must be destroyed last.
  SystemLinkClock m_clock;
  CFrameTimer m_replyTimer;
  CFrameTimer m_pollTimer;
  CCommController m_link;
  ILinkPorts* m_ports = nullptr;
  std::unique_ptr<orv::SerialDeviceList> m_serialDevices;
  std::unique_ptr<CLinkPorts> m_systemPorts;
  CCommEcuLink m_ecuLink;
  std::unique_ptr<CDlgECUSync> m_syncDialog;
  orv::DeviceMonitor* m_monitor = nullptr;
  std::unique_ptr<orv::DeviceMonitor> m_ownMonitor;
  QMetaObject::Connection m_deviceNotify;
  bool m_shutDown = false;
};
