// The system-log viewer: its frame and template, the chart's readout and
// zoom, and the value panels with their flags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <filesystem>
#include <fstream>

#include "shared/settings/prefs.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/gdip_labels.h"
#include "logs/slogdoc.h"
#include "logviewer/slogframe.h"
#include "logviewer/slogvalues.h"
#include "logviewer/slogview.h"
#include "platform/chart/chartwnd.h"
#include "chart/chart_layout_check.h"
#include "platform/framework/core/winapp.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

namespace prop = orv::chart::prop;
// The parts of a document template string are separated by newlines, and their order counts: the
// fourth is the filter's text and the fifth the extension.
constexpr const char* kDocString =
    "Orvane EFI Sytem Log Viewer\nOrvane EFI System Logfile\nUntitled\nORVX System log (*.sl)\n.sl\nOrvaneEFI.slog\n"
    "Orvane EFI System Log";

// Runs the viewer through an application and a document template, so opening a file builds the
// document, frame and views together. The members are destroyed in reverse order: the application
// goes before the prompts and the folder its documents use.
class SLogViewer : public ::testing::Test {
 protected:
  SLogViewer() {
    CSLogDoc::SetConfigPathOverride(dir.File("view.slc"));
    // Each document the template makes is handed the scripted prompts, so no real message box can
    // halt a test.
    tmpl = app.AddDocTemplate(std::make_unique<CSLogDocTemplate>(
        608, kDocString, [this] { return prompts.GivenTo(new CSLogDoc); },
        orvfw::TopLevelFrameFactory<CSLogFrame>()));
  }
  ~SLogViewer() override {
    app.CloseAllDocuments(true);
    // Widgets released with deleteLater go away when their deferred-delete event is delivered,
    // which processEvents alone does not do here. Sending these events now destroys the windows
    // while the application and prompts still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    CSLogDoc::SetConfigPathOverride({});
  }
  // n records 1000 ticks (0.1 s) apart with changing values.
  std::string Log(const std::string& name, int n) {
    std::vector<slog::SLogRecord> records;
    for (int i = 0; i < n; ++i) {
      slog::SLogRecord r;
      // The first tick is not 0, so the reader has to subtract it for the log to start at 0 s.
      r.tick = 20000 + static_cast<std::uint32_t>(i) * 1000;
      // The speed climbs by 30 a record and starts again after 17: record 1 holds 230 and record 4
      // holds 320, the numbers the readout test expects.
      r.rpm = 200.0f + 30.0f * static_cast<float>(i % 17);
      r.crank = static_cast<std::uint8_t>(i % 2);
      r.cam = static_cast<std::uint8_t>(i % 5 == 0);
      r.crankPos = static_cast<std::uint32_t>(i % 24);
      r.battery = 12.0f + 0.05f * static_cast<float>(i % 10);
      r.crankAd = 2.5f + 2.0f * std::sin(static_cast<float>(i) / 3.0f);
      r.camAd = 1.0f + static_cast<float>(i % 3);
      r.rpmStatus = static_cast<std::uint8_t>(i == 3 ? 200 : 0);  // beyond the status table
      records.push_back(r);
    }
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << slog::FileBytes(5058725, records);
    return path;
  }
  // Opens a log through the template and takes the frame and both views from it. After a refused
  // file doc is null, but the other pointers keep their earlier values, so callers assert the
  // result first.
  bool Open(const std::string& path) {
    doc = dynamic_cast<CSLogDoc*>(tmpl->OpenDocumentFile(path, true));
    if (!doc) return false;
    frame = dynamic_cast<CSLogFrame*>(tmpl->GetFrames(doc).front());
    frame->Commands().SetIdleInterval(0);
    view = frame->ChartView();
    values = frame->ValuesView();
    QCoreApplication::processEvents();
    return true;
  }
  orv::chart::CChartWnd& Chart() { return *view->Chart(); }
  // Places the cursor as a click would leave it. Setting the two properties moves the chart's own
  // cursor, and UpdateReadout then carries it to the table, the document and the panels.
  void Cursor(int subset, int point) {
    Chart().SetInteger(prop::kCursorSubset, subset);
    Chart().SetInteger(prop::kCursorPoint, point);
    view->UpdateReadout();
  }
  std::string Cell(int row, int column) { return Chart().GetCell(prop::kTableText, row, column).text; }

  orvtest::TempDir dir;
  orvtest::ScriptedPrompts prompts;
  CWinApp app;
  CDocTemplate* tmpl = nullptr;
  CSLogDoc* doc = nullptr;
  CSLogFrame* frame = nullptr;
  CSLogView* view = nullptr;
  CSLogValues* values = nullptr;
};

