// The data-log file: header versions and their conversion, the readers'
// refusals, records as read, ".dlz" unpacking and saving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "log_builder.h"
#include "logs/datalog_data.h"
#include "logs/datalog_dlz.h"
#include "support/unprivileged_user.h"
#include "support/temp_documents.h"

namespace {

using namespace logtest;
using datalog::DataLogData;
using datalog::ReadInfo;
using datalog::ReadResult;

ReadResult Parse(DataLogData& d, const Bytes& b, bool acceptOld, ReadInfo& info) {
  auto copy = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(b.size(), 1));
  if (!b.empty()) std::memcpy(copy.get(), b.data(), b.size());
  return d.Parse(std::move(copy), b.size(), acceptOld, info);
}

TEST(DataLogFile, OldVersionsConvertIntoWholeAreas) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    LogBuilder b(version);
    PutText(b.Header(), 24, "notes of the run");
    for (std::size_t i = 536; i < 1044; ++i) b.Header()[i] = static_cast<std::uint8_t>(1 + i % 200);
    b.Snapshot()[0] = 7;
    b.Ramp(3);
    DataLogData d;
    ReadInfo info;
    ASSERT_EQ(Parse(d, b.Build(), true, info), ReadResult::Ok);
    EXPECT_TRUE(info.converted);
    EXPECT_EQ(info.version, version);
    const auto h = d.Header();
    EXPECT_EQ(h.U32(0), datalog::kMagic);
    EXPECT_EQ(h.I32(8), 3);
    EXPECT_EQ(h.I32(12), 3);
    EXPECT_EQ(h.I32(20), 4);
    EXPECT_EQ(h.U32(24), 7712u);
    EXPECT_EQ(h.Text(28, 512), "notes of the run");
    EXPECT_EQ(d.Snapshot().U8(0), 7);
    EXPECT_EQ(d.Count(), 3);
    // Version 2 carries pieces of five areas; everything else is zero.
    std::vector<bool> carried(datalog::kHeaderSize, false);
    for (std::size_t i = 0; i < 28 + 512; ++i) carried[i] = true;
    if (version == 2) {
      for (const auto& p : datalog::old_header::kV2Pieces)
        for (std::size_t i = 0; i < p.length; ++i) {
          EXPECT_EQ(h.U8(p.to + i), b.Header()[p.from + i]) << p.to + i;
          carried[p.to + i] = true;
        }
    }
    for (std::size_t i = 540; i < datalog::kHeaderSize; ++i) {
      if (carried[i]) continue;
      ASSERT_EQ(h.U8(i), 0) << "header byte " << i;
    }
  }
}

TEST(DataLogFile, RefusalsAndUnrecognisedVersions) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool acceptOld;
    ReadResult result;
  };
  Bytes badMagic = LogBuilder().Ramp(1).Build();
  badMagic[0] ^= 1;
  Bytes v3NoSnapshot = LogBuilder().Build();
  v3NoSnapshot.resize(datalog::kRecordsOffset - 1);
  Bytes v1Short = LogBuilder(1).Build();
  v1Short.resize(datalog::kOldRecordsOffset - 4);
  const Case cases[] = {
      {"empty", {}, true, ReadResult::TooShort},
      {"wrong magic", badMagic, true, ReadResult::BadMagic},
      {"v3 without whole snapshot", v3NoSnapshot, true, ReadResult::TooShort},
      {"v1 without whole snapshot", v1Short, true, ReadResult::TooShort},
      {"v2 as a comparison", LogBuilder(2).Ramp(1).Build(), false, ReadResult::WrongVersion},
      {"major 1 as a comparison", LogBuilder(3, 1).Ramp(1).Build(), false, ReadResult::WrongVersion},
      {"v3 header and snapshot only", LogBuilder().Build(), false, ReadResult::Ok},
  };
  for (const Case& c : cases) {
    DataLogData d;
    ReadInfo info;
    EXPECT_EQ(Parse(d, c.bytes, c.acceptOld, info), c.result) << c.name;
    EXPECT_EQ(d.IsLoaded(), c.result == ReadResult::Ok) << c.name;
  }
  // Major version 1 or version 7: read as version 3, header as it is.
  for (auto [version, major] : {std::pair{7, 0}, {3, 1}}) {
    DataLogData d;
    ReadInfo info;
    ASSERT_EQ(Parse(d, LogBuilder(version, major).Ramp(2).Build(), true, info), ReadResult::Ok);
    EXPECT_TRUE(info.unrecognised);
    EXPECT_FALSE(info.converted);
    EXPECT_EQ(d.Header().I32(8), version);
    EXPECT_EQ(d.Count(), 2);
  }
}

