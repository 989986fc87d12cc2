// The document's unit, axis and range answers.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "platform/core/prompts.h"

namespace {

// Load types 0, 2 and 3 put manifold pressure on the load axis, type 1 throttle. For another value
// the text answers are empty while the numeric bounds fall back to 0 and 100.
bool IsMapLoad(std::int32_t loadType) { return loadType == 0 || loadType == 2 || loadType == 3; }

// Writes a float only when it is finite: a broken value is never stored.
void StoreFinite(orv::cfg::ImageRef img, std::size_t offset, double value) {
  // A rejected value leaves the old bytes in place, and the caller is not told.
  if (std::isfinite(value)) img.SetF32(offset, static_cast<float>(value));
}

constexpr int kBaseSize = 31;
// Rows are 31 cells apart even when only 16 by 16 are in use, so a cell keeps its address when the
// table size changes. Row 2, column 3 is cell 31 * 2 + 3 = 65, at byte 260 of the table.
std::size_t BaseCell(int row, int col) { return fuel_icf::kBaseTable + 4 * static_cast<std::size_t>(kBaseSize * row + col); }
std::size_t LearnCell(int row, int col) {
  return fuel_icf::kLearnTable + 4 * static_cast<std::size_t>(kBaseSize * row + col);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF, and a signed char can be negative.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::int32_t LoadTypeOf(const CConfigDoc& doc) { return doc.Image(IcfType::System).I32(system_icf::kLoadType); }

}  // namespace

std::string CConfigDoc::GetLoadAxisUnits() const {
  const std::int32_t load = LoadTypeOf(*this);
  if (load == 1) return "%";
  if (IsMapLoad(load)) return Preferences().PressureIsPSI ? "PSIA" : "kPa";
  return {};
}

std::string CConfigDoc::GetLoadAxisName() const {
  const std::int32_t load = LoadTypeOf(*this);
  if (load == 1) return "TPS (%)";
  if (IsMapLoad(load)) return Preferences().PressureIsPSI ? "MAP (PSIA)" : "MAP (kPa)";
  return {};
}

std::string CConfigDoc::GetLoadAxisFormat() const {
  const std::int32_t load = LoadTypeOf(*this);
  if (load == 1) return "%.0f";
  // One psi is about 6.9 kPa, so psi needs a decimal where kPa can be shown whole.
  if (IsMapLoad(load)) return Preferences().PressureIsPSI ? "%.1f" : "%.0f";
  return {};
}

// In psi the bounds are the sensor's own range converted, vacuum (negative
// gauge psi) included: what the axis may hold never depends on the unit shown.
float CConfigDoc::GetLoadAxisMin() const {
  if (!IsMapLoad(LoadTypeOf(*this))) return 0.0f;
  return Preferences().PressureIsPSI ? KpaToPsig(GetMapSensorMin()) : GetMapSensorMin();
}

float CConfigDoc::GetLoadAxisMax() const {
  if (!IsMapLoad(LoadTypeOf(*this))) return 100.0f;
  return Preferences().PressureIsPSI ? KpaToPsig(GetMapSensorMax()) : GetMapSensorMax();
}

float CConfigDoc::GetMapSensorMin() const { return Image(IcfType::Sensor).F32(sensor_icf::kMapFirst); }
float CConfigDoc::GetMapSensorMax() const { return Image(IcfType::Sensor).F32(sensor_icf::kMapLast); }
// These bound the boost targets, so vacuum is cut off at 0 psig, unlike in GetLoadAxisMin. The
// maximum is held to at least 1, which keeps a one-bar sensor's range from collapsing to zero
// width.
float CConfigDoc::GetMapSensorMinPsig() const { return std::max(KpaToPsig(GetMapSensorMin()), 0.0f); }
float CConfigDoc::GetMapSensorMaxPsig() const { return std::max(KpaToPsig(GetMapSensorMax()), 1.0f); }

bool CConfigDoc::IsOneBarMapSensor() const {
  return sensor_preset::IsOneBarMap(Image(IcfType::Sensor).I32(sensor_icf::kMapPreset));
}

float CConfigDoc::GetSensorPresetMin(std::int32_t preset) { return sensor_preset::Min(preset); }
float CConfigDoc::GetSensorPresetMax(std::int32_t preset) { return sensor_preset::Max(preset); }
std::string CConfigDoc::GetSensorPresetUnits(std::int32_t preset) { return sensor_preset::Units(preset); }
std::string CConfigDoc::GetSensorPresetFormat(std::int32_t preset) { return sensor_preset::Format(preset); }

// Resets an input's scale, warning bands, units and format to those of its preset, over whatever
// was set before. Inputs of styles other than these five are left alone, and true comes back in
// both cases.
bool CConfigDoc::ApplySensorPreset(InputRecord input) {
  const std::int32_t style = input.Style();
  if (style != IO_STYLE_5VOLT && style != IO_STYLE_20VOLT && style != IO_STYLE_THERMISTOR &&
      style != IO_STYLE_DIGITAL_SPEED && style != IO_STYLE_IPU_SPEED)
    return true;
  const std::int32_t preset = input.SensorPreset();
  const double min = sensor_preset::Min(preset);
  const double max = sensor_preset::Max(preset);
  const double span = max - min;
  input.SetSensorMin(static_cast<float>(min));
  input.SetDisplayMin(static_cast<float>(min));
  input.SetSensorMax(static_cast<float>(max));
  input.SetDisplayMax(static_cast<float>(max));
  // Caution encloses normal, and both are centred on the range: a preset from 0 to 150 gets normal
  // 45 to 105 and caution 30 to 120.
  input.SetNormalMin(static_cast<float>(min + 0.3 * span));
  input.SetNormalMax(static_cast<float>(min + 0.7 * span));
  input.SetCautionMin(static_cast<float>(min + 0.2 * span));
  input.SetCautionMax(static_cast<float>(min + 0.8 * span));
  input.SetUnits(sensor_preset::Units(preset));
  input.SetFormat(sensor_preset::Format(preset));
  return true;
}

// Puts a PWM output's table back on throttle by MAP. The two sources are stored before their
// ranges are read, so they change even when an axis is skipped below.
bool CConfigDoc::InitPwmAxes(OutputRecord output) {
  if (!IsPwmStyle(output.Style())) return true;
  output.SetPwmXSource(source_id::kTps);
  output.SetPwmYSource(source_id::kMap);
  struct Axis {
    std::int32_t source;
    std::size_t offset;
  };
  for (Axis axis : {Axis{source_id::kTps, output_record::kPwmXAxis}, Axis{source_id::kMap, output_record::kPwmYAxis}}) {
    const double min = m_ioMgr.GetSourceMin(axis.source);
    const double max = m_ioMgr.GetSourceMax(axis.source);
    // A range read from a broken calibration leaves the axis as it was.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min)) continue;
    // Dividing by 15 puts the sixteenth point on the maximum itself: a range of 0 to 150 gives 0,
    // 10, 20 and so on to 150.
    for (int i = 0; i < 16; ++i)
      StoreFinite(output.Bytes(), axis.offset + 4 * static_cast<std::size_t>(i), min + (max - min) * i / 15.0);
  }
  return true;
}

int CConfigDoc::GetGearCount() const {
  // Presence is tested first so the type is read only from an image the folder has; without one
  // the answer is 4.
  if (IsIcfPresent(IcfType::Transmission) && Image(IcfType::Transmission).I32(transmission_icf::kType) == 4) return 5;
  return 4;
}

namespace {
int BaseTableSize(orv::cfg::ImageView fuel) { return fuel.I32(fuel_icf::kTableSize) != 0 ? 31 : 16; }
}  // namespace

float CConfigDoc::GetBaseFuelMax() const {
  orv::cfg::ImageView fuel = Image(IcfType::Fuel);
  const int n = BaseTableSize(fuel);
  // Starting from 0 makes 0 the answer when no finite cell in use is positive.
  float best = 0.0f;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const float v = fuel.F32(BaseCell(r, c));
      if (std::isfinite(v)) best = std::max(best, v);
    }
  return best;
}

