// Values that must stay inside the MAP sensor's range: axis respacing, the
// MAP cascade after a sensor change, and the value prompts.

#include <algorithm>
#include <array>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "configdoc/value_prompt.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"

namespace {

// Holds pressures stored in the ICF images inside the range of the current MAP sensor. An axis
// with a point outside is respaced evenly over the range, while a single value outside is replaced
// by the answer from the prompt hook, which all documents share. CheckMapCalibrationRange starts
// the chain: once it respaces the sensor calibration it runs RescaleMapDependents, which ends with
// RescaleBoostToMapRange. Each repair goes into the document's image first and is then queued to
// the ECU if the link is open and online.
ValuePromptHook& PromptHook() {
  static ValuePromptHook hook;
  return hook;
}

// Offsets of the values the cascade checks.
namespace sys {
// Byte offsets from the start of the System image. An array of 16 floats covers 64 bytes, the
// length that is queued when the axis is respaced.
constexpr std::size_t kMapScaling = 1464;        // float[16]
constexpr std::size_t kSecondaryPumpMap = 1004;  // float
constexpr std::size_t kTccUnlockMap = 1108;      // float
}  // namespace sys
namespace fuel {
constexpr std::size_t kModifierMapAxis = 8324;  // float[8]
}
namespace wm {
constexpr std::size_t kSettingMap = 1100;  // float[16]
}
namespace nitrous {
constexpr std::size_t kMapScale = 100;          // float[16]
// The two GPO tables have different strides: modes are packed every 4 bytes, MAP values lie 32
// bytes apart. For GPO #3 the mode is at 212 + 8 = 220 and the MAP value at 228 + 64 = 292.
constexpr std::size_t kGpoMode = 212;           // i32[4]: 3 and 4 are MAP based
constexpr std::size_t kGpoMap = 228;            // float, every 32 bytes
// The kStage fields below are relative to a stage record, not to the image. The MAP cutoff of
// stage #2 is therefore at 388 + 428 + 40 = 856.
constexpr std::size_t kStage = 388;             // four stage records of 428 bytes
constexpr std::size_t kStageSize = 428;
constexpr std::size_t kStageMapCutoff = 40;     // float
constexpr std::size_t kStageType = 12;          // i32 NitrousType: 1 = wet/progressive
constexpr std::size_t kStageControl = 260;      // i32: 2 = MAP based, 0 = time based
constexpr std::size_t kStageTimeAxis = 332;     // float[16]
constexpr std::size_t kStageMapWord = 396;      // i32
}  // namespace nitrous
namespace boost {
constexpr std::size_t kLaunch = 24;
constexpr std::size_t kScrambleUp = 32;
constexpr std::size_t kScrambleDown = 40;
constexpr std::size_t kBuilderMin = 5416;
constexpr std::size_t kBuilderOff = 5420;
}  // namespace boost

// The first word of a fuel or spark image selects the table size: nonzero means 31 load points,
// zero means 16. Checks use this count so that unused points of a 16-point table cannot trigger a
// respacing.
int TableSize(orv::cfg::ImageView image) { return image.I32(0) != 0 ? 31 : 16; }

std::string Format(std::string_view format, float value) { return FormatValue(format, value); }

// The fourteen target curves of 16 points.
std::vector<std::size_t> BoostTargetCurves() {
  // Two single curves plus two sets of six give the fourteen offsets. A curve is 16 floats, so the
  // sets advance by 64 bytes: g = 2 starts 128 bytes after the first curve of its set.
  std::vector<std::size_t> curves = {boost_icf::kTargetBySpeed, boost_icf::kTargetByTime};
  for (std::size_t g = 0; g < 6; ++g) {
    curves.push_back(boost_icf::kTargetByGear + 64 * g);
    curves.push_back(boost_icf::kTargetManual + 64 * g);
  }
  return curves;
}

// The calibration maximum of a MAP preset (kPa).
float MapCalibrationMax(std::int32_t preset) {
  // An unlisted preset gets the narrowest range, so a calibration point above 105 kPa then makes
  // CheckMapCalibrationRange respace the axis.
  switch (preset) {
    case 1002: case 1008: case 1027: return 210.0f;
    case 1003: case 1009: return 315.0f;
    case 1004: return 350.0f;
    case 1005: case 1011: return 520.0f;
    case 1010: return 420.0f;
    case 1024: return 285.0f;
    default: return 105.0f;  // the one-bar presets and anything unknown
  }
}

}  // namespace

// ---- value prompts -----------------------------------------------------------

