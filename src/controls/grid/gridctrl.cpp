/*
 * Keeps a table of cell objects and shows the scrolled part of it in a Qt scroll area. Sizes and
 * scroll offsets live in m_layout, and m_cells must keep the same number of rows and columns.
 * Geometry queries go through Layout(), which first gives m_layout the current client size. Scroll
 * commands change m_layout, and the Qt bars are then set from it with their signals blocked.
 * Drawing happens later, in paintEvent. Setters of single cells or sizes do not repaint, so their
 * callers follow them with UpdateScrollBars or InvalidateGrid as needed.
 */
#include "controls/grid/gridctrl.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "controls/grid/gridclipboard.h"
#include "controls/grid/griddroptarget.h"
#include "controls/grid/memdc.h"
#include "controls/grid/model/gridtext.h"
#include "controls/grid/titletip.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"

// The order of the steps matters. The default cells are set up before the totals, because creating
// rows, columns and cells reads their sizes and format. The fixed counts come last, because a
// fixed count above the total would grow the grid.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_defaultCell(std::make_unique<CGridDefaultCell>()),
      m_fixedColDefaultCell(std::make_unique<CGridDefaultCell>()),
      m_fixedRowDefaultCell(std::make_unique<CGridDefaultCell>()),
      m_cornerDefaultCell(std::make_unique<CGridDefaultCell>()),
      m_cellClass(&CGridCell::Class()),
      m_dropTarget(std::make_unique<CGridDropTarget>()) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt does not erase the viewport before a paint, so PaintBackground has to cover it.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Hovering shows the dividers and offers title tips.
  viewport()->setMouseTracking(true);
  ReadSystemColors();
  m_rowsPerWheelNotch = QApplication::wheelScrollLines();
  InitDefaultCells();
  SetRowTotal(rows);
  SetColumnTotal(cols);
  SetFixedRowTotal(fixedRows);
  SetFixedColumnTotal(fixedCols);

  // Qt sends actionTriggered when the slider position has moved but the value has not. Scroll
  // works out the grid's own position from the action, and setSliderPosition then puts that
  // position in place of Qt's step, so that Qt goes on with the grid's value.
  auto onAction = [this](Qt::Orientation bar, int action) {
    int code = -1;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: return;
    }
    QScrollBar* scrollBar = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    Scroll(bar, code, scrollBar->sliderPosition());
    scrollBar->setSliderPosition(GetScrollPosition(bar));
  };
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [onAction](int action) { onAction(Qt::Horizontal, action); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [onAction](int action) { onAction(Qt::Vertical, action); });
}

CGridCtrl::~CGridCtrl() {
  // An open editor goes without reporting to a grid that is going.
  if (m_editing) {
    CGridCellBase* cell = GetCellObject(m_editRow, m_editCol);
    IGridCellEditor* editor = cell ? cell->GetEditWindow() : nullptr;
    QWidget* window = editor ? editor->Window() : nullptr;
    // The cell forgets its editor before the window is deleted, so it is not left with a pointer
    // to a deleted object.
    if (cell) cell->OnEditEnded();
    delete window;
  }
  m_dropTarget.reset();
  m_titleTip.reset();
  // Cells go before the default cells they follow.
  m_selected.clear();
  m_cells.clear();
}

// The rows, columns and cells may exist already from the constructor. Their sizes are taken again
// from the default cell, whose measures can have changed since, so sizes set one by one before
// this call are lost.
bool CGridCtrl::CreateGrid(const QRect& rect, QWidget* parent, int controlId) {
  setParent(parent);
  setGeometry(rect);
  SetControlId(controlId);
  for (int r = 0; r < GetRowTotal(); ++r) m_layout.SetRowHeight(r, m_defaultCell->GetHeight());
  for (int c = 0; c < GetColumnTotal(); ++c) m_layout.SetColumnWidth(c, m_defaultCell->GetWidth());
  show();
  UpdateScrollBars();
  return true;
}

void CGridCtrl::SetControlId(int id) {
  m_controlId = id;
  orv::SetControlId(this, id);
}

// An owner set explicitly wins over the parent widget, which counts only if it implements
// IGridOwner. The answer is null for a detached owner or an unsuitable parent, so callers have to
// check it.
IGridOwner* CGridCtrl::GetGridOwner() const {
  if (m_ownerDetached) return nullptr;
  return m_owner ? m_owner : dynamic_cast<IGridOwner*>(parentWidget());
}

// ---------------------------------------------------------------- colours

void CGridCtrl::ReadSystemColors() {
  // changeEvent also uses these four values, as the old colours to compare with when the palette
  // changes.
  const QPalette& pal = palette();
  m_windowTextColor = orv::ToColorRef(pal.color(QPalette::Text));
  m_windowColor = orv::ToColorRef(pal.color(QPalette::Base));
  m_3dFaceColor = orv::ToColorRef(pal.color(QPalette::Button));
  m_shadowColor = orv::ToColorRef(pal.color(QPalette::Dark));
}

void CGridCtrl::InitDefaultCells() {
  for (CGridDefaultCell* cell : {m_defaultCell.get(), m_fixedColDefaultCell.get(), m_fixedRowDefaultCell.get(),
                                 m_cornerDefaultCell.get()}) {
    cell->SetGrid(this);
    cell->SetTextColor(m_windowTextColor);
    cell->SetBackColor(cell == m_defaultCell.get() ? m_windowColor : m_3dFaceColor);
  }
  m_gridBkColor = m_shadowColor;
}

