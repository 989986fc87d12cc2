// The ".graph" view settings record: its three blocks on disk, partial and
// failing reads, bounded texts, fields checked where used, and the axis
// helpers both owners share.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "configdoc/le_bytes.h"
#include "live/core/datalogconfig.h"
#include "support/temp_documents.h"

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record whose every block differs from the defaults.
DataLogConfig Sample() {
  DataLogConfig c;
  c.views[0].name = "Street";
  c.views[7].name = "Nineteen chars long";
  c.views[3].entries[5] = {97, false, true, 4, 5};
  c.views[7].entries[15] = {269, true, false, 2, 1};
  c.axes[0] = {false, -5.5f, 12.25f};     // channel 1
  c.axes[268] = {false, 1.0f, 2.0f};     // channel 269
  c.math[0] = {"Boost PSI", "[57]*0.145"};
  c.math[9] = {"Last", std::string(254, 'x')};
  return c;
}

TEST(GraphConfig, SavedRecordReadsBackByteEqualWithBlocksAtTheirOffsets) {
  orvtest::TempDir dir;
  const DataLogConfig saved = Sample();
  ASSERT_TRUE(saved.Save(dir.File("a.graph")));
  const std::vector<std::uint8_t> bytes = ReadAll(dir.File("a.graph"));
  ASSERT_EQ(bytes.size(), 8166u);

  const orv::cfg::ImageView v(bytes.data(), bytes.size());
  EXPECT_EQ(v.Text(0, 20), "Street");
  EXPECT_EQ(v.I32(20 + 276 * 3 + 16 * 5), 97);          // view 3, slot 5: channel
  EXPECT_EQ(v.U8(20 + 276 * 3 + 16 * 5 + 4), 0);        // graph
  EXPECT_EQ(v.I32(20 + 276 * 3 + 16 * 5 + 8), 4);       // panel
  EXPECT_EQ(v.I32(20 + 276 * 3 + 16 * 5 + 12), 5);      // smoothing
  EXPECT_EQ(v.U8(2208), 0);                             // channel 1's axis: autoscale off
  EXPECT_FLOAT_EQ(v.F32(2208 + 4), -5.5f);
  EXPECT_FLOAT_EQ(v.F32(5424 + 8), 2.0f);               // channel 269's maximum
  EXPECT_EQ(v.Text(5436, 18), "Boost PSI");
  EXPECT_EQ(v.Text(5436 + 18, 255), "[57]*0.145");

  DataLogConfig read;
  ASSERT_TRUE(read.Load(dir.File("a.graph")));
  EXPECT_EQ(read, saved);
  ASSERT_TRUE(read.Save(dir.File("b.graph")));
  EXPECT_EQ(ReadAll(dir.File("b.graph")), bytes);
}

TEST(GraphConfig, ShortFileReplacesOnlyItsBytesAndLongFileStopsAtTheRecord) {
  orvtest::TempDir dir;
  const DataLogConfig other = Sample();
  const auto bytes = other.ToBytes();

  // 2208 bytes: the views alone.
  WriteAll(dir.File("views.graph"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2208));
  DataLogConfig c;
  ASSERT_TRUE(c.Load(dir.File("views.graph")));
  EXPECT_EQ(c.views, other.views);
  EXPECT_EQ(c.axes, DataLogConfig{}.axes);
  EXPECT_EQ(c.math, DataLogConfig{}.math);

  // A cut inside view 0's name keeps the rest of the name field's old bytes.
  DataLogConfig cut;
  cut.views[0].name = "ABCDEFGH";
  WriteAll(dir.File("cut.graph"), {'x', 'y'});
  ASSERT_TRUE(cut.Load(dir.File("cut.graph")));
  EXPECT_EQ(cut.views[0].name, "xyCDEFGH");

  // Longer than the record: the first 8166 bytes.
  std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
  longer.resize(9000, 0xFF);
  WriteAll(dir.File("long.graph"), longer);
  DataLogConfig l;
  ASSERT_TRUE(l.Load(dir.File("long.graph")));
  EXPECT_EQ(l, other);
}

TEST(GraphConfig, FailedReadChangesNothingAndFailedWriteKeepsTheOldFile) {
  orvtest::TempDir dir;
  DataLogConfig c = Sample();
  const DataLogConfig before = c;
  EXPECT_FALSE(c.Load(dir.File("missing.graph")));
  EXPECT_FALSE(c.Load(dir.Path()));  // a folder
  EXPECT_FALSE(c.Load(""));
  EXPECT_EQ(c, before);

  EXPECT_FALSE(c.Save(dir.File("no/such/folder/x.graph")));
  EXPECT_FALSE(c.Save(""));
  // Replacing a good file: written whole or not at all.
  const auto defaults = DataLogConfig{}.ToBytes();
  ASSERT_TRUE(DataLogConfig{}.Save(dir.File("good.graph")));
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool refused = !c.Save(dir.File("good.graph"));
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
  if (refused) {
    EXPECT_EQ(ReadAll(dir.File("good.graph")), std::vector<std::uint8_t>(defaults.begin(), defaults.end()));
  }
}

