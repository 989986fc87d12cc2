// PC data log files, the one live loop, and the live windows the link feeds.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "comms/file_move.h"
#include "link_fakes.h"

namespace {

using namespace linktest;
using Cmds = std::vector<std::uint32_t>;
constexpr std::size_t kRecordsAt = kDataLogHeaderSize + kLogIoSnapshotSize;

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

Bytes LiveFrame(std::uint32_t hundredths, float first) {
  Bytes f(kLiveFrameSize, 0);
  std::memcpy(f.data() + 4, &hundredths, 4);  // low word second: memory order of the wire's two words
  std::memcpy(f.data() + 8, &first, 4);
  return f;
}

class PcLog : public LinkTest {
 protected:
  PcLog() {
    orv::EnsureProgramFolders();
    shell.active = &doc;
  }
  std::string Read(const std::string& path) {
    std::string s;
    EXPECT_TRUE(orv::ReadWholeFile(path, s)) << path;
    return s;
  }
  // Logging started, the snapshot request answered with `snapshot`.
  std::string StartWithSnapshot(const Bytes& snapshot) {
    EXPECT_TRUE(link.ToggleLogging());
    EXPECT_EQ(transport.Commands().back(), 64u);
    Receive(Frame(64, 0, 0, snapshot));
    return link.Live().PcLog().Path();
  }
  // Stops logging with `saveAs` as the Save As answer; the live request of
  // the logging loop then ends without a successor.
  void Stop(std::optional<std::string> saveAs) {
    prompts.ChooseFile(std::move(saveAs));
    EXPECT_FALSE(link.ToggleLogging());
    Receive(Frame(65, 0, 0, Bytes(kLiveFrameSize, 0)));
    EXPECT_EQ(link.Queue().GetCount(), 0u);
  }
  struct Shell : FakeShell {
    std::vector<std::string> recent, opened;
    void AddToRecentFiles(const std::string& p) override { recent.push_back(p); }
    void OpenDataLogFile(const std::string& p) override { opened.push_back(p); }
  };
  orvtest::TempDocuments docs;
};

TEST_F(PcLog, HeaderSnapshotAndRecordsAtTheirOffsets) {
  // Controller information first: its ECU id, date code and firmware go into the header.
  Bytes info(64, 0);
  for (auto [at, v] : {std::pair{0, 4711u}, {4, 0x20240115u}, {8, 0x03000010u}})
    std::memcpy(info.data() + at, &v, 4);
  link.QueueMessage(82, 0, 0, 64, nullptr, true);
  Receive(Frame(82, 0, 0, info));

  link.ToggleOnline();
  link.Live().QueueLiveFrame(&doc);
  Bytes snapshot(kLogIoSnapshotSize);
  for (std::size_t i = 0; i < snapshot.size(); ++i) snapshot[i] = static_cast<std::uint8_t>(i % 251);
  EXPECT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  EXPECT_EQ(path.rfind(CPrefs::GetDataLogsPath() + "/ORVX Log ", 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 3), ".dl");
  EXPECT_EQ(doc.hints.back(), kHintLoggingSwitched);

  // A live frame before the snapshot arrives is not recorded; the snapshot
  // request waits behind it and the live loop goes on.
  Receive(Frame(65, 0, 0, LiveFrame(1, 1.0f)));
  EXPECT_EQ(transport.Commands(), (Cmds{82, 65, 64}));
  Receive(Frame(64, 0, 0, snapshot));
  EXPECT_TRUE(link.Live().PcLog().AreRecordsEnabled());
  for (std::uint32_t t = 2; t <= 4; ++t) Receive(Frame(65, 0, 0, LiveFrame(t, static_cast<float>(t))));
  // One live request circulates, however the loops met.
  EXPECT_EQ(link.Queue().GetCount(), 1u);

  prompts.ChooseFile(path);
  EXPECT_FALSE(link.ToggleLogging());
  const std::string file = Read(path);
  ASSERT_EQ(file.size(), kRecordsAt + 3 * kLiveFrameSize);
  const std::pair<std::size_t, std::uint32_t> header[] = {
      {0, 0x0085F41F}, {4, 0}, {8, 3}, {12, 3}, {16, 0}, {20, 4}, {24, 7712},
      {800, 0x20240115}, {1064, 0x03000010}, {1068, 4711}};
  for (auto [at, v] : header) EXPECT_EQ(U32(file, at), v) << "header offset " << at;
  std::string rest = file.substr(0, kDataLogHeaderSize);
  for (auto [at, v] : header) rest.replace(at, 4, 4, '\0');
  EXPECT_EQ(rest, std::string(kDataLogHeaderSize, '\0'));  // every other header byte is zero
  EXPECT_EQ(file.substr(kDataLogHeaderSize, kLogIoSnapshotSize), std::string(snapshot.begin(), snapshot.end()));
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::size_t at = kRecordsAt + k * kLiveFrameSize;
    std::int64_t time;
    float first;
    std::memcpy(&time, file.data() + at, 8);
    std::memcpy(&first, file.data() + at + 8, 4);
    EXPECT_EQ(time, k + 2);
    EXPECT_EQ(first, static_cast<float>(k + 2));
  }
}

