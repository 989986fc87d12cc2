/*
 * Owns the firmware, log and settings operations with their dialogs and connects them to the link.
 * Once installed, the link's operations start at the settings, go on to the logs, then the
 * firmware, and end at whatever the link had before. The hooks lead the other way, from the main
 * frame's commands into the dialogs and operations.
 */
#include "comms/opsui/ecu_operations.h"

#include "comms/comm_controller.h"
#include "comms/opsui/dlgecudatalog.h"
#include "comms/opsui/dlgflash.h"
#include "comms/opsui/settingsdlgs.h"

// The dialogs and the timer callback refer to the operations, which are declared earlier in the
// class and therefore built first and destroyed last.
CEcuOperations::CEcuOperations(CCommController& link, ILinkClock* clock)
    : m_link(link),
      m_firmware(link),
      m_logs(link),
      m_settings(link),
      m_waitTimer([this] { m_firmware.OnWaitElapsed(); }),
      m_flashDlg(std::make_unique<CDlgFlash>(m_firmware, clock)),
      m_datalogDlg(std::make_unique<CDlgECUDatalog>(link, m_logs)),
      m_passwordDlg(std::make_unique<CDlgECUPassword>(m_settings)),
      m_staticDlg(std::make_unique<CDlgStaticTiming>(link, m_settings)),
      m_tpsDlg(std::make_unique<CDlgTPSAutoset>(m_settings)) {
  m_firmware.SetWaitTimer(&m_waitTimer);
  m_firmware.SetDialog(m_flashDlg.get());
  m_logs.SetDialog(m_datalogDlg.get());
  m_settings.SetPasswordDialog(m_passwordDlg.get());
}

CEcuOperations::~CEcuOperations() {
  m_waitTimer.Stop();
  m_firmware.SetWaitTimer(nullptr);  // the timer goes before the upgrade does
  // Without Install the link holds none of these pointers, so there is nothing to take back.
  if (!m_installed) return;
  // The former operations return only if this chain is still at the head; a later replacement is
  // left in place.
  if (m_link.GetOperations() == &m_settings) m_link.SetOperations(m_firmware.Next());
  m_link.SetFlashDialog(nullptr);
  m_link.SetDatalogDialog(nullptr);
  m_link.SetPasswordDialog(nullptr);
  m_link.SetStaticTimingDialog(nullptr);
  m_link.SetTpsAutosetDialog(nullptr);
}

void CEcuOperations::SetCloseAll(std::function<void()> closeAll) { m_firmware.SetCloseAll(std::move(closeAll)); }

void CEcuOperations::SetOpenLog(std::function<void(const std::string&)> open) { m_logs.SetOpenLog(std::move(open)); }

void CEcuOperations::Install(LinkOperationHooks& hooks) {
  // The chain is built once. A second pass would make m_settings the firmware's next link and
  // close the chain into a loop.
  if (!m_installed) {
    m_firmware.SetNext(m_link.GetOperations());
    m_logs.SetNext(&m_firmware);
    m_settings.SetNext(&m_logs);
    m_link.SetOperations(&m_settings);
    m_link.SetFlashDialog(m_flashDlg.get());
    // The link reports to the logs object here, not to the dialog, which the constructor attached
    // to it; the password dialog is joined likewise through the settings.
    m_link.SetDatalogDialog(&m_logs);
    m_link.SetPasswordDialog(&m_settings);
    m_link.SetStaticTimingDialog(m_staticDlg.get());
    m_link.SetTpsAutosetDialog(m_tpsDlg.get());
    m_installed = true;
  }
  // Filled on every call, even when already installed. The hooks capture this object, so they must
  // not be called after it is gone.
  hooks.upgradeFirmware = [this] { UpgradeFirmware(); };
  hooks.runEcuDatalogDialog = [this] { RunEcuDatalogDialog(); };
  hooks.runPassword = [this](int mode) { RunPasswordDialog(mode != 0); };
  hooks.runStaticTiming = [this] { RunStaticTimingDialog(); };
  hooks.runTpsAutoset = [this] { RunTpsAutosetDialog(); };
  hooks.reloadLastConfig = [this] { ReloadLastConfig(); };
}

void CEcuOperations::UpgradeFirmware() { m_firmware.UpgradeFirmware(); }

void CEcuOperations::RunEcuDatalogDialog() { m_datalogDlg->DoModal(); }

void CEcuOperations::RunPasswordDialog(bool set) {
  m_passwordDlg->SetMode(set);
  m_passwordDlg->DoModal();
}

void CEcuOperations::RunStaticTimingDialog() { m_staticDlg->DoModal(); }

void CEcuOperations::RunTpsAutosetDialog() { m_tpsDlg->DoModal(); }

void CEcuOperations::ReloadLastConfig() { m_settings.ReloadLastConfig(); }
