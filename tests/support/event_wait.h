#pragma once
// Running the event loop in tests until something happens (or for a while).

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace orvtest {

// Runs the event loop until `done` answers true; false after `ms` without it.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// Lets the event loop run for `ms` (to see that nothing more happens).
inline void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace orvtest