TEST(DataLogFile, RecordsAsReadTimesStatusesAndAPartialRecord) {
  LogBuilder b;
  PutF32(b.Header(), datalog::header::kZeroTime, 0.5f);
  b.Add(Record{0});  // before the first nonzero time
  for (int i = 0; i < 4; ++i) {
    Record r{1000 + 25 * i};
    r.Value(2, 9000.0f + 1000.0f * static_cast<float>(i)).Value(29, 250.0f).Value(269, -3.0f);
    for (ChannelId k : {115, 116, 127, 128}) r.Status(k, 77);
    b.Add(r);
  }
  Bytes bytes = b.Build();
  bytes.resize(bytes.size() + 1000, 0xAB);  // a partial last record
  DataLogData d;
  ReadInfo info;
  ASSERT_EQ(Parse(d, bytes, true, info), ReadResult::Ok);
  EXPECT_EQ(d.Count(), 5);
  EXPECT_EQ(d.StartTime(), 1000);
  const std::vector<float> times(d.Values(1).begin(), d.Values(1).end());
  EXPECT_EQ(times, (std::vector<float>{-0.5f, -0.5f, -0.25f, 0.0f, 0.25f}));
  EXPECT_EQ(d.Value(2, 4), 12000.0f);
  EXPECT_EQ(d.Value(269, 1), -3.0f);
  EXPECT_EQ(d.LargestRpm(), 12000.0f);
  EXPECT_EQ(d.LargestMap(), 250.0f);
  for (ChannelId k : {116, 127}) EXPECT_EQ(d.Statuses(k)[1], 0) << k;
  for (ChannelId k : {115, 128}) EXPECT_EQ(d.Statuses(k)[1], 77) << k;
  EXPECT_EQ(d.Value(270, 0), datalog::kMissing);
  EXPECT_TRUE(d.Values(0).empty());

  // Padding answers the missing value in every series; taking it away again
  // restores the log's own length.
  d.SetLength(8);
  EXPECT_EQ(d.Values(1).size(), 8u);
  EXPECT_EQ(d.Value(1, 7), datalog::kMissing);
  EXPECT_EQ(d.Value(30, 6), datalog::kMissing);
  EXPECT_EQ(d.Statuses(30)[6], -999999);
  d.SetLength(0);
  EXPECT_EQ(d.Length(), 5);
  EXPECT_EQ(d.Values(30).size(), 5u);
}

