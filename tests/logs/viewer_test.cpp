// The data-log viewer: its frame, toolbar and commands, the chart view, the
// values view with its panels, and the axis and auto-zero dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSplitterHandle>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <optional>
#include <memory>

#include "shared/settings/prefs.h"
#include "shared/dialogs/dlgprogress.h"
#include "configdoc/io_records.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/numeric_edit.h"
#include "log_builder.h"
#include "logs/datalog_viewmath.h"
#include "logs/datalogdoc.h"
#include "logs/datalogtemplate.h"
#include "logviewer/datalogframe.h"
#include "logviewer/datalogvalues.h"
#include "logviewer/datalogview.h"
#include "logviewer/dlgdatalogaxes.h"
#include "logviewer/viewerhooks.h"
#include "platform/chart/chartwnd.h"
#include "chart/chart_layout_check.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"
#include "platform/framework/core/winapp.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"
#include "support/when_modal.h"

namespace {

using namespace logtest;
namespace prop = orv::chart::prop;
constexpr float kMissing = datalog::kMissing;

// The fifth part lists two extensions with a semicolon between them. The template has to match a
// path against either one.
constexpr const char* kDocString =
    "Orvane EFI Datalogger\nOrvane EFI Logfile\nUntitled\nORVX Datalog (*.dl,*dlz)\n.dl;.dlz\nOrvaneEFI.datalog\n"
    "Orvane EFI Data Log";

// Delivers pending deleteLater requests, which processEvents alone leaves waiting here. Tests call
// it after closing a window, before they look at what is left.
void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

using orvtest::WhenModal;

void SaveShot(QWidget* w, const char* name) {
  QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
  EXPECT_TRUE(w->grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name))));
}

// Enables output channel `id` (an output's curve exists only when enabled).
void EnableOutput(LogBuilder& b, ChannelId id) {
  // The enable word lies at the start of the outputs, plus the output's index times the record
  // size, plus the word's place in the record. The index is read without a check, so id must be an
  // output channel.
  PutU32(b.Snapshot(),
         datalog::snapshot::kOutputs + static_cast<std::size_t>(*channel_id::OutputIndex(id)) * output_record::kSize +
             io_item::kEnable,
         1);
}

// ---- Arithmetic without windows ------------------------------------------------------------

TEST(ViewMath, StepAndEditFormatFromADisplayFormat) {
  struct Case {
    const char* format;
    double step;
    const char* edit;
  };
  // One and two decimals give steps of 0.1 and 0.01; the other formats here, three decimals
  // included, give 1. The edit format ends at the conversion letter, which drops units such as "
  // RPM", and an unfinished "%." passes through unchanged.
  for (const Case& c : {Case{"%.2f", 0.01, "%.2f"}, Case{"%.0f RPM", 1, "%.0f"}, Case{"%.3f", 1, "%.3f"},
                        Case{"%.1f%%", 0.1, "%.1f"}, Case{"%i", 1, "%i"}, Case{"", 1, ""}, Case{"%.", 1, "%."}}) {
    EXPECT_DOUBLE_EQ(datalog::StepFromFormat(c.format), c.step) << c.format;
    EXPECT_EQ(datalog::EditFormatOf(c.format), c.edit) << c.format;
  }
}

TEST(ViewMath, FilterAveragesTheWindowAtBothEndsAndLeavesMissingSamplesOut) {
  const std::vector<float> v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Level 1 (a = 1): samples i - 1 and i; at i = 0 only sample 0.
  std::vector<float> out(12);
  // The series holds 10 samples but 12 points are asked for, as happens when a longer comparison
  // sets the chart's length. The extra points are filled with the missing value.
  datalog::FilterSeries(v, 10, 1, 12, out.data());
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 1.5f);
  EXPECT_FLOAT_EQ(out[9], 9.5f);
  EXPECT_EQ(out[10], kMissing);  // past the log's own samples
  EXPECT_EQ(out[11], kMissing);
  // Every level against the plain definition, over a series with a gap.
  std::vector<float> gap = v;
  gap[4] = kMissing;
  // Levels -1, 0, 6 and 7 lie outside 1 to 5 and check that the series then passes through
  // unchanged, gap included.
  for (int level = -1; level <= 7; ++level) {
    datalog::FilterSeries(gap, 10, level, 10, out.data());
    const int a = datalog::FilterHalfWidth(level);
    for (int i = 0; i < 10; ++i) {
      float want = gap[static_cast<std::size_t>(i)];
      if (a > 0) {
        double sum = 0;
        int n = 0;
        // The window runs from i - a up to but not including i + a, cut at both ends of the log.
        // With a = 1 and i = 4 it holds sample 3, which is 4, and the gap, so the average is 4.
        for (int j = std::max(0, i - a); j < std::min(10, i + a); ++j)
          if (gap[static_cast<std::size_t>(j)] != kMissing) sum += gap[static_cast<std::size_t>(j)], ++n;
        // A window without a single present sample gives the missing value, which also avoids a
        // division by zero.
        want = n ? static_cast<float>(sum / n) : kMissing;
      }
      EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], want) << "level " << level << " i " << i;
      // The single-value function must agree with the whole series, or a value read at the cursor
      // would differ from the curve drawn there.
      EXPECT_FLOAT_EQ(datalog::FilteredValue(gap, 10, level, i), want) << "level " << level << " i " << i;
    }
  }
  EXPECT_EQ(datalog::FilterHalfWidth(5), 12);
  EXPECT_EQ(datalog::FilterHalfWidth(6), 0);  // outside 1-5: no smoothing
  EXPECT_EQ(datalog::FilterHalfWidth(-3), 0);
}

TEST(ViewMath, ZoomRangesNeverGoBelowZero) {
  // A tenth of the 10-wide range goes to either side of the centre. 0.5 - 1 is raised to 0 while
  // the upper end stays at 1.5, so the range gets narrower and is not shifted.
  EXPECT_EQ(datalog::ZoomInRange(0.5, 0.0, 10.0), std::make_pair(0.0, 1.5));
  EXPECT_EQ(datalog::ZoomInRange(5.0, 0.0, 10.0), std::make_pair(4.0, 6.0));
  // Half the width is added on both sides: 2 to 6 becomes 0 to 8, and 10 to 14 becomes 8 to 16.
  EXPECT_EQ(datalog::ZoomOutRange(2.0, 6.0), std::make_pair(0.0, 8.0));
  EXPECT_EQ(datalog::ZoomOutRange(10.0, 14.0), std::make_pair(8.0, 16.0));
  EXPECT_EQ(datalog::PositionColour(0), 0x0000FFu);
  // The colour has red in the low byte and blue in the third, so position 0 above is pure red.
  EXPECT_EQ(datalog::PositionColour(12), 50u | (50u << 8) | (180u << 16));
}

TEST(DataLogTemplate, MatchesDataLogsWithoutRegardToCase) {
  CSingleDocTemplateEx t(127, kDocString, [] { return new CDataLogDoc; }, {});
  CDocument* match = nullptr;
  struct Case {
    const char* path;
    CDocTemplate::Confidence want;
  };
  // The path's own extension decides, so a folder called "logs.dl" does not make "run" a data log.
  // Another extension is still a possible foreign file and is not refused.
  for (const Case& c : {Case{"/logs/run.dl", CDocTemplate::yesAttemptNative},
                        Case{"/logs/RUN.DLZ", CDocTemplate::yesAttemptNative},
                        Case{"/logs/run.Dl", CDocTemplate::yesAttemptNative},
                        Case{"/logs/run.dlx", CDocTemplate::yesAttemptForeign},
                        Case{"/logs.dl/run", CDocTemplate::yesAttemptForeign}})
    EXPECT_EQ(t.MatchDocType(c.path, match), c.want) << c.path;
  // With an empty extension part nothing can match natively, not even a ".dl" file.
  CSingleDocTemplateEx noFilter(127, "Log\nLog\nUntitled\n\n\n", [] { return new CDataLogDoc; }, {});
  EXPECT_EQ(noFilter.MatchDocType("/logs/run.dl", match), CDocTemplate::yesAttemptForeign);
}

// ---- The viewer's windows -----------------------------------------------------------------

class Viewer : public ::testing::Test {
 protected:
  Viewer() {
    orv::EnsureProgramFolders();
    Prefs().Load();
    // The views start from their defaults, whatever ".graph" an earlier
    // test of this program left behind.
    CDataLogDoc::SetSettingsFile(nullptr);
    // Nothing installed: a test of the whole application installs the windows.
    CDataLogDoc::SetPropertySheetFactory({});
    CDataLogDoc::SetScatterPlotFactory({});
    // Documents from this template get the scripted prompts. Tests must therefore queue an answer
    // before they run a command that asks.
    tmpl = app.AddDocTemplate(std::make_unique<CSingleDocTemplateEx>(
        127, kDocString, [this] { return prompts.GivenTo(new CDataLogDoc); },
        orvfw::TopLevelFrameFactory<CDataLogFrame>()));
  }
  // Closes the documents and deletes their windows while the application, the prompts and the
  // folder still exist, since those members are destroyed after this body.
  ~Viewer() override {
    app.CloseAllDocuments(true);
    RunDeferredDeletes();
  }

