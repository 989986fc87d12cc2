// The data-log document: opening and its messages, the comparison log, the
// time edits, saving, channels and the reads of the Global Folder's pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "shared/settings/prefs.h"
#include "configdoc/io_records.h"
#include "log_builder.h"
#include "logs/csvexport.h"
#include "logs/datalogdoc.h"
#include "platform/core/input_file.h"
#include "platform/core/numbers.h"
#include "platform/core/safe_name.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

using namespace logtest;

// Records every hint a document's views get.
struct HintLog : CViewBase {
  std::vector<std::intptr_t> hints;
  void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { hints.push_back(hint); }
};

class LogDoc : public ::testing::Test {
 protected:
  LogDoc() {
    orv::EnsureProgramFolders();  // the preferences file lives there
    Prefs().Load();
    doc.SetAutoDelete(false);
    doc.SetPromptService(&prompts);
    doc.AddView(&views);
    folder.AddView(&folderViews);
    CDataLogDoc::SetActiveDocumentProvider([this] { return &folder; });
  }
  ~LogDoc() override {
    CDataLogDoc::SetActiveDocumentProvider(nullptr);
    Prefs().SetLogfileVersionWarning(true);
  }
  std::string Write(const std::string& name, const LogBuilder& b) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(b.Write(path));
    return path;
  }
  // A log of n records, 10 ms apart; channel k of sample i holds k + i.
  std::string Ramp(const std::string& name, int n) { return Write(name, LogBuilder().Ramp(n)); }
  std::vector<float> Times(const datalog::DataLogData& d) { return {d.Values(1).begin(), d.Values(1).end()}; }

  orvtest::TempDir dir;
  orvtest::ScriptedPrompts prompts;
  CDataLogDoc doc;
  HintLog views;
  CDocument folder;
  HintLog folderViews;
};

TEST_F(LogDoc, OpensWithTheReadersMessages) {
  // Wrong magic: the file is refused with an empty caption.
  LogBuilder bad;
  bad.Header()[0] = 0;
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgBadMagic);
  EXPECT_FALSE(doc.OnOpenDocument(Write("bad.dl", bad)));
  EXPECT_EQ(prompts.Messages().back().caption, "");
  EXPECT_FALSE(doc.Log().IsLoaded());

  // Shorter than header and snapshot: a clear refusal.
  Bytes shortFile = LogBuilder().Build();
  shortFile.resize(5000);
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("short.dl"), std::string(shortFile.begin(), shortFile.end())));
  prompts.Answer(orv::IDOK, "too short");
  EXPECT_FALSE(doc.OnOpenDocument(dir.File("short.dl")));
  EXPECT_EQ(prompts.Messages().back().caption, CDataLogDoc::kCaptionInvalidLogfile);

  // An unknown version is read as version 3 after its message.
  prompts.Answer(orv::IDOK, "does not recognize");
  ASSERT_TRUE(doc.OnOpenDocument(Write("v9.dl", LogBuilder(9).Ramp(4))));
  EXPECT_EQ(prompts.Messages().back().caption, CDataLogDoc::kCaptionUnrecognisedVersion);
  EXPECT_EQ(doc.Log().Count(), 4);
  EXPECT_FALSE(doc.IsModified());

  // A converted log warns (when the preference says so) and is modified.
  Prefs().SetLogfileVersionWarning(true);
  prompts.Answer(orv::IDOK, "This warning may be turned off in the preferences window.");
  ASSERT_TRUE(doc.OnOpenDocument(Write("v1.dl", LogBuilder(1).Ramp(2))));
  EXPECT_EQ(prompts.Messages().back().caption, "V1 Logfile");
  EXPECT_TRUE(doc.IsConverted());
  EXPECT_TRUE(doc.IsModified());
  Prefs().SetLogfileVersionWarning(false);
  doc.SetModifiedFlag(false);
  ASSERT_TRUE(doc.OnOpenDocument(Write("v2.dl", LogBuilder(2).Ramp(2))));
  EXPECT_EQ(prompts.Messages().size(), 4u);
  // Every open tells the active Global Folder (overlay hint 4).
  EXPECT_EQ(folderViews.hints.back(), CDataLogDoc::kConfigHintOverlay);
  EXPECT_EQ(views.hints.back(), kDataLogHintRange);
}

// The viewer's template lets the document start reading while it makes the
// frame (PrepareOpen, then OnOpenDocument): the same log, or the same refusal.
TEST_F(LogDoc, AReadBegunBeforeTheFrameEndsAsAPlainOpen) {
  constexpr int kSamples = 9000;  // read in pieces on several threads
  const std::string path = Ramp("long.dl", kSamples);
  CDataLogDoc plain;
  plain.SetAutoDelete(false);
  ASSERT_TRUE(plain.OnOpenDocument(path));
  doc.PrepareOpen(path);
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.GetPathName(), path);
  ASSERT_EQ(doc.Log().Count(), kSamples);
  EXPECT_EQ(doc.Log().StartTime(), plain.Log().StartTime());
  EXPECT_EQ(doc.GetZoomEnd(), kSamples - 1);
  const orv::cfg::ImageView header = doc.Log().Header(), snapshot = doc.Log().Snapshot();
  EXPECT_TRUE(std::equal(header.data(), header.data() + header.size(), plain.Log().Header().data()));
  EXPECT_TRUE(std::equal(snapshot.data(), snapshot.data() + snapshot.size(), plain.Log().Snapshot().data()));
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) {
    const std::span<const float> got = doc.Log().Values(id), want = plain.Log().Values(id);
    ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << id;
    EXPECT_EQ(doc.ChannelStat(0, id).average, plain.ChannelStat(0, id).average) << id;
  }
  const std::span<const std::int32_t> status = doc.Log().Statuses(30);
  EXPECT_TRUE(std::equal(status.begin(), status.end(), plain.Log().Statuses(30).begin()));

  // Refusals: the message of a plain open, nothing loaded. The records of
  // "fail.dl" fail to read after its header and snapshot were read.
  LogBuilder badMagic;
  badMagic.Header()[0] = 0;
  Bytes shortFile = LogBuilder().Build();
  shortFile.resize(5000);
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("short.dl"), std::string(shortFile.begin(), shortFile.end())));
  orv::SimulateReadFailure("fail.dl", EIO, datalog::kRecordsOffset + 100 * datalog::kRecordSize);
  prompts.AnswerAnyWith(orv::IDOK);
  for (const std::string& refused : {Write("magic.dl", badMagic), dir.File("short.dl"), Ramp("fail.dl", kSamples),
                                     dir.File("missing.dl")}) {
    SCOPED_TRACE(refused);
    CDataLogDoc first, early;
    for (CDataLogDoc* d : {&first, &early}) {
      d->SetAutoDelete(false);
      if (d == &early) d->PrepareOpen(refused);
      EXPECT_FALSE(d->OnOpenDocument(refused));
      EXPECT_FALSE(d->Log().IsLoaded());
      EXPECT_EQ(d->GetDisplayLength(), 0);
    }
    const std::vector<orvtest::ScriptedPrompts::Message>& said = prompts.Messages();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 1].text, said[said.size() - 2].text);
    EXPECT_EQ(said[said.size() - 1].caption, said[said.size() - 2].caption);
  }
  EXPECT_NE(prompts.Messages().back().text.find("It does not exist."), std::string::npos);
  EXPECT_NE(prompts.Messages()[prompts.Messages().size() - 3].text.find("Input/output error"), std::string::npos);
  orv::SimulateReadFailure("", 0);

  // A read begun for one path and never taken up: another path opens as
  // asked; closing or deleting the document waits for the read it began.
  const std::string other = Ramp("other.dl", 10);
  doc.PrepareOpen(path);
  ASSERT_TRUE(doc.OnOpenDocument(other));
  EXPECT_EQ(doc.Log().Count(), 10);
  doc.PrepareOpen(path);
  doc.DeleteContents();
  EXPECT_FALSE(doc.Log().IsLoaded());
  auto* gone = new CDataLogDoc;
  gone->PrepareOpen(path);
  gone->OnCloseDocument();  // deletes it
  CDataLogDoc dropped;
  dropped.PrepareOpen(path);
}

