// Drives an EcuSim from the Qt event loop of the thread that creates it:
// input wakes it through a socket notifier, due output through a timer.
#pragma once

#include <memory>

class QSocketNotifier;
class QTimer;

namespace ecusim {

class EcuSim;

class EcuSimRunner {
 public:
  explicit EcuSimRunner(EcuSim& sim);
  ~EcuSimRunner();
  EcuSimRunner(const EcuSimRunner&) = delete;
  EcuSimRunner& operator=(const EcuSimRunner&) = delete;

  // Answers what has arrived and schedules the next wake-up; call it after
  // changing the model from outside (faults, unsolicited frames).
  void Poke();

 private:
  EcuSim& sim_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace ecusim