  std::string Write(const std::string& name, const LogBuilder& b) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(b.Write(path));
    return path;
  }
  // A log of n records 10 ms apart; channel k of sample i holds k + i.
  std::string Ramp(const std::string& name, int n) { return Write(name, LogBuilder().Ramp(n)); }

  // Opens a log and fetches the frame and its views again, so the pointers fit whether the
  // template makes a new frame or reuses the old one. If the file is refused only doc changes, to
  // null.
  CDataLogDoc* Open(const std::string& path) {
    doc = dynamic_cast<CDataLogDoc*>(tmpl->OpenDocumentFile(path, true));
    if (!doc) return nullptr;
    frame = dynamic_cast<CDataLogFrame*>(tmpl->GetFrames(doc).front());
    frame->Commands().SetIdleInterval(0);
    chart = frame->ChartView();
    values = frame->ValuesView();
    QCoreApplication::processEvents();
    return doc;
  }
  // The actions get their state in the idle update, so it is run first. Without it the state from
  // before the test's last change would be read.
  bool Enabled(int id) {
    frame->OnIdleUpdate();
    return frame->GetCommandAction(id)->isEnabled();
  }
  orv::chart::CChartWnd& Chart() { return *chart->Chart(); }
  // All curves lie in one array, one after the other: sample i of curve s is at s * points + i.
  std::vector<double> Y() { return Chart().Model().GetArray(prop::kYData); }
  // Slot `slot` of view 1 shows channel `id`, on panel 0.
  void SetSlot(int slot, ChannelId id, int filter = 0) {
    // Writes straight into the settings, which tells no view. The change shows after Refresh.
    auto& e = doc->Settings().views[0].entries[static_cast<std::size_t>(slot)];
    e.channel = id;
    e.filter = filter;
  }
  void Refresh() { doc->UpdateAllViews(nullptr, kDataLogHintData); }

  orvtest::TempDir dir;
  orvtest::ScriptedPrompts prompts;
  CWinApp app;
  CDocTemplate* tmpl = nullptr;
  CDataLogDoc* doc = nullptr;
  CDataLogFrame* frame = nullptr;
  CDataLogView* chart = nullptr;
  CDataLogValues* values = nullptr;
};

TEST_F(Viewer, CommandsFollowTheirEnableRules) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  const std::string cmp = Ramp("cmp.dl", 10);
  // The order matters: the comparison is loaded for the last state and stays loaded, so the four
  // states without one must come first.
  enum State { kNoCursor, kFirst, kMiddle, kLast, kCompareMiddle };
  struct Rule {
    int id;
    std::array<bool, 5> want;  // per state
  };
  // The columns follow State. The start point needs a cursor past the first sample and the end
  // point one before the last, as there is nothing to cut otherwise, and both are off while a
  // comparison is loaded.
  const Rule rules[] = {
      {CDataLogFrame::ID_SET_ZERO, {false, true, true, true, true}},
      {CDataLogFrame::ID_SET_START, {false, false, true, true, false}},
      {CDataLogFrame::ID_SET_END, {false, false, true, false, false}},
      {CDataLogFrame::ID_CLOSE_COMPARISON, {false, false, false, false, true}},
      {CDataLogFrame::ID_COMPARISON_AUTOSET_ZERO, {false, false, false, false, true}},
      {CDataLogFrame::ID_SET_COMPARISON_ZERO, {false, false, false, false, true}},
      {CDataLogFrame::ID_NUDGE_SPIN, {false, false, false, false, true}},
      {CDataLogFrame::ID_EXPORT, {true, true, true, true, true}},
      {CDataLogFrame::ID_ZOOM_IN, {true, true, true, true, true}},
      {CDataLogFrame::ID_COMPARE_DATA_LOG, {true, true, true, true, true}},
      {CDataLogFrame::ID_OPEN_DATA_LOG, {false, false, false, false, false}},  // the application's: none here
      // Their windows are not installed: disabled. Nudge Left/Right have no handler.
      {CDataLogFrame::ID_PROPERTIES, {false, false, false, false, false}},
      {CDataLogFrame::ID_COMPARISON_PROPERTIES, {false, false, false, false, false}},
      {CDataLogFrame::ID_MATH_CHANNELS, {false, false, false, false, false}},
      {CDataLogFrame::ID_SCATTER_PLOT, {false, false, false, false, false}},
      {CDataLogFrame::ID_UPGRADE_LOGFILES, {false, false, false, false, false}},
      {CDataLogFrame::ID_NUDGE_LEFT, {false, false, false, false, false}},
      {CDataLogFrame::ID_NUDGE_RIGHT, {false, false, false, false, false}},
  };
  for (State s : {kNoCursor, kFirst, kMiddle, kLast, kCompareMiddle}) {
    if (s == kCompareMiddle) {
      ASSERT_TRUE(doc->LoadComparisonLog(cmp));
    }
    // In a log of 10 samples, 0 and 9 are the two ends and 5 lies between them. -1 means no
    // cursor.
    const int cursor[] = {-1, 0, 5, 9, 5};
    doc->SetCursor(cursor[s], 0, false);
    for (const Rule& r : rules) EXPECT_EQ(Enabled(r.id), r.want[s]) << "command " << r.id << " state " << s;
  }
  // The spin follows its command's state.
  EXPECT_TRUE(frame->Toolbar()->Spin()->isEnabled());
  const float before = doc->Comparison().Value(1, 0);
  frame->Toolbar()->Spin()->Step(+1);  // the change negated: the comparison moves back 0.1 s
  EXPECT_NEAR(doc->Comparison().Value(1, 0), before - 0.1f, 1e-5);
  EXPECT_TRUE(doc->IsComparisonModified());

  // Installed windows enable their commands.
  CDataLogDoc::SetScatterPlotFactory([](CDataLogDoc&) -> IDataLogWindow* { return nullptr; });
  frame->Dialogs().upgrader = [](QWidget*, orv::IPromptService&) {};
  EXPECT_TRUE(Enabled(CDataLogFrame::ID_SCATTER_PLOT));
  EXPECT_TRUE(Enabled(CDataLogFrame::ID_UPGRADE_LOGFILES));
  CDataLogDoc::SetScatterPlotFactory({});
  // Queued now because the question comes when the fixture closes the document, after the test's
  // body has ended.
  prompts.Answer(orv::IDNO, "comparison logfile has changed");  // the nudge is not kept
}

TEST_F(Viewer, TimeEditsAskFirstAndNoKeepsTheLog) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  doc->SetCursor(4, 0, false);
  prompts.Answer(orv::IDNO, "start point for this logfile");
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SET_START));
  EXPECT_EQ(prompts.Messages().back().caption, "Set Start Point");
  EXPECT_EQ(doc->Log().Count(), 10);
  prompts.Answer(orv::IDYES, "start point for this logfile");
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SET_START));
  // The cut at sample 4 drops samples 0 to 3 and leaves 6 of 10.
  EXPECT_EQ(doc->Log().Count(), 6);
  EXPECT_TRUE(doc->IsModified());
  // The cut dropped the cursor: the end point is disabled and refused.
  EXPECT_FALSE(frame->ExecuteCommand(CDataLogFrame::ID_SET_END));
  doc->SetCursor(2, 0, false);
  prompts.Answer(orv::IDYES, "zero time for this logfile");
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SET_ZERO));
  EXPECT_EQ(prompts.Messages().back().caption, "Set Zero Time");
  // Channel 1 is the time. Setting the zero point shifts the times so that the cursor's sample
  // reads 0.
  EXPECT_NEAR(doc->Log().Value(1, 2), 0.0f, 1e-6);
  // Every queued answer was used, so each question that was expected did come.
  EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(Viewer, UpperCaseDlzOpensAndASecondLogReplacesTheFirstInTheSameMaximisedFrame) {
  LogBuilder b;
  b.Ramp(12);
  // The date is stored with its decimal digits as hex digits, so printing the number in hex gives
  // "20240131" as it stands.
  PutU32(b.Header(), datalog::header::kDateCode, 0x20240131);
  PutU32(b.Header(), datalog::header::kFirmware, 0x0003A1B2);
  PutText(b.Header(), datalog::header::kFolderName, "Street Car");
  const Bytes dlz = EncodeDlz(b.Build());
  const std::string upper = dir.File("RUN.DLZ");
  ASSERT_TRUE(orv::WriteFileAtomic(upper, std::string(dlz.begin(), dlz.end())));
  ASSERT_TRUE(Open(upper));
  EXPECT_EQ(doc->GetPathName(), dir.File("RUN.dl"));  // only the extension changes
  EXPECT_EQ(doc->Log().Count(), 12);
  EXPECT_TRUE(frame->isWindow());
  EXPECT_TRUE(frame->isMaximized());
  frame->OnIdleUpdate();
  EXPECT_EQ(frame->GetPaneText(1), "Zoom: 0 to 11 [12]");
  // The records start at 500000 hundredths of a second: 5000 s is 1 h, 23 min and 20 s.
  EXPECT_EQ(frame->GetPaneText(2), "Start Time: 01:23:20.00");
  EXPECT_EQ(frame->GetPaneText(3), "Date: 20240131");
  EXPECT_EQ(frame->GetPaneText(4), "Firmware:0003A1B2");
  EXPECT_EQ(frame->GetPaneText(5), "Street Car");
  EXPECT_EQ(frame->Commands().PaneLabel(5)->toolTip(), "Street Car");

  // Kept for comparison, because Open overwrites both members. Equal pointers afterwards show that
  // the document and the frame were reused.
  CDataLogFrame* first = frame;
  CDataLogDoc* firstDoc = doc;
  ASSERT_TRUE(Open(Ramp("second.dl", 30)));
  EXPECT_EQ(doc, firstDoc);
  EXPECT_EQ(frame, first);
  EXPECT_TRUE(frame->isMaximized());
  EXPECT_EQ(doc->Log().Count(), 30);
  ASSERT_NE(chart->Chart(), nullptr);
  EXPECT_EQ(Chart().Model().Points(), 30);
  frame->OnIdleUpdate();
  EXPECT_EQ(frame->GetPaneText(1), "Zoom: 0 to 29 [30]");
}

