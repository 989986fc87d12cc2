/*
 * Runs one cell edit from the opening character to the single report of the result. The
 * constructor places the box, loads the text and applies the opening character; keys then arrive
 * through event and keyPressEvent, or as characters through TypeChar. Keys that finish the edit go
 * through Leave, which records the key and modifiers, and a loss of focus goes straight to
 * EndEdit. EndEdit reports to the grid, hides the box and schedules its deletion; m_ended keeps it
 * from running twice for one editor.
 */
#include "controls/grid/inplaceedit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include "controls/grid/gridctrl.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace {

// One guard for every editor: while one report is being handled, a further
// EndEdit (from the focus changes the grid makes meanwhile) does nothing.
bool g_endingEdit = false;

// Zero means the key is not a navigation key, which lets keyPressEvent use the result directly as
// a condition.
int ArrowKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
  }
}

// Control is excluded because Windows delivers AltGr as Control+Alt, and characters typed with
// AltGr must still reach the box.
bool IsAltOnly(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
}

}  // namespace

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, QWidget* parent, const QRect& rect, Qt::Alignment alignment,
                           int controlId, int row, int col, const std::string& initialText, int firstChar)
    : QLineEdit(parent),
      m_grid(grid),
      m_row(row),
      m_col(col),
      m_initialText(initialText),
      m_exitOnArrows(firstChar != VK_LBUTTON),
      m_rect(rect),
      m_controlId(controlId) {
  orv::SetControlId(this, controlId, "InPlaceEdit");
  setAlignment(alignment | Qt::AlignVCenter);
  setFrame(true);
  // The font has to be in place before FitToText, which measures the text with it.
  if (grid) setFont(grid->font());
  setGeometry(m_rect);
  setText(orv::FromAnsi(initialText));
  show();
  FitToText();
  setFocus(Qt::OtherFocusReason);

  switch (firstChar) {
    case VK_LBUTTON:
    case VK_RETURN:
      deselect();
      end(false);
      break;
    case VK_BACK:
      deselect();
      // Without a selection backspace() removes just the character before the caret: "12.5" opens
      // as "12.". With one it would clear the whole text.
      end(false);
      InsertChar(VK_BACK);
      break;
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      selectAll();
      break;
    default:
      // Inserting replaces the selection, so "12.5" opened with 7 becomes "7". A code outside 1 to
      // 255 inserts nothing and leaves the old text selected.
      selectAll();
      InsertChar(firstChar);
      break;
  }
}

// EndEdit returns at once when m_ended is set, so an editor destroyed in mid-edit sends no late
// report.
CInPlaceEdit::~CInPlaceEdit() { m_ended = true; }

void CInPlaceEdit::InsertChar(int character) {
  if (character == VK_BACK) {
    backspace();
  } else if (character > 0 && character < 256) {
    insert(orv::FromAnsi(std::string(1, static_cast<char>(character))));
  }
  FitToText();
}

void CInPlaceEdit::TypeChar(int character) {
  switch (character) {
    case VK_TAB:
    case VK_RETURN: Leave(character, Qt::NoModifier); break;
    case VK_ESCAPE:
      // The text is put back before Leave because EndEdit reports whatever the box holds at that
      // moment.
      setText(orv::FromAnsi(m_initialText));
      Leave(VK_ESCAPE, Qt::NoModifier);
      break;
    default: InsertChar(character); break;
  }
}

// QRect::right() is left + width - 1, hence the - 1 below. With the box at left 10 and 50 wide
// (right 59), text needing 80 pixels asks for right 89; a parent 75 wide ends at 74, so the box
// becomes 65 wide.
void CInPlaceEdit::FitToText() {
  const int wanted = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
  if (wanted <= m_rect.width()) return;
  int right = m_rect.left() + wanted - 1;
  if (QWidget* parent = parentWidget()) right = std::min(right, parent->rect().right());
  // The parent's edge may lie left of the present right edge; the box then keeps its size.
  if (right <= m_rect.right()) return;
  m_rect.setRight(right);
  setGeometry(m_rect);
}

bool CInPlaceEdit::event(QEvent* event) {
  // Accepting a ShortcutOverride makes Qt deliver the key as a normal KeyPress instead of firing a
  // shortcut, such as a dialog's Escape.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt+key belongs to the editor (and goes nowhere); so do the keys that
    // end editing.
    const int k = key->key();
    if (IsAltOnly(key->modifiers()) || k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter ||
        k == Qt::Key_Tab || k == Qt::Key_Backtab) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab ends editing instead of moving through the dialog.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so the handler
      // is called directly.
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (IsAltOnly(mods)) {
    event->accept();
    return;
  }
  const int key = event->key();
  if (const int arrow = ArrowKeyCode(key)) {
    // An editor opened by a click keeps the arrow and page keys for itself unless Control is held;
    // one opened any other way ends on them.
    if (m_exitOnArrows || (mods & Qt::ControlModifier)) {
      event->accept();
      Leave(arrow, mods);
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  switch (key) {
    case Qt::Key_Tab:
      event->accept();
      Leave(VK_TAB, mods);
      return;
    case Qt::Key_Backtab:
      event->accept();
      // Qt reports Shift+Tab as a key of its own; the grid gets it as VK_TAB with the Shift flag.
      Leave(VK_TAB, mods | Qt::ShiftModifier);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      Leave(VK_RETURN, mods);
      return;
    case Qt::Key_Escape:
      event->accept();
      setText(orv::FromAnsi(m_initialText));
      Leave(VK_ESCAPE, mods);
      return;
    default: break;
  }
  QLineEdit::keyPressEvent(event);
  FitToText();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Without an earlier Leave the reported key is still 0, which tells the grid that no key ended
  // the edit.
  EndEdit();
}

void CInPlaceEdit::Leave(int key, Qt::KeyboardModifiers modifiers) {
  m_lastKey = key;
  m_lastModifiers = modifiers;
  EndEdit();
}

void CInPlaceEdit::EndEdit() {
  if (g_endingEdit || m_ended) return;
  // Set before the focus moves: setFocus below brings focusOutEvent, and with it a nested EndEdit,
  // which must find the edit already ended.
  m_ended = true;
  g_endingEdit = true;
  // The grid takes the keyboard back before it hears the result, as it
  // would when the editor loses the focus.
  if (hasFocus() && m_grid) m_grid->setFocus(Qt::OtherFocusReason);

  GridEditNotifyInfo info;
  info.editor = this;
  info.controlId = m_controlId;
  info.code = GVN_CELLEDITED;
  info.row = m_row;
  info.column = m_col;
  info.mask = 5;
  info.param = m_lastKey;
  info.text = orv::ToAnsi(text());
  if (m_lastModifiers & Qt::ShiftModifier) info.modifiers |= kGridKeyShift;
  if (m_lastModifiers & Qt::ControlModifier) info.modifiers |= kGridKeyControl;
  if (m_grid) m_grid->OnInPlaceEditNotify(info);
  g_endingEdit = false;

  // Close: the window goes and the object with it.
  hide();
  // Deletion waits for the event loop because EndEdit may be running inside one of this object's
  // own event handlers.
  deleteLater();
}