TEST_F(LogDoc, AVersion2LogAfterAFilledVersion3ShowsZerosWhereItCarriesNothing) {
  LogBuilder full;
  for (std::size_t i = 800; i < datalog::kHeaderSize; ++i) full.Header()[i] = 0x5A;
  ASSERT_TRUE(doc.OnOpenDocument(Write("full.dl", full.Ramp(2))));
  Prefs().SetLogfileVersionWarning(false);
  LogBuilder v2(2);
  PutU32(v2.Header(), 536, 0x20240102);  // date code
  ASSERT_TRUE(doc.OnOpenDocument(Write("v2.dl", v2.Ramp(2))));
  const auto h = doc.Log().Header();
  EXPECT_EQ(h.U32(datalog::header::kDateCode), 0x20240102u);
  EXPECT_EQ(h.U32(datalog::header::kTrack + 100), 0u);    // beyond the 68 bytes version 2 carries
  EXPECT_EQ(h.U32(datalog::header::kMisc1), 0u);          // an area version 2 does not carry
  EXPECT_EQ(h.U32(datalog::kHeaderSize - 4), 0u);
}

TEST_F(LogDoc, DlzOpensAsTheDlBesideIt) {
  const Bytes dlz = EncodeDlz(LogBuilder().Ramp(12).Build());
  const std::string path = dir.File("Track Day.DLZ");
  ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(dlz.begin(), dlz.end())));
  ASSERT_TRUE(doc.OnOpenDocument(path));
  doc.SetPathName(path);  // as the template does after the open
  EXPECT_EQ(doc.GetPathName(), dir.File("Track Day.dl"));
  EXPECT_EQ(doc.Log().Count(), 12);
  EXPECT_TRUE(orv::FileExists(dir.File("Track Day.dl")));
  // A ".dlz" that cannot be read is not passed over in silence.
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgOpenError);
  EXPECT_FALSE(doc.OnOpenDocument(dir.File("gone.dlz")));
}

TEST_F(LogDoc, ComparisonRefusalsPaddingAndClosing) {
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("log.dl", 5)));
  // Not version 3: refused, no comparison stays.
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgNotV3);
  EXPECT_FALSE(doc.LoadComparisonLog(Write("old.dl", LogBuilder(2).Ramp(3))));
  EXPECT_EQ(prompts.Messages().back().caption, CDataLogDoc::kCaptionNotV3);
  EXPECT_FALSE(doc.IsComparisonLoaded());
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgOpenError);
  EXPECT_FALSE(doc.LoadComparisonLog(dir.File("missing.dl")));

  // A longer comparison pads the log with the missing value.
  ASSERT_TRUE(doc.LoadComparisonLog(Ramp("cmp.dl", 8)));
  EXPECT_EQ(doc.GetDisplayLength(), 8);
  EXPECT_EQ(doc.GetZoomEnd(), 7);
  for (ChannelId k : {1, 2, 269}) {
    ASSERT_EQ(doc.Log().Values(k).size(), 8u);
    EXPECT_EQ(doc.Log().Values(k)[4], static_cast<float>(k == 1 ? 0.04 : k + 4)) << k;
    EXPECT_EQ(doc.Log().Values(k)[5], datalog::kMissing) << k;
    EXPECT_EQ(doc.Log().Statuses(k)[7], -999999) << k;
  }
  EXPECT_EQ(doc.Comparison().Values(2)[7], 9.0f);

  // Time edits on the padding do nothing.
  doc.SetCursor(6, 0, false);
  doc.SetZeroTime();
  EXPECT_FALSE(doc.IsModified());

  // Closing a modified comparison asks; the display length returns and a
  // cursor beyond it goes.
  doc.NudgeComparison(3);
  EXPECT_NEAR(doc.Comparison().Values(1)[1], 0.31f, 1e-6);
  prompts.Answer(orv::IDNO, CDataLogDoc::kMsgSaveComparison);
  doc.CloseComparison();
  EXPECT_EQ(prompts.Messages().back().caption, CDataLogDoc::kCaptionSaveComparison);
  EXPECT_EQ(doc.GetDisplayLength(), 5);
  EXPECT_EQ(doc.Log().Values(30).size(), 5u);
  EXPECT_EQ(doc.GetCursorSample(), -1);

  // Saved on Yes, to its own path.
  ASSERT_TRUE(doc.LoadComparisonLog(dir.File("cmp.dl")));
  doc.SetCursor(2, 0, true);
  doc.SetComparisonZeroTime();
  EXPECT_TRUE(doc.IsComparisonModified());
  prompts.Answer(orv::IDYES, CDataLogDoc::kMsgSaveComparison);
  doc.CloseComparison();
  datalog::DataLogData saved;
  datalog::ReadInfo info;
  ASSERT_EQ(saved.ReadFile(dir.File("cmp.dl"), false, info), datalog::ReadResult::Ok);
  EXPECT_NEAR(saved.ZeroTime(), 0.02f, 1e-6);
  // ECU times are written truncated to hundredths of single-precision seconds.
  EXPECT_NEAR(saved.Values(1)[2], 0.0f, 0.0101);
}