TEST_F(PcLog, StoppedBeforeTheSnapshotLeavesHeaderAndSnapshotOnly) {
  link.ToggleOnline();
  link.Live().QueueLiveFrame(&doc);
  EXPECT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  // No controller information yet: its header fields are zero.
  for (int i = 0; i < 2; ++i) Receive(Frame(65, 0, 0, LiveFrame(9, 9.0f)));
  prompts.ChooseFile(path);
  link.ToggleLogging();
  Receive(Frame(64, 0, 0, Bytes(kLogIoSnapshotSize, 0xAB)));  // late snapshot: nothing more happens
  const std::string file = Read(path);
  ASSERT_EQ(file.size(), kRecordsAt);
  for (std::size_t at : {800u, 1064u, 1068u}) EXPECT_EQ(U32(file, at), 0u);
  EXPECT_EQ(file.substr(kDataLogHeaderSize), std::string(kLogIoSnapshotSize, '\0'));
}

TEST_F(PcLog, SaveAsCancelDeletesSameNameKeepsOtherNameMoves) {
  Shell s;
  link.SetMainFrame(&s);
  prefs.AutoOpenLogfiles = true;

  // Cancel: the recording is gone.
  std::string path = StartWithSnapshot(Bytes(kLogIoSnapshotSize, 1));
  Stop(std::nullopt);
  const orv::FileDialogRequest& asked = prompts.FileRequests().back();
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.title, "Save Datalog As");
  EXPECT_EQ(asked.filter, "Data Logs (.dl)|*.dl||");
  EXPECT_EQ(asked.defaultExt, "dl");
  EXPECT_EQ(asked.initialDir, CPrefs::GetDataLogsPath());
  EXPECT_EQ(asked.fileName, path);
  EXPECT_TRUE(asked.overwritePrompt);
  EXPECT_FALSE(orv::FileExists(path));
  EXPECT_TRUE(s.recent.empty());

  // The same name: no move; the log joins the recent list and opens.
  path = StartWithSnapshot(Bytes(kLogIoSnapshotSize, 2));
  Stop(path);
  EXPECT_TRUE(orv::FileExists(path));
  EXPECT_EQ(s.recent, std::vector<std::string>{path});
  EXPECT_EQ(s.opened, std::vector<std::string>{path});

  // Another name: moved over an existing file there.
  const std::string second = StartWithSnapshot(Bytes(kLogIoSnapshotSize, 3));
  EXPECT_NE(second, path);  // a second recording in the same second gets its own name
  const std::string target = docs.Root() + "/run.dl";
  ASSERT_TRUE(orv::WriteFileAtomic(target, "old"));
  Stop(target);
  EXPECT_FALSE(orv::FileExists(second));
  EXPECT_EQ(Read(target).size(), kRecordsAt);
  EXPECT_EQ(link.Live().PcLog().Path(), target);
  EXPECT_EQ(s.recent.back(), target);
  link.SetMainFrame(&shell);
}

