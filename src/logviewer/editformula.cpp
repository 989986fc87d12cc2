/*
 * Edits a formula through a readable text while the real value is kept in a second string with
 * numbered channel references. Keys, calculator buttons and inserted channels all end in Replace,
 * which changes the stored string, rebuilds the shown one and puts the caret back. Rebuild also
 * records where each reference lies in both strings, and the mapping and caret methods depend on
 * that table being current.
 */
#include "logviewer/editformula.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

#include "logs/formula/formula_evaluator.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"

namespace {
// Square brackets are missing on purpose of the edit: a reference comes in whole through
// InsertChannel, not key by key.
constexpr std::string_view kTyped = "()*+-./0123456789";
}

CEditFormula::CEditFormula(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(32767);  // the shown form may be longer than the stored one
  // The context menu and dropped text would change the shown text without changing m_stored.
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  setAcceptDrops(false);
}

std::string CEditFormula::NameOf(ChannelId id) const {
  std::string name = m_names ? m_names(id) : std::string();
  if (name.empty()) name = orv::FormatC("Unknown Channel %i", id);
  return name;
}

void CEditFormula::SetFormula(const std::string& stored) {
  m_stored = stored.substr(0, std::min(stored.size(), kFormulaMaxLength));
  m_caret = 0;
  RefreshText(false);
}

// Copies plain text and replaces each "[digits]" by its name, recording both spans in ascending
// order, which the mapping loops rely on. With channel 2 named "Speed", "[002]*2" becomes
// "[Speed]*2", with spans 0 to 4 stored and 0 to 6 shown. A "[" without a "]" is copied as it
// stands and gets no entry.
void CEditFormula::Rebuild() {
  m_shown.clear();
  m_refs.clear();
  std::size_t i = 0;
  while (i < m_stored.size()) {
    const std::size_t open = m_stored.find('[', i);
    const std::size_t close = open == std::string::npos ? open : m_stored.find(']', open + 1);
    if (close == std::string::npos) {
      m_shown += m_stored.substr(i);
      break;
    }
    m_shown += m_stored.substr(i, open - i);
    const std::string digits = m_stored.substr(open + 1, close - open - 1);
    Reference r{};
    r.storedStart = static_cast<int>(open);
    r.storedEnd = static_cast<int>(close);
    r.shownStart = static_cast<int>(m_shown.size());
    m_shown += '[' + NameOf(static_cast<ChannelId>(std::atoi(digits.c_str()))) + ']';
    r.shownEnd = static_cast<int>(m_shown.size()) - 1;
    m_refs.push_back(r);
    i = close + 1;
  }
}

void CEditFormula::RefreshText(bool takeFocus) {
  Rebuild();
  // Keeps setText and the caret move from being signalled as a user's edit; Replace announces real
  // edits itself.
  const QSignalBlocker block(this);
  setText(orv::FromAnsi(m_shown));
  setCursorPosition(std::clamp(m_caret, 0, static_cast<int>(m_shown.size())));
  setModified(false);
  if (takeFocus) setFocus();
  // setText has emptied the undo history; undo keys never reach the edit.
}

bool CEditFormula::Validate() {
  std::string_view tail;
  bool ok = ForEachFormulaReference(m_stored, [](std::string_view, ChannelId) {}, tail);
  if (ok) {
    std::string copy = m_stored;
    // The evaluator gets each reference as a number in parentheses: "[002]*2" is tried as
    // "(002)*2". Only success counts; the value is dropped.
    std::replace(copy.begin(), copy.end(), '[', '(');
    std::replace(copy.begin(), copy.end(), ']', ')');
    double value = 0.0;
    ok = FormulaEvaluator(copy).Evaluate(value);
  }
  m_valid = ok;
  // Starts from the application's palette, so a formula that has become valid loses its red.
  QPalette p = QApplication::palette(this);
  if (!m_valid) p.setColor(QPalette::Base, QColor(255, 0, 0));
  setPalette(p);
  m_caret = cursorPosition();
  RefreshText(false);
  return m_valid;
}

// Each reference wholly before the position adds its difference in length. In "[Speed]*2" for
// "[002]*2" that is 4 - 6 = -2, so shown 8 becomes stored 6. Shown 3 lies inside and gives 0 as a
// range start or 5 as a range end.
int CEditFormula::MapShownToStored(int position, bool rangeStart) const {
  int delta = 0;
  for (const Reference& r : m_refs) {
    if (position <= r.shownStart) break;
    if (position <= r.shownEnd) return rangeStart ? r.storedStart : r.storedEnd + 1;
    delta += (r.storedEnd - r.storedStart) - (r.shownEnd - r.shownStart);
  }
  return position + delta;
}

