// The link under a misbehaving ECU: late, short, unasked and orphaned replies
// end only the request they answer, and a seeded fault soak finds every page
// and downloaded log equal to the ECU's or reported.
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

#include "comms/ecu_logs.h"
#include "platform/core/paths.h"
#include "sync_fixture.h"

namespace {

using namespace synctest;

// Records what the ECU log operation reports to its dialog.
struct DatalogErrors : IEcuDatalogDialog {
  void OnReply(std::uint32_t) override {}
  void ShowError(std::uint32_t command) override { errors.push_back(command); }
  std::vector<std::uint32_t> errors;
};

// The ECU log download of the link, with its errors recorded.
struct Downloads {
  explicit Downloads(CCommController& link) : logs(link) {
    logs.SetNext(link.GetOperations());
    logs.SetDialog(&errors);
    link.SetOperations(&logs);
    link.SetDatalogDialog(&logs);
    std::filesystem::create_directories(CPrefs::GetDataLogsPath());
  }
  static std::string Path(const std::string& name) { return orv::JoinPath(CPrefs::GetDataLogsPath(), name); }
  CEcuLogs logs;
  DatalogErrors errors;
};

bool FileHolds(const std::string& path, const ecusim::Bytes& bytes) {
  std::string got;
  return orv::ReadWholeFile(path, got) && got == std::string(bytes.begin(), bytes.end());
}

// The simulator's ECU also holds a W/M page, after Boost in the sync order.
void AddWaterMethanolToEcu(ecusim::EcuModel& m) {
  auto& g = m.Page(SimPage(IcfType::GlobalFolder));
  ecusim::SetU32LE(g.data() + *global_record::PresentFlagOffset(IcfType::WaterMethanol), 1);
  const char name[] = "sim.wm";
  std::memcpy(g.data() + *global_record::FileNameOffset(IcfType::WaterMethanol), name, sizeof name);
}

// The link's reply wait and its tick count on the test's clock, and the
// ECU's late replies held until the test lets them go: a reply is late, or a
// time-out expires, when the test says so, never because the machine is busy.
class SyncSimOnTestClock : public SyncSim {
 protected:
  // Later than any test waits: such a reply leaves only when released.
  static constexpr std::uint32_t kHeldMs = 600000;

  void SetUp() override {
    sim.SetClock([this] {
      using namespace std::chrono;
      return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() + skewUs;
    });
    SyncSim::SetUp();
    replyTimer.Stop();
    link.SetReplyTimer(&time);
    link.SetClock(&time);
    // The reply wait ends once `expireWhen` holds (checked from the event
    // loop); the held answer then leaves, later than the time-out, ahead of
    // the answer to the request sent again.
    QObject::connect(&expiry, &QTimer::timeout, [this] {
      if (time.armed && expireWhen && expireWhen()) {
        expireWhen = nullptr;
        time.armed = false;
        link.Engine().OnResponseTimeout();
        skewUs += std::int64_t{kHeldMs} * 1000;
        runner->Poke();
      }
    });
    expiry.start(1);
  }
  void TearDown() override {
    SyncSim::TearDown();
    expiry.stop();
  }
  // The ECU holds a late reply back.
  bool EcuHoldsAReply() const { return sim.NextDueIn() > 0; }
  // Lets the held replies go and waits until the ECU has written them.
  bool ReleaseHeldReplies() {
    skewUs += std::int64_t{kHeldMs} * 1000;
    runner->Poke();
    return WaitFor([&] { return sim.NextDueIn() < 0; });
  }
  // A request after everything the ECU wrote: once it is answered, the link
  // has read all that came before, and none of it ended the request.
  void FollowUpRequestIsAnswered() {
    const std::size_t before = sim.Model().Commands().size();
    link.QueueMessage(kEcuSensorRetrieve, 0, 0, IcfImageSize(IcfType::Sensor), linkDoc, true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sim.Model().Commands().size(), before + 1);
    EXPECT_EQ(FolderPage(IcfType::Sensor), sim.Model().Page(SimPage(IcfType::Sensor)));
  }

