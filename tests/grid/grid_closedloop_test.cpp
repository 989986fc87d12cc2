// The closed-loop grid: its 16 x 9 layout, the bins of the operating point,
// the ball, the red bin lines, the right click, the popup, fills and clear.

#include <gtest/gtest.h>

#include "controls/grid/gridctrlcl.h"
#include "grid_input_support.h"
#include "grid_table_support.h"
#include "grid_test_support.h"
#include "platform/core/numbers.h"

namespace {

using gridtest::Note;
using gridtest::PopupRecorder;
using gridtest::RecordingOwner;
using Notes = std::vector<Note>;

// The label column 22 pixels wide, the bins 40 x (2 x 20).
class ClosedLoopGrid : public ::testing::Test {
 protected:
  ClosedLoopGrid() {
    page.resize(500, 400);
    page.show();
    grid = new CGridCtrlCL;
    const int frame = grid->frameWidth();
    grid->Create16x9(&page, QRect(5, 5, 22 + 8 * 40 + 2 * frame, 16 * 20 + 2 * frame), 905);
    grid->SetGridOwner(&owner);
  }
  QPoint CellPoint(int row, int col) {
    QRect rect;
    grid->GetCellRectangle(row, col, rect);
    return rect.center();
  }
  void RightClick(int row, int col) {
    gridtest::SendMouse(grid->viewport(), QEvent::MouseButtonRelease, CellPoint(row, col), Qt::RightButton);
  }
  QWidget page;
  RecordingOwner owner;
  CGridCtrlCL* grid = nullptr;
};

TEST_F(ClosedLoopGrid, LayoutOfTheBins) {
  ASSERT_EQ(grid->GetRowTotal(), 16);
  ASSERT_EQ(grid->GetColumnTotal(), 9);
  EXPECT_EQ(grid->GetFixedColumnTotal(), 1);
  EXPECT_EQ(grid->GetFixedRowTotal(), 0);
  EXPECT_FALSE(grid->GetRowResize());
  EXPECT_FALSE(grid->GetTitleTips());
  EXPECT_EQ(grid->GetColumnSize(0), 22);
  for (int c = 1; c < 9; ++c) EXPECT_EQ(grid->GetColumnSize(c), 40);
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(grid->GetRowSize(r), 20);
    EXPECT_EQ(grid->GetCellText(r, 0), r % 2 == 0 ? "+" : "-");
    for (int c = 0; c < 9; ++c) {
      EXPECT_TRUE(grid->GetCellFormat(r, c) & DT_CENTER);
      EXPECT_EQ(grid->GetCellBackColor(r, c), c > 0 ? 0xC8C8C8u : kGridDefaultColor);
    }
  }
}

TEST_F(ClosedLoopGrid, BinsOfTheOperatingPoint) {
  struct BinCase {
    float value, range;
    int column, minusRow;
  };
  const BinCase cases[] = {
      {0, 8000, 1, 15},    {999, 8000, 1, 15},  {1000, 8000, 2, 13}, {7999, 8000, 8, 1},
      {12000, 8000, 8, 1}, {-300, 8000, 1, 15}, {5, 0, 8, 1},        {-5, 0, 1, 15},
  };
  for (const BinCase& c : cases) {
    EXPECT_EQ(CGridCtrlCL::BinColumn(c.value, c.range), c.column) << c.value << " of " << c.range;
    EXPECT_EQ(CGridCtrlCL::BinMinusRow(c.value, c.range), c.minusRow) << c.value << " of " << c.range;
  }
  // The marker sits halfway across the bin's column on the line between its
  // "+" and "-" rows: y = 0 between rows 14 and 15, the top bin between rows
  // 0 and 1.
  EXPECT_EQ(grid->MarkerPoint(1500, 0, 8000, 100), QPointF(22 + 40 + 20, 15 * 20));
  EXPECT_EQ(grid->MarkerPoint(0, 99, 8000, 100), QPointF(22 + 20, 20));
}