void CGridCtrl::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The new font replaces whatever font the four default cells had. Their template sizes are
    // measured again, but rows and columns that exist keep their heights and widths.
    const QFont f = font();
    for (CGridDefaultCell* cell : {m_defaultCell.get(), m_fixedColDefaultCell.get(), m_fixedRowDefaultCell.get(),
                                   m_cornerDefaultCell.get()})
      cell->SetFont(&f);
    InvalidateGrid();
  } else if (event->type() == QEvent::PaletteChange) {
    const QPalette& pal = palette();
    const orv::COLORREF text = orv::ToColorRef(pal.color(QPalette::Text));
    const orv::COLORREF window = orv::ToColorRef(pal.color(QPalette::Base));
    const orv::COLORREF face = orv::ToColorRef(pal.color(QPalette::Button));
    const orv::COLORREF shadow = orv::ToColorRef(pal.color(QPalette::Dark));
    // A default cell takes the new palette colour only while it still has the one read last. If
    // the remembered face colour is grey and a fixed default cell was set to red, it stays red.
    // ReadSystemColors has to wait until after these comparisons, because it overwrites the
    // remembered colours.
    for (CGridDefaultCell* cell : {m_defaultCell.get(), m_fixedColDefaultCell.get(), m_fixedRowDefaultCell.get(),
                                   m_cornerDefaultCell.get()}) {
      if (cell->GetTextColor() == m_windowTextColor) cell->SetTextColor(text);
      const orv::COLORREF remembered = cell == m_defaultCell.get() ? m_windowColor : m_3dFaceColor;
      if (cell->GetBackColor() == remembered) cell->SetBackColor(cell == m_defaultCell.get() ? window : face);
    }
    if (m_gridBkColor == m_shadowColor) m_gridBkColor = shadow;
    ReadSystemColors();
    InvalidateGrid();
  }
}

// ---------------------------------------------------------------- shape

bool CGridCtrl::SetRowTotal(int rows) {
  if (rows < 0) return false;
  const int old = GetRowTotal();
  if (rows == old) return true;
  // A focus cell beyond the new end is forgotten, not moved to the last row.
  if (m_focusCell.row >= rows) m_focusCell = CCellID();
  if (rows < old) {
    // The cells go while the layout still counts their rows, because GetCellObject refuses
    // positions outside the totals. DestroyCellObject also takes them out of m_selected.
    for (int r = rows; r < old; ++r)
      for (int c = 0; c < GetColumnTotal(); ++c) DestroyCellObject(r, c);
    m_cells.resize(static_cast<std::size_t>(rows));
  }
  m_layout.SetRowTotal(rows, m_defaultCell->GetHeight());
  // Runs only when the grid grows. CreateCellObject gets the position as arguments, since the new
  // cell is not in its slot yet.
  for (int r = old; r < rows; ++r) {
    m_cells.emplace_back(static_cast<std::size_t>(GetColumnTotal()));
    for (int c = 0; c < GetColumnTotal(); ++c) m_cells.back()[static_cast<std::size_t>(c)] = CreateCellObject(r, c);
  }
  MarkModified(true);
  UpdateScrollBars();
  InvalidateGrid();
  return true;
}

bool CGridCtrl::SetColumnTotal(int cols) {
  if (cols < 0) return false;
  const int old = GetColumnTotal();
  if (cols == old) return true;
  if (m_focusCell.col >= cols) m_focusCell = CCellID();
  if (cols < old) {
    for (int r = 0; r < GetRowTotal(); ++r)
      for (int c = cols; c < old; ++c) DestroyCellObject(r, c);
  }
  m_layout.SetColumnTotal(cols, m_defaultCell->GetWidth());
  // The resize trims a row or opens null slots at its end, and the inner loop fills those slots
  // when columns were added.
  for (int r = 0; r < GetRowTotal(); ++r) {
    auto& row = m_cells[static_cast<std::size_t>(r)];
    row.resize(static_cast<std::size_t>(cols));
    for (int c = old; c < cols; ++c) row[static_cast<std::size_t>(c)] = CreateCellObject(r, c);
  }
  MarkModified(true);
  UpdateScrollBars();
  InvalidateGrid();
  return true;
}

bool CGridCtrl::SetFixedRowTotal(int fixedRows) {
  if (fixedRows < 0) return false;
  const int old = GetFixedRowTotal();
  if (fixedRows == old) return true;
  ClearSelection();
  // Asking for more fixed rows than there are rows grows the grid. With 3 rows, none fixed, and a
  // request for 5, rows 3 and 4 are first created as plain cells, and the loop below then marks
  // rows 0 to 4 as fixed.
  if (fixedRows > GetRowTotal() && !SetRowTotal(fixedRows)) return false;
  if (m_focusCell.row >= 0 && m_focusCell.row < fixedRows) m_focusCell = CCellID();
  const int fixedCols = GetFixedColumnTotal();
  for (int r = old; r < fixedRows; ++r)
    for (int c = 0; c < GetColumnTotal(); ++c)
      if (CGridCellBase* cell = GetCellObject(r, c)) {
        cell->SetState(cell->GetState() | kCellFixed | kCellFixedRow);
        // Dropping the cell's own colours lets it follow the default cell that its new fixed bits
        // select.
        cell->SetBackColor(kGridDefaultColor);
        cell->SetTextColor(kGridDefaultColor);
      }
  for (int r = fixedRows; r < old; ++r)
    for (int c = 0; c < GetColumnTotal(); ++c)
      if (CGridCellBase* cell = GetCellObject(r, c)) {
        // A cell that is also in a fixed column stays fixed. It loses only the row bit and keeps
        // its colours, while a cell outside the fixed columns becomes an ordinary one and has its
        // colours reset.
        if (c < fixedCols) {
          cell->SetState(cell->GetState() & ~std::uint32_t(kCellFixedRow));
        } else {
          cell->SetState(cell->GetState() & ~std::uint32_t(kCellFixed | kCellFixedRow));
          cell->SetBackColor(kGridDefaultColor);
          cell->SetTextColor(kGridDefaultColor);
        }
      }
  m_layout.SetFixedRows(fixedRows);
  UpdateScrollBars();
  InvalidateGrid();
  return true;
}

