#pragma once
// "Traction Inputs/Outputs" (4253): the Traction ICF's two fixed inputs,
// "T.C. Input" (always in use, DIGITAL SPEED, shown only) and "T.C. Enable"
// (enabled with "TC Enable" on the settings page; its switch style, +12V or
// GROUND, is chosen here). Pins are assigned on the pin map.

#include "pages/power_drivetrain/iopage.h"

class CCfgTractionIO : public CCfgIoPage<CCfgIcfPage> {
  Q_OBJECT
 public:
  static constexpr int kPageId = 4253;
  static constexpr int kDialogId = 322;
  static constexpr int kInputTypeId = 4308;
  static constexpr int kEnableTypeId = 4390;

  explicit CCfgTractionIO(QWidget* parent = nullptr);

  int LoadPage() override;
};
