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

namespace {

constexpr HelpAnchor kAnchors[] = {
    {900, "#BoostMainCustomSolenoidDeadTime"},  {1120, "#BoostMainCustomSolenoidDeadTime"},
    {4204, "#BoostMainCustomSolenoidDeadTime"}, {1171, "#BoostMainSystemWasteGate"},
    {1369, "#BoostMainSystemWasteGate"},        {1173, "#BoostMainSystemOperatingMode"},
    {1370, "#BoostMainSystemOperatingMode"},    {1174, "#BoostMainLaunchEnabled"},
    {1176, "#BoostMainLaunchAmount"},           {1371, "#BoostMainLaunchAmount"},
    {1177, "#BoostMainIncreaseEnabled"},        {1179, "#BoostMainIncreaseAmount"},
    {1373, "#BoostMainIncreaseAmount"},         {1180, "#BoostMainDecreaseEnabled"},
    {1182, "#BoostMainDecreaseAmount"},         {1375, "#BoostMainDecreaseAmount"},
    {1366, "#BoostMainLaunch"},                 {1367, "#BoostMainIncrease"},
    {1368, "#BoostMainDecrease"},               {1750, "#BoostMainSystem"},
    {2283, "#BoostMainSpeedInput"},             {2284, "#BoostMainSpeedInput"},
    {2285, "#BoostMainSpeedInput"},             {3456, "#BoostMainTPSModEnable"},
    {3457, "#BoostMainTPSModRamp"},             {3458, "#BoostMainTPSModRamp"},
    {4190, "#BoostMainSystemSolenoid"},         {4193, "#BoostMainSystemSolenoid"},
    {4192, "#BoostMainSystemControlMethod"},    {4194, "#BoostMainSystemControlMethod"},
    {4195, "#BoostMainTPSMod"},                 {4201, "#BoostMainCustomSolenoid"},
    {4202, "#BoostMainCustomSolenoidFrequency"}, {4203, "#BoostMainCustomSolenoidFrequency"},
};

// The safety rules as the page shows them: the value (or the output list of
// rule 7) with its caption, the time with "For", and the action list.
struct SafetyRowDef {
  int valueLabelId;
  const char* valueText;
  int valueId;  // 0: rule 7's output list stands there
  int forLabelId;
  const char* forText;
  int timeId;   // 0: no time
};
constexpr SafetyRowDef kSafetyRows[7] = {
    {4369, "Boost Pressure Above", 4350, 0, nullptr, 0},
    {4370, "Boost Pressure Above", 4351, 4371, "For", 4356},
    {4372, "Boost Error Index", 4352, 4373, "For", 4357},
    {4374, "Dome Pressure Above", 4353, 0, nullptr, 0},
    {4375, "Dome Pressure Above", 4354, 4376, "For", 4358},
    {4377, "Dome Error Index", 4355, 4378, "For", 4359},
    {4379, "Switched Output", 0, 4380, "Is Active For", 4360},
};

// The numeric fields. The launch target and the scramble amounts take the
// boost target's range at each load, the launch target also the control
// method's unit; the solenoid frequency is held to its range as it is typed.
using Page = CCfgBoostSetup;
constexpr PageField SafetyValue(int id, int rule, const char* format) {
  return {id, kSafetyRules[std::size_t(rule)].value, 0, 100, 0.1f, format};
}
constexpr PageField SafetyTime(int id, int rule) {
  return {id, kSafetyRules[std::size_t(rule)].time, 0, 30, 0.1f, "%.1f sec"};
}
constexpr PageField kFields[] = {
    {Page::kLaunchTargetId, kLaunchTarget, 0, 0, 0.1f, "%.1f psig"},
    {Page::kScrambleUpAmountId, kScrambleUpAmount, 0, 0, 0.1f, "%.1f psig"},
    {Page::kScrambleDownAmountId, kScrambleDownAmount, 0, 0, 0.1f, "%.1f psig"},
    {Page::kRampId, kTpsModRamp, 50, 100, 1, "%.0f%%"},
    SafetyValue(4350, 0, "%.1f psig"),
    SafetyValue(4351, 1, "%.1f psig"),
    SafetyTime(4356, 1),
    SafetyValue(4352, 2, "%.1f"),
    SafetyTime(4357, 2),
    SafetyValue(4353, 3, "%.1f psig"),
    SafetyValue(4354, 4, "%.1f psig"),
    SafetyTime(4358, 4),
    SafetyValue(4355, 5, "%.1f"),
    SafetyTime(4359, 5),
    SafetyTime(4360, 6),
    {Page::kFrequencyId, kSolenoidFrequency, 5, 400, 1, "%.0f Hz", {}, PageField::Type::I32},
};

constexpr int kCellWidth = 50;
constexpr int kRowHeight = 24;

bool IsSingleSolenoid(std::int32_t s) { return s == kSingleOrvane || s == kSingleHumphrey; }

void FillList(QComboBox* combo, const std::vector<ListItem>& items, std::int32_t selected) {
  combo->clear();
  for (const ListItem& item : items) combo->addItem(QString::fromLatin1(item.text), item.data);
  SelectDataOrNone(combo, selected);
}

std::string LaunchFormat(std::int32_t method) { return method == kMethodDutyCycle ? "%.1f %%" : "%.1f psig"; }

}  // namespace

