// The segmented, multi-curve and shift-curve graphs as a user meets them:
// their set-up, the editing they share with the curve graph editor where
// they differ from it, their drawing, and screenshots of all three.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "controls/widgets/graph/gdip_graph_variants.h"
#include "graph_test_util.h"
#include "widget_test_util.h"

namespace {

// The fixtures give their graph this id and check it in the signal handlers, so a signal carrying
// any other id fails the test.
constexpr int kVariantsGraphId = 908;

using wt::Mouse;

// Compares channels instead of fixing a colour: red must lead both others by more than 40. Magenta
// fails because its blue matches its red.
bool IsTint(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; }
bool IsBlack(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
// Red and blue must both lead green, so pure red fails here although it passes IsTint.
bool IsMagentaBar(QRgb c) { return qRed(c) > qGreen(c) + 40 && qBlue(c) > qGreen(c) + 40; }
// Uses fixed limits, so a pale tint such as (255, 200, 200) fails on green. A pure red curve line
// would pass, which matters to tests that count ball pixels.
bool IsBall(QRgb c) { return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70; }

// "1-2", "2-1", "2-3", "3-2", ... for four gear changes.
std::vector<std::string> ShiftNames() {
  std::vector<std::string> names;
  // Step k fills slots 2k and 2k + 1: k = 2 puts "3-4" at 4 and "4-3" at 5. The gear tests rely on
  // this order, the up-shift at the even index and its down-shift after it.
  for (int k = 0; k < 4; ++k) {
    names.push_back(std::to_string(k + 1) + "-" + std::to_string(k + 2));
    names.push_back(std::to_string(k + 2) + "-" + std::to_string(k + 1));
  }
  return names;
}

// Each derived fixture runs this SetUp first, then adds axes and values. The page is the graph's
// Qt parent and deletes it, so m_graph must not be deleted by hand.
template <class Graph>
class VariantFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_page.resize(620, 360);
    m_graph = new Graph(&m_page);
    m_graph->SetControlId(kVariantsGraphId);
    m_graph->setGeometry(0, 0, 600, 300);
    // Off, so that a drag alters just the point it holds. The segment border test turns it on
    // again to check how the neighbours follow.
    m_graph->SmoothWhenDragging = false;
    // Connected before the derived fixtures load their data. The exact counts in the tests
    // therefore also show that loading values by code reports no change.
    QObject::connect(m_graph, &CGDIPGraph::graphChanged, [this](int id) {
      EXPECT_EQ(id, kVariantsGraphId);
      ++m_changes;
    });
    // Answers in place of a menu that would wait for a user. The lambda reads m_choice when it is
    // called, so one chooser serves every Popup call of a test.
    m_graph->SetPopupChooser([this](QMenu&, const QPoint&) { return m_choice; });
    m_page.show();
    // Delivers the pending show and resize events before a test reads positions or sends input.
    QApplication::processEvents();
  }
  void Popup(int choice) {
    // Must be set before the release is sent, because the chooser reads it while that event is
    // handled.
    m_choice = choice;
    Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton);
  }
  // Gives the position the graph last computed, which is why tests that change values or gears
  // refresh, rebuild or render first. The result is a copy, so a later drag does not move a saved
  // start position. Indexes are not checked.
  QPointF At(int curve, int i) const {
    const CurvePoint& p = m_graph->Curve(curve)[static_cast<std::size_t>(i)];
    return {p.ScreenX, p.ScreenY};
  }

  wt::OwnerPage m_page;
  Graph* m_graph = nullptr;
  int m_changes = 0;
  int m_choice = 0;
};

class SegmentedGraph : public VariantFixture<CGDIPBoostGraph> {
 protected:
  void SetUp() override {
    VariantFixture::SetUp();
    m_graph->SetXAxis("Time", "s", "%.1f", "%.0f", 0, 10, true, false, nullptr);
    m_graph->SetYAxis("Boost", "kPa", "%.0f", "%.0f", 0, 100, true, true, false);
    SetAll(0.0f);
  }
  void SetAll(float v) {
    // 96 is six segments of 16 points, the largest count, so the buffer is long enough for any
    // segment setting.
    std::vector<float> values(96, v);
    m_graph->SetYValues(values.data(), true);
  }
  std::vector<float> Values() const {
    // Sized from the current point count, so the result shrinks with the segments: four of them
    // give 64 values.
    std::vector<float> v(static_cast<std::size_t>(m_graph->PointCount));
    m_graph->GetYValues(v.data());
    return v;
  }
};