// Works like SetFixedRowTotal with rows and columns exchanged: the grid grows if needed, and a
// cell released from a fixed column keeps kCellFixed while it lies in a fixed row.
bool CGridCtrl::SetFixedColumnTotal(int fixedCols) {
  if (fixedCols < 0) return false;
  const int old = GetFixedColumnTotal();
  if (fixedCols == old) return true;
  if (fixedCols > GetColumnTotal() && !SetColumnTotal(fixedCols)) return false;
  if (m_focusCell.col >= 0 && m_focusCell.col < fixedCols) m_focusCell = CCellID();
  ClearSelection();
  const int fixedRows = GetFixedRowTotal();
  for (int r = 0; r < GetRowTotal(); ++r) {
    for (int c = old; c < fixedCols; ++c)
      if (CGridCellBase* cell = GetCellObject(r, c)) {
        cell->SetState(cell->GetState() | kCellFixed | kCellFixedColumn);
        cell->SetBackColor(kGridDefaultColor);
        cell->SetTextColor(kGridDefaultColor);
      }
    for (int c = fixedCols; c < old; ++c)
      if (CGridCellBase* cell = GetCellObject(r, c)) {
        if (r < fixedRows) {
          cell->SetState(cell->GetState() & ~std::uint32_t(kCellFixedColumn));
        } else {
          cell->SetState(cell->GetState() & ~std::uint32_t(kCellFixed | kCellFixedColumn));
          cell->SetBackColor(kGridDefaultColor);
          cell->SetTextColor(kGridDefaultColor);
        }
      }
  }
  m_layout.SetFixedColumns(fixedCols);
  UpdateScrollBars();
  InvalidateGrid();
  return true;
}

// Drops all cells at once instead of through DestroyCellObject, so m_selected has to be emptied
// here as well. Both totals go to zero, which means that pointers to cells and stored cell
// positions are no longer usable afterwards.
bool CGridCtrl::RemoveAllCells() {
  ClearSelection();
  m_selected.clear();
  m_cells.clear();
  m_layout.SetRowTotal(0, 0);
  m_layout.SetColumnTotal(0, 0);
  m_focusCell = CCellID();
  UpdateScrollBars();
  MarkModified(true);
  InvalidateGrid();
  return true;
}

// Stores the height and nothing more, so several rows can be sized before one UpdateScrollBars and
// one InvalidateGrid. False means that the layout refused the row or the height.
bool CGridCtrl::SetRowSize(int row, int pixels) {
  if (!m_layout.SetRowHeight(row, pixels)) return false;
  return true;
}

bool CGridCtrl::SetColumnSize(int col, int pixels) {
  if (!m_layout.SetColumnWidth(col, pixels)) return false;
  return true;
}

// The columns are stretched twice because StretchRowsToFit takes the vertical bar away first. The
// width this frees is only known then, and the second pass shares it out.
void CGridCtrl::StretchToFit(bool includeFixed) {
  StretchColumnsToFit(includeFixed);
  StretchRowsToFit(includeFixed);
  StretchColumnsToFit(includeFixed);
  InvalidateGrid();
}

void CGridCtrl::StretchColumnsToFit(bool includeFixed) {
  if (GetColumnTotal() == 0 || (!includeFixed && GetColumnTotal() <= GetFixedColumnTotal())) return;
  // The bar is taken away before Layout() measures the client area. UpdateScrollBars at the end
  // brings a bar back if the stretched grid still needs one.
  ShowScrollBars(Qt::Horizontal, false);
  Layout().StretchColumns(includeFixed);
  InvalidateGrid();
  UpdateScrollBars();
}

void CGridCtrl::StretchRowsToFit(bool includeFixed) {
  if (GetRowTotal() == 0 || (!includeFixed && GetRowTotal() <= GetFixedRowTotal())) return;
  ShowScrollBars(Qt::Vertical, false);
  Layout().StretchRows(includeFixed);
  InvalidateGrid();
  UpdateScrollBars();
}

// A hidden column stays hidden and answers false. The style picks the rows to measure, and 0
// stands for the grid's own m_autoSizeStyle. With 10 rows, 2 of them fixed, kAutoSizeFixed alone
// measures rows 0 to 1, kAutoSizeCells alone rows 2 to 9, and both together rows 0 to 9. With
// neither bit the range is empty and the width stays as it was.
bool CGridCtrl::FitColumnToText(int col, int autoSizeStyle, bool updateScrollBars) {
  if (GetColumnSize(col) <= 0) return false;
  const int style = autoSizeStyle ? autoSizeStyle : m_autoSizeStyle;
  const int first = (style & kAutoSizeFixed) ? 0 : GetFixedRowTotal();
  const int last = (style & kAutoSizeCells) ? GetRowTotal() - 1 : GetFixedRowTotal() - 1;
  int width = 0;
  for (int r = first; r <= last; ++r)
    if (CGridCellBase* cell = GetCellObject(r, col)) width = std::max(width, cell->MeasureCell().width());
  if (width > 0) SetColumnSize(col, width);
  if (updateScrollBars) UpdateScrollBars();
  return true;
}

// Measures the cells of the whole row, fixed columns included, and takes the tallest. A hidden row
// is left alone, and a measured height of zero does not change the row, so fitting cannot hide it.
bool CGridCtrl::FitRowToText(int row, bool updateScrollBars) {
  if (GetRowSize(row) <= 0) return false;
  int height = 0;
  for (int c = 0; c < GetColumnTotal(); ++c)
    if (CGridCellBase* cell = GetCellObject(row, c)) height = std::max(height, cell->MeasureCell().height());
  if (height > 0) SetRowSize(row, height);
  if (updateScrollBars) UpdateScrollBars();
  return true;
}

// ---------------------------------------------------------------- cells

CGridCellBase* CGridCtrl::GetCellObject(int row, int col) const {
  // Null also comes back for a valid position whose slot is empty, as after DestroyCellObject, so
  // a range check alone does not make the result usable.
  if (!IsValidCell(row, col)) return nullptr;
  return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

// Swaps the new cell into its slot and hands the old one to the caller, who destroys it by
// dropping the result. Outside the grid the passed cell is destroyed and the answer is null, the
// same as for a slot that was empty. The cell's grid, its fixed bits and m_selected are left to
// the caller.
std::unique_ptr<CGridCellBase> CGridCtrl::SetCellObject(int row, int col, std::unique_ptr<CGridCellBase> cell) {
  if (!IsValidCell(row, col)) return nullptr;
  if (cell) cell->SetCoords(row, col);
  auto& slot = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  std::swap(slot, cell);
  return cell;
}

std::unique_ptr<CGridCellBase> CGridCtrl::CreateCellObject(int row, int col) {
  if (!m_cellClass || !m_cellClass->create) return nullptr;
  std::unique_ptr<CGridCellBase> cell(m_cellClass->create());
  cell->SetGrid(this);
  cell->SetCoords(row, col);
  std::uint32_t state = cell->GetState();
  if (col < GetFixedColumnTotal()) state |= kCellFixed | kCellFixedColumn;
  if (row < GetFixedRowTotal()) state |= kCellFixed | kCellFixedRow;
  cell->SetState(state);
  // The fixed bits have to be set before this line, because GetDefaultCell chooses the default
  // cell by them. Done earlier, a cell in a fixed row would take the format of ordinary cells.
  if (CGridDefaultCell* def = cell->GetDefaultCell()) cell->SetFormat(def->GetFormat());
  return cell;
}

// Setting the state to 0 first removes the position from m_selected, which would otherwise list a
// cell that is gone. The slot itself stays, holding null, until the caller resizes m_cells.
void CGridCtrl::DestroyCellObject(int row, int col) {
  SetCellState(row, col, 0);
  if (IsValidCell(row, col)) m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].reset();
}

