// The chart's model without a window: properties, sizes, conversion,
// long-series reduction, the scrolling chart, zoom, cursor and hot spots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <string>
#include <limits>
#include <tuple>
#include <random>
#include <vector>

#include "chart/chart_test_support.h"
#include "platform/chart/chartmodel.h"
#include "platform/chart/chartscale.h"

using namespace orv::chart;
using charttest::kNull;
namespace p = orv::chart::prop;

namespace {

std::vector<int> Codes(std::initializer_list<int> c) { return c; }

// A model of the stacked test chart at 800 × 600.
ChartModel Stacked(int points = 500, bool table = true) {
  ChartModel m(kGraph);
  m.SetSize(800, 600);
  charttest::SetUpStacked(m, points, table);
  return m;
}

}  // namespace

TEST(ChartProperties, EveryKindReadsBack) {
  ChartModel m(kGraph);
  m.SetInteger(p::kSubsets, 16);
  m.SetInteger(p::kPoints, 1000);
  EXPECT_EQ(m.GetInteger(p::kSubsets), 16);
  EXPECT_EQ(m.GetInteger(p::kPoints), 1000);

  // Ids the chart gives no role are stored as given.
  m.SetInteger(2636, 1);
  m.SetInteger(3178, 8);
  m.SetText(3409, "000.000");
  const double dbl[2] = {1.5, -2.25};
  m.SetArray(4711, dbl, 2);
  m.SetElement(4712, 3, 7.0);
  m.SetElement(4713, 2, std::string_view("two"));
  m.SetCell(4714, 2, 3, 9.5);
  m.SetCell(4715, 1, 0, std::string_view("cell"));
  EXPECT_EQ(m.GetInteger(2636), 1);
  EXPECT_EQ(m.GetInteger(3178), 8);
  EXPECT_EQ(m.GetText(3409), "000.000");
  EXPECT_EQ(m.GetArray(4711), (std::vector<double>{1.5, -2.25}));
  EXPECT_EQ(m.GetArray(4712), (std::vector<double>{0, 0, 0, 7.0}));
  EXPECT_EQ(m.GetText(4713, 2), "two");
  EXPECT_DOUBLE_EQ(m.GetCell(4714, 2, 3).number, 9.5);
  EXPECT_TRUE(m.GetCell(4715, 1, 0).isText);
  EXPECT_EQ(m.GetCell(4715, 1, 0).text, "cell");

  // Colours keep all 32 bits; the background reads back as the integer.
  const std::uint32_t colors[2] = {0xFF0000FF, 0xFF00FF00};
  m.SetArray(p::kSubsetColors, colors, 2);
  EXPECT_EQ(std::uint32_t(m.GetDouble(p::kSubsetColors, 1)), 0xFF00FF00u);
  m.SetInteger(p::kBackground, std::int32_t(0xFF102030u));
  EXPECT_EQ(std::uint32_t(m.GetInteger(p::kBackground)), 0xFF102030u);

  // Axis settings belong to the axis 3006 names, table settings to the table 2977 names.
  for (int a = 0; a < 3; ++a) {
    m.SetInteger(p::kWorkingAxis, a);
    m.SetText(p::kAxisTitle, "axis " + std::to_string(a));
    const double lo = a, hi = 10 + a;
    m.SetInteger(p::kAxisScaleMode, 3);
    m.SetArray(p::kAxisManualMin, &lo, 1);
    m.SetArray(p::kAxisManualMax, &hi, 1);
  }
  m.SetInteger(p::kWorkingAxis, 1);
  EXPECT_EQ(m.GetText(p::kAxisTitle), "axis 1");
  EXPECT_EQ(m.GetDouble(p::kAxisManualMax), 11);
  for (int t = 0; t < 2; ++t) {
    m.SetInteger(p::kWorkingTable, t);
    m.SetInteger(p::kTableRows, 2);
    m.SetInteger(p::kTableColumns, 1 + t);
    m.SetCell(p::kTableText, 1, 0, t ? std::string_view("Unzoom") : std::string_view("Value"));
  }
  m.SetInteger(p::kWorkingTable, 0);
  EXPECT_EQ(m.GetInteger(p::kTableColumns), 1);
  EXPECT_EQ(m.GetCell(p::kTableText, 1, 0).text, "Value");
  m.SetInteger(p::kWorkingTable, 1);
  EXPECT_EQ(m.GetCell(p::kTableText, 1, 0).text, "Unzoom");

  // Data and per-point colours read back by cell.
  const float block[3] = {1.f, 2.f, 3.f};
  m.SetDataBlock(p::kYData, 2 * 1000 + 10, 3, block);
  EXPECT_EQ(m.GetCell(p::kYData, 2, 11).number, 2.0);
  m.SetCell(p::kPointColors, 0, 999, double(0xFF00FFFFu));
  EXPECT_EQ(std::uint32_t(m.GetCell(p::kPointColors, 0, 999).number), 0xFF00FFFFu);
  EXPECT_EQ(m.GetCell(p::kXData, 3, 7).number, 7.0);  // no X given: the point number

  // Cursor, mode and zoom flag are the chart's own state.
  m.SetInteger(p::kCursorSubset, 2);
  m.SetInteger(p::kCursorPoint, 11);
  EXPECT_EQ(m.GetInteger(p::kCursorSubset), 2);
  EXPECT_EQ(m.GetInteger(p::kCursorPoint), 11);
  EXPECT_EQ(m.GetInteger(p::kInteractionMode), kModeIdle);
  EXPECT_EQ(m.GetInteger(p::kZoomed), 0);
}

TEST(ChartProperties, WritesOutsideTheSizesAreIgnored) {
  ChartModel m(kGraph);
  m.SetInteger(p::kSubsets, 4);
  m.SetInteger(p::kPoints, 10);
  const float v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  m.SetDataBlock(p::kYData, 36, 8, v);  // 4 of 8 fit
  EXPECT_EQ(m.GetCell(p::kYData, 3, 9).number, 4.0);
  m.SetDataBlock(p::kYData, -2, 4, v);  // the first two lie before the data
  EXPECT_EQ(m.GetCell(p::kYData, 0, 0).number, 3.0);
  EXPECT_EQ(m.GetCell(p::kYData, 0, 1).number, 4.0);
  m.SetDataBlock(p::kYData, 40, 8, v);
  m.SetDataBlock(p::kXData, 1LL << 40, 8, v);
  m.SetCell(p::kYData, 4, 0, 1.0);
  m.SetCell(p::kYData, 0, 10, 1.0);
  m.SetCell(p::kPointColors, -1, 0, 1.0);
  EXPECT_EQ(m.GetCell(p::kYData, 4, 0).number, 0.0);
  EXPECT_EQ(m.GetCell(p::kYData, 0, 10).number, 0.0);

  m.SetElement(p::kSubsetColors, 4, 1.0);  // one colour per subset
  m.SetElement(p::kSubsetLabels, 7, std::string_view("x"));
  m.SetElement(4000, -1, 1.0);
  m.SetElement(4000, 1 << 30, 1.0);
  EXPECT_TRUE(m.GetArray(p::kSubsetColors).empty());
  EXPECT_EQ(m.GetText(p::kSubsetLabels, 7), "");
  EXPECT_TRUE(m.GetArray(4000).empty());
  const double many[20] = {};
  m.SetArray(p::kSubsetVisible, many, 20);
  EXPECT_EQ(m.GetArray(p::kSubsetVisible).size(), 4u);

  m.SetInteger(p::kWorkingTable, 0);
  m.SetInteger(p::kTableRows, 2);
  m.SetInteger(p::kTableColumns, 3);
  m.SetCell(p::kTableText, 2, 0, std::string_view("below"));
  m.SetCell(p::kTableText, 0, 3, std::string_view("right"));
  m.SetElement(p::kTableColumnWidth, 3, 10.0);
  EXPECT_FALSE(m.GetCell(p::kTableText, 2, 0).isText);
  EXPECT_FALSE(m.GetCell(p::kTableText, 0, 3).isText);
  EXPECT_EQ(m.GetArray(p::kTableColumnWidth).size(), 0u);

  // Sizes never go below one subset of one point.
  m.SetInteger(p::kSubsets, -3);
  m.SetInteger(p::kPoints, 0);
  EXPECT_EQ(m.GetInteger(p::kSubsets), 1);
  EXPECT_EQ(m.GetInteger(p::kPoints), 1);
}

