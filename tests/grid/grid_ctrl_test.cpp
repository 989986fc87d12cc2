// The grid control's shape, cells and sizes.

#include <gtest/gtest.h>

#include "controls/grid/gridcellnumeric.h"
#include "controls/grid/gridctrl.h"
#include "grid_test_support.h"

namespace {

using gridtest::RecordingOwner;

// Drives a grid through its public calls and reads back cell objects, state words, texts and pixel
// sizes. Each test builds its own CGridCtrl, so no state passes from one to the next. The shape
// tests change the row, column and fixed totals and look at which cells exist and which state bits
// they carry. The cell tests follow attributes from a default cell, through a change of cell
// class, to the text displayed. The last test resizes the widget and expects column widths and
// scroll positions to follow.
TEST(GridShape, NewRowsGetCellsAndTheDefaultHeight) {
  CGridCtrl grid(0, 4);
  // Cleared first, so that the check after SetRowTotal passes only if the resize itself sets the
  // flag.
  grid.MarkModified(false);
  ASSERT_TRUE(grid.SetRowTotal(3));
  EXPECT_TRUE(grid.IsModified());
  const int height = grid.GetDefaultCell(false, false)->GetHeight();
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(grid.GetRowSize(r), height);
    for (int c = 0; c < 4; ++c) EXPECT_NE(grid.GetCellObject(r, c), nullptr) << r << "," << c;
  }
  EXPECT_EQ(grid.GetCellObject(3, 0), nullptr);
  EXPECT_EQ(grid.GetRowSize(3), -1);
  EXPECT_FALSE(grid.SetRowSize(0, -1));

  // Shrinking drops the cells, the selection of them and a focus among them.
  grid.SetSelectionRange(0, 0, 2, 3);
  grid.MoveFocus(2, 2);
  ASSERT_TRUE(grid.SetRowTotal(1));
  // The selection held 3 x 4 = 12 cells and only the 4 of row 0 remain. The focus sat in row 2,
  // which is gone, so it reads as the default CCellID.
  EXPECT_EQ(grid.GetSelectedCount(), 4);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_EQ(grid.GetCellObject(1, 0), nullptr);
}

TEST(GridShape, FixedRowsAndColumnsMarkTheirCells) {
  CGridCtrl grid(2, 3);
  // The colour is given while the cell is still an ordinary one; once the row is fixed, the cell
  // reads the default colour again.
  grid.SetCellBackColor(0, 1, orv::RGB(1, 2, 3));
  ASSERT_TRUE(grid.SetFixedRowTotal(4));  // grows the row total first
  EXPECT_EQ(grid.GetRowTotal(), 4);
  ASSERT_TRUE(grid.SetFixedColumnTotal(1));
  // The bits add up: 0x30 for a fixed row, 0x50 for a fixed column, and 0x30 | 0x50 = 0x70 where
  // the two cross.
  EXPECT_EQ(grid.GetCellState(0, 0), 0x70u);
  EXPECT_EQ(grid.GetCellState(0, 1), 0x30u);
  EXPECT_EQ(grid.GetCellState(3, 0), 0x70u);
  EXPECT_EQ(grid.GetCellBackColor(0, 1), kGridDefaultColor);  // fixed cells follow their default cell

  // Lowering the total has to take the row's bits off again: row 1 keeps only the 0x50 of its
  // fixed column.
  ASSERT_TRUE(grid.SetFixedRowTotal(1));
  EXPECT_EQ(grid.GetCellState(1, 0), 0x50u);
  EXPECT_EQ(grid.GetCellState(1, 1), 0u);
  // New cells are born with the bits of their place.
  ASSERT_TRUE(grid.SetColumnTotal(4));
  EXPECT_EQ(grid.GetCellState(0, 3), 0x30u);
  EXPECT_EQ(grid.GetCellState(2, 3), 0u);
  EXPECT_TRUE(grid.IsFixedCell(0, 3));
  EXPECT_FALSE(grid.IsFixedCell(1, 1));
}

