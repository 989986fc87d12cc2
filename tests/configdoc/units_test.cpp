// Units, axes and value ranges.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "platform/core/numbers.h"
#include "support/scripted_prompts.h"
#include "test_folder.h"

namespace {

// Checks how the document turns stored calibration values into axes, units, ranges and converted
// tables. Most tests build a fresh Folder, write raw fields into its images and then ask the
// document for the derived result, so image contents are the input and the getters keep no setup
// of their own that a test must refresh. The pure helpers for lookup, interpolation and formatting
// are tested first, and the later tests rely on the same rules. Broken numbers such as NaN and
// infinity are fed in on purpose, because images can carry any bit pattern. The pressure display
// preference is shared between tests and has to be put back after use.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Folder : TestFolder {
  orv::cfg::ImageRef Img(IcfType t) { return doc.Image(t); }
  // Writes just the first and last points of the MAP calibration, which are what the range getters
  // in these tests depend on. Passing an infinite end makes the calibration unusable on purpose.
  void SetMapRange(float min, float max) {
    Img(IcfType::Sensor).SetF32(sensor_icf::kMapFirst, min);
    Img(IcfType::Sensor).SetF32(sensor_icf::kMapLast, max);
  }
};

// Holds the shared pressure preference for one scope. The destructor sets it to false whatever it
// was before, so a nested guard would end the outer one's setting early.
struct PsiMode {
  explicit PsiMode(bool on) { DefaultPrefs().PressureIsPSI = on; }
  ~PsiMode() { DefaultPrefs().PressureIsPSI = false; }
};

