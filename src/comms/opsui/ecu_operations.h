#pragma once
// The ECU operations with their dialogs, joined to the link and to the main
// frame's command hooks:
//
//   CEcuOperations ops(frame.Link(), nullptr);
//   ops.SetCloseAll(...);   // gauge panel and every document, before a flash
//   ops.SetOpenLog(...);    // a downloaded ".dl"/".dlz" into the log viewer
//   LinkOperationHooks hooks = frame.Hooks();
//   ops.Install(hooks);
//   frame.SetOperationHooks(hooks);
//
// Install chains the operations in front of the link's current
// ILinkOperations; the destructor takes them out again.

#include <functional>
#include <memory>
#include <string>

#include "comms/opsui/linkhooks.h"
#include "comms/ecu_logs.h"
#include "comms/ecu_settings.h"
#include "comms/firmware.h"
#include "comms/link_system.h"

class CCommController;
class CDlgFlash;
class CDlgECUDatalog;
class CDlgECUPassword;
class CDlgStaticTiming;
class CDlgTPSAutoset;

class CEcuOperations {
 public:
  // `clock`: ticks of the flash dialog's estimate (null: the system clock).
  CEcuOperations(CCommController& link, ILinkClock* clock);
  ~CEcuOperations();
  CEcuOperations(const CEcuOperations&) = delete;
  CEcuOperations& operator=(const CEcuOperations&) = delete;

  void SetCloseAll(std::function<void()> closeAll);
  void SetOpenLog(std::function<void(const std::string&)> open);
  void Install(LinkOperationHooks& hooks);

  // The operations behind the hooks.
  void UpgradeFirmware();
  void RunEcuDatalogDialog();
  void RunPasswordDialog(bool set);
  void RunStaticTimingDialog();
  void RunTpsAutosetDialog();
  void ReloadLastConfig();

  CFirmwareUpgrade& Firmware() { return m_firmware; }
  CEcuLogs& Logs() { return m_logs; }
  CEcuSettings& Settings() { return m_settings; }
  CDlgFlash& FlashDialog() { return *m_flashDlg; }
  CDlgECUDatalog& DatalogDialog() { return *m_datalogDlg; }
  CDlgECUPassword& PasswordDialog() { return *m_passwordDlg; }
  CDlgStaticTiming& StaticTimingDialog() { return *m_staticDlg; }
  CDlgTPSAutoset& TpsAutosetDialog() { return *m_tpsDlg; }
  // The firmware's waits (5 s restart, 1 s before erase); tests may replace it.
  void SetWaitTimer(ILinkTimer* timer) { m_firmware.SetWaitTimer(timer); }

 private:
  CCommController& m_link;
  CFirmwareUpgrade m_firmware;
  CEcuLogs m_logs;
  CEcuSettings m_settings;
  QtReplyTimer m_waitTimer;
  std::unique_ptr<CDlgFlash> m_flashDlg;
  std::unique_ptr<CDlgECUDatalog> m_datalogDlg;
  std::unique_ptr<CDlgECUPassword> m_passwordDlg;
  std::unique_ptr<CDlgStaticTiming> m_staticDlg;
  std::unique_ptr<CDlgTPSAutoset> m_tpsDlg;
  bool m_installed = false;
};
