/*
 * Builds the map, value-row and axis grids through one shared routine, turns axis values into
 * pixel positions for the live lens and the logged trace, and applies axis edits and table
 * commands to the cells. Both drawing paths convert x through the column widths and y through the
 * row heights, then hand the pixel positions to the base class. The row axis runs bottom-up, so
 * its code counts cells backwards. A creation call comes first, because the conversions and
 * commands work on the rows and columns it sets up.
 */
#include "controls/grid/gridctrl3d.h"

#include <QMenu>
#include <QPainter>
#include <vector>

#include "controls/grid/gridtableparts.h"
#include "controls/grid/model/gridaxis.h"

namespace {

constexpr orv::COLORREF kMapBack = 0xC8C8C8;
// The low byte is red and the high byte blue, as in a Windows COLORREF: 0xF47C28 is red 0x28,
// green 0x7C and blue 0xF4, so it shows blue, not orange.
constexpr orv::COLORREF kAxisBack = 0xF47C28;
constexpr orv::COLORREF kAxisText = 0x14FFFF;
constexpr orv::COLORREF kValueRowBack = 0xFFFFFF;
constexpr orv::COLORREF kValueRowText = 0x000000;

// Copies the page's array; a null axis or a count of zero or less gives an empty list instead of a
// read through the pointer.
std::vector<float> Breakpoints(const float* axis, int count) {
  if (!axis || count <= 0) return {};
  return std::vector<float>(axis, axis + count);
}

}  // namespace

CGridCtrl3D::CGridCtrl3D(QWidget* parent) : CGridCtrlORVX(parent) {}

CGridCtrl3D::~CGridCtrl3D() = default;

// ---------------------------------------------------------------- creation

bool CGridCtrl3D::Create(QWidget* parent, const QRect& rect, int rows, int columns, int id, int fontHeight,
                         orv::COLORREF back, orv::COLORREF text, bool textColour) {
  if (!CreateGrid(rect, parent, id)) return false;
  SetRowTotal(rows);
  SetColumnTotal(columns);
  // Comes after both totals are set, since the stretching shares the area among the rows and
  // columns that exist by then.
  StretchToFit(true);
  const QFont font = TableGridFont(fontHeight);
  GetDefaultCell(false, false)->SetFont(&font);
  for (int r = 0; r < GetRowTotal(); ++r)
    for (int c = 0; c < GetColumnTotal(); ++c) {
      // ORs the flag in so that the format bits the cell already has survive.
      SetCellFormat(r, c, GetCellFormat(r, c) | DT_CENTER);
      SetCellBackColor(r, c, back);
      // The map creators pass false here, so their text argument of 0 is ignored and the cells
      // keep the text colour they had.
      if (textColour) SetCellTextColor(r, c, text);
    }
  EnableTitleTips(false);
  return true;
}

bool CGridCtrl3D::CreateSquare(QWidget* parent, const QRect& rect, int n, int id, int fontHeight) {
  return Create(parent, rect, n, n, id, fontHeight, kMapBack, 0, false);
}

bool CGridCtrl3D::CreateTable(QWidget* parent, const QRect& rect, int rows, int columns, int id, int fontHeight) {
  return Create(parent, rect, rows, columns, id, fontHeight, kMapBack, 0, false);
}

bool CGridCtrl3D::CreateRow16(QWidget* parent, const QRect& rect, int id) {
  m_bValueRow = true;
  return Create(parent, rect, 1, 16, id, 15, kValueRowBack, kValueRowText, true);
}

bool CGridCtrl3D::CreateRow(QWidget* parent, const QRect& rect, int columns, int id, int fontHeight) {
  return Create(parent, rect, 1, columns, id, fontHeight, kAxisBack, kAxisText, true);
}

bool CGridCtrl3D::CreateColumn(QWidget* parent, const QRect& rect, int rows, int id, int fontHeight) {
  return Create(parent, rect, rows, 1, id, fontHeight, kAxisBack, kAxisText, true);
}

// ---------------------------------------------------------------- axes and the lens

float CGridCtrl3D::ColumnValueToX(const float* axis, float value, int count) {
  const int columns = GetColumnTotal();
  if (columns <= 0) return 0.0f;
  std::vector<int> widths;
  for (int c = 0; c < columns; ++c) widths.push_back(GetColumnSize(c));
  std::vector<float> centres = gridaxis::CentresOf(widths);
  // Breakpoints beyond the last column have no centre to lie on, so the shorter of the two lengths
  // counts. The resize below then gives Locate two lists of equal length.
  const int n = std::min(count, columns);
  if (!axis || n <= 0) return centres.front();
  centres.resize(static_cast<std::size_t>(n));
  return gridaxis::Locate(Breakpoints(axis, n), centres, value);
}

float CGridCtrl3D::RowValueToY(const float* axis, float value, int count) {
  const int rows = GetRowTotal();
  if (rows <= 0) return 0.0f;
  std::vector<int> heights;
  for (int r = 0; r < rows; ++r) heights.push_back(GetRowSize(r));
  const std::vector<float> rowCentres = gridaxis::CentresOf(heights);
  const int n = std::min(count, rows);
  if (!axis || n <= 0) return rowCentres.front();
  // Breakpoint k lies on row count - 1 - k.
  std::vector<float> centres;
  // Pairs the rising axis with centres taken from the bottom up: with n = 3, breakpoints 0, 1 and
  // 2 get the centres of rows 2, 1 and 0. If count is below the row total, breakpoint 0 lies on
  // row count - 1, above the bottom row.
  for (int k = 0; k < n; ++k) centres.push_back(rowCentres[static_cast<std::size_t>(n - 1 - k)]);
  return gridaxis::Locate(Breakpoints(axis, n), centres, value);
}

