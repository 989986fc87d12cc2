/*
 * Turns raw Transmission image words and channel values into what the pages show or store:
 * presets, items, labels, axes, speeds and gear indexes. Functions that take an image read it
 * afresh on each call and keep no state. Codes and numbers from outside are checked before they
 * become an index or a narrower type, and a null pointer or empty optional tells the caller there
 * is nothing to use.
 */
#include "pages/power_drivetrain/model/transmissionicf.h"

#include "pages/power_drivetrain/model/fixeditems.h"

#include <cmath>
#include <limits>

#include "controls/widgets/graph/model/gears.h"
#include "platform/core/numbers.h"

namespace transmission_icf {

const std::array<float, kPresetGears>* RatioPreset(std::int32_t type) {
  if (type < 0 || type >= kTypeCount) return nullptr;
  return &kRatioPresets[static_cast<std::size_t>(type)];
}

IoItemHeader Item(orv::cfg::ImageRef image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

ConstIoItemHeader Item(orv::cfg::ImageView image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

bool ItemRule(orv::cfg::ImageView image, int item) {
  const bool paddle = image.I32(kPaddleShift) != 0;
  switch (item) {
    case kItemUpshift:
    case kItemDownshift: return paddle;
    case kItemAutoManual: return paddle || image.I32(kAutoManual) != 0;
    case kItemSpeedo: return image.I32(kSpeedoEnable) != 0;
    default: return false;
  }
}

std::optional<int> GearFromChannel(double value, int count) {
  // A fractional value such as 2.5 names no gear; it is not rounded to one.
  if (!std::isfinite(value) || value != std::floor(value)) return std::nullopt;
  // The range is tested as a double, before the cast, so a huge value never reaches the int
  // conversion. With a count of 6, 6.0 gives index 5 and 7.0 gives nothing.
  if (value < 1.0 || value > static_cast<double>(ClampGearCount(count))) return std::nullopt;
  return static_cast<int>(value) - 1;
}

std::string GearLabel(int g) { return orv::FormatC("%s Gear", orv::GearName(g)); }

std::string ShiftLabel(int k, bool up) { return up ? orv::FormatC("%i-%i", k + 1, k + 2) : orv::FormatC("%i-%i", k + 2, k + 1); }

std::string ShiftGearsLabel(int k) { return orv::FormatC("%s-%s", orv::GearName(k), orv::GearName(k + 1)); }

orv::COLORREF GearTextColor(int g) { return orv::ArgbToColorRef(orv::GearColor(g)); }

SensorAxis AxisForSensor(std::int32_t sensor, double mapMin, double mapMax) {
  if (sensor == kSensorMap) return {"MAP", "kPa", mapMin, mapMax, kSystemMapScale, kChannelMap};
  return {"TPS", "%", 0.0, 100.0, kSystemTpsScale, kChannelTps};
}

std::optional<float> WotReferenceSpeed(orv::cfg::ImageView image, int k) {
  if (k < 0 || k >= kMaxShifts) return std::nullopt;
  const double rpm = image.F32(WotShift(k));
  const double tire = image.F32(kTireDiameter);
  const double divisor = static_cast<double>(image.F32(GearRatio(k))) * static_cast<double>(image.F32(kRearRatio));
  // The negated comparison also refuses a NaN ratio, which a plain "divisor <= 0" would let
  // through.
  if (!(divisor > 0.0)) return std::nullopt;
  // For example, 6000 RPM, a 28 inch tire and ratios 3.0 and 4.0 give 35.7 x 14 / 12 = 41.65 MPH.
  const double speed = rpm * 0.00595 * (tire * 0.5) / divisor;
  if (!std::isfinite(speed) || std::fabs(speed) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(speed);
}

std::optional<std::uint32_t> RoundedWhole(double value, std::uint32_t limit) {
  if (std::isnan(value)) return std::nullopt;
  const double rounded = std::round(value);  // halves away from zero
  // Both ends are settled as doubles, so infinities and oversized values never reach the cast.
  // With a limit of 300, -4 gives 0 and 299.5 gives 300.
  if (rounded <= 0.0) return 0u;
  if (rounded >= static_cast<double>(limit)) return limit;
  return static_cast<std::uint32_t>(rounded);
}

}  // namespace transmission_icf
