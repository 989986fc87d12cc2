// The curve pages (acceleration enrichment, start-up enrichment, spark
// modifiers): what their shared arrangement does on each of them (graph and
// row edits into the image, undo, transfer, live and logged marks, view
// switches) and what is particular to each page.

#include <QMouseEvent>
#include <array>
#include <cmath>

#include "controls/grid/gridctrl3d.h"
#include "pages/system_io_core/systemicf.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelaccelenrich.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelstartupenrich.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkmodifiers.h"
#include "pages/fuel_spark_idle_sensors/curvepage.h"
#include "platform/qt/controlid.h"
#include "graph_drag.h"

namespace curvepages_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;

// Fixture with known axes and curves in the folder's images. The tests act through the page's
// graph, row and commands, then compare the controls with the image bytes, the queued ECU requests
// and the hints that `other` received. OpenPage has to come first, because the helpers that reach
// the editor use `page` unchecked.
class CurvePages : public pagetest::PageTest {
 protected:
  // The values go straight into the images before a page exists, so the first load already reads
  // them. The breakpoints rise strictly: TPS from 0 to 100, coolant from -40 to 260 in steps of
  // 20, air temperature from -40 to 275 in steps of 21. The different steps keep the two
  // temperature axes distinguishable.
  CurvePages() {
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    for (int k = 0; k < 16; ++k) {
      sys.SetF32(system_icf::kTpsScale + 4 * k, 100.0f * k / 15.0f);
      sys.SetF32(system_icf::kCtsScale + 4 * k, -40.0f + 20.0f * k);
      sys.SetF32(system_icf::kMatScale + 4 * k, -40.0f + 21.0f * k);
    }
    // Every curve rising from its lower limit (point 0 at it).
    FillCurves(IcfType::Fuel, 7940, 1, 0, 999);
    // Two curves back to back, at 8004 and 8068, since each takes 64 bytes.
    FillCurves(IcfType::Fuel, 8004, 2, 0, 300);
    FillCurves(IcfType::Fuel, 8132, 1, 0, 999);
    FillCurves(IcfType::Fuel, 8196, 1, 0, 999);
    FillCurves(IcfType::Fuel, 8260, 1, 0, 300);
    FillCurves(IcfType::Fuel, 10000, 1, 0, 999);
    // The lower limit of this curve is 75, so a fill from zero would start outside its range.
    FillCurves(IcfType::Fuel, 10064, 1, 75, 300);
    FillCurves(IcfType::Fuel, 10128, 1, 0, 999);
    FillCurves(IcfType::Fuel, 10192, 1, 0, 99.9f);
    // The coolant curve at 4392 and the air temperature curve at 4456.
    FillCurves(IcfType::Spark, 4392, 2, -20, 20);
  }
  // Dividing by 30 instead of 15 ends a curve halfway up its range, which leaves room to drag any
  // point upwards. With limits 0 and 300, point 5 is 50 and point 15 is 150. Curve c begins 64 * c
  // bytes after the offset, as 16 floats of 4 bytes.
  void FillCurves(IcfType icf, std::size_t offset, int count, float lo, float hi) {
    orv::cfg::ImageRef image = doc.Image(icf);
    for (int c = 0; c < count; ++c)
      for (int k = 0; k < 16; ++k) image.SetF32(offset + 64 * c + 4 * k, lo + (hi - lo) * k / 30.0f);
  }
  // A view of 0 keeps the view the page opens on; another id is sent as a command, the way a view
  // button would switch it.
  CCfgCurvePage* OpenPage(int pageId, int view = 0) {
    page = Open<CCfgCurvePage>(pageId);
    if (page && view) page->SendCommand(view);
    // Hints from opening and switching are dropped so that later counts hold only what the test
    // did. Queued requests are kept, and the load correction test depends on that.
    other.hints.clear();
    return page;
  }
  CCurveEditor& Editor() { return page->Editor(); }
  CGridCtrl3D& Row() { return *Editor().Row(); }
  CGDIPGraph& Graph() { return *Editor().Graph(); }
  // Ends a cell edit through the row itself, so the page's limits, cell format, undo entry and
  // commit all take part. The row index is 0 because a curve has a single row.
  void Type(int column, const std::string& text) {
    Row().ClearSelection();
    Row().FinishCellEdit(0, column, text);
  }
  // Reads the image and not the controls, so comparing it with the graph or the row shows whether
  // an edit was really committed.
  std::array<float, 16> Stored(IcfType icf, std::size_t offset) {
    std::array<float, 16> v{};
    for (int k = 0; k < 16; ++k) v[k] = doc.Image(icf).F32(offset + 4 * k);
    return v;
  }
  // Drags point `index` of the graph `dy` pixels down (up when negative).
  void Drag(int index, float dy) { pagetest::DragGraphPoint(Graph(), static_cast<std::size_t>(index), dy); }

