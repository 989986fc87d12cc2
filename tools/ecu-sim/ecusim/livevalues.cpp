/*
 * Computes each gauge reading of the simulated car directly from the time, without stepping a
 * simulation. LiveChannel turns the frame number into seconds and builds an Engine. Its
 * constructor derives the phase first, then speed, gear, throttle, rpm, boost, manifold pressure
 * and temperatures, an order that matters because later values read earlier ones. The channel's
 * number then selects a formula over that state and a status word to go with it. Nothing is kept
 * between calls, so frames may be asked for in any order.
 */
#include "ecusim/livevalues.h"

#include <algorithm>
#include <cmath>

namespace ecusim {

namespace {

// Status words of the ECU's status table that the simulated engine uses.
constexpr uint32_t kStatusOk = 0;
constexpr uint32_t kStatusHot = 6;
constexpr uint32_t kStatusOpenLoop = 38;
constexpr uint32_t kStatusClosedLoop = 39;
constexpr uint32_t kStatusNoLearn = 40;
constexpr uint32_t kStatusLearning = 41;
constexpr uint32_t kStatusOff = 42;
constexpr uint32_t kStatusOn = 43;
constexpr uint32_t kStatusCaution = 50;

constexpr double kFrameSeconds = 0.1;
constexpr double kCycle = 60.0;        // one drive, seconds
constexpr double kCautionCycle = 90.0;  // a heat-soak caution in every 90 s
constexpr double kCautionStart = 70.0, kCautionEnd = 78.0;
// Multiplied by speed and gear ratio this gives engine rpm with no converter slip: 72 mph in
// fourth is 72 * 48.2 * 0.75, about 2603 rpm.
constexpr double kRpmPerMph = 48.2;  // axle and tyre, per unit of gear ratio
constexpr double kGearRatio[] = {2.48, 1.48, 1.0, 0.75};
constexpr double kIdleRpm = 850.0;
constexpr double kCruiseMph = 72.0;

// Eases from 0 to 1 with zero slope at both ends: 0.25 gives 0.156 and 0.5 gives 0.5. The clamp
// lets callers pass a time beyond the ramp and simply stay at 1.
double Smooth(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

enum class Phase { Idle, Accelerate, Cruise, Decelerate };

// The state of the engine at time t (seconds).
struct Engine {
  double t = 0;
  Phase phase = Phase::Idle;
  // Restarts at 0 when the 60 s drive wraps, although the idle at its end runs straight on into
  // the idle at its start.
  double phaseTime = 0;  // seconds into the phase
  double speed = 0;      // MPH
  int gear = 1;
  double tps = 0;        // %
  double rpm = kIdleRpm;
  double map = 38;       // kPa
  double cts = 120;      // F
  double mat = 85;       // F
  bool caution = false;

  explicit Engine(double time) : t(time) {
    // Position within the drive: idle to 8 s, pull to 28, cruise to 45, slow down to 55, idle to
    // 60. The warm-up and the sine ripples use t itself, so they do not start again with each
    // drive.
    const double tau = std::fmod(t, kCycle);
    if (tau < 8.0) {
      phase = Phase::Idle;
      phaseTime = tau;
    } else if (tau < 28.0) {
      phase = Phase::Accelerate;
      phaseTime = tau - 8.0;
      const double x = phaseTime / 20.0;
      // The pull is strong at first and fades: halfway, x = 0.5 gives 72 * 0.75 = 54 mph. It ends
      // at 72 mph, where the cruise formula begins because its sine starts at 0.
      speed = kCruiseMph * (1.0 - (1.0 - x) * (1.0 - x));
    } else if (tau < 45.0) {
      phase = Phase::Cruise;
      phaseTime = tau - 28.0;
      speed = kCruiseMph + 1.5 * std::sin(0.4 * phaseTime);
    } else if (tau < 55.0) {
      phase = Phase::Decelerate;
      phaseTime = tau - 45.0;
      speed = kCruiseMph * (1.0 - Smooth(phaseTime / 10.0));
    } else {
      phase = Phase::Idle;
      phaseTime = tau - 55.0;
    }
    // Up-shifts while pulling, earlier down-shifts while slowing.
    const bool slowing = phase == Phase::Decelerate;
    const double up[] = {28.0, 48.0, 62.0};
    const double down[] = {12.0, 26.0, 44.0};
    gear = 1;
    // The thresholds ascend, so the last one reached sets the gear. No earlier gear is remembered;
    // the gap between up-shift and down-shift comes from the phase alone. At 50 mph the car is in
    // third while pulling but in fourth while slowing.
    for (int g = 0; g < 3; ++g)
      if (speed >= (slowing ? down[g] : up[g])) gear = g + 2;

    switch (phase) {
      case Phase::Idle: tps = 0.8 + 0.2 * std::sin(1.3 * t); break;
      case Phase::Accelerate: tps = 72.0 * Smooth(phaseTime / 0.8); break;
      case Phase::Cruise: tps = 16.0 + 2.0 * std::sin(0.4 * phaseTime + 0.5); break;
      case Phase::Decelerate: tps = 0.0; break;
    }
    const double wheelRpm = speed * kRpmPerMph * kGearRatio[gear - 1];
    // The torque converter lets the engine run above the wheels when pulling.
    const double stall = kIdleRpm + (2400.0 - kIdleRpm) * std::min(tps, 72.0) / 72.0;
    // The highest of the three wins, so the engine idles at standstill instead of following the
    // wheels to 0. The ripple is added afterwards and can take the result up to 12 rpm below the
    // idle speed.
    rpm = std::max({wheelRpm, stall, kIdleRpm}) + 12.0 * std::sin(2.1 * t);
    // Share of full boost: none up to 2000 rpm, all of it from 3500 rpm. At full throttle it lifts
    // the pressure from 95 to 190 kPa, and it warms the intake air as well.
    const double boost = std::clamp((rpm - 2000.0) / 1500.0, 0.0, 1.0);
    switch (phase) {
      case Phase::Idle: map = 38.0 + 1.5 * std::sin(1.7 * t); break;
      case Phase::Accelerate: map = 40.0 + (95.0 - 40.0) * Smooth(phaseTime / 0.8) + 95.0 * boost; break;
      case Phase::Cruise: map = 52.0 + 3.0 * std::sin(0.4 * phaseTime + 0.5); break;
      case Phase::Decelerate: map = 24.0 + 2.0 * std::sin(1.1 * t); break;
    }
    // Warm-up, then the thermostat holds it around 190 F.
    cts = 120.0 + 72.0 * (1.0 - std::exp(-t / 150.0)) + 2.5 * std::sin(0.05 * t);
    // Counted on its own 90 s cycle, so the caution meets different parts of the drive: 70 s falls
    // in the pull, 160 s in the cruise. The pattern repeats after 180 s.
    const double cautionTau = std::fmod(t, kCautionCycle);
    caution = cautionTau >= kCautionStart && cautionTau < kCautionEnd;
    // Heat soak after the pull: the intake air warms, peaking in the caution.
    const double soak = caution ? 55.0 * std::sin(M_PI * (cautionTau - kCautionStart) / (kCautionEnd - kCautionStart)) : 0.0;
    // The soak term is a half sine, 0 at both ends of the caution, so it adds no jump when the
    // caution begins or ends.
    mat = 86.0 + 14.0 * boost + soak + 1.0 * std::sin(0.3 * t);
  }

  bool Boosting() const { return map > 105.0; }
  bool ClosedLoop() const { return cts > 150.0 && !Boosting() && phase != Phase::Decelerate; }
  double TargetAfr() const { return Boosting() ? 11.8 : 14.7; }
  double InjectorMs() const { return phase == Phase::Decelerate ? 0.0 : 0.9 + 0.045 * map; }
  // Percent of a four-stroke cycle, which lasts 120000 / rpm ms. At 2400 rpm that is 50 ms, so a 5
  // ms pulse gives 5 * 2400 / 1200 = 10 %.
  double Duty() const { return InjectorMs() * rpm / 1200.0; }
  // Gauge pressure against a fixed 100 kPa, so it is negative in vacuum; 190 kPa gives about 13
  // psi.
  double BoostPsig() const { return (map - 100.0) * 0.14503774; }
};

// Change per second, from two engines one frame apart: throttle going from 10 to 12 % gives 20. It
// looks ahead, so it matches the step the next frame will show.
double Rate(double (*value)(const Engine&), double t) {
  return (value(Engine(t + kFrameSeconds)) - value(Engine(t))) / kFrameSeconds;
}

LiveValue V(double v, uint32_t status = kStatusOk) { return {static_cast<float>(v), status}; }
LiveValue OnOff(bool on) { return {on ? 1.0f : 0.0f, on ? kStatusOn : kStatusOff}; }

}  // namespace

LiveValue LiveChannel(uint64_t frame, int id) {
  const double t = static_cast<double>(frame) * kFrameSeconds;
  const Engine e(t);
  const double wobble = std::sin(1.7 * t) * 0.25 + std::sin(5.3 * t) * 0.1;
  switch (id) {
    case 2: return V(e.rpm);
    case 3: return V(e.InjectorMs());
    case 4: return V(e.Duty());
    case 5: return V(e.ClosedLoop() ? 3.0 * std::sin(0.9 * t) : 0.0);
    case 6: return V(e.TargetAfr());
    case 7: return V(e.TargetAfr() + wobble);
    case 8: return V(e.TargetAfr() + 0.2 * std::sin(1.3 * t + 1.0));
    // Equals the mean of channels 7 and 8, half of each one's deviation from the target; a change
    // to either formula has to be carried over here.
    case 9: return V(e.TargetAfr() + 0.5 * wobble + 0.1 * std::sin(1.3 * t + 1.0));
    case 10: return V(-0.05 * (e.mat - 80.0));
    case 11: return V(std::max(0.0, (180.0 - e.cts) * 0.3));
    case 12: return V(std::max(0.0, (160.0 - e.cts) * 0.01));
    case 13: return V(25.0 * std::exp(-t / 20.0));
    case 14: return V(2.0 * std::sin(0.05 * t));
    // The state is carried by the status word alone; the value stays 0.
    case 15: return {0.0f, e.ClosedLoop() ? kStatusClosedLoop : kStatusOpenLoop};
    case 16: return {0.0f, e.ClosedLoop() && e.phase == Phase::Cruise ? kStatusLearning : kStatusNoLearn};
    case 17: return V(e.phase == Phase::Cruise ? 24.0 + std::sin(0.3 * t) : e.speed > 1.0 ? 6.0 : 0.0);
    case 18: return V(e.Duty() * 3.36);
    case 19: return V(Rate([](const Engine& x) { return x.map; }, t) / 10.0);
    case 20: return V(Rate([](const Engine& x) { return x.tps; }, t));
    case 22: return V(45.0 + 40.0 * std::clamp((e.map - 20.0) / 170.0, 0.0, 1.0));
    case 23: return V(e.phase == Phase::Idle ? 16.0 + std::sin(0.8 * t) : std::clamp(40.0 - 0.115 * e.map, 16.0, 38.0));
    case 24: return V(e.map > 150.0 ? std::max(0.0, 2.0 * std::sin(0.9 * t)) : 0.0);
    case 25: return V(5.0 + 20.0 * std::clamp((e.map - 100.0) / 90.0, 0.0, 1.0) + 2.0 * std::fabs(std::sin(3.1 * t)));
    case 27: return V(e.phase == Phase::Idle ? 32.0 + 3.0 * std::sin(0.7 * t) : 45.0);
    case 29: return V(e.map);
    case 30: return V(e.tps);
    case 31: return V(e.mat, e.caution ? kStatusHot : kStatusOk);
    case 32: return V(e.cts);
    case 33: return V(99.2 + 0.1 * std::sin(0.01 * t));
    case 34: return V(14.1 + 0.05 * std::sin(0.6 * t));
    case 35: return V(std::min(75.0, 18.0 + 0.012 * e.rpm));
    case 36: return V(43.5 + e.BoostPsig());
    case 37: return V(e.tps);
    case 44: return OnOff(e.cts > 193.0);
    case 46: return OnOff(e.Boosting());
    case 48: return OnOff(e.phase == Phase::Cruise);
    case 50: return {e.caution ? 1.0f : 0.0f, e.caution ? kStatusCaution : kStatusOff};
    case 55: return V(e.gear);
    case 56: return V(1.0);
    case 57: return V(e.BoostPsig());
    case 58: return V(e.speed);
    case 59: return V(e.phase == Phase::Accelerate ? e.phaseTime : 0.0);
    case 60: return V(12.0);
    case 67: return V(e.Boosting() ? 45.0 + 10.0 * std::sin(2.0 * t) : 0.0);
    case 69: return V(e.Boosting() ? std::min(60.0, (e.map - 105.0) * 0.7) : 0.0);
    case 72: return OnOff(e.Boosting());
    case 96: return V(e.gear);
    case 97: return V(e.speed);
    case 98: return V(30.0 + 0.4 * e.tps);
    // The same product as wheelRpm, but without the idle floor, so it reads 0 at standstill while
    // channel 2 shows idle speed.
    case 99: return V(e.speed * kRpmPerMph * kGearRatio[e.gear - 1]);
    case 100: return V(40.0 + 0.3 * e.tps);
    case 101: return V(e.phase == Phase::Cruise ? 100.0 : 0.0);
    case 102: return V(150.0 + 30.0 * (1.0 - std::exp(-t / 300.0)));
    case 106: case 110: return V(0.5 + 4.0 * e.tps / 100.0);
    // Mirror image of channels 106 and 110: for the same throttle the two voltages add up to 5.0.
    case 107: case 111: return V(4.5 - 4.0 * e.tps / 100.0);
    case 108: return V(0.6 + 3.6 * e.tps / 100.0);
    case 109: return V(0.3 + 1.8 * e.tps / 100.0);
    case 112: case 113: return V(e.tps);
    case 114: return OnOff(e.phase == Phase::Decelerate);
    default: break;
  }
  // Has to come before the next test, whose range includes these ids and would report them as off.
  if (id >= 116 && id <= 127) return V(0.5 + 0.5 * std::sin(0.2 * t + id));
  if (id >= 38 && id <= 127) return OnOff(false);
  // Inputs (128-207) and outputs (208-269): slow waves, each its own.
  if (id >= 128 && id <= 269) return V(50.0 + 45.0 * std::sin(0.07 * t * (1 + id % 5) + id));
  // Reached by ids outside 2 to 269 and by 21, 26 and 28, which have no formula.
  return {};
}

}  // namespace ecusim
