// The grid's plain logic: geometry, scrolling arithmetic, clipboard text and
// numeric text.

#include <gtest/gtest.h>

#include "controls/grid/model/gridlayout.h"
#include "controls/grid/model/gridtext.h"

namespace {

// Exercises the grid's geometry, scrolling, clipboard text and numeric text as plain calculations,
// with no widget created. The layout tests start from MakeLayout, which gives equal sizes to rows
// and to columns; a test then changes single sizes or scrolls before it asks for rectangles, hits
// or scroll results. The paste tests pass such a layout to the planner, because hidden and fixed
// cells and the table's edges decide where a field lands. The copy tests need no layout and feed
// the builder through callbacks instead.
GridLayout MakeLayout(int rows, int cols, int height, int width, int fixedRows, int fixedCols, int clientW,
                      int clientH) {
  GridLayout layout;
  layout.SetRowTotal(rows, height);
  layout.SetColumnTotal(cols, width);
  layout.SetFixedRows(fixedRows);
  layout.SetFixedColumns(fixedCols);
  layout.SetClientSize(clientW, clientH);
  return layout;
}

// Reads the widths back as one vector, so a failed comparison prints the whole row of columns
// rather than a single number.
std::vector<int> Widths(const GridLayout& layout) {
  std::vector<int> out;
  for (int c = 0; c < layout.ColumnTotal(); ++c) out.push_back(layout.ColumnWidth(c));
  return out;
}

// The difference between the client width and the sum of the widths is shared by the visible
// columns, and the pixels that do not divide evenly go one by one to the first columns. The sum
// must therefore equal the client width in each case here.
TEST(GridLayout, StretchColumnsFillsTheClientWidthExactly) {
  struct Case {
    std::vector<int> widths;
    int client;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{20, 20, 20}, 100, {34, 33, 33}},  // d = 40: 13 each, the first one more
      {{50, 50, 50}, 100, {33, 33, 34}},  // d = -50: -16 each, the first two one less
      // A hidden column stays hidden and takes no share of the rest.
      {{20, 0, 20, 20}, 100, {34, 0, 33, 33}},
      {{30, 30}, 60, {30, 30}},
  };
  for (const Case& c : cases) {
    // MakeLayout knows one width for all columns, so they start at 0 and the loop below gives them
    // the widths of the case.
    GridLayout layout = MakeLayout(1, static_cast<int>(c.widths.size()), 10, 0, 0, 0, c.client, 50);
    for (int i = 0; i < layout.ColumnTotal(); ++i) layout.SetColumnWidth(i, c.widths[static_cast<std::size_t>(i)]);
    layout.StretchColumns(true);
    EXPECT_EQ(Widths(layout), c.expected) << "client " << c.client;
  }
}

// The columns take 60 of 100 pixels. The fixed one keeps its 20 and the other two share the
// missing 40, which makes them 40 wide.
TEST(GridLayout, StretchWithoutFixedColumnsLeavesThemAlone) {
  GridLayout layout = MakeLayout(1, 3, 10, 20, 0, 1, 100, 50);
  layout.StretchColumns(false);
  EXPECT_EQ(Widths(layout), (std::vector<int>{20, 40, 40}));
}

TEST(GridLayout, CellRectangleEndsAtTheLastPixel) {
  GridLayout layout = MakeLayout(3, 3, 10, 30, 0, 0, 200, 200);
  QRect rect;
  ASSERT_TRUE(layout.CellRectangle(0, 0, rect));
  EXPECT_EQ(rect.left(), 0);
  EXPECT_EQ(rect.top(), 0);
  // QRect::right() is left + width - 1, so a cell 30 wide starting at 0 ends at 29, and the next
  // one starts at 30.
  EXPECT_EQ(rect.right(), 29);
  EXPECT_EQ(rect.bottom(), 9);
  ASSERT_TRUE(layout.CellRectangle(2, 1, rect));
  EXPECT_EQ(rect.topLeft(), QPoint(30, 20));
  // Rows count from 0, so row 3 of a three-row grid does not exist and has no rectangle.
  EXPECT_FALSE(layout.CellRectangle(3, 0, rect));
}