ValuePromptHook SetValuePromptHook(ValuePromptHook hook) {
  // The old hook is moved out before the slot is overwritten and handed back, so a caller can
  // install a hook for a while and restore the previous one afterwards.
  ValuePromptHook previous = std::move(PromptHook());
  PromptHook() = std::move(hook);
  return previous;
}

float PromptForValue(std::string_view message, float minimum, float maximum, float step,
                     std::string_view displayFormat, std::string_view editFormat) {
  ValuePromptRequest r{std::string(message), minimum, maximum, step, std::string(displayFormat),
                       std::string(editFormat)};
  // With no hook installed there is nobody to ask and the minimum is the answer. Callers cannot
  // tell this from a user who chose the minimum.
  if (!PromptHook()) return minimum;
  const float value = PromptHook()(r);
  // The prompt cannot close outside its range; hold any hook to the same rule.
  if (!(value >= minimum && value <= maximum)) return minimum;
  return value;
}

// Both limits are inclusive, and a value inside them returns without a prompt. A NaN fails both
// comparisons and is asked for like any value outside. `changed` reports that a prompt was made,
// which is what tells PromptImageValue to store the answer.
float PromptValueInRange(std::string_view name, float value, float minimum, float maximum, float step,
                         std::string_view displayFormat, std::string_view editFormat, bool& changed) {
  changed = false;
  if (minimum <= value && value <= maximum) return value;
  // The minimum is printed with the edit format and the maximum with the display format, so the
  // unit appears once, as in "10 to 105 kPa".
  const std::string message =
      orv::FormatC("The value for %s is outside the allowable range of %s to %s.\nPlease enter a new value.",
                   std::string(name).c_str(), Format(editFormat, minimum).c_str(),
                   Format(displayFormat, maximum).c_str());
  const float answer = PromptForValue(message, minimum, maximum, step, displayFormat, editFormat);
  changed = true;
  return answer;
}

// ---- document checks ---------------------------------------------------------

void CConfigDoc::QueueChangedRange(IcfType type, std::size_t offset, std::size_t length) {
  // Offline edits stay in the document's image and nothing is queued for later. Callers store the
  // new bytes before calling this, and offset and length must describe exactly the bytes they
  // changed.
  if (!m_link->IsOpen() || !m_link->IsOnline()) return;
  m_link->QueueMessage(IcfKind(type).send, 0, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length),
                       this);
}

// Works on a plain array, so the caller decides the unit and writes the result back. True means
// the array was rewritten. With `force` the range test and the message are both skipped and the
// axis is respaced even if it already fits.
bool CConfigDoc::RescaleAxisToRange(std::string_view name, float* axis, int count, float minimum, float maximum,
                                    std::string_view format, bool force) {
  // Two points are the least that can span a range; with one, the division by count - 1 below
  // would be by zero.
  if (!axis || count < 2) return false;
  if (!force) {
    // One point outside is enough to respace the whole axis. A NaN compares false and so counts as
    // outside.
    bool inside = true;
    for (int i = 0; i < count; ++i) inside = inside && minimum <= axis[i] && axis[i] <= maximum;
    if (inside) return false;
    orv::MessageBox(orv::FormatC("Values for the %s axis fall outside the allowable range. The axis will be scaled "
                                 "from %s to %s",
                                 std::string(name).c_str(), Format(format, minimum).c_str(),
                                 Format(format, maximum).c_str()),
                    "Axis Value Outside Range", orv::MB_OK);
  }
  // The old points are dropped, not scaled. For 0 to 105 over 16 points the step is 105 / 15 = 7,
  // giving 0, 7, 14 and so on up to 105. The first point is exactly the minimum, and the work is
  // done in double to keep rounding small.
  for (int i = 0; i < count; ++i)
    axis[i] = static_cast<float>(minimum + (static_cast<double>(maximum) - minimum) * i / (count - 1));
  return true;
}

// The image form copies the axis out, lets the array form decide, and writes back and queues only
// if that rewrote it. An axis that does not fit in the image is left alone and gives false, the
// same result as an axis already in range.
bool CConfigDoc::RescaleAxisToRange(std::string_view name, IcfType type, std::size_t offset, int count,
                                    float minimum, float maximum, std::string_view format, bool force) {
  orv::cfg::ImageRef image = Image(type);
  if (count < 2 || !image.Fits(offset, 4 * static_cast<std::size_t>(count))) return false;
  std::vector<float> axis(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) axis[i] = image.F32(offset + 4 * i);
  if (!RescaleAxisToRange(name, axis.data(), count, minimum, maximum, format, force)) return false;
  for (int i = 0; i < count; ++i) image.SetF32(offset + 4 * i, axis[i]);
  QueueChangedRange(type, offset, 4 * static_cast<std::size_t>(count));
  return true;
}

