#include "comms/request_engine.h"

#include <algorithm>
#include <climits>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "platform/core/prompts.h"
#include "shared/settings/prefs.h"

namespace {

// Attempts the link remembers as owed a reply; older ones are forgotten.
constexpr std::size_t kMaxOwedReplies = 64;

}  // namespace

// ---- The queue ------------------------------------------------------------------

int CRequestEngine::QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                 std::uint32_t length, ILinkDocument* target, bool sendNow) {
  const EcuRequest request{command, value, offset, length, target};
  bool replaced = false;
  if (IsPageSend(command)) {
    // A waiting send of the same bytes goes out with the image as it is then:
    // the newer request takes its place instead of sending the range twice.
    replaced = m_queue.ReplaceFirst(
        [&](const EcuRequest& r) {
          return r.command == command && r.offset == offset && r.length == length && r.target == target;
        },
        request, m_frontSent ? 1 : 0);
  }
  if (!replaced) m_queue.Push(request);
  return sendNow ? DoQueue() : 0;
}

void CRequestEngine::QueueRequest(std::uint32_t command, std::uint32_t length, ILinkDocument* target) {
  QueueMessage(command, 0, 0, length, target, false);
}

int CRequestEngine::DoQueue() {
  if (m_replyAwaited) return 0;
  for (;;) {
    m_current = {};
    if (m_queue.GetCount() == 0) {
      m_frontSent = false;
      return 0;
    }
    const EcuRequest r = m_queue.Front();
    m_current = r;
    m_frontSent = false;
    int timeout = 0;
    const std::uint8_t* payload = nullptr;
    if (Sendable(r, timeout, payload)) return SendFront(r, timeout, payload);
  }
}

bool CRequestEngine::Sendable(const EcuRequest& r, int& timeout, const std::uint8_t*& payload) {
  const LinkServices& services = m_link.Services();
  if (!m_writesAllowed && IsPageSend(r.command)) {
    orv::MessageBox(kMsgFirmwareTooOld, "Upgrade Firmware", orv::MB_ICONEXCLAMATION);
    // Only the writes go; reads and the live loop carry on.
    m_queue.RemoveIf([](const EcuRequest& q) { return IsPageSend(q.command); });
    m_resending = false;
    return false;
  }

  const std::optional<int> base = EcuCommandTimeout(r.command);
  if (!base) {
    orv::MessageBox("DoQueue::Message Not Recognized", "DEBUG", orv::MB_OK);
    m_queue.Pop();
    m_resending = false;
    return false;
  }
  timeout = *base;

  std::size_t size = 0;
  if (!m_link.Records().BuildPayload(r, m_link.Clock(), payload, size)) {
    // A range outside its image (or a send without a document) is never sent.
    m_link.Status().SetText(EcuErrorStatusText(kEcuErrPcOffset));
    if (m_link.IsSyncing() && services.syncDialog && FindEcuPageCommand(r.command).role != EcuPageRole::None)
      services.syncDialog->OnError(r.command, kEcuErrPcOffset);
    m_queue.Pop();
    m_resending = false;
    return false;
  }

  if (m_link.IsSyncing() && services.syncDialog && FindEcuPageCommand(r.command).role != EcuPageRole::None)
    services.syncDialog->OnRequestSent(r.command);
  return true;
}

int CRequestEngine::SendFront(const EcuRequest& r, int timeout, const std::uint8_t* payload) {
  // A failed request sent again stays the same request: an answer to any
  // of its attempts ends it.
  if (!m_resending) ++m_requestNumber;
  m_resending = false;
  m_openFailed = false;
  std::size_t written;
  if (IsFirmwareCommand(r.command))
    written = SendRawFrame(r.command, r.value, r.offset, r.length, r.target, payload, timeout);
  else
    written = SendFrame(r.command, r.value, r.offset, r.length, r.target, payload, timeout);
  if (m_openFailed) {
    // No way to the ECU: the request fails as its operation fails, the
    // queue empties.
    m_openFailed = false;
    m_link.LinkLost();
    return 0;
  }
  m_frontSent = m_replyAwaited && m_queue.GetCount() > 0;
  if (m_frontSent) {
    if (m_owed.size() >= kMaxOwedReplies) m_owed.pop_front();
    // An answer later than three time-outs is no longer waited for.
    const std::uint32_t keptFor = static_cast<std::uint32_t>(std::min<std::int64_t>(
        std::int64_t{std::max(m_armedMs, 0)} * 3, std::int64_t{UINT32_MAX / 2}));
    m_owed.push_back({r.command, r.offset, m_link.Records().ExpectedReplyLength(r), m_requestNumber,
                      m_link.Clock().GetTickCount(), keptFor});
  }
  return static_cast<int>(written);
}