  linktest::FakeTime time;
  std::function<bool()> expireWhen;  // one time-out, when this holds
  std::int64_t skewUs = 0;
  QTimer expiry;
};

TEST_F(SyncSimOnTestClock, LateBoostRetrieveDuringSyncEndsOnlyTheBoostRetrieve) {
  // The ECU holds the folder's own pages with Boost and W/M added; the
  // folder's copies of those two are blank, so only the retrieve fills them.
  CopyFolderToEcu();
  AddWaterMethanolToEcu(sim.Model());
  ecusim::SetU32LE(sim.Model().Page(SimPage(IcfType::GlobalFolder)).data() +
                       *global_record::PresentFlagOffset(IcfType::Boost), 1);
  for (IcfType t : {IcfType::Boost, IcfType::WaterMethanol}) std::ranges::fill(doc.Image(t).span(), 0);
  // The first answer is held past the time-out: the retrieve goes again, then
  // both answers come.
  sim.Model().SetFault(kEcuBoostRetrieve, 1, ecusim::Fault::Late(kHeldMs));
  expireWhen = [&] { return EcuHoldsAReply(); };
  EXPECT_EQ(Modal([&] { return link.Transfers().RetrieveFromEcu(linkDoc); }), orv::IDOK);
  EXPECT_TRUE(dlg.LastRunSucceeded());
  EXPECT_FALSE(expireWhen);  // the time-out came
  for (IcfType t : {IcfType::GlobalFolder, IcfType::Fuel, IcfType::Boost, IcfType::WaterMethanol})
    EXPECT_EQ(FolderPage(t), sim.Model().Page(SimPage(t))) << IcfKind(t).displayName;
  const Cmds sent = sim.Model().Commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), kEcuBoostRetrieve), 2);  // the time-out's resend
  EXPECT_EQ(sent.back(), kEcuWaterMethanolRetrieve);
  ASSERT_TRUE(ReleaseHeldReplies());
  FollowUpRequestIsAnswered();
  for (IcfType t : {IcfType::Boost, IcfType::WaterMethanol})
    EXPECT_EQ(FolderPage(t), sim.Model().Page(SimPage(t))) << IcfKind(t).displayName;
}

TEST_F(SyncSim, ShortFuelReplyIsRetriedNotTakenAsWhole) {
  sim.Model().SetFault(kEcuFuelRetrieve, 1, ecusim::Fault::WrongLength(-4));
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, IcfImageSize(IcfType::Fuel), linkDoc, true);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(FolderPage(IcfType::Fuel), sim.Model().Page(SimPage(IcfType::Fuel)));
  EXPECT_GE(sim.Model().Commands().size(), 2u);  // the short reply was retried
  EXPECT_EQ(Requests(sim.Model()), Cmds{kEcuFuelRetrieve});
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SyncSimOnTestClock, ReplyToADroppedDocumentsRequestReachesNoImage) {
  CConfigDoc other(ecuLink);
  ASSERT_TRUE(other.OnNewDocument());
  const auto before = std::vector<std::uint8_t>(other.Image(IcfType::Spark).span().begin(),
                                                other.Image(IcfType::Spark).span().end());
  sim.Model().SetFault(kEcuSparkRetrieve, 1, ecusim::Fault::Late(kHeldMs));
  link.QueueMessage(kEcuSparkRetrieve, 0, 0, IcfImageSize(IcfType::Spark), ecuLink.LinkDocument(&other), true);
  link.QueueMessage(kEcuSparkRetrieve, 0, 0, IcfImageSize(IcfType::Spark), linkDoc, false);
  // The first retrieve's answer arrives after its folder has gone.
  ASSERT_TRUE(WaitFor([&] { return EcuHoldsAReply(); }));
  ecuLink.DropDocumentRequests(&other);
  ASSERT_TRUE(ReleaseHeldReplies());
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Commands(), (Cmds{kEcuSparkRetrieve, kEcuSparkRetrieve}));
  FollowUpRequestIsAnswered();
  EXPECT_EQ(std::vector<std::uint8_t>(other.Image(IcfType::Spark).span().begin(),
                                      other.Image(IcfType::Spark).span().end()),
            before);
  EXPECT_EQ(FolderPage(IcfType::Spark), sim.Model().Page(SimPage(IcfType::Spark)));
}

TEST_F(SyncSimOnTestClock, UnaskedNoticeWhileARetrieveIsInFlightEndsNothing) {
  sim.Model().SetFault(kEcuIdleRetrieve, 1, ecusim::Fault::Late(kHeldMs));
  link.QueueMessage(kEcuIdleRetrieve, 0, 0, IcfImageSize(IcfType::Idle), linkDoc, true);
  link.QueueMessage(kEcuSensorRetrieve, 0, 0, IcfImageSize(IcfType::Sensor), linkDoc, false);
  sim.SendUnsolicited(kEcuNotice);
  runner->Poke();
  // The notice leaves first (the ECU's output keeps its order), the retrieve's answer is held.
  ASSERT_TRUE(WaitFor([&] { return EcuHoldsAReply(); }));
  ASSERT_TRUE(ReleaseHeldReplies());
  ASSERT_TRUE(Idle());
  EXPECT_EQ(FolderPage(IcfType::Idle), sim.Model().Page(SimPage(IcfType::Idle)));
  EXPECT_EQ(FolderPage(IcfType::Sensor), sim.Model().Page(SimPage(IcfType::Sensor)));
  EXPECT_EQ(sim.Model().Commands(), (Cmds{kEcuIdleRetrieve, kEcuSensorRetrieve}));
}