TEST_F(Viewer, ClosingTheWindowOffersToSaveAnEditedLog) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  doc->SetCursor(3, 0, false);
  doc->SetZeroTime();
  ASSERT_TRUE(doc->IsModified());
  prompts.Answer(orv::IDCANCEL, "Save changes to");
  frame->close();
  // A frame that had wrongly gone on closing would be deleted here, before the next checks look at
  // it.
  RunDeferredDeletes();
  ASSERT_EQ(tmpl->GetDocuments().size(), 1u);  // cancelled: the viewer stays
  EXPECT_FALSE(frame->IsBeingDestroyed());
  prompts.Answer(orv::IDNO, "Save changes to");
  frame->close();
  RunDeferredDeletes();
  EXPECT_TRUE(tmpl->GetDocuments().empty());
  EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(Viewer, CompareDataLogKeepsTheChosenPathAndUnpacksDlz) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  const Bytes dlz = EncodeDlz(LogBuilder().Ramp(20).Build());
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("Other.DLZ"), std::string(dlz.begin(), dlz.end())));
  prompts.ChooseFile(dir.File("Other.DLZ"));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_COMPARE_DATA_LOG));
  const orv::FileDialogRequest& r = prompts.FileRequests().back();
  EXPECT_EQ(r.title, "Choose Data Log to Compare");
  // The filter holds pairs of text and patterns separated by bars, and a double bar ends the list.
  EXPECT_EQ(r.filter, "ORVX Datalog (*.dl,*.dlz)|*.dl;*.dlz||");
  EXPECT_EQ(r.defaultExt, "dl");
  EXPECT_EQ(r.initialDir, CPrefs::GetDataLogsPath());
  ASSERT_TRUE(doc->IsComparisonLoaded());
  // The comparison is read from the unpacked ".dl", so that path is kept, with the letters of the
  // chosen name unchanged.
  EXPECT_EQ(doc->GetComparisonPath(), dir.File("Other.dl"));
  // With a comparison the 16 slots have two curves apiece, the log's and the comparison's, which
  // makes 32.
  EXPECT_EQ(Chart().Model().Subsets(), 32);
}

TEST_F(Viewer, ChartDrawsEveryChannelAndPadsTheShorterLog) {
  LogBuilder b;
  b.Ramp(10);
  EnableOutput(b, 269);
  ASSERT_TRUE(Open(Write("run.dl", b)));
  SetSlot(0, 269);
  SetSlot(1, 0);       // an empty slot: hidden
  SetSlot(2, 300);     // outside the channel table: empty as well
  SetSlot(3, 2, 9);    // a smoothing level outside 1-5: none
  Refresh();
  // Curves are stored by position, and SlotOrder tells which slot a position shows. The numbers
  // below take position 0 to be slot 0.
  ASSERT_EQ(chart->SlotOrder()[0], 0);
  const int n = 10;
  std::vector<double> y = Y();
  // Ramp gives channel k the value k + i at sample i, so channel 269 runs from 269 to 278 over ten
  // samples.
  EXPECT_EQ(y[0], 269.0);
  EXPECT_EQ(y[9], 278.0);
  EXPECT_EQ(Chart().GetDouble(prop::kSubsetVisible, 0), 1.0);
  EXPECT_EQ(Chart().GetDouble(prop::kSubsetVisible, 1), 0.0);
  EXPECT_EQ(Chart().GetDouble(prop::kSubsetVisible, 2), 0.0);
  EXPECT_EQ(Chart().GetText(prop::kSubsetLabels, 0), doc->GetChannelName(269));
  EXPECT_EQ(Chart().GetText(prop::kSubsetLabels, 2), "");
  // Position 3, sample 4 of channel 2: 2 + 4 = 6. Smoothing would have given an average of its
  // neighbours.
  EXPECT_EQ(y[3 * n + 4], 6.0);  // unsmoothed

  // A longer comparison: the log's curves end at its last sample.
  ASSERT_TRUE(doc->LoadComparisonLog(Write("long.dl", LogBuilder().Ramp(25))));
  ASSERT_EQ(Chart().Model().Subsets(), 32);
  // The longer of the two logs sets the number of points for all the curves.
  ASSERT_EQ(Chart().Model().Points(), 25);
  y = Y();
  const std::vector<double> x = Chart().Model().GetArray(prop::kXData);
  const int points = 25;
  SetSlot(0, 2);
  Refresh();
  y = Y();
  EXPECT_EQ(y[9], 11.0);  // log, position 0 (channel 2), sample 9
  EXPECT_EQ(y[10], kMissing);
  EXPECT_EQ(y[24], kMissing);
  // The times are padded along with the values, so the points added to the shorter log have no
  // place on the x axis either.
  EXPECT_EQ(x[10], kMissing);
  // The curves alternate, the log's at 2p and the comparison's at 2p + 1 for position p. Index 25
  // + 24 is therefore sample 24 of the comparison: 2 + 24 = 26.
  EXPECT_EQ(y[points + 24], 26.0);  // the comparison goes on
  EXPECT_EQ(Chart().GetText(prop::kSubsetLabels, 1), doc->GetChannelName(2) + "-C");
  EXPECT_EQ(Chart().GetDouble(prop::kLineTypes, 1), 1.0);
}

TEST_F(Viewer, OpeningShowsTheViewFromItsOwnChannelsAlone) {
  // Long enough to be read in pieces on several threads. The chart, the
  // statistics of the value panels and the first paint need the time and
  // view 1's fifteen value channels (1-16); nothing else is read.
  constexpr int kSamples = 9000;
  ASSERT_TRUE(Open(Ramp("long.dl", kSamples)));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  // Painting into an image brings about the first paint without a visible window, so channels read
  // during drawing are counted too.
  Chart().Paint(painter);
  painter.end();
  EXPECT_EQ(doc->Log().SeriesBuilt(), 15);
  EXPECT_EQ(doc->ChannelStat(0, 16).count, kSamples);
  // The count is unchanged after the statistic was asked for: it came from a series already built
  // and read nothing new.
  EXPECT_EQ(doc->Log().SeriesBuilt(), 15);
  // Every curve has the log's times, given to the chart once.
  for (int s : {0, 7, 15})
    for (int i : {0, kSamples / 2, kSamples - 1})
      EXPECT_FLOAT_EQ(static_cast<float>(Chart().GetCell(prop::kXData, s, i).number), 0.01f * static_cast<float>(i));
  // The last point proves that the pieces were joined in order: 16 + 8999.
  EXPECT_EQ(Chart().GetCell(prop::kYData, 15, kSamples - 1).number, 16.0 + kSamples - 1);
}

TEST_F(Viewer, ReadoutNamesFilteredAndComparisonCurves) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  ASSERT_TRUE(doc->LoadComparisonLog(Ramp("cmp.dl", 10)));
  SetSlot(0, 2, 1);  // RPM with the 3-point filter
  Refresh();
  // Odd curves are comparisons, so curve 1 is the comparison of position 0.
  Chart().SetInteger(prop::kCursorSubset, 1);  // position 0, the comparison
  Chart().SetInteger(prop::kCursorPoint, 0);
  chart->UpdateReadout();
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 0).text, doc->GetChannelName(2) + "(Filtered)-C");
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 5).text, "0.00 sec");
  EXPECT_EQ(doc->GetCursorSample(), 0);
  EXPECT_TRUE(doc->IsCursorOnComparison());
  EXPECT_EQ(doc->GetCursorSlot(), 0);
  // Moving back to curve 0 makes the same slot's own log the source, and the "-C" goes from the
  // name.
  Chart().SetInteger(prop::kCursorSubset, 0);
  Chart().SetInteger(prop::kCursorPoint, 3);
  chart->UpdateReadout();
  // The value drawn there: the average of samples 2 and 3.
  const std::string want = orv::FormatC(doc->FormatChannelValue(2).c_str(), 4.5);
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 1).text, want);
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 0).text, doc->GetChannelName(2) + "(Filtered)");
  // No cursor point: the readout is cleared.
  Chart().SetInteger(prop::kCursorPoint, -1);
  chart->UpdateReadout();
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 1).text, "- ");
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 0).text, " ");
}

