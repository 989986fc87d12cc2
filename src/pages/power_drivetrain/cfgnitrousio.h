#pragma once
// "Nitrous Inputs/Outputs" (1090): the fourteen fixed I/O items of the
// Nitrous ICF, one row each (name, pin, type). A row is enabled while the
// nitrous setting that uses its item is on; pins are assigned on the pin map.

#include "pages/power_drivetrain/iopage.h"

class CCfgNitrousIO : public CCfgIoPage<CCfgIcfPage> {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1090;
  static constexpr int kDialogId = 184;

  explicit CCfgNitrousIO(QWidget* parent = nullptr);
};