CCfgBoostSetup::CCfgBoostSetup(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Boost, kSetupPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_setup.htm";
  SetDefinitionsHelp("definitions/boost/boost_setup.htm", kAnchors);
  DeclareFields(kFields);
  DeclareUndoStack(0, {kDeadTimeGridId});

  CBGFrame* background = MakeBackground();
  // Two columns of settings, then the safety rules and the custom
  // solenoid across the page.
  auto* grid = new QGridLayout(background);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setSpacing(10);
  auto* left = new QVBoxLayout;
  auto* middle = new QVBoxLayout;
  grid->addLayout(left, 0, 0);
  grid->addLayout(middle, 0, 1);

  // System setup.
  CGDIPFrame* system = MakeGroup(1750, "SYSTEM SETUP");
  auto* s = new QGridLayout(system);
  m_wastegate = MakeCombo(kWastegateId);
  m_solenoid = MakeCombo(kSolenoidId);
  m_method = MakeCombo(kMethodId);
  m_mode = MakeCombo(kModeId);
  for (QComboBox* c : {m_wastegate, m_solenoid, m_method, m_mode}) c->setMinimumWidth(220);
  for (std::size_t k = 0; k < kOperatingModeTexts.size(); ++k)
    m_mode->addItem(QString::fromLatin1(kOperatingModeTexts[k]), static_cast<int>(k));
  s->addWidget(MakeLabel(1369, "Wastegate Type"), 0, 0);
  s->addWidget(m_wastegate, 0, 1);
  s->addWidget(MakeLabel(4193, "Solenoid Configuration"), 1, 0);
  s->addWidget(m_solenoid, 1, 1);
  s->addWidget(MakeLabel(4194, "Control Method"), 2, 0);
  s->addWidget(m_method, 2, 1);
  s->addWidget(MakeLabel(1370, "Operating Mode"), 3, 0);
  s->addWidget(m_mode, 3, 1);
  m_master = MakeCheck(kMasterId, "Use Master Enable Input");
  s->addWidget(m_master, 4, 1);
  left->addWidget(system);

  // Launch and scramble inputs.
  const auto inputGroup = [&](int frameId, const char* caption, CGDIPCheckbox* box, int labelId, const char* text,
                              CNumericEdit* edit) {
    CGDIPFrame* frame = MakeGroup(frameId, caption);
    auto* g = new QGridLayout(frame);
    g->addWidget(box, 0, 0, 1, 2);
    g->addWidget(MakeLabel(labelId, text), 1, 0);
    g->addWidget(edit, 1, 1);
    middle->addWidget(frame);
  };
  m_launch = MakeCheck(kLaunchId, "Trans Brake/\nLaunch Input Enabled");
  m_launch->setMinimumHeight(34);
  m_launchTarget = MakeNumeric(kLaunchTargetId);
  inputGroup(1366, "TRANS BRAKE/LAUNCH INPUT", m_launch, 1371, "Launch Target", m_launchTarget);
  m_scrambleUp = MakeCheck(kScrambleUpId, "Boost Scramble Increase Enabled");
  m_scrambleUpAmount = MakeNumeric(kScrambleUpAmountId);
  inputGroup(1367, "BOOST SCRAMBLE INCREASE", m_scrambleUp, 1373, "Amount at Apply", m_scrambleUpAmount);
  m_scrambleDown = MakeCheck(kScrambleDownId, "Boost Scramble Decrease Enabled");
  m_scrambleDownAmount = MakeNumeric(kScrambleDownAmountId);
  inputGroup(1368, "BOOST SCRAMBLE DECREASE", m_scrambleDown, 1375, "Amount at Apply", m_scrambleDownAmount);

  // Speed input and TPS modulation.
  CGDIPFrame* speed = MakeGroup(2283, "SPEED INPUT SELECTION");
  auto* sp = new QGridLayout(speed);
  m_speedLabel = MakeLabel(kSpeedLabelId, "Speed Input for Boost Control");
  m_speed = MakeCombo(kSpeedId);
  m_speed->setMinimumWidth(130);
  sp->addWidget(m_speedLabel, 0, 0);
  sp->addWidget(m_speed, 0, 1);
  left->addWidget(speed);
  CGDIPFrame* tps = MakeGroup(4195, "TPS BOOST MODULATION");
  auto* tp = new QGridLayout(tps);
  m_tpsMod = MakeCheck(kTpsModId, "TPS Based Boost Modulation Enable");
  m_ramp = MakeNumeric(kRampId);
  tp->addWidget(m_tpsMod, 0, 0, 1, 2);
  tp->addWidget(MakeLabel(3458, "TPS to Start Modulation Ramp"), 1, 0);
  tp->addWidget(m_ramp, 1, 1);
  left->addWidget(tps);
  left->addStretch(1);
  middle->addStretch(1);

  // Custom solenoid: frequency and the dead-time curve over battery voltage.
  m_customFrame = MakeGroup(kCustomFrameId, "CUSTOM SOLENOID SETUP");
  auto* cu = new QGridLayout(m_customFrame);
  cu->addWidget(MakeLabel(kDeadTimeLabelId, "Solenoid Dead Time (msec)", 0), 0, 0, 1, 2);
  m_deadTimePlace = new QWidget(m_customFrame);
  orv::SetControlId(m_deadTimePlace, kDeadTimePlaceId);
  m_deadTimePlace->setFixedSize(kDeadTimePoints * kCellWidth, 2 * kRowHeight);
  cu->addWidget(m_deadTimePlace, 1, 0, 1, 3);
  m_frequency = MakeNumeric(kFrequencyId);
  cu->addWidget(MakeLabel(kFrequencyLabelId, "Solenoid Frequency"), 2, 0);
  cu->addWidget(m_frequency, 2, 1);
  cu->setColumnStretch(2, 1);
  grid->addWidget(m_customFrame, 2, 0, 1, 2);

  // Safety rules.
  CGDIPFrame* safety = MakeGroup(4342, "SAFETY SETUP");
  auto* sf = new QGridLayout(safety);
  for (int r = 0; r < 7; ++r) {
    const SafetyRowDef& def = kSafetyRows[r];
    sf->addWidget(MakeLabel(def.valueLabelId, def.valueText), r, 0);
    if (def.valueId) {
      sf->addWidget(MakeNumeric(def.valueId), r, 1);
    } else {
      m_safetyOutput = MakeCombo(kSafetyOutputId);
      m_safetyOutput->setMinimumWidth(140);
      sf->addWidget(m_safetyOutput, r, 1);
    }
    if (def.timeId) {
      sf->addWidget(MakeLabel(def.forLabelId, def.forText), r, 2);
      CNumericEdit* time = MakeNumeric(def.timeId);
      sf->addWidget(time, r, 3);
    }
    auto* action = MakeCombo(kFirstActionId + r);
    for (std::size_t k = 0; k < kSafetyActionTexts.size(); ++k)
      action->addItem(QString::fromLatin1(kSafetyActionTexts[k]), static_cast<int>(k));
    m_actions[static_cast<std::size_t>(r)] = action;
    sf->addWidget(action, r, 4);
    connect(action, &QComboBox::activated, this, [this, r] { OnAction(r); });
  }
  grid->addWidget(safety, 1, 0, 1, 2);

  connect(m_wastegate, &QComboBox::activated, this, [this] { OnWastegate(); });
  connect(m_solenoid, &QComboBox::activated, this, [this] { OnSolenoid(); });
  connect(m_method, &QComboBox::activated, this, [this] { OnMethod(); });
  connect(m_mode, &QComboBox::activated, this, [this] { OnMode(); });
  connect(m_speed, &QComboBox::activated, this, [this] { OnSpeedInput(); });
  connect(m_safetyOutput, &QComboBox::activated, this, [this] { OnSafetyOutput(); });
  connect(m_master, &CGDIPCheckbox::command, this, [this] { OnMaster(); });
  connect(m_launch, &CGDIPCheckbox::command, this, [this] { OnLaunch(); });
  connect(m_scrambleUp, &CGDIPCheckbox::command, this, [this] { OnScrambleUp(); });
  connect(m_scrambleDown, &CGDIPCheckbox::command, this, [this] { OnScrambleDown(); });
  connect(m_tpsMod, &CGDIPCheckbox::command, this, [this] { OnTpsMod(); });
  for (CNumericEdit* e : findChildren<CNumericEdit*>())
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
  FitPageToLayout();
}

