// The link's PC logger and the log reader agree on the file; a write that
// fails stops logging and leaves a readable log.
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "comms/link_fakes.h"
#include "configdoc/io_records.h"
#include "logs/datalogdoc.h"
#include "sync/sync_fixture.h"

namespace {

using linktest::Bytes;

Bytes LiveFrame(std::uint32_t hundredths, float first) {
  Bytes f(kLiveFrameSize, 0);
  std::memcpy(f.data() + 4, &hundredths, 4);  // low word second: memory order of the wire's two words
  std::memcpy(f.data() + 8, &first, 4);
  return f;
}

// Files may grow to `bytes` while it lives; a larger write fails (EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
  }
  bool Ok() const { return m_ok; }

 private:
  rlimit m_old{};
  void (*m_handler)(int) = nullptr;
  bool m_ok = false;
};

class PcLogFull : public linktest::LinkTest {
 protected:
  PcLogFull() {
    orv::EnsureProgramFolders();
    shell.active = &doc;
  }
  orvtest::TempDocuments docs;
};

TEST_F(PcLogFull, AFullDiskStopsLoggingAndKeepsTheWholeRecords) {
  link.ToggleOnline();
  link.Live().QueueLiveFrame(&doc);
  ASSERT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  // The live request in flight first, then the snapshot request behind it.
  Receive(linktest::Frame(65, 0, 0, LiveFrame(0, 0.0f)));
  Receive(linktest::Frame(64, 0, 0, Bytes(kLogIoSnapshotSize, 3)));
  for (std::uint32_t t = 1; t <= 3; ++t) Receive(linktest::Frame(65, 0, 0, LiveFrame(t, static_cast<float>(t))));
  ASSERT_EQ(link.Live().PcLog().RecordCount(), 3);

  // The cause is named: not the message of a logfile that could not be made.
  prompts.Answer(orv::IDOK, "The logfile could not be written (File too large), so logging has stopped.");
  prompts.ChooseFile(path);  // the Save As step keeps the recording where it is
  {
    // Room for half a record more.
    FileSizeLimit limit(datalog::kRecordsOffset + 3 * datalog::kRecordSize + 1000);
    ASSERT_TRUE(limit.Ok());
    Receive(linktest::Frame(65, 0, 0, LiveFrame(4, 4.0f)));
  }
  EXPECT_FALSE(link.IsPcLogging());
  EXPECT_EQ(prompts.Messages().back().caption, "Logfile Error");
  // Nothing more is written; the live loop of online mode goes on.
  Receive(linktest::Frame(65, 0, 0, LiveFrame(5, 5.0f)));

  std::string file;
  ASSERT_TRUE(orv::ReadWholeFile(path, file));
  EXPECT_EQ(file.size(), datalog::kRecordsOffset + 3 * datalog::kRecordSize);
  CDataLogDoc log;
  log.SetAutoDelete(false);
  ASSERT_TRUE(log.OnOpenDocument(path));
  ASSERT_EQ(log.Log().Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log.Log().Value(2, i), static_cast<float>(i + 1));
}

// Against the simulated ECU: every frame the link received while recording
// is a record of the log the reader opens.
class FramesSeen : public linktest::FakeShell {
 public:
  explicit FramesSeen(const CCommController& link) : m_link(link) {}
  void OnLiveFrame() override {
    FakeShell::OnLiveFrame();
    if (m_link.IsPcLogging() && m_link.Live().PcLog().AreRecordsEnabled())
      frames.emplace_back(m_link.Records().LatestLiveFrame(), m_link.Records().LatestLiveFrame() + kLiveFrameSize);
  }
  std::vector<Bytes> frames;

 private:
  const CCommController& m_link;
};

class PcLogSim : public synctest::SyncSim {};

TEST_F(PcLogSim, ARecordedLogOpensWithTheFramesSent) {
  orv::EnsureProgramFolders();
  FramesSeen seen(link);
  seen.active = linkDoc;
  link.SetMainFrame(&seen);
  link.QueueMessage(kEcuControllerInfo, 0, 0, kEcuControllerInfoSize, nullptr, true);
  ASSERT_TRUE(Idle());
  // The header names the configuration: the folder's name, or its title
  // while it has none (a folder downloaded and not yet saved).
  doc.SetTitle("Untitled");
  doc.Global().SetFolderName("");
  EXPECT_EQ(linkDoc->LinkFolderName(), "Untitled");
  doc.Global().SetFolderName("Race day");
  link.ToggleOnline();
  link.Live().QueueLiveFrame(linkDoc);
  ASSERT_TRUE(link.ToggleLogging());
  const std::string path = link.Live().PcLog().Path();
  ASSERT_TRUE(orvtest::WaitFor([&] { return seen.frames.size() >= 10; }, 10000));
  prompts.ChooseFile(path);
  EXPECT_FALSE(link.ToggleLogging());
  link.ToggleOnline();
  EXPECT_TRUE(Idle());

  CDataLogDoc log;
  log.SetAutoDelete(false);
  ASSERT_TRUE(log.OnOpenDocument(path));
  const datalog::DataLogData& d = log.Log();
  ASSERT_EQ(static_cast<std::size_t>(d.Count()), seen.frames.size());
  EXPECT_EQ(d.Header().U32(datalog::header::kEcuId), sim.Model().Ident().ecuId);
  EXPECT_EQ(d.Header().Text(datalog::header::kFolderName, datalog::header::kFolderNameSize), "Race day");
  // The snapshot as sent, but for inputs 71-80: the math channels own them.
  const std::size_t mathFrom = datalog::snapshot::kInputs + 70 * input_record::kSize;
  const std::size_t mathTo = mathFrom + 10 * input_record::kSize;
  EXPECT_EQ(std::memcmp(d.Snapshot().data(), link.Records().IoSnapshot(), mathFrom), 0);
  EXPECT_EQ(std::memcmp(d.Snapshot().data() + mathTo, link.Records().IoSnapshot() + mathTo, datalog::kSnapshotSize - mathTo), 0);
  const std::int64_t start = datalog::RecordTime(seen.frames.front().data());
  for (int i = 0; i < d.Count(); ++i) {
    const Bytes& f = seen.frames[static_cast<std::size_t>(i)];
    EXPECT_FLOAT_EQ(d.Value(1, i), static_cast<float>(datalog::RecordTime(f.data()) - start) / 100.0f) << i;
    for (ChannelId k : {2, 29, 115, 200, 269}) {
      float v;
      std::int32_t s;
      std::memcpy(&v, f.data() + datalog::record::ValueAt(k), 4);
      std::memcpy(&s, f.data() + datalog::record::StatusAt(k), 4);
      EXPECT_EQ(d.Value(k, i), v) << i << " " << k;
      EXPECT_EQ(d.Statuses(k)[static_cast<std::size_t>(i)], s) << i << " " << k;
    }
  }
}

}  // namespace
