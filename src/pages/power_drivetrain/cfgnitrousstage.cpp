#include "pages/power_drivetrain/cfgnitrousstage.h"

#include <QCursor>
#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace nitrous_icf;
using namespace nitrous_stage;

namespace {

constexpr int kNitrousCommand = CCfgToolbar::kFirstIcfCommand + IcfSlotNitrous;
constexpr int kParametersPage = 1080;
constexpr int kRetardPlace = 1120;
constexpr int kProgressivePlace = 1122;
constexpr int kProgressiveAxisPlace = 1123;
constexpr int kAddedFuelPlace = 1124;

// Geometry: one column of group frames on a page that scrolls a little when
// every group shows.
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 850;
constexpr int kFrameX = 10;
constexpr int kFrameWidth = 1004;
constexpr int kCurveX = 220;
constexpr int kCurveWidth = 780;
constexpr int kRowHeight = 24;
// The added-fuel group relative to its frame's top.
constexpr int kAddedFuelHeight = 194;
constexpr int kAddedFuelGraphTop = 22;
constexpr int kAddedFuelGraphHeight = 134;
constexpr int kAddedFuelRowTop = 162;
constexpr int kGroupGap = 6;

constexpr HelpAnchor kAnchors[] = {
    {900, "#TimingRetardTable"},          {901, "#TimingRetardTable"},
    {1003, "#TimingRetardTable"},         {1005, "#TimingRetardTable"},
    {902, "#ProgressiveControlGraph"},    {903, "#ProgressiveControlGraph"},
    {907, "#ProgressiveControlGraph"},    {904, "#AddedFuel"},
    {908, "#AddedFuel"},                  {1007, "#AddedFuel"},
    {1419, "#AddedFuel"},                 {1377, "#Setup"},
    {1378, "#SetupActivate"},             {1379, "#SetupPauseEnabled"},
    {1380, "#TimingRetard"},              {1381, "#SetupRPMTrigger"},
    {1395, "#SetupRPMTrigger"},           {1382, "#SetupRPMCutoff"},
    {1394, "#SetupRPMCutoff"},            {1383, "#SetupMAPCutoff"},
    {3389, "#SetupMAPCutoff"},            {1384, "#SetupInputs"},
    {1385, "#SetupInputs"},               {1386, "#SetupInputs"},
    {1387, "#SetupInputs"},               {1388, "#SetupInputs"},
    {1389, "#SetupInputs"},               {1390, "#SetupInputs"},
    {1391, "#SetupInputs"},               {1392, "#SetupInputs"},
    {1525, "#SetupInputs"},               {4174, "#SetupInputs"},
    {4175, "#SetupInputs"},               {1396, "#TimingRetardFixedTiming"},
    {1397, "#TimingRetardFixedTiming"},   {1398, "#TimingRetardUnits"},
    {1400, "#TimingRetardUnits"},         {1399, "#ClosedLoop"},
    {1401, "#ClosedLoopDisable"},         {1402, "#ClosedLoopRun"},
    {1403, "#ProgressiveControl"},        {1404, "#ProgressiveControlStrategy"},
    {1406, "#ProgressiveControlStrategy"}, {1405, "#ProgressiveControlFreq"},
    {1407, "#ProgressiveControlFreq"},    {1623, "#TimingRetardViewGraph"},
    {1626, "#ClosedLoopTargetAFR"},       {1627, "#ClosedLoopTargetAFR"},
    {1632, "#SetupDisable"},              {1899, "#SetupNitrousType"},
    {1900, "#SetupNitrousType"},          {1901, "#SetupDelay"},
    {1902, "#SetupDelay"},
};

// The check boxes and the stage word each one keeps.
struct CheckField {
  int id;
  const char* text;
  std::size_t field;
};
constexpr CheckField kChecks[] = {
    {CCfgNitrousStage::kDisableId, "Disable", stage::kDisable},
    {CCfgNitrousStage::kPauseId, "Pause Enabled", stage::kPause},
    {CCfgNitrousStage::kBoostCutoffId, "Boost Cutoff", stage::kBoostCutoffOn},
    {CCfgNitrousStage::kFixedTimingId, "Enable Fixed Timing", stage::kFixedTimingOn},
    {CCfgNitrousStage::kClosedLoopOffId, "Disable Closed Loop", stage::kClosedLoopOff},
    {CCfgNitrousStage::kNewTargetId, "Run Closed Loop  to New Target A/F Ratio", stage::kNewTargetOn},
};

// The numeric fields, at offsets in the stage's record. The boost cutoff
// takes the MAP sensor's range at each load.
using Page = CCfgNitrousStage;
constexpr PageField kStageFields[] = {
    {Page::kDelayId, stage::kDelay, 0, 99.99f, 0.01f, "%.2f sec"},
    {Page::kRpmTriggerId, stage::kRpmTrigger, 0, config::kRpmMax, 1, "%.0f RPM"},
    {Page::kRpmCutoffId, stage::kRpmCutoff, 0, config::kRpmMax, 1, "%.0f RPM"},
    {Page::kBoostCutoffValueId, stage::kBoostCutoffValue, 0, 0, 0.1f, "%.1f psi"},
    {Page::kReactivationId, stage::kReactivationTime, 0, 99, 0.01f, "%.2f sec"},
    {Page::kFixedTimingValueId, stage::kFixedTiming, -10, 40, 1, "%.1f\xB0"},
    {Page::kTargetAfrId, stage::kTargetAfr, 2, 20, 0.1f, "%.1f AFR"},
    {Page::kFrequencyId, stage::kFrequency, 10, 999, 1, "%.0f Hz"},
};

// A painted label drawn enabled or greyed.
void SetLook(CGDIPGlowLabel* label, bool enabled) {
  if (!label) return;
  label->m_bEnabledLook = enabled;
  label->SetText(label->GetText());
}

template <class T>
T* Find(const QWidget* page, int id) {
  return orv::FindControl<T>(const_cast<QWidget*>(page), id);
}

void SetGroupVisible(const std::vector<QWidget*>& group, bool visible) {
  for (QWidget* w : group) w->setVisible(visible);
}

void Show(QWidget* w, bool visible) {
  if (w) w->setVisible(visible);
}

void Enable(QWidget* w, bool enabled) {
  if (w) w->setEnabled(enabled);
}

}  // namespace

