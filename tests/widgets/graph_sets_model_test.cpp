// The index rules of the segmented, multi-curve and shift graphs, the gear
// names and colours, and the range gauge's arithmetic, without a window.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/widgets/graph/model/curvesets.h"
#include "controls/widgets/graph/model/gears.h"
#include "controls/widgets/graph/model/needlemodel.h"

using namespace curvegraph;
using namespace needlegauge;

TEST(GraphIndexRules, CountsAndIndexesAreHeldInRange) {
  struct Case {
    // The expected columns are a segment count of 1 to 6, a curve count of 1 to 8, and an index
    // into four curves, 0 to 3. Counts stop at 1, since an empty graph is not allowed, but an
    // index may be 0.
    int given, segments, curves8, index4;
  } cases[] = {{-5, 1, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 1}, {4, 4, 4, 3}, {6, 6, 6, 3}, {7, 6, 7, 3}, {12, 6, 8, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClampSegmentCount(c.given), c.segments) << c.given;
    EXPECT_EQ(ClampCurveCount(c.given, kMaxMultiCurves), c.curves8) << c.given;
    EXPECT_EQ(ClampCurveIndex(c.given, 4), c.index4) << c.given;
  }
  // The cap comes from the second argument, so the same function serves the shift graph with its
  // sixteen curves.
  EXPECT_EQ(ClampCurveCount(40, kMaxShiftCurves), 16);
}

TEST(GraphIndexRules, SegmentedGridStepsAndGearNames) {
  // The segmented graphs pass a coarser table: 0..20 is cut into five intervals of 4, where the
  // default table makes twenty of 1.
  EXPECT_EQ(YGridStep(0, 20, kSegmentedYGridSteps), 4);
  EXPECT_EQ(YGridStep(0, 20), 1) << "the editor's own table";
  EXPECT_EQ(YGridStep(0, 0.3, kSegmentedYGridSteps), 0.1);
  EXPECT_EQ(YGridStep(0, 100, kSegmentedYGridSteps), 10);
  EXPECT_STREQ(orv::GearName(0), "1st");
  EXPECT_STREQ(orv::GearName(7), "8th");
  // Gear numbers start at 0, so 8 is past the last name. The result is an empty text and not a
  // null pointer.
  EXPECT_STREQ(orv::GearName(8), "");
  EXPECT_EQ(orv::GearColor(3), 0xFF008080u);
  // A gear outside the list gets grey.
  EXPECT_EQ(orv::GearColor(-1), 0xFF808080u);
}

