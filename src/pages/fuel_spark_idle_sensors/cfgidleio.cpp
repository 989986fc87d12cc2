#include "pages/fuel_spark_idle_sensors/cfgidleio.h"

#include <QComboBox>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/cfgidlesettings.h"
#include "pages/fuel_spark_idle_sensors/model/idleicf.h"
#include "app/workspace/place.h"
#include "platform/qt/controlid.h"

using page::Place;

namespace {

constexpr HelpAnchor kCfgidleioAnchors[] = {
    {1526, "#Outputs"},
    {1529, "#OutputsFunction"},
    {1530, "#OutputsECUPin"},
    {1534, "#OutputsType"},
    {2382, "#OutputsTypeIACPWM"},
    {2383, "#OutputsFunctionIACPWM"},
    {2384, "#OutputsECUPinIACPWM"},
};

constexpr ImageRange kIdleIoRanges[] = {{idle_icf::kIoBlock, idle_icf::kIoBlockBytes}};

}  // namespace

CCfgIdleIO::CCfgIdleIO(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::Idle, kIdleIoRanges, parent) {
  m_strHelpTopic = "tuning/idle/idle_IO.htm";
  SetDefinitionsHelp("definitions/idle/idle_IO.htm", kCfgidleioAnchors);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 620, 116));
  m_group = Place(new CGDIPFrame(this, QStringLiteral("IDLE OUTPUTS")), kGroupId, QRect(10, 10, 604, 100));
  m_headings[0] = Place(new CGDIPGlowLabel(this), kFunctionHeadingId, QRect(24, 36, 200, 20));
  m_headings[1] = Place(new CGDIPGlowLabel(this), kPinHeadingId, QRect(234, 36, 160, 20));
  m_headings[2] = Place(new CGDIPGlowLabel(this), kTypeHeadingId, QRect(404, 36, 180, 20));
  m_name = Place(new CGDIPGlowLabel(this), kNameId, QRect(24, 64, 200, 24));
  m_pin = Place(new CGDIPGlowLabel(this), kPinId, QRect(234, 64, 160, 24));
  m_type = Place(new CComboBoxNoScroll(this), kTypeId, QRect(404, 64, 180, 24));
  connect(m_type, &QComboBox::activated, this, [this] { OnTypeChanged(); });
  m_frame->lower();
}

bool CCfgIdleIO::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupHeadingLabel(*m_headings[0], QStringLiteral("FUNCTION"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[1], QStringLiteral("ECU PIN"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[2], QStringLiteral("OUTPUT TYPE"), orv::StringAlignmentNear);
  SetupTextLabel(*m_name, QString(), orv::StringAlignmentNear);
  SetupTextLabel(*m_pin, QString(), orv::StringAlignmentNear);
  FillOutputTypeCombo(m_type, false);
  m_type->setCurrentIndex(-1);
  LoadPage();
  return true;
}

IoItemHeader CCfgIdleIO::Output() const {
  if (!GetDocument()) return IoItemHeader({});
  return ItemAt(idle_icf::kIoBlock);
}

int CCfgIdleIO::LoadPage() {
  if (!GetDocument()) return 1;
  const bool pwm = ConstImage().U32(idle_icf::kIacType) ==
                   CCfgIdleSettings::kIacTypePwm;
  const ConstIoItemHeader item = Output();
  setupIO(pwm, *m_name, *m_pin, m_type, item);
  if (SelectComboItemByData(m_type, item.Style()) < 0) m_type->setCurrentIndex(-1);
  return 1;
}

int CCfgIdleIO::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintPinMap || IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

void CCfgIdleIO::OnTypeChanged() {
  IoItemHeader item = Output();
  if (!item.IsValid()) return;
  if (!ApplyIoTypeCombo(m_type, item)) {
    // A stored style the list does not hold: nothing stays selected.
    if (GetComboSelectedData(m_type) != item.Style()) m_type->setCurrentIndex(-1);
    return;
  }
  Commit();
}
