/*
 * Keeps the geometry of a grid in plain numbers: row and column sizes, how many lead as fixed, the
 * client size and the scroll position. Sizes and scroll position give the first scrolled cell
 * (TopLeftScrolledCell), and cell positions, hit tests and the visible range all start from it.
 * That cell is cached, so the setters call Forget after a change. Scroll limits are not derived
 * here on their own: ComputeScrollBars returns them, and they take effect through SetScrollLimits.
 * A size of 0 is a hidden row or column.
 */
#include "controls/grid/model/gridlayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Covers from up to but not including to, and clips both ends to the vector, so an index out of
// range adds nothing.
int SumRange(const std::vector<int>& sizes, int from, int to) {
  int sum = 0;
  for (int i = std::max(from, 0); i < to && i < static_cast<int>(sizes.size()); ++i) sum += sizes[i];
  return sum;
}

// Spreads `room` pixels over the non-zero sizes from `start` so that they sum
// up to it exactly; a size that was shown stays at least one pixel.
void Stretch(std::vector<int>& sizes, int start, int room) {
  const int total = static_cast<int>(sizes.size());
  if (start >= total) return;
  int count = 0;
  for (int i = start; i < total; ++i)
    if (sizes[i] > 0) ++count;
  if (count == 0) return;
  int sum = 0;
  for (int s : sizes) sum += s;
  // The sum covers the sizes before start as well, so fixed cells that are left alone still use up
  // their part of the room.
  const int d = room - sum;
  const int each = d / count;
  for (int i = start; i < total; ++i)
    if (sizes[i] > 0) sizes[i] = std::max(1, sizes[i] + each);
  // The division rounds towards zero and the remainder goes out one pixel at a time from the
  // front. Three sizes of 30 in a room of 100 become 33 each, then 34, 33, 33; in a room of 80
  // they become 27 each, then 26, 27, 27.
  int rest = std::abs(d) % count;
  const int step = d > 0 ? 1 : -1;
  for (int i = start; i < total && rest > 0; ++i) {
    if (sizes[i] == 0) continue;
    sizes[i] = std::max(1, sizes[i] + step);
    --rest;
  }
}

}  // namespace

void GridLayout::SetRowTotal(int n, int newHeight) {
  n = std::max(n, 0);
  // The new height goes to added rows only; rows already there keep theirs, and a smaller total
  // cuts rows off the end.
  m_rowHeights.resize(static_cast<std::size_t>(n), std::max(newHeight, 0));
  m_fixedRows = std::min(m_fixedRows, n);
  Forget();
}

void GridLayout::SetColumnTotal(int n, int newWidth) {
  n = std::max(n, 0);
  m_colWidths.resize(static_cast<std::size_t>(n), std::max(newWidth, 0));
  m_fixedCols = std::min(m_fixedCols, n);
  Forget();
}

void GridLayout::SetFixedRows(int n) {
  m_fixedRows = std::clamp(n, 0, RowTotal());
  Forget();
}

void GridLayout::SetFixedColumns(int n) {
  m_fixedCols = std::clamp(n, 0, ColumnTotal());
  Forget();
}

int GridLayout::RowHeight(int row) const {
  return row >= 0 && row < RowTotal() ? m_rowHeights[static_cast<std::size_t>(row)] : -1;
}

int GridLayout::ColumnWidth(int col) const {
  return col >= 0 && col < ColumnTotal() ? m_colWidths[static_cast<std::size_t>(col)] : -1;
}

bool GridLayout::SetRowHeight(int row, int pixels) {
  // Zero is accepted and hides the row; it is a negative height that is refused.
  if (row < 0 || row >= RowTotal() || pixels < 0) return false;
  m_rowHeights[static_cast<std::size_t>(row)] = pixels;
  Forget();
  return true;
}

bool GridLayout::SetColumnWidth(int col, int pixels) {
  if (col < 0 || col >= ColumnTotal() || pixels < 0) return false;
  m_colWidths[static_cast<std::size_t>(col)] = pixels;
  Forget();
  return true;
}

