// The curve graphs' arithmetic without a window: grid steps and label
// formats, automatic range, divisors, typed operations, smoothing,
// interpolation, reversal, band selection, live marker and peak hold.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <limits>
#include <vector>

#include "controls/widgets/graph/model/curvemodel.h"
#include "platform/core/numbers.h"

using namespace curvegraph;

namespace {

// Builds a curve from its Y values, of whatever length the test gives, with nothing selected.
std::vector<CurvePoint> Curve(std::initializer_list<double> ys) {
  std::vector<CurvePoint> points;
  for (double y : ys) {
    CurvePoint p;
    p.Y = y;
    // The size before the point is added is its index, so X runs 0, 1, 2 and so on.
    p.X = static_cast<double>(points.size());
    points.push_back(p);
  }
  return points;
}

// Sixteen points with X from 0 to 150 in steps of 10, all at one height. Screen positions are not
// filled in; tests that need them set their own.
std::vector<CurvePoint> Flat(double y = 0.0) {
  std::vector<CurvePoint> points(16);
  for (int i = 0; i < 16; ++i) {
    points[static_cast<std::size_t>(i)].X = i * 10.0;
    points[static_cast<std::size_t>(i)].Y = y;
  }
  return points;
}

// Adds to the selection and clears nothing. The indexes are not checked, so they must lie inside
// the curve.
void Select(std::vector<CurvePoint>& points, std::initializer_list<int> indexes) {
  for (int i : indexes) points[static_cast<std::size_t>(i)].Selected = 1;
}

}  // namespace

TEST(GraphModel, YGridStepAndAutoRangeLabelFormats) {
  struct Case {
    double lo, hi, step;
    const char* format;
  };
  // The step grows with the span: 0..300 gives 50, six intervals, and 0..20 gives 1, twenty
  // intervals. The format has just the decimals the step needs, so 0.5 prints with one and 0.05
  // with two. A span of zero, 5..5, falls to the step 0.001.
  for (const Case& c : {Case{0, 100, 10, "%.0f"}, Case{0, 300, 50, "%.0f"}, Case{0, 20, 1, "%.0f"},
                        Case{0, 1, 0.1, "%.1f"}, Case{0, 0.004, 0.001, "%.3f"}, Case{0, 3, 0.5, "%.1f"},
                        Case{0, 0.3, 0.05, "%.2f"}, Case{0, 0.06, 0.01, "%.2f"}, Case{5, 5, 0.001, "%.3f"}}) {
    const double step = YGridStep(c.lo, c.hi);
    EXPECT_DOUBLE_EQ(step, c.step) << c.lo << ".." << c.hi;
    EXPECT_STREQ(AutoRangeLabelFormat(step), c.format) << c.lo << ".." << c.hi;
  }
  // Labels include the top, grid lines stop below it.
  EXPECT_EQ(YGridValues(0, 100, 10, true).size(), 11u);
  // The values are 0, 10 and so on to 90; the label list above has 100 as its eleventh.
  EXPECT_EQ(YGridValues(0, 100, 10, false).size(), 10u);
}

// Adding 0.001 to -3e38 gives the same double again, so the walk has to notice that it is stuck
// and stop after one value.
TEST(GraphModel, GridValuesAreBoundedWhateverTheRange) {
  // A huge range at the smallest step, and a value the step cannot move.
  EXPECT_EQ(YGridValues(-3e38, 3e38, 0.001, true).size(), 1u);
  // Stepping by 5000 to 3e38 would take about 6e34 values, so the list is cut off at a thousand or
  // fewer.
  EXPECT_LE(YGridValues(0, 3e38, 5000, true).size(), 1000u);
  // With a limit that is not a number, or a step of zero below, there is no walk to make and the
  // list is empty.
  EXPECT_TRUE(YGridValues(0, std::nan(""), 1, true).empty());
  EXPECT_TRUE(YGridValues(0, 10, 0, true).empty());
}

