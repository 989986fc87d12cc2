#include "pages/system_io/cfgioio.h"

#include <QComboBox>

#include "pages/system_io/core/systemicf.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "platform/qt/controlid.h"

using page::Place;

namespace {

constexpr HelpAnchor kCfgioioAnchors[] = {
    {1526, "#Outputs"},
    {1529, "#OutputsFunction"},
    {1530, "#OutputsECUPin"},
    {1534, "#OutputsType"},
    {2115, "#OutputsWarningType"},
    {2116, "#OutputsWarningECUPin"},
    {2117, "#OutputsWarningFunction"},
    {2118, "#OutputsCautionFunction"},
    {2119, "#OutputsCautionECUPin"},
    {2120, "#OutputsCautionType"},
};

}  // namespace

CCfgIOIO::CCfgIOIO(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::InputsOutputs, {}, parent) {
  m_strHelpTopic = "tuning/io/io_IO.htm";
  SetDefinitionsHelp("definitions/io/io_IO.htm", kCfgioioAnchors);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 620, 150));
  m_group = Place(new CGDIPFrame(this, QStringLiteral("OUTPUTS")), kGroupId, QRect(10, 10, 604, 134));
  m_headings[0] = Place(new CGDIPGlowLabel(this), kFunctionHeadingId, QRect(24, 36, 200, 20));
  m_headings[1] = Place(new CGDIPGlowLabel(this), kPinHeadingId, QRect(234, 36, 160, 20));
  m_headings[2] = Place(new CGDIPGlowLabel(this), kTypeHeadingId, QRect(404, 36, 180, 20));
  const int names[2] = {kWarningNameId, kCautionNameId};
  const int pins[2] = {kWarningPinId, kCautionPinId};
  const int types[2] = {kWarningTypeId, kCautionTypeId};
  for (int row = 0; row < 2; ++row) {
    const int y = 64 + 34 * row;
    m_name[row] = Place(new CGDIPGlowLabel(this), names[row], QRect(24, y, 200, 24));
    m_pin[row] = Place(new CGDIPGlowLabel(this), pins[row], QRect(234, y, 160, 24));
    m_type[row] = Place(new CComboBoxNoScroll(this), types[row], QRect(404, y, 180, 24));
    connect(m_type[row], &QComboBox::activated, this, [this, row] { OnTypeChanged(row); });
  }
  m_frame->lower();
}

bool CCfgIOIO::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupHeadingLabel(*m_headings[0], QStringLiteral("FUNCTION"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[1], QStringLiteral("ECU PIN"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[2], QStringLiteral("OUTPUT TYPE"), orv::StringAlignmentNear);
  for (int row = 0; row < 2; ++row) {
    SetupTextLabel(*m_name[row], QString(), orv::StringAlignmentNear);
    SetupTextLabel(*m_pin[row], QString(), orv::StringAlignmentNear);
    FillSwitchTypeCombo(m_type[row]);
    m_type[row]->setCurrentIndex(-1);
  }
  LoadPage();
  return true;
}

IoItemHeader CCfgIOIO::Output(int row) const {
  CConfigDoc* doc = GetDocument();
  if (!doc || row < 0 || row > 1) return IoItemHeader({});
  const std::size_t item = row == 0 ? system_icf::kWarningOutputItem : system_icf::kCautionOutputItem;
  return IoItemAt(doc->Image(IcfType::System), item);
}

int CCfgIOIO::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  for (int row = 0; row < 2; ++row) {
    const int count =
        row == 0 ? doc->IoMgr().CountWarningOutputInputs() : doc->IoMgr().CountCautionOutputInputs();
    const ConstIoItemHeader item = Output(row);
    setupIO(count > 0, *m_name[row], *m_pin[row], m_type[row], item);
    if (SelectComboItemByData(m_type[row], item.Style()) < 0) m_type[row]->setCurrentIndex(-1);
  }
  return 1;
}

int CCfgIOIO::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintPinMap || IsRetrieveHint(hint))
    return LoadPage();
  return 0;
}

int CCfgIOIO::TransferPage(int) { return 0; }

void CCfgIOIO::OnTypeChanged(int row) {
  IoItemHeader item = Output(row);
  if (!item.IsValid()) return;
  if (!ApplyIoTypeCombo(m_type[row], item)) return;
  OnChanged(kChangedHint);
}