TEST_F(Viewer, ZoomInStaysAtOrAboveZeroAndCentresWithoutACursor) {
  ASSERT_TRUE(Open(Ramp("run.dl", 101)));  // 0.00 ... 1.00 s
  frame->resize(1000, 700);
  QCoreApplication::processEvents();
  // Without a cursor point: around the middle of the shown range.
  ASSERT_EQ(Chart().GetInteger(prop::kCursorPoint), -1);
  // Read before the zoom, because the command replaces the range. The old one is also what Zoom
  // Last has to return to.
  const double lo0 = Chart().GetDouble(prop::kZoomMinX), hi0 = Chart().GetDouble(prop::kZoomMaxX);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_ZOOM_IN));
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMinX), (lo0 + hi0) / 2 - 0.1, 1e-6);
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMaxX), (lo0 + hi0) / 2 + 0.1, 1e-6);
  EXPECT_EQ(chart->LastZoom(), std::make_pair(lo0, hi0));
  // The document keeps its zoom as sample numbers, so the chart's time is turned into the nearest
  // sample.
  EXPECT_EQ(doc->GetZoomStart(), doc->NearestSample(static_cast<float>(Chart().GetDouble(prop::kZoomMinX))));

  // Near time 0 the range starts at 0.
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_ZOOM_ALL));
  EXPECT_EQ(Chart().GetInteger(prop::kZoomed), 0);
  EXPECT_EQ(doc->GetZoomStart(), 0);
  EXPECT_EQ(doc->GetZoomEnd(), 100);
  Chart().SetInteger(prop::kCursorSubset, 0);
  // Sample 2 is at 0.02 s, and a tenth of the 1 s range is 0.1: the lower end would be -0.08 and
  // becomes 0, the upper is 0.12.
  Chart().SetInteger(prop::kCursorPoint, 2);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_ZOOM_IN));
  EXPECT_EQ(Chart().GetDouble(prop::kZoomMinX), 0.0);
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMaxX), 0.12, 1e-6);
  // Zoom Last returns to the whole range; Zoom Out widens, never below 0.
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_ZOOM_LAST));
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMaxX), hi0, 1e-6);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_ZOOM_OUT));
  EXPECT_EQ(Chart().GetDouble(prop::kZoomMinX), 0.0);
}

TEST_F(Viewer, ClicksPlaceTheCursorOnlyInsideThePlot) {
  ASSERT_TRUE(Open(Ramp("run.dl", 50)));
  frame->showNormal();
  frame->resize(1280, 800);
  QCoreApplication::processEvents();
  orv::chart::CChartWnd& c = Chart();
  const orv::chart::Rect plot = c.GetPlotRect();
  ASSERT_GT(plot.Width(), 100);
  // Inside the plot at the time of sample 20.
  int px = 0, py = 0;
  double x = 0.20, y = 0;
  ASSERT_TRUE(c.Convert(0, px, py, x, y, orv::chart::kDataToPixel));
  // Takes the time's pixel column but a row near the top of the plot. The cursor must find its
  // sample by time even where the click is not on a curve.
  c.Model().Click(px, plot.top + 5);
  chart->OnChartNotify(c.ControlId(), orv::chart::notify::kClicked);
  EXPECT_EQ(c.GetInteger(prop::kCursorPoint), 20);
  EXPECT_EQ(doc->GetCursorSample(), 20);
  // A click outside the plot (not on an axis or the table) leaves it there.
  bool tried = false;
  for (int yy : {plot.bottom + 60, c.height() - 2}) {
    for (int xx : {2, plot.right + 2, c.width() - 2}) {
      // A hot spot such as an axis has an action of its own and may open a dialog, which would
      // wait for input, so those points are left out.
      if (c.Model().HitTest(xx, yy).kind != orv::chart::hotspot::kNone) continue;
      c.Model().Click(xx, yy);
      chart->OnChartNotify(c.ControlId(), orv::chart::notify::kClicked);
      tried = true;
    }
  }
  // Without this check the test would pass even if every point had been a hot spot and no click
  // was made.
  EXPECT_TRUE(tried);
  EXPECT_EQ(c.GetInteger(prop::kCursorPoint), 20);
  EXPECT_EQ(doc->GetCursorSample(), 20);
}

// The first point of the chart whose hot spot is of `kind` (and row, when given).
std::optional<QPoint> FindHotSpot(orv::chart::CChartWnd& c, int kind, int row = -1, int column = -1) {
  // Looks at every sixth pixel, row by row from the top, so a spot smaller than 6 pixels can be
  // missed. A negative row or column accepts any.
  for (int y = 1; y < c.height(); y += 6)
    for (int x = 1; x < c.width(); x += 6) {
      const orv::chart::HotSpot h = c.Model().HitTest(x, y);
      if (h.kind == kind && (row < 0 || h.row == row) && (column < 0 || h.column == column)) return QPoint(x, y);
    }
  return std::nullopt;
}

TEST_F(Viewer, AxisAndTableClicksOpenTheirDialogsAndZoom) {
  ASSERT_TRUE(Open(Ramp("run.dl", 101)));
  frame->showNormal();
  frame->resize(1100, 700);
  QCoreApplication::processEvents();
  orv::chart::CChartWnd& c = Chart();
  // A click at a point found by FindHotSpot, followed by the notification the view handles. If a
  // dialog opens, the call returns after it has closed.
  auto click = [&](QPoint at) {
    c.Model().Click(at.x(), at.y());
    chart->OnChartNotify(c.ControlId(), orv::chart::notify::kClicked);
  };
  // The time axis: the X axis dialog; its range is shown as a zoom.
  const std::optional<QPoint> xAxis = FindHotSpot(c, orv::chart::hotspot::kXAxis);
  ASSERT_TRUE(xAxis);
  // Has to be set up before the click, because the dialog runs inside the click and something must
  // already be waiting to close it.
  WhenModal<CDlgDataLogXAxisSetup>([](CDlgDataLogXAxisSetup& d) {
    d.Minimum()->SetValue(0.25, true);
    d.Maximum()->SetValue(0.5, true);
    d.OkButton()->click();
  });
  click(*xAxis);
  EXPECT_EQ(c.GetInteger(prop::kZoomed), 1);
  EXPECT_NEAR(c.GetDouble(prop::kZoomMinX), 0.25, 1e-6);
  EXPECT_NEAR(c.GetDouble(prop::kZoomMaxX), 0.5, 1e-6);
  // At 10 ms a record, 0.25 s is sample 25 and 0.5 s is sample 50.
  EXPECT_EQ(doc->GetZoomStart(), 25);
  EXPECT_EQ(doc->GetZoomEnd(), 50);

  // A Y axis: the channel axis dialog of the slot at that position.
  ASSERT_EQ(chart->SlotOrder()[1], 1);
  const std::optional<QPoint> yAxis = FindHotSpot(c, orv::chart::hotspot::kYAxis, 1);
  ASSERT_TRUE(yAxis);
  const ChannelId id = doc->Settings().views[0].entries[1].channel;
  WhenModal<CDlgDataLogAxisSetup>([](CDlgDataLogAxisSetup& d) {
    // Autoscale disables the limit fields, so it is turned off first, and clicked only when it is
    // on, since a click toggles it.
    if (d.Autoscale()->isChecked()) d.Autoscale()->click();
    d.Minimum()->SetValue(-10, true);
    d.Maximum()->SetValue(90, true);
    d.OkButton()->click();
  });
  click(*yAxis);
  // Axis settings are stored by channel number less one and not by slot.
  EXPECT_FALSE(doc->Settings().axes[static_cast<std::size_t>(id - 1)].autoscale);
  // Selects the axis whose properties the next calls read.
  c.SetInteger(prop::kWorkingAxis, 1);
  EXPECT_EQ(c.GetInteger(prop::kAxisScaleMode), 3);
  EXPECT_EQ(c.GetDouble(prop::kAxisManualMax), 90.0);
  EXPECT_TRUE(values->Panel(1)->AxisMin()->isVisibleTo(values->Panel(1)));  // the panel followed hint 1

  // The readout's cells: row 1 column 0 is Zoom All, row 1 column 1 Zoom Last.
  const std::optional<QPoint> all = FindHotSpot(c, orv::chart::hotspot::kTableCell, 1, 0);
  const std::optional<QPoint> last = FindHotSpot(c, orv::chart::hotspot::kTableCell, 1, 1);
  ASSERT_TRUE(all && last);
  click(*all);
  EXPECT_EQ(c.GetInteger(prop::kZoomed), 0);
  EXPECT_EQ(doc->GetZoomEnd(), 100);
  // Zoom All kept the range it replaced, so Zoom Last brings back 0.25 to 0.5 s.
  click(*last);
  EXPECT_NEAR(c.GetDouble(prop::kZoomMaxX), 0.5, 1e-6);

  // The mouse's time in the readout while it is over the plot.
  const orv::chart::Rect plot = c.GetPlotRect();
  c.Model().MouseMove(plot.left + plot.Width() / 2, plot.top + 10);
  chart->OnChartNotify(c.ControlId(), orv::chart::notify::kMouseMoved);
  EXPECT_EQ(c.GetCell(prop::kTableText, 1, 6).text.front(), '[');
  // Pixel (1, 1) lies outside the plot, so the mouse time is cleared instead of keeping the last
  // one.
  c.Model().MouseMove(1, 1);
  chart->OnChartNotify(c.ControlId(), orv::chart::notify::kMouseMoved);
  EXPECT_EQ(c.GetCell(prop::kTableText, 1, 6).text, "- ");
}