  // Set by OpenPage and replaced on each further call; null if the page could not be opened as a
  // curve page.
  CCfgCurvePage* page = nullptr;
};

// ---- the arrangement on every page ----

struct CurveCase {
  int pageId;
  int view;  // 0: the view the page opens on
  const char* name;
  IcfType icf;
  // Byte offset of the curve in its image; the curve fills the 64 bytes from here.
  std::size_t offset;
  // The live channel whose value marks this view's axis.
  int channel;
};

// Each page appears with its opening view and with one reached by a command, so both ways of
// arriving at a curve are run. Offsets and channels must agree with the page's own view table. The
// two start-up views share channel 32, while the accel and spark views change channel with the
// view.
const CurveCase kCurveCases[] = {
    {1020, 0, "AccelTpsRate", IcfType::Fuel, 7940, 20},
    {1020, 1134, "AccelCorrectionVsTps", IcfType::Fuel, 8068, 30},
    {1022, 0, "StartupCranking", IcfType::Fuel, 10000, 32},
    {1022, 1149, "StartupAfterStart", IcfType::Fuel, 10064, 32},
    {1028, 0, "SparkCoolant", IcfType::Spark, 4392, 32},
    {1028, 1139, "SparkAirTemp", IcfType::Spark, 4456, 31},
};

class EveryCurvePage : public CurvePages, public testing::WithParamInterface<CurveCase> {};

// One drag has to give exactly one image write, one hint and one undo entry, however many mouse
// moves it took.
TEST_P(EveryCurvePage, GraphDragWritesTheCurveCommitsOnceAndUndoRestoresTheBytes) {
  const CurveCase& c = GetParam();
  ASSERT_NE(OpenPage(c.pageId, c.view), nullptr);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  // With view 0 the expected id is that of the first entry in the page's view list.
  ASSERT_EQ(page->m_nViewId, c.view ? c.view : Editor().Curves().views.front().viewId);
  const Bytes before = ImageBytes(c.icf);
  Drag(5, -40);
  std::array<float, 16> shown{};
  Graph().GetYValues(shown.data());
  // The comparison is exact, not approximate: the graph must hold the very floats that were
  // stored, not a rounded or unclamped copy.
  EXPECT_EQ(Stored(c.icf, c.offset), shown);
  EXPECT_NE(ImageBytes(c.icf), before);
  EXPECT_EQ(other.Count(page->PageId()), 1);
  EXPECT_EQ(other.hints.size(), 1u);
  EXPECT_EQ(page->UndoCount(0), 1u);
  // The row is redrawn from the same value, in the cell format of the view on show.
  EXPECT_EQ(Row().GetCellText(0, 5), curvepage::FormatCell(Editor().Current()->cellFormat, shown[5]));
  // Only the curve's bytes changed.
  const Bytes after = ImageBytes(c.icf);
  // A write that ran past 16 floats, or went to a neighbouring curve, would show up as a
  // difference outside the 64 bytes.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i < c.offset || i >= c.offset + 64) { ASSERT_EQ(after[i], before[i]) << i; }

  Graph().UndoCommand();
  EXPECT_EQ(ImageBytes(c.icf), before);
  // Undo is a change of the image too, so other views are told a second time.
  EXPECT_EQ(other.Count(page->PageId()), 2);
  EXPECT_EQ(page->UndoCount(0), 0u);
  EXPECT_EQ(Row().GetCellText(0, 5), curvepage::FormatCell(Editor().Current()->cellFormat, Stored(c.icf, c.offset)[5]));
}