CCfgNitrousStage::CCfgNitrousStage(QWidget* parent) : CNitrousStageBase(kDialogId, kFirstPageId, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_stage.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_stage.htm", kAnchors);
  DeclareUndoStack(0, {kRetardGridId, kRetardAxisGridId});
  DeclareUndoStack(2, {kProgressiveGridId, kProgressiveGraphId});
  DeclareUndoStack(3, {kProgressiveAxisGridId});
  DeclareUndoStack(4, {kAddedFuelGridId, kAddedFuelGraphId});
  resize(kPageWidth, kPageHeight);
  m_background = new CBGFrame(this);
  orv::SetControlId(m_background, kBackgroundId);
  m_background->setGeometry(0, 0, kPageWidth, kPageHeight);

  const auto label = [this](int id, const char* text, int x, int y, int w, int align = 2) {
    CGDIPGlowLabel* l = MakeLabel(id, text, align);
    l->setGeometry(x, y, w, 22);
    return l;
  };
  const auto check = [this](int id, int x, int y, int w) {
    const char* text = "Activate";
    for (const CheckField& c : kChecks)
      if (c.id == id) text = c.text;
    CGDIPCheckbox* box = MakeCheck(id, text);
    box->setGeometry(x, y, w, 22);
    return box;
  };
  const auto numeric = [this](int id, int x, int y) {
    CNumericEdit* e = MakeNumeric(id);
    e->setGeometry(x, y, 130, 28);
    return e;
  };
  const auto combo = [this](int id, int x, int y, int w) {
    CComboBoxNoScroll* c = MakeCombo(id);
    c->setGeometry(x, y, w, kRowHeight);
    return c;
  };
  const auto frame = [this](int id, const char* caption, int y, int h) {
    CGDIPFrame* f = MakeGroup(id, caption);
    f->setGeometry(kFrameX, y, kFrameWidth, h);
    return f;
  };

  // ---- setup ----
  m_setupFrame = frame(kSetupFrameId, "", 10, 180);
  m_activate = check(kActivateId, 24, 36, 150);
  auto& setup = m_setupGroup;
  setup = {check(kDisableId, 24, 64, 150), check(kPauseId, 24, 92, 150), check(kBoostCutoffId, 24, 120, 150),
           numeric(kBoostCutoffValueId, 24, 148)};
  setup.push_back(label(kTypeLabelId, "Nitrous Type", 180, 36, 110));
  m_type = combo(kTypeId, 295, 34, 240);
  setup.push_back(m_type);
  setup.push_back(label(kDelayLabelId, "Delay", 180, 67, 110));
  setup.push_back(numeric(kDelayId, 295, 64));
  setup.push_back(label(kRpmTriggerLabelId, "RPM Trigger", 180, 99, 110));
  setup.push_back(numeric(kRpmTriggerId, 295, 96));
  setup.push_back(label(kRpmCutoffLabelId, "RPM Cutoff", 180, 131, 110));
  setup.push_back(numeric(kRpmCutoffId, 295, 128));
  CGDIPFrame* inputs = MakeGroup(kInputsFrameId, "INPUTS");
  inputs->setGeometry(550, 24, 450, 158);
  setup.push_back(inputs);
  static const char* const kWill[3] = {"Input 1 Will", "Input 2 Will", "Input 3 Will"};
  for (int k = 0; k < 3; ++k) {
    const int y = 50 + 30 * k;
    setup.push_back(label(kInputLabelIds[k], kWill[k], 556, y, 104));
    m_inputs[std::size_t(k)] = combo(kInputIds[k], 665, y - 1, 200);
    setup.push_back(m_inputs[std::size_t(k)]);
    setup.push_back(label(kInputTailIds[k], "This Stage", 872, y, 110, 0));
  }
  setup.push_back(label(kReactivationLabelId, "Reactivation Time", 556, 144, 174));
  setup.push_back(numeric(kReactivationId, 735, 141));

  // ---- timing retard ----
  // The controls in one line over the table, which takes the frame's width
  // so that the RPM scale's five digits fit.
  m_retardFrame = frame(kRetardFrameId, "TIMING RETARD", 196, 146);
  m_units = combo(kUnitsId, 500, 222, 100);
  m_viewGraph = new CGDIPCfgButton(this, QStringLiteral("View Graph"));
  orv::SetControlId(m_viewGraph, kViewGraphId);
  m_viewGraph->setGeometry(620, 223, 110, 22);
  m_retardTitle = label(kRetardTitleId, "", 24, 252, 976, 1);
  m_retardAxisLabel = label(kRetardAxisLabelId, "", 24, 318, 976, 1);
  m_retardGroup = {m_retardFrame,
                   check(kFixedTimingId, 24, 224, 170),
                   numeric(kFixedTimingValueId, 200, 221),
                   label(kUnitsLabelId, "Retard X Axis Units", 340, 224, 155),
                   m_units,
                   m_viewGraph,
                   m_retardTitle,
                   m_retardAxisLabel};
  SetPlaceholderRect(kRetardPlace, QRect(24, 274, 976, 44));

  // ---- closed loop ----
  m_closedLoopFrame = frame(kClosedLoopFrameId, "CLOSED LOOP SETTINGS", 348, 62);
  m_closedLoopGroup = {m_closedLoopFrame, check(kClosedLoopOffId, 24, 376, 180), check(kNewTargetId, 214, 376, 330),
                       label(kTargetAfrLabelId, "Target Air/Fuel Ratio", 550, 376, 180),
                       numeric(kTargetAfrId, 735, 373)};

  // ---- progressive control ----
  m_progressiveFrame = frame(kProgressiveFrameId, "PROGRESSIVE CONTROL", 416, 216);
  m_strategy = combo(kStrategyId, 24, 466, 170);
  m_progressiveGraph = new CGDIPGraph(this);
  m_progressiveGraph->SetControlId(kProgressiveGraphId);
  orv::SetControlId(m_progressiveGraph, kProgressiveGraphId);
  m_progressiveGraph->setGeometry(kCurveX, 438, kCurveWidth, 132);
  m_progressiveGroup = {m_progressiveFrame, label(kStrategyLabelId, "Strategy Type", 24, 444, 170, 0), m_strategy,
                        label(kFrequencyLabelId, "Frequency", 24, 500, 170, 0), numeric(kFrequencyId, 24, 522),
                        m_progressiveGraph};
  SetPlaceholderRect(kProgressivePlace, QRect(kCurveX, 574, kCurveWidth, kRowHeight));
  SetPlaceholderRect(kProgressiveAxisPlace, QRect(kCurveX, 602, kCurveWidth, kRowHeight));

  // ---- added fuel (placed under the closed-loop or progressive group) ----
  m_addedFuelFrame = frame(kAddedFuelFrameId, "ADDED FUEL ENRICHMENT", 637, kAddedFuelHeight);
  m_addedFuelGraph = new CGDIPGraph(this);
  m_addedFuelGraph->SetControlId(kAddedFuelGraphId);
  orv::SetControlId(m_addedFuelGraph, kAddedFuelGraphId);
  m_addedFuelGroup = {m_addedFuelFrame, m_addedFuelGraph};

  // ---- notifications ----
  connect(m_activate, &CGDIPCheckbox::command, this, [this] { OnActivate(); });
  for (const CheckField& c : kChecks)
    connect(Find<CGDIPCheckbox>(this, c.id), &CGDIPCheckbox::command, this, [this, id = c.id] { OnCheck(id); });
  for (CComboBoxNoScroll* list : {m_type, m_inputs[0], m_inputs[1], m_inputs[2], m_units, m_strategy})
    connect(list, &QComboBox::activated, this, [this, id = orv::ControlId(list)] { OnList(id); });
  for (const PageField& f : kStageFields)
    connect(Find<CNumericEdit>(this, f.id), &CNumericEdit::nenChanged, this,
            [this](int id, double v) { CommitDeclaredField(id, v); });
  for (CGDIPGraph* g : {m_progressiveGraph, m_addedFuelGraph})
    connect(g, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  connect(m_viewGraph, &QAbstractButton::clicked, this, [this] { OnViewGraph(); });
  m_background->lower();
}

CCfgNitrousStage::~CCfgNitrousStage() = default;

bool CCfgNitrousStage::OnInitDialog() {
  SettleStage();
  const int n = StageIndex() + 1;
  m_setupFrame->SetText(orv::FromAnsi(orv::FormatC("STAGE %i SETUP", n)));
  DeclareFields(IcfType::Nitrous, kStageFields, m_nViewId);
  SetupDeclaredFields();
  SetFieldRecord(StageOffset(), stage::kSize);
  // Whole degrees are typed with a decimal all the same.
  Find<CNumericEdit>(this, kFixedTimingValueId)->SetEditFormat("%.1f");
  const CConfigDoc* doc = GetDocument();
  Find<CNumericEdit>(this, kBoostCutoffValueId)
      ->SetRange(doc ? doc->GetMapSensorMinPsig() : 0.0f, doc ? doc->GetMapSensorMaxPsig() : 0.0f);
  for (const char* t : kNitrousTypeTexts) m_type->addItem(QString::fromLatin1(t), m_type->count());
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < (k == 2 ? 6 : 5); ++a)
      m_inputs[std::size_t(k)]->addItem(QString::fromLatin1(kStageInputActionTexts[std::size_t(a)]), a);
  for (int u = 0; u < 2; ++u) m_units->addItem(QString::fromLatin1(kRetardAxisTexts[std::size_t(u)]), u);
  m_retardTitle->SetText(QStringLiteral("Timing Retard"));
  m_viewGraph->update();
  for (CGDIPGraph* g : {m_progressiveGraph, m_addedFuelGraph}) {
    g->EnablePointTips();
    g->SetTitle(std::string());
  }
  for (int stack = 0; stack < kUndoStackCount; ++stack) ClearUndo(stack);
  m_progressiveRow = new CGridCtrl3D(this);
  m_progressiveRow->CreateRow16(this, PlaceholderRect(kProgressivePlace), kProgressiveGridId);
  m_progressiveAxis = new CGridCtrl3D(this);
  m_progressiveAxis->CreateRow(this, PlaceholderRect(kProgressiveAxisPlace), kPoints, kProgressiveAxisGridId, 14);
  m_addedFuelRow = new CGridCtrl3D(this);
  m_addedFuelRow->CreateRow16(this, QRect(kCurveX, 0, kCurveWidth, kRowHeight), kAddedFuelGridId);
  for (CGridCtrl3D* g : {m_progressiveRow.data(), m_progressiveAxis.data(), m_addedFuelRow.data()})
    g->SetGridOwner(this);
  LoadPage();
  return true;
}

