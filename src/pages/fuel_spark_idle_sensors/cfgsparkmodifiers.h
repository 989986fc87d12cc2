#pragma once
// The "Spark Modifiers" page (1028): two 16-point timing corrections of
// the Spark image, against coolant temperature and against manifold air
// temperature, each edited on the curve graph and the value row under it.

#include "pages/fuel_spark_idle_sensors/curvepage.h"

class CCfgSparkModifiers : public CCfgCurvePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1028;
  static constexpr int kDialogId = 143;
  // View buttons.
  static constexpr int kCoolant = 1138;
  static constexpr int kAirTemp = 1139;

  explicit CCfgSparkModifiers(QWidget* parent = nullptr);
};