TEST_F(LogDoc, ZeroTimeStartPointAndEndPoint) {
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("log.dl", 10)));
  doc.SetCursor(4, 0, false);
  EXPECT_EQ(folderViews.hints.back(), CDataLogDoc::kConfigHintCursor);
  doc.SetZeroTime();
  const float zero = doc.Log().ZeroTime();
  EXPECT_NEAR(zero, 0.04f, 1e-6);
  EXPECT_NEAR(doc.Log().Values(1)[4], 0.0f, 1e-6);
  EXPECT_TRUE(doc.IsModified());
  // Twice at the same sample: unchanged.
  doc.SetZeroTime();
  EXPECT_EQ(doc.Log().ZeroTime(), zero);
  EXPECT_NEAR(doc.Log().Values(1)[0], -0.04f, 1e-6);

  // End point at c keeps c + 1 samples.
  doc.SetCursor(7, 0, false);
  doc.SetEndPoint();
  EXPECT_EQ(doc.Log().Count(), 8);
  EXPECT_EQ(doc.GetDisplayLength(), 8);
  EXPECT_EQ(doc.GetCursorSample(), -1);
  EXPECT_EQ(doc.Log().Value(2, 7), 9.0f);

  // Start point at c: c becomes the first sample, at time 0.
  doc.SetCursor(3, 0, false);
  doc.SetStartPoint();
  EXPECT_EQ(doc.Log().Count(), 5);
  EXPECT_EQ(doc.Log().Value(2, 0), 5.0f);
  EXPECT_EQ(doc.Log().Value(1, 0), 0.0f);
  EXPECT_NEAR(doc.Log().Value(1, 4), 0.04f, 1e-6);
  EXPECT_EQ(doc.Log().ZeroTime(), 0.0f);
  EXPECT_NEAR(static_cast<double>(doc.Log().StartTime()), 500003.0, 1.0);
  EXPECT_EQ(doc.GetZoomEnd(), 4);

  // Saved and opened again: the cut log with its times.
  ASSERT_TRUE(doc.OnSaveDocument(dir.File("cut.dl")));
  EXPECT_FALSE(doc.IsModified());
  CDataLogDoc again;
  again.SetAutoDelete(false);
  ASSERT_TRUE(again.OnOpenDocument(dir.File("cut.dl")));
  EXPECT_EQ(again.Log().Count(), 5);
  EXPECT_EQ(again.Log().Value(2, 0), 5.0f);
  EXPECT_NEAR(again.Log().Value(1, 4), 0.04f, 0.0101);

  // A cursor-less edit does nothing.
  doc.SetCursor(-1, -1, false);
  doc.SetStartPoint();
  doc.SetEndPoint();
  EXPECT_EQ(doc.Log().Count(), 5);
}

TEST_F(LogDoc, AutoZeroFindsTheConditionOrSaysSo) {
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("log.dl", 10)));
  doc.AutoZero(2, 1, 7.5f);  // first RPM above 7.5: sample 6 (value 8)
  EXPECT_EQ(doc.GetCursorSample(), 6);
  EXPECT_NEAR(doc.Log().Value(1, 6), 0.0f, 1e-6);
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgConditionNotFound);
  doc.AutoZero(2, 0, 0.0f);
  EXPECT_EQ(prompts.Messages().back().caption, CDataLogDoc::kCaptionAutoZeroFailed);
}

TEST_F(LogDoc, AFailedSaveSaysSoAndKeepsTheEdits) {
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("log.dl", 3)));
  doc.SetCursor(1, 0, false);
  doc.SetZeroTime();
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgCannotSave);
  EXPECT_FALSE(doc.DoSave(dir.File("no such folder/log.dl")));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(LogDoc, DefaultAxesFormatsUnitsAndAvailability) {
  LogBuilder b;
  b.Add(Record{100}.Value(2, 10000.0f).Value(29, 300.0f));
  ASSERT_TRUE(doc.OnOpenDocument(Write("a.dl", b)));
  EXPECT_EQ(doc.GetDefaultAxisMax(2), 10000.0f);
  EXPECT_EQ(doc.GetDefaultAxisMax(29), 300.0f);
  LogBuilder high;
  high.Add(Record{100}.Value(2, 10000.5f).Value(29, 301.0f));
  ASSERT_TRUE(doc.OnOpenDocument(Write("b.dl", high)));
  EXPECT_EQ(doc.GetDefaultAxisMax(2), 15000.0f);
  EXPECT_EQ(doc.GetDefaultAxisMax(57), 520.0f);
  for (ChannelId on : {38, 44, 50}) {
    EXPECT_EQ(doc.GetDefaultAxisMin(on), 0.0f);
    EXPECT_EQ(doc.GetDefaultAxisMax(on), 1.0f);
  }
  EXPECT_EQ(doc.GetDefaultAxisMin(1), -1000000.0f);
  EXPECT_EQ(doc.GetDefaultAxisMin(200), -10000.0f);
  EXPECT_EQ(doc.FormatChannelValue(69), "%.1f%%");
  EXPECT_EQ(doc.FormatChannelValue(2), std::string(ChannelDisplayFormats[1]));
  EXPECT_EQ(doc.GetChannelName(0), "--------------");
  EXPECT_EQ(doc.GetChannelName(130), "Input #3");
  EXPECT_EQ(doc.GetChannelName(210), "Output #3");
  EXPECT_EQ(doc.GetChannelName(300), "Unknown Channel 300");
  EXPECT_EQ(doc.FormatChannelValue(300), "");

  // Formats and names of inputs and outputs come from the snapshot.
  LogBuilder io;
  Bytes& s = io.Snapshot();
  auto input = [&](int n) { return datalog::snapshot::kInputs + static_cast<std::size_t>(n - 1) * 268; };
  auto output = [&](int n) { return datalog::snapshot::kOutputs + static_cast<std::size_t>(n - 1) * 1452; };
  PutText(s, input(1) + 4, "Fuel Press");
  PutText(s, input(1) + 104, "%");
  PutText(s, input(1) + 110, "%.2f");
  PutU32(s, input(1) + 48, 1);
  PutText(s, input(2) + 110, "%s");  // not a number format
  PutText(s, input(2) + 104, "psi");
  PutU32(s, input(3) + 60, 16);  // a switch input
  PutU32(s, output(1) + 60, 512);
  PutU32(s, output(1) + 288, 1);
  PutU32(s, output(2) + 60, 1024);
  PutU32(s, output(3) + 48, 1);
  ASSERT_TRUE(doc.OnOpenDocument(Write("io.dl", io.Ramp(1))));
  const struct {
    ChannelId id;
    const char* format;
    const char* units;
  } formats[] = {{128, "%.2f%%", "%"},   {129, "%.1fpsi", "psi"},  {130, "%.0f", ""},
                 {208, "%.1f%%", "%"},   {209, "%.2f msec", "msec"}, {210, "%.0f", ""}};
  for (const auto& f : formats) {
    EXPECT_EQ(doc.FormatChannelValue(f.id), f.format) << f.id;
    EXPECT_EQ(doc.GetChannelUnits(f.id), f.units) << f.id;
  }
  EXPECT_EQ(doc.GetChannelName(128), "Fuel Press");
  EXPECT_TRUE(doc.IsChannelValid(128));
  EXPECT_FALSE(doc.IsChannelValid(129));
  EXPECT_TRUE(doc.IsChannelValid(210));
  EXPECT_FALSE(doc.IsChannelValid(209));
}