TEST(GridCells, NewCellFollowsItsDefaultCell) {
  CGridCtrl grid(2, 2, 1, 0);
  CGridCellBase* cell = grid.GetCellObject(1, 0);
  ASSERT_NE(cell, nullptr);
  const CGridDefaultCell* def = grid.GetDefaultCell(false, false);
  EXPECT_EQ(cell->GetFormat(), 0x8824u);
  EXPECT_EQ(cell->GetMargin(), def->GetMargin());
  EXPECT_EQ(cell->GetText(), "");
  EXPECT_EQ(cell->GetDefaultCell(), def);
  EXPECT_EQ(grid.GetCellObject(0, 0)->GetDefaultCell(), grid.GetDefaultCell(true, false));

  // Default cells report read-only in their state word only, and keep no state or data.
  CGridDefaultCell* fixedDef = grid.GetDefaultCell(true, false);
  EXPECT_TRUE(fixedDef->GetState() & kCellReadOnly);
  EXPECT_FALSE(fixedDef->IsReadOnly());
  fixedDef->SetState(kCellSelected);
  fixedDef->SetData(42);
  EXPECT_EQ(fixedDef->GetState(), std::uint32_t(kCellReadOnly));
  EXPECT_EQ(fixedDef->GetData(), 0);

  // Template sizes come from the font: the width of " XXXXXXXXXXXX ".
  const QFontMetrics metrics(*def->GetFont());
  EXPECT_EQ(def->GetWidth(), metrics.horizontalAdvance(" XXXXXXXXXXXX "));
  // One and a half text lines in integer arithmetic: a font height of 15 gives 45 / 2 = 22.
  EXPECT_EQ(def->GetHeight(), metrics.height() * 3 / 2);
}

TEST(GridCells, TextAccessOutsideTheGridChangesNothingAndNothingNotifies) {
  RecordingOwner owner;
  CGridCtrl grid(2, 2);
  grid.SetGridOwner(&owner);
  grid.MarkModified(false);
  EXPECT_FALSE(grid.FormatCellText(2, 0, "%f", 1.0));
  EXPECT_FALSE(grid.SetCellText(-1, 0, "x"));
  EXPECT_EQ(grid.GetCellText(5, 5), "");
  EXPECT_FALSE(grid.IsModified());

  ASSERT_TRUE(grid.FormatCellText(1, 1, "%.2f", 3.14159));
  EXPECT_EQ(grid.GetCellText(1, 1), "3.14");
  EXPECT_TRUE(grid.GetCellState(1, 1) & kCellModified);
  EXPECT_TRUE(grid.IsModified());
  EXPECT_TRUE(owner.notes.empty());

  grid.MarkModified(false);
  EXPECT_FALSE(grid.GetCellState(1, 1) & kCellModified);
}

