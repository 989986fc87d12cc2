// Repainting a 500 x 300 curve graph after a live update (only the
// foreground is drawn over the cached background) against repainting it
// after its layers were dropped (axes, texts, grid and shadow drawn again).
// The figure printed at the end is the first time as a multiple of the
// second: how much of a full repaint a live update costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "common/ratio_reporter.h"
#include "controls/widgets/graph/gdip_graph.h"

namespace {

struct GraphBench {
  GraphBench() {
    graph.resize(500, 300);
    float x[16], y[16];
    for (int i = 0; i < 16; ++i) {
      x[i] = -40.0f + 16.0f * static_cast<float>(i);
      y[i] = 180.0f - 80.0f * std::sqrt(static_cast<float>(i) / 15.0f);
    }
    graph.SetXAxis("Coolant Temperature", "F", "%.0f", "%.0f", -40, 200, true, true, x);
    graph.SetYAxisBasic("Enrichment", "%", "%.0f", 0, 200);
    graph.SetTitle("Coolant Enrichment");
    graph.ShowLabels = false;
    graph.PeakHold = true;
    graph.SetYValues(y, true, true);
    target = QImage(graph.size(), QImage::Format_ARGB32_Premultiplied);
    graph.render(&target);
  }
  CGDIPGraph graph;
  QImage target;
  float live = -40;
  void NextLive() { live = live > 200 ? -40 : live + 3.7f; }
};

GraphBench& Bench() {
  static GraphBench* bench = new GraphBench;
  return *bench;
}

void BM_RepaintAfterLiveValue(benchmark::State& state) {
  GraphBench& b = Bench();
  for (auto _ : state) {
    b.NextLive();
    b.graph.SetLiveValue(b.live);
    b.graph.render(&b.target);
  }
  if (!b.graph.HasCachedLayers()) state.SkipWithError("the background was not kept");
}

void BM_RepaintAfterResetBuffers(benchmark::State& state) {
  GraphBench& b = Bench();
  for (auto _ : state) {
    b.NextLive();
    b.graph.SetLiveValue(b.live);
    b.graph.ResetBuffers();
    b.graph.render(&b.target);
  }
}

BENCHMARK(BM_RepaintAfterLiveValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintAfterResetBuffers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"graph repaint after SetLiveValue / after ResetBuffers", "BM_RepaintAfterLiveValue",
                                "BM_RepaintAfterResetBuffers", "(target 0.5 or below)"}});
  return status;
}