TEST(GraphModel, AutoRangeAndSpan) {
  auto points = Curve({10, 25, 40});
  // The values span 10..40 and the range leaves one unit free on each side.
  EXPECT_EQ(AutoRangeY(points, 0, 100, false, 0, 100), std::make_pair(9.0, 41.0));
  // With the flag set, the range comes out as the span 0..75 given in the last two arguments.
  EXPECT_EQ(AutoRangeY(points, 0, 100, true, 0, 75), std::make_pair(0.0, 75.0));
  auto full = Curve({0, 100});
  // One unit of room would give -1..101, but the range may not leave the axis limits.
  EXPECT_EQ(AutoRangeY(full, 0, 100, false, 0, 100), std::make_pair(0.0, 100.0));
}

TEST(GraphModel, DivisorsAndTitles) {
  // The divisor keeps labels to three digits: 8000 / 10 is 800, 10000 / 100 is 100 and 100000 /
  // 1000 is 100.
  EXPECT_EQ(LabelDivisor(8000), 10);
  EXPECT_EQ(LabelDivisor(999), 1);
  EXPECT_EQ(LabelDivisor(10000), 100);
  EXPECT_EQ(LabelDivisor(100000), 1000);
  EXPECT_EQ(AxisTitle("RPM", "", 10, true), "RPM (x10)");
  // With no unit and the multiplier switched off, the brackets stay and are empty.
  EXPECT_EQ(AxisTitle("RPM", "", 10, false), "RPM ()");
  EXPECT_EQ(AxisTitle("Coolant", "F", 1, true), "Coolant (F)");
}

TEST(GraphModel, LayoutTakesRoomForEachPart) {
  LayoutOptions o;  // X title, Y title and Y labels
  PlotRect r = CalcLayout(0, 0, 500, 300, o);
  // The Y title and Y labels take 70 pixels on the left and 20 stay free on the right, so 500 - 70
  // - 20 leaves 410.
  EXPECT_FLOAT_EQ(r.X, 70);
  EXPECT_FLOAT_EQ(r.Y, 10);
  EXPECT_FLOAT_EQ(r.Width, 410);
  EXPECT_FLOAT_EQ(r.Height, 266);
  o.hasTitle = o.showXLabels = true;
  r = CalcLayout(0, 0, 500, 300, o);
  EXPECT_FLOAT_EQ(r.Y, 40);
  // The graph title moves the top down by 30, from 10 to 40, and the X labels take 20 at the
  // bottom: 266 - 30 - 20 = 216.
  EXPECT_FLOAT_EQ(r.Height, 216);
}

TEST(GraphModel, TypedOperations) {
  struct Case {
    const char* text;
    double before, after;
  };
  // A number without a sign is added, "=" sets, and "%20" adds 20 percent, so 50 becomes 60.
  // Results are held in 0..100: 30 * 5 gives 100 and 10 - 50 gives 0. Reading stops at the first
  // character that does not fit, so "3.5kg" adds 3.5, "abc" adds 0 and "=0x10" sets 0. Typed
  // infinities count as 0, not as the top.
  for (const Case& c : {Case{"%20", 50, 60}, Case{"*2", 30, 60}, Case{"/4", 10, 2.5}, Case{"5", 10, 15},
                        Case{"-5", 10, 5}, Case{"=7", 10, 7}, Case{"*5", 30, 100}, Case{"-50", 10, 0},
                        Case{"  3.5kg", 1, 4.5}, Case{"abc", 10, 10}, Case{"=nan", 10, 0}, Case{"=inf", 10, 0},
                        Case{"*1e300", 10, 100}, Case{"=0x10", 10, 0}}) {
    auto points = Curve({c.before, c.before});
    points[0].Selected = 1;
    EXPECT_EQ(ApplyOperation(points, c.text, 0, 100), OperationResult::Applied) << c.text;
    EXPECT_DOUBLE_EQ(points[0].Y, c.after) << c.text;
    EXPECT_DOUBLE_EQ(points[1].Y, c.before) << "unselected points stay: " << c.text;
  }
  auto points = Curve({10, 0});
  Select(points, {0, 1});
  EXPECT_EQ(ApplyOperation(points, "/0", 0, 100), OperationResult::DivisionByZero);
  // Text without a number reads as 0, so this too is a division by zero. The checks below show
  // that no point was touched, not even the one for which 0 / 0 would give no number.
  EXPECT_EQ(ApplyOperation(points, "/abc", 0, 100), OperationResult::DivisionByZero);
  EXPECT_DOUBLE_EQ(points[0].Y, 10);
  EXPECT_DOUBLE_EQ(points[1].Y, 0);
}