// Checks the load axes of the fuel and spark tables, which lie at the same offset in both images.
// True when at least one was respaced.
bool CConfigDoc::CheckLoadAxesRange(bool force) {
  const float lo = GetLoadAxisMin();
  const float hi = GetLoadAxisMax();
  const std::string format = GetLoadAxisFormat();
  const std::int32_t load = Image(IcfType::System).I32(system_icf::kLoadType);
  // Only load types 0, 2 and 3 are converted to psi, and only if the user prefers it. With any
  // other type the limits from GetLoadAxisMin and GetLoadAxisMax apply to the stored numbers
  // directly.
  const bool psi = Preferences().PressureIsPSI && (load == 0 || load == 2 || load == 3);
  const float minKpa = GetMapSensorMin();
  const float maxKpa = GetMapSensorMax();
  bool respaced = false;
  for (auto [type, name] : {std::pair{IcfType::Fuel, "Base Fuel Y Axis"}, std::pair{IcfType::Spark, "Base Spark Y Axis"}}) {
    const int count = TableSize(Image(type));
    if (!psi) {
      // The call stands before `|| respaced` so that it still runs for spark after fuel has been
      // respaced. The other way round, short-circuiting would skip the second table.
      respaced = RescaleAxisToRange(name, type, fuel_icf::kLoadAxis, count, lo, hi, format, force) || respaced;
      continue;
    }
    orv::cfg::ImageRef image = Image(type);
    // The unit shown never decides whether a tune is rewritten: unforced,
    // the stored kPa values are checked against the sensor's range in kPa.
    if (!force) {
      bool inside = true;
      for (int i = 0; i < count; ++i) {
        const float kpa = image.F32(fuel_icf::kLoadAxis + 4 * static_cast<std::size_t>(i));
        inside = inside && minKpa <= kpa && kpa <= maxKpa;
      }
      if (inside) continue;
    }
    // Respaced in the gauge psi shown (the message names psi bounds) and
    // written back in kPa.
    std::array<float, 31> psig{};
    // All 31 stored points are converted, but only the first `count` are checked and respaced.
    // With a 16-point table the other 15 just make the trip to psi and back.
    for (int i = 0; i < 31; ++i) psig[i] = KpaToPsig(image.F32(fuel_icf::kLoadAxis + 4 * i));
    if (!RescaleAxisToRange(name, psig.data(), count, lo, hi, format, force)) continue;
    // The trip through psi may land a hair outside the sensor's range; such
    // an end point is held at the range, or the next open would respace again.
    for (int i = 0; i < 31; ++i) {
      float kpa = PsigToKpa(psig[i]);
      // Only points in use are held to the range. The test for minKpa <= maxKpa skips the clamp
      // when the limits are reversed, as no value could satisfy both.
      if (i < count && minKpa <= maxKpa) kpa = std::min(std::max(kpa, minKpa), maxKpa);
      image.SetF32(fuel_icf::kLoadAxis + 4 * i, kpa);
    }
    // The loop above rewrote all 31 floats whatever the table size, so all 124 bytes are sent.
    QueueChangedRange(type, fuel_icf::kLoadAxis, 4 * 31);
    respaced = true;
  }
  return respaced;
}

// The calibration has to be settled before its dependents, because they are fitted to the sensor's
// limits. A respaced calibration forces the cascade even if the dependent axes still fit. For
// preset 1003 the 16 points run from 0 to 315 kPa in steps of 21.
void CConfigDoc::CheckMapCalibrationRange(bool force) {
  const float max = MapCalibrationMax(Image(IcfType::Sensor).I32(sensor_icf::kMapPreset));
  if (RescaleAxisToRange("MAP Sensor Calibration", IcfType::Sensor, sensor_icf::kMapFirst, 16, 0.0f, max, "%.0f",
                         force))
    RescaleMapDependents(true);
}

// Asks for a new value only if the stored float is out of range, and returns whether it was
// replaced. Pass `queue` as false when the caller will send a larger block itself, as the boost
// check does.
bool CConfigDoc::PromptImageValue(IcfType type, std::size_t offset, std::string_view name, float minimum,
                                  float maximum, float step, std::string_view displayFormat,
                                  std::string_view editFormat, bool queue) {
  orv::cfg::ImageRef image = Image(type);
  bool changed = false;
  const float value =
      PromptValueInRange(name, image.F32(offset), minimum, maximum, step, displayFormat, editFormat, changed);
  if (!changed) return false;
  image.SetF32(offset, value);
  if (queue) QueueChangedRange(type, offset, 4);
  return true;
}

