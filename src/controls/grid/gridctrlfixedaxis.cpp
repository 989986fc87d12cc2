/*
 * Runs a value table whose bottom row holds the x breakpoints and whose column 0, when labelled,
 * holds the y breakpoints. The base class knows fixed rows only at the top, so the overrides for
 * focus, selection, scrolling and painting keep the axis row apart from the values. A live point
 * or a logged run goes through breakpoint lists and matching lists of cell centres, which
 * gridaxis::Locate turns into pixels. Row lists run from the bottom value row upwards, the reverse
 * of the row numbers, and both lists of a pair must keep that order.
 */
#include "controls/grid/gridctrlfixedaxis.h"

#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "controls/grid/gridtableparts.h"
#include "controls/grid/model/gridaxis.h"
#include "platform/core/numbers.h"
#include "platform/qt/qtcolors.h"

namespace {

constexpr orv::COLORREF kValueBack = 0xC8C8C8;
// Marks an axis cell as fixed and closed to editing in one step.
constexpr std::uint32_t kAxisState = kCellReadOnly | kCellFixed | kCellFixedRow;

// Centres of consecutive cells from `start`, with exact halves (the trace
// line's geometry).
std::vector<float> FloatCentres(const std::vector<int>& sizes, float start) {
  // Sizes 21 and 30 from start 10 give 20.5 and 46: the first cell ends at 31, and half of 30 is
  // added to that.
  std::vector<float> centres;
  float edge = start;
  for (int size : sizes) {
    centres.push_back(edge + size / 2.0f);
    edge += static_cast<float>(size);
  }
  return centres;
}

}  // namespace

CGridCtrlFixedAxis::CGridCtrlFixedAxis(QWidget* parent) : CGridCtrlORVX(parent) {}

CGridCtrlFixedAxis::~CGridCtrlFixedAxis() = default;

// ---------------------------------------------------------------- creation

bool CGridCtrlFixedAxis::Create(QWidget* parent, const QRect& rect, int rows, int columns, int id, int fontHeight,
                                bool labelled, bool fontOnHeaders) {
  if (!CreateGrid(rect, parent, id)) return false;
  SetRowTotal(rows);
  SetColumnTotal(columns);
  // Only a labelled table gives up column 0; otherwise it stays an ordinary value column.
  if (labelled) SetFixedColumnTotal(1);
  StretchToFit(true);
  SetRowResize(false);
  const QFont font = TableGridFont(fontHeight);
  GetDefaultCell(false, false)->SetFont(&font);
  if (fontOnHeaders) {
    GetDefaultCell(true, false)->SetFont(&font);
    GetDefaultCell(false, true)->SetFont(&font);
  }
  // AxisRow is read after the totals are set, because the axis position depends on the number of
  // rows.
  const int axis = AxisRow();
  for (int r = 0; r < GetRowTotal(); ++r)
    for (int c = 0; c < GetColumnTotal(); ++c) {
      SetCellFormat(r, c, GetCellFormat(r, c) | DT_CENTER);
      // The axis row and the label column keep their default background, which sets them apart
      // from the values.
      if (r != axis && c >= FirstValueColumn()) SetCellBackColor(r, c, kValueBack);
    }
  // The flags are added to the existing state across the whole row, including the corner cell
  // below the labels.
  for (int c = 0; c < GetColumnTotal(); ++c) SetCellState(axis, c, GetCellState(axis, c) | kAxisState);
  EnableTitleTips(false);
  return true;
}

bool CGridCtrlFixedAxis::CreateSquare(QWidget* parent, const QRect& rect, int n, int id, int fontHeight) {
  // The extra row and column hold the breakpoints: n = 8 makes a 9 x 9 grid around 8 x 8 values.
  return Create(parent, rect, n + 1, n + 1, id, fontHeight, true, true);
}

bool CGridCtrlFixedAxis::Create9x17(QWidget* parent, const QRect& rect, int id) {
  return Create(parent, rect, 9, 17, id, 15, true, false);
}