// A single changed point still sends the whole 64-byte curve, so the cell edit and the drag queue
// two identical requests.
TEST_P(EveryCurvePage, OnlineEditsAndTransfersQueueTheCurrentCurveOnly) {
  const CurveCase& c = GetParam();
  OpenPage(c.pageId, c.view);
  SetOnline(true);
  // On the curve with lower limit 75 this stores 75, which still differs from the filled 127.5, so
  // an edit takes place in each case.
  Type(7, "1");
  Drag(9, 30);
  const Request send = Send(c.icf, static_cast<std::uint32_t>(c.offset), 64);
  EXPECT_EQ(Queued(), (std::vector<Request>{send, send}));
  // Argument 1 asks for a retrieve; 0, used in the spark test, asks for a send. Neither adds to
  // nor clears the undo entries, hence the count of 2 below.
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{IcfKind(c.icf).retrieve, 0, static_cast<std::uint32_t>(c.offset), 64, &doc}));
  EXPECT_EQ(page->UndoCount(0), 2u);
}

TEST_P(EveryCurvePage, LiveValueMarksGraphAndRowOfflineRemovesThemAndTheLogCursorIsIgnoredOnline) {
  const CurveCase& c = GetParam();
  OpenPage(c.pageId, c.view);
  ShowView();
  // Taken before any mark exists, as the reference both for finding the mark and for proving later
  // that it was removed completely.
  const QImage plain = Row().grab().toImage();
  const std::vector<float> axis = Editor().MarkAxis();
  ASSERT_EQ(axis.size(), 16u);
  // Halfway between two breakpoints, so the mark must be interpolated and not snapped to a column.
  // On the coolant axis this is 90, between 80 and 100.
  const float value = (axis[6] + axis[7]) / 2;
  LiveFrame({{c.channel, value}});
  EXPECT_TRUE(Graph().LiveShown);
  EXPECT_FLOAT_EQ(Graph().LiveValue, value);
  ASSERT_TRUE(Row().IsTracePointShown());
  const QImage lens = Row().grab().toImage();
  // The row's own scaling gives the pixel where the mark belongs; the changed area of the picture
  // must include it.
  const QPoint expected(static_cast<int>(Row().ColumnValueToX(axis.data(), value, 16)),
                        static_cast<int>(Row().RowValueToY(nullptr, 0, 16)));
  EXPECT_TRUE(pagetest::ChangedPixels(plain, lens).contains(expected));

  // The log's cursor sample, offline; online it changes nothing.
  logOpen = true;
  // Three samples, of which cursor 2 picks the last, axis[12]. It lies far from the live value, so
  // a mark that failed to move is noticed.
  log.SetChannel(c.channel, {axis[1], axis[2], axis[12]});
  log.cursor = 2;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(Graph().LiveValue, axis[12]);
  SetOnline(true);
  // Cursor 1 would give axis[2] if the log were still followed; the mark has to stay at axis[12].
  log.cursor = 1;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(Graph().LiveValue, axis[12]);

  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Graph().LiveShown);
  EXPECT_FALSE(Row().IsTracePointShown());
  // An empty rectangle means that no pixel differs from the first picture.
  EXPECT_EQ(pagetest::ChangedPixels(plain, Row().grab().toImage()), QRect());
  // The overlay hint is not one of these pages'.
  EXPECT_EQ(page->OnConfigNotify(cfgpage::kHintOverlay), 0);
}

