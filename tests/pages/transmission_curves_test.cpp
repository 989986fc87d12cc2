// The Transmission shift, accumulator pressure, TCC and torque-management
// pages: clamps of typed and dragged values, the shifts and gears in use,
// the selected shift or gear held below the count, the WOT reference line,
// the TCC fields that keep their order, live and logged marks, undo and the
// ranges each view queues; and pictures of each page and view.

#include <QComboBox>
#include <QMouseEvent>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "graph_drag.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgtranscurves.h"
#include "pages/power_drivetrain/cfgtransshift.h"
#include "pages/power_drivetrain/cfgtranstcc.h"
#include "pages/power_drivetrain/model/transmissionicf.h"
#include "platform/core/numbers.h"

namespace transmission_curves_test_unit {

namespace {

using namespace transmission_icf;
using pagetest::Bytes;
using pagetest::Request;

// Tests the pages one at a time in a bare view, checking the image bytes, the controls and the
// queued requests against each other. This base fixture marks the Transmission image present and
// holds the helpers that fill curves, type into cells, choose list entries and drag graph points.
// A derived fixture for each page fills its curves with values that differ by curve and point, so
// a write to the wrong place shows up. A typical test sets image fields, opens the page, edits
// through a control and reads the floats back. Fields changed behind an open page need Retrieve()
// before the page is checked again.
class TransCurves : public pagetest::IcfPageTest {
 protected:
  TransCurves() {
    doc.Global().SetPresent(IcfType::Transmission, true);
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    // Sixteen evenly spaced throttle values from 0 to 100, for example 20 at k = 3, so the pages
    // that plot against throttle have a rising axis.
    for (int k = 0; k < 16; ++k) sys.SetF32(kSystemTpsScale + 4 * k, 100.0f * k / 15.0f);
  }
  orv::cfg::ImageRef Trans() { return doc.Image(IcfType::Transmission); }
  float Stored(std::size_t offset, int k) { return Trans().F32(offset + 4 * std::size_t(k)); }
  // Curves lie 64 bytes apart, 16 floats each. Point k of curve c becomes start + 5c + k: with
  // start 20, curve 2 begins at 30 and its point 4 is 34.
  void Fill(std::size_t offset, int curves, float start) {
    for (int c = 0; c < curves; ++c)
      for (int k = 0; k < 16; ++k) Trans().SetF32(offset + 64 * std::size_t(c) + 4 * k, start + 5.0f * c + k);
  }
  // Tells the page that a retrieve has ended, which makes it read the image again. No bytes are
  // moved, so the tests set the fields first.
  void Retrieve() { Notify(static_cast<int>(IcfKind(IcfType::Transmission).retrieve)); }
  // Builds the expected queue in order. The comparison is of whole vectors, so an extra, missing
  // or reordered request fails.
  std::vector<Request> Sends(std::initializer_list<ImageRange> ranges) {
    std::vector<Request> r;
    for (const ImageRange& range : ranges) r.push_back(Send(IcfType::Transmission, range.offset, range.length));
    return r;
  }
  // Ends an edit in row 0 with the given text, the way a user's typing would. Any selection left
  // by an earlier step is dropped first.
  static void Type(CGridCtrl3D& row, int column, const std::string& text) {
    row.ClearSelection();
    row.FinishCellEdit(0, column, text);
  }
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by hand
  // to reach handlers that listen for it.
  static void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  // Drags point `index` of curve `curve` `dy` pixels.
  static void Drag(CGDIPGraphMulti& graph, int curve, int index, float dy) {
    // The graph numbers its points in one run over all curves, with CurveStride entries for each
    // curve.
    pagetest::DragGraphPoint(graph, static_cast<std::size_t>(graph.CurveStride * curve + index), dy);
  }
  // Every float of the image is a finite number.
  bool AllFinite() {
    // Steps through the image in 4-byte words. Only words below kIoBlock can fail the check; the
    // words from there on may hold any bit pattern.
    for (std::size_t o = 0; o + 4 <= kImageSize; o += 4)
      if (!std::isfinite(Trans().F32(o)) && o < kIoBlock) return false;
    return true;
  }
};

// ---- Transmission Shift ----

class Shift : public TransCurves {
 protected:
  // Up and down curves alternate in the image: shift s has its up curve at 2s and its down curve
  // at 2s + 1. Shift 1 thus starts at 30 going up and at 35 going down.
  Shift() { Fill(ShiftUp(0), 14, 20.0f); }
  // Must run before Graph(), Up() or Down(), which follow `page` without a check.
  CCfgTransmissionShift* OpenPage() {
    page = Open<CCfgTransmissionShift>(CCfgTransmissionShift::kPageId);
    return page;
  }
  CGDIPGraphTransShift& Graph() { return *page->Graph(); }
  CGridCtrl3D& Up() { return *page->Row(CCfgTransmissionShift::kUpRowId); }
  CGridCtrl3D& Down() { return *page->Row(CCfgTransmissionShift::kDownRowId); }
  CCfgTransmissionShift* page = nullptr;
};

TEST_F(Shift, CellsClampTheSelectedShiftAndQueueItsScheduleWotEditsQueueTheirBlock) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission Shift");
  EXPECT_EQ(page->m_nViewId, CCfgTransmissionShift::kUpDownView);
  // Opening a page must not write to the image or mark the document changed.
  EXPECT_FALSE(doc.IsModified());
  Choose(page->List(), 1);
  EXPECT_EQ(Up().GetCellText(0, 0), "30");  // image curve 2: 20 + 5*2
  EXPECT_EQ(Control<CGDIPGlowLabel>(1591)->GetText(), "2-3");
  EXPECT_EQ(Control<CGDIPGlowLabel>(1592)->GetText(), "3-2");
  SetOnline(true);
  // The choice of shift came before this, so the queue starts empty for the four edits.
  link.queued.clear();
  // Shift 1: its up curve is image curve 2, its down curve 3.
  struct Case {
    // Text that is not a number stores 0. A value within range keeps its fraction in the image
    // although the cell rounds it: 41.6 is stored, 42 is shown.
    bool up;
    const char* text;
    float stored;
    const char* shown;
  } cases[] = {{true, "350", 300.0f, "300"}, {true, "-5", 0.0f, "0"}, {false, "41.6", 41.6f, "42"},
               {false, "nan", 0.0f, "0"}};
  for (const Case& c : cases) {
    CGridCtrl3D& row = c.up ? Up() : Down();
    Type(row, 4, c.text);
    EXPECT_EQ(Stored(c.up ? ShiftUp(1) : ShiftDown(1), 4), c.stored) << c.text;
    EXPECT_EQ(row.GetCellText(0, 4), c.shown) << c.text;
    std::array<float, 16> shown{};
    Graph().GetCurveValues(c.up ? 2 : 3, shown.data());
    EXPECT_EQ(shown[4], std::min(c.stored, 300.0f)) << c.text;
  }
  // Point 4 of shift 0 still has its fill value, 20 + 4, so the edits went to the selected shift
  // alone.
  EXPECT_EQ(Stored(ShiftUp(0), 4), 24.0f);
  // One request for each edit, and the same range for an up or a down cell, since a shift's two
  // curves are sent together.
  EXPECT_EQ(Queued(), Sends({ShiftRange(1), ShiftRange(1), ShiftRange(1), ShiftRange(1)}));
  // A literal offset pins the layout, which a comparison between two results of ShiftRange could
  // not do.
  EXPECT_EQ(ShiftRange(1).offset, 272u);