bool CGridCtrl::ChangeCellClass(int row, int col, const GridCellClass& cellClass) {
  if (!IsValidCell(row, col) || !cellClass.create) return false;
  std::unique_ptr<CGridCellBase> cell(cellClass.create());
  if (CGridCellBase* old = GetCellObject(row, col))
    cell->CopyFrom(*old);
  else
    cell->SetGrid(this);
  // The old cell comes back from SetCellObject and is destroyed at once, so pointers to it must
  // not be used after this call. The position in the grid stays the same.
  SetCellObject(row, col, std::move(cell));
  return true;
}

std::string CGridCtrl::GetCellText(int row, int col) const {
  const CGridCellBase* cell = GetCellObject(row, col);
  return cell ? cell->GetText() : std::string();
}

// Marks both the cell and the grid as modified, even when the new text equals the old one. The
// cell is not repainted here.
bool CGridCtrl::SetCellText(int row, int col, const std::string& text) {
  CGridCellBase* cell = GetCellObject(row, col);
  if (!cell) return false;
  cell->SetText(text);
  MarkModified(true, row, col);
  return true;
}

bool CGridCtrl::FormatCellText(int row, int col, const char* format, ...) {
  if (!GetCellObject(row, col) || !format) return false;
  va_list args;
  va_start(args, format);
  const std::string text = orv::FormatCv(format, args);
  va_end(args);
  return SetCellText(row, col, text);
}

std::uint32_t CGridCtrl::GetCellState(int row, int col) const {
  const CGridCellBase* cell = GetCellObject(row, col);
  return cell ? cell->GetState() : 0;
}

// Replaces the whole state, so to change one bit a caller passes GetCellState with that bit
// changed. It also keeps m_selected in step with kCellSelected. Changing that bit through the
// cell's own SetState would leave the set and the cell in disagreement.
bool CGridCtrl::SetCellState(int row, int col, std::uint32_t state) {
  CGridCellBase* cell = GetCellObject(row, col);
  if (!cell) return false;
  const CCellID id(row, col);
  if (state & kCellSelected)
    m_selected.insert(id);
  else
    m_selected.erase(id);
  cell->SetState(state);
  return true;
}

std::uint32_t CGridCtrl::GetCellFormat(int row, int col) const {
  const CGridCellBase* cell = GetCellObject(row, col);
  return cell ? cell->GetFormat() : 0;
}

bool CGridCtrl::SetCellFormat(int row, int col, std::uint32_t format) {
  CGridCellBase* cell = GetCellObject(row, col);
  if (!cell) return false;
  cell->SetFormat(format);
  return true;
}

bool CGridCtrl::SetCellBackColor(int row, int col, orv::COLORREF color) {
  CGridCellBase* cell = GetCellObject(row, col);
  if (!cell) return false;
  cell->SetBackColor(color);
  return true;
}

bool CGridCtrl::SetCellTextColor(int row, int col, orv::COLORREF color) {
  CGridCellBase* cell = GetCellObject(row, col);
  if (!cell) return false;
  cell->SetTextColor(color);
  return true;
}

// A missing cell answers the same value as a cell without a colour of its own.
orv::COLORREF CGridCtrl::GetCellBackColor(int row, int col) const {
  const CGridCellBase* cell = GetCellObject(row, col);
  return cell ? cell->GetBackColor() : kGridDefaultColor;
}

orv::COLORREF CGridCtrl::GetCellTextColor(int row, int col) const {
  const CGridCellBase* cell = GetCellObject(row, col);
  return cell ? cell->GetTextColor() : kGridDefaultColor;
}

// With a row and a column, setting marks the cell and the grid, while clearing touches only the
// cell, since others may still be modified. With a negative row or column only the grid's flag is
// set or cleared.
void CGridCtrl::MarkModified(bool modified, int row, int col) {
  if (row >= 0 && col >= 0) {
    CGridCellBase* cell = GetCellObject(row, col);
    if (modified) {
      if (cell) cell->SetState(cell->GetState() | kCellModified);
      m_modified = true;
    } else if (cell) {
      cell->SetState(cell->GetState() & ~std::uint32_t(kCellModified));
    }
  } else {
    m_modified = modified;
  }
  // A grid that is not modified holds no modified cells, so clearing the grid's flag clears the
  // bit in all of them.
  if (!m_modified)
    for (auto& cells : m_cells)
      for (auto& cell : cells)
        if (cell) cell->SetState(cell->GetState() & ~std::uint32_t(kCellModified));
}

bool CGridCtrl::IsCellEditing(int row, int col) const {
  const CGridCellBase* cell = GetCellObject(row, col);
  return cell && cell->IsEditing();
}

// There is no range check: row -1 counts as fixed even in a grid without fixed rows, because -1 is
// less than 0.
bool CGridCtrl::IsFixedCell(int row, int col) const {
  return row < GetFixedRowTotal() || col < GetFixedColumnTotal();
}

bool CGridCtrl::IsValidCell(int row, int col) const {
  return row >= 0 && row < GetRowTotal() && col >= 0 && col < GetColumnTotal();
}