bool CGridCtrlFixedAxis::CreateTable(QWidget* parent, const QRect& rect, int rows, int columns, int id) {
  return Create(parent, rect, rows, columns, id, 14, false, false);
}

// ---------------------------------------------------------------- fixed cells, focus, selection

bool CGridCtrlFixedAxis::IsFixedCell(int row, int col) const {
  // The base class does not count the bottom row as fixed, so it is added here. The row total is
  // checked first because an empty grid has no axis row.
  return CGridCtrlORVX::IsFixedCell(row, col) || (GetRowTotal() > 0 && row == AxisRow());
}

bool CGridCtrlFixedAxis::IsColumnHeaderCell(const CCellID& cell) const {
  return CGridCtrlORVX::IsColumnHeaderCell(cell) || (GetRowTotal() > 0 && cell.row == AxisRow());
}

bool CGridCtrlFixedAxis::IsRowHeaderCell(const CCellID& cell) const { return cell.col < FirstValueColumn(); }

CCellID CGridCtrlFixedAxis::MoveFocus(const CCellID& cell) {
  CCellID target = cell;
  // Focus aimed at the axis row lands on the value row above it, and focus aimed at the labels
  // lands on the first value column. A column of -1 passes unchanged, so focus can still be
  // cleared.
  if (GetRowTotal() > 0 && target.row == AxisRow()) target.row = AxisRow() - 1;
  if (target.col != -1 && target.col < FirstValueColumn()) target.col = FirstValueColumn();
  const CCellID old = CGridCtrlORVX::MoveFocus(target);
  // The axis row heads the columns: it shows where the focus is.
  if (GetTrackFocusCell() && old.col != GetFocusCell().col && GetRowTotal() > 0) {
    // Both axis cells are repainted, the one losing the focus column and the one gaining it.
    // Either column may be -1, which has no cell to repaint.
    if (old.col >= 0) RepaintCell(AxisRow(), old.col);
    if (GetFocusCell().col >= 0) RepaintCell(AxisRow(), GetFocusCell().col);
  }
  return old;
}

void CGridCtrlFixedAxis::SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                           bool select) {
  const int axis = AxisRow();
  const int first = FirstValueColumn();
  // Limits on the axis row or the labels are pulled back to the nearest values. With the axis at
  // row 8, rows 3 to 8 become 3 to 7. Negative columns are passed on untouched, so a range that
  // means "no selection" survives.
  if (minRow == axis) minRow = axis - 1;
  if (maxRow == axis) maxRow = axis - 1;
  if (minCol >= 0 && minCol < first) minCol = first;
  if (maxCol >= 0 && maxCol < first) maxCol = first;
  CGridCtrlORVX::SetSelectionRange(minRow, minCol, maxRow, maxCol, forceRepaint, select);
}

void CGridCtrlFixedAxis::SelectColumnsTo(const CCellID& cell, bool forceRepaint, bool select) {
  if (!IsSelectable() || !IsValidCell(cell) || cell.col < FirstValueColumn()) return;
  const CCellID start = GetSelectionStartCell();
  // The smaller and larger column are sorted out here, so a drag to the left works like one to the
  // right. The rows span all values but stop above the axis.
  SetSelectionRange(0, std::min(start.col, cell.col), AxisRow() - 1, std::max(start.col, cell.col), forceRepaint,
                    select);
}

void CGridCtrlFixedAxis::SelectCellsTo(const CCellID& cell, bool forceRepaint, bool select) {
  // Over the axis row or the labels the selection simply stays as it was, instead of jumping to a
  // clamped cell.
  if (!IsSelectable() || !IsValidCell(cell) || cell.row == AxisRow() || cell.col < FirstValueColumn()) return;
  const CCellID start = GetSelectionStartCell();
  SetSelectionRange(std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
                    std::max(start.col, cell.col), forceRepaint, select);
}

