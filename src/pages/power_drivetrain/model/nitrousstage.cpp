/*
 * Works out what a nitrous stage's page shows and allows from the stage's stored words. The
 * activate and type words choose the groups of controls, and the disable word and individual
 * switches then decide which controls are enabled. The mark functions pair a live channel with the
 * sixteen breakpoints of a curve's axis, or return nothing when that axis has no channel to
 * follow.
 */
#include "pages/power_drivetrain/model/nitrousstage.h"

namespace nitrous_stage {

using namespace nitrous_icf;

Groups GroupsFor(std::int32_t activate, std::int32_t type) {
  Groups g;
  if (activate != 1) return g;
  g.setup = g.retard = g.closedLoop = true;
  g.progressive = type == kWetProgressive || type == kDryProgressive;
  g.addedFuel = type == kDryNonProgressive || type == kDryProgressive;
  return g;
}

// The order of the tests matters: dry progressive sets both the progressive and added-fuel groups,
// and added fuel must win as the lower frame.
LastFrame LastFrameOf(const Groups& groups) {
  if (groups.addedFuel) return LastFrame::AddedFuel;
  if (groups.progressive) return LastFrame::Progressive;
  if (groups.closedLoop) return LastFrame::ClosedLoop;
  return LastFrame::Setup;
}

bool AddedFuelBelowProgressive(const Groups& groups) { return groups.progressive; }

Enables EnablesFor(orv::cfg::ImageView image, int s, bool oneBarSensor) {
  const std::size_t S = Stage(s);
  const bool disabled = image.I32(S + stage::kDisable) != 0;
  const bool fixed = image.I32(S + stage::kFixedTimingOn) != 0;
  const bool closedLoopOff = image.I32(S + stage::kClosedLoopOff) != 0;
  Enables e;
  e.setup = !disabled;
  // The sensor limits the checkbox only; the value below follows the stored switch.
  e.boostCutoffBox = !disabled && !oneBarSensor;
  e.boostCutoffValue = !disabled && image.I32(S + stage::kBoostCutoffOn) != 0;
  for (int k = 0; k < 3; ++k) e.inputRows[std::size_t(k)] = !disabled && image.I32(config::InputEnabled(k)) == 1;
  // Index 2 is input 3, the one input whose list offers the timed disable.
  e.reactivation = image.I32(config::InputEnabled(2)) == 1 && image.I32(S + stage::InputAction(2)) == kTimedDisable;
  e.fixedTimingBox = !disabled;
  e.fixedTimingValue = !disabled && fixed;
  e.retardCurve = !disabled && !fixed;
  e.closedLoopBox = !disabled;
  e.runClosedLoop = !disabled && !closedLoopOff;
  // Needs runClosedLoop set first, so a disabled stage or closed loop switched off also rules out
  // the target.
  e.targetAfr = e.runClosedLoop && image.I32(S + stage::kNewTargetOn) != 0;
  return e;
}

// Boost based has the highest code, 2, so a shorter list drops it and indexes still equal codes.
int StrategyCount(bool oneBarSensor) { return oneBarSensor ? 2 : 3; }

std::uint32_t AddedFuelColour(float totalInjectorFlow, float baseFuelMax, float cell) {
  // The comparison is strict: with a flow of 500 and a base of 400, a cell of 100 stays normal and
  // 101 overflows.
  return totalInjectorFlow < baseFuelMax + cell ? kOverflowColour : kNormalColour;
}

std::array<float, kPoints> DutyAxis() {
  std::array<float, kPoints> axis{};
  for (int i = 0; i < kPoints; ++i) axis[std::size_t(i)] = static_cast<float>(DutyBreakpoint(i));
  return axis;
}

std::array<float, kPoints> Floats(orv::cfg::ImageView image, std::size_t first) {
  std::array<float, kPoints> v{};
  for (int i = 0; i < kPoints; ++i) v[std::size_t(i)] = image.F32(first + 4 * std::size_t(i));
  return v;
}

std::optional<Mark> RetardMark(orv::cfg::ImageView image, int s, bool needsFixedTimingOff) {
  const std::size_t S = Stage(s);
  // A time axis gets no mark.
  if (image.I32(S + stage::kRetardUnits) != kRetardRpm) return std::nullopt;
  if (needsFixedTimingOff && image.I32(S + stage::kFixedTimingOn) != 0) return std::nullopt;
  return Mark{kChannelRpm, Floats(image, config::kRpmScale)};
}

std::optional<Mark> ProgressiveMark(orv::cfg::ImageView image, int s) {
  const std::int32_t type = image.I32(Stage(s) + stage::kType);
  // The type is tested first because the strategy word counts only for progressive types.
  if (type != kWetProgressive && type != kDryProgressive) return std::nullopt;
  switch (image.I32(Stage(s) + stage::kStrategy)) {
    case kRpmBased: return Mark{kChannelRpm, Floats(image, config::kRpmScale)};
    case kBoostBased: return Mark{kChannelBoost, Floats(image, config::kBoostScale)};
    default: return std::nullopt;
  }
}

std::optional<Mark> AddedFuelMark(orv::cfg::ImageView image, int s) {
  switch (image.I32(Stage(s) + stage::kType)) {
    case kDryNonProgressive: return Mark{kChannelRpm, Floats(image, config::kRpmScale)};
    // Added fuel runs over duty cycle here, so the mark follows the stage's own channel on a
    // computed axis.
    case kDryProgressive: return Mark{StageChannel(s), DutyAxis()};
    default: return std::nullopt;
  }
}

}  // namespace nitrous_stage