  page->SendCommand(CCfgTransmissionShift::kWotView);
  link.queued.clear();
  page->WotEdit(2)->SetValue(5200, true);
  EXPECT_EQ(Trans().F32(WotShift(2)), 5200.0f);
  EXPECT_EQ(Queued(), Sends({kWotRange}));
  // Argument 1 queues a retrieve and 0 a send. The literal 1040 and 56 check the WOT block's place
  // and length independently of kWotRange.
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{IcfKind(IcfType::Transmission).retrieve, 0, 1040, 56, &doc}));
}

TEST_F(Shift, TheGearCountSetsTheShiftsListedTheCurvesAndTheWotRows) {
  // Type 0 gives three shifts and type 4 gives four. The page is opened again for each, so the
  // count is read afresh.
  for (int type : {0, 4}) {
    Trans().SetI32(kType, type);
    OpenPage();
    const int n = type == 4 ? 4 : 3;
    ASSERT_EQ(page->List()->count(), n);
    EXPECT_EQ(page->List()->itemText(0), "1st-2nd");
    EXPECT_EQ(page->List()->itemText(n - 1), QString::fromStdString(ShiftGearsLabel(n - 1)));
    // Two curves for each shift, 6 or 8 in all. Curves 2 and 3, checked next, are the pair of
    // shift 1.
    EXPECT_EQ(Graph().CurveCount, 2 * n);
    EXPECT_EQ(Graph().CurveName[2], "2-3");
    EXPECT_EQ(Graph().CurveName[3], "3-2");
    page->SendCommand(CCfgTransmissionShift::kWotView);
    // isHidden reports the row's own state. isVisible would be false for every row while the view
    // itself is not on screen.
    for (int k = 0; k < kMaxShifts; ++k) EXPECT_EQ(page->WotEdit(k)->isHidden(), k >= n) << type << " " << k;
    EXPECT_EQ(page->WotLabel(n - 1)->GetText(), QString::fromStdString(orv::FormatC("%i-%i WOT Upshift", n, n + 1)));
  }
}

