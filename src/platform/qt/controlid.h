#pragma once
// Controls keep the numeric ids the program was written against. Each control
// carries its id in the "controlId" property, so a page, a dialog or a test
// finds it by number.

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace orv {

inline constexpr const char* kControlIdProperty = "controlId";

// Gives `widget` its control id and, when `objectName` is given, its object name.
inline void SetControlId(QWidget* widget, int id, const char* objectName = nullptr) {
  if (!widget) return;
  widget->setProperty(kControlIdProperty, id);
  if (objectName && *objectName) widget->setObjectName(QString::fromLatin1(objectName));
}

// The control id of `widget`; 0 when it has none.
inline int ControlId(const QWidget* widget) {
  if (!widget) return 0;
  bool ok = false;
  int id = widget->property(kControlIdProperty).toInt(&ok);
  return ok ? id : 0;
}
inline int GetControlId(const QWidget* widget) { return ControlId(widget); }

// The first descendant of `root` of type T that carries `id`, or nullptr.
template <class T = QWidget>
T* FindControl(const QObject* root, int id) {
  if (!root) return nullptr;
  const auto all = root->findChildren<T*>();
  for (T* w : all)
    if (ControlId(w) == id) return w;
  return nullptr;
}

template <class T>
T* FindControlAs(const QObject* root, int id) {
  return FindControl<T>(root, id);
}

}  // namespace orv
