// CGridCtrl: focus, selection, editing, clipboard and the notifications
// that report them to the owner.

#include <QDrag>
#include <QMimeData>
#include <algorithm>

#include "controls/grid/gridclipboard.h"
#include "controls/grid/gridctrl.h"
#include "controls/grid/inplaceedit.h"
#include "controls/grid/titletip.h"
#include "controls/grid/model/gridtext.h"
#include "platform/core/text.h"

// Moves the focus, keeps the selection and changes cell text, telling the owner through
// NotifyParent, which answers 0 when there is no owner, so a missing owner does not veto. In-place
// edits end in FinishCellEdit, while clearing and pasting go through ReplaceCellTextReporting;
// both write the text first, then validate and ask, and put the old text back on refusal. Copy,
// cut and drag share CopySelectionToSource, and paste and drop share PasteFromData. Focus,
// selection and drop target are bits in the cell state, and m_focusCell and m_lastDragOverCell
// have to change together with their bits.
long CGridCtrl::NotifyParent(int row, int col, int code) {
  IGridOwner* owner = GetGridOwner();
  if (!owner) return 0;
  GridNotifyInfo info;
  info.grid = this;
  info.controlId = m_controlId;
  info.code = code;
  info.row = row;
  info.column = col;
  return owner->OnGridNotify(info);
}

// ---------------------------------------------------------------- focus

void CGridCtrl::RepaintFixedCellsOf(int row, int col) {
  // A negative index skips its half, which is how MoveFocus leaves out a row or column that did
  // not change.
  if (col >= 0)
    for (int r = 0; r < GetFixedRowTotal(); ++r) RepaintCell(r, col);
  if (row >= 0)
    for (int c = 0; c < GetFixedColumnTotal(); ++c) RepaintCell(row, c);
}

// Returns the cell that had the focus before. A coordinate of -1 passes through and means no
// focus; others are raised out of the fixed area, so with one fixed row a request for (0, 3)
// focuses (1, 3). Reporting the move to the owner is left to the callers.
CCellID CGridCtrl::MoveFocus(const CCellID& cell) {
  // The cell is compared before it is clamped. A request that clamps onto the present focus runs
  // on, and the bit cleared below is then set again on the same cell.
  if (cell == m_focusCell) return m_focusCell;
  const CCellID old = m_focusCell;
  CCellID target = cell;
  if (target.row != -1) target.row = std::max(target.row, GetFixedRowTotal());
  if (target.col != -1) target.col = std::max(target.col, GetFixedColumnTotal());
  // Set before the repaints, so that code asking for the focus cell while drawing gets the new
  // one.
  m_focusCell = target;

  if (IsValidCell(old)) {
    SetCellState(old.row, old.col, GetCellState(old.row, old.col) & ~std::uint32_t(kCellFocused));
    RepaintCell(old);
    // Headers are repainted just for the coordinate that changed: a move from (2, 3) to (2, 5)
    // repaints the headers of column 3 here and of column 5 below.
    if (m_trackFocusCell)
      RepaintFixedCellsOf(old.row != target.row ? old.row : -1, old.col != target.col ? old.col : -1);
  }
  if (IsValidCell(target)) {
    SetCellState(target.row, target.col, GetCellState(target.row, target.col) | kCellFocused);
    RepaintCell(target);
    if (m_trackFocusCell)
      RepaintFixedCellsOf(old.row != target.row ? target.row : -1, old.col != target.col ? target.col : -1);
  }
  return old;
}

// ---------------------------------------------------------------- selection