TEST(GraphModel, NumbersAreReadWithoutTheLocale) {
  // A decimal comma locale must not change what is read.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because the text setlocale returns may be overwritten by the next call to it.
  const std::string saved = previous ? previous : "C";
  // The second locale is tried when the first is not installed. On a machine with neither, the
  // test passes without checking anything.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    auto points = Curve({1});
    points[0].Selected = 1;
    ApplyOperation(points, "=2.5", 0, 100);
    EXPECT_DOUBLE_EQ(points[0].Y, 2.5);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(GraphModel, KeyStepsAndPowers) {
  // The step is ten to the minus number of decimals, so one key press changes the last digit
  // shown.
  EXPECT_FLOAT_EQ(KeyStep("%.1f"), 0.1f);
  EXPECT_FLOAT_EQ(KeyStep("%.2f"), 0.01f);
  EXPECT_FLOAT_EQ(KeyStep("%.0f"), 1.0f);
  EXPECT_FLOAT_EQ(KeyStep("%f"), 1.0f);  // no digit: one whole unit
  EXPECT_FLOAT_EQ(KeyStep(""), 1.0f);
  EXPECT_FLOAT_EQ(IntPowF(10, 3), 1000.0f);
  EXPECT_FLOAT_EQ(IntPowF(2, -2), 0.25f);
  EXPECT_FLOAT_EQ(IntPowF(7, 0), 1.0f);
  EXPECT_FLOAT_EQ(IntPowF(3, 5), 243.0f);
  // The smallest int has no positive counterpart, so the exponent cannot simply be negated. The
  // true result is far below the float range and comes out as 0.
  EXPECT_EQ(IntPowF(10, std::numeric_limits<int>::min()), 0.0f);
}

TEST(GraphModel, SmoothingFromTheDraggedPoint) {
  const double D = 60;
  auto points = Flat();
  points[5].Y = D;
  SmoothFromDragPoint(points, 5);
  // A direct neighbour takes its own value with weight 1, the dragged point with weight 1 and its
  // outer neighbour with 0.01, hence the divisor 2.01. With D = 60 it becomes about 29.85.
  EXPECT_NEAR(points[4].Y, D / 2.01, 1e-5);
  EXPECT_NEAR(points[6].Y, D / 2.01, 1e-5);
  // One step further out the weights are ten times smaller, so the divisor is 1 + 0.1 + 0.001 and
  // the point rises to about 2.71.
  EXPECT_NEAR(points[7].Y, (0.1 * D / 2.01) / 1.101, 1e-5);
  EXPECT_DOUBLE_EQ(points[5].Y, D);
  // Point 0 is pulled toward point 1 with the weight 1/10^4.
  EXPECT_NEAR(points[0].Y, 1e-4 * points[1].Y / 1.0001, 1e-9);
  // The pull is tiny here but must still reach the end of the curve.
  EXPECT_GT(points[0].Y, 0.0);
}

TEST(GraphModel, SmoothAllKeepsTheEnds) {
  auto points = Curve({0, 30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 90});
  // Works in place from left to right. Averaging from an untouched copy would give point 2 as (30
  // + 0 + 30) / 3 = 20 instead of about 13.33.
  SmoothAll(points);
  EXPECT_DOUBLE_EQ(points[0].Y, 0);
  EXPECT_DOUBLE_EQ(points[15].Y, 90);
  EXPECT_DOUBLE_EQ(points[1].Y, 10);               // (0 + 30 + 0) / 3
  EXPECT_DOUBLE_EQ(points[2].Y, (10 + 0 + 30) / 3.0);  // from the smoothed point 1
}

TEST(GraphModel, InterpolateAndReverseBetweenTheSelectedEnds) {
  auto points = Curve({0, 0, 10, 99, 99, 99, 99, 60, 5, 5, 5, 5, 5, 5, 5, 5});
  Select(points, {2, 7});
  ASSERT_TRUE(Interpolate(points));
  // From 10 to 60 over five steps is 10 a step, so the 99s between the ends are replaced by 20,
  // 30, 40 and 50.
  for (int i = 2; i <= 7; ++i) EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(i)].Y, 10 + (i - 2) * 10.0) << i;
  EXPECT_DOUBLE_EQ(points[8].Y, 5);

  // The values 1 to 6 at points 2 to 7 swap places end for end, the two selected ends included.
  auto r = Curve({0, 0, 1, 2, 3, 4, 5, 6, 9, 9, 9, 9, 9, 9, 9, 9});
  Select(r, {2, 7});
  ASSERT_TRUE(ReverseOrder(r));
  const double expected[] = {6, 5, 4, 3, 2, 1};
  for (int i = 2; i <= 7; ++i) EXPECT_DOUBLE_EQ(r[static_cast<std::size_t>(i)].Y, expected[i - 2]) << i;
  EXPECT_EQ(r[2].Selected, 1);  // the selection stays where it was
  EXPECT_EQ(r[3].Selected, 0);

  auto one = Curve({1, 2, 3});
  Select(one, {1});
  // One selected point has no second end, so both operations refuse and say so in their result.
  EXPECT_FALSE(Interpolate(one));
  EXPECT_FALSE(ReverseOrder(one));
}

