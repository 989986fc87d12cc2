#pragma once
// The link's reply dispatcher: a reply to the request in flight goes to the
// dialog or operation that asked for it (and the request ends); a request
// that failed for good ends as its operation ends a failure, with its
// question to retry where it has one; a frame the ECU sends unasked is
// acted on.

#include <cstdint>

class CCommController;

class CReplyDispatcher {
 public:
  explicit CReplyDispatcher(CCommController& link) : m_link(link) {}
  CReplyDispatcher(const CReplyDispatcher&) = delete;
  CReplyDispatcher& operator=(const CReplyDispatcher&) = delete;

  // A good reply to the request in flight (its payload stored).
  void HandleResponse(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                      std::uint32_t checkValue);
  // A frame the ECU sends unasked (100, 101): acted on; it ends no request.
  void HandleUnasked(std::uint32_t command);
  // Ends the failed request at the front as its operation ends it. With
  // `mayRetry` clear (the link is gone) nothing is asked and nothing is sent
  // again: each ends as after a Cancel.
  void EndFailedRequest(std::uint32_t code, std::uint32_t command, bool mayRetry);
  // The retry question of an operation; false without asking when the link
  // is gone.
  static bool AskRetry(bool mayRetry, const char* question);

 private:
  // The replies that go to a dialog or an operation; false for any other.
  bool TellOperation(std::uint32_t command);
  // A page retrieve, send or compare reply.
  void TellPageReply(std::uint32_t command, std::uint32_t checkValue);
  void EndFlashFailure(std::uint32_t code, bool mayRetry);
  // The failures an operation of its own ends; false for any other.
  bool EndOperationFailure(std::uint32_t code, std::uint32_t command);

  CCommController& m_link;
};
