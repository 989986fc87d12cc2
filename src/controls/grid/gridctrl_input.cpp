// CGridCtrl: the mouse state machine, the auto-scroll timer, the cursors
// and the key table.

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>

#include "controls/grid/gridctrl.h"
#include "controls/grid/titletip.h"
#include "platform/core/text.h"

namespace {

// The key code of a key press; 0 for keys the grid has no use for.
int KeyCode(const QKeyEvent* event) {
  const int key = event->key();
  switch (key) {
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Tab:
    // Shift with Tab comes from Qt as its own key; EventModifiers adds the Shift that tells the
    // two apart.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_F2: return VK_F2;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: break;
  }
  // Letters become their capital whatever Shift says: Key_C lies two past Key_A and gives 'C',
  // which OnKeyDown compares with. Digits and punctuation give 0 here and reach the grid through
  // CharCode.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  return 0;
}

// The character a key press types (a Windows-1252 byte, or Backspace, Tab,
// Enter, Escape); 0 for none.
int CharCode(const QKeyEvent* event) {
  // These keys are answered first, because the text they carry is a control character that the
  // range test below would drop.
  switch (event->key()) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: break;
  }
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  const QChar c = text.at(0);
  // Drops control characters, such as the 0x03 that Ctrl with C can carry, so they do not open an
  // editor.
  if (c.unicode() < 0x20 || c.unicode() == 0x7F) return 0;
  const std::string byte = orv::ToAnsi(QString(c));
  // Going through unsigned char keeps bytes above 0x7F positive: 0xE9 gives 233 and not -23.
  return byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
}

Qt::KeyboardModifiers EventModifiers(const QKeyEvent* event) {
  Qt::KeyboardModifiers mods = event->modifiers();
  if (event->key() == Qt::Key_Backtab) mods |= Qt::ShiftModifier;
  return mods;
}

}  // namespace

// ---------------------------------------------------------------- events

bool CGridCtrl::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The grid's own clipboard keys come to it before any shortcut.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    const int k = key->key();
    // Accepting the override makes Qt deliver the key as an ordinary press, which then reaches
    // OnKeyDown. Ctrl with Insert counts here even with Shift held, and OnKeyDown treats it as
    // copy.
    const bool ctrlKey = (mods & Qt::ControlModifier) &&
                         (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_Insert);
    const bool shiftInsert = (mods & Qt::ShiftModifier) && !(mods & Qt::ControlModifier) && k == Qt::Key_Insert;
    if (ctrlKey || shiftInsert) {
      event->accept();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The base class uses Tab to move the focus between widgets, so a Tab the grid wants is handed
    // over before it gets there.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (OnGetDlgCode(key->modifiers()) & DLGC_WANTTAB)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  if (m_titleTip) m_titleTip->Hide();
  const Qt::KeyboardModifiers mods = EventModifiers(event);
  const int key = KeyCode(event);
  const int character = CharCode(event);
  // One press can do both: A without Ctrl gives the key 'A', which moves nothing, and the
  // character 'a', which opens the editor. The key goes first, so a character is entered at the
  // focus the key left behind.
  if (key) OnKeyDown(key, mods);
  if (character) OnChar(character, mods);
  // Escape and the keys the grid has no use for go on to the window around it.
  event->setAccepted((key || character) && key != VK_ESCAPE);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  m_cursorPoint = point;
  if (event->button() == Qt::LeftButton) OnLButtonDown(point, event->modifiers());
  event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // Stored before OnMouseMove, which ignores points outside the viewport; those are the points the
  // auto-scroll timer needs.
  m_cursorPoint = point;
  // A move event names no button of its own, so the held buttons are asked.
  OnMouseMove(point, event->buttons() & Qt::LeftButton, event->modifiers());
  event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  m_cursorPoint = point;
  if (event->button() == Qt::LeftButton)
    OnLButtonUp(point, event->modifiers());
  else if (event->button() == Qt::RightButton)
    OnRButtonUp(point, event->modifiers());
  event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  m_cursorPoint = point;
  // Qt sends this in place of the second press, so OnLButtonDown has not run for it and
  // m_clickCell still comes from the first click.
  if (event->button() == Qt::LeftButton) OnLButtonDblClk(point, event->modifiers());
  event->accept();
}

void CGridCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_autoScrollTimer.timerId())
    OnAutoScrollTimer();
  else
    QAbstractScrollArea::timerEvent(event);
}

void CGridCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // The right-button release has been handled (NM_RCLICK or a popup).
  event->accept();
}

