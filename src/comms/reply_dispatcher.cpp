/*
 * Carries the outcome of a request to dialogs, documents and the queue. A good reply enters at
 * HandleResponse, which stops the timer, tells the receiver and then lets the engine pop the
 * request and send the next. A request out of retries enters at EndFailedRequest, where flash,
 * operation, live and sync handling get their turn in that order before the general retry
 * question. Receivers are mostly told while the request is still the engine's current one, because
 * ending it clears the target document they may need.
 */
#include "comms/reply_dispatcher.h"

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "platform/core/prompts.h"

namespace {

constexpr const char* kCommError = "Communication Error";
constexpr const char* kAskRetryFlash =
    "There was a communication problem with the ECU.\nWould you like to retry or cancel the update?";
constexpr const char* kAskRetry = "There was a communication problem with the ECU.\nWould you like to retry?";

// Commands whose failure goes to the sync dialog while it runs.
bool IsSyncCommand(std::uint32_t c) {
  return c == kEcuReadClock || c == kEcuWriteClock || c == kEcuReadProfile || c == kEcuControllerInfo ||
         c == kEcuExtendedInfo || FindEcuPageCommand(c).role != EcuPageRole::None;
}

}  // namespace

// Any answer but Retry counts as Cancel. The box is modal, so the queue can change while it is
// open.
bool CReplyDispatcher::AskRetry(bool mayRetry, const char* question) {
  return mayRetry && orv::MessageBox(question, kCommError, orv::MB_RETRYCANCEL) == orv::IDRETRY;
}

// ---- Replies ---------------------------------------------------------------------

void CReplyDispatcher::HandleResponse(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                      std::uint32_t length, std::uint32_t checkValue) {
  (void)value, (void)offset, (void)length;
  // Leaves before the timer is touched: a request in flight is still waiting for its own reply and
  // must not be ended by this frame.
  if (command == kEcuGoOffline || command == kEcuNotice) return HandleUnasked(command);
  CRequestEngine& engine = m_link.Engine();
  // Stopped before anyone is told, since a message box below may stay open longer than the
  // time-out and the answered request would then be failed and sent again.
  engine.DisarmResponseTimer();
  engine.ResetErrors();
  // A live frame's reply shows the frame rate instead, right after.
  if (command != kEcuLiveFrame) m_link.Status().SetText("Message From ECU");

  switch (command) {
    case kEcuLiveFrame:
      m_link.Live().OnLiveFrameReply();
      return;
    case kEcuFirmwareErase:
    case kEcuFirmwareBlock:
      // These end themselves: the operation sends the next block.
      engine.EndSent();
      // The request must be ended by now: DoQueue sends nothing while a reply is awaited, so a
      // block queued here would stay behind.
      if (ILinkOperations* operations = m_link.Services().operations) operations->OnFirmwareReply(command);
      return;
    default:
      break;
  }
  // Must precede EndRequest, whose DoQueue replaces the current request that TellPageReply takes
  // its document from. A command neither function knows still ends its request.
  if (!TellOperation(command)) TellPageReply(command, checkValue);
  engine.EndRequest();
}

bool CReplyDispatcher::TellOperation(std::uint32_t command) {
  const LinkServices& s = m_link.Services();
  // Null outside a sync; the clock and profile replies then count as handled although nobody is
  // told.
  IEcuSyncDialog* sync = m_link.IsSyncing() ? s.syncDialog : nullptr;
  switch (command) {
    case kEcuConnectionTest:
      orv::AfxMessageBox(kMsgConnectionGood, orv::MB_OK);
      return true;
    case kEcuLogStatus:
    case kEcuLogFileInfo:
    case kEcuLogDelete:
    case kEcuLogEraseAll:
    // The decoder has already appended the chunk and raised the total: with 512 bytes before and a
    // chunk of 256, the dialog finds 768.
    case kEcuLogDownload:
      if (s.datalogDialog) s.datalogDialog->OnReply(command);
      return true;
    case kEcuLogSnapshot:
      m_link.Live().OnSnapshotReply();
      return true;
    case kEcuSetStaticTiming:
    case kEcuReadStaticTiming:
    case kEcuClearStaticTiming:
      if (s.staticTimingDialog) s.staticTimingDialog->OnReply(command);
      return true;
    case kEcuTpsAutosetStart:
    case kEcuTpsAutosetFinish:
      if (s.tpsDialog) s.tpsDialog->OnReply(command);
      return true;
    case kEcuReadClock:
    case kEcuWriteClock:
    case kEcuReadProfile:
      if (sync) sync->OnReply(command);
      return true;
    case kEcuSetPassword:
    case kEcuClearPassword:
      if (s.passwordDialog) s.passwordDialog->OnReply(command);
      return true;
    case kEcuReloadConfig:
      orv::MessageBox("The last config has been reloaded.", "ECU Reload Config", orv::MB_OK);
      return true;
    case kEcuControllerInfo:
      if (sync) sync->OnReply(command);
      if (s.operations) s.operations->OnControllerInfo();
      return true;
    // Goes to one receiver, the sync dialog first, whereas the controller info above goes to both.
    case kEcuExtendedInfo:
      if (sync)
        sync->OnReply(command);
      else if (s.operations)
        s.operations->OnExtendedInfo();
      return true;
    case kEcuEngineeringSend:
      if (sync) sync->OnReply(command);
      orv::MessageBox("Engineering ICF Sent", "Engineering ICF Sent", orv::MB_OK);
      return true;
    case kEcuFirmwareBoot:
    case kEcuFirmwareFinish:
      if (s.operations) s.operations->OnFirmwareReply(command);
      return true;
    default:
      return false;
  }
}

