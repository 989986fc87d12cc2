#pragma once
// "Transmission Inputs/Outputs" (1076): the four fixed I/O items of the
// Transmission ICF, one row each (name, pin, type). A row is enabled when
// the setup uses its item (paddle shift, the auto/manual shift mode, the
// speedometer output); pins are assigned on the pin map.

#include "pages/power_drivetrain/iopage.h"
#include "pages/power_drivetrain/transpage.h"

class CCfgTransmissionIO : public CCfgIoPage<CCfgTransmissionPage> {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kIoPage;
  static constexpr int kDialogId = 206;

  explicit CCfgTransmissionIO(QWidget* parent = nullptr);
};
