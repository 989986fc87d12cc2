/*
 * Supplies the two views of the line pressure page as constant tables; the base class
 * CCfgTransmissionCurveView does all the work of switching, loading and editing them. One view has
 * a curve per gear over a load sensor, the other a single curve over temperature.
 */
#include "pages/power_drivetrain/cfgtranslinepressure.h"

using namespace transmission_icf;
using gearcurves::CurveSpec;
using gearcurves::Labels;

namespace cfgtranslinepressure {

constexpr int kLoad = CCfgTransmissionLinePressure::kLoadViewId;
constexpr int kTemp = CCfgTransmissionLinePressure::kTempViewId;

constexpr CurveSpec kLoadView = {
    kLoad, LineLoad(0), kMaxGears, Labels::Gears, kLineAxis,
    nullptr, nullptr, 0, 0, 0,
    "Duty Cycle", "%", 0, 100, 0.0f, "Duty Cycle (%)", kChannelGear, kLineLoadRange};

// A single curve, so the count is 1 and no gear channel is given (-1). The degree sign and the F
// are separate literals because a hex escape takes in every hex digit after it, and F is one.
constexpr CurveSpec kTempView = {
    kTemp, kLineTemp, 1, Labels::Single, gearcurves::kNoSensor,
    "Temperature", "\xB0" "F", -50, 325, kChannelLineTemp,
    "Modified", "%", -25, 25, -25.0f, "Modified (%)", -1, kLineTempRange};

// The load view comes first, so the page opens in it.
constexpr const CurveSpec* kViews[] = {&kLoadView, &kTempView};

// The second button starts at x = 242, 8 past the end of the first (14 + 220 = 234).
constexpr auto kControls = JoinControls(
    std::array{PageField::Background(QRect(2, 2, 900, 600)),
               PageField::ViewButton(kLoad, "Load Vs Line Pressure", QRect(14, 12, 220, 34)),
               PageField::ViewButton(kTemp, "Temp Vs Line Pressure", QRect(242, 12, 220, 34))},
    gearcurves::Controls(QRect(14, 56, 872, 526)));

// Each view names its row and graph; every control the table does not list
// takes the view's anchor.
constexpr HelpAnchor kAnchors[] = {
    {900, "#LoadvsLinePressureYAxis", kLoad},
    {1607, "#LoadvsLinePressureYAxis", kLoad},
    {907, "#LoadvsLinePressureGraph", kLoad},
    {900, "#TempvsLinePressureYAxis", kTemp},
    {1607, "#TempvsLinePressureYAxis", kTemp},
    {907, "#TempvsLinePressureGraph", kTemp},
    {1707, "#LoadvsLinePressure"},
    {1708, "#TempvsLinePressure"},
    {2920, "#LoadvsLinePressureCurrentGear"},
    {2921, "#LoadvsLinePressureCurrentGear"},
    {HelpAnchor::kAnyControl, "#LoadvsLinePressure", kLoad},
    {HelpAnchor::kAnyControl, "#TempvsLinePressure", kTemp},
};

}  // namespace cfgtranslinepressure

CCfgTransmissionLinePressure::CCfgTransmissionLinePressure(QWidget* parent)
    : CCfgTransmissionCurveView(kDialogId, kPageId, cfgtranslinepressure::kViews, cfgtranslinepressure::kControls,
                                parent) {
  m_strHelpTopic = "tuning/trans/trans_line_pressure.htm";
  SetDefinitionsHelp("definitions/trans/trans_line_pressure.htm", cfgtranslinepressure::kAnchors);
}