TEST_P(EveryCurvePage, RetrieveOfItsImageReloadsAndAViewSwitchEmptiesTheUndoStack) {
  const CurveCase& c = GetParam();
  OpenPage(c.pageId, c.view);
  // Point 3 takes the value of point 4, which is certain to be within limits and different from
  // before. Writing to the image directly tells the page nothing, so only the hint on the next
  // line can bring the new value to the graph.
  doc.Image(c.icf).SetF32(c.offset + 4 * 3, doc.Image(c.icf).F32(c.offset + 4 * 4));
  Notify(static_cast<int>(IcfKind(c.icf).retrieve));
  std::array<float, 16> shown{};
  Graph().GetYValues(shown.data());
  EXPECT_EQ(shown, Stored(c.icf, c.offset));
  Type(2, "0");
  EXPECT_EQ(page->UndoCount(0), 1u);
  // When the case uses the opening view, the first pass selects the view already on show. The undo
  // entry must go even then, not just on a real change of curve.
  for (const curvepage::CurveView& v : Editor().Curves().views) {
    page->SendCommand(v.viewId);
    EXPECT_EQ(page->m_nViewId, v.viewId);
    EXPECT_EQ(page->UndoCount(0), 0u);
    EXPECT_EQ(Editor().Heading()->GetText(), QString::fromLatin1(v.title));
    EXPECT_EQ(Row().m_fClearValue, v.clearValue);
    EXPECT_TRUE(Editor().Button(v.viewId)->IsActive());
  }
  const Bytes before = ImageBytes(c.icf);
  // An entry surviving the switches would write an old curve back here, so the bytes and the hint
  // count are both checked.
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(c.icf), before);
  EXPECT_EQ(other.Count(page->PageId()), 1);  // only the typed edit
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryCurvePage, testing::ValuesIn(kCurveCases),
                         [](const testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// ---- acceleration enrichment ----

TEST_F(CurvePages, AccelOpensOnTheTpsRateCurveWithItsAxesAndHelp) {
  ASSERT_NE(OpenPage(CCfgFuelAccelEnrich::kPageId), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Fuel Acceleration Enrichment");
  EXPECT_EQ(page->m_nViewId, 1132);
  EXPECT_EQ(Graph().XName, "TPS Rate of Change");
  EXPECT_EQ(Graph().XUnits, "%/sec");
  EXPECT_FLOAT_EQ(Graph().Points[15].X, 1000.0f);
  EXPECT_TRUE(Graph().KeepSpan && Graph().PeakHold && Graph().AutoRange);
  EXPECT_EQ(Graph().SpanHigh, 75.0f);
  // The graph's last X is 1000, but the axis for the live mark uses whole numbers.
  EXPECT_EQ(Editor().MarkAxis()[1], 66.0f);  // 1000 / 15 truncated
  EXPECT_EQ(Editor().Heading()->GetText(), "Acceleration Enrichment (lb/hr)");
  EXPECT_EQ(orv::FindControl<CGDIPCfgButton>(page, 1135)->text(), "AE vs MAP Rate of Change");

  page->SendCommand(1133);
  EXPECT_EQ(Graph().XUnits, "\xB0" "F");
  // Breakpoint 2 of the fixture's coolant scale is -40 + 20 * 2 = 0.
  EXPECT_EQ(Graph().Points[2].X, 0.0f);  // the System coolant breakpoints
  EXPECT_TRUE(Graph().ShowHundredLine);
  EXPECT_FALSE(Graph().PeakHold || Graph().KeepSpan);
  page->SendCommand(1135);
  EXPECT_EQ(Editor().MarkAxis()[1], 6.0f);  // 100 / 15 truncated
  // Each breakpoint is truncated on its own, not the step between them: repeating a step of 6
  // would end at 90.
  EXPECT_EQ(Editor().MarkAxis()[15], 100.0f);
  page->SendCommand(1136);
  EXPECT_EQ(Graph().YValueFormat, "%.0f");
  EXPECT_EQ(Editor().Heading()->GetText(), "MAP AE Decay Rate (msec)");

  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_accel.htm";
  // The view on show is 1136, yet the button for 1134 must give its own anchor, while the row and
  // the graph have anchors of their own. The points are mapped to page coordinates, as the hit
  // test looks up the control from them.
  for (auto [control, anchor] : {std::pair{static_cast<QWidget*>(&Row()), "#YAxis"},
                                 std::pair{static_cast<QWidget*>(&Graph()), "#Graph"},
                                 std::pair{static_cast<QWidget*>(Editor().Button(1134)), "#AECorrectionvsTPS"}}) {
    page->OnHelpHitTest(control->mapTo(page, control->rect().center()));
    EXPECT_EQ(prompts.HelpRequests().back().topic, base + anchor);
  }
  EXPECT_EQ(page->m_strHelpTopic, "tuning/fuel/fuel_accel.htm");
}

TEST_F(CurvePages, AccelRateCurvesKeepPointZeroAtZeroWhenTypedOrDragged) {
  OpenPage(CCfgFuelAccelEnrich::kPageId);
  // 5 is inside the curve's range of 0 to 999, so what turns it into 0 is the rule for point 0 and
  // not the ordinary limit.
  Type(0, "5");
  EXPECT_EQ(doc.Image(IcfType::Fuel).F32(7940), 0.0f);
  EXPECT_EQ(Row().GetCellText(0, 0), "0.0");
  Drag(0, -60);
  EXPECT_EQ(doc.Image(IcfType::Fuel).F32(7940), 0.0f);
  EXPECT_EQ(Graph().Points[0].Y, 0.0);
  // The other curves take any point 0 within their range.
  page->SendCommand(1133);
  Type(0, "5");
  EXPECT_EQ(doc.Image(IcfType::Fuel).F32(8004), 5.0f);
  Type(0, "400");
  EXPECT_EQ(doc.Image(IcfType::Fuel).F32(8004), 300.0f);
  EXPECT_EQ(Row().GetCellText(0, 0), "300.0");
}

TEST_F(CurvePages, AccelLoadSetsAPositivePointZeroToZeroAndCommitsThatCurve) {
  doc.Image(IcfType::Fuel).SetF32(8132, 3.0f);
  // Online before the page opens, because the correction is made while loading and would otherwise
  // not be queued.
  SetOnline(true);
  OpenPage(CCfgFuelAccelEnrich::kPageId);
  // The page opens on the curve at 7940, so this shows that the load also corrects a curve that is
  // not on display.
  EXPECT_EQ(doc.Image(IcfType::Fuel).F32(8132), 0.0f);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 8132, 64)}));
  page->SendCommand(1135);
  EXPECT_EQ(Row().GetCellText(0, 0), "0.0");
  EXPECT_EQ(Graph().Points[0].Y, 0.0);
  // Nothing left to correct: the next loads commit nothing.
  Notify(cfgpage::kHintReloadPage);
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(CurvePages, AccelRateValuesShowWholeFromOneHundredAndNoLineAtOneHundred) {
  // Starts on a view that has the line, so the next check proves that switching turns it off and
  // not merely that it is off by default.
  OpenPage(CCfgFuelAccelEnrich::kPageId, 1133);
  EXPECT_TRUE(Graph().ShowHundredLine);
  page->SendCommand(1132);
  EXPECT_FALSE(Graph().ShowHundredLine);
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"100", "100"}, {"99.9", "99.9"}, {"99.95", "100"}, {"99.94", "99.9"}, {"1200", "999"}, {"-3", "0.0"}};
  for (const Case& c : cases) {
    Type(4, c.typed);
    EXPECT_EQ(Row().GetCellText(0, 4), c.shown) << c.typed;
  }
  // A view switch leaves nothing to undo.
  page->SendCommand(1135);
  const Bytes before = ImageBytes(IcfType::Fuel);
  page->UndoLast(907);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
}

