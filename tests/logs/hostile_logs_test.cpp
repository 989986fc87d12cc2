// Every log reader over every form of hostile file: refused with a message
// naming the cause, or opened; never a wait, a crash or a destroyed log. A
// ".dlz" never takes a log's name from another log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "logs/datalog_dlz.h"
#include "logs/datalog_upgrade.h"
#include "logs/datalogdoc.h"
#include "logs/log_builder.h"
#include "logs/slogdoc.h"
#include "platform/core/input_file.h"
#include "platform/core/paths.h"
#include "support/hostile_files.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

using logtest::Bytes;
using orvtest::Hostile;
namespace fs = std::filesystem;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string ReadText(const std::string& path) {
  std::string s;
  orv::ReadWholeFile(path, s);
  return s;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A data log whose header fields hold their largest values.
void HugeLogHeader(std::string& b) {
  for (std::size_t at : {std::size_t{4}, std::size_t{8}, std::size_t{12}, std::size_t{24}})
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = at == 4 || at == 8 ? '\x7f' : '\xff';
}

// What must come of a reader's run: opened, or refused with a message
// holding `message` (nullptr: no message at all).
struct Expect {
  Hostile form;
  bool opened;
  const char* message;
};

constexpr const char* kNotRegular = "It is not a regular file.";
constexpr const char* kFolder = "It is a folder, not a file.";

// A log document, closed again after each run (as the viewer's one document).
struct LogDoc {
  LogDoc() { doc.SetAutoDelete(false); }
  CDataLogDoc doc;
};

void CheckRun(orvtest::ScriptedPrompts& prompts, const Expect& e, bool opened) {
  EXPECT_EQ(opened, e.opened);
  if (e.message) {
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_NE(prompts.Messages().back().text.find(e.message), std::string::npos) << prompts.Messages().back().text;
  } else {
    EXPECT_TRUE(prompts.Messages().empty()) << prompts.Messages().front().text;
  }
}

// Opening each form of a data log (the ".dlz" forms pack the same logs);
// the 4 GiB of zeros give `sparse`.
std::vector<Expect> LogCases(const char* sparse) {
  return {
      {Hostile::Truncated, false, CDataLogDoc::kMsgTooShort},
      {Hostile::Zeroed, false, CDataLogDoc::kMsgBadMagic},
      {Hostile::Random, false, CDataLogDoc::kMsgBadMagic},
      {Hostile::HugeHeader, true, CDataLogDoc::kMsgUnrecognisedVersion},
      {Hostile::Fifo, false, kNotRegular},
      {Hostile::Folder, false, kFolder},
      {Hostile::Empty, false, CDataLogDoc::kMsgTooShort},
      {Hostile::NonUtf8Name, true, nullptr},
      {Hostile::Sparse4GiB, false, sparse},
      {Hostile::DevZeroLink, false, kNotRegular},
  };
}

TEST(HostileLogs, DataLogAndComparison) {
  orvtest::TempDir dir;
  logtest::LogBuilder b;
  b.Ramp(3);
  const orvtest::HostileSpec spec{Text(b.Build()), HugeLogHeader};
  for (const Expect& e : LogCases(CDataLogDoc::kMsgBadMagic)) {
    SCOPED_TRACE(orvtest::HostileName(e.form));
    const std::string path = orvtest::MakeHostileFile(dir.Path(), e.form, "run.dl", spec);
    ASSERT_FALSE(path.empty());
    {
      orvtest::ScriptedPrompts prompts;
      prompts.AnswerAnyWith(orv::IDOK);
      LogDoc log;
      CheckRun(prompts, e, log.doc.OnOpenDocument(path));
    }
    {
      // The comparison takes only version 3: the huge header is refused there.
      orvtest::ScriptedPrompts prompts;
      prompts.AnswerAnyWith(orv::IDOK);
      LogDoc log;
      const bool huge = e.form == Hostile::HugeHeader;
      CheckRun(prompts, huge ? Expect{e.form, false, CDataLogDoc::kMsgNotV3} : e, log.doc.LoadComparisonLog(path));
    }
    fs::remove_all(path);
  }
}

TEST(HostileLogs, CompressedLogNeverTouchesTheLogBesideIt) {
  orvtest::TempDir dir;
  logtest::LogBuilder b;
  b.Ramp(3);
  const Bytes good = b.Build();
  std::string huge = Text(good);
  HugeLogHeader(huge);
  // The forms are made of the ".dlz" bytes; its "huge header" packs a log
  // whose header fields are at their largest.
  orvtest::HostileSpec spec{Text(logtest::EncodeDlz(good)), [&](std::string& bytes) {
                              bytes = Text(logtest::EncodeDlz(Bytes(huge.begin(), huge.end())));
                            }};
  spec.truncateTo = 200;  // unpacks to less than a header and snapshot
  logtest::LogBuilder other;
  other.Ramp(5);
  const std::string beside = Text(other.Build());
  // A ".dlz" of 4 GiB is more than the ECU can have written.
  for (const Expect& e : LogCases("It is too large")) {
    SCOPED_TRACE(orvtest::HostileName(e.form));
    orvtest::TempDir folder;
    const std::string path = orvtest::MakeHostileFile(folder.Path(), e.form, "run.dlz", spec);
    ASSERT_FALSE(path.empty());
    const std::string dl = path.substr(0, path.size() - 1);
    ASSERT_TRUE(orv::WriteFileAtomic(dl, beside));
    const std::vector<std::string> before = Names(folder.Path());
    orvtest::ScriptedPrompts prompts;
    prompts.AnswerAnyWith(orv::IDOK);
    LogDoc log;
    CheckRun(prompts, e, log.doc.OnOpenDocument(path));
    // The log beside it is as it was; an opened ".dlz" took the next name.
    EXPECT_EQ(ReadText(dl), beside);
    std::vector<std::string> after = Names(folder.Path());
    if (e.opened) {
      const std::string second = dl.substr(0, dl.size() - 3) + " (2).dl";
      EXPECT_EQ(log.doc.GetPathName(), second);
      after.erase(std::find(after.begin(), after.end(), fs::path(second).filename().string()));
    }
    EXPECT_EQ(after, before);
  }
}

TEST(HostileLogs, SystemLogAndItsSettings) {
  orvtest::TempDir dir;
  std::string good = slog::FileBytes(1234, std::vector<slog::SLogRecord>(3));
  const orvtest::HostileSpec spec{good, [](std::string& b) {
                                    for (std::size_t i = slog::kStartTimeHigh; i < slog::kStartTimeLow + 4; ++i) b[i] = '\xff';
                                  }, 1000};
  const Expect cases[] = {
      {Hostile::Truncated, false, CSLogDoc::kMsgTooShort},
      {Hostile::Zeroed, true, nullptr},
      {Hostile::Random, true, nullptr},
      {Hostile::HugeHeader, true, nullptr},
      {Hostile::Fifo, false, kNotRegular},
      {Hostile::Folder, false, kFolder},
      {Hostile::Empty, false, CSLogDoc::kMsgTooShort},
      {Hostile::NonUtf8Name, true, nullptr},
      // Larger than the ECU can have written: refused before it is read.
      {Hostile::Sparse4GiB, false, "It is too large: it holds 4,294,967,296 bytes, and at most 4,294,967,295"},
      {Hostile::DevZeroLink, false, kNotRegular},
  };
  CSLogDoc::SetConfigPathOverride(dir.File("none.slc"));
  for (const Expect& e : cases) {
    SCOPED_TRACE(orvtest::HostileName(e.form));
    const std::string path = orvtest::MakeHostileFile(dir.Path(), e.form, "run.sl", spec);
    ASSERT_FALSE(path.empty());
    orvtest::ScriptedPrompts prompts;
    prompts.AnswerAnyWith(orv::IDOK);
    CSLogDoc doc;
    doc.SetAutoDelete(false);
    CheckRun(prompts, e, doc.OnOpenDocument(path));
    // The display settings' reader: whatever it is given, it comes back.
    const bool settingsRead = doc.LoadViewConfig(path);
    EXPECT_EQ(settingsRead, e.form != Hostile::Fifo && e.form != Hostile::Folder && e.form != Hostile::DevZeroLink);
    fs::remove_all(path);
  }
  CSLogDoc::SetConfigPathOverride("");
}

TEST(HostileLogs, UpgraderRefusesWhatIsNoFile) {
  orvtest::TempDir dir;
  const std::string fifo = orvtest::MakeHostileFile(dir.Path(), Hostile::Fifo, "old.dl", {});
  const std::string folder = orvtest::MakeHostileFile(dir.Path(), Hostile::Folder, "dir.dl", {});
  for (const std::string& path : {fifo, folder, dir.File("missing.dl")}) {
    std::vector<std::string> lines;
    EXPECT_FALSE(datalog::UpgradeLogfile(path, [&](const std::string& l) { lines.push_back(l); }));
    EXPECT_EQ(lines, std::vector<std::string>{"-FAILED:There was an error opening the file"});
  }
}

TEST(HostileLogs, AFailingDiskIsReportedByEveryLogReader) {
  orvtest::TempDir dir;
  logtest::LogBuilder b;
  b.Ramp(50);
  ASSERT_TRUE(b.Write(dir.File("run.dl")));
  const Bytes dlz = logtest::EncodeDlz(b.Build());
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("run.dlz"), Text(dlz)));
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("run.sl"), slog::FileBytes(1, std::vector<slog::SLogRecord>(50))));
  CSLogDoc::SetConfigPathOverride(dir.File("none.slc"));
  const std::string readError = "It could not be read: Input/output error.";
  // The records of the log fail, after its header and snapshot were read.
  orv::SimulateReadFailure("run.dl", EIO, datalog::kRecordsOffset + 10 * datalog::kRecordSize);
  {
    orvtest::ScriptedPrompts prompts;
    prompts.Answer(orv::IDOK, readError);
    LogDoc log;
    EXPECT_FALSE(log.doc.OnOpenDocument(dir.File("run.dl")));
    EXPECT_FALSE(log.doc.Log().IsLoaded());
  }
  orv::SimulateReadFailure("run.dlz", EIO, 100);
  {
    orvtest::ScriptedPrompts prompts;
    prompts.Answer(orv::IDOK, readError);
    LogDoc log;
    EXPECT_FALSE(log.doc.OnOpenDocument(dir.File("run.dlz")));
  }
  orv::SimulateReadFailure("run.sl", EIO, 17000);
  {
    orvtest::ScriptedPrompts prompts;
    prompts.Answer(orv::IDOK, readError);
    CSLogDoc doc;
    doc.SetAutoDelete(false);
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("run.sl")));
  }
  orv::SimulateReadFailure("", 0);
  CSLogDoc::SetConfigPathOverride("");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"run.dl", "run.dlz", "run.sl"}));
}