TEST(GraphConfig, TextsAreBoundedAndHostileFieldsReadAsEmptyOrNone) {
  DataLogConfig::Bytes hostile;
  hostile.fill(0xFF);
  DataLogConfig c;
  c.Overlay(hostile);
  for (const GraphView& v : c.views) EXPECT_EQ(v.name.size(), 20u);  // cut at the field
  EXPECT_EQ(c.math[0].name.size(), 18u);
  EXPECT_EQ(c.math[0].formula.size(), 254u);  // a formula holds at most 254 characters
  // Written back, every text keeps its closing zero.
  const auto again = c.ToBytes();
  EXPECT_EQ(again[19], 0);
  EXPECT_EQ(again[5436 + 17], 0);

  // Fields used only in range: channel 0-269, panel 0-4, smoothing 0-5.
  struct Case {
    ViewSlot slot;
    ChannelId channel;
    int panel;
    int filter;
  };
  const Case cases[] = {
      {{1, true, true, 0, 0}, 1, 0, 0},     {{269, true, true, 4, 5}, 269, 4, 5},
      {{270, true, true, 5, 6}, 0, -1, 0},  {{-1, true, true, -1, -1}, 0, -1, 0},
      {{0, true, true, 2, 3}, 0, 2, 3},     {{std::numeric_limits<int>::min(), true, true, 7, 99}, 0, -1, 0},
  };
  for (const Case& k : cases) {
    DataLogConfig d;
    d.views[2].entries[9] = k.slot;
    EXPECT_EQ(d.SlotChannel(2, 9), k.channel) << k.slot.channel;
    EXPECT_EQ(d.SlotPanel(2, 9), k.panel) << k.slot.panel;
    EXPECT_EQ(d.SlotFilter(2, 9), k.filter) << k.slot.filter;
  }
  EXPECT_EQ(c.SlotChannel(8, 0), 0);  // outside the record
  EXPECT_EQ(c.SlotPanel(0, 16), -1);
  EXPECT_EQ(c.AxisOf(0), nullptr);
  EXPECT_EQ(c.AxisOf(270), nullptr);
  EXPECT_EQ(c.AxisOf(269), &c.axes[268]);
}

TEST(GraphConfig, ManualAxisRangeNeverDrawsAnEmptyOrNonFiniteRange) {
  struct Case {
    ChannelAxis axis;
    bool manual;
    double lo, hi;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{true, 0, 100}, false, 0, 0},   {{false, 0, 100}, true, 0, 100}, {{false, 1, 1}, true, 1, 2},
      {{false, 5, -5}, true, 5, 6},    {{false, nan, 1}, false, 0, 0},  {{false, 0, inf}, false, 0, 0},
  };
  for (const Case& k : cases) {
    double lo = 0, hi = 0;
    EXPECT_EQ(ManualAxisRange(k.axis, lo, hi), k.manual) << k.axis.min << " " << k.axis.max;
    if (k.manual) {
      EXPECT_EQ(lo, k.lo);
      EXPECT_EQ(hi, k.hi);
    }
  }
  // Bounds too large for "+ 1" still give a range that is not empty.
  double lo = 0, hi = 0;
  ASSERT_TRUE(ManualAxisRange({false, 3e38f, 3e38f}, lo, hi));
  EXPECT_GT(hi, lo);
  EXPECT_TRUE(std::isfinite(hi));
}

TEST(GraphConfig, DefaultAxisRangesOfBothOwners) {
  for (ChannelId id : {2, 4, 6, 25, 27, 29, 36, 38, 50, 55, 72, 75, 91, 96, 103, 106, 114})
    EXPECT_TRUE(DataLogConfig::HasDefaultAxisRange(id)) << id;
  for (ChannelId id : {0, 1, 5, 26, 28, 37, 51, 54, 73, 74, 92, 95, 104, 105, 115, 128, 207, 208, 269, 270})
    EXPECT_FALSE(DataLogConfig::HasDefaultAxisRange(id)) << id;
  // The on/off channels draw over 0..1, never an empty range.
  for (ChannelId id = 38; id <= 50; ++id) {
    EXPECT_EQ(stripchart::DefaultAxisMin(id), 0.0f);
    EXPECT_EQ(stripchart::DefaultAxisMax(id), 1.0f);
  }
}

}  // namespace
