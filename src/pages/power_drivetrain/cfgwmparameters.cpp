/*
 * Lays out the parameters page from a field table and keeps the enable words of the fixed I/O
 * items in step with the parameters. Plain fields load and store through the base class;
 * OnFieldEdited takes over the three that have side effects. The output count is not bound to a
 * parameter, so LoadPage fills it and OnControlCommand stores it. When switching something off
 * would disable an item in use, the control is set back from the image and nothing is committed.
 */
#include "pages/power_drivetrain/cfgwmparameters.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/wmicf.h"

using namespace wm_icf;

namespace cfgwmparameters {

using Page = CCfgWMParameters;

// A text's position is the value stored in the image, so reordering these lists or inserting an
// entry changes what existing configurations mean.
constexpr auto kMethods = IndexedChoices(kMethodTexts);
constexpr auto kNozzles = IndexedChoices(kNozzleTexts);
constexpr auto kOutputModes = IndexedChoices(kOutputModeTexts);

// The lists store the index of their entry; the output count, whose list
// shows one less, is the page's to load and store. Numbers are held to
// their range.
constexpr PageField kControls[] = {
    PageField::Group(1220, "SYSTEM SETUP", QRect()).Help("#SystemSetup"),
    PageField::Choice(Page::kMethodId, param::kMethod, kMethods)
        .ByIndex()
        .Labelled(1217, "Injection Mode")
        .Help("#SystemSetupInjMode"),
    PageField::Label(1218, "Number of Outputs", QRect(), LabelStyle::Text).Help("#SystemSetupNumOutputs"),
    PageField::List(Page::kOutputsId, QRect()).Help("#SystemSetupNumOutputs"),
    PageField::Choice(Page::kNozzle1Id, param::kNozzle1, kNozzles)
        .ByIndex()
        .Labelled(3359, "Output #1 Nozzle Size")
        .Help("#NozzleSize"),
    PageField::Choice(Page::kNozzle2Id, param::kNozzle2, kNozzles)
        .ByIndex()
        .Labelled(Page::kNozzle2LabelId, "Output #2 Nozzle Size")
        .Help("#NozzleSize"),
    PageField::Choice(Page::kOutputModeId, param::kOutputMode, kOutputModes)
        .ByIndex()
        .Labelled(Page::kOutputModeLabelId, "Output Mode")
        .Help("#OutputMode"),
    PageField::Check(Page::kManualId, param::kManualEnable, "Enable Manual Activation").Help("#SystemSetupManualEnable"),
    PageField::Number(Page::kPumpOffId, param::kPumpOff, 0, param::kPumpOffMax, 1, "%.0f sec")
        .Labelled(1222, "Turn Pump Off After Non-Use")
        .Held()
        .Help("#SystemSetupTurnPumpOff"),
    PageField::Check(Page::kLowReservoirId, param::kLowReservoir, "Low Reservoir Warning Enabled")
        .Help("#SystemSetupLowReservoirWarning"),
    PageField::Group(1224, "LOW SYSTEM SAFETY", QRect()).Help("#LowSystemSafety"),
    PageField::Number(Page::kTimingId, param::kTimingReduction, 0, param::kTimingMax, 1, "%.0f\xB0")
        .Labelled(1230, "Timing Reduction")
        .Held()
        .Help("#LowSystemSafetyTimingReduction"),
    PageField::Number(Page::kMaxBoostId, param::kMaxBoost, 0, param::kMaxBoostMax, 0.1f, "%.1f psi")
        .Labelled(1244, "Max Boost")
        .Held()
        .Help("#LowSystemSafetyMaxBoost"),
};

// Selects entry `index`; nothing for an index the list lacks.
void SelectIndex(QComboBox* combo, std::int32_t index) {
  // Index -1 clears the selection. A stored count of 0 arrives here as -1 and a count of 5 as 4;
  // with a list of two entries both leave it blank instead of showing a wrong count.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : -1);
}

}  // namespace cfgwmparameters