TEST_F(Shift, TheSelectedPairIsEditableWithItsNeighboursAndIsHeldBelowTheCount) {
  Trans().SetI32(kType, 4);
  OpenPage();
  Choose(page->List(), 3);
  // The pair of shift 3 starts at curve 2 * 3 = 6.
  EXPECT_EQ(Graph().PairStart, 6);
  std::vector<int> active(Graph().CurveActive.begin(), Graph().CurveActive.begin() + 8);
  // Its own pair and the previous upshift; no next downshift.
  EXPECT_EQ(active, (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(page->Row(CCfgTransmissionShift::kUpRowId)->GetCellText(0, 0), "50");  // 20 + 5*6
  Choose(page->List(), 1);
  active.assign(Graph().CurveActive.begin(), Graph().CurveActive.begin() + 8);
  // A middle shift has both neighbours: curve 0 is the upshift before it and curve 5 the downshift
  // after it, around its own pair 2 and 3.
  EXPECT_EQ(active, (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 0}));

  // A retrieve makes it a four-gear type while shift 3 is selected.
  Choose(page->List(), 3);
  Trans().SetI32(kType, 0);
  Retrieve();
  // Shifts 0 to 2 remain, so the selection falls from 3 to the last one. The list, graph and rows
  // must all follow, or edits would go to a shift that is not in use.
  EXPECT_EQ(page->Selected(), 2);
  EXPECT_EQ(page->List()->currentIndex(), 2);
  EXPECT_EQ(Graph().PairStart, 4);
  EXPECT_EQ(Graph().CurveCount, 6);
  EXPECT_EQ(Down().GetCellText(0, 0), "45");  // 20 + 5*5
  page->TransferPage(0);
  // Shift 2 starts 128 bytes after shift 1: 272 + 128 = 400. The send follows the corrected
  // selection.
  EXPECT_EQ(Queued().back(), Send(IcfType::Transmission, 400, 128));
}

TEST_F(Shift, TheMaximumSpeedTopsTheGraphAndADragWritesBothCurvesClamped) {
  Trans().SetU32(kMaxSpeed, 200);
  // A stored speed above the maximum, to tell what is shown from what is stored.
  Trans().SetF32(ShiftUp(0) + 4 * 3, 250.0f);
  OpenPage();
  EXPECT_EQ(Graph().YLimitMax, 200.0);
  std::array<float, 16> shown{};
  Graph().GetCurveValues(0, shown.data());
  EXPECT_EQ(shown[3], 200.0f);
  // Showing the curve clamped leaves the image alone. The 250 stays until an edit writes the
  // curve.
  EXPECT_EQ(Stored(ShiftUp(0), 3), 250.0f);
  const Bytes before = ImageBytes(IcfType::Transmission);
  // The drag is on the down curve, yet point 3 of the up curve falls to 200 as well, because the
  // pair is written as a whole.
  Drag(Graph(), 1, 6, -40);
  EXPECT_EQ(Stored(ShiftUp(0), 3), 200.0f);
  Graph().GetCurveValues(1, shown.data());
  EXPECT_EQ(Stored(ShiftDown(0), 6), shown[6]);
  EXPECT_GT(shown[6], 26.0f);
  for (int k = 0; k < 16; ++k) {
    EXPECT_LE(Stored(ShiftUp(0), k), 200.0f);
    EXPECT_LE(Stored(ShiftDown(0), k), 200.0f);
  }
  // Only the selected shift's bytes changed.
  const Bytes after = ImageBytes(IcfType::Transmission);
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The pair fills the bytes from ShiftUp(0) up to ShiftUp(1), so every byte outside that span
    // must be as it was.
    if (i < ShiftUp(0) || i >= ShiftUp(1)) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  }
  EXPECT_EQ(Down().GetCellText(0, 6), orv::FormatC("%.0f", static_cast<double>(shown[6])));

  // Undo restores the pair; another shift or view empties the stack.
  EXPECT_EQ(page->UndoCount(0), 1u);
  Graph().UndoCommand();
  // Undo brings back the raw bytes, including the 250 above the maximum. It does not pass them
  // through the clamp.
  EXPECT_EQ(ImageBytes(IcfType::Transmission), before);
  Type(Up(), 0, "33");
  EXPECT_EQ(page->UndoCount(0), 1u);
  Choose(page->List(), 1);
  // The stack is emptied with the selection, so an undo cannot change a shift that is no longer
  // shown.
  EXPECT_EQ(page->UndoCount(0), 0u);
  Type(Up(), 0, "33");
  page->SendCommand(CCfgTransmissionShift::kWotView);
  EXPECT_EQ(page->UndoCount(0), 0u);
}

TEST_F(Shift, TheReferenceLineLiesAtTheWotSpeedAndHidesWhenItCannotBeComputed) {
  Trans().SetF32(WotShift(0), 6000.0f);
  Trans().SetF32(kTireDiameter, 26.0f);
  Trans().SetF32(GearRatio(0), 3.06f);
  Trans().SetF32(kRearRatio, 3.73f);
  OpenPage();
  EXPECT_TRUE(Graph().ReferenceShown);
  // Road speed in mph is rpm * pi * diameter * 60 / (63360 * gear ratio * rear ratio). Here 6000 *
  // 26 / (336.135 * 3.06 * 3.73) gives 40.66.
  EXPECT_NEAR(Graph().ReferenceY, 40.66, 0.01);
  struct Case {
    float ratio, rear, rpm;
  } hidden[] = {{0.0f, 3.73f, 6000.0f}, {-1.0f, 3.73f, 6000.0f}, {3.06f, std::nanf(""), 6000.0f},
                {1e-30f, 1e-30f, 6000.0f}, {3.06f, 3.73f, std::numeric_limits<float>::infinity()}};
  for (const Case& c : hidden) {
    Trans().SetF32(GearRatio(0), c.ratio);
    Trans().SetF32(kRearRatio, c.rear);
    Trans().SetF32(WotShift(0), c.rpm);
    Retrieve();
    EXPECT_FALSE(Graph().ReferenceShown) << c.ratio << " " << c.rear;
    // The stored position stays finite even while the line is hidden.
    EXPECT_TRUE(std::isfinite(Graph().ReferenceY));
    ShowView();
    QCoreApplication::processEvents();
    (void)view.grab();
  }
  Type(Up(), 2, "inf");
  // Infinity is treated like text that is no number and stores 0, not the maximum.
  EXPECT_EQ(Stored(ShiftUp(0), 2), 0.0f);
  Trans().SetF32(kRearRatio, 3.73f);
  // The last case left an infinity in this field. It is the test's own value, so it is replaced
  // before the image is checked for finite floats.
  Trans().SetF32(WotShift(0), 6000.0f);
  EXPECT_TRUE(AllFinite());
}

