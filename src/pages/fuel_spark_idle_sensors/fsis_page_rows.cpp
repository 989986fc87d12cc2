/*
 * Gives the page factory one constant table in which each row ties a page's ids and title to the
 * function that makes it. No page is built here: the rows only carry the makers, and a page comes
 * into being when its maker is called. The two maker templates from cfgpage serve pages by class,
 * while the base fuel graph brings a Make of its own because its argument can choose a region.
 */
#include "pages/fuel_spark_idle_sensors/fsis_page_rows.h"

#include "pages/fuel_spark_idle_sensors/cfgfuelaccelenrich.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelgraph.h"
#include "pages/fuel_spark_idle_sensors/cfgfuellearntable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelmodifiers.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelstartupenrich.h"
#include "pages/fuel_spark_idle_sensors/cfgfueltafr.h"
#include "pages/fuel_spark_idle_sensors/cfgsensors.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkbase.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkgraph.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkmodifiers.h"
#include "pages/fuel_spark_idle_sensors/idle_pages.h"

using cfgpage::Make;
using cfgpage::MakeWithViewId;

// The array has static storage, so a result that merely refers to the rows stays valid after the
// return.
ConfigPageRows FuelSparkIdleSensorPageRows() {
  // The first two ids are equal in each row. The sensor rows also share 210 and one class, which
  // leaves the page id for the class to go by: they need MakeWithViewId, since plain Make is told
  // nothing but the class.
  static constexpr ConfigPageEntry kRows[] = {
      {1014, 1014, 131, "Base Fuel", 0, false, Make<CCfgFuelBase>},
      // With a nonzero argument the graph shows that tuning region
      // (TuningRegion::Unpack(argument)).
      {cfgpage::kBaseFuelGraph, cfgpage::kBaseFuelGraph, 132, "Base Fuel Graph", 0, true, CCfgFuelGraph::Make, true},
      {1017, 1017, 133, "Fuel Learning", 0, false, Make<CCfgFuelLearnTable>},
      {1018, 1018, 134, "Fuel Target A/F Ratio", 0, false, Make<CCfgFuelTAFR>},
      {1019, 1019, 135, "Alpha-N Idle Fuel", 0, false, Make<CCfgFuelAlpha>},
      {1020, 1020, 136, "Fuel Acceleration Enrichment", 0, false, Make<CCfgFuelAccelEnrich>},
      {1021, 1021, 137, "Fuel Modifiers", 0, false, Make<CCfgFuelModifiers>},
      {1022, 1022, 138, "Fuel Startup Enrichment", 0, false, Make<CCfgFuelStartupEnrich>},
      {1025, 1025, 140, "Spark Base Timing", 0, false, Make<CCfgSparkBase>},
      {1026, 1026, 141, "Spark Base Timing Graph", 0, true, Make<CCfgSparkGraph>},
      {1027, 1027, 142, "Spark ESC Parameters", 0, false, Make<CCfgSparkESC>},
      {1028, 1028, 143, "Spark Modifiers", 0, false, Make<CCfgSparkModifiers>},
      {1031, 1031, 151, "Idle Settings", 0, false, Make<CCfgIdleSettings>},
      {1032, 1032, 153, "Idle Inputs/Outputs", 0, false, Make<CCfgIdleIO>},
      // One class for the five sensors; the page id names the sensor.
      {1093, 1093, 210, "MAP Sensor", 0, false, MakeWithViewId<CCfgSensors>},
      {1094, 1094, 210, "CTS Sensor", 0, false, MakeWithViewId<CCfgSensors>},
      {1095, 1095, 210, "MAT Sensor", 0, false, MakeWithViewId<CCfgSensors>},
      {1096, 1096, 210, "Fuel Pressure Sensor", 0, false, MakeWithViewId<CCfgSensors>},
      {1097, 1097, 210, "Oil Pressure Sensor", 0, false, MakeWithViewId<CCfgSensors>},
  };
  return kRows;
}
