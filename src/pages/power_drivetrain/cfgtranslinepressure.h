#pragma once
// "Transmission Line Pressure" (1072): per gear in use a duty-cycle curve
// over load (TPS or MAP), and one line-pressure modification curve over line
// temperature. Two views: "Load Vs Line Pressure" (every gear's curve, a
// gear list and the selected gear's value row) and "Temp Vs Line Pressure".

#include "pages/power_drivetrain/cfgtranscurves.h"

class CCfgTransmissionLinePressure : public CCfgTransmissionCurveView {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kLinePressurePage;
  static constexpr int kDialogId = 202;
  static constexpr int kLoadViewId = 1707;
  static constexpr int kTempViewId = 1708;

  explicit CCfgTransmissionLinePressure(QWidget* parent = nullptr);
};
