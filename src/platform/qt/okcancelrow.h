#pragma once
// The OK / Cancel row at the foot of a dialog.

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace orv {

struct OkCancelRow {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QDialogButtonBox* buttons = nullptr;  // holds both; the caller lays it out
};

// Creates "OK" (the default button, control `okId`, object "OkButton") and
// "Cancel" (control `cancelId`, object "CancelButton") in a button box, all
// owned by `dialog`. Cancel rejects the dialog; OK is left for the caller to
// connect.
OkCancelRow MakeOkCancelRow(QDialog* dialog, int okId, int cancelId);

}  // namespace orv