TEST_F(Shift, LiveAndLoggedSpeedMarkAFreePointAndBothRows) {
  OpenPage();
  ShowView();
  LiveFrame({{kChannelTps, 40.0f}, {kChannelSpeed, 55.0f}});
  EXPECT_TRUE(Graph().LiveShown);
  // No curve is named, since throttle and speed place a point of their own on the plot. Both rows
  // are marked because the same column applies to each.
  EXPECT_EQ(Graph().LiveCurve, -1);
  EXPECT_FLOAT_EQ(Graph().LiveX, 40.0f);
  EXPECT_FLOAT_EQ(Graph().LiveY, 55.0f);
  EXPECT_TRUE(Up().IsTracePointShown());
  EXPECT_TRUE(Down().IsTracePointShown());
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Graph().LiveShown);
  EXPECT_FALSE(Up().IsTracePointShown());
  // MAP as the X axis, from the log at its cursor.
  Trans().SetI32(kShiftAxis, kSensorMap);
  logOpen = true;
  log.SetChannel(kChannelMap, {30.0f, 90.0f});
  log.SetChannel(kChannelSpeed, {10.0f, 70.0f});
  // The second sample, 90 and 70. No new live frame is sent, so the mark that follows comes from
  // the log.
  log.cursor = 1;
  Retrieve();
  EXPECT_EQ(Graph().XName, "MAP");
  EXPECT_FLOAT_EQ(Graph().LiveX, 90.0f);
  EXPECT_FLOAT_EQ(Graph().LiveY, 70.0f);
  EXPECT_TRUE(Down().IsTracePointShown());
}

// ---- Transmission Accumulator Pressure ----

class Accumulator : public TransCurves {
 protected:
  // Inside this class the plain name means the class itself, so the function that gives the offset
  // needs its namespace. Gear c starts at 2 + 5c.
  Accumulator() { Fill(transmission_icf::Accumulator(0), kMaxGears, 2.0f); }
  CCfgTransmissionAccumPressure* OpenPage() {
    page = Open<CCfgTransmissionAccumPressure>(CCfgTransmissionAccumPressure::kPageId);
    return page;
  }
  CGearCurveEditor& Editor() { return page->Editor(); }
  CGridCtrl3D& Row() { return *Editor().Row(); }
  CGDIPGraphMulti& Graph() { return *Editor().Graph(); }
  CCfgTransmissionAccumPressure* page = nullptr;
};

TEST_F(Accumulator, FourGearsGiveFourCurvesAndADragRewritesOnlyThem) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission Accumulator Pressure");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Graph().CurveCount, 4);
  EXPECT_EQ(Editor().List()->count(), 4);
  EXPECT_EQ(Editor().Heading()->GetText(), "Duty Cycle (%)");
  EXPECT_EQ(Graph().YName, "Duty Cycle");
  SetOnline(true);
  link.queued.clear();
  const Bytes before = ImageBytes(IcfType::Transmission);
  Drag(Graph(), 2, 5, -30);
  const Bytes after = ImageBytes(IcfType::Transmission);
  EXPECT_NE(after, before);
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The four curves in use may all be rewritten by a drag. The curves of gears beyond them, and
    // all other bytes, must stay.
    if (i < transmission_icf::Accumulator(0) || i >= transmission_icf::Accumulator(4)) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  }
  // A drag queues one request for the whole block, whichever curve was moved.
  EXPECT_EQ(Queued(), Sends({kAccumulatorRange}));
  Graph().UndoCommand();
  EXPECT_EQ(ImageBytes(IcfType::Transmission), before);

  // The dragged curve is the selected gear.
  EXPECT_EQ(Editor().Selected(), 2);
  struct Case {
    // Duty cycle is held to 0 through 100. The fraction of 55.4 is stored in full, while the cell
    // shows 55.
    const char* text;
    float stored;
  } cases[] = {{"101", 100.0f}, {"-1", 0.0f}, {"55.4", 55.4f}};
  for (const Case& c : cases) {
    Type(Row(), 7, c.text);
    EXPECT_EQ(Stored(transmission_icf::Accumulator(2), 7), c.stored) << c.text;
  }
  EXPECT_EQ(Row().GetCellText(0, 7), "55");
  // The X axis follows its own sensor field.
  Trans().SetI32(kAccumAxis, kSensorMap);
  Retrieve();
  EXPECT_EQ(Graph().XName, "MAP");
  // The comparison starts at "::/", so the text before the topic's path does not matter.
  EXPECT_EQ(page->DefinitionsTopicFor(2920).substr(page->DefinitionsTopicFor(2920).find("::/")),
            "::/definitions/trans/trans_accumulator_pressure.htm#CurrentGear");
}