float CConfigDoc::GetTargetAfr(float rpm, float load) const {
  orv::cfg::ImageView fuel = Image(IcfType::Fuel);
  // The AFR table is 16 by 16 for both base sizes, so 31-point axes are read at every second
  // point: 0, 2, 4 up to 30.
  const int step = BaseTableSize(fuel) == 31 ? 2 : 1;
  std::array<float, 16> rpmAxis{};
  std::array<float, 16> loadAxis{};
  for (int i = 0; i < 16; ++i) {
    rpmAxis[static_cast<std::size_t>(i)] = fuel.F32(fuel_icf::kRpmAxis + 4 * static_cast<std::size_t>(i * step));
    loadAxis[static_cast<std::size_t>(i)] = fuel.F32(fuel_icf::kLoadAxis + 4 * static_cast<std::size_t>(i * step));
  }
  std::array<float, 256> table{};
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = fuel.F32(fuel_icf::kTargetAfr + 4 * k);
  return InterpolateTable(table, rpmAxis, 16, loadAxis, rpm, load);
}

// FuelFlowToVe solves this same equation for VE, so 0.0000379 and 315 must match in both or a
// value converted there and back would drift. A zero AFR gives 0 here, not infinity.
float CConfigDoc::VeToFuelFlow(float rpm, float load, float ve) const {
  const double displacement = Image(IcfType::System).F32(system_icf::kDisplacement);
  const double numerator = static_cast<double>(rpm) * ve * load * displacement * 0.0000379;
  const double result = numerator / (static_cast<double>(GetTargetAfr(rpm, load)) * 315.0);
  return std::isfinite(result) ? static_cast<float>(result) : 0.0f;
}

