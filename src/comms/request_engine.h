#pragma once
// The link's request engine: one request at a time from the queue, framed
// and written with its reply time-out armed; the attempts still owed a
// reply; silent retries up to the ErrorRetries preference, then the failure
// goes to the operation that asked (CReplyDispatcher::EndFailedRequest).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "comms/ecu_frame.h"
#include "comms/message_queue.h"

class CCommController;
class ILinkDocument;

class CRequestEngine {
 public:
  explicit CRequestEngine(CCommController& link) : m_link(link) {}
  CRequestEngine(const CRequestEngine&) = delete;
  CRequestEngine& operator=(const CRequestEngine&) = delete;

  // ---- The queue ----
  int QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                   ILinkDocument* target, bool sendNow);
  void QueueRequest(std::uint32_t command, std::uint32_t length, ILinkDocument* target);
  // Sends the front request unless one is in flight; returns the bytes written.
  int DoQueue();
  // Forgets every queued request; a reply still awaited ends nothing.
  void ClearQueue();
  // Forgets every request of a closing document.
  void DropDocumentRequests(ILinkDocument* document);
  CMessageQueue& Queue() { return m_queue; }
  const EcuRequest& CurrentRequest() const { return m_current; }
  void SetWritesAllowed(bool allowed) { m_writesAllowed = allowed; }
  bool AreWritesAllowed() const { return m_writesAllowed; }

  // ---- Frames out ----
  // Frames a request with its payload words sent big-endian, writes it and
  // arms the reply time-out (base -1: the Timeout preference). Returns the
  // bytes written; 0 when the transport cannot be opened (the queue is then
  // cleared and nothing is armed).
  std::size_t SendFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                        ILinkDocument* document, const std::uint8_t* payload, int baseTimeout);
  // As SendFrame with the payload sent as it is and the base time-out alone.
  std::size_t SendRawFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                           ILinkDocument* document, const std::uint8_t* payload, int baseTimeout);
  // The reply time-out of a send: base (-1: the Timeout preference) plus the
  // transfer time of `length` bytes at the line's rate, in whole seconds, x 1.2.
  int ReplyTimeout(int baseTimeout, std::uint32_t length) const;
  // Zeroes the password record and the frame buffer that carried it.
  void WipePasswordRecord();

  // ---- Waiting for the reply ----
  void ArmResponseTimer(int milliseconds);
  void DisarmResponseTimer();
  bool IsReplyAwaited() const { return m_replyAwaited; }
  // The wait ends without a reply of its own (the reply was handed on, the
  // boot loader echoed).
  void StopAwaiting() { m_replyAwaited = false; }
  void OnResponseTimeout();
  // How a received frame stands to the attempts still owed a reply.
  enum class ReplyFit { Answers, Stale, Unasked };
  // Finds the attempt a good frame (or error frame) answers and forgets it
  // with every older attempt; Answers only for the request in flight.
  ReplyFit TakeOwedReply(const EcuFrameHeader& header);
  // A damaged frame came: replies come in order, so it was the answer to the
  // oldest attempt still owed, which is forgotten. True when that attempt
  // was the request last sent (or nothing was owed).
  bool TakeDamagedReply();
  // The request awaited was dropped (with its document, or by a Cancel):
  // whatever answered it lets the link go on.
  void EndDroppedWait();
  // True while the front request of the queue is the one sent last.
  bool IsFrontSent() const { return m_frontSent; }

  // ---- Ending requests ----
  // Ends the request at the front (pops it when it was sent, awaits no
  // reply) without dispatching the next.
  void EndSent();
  // EndSent, then dispatches.
  void EndRequest();
  // Pops the front request when it is the one that was sent.
  void PopSent();
  // Pops the failed request at the front.
  void PopFailed();
  // A reply or an error frame for the request in flight: retries silently up
  // to the ErrorRetries preference, then ends the request as its operation
  // ends a failure.
  void HandleEcuError(std::uint32_t code, std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                      std::uint32_t length);
  std::int32_t GetConsecutiveErrors() const { return m_consecutiveErrors; }
  void ResetErrors() { m_consecutiveErrors = 0; }
  // The way to the ECU is gone: nothing is in flight, waited for or owed.
  void ForgetAll();

 private:
  std::size_t WriteFrame(bool reversePayload, std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                         std::uint32_t length, const std::uint8_t* payload, std::size_t payloadSize, int timeout,
                         bool failOnClosedPort);
  // The checks before the front request `r` goes: false when it was dropped
  // instead (writes not allowed, a command the link does not send, a range
  // outside its image), with its time-out and payload otherwise.
  bool Sendable(const EcuRequest& r, int& timeout, const std::uint8_t*& payload);
  // Sends the checked front request; returns the bytes written.
  int SendFront(const EcuRequest& r, int timeout, const std::uint8_t* payload);
  // Forgets attempts of ended requests whose answer is long overdue (the ECU
  // was away): they would otherwise take a later request's answer.
  void ExpireOwedReplies();

  CCommController& m_link;
  bool m_writesAllowed = true;
  CMessageQueue m_queue;
  EcuRequest m_current;
  // True while the front request of the queue is the one sent last (it is
  // not when the sent one was dropped with its document).
  bool m_frontSent = false;
  bool m_replyAwaited = false;
  std::int32_t m_consecutiveErrors = 0;
  // Every attempt sent whose reply has not come, oldest first. The ECU
  // answers in order, so a reply belongs to the oldest attempt it fits;
  // attempts of one request share its number.
  struct OwedReply {
    std::uint32_t command = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint64_t request = 0;
    std::uint32_t sentTick = 0;   // when the attempt went out
    std::uint32_t keptFor = 0;    // how long an answer to it is still expected, ms
  };
  int m_armedMs = 0;  // the time-out the last send armed
  std::deque<OwedReply> m_owed;
  std::uint64_t m_requestNumber = 0;  // the request last sent
  bool m_resending = false;           // the front request failed and goes again as itself
  bool m_openFailed = false;          // the last send found no transport to open
  EcuFrame m_frame;
};