void CGridCtrlFixedAxis::FixedColumnClicked(const CCellID& cell) {
  if (!IsValidCell(cell) || !GetFixedColumnSelection()) return;
  // The mode is set before the selection is extended, so that the extension already runs as a row
  // selection.
  SetMouseMode(MouseSelectRows);
  ExtendSelection(cell);
}

void CGridCtrlFixedAxis::OnAutoScrollTimer() {
  QPoint point = m_cursorPoint;
  const int width = Layout().ClientWidth();
  const int height = Layout().ClientHeight();
  // Keeps the hit test inside the window: at width 300, x = -20 becomes 0 and x = 350 becomes 299.
  // The inner max keeps the upper bound from falling below 0 at zero width, which std::clamp does
  // not allow.
  auto clampX = [&](int x) { return std::clamp(x, 0, std::max(width - 1, 0)); };
  QPoint axisTop;
  // Downward scrolling starts at the top of the axis row, not at the window's edge, because no
  // value can be picked below that line. If the axis cell has no position, the last pixel row of
  // the window serves instead.
  const int limit = GetCellTopLeft(AxisRow(), 0, axisTop) ? axisTop.y() : height - 1;
  if (point.y() > limit) {
    CGridCtrl::OnKeyDown(VK_DOWN, Qt::NoModifier);
    // One pixel above the limit is still inside the lowest value row on view, so the selection
    // never reaches for the axis.
    ExtendSelection(HitTestCell(QPoint(clampX(point.x()), limit - 1), true));
  } else if (point.y() < GetFixedRowsSize()) {
    CGridCtrl::OnKeyDown(VK_UP, Qt::NoModifier);
    ExtendSelection(HitTestCell(QPoint(clampX(point.x()), GetFixedRowsSize() + 1), true));
  }
  AutoScrollHorizontally(point);
}

// ---------------------------------------------------------------- painting

void CGridCtrlFixedAxis::PaintBackground(QPainter* painter) {
  GridLayout& layout = Layout();
  // Without a clip on the painter the whole client area counts as needing paint.
  const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect()
                                            : QRect(0, 0, layout.ClientWidth(), layout.ClientHeight());
  QRect visible;
  layout.VisibleRange(&visible);
  const int labels = GetFixedColumnsSize();
  const int axisHeight = GetRowTotal() > 0 ? std::max(GetRowSize(0), 0) : 0;
  const int axisTop = visible.height() - axisHeight;
  // Each area is cut to the clip first, so a small repaint fills only what it has to.
  auto fill = [&](const QRect& area, orv::COLORREF color) {
    const QRect part = area.intersected(clip);
    if (!part.isEmpty()) painter->fillRect(part, orv::FromColorRef(color));
  };
  fill(QRect(0, clip.top(), labels, visible.height() - clip.top()), GetDefaultCell(false, true)->GetBackColor());
  fill(QRect(labels - 1, axisTop, visible.width() - labels + 1, axisHeight),
       GetDefaultCell(true, false)->GetBackColor());
  fill(QRect(labels, clip.top(), visible.width() - labels, axisTop - 1 - clip.top()),
       GetDefaultCell(false, false)->GetBackColor());
  // The last two fills cover the space to the right of the cells and below them with the colour
  // used outside the grid.
  fill(QRect(visible.width(), 0, layout.ClientWidth() - visible.width(), layout.ClientHeight()), GetGridBkColor());
  fill(QRect(0, visible.height(), visible.width(), layout.ClientHeight() - visible.height()), GetGridBkColor());
}

