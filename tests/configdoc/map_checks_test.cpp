// Values that must stay inside the MAP sensor's range: the cascade after a
// sensor change, axis respacing, value prompts and what reaches the ECU.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "configdoc/value_prompt.h"
#include "folder_test_support.h"
#include "support/scripted_prompts.h"

using namespace foldertest;

namespace {

using orv::cfg::ImageRef;

std::vector<float> Floats(const CConfigDoc& doc, IcfType t, std::size_t offset, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(doc.Image(t).F32(offset + 4 * i));
  return out;
}

std::vector<float> Spaced(float lo, float hi, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<float>(lo + (static_cast<double>(hi) - lo) * i / (count - 1)));
  return out;
}

// A document with every ICF present (defaults), a MAP load and boost
// controlled by pressure.
void MakeFullFolder(CConfigDoc& doc) {
  ASSERT_TRUE(doc.OnNewDocument());
  for (IcfType t : kIcfTypes) doc.Global().SetPresent(t, true);
  doc.Image(IcfType::System).SetI32(12, 0);  // load type: MAP
  doc.Image(IcfType::Boost).SetI32(12, 0);   // boost pressure control
}

// The MAP sensor goes from a 5 bar (1005, 0..520 kPa) to a 2 bar preset
// (1002): the calibration is respaced with its message, every MAP axis
// follows silently, single values outside 0..210 kPa are asked for one by
// one, and while online each changed range is queued.
TEST(MapChecks, FiveBarToTwoBarCascade) {
  QueueLink link;
  orvtest::ScriptedPrompts prompts;
  ScriptedValues values;
  CConfigDoc doc(link);
  MakeFullFolder(doc);
  ImageRef sys = doc.Image(IcfType::System);
  ImageRef nit = doc.Image(IcfType::Nitrous);
  ImageRef boost = doc.Image(IcfType::Boost);
  ASSERT_EQ(doc.Image(IcfType::Sensor).F32(128), 520.0f);
  doc.Image(IcfType::Sensor).SetI32(0, 1002);
  sys.SetF32(1004, 300.0f);  // secondary fuel pump MAP: outside
  sys.SetF32(1108, 150.0f);  // TCC unlock MAP: inside
  for (int s = 0; s < 4; ++s) nit.SetF32(428 + 428 * s, s == 0 ? 20.0f : 5.0f);  // stage cutoffs (psi)
  for (int k = 0; k < 4; ++k) nit.SetI32(212 + 4 * k, k == 1 ? 3 : 0);            // GPO 2 is MAP based
  nit.SetF32(228 + 32, 30.0f);
  for (std::size_t off : {24u, 32u, 40u, 5416u, 5420u}) boost.SetF32(off, 5.0f);
  for (std::size_t curve = 0; curve < 14; ++curve) {
    const std::size_t base = curve < 2 ? 2756 + 64 * curve : (curve % 2 ? 4644 : 3004) + 64 * ((curve - 2) / 2);
    for (int i = 0; i < 16; ++i) boost.SetF32(base + 4 * i, 10.0f);
  }
  boost.SetF32(4644 + 64 * 5 + 4 * 15, 25.0f);  // one manual target above the new range
  const std::vector<std::uint8_t> before(boost.data(), boost.data() + boost.size());

  prompts.Answer(orv::IDOK);
  values.Answer(200.0f).Answer(12.0f).Answer(10.0f).Answer(15.0f);
  doc.CheckMapCalibrationRange(false);

  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text,
            "Values for the MAP Sensor Calibration axis fall outside the allowable range. The axis will be scaled from "
            "0 to 210");
  EXPECT_EQ(prompts.Messages()[0].caption, "Axis Value Outside Range");
  const float maxP = KpaToPsig(210.0f);
  ASSERT_EQ(values.requests.size(), 4u);
  EXPECT_EQ(values.requests[0].message,
            "The value for System Parameters - Basic I/O - Fans/Pumps/AC - Secondary Fuel Pump MAP is outside the "
            "allowable range of 0 to 210 kPa.\nPlease enter a new value.");
  EXPECT_EQ(values.requests[0].step, 1.0f);
  EXPECT_EQ(values.requests[0].displayFormat, "%.0f kPa");
  EXPECT_EQ(values.requests[1].message,
            "The value for Nitrous - Stage #1 - MAP Cutoff is outside the allowable range of 0.0 to 16.0 psi.\nPlease "
            "enter a new value.");
  EXPECT_EQ(values.requests[1].maximum, maxP);
  EXPECT_FLOAT_EQ(values.requests[1].step, 0.1f);
  EXPECT_NE(values.requests[2].message.find("Nitrous - GPO #2 - MAP"), std::string::npos);
  EXPECT_EQ(values.requests[3].message,
            "You have Target Boost cells above the MAP sensor range, values above the limit will be changed to the "
            "value you select below.");

  EXPECT_EQ(Floats(doc, IcfType::Sensor, 68, 16), Spaced(0, 210, 16));
  EXPECT_EQ(Floats(doc, IcfType::System, 1464, 16), Spaced(0, 210, 16));
  EXPECT_EQ(Floats(doc, IcfType::Fuel, 8324, 8), Spaced(0, 210, 8));
  EXPECT_EQ(Floats(doc, IcfType::Fuel, 3848, 31), Spaced(0, 210, 31));
  EXPECT_EQ(Floats(doc, IcfType::Spark, 3848, 31), Spaced(0, 210, 31));
  EXPECT_EQ(Floats(doc, IcfType::WaterMethanol, 1100, 16), Spaced(0, 210, 16));
  EXPECT_EQ(Floats(doc, IcfType::Nitrous, 100, 16), Spaced(0, maxP, 16));
  EXPECT_EQ(sys.F32(1004), 200.0f);
  EXPECT_EQ(sys.F32(1108), 150.0f);
  EXPECT_EQ(nit.F32(428), 12.0f);
  EXPECT_EQ(nit.F32(856), 5.0f);
  EXPECT_EQ(nit.F32(260), 10.0f);
  EXPECT_EQ(boost.F32(4644 + 64 * 5 + 4 * 15), 15.0f);
  int changedBoostBytes = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changedBoostBytes += before[i] != boost.data()[i];
  EXPECT_LE(changedBoostBytes, 4);
  EXPECT_FALSE(doc.IsModified());  // the callers mark the document

  const std::vector<Queued> expected = {
      {0x30011, 0, 68, 64},   {0x3000B, 0, 1464, 64}, {0x3000B, 0, 1004, 4}, {0x30005, 0, 8324, 32}, {0x30005, 0, 3848, 124},
      {0x30008, 0, 3848, 124}, {0x3001D, 0, 1100, 64}, {0x30017, 0, 100, 64}, {0x30017, 0, 428, 4},
      {0x30017, 0, 260, 4},   {0x3001A, 0, 0, 6576},
  };
  EXPECT_EQ(link.queued, expected);
}