TEST_F(Viewer, UpdateStatsWithoutZoomCoversEverySample) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  // The upper bound is not part of the range: channel 2 is Stats()[1] and ends at sample 3 with 2
  // + 3 = 5, not at sample 4 with 6.
  doc->UpdateStatsRange(0, 2, 4);
  EXPECT_FLOAT_EQ(doc->Stats()[1].end, 5.0f);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_UPDATE_STATS));
  // Sample 0 holds 2 and sample 9 holds 11, so these two values show that the range was widened at
  // both ends.
  EXPECT_FLOAT_EQ(doc->Stats()[1].start, 2.0f);
  EXPECT_FLOAT_EQ(doc->Stats()[1].end, 11.0f);  // the last sample's value
}

TEST_F(Viewer, HostileLogsOpenWithoutHarm) {
  // Snapshots of zeros, all 0xFF and random bytes; records to match.
  std::uint32_t seed = 12345;
  // A small generator with a fixed start value, so every run builds the same logs. It returns the
  // top byte because the low bits of such a generator repeat after short cycles.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(seed >> 24);
  };
  for (int kind = 0; kind < 3; ++kind) {
    LogBuilder b;
    for (std::uint8_t& x : b.Snapshot()) x = kind == 0 ? 0 : kind == 1 ? 0xFF : next();
    // The header is filled from byte 1200 on, so what the builder wrote before that stays. With
    // kind 0 this part is random while the snapshot and the records are zero.
    for (std::size_t i = 1200; i < b.Header().size(); ++i) b.Header()[i] = kind == 1 ? 0xFF : next();
    // Written after the fill, so the zero time is 0 whatever bytes the fill put there.
    PutU32(b.Header(), datalog::header::kZeroTime, 0);
    for (int i = 0; i < 40; ++i) {
      Record r;
      // The times rise in order for all three kinds, so only the channel data is unusual.
      r.time = 500000 + i;
      for (std::uint8_t& x : r.bytes) x = kind == 0 ? 0 : kind == 1 ? 0xFF : next();
      b.Add(std::move(r));
    }
    ASSERT_TRUE(Open(Write("hostile" + std::to_string(kind) + ".dl", b))) << kind;
    frame->resize(900, 600);
    // The channels run from 1 to 256 in steps of 17, and the smoothing levels from 0 to 6, where 6
    // is one past the last.
    for (int s = 0; s < 16; ++s) SetSlot(s, static_cast<ChannelId>(s * 17 + 1), s % 7);
    Refresh();
    doc->SetCursor(7, 0, false);
    Chart().SetInteger(prop::kCursorSubset, 0);
    Chart().SetInteger(prop::kCursorPoint, 7);
    chart->UpdateReadout();
    for (int id : {CDataLogFrame::ID_ZOOM_IN, CDataLogFrame::ID_ZOOM_OUT, CDataLogFrame::ID_ZOOM_LAST,
                   CDataLogFrame::ID_ZOOM_ALL, CDataLogFrame::ID_UPDATE_STATS})
      frame->ExecuteCommand(id);
    frame->OnIdleUpdate();
    // Grabbing the frame makes every visible part paint itself, so the drawing code also meets the
    // odd values.
    EXPECT_FALSE(frame->grab().isNull());
  }
}

// ---- Values view -----------------------------------------------------------------------------

TEST_F(Viewer, PanelsCloseUpAndUnavailableChannelsAreCompact) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  SetSlot(0, 2);
  SetSlot(1, 0);   // empty: no panel, no gap
  SetSlot(2, 26);  // never in a log: a compact panel
  SetSlot(3, 300);  // outside the channel table: an empty slot
  SetSlot(4, 2);   // the same channel again
  Refresh();
  CDlgDataLogValue* p0 = values->Panel(0);
  CDlgDataLogValue* p2 = values->Panel(2);
  CDlgDataLogValue* p4 = values->Panel(4);
  EXPECT_FALSE(values->Panel(1)->isVisible());
  EXPECT_FALSE(values->Panel(3)->isVisible());
  EXPECT_EQ(p0->pos(), QPoint(3, 30));
  // Panels stack downwards with 3 pixels between them. Slot 1 is empty and takes no room, so slot
  // 2 follows directly below slot 0.
  EXPECT_EQ(p2->pos(), QPoint(3, 30 + p0->height() + 3));
  EXPECT_TRUE(p2->IsCompact());
  EXPECT_FALSE(p2->IsAvailable());
  EXPECT_LT(p2->height(), p0->height());
  EXPECT_FALSE(p2->GraphCheck()->isVisibleTo(p2));
  EXPECT_FALSE(p2->LogValue()->isVisibleTo(p2));
  EXPECT_FALSE(p2->Stat(false, 0)->isVisibleTo(p2));
  // The position after the hidden slot 3 and the repeated channel shows that the stacking goes on
  // from the last panel's real height.
  EXPECT_EQ(values->Panel(5)->pos(), QPoint(3, p4->pos().y() + p4->height() + 3));
  // The same channel twice: both take the colour of the first in panel order.
  EXPECT_EQ(p0->BorderColour(), datalog::PositionColour(0));
  EXPECT_EQ(p4->BorderColour(), datalog::PositionColour(0));
  EXPECT_EQ(p2->BorderColour(), std::nullopt);
  // Statistics in the channel's numeric format.
  EXPECT_EQ(p0->Stat(false, 0)->GetText().toStdString(),
            orv::FormatC(datalog::EditFormatOf(doc->FormatChannelValue(2)).c_str(), 2.0));
  EXPECT_EQ(p0->Stat(true, 0)->GetText(), "");  // no comparison
}

TEST_F(Viewer, ValueBoxesFollowTheCursorAndKeepTheirTextsWithoutOne) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  // The third argument is the spacing in hundredths of a second, so this log has a sample every
  // 0.02 s against 0.01 s for the main one. Its sample 2 lies at 0.04 s and holds 2 + 2 = 4.
  ASSERT_TRUE(doc->LoadComparisonLog(Write("cmp.dl", LogBuilder().Ramp(10, 500000, 2))));  // twice as slow
  SetSlot(0, 2);
  Refresh();
  doc->SetCursor(4, 0, false);
  std::string want;
  doc->FormatValueText(2, 6.0f, 0, want);
  EXPECT_EQ(values->Panel(0)->LogValue()->DisplayText().toStdString(), want);
  // The comparison at the log's time 0.04 s: halfway between its samples 2 and 3.
  doc->FormatValueText(2, 4.0f, 1, want);
  EXPECT_EQ(values->Panel(0)->ComparisonValue()->DisplayText().toStdString(), want);
  const QString kept = values->Panel(0)->LogValue()->DisplayText();
  // With no cursor the boxes keep their last texts instead of going blank. Opening another log
  // does blank them, which a later test checks.
  doc->SetCursor(-1, -1, false);
  EXPECT_EQ(values->Panel(0)->LogValue()->DisplayText(), kept);
}

TEST_F(Viewer, EditViewsRunsTheInstalledSetupAndCancelKeepsTheSelector) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  QComboBox* selector = values->Selector();
  ASSERT_GE(selector->count(), 2);
  EXPECT_EQ(selector->itemText(selector->count() - 1), "Edit Views");
  // The entry carries 99 in place of a view number, which is how it is told apart from the views.
  EXPECT_EQ(selector->itemData(selector->count() - 1).toInt(), 99);
  // Without a Graph Setup installed "Edit Views" changes nothing.
  values->OnSelectView(selector->count() - 1);
  EXPECT_EQ(selector->currentData().toInt(), 0);

  int runs = 0;
  bool accept = false;
  frame->Dialogs().graphSetup = [&](QWidget*, CDataLogDoc&, DataLogViewSettings& s, const std::string& path) {
    ++runs;
    EXPECT_EQ(path, Prefs().GetLastDataLogConfig());
    // Changes the settings passed in, and the name below stays "View #1" while accept is false. So
    // the setup works on a copy, which is taken over when it returns true.
    s.views[0].name = "Drag Pass";
    return accept;
  };
  // Moves away from view 0, so that after the cancel a selector put back to the current view
  // differs from one put back to the first.
  values->OnSelectView(1);  // view 2
  EXPECT_EQ(doc->GetCurrentView(), 1);
  values->OnSelectView(selector->count() - 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(selector->currentData().toInt(), 1);
  EXPECT_EQ(doc->Settings().views[0].name, "View #1");
  accept = true;
  values->OnSelectView(selector->count() - 1);
  EXPECT_EQ(doc->Settings().views[0].name, "Drag Pass");
  EXPECT_EQ(selector->itemText(0), "Drag Pass");
}