CCfgWMParameters::CCfgWMParameters(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::WaterMethanol, kParamPageRanges, parent) {
  m_strHelpTopic = "tuning/wm/wm_param.htm";
  SetDefinitionsHelp("definitions/wm/wm_param.htm");
  DeclareFields(cfgwmparameters::kControls);

  QVBoxLayout* column = MakeColumnPage();
  // Creates the controls declared above; the Control lookups that follow depend on it.
  BuildDeclaredControls();
  auto* outputs = Control<QComboBox>(kOutputsId);
  // Entry i stands for i + 1 outputs, which is why loading subtracts one and storing adds one.
  for (const char* t : kOutputCountTexts) outputs->addItem(QString::fromLatin1(t));
  for (int id : {kMethodId, kOutputsId, kNozzle1Id, kNozzle2Id, kOutputModeId}) Control(id)->setMinimumWidth(160);
  for (int id : {kManualId, kLowReservoirId}) Control(id)->setMinimumSize(240, 24);
  auto* s = new QGridLayout(Control(1220));
  int row = 0;
  PlaceFieldRow(s, row++, kMethodId);
  // The label and the list are declared as separate fields, so they are placed by hand. Only the
  // second call advances the row, which keeps both on one line.
  s->addWidget(Control(1218), row, 0);
  s->addWidget(outputs, row++, 1);
  for (int id : {kNozzle1Id, kNozzle2Id, kOutputModeId, kManualId, kPumpOffId, kLowReservoirId})
    PlaceFieldRow(s, row++, id);
  auto* f = new QGridLayout(Control(1224));
  PlaceFieldRow(f, 0, kTimingId);
  PlaceFieldRow(f, 1, kMaxBoostId);

  auto* groups = new QHBoxLayout;
  groups->addWidget(Control(1220), 0, Qt::AlignTop);
  groups->addWidget(Control(1224), 0, Qt::AlignTop);
  groups->addStretch(1);
  column->addLayout(groups);
  column->addStretch(1);
  FitPageToLayout();
}

bool CCfgWMParameters::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

// The captions are hidden together with their lists. Only visibility changes: the second nozzle
// and the output mode keep their stored values.
void CCfgWMParameters::ShowOutput2(bool shown) {
  for (int id : {kNozzle2Id, kNozzle2LabelId, kOutputModeId, kOutputModeLabelId}) Control(id)->setVisible(shown);
}

int CCfgWMParameters::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView wm = ConstImage();
  LoadDeclaredFields();
  cfgwmparameters::SelectIndex(Control<QComboBox>(kOutputsId), wm.I32(param::kOutputs) - 1);
  // Tests the stored count, not the list's selection. A count of 3 would show the second output's
  // fields while a two-entry list stays blank.
  ShowOutput2(wm.I32(param::kOutputs) >= 2);
  return 1;
}

void CCfgWMParameters::OnFieldEdited(const PageField& field, double value) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef wm = Image();
  switch (field.id) {
    case kMethodId:
      // The method is stored before the table is clamped and before Commit.
      StoreDeclaredField(kMethodId, value);
      // Cells above 100 (from an imported file) mean nothing in either
      // method: the ECU gets the clamped table before the parameters.
      if (doc->ClampWmTable() && IsEcuOnline()) QueueIcfRange(Icf(), 0, kTableRange.offset, kTableRange.length);
      // Has to stay behind the queue call above, since that order puts the table ahead of the
      // parameters.
      Commit();
      return;
    case kManualId:
      // The helper gets the check box, the parameter and the I/O item together; Commit follows
      // only when it returns true.
      if (ApplyIoEnableCheck(*Control<CGDIPCheckbox>(kManualId), param::kManualEnable, Item(wm, kItemManualEnable)))
        Commit();
      return;
    case kLowReservoirId: {
      const bool on = value != 0.0;
      // Only switching off asks the I/O manager, as enabling the items takes nothing away from a
      // user of them.
      const CIOMgr& io = doc->IoMgr();
      // In that order: the first item in use tells why, the second is not asked.
      if (!on && (io.IsIoItemInUse(Item(wm, kItemLowFluidIn)) || io.IsIoItemInUse(Item(wm, kItemLowFluid)))) {
        // Nothing has been written yet, so reloading this one field brings the check mark back.
        LoadDeclaredFields({kLowReservoirId});
        return;
      }
      // One check box governs three words: the parameter, the fluid input and the warning output.
      // They are written together before the single Commit, so they cannot disagree.
      wm.SetI32(param::kLowReservoir, on ? 1 : 0);
      Item(wm, kItemLowFluidIn).SetEnable(on ? 1 : 0);
      Item(wm, kItemLowFluid).SetEnable(on ? 1 : 0);
      Commit();
      return;
    }
    default: CCfgIcfPage::OnFieldEdited(field, value);
  }
}

void CCfgWMParameters::OnControlCommand(int id) {
  auto* outputs = Control<QComboBox>(kOutputsId);
  const int index = outputs->currentIndex();
  // A list without a selection has index -1, which would otherwise be stored as a count of 0.
  if (id != kOutputsId || !GetDocument() || index < 0) return;
  orv::cfg::ImageRef wm = Image();
  const bool two = index == 1;
  // Dropping to one output is refused while solenoid 2 is in use (the I/O
  // manager says why).
  if (!two && GetDocument()->IoMgr().IsIoItemInUse(Item(wm, kItemSolenoid2))) {
    // The image still holds the old count, so the list returns to it.
    cfgwmparameters::SelectIndex(outputs, wm.I32(param::kOutputs) - 1);
    return;
  }
  // Index 0 stores 1 output and index 1 stores 2. Solenoid 1 is left alone, since either count
  // includes it.
  wm.SetI32(param::kOutputs, index + 1);
  Item(wm, kItemSolenoid2).SetEnable(two ? 1 : 0);
  ShowOutput2(two);
  Commit();
}
