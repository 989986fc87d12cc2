#include "pages/system_io/cfgsystemio.h"

#include <QComboBox>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/qt/controlid.h"

using page::Place;

namespace {

// Rows 0 to 12: item k (system_icf::IoItem), its function, pin and type controls.
constexpr int kControls[CCfgSystemIO::kSwitchedRows][3] = {
    {1807, 1808, 1809}, {1816, 1817, 1818}, {2153, 2154, 2152}, {2830, 2828, 2826}, {2831, 2829, 2827},
    {2981, 2982, 2978}, {2155, 2156, 2157}, {2158, 2159, 2160}, {2161, 2162, 2163}, {2164, 2165, 2166},
    {2167, 2168, 2169}, {2117, 2116, 2115}, {2118, 2119, 2120}};
// The enable word of the page that switches items 0 to 10 on.
constexpr std::size_t kSwitchWords[11] = {
    system_icf::kRevLimiters[0].enable, system_icf::kRevLimiters[1].enable, system_icf::kIacKick,
    system_icf::kRetardEnables[0],      system_icf::kRetardEnables[1],      system_icf::kDatalogInput,
    system_icf::kFan1,                  system_icf::kFan2,                  system_icf::kPump,
    system_icf::kAc,                    system_icf::kTcc};
constexpr int kWarningRow = 11, kCfgsystemioCautionRow = 12;

constexpr system_io::AnchorRange kCfgsystemioRanges[] = {
    {1525, 1525, "#Inputs"},
    {1526, 1526, "#Outputs"},
    {1527, 1527, "#InputsFunction"},
    {1528, 1528, "#InputsECUPin"},
    {1529, 1529, "#OutputsFunction"},
    {1530, 1530, "#OutputsECUPin"},
    {1533, 1533, "#InputsType"},
    {1534, 1534, "#OutputsType"},
    {1807, 1809, "#InputsRevLimit1"},
    {1816, 1818, "#InputsRevLimit2"},
    {2115, 2117, "#OutputsWarning"},
    {2118, 2120, "#OutputsCaution"},
    {2152, 2154, "#InputsACKick"},
    {2155, 2157, "#OutputsFan1"},
    {2158, 2160, "#OutputsFan2"},
    {2161, 2163, "#OutputsSecondPump"},
    {2164, 2166, "#OutputsACShutdown"},
    {2167, 2169, "#OutputsTCCLockup"},
    {2636, 2671, "#OutputsInj"},
    {2826, 2826, "#InputsTimingRetard1"},
    {2828, 2828, "#InputsTimingRetard1"},
    {2830, 2830, "#InputsTimingRetard1"},
    {2827, 2827, "#InputsTimingRetard2"},
    {2829, 2829, "#InputsTimingRetard2"},
    {2831, 2831, "#InputsTimingRetard2"},
    {2978, 2978, "#InputsECULog"},
    {2981, 2982, "#InputsECULog"},
};
constexpr auto kCfgsystemioAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kCfgsystemioRanges)>(kCfgsystemioRanges);

constexpr int kGroupW = 496, kCfgsystemioRowH = 26;
constexpr int kCfgsystemioNameW = 176, kCfgsystemioPinW = 120, kCfgsystemioTypeW = 160;

constexpr ImageRange kSystemIoBlockRanges[] = {{system_icf::kIoBlock.offset, system_icf::kIoBlock.size}};

}  // namespace

CCfgSystemIO::Row CCfgSystemIO::RowAt(int k) {
  const std::size_t item = system_icf::IoItem(k);
  if (k < kSwitchedRows) return {item, kControls[k][0], kControls[k][1], kControls[k][2]};
  const int n = k - kSwitchedRows;
  return {item, 2636 + n, 2648 + n, 2660 + n};
}

