// The fixed-axis grid: creation, the axis row and label column kept out of
// focus and selection, header clicks, right clicks and popups, locating
// values among the axis texts, fills and clears, painting and trace lines.

#include <gtest/gtest.h>

#include <set>

#include "controls/grid/gridctrlfixedaxis.h"
#include "grid_input_support.h"
#include "grid_table_support.h"
#include "grid_test_support.h"
#include "platform/core/numbers.h"
#include "platform/qt/qtcolors.h"

namespace {

using gridtest::Note;
using gridtest::PopupRecorder;
using gridtest::RecordingOwner;
using gridtest::SendMouse;
using Notes = std::vector<Note>;

// Exercises the fixed-axis grid from creation to painting, largely through mouse and key events.
// AxisGrid opens the auto-scroll handler and the trace point's coordinates to the tests. The
// fixture's page carries the grids, and Table and Square give them whole-pixel cells, so expected
// positions can be worked out from row and column numbers. The last row is the axis and, in
// labelled grids, column 0 holds the labels; both must stay out of focus and selection while the
// value cells are selected, filled and cleared. Edits and header clicks are read from the owner's
// notes, menus from a PopupRecorder.
class AxisGrid : public CGridCtrlFixedAxis {
 public:
  using CGridCtrlFixedAxis::OnAutoScrollTimer;
  float TraceX() const { return m_fTraceX; }
  float TraceY() const { return m_fTraceY; }
};

class FixedAxisGrid : public ::testing::Test {
 protected:
  FixedAxisGrid() {
    // Large enough for the bigger grid, 17 x 30 = 510 by 17 x 20 = 340 plus its frame, so no cell
    // a test clicks on is cut off by the page.
    page.resize(700, 500);
    page.show();
  }
  // A 2 x 16 table: columns 30 wide, rows 25 high, axis 0, 100, ... 1500.
  AxisGrid* Table() {
    auto* grid = new AxisGrid;
    const int frame = grid->frameWidth();
    // The frame is added on both sides, which leaves a viewport of exactly 480 x 50. Without it
    // the columns would not come out at 30, and the pixel positions expected below would be off.
    grid->CreateTable(&page, QRect(0, 0, 16 * 30 + 2 * frame, 2 * 25 + 2 * frame), 2, 16, 906);
    grid->SetGridOwner(&owner);
    for (int c = 0; c < 16; ++c) grid->FormatCellText(1, c, "%d", c * 100);
    return grid;
  }
  // A labelled 17 x 17 table: columns 30 wide, rows 20 high; the axis row
  // holds 0, 1000, ... 15000 in columns 1 to 16, the labels 0, 10, ... 150
  // from the bottom value row up.
  AxisGrid* Square() {
    auto* grid = new AxisGrid;
    const int frame = grid->frameWidth();
    grid->CreateSquare(&page, QRect(0, 0, 17 * 30 + 2 * frame, 17 * 20 + 2 * frame), 16, 907, 14);
    grid->SetGridOwner(&owner);
    for (int i = 0; i < 16; ++i) {
      // Columns count up from 1 while the labels climb from row 15: i = 3 puts 3000 in column 4
      // and 30 in row 12.
      grid->FormatCellText(16, i + 1, "%d", i * 1000);
      grid->FormatCellText(15 - i, 0, "%d", i * 10);
    }
    return grid;
  }
  // The point goes into events sent to the viewport, so the cell rectangle has to be in viewport
  // coordinates.
  static QPoint CellPoint(CGridCtrl* grid, int row, int col) {
    QRect rect;
    grid->GetCellRectangle(row, col, rect);
    return rect.center();
  }
  // Returned as a set, so that a comparison does not depend on the order in which the grid lists
  // its cells.
  static std::set<CCellID> Selected(const CGridCtrl* grid) {
    const std::vector<CCellID> cells = grid->GetSelectedCells();
    return {cells.begin(), cells.end()};
  }
  // Both corners are included: Block(0, 5, 0, 8) is four cells.
  static std::set<CCellID> Block(int r0, int c0, int r1, int c1) {
    std::set<CCellID> cells;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) cells.insert(CCellID(r, c));
    return cells;
  }
  QWidget page;
  RecordingOwner owner;
};

