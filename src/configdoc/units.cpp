/*
 * Converts pressures, finds positions on axes, interpolates tables and formats numbers, and
 * answers range, unit and format queries from a fixed sensor table. InterpolateTable runs
 * AxisLookup once per axis and blends the neighbouring cells with the two fractions. The functions
 * keep no state between calls, and bad input such as a NaN, an unknown id or an index outside the
 * table yields a defined fallback.
 */
#include "configdoc/units.h"

#include <cmath>

#include "platform/core/double_format.h"
#include "platform/core/numbers.h"

// Works in double and rounds to float once at the end. 100 kPa gives 0 and 200 kPa gives about
// 14.5.
float KpaToPsig(float kpa) { return static_cast<float>((static_cast<double>(kpa) - 100.0) * kPsiPerKpa); }
float PsigToKpa(float psig) { return static_cast<float>(static_cast<double>(psig) / kPsiPerKpa + 100.0); }

// Bisects the axis, with each comparison mirrored when it decreases. On {0, 10, 20, 40}, x = 25
// ends at index 2 with fraction (25 - 20) / (40 - 20) = 0.25.
AxisPosition AxisLookup(std::span<const float> a, float x) {
  const int n = static_cast<int>(a.size());
  if (n < 2 || std::isnan(x)) return {};
  auto at = [&](int i) { return a[static_cast<std::size_t>(i)]; };
  const bool increasing = at(n - 1) > at(0);
  if (increasing ? x <= at(0) : x >= at(0)) return {0, 0.0f};
  if (increasing ? x >= at(n - 1) : x <= at(n - 1)) return {n - 1, 0.0f};
  int lo = 0;
  int hi = n - 1;
  // Enough halvings to bring lo and hi next to each other: 5 points take 3. A surplus step does no
  // harm, as mid then equals lo.
  const int steps = static_cast<int>(std::floor(std::log2(static_cast<double>(n)))) + 1;
  for (int s = 0; s < steps; ++s) {
    const int mid = (lo + hi) / 2;
    if (increasing ? x < at(mid) : x > at(mid))
      hi = mid;
    else
      lo = mid;
  }
  if (at(lo) == at(hi)) return {lo, 0.0f};
  const float fraction = (x - at(lo)) / (at(hi) - at(lo));
  // A NaN or infinite axis point can spoil the quotient; the lower point is then used alone.
  return {lo, std::isfinite(fraction) ? fraction : 0.0f};
}

float InterpolateTable(std::span<const float> table, std::span<const float> xAxis, int stride,
                       std::span<const float> yAxis, float x, float y) {
  const AxisPosition px = AxisLookup(xAxis, x);
  const AxisPosition py = AxisLookup(yAxis, y);
  const int xCount = static_cast<int>(xAxis.size());
  const int yCount = static_cast<int>(yAxis.size());
  auto cell = [&](int j, int i) {
    // Widened before multiplying so that a large stride cannot overflow int; the bounds check is
    // needed because stride and axes are independent of the table's size.
    const long long k = static_cast<long long>(j) * stride + i;
    return (k >= 0 && k < static_cast<long long>(table.size())) ? table[static_cast<std::size_t>(k)] : 0.0f;
  };
  auto row = [&](int j) {
    const float c = cell(j, px.index);
    return px.index < xCount - 1 ? c + px.fraction * (cell(j, px.index + 1) - c) : c;
  };
  const float low = row(py.index);
  // At the last y point, or with an empty y axis, there is no next row, so the same row serves
  // twice.
  const float high = py.index < yCount - 1 ? row(py.index + 1) : low;
  return low + (high - low) * py.fraction;
}

