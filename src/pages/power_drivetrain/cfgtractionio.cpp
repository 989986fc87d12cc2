/*
 * Shows the two traction inputs as rows made by the common I/O page and then adapts them. The
 * first row is always shown as in use with one fixed style, so its combo is cut off from the
 * page's edit handling; the second is loaded by the ordinary row rule.
 */
#include "pages/power_drivetrain/cfgtractionio.h"

#include <QComboBox>

#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/tractionicf.h"
#include "platform/qt/controlid.h"

using namespace traction_icf;

namespace cfgtractionio {

// IoRows is indexed with kItemInput and kItemEnable, so these rows must stay in that order.
constexpr IoRowDef kInputs[] = {
    {4309, 1297, CCfgTractionIO::kInputTypeId, ItemOffset(kItemInput), IoRowDef::kSwitch},
    {4389, 1298, CCfgTractionIO::kEnableTypeId, ItemOffset(kItemEnable), IoRowDef::kSwitch},
};

constexpr HelpAnchor kAnchors[] = {
    {1297, "#InputsTC"},       {4308, "#InputsTC"},      {4309, "#InputsTC"},        {1298, "#InputsTCEnable"},
    {4389, "#InputsTCEnable"}, {4390, "#InputsTCEnable"}, {1525, "#Inputs"},          {1527, "#InputsFunction"},
    {1528, "#InputsECUPin"},   {1533, "#InputsType"},
};

}  // namespace cfgtractionio

CCfgTractionIO::CCfgTractionIO(QWidget* parent)
    : CCfgIoPage(nullptr, kDialogId, kPageId, IcfType::Traction, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/traction/traction_IO.htm";
  SetDefinitionsHelp("definitions/traction/traction_IO.htm", cfgtractionio::kAnchors);
  MakeIoGroups("TRACTION INPUTS", cfgtractionio::kInputs, "", {});
  // No outputs: the empty group goes.
  for (int id : {1526, 1529, 1530, 1534})
    if (QWidget* w = orv::FindControl<QWidget>(this, id)) w->hide();
  // "T.C. Input" only shows its one style.
  QComboBox* input = IoRows()[kItemInput].type;
  // Disconnected before the list is refilled, so the changes below do not reach the page as user
  // edits.
  QObject::disconnect(input, nullptr, this, nullptr);
  input->clear();
  input->addItem(QStringLiteral("Digital Speed"));
  input->setCurrentIndex(0);
}

int CCfgTractionIO::LoadPage() {
  if (!GetDocument()) return 1;
  const IoRow& input = IoRows()[kItemInput];
  // The first argument is a constant true: this input has no enable state to consult.
  setupIO(true, *input.name, *input.pin, input.type, ItemAt(input.def.item));
  LoadIoRow(IoRows()[kItemEnable], ItemRule(ConstImage(), kItemEnable));
  return 1;
}