// The index names the point where the segment starts and the fraction is the share of the way to
// the next point. On {0, 10, 20}, 15 gives index 1 and 0.5; on the falling axis 15 lies between 20
// and 10, giving index 0 and 0.5. In the squares axis 200 sits between 196 and 225, so the
// fraction is 4 / 29. Past the last point the fraction is 0, so the end value is held. A flat axis
// and NaN both give index 0 and fraction 0 rather than a division by zero.
TEST(AxisLookup, Vectors) {
  const std::vector<float> up = {0, 10, 20};
  const std::vector<float> down = {20, 10, 0};
  const std::vector<float> flat = {5, 5, 5, 5};
  const std::vector<float> sixteen = [] {
    std::vector<float> a;
    for (int i = 0; i < 16; ++i) a.push_back(static_cast<float>(i * i));
    return a;
  }();
  struct Case { const std::vector<float>* axis; float x; int index; float fraction; };
  const Case cases[] = {
      {&up, 25, 2, 0},      {&up, 15, 1, 0.5f},   {&up, -3, 0, 0},     {&up, 0, 0, 0},      {&up, 20, 2, 0},
      {&up, 10, 1, 0},      {&up, 2.5f, 0, 0.25f}, {&down, 15, 0, 0.5f}, {&down, 25, 0, 0},  {&down, -1, 2, 0},
      {&down, 5, 1, 0.5f},  {&flat, 5, 0, 0},     {&flat, 9, 0, 0},    {&sixteen, 200, 14, 4.0f / 29.0f},
      {&sixteen, 224, 14, 28.0f / 29.0f},        {&up, kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    AxisPosition p = AxisLookup(*c.axis, c.x);
    EXPECT_EQ(p.index, c.index);
    EXPECT_FLOAT_EQ(p.fraction, c.fraction);
  }
  // With no point or a single point there is no segment to measure, so the answer is index 0
  // without reading a second point.
  EXPECT_EQ(AxisLookup(std::span<const float>(), 3.0f).index, 0);
  EXPECT_EQ(AxisLookup(up.data(), 1, 3.0f).index, 0);
}

TEST(InterpolateTable, BilinearWithEdgesHeld) {
  const std::vector<float> x = {0, 10};
  const std::vector<float> y = {0, 100, 200};
  // stride 3: the third column is outside the x axis and never read
  const std::vector<float> table = {0, 10, 99, 20, 30, 99, 40, 50, 99};
  // Row 0 gives 5 halfway between 0 and 10, row 1 gives 25 halfway between 20 and 30, and y = 50
  // is halfway between those rows: 15.
  EXPECT_FLOAT_EQ(InterpolateTable(table, x, 3, y, 5, 50), 15.0f);
  EXPECT_FLOAT_EQ(InterpolateTable(table, x, 3, y, 10, 200), 50.0f);
  EXPECT_FLOAT_EQ(InterpolateTable(table, x, 3, y, 50, 500), 50.0f);
  // x is held at its first column, then y = 150 lies halfway between 20 and 40.
  EXPECT_FLOAT_EQ(InterpolateTable(table, x, 3, y, -5, 150), 30.0f);
  // A table shorter than its axes reads the missing cells as 0.
  EXPECT_FLOAT_EQ(InterpolateTable(std::span<const float>(table.data(), 2), x, 3, y, 10, 200), 0.0f);
}

TEST(Units, SmallFunctions) {
  EXPECT_EQ(FormatWithThousands(0), "0");
  EXPECT_EQ(FormatWithThousands(999), "999");
  EXPECT_EQ(FormatWithThousands(1000), "1,000");
  EXPECT_EQ(FormatWithThousands(1234567), "1,234,567");
  EXPECT_EQ(FormatWithThousands(4294967295u), "4,294,967,295");
  // Gauge pressure counts from 100 kPa: (520 - 100) * 0.14503774 is about 60.916, and 20 kPa comes
  // out negative as vacuum.
  EXPECT_NEAR(KpaToPsig(520), 60.916, 0.001);
  EXPECT_NEAR(KpaToPsig(20), -11.603, 0.001);
  EXPECT_NEAR(PsigToKpa(KpaToPsig(250)), 250, 0.001);

  // A usable format has exactly one floating-point conversion, with optional text and %% around
  // it. The value is passed as one double, so %s, %n or %d would misread the argument, and a
  // second conversion or a * width would look for one that was not passed. %lf is refused as well,
  // although printf accepts it.
  struct Case { const char* format; bool safe; };
  const Case cases[] = {
      {"%.1f", true},   {"%5.2f", true},  {"%-08.3e", true}, {"%g", true},      {"%.0f %%", true},
      {"x%.0fy", true}, {"%s", false},    {"%n", false},     {"%d", false},     {"%.1f%.1f", false},
      {"", false},      {"abc", false},   {"%", false},      {"%.1", false},    {"%*f", false},
      {"%lf", false},   {"%%", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeValueFormat(c.format), c.safe) << c.format;
    EXPECT_EQ(SafeValueFormat(c.format), c.safe ? std::string(c.format) : "%.1f") << c.format;
  }
  EXPECT_EQ(FormatValue("%.2f V", 1.005), "1.00 V");  // C locale, 1.005 is below the half
  // The refused format is replaced by %.1f. 2.25 is exact in binary, so the tie rounds to the even
  // digit, 2.2.
  EXPECT_EQ(FormatValue("%s", 2.25), "2.2");
}

TEST(Units, SensorPresets) {
  struct Case { std::int32_t id; float min, max; const char* units; const char* format; };
  // The degree sign is the single byte 0xB0, not UTF-8. The literal is split before the F because
  // a hex escape would otherwise take F as another digit. The last three ids have no preset and
  // get the fallback of 0 to 100, no units and one decimal.
  const Case cases[] = {
      {1, 0, 999, "mph", "%.0f"},           {3, 0, 999999, "rot", "%.0f"},      {5, 0, 100, "%", "%.0f"},
      {1028, 0, 105, "kPa", "%.0f"},        {1008, 0, 210, "kPa", "%.0f"},      {1011, 0, 520, "kPa", "%.0f"},
      {1024, 0, 285, "kPa", "%.0f"},        {1027, 0, 210, "psi", "%.0f"},      {1017, 0, 5, "volts", "%.2f"},
      {1018, 0, 20, "volts", "%.1f"},       {1019, 200, 2200, "\xB0" "F", "%.0f"},
      {1020, -9999, 9999, "", "%.0f"},      {1022, 0, 8, "gear", "%.0f"},       {2012, -40, 275, "\xB0" "F", "%.0f"},
      {2013, -40, 260, "\xB0" "F", "%.0f"}, {2007, 0, 999999, "ohms", "%.0f"},  {2008, -999, 9999, "", "%.0f"},
      {0, 0, 100, "", "%.1f"},              {2009, 0, 100, "", "%.1f"},         {-5, 0, 100, "", "%.1f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(CConfigDoc::GetSensorPresetMin(c.id), c.min);
    EXPECT_EQ(CConfigDoc::GetSensorPresetMax(c.id), c.max);
    EXPECT_EQ(CConfigDoc::GetSensorPresetUnits(c.id), c.units);
    EXPECT_EQ(CConfigDoc::GetSensorPresetFormat(c.id), c.format);
  }
  Folder f;
  // The loop includes two ids, 1002 and 1005, that must not count as one bar, so a test that
  // merely accepts the whole 1000 range would fail.
  for (std::int32_t p : {1001, 1006, 1007, 1023, 1025, 1028, 1002, 1005}) {
    f.Img(IcfType::Sensor).SetI32(sensor_icf::kMapPreset, p);
    EXPECT_EQ(f.doc.IsOneBarMapSensor(), p != 1002 && p != 1005) << p;
  }
}

TEST(LoadAxis, ByLoadTypeAndPressureDisplay) {
  struct Case {
    std::int32_t load;
    bool psi;
    const char *units, *name, *format;
    const char *min, *max;  // as the axis shows them
  };
  // Load types 0, 2 and 3 take the MAP range and follow the pressure preference, while type 1 is a
  // percentage and ignores it. Type 4 has no name, units or format and falls back to 0 to 100.
  const Case cases[] = {
      {0, true, "PSIA", "MAP (PSIA)", "%.1f", "-11.6", "60.9"},  // vacuum shown, not raised to 0
      {2, false, "kPa", "MAP (kPa)", "%.0f", "20", "520"},
      {3, true, "PSIA", "MAP (PSIA)", "%.1f", "-11.6", "60.9"},
      {1, true, "%", "TPS (%)", "%.0f", "0", "100"},
      {1, false, "%", "TPS (%)", "%.0f", "0", "100"},
      {4, false, "", "", "", "0", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.load << (c.psi ? " psi" : " kPa"));
    PsiMode mode(c.psi);
    Folder f;
    f.SetMapRange(20, 520);
    f.Img(IcfType::System).SetI32(system_icf::kLoadType, c.load);
    EXPECT_EQ(f.doc.GetLoadAxisUnits(), c.units);
    EXPECT_EQ(f.doc.GetLoadAxisName(), c.name);
    EXPECT_EQ(f.doc.GetLoadAxisFormat(), c.format);
    // Type 4 returns an empty format, which cannot print a number, so the test supplies one to
    // compare the limits.
    const std::string shown = *c.format ? c.format : "%.0f";
    EXPECT_EQ(FormatValue(shown, f.doc.GetLoadAxisMin()), c.min);
    EXPECT_EQ(FormatValue(shown, f.doc.GetLoadAxisMax()), c.max);
  }
  Folder f;
  f.SetMapRange(0, 105);
  EXPECT_FLOAT_EQ(f.doc.GetMapSensorMaxPsig(), 1.0f);  // 0.73 raised to 1
  // 0 kPa is about -14.5 psig, which this getter raises to 0; the load axis below does not.
  EXPECT_FLOAT_EQ(f.doc.GetMapSensorMinPsig(), 0.0f);
  EXPECT_FLOAT_EQ(f.doc.GetMapSensorMax(), 105.0f);
  PsiMode psi(true);  // the load axis keeps the sensor's own range
  EXPECT_FLOAT_EQ(f.doc.GetLoadAxisMin(), KpaToPsig(0.0f));
  EXPECT_FLOAT_EQ(f.doc.GetLoadAxisMax(), KpaToPsig(105.0f));
}

// A preset is copied into the record in one step: sensor and display limits get the same values,
// and the caution and normal bands nest inside them, here -40, 20, 50, 170, 200, 260. The units
// and format are stored as text in the record too.
TEST(SensorSetup, PresetFillsRangesBandsUnitsAndFormat) {
  Folder f;
  InputRecord in = f.doc.Input(0);
  in.SetStyle(IO_STYLE_THERMISTOR);
  in.SetSensorPreset(2004);
  EXPECT_TRUE(f.doc.ApplySensorPreset(in));
  EXPECT_FLOAT_EQ(in.SensorMin(), -40);
  EXPECT_FLOAT_EQ(in.DisplayMin(), -40);
  EXPECT_FLOAT_EQ(in.SensorMax(), 260);
  EXPECT_FLOAT_EQ(in.DisplayMax(), 260);
  EXPECT_FLOAT_EQ(in.CautionMin(), 20);
  EXPECT_FLOAT_EQ(in.NormalMin(), 50);
  EXPECT_FLOAT_EQ(in.NormalMax(), 170);
  EXPECT_FLOAT_EQ(in.CautionMax(), 200);
  EXPECT_EQ(in.Units(), "\xB0" "F");
  EXPECT_EQ(in.Format(), "%.0f");
  // A switch input keeps its setup.
  InputRecord sw = f.doc.Input(1);
  sw.SetStyle(IO_STYLE_GROUND);
  sw.SetSensorPreset(1017);
  // The bytes are copied because the record is a view of the image; comparing the view with itself
  // would pass even after a change.
  const std::vector<std::uint8_t> before(sw.Bytes().data(), sw.Bytes().data() + input_record::kSize);
  // The call still reports success when the input style takes no preset, so true does not mean
  // that the record changed.
  EXPECT_TRUE(f.doc.ApplySensorPreset(sw));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), sw.Bytes().data()));
}