TEST_F(Accumulator, TheLogCursorMarksTheRowOnlyWhileItsGearIsSelected) {
  logOpen = true;
  log.SetChannel(kChannelTps, {20.0f, 65.0f});
  log.SetChannel(kChannelGear, {1.0f, 2.0f});
  log.cursor = 1;
  OpenPage();
  // Gears are logged from 1 and curves count from 0, so the logged gear 2 is curve 1.
  EXPECT_EQ(Graph().LiveCurve, 1);
  EXPECT_FLOAT_EQ(Graph().LiveX, 65.0f);
  // The graph marks the gear's curve whichever is selected. The row shows one gear only, so its
  // mark would be misleading for another.
  EXPECT_FALSE(Row().IsTracePointShown());
  Choose(Editor().List(), 1);
  EXPECT_TRUE(Row().IsTracePointShown());
  Choose(Editor().List(), 2);
  EXPECT_FALSE(Row().IsTracePointShown());
  Choose(Editor().List(), 1);
  EXPECT_TRUE(Row().IsTracePointShown());
  // A logged gear that is no whole gear in use names no curve.
  log.SetChannel(kChannelGear, {1.0f, 1.5f});
  Notify(cfgpage::kHintLogCursor);
  EXPECT_EQ(Graph().LiveCurve, -1);
}

// ---- Transmission Advanced (torque management) ----

class Torque : public TransCurves {
 protected:
  // Point k of shift c holds 5c + k, so the later curves pass the limit of 10 that the page
  // applies.
  Torque() { Fill(TorqueCurve(0), kMaxShifts, 0.0f); }
  CCfgTransmissionAdvanced* OpenPage() {
    page = Open<CCfgTransmissionAdvanced>(CCfgTransmissionAdvanced::kPageId);
    return page;
  }
  CGearCurveEditor& Editor() { return page->Editor(); }
  CGridCtrl3D& Row() { return *Editor().Row(); }
  CGDIPGraphMulti& Graph() { return *Editor().Graph(); }
  CCfgTransmissionAdvanced* page = nullptr;
};

TEST_F(Torque, OneCurvePerShiftInUseOverTimeWithTenthDegreeCells) {
  Trans().SetI32(kType, 4);
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission Advanced");
  EXPECT_EQ(page->m_nViewId, CCfgTransmissionAdvanced::kViewId);
  ASSERT_EQ(Editor().List()->count(), 4);
  EXPECT_EQ(Editor().List()->itemText(3), "4th-5th");
  EXPECT_EQ(Graph().CurveCount, 4);
  EXPECT_EQ(Graph().CurveName[0], "1st-2nd");
  EXPECT_EQ(Graph().XName, "Time");
  EXPECT_NEAR(Graph().XValues[15], 1.0, 1e-9);
  // Sixteen points spread over 0 to 1 make steps of 1/15.
  EXPECT_NEAR(Graph().XValues[1], 1.0 / 15, 1e-6);
  EXPECT_EQ(Graph().YName, "Timing");
  EXPECT_EQ(Graph().YLimitMax, 10.0);
  EXPECT_EQ(Editor().Heading()->GetText(), QString::fromLatin1("Timing (\xB0)"));
  EXPECT_EQ(Row().GetCellText(0, 2), "2.0");
  Choose(Editor().List(), 3);
  EXPECT_EQ(Editor().GearLabel()->GetText(), "4th-5th");

  SetOnline(true);
  link.queued.clear();
  Type(Row(), 4, "12.34");
  // Held to the axis limit of 10 before it is stored, so the cell and the image agree.
  EXPECT_EQ(Stored(TorqueCurve(3), 4), 10.0f);
  EXPECT_EQ(Row().GetCellText(0, 4), "10.0");
  Type(Row(), 5, "2.25");
  // The step of a tenth is for display only. 2.25 goes into the image unrounded.
  EXPECT_EQ(Stored(TorqueCurve(3), 5), 2.25f);
  EXPECT_EQ(Queued(), Sends({kTorqueRange, kTorqueRange}));
  // Shifts beyond those in use are left alone by a drag.
  Trans().SetI32(kType, 0);
  Retrieve();
  // With type 0 only shifts 0 to 2 are in use, so the selected shift 3 is brought down to 2.
  EXPECT_EQ(Editor().Selected(), 2);
  const Bytes before = ImageBytes(IcfType::Transmission);
  Drag(Graph(), 0, 8, -30);
  const Bytes after = ImageBytes(IcfType::Transmission);
  // Checked from the first unused curve to the end of the image, which covers the unused shifts
  // and whatever follows them.
  for (std::size_t i = TorqueCurve(3); i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << i;
  // The fill left exactly 8 at this point, so any other value proves that the drag took effect.
  EXPECT_NE(Stored(TorqueCurve(0), 8), 8.0f);
}

TEST_F(Torque, TheTorqueTimeMarksTheRowWhateverShiftIsSelected) {
  OpenPage();
  for (int s = 0; s < 3; ++s) {
    Choose(Editor().List(), s);
    LiveFrame({{kChannelTorqueTime, 0.4f}});
    // Time does not tell which shift is running, so no curve is named. The row is marked for every
    // selection, unlike the accumulator page, where the gear decides.
    EXPECT_EQ(Graph().LiveCurve, -1) << s;
    EXPECT_FLOAT_EQ(Graph().LiveX, 0.4f);
    EXPECT_TRUE(Row().IsTracePointShown()) << s;
  }
  // A shift change keeps the lens.
  Choose(Editor().List(), 0);
  // No new frame arrives between the choice and this check, so the page has to put the mark back
  // from the last one.
  EXPECT_TRUE(Row().IsTracePointShown());
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Row().IsTracePointShown());
}