bool CGridCtrl::IsValidRange(const GridCellRange& range) const {
  return range.IsValid() && range.maxRow < GetRowTotal() && range.maxCol < GetColumnTotal();
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const {
  if (fixedRow && fixedCol) return m_cornerDefaultCell.get();
  if (fixedRow) return m_fixedRowDefaultCell.get();
  if (fixedCol) return m_fixedColDefaultCell.get();
  return m_defaultCell.get();
}

// While drawing is off, UpdateScrollBars, InvalidateGrid and InvalidateCell return without doing
// anything, and switching it on makes up for them with one update of the bars and one repaint.
// Calls are not counted, so a single true ends several false ones. resetScrollBars has an effect
// only together with allow.
void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
  m_allowDraw = allow;
  if (allow) {
    if (resetScrollBars) {
      m_layout.SetScrollX(0);
      m_layout.SetScrollY(0);
    }
    UpdateScrollBars();
    InvalidateGrid();
  }
}

void CGridCtrl::HideTraceLine() {
  if (m_copyBackground) UpdateArea();
  m_copyBackground = false;
}

// ---------------------------------------------------------------- layout

GridLayout& CGridCtrl::Layout() {
  QSize client = viewport()->size();
  if (!isVisible()) {
    // A hidden scroll area lays out its viewport only when shown.
    client = contentsRect().size();
    // In m_scrollBarState the value 2 stands for the vertical bar, which takes width, and 1 for
    // the horizontal bar, which takes height.
    if (m_scrollBarState & 2) client.rwidth() -= verticalScrollBar()->sizeHint().width();
    if (m_scrollBarState & 1) client.rheight() -= horizontalScrollBar()->sizeHint().height();
  }
  // The size is passed on at each call, so a resized viewport needs no separate notice. Code that
  // uses m_layout directly works with the size of the last call.
  m_layout.SetClientSize(client.width(), client.height());
  return m_layout;
}

CCellID CGridCtrl::GetTopLeftScrolledCell(bool recompute) { return Layout().TopLeftScrolledCell(recompute); }

GridCellRange CGridCtrl::GetVisibleRange(QRect* pixels, bool recompute) {
  return Layout().VisibleRange(pixels, recompute);
}

bool CGridCtrl::GetCellTopLeft(int row, int col, QPoint& out) { return Layout().CellTopLeft(row, col, out); }

bool CGridCtrl::GetCellRectangle(int row, int col, QRect& out) { return Layout().CellRectangle(row, col, out); }

// The answer is also (0, 0) when the cell has no position on screen, which a caller cannot tell
// from a point exactly on the corner.
QPoint CGridCtrl::GetPointInCell(int row, int col, const QPoint& clientPoint) {
  QPoint topLeft;
  if (!GetCellTopLeft(row, col, topLeft)) return QPoint(0, 0);
  return clientPoint - topLeft;
}

CCellID CGridCtrl::HitTestCell(const QPoint& clientPoint, bool allowFixed) {
  return Layout().HitTest(clientPoint, allowFixed);
}

bool CGridCtrl::IsCellShown(int row, int col) { return Layout().IsCellShown(row, col); }

// Scrolls in line steps until the cell is in view. It first counts the steps from the edge of the
// visible range, then corrects a cell that is still cut off on the right or at the bottom. A cell
// in a fixed column causes no counted horizontal steps, and one in a fixed row no counted vertical
// steps.
void CGridCtrl::EnsureCellShown(int row, int col) {
  if (!m_allowDraw || !IsValidCell(row, col)) return;
  QWidget* focus = QApplication::focusWidget();
  const GridCellRange visible = GetVisibleRange();
  if (col >= GetFixedColumnTotal()) {
    if (col > visible.maxCol) {
      // One step is taken for each column with a width. If columns 3 to 6 are visible and column 9
      // is wanted, the steps are for 7, 8 and 9, and if column 8 is hidden there are only two.
      for (int c = visible.maxCol + 1; c <= col; ++c)
        if (GetColumnSize(c) > 0) OnHScroll(SB_LINERIGHT);
    } else if (col < visible.minCol) {
      for (int c = col; c < visible.minCol; ++c)
        if (GetColumnSize(c) > 0) OnHScroll(SB_LINELEFT);
    }
  }
  if (row >= GetFixedRowTotal()) {
    if (row > visible.maxRow) {
      for (int r = visible.maxRow + 1; r <= row; ++r)
        if (GetRowSize(r) > 0) OnVScroll(SB_LINEDOWN);
    } else if (row < visible.minRow) {
      for (int r = row; r < visible.minRow; ++r)
        if (GetRowSize(r) > 0) OnVScroll(SB_LINEUP);
    }
  }
  QRect rect;
  // Goes on while the right edge lies outside the client area, whose last pixel is ClientWidth() -
  // 1. It stops once the cell's left edge reaches the fixed columns, because a cell wider than the
  // space cannot fit. The comparison of the offsets ends the loop when scrolling no longer moves
  // anything.
  while ((m_scrollBarState & 1) && GetCellRectangle(row, col, rect) && rect.right() >= Layout().ClientWidth() &&
         rect.left() > GetFixedColumnsSize()) {
    const int before = m_layout.ScrollX();
    OnHScroll(SB_LINERIGHT);
    if (m_layout.ScrollX() == before) break;
  }
  while ((m_scrollBarState & 2) && GetCellRectangle(row, col, rect) && rect.bottom() >= Layout().ClientHeight() &&
         rect.top() > GetFixedRowsSize()) {
    const int before = m_layout.ScrollY();
    OnVScroll(SB_LINEDOWN);
    if (m_layout.ScrollY() == before) break;
  }
  if (focus && focus != QApplication::focusWidget()) focus->setFocus();
}

// Queues a repaint of one cell and does not draw it at once. False means that nothing was queued,
// because drawing is off or the cell is outside the grid or not shown.
bool CGridCtrl::InvalidateCell(int row, int col) {
  if (!m_allowDraw || !IsValidCell(row, col) || !IsCellShown(row, col)) return false;
  QRect rect;
  if (!GetCellRectangle(row, col, rect)) return false;
  UpdateArea(rect.adjusted(0, 0, 1, 1));
  return true;
}

void CGridCtrl::InvalidateGrid() {
  if (m_allowDraw) UpdateArea();
}

// Repaint requests made by the grid pass through here, so that m_pictureStale is set until the
// next paintEvent clears it. A null rectangle stands for the whole viewport. Qt only queues the
// area and can merge several requests into one paint event.
void CGridCtrl::UpdateArea(const QRect& rect) {
  m_pictureStale = true;
  if (rect.isNull())
    viewport()->update();
  else
    viewport()->update(rect);
}

