/*
 * Describes four curves over coolant temperature as a constant table and hands it to CCfgCurvePage
 * together with the page ids and help topics. The class adds no behaviour of its own, so changing
 * a curve means changing its entry in the table.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuelstartupenrich.h"

#include "pages/system_io_core/systemicf.h"
#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"

using namespace curvepage;

namespace cfgfuelstartupenrich {

constexpr HelpAnchor kAnchors[] = {
    {900, "#YAxis"},           {1005, "#YAxis"},          {907, "#Graph"},
    {1148, "#CrankingFuel"},   {1149, "#AfterStartEnrichment"}, {1150, "#AfterStartHoldoff"},
    {1151, "#AfterStartDecayRate"},
};

// Every curve is over the coolant scale and marks the coolant temperature.
constexpr CurveView CoolantCurve(int id, const char* caption, std::size_t offset, const char* yName,
                                 const char* yUnits, const char* yValueFormat, double yMin, double yMax,
                                 bool autoRange, bool hundredLine, CellFormat cells, float clear, const char* title) {
  constexpr std::size_t kScale = system_icf::kCtsScale;
  // Filled by position, so inserting or reordering a member of CurveView shifts the values after
  // it. Each caller passes a clear value equal to its yMin: 75 for After Start Enrichment, 0 for
  // the others.
  return {id,    caption,     offset, "Coolant Temperature", kDegreesF,  -40,         260,   kScale, yName,
          yUnits, yValueFormat, "%.0f", yMin,                yMax,       autoRange,   1,     false,  0,
          0,     false,       hundredLine, cells,            clear,      title,       false, 32};
}

// Left to right as the buttons stand.
constexpr CurveView kViews[] = {
    [] {
      // A lambda called on the spot, since this curve sets members that CoolantCurve has no
      // parameters for and the table must remain constexpr.
      CurveView v = CoolantCurve(1148, "Cranking Fuel", fuel_icf::kCrankingFuel, "Cranking Fuel", "lb/hr", "%.1f", 0,
                                 999, true, false, CellFormat::WholeAbove, 0, "Cranking Fuel (lb/hr)");
      // Only this curve turns autoRange on, and only this one sets a span: 0 to 60, well inside
      // its limits of 0 to 999.
      v.keepSpan = true;
      v.spanLow = 0;
      v.spanHigh = 60;
      return v;
    }(),
    CoolantCurve(1150, "After Start Holdoff", fuel_icf::kAfterStartHoldoff, "After Start Holdoff", "msec", "%.0f", 0,
                 999, false, false, CellFormat::Whole, 0, "After Start Holdoff (msec)"),
    CoolantCurve(1149, "After Start Enrichment", fuel_icf::kAfterStartEnrichment, "After Start Enrichment", "%", "%.1f",
                 75, 300, false, true, CellFormat::OneDecimal, 75, "After Start Enrichment (%)"),
    CoolantCurve(1151, "After Start Decay Rate", fuel_icf::kAfterStartDecay, "After Start Enrichment Time", "sec",
                 "%.1f", 0, 99.9, false, false, CellFormat::OneDecimal, 0, "After Start Enrichment Time (sec)"),
};

}  // namespace cfgfuelstartupenrich

// The table and the anchors are constants at namespace scope, so they outlive each page that
// refers to them.
CCfgFuelStartupEnrich::CCfgFuelStartupEnrich(QWidget* parent)
    : CCfgCurvePage(kDialogId, {IcfType::Fuel, kPageId, cfgfuelstartupenrich::kViews},
                    {"tuning/fuel/fuel_startup.htm", "definitions/fuel/fuel_startup.htm", cfgfuelstartupenrich::kAnchors},
                    parent) {}
