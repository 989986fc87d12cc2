#pragma once
// The grid's text rules without a window: the clipboard text of a selection,
// where pasted text lands, and the shown text of a numeric cell.
//
// Clipboard text is 8-bit: a tab between the cells of a row, carriage
// return and line feed between rows.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/grid/model/gridlayout.h"
#include "controls/grid/model/gridtypes.h"

// What the copy needs to know of the grid.
struct GridCopySource {
  std::function<int(int row)> rowHeight;
  std::function<int(int col)> columnWidth;
  std::function<bool(int row, int col)> isSelected;
  std::function<std::string(int row, int col)> text;
};

// The text of the selected cells in `range`, row by row: rows and columns of
// size 0 are left out, an unselected cell adds nothing but keeps its tab.
std::string BuildGridCopyText(const GridCellRange& range, const GridCopySource& source);

// One field of pasted text and the cell it goes to.
struct GridPasteCell {
  int row = -1;
  int col = -1;
  std::string text;  // trimmed of spaces, tabs, carriage returns and line feeds
};

// Where `text` lands when pasted at `target`, in paste order (row by row,
// left to right). Lines end at each line feed; a line is cut into fields at
// every tab or comma; field k of line n goes to column target + k of row
// target + n, rows and columns of size 0 being passed over (each counts).
// An empty line takes a row and changes nothing; fields outside the grid are
// dropped. The text ends at its first zero byte.
std::vector<GridPasteCell> PlanGridPaste(std::string_view text, CCellID target, const GridLayout& layout);

// Text with white space (space, tab, carriage return, line feed) removed
// from both ends.
std::string TrimGridField(std::string_view text);

// The shown text of a numeric cell: two decimals up to 9.995, one up to
// 99.95, none above (the single-precision value compared as a double).
std::string NumericCellShownText(float value);
// The exact text of a numeric cell: three decimals.
std::string NumericCellText(float value);
