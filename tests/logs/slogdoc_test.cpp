// System logs: the ".sl" reader's step series and statistics, value and time
// texts, the display settings file and the CSV export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "logs/slogdoc.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

using slog::SLogRecord;

// The fixed crank, battery and status values show up again in the CSV expectations below. Fields
// not set here keep the record's own defaults.
SLogRecord Rec(std::uint32_t tick, float rpm, std::uint32_t crankPos = 0) {
  SLogRecord r;
  r.tick = tick;
  r.rpm = rpm;
  r.crankPos = crankPos;
  r.crank = 1;
  r.battery = 13.8f;
  r.rpmStatus = 3;
  return r;
}

// The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and the
// file closed before the path is returned. Binary mode keeps newline bytes as given.
std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Encodes the records with FileBytes and parses the result, so the tests need no stored log files.
// The span points into the local string, which lives until the return. A failed parse is reported
// but does not stop the caller.
slog::SLogData ParseRecords(const std::vector<SLogRecord>& records, std::uint64_t start = 0) {
  const std::string bytes = slog::FileBytes(start, records);
  slog::SLogData log;
  EXPECT_EQ(slog::Parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), log),
            slog::ReadResult::Ok);
  return log;
}

// The settings path is static and outlives a document, so it is set before a test makes one and
// cleared again before the temporary folder goes. Otherwise a later test would look for its
// settings in a deleted folder.
class SLogDocTest : public ::testing::Test {
 protected:
  SLogDocTest() { CSLogDoc::SetConfigPathOverride(dir.File("view.slc")); }
  ~SLogDocTest() override { CSLogDoc::SetConfigPathOverride({}); }
  orvtest::TempDir dir;
  orvtest::ScriptedPrompts prompts;
};

TEST(SLogReader, StepSeriesTimesAndValues) {
  // One record: one sample at 0.
  slog::SLogData one = ParseRecords({Rec(1234, 800.0f)});
  ASSERT_EQ(one.sampleCount, 1);
  EXPECT_FLOAT_EQ(one.values[0][0], 0.0f);

  // Two records 5000 ticks apart, a third below the first.
  slog::SLogData log = ParseRecords({Rec(10000, 800.0f, 7), Rec(15000, 900.0f, 9), Rec(5000, 1000.0f, 11)});
  // n records make 2n - 1 samples, here 5. Record k is sample 2k, and the odd samples are the
  // steps placed just before the next record.
  ASSERT_EQ(log.sampleCount, 5);
  EXPECT_FLOAT_EQ(log.values[0][0], 0.0f);
  // The ticks are 1/10000 s: (15000 - 10000) / 10000 = 0.5 s, and the step sits 0.00001 s before
  // it.
  EXPECT_FLOAT_EQ(log.values[0][1], 0.49999f);
  EXPECT_FLOAT_EQ(log.values[0][2], 0.5f);
  // (5000 - 10000) / 10000 = -0.5. The difference has to be taken as signed, since an unsigned one
  // would wrap to a huge time.
  EXPECT_FLOAT_EQ(log.values[0][4], -0.5f);
  // The step sample holds the previous record's values, the crank position missing.
  EXPECT_FLOAT_EQ(log.values[1][1], 800.0f);
  EXPECT_FLOAT_EQ(log.values[1][2], 900.0f);
  EXPECT_EQ(log.values[7][1], slog::kMissing);
  EXPECT_EQ(log.values[7][2], 9.0f);
  // The first index is the channel. The step sample carries the status 3 of channel 1 over from
  // the record before it, while channel 2 has status 0.
  EXPECT_EQ(log.statuses[1][1], 3);
  EXPECT_EQ(log.statuses[2][1], 0);
  // The missing points count in no statistic.
  EXPECT_EQ(log.statistics[7].minimum, 7.0f);
  EXPECT_EQ(log.statistics[7].maximum, 11.0f);
  EXPECT_FLOAT_EQ(log.statistics[7].average, 9.0f);
  // Step samples do count for channels that hold their value: 800 and 900 come in twice and 1000
  // once, 4400 / 5 = 880.
  EXPECT_FLOAT_EQ(log.statistics[1].average, (800.0f * 2 + 900.0f * 2 + 1000.0f) / 5);
}

