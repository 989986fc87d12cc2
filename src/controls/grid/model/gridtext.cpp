/*
 * Builds clipboard text from a range of cells, plans where each pasted field lands and formats
 * numeric cells. Nothing here changes a grid: copying reads through the callbacks of its source,
 * and pasting reads sizes from the layout and returns a list for the caller to apply.
 */
#include "controls/grid/model/gridtext.h"

#include "platform/core/numbers.h"

std::string BuildGridCopyText(const GridCellRange& range, const GridCopySource& source) {
  std::string out;
  if (!range.IsValid()) return out;
  for (int row = range.minRow; row <= range.maxRow; ++row) {
    if (source.rowHeight(row) == 0) continue;
    for (int col = range.minCol; col <= range.maxCol; ++col) {
      if (source.columnWidth(col) == 0) continue;
      if (source.isSelected(row, col)) out += source.text(row, col);
      if (col < range.maxCol) out += '\t';
    }
    if (row < range.maxRow) out += "\r\n";
  }
  return out;
}

std::string TrimGridField(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string();
  const auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::vector<GridPasteCell> PlanGridPaste(std::string_view text, CCellID target, const GridLayout& layout) {
  std::vector<GridPasteCell> cells;
  const int rowTotal = layout.RowTotal();
  const int colTotal = layout.ColumnTotal();
  if (target.row < 0 || target.col < 0 || target.row >= rowTotal || target.col >= colTotal) return cells;
  // With no zero byte, find gives npos and the whole text is kept.
  text = text.substr(0, text.find('\0'));

  int row = target.row;
  std::size_t lineStart = 0;
  while (row < rowTotal) {
    const std::size_t lineEnd = text.find('\n', lineStart);
    const std::string_view line =
        text.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
    while (row < rowTotal && layout.RowHeight(row) == 0) ++row;
    if (row >= rowTotal) break;
    if (!line.empty()) {
      int col = target.col;
      std::size_t fieldStart = 0;
      while (col < colTotal) {
        const std::size_t fieldEnd = line.find_first_of("\t,", fieldStart);
        while (col < colTotal && layout.ColumnWidth(col) == 0) ++col;
        if (col >= colTotal) break;
        const std::string_view field = line.substr(
            fieldStart, fieldEnd == std::string_view::npos ? std::string_view::npos : fieldEnd - fieldStart);
        // Lines are cut at the line feed alone, so the last field of a CR LF line still carries
        // its carriage return until it is trimmed here.
        cells.push_back(GridPasteCell{row, col, TrimGridField(field)});
        ++col;
        if (fieldEnd == std::string_view::npos) break;
        // This may equal the line's length, which substr accepts: "a\t" yields "a" and then an
        // empty field that blanks the next cell.
        fieldStart = fieldEnd + 1;
      }
    }
    ++row;
    if (lineEnd == std::string_view::npos) break;
    lineStart = lineEnd + 1;
  }
  return cells;
}

std::string NumericCellShownText(float value) {
  const double x = value;
  // The limits sit where rounding would add a digit: 9.996 shows as "10.0", not "10.00", and 99.96
  // as "100". Negative values always take two decimals.
  const char* format = x <= 9.995 ? "%.2f" : (x <= 99.95 ? "%.1f" : "%.0f");
  return orv::FormatC(format, x);
}

std::string NumericCellText(float value) { return orv::FormatC("%.3f", static_cast<double>(value)); }