TEST_F(Viewer, PanelCheckBoxesChangeTheSlotAndTellTheChart) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  SetSlot(0, 2);
  // Index 1 is channel 2, the one just put into slot 0. Autoscale is off so that the limit fields
  // are there to be hidden.
  doc->Settings().axes[1].autoscale = false;
  Refresh();
  CDlgDataLogValue* p = values->Panel(0);
  EXPECT_TRUE(p->AxisMin()->isVisibleTo(p));
  p->GraphCheck()->click();
  EXPECT_FALSE(doc->Settings().views[0].entries[0].graph);
  // A channel that is not drawn needs no axis controls, so the check box and the limits go away
  // with it.
  EXPECT_FALSE(p->AxisCheck()->isVisibleTo(p));
  EXPECT_FALSE(p->AxisMin()->isVisibleTo(p));
  EXPECT_EQ(Chart().GetDouble(prop::kSubsetVisible, 0), 0.0);
  p->GraphCheck()->click();
  p->AutoscaleCheck()->click();
  EXPECT_TRUE(doc->Settings().axes[1].autoscale);
  EXPECT_FALSE(p->AxisMin()->isVisibleTo(p));
  // Turned off once more, so that the manual limits are what the chart uses in the checks below.
  p->AutoscaleCheck()->click();
  p->AxisMax()->SetValue(7000, true);
  EXPECT_FLOAT_EQ(doc->Settings().axes[1].max, 7000.0f);
  Chart().SetInteger(prop::kWorkingAxis, 0);
  EXPECT_EQ(Chart().GetDouble(prop::kAxisManualMax), 7000.0);
  // A maximum not above the minimum is drawn over minimum .. minimum + 1.
  p->AxisMin()->SetValue(8000, true);
  // The axis is selected again before it is read, as the update in between may have left another
  // one selected.
  Chart().SetInteger(prop::kWorkingAxis, 0);
  EXPECT_EQ(Chart().GetDouble(prop::kAxisManualMin), 8000.0);
  // 8000 is above the stored maximum of 7000. A range without height could not be drawn, so the
  // chart gets 8000 to 8001.
  EXPECT_EQ(Chart().GetDouble(prop::kAxisManualMax), 8001.0);
  EXPECT_FLOAT_EQ(doc->Settings().axes[1].max, 7000.0f);  // the setting itself is kept
}

// ---- Dialogs -----------------------------------------------------------------------------------

TEST_F(Viewer, AxisSetupWritesTheLimitsEvenWhenAutoscaleGreysThem) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  SetSlot(3, 2, 7);  // a smoothing level no list holds: shown as none
  doc->Settings().views[0].entries[3].panel = 2;
  doc->Settings().axes[1] = {false, 500.0f, 8000.0f};
  CDlgDataLogAxisSetup dlg;
  // The checks run inside the dialog once it is open, after DoModalForSlot has filled it from the
  // slot.
  WhenModal<CDlgDataLogAxisSetup>([this](CDlgDataLogAxisSetup& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), doc->GetChannelName(2) + " Axis Setup");
    EXPECT_EQ(d.Panel()->currentIndex(), 2);
    EXPECT_EQ(d.Smoothing()->currentIndex(), 0);
    EXPECT_TRUE(d.Minimum()->isEnabled());
    EXPECT_DOUBLE_EQ(d.Minimum()->GetStep(), datalog::StepFromFormat(doc->FormatChannelValue(2)));
    d.Autoscale()->click();
    // The fields are greyed but still hold their numbers, and the value set below while they are
    // disabled must reach the settings as well.
    EXPECT_FALSE(d.Minimum()->isEnabled());
    EXPECT_FALSE(d.Maximum()->isEnabled());
    d.Minimum()->SetValue(900, true);
    // The list starts with "none", so its index equals the level and 5 is stored as filter 5.
    d.Smoothing()->setCurrentIndex(5);
    SaveShot(&d, "datalog_axis_setup");
    d.OkButton()->click();
  });
  EXPECT_EQ(dlg.DoModalForSlot(doc, 3), orv::IDOK);
  EXPECT_TRUE(doc->Settings().axes[1].autoscale);
  EXPECT_FLOAT_EQ(doc->Settings().axes[1].min, 900.0f);
  EXPECT_FLOAT_EQ(doc->Settings().axes[1].max, 8000.0f);
  EXPECT_EQ(doc->Settings().views[0].entries[3].filter, 5);
  // Cancel changes nothing; an empty slot opens no dialog.
  WhenModal<CDlgDataLogAxisSetup>([](CDlgDataLogAxisSetup& d) {
    d.Autoscale()->click();
    d.CancelButton()->click();
  });
  EXPECT_EQ(dlg.DoModalForSlot(doc, 3), orv::IDCANCEL);
  EXPECT_TRUE(doc->Settings().axes[1].autoscale);
  SetSlot(5, 0);
  // Nothing is waiting to close a dialog here: an empty slot and slot 16, one past the last, must
  // both return before one opens.
  EXPECT_EQ(dlg.DoModalForSlot(doc, 5), orv::IDCANCEL);
  EXPECT_EQ(dlg.DoModalForSlot(doc, 16), orv::IDCANCEL);
}

TEST_F(Viewer, XAxisSetupLeavesTheRangeForTheCaller) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  // Index 0 is channel 1, the time, so these are the limits the dialog starts with.
  doc->Settings().axes[0] = {false, 1.5f, 9.25f};
  CDlgDataLogXAxisSetup dlg;
  WhenModal<CDlgDataLogXAxisSetup>([](CDlgDataLogXAxisSetup& d) {
    EXPECT_DOUBLE_EQ(d.Minimum()->GetValue(), 1.5);
    EXPECT_EQ(d.Maximum()->GetDisplayFormat(), "%.2f sec");
    d.Maximum()->SetValue(4.0, true);
    SaveShot(&d, "datalog_xaxis_setup");
    d.OkButton()->click();
  });
  EXPECT_EQ(dlg.DoModalForDoc(doc), orv::IDOK);
  EXPECT_FLOAT_EQ(dlg.GetMin(), 1.5f);
  EXPECT_FLOAT_EQ(dlg.GetMax(), 4.0f);
  // The chosen 4.0 is found in the dialog's own result, and the stored maximum is unchanged.
  // Applying the range is left to the code that opened the dialog.
  EXPECT_FLOAT_EQ(doc->Settings().axes[0].max, 9.25f);
}

TEST_F(Viewer, AutoZeroOffersTheChosenLogsChannelsAndSavesTheCondition) {
  LogBuilder main;
  main.Ramp(10);
  EnableOutput(main, 269);
  ASSERT_TRUE(Open(Write("run.dl", main)));
  ASSERT_TRUE(doc->LoadComparisonLog(Ramp("cmp.dl", 10)));
  // Stores a channel that the comparison lacks, together with comparison 1, which the dialog shows
  // as ">".
  Prefs().SaveAutozero(269, 3.0f, 1);
  CDlgDataLogAutoZero dlg;
  // The comparison does not hold output 269: the first channel it holds is chosen.
  WhenModal<CDlgDataLogAutoZero>([this](CDlgDataLogAutoZero& d) {
    for (int i = 0; i < d.Channel()->count(); ++i)
      EXPECT_TRUE(doc->IsComparisonChannelValid(d.Channel()->itemData(i).toInt()));
    EXPECT_EQ(d.Channel()->findData(269), -1);
    EXPECT_EQ(d.Channel()->currentIndex(), 0);
    EXPECT_EQ(d.Compare()->currentText(), ">");
    d.Compare()->setCurrentIndex(0);
    SaveShot(&d, "datalog_autozero");
    d.OkButton()->click();
  });
  EXPECT_EQ(dlg.DoModalForDoc(doc, 1), orv::IDOK);
  // Starts at 9, so that the 0 checked below must have come from the preferences.
  int channel = 0, lessThan = 9;
  float trigger = 0;
  Prefs().LoadAutozero(channel, trigger, lessThan);
  EXPECT_EQ(channel, dlg.GetChannel());
  EXPECT_EQ(lessThan, 0);
  EXPECT_EQ(dlg.GetMode(), 0);
  // The log's own list holds it.
  Prefs().SaveAutozero(269, 0.0f, 0);
  WhenModal<CDlgDataLogAutoZero>([](CDlgDataLogAutoZero& d) {
    EXPECT_EQ(d.Channel()->currentData().toInt(), 269);
    d.CancelButton()->click();
  });
  // Cancel writes nothing, so channel 269 is still stored afterwards.
  EXPECT_EQ(dlg.DoModalForDoc(doc, 0), orv::IDCANCEL);
  Prefs().LoadAutozero(channel, trigger, lessThan);
  EXPECT_EQ(channel, 269);
}

