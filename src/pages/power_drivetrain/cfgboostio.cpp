#include "pages/power_drivetrain/cfgboostio.h"

#include "pages/power_drivetrain/model/boosticf.h"

using namespace boost_icf;

namespace cfgboostio {

constexpr auto Row = ItemRow<ItemOffset>;

constexpr IoRowDef kRows[kItemCount] = {
    Row(0, 4608, 4609, 4607, IoRowDef::kSwitch),  Row(1, 2293, 2294, 2292, IoRowDef::kSwitch),
    Row(2, 2295, 2296, 2297, IoRowDef::kSwitch),  Row(3, 2298, 2299, 2300, IoRowDef::kSwitch),
    Row(4, 2301, 2302, 2303, IoRowDef::kSwitch),  Row(5, 2304, 2305, 2306, IoRowDef::kSwitch),
    Row(6, 2307, 2308, 2309, IoRowDef::kSwitch),  Row(7, 2310, 2311, 2312, IoRowDef::kSwitch),
    Row(8, 2313, 2314, 2315, IoRowDef::kOutput),  Row(9, 2316, 2317, 2318, IoRowDef::kOutput),
    Row(10, 2319, 2320, 2321, IoRowDef::kOutputOrSwitch),
};

constexpr HelpAnchor kRowAnchors[] = {
    {2292, "#InputsTBrakeLaunch"},
    {2293, "#InputsTBrakeLaunch"},
    {2294, "#InputsTBrakeLaunch"},
    {2295, "#InputsBoostScrambleIncrease"},
    {2296, "#InputsBoostScrambleIncrease"},
    {2297, "#InputsBoostScrambleIncrease"},
    {2298, "#InputsBoostScrambleDecrease"},
    {2299, "#InputsBoostScrambleDecrease"},
    {2300, "#InputsBoostScrambleDecrease"},
    {2301, "#InputsManualBoostBuild"},
    {2302, "#InputsManualBoostBuild"},
    {2303, "#InputsManualBoostBuild"},
    {2304, "#InputsBoostGearIndividual"},
    {2305, "#InputsBoostGearIndividual"},
    {2306, "#InputsBoostGearIndividual"},
    {2307, "#InputsManualInput"},
    {2308, "#InputsManualInput"},
    {2309, "#InputsManualInput"},
    {2310, "#InputsManualBoostReset"},
    {2311, "#InputsManualBoostReset"},
    {2312, "#InputsManualBoostReset"},
    {2313, "#OutputsBoostIncreaseSolenoid"},
    {2314, "#OutputsBoostIncreaseSolenoid"},
    {2315, "#OutputsBoostIncreaseSolenoid"},
    {2316, "#OutputsBoostDecreaseSolenoid"},
    {2317, "#OutputsBoostDecreaseSolenoid"},
    {2318, "#OutputsBoostDecreaseSolenoid"},
    {2319, "#OutputsNitrousBuilder"},
    {2320, "#OutputsNitrousBuilder"},
    {2321, "#OutputsNitrousBuilder"},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

}  // namespace cfgboostio

CCfgBoostIO::CCfgBoostIO(QWidget* parent)
    : CCfgIoPage(ItemRule, kDialogId, kPageId, IcfType::Boost, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_IO.htm";
  SetDefinitionsHelp("definitions/boost/boost_IO.htm", cfgboostio::kAnchors);

  const std::span<const IoRowDef> rows(cfgboostio::kRows);
  MakeIoGroups("BOOST INPUTS", rows.first(8), "BOOST OUTPUTS", rows.subspan(8));
}

