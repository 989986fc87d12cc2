/*
 * Builds the boost setup page and keeps the Boost ICF's settings consistent while they are edited.
 * Constant tables declare the controls, the constructor lays them out, and OnInitDialog adds the
 * dead-time grid before LoadPage fills everything from the image. Edits arrive in OnFieldEdited or
 * OnGridEvent and go into that same image. Wastegate, solenoid and method share one set of lists,
 * so a change to one refills all three. Solenoid and mode changes also move the enable words of
 * I/O items, and are turned down while an item they would release is still in use.
 */
#include "pages/power_drivetrain/cfgboostsetup.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <vector>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/boostcommon.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

using namespace boost_icf;

namespace cfgboostsetup {

using Page = CCfgBoostSetup;

// Cell size in pixels. The 16 columns make the dead-time grid 16 * 50 = 800 wide, and its two rows
// make it 2 * 24 = 48 high.
constexpr int kCellWidth = 50;
constexpr int kRowHeight = 24;

constexpr auto kModes = IndexedChoices(kOperatingModeTexts);
constexpr auto kActions = IndexedChoices(kSafetyActionTexts);

// The dead-time grid is made in this place: 16 cells over two rows.
QWidget* MakeDeadTimePlace(QWidget* parent) {
  auto* place = new QWidget(parent);
  // The size has to be fixed here, because OnInitDialog takes the grid's rectangle from this
  // widget before any layout needs to have run.
  place->setFixedSize(kDeadTimePoints * kCellWidth, 2 * kRowHeight);
  return place;
}

// An input's switch and the target it applies (its range the boost
// target's, set at each load).
constexpr std::array<PageField, 2> Input(int checkId, std::size_t flag, const char* text, int valueId,
                                         std::size_t value, int labelId, const char* label, const char* checkAnchor,
                                         const char* valueAnchor) {
  // The psig format is only the starting one: for the launch target, SetTargetRanges replaces it
  // with a percent format under the duty-cycle method.
  return {{PageField::Check(checkId, flag, text).Help(checkAnchor),
           PageField::Number(valueId, value, 0, 0, 0.1f, "%.1f psig").Labelled(labelId, label).Help(valueAnchor)}};
}

// Safety rule r: its value with its caption (rule 7: the switched output),
// its time with "For" when it has one, and its action.
constexpr PageField SafetyValue(int r, int id, int labelId, const char* label, const char* format) {
  // r counts from 0, so the rule called 7 above is r = 6; it has no value field and pairs the
  // output list with a time and an action instead.
  return PageField::Number(id, kSafetyRules[std::size_t(r)].value, 0, 100, 0.1f, format).Labelled(labelId, label);
}
constexpr PageField SafetyTime(int r, int id, int labelId, const char* label = "For") {
  return PageField::Number(id, kSafetyRules[std::size_t(r)].time, 0, 30, 0.1f, "%.1f sec").Labelled(labelId, label);
}
constexpr PageField SafetyAction(int r) {
  // Action ids run on from kFirstActionId in rule order, and the constructor relies on this when
  // it looks up kFirstActionId + r for row r.
  return PageField::Choice(Page::kFirstActionId + r, kSafetyRules[std::size_t(r)].action, kActions);
}

// The lists of the wastegate, solenoids and method, the speed inputs and
// the switched outputs are filled at each load.
constexpr auto kControls = JoinControls(
    std::array{
        PageField::Group(1750, "SYSTEM SETUP", QRect()).Help("#BoostMainSystem"),
        PageField::Choice(Page::kWastegateId, kWastegateType, {}).Help("#BoostMainSystemWasteGate"),
        PageField::Choice(Page::kSolenoidId, kSolenoidConfig, {}).Help("#BoostMainSystemSolenoid"),
        PageField::Choice(Page::kMethodId, kControlMethod, {}).Help("#BoostMainSystemControlMethod"),
        PageField::Choice(Page::kModeId, kOperatingMode, kModes).Help("#BoostMainSystemOperatingMode"),
        PageField::Label(1369, "Wastegate Type", QRect(), LabelStyle::Text).Help("#BoostMainSystemWasteGate"),
        PageField::Label(4193, "Solenoid Configuration", QRect(), LabelStyle::Text).Help("#BoostMainSystemSolenoid"),
        PageField::Label(4194, "Control Method", QRect(), LabelStyle::Text).Help("#BoostMainSystemControlMethod"),
        PageField::Label(1370, "Operating Mode", QRect(), LabelStyle::Text).Help("#BoostMainSystemOperatingMode"),
        PageField::Check(Page::kMasterId, kMasterEnable, "Use Master Enable Input"),
    },
    Input(Page::kLaunchId, kLaunchEnable, "Trans Brake/\nLaunch Input Enabled", Page::kLaunchTargetId, kLaunchTarget,
          1371, "Launch Target", "#BoostMainLaunchEnabled", "#BoostMainLaunchAmount"),
    std::array{PageField::Group(1366, "TRANS BRAKE/LAUNCH INPUT", QRect()).Help("#BoostMainLaunch")},
    Input(Page::kScrambleUpId, kScrambleUpEnable, "Boost Scramble Increase Enabled", Page::kScrambleUpAmountId,
          kScrambleUpAmount, 1373, "Amount at Apply", "#BoostMainIncreaseEnabled", "#BoostMainIncreaseAmount"),
    std::array{PageField::Group(1367, "BOOST SCRAMBLE INCREASE", QRect()).Help("#BoostMainIncrease")},
    Input(Page::kScrambleDownId, kScrambleDownEnable, "Boost Scramble Decrease Enabled", Page::kScrambleDownAmountId,
          kScrambleDownAmount, 1375, "Amount at Apply", "#BoostMainDecreaseEnabled", "#BoostMainDecreaseAmount"),
    std::array{
        PageField::Group(1368, "BOOST SCRAMBLE DECREASE", QRect()).Help("#BoostMainDecrease"),
        // Speed input and TPS modulation; the speed input counts in
        // "Boost vs Speed" only.
        PageField::Group(2283, "SPEED INPUT SELECTION", QRect()).Help("#BoostMainSpeedInput"),
        PageField::Choice(Page::kSpeedId, kSpeedSensor, {})
            .Labelled(Page::kSpeedLabelId, "Speed Input for Boost Control")
            .When(FieldRule::EnabledWhile(kOperatingMode, FieldRule::Test::Equals, kModeSpeed))
            .Help("#BoostMainSpeedInput"),
        PageField::Group(4195, "TPS BOOST MODULATION", QRect()).Help("#BoostMainTPSMod"),
        PageField::Check(Page::kTpsModId, kTpsModEnable, "TPS Based Boost Modulation Enable").Help("#BoostMainTPSModEnable"),
        PageField::Number(Page::kRampId, kTpsModRamp, 50, 100, 1, "%.0f%%")
            .Labelled(3458, "TPS to Start Modulation Ramp")
            .Help("#BoostMainTPSModRamp"),
        // The custom solenoid: the dead-time curve over battery voltage and
        // the frequency, for the custom solenoid only.
        PageField::Group(Page::kCustomFrameId, "CUSTOM SOLENOID SETUP", QRect())
            .When(FieldRule::ShownWhile(kSolenoidConfig, FieldRule::Test::Equals, kCustomSolenoid))
            .Help("#BoostMainCustomSolenoid"),
        PageField::Label(Page::kDeadTimeLabelId, "Solenoid Dead Time (msec)", QRect(), LabelStyle::Text,
                         orv::StringAlignmentNear)
            .Help("#BoostMainCustomSolenoidDeadTime"),
        PageField::Custom(Page::kDeadTimePlaceId, MakeDeadTimePlace, QRect()).Help("#BoostMainCustomSolenoidDeadTime"),
        PageField::Number(Page::kFrequencyId, kSolenoidFrequency, 5, 400, 1, "%.0f Hz", PageField::Type::I32)
            .Labelled(Page::kFrequencyLabelId, "Solenoid Frequency")
            .Held()
            .Help("#BoostMainCustomSolenoidFrequency"),
        // Safety rules, no anchors.
        PageField::Group(4342, "SAFETY SETUP", QRect()),
        SafetyValue(0, 4350, 4369, "Boost Pressure Above", "%.1f psig"),
        SafetyAction(0),
        SafetyValue(1, 4351, 4370, "Boost Pressure Above", "%.1f psig"),
        SafetyTime(1, 4356, 4371),
        SafetyAction(1),
        SafetyValue(2, 4352, 4372, "Boost Error Index", "%.1f"),
        SafetyTime(2, 4357, 4373),
        SafetyAction(2),
        SafetyValue(3, 4353, 4374, "Dome Pressure Above", "%.1f psig"),
        SafetyAction(3),
        SafetyValue(4, 4354, 4375, "Dome Pressure Above", "%.1f psig"),
        SafetyTime(4, 4358, 4376),
        SafetyAction(4),
        SafetyValue(5, 4355, 4377, "Dome Error Index", "%.1f"),
        SafetyTime(5, 4359, 4378),
        SafetyAction(5),
        PageField::Choice(Page::kSafetyOutputId, kSafetyOutput, {}).Labelled(4379, "Switched Output"),
        SafetyTime(6, 4360, 4380, "Is Active For"),
        SafetyAction(6),
    });

// The safety rules' rows: value (or rule 7's output) and time (none: 0).
constexpr std::pair<int, int> kSafetyRows[7] = {{4350, 0},    {4351, 4356}, {4352, 4357}, {4353, 0},
                                               {4354, 4358}, {4355, 4359}, {Page::kSafetyOutputId, 4360}};

// The grid is created in OnInitDialog and not declared in kControls, so its help anchor cannot
// hang on a field and is given here.
constexpr HelpAnchor kAnchors[] = {{Page::kDeadTimeGridId, "#BoostMainCustomSolenoidDeadTime"}};

// A snapshot holds the 16 dead-time values.
constexpr UndoRange kUndo[] = {{0, kDeadTime, 4 * kDeadTimePoints, 0}};

// The two configurations that OnSolenoid accepts only while the solenoid-down item is free.
bool IsSingleSolenoid(std::int32_t s) { return s == kSingleOrvane || s == kSingleHumphrey; }

// The entry is selected by its data, the stored value, and not by its position, because the items
// are worked out anew from the current settings and an entry's position may differ between two
// fills.
void FillList(QComboBox* combo, const std::vector<ListItem>& items, std::int32_t selected) {
  combo->clear();
  for (const ListItem& item : items) combo->addItem(QString::fromLatin1(item.text), item.data);
  SelectDataOrNone(combo, selected);
}

// A launch target of 45 reads "45.0 %" under the duty-cycle method and "45.0 psig" under the
// others. Only the text changes here, not the stored number.
std::string LaunchFormat(std::int32_t method) { return method == kMethodDutyCycle ? "%.1f %%" : "%.1f psig"; }

}  // namespace cfgboostsetup