void CRequestEngine::ClearQueue() {
  m_queue.Clear();
  // The request in flight (if any) is gone: its reply or time-out only lets
  // the link go on.
  m_frontSent = false;
  m_resending = false;
}

void CRequestEngine::DropDocumentRequests(ILinkDocument* document) {
  if (!document) return;
  const bool frontGoes = m_queue.GetCount() > 0 && m_queue.Front().target == document;
  const bool inFlight = m_frontSent && frontGoes;
  if (frontGoes) m_resending = false;
  m_queue.RemoveDocument(document);
  // The request in flight is gone: its late reply (or its time-out) ends nothing.
  if (inFlight) m_frontSent = false;
  if (m_current.target == document) m_current = {};
}

// ---- Frames out -------------------------------------------------------------------

int CRequestEngine::ReplyTimeout(int baseTimeout, std::uint32_t length) const {
  std::int64_t base = baseTimeout == -1 ? m_link.Preferences().GetCommsTimeout() : baseTimeout;
  const ILinkTransport* transport = m_link.Services().transport;
  const std::uint32_t rate = transport ? transport->BytesPerSecond() : 0;
  // Whole seconds of transfer with a margin of 1.2.
  const std::int64_t allowance = rate ? std::int64_t{length / rate} * 1200 : 0;
  return static_cast<int>(std::clamp<std::int64_t>(base + allowance, 0, INT_MAX));
}

std::size_t CRequestEngine::WriteFrame(bool reversePayload, std::uint32_t command, std::uint32_t value,
                                       std::uint32_t offset, std::uint32_t length, const std::uint8_t* payload,
                                       std::size_t payloadSize, int timeout, bool failOnClosedPort) {
  ILinkTransport* transport = m_link.Services().transport;
  m_frame.Build({command, value, offset, length}, payload, payloadSize, reversePayload);
  bool open = transport && (transport->IsOpen() || transport->Open());
  if (!open && (failOnClosedPort || !transport)) {
    m_openFailed = true;  // the dispatcher ends the request and the queue with the link
    return 0;
  }
  std::size_t written = transport->Write(m_frame.Data(), m_frame.Size());
  ArmResponseTimer(timeout);
  return written;
}

std::size_t CRequestEngine::SendFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                      std::uint32_t length, ILinkDocument* /*document*/,
                                      const std::uint8_t* payload, int baseTimeout) {
  return WriteFrame(true, command, value, offset, length, payload, payload ? length : 0,
                    ReplyTimeout(baseTimeout, length), true);
}

std::size_t CRequestEngine::SendRawFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                         std::uint32_t length, ILinkDocument* /*document*/,
                                         const std::uint8_t* payload, int baseTimeout) {
  return WriteFrame(false, command, value, offset, length, payload, payload ? length : 0, baseTimeout, false);
}

void CRequestEngine::WipePasswordRecord() {
  m_link.Records().WipePassword();
  m_frame.Wipe();
}

// ---- Waiting for the reply ---------------------------------------------------------

void CRequestEngine::ArmResponseTimer(int milliseconds) {
  if (milliseconds == -1) milliseconds = m_link.Preferences().GetCommsTimeout();
  m_armedMs = milliseconds;
  if (ILinkTimer* timer = m_link.Services().timer) timer->Start(milliseconds);
  m_replyAwaited = true;
}

void CRequestEngine::DisarmResponseTimer() {
  if (ILinkTimer* timer = m_link.Services().timer) timer->Stop();
}

void CRequestEngine::OnResponseTimeout() {
  DisarmResponseTimer();
  HandleEcuError(kEcuErrTimeout, m_current.command, m_current.value, m_current.offset, m_current.length);
}