void CGridCtrl::hideEvent(QHideEvent* event) {
  // A grid hidden in the middle of a selection drag would otherwise go on scrolling by its timer.
  StopAutoScroll();
  if (m_titleTip) m_titleTip->Hide();
  QAbstractScrollArea::hideEvent(event);
}

// ---------------------------------------------------------------- helpers

CTitleTip* CGridCtrl::GetTitleTip() {
  // Created at first use. Code that hides the tip tests the pointer instead of calling this, so
  // hiding does not create one.
  if (!m_titleTip) {
    m_titleTip = std::make_unique<CTitleTip>();
    m_titleTip->Create(viewport());
  }
  return m_titleTip.get();
}

int CGridCtrl::OnGetDlgCode(Qt::KeyboardModifiers modifiers) const {
  int code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Tab is claimed just with Ctrl held and m_handleTab set; otherwise it is left to Qt's movement
  // between widgets.
  if (m_handleTab && (modifiers & Qt::ControlModifier)) code |= DLGC_WANTTAB;
  return code;
}

bool CGridCtrl::IsOverColumnDivider(const QPoint& point) {
  if (point.y() >= GetFixedRowsSize()) return false;
  const CCellID cell = HitTestCell(point, true);
  QPoint start;
  if (!IsValidCell(cell) || !GetCellTopLeft(cell.row, cell.col, start)) return false;
  const int end = start.x() + GetColumnSize(cell.col);
  // Near its left edge a point belongs to the divider of the column before, which column 0 does
  // not have. With a capture range of 3, a column starting at 100 and 50 wide answers true for x
  // from 100 to 102 and for 148 and 149.
  return (point.x() - start.x() < m_resizeCaptureRange && cell.col != 0) || end - point.x() < m_resizeCaptureRange;
}

bool CGridCtrl::IsOverRowDivider(const QPoint& point) {
  if (point.x() >= GetFixedColumnsSize()) return false;
  const CCellID cell = HitTestCell(point, true);
  QPoint start;
  if (!IsValidCell(cell) || !GetCellTopLeft(cell.row, cell.col, start)) return false;
  const int end = start.y() + GetRowSize(cell.row);
  return (point.y() - start.y() < m_resizeCaptureRange && cell.row != 0) || end - point.y() < m_resizeCaptureRange;
}

void CGridCtrl::StartAutoScroll() { m_autoScrollTimer.start(kAutoScrollIntervalMs, this); }

void CGridCtrl::StopAutoScroll() { m_autoScrollTimer.stop(); }

void CGridCtrl::UpdateCursor(const QPoint& point) {
  switch (m_mouseMode) {
    case MouseOverRowDivider: viewport()->setCursor(Qt::SizeVerCursor); return;
    case MouseOverColumnDivider: viewport()->setCursor(Qt::SizeHorCursor); return;
    // The cursor shown during a drag is left alone.
    case MouseDragging: return;
    default: break;
  }
  const CCellID id = HitTestCell(point, true);
  CGridCellBase* cell = GetCellObject(id);
  // A cell whose OnSetCursor returns true has taken care of the cursor; otherwise it goes back to
  // the arrow.
  if (!cell || !cell->OnSetCursor()) viewport()->setCursor(Qt::ArrowCursor);
}

void CGridCtrl::DrawTrackingLine(QPainter* painter) {
  // -1 means that no divider is being moved.
  if (m_trackingLine < 0 || !painter) return;
  painter->save();
  painter->setClipping(false);
  // Combining white by exclusive-or inverts the pixels below, so the line shows on light and dark
  // cells alike.
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QSize client = viewport()->size();
  if (m_mouseMode == MouseSizingColumn)
    painter->fillRect(QRect(m_trackingLine, 0, 2, client.height()), Qt::white);
  else
    painter->fillRect(QRect(0, m_trackingLine, client.width(), 2), Qt::white);
  painter->restore();
}

// ---------------------------------------------------------------- mouse