// Sixteen points give fifteen equal steps. X runs from 0 to 100, so point 3 is 3 * 100 / 15 = 20.
// Y runs from 30 to 330 in steps of 20, so point 5 is 30 + 5 * 20 = 130.
TEST(SensorSetup, PwmAxesSpreadOverTpsAndMap) {
  Folder f;
  f.SetMapRange(30, 330);
  OutputRecord pwm = f.doc.Output(0);
  pwm.SetStyle(IO_STYLE_PWM_MINUS);
  EXPECT_TRUE(f.doc.InitPwmAxes(pwm));
  EXPECT_EQ(pwm.PwmXSource(), 214);
  EXPECT_EQ(pwm.PwmYSource(), 215);
  EXPECT_FLOAT_EQ(pwm.PwmXAxis(3), 20.0f);
  EXPECT_FLOAT_EQ(pwm.PwmXAxis(15), 100.0f);
  EXPECT_FLOAT_EQ(pwm.PwmYAxis(0), 30.0f);
  EXPECT_FLOAT_EQ(pwm.PwmYAxis(5), 130.0f);
  // A broken MAP calibration leaves the Y axis as it was.
  f.SetMapRange(30, kInf);
  // 7 is a marker that the earlier spread, which put 130 here, could not produce, so it proves
  // that the axis was left alone.
  pwm.SetPwmYAxis(5, 7.0f);
  EXPECT_TRUE(f.doc.InitPwmAxes(pwm));
  EXPECT_FLOAT_EQ(pwm.PwmYAxis(5), 7.0f);
  // A switched output keeps its sources.
  OutputRecord sw = f.doc.Output(1);
  EXPECT_TRUE(f.doc.InitPwmAxes(sw));
  EXPECT_EQ(sw.PwmXSource(), 0);
}