// ---- Transmission TCC ----

class Tcc : public TransCurves {
 protected:
  CCfgTransmissionTCC* OpenPage() {
    page = Open<CCfgTransmissionTCC>(CCfgTransmissionTCC::kPageId);
    return page;
  }
  CNumericEdit* Edit(int id) { return Control<CNumericEdit>(id); }
  CCfgTransmissionTCC* page = nullptr;
};

TEST_F(Tcc, FieldsThatWouldCrossTheirPartnerMoveItThroughItsEdit) {
  Trans().SetU32(kTccMinRpm, 3000);
  Trans().SetU32(kTccOffRpm, 2500);
  Trans().SetU32(kLockBegin, 40);
  Trans().SetU32(kLockEnd, 60);
  Trans().SetU32(kUnlockBegin, 80);
  Trans().SetU32(kUnlockEnd, 20);
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission TCC");
  EXPECT_EQ(page->m_nViewId, CCfgTransmissionTCC::kParametersView);
  using T = CCfgTransmissionTCC;
  // The steps run in order and each starts from the values the one before left. A partner is moved
  // one past the new value: minimum 2400 against off 2500 pulls off to 2399. For the lock and
  // unlock pairs meeting counts as crossing, so lock begin 60 against end 60 gives 61. Off at 3101
  // may equal the minimum and moves nothing. Halves round up, 3200.5 to 3201.
  struct Step {
    int view;
    int id;
    double value;
    std::size_t field;
    std::uint32_t own;
    std::size_t partner;
    std::uint32_t partnerValue;
  } steps[] = {
      {T::kParametersView, T::kMinRpmId, 2400, kTccMinRpm, 2400, kTccOffRpm, 2399},
      {T::kParametersView, T::kOffRpmId, 3100, kTccOffRpm, 3100, kTccMinRpm, 3101},
      {T::kParametersView, T::kOffRpmId, 3101, kTccOffRpm, 3101, kTccMinRpm, 3101},
      {T::kParametersView, T::kMinRpmId, 3200.5, kTccMinRpm, 3201, kTccOffRpm, 3101},
      {T::kSlewView, T::kLockBeginId, 60, kLockBegin, 60, kLockEnd, 61},
      {T::kSlewView, T::kLockEndId, 30, kLockEnd, 30, kLockBegin, 29},
      {T::kSlewView, T::kUnlockBeginId, 10, kUnlockBegin, 10, kUnlockEnd, 9},
      {T::kSlewView, T::kUnlockEndId, 10, kUnlockEnd, 10, kUnlockBegin, 11},
  };
  for (const Step& s : steps) {
    // The edits exist for the view they belong to, so the view is switched first, and only when it
    // differs.
    if (page->m_nViewId != s.view) page->SendCommand(s.view);
    other.hints.clear();
    Edit(s.id)->SetValue(s.value, true);
    EXPECT_EQ(Trans().U32(s.field), s.own) << s.id << " " << s.value;
    EXPECT_EQ(Trans().U32(s.partner), s.partnerValue) << s.id << " " << s.value;
    // Another view of the same document has to hear of each edit, or it would go on showing old
    // values.
    EXPECT_GE(other.Count(T::kPageId), 1);
  }
  // The partner's edit shows what its field holds.
  EXPECT_EQ(Edit(T::kUnlockBeginId)->GetValue(), 11.0);
  Edit(T::kLockTimeId)->SetValue(2.5, true);
  EXPECT_EQ(Trans().F32(kLockTime), 2.5f);
}

TEST_F(Tcc, ParametersListTheGearsInUseAndEachViewQueuesItsBlock) {
  // A stored gear that the four-entry list cannot show. The list then has no selection, and the
  // field is not corrected on opening.
  Trans().SetI32(kTccMinGear, 5);
  OpenPage();
  auto* gear = Control<QComboBox>(CCfgTransmissionTCC::kMinGearId);
  ASSERT_EQ(gear->count(), 4);
  EXPECT_EQ(gear->itemText(3), "4th Gear");
  EXPECT_EQ(gear->currentIndex(), -1);
  EXPECT_FALSE(doc.IsModified());
  SetOnline(true);
  Pick(CCfgTransmissionTCC::kMinGearId, 3);
  EXPECT_EQ(Trans().I32(kTccMinGear), 3);
  Click(CCfgTransmissionTCC::kUnlockUpId);
  EXPECT_EQ(Trans().I32(kTccUnlockUp), 1);
  EXPECT_EQ(Queued(), Sends({kTccParametersRange, kTccParametersRange}));
  link.queued.clear();
  page->SendCommand(CCfgTransmissionTCC::kLockView);
  // A transfer takes the block of the view on show, so each of the two views queues its own range.
  page->TransferPage(0);
  page->SendCommand(CCfgTransmissionTCC::kSlewView);
  page->TransferPage(0);
  EXPECT_EQ(Queued(), Sends({kTccSpeedsRange, kTccSlewRange}));
  EXPECT_EQ(page->DefinitionsTopicFor(2893).substr(page->DefinitionsTopicFor(2893).find('#')), "#SlewRateUnlockEndDutyCycle");
  // No retrieve is announced here. Coming back to the parameters view is enough to fill the list
  // for five gears.
  Trans().SetI32(kType, 4);
  page->SendCommand(CCfgTransmissionTCC::kParametersView);
  EXPECT_EQ(gear->count(), 5);
  EXPECT_EQ(gear->currentIndex(), 2);
}