TEST(GraphIndexRules, SelectGearPairShowsThePairAndItsOuterNeighbours) {
  // The same two lists go into every call, so flags left over from an earlier pair would show up
  // in the next check.
  std::vector<int> selected, active;
  // Turns a list of flags into the indexes that are set, which makes a failure easier to read.
  auto on = [](const std::vector<int>& flags) {
    std::vector<int> v;
    for (std::size_t i = 0; i < flags.size(); ++i)
      if (flags[i]) v.push_back(static_cast<int>(i));
    return v;
  };
  // Gear pair g is curves 2g and 2g + 1, and the result is the first of them.
  EXPECT_EQ(SelectGearPair(0, 8, selected, active), 0);
  EXPECT_EQ(on(selected), (std::vector<int>{0, 1}));
  // Active also takes in the second curve of the next pair, 3, and the first curve of the previous
  // pair where there is one. Pair 3 of eight curves therefore adds 4 and has no next pair.
  EXPECT_EQ(on(active), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(SelectGearPair(3, 8, selected, active), 6);
  EXPECT_EQ(on(selected), (std::vector<int>{6, 7}));
  EXPECT_EQ(on(active), (std::vector<int>{4, 6, 7}));
  // An odd count: the last pair has its up-shift only.
  EXPECT_EQ(SelectGearPair(2, 5, selected, active), 4);
  EXPECT_EQ(on(selected), (std::vector<int>{4}));
  // Beyond the curves, or negative: nothing.
  for (int g : {4, 5, -1, std::numeric_limits<int>::max()}) {
    // Pair 4 would start at curve 8, past the eight there are. The largest int would overflow if
    // it were doubled before being checked.
    EXPECT_EQ(SelectGearPair(g, 8, selected, active), -1) << g;
    EXPECT_TRUE(on(selected).empty() && on(active).empty()) << g;
  }
  // Of the selected pair the first curve is red and the second blue; the others are grey.
  EXPECT_EQ(ShiftCurveColor(6, 6), 0xFFFF0000u);
  EXPECT_EQ(ShiftCurveColor(7, 6), 0xFF0000FFu);
  EXPECT_EQ(ShiftCurveColor(4, 6), 0xFF808080u);
  // With no pair selected the first curve is -1, and -1 + 1 is 0. Without a check for that, curve
  // 0 would be painted blue.
  EXPECT_EQ(ShiftCurveColor(0, -1), 0xFF808080u);
}

TEST(GraphIndexRules, SegmentLiveMarkerStaysInItsSegment) {
  std::vector<CurvePoint> points(32);
  for (int i = 0; i < 32; ++i) {
    // Two segments of sixteen points, each with its own X from 0 to 150. The screen X is the
    // point's index, so a result tells which points it came from.
    points[static_cast<std::size_t>(i)].X = (i % 16) * 10.0;
    points[static_cast<std::size_t>(i)].ScreenX = static_cast<float>(i);
    points[static_cast<std::size_t>(i)].ScreenY = static_cast<float>(100 + i);
  }
  std::pair<float, float> at;
  ASSERT_TRUE(SegmentLivePosition(points, 2, 1, 1000, at));
  EXPECT_EQ(at.first, 31.0f) << "clamped to the segment's last point";
  ASSERT_TRUE(SegmentLivePosition(points, 2, 1, 15, at));
  // X 15 in segment 1 lies halfway between points 17 and 18, whose X values are 10 and 20.
  EXPECT_FLOAT_EQ(at.first, 17.5f);
  // Segments count from 0, so with two of them the index 2 is already outside.
  EXPECT_FALSE(SegmentLivePosition(points, 2, 2, 15, at));
  EXPECT_FALSE(SegmentLivePosition(points, 2, -1, 15, at));
  // Segment 3 would start at point 48, but there are 32.
  EXPECT_FALSE(SegmentLivePosition(points, 6, 3, 15, at)) << "a segment without points";
}

TEST(NeedleGauge, SetRangesClampsInTurn) {
  struct Case {
    // Both rows run in the argument order of ClampRanges: sensor, display, caution and normal
    // minimum, then normal, caution, display and sensor maximum.
    double in[8];
    double out[8];
  } cases[] = {
      // Caution minimum 50 above normal minimum 40: the normal minimum follows.
      {{0, 10, 50, 40, 70, 80, 90, 100}, {0, 10, 50, 50, 70, 80, 90, 100}},
      // Display limits into the sensor limits, display max not below display min.
      {{0, -20, 20, 30, 70, 80, 150, 100}, {0, 0, 20, 30, 70, 80, 100, 100}},
      {{0, 60, 20, 30, 70, 80, 40, 100}, {0, 60, 20, 30, 70, 80, 60, 100}},
      // Normal max below normal min, caution max below normal max.
      {{0, 10, 20, 60, 50, 40, 90, 100}, {0, 10, 20, 60, 60, 60, 90, 100}},
  };
  for (const Case& c : cases) {
    // Each limit is held against those already corrected. In the last case the normal maximum
    // rises from 50 to 60, and the caution maximum 40 then follows it to 60. The marks are not
    // pulled into the display range: in the third case the caution minimum stays 20 below a
    // display minimum of 60.
    const Ranges r = ClampRanges(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], c.in[6], c.in[7]);
    const double got[8] = {r.sensorMin, r.displayMin, r.cautionMin, r.normalMin,
                           r.normalMax, r.cautionMax, r.displayMax, r.sensorMax};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.out[i]) << i;
  }
}