int GridLayout::FixedRowsHeight() const { return SumRange(m_rowHeights, 0, m_fixedRows); }
int GridLayout::FixedColumnsWidth() const { return SumRange(m_colWidths, 0, m_fixedCols); }
int GridLayout::TotalHeight() const { return SumRange(m_rowHeights, 0, RowTotal()); }
int GridLayout::TotalWidth() const { return SumRange(m_colWidths, 0, ColumnTotal()); }

void GridLayout::SetClientSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns early and leaves the cached cell in place.
  if (width == m_clientW && height == m_clientH) return;
  m_clientW = width;
  m_clientH = height;
  Forget();
}

void GridLayout::SetScrollX(int x) {
  // Cut to the limit in force now, so raise the limits with SetScrollLimits before setting a
  // larger position.
  m_scrollX = std::clamp(x, 0, m_maxPosX);
  Forget();
}

void GridLayout::SetScrollY(int y) {
  m_scrollY = std::clamp(y, 0, m_maxPosY);
  Forget();
}

void GridLayout::SetScrollLimits(int maxX, int maxY) {
  m_maxPosX = std::max(maxX, 0);
  m_maxPosY = std::max(maxY, 0);
  // Lower limits pull the position back with them, which keeps it within 0 to the maximum.
  m_scrollX = std::min(m_scrollX, m_maxPosX);
  m_scrollY = std::min(m_scrollY, m_maxPosY);
  Forget();
}

CCellID GridLayout::TopLeftScrolledCell(bool recompute) const {
  if (m_topLeftValid && !recompute) return m_topLeft;
  int col = m_fixedCols;
  // The view starts on a whole cell: with columns of 50 and a position of 60, two columns are
  // passed and the third comes first. The walk stops at the last column, so one column stays in
  // view however far the position goes. When all columns are fixed the result is one past the end.
  for (int passed = 0; passed < m_scrollX && col < ColumnTotal() - 1; ++col) passed += m_colWidths[static_cast<std::size_t>(col)];
  int row = m_fixedRows;
  for (int passed = 0; passed < m_scrollY && row < RowTotal() - 1; ++row) passed += m_rowHeights[static_cast<std::size_t>(row)];
  m_topLeft = CCellID(row, col);
  m_topLeftValid = true;
  return m_topLeft;
}

GridCellRange GridLayout::VisibleRange(QRect* pixels, bool recompute) const {
  const CCellID topLeft = TopLeftScrolledCell(recompute);
  int bottom = FixedRowsHeight();
  int row = topLeft.row;
  for (; row < RowTotal(); ++row) {
    bottom += m_rowHeights[static_cast<std::size_t>(row)];
    // The row that reaches the client's edge counts as visible even when cut off. With 20 pixels
    // of fixed rows, rows of 30 and a client height of 75, the edges are 50 and 80, so two
    // scrolled rows are in the range.
    if (bottom >= m_clientH) {
      bottom = m_clientH;
      break;
    }
  }
  int right = FixedColumnsWidth();
  int col = topLeft.col;
  for (; col < ColumnTotal(); ++col) {
    right += m_colWidths[static_cast<std::size_t>(col)];
    if (right >= m_clientW) {
      right = m_clientW;
      break;
    }
  }
  if (pixels) *pixels = QRect(0, 0, right, bottom);
  // When the cells end before the client does, the loops run one past the last index, which is
  // brought back here. With no scrolled rows the range ends before it starts.
  return GridCellRange(topLeft.row, topLeft.col, std::min(row, RowTotal() - 1), std::min(col, ColumnTotal() - 1));
}