TEST_F(LogDoc, AvailabilityByFeatureWords) {
  struct Case {
    std::vector<std::pair<std::size_t, std::int32_t>> words;
    std::vector<ChannelId> on, off;
  };
  const Case cases[] = {
      {{}, {1, 2, 22, 37, 49, 50, 116, 127}, {0, 8, 24, 26, 39, 48, 55, 69, 90, 96, 106, 115, 128, 208, 270}},
      {{{0, 1}, {112, 4}, {124, 1}}, {56, 57, 59, 60, 62, 67}, {55, 58, 61}},
      {{{0, 1}, {112, 3}}, {58}, {55, 56, 59}},
      {{{4, 1}, {168, 1}}, {69, 71, 72}, {70}},
      {{{8, 1}, {192, 1}}, {76, 90, 91}, {75, 77}},
      {{{12, 1}}, {48, 96, 103}, {}},
      {{{80, 1}}, {48}, {96}},
      {{{20, 1}, {264, 1}}, {106, 110, 113, 114}, {}},
      {{{20, 1}}, {109, 112}, {110, 111, 113}},
      {{{40, 1}}, {}, {8, 9}},
      {{{40, 2}, {48, 1}, {92, 1}}, {8, 9, 40, 24, 25}, {39, 41}},
  };
  int n = 0;
  for (const Case& c : cases) {
    LogBuilder b;
    for (auto [at, v] : c.words) PutU32(b.Snapshot(), at, static_cast<std::uint32_t>(v));
    ASSERT_TRUE(doc.OnOpenDocument(Write("f" + std::to_string(n++) + ".dl", b.Ramp(1))));
    for (ChannelId id : c.on) EXPECT_TRUE(doc.IsChannelValid(id)) << "case " << n << " id " << id;
    for (ChannelId id : c.off) EXPECT_FALSE(doc.IsChannelValid(id)) << "case " << n << " id " << id;
  }
}

TEST_F(LogDoc, ViewsPanelsAndStartTimes) {
  EXPECT_EQ(doc.Settings().views[2].name, "View #3");
  EXPECT_EQ(doc.Settings().views[2].entries[0].channel, 33);
  EXPECT_FALSE(doc.Settings().axes[1].autoscale);  // RPM has a fixed default range
  EXPECT_TRUE(doc.Settings().axes[0].autoscale);
  EXPECT_EQ(doc.NextView(1), 1);
  EXPECT_EQ(doc.NextView(-1), 0);
  EXPECT_EQ(doc.NextView(-1), 7);
  for (int v = 1; v < 8; ++v)
    for (auto& s : doc.Settings().views[static_cast<std::size_t>(v)].entries) s.channel = 0;
  doc.NextView(1);
  EXPECT_EQ(doc.GetCurrentView(), 0);
  EXPECT_EQ(doc.NextView(1), 0);  // passes over the empty views 1-7
  doc.Settings().views[4].entries[2].channel = 270;  // no channel: still an empty view
  EXPECT_EQ(doc.NextView(1), 0);

  auto& view0 = doc.Settings().views[0].entries;
  view0[3].panel = 4;
  view0[5].panel = 2;
  view0[9].panel = 7;  // outside 0-4: left out
  std::array<int, 16> order;
  EXPECT_EQ(doc.GetPanelOrder(order), 15);
  EXPECT_EQ(order[12], 15);
  EXPECT_EQ(order[13], 5);
  EXPECT_EQ(order[14], 3);
  EXPECT_EQ(order[15], -1);
  EXPECT_EQ(doc.CountPanelSlots(0), 13);
  EXPECT_EQ(doc.CountPanelSlots(4), 1);

  LogBuilder b;
  b.Add(Record{0}).Add(Record{(13 * 3600 + 5 * 60 + 9) * 100LL + 86400LL * 100 * 20000 + 7});
  ASSERT_TRUE(doc.OnOpenDocument(Write("t.dl", b)));
  EXPECT_EQ(doc.GetStartTimeText(), "Start Time: 13:05:09.07");
}

}  // namespace

// ---- Math channels ----------------------------------------------------------------