int CCfgNitrousStage::TransferPage(int retrieve) {
  const ImageRange r = StageRange(StageIndex());
  QueueIcfRange(IcfType::Nitrous, retrieve, r.offset, r.length);
  QueueIcfRange(IcfType::Nitrous, retrieve, kIoRange.offset, kIoRange.length);
  return 1;
}

// ---- small readers ----

bool CCfgNitrousStage::IsOneBar() const {
  const CConfigDoc* doc = GetDocument();
  return doc && doc->IsOneBarMapSensor();
}

std::int32_t CCfgNitrousStage::Word(std::size_t field) const { return ConstImage().I32(StageOffset() + field); }

void CCfgNitrousStage::SetWord(std::size_t field, std::int32_t value) { Image().SetI32(StageOffset() + field, value); }

bool CCfgNitrousStage::IsRpmUnits() const { return Word(stage::kRetardUnits) == kRetardRpm; }

CGridCtrlORVX* CCfgNitrousStage::RetardGrid() const {
  if (m_retardTable) return m_retardTable.data();
  return m_retardRow.data();
}

QWidget* CCfgNitrousStage::Background() const { return m_background; }

CGDIPFrame* CCfgNitrousStage::Frame(int id) const { return Find<CGDIPFrame>(this, id); }

// ---- loading ----