// ---- ".dlz": the names it takes ---------------------------------------------------

class Unpack : public ::testing::Test {
 protected:
  Unpack() {
    logtest::LogBuilder b;
    b.Ramp(4);
    log = b.Build();
    dlz = Text(logtest::EncodeDlz(log));
    EXPECT_TRUE(orv::WriteFileAtomic(dir.File("run.dlz"), dlz));
  }
  std::string Dl(const char* name) const { return dir.File(name); }
  orvtest::TempDir dir;
  Bytes log;
  std::string dlz;
};

TEST_F(Unpack, TakesTheFirstFreeNameAndReusesAnEqualLog) {
  // No ".dl" yet: it takes the name.
  EXPECT_EQ(datalog::UnpackDlz(dir.File("run.dlz")).path, Dl("run.dl"));
  EXPECT_EQ(ReadText(Dl("run.dl")), Text(log));
  // The same bytes are there already: that file is the log.
  const auto inode = [](const std::string& p) {
    struct stat st{};
    ::stat(p.c_str(), &st);
    return st.st_ino;
  };
  const ino_t first = inode(Dl("run.dl"));
  EXPECT_EQ(datalog::UnpackDlz(dir.File("run.dlz")).path, Dl("run.dl"));
  EXPECT_EQ(inode(Dl("run.dl")), first);
  // Another log holds the name, and a folder the next: the one after.
  ASSERT_TRUE(orv::WriteFileAtomic(Dl("run.dl"), "another log"));
  ASSERT_EQ(::mkdir(Dl("run (2).dl").c_str(), 0755), 0);
  EXPECT_EQ(datalog::UnpackDlz(dir.File("run.dlz")).path, Dl("run (3).dl"));
  EXPECT_EQ(ReadText(Dl("run.dl")), "another log");
  EXPECT_EQ(ReadText(Dl("run (3).dl")), Text(log));
  // Once more: "run (3).dl" holds these bytes, so nothing new is made.
  EXPECT_EQ(datalog::UnpackDlz(dir.File("run.dlz")).path, Dl("run (3).dl"));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"run (2).dl", "run (3).dl", "run.dl", "run.dlz"}));
}