// A link given no prompt service never falls back on the installed one: its
// Save As chooses nothing, and the recording goes as after Cancel.
TEST_F(PcLog, WithoutAPromptServiceSaveAsChoosesNothing) {
  link.SetPromptService(nullptr);
  const std::string path = StartWithSnapshot(Bytes(kLogIoSnapshotSize, 5));
  Stop(path);  // scripted on the installed service, which must stay unasked
  EXPECT_TRUE(prompts.FileRequests().empty());
  EXPECT_EQ(prompts.Pending(), 1u);
  EXPECT_FALSE(orv::FileExists(path));
  prompts.Clear();
}

TEST_F(PcLog, SaveAsThatCannotMoveSaysWhereTheLogIsKept) {
  Shell s;
  link.SetMainFrame(&s);
  const std::string path = StartWithSnapshot(Bytes(kLogIoSnapshotSize, 4));
  const std::string target = docs.Root() + "/missing/run.dl";  // a folder that is not there: the move fails
  prompts.Answer(orv::IDOK, CPcLogWriter::KeptText(target, path));
  Stop(target);
  ASSERT_FALSE(prompts.Messages().empty());
  EXPECT_EQ(prompts.Messages().back().caption, "Logfile Error");
  EXPECT_EQ(prompts.Messages().back().Icon(), orv::MB_ICONEXCLAMATION);
  EXPECT_NE(prompts.Messages().back().text.find(path), std::string::npos);
  EXPECT_NE(prompts.Messages().back().text.find(target), std::string::npos);
  // The recording is whole where it was made, and is the one remembered.
  EXPECT_EQ(Read(path).size(), kRecordsAt);
  EXPECT_FALSE(orv::FileExists(target));
  EXPECT_EQ(link.Live().PcLog().Path(), path);
  EXPECT_EQ(s.recent, std::vector<std::string>{path});
  link.SetMainFrame(&shell);
}

TEST_F(PcLog, FileThatCannotBeMadeLeavesLoggingOff) {
  std::filesystem::remove_all(CPrefs::GetDataLogsPath());
  prompts.Answer(orv::IDOK, CPcLogWriter::kMsgLogfileError);
  EXPECT_FALSE(link.ToggleLogging());
  EXPECT_FALSE(link.IsPcLogging());
  EXPECT_EQ(prompts.Messages().back().caption, "Logfile Error");
  EXPECT_EQ(prompts.Messages().back().Icon(), orv::MB_ICONEXCLAMATION);
  EXPECT_TRUE(transport.writes.empty());
}

TEST(FileMove, CopyingWayReplacesTheTargetAndRemovesTheSource) {
  orvtest::TempDir dir;
  for (bool copy : {false, true}) {
    ASSERT_TRUE(orv::WriteFileAtomic(dir.File("a.dl"), "recording"));
    ASSERT_TRUE(orv::WriteFileAtomic(dir.File("b.dl"), "old"));
    EXPECT_TRUE(orv::MoveFileReplacing(dir.File("a.dl"), dir.File("b.dl"), copy));
    std::string s;
    EXPECT_TRUE(orv::ReadWholeFile(dir.File("b.dl"), s));
    EXPECT_EQ(s, "recording");
    EXPECT_FALSE(orv::FileExists(dir.File("a.dl")));
    EXPECT_FALSE(orv::FileExists(dir.File("b.dl.part")));
  }
  // Nothing to move, or nowhere to put it: false, the source untouched.
  EXPECT_FALSE(orv::MoveFileReplacing(dir.File("none.dl"), dir.File("c.dl"), true));
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("a.dl"), "x"));
  EXPECT_FALSE(orv::MoveFileReplacing(dir.File("a.dl"), dir.File("missing/c.dl"), true));
  EXPECT_TRUE(orv::FileExists(dir.File("a.dl")));
}