void CGridCtrl::SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool select) {
  // With select true the range replaces the selection: old cells are cleared, m_previousSelection
  // is put back, then the range is marked. With select false the cells inside the range lose their
  // mark and the rest keep theirs.
  if (!m_enableSelection) return;
  const int fixedRows = GetFixedRowTotal();
  const int fixedCols = GetFixedColumnTotal();
  // Negative bounds stay as they are, because they mean "no range" further down. Others are raised
  // out of the fixed area: with one fixed row, rows 0 to 4 become 1 to 4.
  if (minRow >= 0) minRow = std::max(minRow, fixedRows);
  if (maxRow >= 0) maxRow = std::max(maxRow, fixedRows);
  if (minCol >= 0) minCol = std::max(minCol, fixedCols);
  if (maxCol >= 0) maxCol = std::max(maxCol, fixedCols);
  const GridCellRange range(minRow, minCol, maxRow, maxCol);
  const GridCellRange visible = GetVisibleRange();
  // Cells scrolled out of view change their state without any drawing.
  auto redraw = [&](const CCellID& cell) {
    if (!visible.Contains(cell)) return;
    if (forceRepaint)
      RepaintCell(cell);
    else
      InvalidateCell(cell.row, cell.col);
  };

  if (select) {
    // A copy, because the loop erases entries from m_selected, which would upset an iteration over
    // the container itself.
    const std::vector<CCellID> selected(m_selected.begin(), m_selected.end());
    for (const CCellID& cell : selected) {
      // The cell has gone from the grid, so there is no state to clear and its entry is dropped
      // directly.
      if (!IsValidCell(cell)) {
        m_selected.erase(cell);
        continue;
      }
      SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) & ~std::uint32_t(kCellSelected));
      // A cell inside the new range is marked again in the last loop and drawn there, so drawing
      // it here would be wasted.
      if (!range.Contains(cell)) redraw(cell);
    }
    // A pure clear ends here; ClearSelection passes -1 for all four bounds.
    if (minRow < 0) return;
    // Brings back what a Ctrl click saved, so that a second block grows beside the first. When the
    // pointer is drawn back, cells leaving the new block stay selected if they were in the saved
    // set.
    if (minCol >= 0 && maxRow >= 0 && maxCol >= 0) {
      for (const CCellID& cell : m_previousSelection) {
        if (!IsValidCell(cell)) continue;
        SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | kCellSelected);
        redraw(cell);
      }
    }
  }

  if (IsValidRange(range)) {
    for (int r = range.minRow; r <= range.maxRow; ++r)
      for (int c = range.minCol; c <= range.maxCol; ++c) {
        const std::uint32_t state = GetCellState(r, c);
        // Cells already in the wanted state, such as those just put back, are not drawn twice.
        if (bool(state & kCellSelected) == select) continue;
        SetCellState(r, c, select ? (state | kCellSelected) : (state & ~std::uint32_t(kCellSelected)));
        redraw(CCellID(r, c));
      }
  }
}

GridCellRange CGridCtrl::GetSelectionRange() const {
  // Starts inside out, so an empty selection returns a range whose minimum lies beyond its
  // maximum, and callers test it with IsValidRange. Otherwise the result is the bounding box,
  // which may hold unselected cells: (2, 3) and (4, 1) give rows 2 to 4 and columns 1 to 3.
  GridCellRange range(GetRowTotal(), GetColumnTotal(), -1, -1);
  for (const CCellID& cell : m_selected) {
    range.minRow = std::min(range.minRow, cell.row);
    range.minCol = std::min(range.minCol, cell.col);
    range.maxRow = std::max(range.maxRow, cell.row);
    range.maxCol = std::max(range.maxCol, cell.col);
  }
  return range;
}

bool CGridCtrl::IsSelected(int row, int col) const {
  return m_enableSelection && (GetCellState(row, col) & kCellSelected);
}

void CGridCtrl::ClearSelection() {
  // Emptied here because the -1 bounds leave SetSelectionRange before it looks at this set; left
  // filled, it would bring old cells back with the next range.
  m_previousSelection.clear();
  SetSelectionRange(-1, -1, -1, -1);
  MoveFocus(CCellID(-1, -1));
}

void CGridCtrl::SelectAllNonFixed() {
  SetSelectionRange(GetFixedRowTotal(), GetFixedColumnTotal(), GetRowTotal() - 1, GetColumnTotal() - 1, false, true);
}

void CGridCtrl::SelectRowsTo(const CCellID& cell, bool forceRepaint, bool select) {
  if (!m_enableSelection || !IsValidCell(cell) || cell.row < GetFixedRowTotal()) return;
  // The anchor may lie on either side: anchor row 5 and cell row 2 select rows 2 to 5 across the
  // non-fixed columns.
  SetSelectionRange(std::min(m_selectionStartCell.row, cell.row), GetFixedColumnTotal(),
                    std::max(m_selectionStartCell.row, cell.row), GetColumnTotal() - 1, forceRepaint, select);
}

