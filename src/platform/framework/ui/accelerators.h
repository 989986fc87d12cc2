#pragma once
// Accelerators: key combinations that produce command ids for one window
// (and everything inside it). A text field that has focus keeps the keys
// of its own editing (copy, cut, paste, undo), so they never become
// commands there.

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

class CAcceleratorTable : public QObject {
  Q_OBJECT
 public:
  explicit CAcceleratorTable(QObject* parent = nullptr);
  ~CAcceleratorTable() override;

  // Translates keys pressed inside `window` into commands for `execute`.
  void Attach(QWidget* window, std::function<bool(int id)> execute);
  // One key combination ("Ctrl+N", "Alt+Backspace", "Shift+F1"); a later
  // entry of the same key replaces the earlier.
  void Add(const QKeySequence& key, int id);
  void Clear() { m_keys.clear(); }
  // The command of a key combination, or 0.
  int Lookup(QKeyCombination key) const;

  // Keys a text field uses for its own editing.
  static bool IsTextEditKey(QKeyCombination key);
  // Line edits, text edits, spin boxes, editable combo boxes, and widgets
  // that carry the property "orvTextField" = true.
  static bool IsTextField(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_window;
  std::function<bool(int)> m_execute;
  std::map<int, int> m_keys;  // QKeyCombination::toCombined() -> id
};