CCfgBoostSetup::CCfgBoostSetup(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Boost, kSetupPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_setup.htm";
  SetDefinitionsHelp("definitions/boost/boost_setup.htm", cfgboostsetup::kAnchors);
  DeclareFields(cfgboostsetup::kControls);
  // The dead-time grid is the only control given an undo stack here. Its snapshot covers 4 * 16 =
  // 64 bytes from kDeadTime.
  DeclareUndoStack(0, {kDeadTimeGridId});
  DeclareUndoRanges(cfgboostsetup::kUndo);

  CBGFrame* background = MakeBackground();
  // The declarations above must come first: this call makes the widgets from them, and the layout
  // code below fetches each one by its id.
  BuildDeclaredControls();
  // Two columns of settings, then the safety rules and the custom
  // solenoid across the page.
  auto* grid = new QGridLayout(background);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setSpacing(10);
  auto* left = new QVBoxLayout;
  auto* middle = new QVBoxLayout;
  grid->addLayout(left, 0, 0);
  grid->addLayout(middle, 0, 1);

  // System setup: each list under its label's row.
  auto* s = new QGridLayout(Control(1750));
  int row = 0;
  // The label and its list share a row; row moves on only in the second addWidget of each pass.
  for (auto [label, list] : {std::pair{1369, kWastegateId}, std::pair{4193, kSolenoidId}, std::pair{4194, kMethodId},
                             std::pair{1370, kModeId}}) {
    Control(list)->setMinimumWidth(220);
    s->addWidget(Control(label), row, 0);
    s->addWidget(Control(list), row++, 1);
  }
  // After four passes row is 4, which puts the checkbox in a fifth row, in the column of the
  // lists.
  s->addWidget(Control(kMasterId), row, 1);
  left->addWidget(Control(1750));

  // Launch and scramble inputs: the switch over its target.
  Control(kLaunchId)->setMinimumHeight(34);
  for (auto [frame, box, value] : {std::tuple{1366, kLaunchId, kLaunchTargetId},
                                   std::tuple{1367, kScrambleUpId, kScrambleUpAmountId},
                                   std::tuple{1368, kScrambleDownId, kScrambleDownAmountId}}) {
    auto* g = new QGridLayout(Control(frame));
    g->addWidget(Control(box), 0, 0, 1, 2);
    PlaceFieldRow(g, 1, value);
    middle->addWidget(Control(frame));
  }

  // Speed input and TPS modulation.
  Control(kSpeedId)->setMinimumWidth(130);
  PlaceFieldRow(new QGridLayout(Control(2283)), 0, kSpeedId);
  left->addWidget(Control(2283));
  auto* tp = new QGridLayout(Control(4195));
  tp->addWidget(Control(kTpsModId), 0, 0, 1, 2);
  PlaceFieldRow(tp, 1, kRampId);
  left->addWidget(Control(4195));
  // The stretches take up spare height, so the frames of the shorter column stay at the top
  // instead of spreading out.
  left->addStretch(1);
  middle->addStretch(1);

  // Custom solenoid.
  auto* cu = new QGridLayout(Control(kCustomFrameId));
  cu->addWidget(Control(kDeadTimeLabelId), 0, 0, 1, 2);
  cu->addWidget(Control(kDeadTimePlaceId), 1, 0, 1, 3);
  PlaceFieldRow(cu, 2, kFrequencyId);
  cu->setColumnStretch(2, 1);
  // Grid row 2 lies below the safety rules, which go into row 1 further down even though they are
  // added later.
  grid->addWidget(Control(kCustomFrameId), 2, 0, 1, 2);

  // Safety rules: caption, value, "For", time, action.
  auto* sf = new QGridLayout(Control(4342));
  for (int r = 0; r < 7; ++r) {
    const auto [value, time] = cfgboostsetup::kSafetyRows[r];
    if (value == kSafetyOutputId) Control(value)->setMinimumWidth(140);
    PlaceFieldRow(sf, r, value);
    // Rules without a time (r = 0 and 3) leave columns 2 and 3 empty, so that their action still
    // lines up in column 4. For r = 1, label 4371 goes into column 2 and edit 4356 into column 3,
    // the label id being read from the field's declaration.
    if (time) {
      sf->addWidget(Control(DeclaredField(time)->labelId), r, 2);
      sf->addWidget(Control(time), r, 3);
    }
    sf->addWidget(Control(kFirstActionId + r), r, 4);
  }
  grid->addWidget(Control(4342), 1, 0, 1, 2);
  FitPageToLayout();
}