TEST_F(LogDoc, MathChannelsSubstituteEvaluateAndResetTheirInputs) {
  LogBuilder b;
  b.Add(Record().Value(2, 3500.0f).Value(5, -2.5f)).Add(Record().Value(2, 1200.0f).Value(5, 4.0f));
  auto& math = doc.Settings().math;
  math[0] = {"Krpm", "[002]/1000"};
  math[1] = {"Same", "[2]/1000"};
  math[3] = {"NoFormula", ""};
  math[4] = {"", "[002]"};
  math[5] = {"Open", "[002"};
  math[6] = {"Range", "[270]+1"};
  math[8] = {"Inf", "1/([005]+2.5)"};
  math[9] = {"Neg", "-[005]"};
  doc.Settings().axes[197].autoscale = false;
  ASSERT_TRUE(doc.OnOpenDocument(Write("m.dl", b)));

  EXPECT_FLOAT_EQ(doc.Log().Values(198)[0], 3.5f);
  EXPECT_FLOAT_EQ(doc.Log().Values(198)[1], 1.2f);
  EXPECT_EQ(doc.Log().Values(199)[0], doc.Log().Values(198)[0]);  // [2] and [002] name one channel
  EXPECT_EQ(doc.Log().Statuses(198)[0], 0);
  EXPECT_FLOAT_EQ(doc.Log().Values(207)[0], 2.5f);  // -2.5 enters as (-2.500000)
  EXPECT_TRUE(doc.Settings().axes[197].autoscale);
  EXPECT_EQ(doc.GetChannelName(198), "Krpm");
  EXPECT_EQ(doc.FormatChannelValue(198), "%.4f");
  EXPECT_TRUE(doc.IsChannelValid(198));
  // A name without formula, or a formula without name: disabled, default name.
  for (ChannelId id : {201, 202}) {
    EXPECT_EQ(doc.GetChannelName(id), orv::FormatC("Input #%i", id - 127)) << id;
    EXPECT_FALSE(doc.IsChannelValid(id)) << id;
  }
  // A "[" without "]", a reference beyond 269, a non-finite result: missing.
  EXPECT_EQ(doc.Log().Values(203)[0], datalog::kMissing);
  EXPECT_EQ(doc.Log().Values(204)[1], datalog::kMissing);
  EXPECT_EQ(doc.Log().Values(206)[0], datalog::kMissing);
  EXPECT_FLOAT_EQ(doc.Log().Values(206)[1], 1.0f / 6.5f);

  // A math channel that was named before is reset once its name goes.
  math[0] = {};
  doc.ComputeMathChannels();
  EXPECT_EQ(doc.GetChannelName(198), "Input #71");
  EXPECT_FALSE(doc.IsChannelValid(198));
}

TEST_F(LogDoc, MathChannelsRunInOrderAndCoverTheComparison) {
  // Channel 0 reads channel 7, which reads channel 0: 0 sees the previous pass.
  auto& math = doc.Settings().math;
  math[0] = {"A", "[205]"};
  math[7] = {"B", "[198]+1"};
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("log.dl", 3)));
  EXPECT_EQ(doc.Log().Values(198)[2], 207.0f);  // the recorded channel 205
  EXPECT_EQ(doc.Log().Values(205)[2], 208.0f);
  doc.ComputeMathChannels();
  EXPECT_EQ(doc.Log().Values(198)[2], 208.0f);
  EXPECT_EQ(doc.Log().Values(205)[2], 209.0f);

  ASSERT_TRUE(doc.LoadComparisonLog(Ramp("cmp.dl", 4)));
  EXPECT_EQ(doc.Comparison().Values(198)[3], 208.0f);
  EXPECT_EQ(doc.Comparison().Values(205)[3], 209.0f);
  EXPECT_TRUE(doc.IsComparisonChannelValid(205));
}

// ---- Statistics, values at a time, nearest sample -------------------------------

TEST_F(LogDoc, OpeningBuildsOnlyTheShownChannelsAndTheRestWhenFirstAsked) {
  // Long enough to be read in pieces on several threads.
  constexpr int kSamples = 9000;
  doc.Settings().views[0].entries[4].channel = 200;  // view 1: time, 2-4, 200, 6-16
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("long.dl", kSamples)));
  ASSERT_EQ(doc.Log().Count(), kSamples);
  EXPECT_EQ(doc.Log().SeriesBuilt(), 15);  // the view's value channels, nothing else
  for (int i : {0, kSamples / 3, kSamples / 2, kSamples - 1}) {
    EXPECT_EQ(doc.Log().Value(200, i), 200.0f + static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(doc.Log().Value(1, i), 0.01f * static_cast<float>(i)) << i;
  }
  EXPECT_EQ(doc.Log().SeriesBuilt(), 15);

  // Any other channel answers as if it had been read: built once, when first asked.
  EXPECT_EQ(doc.ChannelStat(0, 150).maximum, 150.0f + kSamples - 1);
  EXPECT_EQ(doc.ChannelStat(0, 150).count, kSamples);
  EXPECT_EQ(doc.Log().Statuses(150).size(), static_cast<std::size_t>(kSamples));
  EXPECT_EQ(doc.Log().SeriesBuilt(), 16);
  EXPECT_EQ(doc.Log().Value(150, kSamples / 2), 150.0f + kSamples / 2);
  EXPECT_EQ(doc.GetDefaultAxisMax(2), 10000.0f);  // largest RPM from the records, nothing built
  EXPECT_EQ(doc.Log().LargestMap(), 29.0f + kSamples - 1);
  EXPECT_EQ(doc.Log().SeriesBuilt(), 16);
  // The whole table still covers every channel.
  EXPECT_EQ(doc.Stats()[99].minimum, 100.0f);
  EXPECT_EQ(doc.Log().SeriesBuilt(), 268);
}

TEST_F(LogDoc, StatisticsLeaveOutMissingSamplesAndCoverTheZoomEnds) {
  // Channel 3 all negative, channel 4 rising; channel 6 missing at sample 1.
  LogBuilder b;
  const float c3[] = {-5.0f, -2.0f, -9.0f, -4.0f};
  for (int i = 0; i < 4; ++i)
    b.Add(Record{500000 + i * 10}.Value(3, c3[i]).Value(4, 10.0f * i).Value(6, i == 1 ? datalog::kMissing : 2.0f));
  ASSERT_TRUE(doc.OnOpenDocument(Write("s.dl", b)));
  const ChannelStatsTable& st = doc.Stats();
  EXPECT_EQ(st[2].maximum, -2.0f);
  EXPECT_EQ(st[2].minimum, -9.0f);
  EXPECT_EQ(st[2].average, -5.0f);
  EXPECT_FLOAT_EQ(st[2].deviation, std::sqrt(6.5f));
  EXPECT_EQ(st[3].delta, -30.0f);                 // start - end
  EXPECT_FLOAT_EQ(st[3].slope, 30.0f / 0.3f);     // rising: positive
  EXPECT_FLOAT_EQ(st[0].slope, 1.0f);             // the time channel
  EXPECT_EQ(st[5].count, 3);
  EXPECT_EQ(st[5].average, 2.0f);
  EXPECT_EQ(st[5].deviation, 0.0f);

  // A range of one sample: slope 0; an empty range: all 0.
  ChannelStatsTable one{};
  CDataLogDoc::ComputeStats(2, 3, one, doc.Log());
  EXPECT_EQ(one[3].slope, 0.0f);
  EXPECT_EQ(one[3].count, 1);
  ChannelStatsTable none{};
  none[3].maximum = 7.0f;
  CDataLogDoc::ComputeStats(2, 2, none, doc.Log());
  EXPECT_EQ(none[3].maximum, 0.0f);
  EXPECT_EQ(none[3].minimum, 0.0f);
  EXPECT_EQ(none[3].count, 0);
  // Update Stats over zoom 1..2 includes both ends.
  ChannelStatsTable zoom{};
  CDataLogDoc::ComputeStats(1, 2 + 1, zoom, doc.Log());
  EXPECT_EQ(zoom[3].start, 10.0f);
  EXPECT_EQ(zoom[3].end, 20.0f);
  EXPECT_EQ(zoom[3].count, 2);

  // Worked out on first use: the document's range, a channel at a time;
  // math channels recomputed later keep the whole log.
  doc.UpdateStatsRange(0, 1, 3);
  EXPECT_EQ(doc.ChannelStat(0, 4).start, 10.0f);
  EXPECT_EQ(doc.ChannelStat(0, 4).count, 2);
  doc.Settings().math[0] = {"Double", "[4]*2"};
  doc.ComputeMathChannels();
  EXPECT_EQ(doc.ChannelStat(0, DataLogViewSettings::kFirstMathChannel).count, 4);
  EXPECT_EQ(doc.ChannelStat(0, DataLogViewSettings::kFirstMathChannel).end, 60.0f);
  EXPECT_EQ(doc.Stats()[3].count, 2);
  EXPECT_EQ(doc.ChannelStat(0, 270).count, 0);
}

