// Arbitrary clipboard text pasted into a grid: every planned cell lies inside
// the grid, on a shown row and column, in paste order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controls/grid/model/gridtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  GridLayout layout;
  layout.SetRowTotal(1 + data[0] % 40, 10);
  layout.SetColumnTotal(1 + data[1] % 40, 20);
  layout.SetRowHeight(data[0] % 7, 0);
  layout.SetColumnWidth(data[1] % 5, 0);
  const CCellID target(data[0] % 9, data[1] % 9);
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const auto cells = PlanGridPaste(text, target, layout);
  CCellID previous(-1, -1);
  for (const GridPasteCell& cell : cells) {
    if (cell.row < target.row || cell.col < target.col) __builtin_trap();
    if (cell.row >= layout.RowTotal() || cell.col >= layout.ColumnTotal()) __builtin_trap();
    if (layout.RowHeight(cell.row) == 0 || layout.ColumnWidth(cell.col) == 0) __builtin_trap();
    if (!(previous < CCellID(cell.row, cell.col))) __builtin_trap();
    if (cell.text.find('\n') != std::string::npos || cell.text.find('\t') != std::string::npos) __builtin_trap();
    previous = CCellID(cell.row, cell.col);
  }
  return 0;
}
