/*
 * Builds the I/O page from one constant row table: three switch inputs and one output, each tied
 * to its item's offset in the image. CCfgIoPage does the rest, with ItemRule passed in as the rule
 * for the items.
 */
#include "pages/power_drivetrain/cfgtransio.h"

using namespace transmission_icf;

namespace cfgtransio {

// The order counts: the constructor splits the table by position, rows 0 to 2 into the inputs
// group and row 3 into the outputs. A new input must go before the speedometer row, and both 3s in
// the split must grow with it.
constexpr IoRowDef kRows[kItemCount] = {
    {2913, 2914, 2910, ItemOffset(kItemUpshift), IoRowDef::kSwitch},
    {2915, 2916, 2911, ItemOffset(kItemDownshift), IoRowDef::kSwitch},
    {2917, 2918, 2912, ItemOffset(kItemAutoManual), IoRowDef::kSwitch},
    {2901, 2902, 2903, ItemOffset(kItemSpeedo), IoRowDef::kOutput},
};

constexpr HelpAnchor kRowAnchors[] = {
    // Each row's name, pin and type.
    {2901, "#OutputsSpeedo", 0, 2903},
    {2910, "#InputsManualUpshift"},
    {2913, "#InputsManualUpshift", 0, 2914},
    {2911, "#InputsManualDownshift"},
    {2915, "#InputsManualDownshift", 0, 2916},
    {2912, "#InputsAutoManual"},
    {2917, "#InputsAutoManual", 0, 2918},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

}  // namespace cfgtransio

CCfgTransmissionIO::CCfgTransmissionIO(QWidget* parent)
    : CCfgIoPage(ItemRule, kDialogId, kPageId, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/trans/trans_IO.htm";
  SetDefinitionsHelp("definitions/trans/trans_IO.htm", cfgtransio::kAnchors);
  const std::span<const IoRowDef> rows(cfgtransio::kRows);
  MakeIoGroups("TRANSMISSION INPUTS", rows.first(3), "TRANSMISSION OUTPUTS", rows.subspan(3));
}

