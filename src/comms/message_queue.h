#pragma once
// The link's queue of requests to the ECU. The front request is the one in
// flight (or the next to go); it stays queued until its reply or its failure
// ends it. Only the main thread touches it, so it takes no lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class ILinkDocument;

struct EcuRequest {
  std::uint32_t command = 0;
  std::uint32_t value = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;         // payload bytes of a send, bytes asked for by a retrieve
  ILinkDocument* target = nullptr;  // the document read from or written to; null when none

  bool operator==(const EcuRequest&) const = default;
};

class CMessageQueue {
 public:
  CMessageQueue() = default;
  virtual ~CMessageQueue();
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  void Push(const EcuRequest& request);
  std::size_t GetCount() const;
  // Copy of the front request (callers test the count first; an empty queue gives an empty request).
  EcuRequest Front() const;
  void Pop();
  void Clear();
  bool Contains(std::uint32_t command) const;
  // Removes every request aimed at `document`, keeping the order of the others;
  // returns the number removed.
  std::size_t RemoveDocument(const ILinkDocument* document);
  // Removes every request for which `pred` is true, from index `first` on;
  // returns the number removed.
  std::size_t RemoveIf(const std::function<bool(const EcuRequest&)>& pred, std::size_t first = 0);
  // Replaces the first request from index `first` on that `match` accepts by
  // `request`; false when none matched.
  bool ReplaceFirst(const std::function<bool(const EcuRequest&)>& match, const EcuRequest& request,
                    std::size_t first = 0);

 private:
  std::deque<EcuRequest> m_requests;
};
