/*
 * Describes the nitrous I/O page as constant tables and hands them to the shared I/O page base.
 * The constructor passes the item rule and image ranges to that base, then splits the row table
 * into an input group and an output group.
 */
#include "pages/power_drivetrain/cfgnitrousio.h"

#include "pages/power_drivetrain/model/nitrousicf.h"

using namespace nitrous_icf;

namespace cfgnitrousio {

// Binds the row helper to this ICF's item offsets, so a row names its item by index alone.
constexpr auto Row = ItemRow<ItemOffset>;

// In item order: five inputs, four stage outputs, four GPOs, the purge output.
constexpr IoRowDef kRows[kItemCount] = {
    Row(0, 1857, 1858, 1856, IoRowDef::kSwitch),   Row(1, 1859, 1860, 1861, IoRowDef::kSwitch),
    Row(2, 1862, 1863, 1864, IoRowDef::kSwitch),   Row(3, 1865, 1866, 1867, IoRowDef::kSwitch),
    Row(4, 3323, 3324, 3322, IoRowDef::kSwitch),   Row(5, 1868, 1869, 1870, IoRowDef::kOutput),
    Row(6, 1871, 1872, 1873, IoRowDef::kOutput),   Row(7, 1874, 1875, 1876, IoRowDef::kOutput),
    Row(8, 1877, 1878, 1879, IoRowDef::kOutput),   Row(9, 1880, 1881, 1882, IoRowDef::kSwitch),
    Row(10, 1883, 1884, 1885, IoRowDef::kSwitch),  Row(11, 1886, 1887, 1888, IoRowDef::kSwitch),
    Row(12, 1889, 1890, 1891, IoRowDef::kSwitch),  Row(13, 1892, 1893, 1894, IoRowDef::kOutput),
};

// Each entry covers a span of ids, so 1859 to 1861 all lead to "#InputsInput2". A span starts at
// the row's lowest id, which for row 0 is its third, 1856.
constexpr HelpAnchor kRowAnchors[] = {
    // Each row's name, pin and type.
    {1856, "#InputsInput1", 0, 1858},
    {1859, "#InputsInput2", 0, 1861},
    {1862, "#InputsInput3", 0, 1864},
    {1865, "#InputsNitrousEnable", 0, 1867},
    {1868, "#OutputsStage1", 0, 1870},
    {1871, "#OutputsStage2", 0, 1873},
    {1874, "#OutputsStage3", 0, 1876},
    {1877, "#OutputsStage4", 0, 1879},
    {1880, "#OutputsGPO1", 0, 1882},
    {1883, "#OutputsGPO2", 0, 1885},
    {1886, "#OutputsGPO3", 0, 1888},
    {1889, "#OutputsGPO4", 0, 1891},
    {1892, "#OutputsPurge", 0, 1894},
    {3322, "#InputsPurge", 0, 3324},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

}  // namespace cfgnitrousio

CCfgNitrousIO::CCfgNitrousIO(QWidget* parent)
    : CCfgIoPage(ItemRule, kDialogId, kPageId, IcfType::Nitrous, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_IO.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_IO.htm", cfgnitrousio::kAnchors);

  // The split counts table positions as item numbers, so kRows must stay in item order with every
  // input ahead of the first stage output.
  const std::span<const IoRowDef> rows(cfgnitrousio::kRows);
  MakeIoGroups("NITROUS INPUTS", rows.first(kItemStage1Out), "NITROUS OUTPUTS", rows.subspan(kItemStage1Out));
}

