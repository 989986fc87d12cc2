// The chart with long series. A 1600 × 900 picture of 16 subsets on three
// panels is painted offscreen with 1,000,000 samples per subset (whole range
// and zoomed to 1 % of it) and with 1,600 per subset; the figures are the
// long series' paint time over the short one's (a cost that follows the
// width stays near 1). Setting 16 × 1,000,000 X and Y samples, summaries
// included, is compared with copying the same floats.
//
// The redraw figures come from paints taken in turn, short chart and long
// chart, each timed alone; the figure is the median long paint over the
// median short one. Measured one benchmark after the other, two equal costs
// showed anywhere from 0.5 to 1.4 on a loaded machine (the load changing
// between the two runs); taken in turn both sides see the same load, and
// the medians leave out paints a preemption stretched.
//
// A redraw paints what was painted before (a cursor moved, the window was
// uncovered). A paint at a new zoom, the reduction of the long series to
// pixel columns and the drawing of every trace included, is measured too,
// for the record.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/ratio_reporter.h"
#include "platform/chart/chartwnd.h"

namespace {

using namespace orv::chart;

constexpr int kSubsets = 16;
constexpr int kLong = 1'000'000;
constexpr int kShort = 1'600;
constexpr double kSeconds = 1000.0;

// One log-like channel: slow waves with some noise, the same curve at any
// sample count.
struct Series {
  std::vector<float> x, y;  // subset-major, subsets × points
};
Series MakeSeries(int points) {
  Series s;
  s.x.resize(std::size_t(kSubsets) * points);
  s.y.resize(std::size_t(kSubsets) * points);
  std::uint32_t seed = 12345;
  for (int k = 0; k < kSubsets; ++k)
    for (int i = 0; i < points; ++i) {
      const double t = kSeconds * i / points;
      seed = seed * 1664525u + 1013904223u;
      const double noise = (seed >> 8) / double(1 << 24) - 0.5;
      const std::size_t at = std::size_t(k) * points + std::size_t(i);
      s.x[at] = float(t);
      s.y[at] = float(100 * k + 40 * std::sin(t * 0.05 + k) + 10 * std::sin(t * 1.3) + 4 * noise);
    }
  return s;
}

std::unique_ptr<CChartWnd> MakeChart(int points, const Series& data) {
  auto chart = std::make_unique<CChartWnd>(kGraph);
  chart->resize(1600, 900);
  chart->SetInteger(prop::kSubsets, kSubsets);
  chart->SetInteger(prop::kPoints, points);
  const double null = -999999.0;
  chart->SetArray(prop::kNullValue, &null, 1);
  chart->SetArray(prop::kNullValueX, &null, 1);
  chart->SetText(prop::kXAxisTitle, "Time (seconds)");
  std::vector<int> perAxis(kSubsets, 1);
  chart->SetArray(prop::kSubsetsPerAxis, perAxis.data(), kSubsets);
  const int perPanel[3] = {6, 5, 5};
  chart->SetArray(prop::kAxisPerPanel, perPanel, 3);
  for (int k = 0; k < kSubsets; ++k) {
    chart->SetInteger(prop::kWorkingAxis, k);
    chart->SetText(prop::kAxisTitle, "Channel " + std::to_string(k));
    chart->SetInteger(prop::kAxisHidden, k % 3 == 0 ? 0 : 3);
    chart->SetElement(prop::kSubsetLabels, k, "Channel " + std::to_string(k));
  }
  chart->SetDataBlock(prop::kXData, 0, std::int64_t(kSubsets) * points, data.x.data());
  chart->SetDataBlock(prop::kYData, 0, std::int64_t(kSubsets) * points, data.y.data());
  return chart;
}

const Series& LongSeries() {
  static const Series s = MakeSeries(kLong);
  return s;
}

void Paint(benchmark::State& state, CChartWnd& chart) {
  QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    chart.Paint(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The charts are made once: the runs measure painting only.
CChartWnd& ShortChart() {
  static auto chart = MakeChart(kShort, MakeSeries(kShort));
  return *chart;
}
CChartWnd& LongChart() {
  static auto chart = MakeChart(kLong, LongSeries());
  return *chart;
}

void Zoom(CChartWnd& chart, bool zoomed) {
  const double lo = kSeconds * 0.495, hi = kSeconds * 0.505;
  chart.SetArray(prop::kZoomMinX, &lo, 1);
  chart.SetArray(prop::kZoomMaxX, &hi, 1);
  chart.SetInteger(prop::kZoomed, zoomed ? 1 : 0);
}

void BM_RedrawShort(benchmark::State& state) { Paint(state, ShortChart()); }

void BM_RedrawLong(benchmark::State& state) {
  Zoom(LongChart(), false);
  Paint(state, LongChart());
}

void BM_RedrawLongZoomed(benchmark::State& state) {
  Zoom(LongChart(), true);
  Paint(state, LongChart());
}

// ---- paints taken in turn ----

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double TimedPaint(CChartWnd& chart, QImage& image) {
  const auto t0 = std::chrono::steady_clock::now();
  QPainter painter(&image);
  chart.Paint(painter);
  painter.end();
  benchmark::DoNotOptimize(image.constBits());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Median long paint / median short paint over `pairs` paints of each, taken
// in turn; `before` runs ahead of each pair (a new zoom, say). 0 when
// nothing was measured.
template <class Before>
double Alternate(CChartWnd& shortChart, CChartWnd& longChart, int pairs, Before before) {
  QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> shortMs, longMs;
  for (int i = 0; i < pairs; ++i) {
    before(i);
    shortMs.push_back(TimedPaint(shortChart, image));
    longMs.push_back(TimedPaint(longChart, image));
  }
  const double s = Median(shortMs), l = Median(longMs);
  return s > 0 && l > 0 ? l / s : 0.0;
}

double g_redraw = -1, g_redrawZoomed = -1, g_newZoom = -1;

void BM_RedrawInTurn(benchmark::State& state) {
  constexpr int kPairs = 300;
  for (auto _ : state) {
    Zoom(ShortChart(), false);
    Zoom(LongChart(), false);
    g_redraw = Alternate(ShortChart(), LongChart(), kPairs, [](int) {});
    Zoom(LongChart(), true);
    g_redrawZoomed = Alternate(ShortChart(), LongChart(), kPairs, [](int) {});
    // A new zoom before every pair: one of seven windows from a tenth to
    // the whole of the range, the same for both charts.
    g_newZoom = Alternate(ShortChart(), LongChart(), 70, [](int i) {
      const double lo = kSeconds * 0.05 * (i % 7), hi = kSeconds * (0.1 + 0.15 * (i % 7));
      for (CChartWnd* c : {&ShortChart(), &LongChart()}) {
        c->SetArray(prop::kZoomMinX, &lo, 1);
        c->SetArray(prop::kZoomMaxX, &hi, 1);
        c->SetInteger(prop::kZoomed, 1);
      }
    });
    Zoom(ShortChart(), false);
    Zoom(LongChart(), false);
  }
  if (g_redraw <= 0 || g_redrawZoomed <= 0 || g_newZoom <= 0) state.SkipWithError("no paint was measured");
}

void BM_SetLongData(benchmark::State& state) {
  const Series& data = LongSeries();
  ChartModel model(kGraph);
  model.SetInteger(prop::kSubsets, kSubsets);
  model.SetInteger(prop::kPoints, kLong);
  const double null = -999999.0;
  model.SetArray(prop::kNullValue, &null, 1);
  // The chart's storage exists, as when a view sets new data into its chart.
  model.SetDataBlock(prop::kXData, 0, std::int64_t(kSubsets) * kLong, data.x.data());
  for (auto _ : state) {
    for (int k = 0; k < kSubsets; ++k) {
      model.SetDataBlock(prop::kXData, std::int64_t(k) * kLong, kLong, data.x.data() + std::size_t(k) * kLong);
      model.SetDataBlock(prop::kYData, std::int64_t(k) * kLong, kLong, data.y.data() + std::size_t(k) * kLong);
    }
    benchmark::ClobberMemory();
  }
}

void BM_CopyLongData(benchmark::State& state) {
  const Series& data = LongSeries();
  std::vector<float> x(data.x.size()), y(data.y.size());
  for (auto _ : state) {
    for (int k = 0; k < kSubsets; ++k) {
      const std::size_t at = std::size_t(k) * kLong;
      std::copy_n(data.x.data() + at, kLong, x.data() + at);
      std::copy_n(data.y.data() + at, kLong, y.data() + at);
    }
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_RedrawShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLongZoomed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetLongData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLongData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  int status = orvbench::RunAndPrintRatios(
      argc, argv,
      {{"setting 16 x 1,000,000 samples with summaries / copying them", "BM_SetLongData", "BM_CopyLongData",
        "(target at most 3)"}});
  // Figures of paints taken in turn (medians); not printed when not measured.
  if (g_redraw > 0) {
    std::printf("redraw, 1,000,000 samples per subset / 1,600: %.2f (target at most 1.5)\n", g_redraw);
    std::printf("redraw zoomed to 1 %%, 1,000,000 samples per subset / 1,600: %.2f (target at most 1.5)\n",
                g_redrawZoomed);
    std::printf("paint at a new zoom, 1,000,000 samples per subset / 1,600: %.2f (for the record)\n", g_newZoom);
  } else if (g_redraw == 0) {
    status = 1;
  }
  return status;
}