TEST_F(ClosedLoopGrid, BallAndBinLines) {
  QImage shot = grid->viewport()->grab().toImage();
  const QColor red(255, 0, 0);
  // A red line at the right edge of every bin column; under every row pair,
  // the plain grid line under the "+" rows.
  EXPECT_EQ(shot.pixelColor(22 + 40 - 1, 50), red);
  EXPECT_EQ(shot.pixelColor(22 + 3 * 40 - 1, 250), red);
  EXPECT_EQ(shot.pixelColor(80, 2 * 20 - 1), red);
  EXPECT_EQ(shot.pixelColor(80, 8 * 20 - 1), red);
  EXPECT_NE(shot.pixelColor(80, 20 - 1), red);
  EXPECT_EQ(shot.pixelColor(80, 30), QColor(200, 200, 200));

  const int paints = grid->GridPaintCount();
  grid->SetTracePoint(2500, 40, 8000, 100);  // column 3, rows 8 and 9 (bin 3)
  shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(grid->GridPaintCount(), paints);
  const QColor centre = shot.pixelColor(22 + 2 * 40 + 20, 9 * 20 - 1);
  EXPECT_GT(centre.red(), 230);
  EXPECT_LT(centre.blue(), 80);
  // The ball covers one column and the two rows of its bin.
  EXPECT_NE(shot.pixelColor(22 + 2 * 40 + 20, 8 * 20 + 5), QColor(200, 200, 200));
  EXPECT_EQ(shot.pixelColor(22 + 2 * 40 + 20, 6 * 20 + 5), QColor(200, 200, 200));
}

TEST_F(ClosedLoopGrid, RightClickAndPopup) {
  PopupRecorder popup(*grid);
  RightClick(4, 0);
  EXPECT_EQ(owner.notes, (Notes{{NM_RCLICK, 4, 0}}));
  EXPECT_EQ(popup.shown, 0);

  owner.notes.clear();
  grid->SetCellState(3, 3, kCellReadOnly);
  RightClick(3, 3);
  EXPECT_TRUE(owner.notes.empty());
  EXPECT_EQ(popup.shown, 0);

  RightClick(3, 4);
  ASSERT_EQ(popup.shown, 1);
  EXPECT_EQ(popup.Ids(), (std::vector<int>{ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_TABLE_CLEAR,
                                           ID_TABLE_FILL_ROW, ID_TABLE_FILL_SELECTION, ID_TABLE_OFFSET}));
  EXPECT_EQ(popup.Find(ID_TABLE_FILL_ROW)->text, "Fill Row Values");
  EXPECT_TRUE(popup.Find(ID_TABLE_FILL_SELECTION)->enabled);
  // A grid that edits nothing grays only the selection fill.
  grid->SetEditable(false);
  RightClick(3, 4);
  EXPECT_FALSE(popup.Find(ID_TABLE_FILL_SELECTION)->enabled);
  for (int id : {ID_TABLE_CLEAR, ID_TABLE_FILL_ROW, ID_TABLE_OFFSET}) EXPECT_TRUE(popup.Find(id)->enabled) << id;
}

TEST_F(ClosedLoopGrid, FillsAndClearWriteTwoDecimals) {
  grid->SetCellText(3, 1, "1");
  grid->SetCellText(3, 8, "8");
  grid->FillRow(3);  // nothing selected: between columns 1 and 8
  for (int c = 2; c <= 7; ++c) EXPECT_EQ(grid->GetCellText(3, c), orv::FormatC("%d.00", c)) << c;
  EXPECT_EQ(grid->GetCellText(3, 0), "-");
  EXPECT_EQ(owner.notes.size(), 6u);

  grid->SetCellText(0, 5, "0");
  grid->SetCellText(15, 5, "1.5");
  grid->FillColumn(5);
  EXPECT_EQ(grid->GetCellText(1, 5), "0.10");
  EXPECT_EQ(grid->GetCellText(14, 5), "1.40");

  owner.notes.clear();
  grid->m_fClearValue = -999;
  grid->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(grid->GetCellText(r, 0), r % 2 == 0 ? "+" : "-");
    for (int c = 1; c < 9; ++c) EXPECT_EQ(grid->GetCellText(r, c), "-999.00");
  }
  EXPECT_EQ(owner.notes.size(), 4u + 128u);
}

TEST_F(ClosedLoopGrid, TraceLineThroughTheBins) {
  const float xs[] = {500, 7500};
  const float ys[] = {10, 10};  // bin 0 of 100: on the line between rows 14 and 15
  grid->DrawTraceLine(xs, ys, 2, 8000, 100);
  const QImage shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(150, 15 * 20), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(150, 14 * 20 + 5), QColor(255, 255, 255));  // the prepared background
  EXPECT_NE(shot.pixelColor(10, 14 * 20 + 5), QColor(255, 255, 255));   // the labels keep theirs
}

}  // namespace
