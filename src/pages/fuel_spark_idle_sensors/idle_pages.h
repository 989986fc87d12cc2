#pragma once
// The pages of the Idle image.

#include "pages/fuel_spark_idle_sensors/cfgidleio.h"
#include "pages/fuel_spark_idle_sensors/cfgidlesettings.h"