CCfgBoostSetup::~CCfgBoostSetup() = default;

bool CCfgBoostSetup::OnInitDialog() {
  SetupDeclaredFields();
  Control<CNumericEdit>(kLaunchTargetId)->SetDisplayFormat(cfgboostsetup::LaunchFormat(ConstImage().I32(kControlMethod)));
  QWidget* place = Control(kDeadTimePlaceId);
  m_grid = new CGridCtrlFixedAxis(place);
  // Row 0 holds the editable dead times and row 1 the battery voltages they belong to.
  m_grid->CreateTable(place, QRect(QPoint(0, 0), place->size()), 2, kDeadTimePoints, kDeadTimeGridId);
  m_grid->SetGridOwner(this);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
  // This must come after the grid is made, since LoadPage writes the two grid rows only when
  // m_grid is set.
  LoadPage();
  return true;
}

// ---- loading ----

bool CCfgBoostSetup::CustomControlsShown() const { return !Control(kCustomFrameId)->isHidden(); }

// Refills the three lists that depend on each other; each one is computed from all three stored
// settings, so new values must be in the image before the call. The result tells whether
// StoreDerivedFlags changed the image. LoadPage acts on it, while the edit handlers ignore it
// because they commit in any case.
bool CCfgBoostSetup::RefreshLists() {
  using cfgboostsetup::FillList;
  orv::cfg::ImageRef boost = Image();
  const std::int32_t w = boost.I32(kWastegateType), s = boost.I32(kSolenoidConfig), m = boost.I32(kControlMethod);
  FillList(Control<QComboBox>(kWastegateId), WastegateItems(w, s, m), w);
  FillList(Control<QComboBox>(kSolenoidId), SolenoidItems(w, s, m), s);
  FillList(Control<QComboBox>(kMethodId), MethodItems(w, s, m), m);
  return StoreDerivedFlags(boost);
}

