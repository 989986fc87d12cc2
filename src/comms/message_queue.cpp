/*
 * Requests leave in the order they came: Push adds at the back, Front copies the head and Pop
 * drops it. RemoveDocument goes through RemoveIf, whose start index lets a caller spare the
 * request in flight by passing 1.
 */
#include "comms/message_queue.h"

#include <algorithm>

CMessageQueue::~CMessageQueue() = default;

void CMessageQueue::Push(const EcuRequest& request) {
  m_requests.push_back(request);
}

std::size_t CMessageQueue::GetCount() const {
  return m_requests.size();
}

EcuRequest CMessageQueue::Front() const {
  return m_requests.empty() ? EcuRequest{} : m_requests.front();
}

void CMessageQueue::Pop() {
  if (!m_requests.empty()) m_requests.pop_front();
}

void CMessageQueue::Clear() {
  m_requests.clear();
}

bool CMessageQueue::Contains(std::uint32_t command) const {
  return std::any_of(m_requests.begin(), m_requests.end(),
                     [command](const EcuRequest& r) { return r.command == command; });
}

std::size_t CMessageQueue::RemoveDocument(const ILinkDocument* document) {
  return RemoveIf([document](const EcuRequest& r) { return r.target == document; });
}

std::size_t CMessageQueue::RemoveIf(const std::function<bool(const EcuRequest&)>& pred, std::size_t first) {
  // Guards the iterator arithmetic: with two requests queued and first at 5, begin() + 5 would lie
  // past the end.
  if (first >= m_requests.size()) return 0;
  auto begin = m_requests.begin() + static_cast<std::ptrdiff_t>(first);
  auto end = std::remove_if(begin, m_requests.end(), pred);
  // The kept requests now stand in front in their old order; the surplus is counted before erase
  // invalidates these iterators.
  std::size_t removed = static_cast<std::size_t>(m_requests.end() - end);
  m_requests.erase(end, m_requests.end());
  return removed;
}

bool CMessageQueue::ReplaceFirst(const std::function<bool(const EcuRequest&)>& match, const EcuRequest& request,
                                 std::size_t first) {
  for (std::size_t i = first; i < m_requests.size(); ++i) {
    if (match(m_requests[i])) {
      m_requests[i] = request;
      return true;
    }
  }
  return false;
}
