#include "pages/power_drivetrain/cfgboostio.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/boosticf.h"

using namespace boost_icf;

namespace {

constexpr IoRowDef Row(int item, int name, int pin, int type, IoRowDef::TypeList list) {
  return {name, pin, type, ItemOffset(item), list};
}

constexpr IoRowDef kRows[kItemCount] = {
    Row(0, 4608, 4609, 4607, IoRowDef::kSwitch),  Row(1, 2293, 2294, 2292, IoRowDef::kSwitch),
    Row(2, 2295, 2296, 2297, IoRowDef::kSwitch),  Row(3, 2298, 2299, 2300, IoRowDef::kSwitch),
    Row(4, 2301, 2302, 2303, IoRowDef::kSwitch),  Row(5, 2304, 2305, 2306, IoRowDef::kSwitch),
    Row(6, 2307, 2308, 2309, IoRowDef::kSwitch),  Row(7, 2310, 2311, 2312, IoRowDef::kSwitch),
    Row(8, 2313, 2314, 2315, IoRowDef::kOutput),  Row(9, 2316, 2317, 2318, IoRowDef::kOutput),
    Row(10, 2319, 2320, 2321, IoRowDef::kOutputOrSwitch),
};

constexpr HelpAnchor kAnchors[] = {
    {1525, "#Inputs"},
    {1526, "#Outputs"},
    {1527, "#InputsFunction"},
    {1528, "#InputsECUPin"},
    {1529, "#OutputsFunction"},
    {1530, "#OutputsECUPin"},
    {1533, "#InputsType"},
    {1534, "#OutputsType"},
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

}  // namespace

CCfgBoostIO::CCfgBoostIO(QWidget* parent) : CCfgIcfPage(kDialogId, kPageId, IcfType::Boost, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_IO.htm";
  SetDefinitionsHelp("definitions/boost/boost_IO.htm", kAnchors);

  QVBoxLayout* column = MakeColumnPage();

  const auto heading = [this](int id, const char* text) {
    CGDIPGlowLabel* label = MakeLabel(id, "", 0);
    SetupHeadingLabel(*label, QString::fromLatin1(text), 0);
    label->setMinimumHeight(22);
    return label;
  };
  CGDIPFrame* inputs = MakeGroup(1525, "BOOST INPUTS");
  auto* in = new QGridLayout(inputs);
  in->addWidget(heading(1527, "FUNCTION"), 0, 0);
  in->addWidget(heading(1528, "ECU PIN"), 0, 1);
  in->addWidget(heading(1533, "INPUT TYPE"), 0, 2);
  for (int k = 0; k < 8; ++k) AddIoRow(in, k + 1, kRows[k]);
  column->addWidget(inputs);

  CGDIPFrame* outputs = MakeGroup(1526, "BOOST OUTPUTS");
  auto* out = new QGridLayout(outputs);
  out->addWidget(heading(1529, "FUNCTION"), 0, 0);
  out->addWidget(heading(1530, "ECU PIN"), 0, 1);
  out->addWidget(heading(1534, "OUTPUT TYPE"), 0, 2);
  for (int k = 8; k < kItemCount; ++k) AddIoRow(out, k - 7, kRows[k]);
  column->addWidget(outputs);
  FitPageToLayout();
}

bool CCfgBoostIO::OnInitDialog() {
  LoadPage();
  return true;
}

int CCfgBoostIO::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView boost = ConstImage();
  for (int k = 0; k < kItemCount && k < static_cast<int>(IoRows().size()); ++k)
    LoadIoRow(IoRows()[static_cast<std::size_t>(k)], ItemRule(boost, k));
  return 1;
}

int CCfgBoostIO::OnConfigNotify(int hint) {
  if (hint != cfgpage::kHintPinMap && !IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}