CCfgBoostSetup::~CCfgBoostSetup() = default;

bool CCfgBoostSetup::OnInitDialog() {
  SetupDeclaredFields();
  m_launchTarget->SetDisplayFormat(LaunchFormat(ConstImage().I32(kControlMethod)));
  m_grid = new CGridCtrlFixedAxis(m_deadTimePlace);
  m_grid->CreateTable(m_deadTimePlace, QRect(QPoint(0, 0), m_deadTimePlace->size()), 2, kDeadTimePoints,
                      kDeadTimeGridId);
  m_grid->SetGridOwner(this);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
  LoadPage();
  return true;
}

// ---- loading ----

bool CCfgBoostSetup::CustomControlsShown() const { return !m_customFrame->isHidden(); }

void CCfgBoostSetup::ShowCustomControls(bool show) { m_customFrame->setVisible(show); }

void CCfgBoostSetup::ShowSpeedInput(bool enabled) {
  m_speedLabel->m_bEnabledLook = enabled;
  m_speedLabel->SetText(m_speedLabel->GetText());
  m_speed->setEnabled(enabled);
}

bool CCfgBoostSetup::RefreshLists() {
  orv::cfg::ImageRef boost = Image();
  const std::int32_t w = boost.I32(kWastegateType), s = boost.I32(kSolenoidConfig), m = boost.I32(kControlMethod);
  FillList(m_wastegate, WastegateItems(w, s, m), w);
  FillList(m_solenoid, SolenoidItems(w, s, m), s);
  FillList(m_method, MethodItems(w, s, m), m);
  return StoreDerivedFlags(boost);
}