TEST(DataLogFile, SaveRebuildsRecordsAndReopensWithinAHundredth) {
  orvtest::TempDir dir;
  LogBuilder b;
  PutText(b.Header(), datalog::header::kNotes, "run");
  b.Snapshot()[500] = 9;
  for (int i = 0; i < 50; ++i) {
    Record r{360000 + 7 * i + (i * i) % 3};
    r.Value(5, static_cast<float>(i)).Status(5, i).Status(120, 5);
    b.Add(r);
  }
  ASSERT_TRUE(b.Write(dir.File("a.dl")));
  DataLogData d;
  ReadInfo info;
  ASSERT_EQ(d.ReadFile(dir.File("a.dl"), true, info), ReadResult::Ok);
  // A math result replaces its channel in the saved records, status 0.
  d.SetComputedSeries(198, std::vector<float>(50, 2.5f));
  ASSERT_TRUE(d.Save(dir.File("b.dl")));

  DataLogData again;
  ASSERT_EQ(again.ReadFile(dir.File("b.dl"), false, info), ReadResult::Ok);
  ASSERT_EQ(again.Count(), 50);
  EXPECT_EQ(again.Header().Text(datalog::header::kNotes, 512), "run");
  EXPECT_EQ(again.Snapshot().U8(500), 9);
  std::string original, saved;
  ASSERT_TRUE(orv::ReadWholeFile(dir.File("a.dl"), original));
  ASSERT_TRUE(orv::ReadWholeFile(dir.File("b.dl"), saved));
  ASSERT_EQ(saved.size(), original.size());
  for (int i = 0; i < 50; ++i) {
    const std::size_t at = datalog::kRecordsOffset + static_cast<std::size_t>(i) * datalog::kRecordSize;
    const auto t0 = datalog::RecordTime(reinterpret_cast<const std::uint8_t*>(original.data() + at));
    const auto t1 = datalog::RecordTime(reinterpret_cast<const std::uint8_t*>(saved.data() + at));
    EXPECT_LE(std::llabs(t1 - t0), 1) << i;
    EXPECT_EQ(again.Value(5, i), static_cast<float>(i));
    EXPECT_EQ(again.Statuses(5)[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(again.Value(198, i), 2.5f);
    EXPECT_EQ(again.Statuses(198)[static_cast<std::size_t>(i)], 0);
  }

  // A save that cannot be written leaves the old file as it was.
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("keep.dl"), "old"));
  std::string error;
  bool saved2 = true;
  {
    orvtest::AsUnprivilegedUser user({dir.Path()});
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    saved2 = d.Save(dir.File("keep.dl"), &error);
    ::chmod(dir.Path().c_str(), 0700);
  }
  EXPECT_FALSE(saved2);
  EXPECT_FALSE(error.empty());
  std::string kept;
  ASSERT_TRUE(orv::ReadWholeFile(dir.File("keep.dl"), kept));
  EXPECT_EQ(kept, "old");
}

TEST(Dlz, RunLengthCodeWordOrderAndCutEnds) {
  auto decode = [](Bytes fileOrder) { return datalog::DecodeDlz(fileOrder); };
  // Words as the file holds them: each is reversed before decoding.
  EXPECT_EQ(decode({0x04, 0x03, 0x02, 0x01}), (Bytes{0x04, 0x03, 0x02, 0x01}));
  // FF 00 v is nothing; FF 01 FF is one FF (stream FF 00 07 | FF 01 FF | 01 02 03 04 ...).
  const Bytes stream = {0xFF, 0x00, 0x07, 0xFF, 0x01, 0xFF, 0x01, 0x02, 0x03, 0xAA, 0xBB, 0xCC};
  Bytes file;
  for (std::size_t i = 0; i < stream.size(); i += 4) file.insert(file.end(), stream.rbegin() + static_cast<std::ptrdiff_t>(stream.size() - i - 4), stream.rbegin() + static_cast<std::ptrdiff_t>(stream.size() - i));
  // Decoded FF 01 02 03 | AA BB CC: one whole word (reversed on output), the partial one dropped.
  EXPECT_EQ(decode(file), (Bytes{0x03, 0x02, 0x01, 0xFF}));
  // A length that is not a multiple of 4 loses its tail before decoding.
  Bytes tail = {0x04, 0x03, 0x02, 0x01, 0x09, 0x09, 0x09};
  EXPECT_EQ(decode(tail), (Bytes{0x04, 0x03, 0x02, 0x01}));
  // A run of 8 and an escape cut off by the end.
  const Bytes runs = {0x00, 0x05, 0x08, 0xFF, 0x00, 0x00, 0x00, 0xFF};
  EXPECT_EQ(decode(runs), (Bytes{0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05}));
}