struct AxisCase {
  const char* label;
  std::vector<float> values;  // the 8 checked points, then one that follows them
  bool force;
  bool respaced;
  const char* message;
};

TEST(MapChecks, RescaleAxisToRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const AxisCase cases[] = {
      {"inside, whatever follows", {0, 10, 20, 30, 40, 50, 60, 210, 999}, false, false, nullptr},
      {"one point above", {0, 10, 20, 30, 40, 50, 60, 211, 0}, false, true,
       "Values for the Fuel Modifier MAP Axis axis fall outside the allowable range. The axis will be scaled from 0 "
       "to 210"},
      {"a point that is not a number", {0, 10, nan, 30, 40, 50, 60, 70, 0}, false, true,
       "Values for the Fuel Modifier MAP Axis axis fall outside the allowable range. The axis will be scaled from 0 "
       "to 210"},
      {"forced, inside: respaced without a word", {0, 10, 20, 30, 40, 50, 60, 70, 999}, true, true, nullptr},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.label);
    QueueLink link;
    link.online = false;
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc(link);
    ASSERT_TRUE(doc.OnNewDocument());
    for (std::size_t i = 0; i < c.values.size(); ++i) doc.Image(IcfType::Fuel).SetF32(8324 + 4 * i, c.values[i]);
    const std::vector<std::uint8_t> before(doc.Image(IcfType::Fuel).data(),
                                           doc.Image(IcfType::Fuel).data() + 11512);
    if (c.message) prompts.Answer(orv::IDOK, c.message);
    EXPECT_EQ(doc.RescaleAxisToRange("Fuel Modifier MAP Axis", IcfType::Fuel, 8324, 8, 0, 210, "%.0f", c.force),
              c.respaced);
    EXPECT_EQ(prompts.Messages().size(), c.message ? 1u : 0u);
    const std::vector<std::uint8_t> after(doc.Image(IcfType::Fuel).data(), doc.Image(IcfType::Fuel).data() + 11512);
    if (!c.respaced) {
      EXPECT_EQ(after, before);
    } else {
      EXPECT_EQ(Floats(doc, IcfType::Fuel, 8324, 8), Spaced(0, 210, 8));
      EXPECT_EQ(doc.Image(IcfType::Fuel).F32(8324 + 32), c.values[8]);  // the point after the axis stays
    }
    EXPECT_TRUE(link.queued.empty());  // offline: nothing queued
  }
}