TEST(ChartProperties, NumbersOutOfRangeAreHeldInRange) {
  ChartModel m = Stacked(300);
  const double nan = std::nan(""), huge = 1e300;
  for (int id : {p::kSubsets, p::kPoints, p::kWorkingAxis, p::kWorkingTable, p::kCursorSubset, p::kCursorPoint,
                 p::kPointsShown, p::kPlottingMethod, p::kInteractionMode, p::kBackground})
    for (double v : {nan, huge, -huge}) {
      const bool size = id == p::kSubsets || id == p::kPoints || id == p::kPointsShown;
      if (size && v > 0) continue;  // the largest chart the model allows is too large for a test
      m.SetArray(id, &v, 1);
      m.SetElement(p::kSubsetColors, 0, v);
      m.SetElement(p::kLineTypes, 1, v);
      m.SetElement(p::kSubsetsPerAxis, 2, v);
      m.SetElement(p::kAxisPerPanel, 1, v);
      m.SetCell(p::kPointColors, 0, 0, v);
      m.SetInteger(p::kWorkingTable, 0);
      m.SetArray(p::kTableRows, &v, 1);
      m.SetElement(p::kTableColumnWidth, 0, v);
      const Scene s = m.BuildScene();
      for (const SceneTrace& t : s.traces)
        for (const auto& run : t.runs)
          for (const ScenePoint& pt : run) ASSERT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y)) << id;
      m.Click(100, 100);
      m.ArrowKey(1, 1);
      int px = 10, py = 10;
      double x = 0, y = 0;
      m.Convert(0, px, py, x, y, kPixelToData);
    }
  EXPECT_GE(m.GetInteger(p::kSubsets), 1);
  EXPECT_GE(m.GetInteger(p::kPoints), 1);
}

TEST(ChartProperties, ResizingKeepsTheDataThatFits) {
  ChartModel m(kGraph);
  m.SetInteger(p::kSubsets, 2);
  m.SetInteger(p::kPoints, 4);
  const float v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  m.SetArray(p::kYData, v, 8);
  m.SetInteger(p::kPoints, 3);
  EXPECT_EQ(m.GetCell(p::kYData, 1, 2).number, 7.0);
  m.SetInteger(p::kSubsets, 3);
  EXPECT_EQ(m.GetCell(p::kYData, 1, 0).number, 5.0);
  EXPECT_EQ(m.GetCell(p::kYData, 2, 0).number, 0.0);
}

TEST(ChartProperties, SubsetsSharingXSeriesDrawAsIfEachHadItsOwn) {
  // Four long curves over two time series (a log and its comparison): given
  // once each when shared, four times otherwise; the pictures are the same.
  constexpr int kSubsets = 4, kPoints = 20000;
  std::vector<float> x(std::size_t(kSubsets) * kPoints), y(x.size());
  for (int s = 0; s < kSubsets; ++s)
    for (int i = 0; i < kPoints; ++i) {
      const std::size_t at = std::size_t(s) * kPoints + std::size_t(i);
      x[at] = s % 2 == 0 ? 0.02f * float(i) : 0.03f * float(i) - 5.0f;
      y[at] = charttest::StackedValue(s, i);
    }
  x[std::size_t(kPoints) - 1] = float(kNull);  // series 0 ends in a gap
  for (int s = 2; s < kSubsets; s += 2) x[std::size_t(s + 1) * kPoints - 1] = float(kNull);
  auto make = [&](int shared) {
    ChartModel m(kGraph);
    m.SetSize(900, 500);
    m.SetArray(p::kNullValueX, &kNull, 1);
    m.SetInteger(p::kSubsets, kSubsets);
    m.SetInteger(p::kPoints, kPoints);
    m.SetInteger(p::kSharedXSeries, shared);
    m.SetDataBlock(p::kXData, 0, shared ? std::int64_t(shared) * kPoints : std::int64_t(x.size()), x.data());
    m.SetDataBlock(p::kYData, 0, std::int64_t(y.size()), y.data());
    return m;
  };
  ChartModel own = make(0), shared = make(2);
  for (int s = 0; s < kSubsets; ++s)
    for (int i : {0, 7, kPoints - 1})
      EXPECT_EQ(shared.GetCell(p::kXData, s, i).number, x[std::size_t(s % 2) * kPoints + std::size_t(i)]) << s << " " << i;
  auto same = [](const ChartModel& a, const ChartModel& b) {
    const Scene sa = a.BuildScene(), sb = b.BuildScene();
    ASSERT_EQ(sa.traces.size(), sb.traces.size());
    for (std::size_t t = 0; t < sa.traces.size(); ++t) {
      EXPECT_EQ(sa.traces[t].xmin, sb.traces[t].xmin) << t;
      EXPECT_EQ(sa.traces[t].xmax, sb.traces[t].xmax) << t;
      ASSERT_EQ(sa.traces[t].runs.size(), sb.traces[t].runs.size()) << t;
      for (std::size_t r = 0; r < sa.traces[t].runs.size(); ++r) {
        ASSERT_EQ(sa.traces[t].runs[r].size(), sb.traces[t].runs[r].size());
        for (std::size_t k = 0; k < sa.traces[t].runs[r].size(); ++k) {
          EXPECT_EQ(sa.traces[t].runs[r][k].x, sb.traces[t].runs[r][k].x);
          EXPECT_EQ(sa.traces[t].runs[r][k].y, sb.traces[t].runs[r][k].y);
        }
      }
    }
  };
  same(own, shared);
  // Zoomed into the middle; then one subset more, where the X series keep.
  for (ChartModel* m : {&own, &shared}) {
    const double z0 = 100, z1 = 150;
    m->SetArray(p::kZoomMinX, &z0, 1);
    m->SetArray(p::kZoomMaxX, &z1, 1);
    m->SetInteger(p::kZoomed, 1);
  }
  same(own, shared);
  shared.SetInteger(p::kSubsets, kSubsets + 1);
  EXPECT_EQ(shared.GetCell(p::kXData, kSubsets, 9).number, x[9]);
  // Sharing given up: the X data goes with it (the point numbers again).
  shared.SetInteger(p::kSharedXSeries, 0);
  EXPECT_EQ(shared.GetCell(p::kXData, 1, 9).number, 9.0);
}