void CGridCtrl::SelectColumnsTo(const CCellID& cell, bool forceRepaint, bool select) {
  if (!m_enableSelection || !IsValidCell(cell) || cell.col < GetFixedColumnTotal()) return;
  SetSelectionRange(GetFixedRowTotal(), std::min(m_selectionStartCell.col, cell.col), GetRowTotal() - 1,
                    std::max(m_selectionStartCell.col, cell.col), forceRepaint, select);
}

void CGridCtrl::SelectCellsTo(const CCellID& cell, bool forceRepaint, bool select) {
  // A fixed cell is ignored, so dragging over a header leaves the block as it was.
  if (!m_enableSelection || !IsValidCell(cell) || IsFixedCell(cell.row, cell.col)) return;
  SetSelectionRange(std::min(m_selectionStartCell.row, cell.row), std::min(m_selectionStartCell.col, cell.col),
                    std::max(m_selectionStartCell.row, cell.row), std::max(m_selectionStartCell.col, cell.col),
                    forceRepaint, select);
}

void CGridCtrl::ExtendSelection(const CCellID& cell) {
  if (!m_enableSelection) return;
  // The shape comes from m_mouseMode, so callers set the mode first. In a mode not listed the call
  // does nothing.
  switch (m_mouseMode) {
    case MouseSelectAll: SelectAllNonFixed(); break;
    case MouseSelectColumns: SelectColumnsTo(cell, false, true); break;
    case MouseSelectRows: SelectRowsTo(cell, false, true); break;
    case MouseSelectCells: SelectCellsTo(cell, false, true); break;
    default: break;
  }
}

void CGridCtrl::FixedColumnClicked(const CCellID& cell) {
  if (!IsValidCell(cell) || !m_fixedColumnSelection) return;
  // A cell of the fixed columns that also lies in a fixed row is the corner and selects
  // everything. The mode stays set after the click, so dragging goes on by whole rows until the
  // button is released.
  m_mouseMode = cell.row < GetFixedRowTotal() ? MouseSelectAll : MouseSelectRows;
  ExtendSelection(cell);
}

void CGridCtrl::FixedRowClicked(const CCellID& cell) {
  if (!IsValidCell(cell) || !m_fixedRowSelection) return;
  m_mouseMode = cell.col < GetFixedColumnTotal() ? MouseSelectAll : MouseSelectColumns;
  ExtendSelection(cell);
}

// ---------------------------------------------------------------- editing

bool CGridCtrl::CanEditCell(int row, int col) const {
  // The common gate for in-place editing, replacing, pasting and dropping.
  return m_editable && GetCellObject(row, col) && !(GetCellState(row, col) & kCellReadOnly);
}

void CGridCtrl::BeginCellEdit(int row, int col, QPoint point, int character) {
  if (m_titleTip) m_titleTip->Hide();
  m_editing = false;
  // Reset before the checks, so that each early return leaves the grid marked as not editing.
  m_editRow = m_editCol = -1;
  if (!IsValidCell(row, col) || !CanEditCell(row, col)) return;
  // Scrolling comes before the rectangle is taken, since the editor is placed by that rectangle.
  EnsureCellShown(row, col);
  QRect rect;
  if (!IsCellShown(row, col) || !GetCellRectangle(row, col, rect)) return;
  // The owner is asked once the cell is known to be editable and in view; a negative answer keeps
  // the editor closed.
  if (NotifyParent(row, col, GVN_EDITSTART) < 0) return;
  CGridCellBase* cell = GetCellObject(row, col);
  if (cell && cell->Edit(row, col, rect, point, kInPlaceEditId, character)) {
    m_editing = true;
    m_editRow = row;
    m_editCol = col;
  }
}