void CGridCtrlFixedAxis::DrawGridLines(QPainter* painter, const GridCellRange& visible, const QRect& visibleRect) {
  const int fixedHeight = GetFixedRowsSize();
  const int fixedWidth = GetFixedColumnsSize();
  const int axisHeight = GetRowTotal() > 0 ? GetRowSize(0) : 0;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  // In Qt a pen of width 0 is cosmetic: it stays one pixel wide under any transform.
  painter->setPen(QPen(orv::FromColorRef(GetGridLineColor()), 0));
  if (GetGridLines() & GVL_VERT) {
    int x = fixedWidth;
    for (int c = visible.minCol; c <= visible.maxCol; ++c) {
      const int w = GetColumnSize(c);
      x += w;
      // Lines stop above the axis row, which stays free of them. A column of zero width moves x by
      // nothing and gets no line.
      if (w > 0) painter->drawLine(x - 1, fixedHeight, x - 1, visibleRect.height() - axisHeight - 1);
    }
  }
  if (GetGridLines() & GVL_HORZ) {
    int y = fixedHeight;
    // The last visible row is left out, so no line is drawn along its lower edge.
    for (int r = visible.minRow; r < visible.maxRow; ++r) {
      const int h = GetRowSize(r);
      y += h;
      if (h > 0) painter->drawLine(fixedWidth, y - 1, visibleRect.width() - 1, y - 1);
    }
  }
  painter->restore();
}

// ---------------------------------------------------------------- the operating point

std::vector<float> CGridCtrlFixedAxis::ValueColumnCentres() {
  std::vector<int> widths;
  for (int c = 0; c < GetColumnTotal(); ++c) widths.push_back(GetColumnSize(c));
  // Centres are taken over all columns, so the label width is part of each offset, and only then
  // is the label's own centre dropped. The min keeps the erase within the list when the grid has
  // no columns.
  std::vector<float> centres = gridaxis::CentresOf(widths);
  centres.erase(centres.begin(), centres.begin() + std::min<std::ptrdiff_t>(FirstValueColumn(), centres.size()));
  return centres;
}

std::vector<float> CGridCtrlFixedAxis::ValueRowCentresByBreakpoint() {
  std::vector<float> centres;
  if (GetRowTotal() < 2) return centres;
  // Up from the top of the axis row, each row with its own height.
  int bottom = Layout().ClientHeight() - GetRowSize(AxisRow());
  for (int r = AxisRow() - 1; r >= 0; --r) {
    // With a client height of 200, an axis of 20 and rows of 20, bottom starts at 180 and the
    // centres are 170, 150 and so on. The halves are whole pixels, unlike those of FloatCentres.
    const int h = GetRowSize(r);
    const int top = bottom - h;
    centres.push_back(static_cast<float>(top + h / 2));
    bottom = top;
  }
  return centres;
}

float CGridCtrlFixedAxis::AxisTextToX(float x) {
  std::vector<float> breakpoints;
  // Breakpoints are read from the cell text in the same column order as the centres, so entry k of
  // one list belongs to entry k of the other. The axis text must therefore be filled in before a
  // point is placed.
  for (int c = FirstValueColumn(); c < GetColumnTotal(); ++c)
    breakpoints.push_back(static_cast<float>(orv::ParseDouble(GetCellText(AxisRow(), c))));
  return gridaxis::Locate(breakpoints, ValueColumnCentres(), x);
}

float CGridCtrlFixedAxis::LabelTextToY(float y) {
  std::vector<float> breakpoints;
  for (int r = AxisRow() - 1; r >= 0; --r)
    breakpoints.push_back(IsLabelled() ? static_cast<float>(orv::ParseDouble(GetCellText(r, 0))) : 0.0f);
  return gridaxis::Locate(breakpoints, ValueRowCentresByBreakpoint(), y);
}

float CGridCtrlFixedAxis::RowValueToY(const float* yAxis, float y) {
  const std::vector<float> centres = ValueRowCentresByBreakpoint();
  if (centres.empty()) return 0.0f;
  // Without a row axis the point sits on the bottom value row, the first in the list.
  if (!yAxis) return centres.front();
  // yAxis must hold at least one value per value row, bottom row first, as that many are read with
  // no length to check against.
  return gridaxis::Locate(std::vector<float>(yAxis, yAxis + centres.size()), centres, y);
}

void CGridCtrlFixedAxis::SetTracePoint(float x, float y) { MoveTraceMarker(AxisTextToX(x), LabelTextToY(y)); }