TEST(LogStatistics, LongSeriesOfLargeValuesKeepTheirAverageAndDeviation) {
  // 9007 samples near a million: a running float sum loses the small
  // differences (an average some 20 off, a deviation ten times too large).
  orvtest::TempDir dir;
  constexpr int kSamples = 9007;
  LogBuilder b;
  double sum = 0;
  for (int i = 0; i < kSamples; ++i) {
    b.Add(Record{500000 + i}.Value(150, 1.0e6f + float(i % 7)));
    sum += 1.0e6 + i % 7;
  }
  const double mean = sum / kSamples;
  double squares = 0;
  for (int i = 0; i < kSamples; ++i) squares += (1.0e6 + i % 7 - mean) * (1.0e6 + i % 7 - mean);
  ASSERT_TRUE(b.Write(dir.File("large.dl")));
  datalog::DataLogData d;
  datalog::ReadInfo info;
  ASSERT_EQ(d.ReadFile(dir.File("large.dl"), true, info), datalog::ReadResult::Ok);
  const ChannelStats st = CDataLogDoc::ComputeChannelStats(0, kSamples, 150, d);
  EXPECT_NEAR(st.average, mean, 0.07);  // a float's step at a million
  EXPECT_NEAR(st.deviation, std::sqrt(squares / kSamples), 1e-4);
  EXPECT_EQ(st.minimum, 1.0e6f);
  EXPECT_EQ(st.maximum, 1.0e6f + 6.0f);
}

TEST(LogStatistics, TakenWhileReadingEqualThoseOfTheHeldSeries) {
  // The shown channels are tallied as their records are read (in blocks, on
  // several threads for a long log); the figures must be those made from the
  // series afterwards, whatever the log's length: empty, one record, a last
  // block cut short, and past the size read in pieces.
  orvtest::TempDir dir;
  const ChannelId shown[] = {2, 7, 150};
  for (const int n : {0, 1, 2 * datalog::kTallyBlock + 7, 9007}) {
    SCOPED_TRACE(n);
    LogBuilder b;
    for (int i = 0; i < n; ++i) {
      Record r{500000 + i};
      r.Value(2, 1000.0f + 900.0f * std::sin(0.01f * float(i)));
      r.Value(7, i % 37 == 5 ? datalog::kMissing : 0.1f * float(i % 1013) - 40.0f);  // some missing
      r.Value(150, 1.0e6f + float(i % 7));  // large, hardly varying: cancellation shows here
      b.Add(std::move(r));
    }
    const std::string path = dir.File("t" + std::to_string(n) + ".dl");
    ASSERT_TRUE(b.Write(path));
    datalog::DataLogData streamed, held;
    datalog::ReadInfo info;
    streamed.SetSeriesToPrepare(shown);
    ASSERT_EQ(streamed.ReadFile(path, true, info), datalog::ReadResult::Ok);
    ASSERT_EQ(held.ReadFile(path, true, info), datalog::ReadResult::Ok);
    ASSERT_EQ(streamed.Count(), n);
    for (ChannelId id : shown) {
      SCOPED_TRACE(id);
      if (n > 0) {
        const datalog::SeriesTally* t = streamed.ReadTally(id);
        ASSERT_NE(t, nullptr);
        const datalog::SeriesTally h = datalog::TallySeries(held.Values(id), 0, n);
        EXPECT_EQ(t->count, h.count);
        EXPECT_EQ(t->minimum, h.minimum);
        EXPECT_EQ(t->maximum, h.maximum);
        EXPECT_EQ(t->mean, h.mean);
        EXPECT_EQ(t->squares, h.squares);
        // And right: against a plain double pass over the samples.
        double sum = 0, squares = 0;
        int count = 0;
        float low = 1e30f, high = -1e30f;
        for (float x : held.Values(id).first(std::size_t(n)))
          if (x != datalog::kMissing) sum += x, ++count, low = std::min(low, x), high = std::max(high, x);
        EXPECT_EQ(t->minimum, low);
        EXPECT_EQ(t->maximum, high);
        for (float x : held.Values(id).first(std::size_t(n)))
          if (x != datalog::kMissing) squares += (x - sum / count) * (x - sum / count);
        EXPECT_EQ(t->count, count);
        EXPECT_NEAR(t->mean, sum / count, 1e-9 * std::fabs(sum / count));
        EXPECT_NEAR(t->squares, squares, 1e-9 * squares + 1e-9);
      }
      const ChannelStats a = CDataLogDoc::ComputeChannelStats(0, n, id, streamed);
      const ChannelStats c = CDataLogDoc::ComputeChannelStats(0, n, id, held);
      EXPECT_EQ(a.minimum, c.minimum);
      EXPECT_EQ(a.maximum, c.maximum);
      EXPECT_EQ(a.average, c.average);
      EXPECT_EQ(a.deviation, c.deviation);
      EXPECT_EQ(a.start, c.start);
      EXPECT_EQ(a.end, c.end);
      EXPECT_EQ(a.count, c.count);
      EXPECT_EQ(a.slope, c.slope);
    }
    if (n < 3) continue;
    // Cut at either end, or replaced: the tally taken while reading is no
    // longer the series'.
    streamed.DropFront(1);
    held.DropFront(1);
    EXPECT_EQ(streamed.ReadTally(7), nullptr);
    EXPECT_EQ(CDataLogDoc::ComputeChannelStats(0, n - 1, 7, streamed).average,
              CDataLogDoc::ComputeChannelStats(0, n - 1, 7, held).average);
    datalog::DataLogData kept;
    kept.SetSeriesToPrepare(shown);
    ASSERT_EQ(kept.ReadFile(path, true, info), datalog::ReadResult::Ok);
    kept.KeepUpTo(n - 2);
    EXPECT_EQ(kept.ReadTally(150), nullptr);
    kept.SetSeriesToPrepare(shown);
    ASSERT_EQ(kept.ReadFile(path, true, info), datalog::ReadResult::Ok);
    kept.SetComputedSeries(2, std::vector<float>(std::size_t(n), 3.0f));
    EXPECT_EQ(kept.ReadTally(2), nullptr);
    EXPECT_EQ(CDataLogDoc::ComputeChannelStats(0, n, 2, kept).average, 3.0f);
    EXPECT_NE(kept.ReadTally(7), nullptr);
  }
}

