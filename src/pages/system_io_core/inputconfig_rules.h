#pragma once
// The plain rules of an input's settings page: its preset lists, which
// presets use the calibration table, the order the eight range limits keep
// and how an edit pushes the others, the formats built from the record's
// value format and unit text, and the even respacing of the calibration.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace inputconfig {

struct PresetItem {
  const char* text;
  std::int32_t id;
};

// The preset lists in list order: 5 VOLT and CAN 5V, 20 VOLT, THERMISTOR,
// and the speed units ("Duty HI" and "Duty LO" only for DIGITAL SPEED).
std::span<const PresetItem> FiveVoltPresets();
std::span<const PresetItem> TwentyVoltPresets();
std::span<const PresetItem> ThermistorPresets();
std::span<const PresetItem> SpeedUnits(bool digitalSpeed);

inline constexpr std::int32_t kGearIndicatorPreset = 1022;
inline constexpr int kMaxGears = 8;
// Speed units.
inline constexpr std::int32_t kMilesPerHour = 1;
inline constexpr std::int32_t kRpm = 2;
inline constexpr std::int32_t kDutyHigh = 4;
inline constexpr std::int32_t kDutyLow = 5;

// Presets whose values come from the 16-point calibration table.
bool IsCustomPreset(std::int32_t preset);
// The analog styles (5 VOLT, 20 VOLT, THERMISTOR, CAN 5V).
bool IsAnalogStyle(std::int32_t style);
bool IsSpeedStyle(std::int32_t style);

// The eight limits in the order they keep:
// sensor min <= display min <= caution min <= normal min <= normal max <=
// caution max <= display max <= sensor max.
enum Limit : int {
  kSensorMin,
  kDisplayMin,
  kCautionMin,
  kNormalMin,
  kNormalMax,
  kCautionMax,
  kDisplayMax,
  kSensorMax,
  kLimitCount
};
using Limits = std::array<float, kLimitCount>;

// After limit `edited` took its new value (already in `limits`): walking
// from it in the directions that limit walks, each next limit that lies
// strictly on the wrong side of the previous one takes the previous one's
// value; a walk stops at the first limit already in order.
Limits CascadeLimits(Limits limits, Limit edited);

// Sensor and display at the ends, caution at 20 % / 80 % and normal at
// 30 % / 70 % of the span.
Limits PresetLimits(float minimum, float maximum);

// The decimal digit of a stored value format ("%.Nf": the third
// character), when it is 0 to 3.
std::optional<int> FormatDigit(std::string_view format);
// The printf format of a format-list index: "%.0f" .. "%.3f".
std::string FormatOfDigit(int digit);
// The step of the limit edits: 0.1 for one decimal, 0.01 for two, else 1.
double StepOfFormat(std::string_view format);

// Unit text as literal printf text: every "%" doubled.
std::string LiteralUnits(std::string_view units);
// The limits' display format: the value format (checked; anything but one
// floating conversion becomes "%.1f"), a space and the unit text.
std::string LimitDisplayFormat(std::string_view valueFormat, std::string_view units);
// The offset's display format: "%.2f " and the unit text.
std::string OffsetDisplayFormat(std::string_view units);

// A gear count read from the image, held to 1..8.
int ClampGearCount(std::int32_t count);

// Whether the calibration values must be respaced into [minimum, maximum]:
// the first lies below the minimum or the last above the maximum (an end
// that is not a number counts as outside).
bool CalibrationOutsideRange(float first, float last, float minimum, float maximum);
// Sixteen values evenly from minimum to maximum.
std::array<float, 16> EvenValues(float minimum, float maximum);

}  // namespace inputconfig
