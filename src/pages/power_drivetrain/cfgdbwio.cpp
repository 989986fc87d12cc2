/*
 * Lists the drive-by-wire inputs and outputs, each with a name, a pin and a type, on top of the
 * shared I/O page. Constant tables describe the rows, and the constructor builds the two groups
 * from them and fixes each type list to a single text. LoadPage then sets up the rows from the
 * image in a set order. The tables are tied together by row index alone: 0 to 6 are the inputs and
 * 7 to 10 the outputs.
 */
#include "pages/power_drivetrain/cfgdbwio.h"

#include <QComboBox>

#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/dbwicf.h"

using namespace dbw_icf;

namespace cfgdbwio {

// Turns an item number into its image offset, so the tables can name items; the three ids are for
// the name, pin and type controls.
constexpr IoRowDef Row(int item, int name, int pin, int type) {
  return {name, pin, type, ItemOffset(item), IoRowDef::kSwitch};
}

// In the order of the page; the type each list shows.
constexpr IoRowDef kInputs[] = {
    Row(kItemTbTps1, 2618, 2619, 2626),   Row(kItemTbTps2, 2620, 2621, 2627), Row(kItemPedalTps1, 2622, 2623, 2628),
    Row(kItemPedalTps2, 2624, 2625, 2629), Row(kItemTb2Tps1, 3018, 3019, 3014), Row(kItemTb2Tps2, 3020, 3021, 3015),
    Row(kItemBrake, 3475, 3476, 3474),
};
constexpr IoRowDef kOutputs[] = {
    Row(kItemMotor1A, 2630, 2631, 2632),
    Row(kItemMotor1B, 2633, 2634, 2635),
    Row(kItemMotor2A, 3022, 3024, 3016),
    Row(kItemMotor2B, 3023, 3025, 3017),
};
// One text per row, in the order of kInputs and then kOutputs. Index 6 is the brake with +12V, and
// index 7 is the first output. A row added to either table needs an entry here at the same index,
// and in kRowItem and kLoadOrder too.
constexpr const char* kTypeTexts[] = {"5 Volt", "5 Volt", "5 Volt", "5 Volt", "5 Volt", "5 Volt", "+12V",
                                      "H Bridge Driver", "H Bridge Driver", "H Bridge Driver", "H Bridge Driver"};
// The rows (indexes into inputs, then outputs) in the order they are
// checked, and the item each shows.
constexpr int kLoadOrder[] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10};
constexpr int kRowItem[] = {kItemTbTps1,  kItemTbTps2,  kItemPedalTps1, kItemPedalTps2, kItemTb2Tps1, kItemTb2Tps2,
                            kItemBrake,   kItemMotor1A, kItemMotor1B,   kItemMotor2A,   kItemMotor2B};

// The name, pin and type controls of a row share one anchor, which gives three entries for each of
// the 11 rows.
constexpr HelpAnchor kRowAnchors[] = {
    {2618, "#InputsTBTPSRising"},     {2619, "#InputsTBTPSRising"},     {2626, "#InputsTBTPSRising"},
    {2620, "#InputsTBTPSFalling"},    {2621, "#InputsTBTPSFalling"},    {2627, "#InputsTBTPSFalling"},
    {2622, "#InputsPedalTPSRising"},  {2623, "#InputsPedalTPSRising"},  {2628, "#InputsPedalTPSRising"},
    {2624, "#InputsPedalTPSFalling"}, {2625, "#InputsPedalTPSFalling"}, {2629, "#InputsPedalTPSFalling"},
    {3014, "#InputsTB2TPSRising"},    {3018, "#InputsTB2TPSRising"},    {3019, "#InputsTB2TPSRising"},
    {3015, "#InputsTB2TPSFalling"},   {3020, "#InputsTB2TPSFalling"},   {3021, "#InputsTB2TPSFalling"},
    {3474, "#InputsBrakePedal"},      {3475, "#InputsBrakePedal"},      {3476, "#InputsBrakePedal"},
    {2630, "#OutputsMotor1A"},        {2631, "#OutputsMotor1A"},        {2632, "#OutputsMotor1A"},
    {2633, "#OutputsMotor1B"},        {2634, "#OutputsMotor1B"},        {2635, "#OutputsMotor1B"},
    {3016, "#OutputsMotor2A"},        {3022, "#OutputsMotor2A"},        {3024, "#OutputsMotor2A"},
    {3017, "#OutputsMotor2B"},        {3023, "#OutputsMotor2B"},        {3025, "#OutputsMotor2B"},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

}  // namespace cfgdbwio

CCfgDBWIO::CCfgDBWIO(QWidget* parent)
    : CCfgIoPage(nullptr, kDialogId, kPageId, IcfType::DriveByWire, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/dbw/dbw_IO.htm";
  SetDefinitionsHelp("definitions/dbw/dbw_IO.htm", cfgdbwio::kAnchors);
  MakeIoGroups("DBW INPUTS", cfgdbwio::kInputs, "DBW OUTPUTS", cfgdbwio::kOutputs);
  // Display only: each list holds the one type of its item and edits nothing.
  for (std::size_t r = 0; r < IoRows().size(); ++r) {
    QComboBox* type = IoRows()[r].type;
    // Disconnected before the list is refilled, because clear and addItem change the current index
    // and would otherwise signal the page. Only connections from this list to this page are
    // removed.
    QObject::disconnect(type, nullptr, this, nullptr);
    type->clear();
    type->addItem(QString::fromLatin1(cfgdbwio::kTypeTexts[r]));
    type->setCurrentIndex(0);
  }
}

int CCfgDBWIO::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView dbw = ConstImage();
  // Row 6, the brake, is set up before row 5. Each number picks both the controls in IoRows() and
  // the item in kRowItem, so r = 7 pairs the first output row with kItemMotor1A.
  for (int r : cfgdbwio::kLoadOrder) {
    const IoRow& row = IoRows()[static_cast<std::size_t>(r)];
    setupIO(ItemRule(dbw, cfgdbwio::kRowItem[r]), *row.name, *row.pin, row.type, ItemAt(row.def.item));
  }
  return 1;
}

