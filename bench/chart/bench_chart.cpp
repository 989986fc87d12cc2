// The chart with long series: 16 subsets of 1,000,000 samples on three
// panels in a 1600 × 900 picture, painted offscreen.
//
// Figures, each taken in turn with its baseline (one run of each side after
// the other, again and again, the figure the median of one side over the
// median of the other), so that both sides see the same load:
//
// - A paint at a new zoom (one of seven X ranges from a tenth to the whole,
//   a different one at every paint) over a plain loop that reduces the same
//   samples of the same range to per-pixel-column minimum and maximum and
//   draws them with QPainter as the same number of line segments into the
//   same picture. The chart does all its work at such a paint: the layout,
//   the Y scales from the data, every trace reduced to pixel columns anew,
//   every label.
// - Setting 16 × 1,000,000 X and Y samples, summaries included, over copying
//   the same floats into storage of the same size.
// - For the record: painting the same picture again (a cursor moved, the
//   window was uncovered), 1,000,000 samples per subset over 1,600.
//
// No side shares a warm-up with the other: each has its own data and its own
// storage, and each runs once untimed before the turns begin.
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
constexpr int kWidth = 1600, kHeight = 900;
constexpr int kPanelSubsets[3] = {6, 5, 5};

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
  chart->resize(kWidth, kHeight);
  chart->SetInteger(prop::kSubsets, kSubsets);
  chart->SetInteger(prop::kPoints, points);
  const double null = -999999.0;
  chart->SetArray(prop::kNullValue, &null, 1);
  chart->SetArray(prop::kNullValueX, &null, 1);
  chart->SetText(prop::kXAxisTitle, "Time (seconds)");
  std::vector<int> perAxis(kSubsets, 1);
  chart->SetArray(prop::kSubsetsPerAxis, perAxis.data(), kSubsets);
  chart->SetArray(prop::kAxisPerPanel, kPanelSubsets, 3);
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