// Fuel image helpers: base cell, learn cell, axes.
struct Fuel {
  explicit Fuel(Folder& f) : img(f.Img(IcfType::Fuel)) {}
  // Base and learn tables use a row stride of 31 floats even when the 16 x 16 size is selected, so
  // cell (1, 0) is 124 bytes from the start in both modes.
  void Base(int r, int c, float v) { img.SetF32(fuel_icf::kBaseTable + 4 * static_cast<std::size_t>(31 * r + c), v); }
  float Base(int r, int c) const { return img.F32(fuel_icf::kBaseTable + 4 * static_cast<std::size_t>(31 * r + c)); }
  void Learn(int r, int c, float v) { img.SetF32(fuel_icf::kLearnTable + 4 * static_cast<std::size_t>(31 * r + c), v); }
  float Learn(int r, int c) const { return img.F32(fuel_icf::kLearnTable + 4 * static_cast<std::size_t>(31 * r + c)); }
  // The target table has its own stride of 16, with load choosing the row and rpm the column.
  void Afr(int loadRow, int rpmCol, float v) {
    img.SetF32(fuel_icf::kTargetAfr + 4 * static_cast<std::size_t>(16 * loadRow + rpmCol), v);
  }
  orv::cfg::ImageRef img;
};

TEST(FuelConversions, VeAndFlowThroughTheTargetAirFuelTable) {
  Folder f;
  Fuel fuel(f);
  f.Img(IcfType::System).SetF32(system_icf::kDisplacement, 350.0f);
  // Default axes: rpm 500 k, load 520 k / 30 over 31 points; target 14.0.
  EXPECT_FLOAT_EQ(f.doc.FuelFlowToVe(0, 100, 50), 9999.0f);
  EXPECT_FLOAT_EQ(f.doc.FuelFlowToVe(3000, 0, 50), 9999.0f);
  const float flow = f.doc.VeToFuelFlow(3000, 100, 85);
  // The expected flow is about 76.7. Target air-fuel ratio is in the divisor, and the next check
  // runs the inverse to show that both directions use the same target.
  EXPECT_NEAR(flow, 3000.0 * 85 * 100 * 350 * 0.0000379 / (14.0 * 315), 1e-3);
  EXPECT_NEAR(f.doc.FuelFlowToVe(3000, 100, flow), 85.0, 1e-3);

  // 31 x 31: the target table's column 1 sits on rpm axis point 2 (1000 rpm).
  fuel.Afr(0, 1, 12.0f);
  EXPECT_FLOAT_EQ(f.doc.GetTargetAfr(1000, 0), 12.0f);
  // 500 rpm is halfway between column 0 at 14 and column 1 at 12, giving 13. With the 16-point
  // axis column 1 moves to 500 rpm, so the same query then returns 12.
  EXPECT_FLOAT_EQ(f.doc.GetTargetAfr(500, 0), 13.0f);
  // 16 x 16: the first 16 points (column 1 at 500 rpm).
  fuel.img.SetI32(fuel_icf::kTableSize, 0);
  EXPECT_FLOAT_EQ(f.doc.GetTargetAfr(500, 0), 12.0f);

  // No displacement or a zero target gives the "cannot compute" answers.
  f.Img(IcfType::System).SetF32(system_icf::kDisplacement, 0.0f);
  EXPECT_FLOAT_EQ(f.doc.FuelFlowToVe(3000, 100, 50), 9999.0f);
  for (int k = 0; k < 256; ++k) fuel.img.SetF32(fuel_icf::kTargetAfr + 4 * static_cast<std::size_t>(k), 0.0f);
  // Displacement is put back so that the zero target is the sole cause of the next result. The
  // whole table is zeroed because the lookup blends neighbouring cells.
  f.Img(IcfType::System).SetF32(system_icf::kDisplacement, 350.0f);
  EXPECT_FLOAT_EQ(f.doc.VeToFuelFlow(3000, 100, 85), 0.0f);
}