// Offers the outputs whose enable word is set, with the source id as each entry's data. The list
// is rebuilt at every load, as items can be enabled or renamed in between; without a document it
// stays empty.
void CCfgBoostSetup::FillSafetyOutputs() {
  auto* list = Control<QComboBox>(kSafetyOutputId);
  list->clear();
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  std::vector<IoItemHeader> outputs;
  doc->IoMgr().CollectIcfIo(outputs, false, true);
  for (const IoItemHeader& item : outputs)
    if (item.Enable() != 0) list->addItem(orv::FromAnsi(orv::SafeName(item.Name())), item.SourceId());
}

void CCfgBoostSetup::WriteDeadTimeRow() {
  if (!m_grid) return;
  const orv::cfg::ImageView boost = ConstImage();
  // The values are consecutive 4-byte floats, so column 3 is read from kDeadTime + 12.
  for (int i = 0; i < kDeadTimePoints; ++i)
    m_grid->FormatCellText(0, i, "%.2f", static_cast<double>(boost.F32(kDeadTime + 4 * static_cast<std::size_t>(i))));
  m_grid->InvalidateGrid();
}

// The launch target's unit and the targets' range follow the control
// method.
void CCfgBoostSetup::SetTargetRanges(bool amounts) {
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  auto* launch = Control<CNumericEdit>(kLaunchTargetId);
  launch->SetDisplayFormat(cfgboostsetup::LaunchFormat(ConstImage().I32(kControlMethod)));
  launch->SetRange(lo, hi);
  // After a method change only the launch target is updated. The scramble amounts get their range
  // from LoadPage, which passes true.
  if (!amounts) return;
  for (int id : {kScrambleUpAmountId, kScrambleDownAmountId}) Control<CNumericEdit>(id)->SetRange(lo, hi);
}

