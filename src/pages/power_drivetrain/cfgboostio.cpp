/*
 * Describes the boost I/O page as constant tables and hands them to the shared I/O page base. One
 * table ties each item to its controls, the other ties those controls to help anchors; the
 * constructor passes both on, with ItemRule as the rule for the items.
 */
#include "pages/power_drivetrain/cfgboostio.h"

#include "pages/power_drivetrain/model/boosticf.h"

using namespace boost_icf;

namespace cfgboostio {

constexpr auto Row = ItemRow<ItemOffset>;

// The order matters: the constructor splits this table by position, so the eight switch rows must
// stay ahead of the output rows.
constexpr IoRowDef kRows[kItemCount] = {
    Row(0, 4608, 4609, 4607, IoRowDef::kSwitch),  Row(1, 2293, 2294, 2292, IoRowDef::kSwitch),
    Row(2, 2295, 2296, 2297, IoRowDef::kSwitch),  Row(3, 2298, 2299, 2300, IoRowDef::kSwitch),
    Row(4, 2301, 2302, 2303, IoRowDef::kSwitch),  Row(5, 2304, 2305, 2306, IoRowDef::kSwitch),
    Row(6, 2307, 2308, 2309, IoRowDef::kSwitch),  Row(7, 2310, 2311, 2312, IoRowDef::kSwitch),
    Row(8, 2313, 2314, 2315, IoRowDef::kOutput),  Row(9, 2316, 2317, 2318, IoRowDef::kOutput),
    Row(10, 2319, 2320, 2321, IoRowDef::kOutputOrSwitch),
};

constexpr HelpAnchor kRowAnchors[] = {
    // Each row's name, pin and type.
    {2292, "#InputsTBrakeLaunch", 0, 2294},
    {2295, "#InputsBoostScrambleIncrease", 0, 2297},
    {2298, "#InputsBoostScrambleDecrease", 0, 2300},
    {2301, "#InputsManualBoostBuild", 0, 2303},
    {2304, "#InputsBoostGearIndividual", 0, 2306},
    {2307, "#InputsManualInput", 0, 2309},
    {2310, "#InputsManualBoostReset", 0, 2312},
    {2313, "#OutputsBoostIncreaseSolenoid", 0, 2315},
    {2316, "#OutputsBoostDecreaseSolenoid", 0, 2318},
    {2319, "#OutputsNitrousBuilder", 0, 2321},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

}  // namespace cfgboostio

CCfgBoostIO::CCfgBoostIO(QWidget* parent)
    : CCfgIoPage(ItemRule, kDialogId, kPageId, IcfType::Boost, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_IO.htm";
  SetDefinitionsHelp("definitions/boost/boost_IO.htm", cfgboostio::kAnchors);

  const std::span<const IoRowDef> rows(cfgboostio::kRows);
  // Rows 0 to 7 become the inputs and rows 8 to 10 the outputs; row 10 stands there although it
  // can also be a switch.
  MakeIoGroups("BOOST INPUTS", rows.first(8), "BOOST OUTPUTS", rows.subspan(8));
}

