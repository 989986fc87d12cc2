#pragma once
// "Boost Inputs/Outputs" (1059): the eleven fixed I/O items of the Boost ICF,
// one row each (name, pin, type). A row is enabled when the boost settings
// that use its item say so; pins are assigned on the pin map.

#include "pages/power_drivetrain/iopage.h"

class CCfgBoostIO : public CCfgIoPage<CCfgIcfPage> {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1059;
  static constexpr int kDialogId = 168;

  explicit CCfgBoostIO(QWidget* parent = nullptr);
};
