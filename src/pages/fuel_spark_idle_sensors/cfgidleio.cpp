/*
 * Puts the idle control's single output on screen as one row of name, ECU pin and type under its
 * headings. The constructor lays everything out from constant tables, and LoadPage then fills the
 * row from the Idle image and decides whether it can be used.
 */
#include "pages/fuel_spark_idle_sensors/cfgidleio.h"

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "pages/fuel_spark_idle_sensors/cfgidlesettings.h"
#include "pages/fuel_spark_idle_sensors/model/idleicf.h"
#include "pages/base/place.h"
#include "platform/qt/controlid.h"

namespace cfgidleio {

constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 620, 116)),
    PageField::Group(CCfgIdleIO::kGroupId, "IDLE OUTPUTS", QRect(10, 10, 604, 100)).Help("#Outputs"),
};

// The headings and the row.
constexpr HelpAnchor kAnchors[] = {
    {1529, "#OutputsFunction"},
    {1530, "#OutputsECUPin"},
    {1534, "#OutputsType"},
    {2382, "#OutputsTypeIACPWM"},
    {2383, "#OutputsFunctionIACPWM"},
    {2384, "#OutputsECUPinIACPWM"},
};

// Usable only while the idle control drives a PWM valve.
constexpr IoRowDef kOutputRow = {CCfgIdleIO::kNameId, CCfgIdleIO::kPinId, CCfgIdleIO::kTypeId, idle_icf::kIoBlock,
                                 IoRowDef::kOutput};

// Headings and row share the same left edges and widths (24, 234 and 404), so move both together
// to keep the columns aligned.
constexpr IoRowRects kHeadings = {QRect(24, 36, 200, 20), QRect(234, 36, 160, 20), QRect(404, 36, 180, 20)};
constexpr IoRowRects kRowPlace = {QRect(24, 64, 200, 24), QRect(234, 64, 160, 24), QRect(404, 64, 180, 24)};

constexpr ImageRange kRanges[] = {{idle_icf::kIoBlock, idle_icf::kIoBlockBytes}};

}  // namespace cfgidleio

CCfgIdleIO::CCfgIdleIO(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::Idle, cfgidleio::kRanges, parent) {
  m_strHelpTopic = "tuning/idle/idle_IO.htm";
  SetDefinitionsHelp("definitions/idle/idle_IO.htm", cfgidleio::kAnchors);
  DeclareFields(cfgidleio::kControls);
  BuildDeclaredControls();
  AddIoHeadings(IoGroup::Outputs, cfgidleio::kHeadings);
  AddIoRow(cfgidleio::kOutputRow, cfgidleio::kRowPlace);
}

bool CCfgIdleIO::OnInitDialog() {
  LoadPage();
  return true;
}

int CCfgIdleIO::LoadPage() {
  if (!GetDocument()) return 1;
  // The constructor adds exactly one row, so index 0 exists. The IAC type is read from the image
  // at each load, because it is edited on another page.
  LoadIoRow(IoRows()[0], ConstImage().U32(idle_icf::kIacType) == CCfgIdleSettings::kIacTypePwm);
  return 1;
}