// Runs written a word at a time give what the code's definition gives one
// byte at a time, wherever in a word they begin and end, whatever piece
// sizes the decoder is fed.
TEST(Dlz, RunsAtEveryPlaceOfAWordAsByteByByte) {
  // Stream FF 06 07 after a plain byte: 01 07 07 07 | 07 07 07 02, each word reversed on output.
  EXPECT_EQ(datalog::DecodeDlz(Bytes{0x07, 0x06, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x02}),
            (Bytes{0x07, 0x07, 0x07, 0x01, 0x02, 0x07, 0x07, 0x07}));
  auto reference = [](const Bytes& file) {
    Bytes stream, decoded, out;
    for (std::size_t i = 0; i + 4 <= file.size(); i += 4)
      for (int k = 3; k >= 0; --k) stream.push_back(file[i + static_cast<std::size_t>(k)]);
    for (std::size_t i = 0; i < stream.size(); ++i) {
      if (stream[i] != 0xFF) {
        decoded.push_back(stream[i]);
      } else if (i + 2 < stream.size()) {
        decoded.insert(decoded.end(), stream[i + 1], stream[i + 2]);
        i += 2;
      } else {
        break;
      }
    }
    for (std::size_t i = 0; i + 4 <= decoded.size(); i += 4)
      for (int k = 3; k >= 0; --k) out.push_back(decoded[i + static_cast<std::size_t>(k)]);
    return out;
  };
  std::uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (int round = 0; round < 200; ++round) {
    Bytes file;
    const std::size_t size = 1 + next() * 4 + next() % 4;
    while (file.size() < size) {
      const std::uint32_t r = next();
      if (r < 60) file.insert(file.end(), {0xFF, static_cast<std::uint8_t>(next()), static_cast<std::uint8_t>(r)});
      else file.push_back(static_cast<std::uint8_t>(r));
    }
    const Bytes expected = reference(file);
    EXPECT_EQ(datalog::DecodeDlz(file), expected) << round;
    Bytes pieces;
    datalog::DlzDecoder decoder([&](const std::uint8_t* p, std::size_t n) {
      pieces.insert(pieces.end(), p, p + n);
      return true;
    });
    const std::size_t piece = 1 + static_cast<std::size_t>(round % 11);
    for (std::size_t i = 0; i < file.size(); i += piece) decoder.Feed(file.data() + i, std::min(piece, file.size() - i));
    decoder.Finish();
    EXPECT_EQ(pieces, expected) << round;
  }
}

TEST(Dlz, UnpacksBesideItWithOnlyTheExtensionChanged) {
  orvtest::TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("Runs.DLZ.d").c_str(), 0700), 0);
  LogBuilder b;
  b.Ramp(30);
  const Bytes dl = b.Build();
  const Bytes dlz = EncodeDlz(dl);
  EXPECT_LT(dlz.size(), dl.size() / 2);
  const std::string path = dir.File("Runs.DLZ.d/Run.DLZ");
  ASSERT_TRUE(orv::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(dlz.data()), dlz.size())));
  EXPECT_EQ(datalog::UnpackDlz(path).path, dir.File("Runs.DLZ.d/Run.dl"));
  std::string got;
  ASSERT_TRUE(orv::ReadWholeFile(dir.File("Runs.DLZ.d/Run.dl"), got));
  EXPECT_TRUE(got == std::string(dl.begin(), dl.end()));
  // No scratch files are left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.File("Runs.DLZ.d"))) ++entries;
  EXPECT_EQ(entries, 2);
  // A file that cannot be read gives no path; a path that is no ".dlz" neither.
  EXPECT_EQ(datalog::UnpackDlz(dir.File("missing.dlz")).outcome, datalog::DlzUnpack::Outcome::CannotRead);
  EXPECT_EQ(datalog::UnpackDlz(dir.File("Runs.DLZ.d/Run.dl")).path, "");
  EXPECT_EQ(datalog::ReplaceExtension("runs.dl/x.DL", ".dl", ".csv"), "runs.dl/x.csv");
}

}  // namespace