TEST_F(LogDoc, InterpolationAndNearestSample) {
  const std::vector<float> t = {1.0f, 2.0f, 4.0f};
  const std::vector<float> v = {10.0f, 20.0f, 40.0f};
  const std::vector<std::int32_t> s = {1, 2, 3};
  struct Case {
    float time;
    float value;
    std::int32_t status;
  };
  for (const Case& c : {Case{0.5f, datalog::kMissing, 0}, Case{1.5f, 15.0f, 1}, Case{3.0f, 30.0f, 2},
                        Case{4.0f, 40.0f, 3}, Case{4.5f, datalog::kMissing, 0}, Case{1.0f, 10.0f, 1}}) {
    float value = 0.0f;
    std::int32_t status = -1;
    InterpolateAtTime(c.time, 3, t, v, s, value, status);
    EXPECT_FLOAT_EQ(value, c.value) << c.time;
    EXPECT_EQ(status, c.status) << c.time;
  }

  // Samples 10 ms apart; a longer comparison pads the log, but the nearest
  // sample stays among the log's own.
  ASSERT_TRUE(doc.OnOpenDocument(Ramp("log.dl", 3)));
  EXPECT_EQ(doc.NearestComparisonSample(0.0f), -1);
  ASSERT_TRUE(doc.LoadComparisonLog(Ramp("cmp.dl", 6)));
  for (auto [time, sample] : {std::pair{-1.0f, 0}, {0.0049f, 0}, {0.0051f, 1}, {0.015f, 1}, {0.02f, 2}, {0.05f, 2}})
    EXPECT_EQ(doc.NearestSample(time), sample) << time;
  EXPECT_EQ(doc.NearestComparisonSample(0.05f), 5);
  EXPECT_EQ(doc.NearestComparisonSample(0.0351f), 4);
}

TEST_F(LogDoc, ValueTexts) {
  LogBuilder b;
  b.Ramp(2);
  // Input 1 a switch input; output 1 PWM, output 2 not.
  PutU32(b.Snapshot(), datalog::snapshot::kInputs + io_item::kStyle, IO_STYLE_GROUND);
  PutU32(b.Snapshot(), datalog::snapshot::kInputs + io_item::kEnable, 1);
  PutU32(b.Snapshot(), datalog::snapshot::kOutputs + io_item::kStyle, IO_STYLE_PWM_PLUS);
  ASSERT_TRUE(doc.OnOpenDocument(Write("v.dl", b)));
  std::string text = "x";
  EXPECT_FALSE(doc.FormatValueText(0, 1.0f, 0, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(doc.FormatValueText(270, 1.0f, 0, text));
  EXPECT_TRUE(doc.FormatValueText(2, datalog::kMissing, 0, text));
  EXPECT_EQ(text, "-");
  EXPECT_TRUE(doc.FormatValueText(128, 1.0f, 0, text));
  EXPECT_EQ(text, "");  // a switch input shows its state alone
  EXPECT_TRUE(doc.FormatValueText(209, 1.0f, 0, text));
  EXPECT_EQ(text, "");  // an output that is not PWM
  EXPECT_TRUE(doc.FormatValueText(208, 12.345f, 0, text));
  EXPECT_EQ(text, "12.35 msec");
}

// ---- CSV export ---------------------------------------------------------------------

struct ProgressLog : IDataLogProgress {
  std::vector<std::string>* events;
  explicit ProgressLog(std::vector<std::string>* e) : events(e) {}
  void Start(const std::string& caption, const std::string& info, int maximum) override {
    events->push_back(caption + "|" + info + "|" + std::to_string(maximum));
  }
  void SetPos(int position) override { events->push_back(std::to_string(position)); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size());  // every line ends with a line feed
  return lines;
}

TEST_F(LogDoc, CsvExportNamesHeadersValuesAndFailures) {
  std::vector<std::string> events;
  CDataLogDoc::SetProgressFactory([&events] { return std::make_unique<ProgressLog>(&events); });
  ASSERT_TRUE(std::filesystem::create_directories(dir.File("runs.dl")));
  const std::string log = Ramp("runs.dl/x.DL", 2);
  ASSERT_TRUE(doc.OnOpenDocument(log));
  const std::string csv = dir.File("runs.dl/x.csv");
  prompts.ChooseFile(csv);
  EXPECT_TRUE(doc.ExportCsv());
  CDataLogDoc::SetProgressFactory(nullptr);
  ASSERT_FALSE(prompts.FileRequests().empty());
  EXPECT_EQ(prompts.FileRequests().back().fileName, csv);  // only the extension changes
  EXPECT_EQ(prompts.FileRequests().back().defaultExt, "csv");
  EXPECT_EQ(events, (std::vector<std::string>{"Data Log Export|Data System Log...|2", "1", "2"}));

  std::string text;
  ASSERT_TRUE(orv::ReadWholeFile(csv, text));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Point Number," + doc.GetChannelName(1) + ",", 0), 0u);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 269);
  EXPECT_EQ(lines[1].rfind("," + (doc.GetChannelUnits(1).empty() ? "" : "[" + doc.GetChannelUnits(1) + "]"), 0), 0u);
  EXPECT_NE(lines[1].find("[" + doc.GetChannelUnits(2) + "]"), std::string::npos);
  EXPECT_EQ(lines[2].rfind("1,0.000000,2.000000,3.000000,", 0), 0u);
  EXPECT_EQ(lines[3].rfind("2,0.010000,3.000000,", 0), 0u);
  EXPECT_EQ(std::count(lines[3].begin(), lines[3].end(), ','), 269);

  // A log without samples: the two header lines alone.
  ASSERT_TRUE(doc.OnOpenDocument(Write("empty.dl", LogBuilder())));
  prompts.ChooseFile(dir.File("empty.csv"));
  EXPECT_TRUE(doc.ExportCsv());
  ASSERT_TRUE(orv::ReadWholeFile(dir.File("empty.csv"), text));
  EXPECT_EQ(Lines(text).size(), 2u);

  // Cancelled: nothing; a file that cannot be made: the message, no file.
  prompts.ChooseFile(std::nullopt);
  EXPECT_FALSE(doc.ExportCsv());
  prompts.ChooseFile(dir.File("no/such/folder/x.csv"));
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgOpenError);
  EXPECT_FALSE(doc.ExportCsv());
  EXPECT_EQ(prompts.Messages().back().caption, orv::kAppTitle);
  EXPECT_FALSE(orv::FileExists(dir.File("no/such/folder/x.csv")));
}

namespace {

// An RFC 4180 reader written for the test, independent of the writer: rows
// end at CR LF or LF outside quotes; a quoted field ends at a lone quote and
// "" stands for one quote. A quote inside an unquoted field, or text after a
// closing quote, is a format error and ends the read with nothing.
std::optional<std::vector<std::vector<std::string>>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n) return std::nullopt;  // an unclosed quote
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') return std::nullopt;
    } else {
      while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        if (text[i] == '"') return std::nullopt;
        field += text[i++];
      }
    }
    row.push_back(std::move(field));
    field.clear();
    if (i < n && text[i] == ',') {
      ++i;
      if (i == n) row.emplace_back();
      continue;
    }
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    rows.push_back(std::move(row));
    row.clear();
  }
  return rows;
}