bool GridLayout::CellTopLeft(int row, int col, QPoint& out) const {
  if (row < 0 || row >= RowTotal() || col < 0 || col >= ColumnTotal()) return false;
  const CCellID topLeft = TopLeftScrolledCell();
  // Fixed cells are exempt: they stay put whatever the scroll position. On a false return the
  // output is left untouched.
  if (row >= m_fixedRows && row < topLeft.row) return false;
  if (col >= m_fixedCols && col < topLeft.col) return false;
  // Scrolled cells are measured from the first one in view: behind 40 pixels of fixed columns,
  // with column 3 first and widths of 50, column 5 starts at 140. Cells beyond the client's edge
  // get a position too; IsCellShown is what rules those out.
  const int x = col < m_fixedCols ? SumRange(m_colWidths, 0, col) : FixedColumnsWidth() + SumRange(m_colWidths, topLeft.col, col);
  const int y = row < m_fixedRows ? SumRange(m_rowHeights, 0, row) : FixedRowsHeight() + SumRange(m_rowHeights, topLeft.row, row);
  out = QPoint(x, y);
  return true;
}

bool GridLayout::CellRectangle(int row, int col, QRect& out) const {
  QPoint topLeft;
  if (!CellTopLeft(row, col, topLeft)) return false;
  out = QRect(topLeft.x(), topLeft.y(), ColumnWidth(col), RowHeight(row));
  return true;
}

CCellID GridLayout::HitTest(const QPoint& point, bool allowFixed) const {
  const CCellID topLeft = TopLeftScrolledCell();
  if (!allowFixed && (topLeft.row >= RowTotal() || topLeft.col >= ColumnTotal())) return CCellID();

  // Finds the index along one axis, or -1. Rows and columns are looked up separately, so a result
  // can hold a valid row with column -1.
  auto find = [](int v, const std::vector<int>& sizes, int fixed, int first, bool allow) {
    if (v < 0) return -1;
    const int fixedSize = SumRange(sizes, 0, fixed);
    int edge = 0;
    if (v < fixedSize) {
      if (!allow) return -1;
      for (int i = 0; i < fixed; ++i) {
        edge += sizes[static_cast<std::size_t>(i)];
        if (v < edge) return i;
      }
      return -1;
    }
    edge = fixedSize;
    for (int i = first; i < static_cast<int>(sizes.size()); ++i) {
      edge += sizes[static_cast<std::size_t>(i)];
      // The strict comparison steps over hidden cells: after a fixed 20, sizes 0 and 30 put pixel
      // 20 in the second of them.
      if (v < edge) return i;
    }
    return -1;
  };
  return CCellID(find(point.y(), m_rowHeights, m_fixedRows, topLeft.row, allowFixed),
                 find(point.x(), m_colWidths, m_fixedCols, topLeft.col, allowFixed));
}

bool GridLayout::IsCellShown(int row, int col) const {
  QPoint topLeft;
  if (!CellTopLeft(row, col, topLeft)) return false;
  // Testing the top-left corner is enough, so a cell cut off by the right or bottom edge counts as
  // shown.
  return topLeft.x() < m_clientW && topLeft.y() < m_clientH;
}

void GridLayout::StretchColumns(bool includeFixed) {
  if (ColumnTotal() == 0) return;
  Stretch(m_colWidths, includeFixed ? 0 : m_fixedCols, m_clientW);
  Forget();
}

void GridLayout::StretchRows(bool includeFixed) {
  if (RowTotal() == 0) return;
  Stretch(m_rowHeights, includeFixed ? 0 : m_fixedRows, m_clientH);
  Forget();
}