// Lists, ranges and formats are prepared before LoadDeclaredFields puts the stored values into the
// controls, so that the entry for a stored value already exists when it is to be selected. Returns
// 1 with or without a document.
int CCfgBoostSetup::LoadPage() {
  if (!GetDocument()) return 1;
  // The result is kept until the end, so the automatic commit happens only once all controls show
  // the image.
  const bool flagsChanged = RefreshLists();
  SetTargetRanges(true);
  FillBoostSpeedSourceCombo(Control<QComboBox>(kSpeedId));
  FillSafetyOutputs();
  if (m_grid) {
    // The voltages are computed from the column and not stored in the image; edits never write
    // this row.
    for (int i = 0; i < kDeadTimePoints; ++i)
      m_grid->FormatCellText(1, i, "%.1f V", static_cast<double>(DeadTimeVolts(i)));
    WriteDeadTimeRow();
  }
  LoadDeclaredFields();
  // Flags that disagreed with the settings were rewritten: an automatic
  // change (nothing is written when they agreed).
  if (flagsChanged) CommitAutomaticChange();
  return 1;
}

// ---- edits ----

void CCfgBoostSetup::OnFieldEdited(const PageField& field, double value) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  // Fetched for whichever field was edited, so it may be used only in the checkbox cases below.
  auto* box = Control<CGDIPCheckbox>(field.id);
  const orv::cfg::ImageRef boost = Image();
  // Only fields whose edit affects more than their own value are handled here; the rest go to the
  // base class.
  switch (field.id) {
    case kWastegateId:
    case kMethodId:
      // The value has to be stored first: SetTargetRanges and RefreshLists both read the image,
      // and would otherwise work from the previous setting.
      StoreDeclaredField(field.id, value);
      if (field.id == kMethodId) SetTargetRanges(false);
      RefreshLists();
      Commit();
      return;
    // OnSolenoid and OnMode commit by themselves, and only when they accept the change.
    case kSolenoidId: OnSolenoid(static_cast<std::int32_t>(value)); return;
    case kModeId: OnMode(static_cast<std::int32_t>(value)); return;
    case kMasterId:
      // The flag and the I/O item's enable word are handled together in this call, and a commit
      // follows only when it reports success. The scramble switches work the same way.
      if (ApplyIoEnableCheck(*box, kMasterEnable, Item(boost, kItemMasterEnable))) Commit();
      return;
    case kLaunchId:
      // The launch switch is passed with a second flag, the one in the builder setup block, so it
      // needs its own helper instead of ApplyIoEnableCheck.
      if (boostpage::ApplyLaunchCheck(*doc, *box, kLaunchEnable, kBuilderSetup + builder::kLaunch)) Commit();
      return;
    case kScrambleUpId:
      if (ApplyIoEnableCheck(*box, kScrambleUpEnable, Item(boost, kItemScrambleUp))) Commit();
      return;
    case kScrambleDownId:
      if (ApplyIoEnableCheck(*box, kScrambleDownEnable, Item(boost, kItemScrambleDown))) Commit();
      return;
    default: CCfgIcfPage::OnFieldEdited(field, value);
  }
}

