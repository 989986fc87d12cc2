// What the boost control-table and curve pages share without a window: the
// curve a live or logged gear or stage value names, the count a stored word
// allows, the recognition rows, whole-number fields, and the inputs the
// pressure and gear-position lists offer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "configdoc/units.h"
#include "pages/power_drivetrain/model/boostcurves.h"

namespace boostcurves_test_unit {

namespace {

using namespace boost_curves;

// The value counts from one and the result from zero, so 3 of 3 gives curve 2. The count is itself
// held to 1 through 6: with a count of 9, value 6 still gives curve 5 but 7 gives none, and with a
// count of 0, value 1 gives curve 0. Fractions are rejected, not rounded.
TEST(BoostCurves, OnlyAWholeNumberWithinTheCountNamesACurve) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int count;
    std::optional<int> curve;
  } cases[] = {{1, 3, 0},        {3, 3, 2},           {4, 3, std::nullopt}, {0, 3, std::nullopt},
               {-1, 3, std::nullopt}, {2.5, 3, std::nullopt}, {1.0000001, 6, std::nullopt},
               {nan, 6, std::nullopt}, {inf, 6, std::nullopt}, {1e300, 6, std::nullopt},
               {6, 9, 5},        {7, 9, std::nullopt},  {1, 0, 0},            {2, -4, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(NamedCurve(c.value, c.count), c.curve) << c.value << " of " << c.count;
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it yields no mark,
  // just as NaN does.
  EXPECT_EQ(MarkValue(1e39), std::nullopt);
  EXPECT_EQ(MarkValue(nan), std::nullopt);
  EXPECT_EQ(MarkValue(-2.5), -2.5f);
}

TEST(BoostCurves, CountsAndRowsStayInsideWhatThePagesOffer) {
  for (auto [stored, shown] : {std::pair{1, 1}, {6, 6}, {0, 1}, {-7, 1}, {9, 6}, {INT32_MIN, 1}, {INT32_MAX, 6}})
    EXPECT_EQ(ShownCount(stored), shown) << stored;
  EXPECT_EQ(RowsFor(0), (RecognitionRows{false, false, false}));
  EXPECT_EQ(RowsFor(1), (RecognitionRows{true, true, false}));
  EXPECT_EQ(RowsFor(2), (RecognitionRows{true, false, false}));
  EXPECT_EQ(RowsFor(3), (RecognitionRows{false, false, true}));
  // A stored word that matches no known choice shows all three rows.
  EXPECT_EQ(RowsFor(-1), (RecognitionRows{true, true, true}));
  // Halves round away from zero, so 42.5 gives 43 and -0.5 gives -1. NaN falls to the lower limit,
  // and 1e20, far too large for an int, stops at the upper one.
  EXPECT_EQ(RoundedInt(42.5, 0, 100), 43);
  EXPECT_EQ(RoundedInt(-0.5, -10, 10), -1);
  EXPECT_EQ(RoundedInt(std::nan(""), 1, 15000), 1);
  EXPECT_EQ(RoundedInt(1e20, 1, 15000), 15000);
}

TEST(BoostCurves, InputListsOfferEnabledFiveVoltInputsOfTheirKind) {
  orvtest::RecordingLink link;
  CConfigDoc doc(link);
  // The document is a local variable, so it must not delete itself.
  doc.SetAutoDelete(false);
  doc.OnNewDocument();
  // Fills input n in the document and returns the entry a list should show for it.
  const auto input = [&](int n, const char* name, std::int32_t enable, std::int32_t style, const char* units,
                         std::int32_t preset) {
    InputRecord in = doc.Input(n);
    in.SetName(name);
    in.SetEnable(enable);
    in.SetStyle(style);
    in.SetUnits(units);
    in.SetSensorPreset(preset);
    return InputChoice{name, in.SourceId()};
  };
  const InputChoice psi = input(0, "Dome", 1, IO_STYLE_5VOLT, "PSI", 0);
  const InputChoice kpa = input(4, "Source", 1, IO_STYLE_5VOLT, "kpa", 0);
  const InputChoice bar = input(79, "Last", 1, IO_STYLE_5VOLT, "Bar", 0);
  const InputChoice gear = input(7, "Gear Pos", 1, IO_STYLE_5VOLT, "", sensor_preset::kGearIndicator);
  // Each of these three misses one condition for the pressure list: enabled, five-volt style, or a
  // matching unit. "psia" shows that a unit merely starting with "psi" is not enough.
  input(1, "Off", 0, IO_STYLE_5VOLT, "psi", sensor_preset::kGearIndicator);
  input(2, "Switch", 1, IO_STYLE_GROUND, "psi", sensor_preset::kGearIndicator);
  input(3, "Volts", 1, IO_STYLE_5VOLT, "psia", 0);
  // Without the Inputs/Outputs ICF there is nothing to offer.
  EXPECT_TRUE(PressureInputs(doc).empty());
  EXPECT_TRUE(GearInputs(doc).empty());
  doc.Global().SetPresent(IcfType::InputsOutputs, true);
  // Entries come in input order, and the units match whatever their letter case.
  EXPECT_EQ(PressureInputs(doc), (std::vector<InputChoice>{psi, kpa, bar}));
  EXPECT_EQ(GearInputs(doc), (std::vector<InputChoice>{gear}));
}

}  // namespace

}  // namespace boostcurves_test_unit