TEST(GridLayout, ScrolledGridPlacesFixedCellsStillAndSkipsScrolledOnes) {
  // One fixed row and column, 30 x 10 cells, client 100 x 40.
  GridLayout layout = MakeLayout(10, 10, 10, 30, 1, 1, 100, 40);
  layout.SetScrollLimits(1000, 1000);
  layout.SetScrollX(30);  // one column
  layout.SetScrollY(20);  // two rows
  // Rows and columns scrolled past are counted after the fixed ones: 1 fixed + 2 scrolled gives
  // row 3, 1 fixed + 1 scrolled gives column 2.
  EXPECT_EQ(layout.TopLeftScrolledCell(), CCellID(3, 2));

  QRect pixels;
  const GridCellRange visible = layout.VisibleRange(&pixels);
  // Below the fixed row 30 pixels are left, enough for rows 3 to 5. Beside the fixed column 70 are
  // left: columns 2 and 3 fit, and column 4 shows its first 10 pixels and still counts as visible.
  EXPECT_EQ(visible, GridCellRange(3, 2, 5, 4));
  // The pixel area takes in the fixed cells and is cut at the client edge, although column 4 would
  // run on to 120.
  EXPECT_EQ(pixels, QRect(0, 0, 100, 40));

  QPoint p;
  ASSERT_TRUE(layout.CellTopLeft(3, 2, p));
  EXPECT_EQ(p, QPoint(30, 10));
  ASSERT_TRUE(layout.CellTopLeft(0, 4, p));  // fixed row, scrolled column
  EXPECT_EQ(p, QPoint(90, 0));
  EXPECT_FALSE(layout.CellTopLeft(2, 2, p));  // scrolled out above
  EXPECT_FALSE(layout.IsCellShown(1, 1));
  EXPECT_TRUE(layout.IsCellShown(5, 4));
  EXPECT_FALSE(layout.IsCellShown(6, 4));  // starts at the client's bottom edge

  EXPECT_EQ(layout.HitTest(QPoint(35, 15), false), CCellID(3, 2));
  EXPECT_EQ(layout.HitTest(QPoint(5, 15), true), CCellID(3, 0));
  // With false a fixed column is not a hit, yet the row is still found; callers have to check row
  // and column separately.
  EXPECT_EQ(layout.HitTest(QPoint(5, 15), false), CCellID(3, -1));
  EXPECT_EQ(layout.HitTest(QPoint(-1, 5), true), CCellID(0, -1));
  EXPECT_EQ(layout.HitTest(QPoint(29, 9), true), CCellID(0, 0));
  // The first pixel after the fixed column belongs to column 2, since column 1 is scrolled out.
  EXPECT_EQ(layout.HitTest(QPoint(30, 9), true), CCellID(0, 2));
}

TEST(GridLayout, HitTestPastTheLastColumnIsNoColumn) {
  GridLayout layout = MakeLayout(2, 2, 10, 30, 0, 0, 200, 200);
  // Two columns of 30 cover x 0 to 59, so 60 is the first pixel outside.
  EXPECT_EQ(layout.HitTest(QPoint(60, 5), true), CCellID(0, -1));
  EXPECT_EQ(layout.HitTest(QPoint(59, 19), true), CCellID(1, 1));
}

