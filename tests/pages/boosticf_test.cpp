// The Boost image module without a window: the block map, the lists the
// setup page offers, the derived flags, the I/O enable rules, and the
// reading and clamping of typed values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "pages/power_drivetrain/model/typedvalue.h"

namespace boosticf_test_unit {

namespace {

using namespace boost_icf;

std::vector<std::int32_t> Data(const std::vector<ListItem>& items) {
  std::vector<std::int32_t> d;
  for (const ListItem& i : items) d.push_back(i.data);
  return d;
}

TEST(BoostIcf, BlocksTileTheImageAndEachPageSendsItsBlockWithTheIoBlock) {
  std::uint32_t next = 0;
  for (const Block& b : kBlocks) {
    EXPECT_EQ(b.offset, next) << b.name;
    next = b.offset + b.length;
    ASSERT_GE(b.sendCount, 1);
    // Every page queues its own block (or the block containing it) first.
    const ImageRange first = b.sends[0];
    EXPECT_LE(first.offset, b.offset) << b.name;
    EXPECT_GE(first.offset + first.length, b.offset + b.length) << b.name;
    for (int k = 0; k < b.sendCount; ++k) EXPECT_LE(b.sends[k].offset + b.sends[k].length, kImageSize);
  }
  EXPECT_EQ(next, kImageSize);
  EXPECT_EQ(next, IcfImageSize(IcfType::Boost));
  EXPECT_EQ(ItemOffset(kItemNitrousBuilder) + io_item::kSize + 360, kImageSize);
  EXPECT_EQ(kBuilderSetup + builder::kLaunch, 5424u);
  EXPECT_EQ(kBuilderSetup + builder::kManual, 5428u);
  EXPECT_EQ(kBuilderSetup + builder::kNitrous, 5448u);
  EXPECT_EQ(kGearSetup + shift_setup::kRecognition, 2952u);
  EXPECT_EQ(kRpmSetup + shift_setup::kManualReset, 3792u);
  EXPECT_EQ(kManualSetup + manual_setup::kStageReset, 4608u);
  EXPECT_EQ(kMapControl + control_table::kCells, 420u);
  EXPECT_EQ(kDomeControl + control_table::kCells + 1024, kSourcePressureMode);
}

TEST(BoostIcf, DerivedFlagsFollowWastegateSolenoidAndMethod) {
  struct Case {
    int w, s, m, mapOff, domeOff;
  } cases[] = {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}, {1, 1, 1, 1, 0}, {0, 2, 2, 1, 1}, {1, 2, 2, 1, 1},
               // hostile words derive like any value that matches no rule
               {7, -1, 9, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DeriveFlags(c.w, c.s, c.m), (DerivedFlags{c.mapOff, c.domeOff})) << c.w << c.s << c.m;
  }
  // On the lists' own combinations MAP control is on exactly for M = 0 and
  // dome control exactly for W = 1 and M = 0 or 1.
  for (int w = 0; w <= 1; ++w)
    for (int s = 0; s <= 4; ++s)
      for (int m = 0; m <= 2; ++m) {
        const auto ws = Data(WastegateItems(w, s, m)), ss = Data(SolenoidItems(w, s, m)), ms = Data(MethodItems(w, s, m));
        const auto has = [](const std::vector<std::int32_t>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
        if (!has(ws, w) || !has(ss, s) || !has(ms, m)) continue;
        const DerivedFlags f = DeriveFlags(w, s, m);
        EXPECT_EQ(f.mapControlOff == 0, m == 0) << w << s << m;
        EXPECT_EQ(f.domeControlOff == 0, w == 1 && m <= 1) << w << s << m;
      }
}

TEST(BoostIcf, ListsOfferWhatTheWastegateAllows) {
  // A single-port wastegate: MAP pressure or open loop, no duals.
  EXPECT_EQ(MethodItems(0, 0, 0), (std::vector<ListItem>{{"MAP Pressure", 0}, {"Open Loop - Duty Cycle", 2}}));
  EXPECT_EQ(Data(SolenoidItems(0, 0, 0)), (std::vector<std::int32_t>{0, 3, 2}));
  // Dual port: the dome methods and, off open loop, the dual solenoids
  // (added after the singles, before "Custom").
  EXPECT_EQ(MethodItems(1, 0, 0), (std::vector<ListItem>{{"MAP and Dome Pressure", 0},
                                                          {"Dome Pressure Only", 1},
                                                          {"Open Loop - Duty Cycle", 2}}));
  EXPECT_EQ(Data(SolenoidItems(1, 0, 0)), (std::vector<std::int32_t>{0, 3, 1, 4, 2}));
  EXPECT_EQ(Data(SolenoidItems(1, 0, 2)), (std::vector<std::int32_t>{0, 3, 2}));
  // Duals leave out open loop and the single-port wastegate.
  EXPECT_EQ(Data(MethodItems(1, 1, 0)), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(Data(WastegateItems(1, 1, 0)), (std::vector<std::int32_t>{1}));
  // Dome only on a single port (a stored combination no list offers).
  EXPECT_EQ(Data(WastegateItems(0, 0, 1)), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(SolenoidItems(0, 0, 1).empty());
}

TEST(BoostIcf, EnableRulesReadTheSettingsEachItemDependsOn) {
  std::vector<std::uint8_t> bytes(kImageSize);
  orv::cfg::ImageRef image(bytes);
  const auto rule = [&](int item) { return ItemRule(orv::cfg::ImageView(image), item); };
  EXPECT_TRUE(rule(kItemSolenoidUp));
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) EXPECT_FALSE(rule(k)) << k;
  EXPECT_FALSE(rule(-1));
  EXPECT_FALSE(rule(11));

  image.SetI32(kBuilderSetup + builder::kLaunch, 1);
  EXPECT_TRUE(rule(kItemLaunch));
  image.SetI32(kOperatingMode, kModeGear);
  image.SetI32(kGearSetup + shift_setup::kRecognition, kIndividualInput);
  image.SetI32(kRpmSetup + shift_setup::kManualReset, 1);
  EXPECT_TRUE(rule(kItemShiftInput));
  EXPECT_FALSE(rule(kItemManualReset));  // the RPM block's reset needs mode 2
  image.SetI32(kOperatingMode, kModeRpm);
  EXPECT_FALSE(rule(kItemShiftInput));
  EXPECT_TRUE(rule(kItemManualReset));
  image.SetI32(kOperatingMode, kModeManual);
  EXPECT_TRUE(rule(kItemStageInput));
  for (int s : {1, 2, 4}) {
    image.SetI32(kSolenoidConfig, s);
    EXPECT_TRUE(rule(kItemSolenoidDown)) << s;
  }
  for (int s : {0, 3, 5, -1}) {
    image.SetI32(kSolenoidConfig, s);
    EXPECT_FALSE(rule(kItemSolenoidDown)) << s;
  }
}

TEST(BoostIcf, TheDefaultImageAgreesWithItsRulesAndFlags) {
  orvtest::RecordingLink link;
  CConfigDoc doc(link);
  doc.SetAutoDelete(false);
  doc.OnNewDocument();
  const orv::cfg::ImageView boost = static_cast<const CConfigDoc&>(doc).Image(IcfType::Boost);
  EXPECT_EQ(DeriveFlags(boost), (DerivedFlags{boost.I32(kMapControlOff), boost.I32(kDomeControlOff)}));
  for (int k = 0; k < kItemCount; ++k) EXPECT_EQ(ItemRule(boost, k), Item(boost, k).Enable() != 0) << k;
  EXPECT_EQ(Item(boost, kItemLaunch).Name(), "T-Brake/Launch");
  EXPECT_FALSE(Item(boost, 11).IsValid());
}

TEST(TypedValue, ReadsLocaleFreeAndNeverAnswersANonFiniteValue) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* text;
    double lo, hi, expected;
  } cases[] = {
      {"4.5", 0, 9.99, 4.5},   {"15", 0, 9.99, 9.99},  {"-3", 0, 9.99, 0},     {"nan", 0, 9.99, 0},
      {"inf", 2, 9.99, 2},     {"0x10", 0, 100, 0},    {"abc", 0, 100, 0},     {"1e999", 0, 9.99, 9.99},
      {"-1e999", -5, 5, -5},   {"7", 10, 0, 7},        {"12", 10, 0, 10},      {"3", nan, 5, 3},
      {"9", nan, 5, 5},        {"-1e999", nan, nan, std::numeric_limits<float>::lowest()},
  };
  for (const Case& c : cases) {
    const float v = typedvalue::ReadClamped(c.text, c.lo, c.hi);
    EXPECT_TRUE(std::isfinite(v)) << c.text;
    EXPECT_FLOAT_EQ(v, static_cast<float>(c.expected)) << c.text;
  }
  EXPECT_EQ(typedvalue::Clamp(nan, 2, 8), 2.0);
  EXPECT_EQ(typedvalue::Clamp(nan, nan, nan), 0.0);
  EXPECT_EQ(typedvalue::Clamp(inf, 0, inf), std::numeric_limits<double>::max());
}

}  // namespace

}  // namespace boosticf_test_unit
