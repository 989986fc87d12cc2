// The Nitrous image module without a window: the block map, the stage
// layout, the GPO word read by its type, the curve axes and the I/O enable
// rules against the default image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "pages/power_drivetrain/model/nitrousicf.h"

namespace nitrousicf_test_unit {

namespace {

using namespace nitrous_icf;

// Each image test starts from a fresh document filled by OnNewDocument and reads or edits its
// Nitrous bytes through the accessors of nitrous_icf. The layout and GPO list tests need no
// document and use plain TEST. The others write single words and check what the rule and axis
// functions answer, so no page or window takes part. The link is declared before the document
// because the document is built on it and must be destroyed first.
struct NewImage : testing::Test {
  orvtest::RecordingLink link;
  CConfigDoc doc{link};
  void SetUp() override {
    // The document is a member of the fixture, so its lifetime belongs to the fixture and it must
    // not delete itself.
    doc.SetAutoDelete(false);
    doc.OnNewDocument();
  }
  orv::cfg::ImageRef image() { return doc.Image(IcfType::Nitrous); }
};

// Walks the blocks in table order, requiring each to start where the last one ended, so a gap or
// an overlap fails at the first wrong block. The fixed numbers then pin the stored layout:
// Stage(3) is 388 + 3 * 428 = 1672 and ends at 2100, where the purge block begins.
TEST(NitrousIcf, BlocksTileTheImageAndStagesSit428BytesApart) {
  std::uint32_t next = 0;
  for (const Block& b : kBlocks) {
    EXPECT_EQ(b.offset, next) << b.name;
    next = b.offset + b.length;
  }
  EXPECT_EQ(next, kImageSize);
  EXPECT_EQ(next, IcfImageSize(IcfType::Nitrous));
  for (int s = 0; s < kStageCount; ++s) EXPECT_EQ(Stage(s), 388u + 428u * s);
  EXPECT_EQ(Stage(3) + stage::kSize, purge::kActivate);
  EXPECT_EQ(Stage(0) + stage::kRetardTimeAxis, 508u);
  EXPECT_EQ(Stage(0) + stage::kProgressiveTimeAxis, 720u);
  EXPECT_EQ(gpo::Record(3) + 32 + 32, Stage(0));
  EXPECT_EQ(ItemOffset(kItemPurgeOut), 3012u);
  EXPECT_EQ(ItemOffset(kItemPurgeOut) + io_item::kSize + 1260, kImageSize);
  // Wrapped in std::string so the characters are compared, not two pointers.
  EXPECT_EQ(kGpoTypeTexts[kGpoAfrCutoff], std::string("Turn On When AFR Cutoff"));
}

TEST(NitrousIcf, GpoListsDropTheBoostTypesForAOneBarSensor) {
  EXPECT_EQ(GpoTypeCount(false), 9);
  EXPECT_EQ(GpoTypeCount(true), 7);
  // Types 3 and 4 are left out, so list position 3 means type 5: a position must go through
  // GpoTypeAt before it is stored as a type.
  const std::int32_t oneBar[] = {0, 1, 2, 5, 6, 7, 8};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GpoTypeAt(true, i), oneBar[i]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(GpoTypeAt(false, i), i);
  // A position past the end or below zero answers -1, not a type.
  EXPECT_EQ(GpoTypeAt(true, 7), -1);
  EXPECT_EQ(GpoTypeAt(false, -1), -1);
}

TEST_F(NewImage, DefaultsAgreeWithTheEnableRules) {
  const orv::cfg::ImageView n = image();
  EXPECT_EQ(n.I32(config::kTpsTrigger), 1);
  EXPECT_FLOAT_EQ(n.F32(config::kLeanRatio), 2.0f);
  EXPECT_FLOAT_EQ(n.F32(config::kRichRatio), 20.0f);
  // Byte 60 is the last of 16 floats, 15 * 4.
  EXPECT_FLOAT_EQ(n.F32(config::kRpmScale + 60), 15000.0f);
  EXPECT_NEAR(n.F32(config::kBoostScale + 60), 75.42f, 0.01f);
  for (int s = 0; s < kStageCount; ++s) {
    EXPECT_FLOAT_EQ(n.F32(Stage(s) + stage::kTargetAfr), 14.0f);
    EXPECT_FLOAT_EQ(n.F32(Stage(s) + stage::kFrequency), 10.0f);
    EXPECT_FLOAT_EQ(n.F32(Stage(s) + stage::kRetardTimeAxis + 60), 99.0f);
  }
  EXPECT_FLOAT_EQ(n.F32(purge::kEndFrequency), 999.0f);
  // The stored enable words must already match the rules, or a new folder would start with items
  // that disagree with their settings.
  for (int k = 0; k < kItemCount; ++k) EXPECT_EQ(ItemRule(n, k), Item(n, k).Enable() != 0) << k;
  EXPECT_EQ(Item(n, kItemInput1).Name(), "N20 Input #1");
  EXPECT_EQ(Item(n, kItemPurgeOut).Name(), "N20 Purge Out");
  EXPECT_EQ(Item(n, kItemStage1Out).Style(), 512);
  EXPECT_FALSE(Item(n, kItemCount).IsValid());
}

TEST_F(NewImage, EnableRulesFollowTheirSettings) {
  orv::cfg::ImageRef n = image();
  const auto rule = [&](int k) { return ItemRule(orv::cfg::ImageView(n), k); };
  n.SetI32(config::InputEnabled(1), 1);
  n.SetI32(Stage(2) + stage::kActivate, 1);
  n.SetI32(gpo::Type(1), 8);
  n.SetI32(purge::kActivate, 1);
  for (int k = 0; k < kItemCount; ++k) {
    // Six items are expected on, and every other item must stay off, so a setting that leaks into
    // a neighbour's rule fails too.
    const bool on = k == kItemInput2 || k == kItemEnable || k == kItemStage1Out + 2 || k == kItemGpo1 + 1 ||
                    k == kItemPurgeIn || k == kItemPurgeOut;
    EXPECT_EQ(rule(k), on) << k;
  }
  // A hostile purge word other than 1 does not enable the purge items.
  n.SetI32(purge::kActivate, 7);
  EXPECT_FALSE(rule(kItemPurgeIn));
  // Indexes just outside the item list answer false.
  EXPECT_FALSE(rule(-1));
  EXPECT_FALSE(rule(kItemCount));
}

TEST_F(NewImage, TheGpoWordIsReinterpretedByItsTypeNeverConverted) {
  orv::cfg::ImageRef n = image();
  n.SetI32(gpo::Type(0), kGpoOnRpm);
  // 3000.0f is stored as the bits 0x453B8000, which read as a signed word give 1161527296.
  n.SetF32(gpo::Record(0) + gpo::kThreshold, 3000.0f);
  std::uint8_t before[4];
  std::memcpy(before, n.Sub(gpo::Record(0), 4).data(), 4);
  n.SetI32(gpo::Type(0), kGpoOnPercent);
  n.SetI32(Stage(0) + stage::kActivate, 1);
  // Read as the stage-1 flag: the float bits of 3000.0 are not zero.
  EXPECT_NE(n.I32(gpo::Record(0) + gpo::StageWatched(0)), 0);
  // Changing the type must leave the record's first four bytes as they were; only their reading
  // changes.
  EXPECT_EQ(std::memcmp(before, n.Sub(gpo::Record(0), 4).data(), 4), 0);
}

TEST_F(NewImage, EachStageCurveTakesTheAxisItsSettingsName) {
  orv::cfg::ImageRef n = image();
  // The view looks at the same bytes as n, so the later writes show through it without taking it
  // again.
  const orv::cfg::ImageView v = n;
  // Under the default settings the retard and progressive curves use axes inside their own stage
  // record, at bytes 120 and 332.
  EXPECT_EQ(RetardAxis(v, 1).offset, Stage(1) + 120);
  EXPECT_EQ(ProgressiveAxis(v, 1).offset, Stage(1) + 332);
  EXPECT_EQ(AddedFuelAxis(v, 1).source, AxisSource::RpmScale);
  n.SetI32(Stage(1) + stage::kRetardUnits, kRetardRpm);
  n.SetI32(Stage(1) + stage::kStrategy, kBoostBased);
  n.SetI32(Stage(1) + stage::kType, kDryProgressive);
  // RPM and boost axes come from the shared config block, so all stages using them see the same
  // breakpoints.
  EXPECT_EQ(RetardAxis(v, 1).offset, config::kRpmScale);
  EXPECT_EQ(ProgressiveAxis(v, 1).offset, config::kBoostScale);
  EXPECT_EQ(AddedFuelAxis(v, 1).source, AxisSource::DutyCycle);
  n.SetI32(Stage(1) + stage::kStrategy, kRpmBased);
  EXPECT_EQ(ProgressiveAxis(v, 1).source, AxisSource::RpmScale);
  // The values are i * 100 / 15 cut to whole numbers: 1 gives 6, not 7, and 15 gives exactly 100.
  const int duty[] = {0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(DutyBreakpoint(i), duty[i]);
}

}  // namespace

}  // namespace nitrousicf_test_unit