TEST_F(SyncSimOnTestClock, LateSecondChunkOfALogDownloadLandsOnlyAtItsPlace) {
  Downloads d(link);
  const ecusim::LogFile& log = sim.Model().Logs()[0];  // 162580 bytes: five chunks
  ASSERT_EQ(log.data.size(), 162580u);
  // The second chunk's answer is held past the time-out: the chunk is asked
  // again, then both answers come.
  sim.Model().SetFault(kEcuLogDownload, 2, ecusim::Fault::Late(kHeldMs));
  expireWhen = [&] { return EcuHoldsAReply(); };
  ASSERT_TRUE(d.logs.StartLogDownload(0, log.name, 162580));
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(expireWhen);  // the time-out came
  ASSERT_TRUE(ReleaseHeldReplies());
  FollowUpRequestIsAnswered();
  EXPECT_TRUE(d.errors.errors.empty());
  EXPECT_TRUE(FileHolds(Downloads::Path(log.name), log.data));
}

TEST_F(SyncSim, ADownloadCutShortIsReportedAndKeepsNoFile) {
  Downloads d(link);
  const ecusim::LogFile& log = sim.Model().Logs()[0];
  std::filesystem::remove(Downloads::Path(log.name));
  // The ECU's file is shorter than it announced: the last chunk comes short every time.
  for (int attempt = 5; attempt <= 7; ++attempt)
    sim.Model().SetFault(kEcuLogDownload, attempt, ecusim::Fault::WrongLength(-4));
  ASSERT_TRUE(d.logs.StartLogDownload(0, log.name, 162580));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(d.errors.errors, std::vector<std::uint32_t>{kEcuLogDownload});
  EXPECT_FALSE(orv::FileExists(Downloads::Path(log.name)));
  EXPECT_FALSE(d.logs.IsDownloading());
}

// ---- The soak ------------------------------------------------------------------------------

// The link's own time-out and the simulator's late replies, shorter than in
// the other tests so that the soak stays short.
class FaultSoak : public SyncSim {
 protected:
  FaultSoak() : SyncSim("[Comms]\r\nTimeout=100\r\n") {}
  void SetUp() override {
    SyncSim::SetUp();
    prompts.AnswerAnyWith(orv::IDCANCEL);  // every failure question: the user has been told
  }
  static constexpr std::uint64_t kSeed = 20261217;
};

// Run by its own CTest entry (sync_fault_soak), not with the sync suite.
TEST_F(FaultSoak, DISABLED_PagesAndLogsEqualTheEcusOrTheUserWasTold) {
  sim.Model().SetRandomFaults({kSeed, 0.03, 140});
  std::mt19937 rng(kSeed);
  int equal = 0, told = 0;
  std::vector<std::string> silent;
  for (int i = 0; i < 2000; ++i) {
    const IcfKindInfo& kind = kIcfKinds[rng() % kIcfKinds.size()];
    const bool send = rng() % 2 == 0;
    // Either side changes first, so only the transfer can make them equal.
    std::span<std::uint8_t> pc = doc.Image(kind.type).span();
    ecusim::Bytes& ecu = sim.Model().Page(SimPage(kind.type));
    for (int n = 0; n < 8; ++n) (send ? pc[rng() % pc.size()] : ecu[rng() % ecu.size()]) = static_cast<std::uint8_t>(rng());
    const std::size_t messages = prompts.Messages().size();
    link.QueueMessage(send ? kind.send : kind.retrieve, 0, 0, kind.size, linkDoc, true);
    ASSERT_TRUE(Idle(20000)) << i;
    if (std::equal(pc.begin(), pc.end(), ecu.begin(), ecu.end()))
      ++equal;
    else if (prompts.Messages().size() > messages)
      ++told;
    else
      silent.push_back(orv::FormatC("#%d %s %s", i, send ? "send" : "retrieve", kind.displayName));
  }
  EXPECT_EQ(silent, std::vector<std::string>{});
  EXPECT_GT(equal, 1800);  // most of them went through, after their retries
  const auto& counts = sim.Model().RandomFaultCounts();
  for (int k = 0; k < ecusim::RandomFaults::kKindCount; ++k) EXPECT_GT(counts[static_cast<std::size_t>(k)], 0u) << k;
  std::printf("pages: %d equal, %d reported, %zu silent\n", equal, told, silent.size());

  // A 162580-byte log downloaded again and again, some of its chunks late or short.
  Downloads d(link);
  const ecusim::LogFile log = sim.Model().Logs()[0];
  sim.Model().SetRandomFaults({kSeed + 1, 0.06, 140});
  int whole = 0, failed = 0, wrong = 0;
  for (int i = 0; i < 30; ++i) {
    std::remove(Downloads::Path(log.name).c_str());
    d.errors.errors.clear();
    ASSERT_TRUE(d.logs.StartLogDownload(0, log.name, static_cast<std::uint32_t>(log.data.size())));
    ASSERT_TRUE(Idle(20000)) << i;
    if (!d.errors.errors.empty())
      orv::FileExists(Downloads::Path(log.name)) ? ++wrong : ++failed;  // told, and no partial file
    else
      FileHolds(Downloads::Path(log.name), log.data) ? ++whole : ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(whole, 20);
  std::printf("logs: %d whole, %d reported\n", whole, failed);
}

}  // namespace