TEST_F(SLogViewer, ReadoutPanelsAndStepSamples) {
  ASSERT_TRUE(Open(Log("run.sl", 60)));
  ASSERT_NE(view->Chart(), nullptr);
  EXPECT_EQ(Chart().GetInteger(prop::kSubsets), 11);
  // 60 records give 2 * 60 - 1 = 119 points. The 11 traces are channels 1 to 11, as the time is
  // the x axis.
  EXPECT_EQ(Chart().GetInteger(prop::kPoints), 119);
  // Before the first cursor move the panels show nothing.
  EXPECT_TRUE(values->Panel(0)->ValueBox()->DisplayText().isEmpty());
  EXPECT_EQ(values->StartTime()->GetText(), QStringLiteral("Start Time: 14:03:07.25"));

  // A step sample of "Crank Pos" (odd samples) shows a blank value.
  Cursor(6, 3);
  EXPECT_EQ(Cell(1, 0), "Crank Pos");
  EXPECT_EQ(Cell(1, 1), " ");
  // Columns 2 and 3 hold the trace's minimum and maximum, 0 and 23 for a position that runs
  // through i % 24. The missing step samples do not enter them.
  EXPECT_EQ(Cell(1, 2), "0");
  EXPECT_EQ(Cell(1, 3), "23");
  EXPECT_EQ(Cell(1, 5), "0.2000 sec");
  EXPECT_EQ(doc->CursorSample(), 3);
  EXPECT_EQ(values->Panel(6)->ValueBox()->DisplayText(), QStringLiteral("-"));
  // The speed does hold through the step: point 3 still has record 1's value, 200 + 30 = 230.
  EXPECT_EQ(values->Panel(0)->ValueBox()->DisplayText(), QStringLiteral("230.00"));
  Cursor(0, 8);  // record 4, its own values
  EXPECT_EQ(Cell(1, 1), "320.00");
  EXPECT_EQ(values->Panel(6)->ValueBox()->DisplayText(), QStringLiteral("4"));

  // A cursor off the chart clears the readout.
  Cursor(0, -1);
  EXPECT_EQ(Cell(1, 0), " ");
  EXPECT_EQ(Cell(1, 1), "- ");
}

TEST_F(SLogViewer, ZoomNearZeroStartsAtZeroAndUnzoomRestoresTheLog) {
  ASSERT_TRUE(Open(Log("run.sl", 101)));  // 0 .. 10 s
  // Point 2 is record 1 at 0.1 s. The zoom takes a tenth of the shown 10 s to either side, so -0.9
  // is raised to 0 and the upper end is 1.1 s.
  Chart().SetInteger(prop::kCursorPoint, 2);
  view->Zoom();
  EXPECT_DOUBLE_EQ(Chart().GetDouble(prop::kZoomMinX), 0.0);
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMaxX), 1.1, 1e-5);
  EXPECT_EQ(doc->FirstVisible(), 0);
  // 1.1 s is record 11, which is sample 22.
  EXPECT_EQ(doc->LastVisible(), 22);
  // Without a cursor point the zoom centres on the shown range.
  Chart().SetInteger(prop::kCursorPoint, -1);
  view->Zoom();
  // The middle of 0 to 1.1 is 0.55, and a tenth of that width is 0.11: 0.44 to 0.66.
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMinX), 0.44, 1e-4);
  EXPECT_NEAR(Chart().GetDouble(prop::kZoomMaxX), 0.66, 1e-4);
  view->Unzoom();
  EXPECT_EQ(doc->FirstVisible(), 0);
  EXPECT_EQ(doc->LastVisible(), doc->SampleCount() - 1);
}

// Step samples can round to equal times, and interpolating between two such samples would divide
// by zero. At x = 0.0 or 1.0 the later of the equal samples is chosen, while 0.6 reaches the first
// sample at 1.0.
TEST(SLogTimeToSample, NearestSampleWithoutDividingByEqualTimes) {
  const float t[] = {0.0f, 0.0f, 1.0f, 1.0f, 2.0f};
  struct Case {
    double x;
    int sample;
  };
  for (const Case& c : {Case{-1.0, 0}, Case{0.0, 1}, Case{0.4, 1}, Case{0.6, 2}, Case{1.0, 3}, Case{1.7, 4},
                        Case{5.0, 4}})
    EXPECT_EQ(CSLogView::TimeToSample(t, 5, c.x), c.sample) << c.x;
  // With no samples the answer is 0, though there is no sample 0 to use.
  EXPECT_EQ(CSLogView::TimeToSample(t, 0, 1.0), 0);
}