TEST_F(FixedAxisGrid, CreationVariants) {
  struct Variant {
    const char* name;
    // Wraps creation calls with different parameters, so that all variants go through the same
    // checks.
    std::function<bool(CGridCtrlFixedAxis&)> create;
    int rows, cols, labels;
    bool headerFont;
  };
  const QRect rect(0, 0, 400, 300);
  const Variant variants[] = {
      {"square", [&](CGridCtrlFixedAxis& g) { return g.CreateSquare(&page, rect, 6, 907, 12); }, 7, 7, 1, true},
      {"9x17", [&](CGridCtrlFixedAxis& g) { return g.Create9x17(&page, rect, 907); }, 9, 17, 1, false},
      {"table", [&](CGridCtrlFixedAxis& g) { return g.CreateTable(&page, rect, 3, 16, 907); }, 3, 16, 0, false},
  };
  for (const Variant& v : variants) {
    CGridCtrlFixedAxis grid;
    ASSERT_TRUE(v.create(grid)) << v.name;
    EXPECT_EQ(grid.GetRowTotal(), v.rows) << v.name;
    EXPECT_EQ(grid.GetColumnTotal(), v.cols) << v.name;
    EXPECT_EQ(grid.GetFixedColumnTotal(), v.labels) << v.name;
    // The axis row is not counted as a fixed row. Its cells are marked by state bits instead, and
    // IsFixedCell still answers true for them.
    EXPECT_EQ(grid.GetFixedRowTotal(), 0);
    EXPECT_EQ(grid.AxisRow(), v.rows - 1);
    EXPECT_FALSE(grid.GetRowResize());
    EXPECT_FALSE(grid.GetTitleTips());
    // The cells are sized to use up the client area exactly, with no strip left over at the right
    // or the bottom.
    EXPECT_EQ(grid.GetTotalWidth(), grid.viewport()->width()) << v.name;
    EXPECT_EQ(grid.GetTotalHeight(), grid.viewport()->height()) << v.name;
    for (int r = 0; r < v.rows; ++r)
      for (int c = 0; c < v.cols; ++c) {
        const bool axis = r == v.rows - 1;
        // The corner of a labelled grid counts as axis, not as label, and so takes the axis bits
        // below.
        const bool value = !axis && c >= v.labels;
        EXPECT_TRUE(grid.GetCellFormat(r, c) & DT_CENTER);
        EXPECT_EQ(grid.GetCellBackColor(r, c), value ? 0xC8C8C8u : kGridDefaultColor) << v.name << r << "," << c;
        // Of the three bits in 0x38 an axis cell has all, a label only kCellFixed and a value cell
        // none. The 0x40 that a fixed column adds lies outside the mask.
        EXPECT_EQ(grid.GetCellState(r, c) & 0x38u, axis ? 0x38u : (c < v.labels ? kCellFixed : 0u)) << v.name;
        EXPECT_EQ(grid.IsFixedCell(r, c), !value);
      }
    const int valueFont = grid.GetDefaultCell(false, false)->GetFont()->pixelSize();
    // Comparing the equality with the flag tests both ways: the header font must match the value
    // font in the square and must differ in the other two.
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetFont()->pixelSize() == valueFont, v.headerFont) << v.name;
    EXPECT_EQ(grid.GetDefaultCell(false, true)->GetFont()->pixelSize() == valueFont, v.headerFont) << v.name;
    grid.setParent(nullptr);
  }
}

TEST_F(FixedAxisGrid, AxisCellClickSelectsTheValuesAbove) {
  AxisGrid* grid = Table();
  gridtest::Click(grid->viewport(), CellPoint(grid, 1, 5));
  // The table has a single value row, so the column above the axis cell is one cell. The header
  // click selects it without placing a focus.
  EXPECT_EQ(Selected(grid), Block(0, 5, 0, 5));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(-1, -1));
  // Dragging along the axis row takes the columns passed.
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, CellPoint(grid, 1, 5));
  SendMouse(grid->viewport(), QEvent::MouseMove, CellPoint(grid, 1, 8));
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, CellPoint(grid, 1, 8));
  EXPECT_EQ(Selected(grid), Block(0, 5, 0, 8));

  PopupRecorder popup(*grid);
  // The release of the right button is enough to bring up the menu; no press comes before it.
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, CellPoint(grid, 0, 6), Qt::RightButton);
  // A grid without labels offers the row fill only. The labelled one in RightClicks adds the fills
  // for a column and for the selection.
  EXPECT_EQ(popup.Ids(), (std::vector<int>{ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_TABLE_CLEAR,
                                           ID_TABLE_FILL_ROW, ID_TABLE_OFFSET}));
  EXPECT_EQ(popup.Find(ID_TABLE_FILL_ROW)->text, "Fill Row Values");
  EXPECT_TRUE(popup.Find(ID_TABLE_CLEAR)->enabled);
}

