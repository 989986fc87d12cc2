/*
 * Runs the simulator from Qt events: arriving bytes and an expired timer both lead to Poke, which
 * pumps once and rearms the timer.
 */
#include "ecusim/qtrunner.h"

#include <QSocketNotifier>
#include <QTimer>

#include "ecusim/ecusim.h"

namespace ecusim {

EcuSimRunner::EcuSimRunner(EcuSim& sim)
    : sim_(sim),
      notifier_(std::make_unique<QSocketNotifier>(sim.Fd(), QSocketNotifier::Read)),
      timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Poke(); });
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poke(); });
}

EcuSimRunner::~EcuSimRunner() = default;

void EcuSimRunner::Poke() {
  sim_.Pump(0);
  // Microseconds, rounded up to timer milliseconds below so that the timer is not set short: 1200
  // becomes 2.
  const int64_t due = sim_.NextDueIn();
  if (due < 0) {
    timer_->stop();
    return;
  }
  // A full line (the program not reading) is retried every millisecond.
  timer_->start(int(std::max<int64_t>(1, (due + 999) / 1000)));
}

}  // namespace ecusim
