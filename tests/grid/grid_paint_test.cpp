// Painting: a cell's background, the numeric cell's marker and the overlay
// copy of the finished picture.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "controls/grid/gridcellnumeric.h"
#include "controls/grid/gridctrl.h"
#include "platform/qt/qtcolors.h"

namespace {

// A grid that keeps a copy of its picture, as the table grids do.
class OverlayGrid : public CGridCtrl {
 public:
  OverlayGrid() : CGridCtrl(3, 3) {}
  QImage* GetOverlayDC() override { return &overlay; }
  QImage overlay;
};

QImage Paint(CGridCtrl& grid) {
  QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  grid.DrawGrid(&painter);
  return image;
}

TEST(GridPaint, CellBackgroundGridLinesAndMarker) {
  OverlayGrid grid;
  for (int i = 0; i < 3; ++i) {
    grid.SetColumnSize(i, 40);
    grid.SetRowSize(i, 30);
  }
  grid.resize(200 + 2 * grid.frameWidth(), 120 + 2 * grid.frameWidth());
  grid.overlay = QImage(200, 120, QImage::Format_ARGB32_Premultiplied);
  grid.overlay.fill(Qt::black);
  grid.SetCellBackColor(1, 1, orv::RGB(255, 0, 0));
  ASSERT_TRUE(grid.ChangeCellClass(2, 2, CGridCellNumeric::Class()));
  auto* numeric = static_cast<CGridCellNumeric*>(grid.GetCellObject(2, 2));
  numeric->SetValue(1.5f, true);

  const QImage image = Paint(grid);
  // Cell (1, 1) spans x 40..79, y 30..59; its last pixel column is the grid line.
  EXPECT_EQ(image.pixelColor(50, 40), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(79, 40), QColor(192, 192, 192));
  EXPECT_EQ(image.pixelColor(50, 59), QColor(192, 192, 192));
  // A cell without its own colour shows the default cell's.
  EXPECT_EQ(image.pixelColor(10, 10), orv::FromColorRef(grid.GetDefaultCell(false, false)->GetBackColor()));
  // Right of the cells: the grid background.
  EXPECT_EQ(image.pixelColor(150, 10), orv::FromColorRef(grid.GetGridBkColor()));

  // The marker sits on the text rectangle's top-left corner, inside the margin.
  const int margin = static_cast<int>(numeric->GetMargin());
  EXPECT_EQ(image.pixelColor(80 + margin - 1, 60 + margin - 1), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(80 + margin, 60 + margin), QColor(0, 255, 0));
  EXPECT_NE(image.pixelColor(80 + margin + 4, 60 + margin + 4), QColor(0, 255, 0));

  // Every drawn cell left its picture in the overlay, marker included.
  EXPECT_EQ(grid.overlay.pixelColor(50, 40), QColor(255, 0, 0));
  EXPECT_EQ(grid.overlay.pixelColor(80 + margin, 60 + margin), QColor(0, 255, 0));

  // The window paints the same picture through its off-screen buffer.
  const QImage shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 40), QColor(255, 0, 0));

  // A selected cell is drawn highlighted instead of its own colour.
  grid.SetSelectionRange(1, 1, 1, 1);
  EXPECT_EQ(Paint(grid).pixelColor(50, 40), grid.palette().color(QPalette::Highlight));
}

TEST(GridPaint, EmptyGridPaintsOnlyItsBackground) {
  CGridCtrl grid;
  grid.resize(100, 100);
  grid.StretchToFit();
  const QImage image = Paint(grid);
  EXPECT_EQ(image.pixelColor(10, 10), orv::FromColorRef(grid.GetGridBkColor()));
  EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::black));  // outside the client area
}

}  // namespace