TEST_F(FixedAxisGrid, LabelledHeaderClicks) {
  AxisGrid* grid = Square();
  gridtest::Click(grid->viewport(), CellPoint(grid, 16, 0));  // the corner: every value cell
  EXPECT_EQ(Selected(grid), Block(0, 1, 15, 16));
  gridtest::Click(grid->viewport(), CellPoint(grid, 3, 0));  // a label: its row
  EXPECT_EQ(Selected(grid), Block(3, 1, 3, 16));
  gridtest::Click(grid->viewport(), CellPoint(grid, 16, 2));  // an axis cell: its column
  EXPECT_EQ(Selected(grid), Block(0, 2, 15, 2));
}

TEST_F(FixedAxisGrid, RightClicks) {
  AxisGrid* grid = Square();
  PopupRecorder popup(*grid);
  auto rightClick = [&](int row, int col) {
    SendMouse(grid->viewport(), QEvent::MouseButtonRelease, CellPoint(grid, row, col), Qt::RightButton);
  };
  rightClick(16, 4);
  rightClick(2, 0);
  // A right click on the axis row or on a label is passed to the owner with its cell.
  EXPECT_EQ(owner.notes, (Notes{{NM_RCLICK, 16, 4}, {NM_RCLICK, 2, 0}}));
  owner.notes.clear();
  grid->SetCellState(5, 5, kCellReadOnly);
  rightClick(5, 5);
  EXPECT_TRUE(owner.notes.empty());
  // The count covers the two header clicks as well: neither they nor the read-only cell opened a
  // menu.
  EXPECT_EQ(popup.shown, 0);

  rightClick(5, 6);
  ASSERT_EQ(popup.shown, 1);
  EXPECT_EQ(popup.Ids(), (std::vector<int>{ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_TABLE_CLEAR,
                                           ID_TABLE_FILL_ROW, ID_TABLE_FILL_COLUMN, ID_TABLE_FILL_SELECTION,
                                           ID_TABLE_OFFSET}));
  EXPECT_EQ(popup.Find(ID_TABLE_FILL_ROW)->text, "Fill Row Values");
  EXPECT_EQ(popup.Find(ID_TABLE_FILL_COLUMN)->text, "Fill Column Values");
  EXPECT_TRUE(popup.Find(ID_TABLE_FILL_SELECTION)->enabled);
}

TEST_F(FixedAxisGrid, FocusSelectionAndKeysStayOnTheValues) {
  gridtest::GridWindow win(Square());
  auto* grid = static_cast<AxisGrid*>(win.grid);
  grid->SetGridOwner(&owner);
  // SendKey names no target, so the grid has to be in an active window for the keys to reach it.
  win.Activate();
  grid->MoveFocus(16, 0);
  // The corner (16, 0) lies on the axis row and in the label column, so the focus is moved in both
  // directions, to row 15 and column 1.
  EXPECT_EQ(grid->GetFocusCell(), CCellID(15, 1));
  grid->SetSelectionRange(10, 0, 16, 3);
  // Rows 10 to 16 are cut to 10 to 15, and columns 0 to 3 to 1 to 3.
  EXPECT_EQ(Selected(grid), Block(10, 1, 15, 3));
  gridtest::SendKey(Qt::Key_Down);
  gridtest::SendKey(Qt::Key_Left);
  // Down would lead onto the axis row and Left into the labels, so neither key moves the focus.
  EXPECT_EQ(grid->GetFocusCell(), CCellID(15, 1));
  gridtest::SendKey(Qt::Key_Up);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(14, 1));
  // The grid is taken out of its window and deleted here, while the window and the owner it points
  // to still exist.
  win.grid->setParent(nullptr);
  delete win.grid;
}

TEST_F(FixedAxisGrid, DraggingPastTheAxisRowStopsAtTheLastValueRow) {
  AxisGrid* grid = Square();
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, CellPoint(grid, 12, 5));
  SendMouse(grid->viewport(), QEvent::MouseMove, CellPoint(grid, 16, 5));
  // Reaching the axis row does not extend the selection by itself; it starts the auto-scrolling,
  // and the rows follow with its ticks.
  EXPECT_EQ(Selected(grid), Block(12, 5, 12, 5));
  EXPECT_TRUE(grid->IsAutoScrolling());
  // The pointer leaves the grid downwards.
  SendMouse(grid->viewport(), QEvent::MouseMove, QPoint(CellPoint(grid, 16, 6).x(), grid->viewport()->height() + 20));
  // The timer's handler is called directly, so the test does not wait for real time. After two
  // ticks the selection ends at row 15 and has followed the pointer sideways to column 6.
  grid->OnAutoScrollTimer();
  grid->OnAutoScrollTimer();
  EXPECT_EQ(Selected(grid), Block(12, 5, 15, 6));
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, QPoint(0, 0));
}