class MultiGraph : public VariantFixture<CGDIPGraphMulti> {
 protected:
  void SetUp() override {
    VariantFixture::SetUp();
    const std::string names[3] = {"1st Gear", "2nd Gear", "3rd Gear"};
    m_graph->SetCurveNames(3, names);
    m_graph->SetXAxis("Load", "kPa", "%.0f", "%.0f", 0, 150, true, true, nullptr);
    m_graph->SetYAxisBasic("Pressure", "psi", "%.0f", 0, 100);
    for (int c = 0; c < 3; ++c) {
      // Flat curves at 20, 50 and 80 keep the three apart, so a click meets one curve unless a
      // test makes them coincide.
      std::vector<float> v(16, 20.0f + 30.0f * c);
      m_graph->SetCurveValues(c, v.data(), true);
    }
    m_graph->Rebuild();
    // Records the graph's state during the signal itself. Looking afterwards could not tell
    // whether the curve was reported before or after the drag changed its value.
    QObject::connect(m_graph, &CGDIPGraphMulti::curveSelected, [this](int id, int curve) {
      EXPECT_EQ(id, kVariantsGraphId);
      m_selected.push_back(curve);
      m_draggingWhenSelected = m_graph->Dragging;
      m_valueWhenSelected = m_graph->Curve(curve)[static_cast<std::size_t>(m_graph->DragIndex)].Y;
    });
  }
  std::vector<float> CurveValues(int c) const {
    std::vector<float> v(16);
    m_graph->GetCurveValues(c, v.data());
    return v;
  }
  std::vector<int> m_selected;
  bool m_draggingWhenSelected = false;
  // Starts below the axis range of 0 to 100, so a value never recorded cannot pass for a real one.
  double m_valueWhenSelected = -1;
};

class ShiftGraph : public VariantFixture<CGDIPGraphTransShift> {
 protected:
  void SetUp() override {
    VariantFixture::SetUp();
    const std::vector<std::string> names = ShiftNames();
    m_graph->SetCurveNames(8, names.data());
    m_graph->SetXAxis("Throttle", "%", "%.0f", "%.0f", 0, 100, true, true, nullptr);
    m_graph->SetYAxis("Speed", "mph", "%.0f", "%.0f", 0, 100, true, true, false);
    for (int c = 0; c < 8; ++c) {
      // Curves 0 to 7 lie flat at 10, 20, up to 80, so each line has its own height and can be
      // sampled by pixel.
      std::vector<float> v(16, 10.0f + 10.0f * c);
      m_graph->SetCurveValues(c, v.data(), true);
    }
    // The shift tests read the tip after a real hover, whereas the multi-curve test calls
    // UpdatePointTip directly.
    m_graph->EnablePointTips();
  }
};

}  // namespace

// ---- segmented graph ----

TEST_F(SegmentedGraph, FourGearSegmentsLabelsSeparatorsAndActiveSegment) {
  // Segment 5 is the last of the initial six. Cutting the count to four must then pull the active
  // segment down to 3, or it would point past the end.
  m_graph->SetActiveSegment(5);
  EXPECT_EQ(m_graph->ActiveSegment, 5);
  m_graph->SetSegments(4, true);
  EXPECT_EQ(m_graph->PointCount, 64);
  EXPECT_EQ(m_graph->ActiveSegment, 3);
  std::vector<std::string> labels;
  for (int s = 0; s < 4; ++s) labels.push_back(m_graph->SegmentLabel(s));
  EXPECT_EQ(labels, (std::vector<std::string>{"1st Gear", "2nd Gear", "3rd Gear", "4th Gear"}));
  m_graph->SetSegments(2, false);
  // The second argument of SetSegments picks the wording: true names gears, false names stages.
  EXPECT_EQ(m_graph->SegmentLabel(1), "Stage 2");
  // Counts outside 1..6 are held to them.
  m_graph->SetSegments(0, false);
  EXPECT_EQ(m_graph->SegmentCount, 1);
  m_graph->SetSegments(9, true);
  EXPECT_EQ(m_graph->SegmentCount, 6);
  EXPECT_EQ(m_graph->PointCount, 96);

  m_graph->SetSegments(4, true);
  m_graph->SetActiveSegment(0);
  const curvegraph::PlotRect plot = m_graph->PlotRect;
  const QImage img = wt::Render(m_graph);
  // A third of the way down is well clear of the curve, which lies at zero along the bottom, so a
  // black pixel here belongs to a separator.
  const int midY = static_cast<int>(plot.Y + plot.Height / 3);
  for (int s = 1; s < 4; ++s) {
    const int x = static_cast<int>(std::lround(plot.X + s * plot.Width / 4));
    EXPECT_TRUE(IsBlack(img.pixel(x, midY))) << "separator " << s;
  }
  // The active segment is tinted, the others are not.
  EXPECT_TRUE(IsTint(img.pixel(static_cast<int>(plot.X + plot.Width / 8), midY)));
  EXPECT_FALSE(IsTint(img.pixel(static_cast<int>(plot.X + 3 * plot.Width / 8), midY)));
  EXPECT_FALSE(IsBlack(img.pixel(static_cast<int>(plot.X + 3 * plot.Width / 8), midY)));
  // The points spread by index over the whole plot.
  EXPECT_FLOAT_EQ(At(0, 0).x(), plot.X);
  EXPECT_FLOAT_EQ(At(0, 63).x(), plot.Right());
}

