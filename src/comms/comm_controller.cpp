#include "comms/comm_controller.h"

#include <algorithm>

#include "shared/settings/prefs.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/link_system.h"
#include "platform/core/prompts.h"

const char* const kMsgConnectionGood = "The connection to the ECU is good";
const char* const kMsgConnectionFailed =
    "The connection to the ECU could not be confirmed, please check connections and try again.";
const char* const kMsgFirmwareTooOld =
    "The minimum ECU firmware version to operate properly is 3.0 Build 1. You must update the firmware before you "
    "will be allowed to write to (program) the ECU.";
const char* const kMsgPasswordProtected = "This operation can\x92t be performed due to password protection.";
const char* const kStatusReplyIgnored = "Unmatched Reply From ECU Ignored";

namespace {

SystemLinkClock g_systemClock;

}  // namespace

CCommController::CCommController() = default;

CCommController::~CCommController() {
  // The gauge panel goes with the link (it stores its gauges as it goes).
  if (ILiveGaugePanel* panel = m_live.GaugePanel()) panel->DestroyPanelWindow();
}

CPrefs& CCommController::Preferences() const { return PrefsOr(m_services.prefs); }

orv::IPromptService& CCommController::PromptService() const {
  return orv::PromptsOr(m_services.prompts);
}

ILinkClock& CCommController::Clock() const { return m_services.clock ? *m_services.clock : g_systemClock; }

// ---- Transports --------------------------------------------------------------

bool CCommController::ChooseTransport() { return m_services.ports && m_services.ports->ChooseTransport(); }

void CCommController::ClosePort() {
  if (m_services.ports) m_services.ports->Close();
}

std::size_t CCommController::ReadPort() {
  ILinkPorts* ports = m_services.ports;
  if (!ports) return 0;
  // A read from inside another (a message box of the decoder runs the event
  // loop) gets a buffer of its own: the outer one is still being stored.
  std::vector<std::uint8_t> nested;
  std::vector<std::uint8_t>& buffer = m_reading ? nested : m_readBuffer;
  if (buffer.empty()) buffer.resize(kReadBufferSize);
  const bool outer = !m_reading;
  m_reading = true;
  const std::size_t n = std::min(ports->Read(buffer.data(), buffer.size()), buffer.size());
  if (n > 0) m_decoder.StoreReceived(buffer.data(), n);
  if (outer) m_reading = false;
  return n;
}

bool CCommController::SetLineSettings(LinkLine line) { return m_services.ports && m_services.ports->SetLine(line); }

void CCommController::LinkLost() {
  const bool busy = m_engine.IsReplyAwaited() || m_engine.Queue().GetCount() > 0 || m_live.IsOnline() ||
                    m_live.IsPcLogging() || m_flashMode;
  ClosePort();
  m_engine.ForgetAll();
  // A reply cut off by the loss never completes; what comes after a new
  // open starts from a clean decoder.
  m_decoder.Reset();
  if (m_losingLink) {
    m_lostAgain = true;  // the loop below ends what was asked for meanwhile
    return;
  }
  m_losingLink = true;
  if (busy) m_status.SetText(EcuErrorStatusText(kEcuErrLinkLost));
  if (m_services.operations) m_services.operations->OnLinkLost();
  bool flashTold = false;
  do {
    m_lostAgain = false;
    CMessageQueue& queue = m_engine.Queue();
    if (queue.GetCount() > 0) {
      // The request awaited (or next) ends as its operation ends a failure;
      // the rest of the queue goes unsent.
      const EcuRequest failed = queue.Front();
      m_engine.ClearQueue();
      queue.Push(failed);
      flashTold = flashTold || m_flashMode || IsFirmwareCommand(failed.command);
      m_dispatcher.EndFailedRequest(kEcuErrLinkLost, failed.command, false);
    } else if (m_flashMode && !flashTold) {
      // The upgrade was echoing the boot loader or waiting for the chip.
      flashTold = true;
      if (m_services.flashDialog) m_services.flashDialog->ShowError(kEcuErrLinkLost);
    }
  } while (m_lostAgain);
  m_losingLink = false;
  if (m_live.IsOnline()) m_live.ToggleOnline();
  if (m_live.IsPcLogging()) m_live.ToggleLogging();
  if (m_services.shell) m_services.shell->OnLinkLost();
}

// ---- Status bar ----------------------------------------------------------------

void CLinkStatus::SetText(const std::string& text) {
  m_rateShown = false;
  if (ILinkShell* shell = m_link.Services().shell) shell->SetLinkStatusText(text);
}

void CLinkStatus::ShowRate(std::string text) {
  if (m_rateShown && text == m_rateText) return;
  SetText(text);
  m_rateText = std::move(text);
  m_rateShown = true;
}

void CLinkStatus::ClearRate() {
  if (m_rateShown) SetText(std::string());
}