TEST_F(FixedAxisGrid, LensLocatedAmongTheAxisTexts) {
  AxisGrid* square = Square();
  // Column c's centre is 30c + 15; value row r's centre is 20r + 10.
  struct LocateCase {
    // The point to locate, in the units of the axis and the labels, followed by the pixel position
    // expected for it.
    float x, y;
    float px, py;
  };
  // 4000 stands in column 5, centre 165, and 5000 in column 6, centre 195, so 4500 falls at 180.
  // The labels 30 and 40 have their centres at 250 and 230, so 35 falls at 240.
  const LocateCase cases[] = {
      {4000, 30, 5 * 30 + 15, 12 * 20 + 10},   // on the texts of column 5 and row 12
      {-100, -5, 1 * 30 + 15, 15 * 20 + 10},   // below both: column 1, the bottom value row
      {99999, 999, 16 * 30 + 15, 10},          // above both: the last column, row 0
      {4500, 35, 5 * 30 + 30, 12 * 20},        // halfway
  };
  for (const LocateCase& c : cases) {
    square->SetTracePoint(c.x, c.y);
    EXPECT_FLOAT_EQ(square->TraceX(), c.px) << c.x;
    EXPECT_FLOAT_EQ(square->TraceY(), c.py) << c.y;
  }
  EXPECT_TRUE(square->IsTracePointShown());
  // Texts that are no numbers count as 0.
  square->SetCellText(16, 1, "abc");
  square->SetTracePoint(0, 0);
  // The text in column 1 was 0 before, so reading "abc" as 0 leaves the point on that column's
  // centre, 45.
  EXPECT_FLOAT_EQ(square->TraceX(), 1 * 30 + 15);

  AxisGrid* table = Table();
  table->SetTracePointRows(-5, 7, nullptr);
  EXPECT_FLOAT_EQ(table->TraceX(), 15);
  // The row is 25 high, and 25 / 2 is 12 in integers. No row values are needed here: the null
  // pointer goes with a single value row.
  EXPECT_FLOAT_EQ(table->TraceY(), 12);  // the centre of the only value row
  table->SetTracePointRows(250, 7, nullptr);
  // 200 has its centre at 75 and 300 at 105, so 250 lies halfway, at 90.
  EXPECT_FLOAT_EQ(table->TraceX(), 90);  // between columns 2 and 3
}

TEST_F(FixedAxisGrid, LensOnTheRowsOfThePageAxis) {
  auto* grid = new AxisGrid;
  const int frame = grid->frameWidth();
  grid->CreateTable(&page, QRect(0, 0, 4 * 30 + 2 * frame, 4 * 20 + 2 * frame), 4, 4, 908);
  for (int c = 0; c < 4; ++c) grid->FormatCellText(3, c, "%d", c);
  // The values run from the bottom row up: 0 belongs to row 2, and the two 100s to rows 1 and 0.
  const float rows[] = {0, 100, 100};  // equal neighbours
  EXPECT_FLOAT_EQ(grid->RowValueToY(rows, 50), 40);  // between rows 2 (50) and 1 (30)
  // The gap between the equal values has no width, and interpolating across it would divide by
  // zero, so 100 has to settle on row 1, centre 30. A value above them all stops at row 0, centre
  // 10.
  EXPECT_FLOAT_EQ(grid->RowValueToY(rows, 100), 30);
  EXPECT_FLOAT_EQ(grid->RowValueToY(rows, 500), 10);
}

TEST_F(FixedAxisGrid, LabelledClearKeepsTheAxisAndTheLabels) {
  AxisGrid* grid = Square();
  grid->m_fClearValue = -40;
  grid->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(grid->GetCellText(16, i + 1), orv::FormatC("%d", i * 1000));
    EXPECT_EQ(grid->GetCellText(15 - i, 0), orv::FormatC("%d", i * 10));
    for (int c = 1; c < 17; ++c) EXPECT_EQ(grid->GetCellText(i, c), "-40.00");
  }
  // The value cells are 16 x 16 = 256, and four further notes come with them. The third note
  // already names (0, 1), the first value cell.
  EXPECT_EQ(owner.notes.size(), 4u + 256u);
  EXPECT_EQ(owner.notes[2], (Note{GVN_CELLEDITED, 0, 1}));
}

