#pragma once
// The "System Inputs/Outputs" page (1108): the 25 fixed-function I/O items
// of the System image (offset 4240): six switched inputs, seven switched
// outputs and the twelve injector drivers, each with its name, ECU pin and
// electrical type. The switched items' types can be changed here; whether
// an item is used is decided on the pages that switch it on, and a row
// whose item is off is greyed.

#include "pages/base/configdlg.h"

class CCfgSystemIO : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1108;
  static constexpr int kDialogId = 197;
  static constexpr int kFrameId = 3500;
  static constexpr int kInputsGroupId = 1525;
  static constexpr int kOutputsGroupId = 1526;
  static constexpr int kRowCount = 25;
  static constexpr int kInputRows = 6;
  static constexpr int kSwitchedRows = 13;  // rows with a type to choose

  // Row k: its item's place and the ids of its three controls.
  static IoRowDef RowAt(int k);

  explicit CCfgSystemIO(QWidget* parent = nullptr);

  int LoadPage() override;

  // Whether row k's item is in use, by the word of the page that switches
  // it (rows 0 to 10), the inputs that drive the warning or caution output
  // (11, 12), or the driver item's own enable word (13 to 24).
  bool RowEnabled(int k) const;

 protected:
  bool OnInitDialog() override;
  // A pin-map change reloads the page as a retrieve does.
  bool IsReloadHint(int hint) const override { return hint == cfgpage::kHintPinMap || IsRetrieveHint(hint); }
};