// One count serves both axes; each conversion caps it at its own number of columns or rows.
void CGridCtrl3D::SetTracePoint(float x, float y, const float* xAxis, const float* yAxis, int count) {
  const float px = ColumnValueToX(xAxis, x, count);
  const float py = RowValueToY(yAxis, y, count);
  MoveTraceMarker(px, py);
}

void CGridCtrl3D::DrawTraceLine(const float* xAxis, const float* yAxis, int count, const float* xs, const float* ys,
                                int n) {
  std::vector<QPointF> points;
  if (xs && ys)
    for (int i = 0; i < n; ++i)
      points.emplace_back(ColumnValueToX(xAxis, xs[i], count), RowValueToY(yAxis, ys[i], count));
  // With a null xs or ys the base still gets a call, with an empty list. The class name is needed
  // because the overload here hides the base's one.
  CGridCtrlORVX::DrawTraceLine(points);
}

void CGridCtrl3D::DrawTraceMarker(QPainter& painter) { DrawTraceLens(painter); }

// ---------------------------------------------------------------- axis editing

float CGridCtrl3D::EditAxisValue(bool rowAxis, int index, float value, float min, float max, float* axis,
                                 const std::string& format, int count) {
  // Works on the page's array itself, so the loop below reads the new values from axis. The edited
  // index is left to the caller, who stores the returned value.
  const gridaxis::AxisEdit edit = gridaxis::EditAxisValue(axis, count, index, value, min, max);
  if (!edit.moved.empty()) {
    for (int j : edit.moved) {
      // The format must take exactly one floating-point argument, such as "%.1f". The cell address
      // uses count uncapped, so it has to match the axis grid's size: with count 16, breakpoint 0
      // goes to row 15.
      const double v = axis[j];
      if (rowAxis)
        FormatCellText(count - 1 - j, 0, format.c_str(), v);
      else
        FormatCellText(0, j, format.c_str(), v);
    }
    InvalidateGrid();
  }
  return edit.value;
}

float CGridCtrl3D::EditColumnAxisValue(int index, float value, float min, float max, float* axis,
                                       const std::string& format, int count) {
  return EditAxisValue(false, index, value, min, max, axis, format, count);
}

float CGridCtrl3D::EditRowAxisValue(int index, float value, float min, float max, float* axis,
                                    const std::string& format, int count) {
  return EditAxisValue(true, index, value, min, max, axis, format, count);
}

// ---------------------------------------------------------------- table commands

void CGridCtrl3D::FillRow(int row) {
  // The range starts at 0 because these grids have no header cells; a 16-column map gives 0 to 15.
  FillLine({.alongRow = true, .line = row, .wholeFirst = 0, .wholeLast = GetColumnTotal() - 1, .skipReadOnly = false});
}

void CGridCtrl3D::FillColumn(int col) {
  FillLine({.alongRow = false, .line = col, .wholeFirst = 0, .wholeLast = GetRowTotal() - 1, .roundToFloat = true,
            .skipReadOnly = false});
}

// Goes over the whole table whatever is selected.
void CGridCtrl3D::ClearTable() {
  for (int r = 0; r < GetRowTotal(); ++r)
    for (int c = 0; c < GetColumnTotal(); ++c) WriteCellValue(r, c, static_cast<double>(m_fClearValue), 6, true);
}

CGridCtrlORVX::RightClickAction CGridCtrl3D::RightClickActionFor(const CCellID& cell) {
  (void)cell;
  return RightClickAction::Popup;
}

void CGridCtrl3D::PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) {
  (void)reference;
  ModifyMenuItem(menu, ID_TABLE_FILL_COLUMN, QStringLiteral("Fill Column Values"));
  ModifyMenuItem(menu, ID_TABLE_FILL_ROW, QStringLiteral("Fill Row Values"));
  // Relies on the command ids from clear to offset being consecutive; a new id placed between them
  // is switched along with the rest.
  for (int id = ID_TABLE_CLEAR; id <= ID_TABLE_OFFSET; ++id) EnableMenuItem(menu, id, editable);
  const bool oneRow = GetRowTotal() == 1;
  const bool oneColumn = GetColumnTotal() == 1;
  if (oneRow || oneColumn) {
    // Of the single-line grids, the value row alone keeps the clear command; the axis grids lose
    // it.
    if (!m_bValueRow) RemoveMenuItem(menu, ID_TABLE_CLEAR);
    if (oneColumn) RemoveMenuItem(menu, ID_TABLE_FILL_ROW);
  }
  // A 1 x 1 grid takes this branch too, having already lost the row fill above, so no fill command
  // of the three remains. A wider single row keeps the row fill, and a single column keeps the
  // column fill.
  if (oneRow) {
    RemoveMenuItem(menu, ID_TABLE_FILL_COLUMN);
    RemoveMenuItem(menu, ID_TABLE_FILL_SELECTION);
  } else if (oneColumn) {
    RemoveMenuItem(menu, ID_TABLE_FILL_SELECTION);
  } else {
    EnableMenuItem(menu, ID_TABLE_FILL_SELECTION, editable && GetSelectedCount() >= 2);
  }
}