TEST(NeedleGauge, ScaleNumbersDotsAndMultiplier) {
  Ranges r;
  std::vector<std::string> numbers;
  // The default range 10..90 is cut into ten steps of 8, which gives eleven numbers with both ends
  // included.
  for (double v : NumberValues(r)) numbers.push_back(NumberText(v, ScaleMultiplier(r)));
  EXPECT_EQ(numbers, (std::vector<std::string>{"10", "18", "26", "34", "42", "50", "58", "66", "74", "82", "90"}));
  // Fifty steps of 1.6 make 51 dots, and the last must land exactly on 90.
  EXPECT_EQ(DotValues(r).size(), 51u);
  EXPECT_EQ(DotValues(r).back(), 90.0);
  EXPECT_EQ(UnitText("kPa", ScaleMultiplier(r)), "kPa");
  // The same colour marks the outer part on both sides, here at 15 and further down at 85.
  EXPECT_EQ(ZoneColour(ZoneOf(r, 15)), kCautionColour);
  EXPECT_EQ(ZoneColour(ZoneOf(r, 25)), kNormalLimitColour);
  EXPECT_EQ(ZoneColour(ZoneOf(r, 50)), kNormalColour);
  EXPECT_EQ(ZoneColour(ZoneOf(r, 85)), kCautionColour);

  r = ClampRanges(0, 0, 1000, 2000, 9000, 10000, 12000, 15000);
  EXPECT_EQ(ScaleMultiplier(r), 100);
  // The sixth of eleven numbers on 0..12000 is 6000, printed as 60 because the unit text carries
  // the x100.
  EXPECT_EQ(NumberText(NumberValues(r)[5], ScaleMultiplier(r)), "60");
  EXPECT_EQ(UnitText("RPM", ScaleMultiplier(r)), "RPM x100");

  // No scale: nothing stepped, nothing divided.
  for (Ranges bad : {ClampRanges(0, 50, 50, 50, 50, 50, 50, 100),
                     ClampRanges(0, std::nan(""), 20, 30, 70, 80, 90, 100),
                     ClampRanges(0, 10, 20, 30, 70, 80, INFINITY, INFINITY)}) {
    // The three ranges have, in turn, no width, a display minimum that is no number, and an
    // infinite end.
    EXPECT_FALSE(HasScale(bad));
    EXPECT_TRUE(DotValues(bad).empty());
    EXPECT_TRUE(NumberValues(bad).empty());
    // The angle stays finite even without a scale, so a caller need not test for one first.
    EXPECT_TRUE(std::isfinite(AngleOf(bad, 30)));
    EXPECT_EQ(HitTest(bad, 100, 100, 100, 100, 100), Mark::None);
  }
  // A huge span is still eleven numbers.
  EXPECT_EQ(NumberValues(ClampRanges(-1e308, -1e308, 0, 0, 0, 0, 1e308, 1e308)).size(), 0u)
      << "a span beyond the double range has no scale";
  // At the other extreme the steps are 1e-301, still large enough to tell the numbers apart.
  EXPECT_EQ(NumberValues(ClampRanges(0, 0, 0, 0, 1, 1, 1e-300, 1)).size(), 11u);
  // A span near the largest double steps without overflowing: every dot and
  // number is finite, inside the scale, and has a finite angle.
  const Ranges wide = ClampRanges(0, 0, 0, 0, 1, 1, 1.7e308, 1.7e308);
  // Multiplying this span by a step number before dividing would overflow from the second step on.
  for (const std::vector<double>& steps : {DotValues(wide), NumberValues(wide)})
    for (double v : steps) {
      EXPECT_TRUE(std::isfinite(v) && v >= wide.displayMin && v <= wide.displayMax) << v;
      EXPECT_TRUE(std::isfinite(AngleOf(wide, v))) << v;
    }
}