TEST_F(SegmentedGraph, OneSegmentHasNoSeparatorAndNoTint) {
  m_graph->SetSegments(1, false);
  const curvegraph::PlotRect plot = m_graph->PlotRect;
  const QImage img = wt::Render(m_graph);
  // The inset of 3 pixels leaves out the plot's edge, and the upper half leaves out the curve at
  // zero. What remains should hold neither tint nor black.
  const QRect inside(static_cast<int>(plot.X) + 3, static_cast<int>(plot.Y) + 3, static_cast<int>(plot.Width) - 6,
                     static_cast<int>(plot.Height / 2));
  EXPECT_EQ(wt::CountPixels(img, inside, IsTint), 0);
  EXPECT_EQ(wt::CountPixels(img, inside, IsBlack), 0);
}

TEST_F(SegmentedGraph, DragAcrossASegmentBorderSmoothsTheWholeCurve) {
  // Three segments leave the points far enough apart for a click to find
  // point 32 rather than its neighbour (the first hit wins).
  m_graph->SetSegments(3, false);
  m_graph->SmoothWhenDragging = true;
  // Point 32 is the first of the third segment and point 31 the last of the one before, so
  // smoothing has to cross the border to reach it.
  const QPointF start = At(0, 32);
  const double y = m_graph->PlotRect.Y + 0.5 * m_graph->PlotRect.Height;
  Mouse(m_graph, QEvent::MouseButtonPress, start);
  Mouse(m_graph, QEvent::MouseMove, QPointF(start.x(), y));
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(start.x(), y));
  const auto v = Values();
  // The neighbours started at 0, so what they hold now is their share of the drag alone: for D =
  // 50 that is 50 / 2.01, about 24.88, on both sides.
  const double D = v[32];
  EXPECT_NEAR(D, 50.0, 0.5);
  EXPECT_NEAR(v[31], D / 2.01, 1e-4) << "the last point of segment 1, weight 1";
  EXPECT_NEAR(v[33], D / 2.01, 1e-4);
  // One drag is one change, however many points the smoothing moved.
  EXPECT_EQ(m_changes, 1);
}

TEST_F(SegmentedGraph, InterpolateRunsAcrossTheSegmentBoundary) {
  std::vector<float> values(96, 0.0f);
  // The rise from 10 to 60 over ten steps is 5 a point. The border lies between points 15 and 16,
  // which must become 35 and 40 with no break.
  values[10] = 10;
  values[20] = 60;
  m_graph->SetYValues(values.data(), true);
  m_graph->SelectPoint(10, true);
  // Passes false so that point 10 stays selected; Interpolate needs both ends.
  m_graph->SelectPoint(20, false);
  Popup(graphcmd::ID_GRAPH_INTERPOLATE);
  const auto v = Values();
  for (int i = 11; i < 20; ++i) EXPECT_FLOAT_EQ(v[i], 10.0f + 5.0f * (i - 10)) << i;
  // Point 21 lies just past the selection and must keep its value.
  EXPECT_EQ(v[21], 0.0f);
  EXPECT_EQ(m_changes, 1);
  // The keys move over the whole curve and stop at its ends.
  m_graph->SelectPoint(95, true);
  wt::Key(m_graph, Qt::Key_Right);
  EXPECT_EQ(m_graph->ActiveIndex, 95);
}