// ---- start-up enrichment ----

TEST_F(CurvePages, StartupButtonsStandInTheirOrderAndClampAsTheirCurves) {
  OpenPage(CCfgFuelStartupEnrich::kPageId);
  EXPECT_EQ(view.GetPageTitle(), "Fuel Startup Enrichment");
  EXPECT_EQ(page->m_nViewId, 1148);
  std::vector<int> order;
  // The positions are collected by id, so order[1] belongs to 1149 and order[2] to 1150.
  for (int id : {1148, 1149, 1150, 1151}) order.push_back(Editor().Button(id)->x());
  EXPECT_LT(order[0], order[2]);  // 1148, 1150, 1149, 1151
  EXPECT_LT(order[2], order[1]);
  EXPECT_LT(order[1], order[3]);
  EXPECT_TRUE(Graph().KeepSpan);
  EXPECT_EQ(Graph().SpanHigh, 60.0f);

  Type(3, "100");
  EXPECT_EQ(Row().GetCellText(0, 3), "100");
  Type(3, "99.9");
  EXPECT_EQ(Row().GetCellText(0, 3), "99.9");

  page->SendCommand(1149);
  EXPECT_EQ(Graph().YLimitMin, 75.0);
  Type(6, "50");
  // Point 6 lies 6 * 4 = 24 bytes into the curve. It was filled with 120, so 75 can only come from
  // the limit.
  EXPECT_EQ(doc.Image(IcfType::Fuel).F32(10064 + 24), 75.0f);
  EXPECT_EQ(Row().GetCellText(0, 6), "75.0");
  // Clearing writes the view's clear value, here 75, because zero is below what this curve may
  // hold.
  Row().OnTablePopupCommand(ID_TABLE_CLEAR);
  EXPECT_EQ(Stored(IcfType::Fuel, 10064), (std::array<float, 16>{75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75,
                                                                   75, 75, 75}));
  // Clearing 16 cells counts as one step, so a single undo brings the whole row back.
  EXPECT_EQ(page->UndoCount(0), 2u);  // the typed cell and the clear

  page->SendCommand(1151);
  EXPECT_EQ(page->UndoCount(0), 0u);
  Type(1, "120");
  // The upper limit differs from view to view: 120 would be accepted on the after-start curve but
  // stops at 99.9 here.
  EXPECT_FLOAT_EQ(doc.Image(IcfType::Fuel).F32(10192 + 4), 99.9f);
  EXPECT_EQ(Row().GetCellText(0, 1), "99.9");
  page->SendCommand(1150);
  EXPECT_EQ(Graph().YValueFormat, "%.0f");
  EXPECT_EQ(Editor().Heading()->GetText(), "After Start Holdoff (msec)");
}