// ---------------------------------------------------------------- scroll bars

void CGridCtrl::ShowScrollBars(Qt::Orientations which, bool show) {
  const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if ((which & Qt::Horizontal) && bool(m_scrollBarState & 1) != show) {
    // The bit changes before the policy does. Setting a policy can lay out the scroll area at
    // once, and Layout() reads the bits when it works out the size of a hidden grid.
    m_scrollBarState = show ? (m_scrollBarState | 1) : (m_scrollBarState & ~1u);
    setHorizontalScrollBarPolicy(policy);
  }
  if ((which & Qt::Vertical) && bool(m_scrollBarState & 2) != show) {
    m_scrollBarState = show ? (m_scrollBarState | 2) : (m_scrollBarState & ~2u);
    setVerticalScrollBarPolicy(policy);
  }
}

// Showing or hiding a bar resizes the viewport, which leads to resizeEvent and from there back to
// this method. m_inScroll makes both return early until the bars are settled.
void CGridCtrl::UpdateScrollBars() {
  if (!m_allowDraw || m_inScroll) return;
  m_inScroll = true;
  GridLayout& layout = Layout();
  const int vertWidth = verticalScrollBar()->sizeHint().width();
  const int horzHeight = horizontalScrollBar()->sizeHint().height();
  // Adds back the space of the bars shown now, so that the decision does not depend on them. A
  // client width of 283 beside a bar 17 wide counts as 300, the same as without the bar.
  const int fullWidth = layout.ClientWidth() + ((m_scrollBarState & 2) ? vertWidth : 0);
  const int fullHeight = layout.ClientHeight() + ((m_scrollBarState & 1) ? horzHeight : 0);
  ApplyScrollBars(layout.ComputeScrollBars(fullWidth, fullHeight, vertWidth, horzHeight));
  m_inScroll = false;
}

void CGridCtrl::ApplyScrollBars(const GridLayout::ScrollBars& bars) {
  ShowScrollBars(Qt::Vertical, bars.showVert);
  ShowScrollBars(Qt::Horizontal, bars.showHorz);
  // Called for its effect: the bars may have just changed the client size, and the layout has to
  // know it before the limits are set.
  Layout();
  // The limit is the last offset at which a full page still fits. With maxHorz 499 and a page of
  // 200 it is 499 + 1 - 200 = 300, so the bar runs from 0 to 300. A hidden bar gets a limit of 0.
  const int maxX = bars.showHorz ? std::max(0, bars.maxHorz + 1 - bars.pageHorz) : 0;
  const int maxY = bars.showVert ? std::max(0, bars.maxVert + 1 - bars.pageVert) : 0;
  m_layout.SetScrollLimits(maxX, maxY);
  {
    // Without the blocker, a new range or value would send valueChanged and come back through
    // scrollContentsBy while the other bar still has its old numbers.
    const QSignalBlocker blockH(horizontalScrollBar());
    horizontalScrollBar()->setRange(0, maxX);
    horizontalScrollBar()->setPageStep(std::max(bars.pageHorz, 1));
    horizontalScrollBar()->setValue(m_layout.ScrollX());
  }
  {
    const QSignalBlocker blockV(verticalScrollBar());
    verticalScrollBar()->setRange(0, maxY);
    verticalScrollBar()->setPageStep(std::max(bars.pageVert, 1));
    verticalScrollBar()->setValue(m_layout.ScrollY());
  }
}

int CGridCtrl::GetScrollPosition(Qt::Orientation bar) const {
  return bar == Qt::Horizontal ? m_layout.ScrollX() : m_layout.ScrollY();
}

// The bar is given the position read back from the layout and not the argument, so the two agree
// even if the layout keeps another value. Nothing is repainted here.
void CGridCtrl::SetScrollPosition(Qt::Orientation bar, int position) {
  QScrollBar* scrollBar = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  if (bar == Qt::Horizontal)
    m_layout.SetScrollX(position);
  else
    m_layout.SetScrollY(position);
  const QSignalBlocker block(scrollBar);
  scrollBar->setValue(GetScrollPosition(bar));
}

void CGridCtrl::OnHScroll(int code, int thumbPosition) { Scroll(Qt::Horizontal, code, thumbPosition); }
void CGridCtrl::OnVScroll(int code, int thumbPosition) { Scroll(Qt::Vertical, code, thumbPosition); }

// Line, page and thumb commands for both directions end here. Editing stops and the title tip is
// hidden before the layout moves, since both belong to the place where a cell was.
void CGridCtrl::Scroll(Qt::Orientation bar, int code, int thumbPosition) {
  StopEditing();
  if (m_titleTip) m_titleTip->Hide();
  const GridLayout::Redraw redraw = Layout().Scroll(bar == Qt::Horizontal, code, thumbPosition);
  QScrollBar* scrollBar = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  {
    const QSignalBlocker block(scrollBar);
    scrollBar->setValue(GetScrollPosition(bar));
  }
  // The layout says how much of the picture changed. After a horizontal scroll the corner and the
  // fixed columns stay as they are, so the area starts right of them and includes the rest of the
  // fixed rows. A vertical scroll likewise leaves out the fixed rows.
  if (redraw == GridLayout::Redraw::All) {
    InvalidateGrid();
  } else if (redraw == GridLayout::Redraw::Scrolled && m_allowDraw) {
    QRect area = viewport()->rect();
    if (bar == Qt::Horizontal)
      area.setLeft(GetFixedColumnsSize());
    else
      area.setTop(GetFixedRowsSize());
    UpdateArea(area);
  }
}

// Reads both offsets from the bars and ignores the distances passed in. Moves that Scroll makes do
// not arrive here, because it sets the bar with its signals blocked.
void CGridCtrl::scrollContentsBy(int, int) {
  // The bars moved by themselves (thumb dragged): follow them; the picture is
  // redrawn, never moved.
  m_layout.SetScrollX(horizontalScrollBar()->value());
  m_layout.SetScrollY(verticalScrollBar()->value());
  InvalidateGrid();
}