TEST(ChartProperties, CurvesReadInPlaceDrawAsTheirCopies) {
  // Long curves read from the host's own series draw and read back as copies
  // of them would: with a gap, zoomed in, after new values, after part of
  // one is written and after the chart changes size (copies from then on).
  constexpr int kSubsets = 3, kPoints = 50000;
  std::vector<float> x(kPoints);
  std::vector<std::vector<float>> series(kSubsets, std::vector<float>(kPoints));
  for (int i = 0; i < kPoints; ++i) {
    x[std::size_t(i)] = 0.01f * float(i);
    for (int s = 0; s < kSubsets; ++s) series[std::size_t(s)][std::size_t(i)] = charttest::StackedValue(s, i);
  }
  for (int i = 10000; i < 10100; ++i) series[1][std::size_t(i)] = float(kNull);
  auto give = [&](ChartModel& m, int s, bool inPlace) {
    if (inPlace)
      m.ShareY(s, [&series, s] { return std::span<const float>(series[std::size_t(s)]); });
    else
      m.SetDataBlock(p::kYData, std::int64_t(s) * kPoints, kPoints, series[std::size_t(s)].data());
  };
  auto make = [&](bool inPlace) {
    ChartModel m(kGraph);
    m.SetSize(900, 500);
    m.SetArray(p::kNullValue, &kNull, 1);
    m.SetInteger(p::kSubsets, kSubsets);
    m.SetInteger(p::kPoints, kPoints);
    m.SetInteger(p::kSharedXSeries, 1);
    m.SetDataBlock(p::kXData, 0, kPoints, x.data());
    for (int s = 0; s < kSubsets; ++s) give(m, s, inPlace);
    return m;
  };
  ChartModel copy = make(false), shared = make(true);
  auto same = [&](const char* when) {
    EXPECT_EQ(shared.GetArray(p::kYData), copy.GetArray(p::kYData)) << when;
    const Scene a = copy.BuildScene(), b = shared.BuildScene();
    ASSERT_EQ(a.traces.size(), b.traces.size()) << when;
    for (std::size_t t = 0; t < a.traces.size(); ++t) {
      EXPECT_EQ(a.traces[t].reduced, b.traces[t].reduced) << when;
      ASSERT_EQ(a.traces[t].runs.size(), b.traces[t].runs.size()) << when << " " << t;
      for (std::size_t r = 0; r < a.traces[t].runs.size(); ++r) {
        ASSERT_EQ(a.traces[t].runs[r].size(), b.traces[t].runs[r].size()) << when;
        for (std::size_t k = 0; k < a.traces[t].runs[r].size(); ++k) {
          EXPECT_EQ(a.traces[t].runs[r][k].x, b.traces[t].runs[r][k].x) << when;
          EXPECT_EQ(a.traces[t].runs[r][k].y, b.traces[t].runs[r][k].y) << when;
        }
      }
    }
  };
  auto zoom = [](ChartModel& m, double z0, double z1) {
    m.SetArray(p::kZoomMinX, &z0, 1);
    m.SetArray(p::kZoomMaxX, &z1, 1);
    m.SetInteger(p::kZoomed, 1);
  };
  same("whole");
  EXPECT_TRUE(shared.BuildScene().traces[0].reduced);
  for (ChartModel* m : {&copy, &shared}) zoom(*m, 99.5, 101.5);  // the samples themselves, over the gap
  same("zoomed");
  for (ChartModel* m : {&copy, &shared}) m->SetInteger(p::kZoomed, 0);

  std::fill(series[0].begin(), series[0].end(), 3.0f);
  give(copy, 0, false);
  give(shared, 0, true);
  same("new values");

  const float two[2] = {9, -9};
  for (ChartModel* m : {&copy, &shared}) m->SetDataBlock(p::kYData, kPoints + 10, 2, two);
  same("part written");
  std::fill(series[1].begin(), series[1].end(), 5.0f);  // no longer read
  EXPECT_EQ(shared.GetCell(p::kYData, 1, 11).number, -9.0);
  EXPECT_EQ(shared.GetCell(p::kYData, 1, 12).number, double(charttest::StackedValue(1, 12)));

  for (ChartModel* m : {&copy, &shared}) m->SetInteger(p::kPoints, kPoints - 10);
  std::fill(series[2].begin(), series[2].end(), -1.0f);  // no longer read
  same("resized");
}

TEST(ChartConversion, BothWaysOnThreeStackedPanels) {
  ChartModel m = Stacked();
  const Rect plot = m.GetPlotRect();
  ASSERT_GT(plot.Width(), 100);
  // Manual scales on axis 0 (panel 0) and axis 3 (panel 2, live axis 3).
  m.SetInteger(p::kWorkingAxis, 0);
  m.SetInteger(p::kAxisScaleMode, 3);
  const double lo0 = 0, hi0 = 100, lo3 = -50, hi3 = 50;
  m.SetArray(p::kAxisManualMin, &lo0, 1);
  m.SetArray(p::kAxisManualMax, &hi0, 1);
  m.SetInteger(p::kWorkingAxis, 3);
  m.SetInteger(p::kAxisScaleMode, 3);
  m.SetArray(p::kAxisManualMin, &lo3, 1);
  m.SetArray(p::kAxisManualMax, &hi3, 1);

  const auto [xmin, xmax] = m.ShownXRange();
  EXPECT_DOUBLE_EQ(xmin, 0.0);
  EXPECT_NEAR(xmax, 4.99, 1e-5);

  // Data to pixel: the corners of the panels.
  int px = 0, py = 0;
  double x = xmin, y = hi0;
  ASSERT_TRUE(m.Convert(0, px, py, x, y, kDataToPixel));
  EXPECT_EQ(px, plot.left);
  EXPECT_EQ(py, plot.top);
  int px3 = 0, py3top = 0, py3bottom = 0;
  x = xmax;
  y = hi3;
  ASSERT_TRUE(m.Convert(3, px3, py3top, x, y, kDataToPixel));
  EXPECT_EQ(px3, plot.right);
  y = lo3;
  ASSERT_TRUE(m.Convert(3, px3, py3bottom, x, y, kDataToPixel));
  EXPECT_EQ(py3bottom, plot.bottom);
  EXPECT_GT(py3top, plot.top + 2 * plot.Height() / 3 - 10);  // the third panel

  // Pixel to data and back.
  for (int axis : {0, 3}) {
    int qx = plot.left + 123, qy = axis == 0 ? plot.top + 40 : plot.bottom - 30;
    double dx = 0, dy = 0;
    ASSERT_TRUE(m.Convert(axis, qx, qy, dx, dy, kPixelToData));
    int rx = 0, ry = 0;
    ASSERT_TRUE(m.Convert(axis, rx, ry, dx, dy, kDataToPixel));
    EXPECT_EQ(rx, qx);
    EXPECT_EQ(ry, qy);
  }
  x = 2.5;
  y = 0;
  ASSERT_TRUE(m.Convert(3, px, py, x, y, kDataToPixel));
  EXPECT_NEAR(py, (py3top + py3bottom) / 2.0, 1.0);

  // Live axes count only axes with a visible subset: hiding subset 1 makes
  // axis 3 the third live axis.
  const double vis[5] = {1, 0, 1, 1, 1};
  m.SetArray(p::kSubsetVisible, vis, 5);
  int a3x = 0, a3y = 0;
  x = 0;
  y = lo3;
  ASSERT_TRUE(m.Convert(2, a3x, a3y, x, y, kDataToPixel));
  EXPECT_EQ(a3y, plot.bottom);
  EXPECT_FALSE(m.Convert(4, a3x, a3y, x, y, kDataToPixel));
}

TEST(ChartRanges, RangesThatCannotBeDrawnStillDraw) {
  ChartModel m = Stacked(200, false);
  const Rect plot = m.GetPlotRect();
  struct Case {
    double lo, hi, drawnLo, drawnHi;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (Case c : {Case{5, 5, 5, 6}, Case{5, 2, 5, 6}, Case{std::nan(""), 3, 0, 3}, Case{0, inf, 0, 1}}) {
    m.SetInteger(p::kWorkingAxis, 0);
    m.SetInteger(p::kAxisScaleMode, 3);
    m.SetArray(p::kAxisManualMin, &c.lo, 1);
    m.SetArray(p::kAxisManualMax, &c.hi, 1);
    int px = 0, top = 0, bottom = 0;
    double x = 1, y = c.drawnHi;
    ASSERT_TRUE(m.Convert(0, px, top, x, y, kDataToPixel));
    y = c.drawnLo;
    ASSERT_TRUE(m.Convert(0, px, bottom, x, y, kDataToPixel));
    EXPECT_EQ(top, plot.top) << c.lo << ".." << c.hi;  // a maximum not above the minimum: minimum + 1
    EXPECT_GT(bottom, top);
    const Scene s = m.BuildScene();
    ASSERT_FALSE(s.traces.empty());
    for (const auto& run : s.traces.front().runs)
      for (const ScenePoint& pt : run) ASSERT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y));
  }
  // A zoom of no width, and a chart of nothing but gaps.
  const double same = 1.0;
  m.SetArray(p::kZoomMinX, &same, 1);
  m.SetArray(p::kZoomMaxX, &same, 1);
  m.SetInteger(p::kZoomed, 1);
  EXPECT_DOUBLE_EQ(m.GetDouble(p::kZoomMaxX), 2.0);
  std::vector<float> gaps(200, float(kNull));
  for (int s = 0; s < 5; ++s) m.SetDataBlock(p::kYData, s * 200, 200, gaps.data());
  const Scene s = m.BuildScene();
  for (const SceneTrace& t : s.traces) EXPECT_TRUE(t.runs.empty());
}