TEST_F(Unpack, AFullDiskOrAnEndlessLogChangesNoFile) {
  ASSERT_TRUE(orv::WriteFileAtomic(Dl("run.dl"), "mine"));
  orv::SimulateWriteFailure("run.dlz", ENOSPC, 1000);
  datalog::DlzUnpack u = datalog::UnpackDlz(dir.File("run.dlz"));
  orv::SimulateWriteFailure("", 0);
  EXPECT_EQ(u.outcome, datalog::DlzUnpack::Outcome::DiskFull);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"run.dl", "run.dlz"}));

  u = datalog::UnpackDlz(dir.File("run.dlz"), {}, log.size() - 1);
  EXPECT_EQ(u.outcome, datalog::DlzUnpack::Outcome::TooLarge);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"run.dl", "run.dlz"}));
  EXPECT_EQ(ReadText(Dl("run.dl")), "mine");

  // Through the document, the user hears that the disk is full.
  orv::SimulateWriteFailure("run.dlz", ENOSPC, 1000);
  orvtest::ScriptedPrompts prompts;
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgUnpackDiskFull);
  LogDoc doc;
  EXPECT_FALSE(doc.doc.OnOpenDocument(dir.File("run.dlz")));
  orv::SimulateWriteFailure("", 0);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"run.dl", "run.dlz"}));
}

