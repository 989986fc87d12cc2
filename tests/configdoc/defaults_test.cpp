// Default contents of a new Global Folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/fixed_io_items.h"
#include "configdoc/io_records.h"
#include "configdoc/iomgr.h"

namespace {

std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(CONFIGDOC_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct NewDoc : ::testing::Test {
  NewDoc() {
    doc.SetTitle("Street Car");
    EXPECT_TRUE(doc.OnNewDocument());
  }
  float F(IcfType t, std::size_t off) const { return doc.Image(t).F32(off); }
  std::int32_t I(IcfType t, std::size_t off) const { return doc.Image(t).I32(off); }
  CConfigDoc doc;
};

// The fixtures were built from the tables of default values by a separate
// generator; every byte, listed or not, must match.
TEST_F(NewDoc, EveryImageEqualsItsGoldenFixture) {
  const std::pair<IcfType, const char*> files[] = {
      {IcfType::Fuel, "default_fuel.bin"},          {IcfType::Spark, "default_spark.bin"},
      {IcfType::Idle, "default_idle.bin"},          {IcfType::InputsOutputs, "default_io.bin"},
      {IcfType::Boost, "default_boost.bin"},        {IcfType::WaterMethanol, "default_wm.bin"},
      {IcfType::Nitrous, "default_nitrous.bin"},    {IcfType::System, "default_system.bin"},
      {IcfType::Transmission, "default_transmission.bin"}, {IcfType::Sensor, "default_sensor.bin"},
      {IcfType::DriveByWire, "default_dbw.bin"},    {IcfType::Traction, "default_traction.bin"},
  };
  for (auto [type, file] : files) {
    SCOPED_TRACE(file);
    std::vector<std::uint8_t> want = ReadFixture(file);
    ASSERT_EQ(want.size(), IcfImageSize(type));
    orv::cfg::ImageView got = doc.Image(type);
    std::size_t first = 0;
    while (first < want.size() && got.data()[first] == want[first]) ++first;
    EXPECT_EQ(first, want.size()) << "first difference at offset " << first;
  }
}

TEST_F(NewDoc, GlobalRecordIsBlankAndNamedAfterTheTitle) {
  ConstGlobalFolderRecord g = doc.Global();
  EXPECT_EQ(g.FolderName(), "Street Car");
  EXPECT_EQ(g.Description(), "Blank Global Config");
  for (IcfType t : kIcfTypes) {
    EXPECT_FALSE(g.IsPresent(t)) << IcfKind(t).imageName;
    EXPECT_EQ(g.FileName(t), "");
  }
  for (std::size_t i = 0; i < global_record::kReservedSize; ++i)
    ASSERT_EQ(g.Bytes().U8(global_record::kReserved + i), 0u);
  EXPECT_FALSE(doc.IsModified());
}

// Decoded values, independent of the fixtures: the points the rules single out.
TEST_F(NewDoc, SelectedValuesDecode) {
  struct Case { IcfType t; std::size_t off; float want; };
  const Case floats[] = {
      {IcfType::Fuel, 3848 + 4 * 1, static_cast<float>(520.0 / 30.0)},
      {IcfType::Fuel, 3848 + 4 * 30, 520.0f},
      {IcfType::Fuel, 10256, 14.0f},
      {IcfType::Fuel, 10256 + 4 * 255, 14.0f},
      {IcfType::Fuel, 11432, 2500.0f},
      {IcfType::Fuel, 11456, 0.0f},  // Alpha-N TPS axis t * 100 / 5
      {IcfType::Fuel, 11456 + 4 * 5, 100.0f},
      {IcfType::Transmission, 12, 3.06f},  // stock ratios of the default type
      {IcfType::Transmission, 12 + 4 * 3, 0.70f},
      {IcfType::Transmission, 12 + 4 * 4, 0.5f},
      {IcfType::Spark, 4 + 4 * 960, 0.8f},
      // integer-quotient axes beside the fractional form of the same span
      {IcfType::Boost, 292 + 4 * 1, 6.0f},
      {IcfType::Boost, 292 + 4 * 2, 13.0f},
      {IcfType::Boost, 292 + 4 * 3, 20.0f},
      {IcfType::Boost, 1592 + 4 * 1, 6.0f},
      {IcfType::Boost, 1528 + 4 * 1, static_cast<float>(100.0 / 15.0)},
      {IcfType::Boost, 1528 + 4 * 2, static_cast<float>(200.0 / 15.0)},
      {IcfType::System, 1384 + 4 * 15, 100.0f},
      {IcfType::System, 1544 + 4 * 15, 260.0f},
      {IcfType::System, 1544 + 68, 260.0f},
      {IcfType::System, 1680 + 92, 275.0f},
      {IcfType::System, 1976 + 116, -30.0f},
      {IcfType::Sensor, 296 + 68 + 4 * 15, 275.0f},
      {IcfType::Nitrous, 100 + 4 * 15, static_cast<float>(520.0 * 15 / 15 * 0.14503774)},
      {IcfType::Traction, 736 + 4 * 15, static_cast<float>(99.9 - 99.9 * 15 / 15.0)},
  };
  for (const Case& c : floats) EXPECT_EQ(F(c.t, c.off), c.want) << IcfKind(c.t).imageName << " +" << c.off;
  EXPECT_EQ(I(IcfType::Fuel, 0), 1);
  EXPECT_EQ(I(IcfType::Sensor, 0), 1005);
  EXPECT_EQ(I(IcfType::Sensor, 136), -1);
  EXPECT_EQ(I(IcfType::System, 1364), source_id::kTps);
  EXPECT_EQ(I(IcfType::System, 628 + 4 * 9), 10);
}

// The stage time axes sit at +120 and +332 of each 428-byte stage record,
// and the last stage ends where the purge block begins.
TEST_F(NewDoc, NitrousStagesUseTheirTimeAxesAtTheRightPlaces) {
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    std::size_t S = 388 + 428 * static_cast<std::size_t>(s);
    for (int k = 0; k < 16; ++k) {
      float axis = static_cast<float>(99.0 * k / 15.0);
      EXPECT_EQ(F(IcfType::Nitrous, S + 120 + 4 * k), axis);
      EXPECT_EQ(F(IcfType::Nitrous, S + 332 + 4 * k), axis);
    }
    EXPECT_EQ(F(IcfType::Nitrous, S + 192), 14.0f);
    EXPECT_EQ(F(IcfType::Nitrous, S + 264), 10.0f);
    EXPECT_EQ(I(IcfType::Nitrous, S + 396), 0);  // nothing spills past the axis
  }
  EXPECT_EQ(388 + 4 * 428, 2100);
  EXPECT_EQ(F(IcfType::Nitrous, 2104), 1.0f);
}

TEST_F(NewDoc, InputsAndOutputsCarryTheirIdsAndNoNameOrPin) {
  for (int n = 0; n < kIoInputCount; ++n) {
    ConstInputRecord in = doc.Input(n);
    ASSERT_EQ(in.SourceId(), 72 + n);
    ASSERT_EQ(source_id::ToChannelId(in.SourceId()), 128 + n);
    ASSERT_EQ(in.Name(), "");
    ASSERT_EQ(in.PinWord(), -1);
    ASSERT_EQ(in.Marker(), 1);
    ASSERT_EQ(in.Format(), "%.0f");
    ASSERT_EQ(in.TablePoint(0, 15), 15.0f);
  }
  for (int n = 0; n < kIoOutputCount; ++n) {
    ConstOutputRecord out = doc.Output(n);
    ASSERT_EQ(out.SourceId(), 152 + n);
    ASSERT_EQ(source_id::ToChannelId(out.SourceId()), 208 + n);
    ASSERT_EQ(out.Name(), "");
    ASSERT_EQ(out.PinIndex(), std::nullopt);
    ASSERT_EQ(out.Marker(), 0);
    ASSERT_EQ(out.PwmYAxis(15), 15.0f);
  }
}

// Every fixed item sits where the table says, with its id and name, and the
// table itself has one entry per id.
TEST_F(NewDoc, FixedItemsReadBackFromTheirImages) {
  std::set<std::int32_t> ids;
  for (const FixedIoItem& item : FixedIoItems()) {
    SCOPED_TRACE(item.name);
    EXPECT_TRUE(ids.insert(item.sourceId).second);
    EXPECT_TRUE(source_id::IsFixedItem(item.sourceId));
    ConstIoItemHeader h = IoItemAt(doc.Image(item.icf), item.offset);
    ASSERT_TRUE(h.IsValid());
    EXPECT_EQ(h.SourceId(), item.sourceId);
    // Drivers B to L carry the name the default injection setup gives them.
    const bool unusedDriver = item.sourceId >= 15 && item.sourceId <= 25;
    EXPECT_EQ(h.Name(), unusedDriver ? "Not In Use" : item.name);
    EXPECT_EQ(h.Style(), item.style);
    EXPECT_EQ(FindFixedIoItem(item.sourceId), &item);
  }
  EXPECT_EQ(ids.size(), 74u);
  EXPECT_EQ(FindFixedIoItem(72), nullptr);
  const FixedIoItem* driverL = FindFixedIoItem(25);
  ASSERT_NE(driverL, nullptr);
  EXPECT_STREQ(driverL->name, "Driver L");
  EXPECT_EQ(driverL->pin, 58);
}

// The defaults hold what the program derives from them: assigning the
// injector drivers of a new folder changes nothing.
TEST_F(NewDoc, DriverAssignmentLeavesTheDefaultsAsTheyAre) {
  const orv::cfg::ImageView sys = doc.Image(IcfType::System);
  const std::vector<std::uint8_t> before(sys.data(), sys.data() + sys.size());
  doc.IoMgr().AssignInjectorDrivers();
  EXPECT_EQ(std::mismatch(before.begin(), before.end(), sys.data()).first, before.end());
  EXPECT_EQ(IoItemAt(sys, 5124).Enable(), 1);
  EXPECT_EQ(IoItemAt(sys, 5124).Name(), "Driver A");
  EXPECT_FALSE(doc.IsModified());
}

// A default writer sets its values over whatever the image held, leaves the
// bytes it does not list alone and touches no other image.
TEST(Defaults, WriteOnlyTheirOwnListedBytes) {
  CConfigDoc doc;
  for (IcfType t : kIcfTypes) std::fill_n(doc.Image(t).data(), doc.Image(t).size(), std::uint8_t{0xAA});
  doc.SetSparkDefaults();
  EXPECT_EQ(doc.Image(IcfType::Spark).I32(0), 1);
  EXPECT_EQ(doc.Image(IcfType::Spark).F32(4), 0.8f);
  EXPECT_EQ(doc.Image(IcfType::Spark).U32(4104), 0xAAAAAAAAu);
  for (IcfType t : kIcfTypes) {
    if (t == IcfType::Spark) continue;
    orv::cfg::ImageView img = doc.Image(t);
    EXPECT_EQ(std::count(img.data(), img.data() + img.size(), 0xAA), static_cast<long>(img.size()))
        << IcfKind(t).imageName;
  }
}

}  // namespace