// `force` reaches only the axes; single values are still prompted for only when they lie outside
// the range. The system and fuel values are compared in kPa, the nitrous ones in gauge psi, hence
// the two pairs of limits.
void CConfigDoc::RescaleMapDependents(bool force) {
  const float min = GetMapSensorMin();
  const float max = GetMapSensorMax();
  const float minP = GetMapSensorMinPsig();
  const float maxP = GetMapSensorMaxPsig();

  RescaleAxisToRange("System Sensor Scaling for MAP", IcfType::System, sys::kMapScaling, 16, min, max, "%.0f", force);
  PromptImageValue(IcfType::System, sys::kSecondaryPumpMap,
                   "System Parameters - Basic I/O - Fans/Pumps/AC - Secondary Fuel Pump MAP", min, max, 1.0f,
                   "%.0f kPa", "%.0f", true);
  PromptImageValue(IcfType::System, sys::kTccUnlockMap, "System Parameters - Basic I/O - TCC - WOT Unlock MAP", min,
                   max, 1.0f, "%.0f kPa", "%.0f", true);
  RescaleAxisToRange("Fuel Modifier MAP Axis", IcfType::Fuel, fuel::kModifierMapAxis, 8, min, max, "%.0f", force);
  // With load type 1 the base tables' load axes are left untouched, whatever `force` says.
  if (Image(IcfType::System).I32(system_icf::kLoadType) != 1) {
    RescaleAxisToRange("Fuel Base MAP", IcfType::Fuel, fuel_icf::kLoadAxis, TableSize(Image(IcfType::Fuel)), min, max,
                       "%.0f", force);
    RescaleAxisToRange("Spark Base MAP", IcfType::Spark, fuel_icf::kLoadAxis, TableSize(Image(IcfType::Spark)), min,
                       max, "%.0f", force);
  }
  if (IsIcfPresent(IcfType::WaterMethanol))
    RescaleAxisToRange("Water/Methanol Setting MAP", IcfType::WaterMethanol, wm::kSettingMap, 16, min, max, "%.0f",
                       force);
  if (IsIcfPresent(IcfType::Nitrous)) {
    orv::cfg::ImageRef n = Image(IcfType::Nitrous);
    const bool oneBar = IsOneBarMapSensor();
    auto stage = [](int s) { return nitrous::kStage + nitrous::kStageSize * static_cast<std::size_t>(s); };
    // A one-bar sensor clears the MAP word of each stage without a message, and leaves the nitrous
    // MAP scale and cutoffs as they are. Words already zero are skipped so that nothing needless
    // is queued.
    if (oneBar) {
      for (int s = 0; s < 4; ++s) {
        if (n.I32(stage(s) + nitrous::kStageMapWord) == 0) continue;
        n.SetI32(stage(s) + nitrous::kStageMapWord, 0);
        QueueChangedRange(IcfType::Nitrous, stage(s) + nitrous::kStageMapWord, 4);
      }
    } else {
      RescaleAxisToRange("Nitrous MAP Scale", IcfType::Nitrous, nitrous::kMapScale, 16, minP, maxP, "%.1f", force);
      for (int s = 0; s < 4; ++s)
        PromptImageValue(IcfType::Nitrous, stage(s) + nitrous::kStageMapCutoff,
                         orv::FormatC("Nitrous - Stage #%i - MAP Cutoff", s + 1), minP, maxP, 0.1f, "%.1f psi",
                         "%.1f", true);
    }
    for (int k = 1; k <= 4; ++k) {
      const std::size_t mode = nitrous::kGpoMode + 4 * static_cast<std::size_t>(k - 1);
      // Modes other than 3 and 4 do not depend on MAP, so their MAP value is neither checked nor
      // prompted for.
      if (n.I32(mode) != 3 && n.I32(mode) != 4) continue;
      if (oneBar) {
        orv::MessageBox(
            orv::FormatC("The Nitrous GPO #%i is being disabled as it is not compatible with a 1 Bar MAP Sensor.", k),
            "Nitrous GPO Disabled", orv::MB_OK);
        n.SetI32(mode, 0);
        QueueChangedRange(IcfType::Nitrous, mode, 4);
      } else {
        PromptImageValue(IcfType::Nitrous, nitrous::kGpoMap + 32 * static_cast<std::size_t>(k - 1),
                         orv::FormatC("Nitrous - GPO #%i - MAP", k), minP, maxP, 0.1f, "%.1f psi", "%.1f", true);
      }
    }
    if (oneBar) {
      for (int s = 0; s < 4; ++s) {
        const std::size_t base = stage(s);
        // Only a stage of type 1 whose control is MAP based has to be converted; other stages keep
        // their control setting and time axis.
        if (n.I32(base + nitrous::kStageType) != 1 || n.I32(base + nitrous::kStageControl) != 2) continue;
        orv::MessageBox(
            orv::FormatC("The Nitrous Stage #%i can no longer be MAP Based. It has been changed to time based.", s + 1),
            "Nitrous GPO Disabled", orv::MB_OK);
        n.SetI32(base + nitrous::kStageControl, 0);
        // The stage gets a fresh time axis from 0 to 10 in 15 equal steps, so point 3 is 10 * 3 /
        // 15 = 2. The control word and this axis are not adjacent in the record, hence the two
        // queued ranges.
        for (int k = 0; k < 16; ++k) n.SetF32(base + nitrous::kStageTimeAxis + 4 * k, 10.0f * k / 15.0f);
        QueueChangedRange(IcfType::Nitrous, base + nitrous::kStageControl, 4);
        QueueChangedRange(IcfType::Nitrous, base + nitrous::kStageTimeAxis, 64);
      }
    }
  }
  RescaleBoostToMapRange(force);
}

