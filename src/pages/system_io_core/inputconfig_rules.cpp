/*
 * Holds the fixed choices and the arithmetic behind an input's limits, formats and calibration, in
 * free functions that keep no state between calls. A limit edit goes through CascadeLimits, which
 * looks up the edited limit in kWalks and lets Walk push its neighbours. Display formats are
 * joined from a value format and unit text whose percent signs are doubled first, so printf prints
 * them as text.
 */
#include "pages/system_io_core/inputconfig_rules.h"

#include <algorithm>
#include <cmath>

#include "configdoc/units.h"
#include "configdoc/io_records.h"

namespace inputconfig {

namespace {

constexpr PresetItem kFiveVolt[] = {
    {"Orvane 1bar", 1001},          {"Orvane 2bar", 1002},         {"Orvane 3bar", 1003},
    {"Orvane 3.5bar SS", 1004},     {"Orvane 5bar SS", 1005},      {"GM LSx MAP", 1006},
    {"Custom 1bar", 1007},          {"Custom 2bar", 1008},         {"Custom 3bar", 1009},
    {"Custom 4bar", 1010},          {"Custom 5bar", 1011},         {"GM PN 12591290 1 Bar", 1023},
    {"GM PN 12594942 1 Bar", 1028}, {"GM PN 12592525 3 bar", 1024}, {"Chrysler 56041018", 1025},
    {"Chrysler 05033224", 1027},    {"Orvane 50psig SS", 1012},    {"Orvane 100psig SS", 1013},
    {"Orvane 200psig SS", 1014},    {"Orvane 1600psig SS", 1015},  {"Chrysler 05149062", 1026},
    {"Custom Pressure", 1016},      {"Orvane EGT", 1019},          {"5 Volt", 1017},
    {"Custom 5V", 1020},
};
constexpr PresetItem kTwentyVolt[] = {{"20 Volt", 1018}, {"Custom 20V", 1021}};
constexpr PresetItem kThermistor[] = {
    {"Orvane MAT", 2001},        {"GM LSx MAT", 2002},       {"Chrysler 56028364", 2010},
    {"Ford Modular MAT", 2012},  {"Custom MAT", 2003},       {"Orvane CTS", 2004},
    {"GM LSx CTS", 2005},        {"Chrysler 05149077", 2011}, {"Ford Modular CTS", 2013},
    {"Custom CTS", 2006},        {"Resistance", 2007},       {"Custom Therm", 2008},
};
// The two duty entries must stay last, because SpeedUnits drops them by taking only the first
// three.
constexpr PresetItem kSpeed[] = {
    {"Miles/Hour", kMilesPerHour}, {"RPM", kRpm}, {"Rotations", 3}, {"Duty HI", kDutyHigh}, {"Duty LO", kDutyLow},
};

// Which way each limit's walk goes, in the order walked.
struct Walks {
  int first;   // +1 up, -1 down
  bool both;   // then the other way
};
// Indexed by Limit, so the rows must stay in the enum's order. A one-way row never moves the
// limits behind the edited one.
constexpr Walks kWalks[kLimitCount] = {
    {+1, false},  // sensor min
    {+1, false},  // display min
    {+1, false},  // caution min
    {-1, true},   // normal min: down, then up
    {+1, true},   // normal max: up, then down
    {-1, false},  // caution max
    {-1, false},  // display max
    {-1, false},  // sensor max
};

// The limit at `from` itself is not changed. With display min just set to 50, caution min 20,
// normal min 30 and normal max 70, the upward walk raises the first two to 50 and stops at 70.
// Equal neighbours and NaN count as not crossed, so they end the walk too.
void Walk(Limits& limits, int from, int direction) {
  for (int k = from + direction; k >= 0 && k < kLimitCount; k += direction) {
    const float previous = limits[static_cast<std::size_t>(k - direction)];
    float& next = limits[static_cast<std::size_t>(k)];
    const bool crossed = direction > 0 ? next < previous : next > previous;
    if (!crossed) break;
    next = previous;
  }
}

}  // namespace

std::span<const PresetItem> FiveVoltPresets() { return kFiveVolt; }
std::span<const PresetItem> TwentyVoltPresets() { return kTwentyVolt; }
std::span<const PresetItem> ThermistorPresets() { return kThermistor; }
std::span<const PresetItem> SpeedUnits(bool digitalSpeed) {
  return std::span<const PresetItem>(kSpeed).first(digitalSpeed ? 5 : 3);
}

// These ids must match the entries labelled Custom in the preset lists above; a new custom preset
// has to be added in both places.
bool IsCustomPreset(std::int32_t preset) {
  switch (preset) {
    case 1007: case 1008: case 1009: case 1010: case 1011:
    case 1016: case 1020: case 1021:
    case 2003: case 2006: case 2008:
      return true;
    default:
      return false;
  }
}

bool IsAnalogStyle(std::int32_t style) {
  return style == IO_STYLE_5VOLT || style == IO_STYLE_20VOLT || style == IO_STYLE_THERMISTOR ||
         style == IO_STYLE_CAN_5V;
}

bool IsSpeedStyle(std::int32_t style) { return style == IO_STYLE_DIGITAL_SPEED || style == IO_STYLE_IPU_SPEED; }

Limits CascadeLimits(Limits limits, Limit edited) {
  // kLimitCount is a value of the enum too and would index past the end of kWalks.
  if (edited < 0 || edited >= kLimitCount) return limits;
  const Walks w = kWalks[edited];
  Walk(limits, edited, w.first);
  if (w.both) Walk(limits, edited, -w.first);
  return limits;
}

Limits PresetLimits(float minimum, float maximum) {
  const double lo = minimum;
  const double span = static_cast<double>(maximum) - lo;
  auto at = [&](double share) { return static_cast<float>(lo + share * span); };
  Limits l{};
  l[kSensorMin] = l[kDisplayMin] = minimum;
  l[kSensorMax] = l[kDisplayMax] = maximum;
  l[kCautionMin] = at(0.2);
  l[kNormalMin] = at(0.3);
  l[kNormalMax] = at(0.7);
  l[kCautionMax] = at(0.8);
  return l;
}

std::optional<int> FormatDigit(std::string_view format) {
  // Only the length and the third character are looked at: "%.2f" gives 2, while "%.5f" and "%f"
  // give nothing.
  if (format.size() < 3) return std::nullopt;
  const char c = format[2];
  if (c < '0' || c > '3') return std::nullopt;
  return c - '0';
}

std::string FormatOfDigit(int digit) { return "%." + std::to_string(std::clamp(digit, 0, 3)) + "f"; }

double StepOfFormat(std::string_view format) {
  const char c = format.size() >= 3 ? format[2] : '\0';
  if (c == '1') return 0.1;
  if (c == '2') return 0.01;
  return 1.0;
}

std::string LiteralUnits(std::string_view units) {
  std::string out(units);
  // Stepping by two passes both the inserted sign and the original; a step of one would find the
  // original again and never end. "%/s" becomes "%%/s".
  for (std::size_t at = out.find('%'); at != std::string::npos; at = out.find('%', at + 2)) out.insert(at, 1, '%');
  return out;
}

std::string LimitDisplayFormat(std::string_view valueFormat, std::string_view units) {
  return SafeValueFormat(valueFormat) + " " + LiteralUnits(units);
}

std::string OffsetDisplayFormat(std::string_view units) { return "%.2f " + LiteralUnits(units); }

int ClampGearCount(std::int32_t count) { return std::clamp<std::int32_t>(count, 1, kMaxGears); }

bool CalibrationOutsideRange(float first, float last, float minimum, float maximum) {
  // Written as negated comparisons because a comparison with NaN is false, which makes a NaN end
  // count as outside.
  return !(first >= minimum) || !(last <= maximum);
}

std::array<float, 16> EvenValues(float minimum, float maximum) {
  std::array<float, 16> v{};
  // Dividing by 15, not 16, puts the last point on the maximum: 0 to 30 gives 0, 2, 4 and so on up
  // to 30.
  for (int i = 0; i < 16; ++i)
    v[static_cast<std::size_t>(i)] =
        static_cast<float>(minimum + (static_cast<double>(maximum) - minimum) * i / 15.0);
  return v;
}

}  // namespace inputconfig
