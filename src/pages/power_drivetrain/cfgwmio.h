#pragma once
// "Water/Methanol Inputs/Outputs" (1062): the six fixed I/O items of the
// Water/Methanol ICF, one row each (name, pin, type). Either solenoid may be
// driven by a spare injector driver ("Injector Driver"), which puts it on a
// fixed injector pin taken from the driver item that normally holds it.

#include "pages/power_drivetrain/iopage.h"

class CCfgWMIO : public CCfgIoPage<CCfgIcfPage> {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1062;
  static constexpr int kDialogId = 172;
  static constexpr int kSolenoid1TypeId = 1815;
  static constexpr int kSolenoid2TypeId = 1821;
  static constexpr const char* kAllInjectorPinsUsed =
      "You may not set the output to Injector when the fuel injection system uses all the injector pins.";

  explicit CCfgWMIO(QWidget* parent = nullptr);

  // The solenoid's (0 or 1) style list changed.
  void OnSolenoidType(int solenoid);

 private:
  const IoRow& SolenoidRow(int solenoid) const;
};