// Learned values are percentages added to the base table, after which the user chooses whether to
// smooth. Each answer runs on its own folder and prompts, since the first run changes the tables.
TEST(FuelLearn, FoldsInFlagsBigMovesAndSmoothsTheRestOnYes) {
  for (int answer : {orv::IDYES, orv::IDNO}) {
    SCOPED_TRACE(answer);
    orvtest::ScriptedPrompts prompts;
    Folder f;
    Fuel fuel(f);
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) fuel.Base(r, c, 100.0f);
    fuel.Base(10, 10, 200.0f);
    fuel.Learn(10, 10, 1.5f);   // small: raised 1.5 %, then smoothed
    fuel.Base(20, 20, 200.0f);
    fuel.Learn(20, 20, -3.0f);  // big: lowered 3 %, protected
    // 50000 % on a base of 100 would give 50100, so the limit decides the stored value.
    fuel.Learn(0, 0, 50000.0f);  // limited to 9999
    prompts.Answer(answer, "smooth the fuel table");

    f.doc.ApplyFuelLearn();

    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "Do you want to smooth the fuel table with the learned values?");
    EXPECT_EQ(prompts.Messages()[0].caption, "Smooth Fuel Base");
    EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_YESNO);
    EXPECT_EQ(f.doc.LearnedCellFlags()[31 * 10 + 10], 0);
    // A flag of 1 marks a cell that smoothing must leave alone: this one keeps 200 * 0.97 = 194
    // under both answers.
    EXPECT_EQ(f.doc.LearnedCellFlags()[31 * 20 + 20], 1);
    EXPECT_EQ(f.doc.LearnedCellFlags()[0], 1);
    EXPECT_FLOAT_EQ(fuel.Base(20, 20), 194.0f);
    EXPECT_FLOAT_EQ(fuel.Base(0, 0), 9999.0f);
    // The learn table is cleared whichever answer is given. Leaving it would apply the same
    // corrections again on the next call.
    for (int k = 0; k < 31 * 31; ++k) ASSERT_EQ(fuel.Learn(k / 31, k % 31), 0.0f);
    if (answer == orv::IDNO) {
      // Without smoothing the cell holds exactly 200 * 1.015, and its neighbour has not moved.
      EXPECT_FLOAT_EQ(fuel.Base(10, 10), 203.0f);
      EXPECT_FLOAT_EQ(fuel.Base(10, 11), 100.0f);
    } else {
      // Row 10 is smoothed after row 11 (rows run from 30 down), column 9
      // before column 10: the cell sees smoothed values on those sides.
      EXPECT_NE(fuel.Base(10, 10), 203.0f);
      // The neighbours near 100 pull the peak down, and the peak lifts the cell beside it; a
      // corner far from any change stays at 100.
      EXPECT_LT(fuel.Base(10, 10), 203.0f);
      EXPECT_GT(fuel.Base(10, 11), 100.0f);
      EXPECT_FLOAT_EQ(fuel.Base(30, 30), 100.0f);
    }
  }
}