// With pressures shown in psi, a MAP load axis is checked in kPa against the
// sensor's range, so vacuum breakpoints stay byte for byte; one outside the
// sensor's range is respaced over the psi bounds (vacuum included) and
// written back in kPa, inside the range so the next check leaves it alone.
TEST(MapChecks, LoadAxesInPsi) {
  KeepPref psi(DefaultPrefs().PressureIsPSI, true);
  orvtest::ScriptedPrompts prompts;
  CConfigDoc doc;
  MakeFullFolder(doc);  // load axes 0..520 kPa on a 0..520 kPa sensor: below 0 psig at the start
  const std::vector<float> fuel = Floats(doc, IcfType::Fuel, 3848, 31);
  const std::vector<float> spark = Floats(doc, IcfType::Spark, 3848, 31);
  ASSERT_LT(KpaToPsig(spark[0]), 0.0f);
  EXPECT_FALSE(doc.CheckLoadAxesRange(false));
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Floats(doc, IcfType::Fuel, 3848, 31), fuel);
  EXPECT_EQ(Floats(doc, IcfType::Spark, 3848, 31), spark);

  doc.Image(IcfType::Spark).SetF32(3848 + 4 * 30, 600.0f);  // beyond the sensor
  prompts.Answer(orv::IDOK, "Values for the Base Spark Y Axis axis fall outside the allowable range. The axis will be "
                            "scaled from -14.5 to 60.9");
  EXPECT_TRUE(doc.CheckLoadAxesRange(false));
  EXPECT_EQ(Floats(doc, IcfType::Fuel, 3848, 31), fuel);
  const std::vector<float> psig = Spaced(KpaToPsig(0.0f), KpaToPsig(520.0f), 31);
  for (int i = 0; i < 31; ++i) {
    const float kpa = doc.Image(IcfType::Spark).F32(3848 + 4 * i);
    EXPECT_NEAR(kpa, PsigToKpa(psig[i]), 1e-3) << i;
    EXPECT_TRUE(0.0f <= kpa && kpa <= 520.0f) << i << ": " << kpa;
  }
  EXPECT_FALSE(doc.CheckLoadAxesRange(false));  // now inside: no message, no change
}