void CGridCtrl::FinishCellEdit(int row, int col, const std::string& text) {
  const std::string old = GetCellText(row, col);
  if (GetCellObject(row, col) && text != old) {
    // Written before the checks, so that validation and the owner see the new text in the grid. A
    // refusal puts the old text back below.
    SetCellText(row, col, text);
    if (ValidateCellEdit(row, col, text) && NotifyParent(row, col, GVN_CELLEDITED) >= 0) {
      MarkModified(true, row, col);
      RepaintCell(row, col);
      // With several cells selected the typed text goes to each one that is not read-only. The
      // edited cell is reported before the batch opens, the same order ClearSelectedText keeps.
      if (GetSelectedCount() > 1) {
        NotifyParent(row, col, GVN_BEGINBATCH);
        for (const CCellID& cell : GetSelectedCells()) {
          CGridCellBase* target = GetCellObject(cell);
          if (!target || (target->GetState() & kCellReadOnly)) continue;
          target->SetText(text);
          NotifyParent(cell.row, cell.col, GVN_CELLEDITED);
          MarkModified(true, cell.row, cell.col);
          RepaintCell(cell);
        }
        NotifyParent(row, col, GVN_ENDBATCH);
      }
      NotifyParent(0, 0, GVN_TABLECHANGED);
    } else {
      SetCellText(row, col, old);
    }
  }
  // Runs for unchanged and refused text too, so the cell learns in each case that its editor is
  // done.
  if (CGridCellBase* cell = GetCellObject(row, col)) cell->OnEditEnded();
  m_editing = false;
  m_editRow = m_editCol = -1;
}

bool CGridCtrl::ValidateCellEdit(int row, int col, const std::string& text) {
  CGridCellBase* cell = GetCellObject(row, col);
  return cell ? cell->ValidateEdit(text) : true;
}

void CGridCtrl::StopEditing() {
  // Asks the focus cell rather than m_editRow and m_editCol, so it has to run before the focus
  // moves, as the mouse handlers do.
  if (CGridCellBase* cell = GetCellObject(m_focusCell)) cell->EndEdit();
}

CGridCtrl::ReplaceResult CGridCtrl::ReplaceCellTextReporting(int row, int col, const std::string& text) {
  // Skipped means GVN_CELLEDITED was not sent; Refused means it was sent and the owner said no.
  // The old text stands in both cases, but callers open their batch after a Refused cell as well,
  // because the owner has seen it.
  if (!CanEditCell(row, col)) return ReplaceResult::Skipped;
  if (NotifyParent(row, col, GVN_EDITSTART) < 0) return ReplaceResult::Skipped;
  const std::string old = GetCellText(row, col);
  SetCellText(row, col, text);
  if (!ValidateCellEdit(row, col, text)) {
    SetCellText(row, col, old);
    return ReplaceResult::Skipped;
  }
  if (NotifyParent(row, col, GVN_CELLEDITED) < 0) {
    SetCellText(row, col, old);
    return ReplaceResult::Refused;
  }
  MarkModified(true, row, col);
  RepaintCell(row, col);
  return ReplaceResult::Reported;
}

bool CGridCtrl::ReplaceCellText(int row, int col, const std::string& text) {
  return ReplaceCellTextReporting(row, col, text) == ReplaceResult::Reported;
}

void CGridCtrl::OnInPlaceEditNotify(const GridEditNotifyInfo& info) {
  // The key that ended the edit arrives in param. Shift and Control are carried over so that Shift
  // with Tab can still go backwards.
  Qt::KeyboardModifiers modifiers;
  if (info.modifiers & kGridKeyShift) modifiers |= Qt::ShiftModifier;
  if (info.modifiers & kGridKeyControl) modifiers |= Qt::ControlModifier;
  OnEndInPlaceEdit(info.row, info.column, info.text, static_cast<int>(info.param), modifiers);
}

void CGridCtrl::OnEndInPlaceEdit(int row, int col, const std::string& text, int lastKey,
                                 Qt::KeyboardModifiers modifiers) {
  // The text is stored before the key is handled, because the key moves the focus away from the
  // edited cell.
  FinishCellEdit(row, col, text);
  switch (lastKey) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // The grid's own key handling: the keys derived grids put in front
      // (Control with arrows) are not table commands here.
      CGridCtrl::OnKeyDown(lastKey, modifiers);
      // Editing goes on in the cell the key led to: Tab in (2, 1) stores the text, moves to (2, 2)
      // and opens it. Where the key cannot move the focus, the same cell opens again.
      BeginCellEdit(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), lastKey);
      break;
    default: break;
  }
}

IGridCellEditor* CGridCtrl::CreateCellEditor(CGridCellBase*, int row, int col, const QRect& rect,
                                             Qt::Alignment alignment, int controlId, const std::string& text,
                                             int character) {
  return new CInPlaceEdit(this, viewport(), rect, alignment, controlId, row, col, text, character);
}

// ---------------------------------------------------------------- clipboard

