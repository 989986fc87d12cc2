#pragma once
// "Drive By Wire Inputs/Outputs" (1111): the eleven fixed I/O items of the
// Drive By Wire ICF as read-only rows (name, the pin the I/O manager bound,
// type). The second throttle body's rows are enabled with the dual flag.

#include "pages/power_drivetrain/iopage.h"

class CCfgDBWIO : public CCfgIoPage<CCfgIcfPage> {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1111;
  static constexpr int kDialogId = 232;

  explicit CCfgDBWIO(QWidget* parent = nullptr);

  int LoadPage() override;
};
