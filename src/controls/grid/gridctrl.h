#pragma once
// CGridCtrl: the spreadsheet-style grid behind every table of the config
// pages. It keeps a rectangle of cells in rows and columns (the first ones
// may be fixed headers that never scroll), sizes, scrolls and paints them,
// and tells its owner (IGridOwner, normally the page it sits on) about every
// change through synchronous notifications.
//
// The geometry lives in GridLayout and the clipboard text rules in
// gridtext.h; this class holds the cells, the focus, the selection and the
// editing, and does the painting.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QImage>
#include <QMimeData>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/gridcell.h"
#include "controls/grid/model/gridlayout.h"
#include "controls/grid/model/gridowner.h"
#include "controls/grid/model/gridtypes.h"
#include "platform/core/colors.h"

class CGridDropTarget;
class IGridClipboard;
class CTitleTip;

class CGridCtrl : public QAbstractScrollArea, public orv::IShownTexts {
  Q_OBJECT

 public:
  // The texts of the cells on screen (whole ones), in viewport coordinates,
  // each named by its row and column.
  std::vector<orv::ShownText> ShownTexts() const override;

  explicit CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // Places the grid on `parent` at `rect` (parent coordinates), gives it its
  // control id and shows it; every row and column takes the default size.
  bool CreateGrid(const QRect& rect, QWidget* parent, int controlId);
  int GetControlId() const { return m_controlId; }
  // Also the window's control id (help and look-ups by id find the grid).
  void SetControlId(int id);
  // Who hears the notifications; without one, the parent widget when it
  // implements IGridOwner.
  void SetGridOwner(IGridOwner* owner) { m_owner = owner; }
  IGridOwner* GetGridOwner() const;
  // From now on the grid tells no one anything (its owner is going while
  // the grid is still up, as a page's grids are while Qt takes the page's
  // children down).
  void DetachOwner() {
    m_owner = nullptr;
    m_ownerDetached = true;
  }

  // ---- Shape
  int GetRowTotal() const { return m_layout.RowTotal(); }
  int GetColumnTotal() const { return m_layout.ColumnTotal(); }
  int GetFixedRowTotal() const { return m_layout.FixedRows(); }
  int GetFixedColumnTotal() const { return m_layout.FixedColumns(); }
  bool SetRowTotal(int rows);
  bool SetColumnTotal(int cols);
  bool SetFixedRowTotal(int fixedRows);
  bool SetFixedColumnTotal(int fixedCols);
  bool RemoveAllCells();

  int GetRowSize(int row) const { return m_layout.RowHeight(row); }
  int GetColumnSize(int col) const { return m_layout.ColumnWidth(col); }
  bool SetRowSize(int row, int pixels);
  bool SetColumnSize(int col, int pixels);
  int GetFixedRowsSize() const { return m_layout.FixedRowsHeight(); }
  int GetFixedColumnsSize() const { return m_layout.FixedColumnsWidth(); }
  int GetTotalHeight() const { return m_layout.TotalHeight(); }
  int GetTotalWidth() const { return m_layout.TotalWidth(); }

  void StretchToFit(bool includeFixed = true);
  void StretchColumnsToFit(bool includeFixed = true);
  void StretchRowsToFit(bool includeFixed = true);
  bool FitColumnToText(int col, int autoSizeStyle = 0, bool updateScrollBars = true);
  bool FitRowToText(int row, bool updateScrollBars = true);

  // ---- Cells
  CGridCellBase* GetCellObject(int row, int col) const;
  CGridCellBase* GetCellObject(const CCellID& cell) const { return GetCellObject(cell.row, cell.col); }
  // Stores `cell` at the address (telling it its grid and place); answers
  // the cell that was there, or null when the address is outside the grid
  // (then `cell` is dropped).
  std::unique_ptr<CGridCellBase> SetCellObject(int row, int col, std::unique_ptr<CGridCellBase> cell);
  virtual std::unique_ptr<CGridCellBase> CreateCellObject(int row, int col);
  virtual void DestroyCellObject(int row, int col);
  bool ChangeCellClass(int row, int col, const GridCellClass& cellClass);
  void SetDefaultCellType(const GridCellClass& cellClass) { m_cellClass = &cellClass; }