float CConfigDoc::FuelFlowToVe(float rpm, float load, float flow) const {
  // 9999 stands for a VE that cannot be worked out; zero displacement ends there too, through the
  // finite check.
  if (rpm == 0.0f || load == 0.0f) return 9999.0f;
  const double displacement = Image(IcfType::System).F32(system_icf::kDisplacement);
  const double result = static_cast<double>(GetTargetAfr(rpm, load)) * 315.0 * flow /
                        (static_cast<double>(rpm) * load * displacement * 0.0000379);
  return std::isfinite(result) ? static_cast<float>(result) : 9999.0f;
}

// Replaces a base cell with the mean of itself and up to eight neighbours in use: a corner of 40
// beside 44, 48 and 52 becomes 184 / 4 = 46. One NaN among them spoils the sum, and StoreFinite
// then keeps the old value.
void CConfigDoc::SmoothFuelCell(int row, int column) {
  if (row < 0 || row >= kBaseSize || column < 0 || column >= kBaseSize) return;
  orv::cfg::ImageRef fuel = Image(IcfType::Fuel);
  const int n = BaseTableSize(fuel);
  double sum = fuel.F32(BaseCell(row, column));
  int count = 1;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      const int r = row + dr;
      const int c = column + dc;
      if ((dr == 0 && dc == 0) || r < 0 || r >= n || c < 0 || c >= n) continue;
      sum += fuel.F32(BaseCell(r, c));
      ++count;
    }
  StoreFinite(fuel, BaseCell(row, column), sum / count);
}

// Folds each learned percentage into its base cell, then zeroes it so a second run cannot apply it
// again: base 50 with 10 learned becomes 55. Answering No afterwards skips only the smoothing.
void CConfigDoc::ApplyFuelLearn() {
  orv::cfg::ImageRef fuel = Image(IcfType::Fuel);
  for (int r = kBaseSize - 1; r >= 0; --r)
    for (int c = 0; c < kBaseSize; ++c) {
      const double learn = fuel.F32(LearnCell(r, c));
      const double base = fuel.F32(BaseCell(r, c));
      const double moved = base * (1.0 + learn / 100.0);
      if (std::isfinite(moved)) fuel.SetF32(BaseCell(r, c), static_cast<float>(std::clamp(moved, 0.0, 9999.0)));
      // Cells with more than 2 percent learned are marked, and smoothing skips them so the learned
      // values pull their neighbours without being averaged away.
      if (std::fabs(learn) > 2.0) m_learnedCells[static_cast<std::size_t>(kBaseSize * r + c)] = 1;
      fuel.SetF32(LearnCell(r, c), 0.0f);
    }
  if (orv::MessageBox("Do you want to smooth the fuel table with the learned values?", "Smooth Fuel Base",
                      orv::MB_YESNO) != orv::IDYES)
    return;
  // Smoothing works in place, so later cells average neighbours already smoothed; another scan
  // order gives other values.
  for (int r = kBaseSize - 1; r >= 0; --r)
    for (int c = 0; c < kBaseSize; ++c)
      if (!m_learnedCells[static_cast<std::size_t>(kBaseSize * r + c)]) SmoothFuelCell(r, c);
}