void CGridCtrl::OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  setFocus(Qt::MouseFocusReason);
  m_clickPoint = point;
  m_leftButtonDown = true;
  m_clickCell = HitTestCell(point, true);
  if (!IsValidCell(m_clickCell)) return;

  // A plain click sets the anchor and Shift keeps it: a click on (2, 2) and a Shift click on (5,
  // 4) select the block between them. With no anchor yet, Shift starts from the focus cell.
  if (!shift)
    m_selectionStartCell = m_clickCell;
  else if (!IsValidCell(m_selectionStartCell))
    m_selectionStartCell = m_focusCell;

  // Comes before any focus change, since it ends the editor of the focus cell.
  StopEditing();
  QRect cellRect;
  GetCellRectangle(m_clickCell, cellRect);
  bool inText = false;
  if (CGridCellBase* cell = GetCellObject(m_clickCell)) {
    cell->OnClickDown(GetPointInCell(m_clickCell.row, m_clickCell.col, point));
    QRect textRect = cellRect;
    inText = cell->GetTextRect(textRect) && textRect.contains(point);
  }

  // A press on the text of the cell that already has the focus prepares an edit. The editor waits
  // for the release, so that moving the mouse first can turn the press into a drag.
  if (m_clickCell == m_focusCell && !ctrl && inText && CanEditCell(m_clickCell.row, m_clickCell.col)) {
    m_mouseMode = MousePrepareEdit;
    return;
  }

  // A press on a selected cell keeps the selection, so that the whole block can be dragged.
  if (IsSelected(m_clickCell.row, m_clickCell.col)) {
    MoveFocus(m_clickCell);
    if (ctrl) {
      MoveFocus(m_clickCell);
      // Without Shift the anchor is this very cell, so just this one is taken out of the
      // selection; with Shift it is the block from the anchor.
      SelectCellsTo(m_clickCell, true, false);
      return;
    }
    // If no move follows, OnLButtonUp treats this as a click and clears the selection then.
    if (m_allowDragAndDrop) m_mouseMode = MousePrepareDrag;
  } else if (m_mouseMode != MouseOverColumnDivider && m_mouseMode != MouseOverRowDivider) {
    // A press on a header takes the focus away; a press on a divider leaves it where it was.
    MoveFocus(IsFixedCell(m_clickCell.row, m_clickCell.col) ? CCellID(-1, -1) : m_clickCell);
  }

  // Hovering normally sets the divider mode. This covers a press that no mouse move came before.
  if (m_mouseMode == MouseIdle) {
    if (m_allowColumnResize && IsOverColumnDivider(point)) {
      viewport()->setCursor(Qt::SizeHorCursor);
      m_mouseMode = MouseOverColumnDivider;
    } else if (m_allowRowResize && IsOverRowDivider(point)) {
      viewport()->setCursor(Qt::SizeVerCursor);
      m_mouseMode = MouseOverRowDivider;
    }
  }

  switch (m_mouseMode) {
    case MouseOverColumnDivider: {
      m_mouseMode = MouseSizingColumn;
      QRect visible;
      GetVisibleRange(&visible);
      const int last = GetColumnTotal() - 1;
      // A last column too narrow to hit is taken when the press is close to the right end of the
      // visible cells, so it can be widened again.
      if (GetColumnSize(last) < m_resizeCaptureRange && std::abs(point.x() - visible.width()) < m_resizeCaptureRange)
        m_clickCell.col = last;
      QPoint start;
      // Close to the left edge the divider belongs to the column before, so that column is the one
      // to size.
      if (GetCellTopLeft(m_clickCell.row, m_clickCell.col, start) && point.x() - start.x() < m_resizeCaptureRange &&
          m_clickCell.col > 0) {
        int col = m_clickCell.col - 1;
        // Hidden columns are passed over unless they may be brought back. With columns 3 and 4 at
        // width 0, a press at the left edge of 5 sizes column 2, or column 4 if m_unhideColumns is
        // set.
        if (GetColumnSize(col) == 0 && !m_unhideColumns)
          while (col > 0 && GetColumnSize(col) == 0) --col;
        m_clickCell.col = col;
      }
      m_trackingLine = point.x();
      viewport()->update();
      break;
    }
    case MouseOverRowDivider: {
      m_mouseMode = MouseSizingRow;
      QRect visible;
      GetVisibleRange(&visible);
      const int last = GetRowTotal() - 1;
      // The same choices as for columns, measured from the bottom of the visible cells and the top
      // edge of the row.
      if (GetRowSize(last) < m_resizeCaptureRange && std::abs(point.y() - visible.height()) < m_resizeCaptureRange)
        m_clickCell.row = last;
      QPoint start;
      if (GetCellTopLeft(m_clickCell.row, m_clickCell.col, start) && point.y() - start.y() < m_resizeCaptureRange &&
          m_clickCell.row > 0) {
        int row = m_clickCell.row - 1;
        if (GetRowSize(row) == 0 && !m_unhideRows)
          while (row > 0 && GetRowSize(row) == 0) --row;
        m_clickCell.row = row;
      }
      m_trackingLine = point.y();
      viewport()->update();
      break;
    }
    case MousePrepareDrag: break;
    default:
      NotifyParent(m_clickCell.row, m_clickCell.col, GVN_SELECTIONCHANGING);
      m_previousSelection.clear();
      // Saved before the new block is marked; SetSelectionRange puts these cells back each time
      // the block changes. Without Ctrl the set stays empty and the new block stands alone.
      if (ctrl)
        for (const CCellID& cell : GetSelectedCells()) m_previousSelection.insert(cell);
      // The names cross over: a column header lies in a fixed row and selects its column, and a
      // row header lies in a fixed column and selects its row.
      if (IsColumnHeaderCell(m_clickCell)) {
        FixedRowClicked(m_clickCell);
      } else if (IsRowHeaderCell(m_clickCell)) {
        FixedColumnClicked(m_clickCell);
      } else {
        // The mode has to be set first, because ExtendSelection chooses the shape by it.
        m_mouseMode = MouseSelectCells;
        ExtendSelection(m_clickCell);
        StartAutoScroll();
      }
      break;
  }
  m_lastMousePoint = point;
}