std::string FormatWithThousands(unsigned value) {
  const std::string digits = orv::FormatC("%u", value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in when a multiple of three digits is left: 1234567 gets one at i = 1 and i =
    // 4. The test on i keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool IsSafeValueFormat(std::string_view f) { return orv::IsDoubleFormat(f); }

std::string SafeValueFormat(std::string_view format) { return orv::SafeDoubleFormat(format); }

std::string FormatValue(std::string_view format, double value) {
  const std::string f = SafeValueFormat(format);
  return orv::FormatNumber(f.c_str(), value);
}

namespace sensor_preset {

namespace {
struct Entry {
  std::int32_t id;
  float min, max;
  const char* units;
  const char* format;
};
// Two literals, because F is a hex digit and would otherwise be read as part of the escape.
constexpr const char* kDegF = "\xB0" "F";
constexpr Entry kPresets[] = {
    {1, 0, 999, "mph", "%.0f"},          {2, 0, 999999, "rpm", "%.0f"},      {3, 0, 999999, "rot", "%.0f"},
    {4, 0, 100, "%", "%.0f"},            {5, 0, 100, "%", "%.0f"},
    {1001, 0, 105, "kPa", "%.0f"},       {1006, 0, 105, "kPa", "%.0f"},      {1007, 0, 105, "kPa", "%.0f"},
    {1023, 0, 105, "kPa", "%.0f"},       {1025, 0, 105, "kPa", "%.0f"},      {1028, 0, 105, "kPa", "%.0f"},
    {1002, 0, 210, "kPa", "%.0f"},       {1008, 0, 210, "kPa", "%.0f"},
    {1003, 0, 315, "kPa", "%.0f"},       {1009, 0, 315, "kPa", "%.0f"},
    {1004, 0, 350, "kPa", "%.0f"},
    {1005, 0, 520, "kPa", "%.0f"},       {1011, 0, 520, "kPa", "%.0f"},
    {1010, 0, 420, "kPa", "%.0f"},       {1024, 0, 285, "kPa", "%.0f"},
    {1012, 0, 50, "psi", "%.0f"},        {1013, 0, 100, "psi", "%.0f"},      {1014, 0, 200, "psi", "%.0f"},
    {1015, 0, 1600, "psi", "%.0f"},      {1016, 0, 9999, "psi", "%.0f"},     {1026, 0, 250, "psi", "%.0f"},
    {1027, 0, 210, "psi", "%.0f"},
    {1017, 0, 5, "volts", "%.2f"},       {1018, 0, 20, "volts", "%.1f"},
    {1019, 200, 2200, kDegF, "%.0f"},
    {1020, -9999, 9999, "", "%.0f"},     {1021, -999, 9999, "", "%.0f"},     {1022, 0, 8, "gear", "%.0f"},
    {2001, -40, 275, kDegF, "%.0f"},     {2002, -40, 275, kDegF, "%.0f"},    {2003, -40, 275, kDegF, "%.0f"},
    {2010, -40, 275, kDegF, "%.0f"},     {2012, -40, 275, kDegF, "%.0f"},
    {2004, -40, 260, kDegF, "%.0f"},     {2005, -40, 260, kDegF, "%.0f"},    {2006, -40, 260, kDegF, "%.0f"},
    {2011, -40, 260, kDegF, "%.0f"},     {2013, -40, 260, kDegF, "%.0f"},
    {2007, 0, 999999, "ohms", "%.0f"},   {2008, -999, 9999, "", "%.0f"},
};
constexpr Entry kOther = {0, 0, 100, "", "%.1f"};

// The first match wins. An unknown id gets kOther, so the accessors below need no null check.
const Entry& Find(std::int32_t id) {
  for (const Entry& e : kPresets)
    if (e.id == id) return e;
  return kOther;
}
}  // namespace

float Min(std::int32_t preset) { return Find(preset).min; }
float Max(std::int32_t preset) { return Find(preset).max; }
const char* Units(std::int32_t preset) { return Find(preset).units; }
const char* Format(std::int32_t preset) { return Find(preset).format; }
// The same ids as the 0 to 105 kPa rows of kPresets, but listed separately: a row added there is
// not picked up here.
bool IsOneBarMap(std::int32_t p) {
  return p == 1001 || p == 1006 || p == 1007 || p == 1023 || p == 1025 || p == 1028;
}

}  // namespace sensor_preset