CCfgSystemIO::CCfgSystemIO(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, kSystemIoBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_IO.htm";
  SetDefinitionsHelp("definitions/system/system_IO.htm", kCfgsystemioAnchors);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 590));
  auto* inputs = Place(new CGDIPFrame(this, QStringLiteral("SYSTEM INPUTS")), kInputsGroupId,
                       QRect(10, 10, kGroupW, 64 + kInputRows * kCfgsystemioRowH));
  auto* outputs = Place(new CGDIPFrame(this, QStringLiteral("SYSTEM OUTPUTS")), kOutputsGroupId,
                        QRect(16 + kGroupW, 10, kGroupW, 64 + (kRowCount - kInputRows) * kCfgsystemioRowH));
  const int headings[2][3] = {{1527, 1528, 1533}, {1529, 1530, 1534}};
  for (int g = 0; g < 2; ++g) {
    const int x = 24 + g * (kGroupW + 6);
    Place(new CGDIPGlowLabel(this), headings[g][0], QRect(x, 34, kCfgsystemioNameW, 20));
    Place(new CGDIPGlowLabel(this), headings[g][1], QRect(x + kCfgsystemioNameW + 8, 34, kCfgsystemioPinW, 20));
    Place(new CGDIPGlowLabel(this), headings[g][2], QRect(x + kCfgsystemioNameW + kCfgsystemioPinW + 16, 34, kCfgsystemioTypeW, 20));
  }
  for (int k = 0; k < kRowCount; ++k) {
    const bool input = k < kInputRows;
    const int x = input ? 24 : 24 + kGroupW + 6;
    const int y = 60 + (input ? k : k - kInputRows) * kCfgsystemioRowH;
    const Row row = RowAt(k);
    const auto i = static_cast<std::size_t>(k);
    m_names[i] = Place(new CGDIPGlowLabel(this), row.nameId, QRect(x, y, kCfgsystemioNameW, 22));
    m_pins[i] = Place(new CGDIPGlowLabel(this, QStringLiteral("NOT DEFINED")), row.pinId,
                      QRect(x + kCfgsystemioNameW + 8, y, kCfgsystemioPinW, 22));
    m_types[i] = Place(new CComboBoxNoScroll(this), row.typeId, QRect(x + kCfgsystemioNameW + kCfgsystemioPinW + 16, y, kCfgsystemioTypeW, 22));
    if (k < kSwitchedRows)
      connect(m_types[i], &QComboBox::activated, this, [this, k] { OnTypeChanged(k); });
    else
      m_types[i]->addItem(QStringLiteral("Injector Driver"), 0);
  }
  outputs->lower();
  inputs->lower();
  m_frame->lower();
}

bool CCfgSystemIO::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  const char* headings[6] = {"FUNCTION", "FUNCTION", "ECU PIN", "ECU PIN", "INPUT TYPE", "OUTPUT TYPE"};
  const int headingIds[6] = {1527, 1529, 1528, 1530, 1533, 1534};
  for (int h = 0; h < 6; ++h)
    SetupHeadingLabel(*orv::FindControl<CGDIPGlowLabel>(this, headingIds[h]), QString::fromLatin1(headings[h]),
                      orv::StringAlignmentNear);
  for (int k = 0; k < kRowCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    SetupTextLabel(*m_names[i], QString(), orv::StringAlignmentNear);
    SetupTextLabel(*m_pins[i], QString(), orv::StringAlignmentNear);
    if (k < kSwitchedRows) {
      FillSwitchTypeCombo(m_types[i]);
      m_types[i]->setCurrentIndex(-1);
    } else {
      m_types[i]->setCurrentIndex(0);
    }
  }
  LoadPage();
  return true;
}

IoItemHeader CCfgSystemIO::Item(int k) const {
  if (!GetDocument() || k < 0 || k >= kRowCount) return IoItemHeader({});
  return ItemAt(RowAt(k).item);
}

bool CCfgSystemIO::RowEnabled(int k) const {
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  if (k == kWarningRow) return doc->IoMgr().CountWarningOutputInputs() > 0;
  if (k == kCfgsystemioCautionRow) return doc->IoMgr().CountCautionOutputInputs() > 0;
  if (k < kWarningRow) return ConstImage().I32(kSwitchWords[k]) == 1;
  return Item(k).Enable() != 0;
}

int CCfgSystemIO::LoadPage() {
  if (!GetDocument()) return 1;
  for (int k = 0; k < kRowCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const ConstIoItemHeader item = Item(k);
    setupIO(RowEnabled(k), *m_names[i], *m_pins[i], m_types[i], item);
    if (k < kSwitchedRows) SelectComboItemByData(m_types[i], item.Style());
  }
  return 1;
}

int CCfgSystemIO::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintPinMap || IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

void CCfgSystemIO::OnTypeChanged(int k) {
  IoItemHeader item = Item(k);
  if (k < 0 || k >= kSwitchedRows || !item.IsValid()) return;
  if (!ApplyIoTypeCombo(m_types[static_cast<std::size_t>(k)], item)) return;
  Commit();
}