// A wheel notch is 120 units, and a positive delta scrolls up. The setting -1 turns each full
// notch into one page. Of the two loops in a branch at most one runs, depending on the sign.
void CGridCtrl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (m_rowsPerWheelNotch == -1) {
    const int pages = delta / 120;
    for (int i = 0; i < pages; ++i) OnVScroll(SB_PAGEUP);
    for (int i = 0; i > pages; --i) OnVScroll(SB_PAGEDOWN);
  } else {
    // Multiplying before dividing lets part of a notch count. At 3 rows per notch, 120 units give
    // 3 lines and 40 units give 1, while 30 units give 90 / 120, which is cut to 0.
    const int lines = m_rowsPerWheelNotch * delta / 120;
    for (int i = 0; i < lines; ++i) OnVScroll(SB_LINEUP);
    for (int i = 0; i > lines; --i) OnVScroll(SB_LINEDOWN);
  }
  event->accept();
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // This resize comes from a bar that UpdateScrollBars is switching, and that call finishes the
  // work itself.
  if (m_inScroll) return;
  // The drop target is registered here, on a resize that finds it without a grid, and not in the
  // constructor. Later resizes skip this step once it is registered.
  if (m_dropTarget && !m_dropTarget->IsRegistered() && !m_dropTarget->GetGrid()) m_dropTarget->Register(this);
  StopEditing();
  UpdateScrollBars();
}

void CGridCtrl::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  InvalidateGrid();
}

void CGridCtrl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  InvalidateGrid();
}

// ---------------------------------------------------------------- painting

void CGridCtrl::paintEvent(QPaintEvent* event) {
  QPainter screen(viewport());
  // The explicit clip makes hasClipping() true for this painter, and DrawGrid and PaintBackground
  // take the area to draw from the clip.
  screen.setClipRect(event->rect());
  if (m_doubleBuffer) {
    // The buffer lives only inside these braces, so it is gone before DrawTrackingLine draws
    // straight to the screen on top of the grid.
    CMemDC memory(&screen);
    DrawGrid(memory);
  } else {
    DrawGrid(&screen);
  }
  DrawTrackingLine(&screen);
  m_pictureStale = false;
}

void CGridCtrl::DrawCell(QPainter* painter, int row, int col, const QRect& rect, bool erase) {
  if (CGridCellBase* cell = GetCellObject(row, col)) {
    cell->SetCoords(row, col);
    cell->Draw(painter, row, col, rect, erase);
  }
}

// Paints in layers: the backgrounds, the corner, the fixed columns, the fixed rows, the scrolled
// cells and then the grid lines. Cells are drawn with erase false because PaintBackground has
// already laid down the colours of the default cells.
void CGridCtrl::DrawGrid(QPainter* painter) {
  if (!m_allowDraw || !painter) return;
  GridLayout& layout = Layout();
  const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect()
                                            : QRect(0, 0, layout.ClientWidth(), layout.ClientHeight());
  if (clip.isEmpty()) return;
  PaintBackground(painter);

  QRect visibleRect;
  const GridCellRange visible = layout.VisibleRange(&visibleRect);
  const int fixedRows = GetFixedRowTotal();
  const int fixedCols = GetFixedColumnTotal();
  const int fixedHeight = GetFixedRowsSize();
  const int fixedWidth = GetFixedColumnsSize();

  // The corner.
  for (int r = 0, y = 0; r < fixedRows; y += GetRowSize(r), ++r)
    for (int c = 0, x = 0; c < fixedCols; x += GetColumnSize(c), ++c)
      if (GetRowSize(r) > 0 && GetColumnSize(c) > 0)
        DrawCell(painter, r, c, QRect(x, y, GetColumnSize(c), GetRowSize(r)), false);

  // One band of cells: rows [r0, r1] starting at y0 crossed with columns
  // [c0, c1] starting at x0, drawing only what meets the clip box.
  auto band = [&](int r0, int r1, int y0, int c0, int c1, int x0) {
    int y = y0;
    for (int r = r0; r <= r1; ++r) {
      const int h = GetRowSize(r);
      if (y > clip.bottom()) break;
      // A row at y = 20 with height 20 ends at pixel 39, so it is skipped when the clip starts at
      // 40. Its height is still added to y, which keeps the rows below in place.
      if (h > 0 && y + h - 1 >= clip.top()) {
        int x = x0;
        for (int c = c0; c <= c1; ++c) {
          const int w = GetColumnSize(c);
          if (x > clip.right()) break;
          if (w > 0 && x + w - 1 >= clip.left()) DrawCell(painter, r, c, QRect(x, y, w, h), false);
          x += w;
        }
      }
      y += h;
    }
  };
  band(visible.minRow, visible.maxRow, fixedHeight, 0, fixedCols - 1, 0);        // fixed columns
  band(0, fixedRows - 1, 0, visible.minCol, visible.maxCol, fixedWidth);          // fixed rows
  band(visible.minRow, visible.maxRow, fixedHeight, visible.minCol, visible.maxCol, fixedWidth);

  // The lines come last because they lie on the last pixel row and column inside each cell, where
  // the cell's own painting would cover them.
  DrawGridLines(painter, visible, visibleRect);
}

// Walks the same four bands as DrawGrid, but asks each cell for its text and paints nothing.
// Positions have to be worked out in the same way as there, or the reported boxes would not match
// the picture.
std::vector<orv::ShownText> CGridCtrl::ShownTexts() const {
  std::vector<orv::ShownText> texts;
  // Layout() is not const, because it passes the client size on to m_layout.
  auto* self = const_cast<CGridCtrl*>(this);
  QRect visibleRect;
  const GridCellRange visible = self->Layout().VisibleRange(&visibleRect);
  const QRect client = viewport()->rect();
  const int fixedRows = GetFixedRowTotal();
  const int fixedCols = GetFixedColumnTotal();
  auto add = [&](int r, int c, const QRect& rect) {
    CGridCellBase* cell = GetCellObject(r, c);
    // Cells only partly inside the viewport are left out, and so are hidden rows and columns,
    // whose rectangles have no width or height.
    if (!cell || rect.width() <= 0 || rect.height() <= 0 || !client.contains(rect)) return;
    cell->SetCoords(r, c);
    orv::ShownText t = cell->TextShown(rect);
    if (t.text.isEmpty()) return;
    t.what = QStringLiteral("cell %1,%2").arg(r).arg(c);
    texts.push_back(std::move(t));
  };
  auto band = [&](int r0, int r1, int y, int c0, int c1, int x0) {
    for (int r = r0; r <= r1; y += GetRowSize(r), ++r)
      for (int c = c0, x = x0; c <= c1; x += GetColumnSize(c), ++c)
        add(r, c, QRect(x, y, GetColumnSize(c), GetRowSize(r)));
  };
  band(0, fixedRows - 1, 0, 0, fixedCols - 1, 0);
  band(visible.minRow, visible.maxRow, GetFixedRowsSize(), 0, fixedCols - 1, 0);
  band(0, fixedRows - 1, 0, visible.minCol, visible.maxCol, GetFixedColumnsSize());
  band(visible.minRow, visible.maxRow, GetFixedRowsSize(), visible.minCol, visible.maxCol, GetFixedColumnsSize());
  return texts;
}

