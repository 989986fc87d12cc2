#pragma once
// The "Fuel Acceleration Enrichment" page (1020): six 16-point curves of
// the Fuel image that shape the extra fuel given when the throttle opens or
// the manifold pressure rises, each edited on the curve graph and the value
// row under it. Point 0 of the two rate-of-change curves is always 0.

#include "pages/fuel_spark_idle_sensors/curvepage.h"

class CCfgFuelAccelEnrich : public CCfgCurvePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1020;
  static constexpr int kDialogId = 136;
  // View buttons.
  static constexpr int kTpsRate = 1132;
  static constexpr int kTpsCoolant = 1133;
  static constexpr int kCorrectionTps = 1134;
  static constexpr int kMapRate = 1135;
  static constexpr int kMapTimeCoolant = 1136;
  static constexpr int kMapCoolant = 1137;

  explicit CCfgFuelAccelEnrich(QWidget* parent = nullptr);
};