int CCfgNitrousStage::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView n = ConstImage();
  const std::size_t S = StageOffset();
  m_activate->SetCheck(n.I32(S + stage::kActivate) != 0);
  ShowGroups();
  for (const CheckField& c : kChecks) Find<CGDIPCheckbox>(this, c.id)->SetCheck(n.I32(S + c.field) != 0);
  const CConfigDoc* doc = GetDocument();
  Find<CNumericEdit>(this, kBoostCutoffValueId)->SetRange(doc->GetMapSensorMinPsig(), doc->GetMapSensorMaxPsig());
  // A one-bar sensor gives no boost to cut off at: the flag is cleared, as
  // an automatic change, only when it is set.
  bool corrected = false;
  if (IsOneBar() && Word(stage::kBoostCutoffOn) != 0) {
    SetWord(stage::kBoostCutoffOn, 0);
    Find<CGDIPCheckbox>(this, kBoostCutoffId)->SetCheck(false);
    corrected = true;
  }
  SelectDataOrNone(m_type, Word(stage::kType));
  for (int k = 0; k < 3; ++k) SelectDataOrNone(m_inputs[std::size_t(k)], Word(stage::InputAction(k)));
  SelectDataOrNone(m_units, Word(stage::kRetardUnits));
  RebuildRetardGrids();
  RefillStrategyList();
  LoadDeclaredFields();
  ApplyEnables();
  MarkLogCursor();
  if (corrected) CommitStage();
  return 1;
}

void CCfgNitrousStage::RefillStrategyList() {
  m_strategy->clear();
  for (int i = 0; i < StrategyCount(IsOneBar()); ++i)
    m_strategy->addItem(QString::fromLatin1(kStrategyTexts[std::size_t(i)]), i);
  SelectDataOrNone(m_strategy, Word(stage::kStrategy));
}

void CCfgNitrousStage::ShowGroups() {
  const Groups groups = GroupsFor(Word(stage::kActivate), Word(stage::kType));
  SetGroupVisible(m_setupGroup, groups.setup);
  SetGroupVisible(m_retardGroup, groups.retard);
  for (QWidget* g : {static_cast<QWidget*>(m_retardRow.data()), static_cast<QWidget*>(m_retardTable.data()),
                     static_cast<QWidget*>(m_retardAxis.data())})
    Show(g, groups.retard);
  SetGroupVisible(m_closedLoopGroup, groups.closedLoop);
  SetGroupVisible(m_progressiveGroup, groups.progressive);
  Show(m_progressiveRow, groups.progressive);
  Show(m_progressiveAxis, groups.progressive && Word(stage::kStrategy) == kTimeBased);
  SetGroupVisible(m_addedFuelGroup, groups.addedFuel);
  Show(m_addedFuelRow, groups.addedFuel);
  if (groups.progressive) FillProgressive();
  if (groups.addedFuel) {
    PlaceAddedFuel(AddedFuelBelowProgressive(groups));
    FillAddedFuel();
  }
  QWidget* last = m_setupFrame;
  switch (LastFrameOf(groups)) {
    case LastFrame::Setup: last = m_setupFrame; break;
    case LastFrame::ClosedLoop: last = m_closedLoopFrame; break;
    case LastFrame::Progressive: last = m_progressiveFrame; break;
    case LastFrame::AddedFuel: last = m_addedFuelFrame; break;
  }
  FitFrameToControl(m_background, last);
}