  std::string GetCellText(int row, int col) const;
  bool SetCellText(int row, int col, const std::string& text);
  bool FormatCellText(int row, int col, const char* format, ...) __attribute__((format(printf, 4, 5)));
  std::uint32_t GetCellState(int row, int col) const;
  bool SetCellState(int row, int col, std::uint32_t state);
  std::uint32_t GetCellFormat(int row, int col) const;
  bool SetCellFormat(int row, int col, std::uint32_t format);
  bool SetCellBackColor(int row, int col, orv::COLORREF color);
  bool SetCellTextColor(int row, int col, orv::COLORREF color);
  orv::COLORREF GetCellBackColor(int row, int col) const;
  orv::COLORREF GetCellTextColor(int row, int col) const;

  void MarkModified(bool modified = true, int row = -1, int col = -1);
  bool IsModified() const { return m_modified; }
  bool IsCellEditing(int row, int col) const;
  virtual bool IsFixedCell(int row, int col) const;
  bool IsValidCell(int row, int col) const;
  bool IsValidCell(const CCellID& cell) const { return IsValidCell(cell.row, cell.col); }
  bool IsValidRange(const GridCellRange& range) const;

  // The template cell for cells in fixed rows and/or fixed columns.
  CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;

  // ---- Settings
  orv::COLORREF GetGridBkColor() const { return m_gridBkColor; }
  void SetGridBkColor(orv::COLORREF color) { m_gridBkColor = color; }
  orv::COLORREF GetGridLineColor() const { return m_gridLineColor; }
  void SetGridLineColor(orv::COLORREF color) { m_gridLineColor = color; }
  int GetGridLines() const { return m_gridLines; }
  void SetGridLines(int mode) { m_gridLines = mode; }
  bool IsEditable() const { return m_editable; }
  void SetEditable(bool editable) { m_editable = editable; }
  bool IsDrawAllowed() const { return m_allowDraw; }
  void SetRedraw(bool allow, bool resetScrollBars = false);
  bool IsSelectable() const { return m_enableSelection; }
  void EnableSelection(bool enable) { m_enableSelection = enable; }
  bool GetFixedColumnSelection() const { return m_fixedColumnSelection; }
  void SetFixedColumnSelection(bool on) { m_fixedColumnSelection = on; }
  bool GetFixedRowSelection() const { return m_fixedRowSelection; }
  void SetFixedRowSelection(bool on) { m_fixedRowSelection = on; }
  bool GetHandleTabKey() const { return m_handleTab; }
  void SetHandleTabKey(bool on) { m_handleTab = on; }
  bool GetDoubleBuffering() const { return m_doubleBuffer; }
  void SetDoubleBuffering(bool on) { m_doubleBuffer = on; }
  bool GetTitleTips() const { return m_titleTips; }
  void EnableTitleTips(bool on) { m_titleTips = on; }
  bool GetTrackFocusCell() const { return m_trackFocusCell; }
  void SetTrackFocusCell(bool on) { m_trackFocusCell = on; }
  bool GetFrameFocusCell() const { return m_frameFocusCell; }
  void SetFrameFocusCell(bool on) { m_frameFocusCell = on; }
  int GetAutoSizeStyle() const { return m_autoSizeStyle; }
  void SetAutoSizeStyle(int style) { m_autoSizeStyle = style; }
  bool GetRowResize() const { return m_allowRowResize; }
  void SetRowResize(bool on) { m_allowRowResize = on; }
  bool GetColumnResize() const { return m_allowColumnResize; }
  void SetColumnResize(bool on) { m_allowColumnResize = on; }
  // A column or row dragged to 0 pixels may be dragged open again (unhide),
  // and dragging may shrink one to 0 (hide; else 1 pixel is the least).
  bool GetUnhideHiddenColumns() const { return m_unhideColumns; }
  void SetUnhideHiddenColumns(bool on) { m_unhideColumns = on; }
  bool GetUnhideHiddenRows() const { return m_unhideRows; }
  void SetUnhideHiddenRows(bool on) { m_unhideRows = on; }
  bool GetColumnHide() const { return m_allowColumnHide; }
  void SetColumnHide(bool on) { m_allowColumnHide = on; }
  bool GetRowHide() const { return m_allowRowHide; }
  void SetRowHide(bool on) { m_allowRowHide = on; }
  bool GetDragAndDrop() const { return m_allowDragAndDrop; }
  void EnableDragAndDrop(bool on) { m_allowDragAndDrop = on; }
  // The title tip's colours; kGridDefaultColor leaves the tool-tip colours.
  void SetTitleTipTextColor(orv::COLORREF color) { m_titleTipTextColor = color; }
  void SetTitleTipBackColor(orv::COLORREF color) { m_titleTipBackColor = color; }
  bool GetCopyBackground() const { return m_copyBackground; }
  void SetCopyBackground(bool on) { m_copyBackground = on; }
  // While a trace line is shown (the copy-background flag): repaint without
  // it and clear the flag.
  void HideTraceLine();