void CCfgBoostSetup::FillSafetyOutputs() {
  m_safetyOutput->clear();
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  std::vector<IoItemHeader> outputs;
  doc->IoMgr().CollectIcfIo(outputs, false, true);
  for (const IoItemHeader& item : outputs)
    if (item.Enable() != 0) m_safetyOutput->addItem(orv::FromAnsi(orv::SafeName(item.Name())), item.SourceId());
}

void CCfgBoostSetup::WriteDeadTimeRow() {
  if (!m_grid) return;
  const orv::cfg::ImageView boost = ConstImage();
  for (int i = 0; i < kDeadTimePoints; ++i)
    m_grid->FormatCellText(0, i, "%.2f", static_cast<double>(boost.F32(kDeadTime + 4 * static_cast<std::size_t>(i))));
  m_grid->InvalidateGrid();
}

int CCfgBoostSetup::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  const orv::cfg::ImageView boost = ConstImage();
  ShowCustomControls(boost.I32(kSolenoidConfig) == kCustomSolenoid);
  const bool flagsChanged = RefreshLists();
  const std::int32_t mode = boost.I32(kOperatingMode);
  SelectDataOrNone(m_mode, mode);

  const auto [lo, hi] = boostpage::BoostTargetRange(doc);
  m_master->SetCheck(boost.I32(kMasterEnable) != 0);
  m_launch->SetCheck(boost.I32(kLaunchEnable) != 0);
  m_launchTarget->SetDisplayFormat(LaunchFormat(boost.I32(kControlMethod)));
  m_launchTarget->SetRange(lo, hi);
  m_scrambleUp->SetCheck(boost.I32(kScrambleUpEnable) != 0);
  m_scrambleUpAmount->SetRange(lo, hi);
  m_scrambleDown->SetCheck(boost.I32(kScrambleDownEnable) != 0);
  m_scrambleDownAmount->SetRange(lo, hi);

  FillBoostSpeedSourceCombo(m_speed);
  ShowSpeedInput(mode == kModeSpeed);
  SelectDataOrNone(m_speed, boost.I32(kSpeedSensor));

  m_tpsMod->SetCheck(boost.I32(kTpsModEnable) != 0);

  if (m_grid) {
    for (int i = 0; i < kDeadTimePoints; ++i)
      m_grid->FormatCellText(1, i, "%.1f V", static_cast<double>(DeadTimeVolts(i)));
    WriteDeadTimeRow();
  }

  for (std::size_t r = 0; r < kSafetyRules.size(); ++r) SelectDataOrNone(m_actions[r], boost.I32(kSafetyRules[r].action));
  LoadDeclaredFields();
  FillSafetyOutputs();
  SelectDataOrNone(m_safetyOutput, boost.I32(kSafetyOutput));

  // Flags that disagreed with the settings were rewritten: an automatic
  // change (nothing is written when they agreed).
  if (flagsChanged) CommitAutomaticChange();
  return 1;
}

