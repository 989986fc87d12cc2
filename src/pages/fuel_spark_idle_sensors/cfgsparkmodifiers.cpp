/*
 * Describes two timing curves as constant tables and hands them to the shared curve page, which
 * does the loading, editing and transfer. The curve values live in the Spark image, while their
 * temperature breakpoints are read from the System image.
 */
#include "pages/fuel_spark_idle_sensors/cfgsparkmodifiers.h"

#include "pages/system_io_core/systemicf.h"
#include "pages/fuel_spark_idle_sensors/model/sparkicf.h"

using namespace curvepage;

namespace cfgsparkmodifiers {

// Every other control takes the anchor of the view shown.
constexpr HelpAnchor kAnchors[] = {
    {1138, "#TimingVsCoolant"},
    {1139, "#TimingVsMAT"},
    {HelpAnchor::kAnyControl, "#TimingVsCoolant", 1138},
    {HelpAnchor::kAnyControl, "#TimingVsMAT", 1139},
};

constexpr CurveView TimingCurve(int id, const char* caption, std::size_t offset, const char* xName, double xMax,
                                std::size_t scale, int channel) {
  // The Y range of -20 to 20 also limits typed cells: 25 is stored as 20. Point 0 may hold a
  // correction like the other points.
  return {id,    caption, offset, xName, kDegreesF, -40,   xMax,  scale, "Timing", "\xB0", "%.0f", "%.0f",
          -20,   20,      false,  1,     false,     0,     0,     false, false,    CellFormat::Whole, -20,
          "Timing (degrees)", false, channel};
}

// The order sets the buttons from left to right, and the first entry is the view the page opens
// with.
constexpr CurveView kViews[] = {
    TimingCurve(1138, "Timing vs Coolant Temperature", spark_icf::kTimingVsCoolant, "Coolant Temperature", 260,
                system_icf::kCtsScale, 32),
    TimingCurve(1139, "Timing vs Manifold Air Temperature", spark_icf::kTimingVsAirTemp, "Manifold Air Temperature",
                275, system_icf::kMatScale, 31),
};

}  // namespace cfgsparkmodifiers

CCfgSparkModifiers::CCfgSparkModifiers(QWidget* parent)
    : CCfgCurvePage(kDialogId, {IcfType::Spark, kPageId, cfgsparkmodifiers::kViews},
                    {"tuning/spark/spark_modifiers.htm", "definitions/spark/spark_modifiers.htm", cfgsparkmodifiers::kAnchors},
                    parent) {}
