/*
 * Tags widgets with a number in a dynamic property and finds them again by searching descendants.
 */
#include "app/dialogs/controlid.h"

#include <QVariant>

namespace orv {

void SetControlId(QWidget* widget, int id, const char* objectName) {
  if (!widget) return;
  widget->setProperty(kControlIdProperty, id);
  if (objectName && *objectName) widget->setObjectName(QString::fromLatin1(objectName));
}

int GetControlId(const QWidget* widget) {
  if (!widget) return 0;
  bool ok = false;
  int id = widget->property(kControlIdProperty).toInt(&ok);
  // A widget without the property gives an invalid QVariant, so ok is false and the answer is 0.
  return ok ? id : 0;
}

QWidget* FindControl(const QWidget* parent, int id) {
  if (!parent) return nullptr;
  const auto children = parent->findChildren<QWidget*>();
  for (QWidget* w : children)
    if (GetControlId(w) == id) return w;
  return nullptr;
}

}  // namespace orv
