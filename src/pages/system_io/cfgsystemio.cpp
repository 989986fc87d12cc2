/*
 * Lays out a fixed table of I/O rows and greys each one according to whether its item is in use.
 * The constructor builds the controls once from the compile-time tables; LoadPage then refills the
 * rows from the document and asks RowEnabled about each. The row number k ties everything
 * together: it picks the table entry, the I/O item, the place on screen and the rule for being
 * enabled, so the tables have to stay in the same order.
 */
#include "pages/system_io/cfgsystemio.h"

#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_labels.h"
#include "pages/system_io_core/systemicf.h"
#include "platform/qt/controlid.h"

namespace cfgsystemio {

using Page = CCfgSystemIO;

// Row k shows item k (system_icf::IoItem): the switched items' types are
// chosen here, the injector drivers' (rows 13 to 24, 2636 + n onwards) not.
constexpr IoRowDef Row(int k, int nameId, int pinId, int typeId) {
  return {nameId, pinId, typeId, system_icf::IoItem(k), IoRowDef::kSwitch};
}
constexpr IoRowDef Driver(int n) {
  // The name, pin and type ids run in three adjoining blocks of twelve, and the items follow the
  // switched ones. Driver(11) gives ids 2647, 2659 and 2671 and item 24.
  return {2636 + n, 2648 + n, 2660 + n, system_icf::IoItem(Page::kSwitchedRows + n), IoRowDef::kDriver};
}
constexpr IoRowDef kRows[Page::kRowCount] = {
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
// RowEnabled also uses kWarningRow as the bound for kSwitchWords, so it must stay equal to that
// table's length, 11.
constexpr int kWarningRow = 11, kCautionRow = 12;

// Two groups side by side, the inputs on the left; in each the name, pin
// and type columns, a heading row, then a row every 26 pixels.
constexpr int kGroupW = 496, kRowH = 26;
constexpr int kNameW = 176, kPinW = 120, kTypeW = 160;
// The 6 makes up the gap between the groups: outputs start at 526, 14 pixels inside their group at
// 512, just as inputs start at 24 in a group at 10.
constexpr int kInputsX = 24, kOutputsX = 24 + kGroupW + 6;
constexpr IoRowRects Columns(int x, int y, int height) {
  return {QRect(x, y, kNameW, height), QRect(x + kNameW + 8, y, kPinW, height),
          QRect(x + kNameW + kPinW + 16, y, kTypeW, height)};
}
// Outputs count again from the top of their own group: row 6 lands at y 60 beside row 0, and row
// 24 at 60 + 18 * 26 = 528.
constexpr IoRowRects RowRects(int k) {
  const bool input = k < Page::kInputRows;
  return Columns(input ? kInputsX : kOutputsX, 60 + (input ? k : k - Page::kInputRows) * kRowH, 22);
}

// Group heights follow the row counts: 64 + 6 * 26 = 220 for the inputs, 64 + 19 * 26 = 558 for
// the outputs.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 1018, 590)),
    PageField::Group(Page::kInputsGroupId, "SYSTEM INPUTS", QRect(10, 10, kGroupW, 64 + Page::kInputRows * kRowH))
        .Help("#Inputs"),
    PageField::Group(Page::kOutputsGroupId, "SYSTEM OUTPUTS",
                     QRect(16 + kGroupW, 10, kGroupW, 64 + (Page::kRowCount - Page::kInputRows) * kRowH))
        .Help("#Outputs"),
};

// The headings and each item's row (name, pin and type).
constexpr HelpAnchor kAnchors[] = {
    {1527, "#InputsFunction"},
    {1528, "#InputsECUPin"},
    {1529, "#OutputsFunction"},
    {1530, "#OutputsECUPin"},
    {1533, "#InputsType"},
    {1534, "#OutputsType"},
    {1807, "#InputsRevLimit1", 0, 1809},
    {1816, "#InputsRevLimit2", 0, 1818},
    {2115, "#OutputsWarning", 0, 2117},
    {2118, "#OutputsCaution", 0, 2120},
    {2152, "#InputsACKick", 0, 2154},
    {2155, "#OutputsFan1", 0, 2157},
    {2158, "#OutputsFan2", 0, 2160},
    {2161, "#OutputsSecondPump", 0, 2163},
    {2164, "#OutputsACShutdown", 0, 2166},
    {2167, "#OutputsTCCLockup", 0, 2169},
    {2636, "#OutputsInj", 0, 2671},
    {2826, "#InputsTimingRetard1"},
    {2828, "#InputsTimingRetard1"},
    {2830, "#InputsTimingRetard1"},
    {2827, "#InputsTimingRetard2"},
    {2829, "#InputsTimingRetard2"},
    {2831, "#InputsTimingRetard2"},
    {2978, "#InputsECULog"},
    {2981, "#InputsECULog", 0, 2982},
};

constexpr ImageRange kRanges[] = {system_icf::kIoBlock};

}  // namespace cfgsystemio

// There is no range check, so k must be 0 to 24.
IoRowDef CCfgSystemIO::RowAt(int k) { return cfgsystemio::kRows[static_cast<std::size_t>(k)]; }

CCfgSystemIO::CCfgSystemIO(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, cfgsystemio::kRanges, parent) {
  m_strHelpTopic = "tuning/system/system_IO.htm";
  SetDefinitionsHelp("definitions/system/system_IO.htm", cfgsystemio::kAnchors);
  DeclareFields(cfgsystemio::kControls);
  BuildDeclaredControls();
  AddIoHeadings(IoGroup::Inputs, cfgsystemio::Columns(cfgsystemio::kInputsX, 34, 20));
  AddIoHeadings(IoGroup::Outputs, cfgsystemio::Columns(cfgsystemio::kOutputsX, 34, 20));
  // Rows are added in order of k because LoadPage pairs IoRows()[k] with RowEnabled(k).
  for (int k = 0; k < kRowCount; ++k) AddIoRow(RowAt(k), cfgsystemio::RowRects(k));
}

bool CCfgSystemIO::RowEnabled(int k) const {
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  // Rows 11 and 12 have no switch word; they count as on while at least one input drives the
  // output.
  if (k == cfgsystemio::kWarningRow) return doc->IoMgr().CountWarningOutputInputs() > 0;
  if (k == cfgsystemio::kCautionRow) return doc->IoMgr().CountCautionOutputInputs() > 0;
  // Only the value 1 counts as on here, whereas a driver's enable word below counts with any
  // nonzero value.
  if (k < cfgsystemio::kWarningRow) return ConstImage().I32(cfgsystemio::kSwitchWords[k]) == 1;
  return ItemAt(RowAt(k).item).Enable() != 0;
}

bool CCfgSystemIO::OnInitDialog() {
  LoadPage();
  return true;
}

int CCfgSystemIO::LoadPage() {
  // Without a document the rows keep what they showed, and the result is still 1.
  if (!GetDocument()) return 1;
  for (int k = 0; k < kRowCount; ++k) LoadIoRow(IoRows()[static_cast<std::size_t>(k)], RowEnabled(k));
  return 1;
}
