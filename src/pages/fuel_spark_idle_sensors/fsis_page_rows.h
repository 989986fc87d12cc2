#pragma once
// The page factory's rows of the Fuel, Spark, Idle and Sensor pages.

#include "pages/base/pagerows.h"

ConfigPageRows FuelSparkIdleSensorPageRows();