bool CConfigDoc::ClampWmTable() {
  orv::cfg::ImageRef wm = Image(IcfType::WaterMethanol);
  bool changed = false;
  for (std::size_t k = 0; k < 256; ++k) {
    const float v = wm.F32(wm_icf::kTable + 4 * k);
    // std::clamp would pass NaN through, so it is turned into 0 first; infinity becomes 100.
    const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 100.0f);
    if (clamped != v || std::isnan(v)) {
      wm.SetF32(wm_icf::kTable + 4 * k, clamped);
      changed = true;
    }
  }
  return changed;
}

// Flow follows the square root of pressure: 40 rated at 25 and run at 36 gives 40 * 6 / 5 = 48. A
// zero rating or negative pressure ends as 0.
float CConfigDoc::GetInjectorSetFlow(int set) const {
  if (set < 0 || set > 2) return 0.0f;
  orv::cfg::ImageView sys = Image(IcfType::System);
  const double pressure = sys.F32(system_icf::kFuelPressure);
  const double flow = sys.F32(system_icf::kSetFlow + 4 * static_cast<std::size_t>(set));
  const double rated = sys.F32(system_icf::kSetRatedPressure + 4 * static_cast<std::size_t>(set));
  const double result = flow * std::sqrt(pressure) / std::sqrt(rated);
  return std::isfinite(result) ? static_cast<float>(result) : 0.0f;
}

float CConfigDoc::GetTotalInjectorFlow() const {
  orv::cfg::ImageView sys = Image(IcfType::System);
  double total;
  if (sys.I32(system_icf::kInjectionType) != 0) {
    // The clamp keeps a damaged count within the three sets. The sum is per cylinder: two sets of
    // 48 on 8 cylinders total 768.
    const int sets = std::clamp(sys.I32(system_icf::kInjectorSets), 1, 3);
    double sum = 0.0;
    for (int i = 0; i < sets; ++i) sum += GetInjectorSetFlow(i);
    total = sum * sys.I32(system_icf::kCylinders);
  } else {
    const double pressure = sys.F32(system_icf::kFuelPressure);
    total = static_cast<double>(sys.F32(system_icf::kTbiFlow)) * std::sqrt(pressure) /
            std::sqrt(static_cast<double>(sys.F32(system_icf::kTbiRatedPressure))) *
            sys.I32(system_icf::kInjectorsPerUnit);
    if (sys.I32(system_icf::kDualUnits) != 0) total *= 2.0;
  }
  return std::isfinite(total) ? static_cast<float>(total) : 0.0f;
}

namespace {
// An unknown method has empty texts but shares the 0 to 100 range of duty cycle, method 2.
std::int32_t BoostMethod(const CConfigDoc& doc) { return doc.Image(IcfType::Boost).I32(boost_icf::kControlMethod); }
}  // namespace

std::string CConfigDoc::GetBoostTargetUnits() const {
  switch (BoostMethod(*this)) {
    case 0:
    case 1: return "psig";
    case 2: return "%";
    default: return {};
  }
}

std::string CConfigDoc::GetBoostTargetName() const {
  switch (BoostMethod(*this)) {
    case 0: return "Boost Pressure";
    case 1: return "Dome Pressure";
    case 2: return "Duty Cycle";
    default: return {};
  }
}