// The rows as a line each: the field count, then every field in hex ("-"
// for an empty one); the Python script below prints the same for a file.
std::string RowDump(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    out += std::to_string(row.size());
    for (const std::string& f : row) {
      out += ' ';
      if (f.empty()) out += '-';
      for (const unsigned char c : f) out += orv::FormatC("%02x", c);
    }
    out += '\n';
  }
  return out;
}

// Runs `script` on `csv` with python3; nothing when there is no python3.
std::optional<std::string> PythonCsvDump(const std::string& script, const std::string& csv) {
  if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) return std::nullopt;
  FILE* pipe = ::popen(("python3 '" + script + "' '" + csv + "'").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  EXPECT_EQ(::pclose(pipe), 0) << out;
  return out;
}

}  // namespace

TEST_F(LogDoc, CsvFieldsWithCommasQuotesAndLineBreaksReadBackWhole) {
  // Inputs named with every character that needs quoting, some with units
  // that do, and with control characters, which are written as "?" as on
  // screen (so every record stays one line); their values are the ramp's.
  LogBuilder b;
  b.Ramp(3);
  struct Named {
    ChannelId id;
    std::string name;
    std::string units;
  };
  const Named named[] = {{128, "Boost, Left", "a,b"},
                         {129, "Say \"Hi\"", "\"in\""},
                         {130, "Line1\nLine2", ""},
                         {131, "CR\rLF\r\nEnd", "p\tsi"},
                         {132, "\"", ""},
                         {133, "Tab\tEsc\x1b, \"q\"", "\x7f"}};
  for (const Named& k : named) {
    const std::size_t at = datalog::snapshot::kInputs +
                           static_cast<std::size_t>(*channel_id::InputIndex(k.id)) * input_record::kSize;
    PutText(b.Snapshot(), at + io_item::kName, k.name);
    PutText(b.Snapshot(), at + input_record::kUnits, k.units);
    PutU32(b.Snapshot(), at + io_item::kEnable, 1);
  }
  ASSERT_TRUE(doc.OnOpenDocument(Write("named.dl", b)));
  for (const Named& k : named) ASSERT_EQ(doc.GetChannelName(k.id), k.name);
  const std::string csv = dir.File("named.csv");
  prompts.ChooseFile(csv);
  ASSERT_TRUE(doc.ExportCsv());
  std::string text;
  ASSERT_TRUE(orv::ReadWholeFile(csv, text));

  // Fields without those characters are written as before.
  EXPECT_EQ(datalog::CsvField("RPM"), "RPM");
  EXPECT_EQ(datalog::CsvField(""), "");
  EXPECT_EQ(datalog::CsvField("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(text.rfind("Point Number," + doc.GetChannelName(1) + ",", 0), 0u);

  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);  // names, units, three samples
  EXPECT_EQ(text.find_first_of("\r\t\x1b\x7f"), std::string::npos);
  const auto rows = ParseCsv(text);
  ASSERT_TRUE(rows.has_value()) << text.substr(0, 400);
  ASSERT_EQ(rows->size(), 5u);
  for (const auto& row : *rows) EXPECT_EQ(row.size(), 270u);
  const auto& names = (*rows)[0];
  const auto& units = (*rows)[1];
  EXPECT_EQ(names[0], "Point Number");
  EXPECT_EQ(names[130], "Line1?Line2");
  EXPECT_EQ(names[133], "Tab?Esc?, \"q\"");
  EXPECT_EQ(units[131], "[p?si]");
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) {
    EXPECT_EQ(names[static_cast<std::size_t>(id)], orv::SafeName(doc.GetChannelName(id))) << id;
    const std::string u = orv::SafeName(doc.GetChannelUnits(id));
    EXPECT_EQ(units[static_cast<std::size_t>(id)], u.empty() ? "" : "[" + u + "]") << id;
  }
  for (int k = 0; k < 3; ++k) {
    const auto& row = (*rows)[static_cast<std::size_t>(2 + k)];
    EXPECT_EQ(row[0], std::to_string(k + 1));
    for (const Named& c : named)
      EXPECT_FLOAT_EQ(std::stof(row[static_cast<std::size_t>(c.id)]), static_cast<float>(c.id + k)) << c.id;
  }

  // The same file through Python's csv module, where there is one.
  const std::string script = dir.File("dump.py");
  ASSERT_TRUE(orv::WriteFileAtomic(script,
                                   "import csv, sys\n"
                                   "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
                                   "    for row in csv.reader(f, strict=True):\n"
                                   "        cells = [c.encode('latin-1').hex() or '-' for c in row]\n"
                                   "        sys.stdout.write(' '.join([str(len(row))] + cells) + '\\n')\n"));
  if (const std::optional<std::string> python = PythonCsvDump(script, csv)) {
    EXPECT_EQ(*python, RowDump(*rows));
  }
}