// A first tick of 0 must not be taken for "no origin yet". If it were, 5000 would become the
// origin and sample 2 would lie at 0 instead of 0.5 s.
TEST(SLogReader, FirstTickOfZeroIsTheZeroOfTime) {
  slog::SLogData log = ParseRecords({Rec(0, 1.0f), Rec(5000, 2.0f)});
  EXPECT_FLOAT_EQ(log.values[0][2], 0.5f);
}

// A maximum that started from 0 would stay at 0 here, as no value is above it.
TEST(SLogReader, AllNegativeChannelReportsItsLargestValueAsMaximum) {
  slog::SLogData log = ParseRecords({Rec(0, -50.0f), Rec(10, -20.0f), Rec(20, -30.0f)});
  EXPECT_EQ(log.statistics[1].maximum, -20.0f);
  EXPECT_EQ(log.statistics[1].minimum, -50.0f);
}

TEST(SLogReader, ShortHeaderOnlyAndPartialRecord) {
  slog::SLogData log;
  const std::vector<std::uint8_t> shortFile(100, 0xFF);
  EXPECT_EQ(slog::Parse(shortFile, log), slog::ReadResult::TooShort);
  // The 63 bytes after the header are one short of a 64-byte record, so the parse succeeds with no
  // samples.
  std::vector<std::uint8_t> headerOnly(slog::kHeaderSize + 63, 0);
  ASSERT_EQ(slog::Parse(headerOnly, log), slog::ReadResult::Ok);
  EXPECT_EQ(log.sampleCount, 0);
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(log.statistics[1].maximum, 0.0f);
}

TEST(SLogTexts, ValuesLabelsAndTimes) {
  // The channel picks the format: two decimals for 1, five for the time in 0, none for 12. Channel
  // 13 lies past the last format and gives an empty text.
  EXPECT_EQ(slog::FormatValue(1, 812.25f), "812.25");
  EXPECT_EQ(slog::FormatValue(7, slog::kMissing), "-");
  EXPECT_EQ(slog::FormatValue(0, 0.5f), "0.50000");
  EXPECT_EQ(slog::FormatValue(12, 3.4f), "3");
  EXPECT_EQ(slog::FormatValue(13, 3.4f), "");
  EXPECT_EQ(std::string(slog::ChannelLabel(8)), "EST Spout");
  EXPECT_EQ(std::string(slog::ChannelLabel(12)), "");
  // The start time counts hundredths of a second: 50587.25 s is 14 h, 3 min and 7.25 s.
  EXPECT_EQ(slog::FormatTime(5058725), "14:03:07.25");
  EXPECT_EQ(slog::FormatTime(0), "00:00:00.00");
}

TEST_F(SLogDocTest, OpensALogWithItsStartTimeAndKeepsThePathsCase) {
  const std::string path = WriteFile(dir.File("Run3.SL"), slog::FileBytes(5058725, std::vector{Rec(0, 1.0f), Rec(5000, 2.0f)}));
  CSLogDoc doc;
  // The document lives on the stack, so it must not delete itself when it is closed.
  doc.SetAutoDelete(false);
  doc.SetPromptService(&prompts);
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.FormatStartTime(), "Start Time: 14:03:07.25");
  EXPECT_EQ(doc.SampleCount(), 3);
  EXPECT_EQ(doc.LastVisible(), 2);
  EXPECT_EQ(doc.CursorSample(), -1);

  // The CSV: only the extension of the proposed name changes.
  const std::string csv = dir.File("out.csv");
  prompts.ChooseFile(csv);
  ASSERT_TRUE(doc.ExportCsv());
  ASSERT_EQ(prompts.FileRequests().size(), 1u);
  EXPECT_EQ(prompts.FileRequests()[0].fileName, dir.File("Run3.csv"));
  // RecNum counts samples, so two records give three rows. Row 1 is the step sample: it repeats
  // row 0 except for its time and the missing crank position, which is written as the bare number
  // -999999 and not as "-".
  EXPECT_EQ(ReadText(csv),
            "RecNum,Rtc10kHz,RpmValue,RpmStatus,CrankBit,CamBit,OverrunFlag,Diag1Value,Diag2Value,Tcr2,EstSpoutBit,"
            "BattVoltage,CRANKad,CAMad\n"
            "0,0.00000,1.00,3,1,0,0,0,0,0,0,13.80,0.00,0.00\n"
            "1,0.49999,1.00,3,1,0,0,0,0,-999999,0,13.80,0.00,0.00\n"
            "2,0.50000,2.00,3,1,0,0,0,0,0,0,13.80,0.00,0.00\n");
}