TEST(FuelTable, SmoothingStaysInsideTheTableAndNeverStoresBrokenValues) {
  Folder f;
  Fuel fuel(f);
  fuel.Base(0, 0, 9.0f);   // corner: itself and three neighbours
  fuel.Base(0, 1, 3.0f);
  fuel.Base(1, 0, 0.0f);
  fuel.Base(1, 1, 0.0f);
  f.doc.SmoothFuelCell(0, 0);
  // (9 + 3 + 0 + 0) / 4 = 3: the divisor is the number of cells inside the table, not nine.
  EXPECT_FLOAT_EQ(fuel.Base(0, 0), 3.0f);
  // In 16 x 16 mode row 16 is outside: cell (15, 15) averages its 4 inner neighbours.
  fuel.img.SetI32(fuel_icf::kTableSize, 0);
  fuel.Base(15, 15, 8.0f);
  fuel.Base(16, 16, 1000.0f);
  f.doc.SmoothFuelCell(15, 15);
  // (8 + 0 + 0 + 0) / 4 = 2. Had the 1000 at (16, 16) been included, the result would be far
  // higher.
  EXPECT_FLOAT_EQ(fuel.Base(15, 15), 2.0f);
  fuel.Base(5, 5, kInf);
  fuel.Base(5, 6, 4.0f);
  f.doc.SmoothFuelCell(5, 6);
  // One infinite neighbour cancels the smoothing of this cell. Merely skipping that neighbour
  // would give 4 / 8 = 0.5 instead.
  EXPECT_FLOAT_EQ(fuel.Base(5, 6), 4.0f);
  f.doc.SmoothFuelCell(-1, 40);  // outside the table: nothing

  EXPECT_FLOAT_EQ(f.doc.GetBaseFuelMax(), 4.0f);  // row 16 is unused in this mode, the broken cell skipped
  fuel.img.SetI32(fuel_icf::kTableSize, 1);
  EXPECT_FLOAT_EQ(f.doc.GetBaseFuelMax(), 1000.0f);
}

// The return value says whether a cell had to change, so a second call on the corrected table
// returns false. NaN needs its own handling because it fails both range comparisons; it becomes 0.
TEST(WaterMethanol, ClampKeepsTheTableInRange) {
  Folder f;
  orv::cfg::ImageRef wm = f.Img(IcfType::WaterMethanol);
  EXPECT_FALSE(f.doc.ClampWmTable());
  wm.SetF32(wm_icf::kTable, -5.0f);
  wm.SetF32(wm_icf::kTable + 4 * 255, 150.0f);
  wm.SetF32(wm_icf::kTable + 4 * 7, kNaN);
  wm.SetF32(wm_icf::kTable + 4 * 8, 55.5f);
  EXPECT_TRUE(f.doc.ClampWmTable());
  EXPECT_FLOAT_EQ(wm.F32(wm_icf::kTable), 0.0f);
  EXPECT_FLOAT_EQ(wm.F32(wm_icf::kTable + 4 * 255), 100.0f);
  EXPECT_FLOAT_EQ(wm.F32(wm_icf::kTable + 4 * 7), 0.0f);
  EXPECT_FLOAT_EQ(wm.F32(wm_icf::kTable + 4 * 8), 55.5f);
  EXPECT_FALSE(f.doc.ClampWmTable());
}