TEST_F(SegmentedGraph, LiveMarkerOnlyInAShownSegment) {
  SetAll(50.0f);
  // Leaves the labels out of the picture, so the pixel counts depend on the marker.
  m_graph->ShowLabels = false;
  const QImage none = wt::Render(m_graph);
  // The baseline: nothing else in the picture matches IsBall, so later matches come from the
  // marker.
  EXPECT_EQ(wt::CountPixels(none, IsBall), 0);
  m_graph->SetLiveValue(6, 5.0f);
  EXPECT_EQ(wt::CountPixels(wt::Render(m_graph), IsBall), 0) << "segment 6 of 6 does not exist";
  m_graph->SetLiveValue(-1, 5.0f);
  EXPECT_EQ(wt::CountPixels(wt::Render(m_graph), IsBall), 0);
  // Segments count from 0 and the value is measured within the segment, so 0.0 in segment 1 falls
  // on point 16.
  m_graph->SetLiveValue(1, 0.0f);
  const QImage shown = wt::Render(m_graph);
  EXPECT_GT(wt::CountPixels(shown, IsBall), 20);
  const QRect box = wt::BoundingBox(shown, shown.rect(), IsBall);
  EXPECT_NEAR(box.center().x(), At(0, 16).x(), 3) << "at the first point of segment 1";
}

// ---- multi-curve graph ----

TEST_F(MultiGraph, CurveCountsAndIndexesAreHeld) {
  std::vector<std::string> names(12, "n");
  // The count is held to 1..8: 12 becomes 8, and 0 becomes 1 even with no names given.
  m_graph->SetCurveNames(12, names.data());
  EXPECT_EQ(m_graph->CurveCount, 8);
  m_graph->SetCurveNames(0, nullptr);
  EXPECT_EQ(m_graph->CurveCount, 1);
  m_graph->SetCurveNames(3, names.data());
  std::vector<float> v(16, 77.0f);
  m_graph->SetCurveValues(12, v.data(), true);
  EXPECT_EQ(CurveValues(2)[0], 77.0f) << "lowered to the last curve in use";
  // A negative index is raised to curve 0, just as 12 was lowered to curve 2.
  m_graph->SetCurveValues(-4, v.data(), true);
  EXPECT_EQ(CurveValues(0)[5], 77.0f);
  EXPECT_EQ(m_graph->CurveColor[3], 0xFF008080u);
}

TEST_F(MultiGraph, CoincidingPointsGrabTheLowerCurveAndReportItFirst) {
  std::vector<float> v(16, 40.0f);
  m_graph->SetCurveValues(1, v.data(), true);
  m_graph->SetCurveValues(2, v.data(), true);
  // The new values need new screen positions before At can read them.
  m_graph->Refresh();
  const QPointF at = At(1, 6);
  // The rest of the test means nothing unless the two points really coincide.
  ASSERT_EQ(at, At(2, 6));
  Mouse(m_graph, QEvent::MouseButtonPress, at);
  EXPECT_EQ(m_selected, (std::vector<int>{1}));
  EXPECT_EQ(m_valueWhenSelected, 40.0) << "reported before the first drag step";
  EXPECT_EQ(m_graph->DragCurve, 1);
  EXPECT_EQ(m_graph->ActiveCurve, 1);
  // A fifth of the way down an axis from 0 to 100 is the value 80.
  const double y = m_graph->PlotRect.Y + 0.2 * m_graph->PlotRect.Height;
  Mouse(m_graph, QEvent::MouseMove, QPointF(at.x(), y));
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(at.x(), y));
  EXPECT_NEAR(CurveValues(1)[6], 80.0f, 0.5f);
  // The other curve had a point on the very same spot and must not be dragged along.
  EXPECT_EQ(CurveValues(2)[6], 40.0f);
  EXPECT_EQ(m_changes, 1);
  EXPECT_EQ(m_selected.size(), 1u);
}

