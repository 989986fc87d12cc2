/*
 * Builds a dialog's OK and Cancel buttons, gives them their control ids and gathers them in one
 * button box.
 */
#include "platform/qt/okcancelrow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/qt/controlid.h"

namespace orv {

OkCancelRow MakeOkCancelRow(QDialog* dialog, int okId, int cancelId) {
  OkCancelRow row;
  row.ok = new QPushButton(QStringLiteral("OK"), dialog);
  row.ok->setDefault(true);
  SetControlId(row.ok, okId, "OkButton");
  row.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  SetControlId(row.cancel, cancelId, "CancelButton");
  row.buttons = new QDialogButtonBox(dialog);
  // The roles, not the order of these calls, let the box arrange the buttons as the platform
  // expects.
  row.buttons->addButton(row.ok, QDialogButtonBox::AcceptRole);
  row.buttons->addButton(row.cancel, QDialogButtonBox::RejectRole);
  QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

}  // namespace orv