TEST(Injectors, FlowAtSystemPressure) {
  Folder f;
  orv::cfg::ImageRef sys = f.Img(IcfType::System);
  sys.SetF32(system_icf::kFuelPressure, 58.0f);
  // Multiport, 8 cylinders, 2 sets.
  sys.SetI32(system_icf::kInjectionType, 1);
  sys.SetI32(system_icf::kCylinders, 8);
  sys.SetI32(system_icf::kInjectorSets, 2);
  sys.SetF32(system_icf::kSetFlow, 30.0f);
  sys.SetF32(system_icf::kSetRatedPressure, 43.5f);
  sys.SetF32(system_icf::kSetFlow + 4, 60.0f);
  sys.SetF32(system_icf::kSetRatedPressure + 4, 58.0f);
  // Flow scales with the square root of the pressure ratio: 30 * sqrt(58 / 43.5) is about 34.64.
  // The second set is rated at the system pressure and keeps its 60.
  const double set0 = 30.0 * std::sqrt(58.0) / std::sqrt(43.5);
  EXPECT_NEAR(f.doc.GetInjectorSetFlow(0), set0, 1e-4);
  // Multiport adds the sets and multiplies by the cylinders: (34.64 + 60) * 8 is about 757.1.
  EXPECT_NEAR(f.doc.GetTotalInjectorFlow(), (set0 + 60.0) * 8, 1e-3);
  EXPECT_FLOAT_EQ(f.doc.GetInjectorSetFlow(2), 0.0f);  // rated 0: not a number
  EXPECT_FLOAT_EQ(f.doc.GetInjectorSetFlow(3), 0.0f);
  // Throttle body, 4 per unit, dual.
  sys.SetI32(system_icf::kInjectionType, 0);
  sys.SetI32(system_icf::kInjectorsPerUnit, 4);
  sys.SetI32(system_icf::kDualUnits, 1);
  sys.SetF32(system_icf::kTbiFlow, 50.0f);
  sys.SetF32(system_icf::kTbiRatedPressure, 14.5f);
  sys.SetF32(system_icf::kFuelPressure, 14.5f);
  // System and rated pressure match, so the rated flow stands: 50 * 4 injectors * 2 units = 400.
  EXPECT_NEAR(f.doc.GetTotalInjectorFlow(), 400.0, 1e-3);
  sys.SetF32(system_icf::kTbiRatedPressure, -1.0f);
  // The root of a negative pressure is not a number, which is reported as zero flow.
  EXPECT_FLOAT_EQ(f.doc.GetTotalInjectorFlow(), 0.0f);
}

TEST(Boost, TargetUnitsRangesAndDomeSensor) {
  Folder f;
  f.SetMapRange(20, 520);
  orv::cfg::ImageRef boost = f.Img(IcfType::Boost);
  struct Case { std::int32_t method; const char *units, *name; };
  for (Case c : {Case{0, "psig", "Boost Pressure"}, Case{1, "psig", "Dome Pressure"}, Case{2, "%", "Duty Cycle"}}) {
    boost.SetI32(boost_icf::kControlMethod, c.method);
    EXPECT_EQ(f.doc.GetBoostTargetUnits(), c.units);
    EXPECT_EQ(f.doc.GetBoostTargetName(), c.name);
  }
  boost.SetI32(boost_icf::kControlMethod, 0);
  EXPECT_NEAR(f.doc.GetBoostTargetMax(), 60.916, 1e-3);
  // 20 kPa would be about -11.6 psig, and a boost target does not start below 0.
  EXPECT_FLOAT_EQ(f.doc.GetBoostTargetMin(), 0.0f);
  boost.SetI32(boost_icf::kControlMethod, 2);
  EXPECT_FLOAT_EQ(f.doc.GetBoostTargetMax(), 100.0f);

  // Dome input: input 3 (id 75), units "KPA", maximum 250.
  boost.SetI32(boost_icf::kControlMethod, 1);
  boost.SetI32(boost_icf::kDomeDisabled, 0);
  boost.SetI32(boost_icf::kDomeInput, 75);
  // Source ids for inputs start at 72, so 75 - 72 selects input 3.
  InputRecord dome = f.doc.Input(3);
  dome.SetUnits("KPA");
  dome.SetSensorMin(100.0f);
  dome.SetSensorMax(250.0f);
  // 150 kPa above 100 is about 21.76 psi, and the 100 kPa minimum becomes 0.
  EXPECT_NEAR(f.doc.GetBoostTargetMax(), (250 - 100) * 0.14503774, 1e-4);
  EXPECT_FLOAT_EQ(f.doc.GetDomeSensorMin(), 0.0f);
  dome.SetUnits("psi");
  dome.SetSensorPreset(1020);  // custom table: row 1 decides
  for (int i = 0; i < 16; ++i) dome.SetTablePoint(1, i, static_cast<float>(10 + i));
  // The extremes are placed in the middle of the row. Reading just the end points would give 10
  // and 25 and miss them.
  dome.SetTablePoint(1, 6, 99.0f);
  dome.SetTablePoint(1, 9, -4.0f);
  EXPECT_FLOAT_EQ(f.doc.GetDomeSensorMax(), 99.0f);
  EXPECT_FLOAT_EQ(f.doc.GetDomeSensorMin(), -4.0f);
  boost.SetI32(boost_icf::kDomeInput, 214);  // not an input
  EXPECT_FLOAT_EQ(f.doc.GetDomeSensorMax(), 0.0f);
  boost.SetI32(boost_icf::kDomeInput, 75);
  boost.SetI32(boost_icf::kDomeDisabled, 1);
  EXPECT_FLOAT_EQ(f.doc.GetDomeSensorMax(), 0.0f);

  // Targets: by speed, time, gear and manual curves; not the by-rpm ones.
  for (int k = 0; k < (4644 + 6 * 64 - 2756) / 4; ++k) boost.SetF32(2756 + 4 * static_cast<std::size_t>(k), 10.0f);
  EXPECT_FALSE(f.doc.HasBoostTargetBelow(5.0f));
  // The comparison is strict: targets equal to the limit of 10 are not above it.
  EXPECT_FALSE(f.doc.HasBoostTargetAbove(10.0f));
  // 4644 + 320 + 60 = 5024 is the last float of the filled block, so a scan that stops one point
  // early fails here.
  boost.SetF32(4644 + 64 * 5 + 60, 30.0f);  // last point of the last manual curve
  EXPECT_TRUE(f.doc.HasBoostTargetAbove(10.0f));
  boost.SetF32(4212, -50.0f);  // an rpm axis: not a target
  EXPECT_FALSE(f.doc.HasBoostTargetBelow(5.0f));
}