TEST(GraphModel, SelectionByPointAndBand) {
  auto points = Flat();
  for (int i = 0; i < 16; ++i) {
    points[static_cast<std::size_t>(i)].ScreenX = 10.0f + 20.0f * i;
    points[static_cast<std::size_t>(i)].ScreenY = 100.0f;
  }
  // An index below 0 becomes 0, and 16 on the next line becomes 15. That second call passes false
  // and so adds to the selection, which makes two.
  EXPECT_EQ(SelectPoint(points, -1, true), 0);
  EXPECT_EQ(SelectPoint(points, 16, false), 15);
  EXPECT_EQ(SelectedCount(points), 2);
  // Point 2 is at (50, 100), 7 pixels away in each direction. A distance of exactly 8, as in the
  // next check, is already a miss.
  EXPECT_EQ(HitTest(points, 57, 93, 8), 2);
  EXPECT_EQ(HitTest(points, 58, 100, 8), -1);

  auto band = [&](PixelPoint a, PixelPoint b) {
    // Each band starts from the same selection of points 0 and 15; their absence from the results
    // shows that the band replaces it.
    auto copy = points;
    int active = -1;
    SelectInBand(copy, a, b, true, active);
    std::vector<int> selected;
    for (int i = 0; i < 16; ++i)
      if (copy[static_cast<std::size_t>(i)].Selected) selected.push_back(i);
    // The active index goes last in the list, so one comparison covers both: points 2 to 5 at X 50
    // to 110, then active point 5.
    selected.push_back(active);
    return selected;
  };
  const auto forward = band({45, 90}, {115, 110});
  EXPECT_EQ(forward, (std::vector<int>{2, 3, 4, 5, 5}));
  EXPECT_EQ(band({115, 110}, {45, 90}), forward);
  EXPECT_EQ(band({115, 90}, {45, 110}), forward);
  // A click without moving changes nothing.
  int active = 7;
  auto copy = points;
  EXPECT_FALSE(SelectInBand(copy, {45, 90}, {45, 90}, true, active));
  EXPECT_EQ(SelectedCount(copy), 2);
  // The active index is left alone as well as the selection.
  EXPECT_EQ(active, 7);
}

