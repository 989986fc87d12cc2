#pragma once
// The "Fuel Startup Enrichment" page (1022): four 16-point curves over
// coolant temperature that set the fuel while cranking and the enrichment
// after the engine has started (how much, after how long a hold-off, and
// for how long), each edited on the curve graph and the value row under it.

#include "pages/fuel_spark_idle_sensors/curvepage.h"

class CCfgFuelStartupEnrich : public CCfgCurvePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1022;
  static constexpr int kDialogId = 138;
  // View buttons.
  static constexpr int kCranking = 1148;
  static constexpr int kAfterStart = 1149;
  static constexpr int kHoldoff = 1150;
  static constexpr int kDecay = 1151;

  explicit CCfgFuelStartupEnrich(QWidget* parent = nullptr);
};
