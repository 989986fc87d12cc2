// Pictures of the three table grids as a page shows them, written as PNG
// files for a look by eye (the build's screenshots folder).

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cmath>

#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlcl.h"
#include "controls/grid/gridctrlfixedaxis.h"

namespace {

// Builds pages with filled table grids, draws a trace line or a trace point on them and saves each
// page as a PNG through Save. The pictures are meant for the eye: a test fails when its file
// cannot be written, but no pixel is compared. Save creates the folder first, since saving a
// pixmap does not create missing directories. Its assertion returns from Save alone, so it has to
// remain the last step of a test or be checked by the caller.
void Save(QWidget& page, const char* name) {
  QDir().mkpath(QStringLiteral(GRID_SCREENSHOT_DIR));
  const QString path = QStringLiteral(GRID_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
  ASSERT_TRUE(page.grab().save(path)) << path.toStdString();
}

TEST(GridScreenshots, MapWithAxesLensAndTraceLine) {
  QWidget page;
  page.resize(640, 470);
  page.show();
  float x[16], y[16];
  for (int i = 0; i < 16; ++i) {
    // The axes run from 500 to 8000 and from 10 to 160, and the trace calls below receive the same
    // arrays that label the grids.
    x[i] = 500.0f + 500.0f * i;
    y[i] = 10.0f + 10.0f * i;
  }
  auto* map = new CGridCtrl3D;
  map->CreateSquare(&page, QRect(60, 10, 570, 400), 16, 900, 14);
  auto* rowAxis = new CGridCtrl3D;
  rowAxis->CreateColumn(&page, QRect(10, 10, 48, 400), 16, 901, 14);
  auto* colAxis = new CGridCtrl3D;
  colAxis->CreateRow(&page, QRect(60, 412, 570, 26), 16, 902, 12);
  for (int i = 0; i < 16; ++i) {
    colAxis->FormatCellText(0, i, "%.0f", x[i]);
    // The row axis is filled from the bottom, so the smallest value, 10, stands in row 15.
    rowAxis->FormatCellText(15 - i, 0, "%.0f", y[i]);
  }
  // Values grow upwards and to the right, from 20.0 at the bottom left to 76.25 before rounding at
  // the top right.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) map->FormatCellText(r, c, "%.1f", 20.0 + (15 - r) * 2.5 + c * 1.25);
  const float xs[] = {1000, 2500, 4000, 5200, 6100, 7000};
  const float ys[] = {20, 35, 60, 80, 110, 140};
  map->DrawTraceLine(x, y, 16, xs, ys, 6);
  // The point lies between breakpoints on both axes: 4300 between 4000 and 4500, 72 between 70 and
  // 80.
  map->SetTracePoint(4300, 72, x, y, 16);
  Save(page, "map_grid.png");
}

TEST(GridScreenshots, ClosedLoopWithBallAndTraceLine) {
  QWidget page;
  page.resize(420, 360);
  page.show();
  auto* grid = new CGridCtrlCL;
  grid->Create16x9(&page, QRect(10, 10, 400, 340), 903);
  // Column 0 is left out of the fill. The sign changes from row to row, so the picture shows
  // positive and negative values.
  for (int r = 0; r < 16; ++r)
    for (int c = 1; c < 9; ++c) grid->FormatCellText(r, c, "%.2f", (r % 2 ? -1 : 1) * (0.5 + 0.1 * ((r + c) % 7)));
  const float xs[] = {300, 1800, 2600, 4100, 5900};
  const float ys[] = {5, 20, 35, 55, 90};
  grid->DrawTraceLine(xs, ys, 5, 8000, 100);
  grid->SetTracePoint(3300, 47, 8000, 100);
  Save(page, "closed_loop_grid.png");
}

TEST(GridScreenshots, FixedAxisTablesWithLens) {
  QWidget page;
  page.resize(820, 560);
  page.show();
  auto* square = new CGridCtrlFixedAxis;
  square->CreateSquare(&page, QRect(10, 10, 800, 400), 16, 904, 12);
  // Here the axes are cells of the same grid: row 16 holds the column axis from column 1 on, and
  // column 0 holds the row axis from the bottom up.
  for (int i = 0; i < 16; ++i) {
    square->FormatCellText(16, i + 1, "%d", 500 + 500 * i);
    square->FormatCellText(15 - i, 0, "%d", 10 + 10 * i);
  }
  for (int r = 0; r < 16; ++r)
    for (int c = 1; c < 17; ++c) square->FormatCellText(r, c, "%.2f", std::sin(r * 0.3) * 5 + c * 0.4);
  square->SetTracePoint(3700, 95);

  auto* table = new CGridCtrlFixedAxis;
  table->CreateTable(&page, QRect(10, 430, 800, 110), 3, 16, 905);
  for (int c = 0; c < 16; ++c) {
    table->FormatCellText(2, c, "%d", -40 + 10 * c);
    table->FormatCellText(0, c, "%.2f", 100.0 - c * 3.5);
    table->FormatCellText(1, c, "%.2f", 80.0 - c * 2.0);
  }
  const float rows[] = {0, 1};
  // 33 falls between the axis values 30 and 40 in columns 7 and 8, and 0.5 lies halfway between
  // the row positions 0 and 1.
  table->SetTracePointRows(33, 0.5f, rows);
  Save(page, "fixed_axis_grids.png");
}

}  // namespace