GridLayout::ScrollBars GridLayout::ComputeScrollBars(int fullWidth, int fullHeight, int vertBarWidth,
                                                     int horzBarHeight) const {
  ScrollBars bars;
  int freeW = fullWidth - FixedColumnsWidth();
  int freeH = fullHeight - FixedRowsHeight();
  if (freeW <= 0 || freeH <= 0) return bars;
  const int scrollH = TotalHeight() - FixedRowsHeight();
  const int scrollW = TotalWidth() - FixedColumnsWidth();
  // Each bar takes room from the other direction, so the order matters. With 200 x 100 free,
  // content of 190 x 150 and bars of 16, the height falls short, the width drops to 184, that is
  // now less than 190, and the height drops to 84: both bars show.
  if (freeH < scrollH) freeW -= vertBarWidth;
  if (freeW < scrollW) freeH -= horzBarHeight;
  bars.showVert = freeH < scrollH;
  // Positions count from 0, so 150 pixels of content end at 149.
  bars.maxVert = bars.showVert ? scrollH - 1 : 0;
  bars.showHorz = freeW < scrollW;
  bars.maxHorz = bars.showHorz ? scrollW - 1 : 0;
  bars.pageVert = bars.maxVert < 1 ? 0 : std::max(freeH, 0);
  bars.pageHorz = bars.maxHorz < 1 ? 0 : std::max(freeW, 0);
  return bars;
}

GridLayout::Redraw GridLayout::Scroll(bool horizontal, int code, int thumbPosition) {
  const std::vector<int>& sizes = horizontal ? m_colWidths : m_rowHeights;
  const int total = static_cast<int>(sizes.size());
  const int fixed = horizontal ? m_fixedCols : m_fixedRows;
  // A reference to the member: assigning pos moves the grid at once, and Forget must follow before
  // the top-left cell is asked for again.
  int& pos = horizontal ? m_scrollX : m_scrollY;
  const int maxPos = horizontal ? m_maxPosX : m_maxPosY;
  const CCellID topLeft = TopLeftScrolledCell();
  const int first = horizontal ? topLeft.col : topLeft.row;
  const int page = horizontal ? m_clientW - FixedColumnsWidth() : m_clientH - FixedRowsHeight();
  const int old = pos;

  switch (code) {
    case SB_LINEUP:
      if (pos > 0 && first > fixed && first <= total) {
        // Hidden cells are skipped, otherwise a step could move by 0 pixels. The step is the size
        // of the cell that comes into view.
        int i = first - 1;
        while (i > fixed && sizes[static_cast<std::size_t>(i)] == 0) --i;
        pos = std::max(0, pos - sizes[static_cast<std::size_t>(i)]);
        Forget();
        return Redraw::Scrolled;
      }
      return Redraw::None;
    case SB_LINEDOWN:
      if (pos < maxPos && first < total) {
        int i = first;
        while (i < total - 1 && sizes[static_cast<std::size_t>(i)] == 0) ++i;
        pos = std::min(maxPos, pos + sizes[static_cast<std::size_t>(i)]);
        Forget();
        // If the cells left are all hidden the position does not change, and nothing needs
        // redrawing.
        return pos != old ? Redraw::Scrolled : Redraw::None;
      }
      return Redraw::None;
    case SB_PAGEUP:
      if (pos > 0) {
        // Fixed cells larger than the client make the page negative; holding it at 0 keeps Page Up
        // from moving down.
        pos = std::max(0, pos - std::max(page, 0));
        Forget();
        return Redraw::Scrolled;
      }
      return Redraw::None;
    case SB_PAGEDOWN:
      if (pos < maxPos) {
        pos = std::min(maxPos, pos + std::max(page, 0));
        Forget();
        return Redraw::Scrolled;
      }
      return Redraw::None;
    case SB_TOP:
      if (pos > 0) {
        pos = 0;
        Forget();
        // A jump to either end asks for a full redraw, unlike the line and page steps.
        return Redraw::All;
      }
      return Redraw::None;
    case SB_BOTTOM:
      if (pos < maxPos) {
        pos = maxPos;
        Forget();
        return Redraw::All;
      }
      return Redraw::None;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      pos = std::clamp(thumbPosition, 0, maxPos);
      Forget();
      const CCellID now = TopLeftScrolledCell();
      // The position is kept either way, but a redraw is due only when another cell comes first.
      // With columns of 50, dragging from 60 to 80 leaves the third column first and returns None.
      return now != topLeft ? Redraw::Scrolled : Redraw::None;
    }
    default:
      return Redraw::None;
  }
}