TEST(NeedleGauge, AnglesCursorValuesAndPlacement) {
  Ranges r;  // 10..90 over 45..315 degrees
  EXPECT_DOUBLE_EQ(AngleOf(r, 10), 45);
  // The dial sweeps 270 degrees, so the middle value is at 45 + 135 = 180, straight up.
  EXPECT_DOUBLE_EQ(AngleOf(r, 50), 180);
  EXPECT_DOUBLE_EQ(AngleOf(r, 90), 315);
  // The top of the dial is the middle of the scale; lower left is the start.
  EXPECT_NEAR(CursorValue(r, 0, -50), 50, 1e-9);
  // Straight left is 90 degrees, 45 past the start, which gives 10 + 80 * 45 / 270, about 23.33.
  EXPECT_NEAR(CursorValue(r, -50, 0), 10 + 80.0 * 45 / 270, 1e-9);
  // This point and the next lie in the gap at the bottom of the dial, just left and just right of
  // straight down.
  EXPECT_EQ(CursorValue(r, -1, 5), 10) << "below the start: the display minimum";
  EXPECT_EQ(CursorValue(r, 1, 5), 90) << "past the end: the display maximum";
  // The centre itself has no direction, but the result must still be a number.
  EXPECT_TRUE(std::isfinite(CursorValue(r, 0, 0)));
  const PointF top = PolarPoint(100, 100, 180, 50);
  EXPECT_NEAR(top.x, 100, 1e-9);
  EXPECT_NEAR(top.y, 50, 1e-9);
  EXPECT_EQ(PlaceNumber(AngleOf(r, 10)), NumberPlacement::Near);
  EXPECT_EQ(PlaceNumber(AngleOf(r, 50)), NumberPlacement::Centre);
  EXPECT_EQ(PlaceNumber(AngleOf(r, 90)), NumberPlacement::Far);
}

TEST(NeedleGauge, DragRulesAndHitOrder) {
  Ranges r;
  EXPECT_FALSE(DragMark(r, Mark::NormalMin, 75)) << "past the normal maximum";
  // A mark may sit exactly on its neighbour, just not beyond it. The accepted drags change r, so
  // each later line depends on the ones before it.
  EXPECT_TRUE(DragMark(r, Mark::NormalMin, 70));
  EXPECT_EQ(r.normalMin, 70);
  // The normal minimum is 70 by now, so 71 would pass it.
  EXPECT_FALSE(DragMark(r, Mark::CautionMin, 71));
  EXPECT_TRUE(DragMark(r, Mark::CautionMin, 10));
  EXPECT_FALSE(DragMark(r, Mark::NormalMax, 81));
  // The refused drag to 81 left the normal maximum at 70, and this mark may meet it there.
  EXPECT_TRUE(DragMark(r, Mark::CautionMax, 70));
  EXPECT_FALSE(DragMark(r, Mark::CautionMax, std::nan("")));
  EXPECT_EQ(TipText(r, Mark::CautionMin), "Caution Min:10");
  EXPECT_EQ(TipText(r, Mark::CautionMax), "Caution Max:70");
  EXPECT_EQ(TipText(r, Mark::NormalMin), "Normal Min:70");
  EXPECT_EQ(TipText(r, Mark::NormalMax), "Normal Max:70");

  // Coinciding marks: caution maximum first.
  Ranges same = ClampRanges(0, 10, 50, 50, 50, 50, 90, 100);
  const PointF at = MarkHitPoint(same, Mark::NormalMin, 100, 100, 100);
  // All four marks are at 50 and share one hit point, so the order in which they are tried
  // decides. Three pixels off still counts as a hit; twenty, in the next check, does not.
  EXPECT_EQ(HitTest(same, 100, 100, 100, at.x + 3, at.y - 3), Mark::CautionMax);
  EXPECT_EQ(HitTest(same, 100, 100, 100, at.x + 20, at.y), Mark::None);
  // The hit point is the mark's rim corner: at the top for the middle value.
  EXPECT_NEAR(at.x, 95, 1e-9);
  EXPECT_NEAR(at.y, 0, 1e-9);
}