TEST_F(SLogViewer, UncheckingGraphHidesAxisAndTraceAndSavesAtOnce) {
  ASSERT_TRUE(Open(Log("run.sl", 20)));
  CDlgSLogValue* rpm = values->Panel(0);
  // With the default settings each panel's border has its trace's colour.
  for (int k = 1; k <= 11; ++k) {
    const std::uint32_t abgr = CSLogView::kSubsetColours[static_cast<std::size_t>(k - 1)];
    // The chart's colours have red in the low byte and the panels' have it in the third, so red
    // and blue change places and the alpha is made opaque: 0x0000FF becomes 0xFFFF0000.
    const std::uint32_t argb = 0xFF000000u | (abgr & 0xFFu) << 16 | (abgr & 0xFF00u) | (abgr >> 16 & 0xFFu);
    EXPECT_EQ(values->GetChannelColour(k), argb) << k;
  }
  ASSERT_TRUE(rpm->AxisBox()->isVisibleTo(rpm));
  rpm->GraphBox()->click();
  EXPECT_FALSE(rpm->AxisBox()->isVisibleTo(rpm));
  // The unchecked box is still seen on the black panel: a light face.
  const QImage box = rpm->GraphBox()->grab().toImage();
  int light = 0;
  // The first 13 columns hold the box itself, so a light caption text beside it does not count.
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < std::min(box.width(), 13); ++x) light += box.pixelColor(x, y).lightness() > 160;
  EXPECT_GT(light, 40);
  EXPECT_EQ(Chart().Model().GetArray(prop::kSubsetVisible).at(0), 0.0);
  EXPECT_EQ(Chart().Model().GetArray(prop::kSubsetVisible).at(1), 1.0);
  ASSERT_TRUE(std::filesystem::exists(dir.File("view.slc")));
  // A fresh document reads the settings file, which proves that the click saved it while the first
  // document was still open. Panel 0 belongs to channel 1, hence entry 1.
  CSLogDoc reread;
  EXPECT_FALSE(reread.Config().entries[1].graph);
}

TEST_F(SLogViewer, HeaderOnlyLogOpensWithoutAChartAndShortFileIsRefused) {
  const std::string headerOnly = dir.File("empty.sl");
  std::ofstream(headerOnly, std::ios::binary) << std::string(slog::kHeaderSize, '\0');
  ASSERT_TRUE(Open(headerOnly));
  EXPECT_EQ(view->Chart(), nullptr);
  const std::string shortFile = dir.File("short.sl");
  std::ofstream(shortFile, std::ios::binary) << std::string(10, '\0');
  prompts.Answer(orv::IDOK, "too short");
  EXPECT_EQ(tmpl->OpenDocumentFile(shortFile, true), nullptr);
}