// Scale labels of any range read in order, distinct and short enough for
// their band: fixed-point while short, an exponent for huge or tiny values
// (as many digits as tell the ticks apart).
TEST(ChartRanges, ScaleLabelsOfAnyRangeAreShortDistinctAndInOrder) {
  struct Case {
    double lo, hi;
    const char* firstLabel;  // "" when not checked
  };
  const double big = 3.4e38;
  for (const Case c : {Case{0, 10000, "0"}, Case{0.5, 0.75, "0.50"}, Case{-big, big, "-3e38"},
                       Case{1e-30, 5e-30, "1e-30"}, Case{1e10, 1e10 + 1e5, ""}, Case{-1e-6, 1e-6, ""},
                       Case{12345.5, 12349.5, "12346"}, Case{-1.7e308, 1.7e308, ""}, Case{1e20, 1e20 * (1 + 1e-6), ""}}) {
    SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
    double step = 0;
    const std::vector<double> ticks = orv::chart::scale::Ticks(c.lo, c.hi, 5, step);
    ASSERT_GE(ticks.size(), 2u);
    ASSERT_TRUE(std::isfinite(step) && step > 0);
    const std::vector<std::string> labels = orv::chart::scale::TickLabels(ticks, step, 7);
    ASSERT_EQ(labels.size(), ticks.size());
    if (*c.firstLabel) {
      EXPECT_EQ(labels.front(), c.firstLabel);
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_LE(labels[i].size(), 12u) << labels[i];
      if (i == 0) continue;
      EXPECT_GT(ticks[i], ticks[i - 1]);
      EXPECT_GT(std::strtod(labels[i].c_str(), nullptr), std::strtod(labels[i - 1].c_str(), nullptr))
          << labels[i - 1] << " then " << labels[i];
    }
  }
  EXPECT_EQ(orv::chart::scale::TickExponentText(2.5e12, 1), "2.5e12");
  EXPECT_EQ(orv::chart::scale::TickExponentText(-4e-7, 0), "-4e-7");
  EXPECT_EQ(orv::chart::scale::TickExponentText(0, 2), "0");
}

// A chart whose values span the whole float range (a log of random bytes)
// gives each axis band room for its labels.
TEST(ChartRanges, BandsGrowToHoldTheirLabels) {
  ChartModel m = Stacked(50, false);
  std::vector<float> wild(50);
  for (int i = 0; i < 50; ++i) wild[std::size_t(i)] = (i % 2 ? 1.0f : -1.0f) * 3.0e38f / float(i + 1);
  m.SetDataBlock(p::kYData, 0, 50, wild.data());
  // Wide enough: every label shown whole. Too narrow for all the scales:
  // a label is whole or left out, never cut.
  for (const int width : {800, 160}) {
    m.SetSize(width, 600);
    const Scene s = m.BuildScene();
    int labels = 0;
    for (const SceneText& t : s.texts) {
      if (t.align != 2 || t.vertical || t.text.empty()) continue;
      ++labels;
      EXPECT_LE(int(t.text.size()) * 7, t.rect.Width()) << t.text << " at width " << width;
    }
    if (width == 800) {
      EXPECT_GT(labels, 10);
    }
  }
}

// Every pixel column of a long series spans the minimum and maximum of its
// samples (on whole pixels), and columns of gaps draw nothing. With many
// samples per column the column edges may move by less than one summary
// block of samples. The series is the last of `subsets`: with two, its
// samples start off the storage's alignment.
TEST(ChartReduction, ColumnsMatchTheirSamples) {
  struct Case {
    int k;  // samples per column
    int subsets;
  };
  for (const auto [k, subsets] : {Case{7, 1}, Case{200, 1}, Case{1000, 1}, Case{1000, 2}}) {
    SCOPED_TRACE(k);
    SCOPED_TRACE(subsets);
    ChartModel m(kGraph);
    m.SetSize(700, 300);
    m.SetArray(p::kNullValue, &kNull, 1);
    m.SetInteger(p::kSubsets, subsets);
    m.SetElement(p::kSubsetVisible, 0, subsets == 1 ? 1.0 : 0.0);
    const int W = m.GetPlotRect().Width();
    const int n = W * k + 77;
    const int fuzz = k >= 4 * int(ChartModel::kSummaryBlock) ? int(ChartModel::kSummaryBlock) : 0;
    m.SetInteger(p::kPoints, n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> val(-100, 100);
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      x[std::size_t(i)] = float(i) + 0.25f;
      y[std::size_t(i)] = val(rng);
    }
    // Gap runs: inside a column, across a column edge, whole columns.
    for (int i = 10 * k + 1; i < 10 * k + 3; ++i) y[std::size_t(i)] = float(kNull);
    for (int i = 5 * k - 3; i < 5 * k + 3; ++i) y[std::size_t(i)] = std::numeric_limits<float>::quiet_NaN();
    for (int i = 20 * k; i < 24 * k; ++i) y[std::size_t(i)] = float(kNull);
    y[std::size_t(30 * k + 5)] = std::numeric_limits<float>::infinity();
    const std::int64_t at = std::int64_t(subsets - 1) * n;
    m.SetDataBlock(p::kXData, at, n, x.data());
    m.SetDataBlock(p::kYData, at, n, y.data());
    m.SetInteger(p::kAxisScaleMode, 3);
    const double lo = -100, hi = 100, z0 = 0, z1 = double(W) * k;
    m.SetArray(p::kAxisManualMin, &lo, 1);
    m.SetArray(p::kAxisManualMax, &hi, 1);
    m.SetArray(p::kZoomMinX, &z0, 1);
    m.SetArray(p::kZoomMaxX, &z1, 1);
    m.SetInteger(p::kZoomed, 1);

    const Scene s = m.BuildScene();
    const Rect plot = s.plot;
    ASSERT_EQ(s.traces.size(), 1u);
    std::vector<float> colMin(static_cast<std::size_t>(W), 1e9f), colMax(static_cast<std::size_t>(W), -1e9f);
    for (const auto& run : s.traces[0].runs)
      for (const ScenePoint& pt : run) {
        const int c = int(pt.x - plot.left);
        if (c < 0 || c >= W) continue;
        colMin[std::size_t(c)] = std::min(colMin[std::size_t(c)], pt.y);
        colMax[std::size_t(c)] = std::max(colMax[std::size_t(c)], pt.y);
      }
    const double sy = plot.Height() / 200.0;
    auto pixel = [&](float v) { return float(std::round(plot.bottom - (v + 100) * sy) + 0.5); };
    auto extremes = [&](int from, int to, float& vmin, float& vmax) {
      vmin = 1e9f;
      vmax = -1e9f;
      for (int i = std::max(0, from); i < std::min(n, to); ++i) {
        const float v = y[std::size_t(i)];
        if (!std::isfinite(v) || v == float(kNull)) continue;
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
      }
    };
    for (int c = 0; c < W; ++c) {
      float inMin, inMax, outMin, outMax;  // samples surely in the column, samples that may be
      extremes(c * k + fuzz, (c + 1) * k - fuzz, inMin, inMax);
      extremes(c * k - fuzz, (c + 1) * k + fuzz, outMin, outMax);
      if (outMin > outMax) {
        EXPECT_GT(colMin[std::size_t(c)], colMax[std::size_t(c)]) << "column " << c << " holds only gaps";
        continue;
      }
      if (inMin > inMax) continue;
      EXPECT_GE(colMax[std::size_t(c)], pixel(inMin)) << c;
      EXPECT_LE(colMax[std::size_t(c)], pixel(outMin)) << c;
      EXPECT_LE(colMin[std::size_t(c)], pixel(inMax)) << c;
      EXPECT_GE(colMin[std::size_t(c)], pixel(outMax)) << c;
    }
    // The gap of whole columns splits the line: no piece crosses it.
    for (const auto& run : s.traces[0].runs) {
      bool before = false, after = false;
      for (const ScenePoint& pt : run) {
        before = before || pt.x < plot.left + 20;
        after = after || pt.x > plot.left + 24;
      }
      EXPECT_FALSE(before && after);
    }
    // A new null value rebuilds the summaries.
    const double other = -1.0;
    m.SetArray(p::kNullValue, &other, 1);
    EXPECT_FALSE(m.BuildScene().traces[0].runs.empty());
  }
}

