/*
 * Turns key presses inside one window into command ids, by way of an event filter installed on the
 * whole application. Attach sets the window and the callback, Add fills the key map, and
 * eventFilter looks up each press and either runs the callback and consumes the event or lets it
 * through. The map is read at each press, so keys may be added before or after Attach.
 */
#include "platform/framework/ui/accelerators.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

CAcceleratorTable::CAcceleratorTable(QObject* parent) : QObject(parent) {}

CAcceleratorTable::~CAcceleratorTable() {
  // qApp is null once the application object is gone, and there is no filter left to remove.
  if (qApp) qApp->removeEventFilter(this);
}

void CAcceleratorTable::Attach(QWidget* window, std::function<bool(int)> execute) {
  m_window = window;
  m_execute = std::move(execute);
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
}

void CAcceleratorTable::Add(const QKeySequence& key, int id) {
  if (key.isEmpty()) return;
  // Only the first chord counts: "Ctrl+K, Ctrl+C" is stored as Ctrl+K.
  m_keys[key[0].toCombined()] = id;
}

int CAcceleratorTable::Lookup(QKeyCombination key) const {
  auto it = m_keys.find(key.toCombined());
  return it == m_keys.end() ? 0 : it->second;
}

bool CAcceleratorTable::IsTextEditKey(QKeyCombination key) {
  const Qt::KeyboardModifiers mods = key.keyboardModifiers();
  const Qt::Key k = key.key();
  if (mods == Qt::ControlModifier) return k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X || k == Qt::Key_Z || k == Qt::Key_Insert;
  if (mods == Qt::ShiftModifier) return k == Qt::Key_Insert || k == Qt::Key_Delete;
  if (mods == Qt::AltModifier) return k == Qt::Key_Backspace;
  return false;
}

bool CAcceleratorTable::IsTextField(const QWidget* w) {
  if (!w) return false;
  if (w->property("orvTextField").toBool()) return true;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return false;
}

bool CAcceleratorTable::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !m_window || !m_execute) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sees every object's events; presses in other windows, dialogs included, pass
  // untouched.
  if (!widget || widget->window() != m_window) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Dropping the keypad flag lets Ctrl+5 on the keypad match an entry for Ctrl+5.
  Qt::KeyboardModifiers mods =
      key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  QKeyCombination combo(mods, static_cast<Qt::Key>(key->key()));
  int id = Lookup(combo);
  if (id == 0) return false;
  if (IsTextEditKey(combo) && IsTextField(QApplication::focusWidget())) return false;  // the field's own key
  m_execute(id);
  // Consumed whatever m_execute answered.
  return true;
}
