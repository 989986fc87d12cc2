#pragma once
// The link's clock and reply timer for the running program (Qt Core only).

#include <QObject>
#include <QTimer>
#include <functional>

#include "comms/link_services.h"

// System time: local seconds follow the time zone and daylight saving.
class SystemLinkClock final : public ILinkClock {
 public:
  std::int64_t GetLocalSeconds() override;
  std::uint32_t GetTickCount() override;
};

// Timer 121 on a single-shot QTimer; `onTimeout` runs when it expires
// (the main frame passes CCommController::OnResponseTimeout).
class QtReplyTimer final : public ILinkTimer {
 public:
  explicit QtReplyTimer(std::function<void()> onTimeout);
  void Start(int milliseconds) override;
  void Stop() override;
  bool IsActive() const { return m_timer.isActive(); }

 private:
  QTimer m_timer;
  std::function<void()> m_onTimeout;
};