// Stores a new solenoid configuration and brings the solenoid-down item's enable word in line with
// it.
void CCfgBoostSetup::OnSolenoid(std::int32_t s) {
  orv::cfg::ImageRef boost = Image();
  // A single-solenoid choice is refused while the solenoid-down item is in use. Nothing has been
  // stored at this point, so reloading the field puts the list back to the old configuration.
  if (cfgboostsetup::IsSingleSolenoid(s) && GetDocument()->IoMgr().IsIoItemInUse(Item(boost, kItemSolenoidDown))) {
    LoadDeclaredFields({kSolenoidId});
    return;
  }
  boost.SetI32(kSolenoidConfig, s);
  // ItemRule reads the image, so the new configuration must already be stored or the enable word
  // would follow the old one.
  Item(boost, kItemSolenoidDown).SetEnable(ItemRule(boost, kItemSolenoidDown) ? 1 : 0);
  RefreshLists();
  // The custom solenoid frame is shown or hidden by a rule on the value just stored.
  ApplyFieldRules();
  Commit();
}

// Changes the operating mode in two phases: first it checks that every item the old mode used is
// free, then it clears their enable words, stores the mode and enables the items of the new one. A
// refusal in the first phase leaves the image untouched.
void CCfgBoostSetup::OnMode(std::int32_t now) {
  orv::cfg::ImageRef boost = Image();
  const std::int32_t old = boost.I32(kOperatingMode);
  if (now == old) return;
  const CIOMgr& io = GetDocument()->IoMgr();
  std::vector<int> leaving;
  // Every item the old mode used must be free before any enable word moves.
  const auto release = [&](int item) {
    // Only notes the item as leaving; its enable word stays as it is until all checks have passed.
    // If the shift input is free but the manual reset is in use, the shift input therefore keeps
    // its word.
    if (io.IsIoItemInUse(Item(boost, item))) return false;
    leaving.push_back(item);
    return true;
  };
  bool refused = false;
  if (old == kModeGear || old == kModeRpm) {
    // Gear and RPM setup blocks have the same inner layout, so one set of shift_setup offsets
    // serves both from different bases.
    const std::size_t block = old == kModeGear ? kGearSetup : kRpmSetup;
    if (boost.I32(block + shift_setup::kRecognition) == kIndividualInput) refused = !release(kItemShiftInput);
    if (!refused && boost.I32(block + shift_setup::kManualReset) != 0) refused = !release(kItemManualReset);
  } else if (old == kModeManual) {
    // Manual mode uses the stage input unconditionally, whereas its reset item counts only when
    // the stage reset is switched on.
    refused = !release(kItemStageInput);
    if (!refused && boost.I32(kManualSetup + manual_setup::kStageReset) != 0) refused = !release(kItemManualReset);
  }
  if (refused) {
    // Puts the list back to the stored mode.
    LoadDeclaredFields({kModeId});
    return;
  }
  // Clearing must come before the new mode's items are enabled, because both modes may use the
  // same item. Going from Gear to RPM with the manual reset on in both, its word goes to 0 here
  // and back to 1 below.
  for (int item : leaving) Item(boost, item).SetEnable(0);
  boost.SetI32(kOperatingMode, now);
  if (now == kModeGear || now == kModeRpm) {
    const std::size_t block = now == kModeGear ? kGearSetup : kRpmSetup;
    if (boost.I32(block + shift_setup::kRecognition) == kIndividualInput) Item(boost, kItemShiftInput).SetEnable(1);
    if (boost.I32(block + shift_setup::kManualReset) != 0) Item(boost, kItemManualReset).SetEnable(1);
  } else if (now == kModeManual) {
    Item(boost, kItemStageInput).SetEnable(1);
    if (boost.I32(kManualSetup + manual_setup::kStageReset) != 0) Item(boost, kItemManualReset).SetEnable(1);
  }
  // The speed input list is enabled only in the speed mode, so its state has to follow the new
  // mode.
  ApplyFieldRules();
  Commit();
}

// ---- dead-time grid ----

long CCfgBoostSetup::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kDeadTimeGridId || !m_grid || !GetDocument()) return 0;
  OnValueRowEvent(info, kDeadTimePoints, [this](int column) {
    // The snapshot must be taken before SetF32 below, or undo would bring back the new value
    // instead of the old one.
    if (IsCaptureOf(kDeadTimeGridId)) SaveUndoState(kDeadTimeGridId);
    // Typed text is limited to 0 through kDeadTimeMax, so an entry of -1 becomes 0.
    const float v = typedvalue::ReadClamped(m_grid->GetCellText(0, column), 0.0, kDeadTimeMax);
    // Writes the accepted value back, so the cell shows what was stored and not what was typed.
    // The text is cut to two decimals, but the image receives v itself.
    m_grid->FormatCellText(0, column, "%.2f", static_cast<double>(v));
    Image().SetF32(kDeadTime + 4 * static_cast<std::size_t>(column), v);
  });
  return 0;
}