void CCfgNitrousStage::PlaceAddedFuel(bool belowProgressive) {
  const QWidget* above = belowProgressive ? m_progressiveFrame : m_closedLoopFrame;
  const int top = above->geometry().bottom() + kGroupGap;
  m_addedFuelFrame->setGeometry(kFrameX, top, kFrameWidth, kAddedFuelHeight);
  m_addedFuelGraph->setGeometry(kCurveX, top + kAddedFuelGraphTop, kCurveWidth, kAddedFuelGraphHeight);
  SetPlaceholderRect(kAddedFuelPlace, QRect(kCurveX, top + kAddedFuelRowTop, kCurveWidth, kRowHeight));
  if (m_addedFuelRow) m_addedFuelRow->move(kCurveX, top + kAddedFuelRowTop);
}

void CCfgNitrousStage::ApplyEnables() {
  const Enables e = EnablesFor(ConstImage(), StageIndex(), IsOneBar());
  Enable(Find<QWidget>(this, kPauseId), e.setup);
  for (int id : {kDelayId, kRpmTriggerId, kRpmCutoffId, kFrequencyId}) Find<CNumericEdit>(this, id)->Enable(e.setup);
  Enable(m_type, e.setup);
  Enable(m_strategy, e.setup);
  for (int id : {kDelayLabelId, kRpmTriggerLabelId, kRpmCutoffLabelId, kTypeLabelId, kStrategyLabelId, kFrequencyLabelId})
    SetLook(Find<CGDIPGlowLabel>(this, id), e.setup);
  for (QWidget* w : std::initializer_list<QWidget*>{m_progressiveGraph, m_addedFuelGraph, m_progressiveRow.data(),
                                                    m_progressiveAxis.data(), m_addedFuelRow.data()})
    Enable(w, e.setup);
  Enable(Find<QWidget>(this, kBoostCutoffId), e.boostCutoffBox);
  Find<CNumericEdit>(this, kBoostCutoffValueId)->Enable(e.boostCutoffValue);
  for (int k = 0; k < 3; ++k) {
    const bool on = e.inputRows[std::size_t(k)];
    Enable(m_inputs[std::size_t(k)], on);
    SetLook(Find<CGDIPGlowLabel>(this, kInputLabelIds[k]), on);
    SetLook(Find<CGDIPGlowLabel>(this, kInputTailIds[k]), on);
  }
  SetLook(Find<CGDIPGlowLabel>(this, kReactivationLabelId), e.reactivation);
  Find<CNumericEdit>(this, kReactivationId)->Enable(e.reactivation);
  Enable(Find<QWidget>(this, kFixedTimingId), e.fixedTimingBox);
  Find<CNumericEdit>(this, kFixedTimingValueId)->Enable(e.fixedTimingValue);
  for (QWidget* w : std::initializer_list<QWidget*>{m_units, m_viewGraph, m_retardRow.data(), m_retardTable.data(),
                                                    m_retardAxis.data()})
    Enable(w, e.retardCurve);
  for (CGDIPGlowLabel* l : {Find<CGDIPGlowLabel>(this, kUnitsLabelId), m_retardTitle, m_retardAxisLabel})
    SetLook(l, e.retardCurve);
  Enable(Find<QWidget>(this, kClosedLoopOffId), e.closedLoopBox);
  Enable(Find<QWidget>(this, kNewTargetId), e.runClosedLoop);
  Find<CNumericEdit>(this, kTargetAfrId)->Enable(e.targetAfr);
  SetLook(Find<CGDIPGlowLabel>(this, kTargetAfrLabelId), e.targetAfr);
}

// ---- retard grids ----

void CCfgNitrousStage::DropRetardGrids() {
  // A grid may be the sender of the notification that replaced it: it
  // hears nothing more and goes once control is back in the event loop.
  for (CGridCtrlORVX* g : {static_cast<CGridCtrlORVX*>(m_retardRow.data()),
                           static_cast<CGridCtrlORVX*>(m_retardTable.data()),
                           static_cast<CGridCtrlORVX*>(m_retardAxis.data())}) {
    if (!g) continue;
    g->SetGridOwner(nullptr);
    g->hide();
    g->deleteLater();
  }
  m_retardRow = nullptr;
  m_retardTable = nullptr;
  m_retardAxis = nullptr;
}

void CCfgNitrousStage::RebuildRetardGrids() {
  DropRetardGrids();
  ClearUndo(0);
  const QRect place = PlaceholderRect(kRetardPlace);
  if (IsRpmUnits()) {
    m_retardTable = new CGridCtrlFixedAxis(this);
    m_retardTable->CreateTable(this, place, 2, kPoints, kRetardGridId);
    m_retardTable->SetGridOwner(this);
  } else {
    const int half = place.height() / 2;
    m_retardRow = new CGridCtrl3D(this);
    m_retardRow->CreateRow16(this, QRect(place.x(), place.y(), place.width(), half), kRetardGridId);
    m_retardRow->SetGridOwner(this);
    m_retardAxis = new CGridCtrl3D(this);
    m_retardAxis->CreateRow(this, QRect(place.x(), place.y() + half, place.width(), place.height() - half), kPoints,
                            kRetardAxisGridId, 14);
    m_retardAxis->SetGridOwner(this);
  }
  const bool shown = GroupsFor(Word(stage::kActivate), Word(stage::kType)).retard;
  for (QWidget* g : {static_cast<QWidget*>(m_retardRow.data()), static_cast<QWidget*>(m_retardTable.data()),
                     static_cast<QWidget*>(m_retardAxis.data())})
    Show(g, shown);
  m_retardAxisLabel->SetText(IsRpmUnits() ? QStringLiteral("RPM") : QStringLiteral("Time (sec)"));
  FillRetardGrids();
}

