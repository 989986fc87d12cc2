// The plain rules behind an input's settings page: the internal parameter
// table, the limit cascade, the formats built from record text and the
// calibration respacing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "configdoc/units.h"
#include "pages/system_io_core/inputconfig_rules.h"
#include "pages/system_io_core/internal_parameters.h"

namespace inputconfig_rules_test_unit {

namespace {

using namespace inputconfig;

TEST(InternalParameterTable, HoldsEveryRowOnceInIdOrderWithUsableFormatsAndUnits) {
  const auto rows = InternalParameterTable::Rows();
  ASSERT_EQ(rows.size(), 102u);
  EXPECT_EQ(rows.front().id, 100);
  EXPECT_EQ(rows.back().id, 765);
  std::set<std::string> names;
  for (const InternalParameter& r : rows) {
    // insert() reports false in second when the name is already in the set, so a repeated name
    // fails here and is printed.
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    // Strictly less: a row whose range is a single value fails as well as a reversed one.
    EXPECT_LT(r.minimum, r.maximum) << r.id;
    EXPECT_TRUE(IsSafeValueFormat(r.format)) << r.id;
    // Five characters is the limit for both texts; the units "psi/s" use all of it.
    EXPECT_LE(std::string(r.format).size(), 5u) << r.id;
    EXPECT_LE(std::string(r.units).size(), 5u) << r.id;
  }
}

TEST(InternalParameterTable, LookupFindsTheRowOrFallsBackToTheFirst) {
  const struct {
    std::int32_t id;
    const char* name;
    float min, max;
    const char* format;
    // The units are single-byte text: "\xB0" is the degree sign in Windows-1252, not a UTF-8
    // sequence.
    const char* units;
  } cases[] = {
      {207, "Spark_CoolantTempOffset", -20, 20, "%.1f", "\xB0"},
      {702, "TC_DriveshaftSpeed", 0, 20000, "%.1f", ""},
      {657, "Boost_DomePresMeasuredRoC", -1000, 1000, "%.0f", "psi/s"},
      {714, "TC_Timing_RestoreRateCurveValue", 0, 100, "%.2f", "\xB0/s"},
      {306, "WBO2_LeftSensorPumpCurrent", -20, 20, "%.3f", "mA"},
      {765, "TC_DBW_DecreaseRemovalRate", 0, 100, "%.2f", "%"},
      // No such row: the first one.
      {1019, "Fuel_BaseFlow", 0, 9999, "%.1f", "lb/hr"},
      {-1, "Fuel_BaseFlow", 0, 9999, "%.1f", "lb/hr"},
  };
  for (const auto& c : cases) {
    // Lookup returns a reference, so it must have a row to give for any id; an unknown or negative
    // id yields the first row, number 100.
    const InternalParameter& r = InternalParameterTable::Lookup(c.id);
    EXPECT_STREQ(r.name, c.name) << c.id;
    EXPECT_EQ(r.minimum, c.min) << c.id;
    EXPECT_EQ(r.maximum, c.max) << c.id;
    EXPECT_STREQ(r.format, c.format) << c.id;
    EXPECT_STREQ(r.units, c.units) << c.id;
  }
  // Find returns null for the same id that Lookup answers with the first row. A caller that must
  // tell a missing parameter from Fuel_BaseFlow has to use Find.
  EXPECT_EQ(InternalParameterTable::Find(1019), nullptr);
}

// The limits in their order: sensor, display, caution, normal min, then
// normal, caution, display, sensor max.
Limits L(float a, float b, float c, float d, float e, float f, float g, float h) { return {a, b, c, d, e, f, g, h}; }

// The eight limits must never fall from left to right. The edited one keeps its new value; larger
// ones to its left come down to it and smaller ones to its right go up to it. With the normal
// maximum at 15, the caution minimum 20 and normal minimum 30 become 15, while the display minimum
// 10 stays.
TEST(LimitCascade, PushesOnlyTheLimitsTheEditCrossed) {
  const Limits base = L(0, 10, 20, 30, 70, 80, 90, 100);
  const struct {
    const char* what;
    Limit edited;
    float value;
    Limits expected;
  } cases[] = {
      {"display min above normal min", kDisplayMin, 35, L(0, 35, 35, 35, 70, 80, 90, 100)},
      {"display min between", kDisplayMin, 15, L(0, 15, 20, 30, 70, 80, 90, 100)},
      {"normal min above normal max", kNormalMin, 85, L(0, 10, 20, 85, 85, 85, 90, 100)},
      {"normal min below display min", kNormalMin, 5, L(0, 5, 5, 5, 70, 80, 90, 100)},
      {"normal max below caution min", kNormalMax, 15, L(0, 10, 15, 15, 15, 80, 90, 100)},
      {"normal max above sensor max", kNormalMax, 120, L(0, 10, 20, 30, 120, 120, 120, 120)},
      {"sensor max below normal max", kSensorMax, 60, L(0, 10, 20, 30, 60, 60, 60, 60)},
      {"sensor min above all", kSensorMin, 95, L(95, 95, 95, 95, 95, 95, 95, 100)},
      {"caution max inside", kCautionMax, 75, L(0, 10, 20, 30, 70, 75, 90, 100)},
      {"display max below caution min", kDisplayMax, 18, L(0, 10, 18, 18, 18, 18, 18, 100)},
  };
  for (const auto& c : cases) {
    Limits in = base;
    // The new value goes into the array before the call, since CascadeLimits is told only which
    // limit was edited and reads its value from there.
    in[c.edited] = c.value;
    EXPECT_EQ(CascadeLimits(in, c.edited), c.expected) << c.what;
  }
}

TEST(InputFormats, DisplayFormatsTakeUnitsAsLiteralTextAndRefuseUnsafeFormats) {
  EXPECT_EQ(LimitDisplayFormat("%.1f", "%"), "%.1f %%");
  EXPECT_EQ(LimitDisplayFormat("%.0f", "kPa"), "%.0f kPa");
  EXPECT_EQ(LimitDisplayFormat("%s%n", "psi"), "%.1f psi");
  // Each percent sign of the units is doubled, so the formatter prints it instead of reading a
  // conversion: "%s%%" has three and comes out with six.
  EXPECT_EQ(LimitDisplayFormat("%.2f", "%s%%"), "%.2f %%s%%%%");
  EXPECT_EQ(OffsetDisplayFormat("%/s"), "%.2f %%/s");
  // The whole way through: "%.1f" with units "%" becomes "%.1f %%", which prints 12.5 as "12.5 %".
  EXPECT_EQ(FormatValue(LimitDisplayFormat("%.1f", "%"), 12.5), "12.5 %");

  const struct {
    const char* format;
    // Empty when the format is not one of the four with zero to three decimals.
    std::optional<int> digit;
    double step;
  } cases[] = {{"%.0f", 0, 1}, {"%.1f", 1, 0.1}, {"%.2f", 2, 0.01}, {"%.3f", 3, 1},
               {"%.4f", std::nullopt, 1}, {"%s", std::nullopt, 1}, {"", std::nullopt, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDigit(c.format), c.digit) << c.format;
    // The step follows the decimals only up to two: "%.2f" steps by 0.01, while "%.3f" and unknown
    // formats step by 1.
    EXPECT_EQ(StepOfFormat(c.format), c.step) << c.format;
  }
  EXPECT_EQ(FormatOfDigit(2), "%.2f");
}

TEST(InputPresets, ListsCustomPresetsAndGearCounts) {
  EXPECT_EQ(FiveVoltPresets().size(), 25u);
  // The gear indicator has an id of its own and must not turn up among the 25 listed presets.
  for (const PresetItem& p : FiveVoltPresets()) EXPECT_NE(p.id, kGearIndicatorPreset);
  EXPECT_EQ(SpeedUnits(true).size(), 5u);
  EXPECT_EQ(SpeedUnits(false).size(), 3u);
  for (std::int32_t id : {1007, 1011, 1016, 1020, 1021, 2003, 2006, 2008}) EXPECT_TRUE(IsCustomPreset(id)) << id;
  // The custom ids are not one unbroken range: 1017 lies between the custom 1016 and 1020, and
  // 2007 between 2006 and 2008.
  for (std::int32_t id : {1003, 1017, 1022, 2001, 2007, 4, 0}) EXPECT_FALSE(IsCustomPreset(id)) << id;
  // Gear counts are held to 1 through 8, so a zero or negative count from a record still gives one
  // gear.
  EXPECT_EQ(ClampGearCount(0), 1);
  EXPECT_EQ(ClampGearCount(-5), 1);
  EXPECT_EQ(ClampGearCount(9), 8);
  EXPECT_EQ(ClampGearCount(3), 3);
}

TEST(CalibrationRespace, OnlyAnEndOutsideTheRangeRespacesAllSixteen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both ends of the range belong to it: a calibration from exactly 0 to exactly 315 is left
  // alone.
  EXPECT_FALSE(CalibrationOutsideRange(0, 315, 0, 315));
  EXPECT_FALSE(CalibrationOutsideRange(10, 300, 0, 315));
  EXPECT_TRUE(CalibrationOutsideRange(-1, 300, 0, 315));
  EXPECT_TRUE(CalibrationOutsideRange(0, 316, 0, 315));
  // A NaN end counts as outside. Plain "below minimum or above maximum" tests are both false for
  // NaN and would let it through.
  EXPECT_TRUE(CalibrationOutsideRange(nan, 300, 0, 315));
  const std::array<float, 16> v = EvenValues(-9999, 9999);
  EXPECT_EQ(v.front(), -9999.0f);
  EXPECT_EQ(v.back(), 9999.0f);
  // Sixteen values have fifteen gaps, here 19998 / 15 = 1333.2 each. The ends are compared
  // exactly, the gaps with a tolerance for float rounding.
  for (int i = 1; i < 16; ++i) EXPECT_NEAR(v[i] - v[i - 1], 19998.0f / 15, 1e-2) << i;
}

}  // namespace

}  // namespace inputconfig_rules_test_unit
