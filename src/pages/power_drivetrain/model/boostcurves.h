#pragma once
// What the Boost control-table and target-curve pages share as plain code:
// the channels they mark, the gear or stage a live or logged value names,
// the count of curves a stored word allows, the rows the shift recognition
// shows, and the inputs their lists offer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CConfigDoc;

namespace boost_curves {

// The System image's vehicle-speed breakpoints (float[16], MPH): the X axis
// of boost by speed.
inline constexpr std::size_t kSystemSpeedAxis = 1816;
inline constexpr int kPoints = 16;
inline constexpr int kMaxCurves = 6;

// Live and logged channels.
inline constexpr int kChannelRpm = 2;
inline constexpr int kChannelBoostGear = 55;
inline constexpr int kChannelBoostStage = 56;
inline constexpr int kChannelBoostSpeed = 58;
inline constexpr int kChannelBoostTime = 59;

// The number of gears or stages a stored word allows: the nearest of 1..6.
int ShownCount(std::int32_t stored);

// The curve (0-based) a live or logged gear or stage value names: only a
// whole number 1..count does; anything else (0, a fraction, a value out of
// range, not a number) names none.
std::optional<int> NamedCurve(double value, int count);

// A channel or logged value as a float the marks can use: nothing when it
// is not a finite number within the range of a float.
std::optional<float> MarkValue(double value);

// Which rows of the Setup view a shift recognition shows.
struct RecognitionRows {
  bool reset;     // automatic gear reset RPM and time, manual gear reset
  bool rpmDrop;   // RPM drop and minimum RPM for shift detect
  bool fiveVolt;  // the 5V input
  friend constexpr bool operator==(const RecognitionRows&, const RecognitionRows&) = default;
};
RecognitionRows RowsFor(std::int32_t recognition);

// A typed or stepped number stored as a whole number: held in [lo, hi] and
// rounded half away from zero.
std::int32_t RoundedInt(double value, double lo, double hi);

// An input a page's list offers: its name and its source id.
struct InputChoice {
  std::string name;
  std::int32_t sourceId;
  friend bool operator==(const InputChoice&, const InputChoice&) = default;
};
// The enabled 5-volt inputs whose unit is "psi", "kpa" or "bar" (any case),
// in input order; none without the Inputs/Outputs ICF.
std::vector<InputChoice> PressureInputs(const CConfigDoc& doc);
// The enabled 5-volt inputs with the gear-position preset (1022).
std::vector<InputChoice> GearInputs(const CConfigDoc& doc);

}  // namespace boost_curves