void CGridCtrl::HoverAt(const QPoint& point) {
  // The mode doubles as hover state: a divider found here is what the next press acts on.
  if (m_allowColumnResize && IsOverColumnDivider(point)) {
    m_mouseMode = MouseOverColumnDivider;
  } else if (m_allowRowResize && IsOverRowDivider(point)) {
    m_mouseMode = MouseOverRowDivider;
  } else {
    // Also ends a mode left over from a finished drag.
    if (m_mouseMode != MouseIdle) m_mouseMode = MouseIdle;
    const CCellID id = HitTestCell(point, true);
    if (CGridCellBase* cell = GetCellObject(id)) {
      cell->OnMouseOver();
      if (m_titleTips) OfferTitleTip(point);
    }
  }
  UpdateCursor(point);
}

void CGridCtrl::OfferTitleTip(const QPoint& point) {
  const CCellID id = HitTestCell(point, true);
  CGridCellBase* cell = GetCellObject(id);
  QRect cellRect;
  if (!cell || !GetCellRectangle(id, cellRect)) return;
  const std::string tip = cell->GetTipText();
  QRect tipRect = cellRect;
  // No tip for empty text, for a cell being edited or when the cell declines in GetTipRect. The
  // tests come before GetTitleTip, so no tip object is made for nothing.
  if (tip.empty() || cell->IsEditing() || !cell->GetTipRect(tipRect)) return;
  GetTitleTip()->Show(tipRect, tip, 0, &cellRect, cell->GetFont(), m_titleTipTextColor, m_titleTipBackColor);
}