void CRequestEngine::ExpireOwedReplies() {
  const std::uint32_t now = m_link.Clock().GetTickCount();
  std::erase_if(m_owed, [&](const OwedReply& o) {
    return o.request != m_requestNumber && now - o.sentTick > o.keptFor;
  });
}

CRequestEngine::ReplyFit CRequestEngine::TakeOwedReply(const EcuFrameHeader& h) {
  ExpireOwedReplies();
  // An error frame carries no offset of its own: its command decides.
  const bool checkOffset = !h.IsErrorFrame() && IsPlaceCheckedReply(h.command);
  const auto it = std::find_if(m_owed.begin(), m_owed.end(), [&](const OwedReply& o) {
    return o.command == h.command && (!checkOffset || o.offset == h.offset);
  });
  if (it == m_owed.end()) return ReplyFit::Unasked;
  const std::uint64_t request = it->request;
  // Attempts older than the one answered were lost on the way.
  m_owed.erase(m_owed.begin(), it + 1);
  if (request == m_requestNumber && m_frontSent && m_replyAwaited) return ReplyFit::Answers;
  if (request == m_requestNumber) EndDroppedWait();
  return ReplyFit::Stale;
}

bool CRequestEngine::TakeDamagedReply() {
  ExpireOwedReplies();
  bool ours = m_owed.empty();
  if (!m_owed.empty()) {
    ours = m_owed.front().request == m_requestNumber;
    m_owed.pop_front();
  }
  return ours;
}

void CRequestEngine::EndDroppedWait() {
  if (!m_replyAwaited || m_frontSent) return;
  DisarmResponseTimer();
  m_replyAwaited = false;
  DoQueue();
}

// ---- Ending requests ---------------------------------------------------------------

void CRequestEngine::PopSent() {
  if (m_frontSent) m_queue.Pop();
  m_frontSent = false;
}

void CRequestEngine::EndSent() {
  PopSent();
  m_replyAwaited = false;
}

void CRequestEngine::EndRequest() {
  EndSent();
  DoQueue();
}

void CRequestEngine::PopFailed() {
  // Not when it went out again meanwhile (a nested message loop may dispatch
  // while a question is open).
  if (m_frontSent) return;
  m_queue.Pop();
  m_resending = false;
}

void CRequestEngine::HandleEcuError(std::uint32_t code, std::uint32_t command, std::uint32_t /*value*/,
                                    std::uint32_t /*offset*/, std::uint32_t /*length*/) {
  DisarmResponseTimer();
  const bool wasAwaited = m_replyAwaited;
  m_replyAwaited = false;

  IFlashDialog* flashDialog = m_link.Services().flashDialog;
  if (m_link.IsFlashMode() && m_link.Decoder().IsEchoingBoot()) {
    ++m_consecutiveErrors;
    m_link.Decoder().Ring().ResetDecoder();
    if (flashDialog) flashDialog->ShowError(code);
    return;
  }

  const char* statusText = EcuErrorStatusText(code);
  if (!m_frontSent) {
    // No request of ours is in flight (nothing was sent, or the one sent was
    // dropped with its document): nothing to retry or to end.
    if (statusText) m_link.Status().SetText(statusText);
    if (wasAwaited) DoQueue();
    return;
  }
  m_frontSent = false;  // the failed request stays at the front, no longer in flight
  m_resending = true;
  ++m_consecutiveErrors;

  if (IsTpsAutosetError(code)) {
    if (ITpsAutosetDialog* tps = m_link.Services().tpsDialog) tps->OnError(code);
    PopFailed();
    DoQueue();
    return;
  }

  if (statusText) m_link.Status().SetText(statusText);

  if (m_consecutiveErrors < m_link.Preferences().GetCommsErrorRetries()) {
    DoQueue();  // the same request again
    return;
  }
  m_consecutiveErrors = 0;

  if (code == kEcuErrProtected) orv::MessageBox(kMsgPasswordProtected, "ECU Password Protected", orv::MB_OK);
  m_link.Dispatcher().EndFailedRequest(code, command, true);
}

void CRequestEngine::ForgetAll() {
  DisarmResponseTimer();
  m_replyAwaited = false;
  m_frontSent = false;
  m_resending = false;
  m_current = {};
  m_consecutiveErrors = 0;
  m_owed.clear();
}
