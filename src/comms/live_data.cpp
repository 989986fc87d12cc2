// Live data around the link: the gauge panel and strip chart it feeds, and
// the PC data log the live frames go to while logging.
#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "platform/core/prompts.h"

// ---- Live windows ----------------------------------------------------------------

void CCommController::OpenGaugePanel() {
  if (m_gaugePanel) {
    m_gaugePanel->BringToFront();
    return;
  }
  if (m_gaugeFactory) m_gaugePanel = m_gaugeFactory(*this);
}

void CCommController::GaugePanelDestroyed(ILiveGaugePanel* panel) {
  if (m_gaugePanel == panel) m_gaugePanel = nullptr;
}

void CCommController::DocumentClosing(ILinkDocument* document) {
  if (!document) return;
  ClearFrameRate();
  if (m_gaugePanel) m_gaugePanel->DropSource(document);
  if (m_stripChart) m_stripChart->DropSource(document);
  DropDocumentRequests(document);
}

// ---- PC data log -----------------------------------------------------------------

bool CCommController::StartPcLog() {
  // The log names the configuration it is taken with: the active folder's.
  ILinkDocument* document = m_shell ? m_shell->GetActiveLinkDocument() : nullptr;
  m_pcLog.SetFolderName(document ? document->LinkFolderName() : std::string());
  if (!m_pcLog.Start(CPrefs::GetDataLogsPath(), m_controllerInfo, m_ioSnapshot)) {
    Message(CPcLogWriter::kMsgLogfileError, "Logfile Error", orv::MB_ICONEXCLAMATION);
    m_pcLogging = false;
    return false;
  }
  QueueMessage(kEcuLogSnapshot, 0, 0, static_cast<std::uint32_t>(kLogIoSnapshotSize), nullptr, true);
  return true;
}

void CCommController::PcLogWriteFailed() {
  m_pcLog.CutToWholeRecords();
  Message(CPcLogWriter::kMsgLogfileError, "Logfile Error", orv::MB_ICONEXCLAMATION);
  // Logging stops as by the Datalog command (with its Save As step).
  if (m_pcLogging) ToggleLogging();
  else m_pcLog.Close();
}

void CCommController::StopPcLog() {
  const std::optional<std::string> path = m_pcLog.Finish(CPrefs::GetDataLogsPath());
  if (path && m_shell) {
    m_shell->AddToRecentFiles(*path);
    if (Preferences().AutoOpenLogfiles) m_shell->OpenDataLogFile(*path);
  }
}