TEST_F(Viewer, AutoZeroWithNoChannelToOfferEndsAsCancel) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  Prefs().SaveAutozero(2, 1.0f, 0);
  CDlgDataLogAutoZero dlg;
  // No comparison loaded: nothing to offer for it.
  WhenModal<CDlgDataLogAutoZero>([](CDlgDataLogAutoZero& d) {
    EXPECT_EQ(d.Channel()->count(), 0);
    d.OkButton()->click();
  });
  // OK was pressed, but with an empty list there is no channel to report. Returning cancel spares
  // the caller a result it could not use, and the stored channel 2 stays.
  EXPECT_EQ(dlg.DoModalForDoc(doc, 1), orv::IDCANCEL);
  int channel = 0, lessThan = 0;
  float trigger = 0;
  Prefs().LoadAutozero(channel, trigger, lessThan);
  EXPECT_EQ(channel, 2);
}

TEST_F(Viewer, ScreenshotWithComparisonCursorAndReadout) {
  LogBuilder a, b;
  for (int i = 0; i < 400; ++i) {
    Record r;
    // Two hundredths of a second a record, so point 150 lies at 3.00 s, as the readout at the end
    // shows.
    r.time = 500000 + i * 2;
    const float t = static_cast<float>(i) / 50.0f;
    r.Value(2, 2500.0f + 2000.0f * std::sin(t)).Value(3, 20.0f + 10.0f * std::cos(t * 1.3f));
    for (ChannelId k = 4; k <= 16; ++k) r.Value(k, static_cast<float>(k) * 3.0f + std::sin(t * k / 4.0f) * k);
    a.Add(std::move(r));
  }
  // The comparison has 460 records against 400 and slightly different curves, so in the picture
  // the two can be told apart and one goes on past the other.
  for (int i = 0; i < 460; ++i) {
    Record r;
    r.time = 500000 + i * 2;
    const float t = static_cast<float>(i) / 50.0f;
    r.Value(2, 2300.0f + 2100.0f * std::sin(t * 0.9f)).Value(3, 22.0f + 9.0f * std::cos(t * 1.2f));
    for (ChannelId k = 4; k <= 16; ++k) r.Value(k, static_cast<float>(k) * 3.2f + std::sin(t * k / 4.5f) * k);
    b.Add(std::move(r));
  }
  ASSERT_TRUE(Open(Write("run.dl", a)));
  ASSERT_TRUE(doc->LoadComparisonLog(Write("cmp.dl", b)));
  for (int s = 0; s < 16; ++s) doc->Settings().views[0].entries[static_cast<std::size_t>(s)].panel = s < 2 ? 0 : s < 4 ? 1 : 2;
  SetSlot(1, 3, 2);
  frame->showNormal();
  frame->resize(1280, 800);
  // The panel numbers and the slot were written straight into the settings, so the views must be
  // told before the picture is taken.
  Refresh();
  QCoreApplication::processEvents();
  Chart().SetInteger(prop::kCursorSubset, 0);
  Chart().SetInteger(prop::kCursorPoint, 150);
  chart->UpdateReadout();
  QCoreApplication::processEvents();
  frame->OnIdleUpdate();
  SaveShot(frame, "datalog_viewer_comparison");
  EXPECT_EQ(Chart().GetCell(prop::kTableText, 1, 5).text, "3.00 sec");
}

// ---- Real use: a second log, the statistics, the owners of prompts ---------------------------

TEST_F(Viewer, ASecondLogOrDlzShowsNoValuesOfTheFirst) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  ASSERT_TRUE(doc->LoadComparisonLog(Ramp("cmp.dl", 10)));
  SetSlot(0, 2);
  Refresh();
  doc->SetCursor(4, 0, false);
  ASSERT_FALSE(values->Panel(0)->LogValue()->DisplayText().isEmpty());
  ASSERT_FALSE(values->Panel(0)->ComparisonValue()->DisplayText().isEmpty());
  // Checks all the slots and both boxes in them, since a value left over in any panel would pass
  // for one of the new log.
  auto blank = [this](const char* what) {
    for (int s = 0; s < DataLogViewSettings::kSlotCount; ++s) {
      EXPECT_TRUE(values->Panel(s)->LogValue()->DisplayText().isEmpty()) << what << " slot " << s;
      EXPECT_TRUE(values->Panel(s)->ComparisonValue()->DisplayText().isEmpty()) << what << " slot " << s;
    }
  };

  // The second log has no cursor yet: its panels are blank at once.
  ASSERT_TRUE(Open(Write("second.dl", LogBuilder().Ramp(20, 600000))));
  EXPECT_EQ(doc->GetCursorSample(), -1);
  blank("second log");
  // Its own values once the cursor is placed.
  SetSlot(0, 2);
  Refresh();
  doc->SetCursor(15, 0, false);
  std::string want;
  // Sample 15 of channel 2 holds 2 + 15 = 17. The first log had ten samples, so this cannot be a
  // value of its own.
  doc->FormatValueText(2, 17.0f, 0, want);
  EXPECT_EQ(values->Panel(0)->LogValue()->DisplayText().toStdString(), want);

  // The same for a ".dlz".
  const Bytes dlz = EncodeDlz(LogBuilder().Ramp(5).Build());
  const std::string packed = dir.File("third.dlz");
  ASSERT_TRUE(orv::WriteFileAtomic(packed, std::string(dlz.begin(), dlz.end())));
  ASSERT_TRUE(Open(packed));
  EXPECT_EQ(doc->Log().Count(), 5);
  blank("dlz");
}

