#pragma once
// Dialog controls keep the numeric ids the program was written against. Each
// control carries its id in the "controlId" property, so a dialog (or a test)
// finds it by number.

#include <QWidget>

namespace orv {

inline constexpr const char* kControlIdProperty = "controlId";

// Gives `widget` its control id and, when `objectName` is not empty, its
// object name.
void SetControlId(QWidget* widget, int id, const char* objectName = nullptr);
// The control id of `widget`, or 0 when it has none.
int GetControlId(const QWidget* widget);
// The first descendant of `parent` that carries `id`, or nullptr.
QWidget* FindControl(const QWidget* parent, int id);

template <typename T>
T* FindControlAs(const QWidget* parent, int id) {
  return qobject_cast<T*>(FindControl(parent, id));
}

}  // namespace orv
