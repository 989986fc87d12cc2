// The ".dm" configuration, the view walk and the slot arithmetic of the
// channel lists: plain code, no windows.
#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "live/core/channelslots.h"
#include "live/core/dmconfig.h"
#include "platform/core/paths.h"
#include "support/temp_documents.h"

namespace {

using Ids = std::vector<ChannelId>;

std::string Read(const std::string& path) {
  std::string s;
  EXPECT_TRUE(orv::ReadWholeFile(path, s));
  return s;
}

TEST(DataMonitorConfig, DefaultsNameEachViewAndCountItsChannels) {
  const DataMonitorConfig c;
  EXPECT_EQ(c.Name(0), "View #1");
  EXPECT_EQ(c.Name(11), "View #12");
  EXPECT_EQ(c.Channel(0, 0), 1);
  EXPECT_EQ(c.Channel(0, 9), 10);
  EXPECT_EQ(c.Channel(11, 0), 111);
  EXPECT_EQ(c.Channel(11, 9), 120);
  // Outside the views and slots: nothing, never an index.
  EXPECT_EQ(c.Channel(12, 0), 0);
  EXPECT_EQ(c.Channel(-1, 0), 0);
  EXPECT_EQ(c.Channel(0, 10), 0);
  EXPECT_EQ(c.Name(12), "");
  // The file layout: view v at 60 v, name then ten little-endian ids.
  const auto b = c.Bytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[60])), "View #2");
  EXPECT_EQ(b[60 + 20], 11);
  EXPECT_EQ(b[60 + 21], 0);
}

TEST(DataMonitorConfig, ShortFileReplacesOnlyItsBytesAndMissingFileKeepsTheDefaults) {
  orvtest::TempDir dir;
  DataMonitorConfig c;
  // 100 bytes: view 0 whole (60) and the name and first five ids of view 1.
  std::string bytes(100, '\0');
  std::memcpy(bytes.data(), "Race", 4);
  for (int s = 0; s < 10; ++s) bytes[20 + 4 * s] = static_cast<char>(200 + s);
  std::memcpy(bytes.data() + 60, "Pull", 4);
  for (int s = 0; s < 5; ++s) bytes[80 + 4 * s] = static_cast<char>(50 + s);
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("short.dm"), bytes));
  ASSERT_TRUE(c.Load(dir.File("short.dm")));
  EXPECT_EQ(c.Name(0), "Race");
  EXPECT_EQ(c.Channel(0, 9), 209);
  EXPECT_EQ(c.Name(1), "Pull");
  EXPECT_EQ(c.Channels(1), (std::array<ChannelId, 10>{50, 51, 52, 53, 54, 16, 17, 18, 19, 20}));
  EXPECT_EQ(c.Name(2), "View #3");
  EXPECT_EQ(c.Channel(11, 9), 120);

  DataMonitorConfig d;
  d.SetName(3, "Kept");
  EXPECT_FALSE(d.Load(dir.File("missing.dm")));
  EXPECT_FALSE(d.Load(dir.Path()));  // a folder is no file
  ASSERT_EQ(::mkfifo(dir.File("pipe.dm").c_str(), 0600), 0);
  EXPECT_FALSE(d.Load(dir.File("pipe.dm")));  // never waited on
  EXPECT_FALSE(d.Load(""));
  EXPECT_EQ(d.Name(3), "Kept");
  EXPECT_EQ(d.Channel(5, 5), 56);
}

TEST(DataMonitorConfig, NamesAreBoundedAndLongFilesReadOnlyTheirFirst720Bytes) {
  orvtest::TempDir dir;
  // A name field with no terminating zero, then more bytes than the format.
  std::string bytes(1000, 'A');
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("long.dm"), bytes));
  DataMonitorConfig c;
  ASSERT_TRUE(c.Load(dir.File("long.dm")));
  // A name that fills its 20 bytes is read whole, never past them.
  EXPECT_EQ(c.Name(0), std::string(20, 'A'));
  EXPECT_EQ(c.Name(11), std::string(20, 'A'));
  // 0x41414141 names no channel: an empty slot.
  EXPECT_EQ(c.Channel(11, 9), 0);

  c.SetName(4, "ABCDEFGHIJKLMNOPQRST");  // 20 characters
  EXPECT_EQ(c.Name(4), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(c.Bytes()[4 * 60 + 19], 0);
}

TEST(DataMonitorConfig, SaveWritesThe720BytesWholeOrNothing) {
  orvtest::TempDir dir;
  DataMonitorConfig c;
  c.SetName(7, "Boost");
  c.SetChannel(7, 3, 269);
  const std::string path = dir.File("a.dm");
  ASSERT_TRUE(c.Save(path));
  const std::string file = Read(path);
  ASSERT_EQ(file.size(), 720u);
  DataMonitorConfig back;
  back.ClearChannels();
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back, c);

  // A folder that does not exist: the save fails and leaves the old file.
  EXPECT_FALSE(c.Save(dir.File("no/such/folder/a.dm")));
  DataMonitorConfig other;
  EXPECT_FALSE(other.Save(""));
  EXPECT_EQ(Read(path), file);
  EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files), QStringList{"a.dm"});
}

struct WalkCase {
  const char* name;
  std::vector<int> emptyViews;  // every slot 0 (or below)
  int from;
  int step;
  int expected;
};