// ---- spark modifiers ----

TEST_F(CurvePages, SparkClampsToTwentyDegreesAndClearsToMinusTwenty) {
  OpenPage(CCfgSparkModifiers::kPageId);
  EXPECT_EQ(view.GetPageTitle(), "Spark Modifiers");
  EXPECT_EQ(Editor().Heading()->GetText(), "Timing (degrees)");
  EXPECT_EQ(Graph().YUnits, "\xB0");
  // The last coolant breakpoint, -40 + 20 * 15.
  EXPECT_EQ(Graph().XMax, 260.0);
  for (auto [typed, stored] : {std::pair{"25", 20.0f}, std::pair{"-30", -20.0f}, std::pair{"7.4", 7.4f}}) {
    Type(2, typed);
    EXPECT_FLOAT_EQ(doc.Image(IcfType::Spark).F32(4392 + 8), stored) << typed;
  }
  // Only the display is rounded; the image keeps 7.4, as the loop has just checked.
  EXPECT_EQ(Row().GetCellText(0, 2), "7");
  // The clear value is the lower limit of -20 and not zero, which for these curves would be a
  // value in mid-range.
  Row().OnTablePopupCommand(ID_TABLE_CLEAR);
  EXPECT_EQ(Stored(IcfType::Spark, 4392)[15], -20.0f);
  EXPECT_EQ(Row().GetCellText(0, 15), "-20");
}

