#include "pages/system_io/cfgsystemio.h"

#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_labels.h"
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/qt/controlid.h"

using page::Place;

namespace {

// Row k shows item k (system_icf::IoItem): the switched items' types are
// chosen here, the injector drivers' (rows 13 to 24, 2636 + n onwards) not.
constexpr IoRowDef Row(int k, int nameId, int pinId, int typeId) {
  return {nameId, pinId, typeId, system_icf::IoItem(k), IoRowDef::kSwitch};
}
constexpr IoRowDef Driver(int n) {
  return {2636 + n, 2648 + n, 2660 + n, system_icf::IoItem(CCfgSystemIO::kSwitchedRows + n), IoRowDef::kDriver};
}
constexpr IoRowDef kRows[CCfgSystemIO::kRowCount] = {
    Row(0, 1807, 1808, 1809),  Row(1, 1816, 1817, 1818),  Row(2, 2153, 2154, 2152),  Row(3, 2830, 2828, 2826),
    Row(4, 2831, 2829, 2827),  Row(5, 2981, 2982, 2978),  Row(6, 2155, 2156, 2157),  Row(7, 2158, 2159, 2160),
    Row(8, 2161, 2162, 2163),  Row(9, 2164, 2165, 2166),  Row(10, 2167, 2168, 2169), Row(11, 2117, 2116, 2115),
    Row(12, 2118, 2119, 2120), Driver(0),                 Driver(1),                 Driver(2),
    Driver(3),                 Driver(4),                 Driver(5),                 Driver(6),
    Driver(7),                 Driver(8),                 Driver(9),                 Driver(10),
    Driver(11)};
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

constexpr ImageRange kSystemIoBlockRanges[] = {system_icf::kIoBlock};

}  // namespace

IoRowDef CCfgSystemIO::RowAt(int k) { return kRows[static_cast<std::size_t>(k)]; }

CCfgSystemIO::CCfgSystemIO(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, kSystemIoBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_IO.htm";
  SetDefinitionsHelp("definitions/system/system_IO.htm", kCfgsystemioAnchors);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 590));
  auto* inputs = Place(new CGDIPFrame(this, QStringLiteral("SYSTEM INPUTS")), kInputsGroupId,
                       QRect(10, 10, kGroupW, 64 + kInputRows * kCfgsystemioRowH));
  auto* outputs = Place(new CGDIPFrame(this, QStringLiteral("SYSTEM OUTPUTS")), kOutputsGroupId,
                        QRect(16 + kGroupW, 10, kGroupW, 64 + (kRowCount - kInputRows) * kCfgsystemioRowH));
  // Name, pin and type columns of a group starting at `x`, `height` high at `y`.
  const auto columns = [](int x, int y, int height) {
    return IoRowRects{QRect(x, y, kCfgsystemioNameW, height),
                      QRect(x + kCfgsystemioNameW + 8, y, kCfgsystemioPinW, height),
                      QRect(x + kCfgsystemioNameW + kCfgsystemioPinW + 16, y, kCfgsystemioTypeW, height)};
  };
  AddIoHeadings(IoGroup::Inputs, columns(24, 34, 20));
  AddIoHeadings(IoGroup::Outputs, columns(24 + kGroupW + 6, 34, 20));
  for (int k = 0; k < kRowCount; ++k) {
    const bool input = k < kInputRows;
    const int x = input ? 24 : 24 + kGroupW + 6;
    const int y = 60 + (input ? k : k - kInputRows) * kCfgsystemioRowH;
    AddIoRow(kRows[static_cast<std::size_t>(k)], columns(x, y, 22));
  }
  outputs->lower();
  inputs->lower();
  m_frame->lower();
}

bool CCfgSystemIO::RowEnabled(int k) const {
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  if (k == kWarningRow) return doc->IoMgr().CountWarningOutputInputs() > 0;
  if (k == kCfgsystemioCautionRow) return doc->IoMgr().CountCautionOutputInputs() > 0;
  if (k < kWarningRow) return ConstImage().I32(kSwitchWords[k]) == 1;
  return ItemAt(RowAt(k).item).Enable() != 0;
}

bool CCfgSystemIO::OnInitDialog() {
  LoadPage();
  return true;
}

int CCfgSystemIO::LoadPage() {
  if (!GetDocument()) return 1;
  for (int k = 0; k < kRowCount; ++k) LoadIoRow(IoRows()[static_cast<std::size_t>(k)], RowEnabled(k));
  return 1;
}

int CCfgSystemIO::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintPinMap || IsRetrieveHint(hint)) return LoadPage();
  return 0;
}