void CGridCtrl::OnMouseMove(const QPoint& point, bool leftButton, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  const QRect client(QPoint(0, 0), viewport()->size());
  // While a block is being selected, the auto-scroll timer looks after the pointer outside the
  // viewport.
  if (!client.contains(point) && m_mouseMode != MouseDragging) return;

  // The flag is tested beside the button because StartDrag drops it: moves after a drag count as
  // hovering even if the button is still reported.
  if (leftButton && m_leftButtonDown && m_mouseMode != MouseIdle && IsValidCell(m_clickCell)) {
    switch (m_mouseMode) {
      case MouseSelectAll: break;
      case MouseSelectColumns:
      case MouseSelectRows:
      case MouseSelectCells: {
        const CCellID cell = HitTestCell(point, true);
        // The focus follows the pointer, so nothing is done until it reaches another cell.
        if (IsValidCell(cell) && cell != m_focusCell) {
          ExtendSelection(cell);
          // In row and column selection the header under the pointer may be passed on, as
          // MoveFocus clamps it: with one fixed column, dragging down to (4, 0) focuses (4, 1). In
          // cell selection a header leaves the focus alone.
          if (!IsFixedCell(cell.row, cell.col) || m_mouseMode != MouseSelectCells) MoveFocus(cell);
        }
        break;
      }
      case MouseSizingRow:
        // Just the line moves here; the row gets its new height on release.
        m_trackingLine = point.y();
        viewport()->update();
        break;
      case MouseSizingColumn:
        m_trackingLine = point.x();
        viewport()->update();
        break;
      case MousePrepareEdit:
      case MousePrepareDrag:
        // A move between press and release drops the prepared edit. With drag and drop off
        // StartDrag returns at once and this mode stays, so the release ends as a click and no
        // editor opens.
        m_mouseMode = MousePrepareDrag;
        StartDrag();
        break;
      default: break;
    }
  } else {
    HoverAt(point);
  }
  m_lastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  m_leftButtonDown = false;
  StopAutoScroll();

  switch (m_mouseMode) {
    case MousePrepareEdit:
      // The prepared edit required the clicked cell to have the focus, so the focus cell is the
      // clicked one.
      BeginCellEdit(m_focusCell.row, m_focusCell.col, GetPointInCell(m_focusCell.row, m_focusCell.col, point),
                    VK_LBUTTON);
      break;
    case MousePrepareDrag: {
      // The cell gets its click before ClearSelection, which takes the focus away; the
      // GVN_SELECTIONCHANGED that follows therefore reports -1, -1.
      if (CGridCellBase* cell = GetCellObject(m_focusCell))
        cell->OnClick(GetPointInCell(m_focusCell.row, m_focusCell.col, point));
      NotifyParent(m_clickCell.row, m_clickCell.col, NM_CLICK);
      NotifyParent(m_clickCell.row, m_clickCell.col, GVN_SELECTIONCHANGING);
      ClearSelection();
      NotifyParent(m_focusCell.row, m_focusCell.col, GVN_SELECTIONCHANGED);
      break;
    }
    case MouseSizingColumn: {
      m_trackingLine = -1;
      QPoint start;
      // A press and release at the same point leaves the width alone, so clicking a divider does
      // not change it.
      if (point != m_clickPoint && point != QPoint(0, 0) && GetCellTopLeft(m_clickCell.row, m_clickCell.col, start)) {
        // The pointer stays between one pixel right of the column's left
        // edge and a client width (less the fixed columns) further on.
        const int most = Layout().ClientWidth() - GetFixedColumnsSize() + 1;
        // With the left edge at 100, a release at 160 gives 60. A release at 80 gives -20, which
        // becomes 1, or 0 and so a hidden column where m_allowColumnHide is set. The upper bound
        // is kept at 1 or more, because std::clamp needs it not to lie below the lower one.
        const int width = std::clamp(point.x() - start.x(), m_allowColumnHide ? 0 : 1, std::max(most, 1));
        SetColumnSize(m_clickCell.col, width);
        UpdateScrollBars();
      }
      InvalidateGrid();
      break;
    }
    case MouseSizingRow: {
      m_trackingLine = -1;
      QPoint start;
      if (point != m_clickPoint && point != QPoint(0, 0) && GetCellTopLeft(m_clickCell.row, m_clickCell.col, start)) {
        const int most = Layout().ClientHeight() - GetFixedRowsSize() + 1;
        // Bounded like the width, with 0 allowed where rows may be hidden.
        const int height = std::clamp(point.y() - start.y(), m_allowRowHide ? 0 : 1, std::max(most, 1));
        SetRowSize(m_clickCell.row, height);
        UpdateScrollBars();
      }
      InvalidateGrid();
      break;
    }
    default:
      // The owner hears of the finished selection first, then the cell gets its click, then the
      // owner gets NM_CLICK.
      NotifyParent(m_focusCell.row, m_focusCell.col, GVN_SELECTIONCHANGED);
      if (CGridCellBase* cell = GetCellObject(m_focusCell))
        cell->OnClick(GetPointInCell(m_focusCell.row, m_focusCell.col, point));
      NotifyParent(m_clickCell.row, m_clickCell.col, NM_CLICK);
      break;
  }

  m_mouseMode = MouseIdle;
  viewport()->setCursor(Qt::ArrowCursor);
  if (IsValidCell(m_clickCell)) {
    // The click's command reaches the owner after the notifications.
    QPointer<CGridCtrl> self(this);
    // Queued, so it runs from the event loop once this handler has returned. The guarded pointer
    // turns null if the grid is deleted in between.
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (!self) return;
          if (IGridOwner* owner = self->GetGridOwner()) owner->OnGridCommand(self, self->GetControlId());
        },
        Qt::QueuedConnection);
  }
  // With the mouse let go, the pointer's place sets the divider mode again.
  if (m_allowColumnResize && IsOverColumnDivider(point))
    m_mouseMode = MouseOverColumnDivider;
  else if (m_allowRowResize && IsOverRowDivider(point))
    m_mouseMode = MouseOverRowDivider;
  UpdateCursor(point);
}