void SetZoom(CChartWnd& chart, double lo, double hi) {
  chart.SetArray(prop::kZoomMinX, &lo, 1);
  chart.SetArray(prop::kZoomMaxX, &hi, 1);
  chart.SetInteger(prop::kZoomed, 1);
}
// Zoom window `i`: one of seven from a tenth to the whole of the range.
std::pair<double, double> ZoomWindow(int i) {
  return {kSeconds * 0.05 * (i % 7), kSeconds * (0.1 + 0.15 * (i % 7))};
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

template <class F>
double TimedMs(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Median time of `a` over that of `b`, `turns` runs of each taken in turn,
// after one untimed run of each; 0 when nothing was measured. The medians
// themselves are printed too.
template <class A, class B>
double InTurn(const char* name, int turns, A a, B b) {
  a(-1);
  b(-1);
  std::vector<double> am, bm;
  for (int i = 0; i < turns; ++i) {
    am.push_back(TimedMs([&] { a(i); }));
    bm.push_back(TimedMs([&] { b(i); }));
  }
  const double ma = Median(am), mb = Median(bm);
  std::printf("%s: %.2f ms / %.2f ms (medians of %d)\n", name, ma, mb, turns);
  return ma > 0 && mb > 0 ? ma / mb : 0.0;
}

void PaintChart(CChartWnd& chart, QImage& image) {
  QPainter painter(&image);
  chart.Paint(painter);
  painter.end();
  benchmark::DoNotOptimize(image.constBits());
}

// The baseline of a paint: the samples of [lo, hi] of every subset reduced
// to the minimum and maximum of each pixel column of `plot` in a plain loop,
// each column drawn as a vertical segment joined to the next (two points a
// column in one polyline, as the chart draws a long series), over a filled
// background.
void PlainPaint(const Series& data, int points, double lo, double hi, const Rect& plot, QImage& image) {
  const int W = plot.Width();
  std::vector<float> mn(static_cast<std::size_t>(W)), mx(mn.size());
  std::vector<QPoint> pts;
  pts.reserve(std::size_t(2 * W));
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::white);
  const float flo = float(lo), fscale = float(W / (hi - lo));
  const int bandHeight = plot.Height() / 3;
  int panel = 0, onPanel = 0;
  for (int k = 0; k < kSubsets; ++k) {
    const float* x = data.x.data() + std::size_t(k) * points;
    const float* y = data.y.data() + std::size_t(k) * points;
    const std::size_t i0 = std::size_t(std::lower_bound(x, x + points, float(lo)) - x);
    const std::size_t i1 = std::size_t(std::upper_bound(x, x + points, float(hi)) - x);
    std::fill(mn.begin(), mn.end(), INFINITY);
    std::fill(mx.begin(), mx.end(), -INFINITY);
    // The column's extremes kept in registers while its samples last.
    int c = -1;
    float a = 0, b = 0;
    for (std::size_t i = i0; i < i1; ++i) {
      const int ci = std::min(W - 1, int((x[i] - flo) * fscale));
      if (ci != c) {
        if (c >= 0) mn[std::size_t(c)] = a, mx[std::size_t(c)] = b;
        c = ci;
        a = b = y[i];
      } else {
        a = std::min(a, y[i]);
        b = std::max(b, y[i]);
      }
    }
    if (c >= 0) mn[std::size_t(c)] = a, mx[std::size_t(c)] = b;
    float ylo = INFINITY, yhi = -INFINITY;
    for (int c = 0; c < W; ++c)
      if (mn[std::size_t(c)] <= mx[std::size_t(c)]) ylo = std::min(ylo, mn[std::size_t(c)]), yhi = std::max(yhi, mx[std::size_t(c)]);
    const QRect band(plot.left, plot.top + panel * bandHeight, W, bandHeight);
    const double sy = band.height() / std::max(1e-6, double(yhi - ylo));
    pts.clear();
    for (int c = 0; c < W; ++c) {
      if (!(mn[std::size_t(c)] <= mx[std::size_t(c)])) continue;
      pts.emplace_back(band.left() + c, band.bottom() - int((mn[std::size_t(c)] - ylo) * sy));
      pts.emplace_back(band.left() + c, band.bottom() - int((mx[std::size_t(c)] - ylo) * sy));
    }
    p.setClipRect(band);
    QPen pen(QColor(0, 0, 255), 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawPolyline(pts.data(), int(pts.size()));
    if (++onPanel == kPanelSubsets[panel]) ++panel, onPanel = 0;
  }
  p.end();
  benchmark::DoNotOptimize(image.constBits());
}

double g_newZoom = -1, g_set = -1, g_redraw = -1;

void BM_NewZoomInTurn(benchmark::State& state) {
  const Series data = MakeSeries(kLong);
  const auto chart = MakeChart(kLong, data);
  const Series plain = data;  // the baseline reads its own copy
  QImage chartImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QImage plainImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // The untimed first runs use a zoom of their own, so every timed paint
    // is at a range the chart did not show just before.
    g_newZoom = InTurn(
        "new zoom", 70,
        [&](int i) {
          const auto [lo, hi] = i < 0 ? std::pair{kSeconds * 0.3, kSeconds * 0.7} : ZoomWindow(i);
          SetZoom(*chart, lo, hi);
          PaintChart(*chart, chartImage);
        },
        [&](int i) {
          const auto [lo, hi] = i < 0 ? std::pair{kSeconds * 0.3, kSeconds * 0.7} : ZoomWindow(i);
          PlainPaint(plain, kLong, lo, hi, chart->GetPlotRect(), plainImage);
        });
  }
  if (g_newZoom <= 0) state.SkipWithError("no paint was measured");
}

void BM_SetInTurn(benchmark::State& state) {
  const Series data = MakeSeries(kLong);
  const Series source = data;  // the copy reads its own source
  ChartModel model(kGraph);
  model.SetInteger(prop::kSubsets, kSubsets);
  model.SetInteger(prop::kPoints, kLong);
  const double null = -999999.0;
  model.SetArray(prop::kNullValue, &null, 1);
  std::vector<float> x(data.x.size()), y(data.y.size());
  for (auto _ : state) {
    g_set = InTurn(
        "set", 15,
        [&](int) {
          for (int k = 0; k < kSubsets; ++k) {
            const std::size_t at = std::size_t(k) * kLong;
            model.SetDataBlock(prop::kXData, std::int64_t(at), kLong, data.x.data() + at);
            model.SetDataBlock(prop::kYData, std::int64_t(at), kLong, data.y.data() + at);
          }
          benchmark::ClobberMemory();
        },
        [&](int) {
          for (int k = 0; k < kSubsets; ++k) {
            const std::size_t at = std::size_t(k) * kLong;
            std::copy_n(source.x.data() + at, kLong, x.data() + at);
            std::copy_n(source.y.data() + at, kLong, y.data() + at);
          }
          benchmark::DoNotOptimize(x.data());
          benchmark::DoNotOptimize(y.data());
          benchmark::ClobberMemory();
        });
  }
  if (g_set <= 0) state.SkipWithError("nothing was measured");
}

void BM_RedrawInTurn(benchmark::State& state) {
  const auto longChart = MakeChart(kLong, MakeSeries(kLong));
  const auto shortChart = MakeChart(kShort, MakeSeries(kShort));
  QImage longImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QImage shortImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    g_redraw = InTurn(
        "redraw", 300, [&](int) { PaintChart(*longChart, longImage); }, [&](int) { PaintChart(*shortChart, shortImage); });
  }
  if (g_redraw <= 0) state.SkipWithError("no paint was measured");
}

BENCHMARK(BM_NewZoomInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  int status = orvbench::RunAndPrintRatios(argc, argv, {});
  // Figures of runs taken in turn (medians); not printed when not measured.
  auto figure = [&](double value, const char* label, const char* note) {
    if (value > 0)
      std::printf("%s: %.2f %s\n", label, value, note);
    else if (value == 0)
      status = 1;
  };
  figure(g_newZoom, "paint at a new zoom, 16 x 1,000,000 samples / a plain per-pixel min/max loop drawing as many segments",
         "(target at most 1.5)");
  figure(g_set, "setting 16 x 1,000,000 X and Y samples with summaries / copying them", "(target at most 2)");
  figure(g_redraw, "the same picture painted again, 1,000,000 samples per subset / 1,600", "(for the record)");
  return status;
}