TEST_F(SLogViewer, ScreenshotWithCursorReadoutAndPanels) {
  ASSERT_TRUE(Open(Log("run.sl", 80)));
  frame->showNormal();
  frame->resize(1280, 800);
  QCoreApplication::processEvents();
  Cursor(0, 41);
  QCoreApplication::processEvents();
  // Saving an image does not create its folder, so it is made first.
  QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
  EXPECT_TRUE(frame->grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/system_log_viewer.png")));
}

// At 1280 x 800 the plot keeps 65 % of the chart's width; every text lies
// inside the chart, whole and readable (both tables too), and the legend
// names all eleven traces.
TEST_F(SLogViewer, AtItsSizeThePlotKeepsItsWidthAndEveryTextIsReadable) {
  ASSERT_TRUE(Open(Log("run.sl", 80)));
  frame->showNormal();
  frame->resize(1280, 800);
  QCoreApplication::processEvents();
  const auto legend = chartcheck::VisibleLabels(Chart());
  EXPECT_EQ(legend.size(), 11u);
  EXPECT_GE(chartcheck::PlotShare(Chart()), 0.65);
  const std::vector<std::string> faults = chartcheck::LayoutFaults(Chart(), legend);
  EXPECT_TRUE(faults.empty()) << chartcheck::Lines(faults);
}

TEST_F(SLogViewer, AClickInThePlotSetsTheCursorOnTheNearestTrace) {
  ASSERT_TRUE(Open(Log("run.sl", 60)));
  frame->showNormal();
  frame->resize(1200, 800);
  QCoreApplication::processEvents();
  orv::chart::CChartWnd& c = Chart();
  const orv::chart::Rect plot = c.GetPlotRect();
  ASSERT_GT(plot.Width(), 200);
  // On the "RPM" trace (the first shown axis) at the time of sample 40.
  const int sample = 40;
  int px = 0, py = 0;
  // Sample 40 is even and so a real record, number 20, at 2.0 s with 200 + 30 * 3 = 290. Convert
  // turns these values into the pixel to click.
  double x = doc->Value(0, sample), y = doc->Value(1, sample);
  ASSERT_TRUE(c.Convert(0, px, py, x, y, orv::chart::kDataToPixel));
  c.Model().Click(px, py);
  // The click goes straight to the chart's model, so the test passes the notification on to the
  // view itself.
  view->OnChartNotify(c.ControlId(), orv::chart::notify::kClicked);
  EXPECT_EQ(c.GetInteger(prop::kCursorPoint), sample);
  EXPECT_EQ(c.GetInteger(prop::kCursorSubset), 0);
  EXPECT_EQ(doc->CursorSample(), sample);
  EXPECT_EQ(Cell(1, 0), "RPM");
  EXPECT_EQ(Cell(1, 1), CSLogDoc::FormatValue(1, doc->Value(1, sample)));
  EXPECT_EQ(values->Panel(0)->ValueBox()->DisplayText().toStdString(), CSLogDoc::FormatValue(1, doc->Value(1, sample)));
  // A click outside the plot moves nothing.
  c.Model().Click(plot.right + 5, plot.bottom + 40);
  view->OnChartNotify(c.ControlId(), orv::chart::notify::kClicked);
  EXPECT_EQ(doc->CursorSample(), sample);
}

TEST_F(SLogViewer, ASecondLogShowsNoValuesOfTheFirstAndExportAsksOverTheViewer) {
  ASSERT_TRUE(Open(Log("run.sl", 20)));
  Cursor(0, 6);
  ASSERT_FALSE(values->Panel(0)->ValueBox()->DisplayText().isEmpty());
  ASSERT_TRUE(Open(Log("second.sl", 30)));
  EXPECT_EQ(doc->CursorSample(), -1);
  for (int k = 0; k < 11; ++k) EXPECT_TRUE(values->Panel(k)->ValueBox()->DisplayText().isEmpty()) << k;
  // An empty choice stands for a cancelled file dialog. The command still counts as executed, and
  // the owner of the request is what is checked.
  prompts.ChooseFile(std::nullopt);
  EXPECT_TRUE(frame->ExecuteCommand(CSLogFrame::ID_EXPORT));
  ASSERT_FALSE(prompts.FileOwners().empty());
  EXPECT_EQ(prompts.FileOwners().back(), frame);
}

TEST_F(SLogViewer, RandomBytesOpenWithScaleLabelsWholeDistinctAndInOrder) {
  // A ".sl" has no magic: any bytes past the header are records.
  std::mt19937 random(61);
  // Space for 400 records of 64 bytes. The loop below fills the header with random bytes as well.
  std::string bytes(slog::kHeaderSize + 64 * 400, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  const std::string path = dir.File("random.sl");
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_TRUE(Open(path));
  ASSERT_NE(view->Chart(), nullptr);
  frame->showNormal();
  frame->resize(1280, 900);
  QCoreApplication::processEvents();

  // The chart's scale labels, band by band (a band is the right edge of its
  // labels), from the bottom up.
  const orv::chart::Scene scene = Chart().Model().BuildScene();
  QFont face(QStringLiteral("Arial"));
  face.setPixelSize(11);
  const QFontMetrics metrics(face);
  // Labels that end at the same pixel column belong to one scale, so the right edge serves as the
  // key.
  std::map<int, std::vector<std::pair<int, std::string>>> bands;
  int xLabels = 0;
  double lastX = -std::numeric_limits<double>::infinity();
  for (const orv::chart::SceneText& t : scene.texts) {
    if (t.vertical || t.text.empty()) continue;
    if (t.align == 2) {
      bands[t.rect.right].push_back({t.rect.top, t.text});
      // Whole: the text fits the room it is drawn in.
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(t.text)), t.rect.Width()) << t.text;
    } else if (t.align == 1 && t.rect.top > Chart().GetPlotRect().bottom && t.text != "Time (seconds)" &&
               t.rect.bottom <= Chart().GetPlotRect().bottom + 20) {
      ++xLabels;
      const double v = std::strtod(t.text.c_str(), nullptr);
      // The comparison is strict, so two labels rounded to the same text fail as well as two in
      // the wrong order. Starting from minus infinity lets the first label pass.
      EXPECT_GT(v, lastX) << t.text;
      lastX = v;
    }
  }
  // Scales of labels this wide do not all fit beside the plot: the rest fold
  // (shown on demand).
  EXPECT_GE(bands.size(), 4u);
  EXPECT_GE(xLabels, 2);
  for (auto& [right, labels] : bands) {
    // Pixel rows grow downwards, so sorting by falling top puts the lowest label first, and the
    // values must then rise from one label to the next.
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 1; i < labels.size(); ++i)
      EXPECT_GT(std::strtod(labels[i].second.c_str(), nullptr), std::strtod(labels[i - 1].second.c_str(), nullptr))
          << labels[i - 1].second << " then " << labels[i].second;
  }
  QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
  EXPECT_TRUE(frame->grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/system_log_random_bytes.png")));
}

}  // namespace