void CGridCtrl::OnLButtonDblClk(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  const CCellID id = HitTestCell(point, true);
  if (!IsValidCell(id)) return;
  QPoint start;
  GetCellTopLeft(id.row, id.col, start);
  if (m_mouseMode == MouseOverColumnDivider) {
    int col = id.col;
    // Near the left edge the column before is meant, and hidden columns are passed over: at the
    // left edge of column 5 with column 4 at width 0, column 3 is fitted.
    if (point.x() - start.x() < m_resizeCaptureRange && col > 0) --col;
    while (col > 0 && GetColumnSize(col) == 0) --col;
    FitColumnToText(col, m_autoSizeStyle, true);
    InvalidateGrid();
  } else if (m_mouseMode == MouseOverRowDivider) {
    int row = id.row;
    if (point.y() - start.y() < m_resizeCaptureRange && row > 0) --row;
    while (row > 0 && GetRowSize(row) == 0) --row;
    FitRowToText(row, true);
    // The rest applies outside divider and selection modes. Editing needs a double click on the
    // text itself, while the cell and the owner hear of it wherever in the cell it fell.
    InvalidateGrid();
  } else if (m_mouseMode == MouseIdle) {
    CGridCellBase* cell = GetCellObject(id);
    const QPoint inCell = GetPointInCell(id.row, id.col, point);
    if (!IsFixedCell(id.row, id.col) && IsValidCell(m_clickCell) && cell) {
      QRect textRect;
      GetCellRectangle(id, textRect);
      if (cell->GetTextRect(textRect) && textRect.contains(point)) BeginCellEdit(id.row, id.col, inCell, VK_LBUTTON);
    }
    if (cell) cell->OnDoubleClick(inCell);
    NotifyParent(id.row, id.col, NM_DBLCLK);
  }
}

void CGridCtrl::OnRButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  StopEditing();
  const CCellID id = HitTestCell(point, true);
  if (!IsValidCell(id)) {
    // A click beside the cells is reported with -1, -1, so the owner can still offer a menu there.
    NotifyParent(-1, -1, NM_RCLICK);
    return;
  }
  // Taking the focus away first keeps the next call from stopping at its test for an unchanged
  // cell, so the focus bit is set and drawn again.
  MoveFocus(CCellID(-1, -1));
  MoveFocus(CCellID(std::max(id.row, GetFixedRowTotal()), std::max(id.col, GetFixedColumnTotal())));
  // The cell really clicked is told, even when it is a header and the focus went to the nearest
  // normal cell.
  if (CGridCellBase* cell = GetCellObject(id)) cell->OnRightClick(GetPointInCell(id.row, id.col, point));
  NotifyParent(id.row, id.col, NM_RCLICK);
}

void CGridCtrl::OnAutoScrollTimer() {
  QPoint point = m_cursorPoint;
  const int width = Layout().ClientWidth();
  const int height = Layout().ClientHeight();
  // The pointer may be outside in both directions, and the hit test needs an x inside the
  // viewport.
  auto clampX = [&](int x) { return std::clamp(x, 0, std::max(width - 1, 0)); };
  // The grid's own key handling moves the focus and scrolls: the keys that
  // derived grids put in front are table commands, never scrolling.
  if (point.y() > height - 1) {
    // During a mouse selection the key moves the focus and scrolls without touching the selection,
    // which is extended separately below.
    CGridCtrl::OnKeyDown(VK_DOWN, Qt::NoModifier);
    // Pulled back to the last visible pixel line: in a client 300 high, a pointer at 340 becomes
    // 299 and finds the cell now at the bottom.
    point.setY(height - 1);
    ExtendSelection(HitTestCell(QPoint(clampX(point.x()), point.y()), true));
  } else if (point.y() < GetFixedRowsSize()) {
    CGridCtrl::OnKeyDown(VK_UP, Qt::NoModifier);
    point.setY(GetFixedRowsSize() + 1);
    ExtendSelection(HitTestCell(QPoint(clampX(point.x()), point.y()), true));
  }
  // Runs after the vertical step with y already pulled in, so a pointer beyond a corner scrolls
  // both ways in one tick.
  AutoScrollHorizontally(point);
}

void CGridCtrl::AutoScrollHorizontally(QPoint point) {
  const int width = Layout().ClientWidth();
  const int height = Layout().ClientHeight();
  auto clampY = [&](int y) { return std::clamp(y, 0, std::max(height - 1, 0)); };
  if (point.x() > width - 1) {
    CGridCtrl::OnKeyDown(VK_RIGHT, Qt::NoModifier);
    point.setX(width - 1);
    ExtendSelection(HitTestCell(QPoint(point.x(), clampY(point.y())), true));
  } else if (point.x() < GetFixedColumnsSize()) {
    CGridCtrl::OnKeyDown(VK_LEFT, Qt::NoModifier);
    // One pixel past the fixed columns, so that the hit test finds the first scrolled column and
    // not a header.
    point.setX(GetFixedColumnsSize() + 1);
    ExtendSelection(HitTestCell(QPoint(point.x(), clampY(point.y())), true));
  }
}