void CCfgNitrousStage::FillRetardGrids() {
  const std::size_t S = StageOffset();
  if (m_retardTable) {
    WriteRow(m_retardTable, 0, S + stage::kRetardCurve, "%.1f");
    WriteRow(m_retardTable, 1, config::kRpmScale, "%.0f");
  }
  WriteRow(m_retardRow, 0, S + stage::kRetardCurve, "%.1f");
  WriteRow(m_retardAxis, 0, S + stage::kRetardTimeAxis, "%.2f");
}

// ---- progressive and added fuel ----

void CCfgNitrousStage::SetProgressiveXAxis() {
  const orv::cfg::ImageView n = ConstImage();
  const std::int32_t strategy = Word(stage::kStrategy);
  if (strategy == kRpmBased) {
    const std::array<float, kPoints> x = Floats(n, config::kRpmScale);
    m_progressiveGraph->SetXAxis("Engine", "RPM", "%.0f", "%.0f", 0, config::kRpmMax, true, true, x.data());
  } else if (strategy == kBoostBased) {
    const CConfigDoc* doc = GetDocument();
    const std::array<float, kPoints> x = Floats(n, config::kBoostScale);
    m_progressiveGraph->SetXAxis("Boost", "psig", "%.0f", "%.0f", doc->GetMapSensorMinPsig(),
                                 doc->GetMapSensorMaxPsig(), true, true, x.data());
  } else {
    const std::array<float, kPoints> x = StageFloats(stage::kProgressiveTimeAxis);
    m_progressiveGraph->SetXAxis("Time", "sec", "%.2f", "%.2f", 0, kTimeAxisMax, true, true, x.data());
  }
  const bool time = strategy == kTimeBased;
  Show(m_progressiveAxis, time && m_progressiveGraph->isVisibleTo(this));
  if (time) WriteRow(m_progressiveAxis, 0, StageOffset() + stage::kProgressiveTimeAxis, "%.2f");
}

void CCfgNitrousStage::FillProgressive() {
  m_progressiveGraph->SetYAxis("Percent", "%", "%.0f", "%.0f", 0, kPercentMax, true, true, false, 1);
  SetProgressiveXAxis();
  const std::array<float, kPoints> v = StageFloats(stage::kProgressiveCurve);
  m_progressiveGraph->SetYValues(v.data(), true, true);
  WriteRow(m_progressiveRow, 0, StageOffset() + stage::kProgressiveCurve, "%.0f");
}

void CCfgNitrousStage::FillAddedFuel() {
  if (Word(stage::kType) == kDryProgressive) {
    m_addedFuelGraph->SetXAxis("Solenoid Duty Cycle", "%", "%.0f", "%.0f", 0, kPercentMax, true, true, nullptr);
  } else {
    const std::array<float, kPoints> x = Floats(ConstImage(), config::kRpmScale);
    m_addedFuelGraph->SetXAxis("Engine", "RPM", "%.0f", "%.0f", 0, config::kRpmMax, true, true, x.data());
  }
  m_addedFuelGraph->SetYAxis("Added Fuel", "lbs/hr", "%.0f", "%.0f", 0, kAddedFuelMax, true, true, false, 1);
  const std::array<float, kPoints> v = StageFloats(stage::kAddedFuel);
  m_addedFuelGraph->SetYValues(v.data(), true, true);
  WriteRow(m_addedFuelRow, 0, StageOffset() + stage::kAddedFuel, "%.0f");
  for (int i = 0; i < kPoints; ++i) ColourAddedFuelCell(i);
}

void CCfgNitrousStage::ColourAddedFuelCell(int column) {
  const CConfigDoc* doc = GetDocument();
  if (!m_addedFuelRow || !doc) return;
  const float cell = ConstImage().F32(StageOffset() + stage::kAddedFuel + 4 * std::size_t(column));
  m_addedFuelRow->SetCellBackColor(0, column, AddedFuelColour(doc->GetTotalInjectorFlow(), doc->GetBaseFuelMax(), cell));
  m_addedFuelRow->InvalidateGrid();
}

// ---- marks ----

template <class ValueOf>
void CCfgNitrousStage::PlaceMarks(const ValueOf& value) {
  const orv::cfg::ImageView n = ConstImage();
  const int s = StageIndex();
  const std::optional<Mark> retard = RetardMark(n, s, true);
  const std::optional<float> rpm = retard ? value(retard->channel) : std::nullopt;
  if (m_retardTable && rpm)
    m_retardTable->SetTracePointRows(*rpm, 0.0f, nullptr);
  else if (CGridCtrlORVX* g = RetardGrid())
    g->HideTracePoint();

  struct Curve {
    std::optional<Mark> mark;
    CGDIPGraph* graph;
    CGridCtrl3D* row;
  };
  const Curve curves[] = {{ProgressiveMark(n, s), m_progressiveGraph, m_progressiveRow.data()},
                          {AddedFuelMark(n, s), m_addedFuelGraph, m_addedFuelRow.data()}};
  for (const Curve& c : curves) {
    const std::optional<float> x = c.mark ? value(c.mark->channel) : std::nullopt;
    if (!x) {
      c.graph->HideLiveValue();
      if (c.row) c.row->HideTracePoint();
      continue;
    }
    c.graph->SetLiveValue(*x);
    if (c.row) c.row->SetTracePoint(*x, 0.0f, c.mark->axis.data(), nullptr, kPoints);
  }
}