TEST_F(SLogDocTest, RefusesAFileShorterThanItsHeader) {
  const std::string path = WriteFile(dir.File("short.sl"), std::string(1000, '\x01'));
  CSLogDoc doc;
  doc.SetAutoDelete(false);
  prompts.Answer(orv::IDOK, "too short");
  EXPECT_FALSE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.SampleCount(), 0);
}

TEST_F(SLogDocTest, ExportToAnUnwritablePlaceFailsWithAMessage) {
  const std::string path = WriteFile(dir.File("a.sl"), slog::FileBytes(0, std::vector{Rec(0, 1.0f)}));
  CSLogDoc doc;
  doc.SetAutoDelete(false);
  doc.SetPromptService(&prompts);
  ASSERT_TRUE(doc.OnOpenDocument(path));
  // Opening a stream for writing creates no folders, so the missing one makes the export fail.
  prompts.ChooseFile(dir.File("missing-folder/out.csv"));
  prompts.Answer(orv::IDOK, "error opening");
  EXPECT_FALSE(doc.ExportCsv());
}

TEST_F(SLogDocTest, ViewSettingsDefaultsShortFileAndRoundTrip) {
  {
    CSLogDoc doc;  // no file yet: the defaults
    EXPECT_TRUE(doc.Config().entries[5].graph);
    EXPECT_EQ(doc.Config().entries[5].channel, 5);
    EXPECT_EQ(doc.Config().entries[5].maximum, 100.0f);
    doc.Config().entries[5].graph = false;
    doc.Config().entries[5].minimum = -3.5f;
    ASSERT_TRUE(doc.SaveViewConfig());
  }
  // An entry takes 20 bytes, as the offsets further down show, so 240 bytes are 12 entries.
  EXPECT_EQ(std::filesystem::file_size(dir.File("view.slc")), 240u);
  {
    CSLogDoc doc;
    EXPECT_FALSE(doc.Config().entries[5].graph);
    EXPECT_EQ(doc.Config().entries[5].minimum, -3.5f);
  }
  // A short file overlays only its own bytes; a NaN bound keeps the default.
  std::string bytes = slog::SLogViewConfig().Bytes().substr(0, 40);
  bytes[20] = 0;                          // entry 1: not graphed
  // These two lines set all four bytes of the float to 0xFF, which makes every exponent bit 1 with
  // a non-zero fraction: a NaN.
  bytes[20 + 12] = bytes[20 + 13] = '\xFF';  // entry 1 minimum: NaN
  bytes[20 + 14] = bytes[20 + 15] = '\xFF';
  WriteFile(dir.File("view.slc"), bytes);
  CSLogDoc doc;
  EXPECT_FALSE(doc.Config().entries[1].graph);
  EXPECT_EQ(doc.Config().entries[1].minimum, 0.0f);
  EXPECT_TRUE(doc.Config().entries[2].graph);
  EXPECT_EQ(slog::ChannelColour(doc.Config(), 3), 0xFF0000FFu);
  // A channel outside the table gets a fallback colour instead of reading past the entries.
  EXPECT_EQ(slog::ChannelColour(doc.Config(), 40), 0xFF008080u);
}

}  // namespace
