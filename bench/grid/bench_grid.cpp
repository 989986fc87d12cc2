// Moving the live operating-point marker of a table grid against repainting
// the whole grid. The figure printed at the end is the time of a full
// repaint as a multiple of the time of a marker move (above 1 = the kept
// picture pays off).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ratio_reporter.h"
#include "controls/grid/gridctrlorvx.h"

namespace {

class MarkerGrid : public CGridCtrlORVX {
 public:
  MarkerGrid() {
    SetRowTotal(31);
    SetColumnTotal(31);
    for (int r = 0; r < 31; ++r) SetRowSize(r, 18);
    for (int c = 0; c < 31; ++c) SetColumnSize(c, 40);
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) {
        FormatCellText(r, c, "%.1f", r * 1.5 + c);
        SetCellBackColor(r, c, orv::RGB(200, 200, static_cast<unsigned char>(c * 8)));
      }
    resize(1260, 570);
    show();
    QApplication::processEvents();
    m_target = QImage(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  }
  // One paint of the drawing area, as the window system would ask for it.
  void PaintNow() { viewport()->render(&m_target); }
  QImage m_target;

 protected:
  void DrawTraceMarker(QPainter& painter) override {
    if (m_bTracePointShown) painter.fillRect(QRectF(m_fTraceX - 5, m_fTraceY - 5, 11, 11), Qt::red);
  }
};

MarkerGrid& Grid() {
  static MarkerGrid* grid = new MarkerGrid;
  return *grid;
}

void BM_FullRepaint(benchmark::State& state) {
  MarkerGrid& grid = Grid();
  const int before = grid.GridPaintCount();
  float x = 0;
  for (auto _ : state) {
    grid.MoveTraceMarker(x, 100.0f);
    grid.InvalidateGrid();
    grid.PaintNow();
    x = x > 1000 ? 0 : x + 7;
  }
  if (grid.GridPaintCount() - before != static_cast<int>(state.iterations())) state.SkipWithError("not painted");
}

void BM_MarkerMove(benchmark::State& state) {
  MarkerGrid& grid = Grid();
  grid.InvalidateGrid();
  grid.PaintNow();
  const int before = grid.MarkerPaintCount();
  float x = 0;
  for (auto _ : state) {
    grid.MoveTraceMarker(x, 100.0f);
    grid.PaintNow();
    x = x > 1000 ? 0 : x + 7;
  }
  if (grid.MarkerPaintCount() - before != static_cast<int>(state.iterations())) state.SkipWithError("not painted");
}

BENCHMARK(BM_FullRepaint);
BENCHMARK(BM_MarkerMove);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int status = orvbench::RunAndPrintRatios(
      argc, argv, {{"full repaint time / marker move time", "BM_FullRepaint", "BM_MarkerMove", "(target above 1)"}});
  return status;
}