TEST(GraphModel, LiveMarkerFollowsThePolyline) {
  auto points = Flat();
  for (int i = 0; i < 16; ++i) {
    points[static_cast<std::size_t>(i)].ScreenX = 100.0f + 10.0f * i;
    points[static_cast<std::size_t>(i)].ScreenY = 200.0f - 5.0f * i;
  }
  EXPECT_EQ(LivePosition(points, -5), std::make_pair(100.0f, 200.0f));
  EXPECT_EQ(LivePosition(points, 1000), std::make_pair(250.0f, 125.0f));
  // X 25 is halfway between points 2 and 3, so the marker is halfway between (120, 190) and (130,
  // 185).
  EXPECT_EQ(LivePosition(points, 25), std::make_pair(125.0f, 187.5f));
  // A value that is no number puts the marker on the first point.
  EXPECT_EQ(LivePosition(points, std::nanf("")), std::make_pair(100.0f, 200.0f));
  // Equal neighbouring X values never divide by zero.
  points[3].X = points[2].X;
  const auto at = LivePosition(points, 20);
  EXPECT_TRUE(std::isfinite(at.first) && std::isfinite(at.second));
}

TEST(GraphModel, PeakHoldHoldsThenFalls) {
  float peak = kNoPeak;
  int hold = kPeakHoldUpdates;
  for (float v : {10.0f, 20.0f}) UpdatePeak(v, peak, hold);
  EXPECT_EQ(peak, 20.0f);
  // The first update brings 15, the rest 0. All hundred are below the peak and only use up the
  // hold time.
  for (int i = 0; i < 100; ++i) {
    UpdatePeak(i == 0 ? 15.0f : 0.0f, peak, hold);
    ASSERT_EQ(peak, 20.0f) << "update " << i;
  }
  UpdatePeak(0, peak, hold);
  // With the hold used up, each update takes one unit off the peak.
  EXPECT_EQ(peak, 19.0f);
  // More updates than the 19 needed, to show that the fall ends at the live value 0 and not below
  // it.
  for (int i = 0; i < 30; ++i) UpdatePeak(0, peak, hold);
  EXPECT_EQ(peak, 0.0f);
  // An infinite peak could never fall again by single units, so it must not be taken over.
  UpdatePeak(std::numeric_limits<float>::infinity(), peak, hold);
  EXPECT_TRUE(std::isfinite(peak));
}

TEST(GraphModel, MappingAndClampingNeverGiveNonFiniteValues) {
  PlotRect plot{70, 10, 410, 266};
  EXPECT_FLOAT_EQ(MapY(100, 0, 100, plot), 10);
  // Screen Y grows downward, so the lowest value is at the plot's bottom edge, 10 + 266 = 276.
  EXPECT_FLOAT_EQ(MapY(0, 0, 100, plot), 276);
  EXPECT_FLOAT_EQ(MapX(50, 50, 50, plot), 70);  // zero span maps as 1
  EXPECT_TRUE(std::isfinite(MapY(std::nan(""), 0, 100, plot)));
  EXPECT_DOUBLE_EQ(ValueAtPixelY(-40, 0, 100, plot), 100);  // above the plot: the top
  EXPECT_DOUBLE_EQ(ValueAtPixelY(500, 0, 100, plot), 0);
  // No number at all becomes the lower limit.
  EXPECT_DOUBLE_EQ(ClampY(std::nan(""), -5, 5), -5);
  double lo = std::nan(""), hi = std::numeric_limits<double>::infinity();
  // Limits that are not finite are replaced by 0 and 1.
  NormaliseLimits(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  lo = hi = 7;
  NormaliseLimits(lo, hi);
  // Equal limits would leave a span of zero, so the upper one is moved up by 1.
  EXPECT_EQ(hi, 8);
  lo = -1e300;
  hi = 1e300;
  // These limits are finite as doubles but beyond the float range, so they have to be brought in
  // before they are narrowed.
  NormaliseLimits(lo, hi);
  EXPECT_TRUE(std::isfinite(static_cast<float>(lo)) && std::isfinite(static_cast<float>(hi)));
}