void CCfgNitrousStage::ShowLiveMarks() {
  if (!GetDocument()) return;
  PlaceMarks([this](int channel) { return LiveValue(channel); });
}

void CCfgNitrousStage::MarkLogCursor() {
  if (!LogCursorSet()) return;
  PlaceMarks([this](int channel) { return LoggedValue(channel); });
}

void CCfgNitrousStage::HideMarks() {
  m_progressiveGraph->HideLiveValue();
  m_addedFuelGraph->HideLiveValue();
  for (CGridCtrlORVX* g : {static_cast<CGridCtrlORVX*>(m_addedFuelRow.data()),
                           static_cast<CGridCtrlORVX*>(m_progressiveRow.data()), RetardGrid()})
    if (g) g->HideTracePoint();
}

int CCfgNitrousStage::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintLogCursor: MarkLogCursor(); return 1;
    case cfgpage::kHintOffline: HideMarks(); return 1;
    case cfgpage::kHintLiveFrameShown: ShowLiveMarks(); return 1;
    default:
      if (!IsRetrieveHint(hint)) return 0;
      LoadPage();
      return 1;
  }
}

// ---- edits ----

void CCfgNitrousStage::OnActivate() {
  if (!GetDocument()) return;
  if (!ApplyIoEnableCheck(*m_activate, StageOffset() + stage::kActivate, Item(Image(), kItemStage1Out + StageIndex())))
    return;
  ShowGroups();
  ApplyEnables();
  CommitStage();
}

void CCfgNitrousStage::OnCheck(int controlId) {
  if (!GetDocument()) return;
  for (const CheckField& c : kChecks) {
    if (c.id != controlId) continue;
    SetWord(c.field, Find<CGDIPCheckbox>(this, c.id)->GetCheck() != 0 ? 1 : 0);
    ApplyEnables();
    CommitStage();
    return;
  }
}

void CCfgNitrousStage::OnList(int controlId) {
  auto* list = Find<QComboBox>(this, controlId);
  if (!GetDocument() || !list || list->currentIndex() < 0) return;
  const std::int32_t value = list->currentData().toInt();
  switch (controlId) {
    case kTypeId:
      SetWord(stage::kType, value);
      ShowGroups();
      ApplyEnables();
      MarkLogCursor();
      ClearUndo(2);
      ClearUndo(3);
      break;
    case kUnitsId:
      SetWord(stage::kRetardUnits, value);
      RebuildRetardGrids();
      ApplyEnables();
      MarkLogCursor();
      break;
    case kStrategyId:
      SetWord(stage::kStrategy, value);
      SetProgressiveXAxis();
      m_progressiveGraph->Rebuild();
      break;
    default: {
      int k = 0;
      while (k < 3 && kInputIds[k] != controlId) ++k;
      if (k == 3) return;
      SetWord(stage::InputAction(k), value);
      ApplyEnables();
    }
  }
  CommitStage();
}

void CCfgNitrousStage::OnViewGraph() {
  GoToPage(kNitrousCommand, kFirstRetardPage + StageIndex(), 0);
}

long CCfgNitrousStage::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  const bool current = (info.controlId == kRetardGridId && info.grid == RetardGrid()) ||
                       (info.controlId == kRetardAxisGridId && info.grid == m_retardAxis.data()) ||
                       (info.controlId == kProgressiveGridId && info.grid == m_progressiveRow.data()) ||
                       (info.controlId == kProgressiveAxisGridId && info.grid == m_progressiveAxis.data()) ||
                       (info.controlId == kAddedFuelGridId && info.grid == m_addedFuelRow.data());
  if (!current || !info.grid) return 0;
  if (info.code == GVN_TABLECHANGED)
    CommitStage();
  else if (info.code == GVN_CELLEDITED)
    EditCell(info);
  else if (info.code == NM_RCLICK && info.controlId == kRetardGridId)
    OnRetardRightClick(info.row);
  return 0;
}