// A one-bar sensor cannot serve MAP-based nitrous: the GPO is disabled and a
// MAP-based stage becomes time based, each with its message; no pressure is
// asked for.
TEST(MapChecks, OneBarSensorDisablesMapBasedNitrous) {
  QueueLink link;
  link.online = false;
  orvtest::ScriptedPrompts prompts;
  ScriptedValues values;
  CConfigDoc doc(link);
  MakeFullFolder(doc);
  doc.Global().SetPresent(IcfType::Boost, false);
  ImageRef sensor = doc.Image(IcfType::Sensor);
  sensor.SetI32(0, 1001);
  for (int k = 0; k < 16; ++k) sensor.SetF32(68 + 4 * k, 105.0f * k / 15.0f);
  ImageRef sys = doc.Image(IcfType::System);
  sys.SetF32(1004, 50.0f);
  sys.SetF32(1108, 50.0f);
  ImageRef nit = doc.Image(IcfType::Nitrous);
  nit.SetF32(428, 99.0f);  // a cutoff far outside: not asked for with a one-bar sensor
  for (int k = 0; k < 4; ++k) nit.SetI32(212 + 4 * k, k == 0 ? 3 : 1);
  const std::size_t stage3 = 388 + 2 * 428;
  nit.SetI32(stage3 + 12, 1);
  nit.SetI32(stage3 + 260, 2);
  nit.SetI32(388 + 396, 7);
  prompts.Answer(orv::IDOK, "The Nitrous GPO #1 is being disabled as it is not compatible with a 1 Bar MAP Sensor.")
      .Answer(orv::IDOK, "The Nitrous Stage #3 can no longer be MAP Based. It has been changed to time based.");
  doc.RescaleMapDependents(true);  // as after a calibration change: axes follow silently
  EXPECT_EQ(prompts.Messages().size(), 2u);
  for (const auto& m : prompts.Messages()) EXPECT_EQ(m.caption, "Nitrous GPO Disabled");
  EXPECT_TRUE(values.requests.empty());
  EXPECT_EQ(nit.I32(212), 0);
  EXPECT_EQ(nit.I32(216), 1);
  EXPECT_EQ(nit.I32(stage3 + 260), 0);
  std::vector<float> time;
  for (int k = 0; k < 16; ++k) time.push_back(10.0f * k / 15.0f);
  EXPECT_EQ(Floats(doc, IcfType::Nitrous, stage3 + 332, 16), time);
  EXPECT_EQ(nit.I32(388 + 396), 0);
  EXPECT_EQ(nit.F32(428), 99.0f);
}

// Boost values and targets inside the range: nothing asked, nothing sent.
TEST(MapChecks, BoostInsideTheRangeIsLeftAlone) {
  QueueLink link;
  orvtest::ScriptedPrompts prompts;
  ScriptedValues values;
  CConfigDoc doc(link);
  MakeFullFolder(doc);
  ImageRef boost = doc.Image(IcfType::Boost);
  for (std::size_t off : {24u, 32u, 40u, 5416u, 5420u}) boost.SetF32(off, 5.0f);
  for (std::size_t off = 2756; off < 2756 + 128; off += 4) boost.SetF32(off, 10.0f);
  for (std::size_t off = 3004; off < 3004 + 6 * 64; off += 4) boost.SetF32(off, 10.0f);
  for (std::size_t off = 4644; off < 4644 + 6 * 64; off += 4) boost.SetF32(off, 10.0f);
  const std::vector<std::uint8_t> before(boost.data(), boost.data() + boost.size());
  doc.RescaleBoostToMapRange(true);
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_TRUE(values.requests.empty());
  EXPECT_TRUE(link.queued.empty());
  EXPECT_EQ(std::vector<std::uint8_t>(boost.data(), boost.data() + boost.size()), before);
}

TEST(MapChecks, PromptValueInRange) {
  ScriptedValues values;
  bool changed = true;
  EXPECT_EQ(PromptValueInRange("X", 5.0f, 0.0f, 10.0f, 1.0f, "%.0f kPa", "%.0f", changed), 5.0f);
  EXPECT_FALSE(changed);
  values.Answer(7.0f).Answer(42.0f);
  EXPECT_EQ(PromptValueInRange("X", 11.0f, 0.0f, 10.0f, 1.0f, "%.0f kPa", "%.0f", changed), 7.0f);
  EXPECT_TRUE(changed);
  // A prompt can never hand back a value outside its range.
  EXPECT_EQ(PromptValueInRange("X", -1.0f, 0.0f, 10.0f, 1.0f, "%.0f kPa", "%.0f", changed), 0.0f);
  ASSERT_EQ(values.requests.size(), 2u);
  EXPECT_EQ(values.requests[0].message,
            "The value for X is outside the allowable range of 0 to 10 kPa.\nPlease enter a new value.");
  EXPECT_EQ(values.requests[0].minimum, 0.0f);
  EXPECT_EQ(values.requests[0].maximum, 10.0f);
  EXPECT_EQ(values.requests[0].editFormat, "%.0f");
}

}  // namespace