void CGridCtrlFixedAxis::SetTracePointRows(float x, float y, const float* yAxis) {
  MoveTraceMarker(AxisTextToX(x), RowValueToY(yAxis, y));
}

void CGridCtrlFixedAxis::DrawTraceMarker(QPainter& painter) { DrawTraceLens(painter); }

void CGridCtrlFixedAxis::DrawTraceLineOn(bool labelled, const float* xAxis, const float* yAxis, const float* xs,
                                         const float* ys, int n) {
  // The label column is chosen by the argument here, not by the state of the grid. The min covers
  // a grid without columns.
  const int first = labelled ? std::min(1, GetColumnTotal()) : 0;
  std::vector<int> widths;
  for (int c = first; c < GetColumnTotal(); ++c) widths.push_back(GetColumnSize(c));
  const std::vector<float> xCentres = FloatCentres(widths, first > 0 ? static_cast<float>(GetColumnSize(0)) : 0.0f);
  std::vector<int> heights;
  for (int r = 0; r < AxisRow(); ++r) heights.push_back(GetRowSize(r));
  const std::vector<float> rowCentres = FloatCentres(heights, 0.0f);
  // Breakpoint k of the row axis is row R - 2 - k.
  const std::vector<float> yCentres(rowCentres.rbegin(), rowCentres.rend());

  std::vector<QPointF> points;
  // Missing input or a grid without value cells leaves the list empty. xAxis and a given yAxis
  // must hold at least as many values as there are centres, and xs and ys must hold n.
  if (xs && ys && xAxis && !xCentres.empty() && !yCentres.empty()) {
    const std::vector<float> xBreaks(xAxis, xAxis + xCentres.size());
    const std::vector<float> yBreaks = yAxis ? std::vector<float>(yAxis, yAxis + yCentres.size()) : std::vector<float>();
    for (int i = 0; i < n; ++i) {
      const float px = gridaxis::Locate(xBreaks, xCentres, xs[i], gridaxis::Placement::Trace);
      // A missing row axis draws the whole run level along the bottom value row.
      const float py = yAxis ? gridaxis::Locate(yBreaks, yCentres, ys[i], gridaxis::Placement::Trace) : yCentres.front();
      points.emplace_back(px, py);
    }
  }
  // PrepareTraceBackground reads this flag to decide whether column 0 stays visible, so it is
  // stored before the base class takes over.
  m_traceLabelled = labelled;
  CGridCtrlORVX::DrawTraceLine(points);
}

void CGridCtrlFixedAxis::DrawTraceLine(const float* xAxis, const float* yAxis, const float* xs, const float* ys,
                                       int n) {
  DrawTraceLineOn(false, xAxis, yAxis, xs, ys, n);
}

void CGridCtrlFixedAxis::DrawTraceLineLabeled(const float* xAxis, const float* yAxis, const float* xs,
                                              const float* ys, int n) {
  DrawTraceLineOn(true, xAxis, yAxis, xs, ys, n);
}

void CGridCtrlFixedAxis::PrepareTraceBackground(QPainter& painter, const QRect& client) {
  PaintBackground(&painter);
  const int axisTop = client.height() - (GetRowTotal() > 0 ? GetRowSize(AxisRow()) : 0);
  const int left = m_traceLabelled && GetColumnTotal() > 0 ? GetColumnSize(0) : 0;
  // Only the value area turns white; the axis row, and the labels of a labelled trace, keep the
  // background painted just before.
  painter.fillRect(QRect(left, 0, client.width() - left, axisTop), Qt::white);
}

// ---------------------------------------------------------------- table commands

void CGridCtrlFixedAxis::FillRow(int row) {
  FillLine({.alongRow = true, .line = row, .wholeFirst = 0, .wholeLast = GetColumnTotal() - 1, .skipReadOnly = false,
            .repaintEach = false});
}

void CGridCtrlFixedAxis::FillRowLabeled(int row) {
  FillLine({.alongRow = true, .line = row, .wholeFirst = 1, .wholeLast = GetColumnTotal() - 1, .decimals = 2,
            .skipReadOnly = false, .repaintEach = false});
}