TEST_F(FixedAxisGrid, UnlabelledClearAndFills) {
  auto* grid = new AxisGrid;
  grid->CreateTable(&page, QRect(0, 0, 300, 200), 5, 5, 909);
  grid->SetGridOwner(&owner);
  for (int c = 0; c < 5; ++c) grid->FormatCellText(4, c, "%d", c * 10);
  grid->m_fClearValue = 0.5f;
  grid->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_EQ(grid->GetCellText(r, c), "0.50");
    EXPECT_EQ(grid->GetCellText(4, c), orv::FormatC("%d", c * 10));
  }
  // The row fill from column 0 in "%f"; the column fill over the value rows.
  grid->SetCellText(1, 0, "0");
  grid->SetCellText(1, 4, "1");
  // The command carries no row number, so the selected cell tells it to fill row 1.
  grid->SetSelectionRange(1, 2, 1, 2);
  grid->OnTablePopupCommand(ID_TABLE_FILL_ROW);
  // From 0 in column 0 to 1 in column 4 each step is 0.25, which makes 0.5 in column 2.
  EXPECT_EQ(grid->GetCellText(1, 2), "0.500000");
  grid->SetCellText(0, 3, "3");
  grid->SetCellText(3, 3, "0");
  grid->FillColumn(3);
  // The ends are 3 in row 0 and 0 in row 3, so each row down loses 1. The axis row below them is
  // not an end of the fill and keeps its 30.
  EXPECT_EQ(grid->GetCellText(1, 3), "2.00");
  EXPECT_EQ(grid->GetCellText(2, 3), "1.00");
  EXPECT_EQ(grid->GetCellText(4, 3), "30");

  // The labelled row fill keeps the label column out and writes "%.2f".
  AxisGrid* square = Square();
  square->SetCellText(4, 1, "1");
  square->SetCellText(4, 16, "4");
  square->FillRowLabeled(4);
  // Fifteen steps lead from 1 in column 1 to 4 in column 16, so each adds 0.2. Starting from the
  // label, 110, would give quite different values.
  EXPECT_EQ(square->GetCellText(4, 2), "1.20");
  EXPECT_EQ(square->GetCellText(4, 0), "110");
}

TEST_F(FixedAxisGrid, AxisRowIsDrawnAsAHeaderAndTheTraceLineStaysAboveIt) {
  AxisGrid* grid = Square();
  QImage shot = grid->viewport()->grab().toImage();
  const QColor header = orv::FromColorRef(grid->GetDefaultCell(true, false)->GetBackColor());
  // Most of an axis cell (inside its edges, around its label) has the header's colour.
  auto mostlyHeader = [&](const QImage& image) {
    // Cell (16, 5) less two pixels on each side is 26 x 16 = 416 pixels, of which more than 208
    // must have the header's colour. The label's text takes up some of the rest.
    const QRect inside(5 * 30 + 2, 16 * 20 + 2, 26, 16);
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) n += image.pixelColor(x, y) == header ? 1 : 0;
    return n * 2 > inside.width() * inside.height();
  };
  EXPECT_TRUE(mostlyHeader(shot));
  // The value cells were given no text, so the centre pixel shows the plain background.
  EXPECT_EQ(shot.pixelColor(5 * 30 + 15, 3 * 20 + 10), QColor(200, 200, 200));

  const float xAxis[16] = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000,
                           8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000};
  const float yAxis[16] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  const float xs[] = {0, 15000};
  const float ys[] = {75, 75};  // halfway between rows 8 (170) and 7 (150)
  // Two points with the same y value make a level line at 160, from the centre of column 1 at 45
  // to that of column 16 at 495, so x = 200 lies on it.
  grid->DrawTraceLineLabeled(xAxis, yAxis, xs, ys, 2);
  shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(200, 160), QColor(0, 255, 0));
  // Five pixels below the line the value area is white, no longer the grey of the first picture,
  // while the axis row and the labels keep their colours.
  EXPECT_EQ(shot.pixelColor(200, 165), QColor(255, 255, 255));
  EXPECT_TRUE(mostlyHeader(shot));
  EXPECT_NE(shot.pixelColor(10, 165), QColor(255, 255, 255));  // the labels keep theirs
}

}  // namespace