  // ---- Layout, scrolling and painting
  CCellID GetTopLeftScrolledCell(bool recompute = false);
  GridCellRange GetVisibleRange(QRect* pixels = nullptr, bool recompute = false);
  bool GetCellTopLeft(int row, int col, QPoint& out);
  bool GetCellRectangle(int row, int col, QRect& out);
  bool GetCellRectangle(const CCellID& cell, QRect& out) { return GetCellRectangle(cell.row, cell.col, out); }
  QPoint GetPointInCell(int row, int col, const QPoint& clientPoint);
  CCellID HitTestCell(const QPoint& clientPoint, bool allowFixed = true);
  bool IsCellShown(int row, int col);
  void EnsureCellShown(int row, int col);
  bool InvalidateCell(int row, int col);
  void InvalidateGrid();

  void UpdateScrollBars();
  // which: Qt::Horizontal, Qt::Vertical or both ORed.
  void ShowScrollBars(Qt::Orientations which, bool show);
  int GetScrollPosition(Qt::Orientation bar) const;
  void SetScrollPosition(Qt::Orientation bar, int position);
  // One scroll request (GridScrollCode) on the horizontal or vertical bar.
  void OnHScroll(int code, int thumbPosition = 0);
  void OnVScroll(int code, int thumbPosition = 0);

  virtual void DrawGrid(QPainter* painter);
  virtual void PaintBackground(QPainter* painter);
  bool RepaintCell(const CCellID& cell, QPainter* painter = nullptr) { return RepaintCell(cell.row, cell.col, painter); }
  virtual bool RepaintCell(int row, int col, QPainter* painter = nullptr);
  // The picture behind the cells (copied under a cell while the
  // copy-background flag is set) and the copy of the finished picture; none
  // in the plain grid.
  virtual QImage* GetBackgroundDC() { return nullptr; }
  virtual QImage* GetOverlayDC() { return nullptr; }

  // ---- Notifications
  long NotifyParent(int row, int col, int code);

  // ---- Mouse and keyboard
  // Inside the fixed rows, within the capture range of a column boundary
  // (the left edge of column 0 excepted); likewise for rows in the fixed
  // columns.
  bool IsOverColumnDivider(const QPoint& point);
  bool IsOverRowDivider(const QPoint& point);
  // The key handling for one key (VK_* code, letters as 'A' to 'Z') with
  // the modifiers held. Derived grids put their own keys in front.
  virtual void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // A typed character (a Windows-1252 byte, or Backspace, Tab, Enter,
  // Escape): opens the focus cell's editor with it.
  void OnChar(int character, Qt::KeyboardModifiers modifiers);
  // Arrows and characters always; Tab as well while the handle-Tab setting
  // is on and Control is held (a plain Tab moves on to the next control).
  int OnGetDlgCode(Qt::KeyboardModifiers modifiers) const;
  bool IsAutoScrolling() const { return m_autoScrollTimer.isActive(); }
  // The column or row boundary being dragged, or -1 (client pixels).
  int GetTrackingLine() const { return m_trackingLine; }
  // The pop-up showing a cell's whole text (made on first use).
  CTitleTip* GetTitleTip();
  CGridDropTarget* GetDropTarget() const { return m_dropTarget.get(); }