TEST_F(Viewer, StatisticsColumnsAreReadableAndThePaneKeepsItsWidth) {
  // A stored 0 counts as no width, so the pane starts at its default whatever an earlier test left
  // in the preferences.
  Prefs().SetIniInt("Datalog", "ValuesPaneWidth", 0);
  // Figures as long as "-12345.67" in the first channels.
  LogBuilder b;
  for (int i = 0; i < 10; ++i) {
    Record r;
    r.time = 500000 + i;
    // Negative numbers with five digits and two decimals are about the widest text a column has to
    // hold.
    for (ChannelId k = 2; k <= 20; ++k) r.Value(k, -12345.67f + static_cast<float>(i * k));
    b.Add(std::move(r));
  }
  ASSERT_TRUE(Open(Write("run.dl", b)));
  frame->showNormal();
  frame->resize(1024, 700);  // the frame's own size before it is maximised
  QCoreApplication::processEvents();
  // The pane starts as wide as a whole panel: every column title and every
  // statistics label lies inside what the pane shows, and every figure fits
  // its column in the label's own face.
  EXPECT_GE(values->StatsWidth(), CDlgDataLogValue::kStatsWidth);
  EXPECT_GE(values->width(), CDataLogValues::FullWidth(values->StatsWidth()));
  EXPECT_GT(chart->width(), 300);
  const QWidget* viewport = values->Form()->parentWidget();
  const QRect shown = viewport->rect();
  CDlgDataLogValue* panel = values->Panel(0);
  ASSERT_TRUE(panel->isVisible());
  for (int column = 0; column < 8; ++column) {
    for (bool comparison : {false, true}) {
      const CGDIPGlowLabel* label = panel->Stat(comparison, column);
      // Label positions are relative to their panel, so they are mapped to the viewport. A label
      // that exists but is scrolled or cut off then fails the check.
      const QRect r(label->mapTo(viewport, QPoint(0, 0)), label->size());
      EXPECT_TRUE(shown.contains(r)) << "column " << column;
      // Measures with the label's own size and weight, as the same text in another font has
      // another width.
      const QFontMetrics metrics(orv::ArialBlackFont(label->m_nFontSize, label->m_bBold != 0));
      EXPECT_LE(metrics.horizontalAdvance(label->GetText()), label->width()) << label->GetText().toStdString();
    }
    const QWidget* title = nullptr;  // the form's own label, not a panel's
    for (QWidget* w : values->Form()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (orv::ControlId(w) == 4735 + column) title = w;
    ASSERT_TRUE(title);
    EXPECT_TRUE(shown.contains(QRect(title->mapTo(viewport, QPoint(0, 0)), title->size()))) << "title " << column;
  }

  // Dragged narrower by its handle, the width is kept for the next viewer.
  QSplitterHandle* handle = frame->Splitter()->handle(1);
  ASSERT_TRUE(handle);
  const QPoint grip(handle->width() / 2, handle->height() / 2);
  // The pane lies left of the handle, so a negative distance moves the handle left and makes the
  // pane narrower, down to about 300 pixels.
  const int dx = 300 - values->width();
  auto mouse = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The event needs the global position as well, because a splitter handle works out its move
    // from where the mouse is outside itself.
    QMouseEvent e(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  };
  mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  mouse(QEvent::MouseMove, grip + QPoint(dx, 0), Qt::LeftButton);
  // The distance stays the same, but no button is down any more, which is how a real release
  // looks.
  mouse(QEvent::MouseButtonRelease, grip + QPoint(dx, 0), Qt::NoButton);
  EXPECT_NEAR(values->width(), 300, 2);
  EXPECT_EQ(Prefs().GetIniInt("Datalog", "ValuesPaneWidth", 0), values->width());
  const int dragged = values->width();
  app.CloseAllDocuments(true);
  // The old frame has to be gone before the next log opens. A reused frame would still have the
  // width and prove nothing about the stored one.
  RunDeferredDeletes();
  ASSERT_TRUE(Open(Write("again.dl", b)));
  frame->showNormal();
  frame->resize(1024, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(values->width(), dragged);
  // The preferences outlast this test, so the width is put back to none for those that follow.
  Prefs().SetIniInt("Datalog", "ValuesPaneWidth", 0);
}

// At 1280 x 800 the chart beside the value panels keeps 65 % of its width
// for the plot; every text lies inside it, whole and readable (the readout
// table too), and the legend names every curve of the view.
TEST_F(Viewer, AtItsSizeThePlotKeepsItsWidthAndEveryTextIsReadable) {
  ASSERT_TRUE(Open(Ramp("run.dl", 600)));
  frame->showNormal();
  frame->resize(1280, 800);
  QCoreApplication::processEvents();
  const auto legend = chartcheck::VisibleLabels(Chart());
  EXPECT_GE(legend.size(), 10u);
  EXPECT_GE(chartcheck::PlotShare(Chart()), 0.65);
  const std::vector<std::string> faults = chartcheck::LayoutFaults(Chart(), legend);
  EXPECT_TRUE(faults.empty()) << chartcheck::Lines(faults);
}

TEST_F(Viewer, PromptsAndWindowsRaisedFromTheViewerAreOwnedByIt) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10)));
  // The owner is set while a command runs and cleared afterwards, and the last line of the test
  // checks this once more after the window has closed.
  EXPECT_EQ(orv::PromptOwner(), nullptr);  // outside every command
  doc->SetCursor(4, 0, false);
  prompts.Answer(orv::IDNO, "zero time for this logfile");
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SET_ZERO));
  EXPECT_EQ(prompts.Messages().back().owner, frame);
  prompts.ChooseFile(std::nullopt);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_COMPARE_DATA_LOG));
  EXPECT_EQ(prompts.FileOwners().back(), frame);
  // Export: the file chooser, the progress window and a failure's message.
  QWidget* progressOwner = nullptr;
  CDataLogDoc::SetProgressFactory([&progressOwner]() -> std::unique_ptr<IDataLogProgress> {
    progressOwner = orv::PromptOwner();
    // Records the owner and gives no window. The export has to cope with that and run to its end
    // without showing progress.
    return nullptr;
  });
  prompts.ChooseFile(dir.File("run.csv"));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_EXPORT));
  // The factory is static and refers to a local variable, so it must be removed before that
  // variable goes.
  CDataLogDoc::SetProgressFactory(nullptr);
  EXPECT_EQ(prompts.FileOwners().back(), frame);
  EXPECT_EQ(progressOwner, frame);
  prompts.ChooseFile(dir.File("no/such/folder/x.csv"));
  prompts.Answer(orv::IDOK, CDataLogDoc::kMsgOpenError);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_EXPORT));
  EXPECT_EQ(prompts.Messages().back().owner, frame);
  // The viewer's setup dialogs get the frame as their owner; the upgrader
  // asks the log's prompt service.
  QWidget* mathOwner = nullptr;
  QWidget* upgraderOwner = nullptr;
  orv::IPromptService* upgraderPrompts = nullptr;
  frame->Dialogs().mathChannels = [&mathOwner](QWidget* owner, CDataLogDoc&, auto&, const std::string&) {
    mathOwner = owner;
    // False stands for a cancelled dialog, so the math channels are left as they were.
    return false;
  };
  frame->Dialogs().upgrader = [&](QWidget* owner, orv::IPromptService& service) {
    upgraderOwner = owner;
    upgraderPrompts = &service;
  };
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_MATH_CHANNELS));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_UPGRADE_LOGFILES));
  ASSERT_TRUE(mathOwner && upgraderOwner);
  // The owner may be a view inside the frame, so the windows are compared and not the widgets
  // themselves.
  EXPECT_EQ(mathOwner->window(), frame);
  EXPECT_EQ(upgraderOwner->window(), frame);
  EXPECT_EQ(upgraderPrompts, &prompts);
  // A chart click's dialog.
  frame->showNormal();
  frame->resize(1100, 700);
  QCoreApplication::processEvents();
  orv::chart::CChartWnd& c = Chart();
  const std::optional<QPoint> xAxis = FindHotSpot(c, orv::chart::hotspot::kXAxis);
  ASSERT_TRUE(xAxis);
  QWidget* axisOwner = nullptr;
  // Reads the owner while the dialog is still open. A dialog without a parent leaves axisOwner
  // null, and the comparison with the frame then fails.
  WhenModal<CDlgDataLogXAxisSetup>([&axisOwner](CDlgDataLogXAxisSetup& d) {
    axisOwner = d.parentWidget() ? d.parentWidget()->window() : nullptr;
    d.reject();
  });
  c.Model().Click(xAxis->x(), xAxis->y());
  chart->OnChartNotify(c.ControlId(), orv::chart::notify::kClicked);
  EXPECT_EQ(axisOwner, frame);
  // Closing the viewer of an edited log: the save question is the viewer's.
  doc->SetCursor(3, 0, false);
  // Edits the log without a question, so the close that follows has something to ask about.
  doc->SetZeroTime();
  prompts.Answer(orv::IDNO, "Save changes to");
  frame->close();
  EXPECT_EQ(prompts.Messages().back().owner, frame);
  EXPECT_EQ(orv::PromptOwner(), nullptr);
}

// The export's progress window as the application makes it: owned by the
// window asking (the viewer), grabbed from the screen half-way through.
struct ScreenGrabbingProgress : IDataLogProgress {
  // The owner is read when the object is built, so it must be built while the command is running.
  // Outside a command there is no owner.
  CDlgProgress dialog{orv::PromptOwner()};
  int maximum = 0;
  // Must be set before the export reaches its middle, since SetPos writes through it without a
  // check.
  bool* grabbed = nullptr;
  void Start(const std::string& caption, const std::string& info, int max) override {
    maximum = max;
    dialog.Start(caption, info, max);
    // Shown without waiting, because the export has to go on and call SetPos.
    dialog.show();
  }
  void SetPos(int position) override {
    dialog.SetPos(position);
    // maximum / 2 is a whole number, so the pictures are taken when exactly that position is
    // reported, 1500 for a maximum of 3000.
    if (position != maximum / 2) return;
    EXPECT_EQ(dialog.Bar()->value(), position);
    QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
    // Window 0 stands for the whole screen, so the picture shows the dialog together with what
    // lies behind it.
    const QPixmap screen = dialog.screen()->grabWindow(0);
    *grabbed = !screen.isNull() && screen.save(QStringLiteral(LOGS_SCREENSHOT_DIR "/export_progress_screen.png"));
    dialog.grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/export_progress.png"));
  }
};

TEST_F(Viewer, ScreenshotsOfTheStatisticsAndOfTheExportProgressMidWay) {
  Prefs().SetIniInt("Datalog", "ValuesPaneWidth", 0);
  LogBuilder b;
  for (int i = 0; i < 3000; ++i) {
    Record r;
    r.time = 500000 + i;
    const float t = static_cast<float>(i) / 80.0f;
    r.Value(2, 3200.0f + 2600.0f * std::sin(t)).Value(3, -1234.56f + 40.0f * std::cos(t));
    // Each channel swings at its own speed and height around k * 7.5, which gives every curve and
    // statistics column different figures.
    for (ChannelId k = 4; k <= 20; ++k) r.Value(k, static_cast<float>(k) * 7.5f + std::sin(t * k / 5.0f) * k * 3.0f);
    b.Add(std::move(r));
  }
  ASSERT_TRUE(Open(Write("long run.dl", b)));
  frame->showNormal();
  frame->resize(1280, 800);  // maximised on a 1280-pixel screen
  QCoreApplication::processEvents();
  Chart().SetInteger(prop::kCursorSubset, 0);
  Chart().SetInteger(prop::kCursorPoint, 1200);
  chart->UpdateReadout();
  QCoreApplication::processEvents();
  frame->OnIdleUpdate();
  SaveShot(frame, "datalog_viewer_statistics");

  bool grabbed = false;
  QWidget* owner = nullptr;
  CDataLogDoc::SetProgressFactory([&grabbed, &owner]() -> std::unique_ptr<IDataLogProgress> {
    auto made = std::make_unique<ScreenGrabbingProgress>();
    // Set right after the object is made and before the export gets it, as SetPos needs the
    // pointer.
    made->grabbed = &grabbed;
    owner = made->dialog.parentWidget();
    return made;
  });
  prompts.ChooseFile(dir.File("long run.csv"));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_EXPORT));
  CDataLogDoc::SetProgressFactory(nullptr);
  EXPECT_EQ(owner, frame);
  // Stays false if the half-way position was not reported or the screen could not be saved, so
  // this checks both.
  EXPECT_TRUE(grabbed);
}

}  // namespace