// Draws lines only in the scrolled part, starting after the fixed rows and columns. Each line
// takes the last pixel of its cell: a column from x = 100 with width 50 has its line at x = 149.
// Hidden rows and columns get none, since their line would fall on that of the neighbour before
// them.
void CGridCtrl::DrawGridLines(QPainter* painter, const GridCellRange& visible, const QRect& visibleRect) {
  const int fixedHeight = GetFixedRowsSize();
  const int fixedWidth = GetFixedColumnsSize();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  const QColor color = orv::FromColorRef(m_gridLineColor);
  painter->setPen(QPen(color, 0));
  // Where the painter maps pixels one to one, a hairline along a pixel row
  // or column covers just the pixels of its rectangle, both ends included:
  // filling that rectangle draws it at a fraction of the cost of stroking.
  const QTransform& toDevice = painter->deviceTransform();
  // Filling replaces stroking only for a transform that at most shifts by whole pixels, and for an
  // opaque colour. A scaling transform, as with a device pixel ratio of 2, keeps drawLine, because
  // there one unit is no longer one pixel.
  const bool onePixel = toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx()) &&
                        toDevice.dy() == std::floor(toDevice.dy()) && color.alpha() == 255;
  auto line = [&](int x1, int y1, int x2, int y2) {
    if (onePixel)
      painter->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), color);
    else
      painter->drawLine(x1, y1, x2, y2);
  };
  if (m_gridLines & GVL_VERT) {
    int x = fixedWidth;
    for (int c = visible.minCol; c <= visible.maxCol; ++c) {
      const int w = GetColumnSize(c);
      x += w;
      if (w > 0) line(x - 1, fixedHeight, x - 1, visibleRect.height() - 1);
    }
  }
  if (m_gridLines & GVL_HORZ) {
    int y = fixedHeight;
    for (int r = visible.minRow; r <= visible.maxRow; ++r) {
      const int h = GetRowSize(r);
      y += h;
      if (h > 0) line(fixedWidth, y - 1, visibleRect.width() - 1, y - 1);
    }
  }
  painter->restore();
}

// Fills the client area with six rectangles that do not overlap: one for each default cell, and
// two strips for the space beyond the last visible column and row. Each is cut to the clip first,
// so a small update fills only its own part.
void CGridCtrl::PaintBackground(QPainter* painter) {
  GridLayout& layout = Layout();
  const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect()
                                            : QRect(0, 0, layout.ClientWidth(), layout.ClientHeight());
  QRect visible;
  layout.VisibleRange(&visible);
  const int fixedWidth = GetFixedColumnsSize();
  const int fixedHeight = GetFixedRowsSize();
  auto fill = [&](const QRect& area, orv::COLORREF color) {
    const QRect part = area.intersected(clip);
    if (!part.isEmpty()) painter->fillRect(part, orv::FromColorRef(color));
  };
  fill(QRect(0, 0, fixedWidth, fixedHeight), m_cornerDefaultCell->GetBackColor());
  fill(QRect(0, fixedHeight, fixedWidth, visible.height() - fixedHeight), m_fixedColDefaultCell->GetBackColor());
  fill(QRect(fixedWidth, 0, visible.width() - fixedWidth, fixedHeight), m_fixedRowDefaultCell->GetBackColor());
  fill(QRect(fixedWidth, fixedHeight, visible.width() - fixedWidth, visible.height() - fixedHeight),
       m_defaultCell->GetBackColor());
  // The right strip takes the full height and the lower one stops where it begins. With a client
  // area of 300 by 200 and visible cells covering 250 by 150, they measure 50 by 200 and 250 by
  // 50.
  fill(QRect(visible.width(), 0, layout.ClientWidth() - visible.width(), layout.ClientHeight()), m_gridBkColor);
  fill(QRect(0, visible.height(), visible.width(), layout.ClientHeight() - visible.height()), m_gridBkColor);
}

// With a painter the cell is drawn at once, and the result tells whether its Draw succeeded.
// Without one the area is only queued and the answer is true. An empty slot also answers true,
// since there is no cell that could fail.
bool CGridCtrl::RepaintCell(int row, int col, QPainter* painter) {
  if (!m_allowDraw || !IsCellShown(row, col)) return false;
  QRect rect;
  if (!GetCellRectangle(row, col, rect)) return false;
  if (!painter) {
    // Painting happens in the paint event: have the cell drawn there.
    UpdateArea(rect.adjusted(0, 0, 1, 1));
    return true;
  }
  bool drawn = true;
  if (CGridCellBase* cell = GetCellObject(row, col)) {
    cell->SetCoords(row, col);
    // Erase is true here, unlike in DrawGrid, because PaintBackground has not run before this draw
    // and the old picture may still be underneath.
    drawn = cell->Draw(painter, row, col, rect, true);
  }
  // Painting the cell covers the lines on its last pixels, so they are drawn again. Fixed cells
  // have none in DrawGridLines either.
  if (!IsFixedCell(row, col)) {
    painter->save();
    painter->setPen(QPen(orv::FromColorRef(m_gridLineColor), 0));
    if (m_gridLines & GVL_HORZ) painter->drawLine(rect.left(), rect.bottom(), rect.right() + 1, rect.bottom());
    if (m_gridLines & GVL_VERT) painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom() + 1);
    painter->restore();
  }
  return drawn;
}