  // ---- Drag and drop (only while drag and drop is allowed)
  void StartDrag();
  Qt::DropAction HandleDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& point);
  Qt::DropAction HandleDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& point);
  void HandleDragLeave();
  bool HandleDrop(const QMimeData* data, Qt::DropAction effect, const QPoint& point);

  // ---- Focus and selection
  CCellID GetFocusCell() const { return m_focusCell; }
  CCellID MoveFocus(int row, int col) { return MoveFocus(CCellID(row, col)); }
  virtual CCellID MoveFocus(const CCellID& cell);
  virtual void SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                                 bool select = true);
  void SetSelectionRange(const GridCellRange& range, bool forceRepaint = false, bool select = true) {
    SetSelectionRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint, select);
  }
  // The bounding range of the selected cells; (row total, column total,
  // -1, -1), not a valid range, when nothing is selected.
  GridCellRange GetSelectionRange() const;
  int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
  // The selected cells in the order the multi-cell operations visit them.
  std::vector<CCellID> GetSelectedCells() const { return {m_selected.begin(), m_selected.end()}; }
  bool IsSelected(int row, int col) const;
  void ClearSelection();
  void SelectAllNonFixed();
  void SelectRowsTo(const CCellID& cell, bool forceRepaint = false, bool select = true);
  virtual void SelectColumnsTo(const CCellID& cell, bool forceRepaint = false, bool select = true);
  virtual void SelectCellsTo(const CCellID& cell, bool forceRepaint = false, bool select = true);
  void ExtendSelection(const CCellID& cell);
  virtual void FixedColumnClicked(const CCellID& cell);
  virtual void FixedRowClicked(const CCellID& cell);
  CCellID GetSelectionStartCell() const { return m_selectionStartCell; }
  void SetSelectionStartCell(const CCellID& cell) { m_selectionStartCell = cell; }
  CCellID GetClickCell() const { return m_clickCell; }
  GridMouseMode GetMouseMode() const { return m_mouseMode; }
  void SetMouseMode(GridMouseMode mode) { m_mouseMode = mode; }

  // ---- Editing
  bool CanEditCell(int row, int col) const;
  // Opens the cell's in-place editor (point: in the cell, or (-1, -1)).
  virtual void BeginCellEdit(int row, int col, QPoint point = QPoint(-1, -1), int character = 0);
  // Stores a typed text; with several cells selected it goes into every
  // writable selected cell as one batch.
  virtual void FinishCellEdit(int row, int col, const std::string& text);
  virtual bool ValidateCellEdit(int row, int col, const std::string& text);
  virtual void StopEditing();
  // The per-cell step of Cut, Delete and Paste; true when the cell changed.
  bool ReplaceCellText(int row, int col, const std::string& text);
  bool IsEditing() const { return m_editing; }
  int GetEditRow() const { return m_editRow; }
  int GetEditColumn() const { return m_editCol; }
  // The in-place editor's report that it closed.
  void OnInPlaceEditNotify(const GridEditNotifyInfo& info);
  // Stores `text` into the cell; when the editor was left with Tab, Page
  // Up/Down, Home, End or an arrow, that key moves the focus (with the
  // modifiers that were held) and editing goes on in the new focus cell.
  virtual void OnEndInPlaceEdit(int row, int col, const std::string& text, int lastKey,
                                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Makes the editor a cell opens: a CInPlaceEdit over the cell.
  virtual IGridCellEditor* CreateCellEditor(CGridCellBase* cell, int row, int col, const QRect& rect,
                                            Qt::Alignment alignment, int controlId, const std::string& text,
                                            int character);

  // ---- Clipboard and edit commands
  // The clipboard the edit commands use (not owned); null: the system one.
  void SetClipboard(IGridClipboard* clipboard) { m_clipboard = clipboard; }
  IGridClipboard& Clipboard() const;
  // Text of the selection as clipboard data; null without a valid selection.
  virtual std::unique_ptr<QMimeData> CopySelectionToSource();
  virtual bool PasteFromData(const CCellID& cell, const QMimeData* data, bool selectPastedCells = true);
  virtual void ClearSelectedText();
  virtual void CutCommand();
  virtual void CopyCommand();
  virtual void PasteCommand();
  virtual void UndoCommand();
  virtual void SelectAllCommand();
  bool UpdateCopyCommand() const;
  bool UpdateCutCommand() const;
  bool UpdatePasteCommand() const;
  bool UpdateUndoCommand();
  bool UpdateSelectAllCommand() const { return m_enableSelection; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  // The mouse handling, in client (drawing-area) coordinates.
  virtual void OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers modifiers);
  virtual void OnMouseMove(const QPoint& point, bool leftButton, Qt::KeyboardModifiers modifiers);
  virtual void OnLButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers);
  virtual void OnLButtonDblClk(const QPoint& point, Qt::KeyboardModifiers modifiers);
  virtual void OnRButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers);
  // One tick of the auto-scroll timer: past an edge, scroll a cell that way
  // and extend the selection to the edge.
  virtual void OnAutoScrollTimer();
  // The left/right half of an auto-scroll step at `point` (client coordinates).
  void AutoScrollHorizontally(QPoint point);
  void StartAutoScroll();
  void StopAutoScroll();
  // Chooses the cursor for `point` (the dividers, else the cell's choice).
  void UpdateCursor(const QPoint& point);
  // Draws the inverted resize stripe at the tracking position.
  void DrawTrackingLine(QPainter* painter);
  // Asks for a repaint of `rect` (the whole area when null); every change
  // of the picture goes through here.
  void UpdateArea(const QRect& rect = QRect());
  // Set by UpdateArea, cleared by the derived painters once the picture was
  // drawn afresh.
  bool m_pictureStale = true;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

  // Draws one cell with its rectangle (fixed cells and the ones the loops of
  // DrawGrid reach).
  void DrawCell(QPainter* painter, int row, int col, const QRect& rect, bool erase);
  // The grid lines DrawGrid puts over the cells: `visible` are the visible
  // cells, `visibleRect` runs from (0, 0) to the edges they reach.
  virtual void DrawGridLines(QPainter* painter, const GridCellRange& visible, const QRect& visibleRect);
  // Whether a click on `cell` is a click on a column header (selects
  // columns) or on a row header (selects rows): the fixed rows and columns.
  virtual bool IsColumnHeaderCell(const CCellID& cell) const { return cell.row < GetFixedRowTotal(); }
  virtual bool IsRowHeaderCell(const CCellID& cell) const { return cell.col < GetFixedColumnTotal(); }
  // The layout with the client size of the moment.
  GridLayout& Layout();
  void InitDefaultCells();
  void ReadSystemColors();
  void Scroll(Qt::Orientation bar, int code, int thumbPosition);

  // Mouse and keyboard state (used by the mouse and key handling).
  GridMouseMode m_mouseMode = MouseIdle;
  bool m_leftButtonDown = false;
  QPoint m_clickPoint;
  QPoint m_lastMousePoint;
  CCellID m_clickCell;
  CCellID m_selectionStartCell;
  CCellID m_focusCell;
  std::set<CCellID> m_previousSelection;
  int m_resizeCaptureRange = 3;
  int m_rowsPerWheelNotch = 3;
  CCellID m_lastDragOverCell;
  QPoint m_cursorPoint;  // where the pointer last was, also outside the client area
  QBasicTimer m_autoScrollTimer;
  int m_trackingLine = -1;

 private:
  enum class ReplaceResult { Skipped, Refused, Reported };
  ReplaceResult ReplaceCellTextReporting(int row, int col, const std::string& text);
  // The key table: the cell a navigation key moves the focus to.
  CCellID KeyTarget(int key, Qt::KeyboardModifiers modifiers, bool& wrapped);
  void HoverAt(const QPoint& point);
  void OfferTitleTip(const QPoint& point);
  void RepaintFixedCellsOf(int row, int col);
  void ApplyScrollBars(const GridLayout::ScrollBars& bars);

  GridLayout m_layout;
  std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells;
  std::set<CCellID> m_selected;
  std::unique_ptr<CGridDefaultCell> m_defaultCell;
  std::unique_ptr<CGridDefaultCell> m_fixedColDefaultCell;
  std::unique_ptr<CGridDefaultCell> m_fixedRowDefaultCell;
  std::unique_ptr<CGridDefaultCell> m_cornerDefaultCell;
  const GridCellClass* m_cellClass = nullptr;
  IGridOwner* m_owner = nullptr;
  bool m_ownerDetached = false;
  int m_controlId = 0;

  orv::COLORREF m_gridBkColor = 0;
  orv::COLORREF m_gridLineColor = orv::RGB(192, 192, 192);
  orv::COLORREF m_windowTextColor = 0;
  orv::COLORREF m_windowColor = 0;
  orv::COLORREF m_3dFaceColor = 0;
  orv::COLORREF m_shadowColor = 0;
  orv::COLORREF m_titleTipTextColor = kGridDefaultColor;
  orv::COLORREF m_titleTipBackColor = kGridDefaultColor;
  int m_gridLines = GVL_BOTH;
  bool m_editable = true;
  IGridClipboard* m_clipboard = nullptr;
  bool m_modified = false;
  bool m_allowDragAndDrop = false;
  bool m_allowDraw = true;
  bool m_enableSelection = true;
  bool m_fixedColumnSelection = true;
  bool m_fixedRowSelection = true;
  bool m_handleTab = true;
  bool m_doubleBuffer = true;
  bool m_titleTips = true;
  unsigned m_scrollBarState = 0;  // 1 horizontal bar shown, 2 vertical bar shown
  bool m_unhideColumns = true;
  bool m_unhideRows = true;
  bool m_allowColumnHide = true;
  bool m_allowRowHide = true;
  bool m_trackFocusCell = true;
  bool m_frameFocusCell = true;
  int m_autoSizeStyle = kAutoSizeAll;
  bool m_copyBackground = false;
  bool m_allowRowResize = true;
  bool m_allowColumnResize = true;
  bool m_editing = false;
  int m_editRow = -1;
  int m_editCol = -1;
  bool m_inScroll = false;
  std::unique_ptr<CTitleTip> m_titleTip;
  std::unique_ptr<CGridDropTarget> m_dropTarget;
};