TEST(DataMonitorConfig, NextViewWrapsAndPassesOverEmptyViewsButNeverView0) {
  const WalkCase cases[] = {
      {"left from 0 to 11", {}, 0, -1, 11},
      {"right from 11 to 0", {}, 11, +1, 0},
      {"left from 0 to the nearest earlier view with channels", {11, 10}, 0, -1, 9},
      {"right from 11 to an empty view 0", {0}, 11, +1, 0},
      {"left from 1 to an empty view 0", {0}, 1, -1, 0},
      {"right passes over empty views", {1, 2, 3}, 0, +1, 4},
      {"all empty stays on 0 going right", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, +1, 0},
      {"all empty stays on 0 going left", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, -1, 0},
      {"all empty from another view ends on 0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 5, -1, 0},
      {"an index from outside counts as 0", {}, 40, +1, 1},
  };
  for (const WalkCase& k : cases) {
    DataMonitorConfig c;
    for (int v : k.emptyViews)
      for (int s = 0; s < 10; ++s) c.SetChannel(v, s, s % 2 ? 0 : -7);
    EXPECT_EQ(datamonitor::NextView(c, k.from, k.step), k.expected) << k.name;
  }
  // An id inside 0..269 counts as a channel whether or not the folder has
  // it; one outside is an empty slot.
  DataMonitorConfig c;
  for (int s = 0; s < 10; ++s) c.SetChannel(11, s, 0);
  c.SetChannel(11, 9, 269);
  EXPECT_EQ(datamonitor::NextView(c, 0, -1), 11);
  c.SetChannel(11, 9, 5000);
  EXPECT_EQ(datamonitor::NextView(c, 0, -1), 10);
}

TEST(DataMonitorConfig, ChannelIdsOutsideTheTableAreEmptySlots) {
  orvtest::TempDir dir;
  std::string bytes(DataMonitorConfig::kSize, '\0');
  const std::int32_t ids[10] = {1, 269, 270, -1, 0, 5000, INT32_MIN, INT32_MAX, 128, 208};
  std::memcpy(bytes.data() + 20, ids, sizeof ids);
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("odd.dm"), bytes));
  DataMonitorConfig c;
  ASSERT_TRUE(c.Load(dir.File("odd.dm")));
  EXPECT_EQ(c.Channels(0), (std::array<ChannelId, 10>{1, 269, 0, 0, 0, 0, 0, 0, 128, 208}));
  // A view whose ids all lie outside is empty.
  c.ClearChannels();
  c.SetChannel(3, 0, 270);
  c.SetChannel(3, 1, -5);
  EXPECT_TRUE(c.IsViewEmpty(3));
}

struct DropCase {
  const char* name;
  Ids before;
  int source;  // -1: from another list
  int target;
  ChannelId id;
  Ids after;
};

TEST(ChannelSlots, DropsShiftTowardTheVacatedSlot) {
  const DropCase cases[] = {
      {"onto its own slot", {1, 2, 3, 0}, 1, 1, 2, {1, 2, 3, 0}},
      {"up onto an occupied slot", {1, 2, 3, 4, 5, 0}, 4, 1, 5, {1, 5, 2, 3, 4, 0}},
      {"down onto an occupied slot", {1, 2, 3, 4, 5, 0}, 0, 3, 1, {2, 3, 4, 1, 5, 0}},
      {"up, the shift stops at a gap", {1, 2, 0, 3, 4}, 4, 0, 4, {4, 1, 2, 3, 0}},
      {"down, the shift stops at a gap", {1, 0, 2, 3, 4}, 0, 3, 1, {0, 2, 3, 1, 4}},
      {"into an empty slot of its own list", {1, 2, 0, 0}, 0, 3, 1, {0, 2, 0, 1}},
      {"from another list into an empty slot", {1, 0, 3}, -1, 1, 9, {1, 9, 3}},
      {"a target outside the list changes nothing", {1, 2, 3}, 0, 3, 1, {1, 2, 3}},
      {"a source outside the list is a drag from elsewhere", {1, 0, 3}, 7, 1, 9, {1, 9, 3}},
  };
  for (const DropCase& k : cases) {
    Ids slotIds = k.before;
    channelslots::DropChannel(slotIds, k.target, k.id, k.source);
    EXPECT_EQ(slotIds, k.after) << k.name;
  }
}

TEST(ChannelSlots, OnlyAnEmptySlotOfAListWithoutTheChannelTakesAForeignDrop) {
  const Ids some = {5, 0, 7};
  EXPECT_TRUE(channelslots::CanAccept(some, false, 0, 9));
  EXPECT_FALSE(channelslots::CanAccept(some, false, 5, 9));  // occupied
  EXPECT_FALSE(channelslots::CanAccept(some, false, 0, 7));  // already there
  EXPECT_FALSE(channelslots::CanAccept(Ids{1, 2, 3}, false, 0, 9));  // full
  EXPECT_TRUE(channelslots::CanAccept(Ids{1, 2, 3}, true, 2, 3));    // own drag
  EXPECT_TRUE(channelslots::IsFull(Ids{1, -1, 300}));
  EXPECT_FALSE(channelslots::IsFull(Ids{1, 0}));
  EXPECT_TRUE(channelslots::Contains(some, 7));
  EXPECT_FALSE(channelslots::Contains(some, 6));
}

}  // namespace
