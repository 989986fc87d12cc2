// The map table grid: its creation variants, placing values between cell
// centres, axis editing, fills and clear, the popup variants, the lens and
// the trace line.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <limits>

#include "controls/grid/gridctrl3d.h"
#include "grid_input_support.h"
#include "grid_table_support.h"
#include "grid_test_support.h"

namespace {

using gridtest::Note;
using gridtest::PopupRecorder;
using gridtest::RecordingOwner;
using Notes = std::vector<Note>;

// Grids are created as children of `page`, which deletes those a test leaves behind. `owner`
// collects the notes of the grids it is set on.
class MapGrid : public ::testing::Test {
 protected:
  MapGrid() {
    page.resize(700, 500);
    page.show();
  }
  // A grid on the page with every column `w` and every row `h` pixels.
  CGridCtrl3D* Sized(CGridCtrl3D* grid, int w, int h) {
    // Creation stretches the cells over the client area; setting the sizes afterwards gives the
    // round pixel positions the tests calculate with.
    for (int c = 0; c < grid->GetColumnTotal(); ++c) grid->SetColumnSize(c, w);
    for (int r = 0; r < grid->GetRowTotal(); ++r) grid->SetRowSize(r, h);
    grid->SetGridOwner(&owner);
    return grid;
  }
  CGridCtrl3D* Map(int rows, int cols, int w = 40, int h = 30) {
    auto* grid = new CGridCtrl3D;
    // The frame is added on both sides so that the drawing area is exactly cols * w by rows * h.
    // Cell (0, 0) then starts at (0, 0) and no scrolling is needed.
    grid->CreateTable(&page, QRect(0, 0, cols * w + 2 * grid->frameWidth(), rows * h + 2 * grid->frameWidth()), rows,
                      cols, 900, 14);
    return Sized(grid, w, h);
  }
  // Fills the cells row by row from the top left. In a grid of 4 columns, text number 5 (counted
  // from 0) goes to row 5 / 4 = 1, column 5 % 4 = 1.
  void Texts(CGridCtrl3D* grid, std::initializer_list<const char*> texts) {
    int i = 0;
    for (const char* t : texts) {
      grid->SetCellText(i / grid->GetColumnTotal(), i % grid->GetColumnTotal(), t);
      ++i;
    }
  }
  QWidget page;
  RecordingOwner owner;
};

TEST_F(MapGrid, CreationVariants) {
  struct Variant {
    const char* name;
    std::function<bool(CGridCtrl3D&)> create;
    int rows, cols;
    orv::COLORREF back;
    // When false, `text` is not used and the cells must report kGridDefaultColor, which means no
    // colour of their own.
    bool hasText;
    orv::COLORREF text;
    bool valueRow;
  };
  // 320 does not divide evenly by 6 or 31, yet the stretched columns must add up to exactly the
  // width of the viewport.
  const QRect rect(10, 20, 320, 96);
  const Variant variants[] = {
      {"square", [&](CGridCtrl3D& g) { return g.CreateSquare(&page, rect, 6, 901, 14); }, 6, 6, 0xC8C8C8, false, 0, false},
      {"table", [&](CGridCtrl3D& g) { return g.CreateTable(&page, rect, 3, 5, 901, 14); }, 3, 5, 0xC8C8C8, false, 0, false},
      {"row16", [&](CGridCtrl3D& g) { return g.CreateRow16(&page, rect, 901); }, 1, 16, 0xFFFFFF, true, 0x000000, true},
      {"row", [&](CGridCtrl3D& g) { return g.CreateRow(&page, rect, 31, 901, 12); }, 1, 31, 0xF47C28, true, 0x14FFFF, false},
      {"column", [&](CGridCtrl3D& g) { return g.CreateColumn(&page, rect, 8, 901, 14); }, 8, 1, 0xF47C28, true, 0x14FFFF, false},
  };
  for (const Variant& v : variants) {
    auto* grid = new CGridCtrl3D;
    ASSERT_TRUE(v.create(*grid)) << v.name;
    EXPECT_EQ(grid->parentWidget(), &page);
    EXPECT_EQ(grid->geometry(), rect);
    EXPECT_EQ(grid->GetControlId(), 901);
    EXPECT_EQ(grid->GetRowTotal(), v.rows) << v.name;
    EXPECT_EQ(grid->GetColumnTotal(), v.cols) << v.name;
    EXPECT_EQ(grid->GetFixedRowTotal() + grid->GetFixedColumnTotal(), 0);
    // Being one row high does not make a value row: the 31-column axis row is not one, the
    // 16-column row is.
    EXPECT_EQ(grid->IsValueRow(), v.valueRow) << v.name;
    EXPECT_FALSE(grid->GetTitleTips());
    // Stretched over the client area.
    EXPECT_EQ(grid->GetTotalWidth(), grid->viewport()->width()) << v.name;
    EXPECT_EQ(grid->GetTotalHeight(), grid->viewport()->height()) << v.name;
    for (int r = 0; r < v.rows; ++r)
      for (int c = 0; c < v.cols; ++c) {
        // Tests the one bit, since a cell's format may hold other flags as well.
        EXPECT_TRUE(grid->GetCellFormat(r, c) & DT_CENTER);
        EXPECT_EQ(grid->GetCellBackColor(r, c), v.back) << v.name;
        EXPECT_EQ(grid->GetCellTextColor(r, c), v.hasText ? v.text : kGridDefaultColor) << v.name;
      }
    EXPECT_EQ(grid->GetDefaultCell(false, false)->GetFont()->family(), "Arial");
    // Deleting the grid also takes it off the page, so the variants do not pile up there.
    delete grid;
  }
}

TEST_F(MapGrid, PopupVariants) {
  gridtest::TestClipboard clipboard;
  clipboard.SetText("1");
  const int undo = ID_EDIT_UNDO, cut = ID_EDIT_CUT, copy = ID_EDIT_COPY, paste = ID_EDIT_PASTE;
  struct Variant {
    const char* name;
    std::function<bool(CGridCtrl3D&)> create;
    // The expected items in menu order. The whole list is compared, so an extra, missing or moved
    // item fails.
    std::vector<int> ids;
  };
  const QRect rect(0, 0, 320, 200);
  const Variant variants[] = {
      {"axis row", [&](CGridCtrl3D& g) { return g.CreateRow(&page, rect, 6, 902, 14); },
       {undo, cut, copy, paste, ID_TABLE_FILL_ROW, ID_TABLE_OFFSET}},
      {"value row", [&](CGridCtrl3D& g) { return g.CreateRow16(&page, rect, 902); },
       {undo, cut, copy, paste, ID_TABLE_CLEAR, ID_TABLE_FILL_ROW, ID_TABLE_OFFSET}},
      {"axis column", [&](CGridCtrl3D& g) { return g.CreateColumn(&page, rect, 6, 902, 14); },
       {undo, cut, copy, paste, ID_TABLE_FILL_COLUMN, ID_TABLE_OFFSET}},
      {"map", [&](CGridCtrl3D& g) { return g.CreateSquare(&page, rect, 6, 902, 14); },
       {undo, cut, copy, paste, ID_TABLE_CLEAR, ID_TABLE_FILL_ROW, ID_TABLE_FILL_COLUMN, ID_TABLE_FILL_SELECTION,
        ID_TABLE_OFFSET}},
  };
  for (const Variant& v : variants) {
    // Lives on the stack and ends with the loop turn, although creation makes it a child of the
    // page.
    CGridCtrl3D grid;
    ASSERT_TRUE(v.create(grid));
    clipboard.Attach(grid);
    PopupRecorder popup(grid);
    // A single selected cell is what keeps the selection fill disabled in the check below.
    grid.SetSelectionRange(0, 0, 0, 0);
    QRect cell;
    grid.GetCellRectangle(0, 0, cell);
    grid.setParent(nullptr);  // the fixture's page does not own it
    // Detaching a widget from its parent hides it, but sendEvent delivers straight to the
    // viewport, so the popup is still asked for.
    gridtest::SendMouse(grid.viewport(), QEvent::MouseButtonRelease, cell.center(), Qt::RightButton);
    EXPECT_EQ(popup.Ids(), v.ids) << v.name;
    for (const gridtest::PopupItem& item : popup.items) {
      if (item.id == ID_TABLE_FILL_ROW) {
        EXPECT_EQ(item.text, "Fill Row Values");
      } else if (item.id == ID_TABLE_FILL_COLUMN) {
        EXPECT_EQ(item.text, "Fill Column Values");
      }
      // One cell selected: the selection fill waits for a second one.
      if (item.id >= ID_TABLE_CLEAR && item.id <= ID_TABLE_OFFSET) {
        EXPECT_EQ(item.enabled, item.id != ID_TABLE_FILL_SELECTION) << v.name << " " << item.id;
      }
    }
  }
}

TEST_F(MapGrid, PopupOnAReadOnlyCellGraysTheTableItems) {
  CGridCtrl3D* grid = Map(4, 4);
  PopupRecorder popup(*grid);
  grid->SetCellState(1, 1, kCellReadOnly);
  // The selection holds the read-only cell and three writable ones. The same selection gives gray
  // items over (1, 1) and enabled ones over (2, 2), so the cell under the mouse decides.
  grid->SetSelectionRange(1, 1, 2, 2);
  QRect cell;
  grid->GetCellRectangle(1, 1, cell);
  gridtest::SendMouse(grid->viewport(), QEvent::MouseButtonRelease, cell.center(), Qt::RightButton);
  ASSERT_EQ(popup.shown, 1);  // read-only cells get the popup as well
  for (int id = ID_TABLE_CLEAR; id <= ID_TABLE_OFFSET; ++id) EXPECT_FALSE(popup.Find(id)->enabled) << id;
  grid->GetCellRectangle(2, 2, cell);
  gridtest::SendMouse(grid->viewport(), QEvent::MouseButtonRelease, cell.center(), Qt::RightButton);
  for (int id = ID_TABLE_CLEAR; id <= ID_TABLE_OFFSET; ++id) EXPECT_TRUE(popup.Find(id)->enabled) << id;
}

TEST_F(MapGrid, ValuesBetweenCellCentres) {
  // Columns 40 wide (centres 20, 60, 100, 140), rows 30 high (centres 15,
  // 45, 75, 105); breakpoint 0 of the row axis is the bottom row.
  CGridCtrl3D* grid = Map(4, 4);
  const float axis[] = {0, 1000, 2000, 3000};
  struct PlaceCase {
    float value;
    float x, y;
  };
  // Halfway between two breakpoints is halfway between their centres: 500 gives x = 20 + 0.5 * 40
  // = 40 and y = 105 - 0.5 * 30 = 90. Values outside the axis, -10 and 7000, are held at the first
  // and last centre.
  const PlaceCase cases[] = {{-10, 20, 105}, {0, 20, 105}, {500, 40, 90}, {2500, 120, 30}, {3000, 140, 15}, {7000, 140, 15}};
  for (const PlaceCase& c : cases) {
    EXPECT_FLOAT_EQ(grid->ColumnValueToX(axis, c.value, 4), c.x) << c.value;
    EXPECT_FLOAT_EQ(grid->RowValueToY(axis, c.value, 4), c.y) << c.value;
  }
  // No row axis: the centre line of row 0. Equal breakpoints give a centre.
  EXPECT_FLOAT_EQ(grid->RowValueToY(nullptr, 2000, 4), 15);
  // Equal breakpoints leave no span to divide by; the answer is the centre of breakpoint 0, column
  // 0 on one axis and the bottom row on the other.
  const float flat[] = {0, 0, 0, 0};
  EXPECT_FLOAT_EQ(grid->ColumnValueToX(flat, 0, 4), 20);
  EXPECT_FLOAT_EQ(grid->RowValueToY(flat, 0, 4), 105);
  // A count beyond the grid reads no column that is not there.
  const float sixteen[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // Breakpoint 12 would be column 12 of a grid with 4 columns, so the answer stops at the centre
  // of column 3. Without an axis it is column 0.
  EXPECT_FLOAT_EQ(grid->ColumnValueToX(sixteen, 12, 16), 140);
  EXPECT_FLOAT_EQ(grid->ColumnValueToX(nullptr, 12, 16), 20);
}

TEST_F(MapGrid, ColumnAxisEditRewritesTheBreakpointsItMoves) {
  auto* grid = new CGridCtrl3D;
  grid->CreateRow(&page, QRect(0, 0, 400, 30), 4, 903, 14);
  grid->SetGridOwner(&owner);
  // `typed` is the value asked for and `answer` what the call returns after holding it to the
  // limits. The format "%.2f" shows which cells were rewritten: "3000.00" was written by the call,
  // "3000" was not touched.
  struct EditCase {
    int index;
    float typed;
    float answer;
    std::vector<const char*> cells;  // after the call; the caller writes the edited cell
  };
  // 2500 passes breakpoint 2, which moves halfway to the last one: (2500 + 3000) / 2 = 2750. 4000
  // passes the last one too, so the run ends at the limit: (4000 + 15000) / 2 = 9500. Typing 500
  // at the end spreads the earlier ones from 0 in steps of 500 / 3 = 166.67. 20000 is cut to 15000
  // and disturbs nothing.
  const EditCase cases[] = {
      {1, 2500, 2500, {"0", "1000", "2750.00", "3000.00"}},
      {1, 4000, 4000, {"0", "1000", "9500.00", "15000.00"}},
      {3, 500, 500, {"0.00", "166.67", "333.33", "3000"}},
      {3, 20000, 15000, {"0", "1000", "2000", "3000"}},
  };
  for (const EditCase& c : cases) {
    // Axis and texts are set anew for each case, as the call before may have rewritten cells.
    float axis[] = {0, 1000, 2000, 3000};
    Texts(grid, {"0", "1000", "2000", "3000"});
    EXPECT_FLOAT_EQ(grid->EditColumnAxisValue(c.index, c.typed, 0, 15000, axis, "%.2f", 4), c.answer);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(grid->GetCellText(0, j), c.cells[static_cast<std::size_t>(j)]) << c.typed;
  }
  // Neither filling the cells nor the axis edit tells the owner anything.
  EXPECT_TRUE(owner.notes.empty());
}

TEST_F(MapGrid, RowAxisEditWritesBreakpointsBottomUp) {
  auto* grid = new CGridCtrl3D;
  grid->CreateColumn(&page, QRect(0, 0, 60, 200), 4, 904, 14);
  // Breakpoint j belongs to row 3 - j, so the values grow from the bottom row upwards.
  for (int j = 0; j < 4; ++j) grid->FormatCellText(3 - j, 0, "%d", j * 1000);
  float axis[] = {0, 1000, 2000, 3000};
  // The page edits row 0 (the top, breakpoint 3) down to 500.
  EXPECT_FLOAT_EQ(grid->EditRowAxisValue(4 - 1 - 0, 500, 0, 15000, axis, "%.0f", 4), 500);
  EXPECT_EQ(grid->GetCellText(1, 0), "333");  // breakpoint 2
  EXPECT_EQ(grid->GetCellText(2, 0), "167");  // breakpoint 1
  EXPECT_EQ(grid->GetCellText(3, 0), "0");    // breakpoint 0 rewritten as it was
  // The edited cell still shows its old text; writing it is left to the caller.
  EXPECT_EQ(grid->GetCellText(0, 0), "3000");
}

TEST_F(MapGrid, FillsWriteEveryCellBetweenTheEnds) {
  CGridCtrl3D* grid = Map(4, 4);
  Texts(grid, {"0", "0", "0", "30",  //
               "3", "x", "x", "12",  //
               "6", "x", "x", "0",   //
               "9", "0", "0", "0"});
  grid->SetCellState(1, 2, kCellReadOnly);  // the grid's fills do not pass over it
  // One row selected: the column fills see a one-row extent and take the
  // whole first and last columns.
  grid->SetSelectionRange(1, 0, 1, 3);
  // The column fills come first. The first column runs from 0 to 9 in steps of 3, the last from 30
  // down to 0 in steps of 10, which turns the 12 in row 1 into 20.
  grid->OnTablePopupCommand(ID_TABLE_FILL_SELECTION);
  EXPECT_EQ(grid->GetCellText(1, 0), "3.000000");
  EXPECT_EQ(grid->GetCellText(2, 0), "6.000000");
  EXPECT_EQ(grid->GetCellText(1, 3), "20.000000");
  EXPECT_EQ(grid->GetCellText(2, 3), "10.000000");
  // The row fill uses the new end value: the step is (20 - 3) / 3 = 5.666667, giving 8.666667 and
  // 14.333333. With the old 12 it would have been 3.
  EXPECT_EQ(grid->GetCellText(1, 1), "8.666667");  // between 3 and 20
  EXPECT_EQ(grid->GetCellText(1, 2), "14.333333");
  // Row 2 was not selected, so its inner cells keep their text although both its ends were
  // rewritten.
  EXPECT_EQ(grid->GetCellText(2, 1), "x");
  // Undo is saved before the batch opens, and the table-changed note follows its end. The end
  // cells that the fills start from send no edited note.
  EXPECT_EQ(owner.notes, (Notes{{GVN_SAVEUNDO, 0, 0},
                                {GVN_BEGINBATCH, 0, 0},
                                {GVN_CELLEDITED, 1, 0},
                                {GVN_CELLEDITED, 2, 0},
                                {GVN_CELLEDITED, 1, 3},
                                {GVN_CELLEDITED, 2, 3},
                                {GVN_CELLEDITED, 1, 1},
                                {GVN_CELLEDITED, 1, 2},
                                {GVN_ENDBATCH, 0, 0},
                                {GVN_TABLECHANGED, 0, 0}}));
}

TEST_F(MapGrid, ClearWritesTheClearValueIntoEveryCell) {
  CGridCtrl3D* grid = Map(2, 3);
  grid->m_fClearValue = 0.8f;
  grid->SetCellState(0, 1, kCellReadOnly);
  // No selection is set, yet the clear reaches all 2 * 3 cells, the read-only one included.
  grid->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grid->GetCellText(r, c), "0.800000");
  // Six cell notes plus four around them. Two come before the cells, so the first cell is at index
  // 2 and the last at 2 + 6 - 1 = 7.
  ASSERT_EQ(owner.notes.size(), 4u + 6u);
  EXPECT_EQ(owner.notes[2], (Note{GVN_CELLEDITED, 0, 0}));
  EXPECT_EQ(owner.notes[7], (Note{GVN_CELLEDITED, 1, 2}));
}

// The lens magnifies the grid picture 1.1 times about its centre: with the
// centre 20 pixels left of a white/black border, the border shows 22 pixels
// off the centre instead of 20.
TEST_F(MapGrid, LensMagnifiesUnderAnOrangeGradient) {
  CGridCtrl3D* grid = Map(3, 3);
  // Grid lines would put other colours among the pixels tested below.
  grid->SetGridLines(GVL_NONE);
  for (int r = 0; r < 3; ++r) {
    grid->SetCellBackColor(r, 0, orv::RGB(255, 255, 255));
    grid->SetCellBackColor(r, 1, orv::RGB(0, 0, 0));
    grid->SetCellBackColor(r, 2, orv::RGB(0, 0, 0));
  }
  QImage shot = grid->viewport()->grab().toImage();
  // Read after the first grab has painted the grid, so a later rise would mean that the cells were
  // painted again for the marker.
  const int paints = grid->GridPaintCount();
  const float xAxis[] = {0, 10, 20};
  const float yAxis[] = {0, 10, 20};
  grid->SetTracePoint(0, 10, xAxis, yAxis, 3);  // column 0's centre (20), row 1's centre (45)
  shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(grid->GridPaintCount(), paints);  // only the marker was drawn
  const int cx = 20, cy = 45;  // the radius is 20 * 1.25 = 25
  const QColor centre = shot.pixelColor(cx, cy);
  EXPECT_GT(centre.red(), 230);
  EXPECT_LT(centre.blue(), 100);
  // This pixel shows the picture at 20 + 20 / 1.1 = 38.2, left of the border at 40. The next
  // check, 23 pixels off, shows 20 + 23 / 1.1 = 40.9, right of it.
  EXPECT_GT(shot.pixelColor(cx + 20, cy).blue(), 120);  // magnified: still the white cell
  EXPECT_LT(shot.pixelColor(cx + 23, cy).blue(), 40);   // the black cell
  EXPECT_EQ(shot.pixelColor(cx + 30, cy), QColor(0, 0, 0));  // outside the lens
  EXPECT_EQ(shot.pixelColor(cx, cy + 30), QColor(255, 255, 255));
  // 25 pixels off the centre is the edge of the lens, where green outweighs red, unlike the orange
  // middle.
  const QColor rim = shot.pixelColor(cx + 25, cy);
  EXPECT_GT(rim.green(), rim.red());

  // A one-row table: the lens rides row 0's centre line.
  grid->SetTracePoint(20, 0, xAxis, nullptr, 3);
  shot = grid->viewport()->grab().toImage();
  EXPECT_GT(shot.pixelColor(100, 15).red(), 180);  // orange over black
  // The lens has moved away, so its former place must show the plain white cell again.
  EXPECT_EQ(shot.pixelColor(cx, cy), QColor(255, 255, 255));
  grid->HideTracePoint();
  shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(100, 15), QColor(0, 0, 0));
}

TEST_F(MapGrid, TraceLineFollowsTheAxes) {
  CGridCtrl3D* grid = Map(4, 4);
  const float axis[] = {0, 1000, 2000, 3000};
  // 0 and 3000 lie at the centres of the outer columns, so the line runs from x = 20 to x = 140.
  const float xs[] = {0, 3000};
  const float ys[] = {500, 500};  // the y of 500 is 90
  grid->DrawTraceLine(axis, axis, 4, xs, ys, 2);
  const QImage shot = grid->viewport()->grab().toImage();
  // x = 80 is midway between the two points, so this pixel is coloured by the line joining them
  // and not by an end point. Ten pixels higher the line must leave no trace.
  EXPECT_EQ(shot.pixelColor(80, 90), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(80, 80), QColor(255, 255, 255));
}

}  // namespace