// A long series is reduced to pixel columns once per range and width: a
// paint of the same view (a cursor moved, the window uncovered, a new Y
// scale) reuses the columns; a new zoom or new data makes them anew.
TEST(ChartReduction, ColumnsAreMadeOncePerRange) {
  ChartModel m = Stacked(200'000, false);
  auto runsOf = [&](const Scene& s) {
    std::vector<std::vector<std::vector<ScenePoint>>> all;
    for (const SceneTrace& t : s.traces) all.push_back(t.runs);
    return all;
  };
  auto same = [](const auto& a, const auto& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t t = 0; t < a.size(); ++t) {
      if (a[t].size() != b[t].size()) return false;
      for (std::size_t r = 0; r < a[t].size(); ++r) {
        if (a[t][r].size() != b[t][r].size()) return false;
        for (std::size_t i = 0; i < a[t][r].size(); ++i)
          if (a[t][r][i].x != b[t][r][i].x || a[t][r][i].y != b[t][r][i].y) return false;
      }
    }
    return true;
  };
  const Scene first = m.BuildScene();
  ASSERT_EQ(first.traces.size(), 5u);
  for (const SceneTrace& t : first.traces) EXPECT_TRUE(t.reduced);
  EXPECT_EQ(m.ColumnBuilds(), 5);

  m.SetInteger(p::kCursorSubset, 1);
  m.SetInteger(p::kCursorPoint, 5000);
  const Scene again = m.BuildScene();
  EXPECT_EQ(m.ColumnBuilds(), 5);
  EXPECT_TRUE(same(runsOf(again), runsOf(first)));

  // A manual scale moves the pixels of the same columns.
  const double lo = -500, hi = 500;
  m.SetInteger(p::kWorkingAxis, 0);
  m.SetInteger(p::kAxisScaleMode, 3);
  m.SetArray(p::kAxisManualMin, &lo, 1);
  m.SetArray(p::kAxisManualMax, &hi, 1);
  const Scene scaled = m.BuildScene();
  EXPECT_EQ(m.ColumnBuilds(), 5);
  EXPECT_FALSE(same(runsOf(scaled), runsOf(first)));

  const double z0 = 100, z1 = 900;
  m.SetArray(p::kZoomMinX, &z0, 1);
  m.SetArray(p::kZoomMaxX, &z1, 1);
  m.SetInteger(p::kZoomed, 1);
  m.BuildScene();
  EXPECT_EQ(m.ColumnBuilds(), 10);
  m.SetInteger(p::kZoomed, 0);

  // New data: the columns follow it.
  std::vector<float> flat(200'000, 7.0f);
  m.SetDataBlock(p::kYData, 0, 200'000, flat.data());
  const Scene fresh = m.BuildScene();
  EXPECT_EQ(m.ColumnBuilds(), 15);
  float top = 1e9f, bottom = -1e9f;
  for (const auto& run : fresh.traces[0].runs)
    for (const ScenePoint& pt : run) top = std::min(top, pt.y), bottom = std::max(bottom, pt.y);
  EXPECT_EQ(top, bottom);  // one flat line
}

TEST(ChartScrolling, KeepsTheLastPointsShownWithTheirLabels) {
  ChartModel m(kScrollingChart);
  m.SetSize(600, 300);
  m.SetInteger(p::kSubsets, 2);
  m.SetInteger(p::kPoints, 1000);
  const double nul = -99999.0;
  m.SetArray(p::kNullValue, &nul, 1);
  std::vector<float> clear(2000, -99999.0f);
  m.SetArray(p::kYData, clear.data(), 2000);
  m.SetInteger(p::kPointsShown, 100);
  for (int i = 0; i < 150; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "%.2f", i * 0.05);
    m.SetTextArray(p::kAppendLabels, {label});
    const float v[2] = {float(i), float(1000 + i)};
    m.SetArray(p::kAppendY, v, 2);
  }
  // The first shown point is append 50, the last append 149.
  const Rect plot = m.GetPlotRect();
  int px = plot.left, py = plot.top;
  double x = 0, y = 0;
  ASSERT_TRUE(m.Convert(0, px, py, x, y, kPixelToData));
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_EQ(m.GetCell(p::kYData, 0, 1000 - 100).number, 50.0);
  EXPECT_EQ(m.GetCell(p::kYData, 1, 999).number, 1149.0);
  const Scene s = m.BuildScene();
  std::vector<std::string> texts;
  for (const SceneText& t : s.texts) texts.push_back(t.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2.50"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "2.45"), texts.end());
  std::size_t drawn = 0;
  for (const auto& run : s.traces.at(0).runs) drawn += run.size();
  EXPECT_EQ(drawn, 100u);

  // Clearing with fewer points per subset than kept clears them all.
  std::vector<double> fresh(2 * 100, 7.0);
  ChartModel cleared(kScrollingChart);
  cleared.SetInteger(p::kSubsets, 2);
  cleared.SetInteger(p::kPoints, 1000);
  cleared.SetArray(p::kNullValue, &nul, 1);
  cleared.SetArray(p::kYData, fresh.data(), 200);
  EXPECT_EQ(cleared.GetCell(p::kYData, 1, 999).number, 7.0);
  EXPECT_EQ(cleared.GetCell(p::kYData, 1, 900).number, 7.0);
  EXPECT_EQ(cleared.GetCell(p::kYData, 1, 899).number, -99999.0);
  EXPECT_EQ(cleared.GetCell(p::kYData, 0, 0).number, -99999.0);

  // More points shown keeps what was drawn; the newest stays last.
  m.SetInteger(p::kPointsShown, 2000);
  EXPECT_EQ(m.GetInteger(p::kPoints), 2000);
  EXPECT_EQ(m.GetCell(p::kYData, 0, 1999).number, 149.0);
  EXPECT_EQ(m.GetCell(p::kYData, 0, 1000).number, -99999.0);
}

// Between two layouts a live chart only appends: the scene built before
// stays good while every axis keeps its range, with its time labels brought
// up to the samples; a sample outside an automatic range ends that.
TEST(ChartScrolling, AScenePlacedBeforeHoldsWhileTheRangesHold) {
  ChartModel m(kScrollingChart);
  m.SetSize(600, 300);
  m.SetInteger(p::kSubsets, 2);
  m.SetInteger(p::kPoints, 200);
  const int perAxis[2] = {1, 1};
  m.SetArray(p::kSubsetsPerAxis, perAxis, 2);
  const double nul = -99999.0, lo = 0, hi = 100;
  m.SetArray(p::kNullValue, &nul, 1);
  m.SetInteger(p::kWorkingAxis, 1);  // axis 1 by hand, axis 0 automatic
  m.SetInteger(p::kAxisScaleMode, 3);
  m.SetArray(p::kAxisManualMin, &lo, 1);
  m.SetArray(p::kAxisManualMax, &hi, 1);
  int n = 0;
  auto append = [&](float automatic, float manual) {
    char label[16];
    std::snprintf(label, sizeof label, "%.2f", n++ * 0.05);
    m.SetTextArray(p::kAppendLabels, {label});
    const float v[2] = {automatic, manual};
    m.SetArray(p::kAppendY, v, 2);
  };
  auto liveTexts = [](const Scene& s) {
    std::vector<std::tuple<std::string, int, int, int, int, std::uint32_t>> out;
    for (const SceneText& t : s.texts)
      if (t.live) out.emplace_back(t.text, t.rect.left, t.rect.top, t.rect.right, t.rect.bottom, t.color);
    std::sort(out.begin(), out.end());
    return out;
  };
  for (int i = 0; i < 120; ++i) append(float(50 + 10 * std::sin(i * 0.2)), float(i % 90));
  Scene placed = m.BuildScene(false);
  ASSERT_EQ(placed.ranges.size(), 2u);
  // The same wave again, and the manual axis's samples beyond its range.
  for (int i = 0; i < 150; ++i) append(float(50 + 10 * std::sin(i * 0.2)), float(i * 10));
  EXPECT_TRUE(m.RangesHold(placed));
  m.UpdateTimeLabels(placed);
  const Scene fresh = m.BuildScene(false);
  EXPECT_FALSE(liveTexts(fresh).empty());
  EXPECT_EQ(liveTexts(placed), liveTexts(fresh));
  std::size_t staticTexts = 0;
  for (const SceneText& t : placed.texts) staticTexts += t.live ? 0 : 1;
  EXPECT_EQ(staticTexts + liveTexts(fresh).size(), fresh.texts.size());

  // A sample far above the automatic range moves it: the scene is placed anew.
  append(500, 1);
  EXPECT_FALSE(m.RangesHold(placed));
  const Scene moved = m.BuildScene(false);
  EXPECT_GE(moved.ranges.at(0).ymax, 500);
  EXPECT_TRUE(m.RangesHold(moved));
}

// A live chart's automatic scale grows with the sample that leaves it, but
// shrinks only once the data have kept to a third of it for as many samples
// as are shown: data swinging out and back do not move it every few frames.
TEST(ChartScrolling, AnAutomaticScaleShrinksOnlyAfterTheDataKeptNarrowAWhile) {
  ChartModel m(kScrollingChart);
  m.SetSize(600, 300);
  m.SetInteger(p::kSubsets, 1);
  m.SetInteger(p::kPoints, 200);
  const double nul = -99999.0;
  m.SetArray(p::kNullValue, &nul, 1);
  int n = 0;
  auto top = [&](float v) {
    m.SetTextArray(p::kAppendLabels, {std::to_string(n++)});
    m.SetArray(p::kAppendY, &v, 1);
    return m.BuildScene(false).ranges.at(0).ymax;
  };
  auto wave = [&] { return float(50 + 10 * std::sin(n * 0.2)); };
  for (int i = 0; i < 200; ++i) top(wave());
  const std::int64_t shown = m.ShownPoints();
  ASSERT_GT(shown, 40);
  const double before = top(wave());
  EXPECT_LT(before, 200);
  const std::int64_t spike = std::int64_t(m.AppendCount());
  EXPECT_GE(top(500), 500) << "grows with the sample";
  // While the spike is shown, and for as many samples after.
  std::int64_t shrunkAfter = -1;
  for (int i = 0; i < 3 * shown && shrunkAfter < 0; ++i)
    if (top(wave()) < 200) shrunkAfter = std::int64_t(m.AppendCount()) - (spike + 1 + shown);
  EXPECT_GE(shrunkAfter, shown - 1) << "shrank after the spike left the window";
  EXPECT_LE(shrunkAfter, shown + 2);
}

TEST(ChartZoom, BoxSetsTheRangeAndUndoClearsIt) {
  ChartModel m = Stacked();
  const Rect plot = m.GetPlotRect();
  const auto whole = m.ShownXRange();
  EXPECT_EQ(m.MousePress(plot.left + 100, plot.top + 50), Codes({}));
  EXPECT_EQ(m.MouseMove(plot.left + 150, plot.top + 60), Codes({notify::kMouseMoved, notify::kModeChanged}));
  EXPECT_EQ(m.GetInteger(p::kInteractionMode), kModeZoomBox);
  EXPECT_TRUE(m.BuildScene().hasZoomBox);
  EXPECT_EQ(m.MouseMove(plot.left + 300, plot.top + 60), Codes({notify::kMouseMoved}));
  EXPECT_EQ(m.MouseRelease(plot.left + 300, plot.top + 60), Codes({notify::kModeChanged, notify::kZoomEnded}));
  EXPECT_EQ(m.GetInteger(p::kInteractionMode), kModeIdle);
  EXPECT_EQ(m.GetInteger(p::kZoomed), 1);
  const double span = whole.second - whole.first;
  EXPECT_NEAR(m.GetDouble(p::kZoomMinX), whole.first + 100 * span / plot.Width(), 1e-9);
  EXPECT_NEAR(m.GetDouble(p::kZoomMaxX), whole.first + 300 * span / plot.Width(), 1e-9);
  // The new range fills the plot.
  int px = 0, py = 0;
  double x = m.GetDouble(p::kZoomMinX), y = 0;
  m.Convert(0, px, py, x, y, kDataToPixel);
  EXPECT_EQ(px, plot.left);

  EXPECT_EQ(m.Command(kCommandUndoZoom), Codes({notify::kZoomUndone}));
  EXPECT_EQ(m.GetInteger(p::kZoomed), 0);
  EXPECT_DOUBLE_EQ(m.GetDouble(p::kZoomMinX), whole.first);
  EXPECT_DOUBLE_EQ(m.GetDouble(p::kZoomMaxX), whole.second);
  EXPECT_EQ(m.Command(kCommandUndoZoom), Codes({}));

  // The host zooms by the same properties.
  const double a = 1.0, b = 2.0;
  m.SetArray(p::kZoomMinX, &a, 1);
  m.SetArray(p::kZoomMaxX, &b, 1);
  m.SetInteger(p::kZoomed, 1);
  EXPECT_DOUBLE_EQ(m.ShownXRange().first, 1.0);
  EXPECT_DOUBLE_EQ(m.ShownXRange().second, 2.0);

  // A drag too short for a box is a click.
  m.MousePress(plot.left + 10, plot.top + 10);
  EXPECT_EQ(m.MouseRelease(plot.left + 12, plot.top + 10).back(), notify::kClicked);
  EXPECT_EQ(m.GetInteger(p::kZoomed), 1);
}

TEST(ChartHotSpots, KindsAndIndexesWhereTheUserClicks) {
  ChartModel m = Stacked();
  const Rect plot = m.GetPlotRect();
  // A point of subset 4 (panel 2): the cursor moves onto it.
  int px = 0, py = 0;
  double x = 1.0, y = charttest::StackedValue(4, 100);
  ASSERT_TRUE(m.Convert(4, px, py, x, y, kDataToPixel));
  EXPECT_EQ(m.Click(px + 1, py), Codes({notify::kCursorMoved, notify::kClicked}));
  EXPECT_EQ(m.GetHotSpot().kind, hotspot::kDataPoint);
  EXPECT_EQ(m.GetHotSpot().row, 4);
  EXPECT_EQ(m.GetHotSpot().column, 100);
  EXPECT_EQ(m.GetInteger(p::kCursorSubset), 4);
  EXPECT_EQ(m.GetInteger(p::kCursorPoint), 100);
  EXPECT_EQ(m.GetMousePosition().x, px + 1);
  EXPECT_EQ(m.GetArray(p::kMousePosition), (std::vector<double>{double(px + 1), double(py)}));
  EXPECT_EQ(m.GetArray(p::kHotSpot)[4], hotspot::kDataPoint);
  EXPECT_EQ(m.GetArray(p::kPlotRect)[0], plot.left);

  struct Case {
    int x, y, kind, row, column;
  };
  const int panel2 = plot.bottom - 20;
  const Case cases[] = {
      {plot.left - 10, panel2, hotspot::kYAxis, 3, 0},         // axis 3: nearest band of panel 2
      {plot.left - 60, panel2, hotspot::kYAxis, 4, 0},         // axis 4: the next band out
      {plot.left - 10, plot.top + 20, hotspot::kYAxis, 0, 0},  // axis 0 on panel 0
      {plot.left + 200, plot.bottom + 8, hotspot::kXAxis, 0, 0},
      {plot.left + 200, plot.bottom + 24, hotspot::kXAxisTitle, 0, 0},
      {plot.left + 12 * 6 + 4 + 10 * 6 + 4 + 5, plot.top - 20, hotspot::kTableCell, 1, 2},
      {plot.left + 5, plot.top - 36, hotspot::kTableCell, 0, 0},
  };
  for (const Case& c : cases) {
    m.Click(c.x, c.y);
    const HotSpot h = m.GetHotSpot();
    EXPECT_EQ(h.kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(h.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(h.column, c.column) << c.x << "," << c.y;
  }
  // Away from every curve the plot itself.
  m.SetInteger(p::kWorkingAxis, 0);
  m.SetInteger(p::kAxisScaleMode, 3);
  const double lo = 1000, hi = 2000;
  m.SetArray(p::kAxisManualMin, &lo, 1);
  m.SetArray(p::kAxisManualMax, &hi, 1);
  const double vis[5] = {1, 0, 1, 1, 1};
  m.SetArray(p::kSubsetVisible, vis, 5);
  EXPECT_EQ(m.Click(plot.left + 50, plot.top + 30), Codes({notify::kClicked}));
  EXPECT_EQ(m.GetHotSpot().kind, hotspot::kPlotArea);

  // Once cells are marked as clickable, only those are.
  m.SetInteger(p::kWorkingTable, 0);
  m.SetCell(p::kTableCellHot, 1, 0, 1.0);
  m.Click(plot.left + 5, plot.top - 36);
  EXPECT_NE(m.GetHotSpot().kind, hotspot::kTableCell);
  m.Click(plot.left + 5, plot.top - 20);
  EXPECT_EQ(m.GetHotSpot().kind, hotspot::kTableCell);
  EXPECT_EQ(m.GetHotSpot().row, 1);
}

TEST(ChartCursor, ArrowKeysStepPointsAndVisibleSubsets) {
  ChartModel m = Stacked(50, false);
  const double vis[5] = {1, 0, 1, 1, 1};
  m.SetArray(p::kSubsetVisible, vis, 5);
  EXPECT_EQ(m.ArrowKey(1, 0), Codes({notify::kCursorMoved}));  // no cursor yet: the first point
  EXPECT_EQ(m.GetInteger(p::kCursorSubset), 0);
  EXPECT_EQ(m.GetInteger(p::kCursorPoint), 0);
  m.ArrowKey(1, 0);
  m.ArrowKey(0, 1);  // skips the hidden subset 1
  EXPECT_EQ(m.GetInteger(p::kCursorSubset), 2);
  EXPECT_EQ(m.GetInteger(p::kCursorPoint), 1);
  m.SetInteger(p::kCursorPoint, 49);
  EXPECT_EQ(m.ArrowKey(1, 0), Codes({}));  // the last point stays
  m.ArrowKey(0, -1);
  EXPECT_EQ(m.GetInteger(p::kCursorSubset), 0);
  EXPECT_FALSE(m.BuildScene().cursor.empty());

  EXPECT_EQ(m.UserSetsBackground(0xFF000000), Codes({notify::kUserSetting}));
  EXPECT_EQ(std::uint32_t(m.GetInteger(p::kBackground)), 0xFF000000u);
}

TEST(ChartScatter, UnorderedXIsRasterAndKeepsItsKeyUntilTheDataChanges) {
  ChartModel m(kGraph);
  m.SetSize(500, 400);
  m.SetArray(p::kNullValue, &kNull, 1);
  m.SetArray(p::kNullValueX, &kNull, 1);
  m.SetInteger(p::kPoints, 1000);
  m.SetInteger(p::kPlottingMethod, 3);
  std::vector<float> x(1000), y(1000);
  for (int i = 0; i < 1000; ++i) {
    x[std::size_t(i)] = float((i * 7919) % 1000);
    y[std::size_t(i)] = float(i % 37);
  }
  x[5] = float(kNull);  // filtered out
  m.SetDataBlock(p::kXData, 0, 1000, x.data());
  m.SetDataBlock(p::kYData, 0, 1000, y.data());
  for (int i = 0; i < 1000; ++i) m.SetCell(p::kPointColors, 0, i, double(0xFF000000u | std::uint32_t(i)));
  const Scene a = m.BuildScene();
  ASSERT_EQ(a.traces.size(), 1u);
  EXPECT_TRUE(a.traces[0].raster);
  std::vector<SceneDot> dots;
  std::vector<std::vector<ScenePoint>> runs;
  m.RasterTrace(a.traces[0], dots, runs);
  EXPECT_EQ(dots.size(), 999u);
  EXPECT_EQ(dots[5].color, 0xFF000000u | 6u);
  m.SetInteger(p::kCursorPoint, 3);  // the cursor does not redraw the dots
  EXPECT_EQ(m.BuildScene().rasterKey, a.rasterKey);
  m.SetCell(p::kYData, 0, 3, 5.0);
  EXPECT_NE(m.BuildScene().rasterKey, a.rasterKey);
}

// ---- scales that leave the plot its width ----------------------------------------

namespace {

// Sixteen curves, each on an axis of its own on one panel, as the strip
// chart sets its default channels: ranges of every size, the last four with
// one manual range, the strip chart's colours (yellow and cyan among them),
// and the readout table of the log views.
ChartModel Sixteen(int width, std::uint32_t background = 0xFFFFFFFF) {
  ChartModel m(kGraph);
  m.SetSize(width, 600);
  m.SetInteger(p::kSubsets, 16);
  m.SetInteger(p::kPoints, 200);
  const std::vector<int> perAxis(16, 1);
  m.SetArray(p::kSubsetsPerAxis, perAxis.data(), 16);
  m.SetElement(p::kAxisPerPanel, 0, 16);
  const std::uint32_t colors[16] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000080, 0xFF008000, 0xFF800000,
                                    0xFF00FFFF, 0xFFFFFF00, 0xFFFF00FF, 0xFF008080, 0xFF808000, 0xFF800080,
                                    0xFFB43232, 0xFF32B432, 0xFF3232B4, 0xFF000000};
  m.SetArray(p::kSubsetColors, colors, 16);
  m.SetElement(p::kBackground, 0, double(std::int32_t(background)));
  std::vector<float> y(200);
  for (int s = 0; s < 16; ++s) {
    const double scale = std::pow(10.0, s % 5) * (s % 2 ? -1 : 1);
    for (int i = 0; i < 200; ++i) y[std::size_t(i)] = float(scale * (1 + std::sin(i * 0.05 + s)) + s);
    m.SetDataBlock(p::kYData, std::int64_t(s) * 200, 200, y.data());
    const std::string name = s < 4 ? std::string(s == 0 ? "RPM" : s == 1 ? "MAP" : s == 2 ? "TPS" : "Boost")
                                   : "Diag #" + std::to_string(s - 3);
    m.SetInteger(p::kWorkingAxis, s);
    m.SetText(p::kAxisTitle, name);
    m.SetElement(p::kSubsetLabels, s, name);
    if (s >= 12) {
      const double lo = 0, hi = 5;
      m.SetInteger(p::kAxisScaleMode, 3);
      m.SetArray(p::kAxisManualMin, &lo, 1);
      m.SetArray(p::kAxisManualMax, &hi, 1);
    }
  }
  m.SetText(p::kXAxisTitle, "Time (seconds)");
  m.SetInteger(p::kWorkingTable, 0);
  m.SetInteger(p::kTableRows, 2);
  m.SetInteger(p::kTableColumns, 7);
  const char* titles[7] = {"", "Value ", "Min ", "Max ", "Average ", "Time ", " "};
  const int widths[7] = {12, 10, 10, 10, 10, 15, 15};
  for (int col = 0; col < 7; ++col) {
    m.SetCell(p::kTableText, 0, col, titles[col]);
    m.SetCell(p::kTableTextColor, 0, col, double(0xFF0000C6));
    m.SetElement(p::kTableColumnWidth, col, widths[col]);
  }
  return m;
}

bool Inside(const Rect& r, const Rect& in) {
  return r.left >= in.left && r.right <= in.right && r.top >= in.top && r.bottom <= in.bottom;
}

// The legend entry of a subset's label (a text below the plot).
const SceneText* LegendText(const Scene& s, const std::string& label) {
  for (const SceneText& t : s.texts)
    if (t.text == label && !t.vertical && t.rect.top > s.plot.bottom) return &t;
  return nullptr;
}

}  // namespace

// At any width the plot keeps 65 % of it. The scales nearest it are whole
// (every label in its room), those that do not fit fold to their titles or
// away, and each of those is drawn whole over the plot while the mouse is on
// its title or legend entry. Every text lies inside the chart.
TEST(ChartScales, ThePlotKeepsItsShareAndEveryScaleIsWholeOrShownOnDemand) {
  for (const int width : {300, 400, 650, 1058}) {
    SCOPED_TRACE(width);
    ChartModel m = Sixteen(width);
    const Scene s = m.BuildScene(false);
    const Rect plot = s.plot;
    EXPECT_GE(plot.Width(), 0.65 * width);
    const Rect chart{0, 0, width, 600};
    int labels = 0;
    for (const SceneText& t : s.texts) {
      if (t.text.empty()) continue;
      EXPECT_TRUE(Inside(t.rect, chart)) << t.text;
      if (t.vertical || t.align != 2) continue;
      ++labels;
      EXPECT_LE(int(t.text.size()) * 7, t.rect.Width()) << t.text;
      EXPECT_LE(t.rect.right, plot.left) << t.text;
    }
    EXPECT_GT(labels, width > 600 ? 20 : 4);
    for (int subset = 0; subset < 16; ++subset) {
      const std::string name = m.GetText(p::kSubsetLabels, subset);
      const SceneText* entry = LegendText(s, name);
      ASSERT_NE(entry, nullptr) << name;
      m.MouseMove((entry->rect.left + entry->rect.right) / 2, (entry->rect.top + entry->rect.bottom) / 2);
      const Scene hover = m.BuildScene(false);
      bool titled = false;
      for (const SceneText& t : s.texts) titled = titled || (t.vertical && t.text == name);
      if (m.ShownOnDemand() < 0) {
        EXPECT_TRUE(titled) << name << ": neither a scale nor one on demand";
        EXPECT_TRUE(hover.overTexts.empty());
        continue;
      }
      EXPECT_EQ(m.ShownOnDemand(), subset);
      int shownLabels = 0;
      bool named = false;
      for (const SceneText& t : hover.overTexts) {
        // Over the plot; the labels of the end ticks stand out half a line.
        EXPECT_TRUE(Inside(t.rect, {plot.left, plot.top - 8, plot.right, plot.bottom + 8})) << t.text;
        shownLabels += t.vertical ? 0 : 1;
        named = named || t.text == name;
      }
      EXPECT_GE(shownLabels, 2) << name;
      EXPECT_TRUE(named) << name;
    }
    m.MouseLeft();
    EXPECT_TRUE(m.BuildScene(false).overTexts.empty());
  }
}

// Axes of one range on a panel share a scale: one set of labels, a title
// for each; a click on a title names its own axis, one on the labels the
// scale's first. When the scales fold, the cursor's comes first.
TEST(ChartScales, AxesOfOneRangeShareAScaleAndTheCursorsComesFirst) {
  ChartModel m = Sixteen(1058);
  const Rect plot = m.GetPlotRect();
  const int y = plot.top + 50;
  m.Click(plot.left - 8, y);
  EXPECT_EQ(m.GetHotSpot().kind, hotspot::kYAxis);
  EXPECT_EQ(m.GetHotSpot().row, 0);
  // The cursor on Diag #10: the scale it shares with Diag #9, #11 and #12
  // is the one next to the plot.
  m.SetInteger(p::kCursorSubset, 13);
  m.SetInteger(p::kCursorPoint, 10);
  m.Click(plot.left - 8, y);
  EXPECT_EQ(m.GetHotSpot().kind, hotspot::kYAxis);
  EXPECT_EQ(m.GetHotSpot().row, 12);
  const Scene s = m.BuildScene(false);
  std::map<std::string, Rect> titles;
  std::vector<std::string> labels;  // of the band next to the plot
  for (const SceneText& t : s.texts) {
    if (t.vertical && !t.text.empty()) titles[t.text] = t.rect;
    if (!t.vertical && t.align == 2 && t.rect.right == plot.left - 6) labels.push_back(t.text);
  }
  // 0 .. 5 once, for all four.
  EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
  EXPECT_EQ(labels.front(), "0.0");
  EXPECT_EQ(labels.back(), "5.0");
  ASSERT_TRUE(titles.count("Diag #9") && titles.count("Diag #12"));
  const Rect a = titles["Diag #9"], b = titles["Diag #12"];
  EXPECT_EQ(b.left - a.left, 3 * a.Width());  // side by side in one band
  for (const auto& [x, axis] : {std::pair{a.left + 3, 12}, std::pair{b.left + 3, 15}}) {
    m.Click(x, y);
    EXPECT_EQ(m.GetHotSpot().kind, hotspot::kYAxisTitle);
    EXPECT_EQ(m.GetHotSpot().row, axis);
  }

  // A scrolling chart shares only ranges set by hand: automatic ones follow
  // the samples and would part again. Two curves of the same samples on
  // automatic scales, two on one manual range: three scales.
  ChartModel strip(kScrollingChart);
  strip.SetSize(800, 400);
  strip.SetInteger(p::kSubsets, 4);
  strip.SetInteger(p::kPoints, 100);
  const int perAxis[4] = {1, 1, 1, 1};
  strip.SetArray(p::kSubsetsPerAxis, perAxis, 4);
  for (int axis : {2, 3}) {
    const double lo = 0, hi = 5;
    strip.SetInteger(p::kWorkingAxis, axis);
    strip.SetInteger(p::kAxisScaleMode, 3);
    strip.SetArray(p::kAxisManualMin, &lo, 1);
    strip.SetArray(p::kAxisManualMax, &hi, 1);
  }
  for (int i = 0; i < 100; ++i) {
    const double v[4] = {std::sin(i * 0.1), std::sin(i * 0.1), 1, 2};
    strip.SetArray(p::kAppendY, v, 4);
  }
  std::set<int> bands;
  for (const SceneText& t : strip.BuildScene(false).texts)
    if (!t.vertical && t.align == 2 && !t.text.empty()) bands.insert(t.rect.right);
  EXPECT_EQ(bands.size(), 3u);
}

// Texts read on the background whatever the colour of their curve: the
// scales of yellow and cyan curves on white, of dark ones on black, the
// readout table's dark red on black.
TEST(ChartScales, EveryTextStandsOutFromTheBackground) {
  for (const std::uint32_t background : {0xFFFFFFFFu, 0xFF000000u, 0xFF402000u}) {
    ChartModel m = Sixteen(1058, background);
    m.SetInteger(p::kCursorSubset, 6);  // the yellow curve's scale in full
    const Scene s = m.BuildScene(false);
    int checked = 0;
    for (const SceneText& t : s.texts) {
      if (t.text.empty() || t.text == " ") continue;
      ++checked;
      EXPECT_GE(scale::Contrast(t.color, background), 4.5) << t.text << " on " << std::hex << background;
    }
    EXPECT_GT(checked, 40);
  }
  // A colour that reads already is kept; one that does not keeps its hue.
  EXPECT_EQ(scale::ReadableOn(0xFF0000C6, 0xFFFFFFFF), 0xFF0000C6u);
  const std::uint32_t yellow = scale::ReadableOn(0xFF00FFFF, 0xFFFFFFFF);
  EXPECT_GE(scale::Contrast(yellow, 0xFFFFFFFF), 4.5);
  EXPECT_EQ(yellow & 0xFF, (yellow >> 8) & 0xFF);
  EXPECT_EQ((yellow >> 16) & 0xFF, 0u);
}
