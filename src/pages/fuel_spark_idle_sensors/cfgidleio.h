#pragma once
// The "Idle Inputs/Outputs" page (1032): the one output of the idle
// control, "IAC PWM", with its ECU pin and its output type. The row is
// usable only while the idle settings page's IAC type is PWM.

#include "pages/base/configdlg.h"

class CCfgIdleIO : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1032;
  static constexpr int kDialogId = 153;
  static constexpr int kFrameId = 3500;
  static constexpr int kGroupId = 1526;
  static constexpr int kFunctionHeadingId = 1529;
  static constexpr int kPinHeadingId = 1530;
  static constexpr int kTypeHeadingId = 1534;
  static constexpr int kTypeId = 2382;
  static constexpr int kNameId = 2383;
  static constexpr int kPinId = 2384;

  explicit CCfgIdleIO(QWidget* parent = nullptr);

  int LoadPage() override;

 protected:
  bool OnInitDialog() override;
  // A retrieve of the Idle image or a new pin map reloads the row.
  bool IsReloadHint(int hint) const override {
    return hint == cfgpage::kHintPinMap || CConfigDlg::IsReloadHint(hint);
  }
};
