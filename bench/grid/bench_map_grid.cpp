// Painting a 31 x 31 map with its two axis grids, its values and the
// operating-point lens into an off-screen image, against Qt's stock table
// view showing the same values (axes as its headers) painted into an image
// of the same size. The figure printed at the end is our time as a multiple
// of the table view's (target 0.5 or below).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ratio_reporter.h"
#include "controls/grid/gridctrl3d.h"
#include "platform/core/numbers.h"

namespace {

constexpr int kN = 31;
const QSize kPageSize(1240, 640);

float XAxis(int i) { return 400.0f + 250.0f * static_cast<float>(i); }
float YAxis(int i) { return 10.0f + 8.0f * static_cast<float>(i); }
// Row 0 is the top of the map, so the value grows upward and to the right: the bottom left cell
// (30, 0) holds 12.5, the top right one (0, 30) 12.5 + 22.5 + 9 = 44.0.
double Value(int r, int c) { return 12.5 + (kN - 1 - r) * 0.75 + c * 0.3; }

struct MapPage {
  MapPage() {
    page.resize(kPageSize);
    map = new CGridCtrl3D;
    map->CreateSquare(&page, QRect(60, 0, kPageSize.width() - 60, kPageSize.height() - 26), kN, 900, 12);
    rows = new CGridCtrl3D;
    rows->CreateColumn(&page, QRect(0, 0, 58, kPageSize.height() - 26), kN, 901, 12);
    cols = new CGridCtrl3D;
    cols->CreateRow(&page, QRect(60, kPageSize.height() - 24, kPageSize.width() - 60, 24), kN, 902, 12);
    for (int i = 0; i < kN; ++i) {
      x[i] = XAxis(i);
      y[i] = YAxis(i);
      cols->FormatCellText(0, i, "%.0f", static_cast<double>(x[i]));
      // The y axis runs upward: i = 0 (10) goes to the bottom row 30 and i = 30 (250) to row 0, in
      // step with Value().
      rows->FormatCellText(kN - 1 - i, 0, "%.0f", static_cast<double>(y[i]));
    }
    for (int r = 0; r < kN; ++r)
      for (int c = 0; c < kN; ++c) map->FormatCellText(r, c, "%.1f", Value(r, c));
    page.show();
    QApplication::processEvents();
    target = QImage(kPageSize, QImage::Format_ARGB32_Premultiplied);
  }
  void Paint(float at) {
    map->SetTracePoint(at, 120.0f, x, y, kN);
    // The axis grids are invalidated along with the map, because the table view draws its headers
    // again in each render too.
    for (CGridCtrl3D* grid : {map, rows, cols}) grid->InvalidateGrid();  // a full picture each time
    page.render(&target);
  }
  QWidget page;
  CGridCtrl3D* map = nullptr;
  CGridCtrl3D* rows = nullptr;
  CGridCtrl3D* cols = nullptr;
  float x[kN];
  float y[kN];
  QImage target;
};

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    if (event->type() == QEvent::Paint) ++paints;
    // False lets the event go on to the view; the filter counts and swallows nothing.
    return false;
  }
  int paints = 0;
};

struct TablePage {
  TablePage() : model(kN, kN) {
    for (int i = 0; i < kN; ++i) {
      model.setHorizontalHeaderItem(i, new QStandardItem(QString::fromStdString(orv::FormatC("%.0f", double(XAxis(i))))));
      model.setVerticalHeaderItem(kN - 1 - i, new QStandardItem(QString::fromStdString(orv::FormatC("%.0f", double(YAxis(i))))));
    }
    for (int r = 0; r < kN; ++r)
      for (int c = 0; c < kN; ++c) {
        auto* item = new QStandardItem(QString::fromStdString(orv::FormatC("%.1f", Value(r, c))));
        item->setTextAlignment(Qt::AlignCenter);
        model.setItem(r, c, item);
      }
    view.setModel(&model);
    view.resize(kPageSize);
    // Stretching fits all 31 columns and rows into the page. At their default sizes some would lie
    // outside the visible area and go unpainted, and the table would have less work than the map.
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The cells are painted on the viewport, so its paint events, not those of the view itself,
    // are the ones to count.
    view.viewport()->installEventFilter(&cells);
    view.show();
    QApplication::processEvents();
    target = QImage(kPageSize, QImage::Format_ARGB32_Premultiplied);
  }
  void Paint() { view.render(&target); }
  QStandardItemModel model;
  QTableView view;
  PaintCounter cells;  // the paints of the view's cell area
  QImage target;
};

void BM_MapGridPaint(benchmark::State& state) {
  // Built on the first call, when the application exists, and kept for further calls, since the
  // library may call this function repeatedly to settle the iteration count. It is never deleted,
  // so no widget outlives the application into static destruction.
  static MapPage* page = new MapPage;
  const int before = page->map->GridPaintCount();
  float at = 400;
  for (auto _ : state) {
    page->Paint(at);
    // The marker moves every time: 400, 437 and so on up to 8022, the first step above 8000, then
    // 400 again.
    at = at > 8000 ? 400 : at + 37;
  }
  // Exactly one map paint per iteration is accepted; a skipped or doubled one would distort the
  // time, so the run is reported as an error.
  if (page->map->GridPaintCount() - before != static_cast<int>(state.iterations())) state.SkipWithError("not painted");
}

void BM_QtTableViewPaint(benchmark::State& state) {
  static TablePage* page = new TablePage;
  const int before = page->cells.paints;
  for (auto _ : state) page->Paint();
  if (page->cells.paints - before != static_cast<int>(state.iterations())) state.SkipWithError("not painted");
}

BENCHMARK(BM_MapGridPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTableViewPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // This must come before QApplication is constructed, which picks the platform plugin; a value
  // already in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"map grid paint time / Qt table view paint time", "BM_MapGridPaint",
                                "BM_QtTableViewPaint", "(target 0.5 or below)"}});
  return status;
}
