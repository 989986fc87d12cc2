// Online live frames recorded into a PC data log, against the simulated ECU.
#include <cstring>

#include "configdoc/global_record.h"
#include "configdoc/io_records.h"
#include "ecusim/livevalues.h"
#include "ecusim/tune.h"
#include "formats/datalog_format.h"
#include "platform/core/text.h"
#include "sync_fixture.h"

namespace {

using namespace synctest;
// Records live frames from the simulated ECU into a PC data log, then checks the finished file
// byte by byte. A log is laid out as a header, one I/O snapshot and then whole live frames, so the
// first frame starts at the sum of the two leading sizes. The tests start logging, take the log's
// path while it runs, wait on the live frame counter, script the file choice and stop. They then
// compare the file with the simulator's identity, tuned I/O, global record and channel formula.
constexpr std::size_t kRecordsAt = kDataLogHeaderSize + kLogIoSnapshotSize;

// Copies the bytes out because a field in the file need not be aligned for T. Nothing checks the
// offset, so a test must assert the file size first.
template <class T>
T At(const std::string& file, std::size_t offset) {
  T v;
  std::memcpy(&v, file.data() + offset, sizeof v);
  return v;
}

class LiveLog : public SyncSim {
 protected:
  LiveLog() { orv::EnsureProgramFolders(); }
  // Online with the controller information read first (as a compare does).
  void GoOnline() {
    link.QueueMessage(kEcuControllerInfo, 0, 0, kEcuControllerInfoSize, nullptr, true);
    // The reply has to be in before the toggle, so the controller information is known when live
    // frames start.
    ASSERT_TRUE(Idle());
    link.ToggleOnline();
    link.Live().QueueLiveFrame(linkDoc);
  }
  void GoOffline() {
    link.ToggleOnline();
    // A live request may still be awaiting its reply after the toggle, so this drains the link
    // before the test goes on.
    EXPECT_TRUE(Idle());
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; callers catch a
  // short file by its size.
  std::string Read(const std::string& path) {
    std::string s;
    EXPECT_TRUE(orv::ReadWholeFile(path, s));
    return s;
  }
};

TEST_F(LiveLog, OnlineFramesWhileLoggingBecomeRecordsAfterHeaderAndSnapshot) {
  GoOnline();
  ASSERT_TRUE(WaitFor([&] { return link.Live().GetLiveFrameCount() >= 3; }));
  ASSERT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  const std::int32_t start = link.Live().GetLiveFrameCount();
  // Waits for 12 frames while only 8 records are required below, because frames that arrive before
  // the snapshot reply are not recorded.
  ASSERT_TRUE(WaitFor([&] { return link.Live().GetLiveFrameCount() >= start + 12; }, 10000));
  // The answer must be scripted before the toggle that stops logging. Choosing the log's own path
  // keeps the file where it is read below.
  prompts.ChooseFile(path);
  EXPECT_FALSE(link.ToggleLogging());
  GoOffline();

  const std::string file = Read(path);
  // Also keeps the unsigned subtraction below from wrapping round on a short file.
  ASSERT_GT(file.size(), kRecordsAt);
  ASSERT_EQ((file.size() - kRecordsAt) % kLiveFrameSize, 0u) << file.size();
  const std::size_t records = (file.size() - kRecordsAt) / kLiveFrameSize;
  EXPECT_GE(records, 8u);
  const ecusim::Identity& id = sim.Model().Ident();
  EXPECT_EQ(At<std::uint32_t>(file, 0), 0x0085F41Fu);
  EXPECT_EQ(At<std::uint32_t>(file, 8), 3u);
  EXPECT_EQ(At<std::uint32_t>(file, 24), 7712u);
  EXPECT_EQ(At<std::uint32_t>(file, 800), id.dateCode);
  EXPECT_EQ(At<std::uint32_t>(file, 1064), id.firmware);
  EXPECT_EQ(At<std::uint32_t>(file, 1068), id.ecuId);
  EXPECT_EQ(std::memcmp(file.data() + kDataLogHeaderSize, link.Records().IoSnapshot(), kLogIoSnapshotSize), 0);
  // Without this, an all-zero snapshot on both sides would pass the comparison above.
  EXPECT_NE(file.substr(kDataLogHeaderSize, kLogIoSnapshotSize), std::string(kLogIoSnapshotSize, '\0'));
  // Records in arrival order, each the whole frame: the simulator counts its
  // frames in the time (10 per frame) and its values follow the frame number.
  const std::int64_t first = At<std::int64_t>(file, kRecordsAt);
  // With a first time of 1230, record 2 must hold 1250, which is frame 125; a dropped or repeated
  // frame breaks the sequence.
  for (std::size_t k = 0; k < records; ++k) {
    const std::size_t at = kRecordsAt + k * kLiveFrameSize;
    const std::int64_t time = At<std::int64_t>(file, at);
    EXPECT_EQ(time, first + 10 * static_cast<std::int64_t>(k)) << k;
    const auto frame = static_cast<std::uint64_t>(time / 10);
    // After the 8-byte time come 8-byte channels, value then status, starting at channel 2.
    // Channel n is therefore at 8 + 8 * (n - 2), so slot 48 is channel 50 and slot 267 is channel
    // 269.
    EXPECT_EQ(At<float>(file, at + 8), ecusim::LiveChannel(frame, 2).value) << k;
    EXPECT_EQ(At<std::uint32_t>(file, at + 8 + 8 * 48 + 4), ecusim::LiveChannel(frame, 50).status) << k;
    EXPECT_EQ(At<float>(file, at + 8 + 8 * 267), ecusim::LiveChannel(frame, 269).value) << k;
  }
}

TEST_F(LiveLog, StoppedBeforeTheSnapshotReplyLeavesHeaderAndSnapshotOnly) {
  sim.Model().SetFault(kEcuLogSnapshot, 0, ecusim::Fault::Late(300));
  GoOnline();
  ASSERT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  const std::int32_t start = link.Live().GetLiveFrameCount();
  // Proves that a frame arrived while the snapshot was outstanding, so the missing records are not
  // just a lack of frames.
  ASSERT_TRUE(WaitFor([&] { return link.Live().GetLiveFrameCount() > start; }));
  prompts.ChooseFile(path);
  link.ToggleLogging();
  GoOffline();
  EXPECT_EQ(Read(path).size(), kRecordsAt);
}

// The simulated ECU answers the snapshot from its own configuration: a log
// recorded against it names the inputs and outputs its I/O page names (no
// name is made of random bytes), and its feature words follow the ICFs its
// global record holds.
TEST_F(LiveLog, SnapshotComesFromTheEcusOwnConfiguration) {
  ASSERT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  ASSERT_TRUE(WaitFor([&] { return link.Live().GetLiveFrameCount() >= 2; }));
  prompts.ChooseFile(path);
  link.ToggleLogging();
  // The link was never toggled online here, so GoOffline would switch it on; waiting for idle is
  // enough.
  EXPECT_TRUE(Idle());
  const std::string file = Read(path);
  ASSERT_GE(file.size(), kRecordsAt);
  const std::string snapshot = file.substr(kDataLogHeaderSize, kLogIoSnapshotSize);

  // Offsets are relative to the snapshot, not to the file.
  auto nameAt = [&](std::size_t record) { return orv::ReadFixedString(
      reinterpret_cast<const std::uint8_t*>(snapshot.data()) + record + io_item::kName, io_item::kNameSize); };
  auto inputAt = [](int n) { return datalog::snapshot::kInputs + static_cast<std::size_t>(n) * input_record::kSize; };
  auto outputAt = [](int n) { return datalog::snapshot::kOutputs + static_cast<std::size_t>(n) * output_record::kSize; };
  for (const ecusim::TunedIo& io : ecusim::TunedIoItems())
    EXPECT_EQ(nameAt(io.input ? inputAt(io.index) : outputAt(io.index)), io.name);
  // An empty name passes; only bytes outside 0x20 to 0x7E fail.
  for (int n = 0; n < 80; ++n)
    for (unsigned char c : nameAt(inputAt(n))) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "input " << n;
  for (int n = 0; n < 62; ++n)
    for (unsigned char c : nameAt(outputAt(n))) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "output " << n;

  const auto& global = sim.Model().Page(SimPage(IcfType::GlobalFolder));
  const ConstGlobalFolderRecord record(orv::cfg::ImageView(global.data(), global.size()));
  EXPECT_TRUE(record.IsPresent(IcfType::Boost));  // the tune has boost: word 0 is on
  // Each word is 1 or 0 according to the ICF's presence. The word at offset 16 is not checked.
  for (const auto& [offset, type] : std::vector<std::pair<std::size_t, IcfType>>{{0, IcfType::Boost},
                                                                                 {4, IcfType::WaterMethanol},
                                                                                 {8, IcfType::Nitrous},
                                                                                 {12, IcfType::Transmission},
                                                                                 {20, IcfType::DriveByWire}})
    EXPECT_EQ(At<std::int32_t>(snapshot, offset), record.IsPresent(type) ? 1 : 0) << offset;
}

}  // namespace
