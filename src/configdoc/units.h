#pragma once
// Units, axes and value ranges shared by the document and its pages:
// pressure conversion, the sensor preset table, axis lookup and bilinear
// table interpolation, and the check that keeps printf formats read from
// data harmless.
//
// Pressures are stored in kPa absolute in every page image. With the
// preference PressureIsPSI they are shown as (kPa - 100) * 0.14503774 under
// the unit text "PSIA"; typed values are converted back.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr double kPsiPerKpa = 0.14503774;

float KpaToPsig(float kpa);
float PsigToKpa(float psig);

// Position of x on a monotonic axis (increasing when the last point is above
// the first, else decreasing): the point at or below x and the fraction of
// the way to the next one. Outside the axis the end point with fraction 0.
struct AxisPosition {
  int index = 0;
  float fraction = 0.0f;
};
AxisPosition AxisLookup(std::span<const float> axis, float x);
inline AxisPosition AxisLookup(const float* axis, int count, float x) {
  return AxisLookup(std::span<const float>(axis, count > 0 ? static_cast<std::size_t>(count) : 0u), x);
}

// Bilinear interpolation in a table whose cell [j][i] is table[j * stride + i]
// (j along the y axis). A cell outside `table` reads as 0.
float InterpolateTable(std::span<const float> table, std::span<const float> xAxis, int stride,
                       std::span<const float> yAxis, float x, float y);

// "%u" with "," before every group of three digits from the right.
std::string FormatWithThousands(unsigned value);

// A printf format read from data (input formats, gauge formats) is used only
// when it is literal text with exactly one floating conversion
// (%[flags][width][.precision]f|e|g) and any number of "%%"; anything else
// gives "%.1f".
bool IsSafeValueFormat(std::string_view format);
std::string SafeValueFormat(std::string_view format);
// Formats one value with a format from data (checked as above), in the C locale.
std::string FormatValue(std::string_view format, double value);

// The sensor preset table (SensorPresetId): range, unit text (8-bit; the
// degree sign is byte 0xB0) and display format.
namespace sensor_preset {
inline constexpr std::int32_t kCustomTable = 1020;
inline constexpr std::int32_t kGearIndicator = 1022;
float Min(std::int32_t preset);
float Max(std::int32_t preset);
const char* Units(std::int32_t preset);
const char* Format(std::int32_t preset);
bool IsOneBarMap(std::int32_t preset);
}  // namespace sensor_preset

// The degree sign and "F" in the records' 8-bit text.
inline constexpr const char* kDegreesF = "\xB0" "F";