float CConfigDoc::GetBoostTargetMin() const {
  switch (BoostMethod(*this)) {
    case 0: return GetMapSensorMinPsig();
    case 1: return GetDomeSensorMin();
    default: return 0.0f;
  }
}

float CConfigDoc::GetBoostTargetMax() const {
  switch (BoostMethod(*this)) {
    case 0: return GetMapSensorMaxPsig();
    case 1: return GetDomeSensorMax();
    default: return 100.0f;
  }
}

// Gives one end of the dome sensor's range, turned into psig when its units say kPa; both ends are
// 0 when the dome is disabled or its source is not an input.
float CConfigDoc::DomeSensorLimit(bool max) const {
  orv::cfg::ImageView boost = Image(IcfType::Boost);
  if (boost.I32(boost_icf::kDomeDisabled) != 0) return 0.0f;
  auto n = source_id::InputIndex(boost.I32(boost_icf::kDomeInput));
  if (!n) return 0.0f;
  ConstInputRecord in = Input(*n);
  float value;
  // Table values need not rise in order, so all 16 are scanned instead of taking the ends.
  if (in.SensorPreset() == sensor_preset::kCustomTable) {
    value = in.TablePoint(1, 0);
    for (int i = 1; i < 16; ++i) value = max ? std::max(value, in.TablePoint(1, i)) : std::min(value, in.TablePoint(1, i));
  } else {
    value = max ? in.SensorMax() : in.SensorMin();
  }
  if (EqualsNoCase(in.Units(), "kpa")) value = KpaToPsig(value);
  return value;
}

float CConfigDoc::GetDomeSensorMin() const { return DomeSensorLimit(false); }
float CConfigDoc::GetDomeSensorMax() const { return DomeSensorLimit(true); }

namespace {
template <typename Test>
bool AnyBoostTarget(orv::cfg::ImageView boost, Test test) {
  // Covers 14 curves of 16 floats, hence the 64-byte step. NaN fails both callers' comparisons, so
  // it is never reported.
  std::vector<std::size_t> curves = {boost_icf::kTargetBySpeed, boost_icf::kTargetByTime};
  for (std::size_t g = 0; g < 6; ++g) {
    curves.push_back(boost_icf::kTargetByGear + 64 * g);
    curves.push_back(boost_icf::kTargetManual + 64 * g);
  }
  for (std::size_t curve : curves)
    for (std::size_t i = 0; i < 16; ++i)
      if (test(boost.F32(curve + 4 * i))) return true;
  return false;
}
}  // namespace

bool CConfigDoc::HasBoostTargetBelow(float limit) const {
  return AnyBoostTarget(Image(IcfType::Boost), [&](float v) { return v < limit; });
}

bool CConfigDoc::HasBoostTargetAbove(float limit) const {
  return AnyBoostTarget(Image(IcfType::Boost), [&](float v) { return v > limit; });
}

// GetTractionSpeedFormat repeats these cases with the unit inside the format, so a new preset must
// be added to both.
std::string CConfigDoc::GetTractionSpeedUnits() const {
  if (!IsIcfPresent(IcfType::Traction)) return {};
  const std::int32_t source = Image(IcfType::Traction).I32(traction_icf::kSpeedSource);
  if (source == source_id::kTransSpeed) return "MPH";
  auto n = source_id::InputIndex(source);
  if (!n) return {};
  switch (Input(*n).SensorPreset()) {
    case 1: return "mph";
    case 2: return "rpm";
    case 3: return "rot";
    case 4:
    case 5: return "%";
    default: return {};
  }
}

std::string CConfigDoc::GetTractionSpeedFormat() const {
  if (!IsIcfPresent(IcfType::Traction)) return "%.0f";
  const std::int32_t source = Image(IcfType::Traction).I32(traction_icf::kSpeedSource);
  if (source == source_id::kTransSpeed) return "%.0f MPH";
  auto n = source_id::InputIndex(source);
  if (!n) return "%.0f";
  switch (Input(*n).SensorPreset()) {
    case 1: return "%.0f mph";
    case 2: return "%.0f rpm";
    case 3: return "%.0f rot";
    case 4:
    case 5: return "%.0f %%";
    default: return "%.0f";
  }
}