TEST(GridLayout, ScrollRequests) {
  // The client is 210 high and the fixed row takes 10, which leaves the 200-pixel page used below.
  GridLayout layout = MakeLayout(20, 3, 10, 30, 1, 0, 100, 210);
  layout.SetScrollLimits(0, 100);

  // Page up from 10 with a 200-pixel page goes to 0.
  layout.SetScrollY(10);
  EXPECT_EQ(layout.Scroll(false, SB_PAGEUP), GridLayout::Redraw::Scrolled);
  EXPECT_EQ(layout.ScrollY(), 0);

  // Line down moves one row; on the last position nothing changes.
  EXPECT_EQ(layout.Scroll(false, SB_LINEDOWN), GridLayout::Redraw::Scrolled);
  EXPECT_EQ(layout.ScrollY(), 10);
  layout.SetScrollY(100);
  EXPECT_EQ(layout.Scroll(false, SB_LINEDOWN), GridLayout::Redraw::None);
  EXPECT_EQ(layout.ScrollY(), 100);

  // Line up goes back by the height of the row before the top-left one.
  layout.SetRowHeight(9, 7);
  // Rows 1 to 8 at 10 pixels and row 9 at 7 add up to 87, which puts row 10 at the top. Line up
  // must then go back 7, to 80, and not by the height of row 10.
  layout.SetScrollY(87);
  ASSERT_EQ(layout.TopLeftScrolledCell().row, 10);
  layout.Scroll(false, SB_LINEUP);
  EXPECT_EQ(layout.ScrollY(), 80);

  EXPECT_EQ(layout.Scroll(false, SB_TOP), GridLayout::Redraw::All);
  EXPECT_EQ(layout.ScrollY(), 0);
  EXPECT_EQ(layout.Scroll(false, SB_TOP), GridLayout::Redraw::None);
  // A thumb position beyond the limit is clamped: 500 becomes 100.
  EXPECT_EQ(layout.Scroll(false, SB_THUMBTRACK, 500), GridLayout::Redraw::Scrolled);
  EXPECT_EQ(layout.ScrollY(), 100);
  EXPECT_EQ(layout.Scroll(true, SB_LINERIGHT), GridLayout::Redraw::None);  // nothing to scroll across
}

TEST(GridLayout, ScrollBarsAppearOnlyForWhatDoesNotFit) {
  GridLayout layout = MakeLayout(20, 5, 10, 30, 1, 1, 0, 0);
  // Everything fits: 150 x 200 in 160 x 210.
  auto bars = layout.ComputeScrollBars(160, 210, 15, 15);
  EXPECT_FALSE(bars.showHorz);
  EXPECT_FALSE(bars.showVert);
  // Too low: a vertical bar, whose width then needs a horizontal bar too.
  bars = layout.ComputeScrollBars(160, 150, 15, 15);
  EXPECT_TRUE(bars.showVert);
  // The largest position is the size of the scrolling cells less one: 200 - 10 - 1 = 189 down, and
  // 150 - 30 - 1 = 119 across.
  EXPECT_EQ(bars.maxVert, 189);
  EXPECT_TRUE(bars.showHorz);
  EXPECT_EQ(bars.maxHorz, 119);
  EXPECT_EQ(bars.pageHorz, 160 - 30 - 15);
  EXPECT_EQ(bars.pageVert, 150 - 10 - 15);
  // Nothing left beside the fixed cells: no bars.
  bars = layout.ComputeScrollBars(30, 150, 15, 15);
  EXPECT_FALSE(bars.showHorz || bars.showVert);
}

// ---- clipboard text

