#include "pages/power_drivetrain/cfgnitrousio.h"

#include "pages/power_drivetrain/model/nitrousicf.h"

using namespace nitrous_icf;

namespace cfgnitrousio {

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

constexpr HelpAnchor kRowAnchors[] = {
    {1856, "#InputsInput1"},     {1857, "#InputsInput1"},      {1858, "#InputsInput1"},
    {1859, "#InputsInput2"},     {1860, "#InputsInput2"},      {1861, "#InputsInput2"},
    {1862, "#InputsInput3"},     {1863, "#InputsInput3"},      {1864, "#InputsInput3"},
    {1865, "#InputsNitrousEnable"}, {1866, "#InputsNitrousEnable"}, {1867, "#InputsNitrousEnable"},
    {1868, "#OutputsStage1"},    {1869, "#OutputsStage1"},     {1870, "#OutputsStage1"},
    {1871, "#OutputsStage2"},    {1872, "#OutputsStage2"},     {1873, "#OutputsStage2"},
    {1874, "#OutputsStage3"},    {1875, "#OutputsStage3"},     {1876, "#OutputsStage3"},
    {1877, "#OutputsStage4"},    {1878, "#OutputsStage4"},     {1879, "#OutputsStage4"},
    {1880, "#OutputsGPO1"},      {1881, "#OutputsGPO1"},       {1882, "#OutputsGPO1"},
    {1883, "#OutputsGPO2"},      {1884, "#OutputsGPO2"},       {1885, "#OutputsGPO2"},
    {1886, "#OutputsGPO3"},      {1887, "#OutputsGPO3"},       {1888, "#OutputsGPO3"},
    {1889, "#OutputsGPO4"},      {1890, "#OutputsGPO4"},       {1891, "#OutputsGPO4"},
    {1892, "#OutputsPurge"},     {1893, "#OutputsPurge"},      {1894, "#OutputsPurge"},
    {3322, "#InputsPurge"},      {3323, "#InputsPurge"},       {3324, "#InputsPurge"},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

}  // namespace cfgnitrousio

CCfgNitrousIO::CCfgNitrousIO(QWidget* parent)
    : CCfgIoPage(ItemRule, kDialogId, kPageId, IcfType::Nitrous, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_IO.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_IO.htm", cfgnitrousio::kAnchors);

  const std::span<const IoRowDef> rows(cfgnitrousio::kRows);
  MakeIoGroups("NITROUS INPUTS", rows.first(kItemStage1Out), "NITROUS OUTPUTS", rows.subspan(kItemStage1Out));
}