void CConfigDoc::RescaleBoostToMapRange(bool force) {
  (void)force;
  if (!IsIcfPresent(IcfType::Boost)) return;
  const float lo0 = GetBoostTargetMin();
  const float hi0 = GetBoostTargetMax();
  // The whole image is sent at the end when anything changed.
  auto ask = [&](std::size_t offset, const char* name) {
    return PromptImageValue(IcfType::Boost, offset, name, lo0, hi0, 0.1f, "%.1f psi", "%.1f", false);
  };
  bool changed = false;
  // Each prompt is called before `|| changed`, so an earlier change does not stop the later values
  // from being checked.
  changed = ask(boost::kLaunch, "Boost - Setup - Launch") || changed;
  changed = ask(boost::kScrambleUp, "Boost - Setup - Scramble Increase") || changed;
  changed = ask(boost::kScrambleDown, "Boost - Setup - Scramble Decrease") || changed;
  // Both tests run before either prompt and against the sensor's own limits, so the user is asked
  // only about a side that has cells outside.
  const bool below = HasBoostTargetBelow(lo0);
  const bool above = HasBoostTargetAbove(hi0);
  float lo = lo0;
  float hi = hi0;
  if (below)
    lo = PromptForValue("You have Target Boost cells below the MAP sensor range, values below the limit will be "
                        "changed to the value you select below.",
                        lo0, hi0, 0.1f, "%.1f psi", "%.1f");
  // The lower answer becomes the minimum of this prompt, so hi cannot end up below lo and the
  // clamp stays consistent.
  if (above)
    hi = PromptForValue("You have Target Boost cells above the MAP sensor range, values above the limit will be "
                        "changed to the value you select below.",
                        lo, hi0, 0.1f, "%.1f psi", "%.1f");
  // Cells are held to the chosen limits, not just to the sensor's. If the sensor allows 0 and the
  // user picks 2, a cell of 1.5 also rises to 2. The pass covers 14 curves of 16 points, 224
  // cells.
  if (below || above) {
    orv::cfg::ImageRef b = Image(IcfType::Boost);
    for (std::size_t curve : BoostTargetCurves()) {
      for (std::size_t i = 0; i < 16; ++i) {
        const float v = b.F32(curve + 4 * i);
        if (v < lo) b.SetF32(curve + 4 * i, lo);
        else if (v > hi) b.SetF32(curve + 4 * i, hi);
      }
    }
  }
  changed = ask(boost::kBuilderMin, "Boost - Builder - Minimum Boost for Activation") || changed;
  changed = ask(boost::kBuilderOff, "Boost - Builder - Deactivation") || changed;
  // One message with offset 0 and the full image size replaces a message for each edited value,
  // which is why the prompts above do not queue. It bypasses QueueChangedRange, so the link is
  // tested here.
  if ((changed || below || above) && m_link->IsOpen() && m_link->IsOnline())
    m_link->QueueMessage(IcfKind(IcfType::Boost).send, 0, 0, IcfImageSize(IcfType::Boost), this);
}