GridCopySource TwoByThree(const std::vector<std::vector<std::string>>& text, std::vector<CCellID> unselected = {},
                          int hiddenCol = -1) {
  GridCopySource source;
  // The lambdas hold copies of their data, so the source stays usable after the arguments of this
  // helper are gone.
  source.rowHeight = [](int) { return 10; };
  // Width 0 is how a column is marked as hidden.
  source.columnWidth = [hiddenCol](int c) { return c == hiddenCol ? 0 : 20; };
  source.isSelected = [unselected](int r, int c) {
    for (const CCellID& u : unselected)
      if (u == CCellID(r, c)) return false;
    return true;
  };
  source.text = [text](int r, int c) { return text[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
  return source;
}

TEST(GridCopyText, RowsAndCellsAreSeparatedAndUnselectedCellsLeftEmpty) {
  const std::vector<std::vector<std::string>> text = {{"a", "b", "c"}, {"d", "e", "f"}};
  const GridCellRange range(0, 0, 1, 2);
  EXPECT_EQ(BuildGridCopyText(range, TwoByThree(text)), "a\tb\tc\r\nd\te\tf");
  // An unselected cell loses its text but keeps its tab, so the columns stay aligned. A hidden
  // column, in the next check, disappears together with its separator.
  EXPECT_EQ(BuildGridCopyText(range, TwoByThree(text, {CCellID(0, 1)})), "a\t\tc\r\nd\te\tf");
  EXPECT_EQ(BuildGridCopyText(range, TwoByThree(text, {}, 1)), "a\tc\r\nd\tf");
  EXPECT_EQ(BuildGridCopyText(GridCellRange(), TwoByThree(text)), "");
}

std::vector<std::tuple<int, int, std::string>> Plan(std::string_view text, CCellID target, const GridLayout& layout) {
  std::vector<std::tuple<int, int, std::string>> out;
  for (const GridPasteCell& c : PlanGridPaste(text, target, layout)) out.emplace_back(c.row, c.col, c.text);
  return out;
}

// Commas and tabs both separate fields, and blanks around a field are trimmed. The text with the
// zero byte is passed with its length of 10, because a view made from the bare literal would stop
// at that byte.
TEST(GridPasteText, FieldsGoRowByRowFromTheTarget) {
  const GridLayout layout = MakeLayout(5, 4, 10, 20, 1, 1, 100, 100);
  using T = std::vector<std::tuple<int, int, std::string>>;
  EXPECT_EQ(Plan("1,2\r\n3\t4", CCellID(2, 1), layout), (T{{2, 1, "1"}, {2, 2, "2"}, {3, 1, "3"}, {3, 2, "4"}}));
  // Past the last column and the last row: dropped.
  EXPECT_EQ(Plan(" 7 \t8\t9\t10\n11", CCellID(4, 2), layout), (T{{4, 2, "7"}, {4, 3, "8"}}));
  // An empty line takes a row; empty fields keep their place; a zero byte ends the text.
  EXPECT_EQ(Plan(std::string_view("a\n\nb,,c\n\0x", 10), CCellID(1, 1), layout),
            (T{{1, 1, "a"}, {3, 1, "b"}, {3, 2, ""}, {3, 3, "c"}}));
  EXPECT_TRUE(Plan("1", CCellID(5, 0), layout).empty());
}

TEST(GridPasteText, HiddenRowsAndColumnsArePassedOver) {
  GridLayout layout = MakeLayout(5, 5, 10, 20, 0, 0, 100, 100);
  layout.SetRowHeight(1, 0);
  layout.SetColumnWidth(1, 0);
  using T = std::vector<std::tuple<int, int, std::string>>;
  // Row 1 and column 1 are hidden, so the second field goes to column 2 and the second line to row
  // 2; no field is lost on a hidden cell.
  EXPECT_EQ(Plan("a,b\r\nc,d", CCellID(0, 0), layout), (T{{0, 0, "a"}, {0, 2, "b"}, {2, 0, "c"}, {2, 2, "d"}}));
}

// ---- numeric text

TEST(NumericCellText, ShownPrecisionFollowsTheSize) {
  struct Case {
    float value;
    const char* shown;
    const char* text;
  };
  // The number of decimals depends on the value after rounding: 9.996 would round to 10.00, so it
  // is shown as 10.0. As floats, 9.995 and 99.95 lie just below the written decimals and so round
  // down to 9.99 and 99.9.
  const Case cases[] = {
      {9.99f, "9.99", "9.990"},   {9.995f, "9.99", "9.995"},  {9.996f, "10.0", "9.996"},
      {12.345f, "12.3", "12.345"}, {99.95f, "99.9", "99.950"}, {99.96f, "100", "99.960"},
      {9999.0f, "9999", "9999.000"}, {0.0f, "0.00", "0.000"},   {-5.0f, "-5.00", "-5.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumericCellShownText(c.value), c.shown) << c.value;
    EXPECT_EQ(NumericCellText(c.value), c.text) << c.value;
  }
}

}  // namespace