namespace {

TEST(DataLogFile, ReadingInPiecesEqualsReadingAtOnce) {
  orvtest::TempDir dir;
  logtest::LogBuilder b;
  b.Add(logtest::Record{0});
  b.Ramp(2100, 777, 3);  // past the first 4 MB piece
  ASSERT_TRUE(b.Write(dir.File("long.dl")));
  datalog::DataLogData streamed, whole;
  datalog::ReadInfo info;
  const ChannelId shown[] = {5, 140, 269};
  streamed.SetSeriesToPrepare(shown);
  ASSERT_EQ(streamed.ReadFile(dir.File("long.dl"), true, info), datalog::ReadResult::Ok);
  ASSERT_EQ(Parse(whole, b.Build(), true, info), datalog::ReadResult::Ok);
  ASSERT_EQ(streamed.Count(), 2101);
  EXPECT_EQ(streamed.StartTime(), 777);
  for (ChannelId k : {1, 2, 5, 29, 140, 200, 269}) {
    const auto a = streamed.Values(k), c = whole.Values(k);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), c.begin(), c.end())) << k;
  }
  EXPECT_EQ(streamed.Value(269, 2100), 269.0f + 2099.0f);
  EXPECT_EQ(streamed.LargestRpm(), 2.0f + 2099.0f);
}

TEST(DataLogFile, SeriesReadTogetherFollowCutsPaddingAndComputedResults) {
  // The time and the shown channels are read into one block: cutting,
  // padding, a computed series and saving treat them as any other series.
  orvtest::TempDir dir;
  constexpr int kSamples = 9000;  // read on several threads
  ASSERT_TRUE(logtest::LogBuilder().Ramp(kSamples).Write(dir.File("long.dl")));
  DataLogData d;
  ReadInfo info;
  const ChannelId shown[] = {2, 7, 150};
  d.SetSeriesToPrepare(shown);
  ASSERT_EQ(d.ReadFile(dir.File("long.dl"), true, info), ReadResult::Ok);
  d.DropFront(100);  // start point
  d.KeepUpTo(kSamples - 301);  // end point
  ASSERT_EQ(d.Count(), kSamples - 300);
  EXPECT_EQ(d.Value(7, 0), 7.0f + 100.0f);
  EXPECT_EQ(d.Value(8, 0), 8.0f + 100.0f);  // read after the cut
  EXPECT_EQ(d.Values(150).size(), std::size_t(kSamples - 300));
  d.SetComputedSeries(2, std::vector<float>(std::size_t(d.Count()), 5.0f));
  d.SetLength(kSamples);  // a longer comparison: padded
  for (ChannelId k : {1, 7, 150}) {
    EXPECT_EQ(d.Values(k).size(), std::size_t(kSamples)) << k;
    EXPECT_EQ(d.Value(k, kSamples - 1), datalog::kMissing) << k;
  }
  EXPECT_EQ(d.Value(150, kSamples - 301), 150.0f + kSamples - 201);
  EXPECT_FLOAT_EQ(d.Value(1, 1), 1.01f);  // the times keep their values
  EXPECT_EQ(d.Value(2, 3), 5.0f);
  d.SetLength(0);
  ASSERT_TRUE(d.Save(dir.File("cut.dl")));
  DataLogData back;
  ASSERT_EQ(back.ReadFile(dir.File("cut.dl"), true, info), ReadResult::Ok);
  ASSERT_EQ(back.Count(), kSamples - 300);
  for (int i : {0, 1234, kSamples - 301}) {
    EXPECT_EQ(back.Value(7, i), 7.0f + 100.0f + float(i)) << i;
    EXPECT_EQ(back.Value(2, i), 5.0f) << i;
  }
}

}  // namespace