int CEditFormula::StoredToShown(int stored) const {
  int delta = 0;
  for (const Reference& r : m_refs) {
    if (stored <= r.storedStart) break;
    if (stored <= r.storedEnd) return r.shownStart;
    delta += (r.shownEnd - r.shownStart) - (r.storedEnd - r.storedStart);
  }
  return stored + delta;
}

std::pair<int, int> CEditFormula::MapSelection() const {
  if (!hasSelectedText()) {
    // A caret inside a reference counts as standing before its "[", so an insertion cannot split
    // it.
    const int p = MapShownToStored(cursorPosition(), true);
    return {p, p};
  }
  const int start = selectionStart();
  return {MapShownToStored(start, true), MapShownToStored(start + static_cast<int>(selectedText().size()), false)};
}

// Expects a stored range with start <= end within the string. A result of exactly
// kFormulaMaxLength is still accepted.
void CEditFormula::Replace(int start, int end, const std::string& text, int caretStored) {
  std::string next = m_stored;
  next.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
  if (next.size() > kFormulaMaxLength) {
    QApplication::beep();
    return;
  }
  m_stored = std::move(next);
  // StoredToShown needs the spans of the new string, so the table is rebuilt before the caret is
  // mapped.
  Rebuild();
  m_caret = StoredToShown(caretStored);
  RefreshText();
  emit formulaChanged();
}

void CEditFormula::InsertChar(char ch) {
  const auto [start, end] = MapSelection();
  Replace(start, end, std::string(1, ch), start + 1);
}

void CEditFormula::InsertChannel(ChannelId id) {
  const auto [start, end] = MapSelection();
  // Channel 2 gives "[002]", and the caret lands five stored positions on, behind the "]".
  const std::string ref = orv::FormatC("[%03i]", id);
  Replace(start, end, ref, start + static_cast<int>(ref.size()));
}

void CEditFormula::DeleteBack() {
  int start = 0;
  int end = 0;
  if (!hasSelectedText()) {
    const int caret = cursorPosition();
    if (caret == 0) return;
    // Maps the one shown character before the caret. Behind "[Speed]", at 7, the range 6 to 7
    // becomes stored 0 to 5, the whole reference.
    start = MapShownToStored(caret - 1, true);
    end = MapShownToStored(caret, false);
    if (end <= start) end = start + 1;
  } else {
    std::tie(start, end) = MapSelection();
  }
  end = std::min(end, static_cast<int>(m_stored.size()));
  if (start >= end) return;
  Replace(start, end, {}, start);
}

int CEditFormula::SnapOut(int position, bool toStart) const {
  for (const Reference& r : m_refs)
    if (position > r.shownStart && position <= r.shownEnd) return toStart ? r.shownStart : r.shownEnd + 1;
  return position;
}

void CEditFormula::SkipReference(bool movedLeft) {
  // The base class has already moved the caret by one, perhaps into a reference. From 7 behind
  // "[Speed]", Left gives 6 and the snap gives 0.
  const int cursor = cursorPosition();
  const int snapped = SnapOut(cursor, movedLeft);
  if (snapped == cursor) return;
  if (hasSelectedText()) {
    const int selStart = selectionStart();
    // The anchor is the end of the selection away from the caret. A negative length makes
    // setSelection leave the caret on the left, so further Shift+Left presses keep extending.
    const int anchor = selStart == cursor ? selectionEnd() : selStart;
    setSelection(anchor, snapped - anchor);
  } else {
    setCursorPosition(snapped);
  }
}

void CEditFormula::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    // Other modifiers, such as Ctrl for a word jump, are dropped; the keypad flag is let through
    // because some platforms set it on arrow keys.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return;
    QLineEdit::keyPressEvent(event);
    SkipReference(key == Qt::Key_Left);
    return;
  }
  if (key == Qt::Key_Backspace) {
    DeleteBack();
    return;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
      key == Qt::Key_Escape) {
    event->ignore();  // the dialog's
    return;
  }
  const QString text = event->text();
  if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const char c = static_cast<char>(text.at(0).unicode());
    // The range is tested on the full code: U+0128 cut to a char would otherwise pass as "(".
    if (text.at(0).unicode() < 128 && kTyped.find(c) != std::string_view::npos) InsertChar(c);
  }
  // Everything else (Delete, Home, End, paste, ...) is swallowed.
}

void CEditFormula::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  // A click inside a reference has equal start and end, which snap apart and select all of it; a
  // dragged selection is widened to whole references.
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
  const int newStart = SnapOut(start, true);
  const int newEnd = SnapOut(end, false);
  if (newStart == start && newEnd == end) return;
  setSelection(newStart, newEnd - newStart);
}

void CEditFormula::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit focusGained();
}

void CEditFormula::focusOutEvent(QFocusEvent* event) {
  // Remembers the caret for a RefreshText that comes while the focus is elsewhere.
  m_caret = cursorPosition();
  QLineEdit::focusOutEvent(event);
  if (parentWidget()) parentWidget()->update();
}
