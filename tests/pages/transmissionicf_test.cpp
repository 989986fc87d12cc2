// The Transmission image module without a window: the block map against the
// image size, the default image, the gear channel read as a curve index,
// labels, presets, the X axis by sensor, rounding of whole fields and the
// I/O enable rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "pages/power_drivetrain/model/transmissionicf.h"

namespace transmissionicf_test_unit {

namespace {

using namespace transmission_icf;

TEST(TransmissionIcf, BlocksTileTheImageAndCurvesSitWhereTheirPagesLookForThem) {
  // next holds the byte where the coming block must start. A gap or an overlap therefore fails at
  // the first block out of place and prints its name, and the value left after the loop is the
  // full size of the image.
  std::uint32_t next = 0;
  for (const Block& b : kBlocks) {
    EXPECT_EQ(b.offset, next) << b.name;
    next = b.offset + b.length;
  }
  EXPECT_EQ(next, kImageSize);
  EXPECT_EQ(next, IcfImageSize(IcfType::Transmission));
  // Each sum takes the offset of a group's last element, adds its size and expects the start of
  // the next group. That ties the step between elements and the place of the neighbour together,
  // so a changed count or stride in one group breaks its line here.
  EXPECT_EQ(ShiftUp(6) + 128, WotShift(0));
  EXPECT_EQ(WotShift(6) + 8, LineLoad(0));
  EXPECT_EQ(LineLoad(7) + 64, kLineTemp);
  EXPECT_EQ(kLineTemp + 64, Accumulator(0));
  EXPECT_EQ(Accumulator(7) + 64, kTccMinGear);
  EXPECT_EQ(kTccUnlock + 64, kLockBegin);
  EXPECT_EQ(TorqueCurve(6) + 64, 2872u);
  EXPECT_EQ(ItemOffset(kItemSpeedo), 4100u);
  EXPECT_EQ(ShiftRange(2), (ImageRange{400, 128}));
}

// The link is declared before the document because the document is built with a reference to it
// and, as members are destroyed in reverse order, goes away first.
struct NewTransmissionImage : testing::Test {
  orvtest::RecordingLink link;
  CConfigDoc doc{link};
  void SetUp() override {
    // The document is a member of the fixture, not a heap object, so it must not delete itself.
    doc.SetAutoDelete(false);
    doc.OnNewDocument();
  }
  // The reference writes into the document's own bytes, which is why a type set through image()
  // changes what doc.GetGearCount() returns.
  orv::cfg::ImageRef image() { return doc.Image(IcfType::Transmission); }
};

TEST_F(NewTransmissionImage, DefaultsHoldTheirWholeNumbersFloatsAndZerosAndTheFourItems) {
  const orv::cfg::ImageView t = image();
  for (std::size_t at : {kMaxRpm, kTccMinRpm}) EXPECT_EQ(t.U32(at), 15000u) << at;
  EXPECT_EQ(t.U32(kMaxSpeed), 300u);
  for (std::size_t at : {kTccMaxTps, kLockEnd, kUnlockBegin}) EXPECT_EQ(t.U32(at), 100u) << at;
  EXPECT_EQ(t.I32(kTccMinGear), 1);
  // Gears 1-4 hold the stock ratios of the default type, the others 0.5.
  for (int g = 0; g < kMaxGears; ++g)
    EXPECT_EQ(t.F32(GearRatio(g)), g < kPresetGears ? (*RatioPreset(t.I32(kType)))[g] : 0.5f) << g;
  EXPECT_EQ(t.F32(kRearRatio), 0.5f);
  EXPECT_EQ(t.F32(kTireDiameter), 10.0f);
  EXPECT_EQ(t.F32(kSpeedoPulses), 1.0f);
  // Every other byte before the I/O block is zero.
  for (std::size_t at = 0; at < kIoBlock; at += 4) {
    // Bytes 12 to 43 are eight four-byte words, the gear ratios checked above; the other offsets
    // are the fields with a default other than zero. kType is not exempt, so a new image has type
    // 0 and its first gear holds 3.06. A new nonzero default needs its offset added here.
    if ((at >= 12 && at < 44) || at == kMaxRpm || at == kTireDiameter || at == kRearRatio || at == kSpeedoPulses ||
        at == kMaxSpeed || at == kTccMinGear || at == kTccMinRpm || at == kTccMaxTps || at == kLockEnd ||
        at == kUnlockBegin)
      continue;
    ASSERT_EQ(t.U32(at), 0u) << at;
  }
  const char* names[] = {"Manual Upshift", "Manual Downshift", "Trans Auto/Manual", "Speedo"};
  const std::int32_t styles[] = {IO_STYLE_GROUND, IO_STYLE_GROUND, IO_STYLE_GROUND, IO_STYLE_PWM_PLUS};
  for (int k = 0; k < kItemCount; ++k) {
    const ConstIoItemHeader item = Item(t, k);
    EXPECT_EQ(item.SourceId(), 68 + k);
    EXPECT_EQ(item.Name(), names[k]);
    EXPECT_EQ(item.Style(), styles[k]);
    EXPECT_EQ(item.Enable(), 0);
    EXPECT_EQ(item.PinWord(), -1);
    // The paddle shift, auto/manual and speedometer fields are all zero in a new image, so no rule
    // enables an item yet.
    EXPECT_EQ(ItemRule(t, k), false);
  }
  // ItemOffset(kItemCount) is one past the last item, so this covers the tail of the image byte by
  // byte.
  for (std::size_t at = ItemOffset(kItemCount); at < kImageSize; ++at) ASSERT_EQ(t.data()[at], 0) << at;
}

TEST_F(NewTransmissionImage, GearCountFollowsTypeFourOnlyWithTheIcfPresent) {
  image().SetI32(kType, 4);
  // Type 4 is already stored, but without the ICF present the count stays at its usual 4.
  EXPECT_EQ(doc.GetGearCount(), 4);
  doc.Global().SetPresent(IcfType::Transmission, true);
  EXPECT_EQ(doc.GetGearCount(), 5);
  // The ICF stays present here, so the type alone decides. 5 and -1 lie outside the known types
  // and fall back to 4 gears.
  for (std::int32_t type : {0, 1, 2, 3, 5, -1}) {
    image().SetI32(kType, type);
    EXPECT_EQ(doc.GetGearCount(), 4) << type;
  }
}

TEST_F(NewTransmissionImage, ItemRulesFollowPaddleShiftAutoManualAndSpeedometer) {
  orv::cfg::ImageRef t = image();
  t.SetI32(kAutoManual, 1);
  EXPECT_FALSE(ItemRule(t, kItemUpshift));
  EXPECT_TRUE(ItemRule(t, kItemAutoManual));
  // Auto/manual is cleared first so that the next three checks show paddle shift enabling all
  // three items by itself.
  t.SetI32(kAutoManual, 0);
  t.SetI32(kPaddleShift, 1);
  for (int k : {kItemUpshift, kItemDownshift, kItemAutoManual}) EXPECT_TRUE(ItemRule(t, k)) << k;
  EXPECT_FALSE(ItemRule(t, kItemSpeedo));
  t.SetI32(kSpeedoEnable, 1);
  EXPECT_TRUE(ItemRule(t, kItemSpeedo));
  // Index 4 is one past the last item and -1 is before the first. Neither may reach bytes outside
  // the items: the rule gives no enable and the item reports itself invalid.
  EXPECT_FALSE(ItemRule(t, 4));
  EXPECT_FALSE(Item(t, -1).IsValid());
}

// The channel counts gears from 1 and the curves from 0, so 3 gives curve 2. Fractions, NaN and
// infinity are refused, not rounded. Whatever count is passed, eight is the ceiling: with 12, the
// value 8 gives 7 but 9 gives none. A count of 0 still accepts gear 1.
TEST(TransmissionIcf, GearChannelNamesACurveOnlyAsAWholeNumberWithinTheCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int count;
    int expected;  // -1: none
  } cases[] = {{1, 4, 0},   {3, 4, 2},   {4, 4, 3},  {5, 4, -1}, {5, 5, 4},   {0, 4, -1},  {-1, 4, -1},
               {9.5, 8, -1}, {2.5, 4, -1}, {nan, 4, -1}, {inf, 4, -1}, {1, 0, 0}, {9, 12, -1}, {8, 12, 7}};
  for (const Case& c : cases) {
    const std::optional<int> g = GearFromChannel(c.value, c.count);
    EXPECT_EQ(g ? *g : -1, c.expected) << c.value << " of " << c.count;
  }
}

TEST(TransmissionIcf, LabelsColoursPresetsAndAxes) {
  EXPECT_EQ(GearLabel(0), "1st Gear");
  EXPECT_EQ(GearLabel(4), "5th Gear");
  EXPECT_EQ(ShiftLabel(0, true), "1-2");
  EXPECT_EQ(ShiftLabel(0, false), "2-1");
  EXPECT_EQ(ShiftLabel(3, true), "4-5");
  EXPECT_EQ(ShiftGearsLabel(1), "2nd-3rd");
  // Colours are in the Windows COLORREF order 0x00BBGGRR, so red is the low byte and 0x808000 is
  // half blue plus half green.
  EXPECT_EQ(GearTextColor(0), 0x0000FFu);  // red
  EXPECT_EQ(GearTextColor(1), 0xFF0000u);  // blue
  EXPECT_EQ(GearTextColor(3), 0x808000u);  // teal
  ASSERT_NE(RatioPreset(0), nullptr);
  EXPECT_EQ((*RatioPreset(0))[0], 3.06f);
  EXPECT_EQ((*RatioPreset(2))[3], 0.75f);
  // A type without a preset gives null, so callers must test the pointer before using the ratios.
  EXPECT_EQ(RatioPreset(5), nullptr);
  EXPECT_EQ(RatioPreset(-1), nullptr);

  // The limits 10 and 250 are passed for both sensors, but only MAP takes them over; TPS keeps its
  // fixed maximum of 100. An unknown sensor such as 7 is treated as TPS.
  const SensorAxis tps = AxisForSensor(0, 10, 250);
  EXPECT_STREQ(tps.name, "TPS");
  EXPECT_STREQ(tps.units, "%");
  EXPECT_EQ(tps.max, 100);
  EXPECT_EQ(tps.systemScale, 1384u);
  EXPECT_EQ(tps.channel, 30);
  const SensorAxis map = AxisForSensor(1, 10, 250);
  EXPECT_STREQ(map.name, "MAP");
  EXPECT_STREQ(map.units, "kPa");
  EXPECT_EQ(map.min, 10);
  EXPECT_EQ(map.max, 250);
  EXPECT_EQ(map.systemScale, 1464u);
  EXPECT_EQ(map.channel, 29);
  EXPECT_STREQ(AxisForSensor(7, 10, 250).name, "TPS");
}

// Rounding comes before the limits show: -0.5 would round to -1 and is held at 0, while 99999 is
// held at 15000. A value like 1e300 has to be limited before it becomes a 32-bit integer, as that
// conversion is undefined out of range. NaN has no nearest whole number and gives no result, but
// minus infinity gives 0.
TEST(TransmissionIcf, WholeFieldsRoundHalvesAwayFromZeroWithinTheLimit) {
  struct Case {
    double value;
    std::uint32_t expected;
  } cases[] = {{150.5, 151}, {150.49, 150}, {0.5, 1}, {-0.5, 0}, {-20, 0}, {15000.4, 15000}, {99999, 15000}, {1e300, 15000}};
  for (const Case& c : cases) EXPECT_EQ(RoundedWhole(c.value, 15000), c.expected) << c.value;
  EXPECT_FALSE(RoundedWhole(std::numeric_limits<double>::quiet_NaN(), 300));
  EXPECT_EQ(RoundedWhole(-std::numeric_limits<double>::infinity(), 300), 0u);
}

}  // namespace

}  // namespace transmissionicf_test_unit