TEST(Traction, SpeedUnitsAndFormat) {
  Folder f;
  // The traction image is not flagged present yet, so no speed source is consulted.
  EXPECT_EQ(f.doc.GetTractionSpeedUnits(), "");
  EXPECT_EQ(f.doc.GetTractionSpeedFormat(), "%.0f");
  f.doc.Global().SetPresent(IcfType::Traction, true);
  orv::cfg::ImageRef trac = f.Img(IcfType::Traction);
  trac.SetI32(traction_icf::kSpeedSource, 229);
  // Preset 2 on input 0 would give rpm. Source 229 must answer MPH without looking at that input.
  f.doc.Input(0).SetSensorPreset(2);
  EXPECT_EQ(f.doc.GetTractionSpeedUnits(), "MPH");
  EXPECT_EQ(f.doc.GetTractionSpeedFormat(), "%.0f MPH");
  struct Case { std::int32_t preset; const char *units, *format; };
  const Case cases[] = {{1, "mph", "%.0f mph"}, {2, "rpm", "%.0f rpm"}, {3, "rot", "%.0f rot"},
                        {4, "%", "%.0f %%"},   {5, "%", "%.0f %%"},     {1017, "", "%.0f"}};
  // Source 72 is input 0, so the units now follow its preset. Percent units are doubled in the
  // format because the text goes through printf rules, where %% prints one sign.
  trac.SetI32(traction_icf::kSpeedSource, 72);
  for (const Case& c : cases) {
    f.doc.Input(0).SetSensorPreset(c.preset);
    EXPECT_EQ(f.doc.GetTractionSpeedUnits(), c.units) << c.preset;
    EXPECT_EQ(f.doc.GetTractionSpeedFormat(), c.format) << c.preset;
  }
  EXPECT_EQ(FormatValue(f.doc.GetTractionSpeedFormat(), 12.0), "12");
  // This id is neither an input nor the fixed speed source, so it gives a plain number without
  // units.
  trac.SetI32(traction_icf::kSpeedSource, 4);
  EXPECT_EQ(f.doc.GetTractionSpeedUnits(), "");
  EXPECT_EQ(f.doc.GetTractionSpeedFormat(), "%.0f");
}

TEST(Gears, FiveOnlyForTransmissionTypeFour) {
  Folder f;
  f.Img(IcfType::Transmission).SetI32(transmission_icf::kType, 4);
  // The type already says 4, but the image does not count until it is flagged present.
  EXPECT_EQ(f.doc.GetGearCount(), 4);
  f.doc.Global().SetPresent(IcfType::Transmission, true);
  EXPECT_EQ(f.doc.GetGearCount(), 5);
  f.Img(IcfType::Transmission).SetI32(transmission_icf::kType, 2);
  EXPECT_EQ(f.doc.GetGearCount(), 4);
}

}  // namespace