TEST_F(MultiGraph, InterpolateChangesOnlyTheActiveCurve) {
  std::vector<float> ramp(16);
  // The values jump about (4 at index 2, 9 at 3, 12 at 5, 3 at 9), so a straight line between two
  // points is bound to differ from them.
  for (int i = 0; i < 16; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<float>(i * i % 13);
  m_graph->SetCurveValues(0, ramp.data(), true);
  m_graph->SetCurveValues(1, ramp.data(), true);
  m_graph->SelectPoint(1, 3, false);
  m_graph->SelectPoint(1, 11, false);
  // Curve 0 is selected last and so becomes the active one, while curve 1 keeps its own selection.
  // The offset further down depends on both.
  m_graph->SelectPoint(0, 2, false);
  m_graph->SelectPoint(0, 9, false);
  ASSERT_EQ(m_graph->ActiveCurve, 0);
  Popup(graphcmd::ID_GRAPH_INTERPOLATE);
  const auto c0 = CurveValues(0), c1 = CurveValues(1);
  // From 4 at index 2 to 3 at index 9 each step is -1/7, so index 3 becomes about 3.857.
  for (int i = 3; i < 9; ++i) EXPECT_FLOAT_EQ(c0[i], ramp[2] + (i - 2) * (ramp[9] - ramp[2]) / 7.0f) << i;
  EXPECT_EQ(c1, ramp);
  EXPECT_EQ(m_changes, 1);
  // A typed offset changes the selected points of every curve.
  m_graph->SetValuePrompt([](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>("+5");
  });
  Popup(graphcmd::ID_GRAPH_OFFSET);
  EXPECT_FLOAT_EQ(CurveValues(1)[3], ramp[3] + 5);
  EXPECT_FLOAT_EQ(CurveValues(0)[2], ramp[2] + 5);
  // Nothing active: Interpolate does nothing and reports nothing.
  m_graph->ActiveCurve = -1;
  Popup(graphcmd::ID_GRAPH_INTERPOLATE);
  // Still 2, one for the first Interpolate and one for the offset.
  EXPECT_EQ(m_changes, 2);
}

TEST_F(MultiGraph, LiveCrossBallAndBarsInPixels) {
  m_graph->CurveColor[0] = 0xFF00FF00u;  // keep red to the ball
  // The X value is held to the range, so the ball sits on the last point, 15, and the vertical bar
  // on the right edge.
  m_graph->SetLiveValue(1, 400.0f, -1.0f);  // beyond the last X (150)
  const curvegraph::PlotRect plot = m_graph->PlotRect;
  QImage img = wt::Render(m_graph);
  const QRect ball = wt::BoundingBox(img, img.rect(), IsBall);
  // A null box has no useful centre, so the test stops here if no ball was drawn.
  ASSERT_FALSE(ball.isNull());
  EXPECT_NEAR(ball.center().x(), At(1, 15).x(), 3);
  EXPECT_NEAR(ball.center().y(), At(1, 15).y(), 3);
  const QRect bar = wt::BoundingBox(img, img.rect(), IsMagentaBar);
  EXPECT_NEAR(bar.center().x(), plot.Right(), 2) << "the vertical bar on the right edge";
  EXPECT_GT(bar.height(), plot.Height - 4);
  EXPECT_LE(bar.width(), 4) << "no horizontal bar with LiveY -1";

  // Curve -1 takes away the ball but keeps the bars, and a LiveY of 50 adds the horizontal one.
  m_graph->SetLiveValue(-1, 75.0f, 50.0f);
  img = wt::Render(m_graph);
  EXPECT_EQ(wt::CountPixels(img, IsBall), 0);
  const QRect cross = wt::BoundingBox(img, img.rect(), IsMagentaBar);
  EXPECT_GT(cross.width(), plot.Width - 4) << "the horizontal bar";
  // Unlike -1, an index past the curves in use removes the bars as well.
  m_graph->SetLiveValue(3, 75.0f, 50.0f);
  EXPECT_EQ(wt::CountPixels(wt::Render(m_graph), IsMagentaBar), 0) << "a curve beyond the curves in use";
}

TEST_F(MultiGraph, TooltipNamesTheCurveAndXTitleCarriesTheDivisor) {
  m_graph->UpdatePointTip(2, 15);
  // Sixteen points over 0 to 150 are 10 apart, so point 15 is at 150, and the third curve is flat
  // at 80.
  EXPECT_EQ(m_graph->TipText, "3rd Gear Pressure: 80 psi @ Load: 150kPa");
  float x[16];
  for (int i = 0; i < 16; ++i) x[i] = 500.0f * i + 500;
  // The third axis flag some pages pass changes nothing.
  m_graph->SetXAxis("Load", "kPa", "%.0f", "%.0f", 0, 150, true, true, false, x);
  EXPECT_EQ(m_graph->XLabelDivisor, 10);
  // The supplied X values run from 500 to 8000, yet they affect the label divisor and not the
  // range.
  EXPECT_EQ(m_graph->XMax, 150) << "the X range stays";
  EXPECT_EQ(curvegraph::AxisTitle("Load", "kPa", m_graph->XLabelDivisor, true), "Load (kPax10)");
}

// ---- shift-curve graph ----

TEST_F(ShiftGraph, SelectGearColoursThePairAndGreysItsNeighbours) {
  // Gear g edits curves 2g and 2g + 1, red and blue, and shows 2g - 2 and 2g + 3 in grey where
  // they exist. Gear 0 has no lower neighbour, so only curve 3 is grey.
  m_graph->SelectGear(0);
  m_graph->Rebuild();
  EXPECT_EQ(m_graph->DrawColour(0), 0xFFFF0000u);
  EXPECT_EQ(m_graph->DrawColour(1), 0xFF0000FFu);
  EXPECT_EQ(m_graph->DrawColour(3), 0xFF808080u);
  auto drawn = [&] {
    std::vector<int> v;
    // Goes through all 16 slots, not just the 8 curves in use, so an unused slot left switched on
    // would show up.
    for (int c = 0; c < 16; ++c)
      if (m_graph->CurveActive[static_cast<std::size_t>(c)]) v.push_back(c);
    return v;
  };
  EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 3}));
  // The pixels of curve 0's line are red, curve 1's blue, curve 3's grey;
  // curve 2 is not drawn.
  const QImage img = wt::Render(m_graph);
  // Samples midway between points 7 and 8 to miss their markers. Taking the height of point 7
  // works because these curves are flat.
  auto lineColour = [&](int c) { return img.pixel(static_cast<int>((At(c, 7).x() + At(c, 8).x()) / 2), static_cast<int>(At(c, 7).y())); };
  EXPECT_TRUE(wt::IsPureRed(lineColour(0)));
  EXPECT_EQ(lineColour(1) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(lineColour(3) & 0xFFFFFF, 0x808080u);
  EXPECT_NE(lineColour(2) & 0xFFFFFF, 0x808080u);

  m_graph->SelectGear(3);
  // The last pair is 6 and 7. Its lower neighbour is 4, and 9 would lie past the last curve.
  EXPECT_EQ(drawn(), (std::vector<int>{4, 6, 7}));
  EXPECT_EQ(m_graph->DrawColour(6), 0xFFFF0000u);
  EXPECT_EQ(m_graph->DrawColour(7), 0xFF0000FFu);
  // Gear 4 would need curves 8 and 9, and there are only eight, so no pair is set.
  m_graph->SelectGear(4);
  EXPECT_TRUE(drawn().empty()) << "a pair beyond the curves shows nothing";
  EXPECT_EQ(m_graph->PairStart, -1);
}

