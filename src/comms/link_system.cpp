#include "comms/link_system.h"

#include <chrono>
#include <ctime>

std::int64_t SystemLinkClock::GetLocalSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return static_cast<std::int64_t>(now);
  // tm_gmtoff is the zone's offset with daylight saving already included.
  return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

std::uint32_t SystemLinkClock::GetTickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QtReplyTimer::QtReplyTimer(std::function<void()> onTimeout) : m_onTimeout(std::move(onTimeout)) {
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    if (m_onTimeout) m_onTimeout();
  });
}

void QtReplyTimer::Start(int milliseconds) { m_timer.start(milliseconds < 0 ? 0 : milliseconds); }

// A stopped QTimer delivers nothing more, so no queued time-out can follow.
void QtReplyTimer::Stop() { m_timer.stop(); }