void CCfgNitrousStage::OnRetardRightClick(int row) {
  if (!m_retardTable || row != m_retardTable->AxisRow()) return;
  if (ShowFixedAxisPopup(*m_retardTable, QCursor::pos(), QString::fromLatin1(kRpmSourceText)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kNitrousCommand, kParametersPage, 0);
}

void CCfgNitrousStage::EditCell(const GridNotifyInfo& info) {
  const int column = info.column;
  if (info.row != 0 || column < 0 || column >= kPoints) return;
  if (IsCaptureOf(info.controlId)) SaveUndoState(info.controlId);
  const std::size_t S = StageOffset();
  switch (info.controlId) {
    case kRetardGridId:
      StoreCell(*RetardGrid(), 0, column, S + stage::kRetardCurve, 0, kRetardMax, "%.1f");
      break;
    case kRetardAxisGridId:
      EditAxisCell(*m_retardAxis, false, column, S + stage::kRetardTimeAxis, kPoints, 0, kTimeAxisMax, "%.2f");
      break;
    case kProgressiveGridId: {
      StoreCell(*m_progressiveRow, 0, column, S + stage::kProgressiveCurve, 0, kPercentMax, "%.0f");
      const std::array<float, kPoints> v = StageFloats(stage::kProgressiveCurve);
      m_progressiveGraph->SetYValues(v.data(), false, false);
      break;
    }
    case kProgressiveAxisGridId: {
      const std::int32_t strategy = Word(stage::kStrategy);
      if (strategy == kRpmBased) {
        StoreCell(*m_progressiveAxis, 0, column, S + stage::kProgressiveTimeAxis, 0, config::kRpmMax, "%.0f");
      } else if (strategy == kBoostBased) {
        const CConfigDoc* doc = GetDocument();
        StoreCell(*m_progressiveAxis, 0, column, S + stage::kProgressiveTimeAxis, doc->GetMapSensorMinPsig(),
                  doc->GetMapSensorMaxPsig(), "%.0f");
      } else {
        EditAxisCell(*m_progressiveAxis, false, column, S + stage::kProgressiveTimeAxis, kPoints, 0, kTimeAxisMax,
                     "%.2f");
        const std::array<float, kPoints> x = StageFloats(stage::kProgressiveTimeAxis);
        m_progressiveGraph->SetXValues(x.data());
        m_progressiveGraph->Rebuild();
      }
      break;
    }
    case kAddedFuelGridId: {
      StoreCell(*m_addedFuelRow, 0, column, S + stage::kAddedFuel, 0, kAddedFuelMax, "%.0f");
      ColourAddedFuelCell(column);
      const std::array<float, kPoints> v = StageFloats(stage::kAddedFuel);
      m_addedFuelGraph->SetYValues(v.data(), false, false);
      break;
    }
    default: break;
  }
}

void CCfgNitrousStage::OnGraphChanged(int controlId) {
  if (!GetDocument()) return;
  if (controlId == kProgressiveGraphId) {
    if (IsCaptureOf(controlId)) SaveUndoState(controlId);
    StoreCurve(*m_progressiveGraph, StageOffset() + stage::kProgressiveCurve, 0, kPercentMax);
    WriteRow(m_progressiveRow, 0, StageOffset() + stage::kProgressiveCurve, "%.0f");
  } else if (controlId == kAddedFuelGraphId) {
    if (IsCaptureOf(controlId)) SaveUndoState(controlId);
    StoreCurve(*m_addedFuelGraph, StageOffset() + stage::kAddedFuel, 0, kAddedFuelMax);
    WriteRow(m_addedFuelRow, 0, StageOffset() + stage::kAddedFuel, "%.0f");
    for (int i = 0; i < kPoints; ++i) ColourAddedFuelCell(i);
  } else {
    return;
  }
  CommitStage();
}

// ---- undo ----

void CCfgNitrousStage::SaveUndoState(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack < 0 || !GetDocument()) return;
  const std::size_t S = StageOffset();
  UndoSnapshot snapshot;
  switch (stack) {
    case 0:
      SnapFloats(snapshot, 0, S + stage::kRetardCurve);
      SnapFloats(snapshot, 1, S + stage::kRetardTimeAxis);
      break;
    case 2: SnapFloats(snapshot, 0, S + stage::kProgressiveCurve); break;
    case 3: SnapFloats(snapshot, 1, S + stage::kProgressiveTimeAxis); break;
    default: SnapFloats(snapshot, 0, S + stage::kAddedFuel); break;
  }
  PushUndoSnapshot(stack, snapshot);
}

void CCfgNitrousStage::UndoLast(int controlId) {
  const int stack = UndoStackOf(controlId);
  UndoSnapshot snapshot;
  if (stack < 0 || !GetDocument() || !PopUndoSnapshot(stack, snapshot)) return;
  const std::size_t S = StageOffset();
  switch (stack) {
    case 0:
      RestoreFloats(snapshot, 0, S + stage::kRetardCurve);
      RestoreFloats(snapshot, 1, S + stage::kRetardTimeAxis);
      FillRetardGrids();
      break;
    case 2: {
      RestoreFloats(snapshot, 0, S + stage::kProgressiveCurve);
      const std::array<float, kPoints> v = StageFloats(stage::kProgressiveCurve);
      m_progressiveGraph->SetYValues(v.data(), false, true);
      WriteRow(m_progressiveRow, 0, S + stage::kProgressiveCurve, "%.0f");
      break;
    }
    case 3: {
      RestoreFloats(snapshot, 1, S + stage::kProgressiveTimeAxis);
      const bool time = Word(stage::kStrategy) == kTimeBased;
      if (time) {
        const std::array<float, kPoints> x = StageFloats(stage::kProgressiveTimeAxis);
        m_progressiveGraph->SetXValues(x.data());
        m_progressiveGraph->Rebuild();
      }
      WriteRow(m_progressiveAxis, 0, S + stage::kProgressiveTimeAxis, time ? "%.2f" : "%.0f");
      break;
    }
    default: {
      RestoreFloats(snapshot, 0, S + stage::kAddedFuel);
      const std::array<float, kPoints> v = StageFloats(stage::kAddedFuel);
      m_addedFuelGraph->SetYValues(v.data(), false, true);
      WriteRow(m_addedFuelRow, 0, S + stage::kAddedFuel, "%.0f");
      for (int i = 0; i < kPoints; ++i) ColourAddedFuelCell(i);
    }
  }
  CommitStage();
}