TEST_F(ShiftGraph, GreyCurvesCannotBeGrabbedOrBandedButShowTheirTips) {
  m_graph->SelectGear(1);  // curves 2, 3 editable; 0 and 5 grey
  m_graph->Rebuild();
  const QPointF grey = At(0, 5);
  // A press on a grey point counts as a press on empty plot: it starts a band instead of a drag.
  Mouse(m_graph, QEvent::MouseButtonPress, grey);
  EXPECT_FALSE(m_graph->Dragging);
  EXPECT_TRUE(m_graph->BandActive);
  Mouse(m_graph, QEvent::MouseMove, grey + QPointF(30, 30));
  Mouse(m_graph, QEvent::MouseButtonRelease, grey + QPointF(30, 30));
  EXPECT_EQ(m_graph->GetSelectedCount(), 0);
  EXPECT_EQ(m_changes, 0);
  // A band over a pair curve selects it.
  const QPointF pair = At(2, 5);
  // Starts 10 pixels away from the point, so the press opens a band rather than grabbing it. The
  // 20 pixel box then encloses that one point.
  Mouse(m_graph, QEvent::MouseButtonPress, pair - QPointF(10, 10));
  Mouse(m_graph, QEvent::MouseButtonRelease, pair + QPointF(10, 10));
  EXPECT_EQ(m_graph->GetSelectedCount(), 1);
  EXPECT_EQ(m_graph->ActiveCurve, 2);
  // Hovering the grey point shows its tip.
  Mouse(m_graph, QEvent::MouseMove, grey, Qt::NoButton);
  // Point 5 of 16 on a 0 to 100 axis is at 33.3, shown as 33, and curve 0 is flat at 10.
  EXPECT_EQ(m_graph->TipText, "1-2 Speed: 10 mph @ Throttle: 33%");
  // A pair point is grabbed and reported.
  std::vector<int> reported;
  QObject::connect(m_graph, &CGDIPGraphMulti::curveSelected, [&](int, int c) { reported.push_back(c); });
  Mouse(m_graph, QEvent::MouseButtonPress, At(3, 9));
  Mouse(m_graph, QEvent::MouseButtonRelease, At(3, 9));
  EXPECT_EQ(reported, (std::vector<int>{3}));
}

