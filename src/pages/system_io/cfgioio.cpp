#include "pages/system_io/cfgioio.h"

#include <QComboBox>

#include "pages/system_io_core/systemicf.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_labels.h"
#include "platform/qt/controlid.h"

namespace cfgioio {

using Page = CCfgIOIO;
constexpr int kNear = orv::StringAlignmentNear;

// The types a switched output can be.
constexpr ChoiceItem kSwitchTypes[] = {{"+12V", 8}, {"GROUND", 16}};

// A row's name, pin and type columns.
constexpr QRect NameAt(int y) { return QRect(24, y, 200, 24); }
constexpr QRect PinAt(int y) { return QRect(234, y, 160, 24); }
constexpr QRect TypeAt(int y) { return QRect(404, y, 180, 24); }

// One row per output: its name and pin as labels, its style word (of the
// System image) as the type list.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 620, 150)),
    PageField::Group(Page::kGroupId, "OUTPUTS", QRect(10, 10, 604, 134)).Help("#Outputs"),
    PageField::Label(Page::kFunctionHeadingId, "FUNCTION", QRect(24, 36, 200, 20), LabelStyle::Heading, kNear)
        .Help("#OutputsFunction"),
    PageField::Label(Page::kPinHeadingId, "ECU PIN", QRect(234, 36, 160, 20), LabelStyle::Heading, kNear)
        .Help("#OutputsECUPin"),
    PageField::Label(Page::kTypeHeadingId, "OUTPUT TYPE", QRect(404, 36, 180, 20), LabelStyle::Heading, kNear)
        .Help("#OutputsType"),
    PageField::Label(Page::kWarningNameId, nullptr, NameAt(64), LabelStyle::Text, kNear)
        .Help("#OutputsWarningFunction"),
    PageField::Label(Page::kWarningPinId, nullptr, PinAt(64), LabelStyle::Text, kNear).Help("#OutputsWarningECUPin"),
    PageField::Choice(Page::kWarningTypeId, system_icf::kWarningOutputItem + io_item::kStyle, kSwitchTypes)
        .At(TypeAt(64))
        .Help("#OutputsWarningType"),
    PageField::Label(Page::kCautionNameId, nullptr, NameAt(98), LabelStyle::Text, kNear)
        .Help("#OutputsCautionFunction"),
    PageField::Label(Page::kCautionPinId, nullptr, PinAt(98), LabelStyle::Text, kNear).Help("#OutputsCautionECUPin"),
    PageField::Choice(Page::kCautionTypeId, system_icf::kCautionOutputItem + io_item::kStyle, kSwitchTypes)
        .At(TypeAt(98))
        .Help("#OutputsCautionType"),
};

}  // namespace cfgioio

CCfgIOIO::CCfgIOIO(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::InputsOutputs, {}, parent) {
  m_strHelpTopic = "tuning/io/io_IO.htm";
  SetDefinitionsHelp("definitions/io/io_IO.htm");
  // The outputs are items of the System image; a change is told as one of
  // the System inputs/outputs page.
  DeclareFields(IcfType::System, cfgioio::kControls, kChangedHint);
  BuildDeclaredControls();
}

bool CCfgIOIO::OnInitDialog() {
  CConfigDlg::OnInitDialog();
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
  // A row is usable while some input asks for its output.
  const int asking[2] = {doc->IoMgr().CountWarningOutputInputs(), doc->IoMgr().CountCautionOutputInputs()};
  const int names[2] = {kWarningNameId, kCautionNameId};
  const int pins[2] = {kWarningPinId, kCautionPinId};
  const int types[2] = {kWarningTypeId, kCautionTypeId};
  for (int row = 0; row < 2; ++row)
    setupIO(asking[row] > 0, *Control<CGDIPGlowLabel>(names[row]), *Control<CGDIPGlowLabel>(pins[row]),
            Control(types[row]), Output(row));
  LoadDeclaredFields();
  return 1;
}

int CCfgIOIO::TransferPage(int) { return 0; }

void CCfgIOIO::OnTypeChanged(int row) {
  IoItemHeader item = Output(row);
  if (!item.IsValid()) return;
  if (!ApplyIoTypeCombo(Control<QComboBox>(row == 0 ? kWarningTypeId : kCautionTypeId), item)) return;
  OnChanged(kChangedHint);
}

void CCfgIOIO::OnFieldEdited(const PageField& field, double) {
  // The style goes through the shared type check: a pin that cannot take
  // it, or an output in use, keeps the stored type.
  OnTypeChanged(field.id == kWarningTypeId ? 0 : 1);
}