int CCfgBoostSetup::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

// ---- lists ----

void CCfgBoostSetup::OnWastegate() {
  if (!GetDocument() || m_wastegate->currentIndex() < 0) return;
  Image().SetI32(kWastegateType, GetComboSelectedData(m_wastegate));
  RefreshLists();
  Commit();
}

void CCfgBoostSetup::OnSolenoid() {
  CConfigDoc* doc = GetDocument();
  if (!doc || m_solenoid->currentIndex() < 0) return;
  orv::cfg::ImageRef boost = Image();
  const std::int32_t s = GetComboSelectedData(m_solenoid);
  if (IsSingleSolenoid(s) && doc->IoMgr().IsIoItemInUse(Item(boost, kItemSolenoidDown))) {
    SelectDataOrNone(m_solenoid, boost.I32(kSolenoidConfig));
    return;
  }
  boost.SetI32(kSolenoidConfig, s);
  Item(boost, kItemSolenoidDown).SetEnable(ItemRule(boost, kItemSolenoidDown) ? 1 : 0);
  RefreshLists();
  ShowCustomControls(s == kCustomSolenoid);
  Commit();
}

void CCfgBoostSetup::OnMethod() {
  CConfigDoc* doc = GetDocument();
  if (!doc || m_method->currentIndex() < 0) return;
  const std::int32_t m = GetComboSelectedData(m_method);
  Image().SetI32(kControlMethod, m);
  m_launchTarget->SetDisplayFormat(LaunchFormat(m));
  const auto [lo, hi] = boostpage::BoostTargetRange(doc);
  m_launchTarget->SetRange(lo, hi);
  RefreshLists();
  Commit();
}

void CCfgBoostSetup::OnMode() {
  CConfigDoc* doc = GetDocument();
  if (!doc || m_mode->currentIndex() < 0) return;
  orv::cfg::ImageRef boost = Image();
  const std::int32_t old = boost.I32(kOperatingMode);
  const std::int32_t now = GetComboSelectedData(m_mode);
  if (now == old) return;
  const CIOMgr& io = doc->IoMgr();
  std::vector<int> leaving;
  // Every item the old mode used must be free before any enable word moves.
  const auto release = [&](int item) {
    if (io.IsIoItemInUse(Item(boost, item))) return false;
    leaving.push_back(item);
    return true;
  };
  bool refused = false;
  if (old == kModeGear || old == kModeRpm) {
    const std::size_t block = old == kModeGear ? kGearSetup : kRpmSetup;
    if (boost.I32(block + shift_setup::kRecognition) == kIndividualInput) refused = !release(kItemShiftInput);
    if (!refused && boost.I32(block + shift_setup::kManualReset) != 0) refused = !release(kItemManualReset);
  } else if (old == kModeManual) {
    refused = !release(kItemStageInput);
    if (!refused && boost.I32(kManualSetup + manual_setup::kStageReset) != 0) refused = !release(kItemManualReset);
  }
  if (refused) {
    SelectDataOrNone(m_mode, old);
    return;
  }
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
  ShowSpeedInput(now == kModeSpeed);
  Commit();
}