TEST_F(ShiftGraph, ChangingGearLetsGoOfPointsThatCanNoLongerBeEdited) {
  m_graph->SelectGear(0);
  m_graph->Rebuild();
  m_graph->SelectPoint(0, 4, true);
  m_graph->SelectPoint(1, 6, false);
  ASSERT_EQ(m_graph->GetSelectedCount(), 2);
  // Gear 2 shows 4 and 5 as the pair with 2 and 7 in grey, so both selected points are out of
  // reach.
  m_graph->SelectGear(2);  // curve 1 is hidden now, curve 0 too
  EXPECT_EQ(m_graph->GetSelectedCount(), 0);
  EXPECT_EQ(m_graph->ActiveCurve, -1);
  // With the selection gone the key has nothing to move. Had a hidden point stayed selected, its
  // curve would change unseen.
  wt::Key(m_graph, Qt::Key_Up);
  std::vector<float> v(16);
  m_graph->GetCurveValues(1, v.data());
  EXPECT_EQ(v[6], 20.0f) << "no hidden curve changes";
  // The focus starts on the pair's up-shift curve.
  m_graph->clearFocus();
  QApplication::processEvents();
  m_graph->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // The platform may refuse the focus, for instance when the window is not active, so the check
  // runs only if it was given.
  if (m_graph->hasFocus()) {
    EXPECT_EQ(m_graph->ActiveCurve, 4);
    EXPECT_EQ(m_graph->ActiveIndex, 0);
  }
}

TEST_F(ShiftGraph, ReferenceLinePixels) {
  m_graph->SelectGear(0);
  m_graph->Rebuild();
  const curvegraph::PlotRect plot = m_graph->PlotRect;
  // 95 lies above the curves drawn for gear 0, which are at 10, 20 and 40, so a black pixel here
  // can only come from the reference line.
  const int y = static_cast<int>(std::lround(curvegraph::MapY(95, 0, 100, plot)));
  const int x = static_cast<int>(plot.X + plot.Width / 2);
  EXPECT_FALSE(IsBlack(wt::Render(m_graph).pixel(x, y)));
  m_graph->SetReferenceLine(true, 95);
  EXPECT_TRUE(IsBlack(wt::Render(m_graph).pixel(x, y)));
  m_graph->SetReferenceLine(true, 500);  // clamped to the top of the range
  const QImage top = wt::Render(m_graph);
  EXPECT_TRUE(IsBlack(top.pixel(x, static_cast<int>(plot.Y))));
  // Infinite or large values have an end of the range to be held to; NaN has none, so no line is
  // drawn.
  m_graph->SetReferenceLine(true, std::nan(""));
  EXPECT_FALSE(IsBlack(wt::Render(m_graph).pixel(x, y)));
}

// ---- hostile values and screenshots ----

TEST(GraphVariantsHostile, NonFiniteValuesAndIndexesPaintSafely) {
  const float nan = std::nanf(""), inf = INFINITY;
  std::vector<float> bad(96);
  // Takes turns between NaN, infinity and a finite number near the limit of float, where further
  // arithmetic can overflow.
  for (std::size_t i = 0; i < bad.size(); ++i) bad[i] = i % 3 == 0 ? nan : (i % 3 == 1 ? inf : -3e38f);
  CGDIPBoostGraph seg;
  seg.resize(400, 250);
  // Neither format fits a number: in printf, %n writes through its argument and %s reads it as
  // text. The axis limits are not finite either.
  seg.SetXAxis("X", "", "%n", "%s", nan, inf, true, true, bad.data());
  seg.SetYAxis("Y", "", "%.0f", "%.0f", -inf, nan, true, true, true);
  seg.SetSegments(-3, true);
  seg.SetYValues(bad.data(), true);
  seg.SetLiveValue(0, nan);
  seg.ShowLabels = true;
  EXPECT_FALSE(wt::Render(&seg).isNull());
  CGDIPGraphTransShift shift;
  shift.resize(400, 250);
  shift.SetCurveNames(99, nullptr);
  // Equal limits give a range of zero, which a plain mapping to the screen would divide by.
  shift.SetYAxis("Y", "", "%.0f", "%.0f", 0, 0, true, true, true);
  // Runs from below the first curve to well past the last, so holding the index is tried at both
  // ends.
  for (int c = -2; c < 20; ++c) shift.SetCurveValues(c, bad.data(), true);
  shift.SelectGear(7);
  shift.SetLiveValue(15, nan, inf);
  shift.SetReferenceLine(true, inf);
  shift.Rebuild();
  EXPECT_FALSE(wt::Render(&shift).isNull());
  // Checked on the stored points, since a picture can be painted while bad numbers remain in the
  // data.
  for (const CurvePoint& p : shift.Points) EXPECT_TRUE(std::isfinite(p.Y) && std::isfinite(p.ScreenY));
  for (const CurvePoint& p : seg.Points) EXPECT_TRUE(std::isfinite(p.Y) && std::isfinite(p.ScreenY));
}