TEST_F(Tcc, LockAndUnlockSpeedsAreHeldToTheMaximumSpeedAndUndoRestoresThem) {
  Trans().SetU32(kMaxSpeed, 150);
  // Fills both rows, since the unlock curve follows the lock curve: lock starts at 30 and unlock
  // at 35, so unlock cell 1 reads 36.
  Fill(kTccLock, 2, 30.0f);
  OpenPage();
  page->SendCommand(CCfgTransmissionTCC::kLockView);
  CGridCtrl3D& lock = *page->Row(CCfgTransmissionTCC::kLockRowId);
  CGridCtrl3D& unlock = *page->Row(CCfgTransmissionTCC::kUnlockRowId);
  EXPECT_EQ(page->Graph()->YLimitMax, 150.0);
  // The graph was laid out before its X axis showed a title: the plot
  // still leaves the room for the title under the tick labels.
  EXPECT_LE(page->Graph()->PlotRect.Y + page->Graph()->PlotRect.Height, page->Graph()->height() - 35.0);
  EXPECT_EQ(unlock.GetCellText(0, 1), "36");
  const Bytes before = ImageBytes(IcfType::Transmission);
  Type(lock, 3, "200");
  EXPECT_EQ(Stored(kTccLock, 3), 150.0f);
  EXPECT_EQ(lock.GetCellText(0, 3), "150");
  Type(unlock, 0, "-4");
  EXPECT_EQ(Stored(kTccUnlock, 0), 0.0f);
  // Both rows share one stack. The two undos below name control 900 each time and still restore a
  // lock cell and an unlock cell.
  EXPECT_EQ(page->UndoCount(0), 2u);
  // Online only from here, so the queue holds the two undos and not the edits before them.
  SetOnline(true);
  link.queued.clear();
  page->UndoLast(900);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Transmission), before);
  EXPECT_EQ(Queued(), Sends({kTccSpeedsRange, kTccSpeedsRange}));
  Drag(*page->Graph(), 1, 4, -30);
  for (int k = 0; k < 16; ++k) EXPECT_LE(Stored(kTccUnlock, k), 150.0f);
  // Point 4 of the unlock curve was 35 + 4 = 39 before the drag.
  EXPECT_NE(Stored(kTccUnlock, 4), 39.0f);
  page->SendCommand(CCfgTransmissionTCC::kSlewView);
  // Leaving the view drops its undo steps.
  EXPECT_EQ(page->UndoCount(0), 0u);

  // The live point, in the lock/unlock view only.
  page->SendCommand(CCfgTransmissionTCC::kLockView);
  LiveFrame({{kChannelTps, 50.0f}, {kChannelSpeed, 45.0f}});
  EXPECT_TRUE(page->Graph()->LiveShown);
  EXPECT_EQ(page->Graph()->LiveCurve, -1);
  EXPECT_FLOAT_EQ(page->Graph()->LiveY, 45.0f);
  EXPECT_TRUE(lock.IsTracePointShown());
  EXPECT_TRUE(unlock.IsTracePointShown());
}

// ---- hostile images, every view ----