std::unique_ptr<QMimeData> CGridCtrl::CopySelectionToSource() {
  const GridCellRange selection = GetSelectionRange();
  if (!IsValidRange(selection)) return nullptr;
  GridCopySource source;
  source.rowHeight = [this](int row) { return GetRowSize(row); };
  source.columnWidth = [this](int col) { return GetColumnSize(col); };
  // The selection is passed as its bounding box, so the builder needs this to tell selected cells
  // from the gaps between them.
  source.isSelected = [this](int row, int col) { return IsSelected(row, col); };
  source.text = [this](int row, int col) { return GetCellText(row, col); };
  auto data = std::make_unique<QMimeData>();
  data->setText(orv::FromAnsi(BuildGridCopyText(selection, source)));
  return data;
}

void CGridCtrl::ClearSelectedText() {
  if (!m_editable) return;
  // The batch opens after the first cell reported, so that the owner keeps
  // exactly one undo step for the whole change.
  bool batch = false;
  for (const CCellID& cell : GetSelectedCells()) {
    const ReplaceResult result = ReplaceCellTextReporting(cell.row, cell.col, std::string());
    if (!batch && result != ReplaceResult::Skipped) {
      // Example: of three selected cells the first is read-only and skipped; the second is
      // reported, then the batch opens, and the third falls inside it.
      NotifyParent(0, 0, GVN_BEGINBATCH);
      batch = true;
    }
  }
  NotifyParent(0, 0, GVN_ENDBATCH);
  NotifyParent(0, 0, GVN_TABLECHANGED);
}

bool CGridCtrl::PasteFromData(const CCellID& cell, const QMimeData* data, bool selectPastedCells) {
  if (!IsValidCell(cell) || !CanEditCell(cell.row, cell.col) || !data || !data->hasText()) return false;
  const std::vector<GridPasteCell> plan = PlanGridPaste(orv::ToAnsi(data->text()), cell, m_layout);
  // Starts as the target alone, so an empty plan still leaves a valid range to select.
  GridCellRange pasted(cell.row, cell.col, cell.row, cell.col);
  bool batch = false;
  for (const GridPasteCell& item : plan) {
    const ReplaceResult result = ReplaceCellTextReporting(item.row, item.col, item.text);
    if (!batch && result != ReplaceResult::Skipped) {
      NotifyParent(0, 0, GVN_BEGINBATCH);
      batch = true;
    }
    // Done for skipped cells too; the selection is built anew below.
    SetCellState(item.row, item.col, GetCellState(item.row, item.col) & ~std::uint32_t(kCellSelected));
    pasted.maxRow = std::max(pasted.maxRow, item.row);
    pasted.maxCol = std::max(pasted.maxCol, item.col);
  }
  NotifyParent(0, 0, GVN_ENDBATCH);
  NotifyParent(0, 0, GVN_TABLECHANGED);
  if (selectPastedCells) {
    // A plan of two rows and three columns pasted at (4, 2) selects (4, 2) to (5, 4).
    SetSelectionRange(cell.row, cell.col, pasted.maxRow, pasted.maxCol, true, true);
  } else {
    ClearSelection();
    InvalidateGrid();
  }
  return true;
}

void CGridCtrl::CopyCommand() {
  if (auto data = CopySelectionToSource()) Clipboard().SetData(std::move(data));
}

IGridClipboard& CGridCtrl::Clipboard() const { return m_clipboard ? *m_clipboard : SystemGridClipboard(); }

void CGridCtrl::CutCommand() {
  if (!m_editable) return;
  auto data = CopySelectionToSource();
  if (!data) return;
  // The text is handed over before the cells are emptied. With nothing selected the command has
  // already stopped, so the clipboard keeps its content.
  Clipboard().SetData(std::move(data));
  ClearSelectedText();
}

void CGridCtrl::PasteCommand() {
  if (!m_editable) return;
  CCellID target;
  const GridCellRange selection = GetSelectionRange();
  // The selection comes first, then the focus cell, then the first cell in view. The corner is
  // that of the bounding box, so it need not be selected itself.
  if (IsValidRange(selection))
    target = selection.GetTopLeft();
  else if (IsValidCell(m_focusCell))
    target = m_focusCell;
  else
    target = GetTopLeftScrolledCell();
  if (!IsValidCell(target)) return;
  CGridCellBase* cell = GetCellObject(target);
  // While the target's editor is open, the text goes into the editor at its own caret instead of
  // into the grid.
  if (cell && cell->IsEditing() && cell->GetEditWindow()) {
    cell->GetEditWindow()->Paste();
    return;
  }
  PasteFromData(target, Clipboard().GetData(), true);
}