void CGridCtrlFixedAxis::FillColumn(int col) {
  // The range ends one row above the axis, so a column fill leaves the breakpoints alone.
  FillLine({.alongRow = false, .line = col, .wholeFirst = 0, .wholeLast = AxisRow() - 1, .decimals = 2,
            .roundToFloat = true, .skipReadOnly = false, .repaintEach = false});
}

void CGridCtrlFixedAxis::FillSelection() {
  const GridCellRange range = GetSelectionRange();
  if (!IsValidRange(range)) return;
  // The two outer columns are filled first and the rows last, so the rows work on what the columns
  // wrote. For rows 1 to 4 and columns 2 to 5 that is column 2, column 5, then rows 1, 2, 3 and 4.
  FillColumn(range.minCol);
  FillColumn(range.maxCol);
  for (int r = range.minRow; r <= range.maxRow; ++r) {
    if (IsLabelled())
      FillRowLabeled(r);
    else
      FillRow(r);
  }
}

void CGridCtrlFixedAxis::ClearTable() {
  // Starts at column 0, so it suits a table without labels. ClearTableLabeled starts at 1 to keep
  // the row breakpoints, and both stop above the axis row.
  for (int r = 0; r < AxisRow(); ++r)
    for (int c = 0; c < GetColumnTotal(); ++c) WriteCellValue(r, c, static_cast<double>(m_fClearValue), 2, false);
  InvalidateGrid();
}

void CGridCtrlFixedAxis::ClearTableLabeled() {
  for (int r = 0; r < AxisRow(); ++r)
    for (int c = 1; c < GetColumnTotal(); ++c) WriteCellValue(r, c, static_cast<double>(m_fClearValue), 2, false);
  InvalidateGrid();
}

void CGridCtrlFixedAxis::OnTablePopupCommand(int id) {
  const GridCellRange range = GetSelectionRange();
  switch (id) {
    case ID_TABLE_CLEAR:
      // The batch brackets the whole command, so the many cell writes fall within one begin and
      // end pair.
      BeginTableBatch();
      if (IsLabelled())
        ClearTableLabeled();
      else
        ClearTable();
      EndTableBatch();
      break;
    case ID_TABLE_FILL_ROW:
      BeginTableBatch();
      // The row fill applies to each row of the selection, not just to the one that was clicked.
      for (int r = range.minRow; r <= range.maxRow; ++r) {
        if (IsLabelled())
          FillRowLabeled(r);
        else
          FillRow(r);
      }
      EndTableBatch();
      break;
    default: CGridCtrlORVX::OnTablePopupCommand(id); break;
  }
}

CGridCtrlORVX::RightClickAction CGridCtrlFixedAxis::RightClickActionFor(const CCellID& cell) {
  // Fixed is tested before read-only: axis cells are both, and in this order a right click on them
  // notifies instead of being dropped.
  if (IsFixedCell(cell.row, cell.col)) return RightClickAction::Notify;
  if (GetCellState(cell.row, cell.col) & kCellReadOnly) return RightClickAction::Nothing;
  return RightClickAction::Popup;
}

void CGridCtrlFixedAxis::PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) {
  (void)reference;
  if (IsLabelled()) {
    ModifyMenuItem(menu, ID_TABLE_FILL_COLUMN, QStringLiteral("Fill Column Values"));
    ModifyMenuItem(menu, ID_TABLE_FILL_ROW, QStringLiteral("Fill Row Values"));
    EnableMenuItem(menu, ID_TABLE_FILL_SELECTION, editable);
  } else {
    ModifyMenuItem(menu, ID_TABLE_FILL_ROW, QStringLiteral("Fill Row Values"));
    // Without labels there is no row axis in the table, and the menu keeps the row fill but loses
    // the column and selection fills.
    RemoveMenuItem(menu, ID_TABLE_FILL_COLUMN);
    RemoveMenuItem(menu, ID_TABLE_FILL_SELECTION);
  }
}
