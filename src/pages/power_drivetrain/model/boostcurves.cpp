/*
 * Turns stored words and live or logged values into what the boost pages can show, and filters the
 * document's inputs for their lists. The number conversions check or clamp before they cast, so
 * out-of-range values never reach a narrowing cast. Both input lists share one scan and differ
 * only in the test they pass to it.
 */
#include "pages/power_drivetrain/model/boostcurves.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "platform/core/safe_name.h"
#include "pages/power_drivetrain/model/typedvalue.h"

namespace boost_curves {

int ShownCount(std::int32_t stored) { return std::clamp<std::int32_t>(stored, 1, kMaxCurves); }

std::optional<int> NamedCurve(double value, int count) {
  if (!std::isfinite(value) || value != std::floor(value)) return std::nullopt;
  // With count 4, the value 4.0 gives curve 3, while 4.5 and 5.0 give none. A count of 0 is
  // treated as 1.
  if (value < 1.0 || value > static_cast<double>(std::clamp(count, 1, kMaxCurves))) return std::nullopt;
  return static_cast<int>(value) - 1;
}

std::optional<float> MarkValue(double value) {
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(value);
}

RecognitionRows RowsFor(std::int32_t recognition) {
  switch (recognition) {
    case 0: return {false, false, false};
    case 1: return {true, true, false};
    case 2: return {true, false, false};
    case 3: return {false, false, true};
    // An unknown stored recognition shows every row rather than hiding settings.
    default: return {true, true, true};
  }
}

std::int32_t RoundedInt(double value, double lo, double hi) {
  // The clamp comes before the rounding, so pass whole bounds: a hi of 9.5 could yield 10.
  return static_cast<std::int32_t>(std::round(typedvalue::Clamp(value, lo, hi)));
}

namespace {

bool IsPressureUnit(std::string unit) {
  // The unsigned char step is needed because tolower is undefined for negative char values other
  // than EOF.
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return unit == "psi" || unit == "kpa" || unit == "bar";
}

template <class Accept>
std::vector<InputChoice> EnabledFiveVoltInputs(const CConfigDoc& doc, Accept accept) {
  std::vector<InputChoice> inputs;
  if (!doc.IsIcfPresent(IcfType::InputsOutputs)) return inputs;
  for (int n = 0; n < kIoInputCount; ++n) {
    const ConstInputRecord in = doc.Input(n);
    if (in.Enable() == 0 || in.Style() != IO_STYLE_5VOLT || !accept(in)) continue;
    inputs.push_back({orv::SafeName(in.Name()), in.SourceId()});
  }
  return inputs;
}

}  // namespace

std::vector<InputChoice> PressureInputs(const CConfigDoc& doc) {
  return EnabledFiveVoltInputs(doc, [](const ConstInputRecord& in) { return IsPressureUnit(in.Units()); });
}

std::vector<InputChoice> GearInputs(const CConfigDoc& doc) {
  return EnabledFiveVoltInputs(
      doc, [](const ConstInputRecord& in) { return in.SensorPreset() == sensor_preset::kGearIndicator; });
}

}  // namespace boost_curves