TEST_F(TransCurves, EveryViewOnAHostileImageStoresNoNonFiniteValue) {
  // Every page and view, each run against three fills. A viewId of 0 keeps the view the page opens
  // in.
  struct PageView {
    int pageId;
    int viewId;
  } views[] = {{CCfgTransmissionShift::kPageId, CCfgTransmissionShift::kUpDownView},
               {CCfgTransmissionShift::kPageId, CCfgTransmissionShift::kWotView},
               {CCfgTransmissionAccumPressure::kPageId, 0},
               {CCfgTransmissionTCC::kPageId, CCfgTransmissionTCC::kParametersView},
               {CCfgTransmissionTCC::kPageId, CCfgTransmissionTCC::kLockView},
               {CCfgTransmissionTCC::kPageId, CCfgTransmissionTCC::kSlewView},
               {CCfgTransmissionAdvanced::kPageId, CCfgTransmissionAdvanced::kViewId}};
  // Any question a page asks is answered yes, so the test never waits for a user.
  prompts.AnswerAnyWith(orv::IDYES);
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(46u);
  ShowView();
  for (int fill = 0; fill < 3; ++fill) {
    for (const PageView& v : views) {
      orv::cfg::ImageRef image = Trans();
      // Filled again for each view, so no view starts from values that the one before it stored.
      // With 0xFF every float is NaN and every signed integer is -1.
      for (std::size_t i = 0; i < image.size(); ++i)
        image.data()[i] = fill == 0 ? 0 : fill == 1 ? 0xFF : static_cast<std::uint8_t>(random());
      for (int channel : {kChannelMap, kChannelTps, kChannelGear, kChannelSpeed, kChannelTorqueTime})
        link.SetChannel(channel, fill == 1 ? std::nanf("") : fill == 2 ? 1e30f : 0.0f);
      // Taken before the page opens, so that anything written by opening, by the hints or by the
      // retrieve is checked as well.
      const Bytes before = ImageBytes(IcfType::Transmission);
      CConfigDlg* page = Open(v.pageId);
      ASSERT_NE(page, nullptr);
      if (v.viewId) page->SendCommand(v.viewId);
      for (int hint : {cfgpage::kHintLiveFrameShown, cfgpage::kHintLogCursor, cfgpage::kHintOffline})
        Notify(hint);
      Retrieve();
      // Not every view has these rows, so a missing or hidden one is passed over.
      for (int id : {900, 901})
        if (auto* row = Control<CGridCtrl3D>(id); row && row->isVisible()) Type(*row, 3, "12");
      if (auto* graph = Control<CGDIPGraphMulti>(907); graph && graph->isVisible()) {
        // A drag on the curve the page edits.
        auto* shift = dynamic_cast<CGDIPGraphTransShift*>(graph);
        // The shift graph edits a pair and the others a single active curve. ActiveCurve may be
        // negative when none is active, and max keeps the point index valid.
        Drag(*graph, shift ? shift->PairStart : std::max(0, graph->ActiveCurve), 2, -20);
      }
      page->UndoLast(900);
      QCoreApplication::processEvents();
      const Bytes after = ImageBytes(IcfType::Transmission);
      for (std::size_t at = 0; at + 4 <= kIoBlock; at += 4) {
        // Words the page did not touch may well be NaN from the fill, so only changed ones count.
        // Bytes are compared because NaN never equals itself as a float.
        if (std::memcmp(&after[at], &before[at], 4) == 0) continue;
        float value;
        std::memcpy(&value, &after[at], 4);
        ASSERT_TRUE(std::isfinite(value)) << v.pageId << " view " << v.viewId << " fill " << fill << " +" << at;
      }
    }
  }
}

// ---- pictures ----

TEST_F(TransCurves, PicturesOfEachPageAndView) {
  // Five gears, so the lists and graphs are drawn with four shifts.
  Trans().SetI32(kType, 4);
  Fill(ShiftUp(0), 14, 20.0f);
  Fill(transmission_icf::Accumulator(0), kMaxGears, 10.0f);
  // Gentle slopes that start half a degree apart keep the curves separate. The first one ends at
  // 0.4 * 15 = 6, inside the axis limit of 10.
  for (int c = 0; c < kMaxShifts; ++c)
    for (int k = 0; k < 16; ++k) Trans().SetF32(TorqueCurve(c) + 4 * k, 0.5f * c + 0.4f * k);
  Fill(kTccLock, 2, 30.0f);
  Trans().SetF32(WotShift(0), 6000.0f);
  Trans().SetF32(kTireDiameter, 26.0f);
  // With the ratio 3.0 the reference line lies at about 41.5, well inside the maximum of 160 set
  // below.
  Trans().SetF32(GearRatio(0), 3.0f);
  Trans().SetF32(kRearRatio, 3.73f);
  Trans().SetU32(kMaxSpeed, 160);
  ShowView();
  link.SetChannel(kChannelTps, 40.0f);
  link.SetChannel(kChannelSpeed, 50.0f);
  // The first gear is curve 0, the one the accumulator picture shows selected.
  link.SetChannel(kChannelGear, 1.0f);
  link.SetChannel(kChannelTorqueTime, 0.3f);
  const auto shot = [&](const char* name, std::initializer_list<const char*> shows) {
    // A page that has just opened or changed view needs this hint to read the channels set above.
    // Events are then processed so the marks are painted before the picture is taken.
    Notify(cfgpage::kHintLiveFrameShown);
    QCoreApplication::processEvents();
    Screenshot(view, name, shows);
  };
  // The typed pointer is kept for pages with more than one view, which are photographed once for
  // each view.
  auto* shift = Open<CCfgTransmissionShift>(CCfgTransmissionShift::kPageId);
  shot("transmission_shift_updown.png", {"Up/Down", "1st-2nd"});
  shift->SendCommand(CCfgTransmissionShift::kWotView);
  shot("transmission_shift_wot.png", {"WOT Shift"});
  Open(CCfgTransmissionAccumPressure::kPageId);
  shot("transmission_accumulator.png", {"1st Gear"});
  auto* tcc = Open<CCfgTransmissionTCC>(CCfgTransmissionTCC::kPageId);
  shot("transmission_tcc_parameters.png", {"TCC Parameters", "Unlock TCC During Upshift"});
  tcc->SendCommand(CCfgTransmissionTCC::kLockView);
  shot("transmission_tcc_lock.png", {"TCC Lock/Unlock"});
  tcc->SendCommand(CCfgTransmissionTCC::kSlewView);
  shot("transmission_tcc_slew.png", {"TCC Lock/Unlock Slew Rate"});
  Open(CCfgTransmissionAdvanced::kPageId);
  shot("transmission_torque.png", {"Torque Management", "1st-2nd"});
}

}  // namespace

}  // namespace transmission_curves_test_unit