void CGridCtrl::UndoCommand() { NotifyParent(0, 0, GVN_UNDO); }

void CGridCtrl::SelectAllCommand() {
  NotifyParent(m_clickCell.row, m_clickCell.col, GVN_SELECTIONCHANGING);
  SelectAllNonFixed();
  NotifyParent(m_focusCell.row, m_focusCell.col, GVN_SELECTIONCHANGED);
}

bool CGridCtrl::UpdateCopyCommand() const { return GetSelectedCount() > 0; }

bool CGridCtrl::UpdateCutCommand() const { return m_editable && GetSelectedCount() > 0; }

bool CGridCtrl::UpdatePasteCommand() const {
  if (!IsValidCell(m_focusCell) || !CanEditCell(m_focusCell.row, m_focusCell.col)) return false;
  const QMimeData* data = Clipboard().GetData();
  return data && data->hasText();
}

// The answer must be exactly 1, so without an owner undo is unavailable.
bool CGridCtrl::UpdateUndoCommand() { return NotifyParent(0, 0, GVN_CANUNDO) == 1; }

// ---------------------------------------------------------------- drag and drop

void CGridCtrl::StartDrag() {
  if (!m_allowDragAndDrop) return;
  std::unique_ptr<QMimeData> data = CopySelectionToSource();
  if (!data) return;
  const GridCellRange selection = GetSelectionRange();
  NotifyParent(selection.minRow, selection.minCol, GVN_DRAGSTART);
  // Set before exec, which runs its own event loop; mouse moves handled meanwhile test for this
  // mode.
  m_mouseMode = MouseDragging;
  // The drag takes over the mouse, so the release may not arrive here and the flag is dropped now.
  m_leftButtonDown = false;
  auto* drag = new QDrag(this);
  // The QDrag owns the data from here on, and Qt disposes of the drag object itself.
  drag->setMimeData(data.release());
  if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction) ClearSelectedText();
}

Qt::DropAction CGridCtrl::HandleDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& point) {
  if (!m_allowDragAndDrop || !data || !data->hasText()) return Qt::IgnoreAction;
  m_lastDragOverCell = HitTestCell(point, false);
  if (!IsValidCell(m_lastDragOverCell) || !CanEditCell(m_lastDragOverCell.row, m_lastDragOverCell.col))
    return Qt::IgnoreAction;
  const CCellID cell = m_lastDragOverCell;
  SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | kCellDropTarget);
  RepaintCell(cell);
  return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

Qt::DropAction CGridCtrl::HandleDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& point) {
  if (!m_allowDragAndDrop || !m_editable || !data || !data->hasText()) return Qt::IgnoreAction;
  const CCellID cell = HitTestCell(point, false);
  if (!IsValidCell(cell)) {
    // Has to run before m_lastDragOverCell changes, because it reads that field to find the cell
    // to unmark.
    HandleDragLeave();
    m_lastDragOverCell = CCellID();
    return Qt::IgnoreAction;
  }
  if (!CanEditCell(cell.row, cell.col)) return Qt::IgnoreAction;
  if (cell != m_lastDragOverCell) {
    HandleDragLeave();
    m_lastDragOverCell = cell;
    SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | kCellDropTarget);
    RepaintCell(cell);
  }
  return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

void CGridCtrl::HandleDragLeave() {
  const CCellID cell = m_lastDragOverCell;
  if (!IsValidCell(cell)) return;
  SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) & ~std::uint32_t(kCellDropTarget));
  RepaintCell(cell);
}

bool CGridCtrl::HandleDrop(const QMimeData* data, Qt::DropAction effect, const QPoint& point) {
  (void)effect;
  (void)point;
  // StartDrag leaves MouseDragging set, so a drop on the same grid ends that mode here.
  m_mouseMode = MouseIdle;
  // The target is the cell marked by the last drag move, not one looked up from point.
  const CCellID cell = m_lastDragOverCell;
  if (!m_allowDragAndDrop || !IsValidCell(cell) || !CanEditCell(cell.row, cell.col)) return false;
  HandleDragLeave();
  return PasteFromData(cell, data, false);
}