TEST_F(Unpack, TheDocumentRemembersTheNameTheLogTook) {
  ASSERT_TRUE(orv::WriteFileAtomic(Dl("run.dl"), "another log"));
  orvtest::ScriptedPrompts prompts;
  LogDoc doc;
  ASSERT_TRUE(doc.doc.OnOpenDocument(dir.File("run.dlz")));
  // The framework hands the path it opened back; the document keeps the log's.
  doc.doc.SetPathName(dir.File("run.dlz"), false);
  EXPECT_EQ(doc.doc.GetPathName(), Dl("run (2).dl"));
  EXPECT_EQ(doc.doc.Log().Count(), 4);
}

// ---- long reads: progress and Cancel ------------------------------------------

// The progress window as the tests script it: records what it is told and
// answers Cancel from the `cancelAt`-th position on.
struct ScriptedProgress : IDataLogProgress {
  struct Log {
    std::string caption, info;
    int maximum = 0;
    bool cancellable = false;
    std::vector<int> positions;
  };
  ScriptedProgress(Log& log, int cancelAt) : m_log(log), m_cancelAt(cancelAt) {}
  void Start(const std::string& caption, const std::string& info, int maximum) override {
    m_log.caption = caption;
    m_log.info = info;
    m_log.maximum = maximum;
  }
  void SetPos(int position) override { m_log.positions.push_back(position); }
  void AllowCancel() override { m_log.cancellable = true; }
  bool Cancelled() override { return m_cancelAt > 0 && static_cast<int>(m_log.positions.size()) >= m_cancelAt; }
  Log& m_log;
  int m_cancelAt;
};