void CCfgBoostSetup::OnSpeedInput() {
  if (!GetDocument() || m_speed->currentIndex() < 0) return;
  Image().SetI32(kSpeedSensor, GetComboSelectedData(m_speed));
  Commit();
}

void CCfgBoostSetup::OnSafetyOutput() {
  if (!GetDocument() || m_safetyOutput->currentIndex() < 0) return;
  Image().SetI32(kSafetyOutput, GetComboSelectedData(m_safetyOutput));
  Commit();
}

void CCfgBoostSetup::OnAction(int rule) {
  if (!GetDocument() || rule < 0 || rule >= 7) return;
  QComboBox* list = m_actions[static_cast<std::size_t>(rule)];
  if (list->currentIndex() < 0) return;
  Image().SetI32(kSafetyRules[static_cast<std::size_t>(rule)].action, list->currentIndex());
  Commit();
}

// ---- check boxes ----

void CCfgBoostSetup::OnMaster() {
  if (GetDocument() && ApplyIoEnableCheck(*m_master, kMasterEnable, Item(Image(), kItemMasterEnable))) Commit();
}

void CCfgBoostSetup::OnLaunch() {
  if (CConfigDoc* doc = GetDocument();
      doc && boostpage::ApplyLaunchCheck(*doc, *m_launch, kLaunchEnable, kBuilderSetup + builder::kLaunch))
    Commit();
}

void CCfgBoostSetup::OnScrambleUp() {
  if (GetDocument() && ApplyIoEnableCheck(*m_scrambleUp, kScrambleUpEnable, Item(Image(), kItemScrambleUp)))
    Commit();
}

void CCfgBoostSetup::OnScrambleDown() {
  if (GetDocument() && ApplyIoEnableCheck(*m_scrambleDown, kScrambleDownEnable, Item(Image(), kItemScrambleDown)))
    Commit();
}

void CCfgBoostSetup::OnTpsMod() {
  if (!GetDocument()) return;
  Image().SetI32(kTpsModEnable, m_tpsMod->GetCheck() ? 1 : 0);
  Commit();
}

// ---- numeric fields ----

void CCfgBoostSetup::OnNumericChanged(int controlId, double value) {
  CommitDeclaredField(controlId, value, controlId == kFrequencyId);
}

// ---- dead-time grid ----

long CCfgBoostSetup::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kDeadTimeGridId || !m_grid || !GetDocument()) return 0;
  OnValueRowEvent(info, kDeadTimePoints, [this](int column) {
    if (IsCaptureOf(kDeadTimeGridId)) SaveUndoState(kDeadTimeGridId);
    const float v = typedvalue::ReadClamped(m_grid->GetCellText(0, column), 0.0, kDeadTimeMax);
    m_grid->FormatCellText(0, column, "%.2f", static_cast<double>(v));
    Image().SetF32(kDeadTime + 4 * static_cast<std::size_t>(column), v);
  });
  return 0;
}

void CCfgBoostSetup::SaveUndoState(int controlId) {
  if (UndoStackOf(controlId) < 0 || !GetDocument()) return;
  const orv::cfg::ImageView boost = ConstImage();
  UndoSnapshot snapshot;
  for (int i = 0; i < kDeadTimePoints; ++i)
    snapshot.words[static_cast<std::size_t>(i)] = boost.U32(kDeadTime + 4 * static_cast<std::size_t>(i));
  PushUndoSnapshot(0, snapshot);
}

void CCfgBoostSetup::UndoLast(int controlId) {
  UndoSnapshot snapshot;
  if (UndoStackOf(controlId) < 0 || !GetDocument() || !PopUndoSnapshot(0, snapshot)) return;
  orv::cfg::ImageRef boost = Image();
  for (int i = 0; i < kDeadTimePoints; ++i)
    boost.SetU32(kDeadTime + 4 * static_cast<std::size_t>(i), snapshot.words[static_cast<std::size_t>(i)]);
  WriteDeadTimeRow();
  Commit();
}