// ---------------------------------------------------------------- keyboard

CCellID CGridCtrl::KeyTarget(int key, Qt::KeyboardModifiers modifiers, bool& wrapped) {
  // Works out where a key leads and leaves moving the focus to OnKeyDown. Delete and F2 act at
  // once and return the present focus, and the page, Home and End keys scroll as they go.
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  const int rows = GetRowTotal();
  const int cols = GetColumnTotal();
  const int fixedRows = GetFixedRowTotal();
  const int fixedCols = GetFixedColumnTotal();
  // Rows of height 0 are hidden and passed over: with row 2 hidden, Down from row 1 gives row 3.
  // The answer -1 means there is none, and the focus then stays.
  auto rowBelow = [&](int from) {
    for (int r = from + 1; r < rows; ++r)
      if (GetRowSize(r) > 0) return r;
    return -1;
  };
  auto rowAbove = [&](int from) {
    for (int r = from - 1; r >= fixedRows; --r)
      if (GetRowSize(r) > 0) return r;
    return -1;
  };
  auto colRight = [&](int from) {
    for (int c = from + 1; c < cols; ++c)
      if (GetColumnSize(c) > 0) return c;
    return -1;
  };
  auto colLeft = [&](int from) {
    for (int c = from - 1; c >= fixedCols; --c)
      if (GetColumnSize(c) > 0) return c;
    return -1;
  };

  CCellID next = m_focusCell;
  wrapped = false;
  switch (key) {
    case VK_DELETE: ClearSelectedText(); break;
    case VK_DOWN:
      if (const int r = rowBelow(next.row); r >= 0) next.row = r;
      break;
    case VK_UP:
      if (const int r = rowAbove(next.row); r >= 0) next.row = r;
      break;
    case VK_RIGHT:
      if (const int c = colRight(next.col); c >= 0) next.col = c;
      break;
    case VK_LEFT:
      if (const int c = colLeft(next.col); c >= 0) next.col = c;
      break;
    case VK_TAB:
      if (!shift) {
        // At the end of a row Tab goes on in the first non-fixed column of the next visible row:
        // with five columns, one of them fixed, (2, 4) leads to (3, 1). On the last row it stays
        // put.
        if (const int c = colRight(next.col); c >= 0) {
          next.col = c;
        } else if (const int r = rowBelow(next.row); r >= 0) {
          next = CCellID(r, fixedCols);
          wrapped = true;
        }
      } else {
        if (const int c = colLeft(next.col); c >= 0) {
          next.col = c;
        } else if (const int r = rowAbove(next.row); r >= 0) {
          next = CCellID(r, cols - 1);
          wrapped = true;
        }
      }
      break;
    case VK_NEXT: {
      const CCellID before = GetTopLeftScrolledCell(true);
      OnVScroll(SB_PAGEDOWN);
      const int moved = GetTopLeftScrolledCell(true).row - before.row;
      // The focus moves as far as the top row did: if the top goes from 10 to 18, focus row 12
      // becomes 20. When the page could not scroll, it goes to the last row.
      next.row = moved > 0 ? std::min(rows - 1, next.row + moved) : rows - 1;
      OnVScroll(SB_ENDSCROLL);
      break;
    }
    case VK_PRIOR: {
      const CCellID before = GetTopLeftScrolledCell(true);
      OnVScroll(SB_PAGEUP);
      const int moved = before.row - GetTopLeftScrolledCell(true).row;
      // The mirror of page down; with nothing left to scroll, the focus goes to the first
      // non-fixed row.
      next.row = moved > 0 ? std::max(fixedRows, next.row - moved) : fixedRows;
      OnVScroll(SB_ENDSCROLL);
      break;
    }
    case VK_HOME: {
      OnHScroll(SB_LEFT);
      OnHScroll(SB_ENDSCROLL);
      if (ctrl) {
        OnVScroll(SB_TOP);
        OnVScroll(SB_ENDSCROLL);
        next.row = fixedRows;
      }
      next.col = fixedCols;
      while (next.col < cols - 1 && GetColumnSize(next.col) == 0) ++next.col;
      // The row reached may be hidden, so the next visible one below is taken.
      if (GetRowSize(next.row) == 0)
        if (const int r = rowBelow(next.row); r >= 0) next.row = r;
      break;
    }
    case VK_END: {
      OnHScroll(SB_RIGHT);
      OnHScroll(SB_ENDSCROLL);
      if (ctrl) {
        OnVScroll(SB_BOTTOM);
        OnVScroll(SB_ENDSCROLL);
        next.row = rows - 1;
      }
      next.col = cols - 1;
      while (next.col > fixedCols + 1 && GetColumnSize(next.col) == 0) --next.col;
      if (GetRowSize(next.row) == 0)
        if (const int r = rowAbove(next.row); r >= 0) next.row = r;
      break;
    }
    case VK_F2: BeginCellEdit(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), VK_LBUTTON); break;
    default: break;
  }
  return next;
}

void CGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Without a focus cell the keyboard does nothing here, not even select all or copy.
  if (!IsValidCell(m_focusCell)) return;
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;

  // These commands do not return: the letters lead nowhere in KeyTarget, while Home and End with
  // Ctrl still need it.
  if (ctrl) {
    switch (key) {
      case 'A': SelectAllCommand(); break;
      case 'C':
      case VK_INSERT: CopyCommand(); break;
      case 'X': CutCommand(); break;
      case 'V': PasteCommand(); break;
      default: break;
    }
  } else if (shift && key == VK_INSERT) {
    PasteCommand();
    return;
  }
  // Tested again, because a command above can notify the owner or paste, and the focus may be gone
  // afterwards.
  if (!IsValidCell(m_focusCell)) return;

  bool wrapped = false;
  const CCellID next = KeyTarget(key, modifiers, wrapped);
  if (!IsValidCell(next)) return;

  if (next != m_focusCell) {
    if (m_mouseMode == MouseIdle) {
      m_previousSelection.clear();
      // Set for the length of the move, because ExtendSelection does nothing in MouseIdle.
      m_mouseMode = MouseSelectCells;
      // Shift keeps the anchor so that the block grows: from (2, 2), Shift with Down twice selects
      // rows 2 to 4. With Tab, Shift means backwards, so the anchor moves along.
      if (!shift || key == VK_TAB) m_selectionStartCell = next;
      NotifyParent(next.row, next.col, GVN_SELECTIONCHANGING);
      ExtendSelection(next);
      MoveFocus(next);
      NotifyParent(next.row, next.col, GVN_SELECTIONCHANGED);
      m_mouseMode = MouseIdle;
    } else {
      // A mouse selection is under way, and its own code extends the block and reports the change.
      MoveFocus(next);
    }
  }

  if (!IsCellShown(next.row, next.col)) {
    bool scrolledH = false;
    bool scrolledV = false;
    // A wrapped Tab changes both row and column, so the view moves one line and jumps to the start
    // of the row, or to its far end when going backwards.
    if (key == VK_TAB && wrapped) {
      OnVScroll(shift ? SB_LINEUP : SB_LINEDOWN);
      SetScrollPosition(Qt::Horizontal, shift ? Layout().MaxScrollX() : 0);
      scrolledH = scrolledV = true;
    } else if (key == VK_LEFT || (key == VK_TAB && shift)) {
      OnHScroll(SB_LINELEFT);
      scrolledH = true;
    } else if (key == VK_RIGHT || key == VK_TAB) {
      OnHScroll(SB_LINERIGHT);
      scrolledH = true;
    } else if (key == VK_UP) {
      OnVScroll(SB_LINEUP);
      scrolledV = true;
    } else if (key == VK_DOWN) {
      OnVScroll(SB_LINEDOWN);
      scrolledV = true;
    }
    // One line may not be enough, for instance after hidden or large cells, so the target is
    // brought into view outright.
    EnsureCellShown(next.row, next.col);
    InvalidateGrid();
    if (scrolledH) OnHScroll(SB_ENDSCROLL);
    if (scrolledV) OnVScroll(SB_ENDSCROLL);
  }
  EnsureCellShown(next.row, next.col);
}

void CGridCtrl::OnChar(int character, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) return;
  // Typing does not open an editor while the mouse is in the middle of something, nor does Escape.
  if (m_mouseMode != MouseIdle || character == VK_ESCAPE) return;
  if (character == VK_TAB && m_handleTab) return;
  // The character goes along to the new editor, and -1, -1 stands for no click position.
  // BeginCellEdit makes its own checks, so typing on a read-only cell changes nothing.
  BeginCellEdit(m_focusCell.row, m_focusCell.col, QPoint(-1, -1), character);
}