TEST(LongReads, ALargeSystemLogShowsProgressAndCanBeCancelled) {
  orvtest::TempDir dir;
  CSLogDoc::SetConfigPathOverride(dir.File("none.slc"));
  // 5 MiB of zero records.
  const std::string path = dir.File("big.sl");
  ASSERT_TRUE(orv::WriteFileAtomic(path, slog::FileBytes(7, {})));
  ASSERT_EQ(::truncate(path.c_str(), (5 << 20) + 8), 0);
  for (int cancelAt : {0, 1}) {
    ScriptedProgress::Log seen;
    CSLogDoc::SetProgressFactory([&] { return std::make_unique<ScriptedProgress>(seen, cancelAt); });
    orvtest::ScriptedPrompts prompts;  // a cancelled read says nothing
    CSLogDoc doc;
    doc.SetAutoDelete(false);
    EXPECT_EQ(doc.OnOpenDocument(path), cancelAt == 0);
    EXPECT_EQ(seen.caption, CSLogDoc::kCaptionOpen);
    EXPECT_EQ(seen.info, "Reading big.sl...");
    EXPECT_TRUE(seen.cancellable);
    EXPECT_EQ(seen.maximum, 100);
    EXPECT_EQ(seen.positions, (cancelAt == 0 ? std::vector<int>{79, 100} : std::vector<int>{79}));
    const int records = ((5 << 20) + 8 - static_cast<int>(slog::kHeaderSize)) / 64;
    EXPECT_EQ(doc.SampleCount(), cancelAt == 0 ? 2 * records - 1 : 0);
  }
  // A small file is read without a window.
  bool made = false;
  CSLogDoc::SetProgressFactory([&] {
    made = true;
    return std::unique_ptr<IDataLogProgress>();
  });
  ASSERT_TRUE(orv::WriteFileAtomic(path, slog::FileBytes(7, {})));
  CSLogDoc doc;
  doc.SetAutoDelete(false);
  EXPECT_TRUE(doc.OnOpenDocument(path));
  EXPECT_FALSE(made);
  CSLogDoc::SetProgressFactory({});
  CSLogDoc::SetConfigPathOverride("");
}

TEST(LongReads, ALargeCompressedLogShowsProgressAndACancelLeavesNothing) {
  orvtest::TempDir dir;
  // About 4.4 MB of records that do not pack.
  logtest::LogBuilder b;
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    logtest::Record r;
    r.time = 1000 + i;
    for (std::size_t k = 8; k < r.bytes.size(); ++k) r.bytes[k] = static_cast<std::uint8_t>(rng());
    b.Add(std::move(r));
  }
  const std::string dlz = Text(logtest::EncodeDlz(b.Build()));
  ASSERT_GE(dlz.size(), LongReadProgress::kFromBytes);
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("big.dlz"), dlz));
  for (int cancelAt : {1, 0}) {
    ScriptedProgress::Log seen;
    CDataLogDoc::SetProgressFactory([&] { return std::make_unique<ScriptedProgress>(seen, cancelAt); });
    orvtest::ScriptedPrompts prompts;
    LogDoc log;
    EXPECT_EQ(log.doc.OnOpenDocument(dir.File("big.dlz")), cancelAt == 0);
    EXPECT_EQ(seen.caption, CDataLogDoc::kCaptionUnpack);
    EXPECT_EQ(seen.info, "Unpacking big.dlz...");
    EXPECT_TRUE(seen.cancellable);
    ASSERT_FALSE(seen.positions.empty());
    if (cancelAt) {
      EXPECT_EQ(seen.positions.size(), 1u);
      EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"big.dlz"});
    } else {
      EXPECT_EQ(seen.positions.back(), 100);
      EXPECT_EQ(log.doc.Log().Count(), 2000);
    }
  }
  CDataLogDoc::SetProgressFactory({});
}

}  // namespace