TEST(GraphVariantsScreenshots, AllThree) {
  QWidget host;
  host.resize(1220, 680);
  auto* seg = new CGDIPBoostGraph(&host);
  seg->setGeometry(0, 0, 600, 330);
  seg->SetXAxis("Time", "s", "%.1f", "%.1f", 0, 3, true, false, nullptr);
  seg->SetYAxis("Boost Target", "kPa", "%.0f", "%.0f", 0, 250, true, true, false);
  seg->SetTitle("Boost by Gear");
  seg->SetSegments(4, true);
  seg->SetActiveSegment(1);
  std::vector<float> y(96);
  // Each segment starts 20 higher and climbs by 40 along a square root. The integer division i /
  // 16 gives the segment, so point 20 is 120 + 20 + 40 * sqrt(4 / 15), about 160.7.
  for (int i = 0; i < 64; ++i) y[static_cast<std::size_t>(i)] = 120.0f + 20.0f * (i / 16) + 40.0f * std::sqrt((i % 16) / 15.0f);
  seg->SetYValues(y.data(), true);
  // Point 20 is in segment 1, the active one, which also carries the live marker.
  seg->SelectPoint(20, true);
  seg->SetLiveValue(1, 1.1f);

  auto* multi = new CGDIPGraphMulti(&host);
  multi->setGeometry(610, 0, 600, 330);
  const std::string names[4] = {"1st Gear", "2nd Gear", "3rd Gear", "4th Gear"};
  multi->SetCurveNames(4, names);
  multi->SetXAxis("Load", "kPa", "%.0f", "%.0f", 0, 250, true, true, nullptr);
  multi->SetYAxisBasic("Line Pressure", "psi", "%.0f", 0, 200);
  for (int c = 0; c < 4; ++c) {
    float v[16];
    for (int i = 0; i < 16; ++i) v[i] = 60.0f + 15.0f * c + 5.0f * i;
    multi->SetCurveValues(c, v, true);
  }
  multi->SetTitle("Line Pressure");
  multi->Rebuild();
  multi->SelectPoint(2, 7, true);
  multi->SetLiveValue(2, 120, 110);

  auto* shift = new CGDIPGraphTransShift(&host);
  shift->setGeometry(0, 340, 600, 330);
  const std::vector<std::string> shiftNames = ShiftNames();
  shift->SetCurveNames(8, shiftNames.data());
  shift->SetXAxis("Throttle", "%", "%.0f", "%.0f", 0, 100, true, true, nullptr);
  shift->SetYAxis("Vehicle Speed", "mph", "%.0f", "%.0f", 0, 120, true, true, false);
  for (int c = 0; c < 8; ++c) {
    float v[16];
    // Each pair starts 14 above the one before, and its down-shift curve runs 6 below its
    // up-shift: curve 4 starts at 40 and curve 5 at 34.
    const float base = 12.0f + 14.0f * (c / 2) - (c % 2 ? 6.0f : 0.0f);
    for (int i = 0; i < 16; ++i) v[i] = base + 1.8f * i;
    shift->SetCurveValues(c, v, true);
  }
  shift->SetTitle("Shift Schedule");
  shift->SelectGear(1);
  shift->SetReferenceLine(true, 70);
  shift->Rebuild();
  shift->SelectPoint(2, 10, true);

  host.show();
  QApplication::processEvents();
  const QString folder = wt::ScreenshotFolder();
  // Saving an image does not create missing folders.
  QDir().mkpath(folder);
  // The joint picture goes first with an ASSERT: if it cannot be written, the single ones are not
  // tried.
  ASSERT_TRUE(host.grab().toImage().save(folder + QStringLiteral("/graph_variants.png")));
  EXPECT_TRUE(seg->grab().toImage().save(folder + QStringLiteral("/segmented_graph.png")));
  EXPECT_TRUE(multi->grab().toImage().save(folder + QStringLiteral("/multi_curve_graph.png")));
  EXPECT_TRUE(shift->grab().toImage().save(folder + QStringLiteral("/shift_curve_graph.png")));
}
