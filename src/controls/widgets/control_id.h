#pragma once
// Control ids of the widgets on a page or dialog. A page gives each control
// its named integer id and finds it again by that id.

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace orv {

inline constexpr const char* kControlIdProperty = "orvControlId";

inline void SetControlId(QWidget* w, int id) { w->setProperty(kControlIdProperty, id); }

// The control id of a widget; 0 when it has none.
inline int ControlId(const QWidget* w) {
  if (!w) return 0;
  const QVariant v = w->property(kControlIdProperty);
  return v.isValid() ? v.toInt() : 0;
}

// The first descendant of `root` of type T with that control id, or nullptr.
template <class T = QWidget>
T* FindControl(const QObject* root, int id) {
  if (!root) return nullptr;
  const auto all = root->findChildren<T*>();
  for (T* w : all)
    if (ControlId(w) == id) return w;
  return nullptr;
}

}  // namespace orv