TEST(GridCells, ChangeCellClassKeepsAttributesWithExplicitFormatAndMargin) {
  CGridCtrl grid(2, 2);
  grid.SetCellText(1, 1, "5");
  grid.SetCellBackColor(1, 1, orv::RGB(200, 200, 200));
  // SetCellState replaces the whole word, so the modified bit left by SetCellText goes, and the
  // later check can demand exactly kCellReadOnly.
  grid.SetCellState(1, 1, kCellReadOnly);
  const std::uint32_t margin = grid.GetCellObject(1, 1)->GetMargin();

  EXPECT_FALSE(grid.ChangeCellClass(1, 1, CGridCellBase::Class()));  // not a concrete cell
  EXPECT_FALSE(grid.ChangeCellClass(2, 1, CGridCellNumeric::Class()));
  ASSERT_TRUE(grid.ChangeCellClass(1, 1, CGridCellNumeric::Class()));
  // The cell is fetched again because an object cannot change its class: a pointer taken before
  // the call would not reach the new cell.
  auto* cell = dynamic_cast<CGridCellNumeric*>(grid.GetCellObject(1, 1));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetText(), "5");
  EXPECT_EQ(cell->GetBackColor(), orv::RGB(200, 200, 200));
  EXPECT_EQ(cell->GetState(), std::uint32_t(kCellReadOnly));
  EXPECT_EQ(cell->GetDisplayText(), "");  // nothing shown until a value is set

  // The explicit values stay when the default cell changes.
  grid.GetDefaultCell(false, false)->SetFormat(DT_CENTER);
  grid.GetDefaultCell(false, false)->SetMargin(margin + 5);
  EXPECT_EQ(cell->GetFormat(), 0x8824u);
  EXPECT_EQ(cell->GetMargin(), margin);
  EXPECT_EQ(grid.GetCellObject(0, 0)->GetFormat(), 0x8824u);  // its own copy from creation
  // Unlike the format, the margin of an ordinary cell is still read through the default cell, so
  // the added 5 shows here.
  EXPECT_EQ(grid.GetCellObject(0, 0)->GetMargin(), margin + 5);

  cell->SetValue(12.345f, true);
  EXPECT_EQ(grid.GetCellText(1, 1), "12.345");
  EXPECT_EQ(cell->GetDisplayText(), "12.3");
  // A typed or pasted text changes the text alone.
  grid.SetCellText(1, 1, "99");
  EXPECT_EQ(cell->GetDisplayText(), "12.3");
  EXPECT_FLOAT_EQ(cell->GetValue(), 12.345f);
}

TEST(GridCells, FixedCellMeasuresOnePixelMore) {
  CGridCtrl grid(2, 2, 1, 0);
  grid.SetCellText(0, 0, "1234");
  grid.SetCellText(1, 0, "1234");
  const QSize fixed = grid.GetCellObject(0, 0)->MeasureCell();
  const QSize plain = grid.GetCellObject(1, 0)->MeasureCell();
  EXPECT_EQ(fixed, plain + QSize(1, 1));
  const int margin = static_cast<int>(grid.GetCellObject(1, 0)->GetMargin());
  const QFontMetrics metrics(*grid.GetCellObject(1, 0)->GetFont());
  // Text, a margin on both sides and one more pixel: with a text of 28 and a margin of 3 that is
  // 35, and 36 for the fixed cell.
  EXPECT_EQ(plain.width(), metrics.horizontalAdvance("1234") + 2 * margin + 1);

  ASSERT_TRUE(grid.FitColumnToText(0));
  EXPECT_EQ(grid.GetColumnSize(0), fixed.width());
  EXPECT_FALSE(grid.FitColumnToText(7));
}

// The widget's client area drives the layout: frame and scroll bars are
// taken off the window size.
TEST(GridWidget, StretchAndScrollFollowTheClientArea) {
  CGridCtrl grid(1, 3);
  for (int c = 0; c < 3; ++c) grid.SetColumnSize(c, 20);
  const int frame = grid.frameWidth();
  grid.resize(100 + 2 * frame, 60 + 2 * frame);
  // The columns take 3 x 20 = 60 of the 100 pixels. The other 40 are shared as 13 each, and the
  // odd pixel goes to the first column.
  grid.StretchColumnsToFit(true);
  EXPECT_EQ(grid.GetColumnSize(0), 34);
  EXPECT_EQ(grid.GetColumnSize(1), 33);
  EXPECT_EQ(grid.GetColumnSize(2), 33);

  CGridCtrl tall(30, 3, 1, 0);
  for (int r = 0; r < 30; ++r) tall.SetRowSize(r, 10);
  tall.resize(200, 100);
  // The grid is not shown here, and Qt holds back the resize event of a hidden widget, so the
  // scroll bars are updated by an explicit call. The rows need 300 pixels in a window 100 high,
  // and row 20 starts at 200.
  tall.UpdateScrollBars();
  EXPECT_FALSE(tall.IsCellShown(20, 0));
  tall.EnsureCellShown(20, 0);
  EXPECT_TRUE(tall.IsCellShown(20, 0));
  EXPECT_GT(tall.GetScrollPosition(Qt::Vertical), 0);
  EXPECT_EQ(tall.GetTopLeftScrolledCell().col, 0);
}

}  // namespace