TEST(FormatTime, LocalTimeThroughStrftime) {
  EXPECT_EQ(CPcLogWriter::FormatTime(0, "%Y").size(), 4u);
  EXPECT_EQ(CPcLogWriter::FormatTime(86400 * 365, "ORVX Log %Y%m%d-%H%M%S.dl").size(), 27u);
  EXPECT_EQ(CPcLogWriter::FormatTime(std::numeric_limits<std::int64_t>::max(), "%Y"), "");
}

// A gauge panel and a strip chart that record what the link asks of them.
struct Windows : ILiveGaugePanel, ILiveStripChart {
  CCommController* link = nullptr;
  std::vector<std::string> calls;
  std::function<void()> onRefresh;
  void RefreshGaugePanel() override {
    calls.push_back("gauge");
    if (onRefresh) onRefresh();
  }
  void BringToFront() override { calls.push_back("front"); }
  void DestroyPanelWindow() override {
    calls.push_back("destroy");
    link->Live().GaugePanelDestroyed(this);
  }
  void DropSource(ILinkDocument*) override { calls.push_back("drop"); }
  void RefreshIfVisible() override { calls.push_back("chart"); }
};

TEST_F(LinkTest, LiveWindowsGetEveryFrameAndLetGoOfAClosingFolder) {
  Windows w;
  w.link = &link;
  int made = 0;
  link.Live().OpenGaugePanel();  // nothing installed: nothing happens
  EXPECT_EQ(link.Live().GaugePanel(), nullptr);
  link.Live().SetGaugePanelFactory([&](CCommController&) -> ILiveGaugePanel* {
    ++made;
    return &w;
  });
  link.Live().OpenGaugePanel();
  link.Live().OpenGaugePanel();
  EXPECT_EQ(made, 1);
  link.Live().SetStripChartFrame(&w);

  shell.active = &doc;
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);
  Receive(Frame(65, 0, 0, Bytes(kLiveFrameSize, 0)));
  link.Live().DocumentClosing(&doc);
  link.ToggleOnline();
  EXPECT_EQ(w.calls, (std::vector<std::string>{"front", "gauge", "chart", "drop", "drop", "destroy"}));
  EXPECT_EQ(link.Live().GaugePanel(), nullptr);
  EXPECT_EQ(link.Queue().GetCount(), 0u);  // the closing folder's live request went with it
}

// The next live request is written straight from the read that completed a
// frame, before any display draws it, and the displays still see that frame.
TEST_F(LinkTest, NextLiveRequestLeavesBeforeTheDisplaysDrawTheFrame) {
  Windows w;
  w.link = &link;
  link.Live().SetGaugePanelFactory([&](CCommController&) -> ILiveGaugePanel* { return &w; });
  link.Live().OpenGaugePanel();
  shell.active = &doc;
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);
  ASSERT_EQ(transport.Commands(), (std::vector<std::uint32_t>{kEcuLiveFrame}));

  Bytes payload(kLiveFrameSize, 0);
  payload[100] = 0x5A;
  std::size_t writesSeen = 0;
  std::uint8_t byteSeen = 0;
  w.onRefresh = [&] {
    writesSeen = transport.writes.size();
    byteSeen = link.Records().LatestLiveFrame()[100];
  };
  Receive(Frame(kEcuLiveFrame, 0, 0, payload));
  EXPECT_EQ(writesSeen, 2u);
  EXPECT_EQ(transport.Commands(), (std::vector<std::uint32_t>{kEcuLiveFrame, kEcuLiveFrame}));
  EXPECT_EQ(byteSeen, 0x5A);  // this frame, not the next one
  ASSERT_FALSE(doc.hints.empty());
  EXPECT_TRUE(doc.hints.back() == kHintLiveFrame || doc.hints.back() == kHintLiveFrameFull);
  EXPECT_TRUE(link.IsReplyAwaited());
  link.ToggleOnline();
}

}  // namespace
