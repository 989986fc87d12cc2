/*
 * Finds and reads combo-box entries by an integer stored with each one; selecting and reading both
 * go through one helper, so data that is missing or not a number counts as 0.
 */
#include "shared/dialogs/combodata.h"

#include <QSignalBlocker>
#include <QVariant>

namespace {

int ItemDataAt(const QComboBox* combo, int index) {
  QVariant v = combo->itemData(index);
  if (!v.isValid()) return 0;
  bool ok = false;
  int data = v.toInt(&ok);
  return ok ? data : 0;
}

}  // namespace

int SelectComboItemByData(QComboBox* combo, int value) {
  if (!combo) return -1;
  const int count = combo->count();
  for (int i = 0; i < count; ++i) {
    if (ItemDataAt(combo, i) == value) {
      // Destroyed on return, which puts the box's signals back as they were.
      QSignalBlocker quiet(combo);
      combo->setCurrentIndex(i);
      return i;
    }
  }
  return -1;
}

int GetComboSelectedData(const QComboBox* combo) {
  if (!combo) return -1;
  int index = combo->currentIndex();
  if (index < 0) return -1;
  return ItemDataAt(combo, index);
}