void CReplyDispatcher::TellPageReply(std::uint32_t command, std::uint32_t checkValue) {
  const EcuPageCommand page = FindEcuPageCommand(command);
  // May be null; the document steps are then skipped, but a running sync still hears of the reply
  // so that it can go on.
  ILinkDocument* doc = m_link.Engine().CurrentRequest().target;
  const LinkServices& s = m_link.Services();
  IEcuSyncDialog* sync = m_link.IsSyncing() ? s.syncDialog : nullptr;
  if (page.role == EcuPageRole::Retrieve) {
    if (command == kEcuEngineeringRetrieve) {
      if (doc) m_link.Transfers().SaveEngineeringBlock(doc);
    } else if (doc) {
      // The decoder has already copied the page into the document's image, so the views redraw
      // from the new bytes.
      doc->UpdateLinkViews(static_cast<std::intptr_t>(command));
      doc->SetLinkModified();
      if (command == kEcuGlobalRetrieve) {
        if (s.shell) s.shell->UpdateConfigToolbar(doc);
        doc->OnGlobalRecordArrived();
      }
    }
    if (sync) sync->OnReply(command);
  } else if (page.role == EcuPageRole::Send) {
    if (sync) sync->OnReply(command);
  } else if (page.role == EcuPageRole::Compare) {
    // The check value is the four-byte payload of the compare reply; judging it is left to the
    // dialog.
    if (sync) sync->OnCompareReply(command, checkValue);
  }
}

void CReplyDispatcher::HandleUnasked(std::uint32_t command) {
  m_link.Status().SetText("Message From ECU");
  if (command != kEcuGoOffline) return;
  // Both calls are toggles, so without these tests a link already offline would be switched on.
  if (m_link.IsOnline()) m_link.ToggleOnline();
  if (m_link.IsPcLogging()) m_link.ToggleLogging();
}

// ---- Failures --------------------------------------------------------------------

void CReplyDispatcher::EndFailedRequest(std::uint32_t code, std::uint32_t command, bool mayRetry) {
  CRequestEngine& engine = m_link.Engine();
  // Comes first so that in flash mode a failure of whatever command gets the update question.
  if (m_link.IsFlashMode() || IsFirmwareCommand(command)) return EndFlashFailure(code, mayRetry);
  if (EndOperationFailure(code, command)) return;
  if (m_link.Live().EndFailedLiveRequest(command, mayRetry)) return;

  if (m_link.IsSyncing() && IsSyncCommand(command)) {
    if (IEcuSyncDialog* sync = m_link.Services().syncDialog) sync->OnError(command, code);
    // The failed request is given up without a question and the queue goes on with the next one.
    engine.PopFailed();
    engine.DoQueue();
    return;
  }

  // The engine cleared its error count before coming here with a question to ask, so Retry grants
  // a full new round: with a retry setting of 3, three more attempts. Retry leaves the request at
  // the front for DoQueue to send again; Cancel pops it first, unless the queue was emptied while
  // the box was open.
  if (!mayRetry) {
    orv::AfxMessageBox(kMsgConnectionFailed, orv::MB_OK);
    engine.PopFailed();
  } else if (!AskRetry(true, kAskRetry) && engine.Queue().GetCount() > 0) {
    engine.PopFailed();
  }
  engine.DoQueue();
}

void CReplyDispatcher::EndFlashFailure(std::uint32_t code, bool mayRetry) {
  CRequestEngine& engine = m_link.Engine();
  if (AskRetry(mayRetry, kAskRetryFlash)) {
    engine.DoQueue();
  } else {
    // After a Cancel there is no DoQueue, so requests still waiting are not sent from here.
    engine.PopFailed();
    m_link.Decoder().Ring().ResetDecoder();
    if (IFlashDialog* flash = m_link.Services().flashDialog) flash->ShowError(code);
  }
}

bool CReplyDispatcher::EndOperationFailure(std::uint32_t code, std::uint32_t command) {
  const LinkServices& s = m_link.Services();
  switch (command) {
    case kEcuConnectionTest:
    case kEcuIdentity:
      orv::AfxMessageBox(kMsgConnectionFailed, orv::MB_OK);
      break;
    case kEcuLogStatus:
    case kEcuLogFileInfo:
    case kEcuLogDelete:
    case kEcuLogEraseAll:
      // This dialog is given the command, not the error code the timing and TPS dialogs get.
      if (s.datalogDialog) s.datalogDialog->ShowError(command);
      break;
    case kEcuLogDownload:
      if (s.datalogDialog) s.datalogDialog->ShowError(command);
      if (s.operations) s.operations->CloseDownload();
      break;
    case kEcuSetStaticTiming:
    case kEcuReadStaticTiming:
    case kEcuClearStaticTiming:
      if (s.staticTimingDialog) s.staticTimingDialog->OnError(code);
      break;
    case kEcuTpsAutosetStart:
    case kEcuTpsAutosetFinish:
      if (s.tpsDialog) s.tpsDialog->OnError(code);
      break;
    case kEcuSetPassword:
    case kEcuClearPassword:
      if (s.passwordDialog) s.passwordDialog->OnError(command, code);
      break;
    case kEcuReloadConfig:
      orv::MessageBox("The last config could not be reloaded.", "ECU Reload Config Failed", orv::MB_ICONEXCLAMATION);
      break;
    default:
      // The request stays at the front, untouched, for the caller's next handler.
      return false;
  }
  // Shared end of the cases above. PopFailed leaves a request alone that went out again while a
  // box was open.
  m_link.Engine().PopFailed();
  m_link.Engine().DoQueue();
  return true;
}