TEST_F(CurvePages, SparkAirTempViewTransfersItsCurveAndALiveAirTempLeavesTheCoolantMark) {
  OpenPage(CCfgSparkModifiers::kPageId);
  ShowView();
  // Both channels arrive in one frame, and the coolant view has to pick 32 and leave 31 alone.
  LiveFrame({{32, 100.0f}, {31, 50.0f}});
  EXPECT_FLOAT_EQ(Graph().LiveValue, 100.0f);
  const QImage coolantMark = Row().grab().toImage();
  // A frame without the view's own channel must neither move nor remove the mark, hence the
  // comparison of pictures as well as values.
  LiveFrame({{31, 200.0f}});
  EXPECT_FLOAT_EQ(Graph().LiveValue, 100.0f);
  EXPECT_EQ(pagetest::ChangedPixels(coolantMark, Row().grab().toImage()), QRect());

  Type(0, "3");
  page->SendCommand(1139);
  EXPECT_EQ(page->UndoCount(0), 0u);
  EXPECT_EQ(Graph().XName, "Manifold Air Temperature");
  page->TransferPage(0);
  // The edit was made on the curve at 4392, but a transfer follows the view on show, so 4456 is
  // sent.
  EXPECT_EQ(Queued().back(), Send(IcfType::Spark, 4456, 64));
  LiveFrame({{31, 80.0f}});
  EXPECT_FLOAT_EQ(Graph().LiveValue, 80.0f);

  // Help: the buttons have their anchors, every other control the view's.
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/spark/spark_modifiers.htm";
  page->OnHelpHitTest(Graph().mapTo(page, Graph().rect().center()));
  EXPECT_EQ(prompts.HelpRequests().back().topic, base + "#TimingVsMAT");
  // Asked for while the air temperature view is up, to show that a button's anchor does not depend
  // on the current view.
  QWidget* coolantButton = Editor().Button(1138);
  page->OnHelpHitTest(coolantButton->mapTo(page, coolantButton->rect().center()));
  EXPECT_EQ(prompts.HelpRequests().back().topic, base + "#TimingVsCoolant");
  page->SendCommand(1138);
  page->OnHelpHitTest(Row().mapTo(page, Row().rect().center()));
  EXPECT_EQ(prompts.HelpRequests().back().topic, base + "#TimingVsCoolant");
}

// ---- images that are no curves ----

TEST_F(CurvePages, EditsOnCurvesOfNonNumbersStoreOnlyFiniteValues) {
  for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::System}) {
    orv::cfg::ImageRef image = doc.Image(t);
    std::fill(image.data(), image.data() + image.size(), std::uint8_t(0xFF));
  }
  for (int pageId : {1020, 1022, 1028}) {
    OpenPage(pageId);
    for (const curvepage::CurveView& v : Editor().Curves().views) {
      page->SendCommand(v.viewId);
      const IcfType icf = Editor().Curves().icf;
      // The text "nan" can itself parse as a number, so the typed value needs the same guard as
      // the stored ones.
      Type(3, "nan");
      Drag(8, -20);
      Row().OnTablePopupCommand(ID_TABLE_CLEAR);
      // A live value that is not a number must not find its way into the curve through the mark.
      LiveFrame({{v.channel, NAN}});
      for (float x : Stored(icf, v.offset)) EXPECT_TRUE(std::isfinite(x)) << pageId << " view " << v.viewId;
      page->UndoLast(900);
    }
  }
}

}  // namespace

}  // namespace curvepages_test_unit
