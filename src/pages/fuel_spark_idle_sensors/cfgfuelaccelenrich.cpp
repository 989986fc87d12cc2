/*
 * Describes the acceleration enrichment page as constant data: a table of six curve views and a
 * table of help anchors, handed to the curve page base, which does the work. Two builder functions
 * fill in what the rate curves and the percent curves have in common, so a view lists little more
 * than its names, offset, scale and log channel. A change to a builder therefore reaches every
 * curve made with it.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuelaccelenrich.h"

#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "pages/system_io_core/systemicf.h"

using namespace curvepage;

namespace cfgfuelaccelenrich {

// The ids 1132 to 1137 are the view ids of kViews and have to be kept in step with them. Several
// controls may share an anchor, as 900 and 1005 do.
constexpr HelpAnchor kAnchors[] = {
    {900, "#YAxis"},          {1005, "#YAxis"},           {907, "#Graph"},
    {1132, "#AEvsTPSRoC"},    {1133, "#AETPSvsCoolant"},  {1134, "#AECorrectionvsTPS"},
    {1135, "#AEvsMAPRoC"},    {1136, "#MapAETimevsCoolant"}, {1137, "#MapAEvsCoolant"},
};

// The rate-of-change curves: added fuel over evenly spaced rates, point 0
// always 0, a span of at least 0..75 lb/hr shown and the peak held.
constexpr CurveView RateCurve(int id, const char* caption, std::size_t offset, const char* xName,
                              const char* xUnits, double xMax, const char* yName, const char* title, int channel) {
  // The values are matched to CurveView by position, and many neighbours are plain numbers or
  // flags, so a swapped pair can still compile. The same holds for PercentCurve and the view
  // written out in kViews.
  return {id,   caption, offset, xName,  xUnits,     0,     xMax,        kEvenX,  yName, "lb/hr", "%.1f",
          "%.0f", 0,     999,    true,   1,          true,  0,           75,      true,  false,   CellFormat::WholeAbove,
          0,    title,   true,   channel};
}

// The percent curves over a sensor scale, with the line at 100.
constexpr CurveView PercentCurve(int id, const char* caption, std::size_t offset, const char* xName,
                                 const char* xUnits, double xMin, double xMax, std::size_t scale, const char* yName,
                                 const char* title, int channel) {
  // Unlike RateCurve, the x points come from the sensor scale at `scale` instead of kEvenX, so
  // xMin and xMax are given by the caller too.
  return {id,     caption, offset, xName, xUnits, xMin,  xMax,  scale, yName, "%",   "%.1f", "%.0f",
          0,      300,     false,  1,     false,  0,     0,     false, true,  CellFormat::OneDecimal,
          0,      title,   false,  channel};
}

// View 1136 is written out because neither builder fits: it holds milliseconds shown as whole
// numbers, not lb/hr or percent. The three coolant views share one scale and channel 32.
constexpr CurveView kViews[] = {
    RateCurve(1132, "AE vs TPS Rate of Change", fuel_icf::kAeTpsRate, "TPS Rate of Change", "%/sec", 1000,
              "Acceleration Enrichment", "Acceleration Enrichment (lb/hr)", 20),
    PercentCurve(1133, "AE TPS vs Coolant Temp", fuel_icf::kAeTpsCoolant, "Coolant Temperature", kDegreesF, -40, 260,
                 system_icf::kCtsScale, "Acceleration Enrichment TPS", "Acceleration Enrichment TPS (%)", 32),
    PercentCurve(1134, "AE Correction vs TPS", fuel_icf::kAeTpsCorrection, "TPS Position", "%", 0, 100,
                 system_icf::kTpsScale, "Acceleration Enrichment Correction", "Acceleration Enrichment Correction (%)",
                 30),
    RateCurve(1135, "AE vs MAP Rate of Change", fuel_icf::kAeMapRate, "MAP Rate of Change", "kpa/sec x10", 100,
              "Added MAP Acceleration Enrichment", "Added MAP Acceleration Enrichment (lb/hr)", 19),
    {1136, "MAP AE Time vs Coolant", fuel_icf::kAeMapDecay, "Coolant Temperature", kDegreesF, -40, 260,
     system_icf::kCtsScale, "MAP AE Decay Rate", "msec", "%.0f", "%.0f", 0, 999, false, 1, false, 0, 0, false, false,
     CellFormat::Whole, 0, "MAP AE Decay Rate (msec)", false, 32},
    PercentCurve(1137, "MAP AE vs Coolant", fuel_icf::kAeMapCoolant, "Coolant Temperature", kDegreesF, -40, 260,
                 system_icf::kCtsScale, "MAP Acceleration Enrichment", "MAP Acceleration Enrichment (%)", 32),
};

}  // namespace cfgfuelaccelenrich

// The tables have static storage, so they outlive the page even if the base keeps only a reference
// to them.
CCfgFuelAccelEnrich::CCfgFuelAccelEnrich(QWidget* parent)
    : CCfgCurvePage(kDialogId, {IcfType::Fuel, kPageId, cfgfuelaccelenrich::kViews},
                    {"tuning/fuel/fuel_accel.htm", "definitions/fuel/fuel_accel.htm", cfgfuelaccelenrich::kAnchors}, parent) {}
