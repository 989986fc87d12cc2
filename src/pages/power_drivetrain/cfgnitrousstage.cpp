/*
 * Builds and runs the settings page for one nitrous stage: its controls edit a record in the
 * configuration image that begins at StageOffset(). The constructor makes the controls from one
 * constexpr table, OnInitDialog binds them to the stage's record and creates the curve rows, and
 * LoadPage then shows, fills and enables what the stage's type and switches call for. Edits arrive
 * through OnFieldEdited, OnGridEvent or OnGraphChanged, are written to the image and are then
 * copied to the other views of the same value. The image is the shared state: graphs and rows are
 * refilled from it, so a value must be stored before a view is refreshed. The two timing-retard
 * layouts replace each other at run time, so their pointers may be null.
 */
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

namespace cfgnitrousstage {

using Page = CCfgNitrousStage;

// The nitrous file's toolbar command is its slot number counted from the first of these commands;
// GoToPage takes it together with a page id.
constexpr int kNitrousCommand = CCfgToolbar::kFirstIcfCommand + IcfSlotNitrous;
constexpr int kParametersPage = 1080;
// These ids name reserved rectangles, not widgets. A grid is created later at the rectangle stored
// under the id. The added-fuel one has no entry in the control table, because PlaceAddedFuel works
// it out from the group above.
constexpr int kRetardPlace = 1120;
constexpr int kProgressivePlace = 1122;
constexpr int kProgressiveAxisPlace = 1123;
constexpr int kAddedFuelPlace = 1124;

// Geometry: one column of group frames on a page that scrolls a little when
// every group shows.
constexpr int kPageWidth = 1024;
// With all groups shown the added-fuel frame starts at 637 and is 194 high, so it ends at 831 and
// leaves 19 pixels below it. A taller or additional group needs this raised.
constexpr int kPageHeight = 850;
constexpr int kFrameX = 10;
constexpr int kFrameWidth = 1004;
constexpr int kCurveX = 220;
constexpr int kCurveWidth = 780;
constexpr int kRowHeight = 24;
// The added-fuel group relative to its frame's top.
constexpr int kAddedFuelHeight = 194;
// Inside the 194-pixel frame the graph covers 22 to 156 and the value row 162 to 186, so the three
// numbers must be changed together to keep the row clear of the graph and of the frame's edge.
constexpr int kAddedFuelGraphTop = 22;
constexpr int kAddedFuelGraphHeight = 134;
constexpr int kAddedFuelRowTop = 162;
constexpr int kGroupGap = 6;

constexpr auto kTypes = IndexedChoices(kNitrousTypeTexts);
constexpr auto kActions = IndexedChoices(kStageInputActionTexts);
constexpr auto kUnits = IndexedChoices(kRetardAxisTexts);

// The controls' places: frames across the page, labels 22 high, edits
// 130 x 28, lists 24 high.
constexpr PageField Frame(int id, const char* caption, int y, int height) {
  return PageField::Group(id, caption, QRect(kFrameX, y, kFrameWidth, height));
}
// Text is aligned to the far side by default, which puts a label against the control on its right.
// Labels that stand above a control or follow one pass StringAlignmentNear instead.
constexpr PageField Text(int id, const char* text, int x, int y, int width, int align = orv::StringAlignmentFar) {
  return PageField::Label(id, text, QRect(x, y, width, 22), LabelStyle::Text, align);
}
constexpr PageField Check(int id, std::size_t field, const char* text, int x, int y, int width) {
  return PageField::Check(id, field, text).At(QRect(x, y, width, 22));
}
// An edit is 6 pixels taller than a label, so one that shares a line with a label is given a y 3
// less: the target ratio's label is at 376 and its edit at 373, which lines up their centres.
constexpr PageField Number(int id, std::size_t field, float min, float max, float step, const char* format, int x,
                           int y) {
  return PageField::Number(id, field, min, max, step, format).At(QRect(x, y, 130, 28));
}
constexpr PageField List(int id, std::size_t field, std::span<const ChoiceItem> items, int x, int y, int width) {
  return PageField::Choice(id, field, items).At(QRect(x, y, width, kRowHeight));
}
// Input k's row: "Input k Will", its action, "This Stage" (input 3 has
// one action more).
constexpr std::array<PageField, 3> InputRow(int k, const char* will) {
  // Rows are 30 apart, at 50, 80 and 110 for k = 0, 1 and 2. The list is 24 high against the
  // labels' 22, so it starts one pixel higher to stay centred on them.
  const int y = 50 + 30 * k;
  // Only k == 2 gets the whole list of actions; the other two inputs get its first five. An action
  // that just input 3 may use must therefore stay at the end of kStageInputActionTexts.
  const std::span<const ChoiceItem> actions = k == 2 ? std::span<const ChoiceItem>(kActions)
                                                     : std::span<const ChoiceItem>(kActions).first(5);
  return {{Text(Page::kInputLabelIds[k], will, 556, y, 104).Help("#SetupInputs"),
           List(Page::kInputIds[k], stage::InputAction(k), actions, 665, y - 1, 200).Help("#SetupInputs"),
           Text(Page::kInputTailIds[k], "This Stage", 872, y, 110, orv::StringAlignmentNear).Help("#SetupInputs")}};
}

// The button must stay a CGDIPCfgButton, since the constructor looks it up as that type to connect
// its click.
QWidget* MakeViewGraph(QWidget* parent) { return new CGDIPCfgButton(parent, QStringLiteral("View Graph")); }
// The fields are at offsets in the stage's record. The boost cutoff takes
// the MAP sensor's range at each load; the strategies follow the sensor.
constexpr auto kControls = JoinControls(
    std::array{
        PageField::Background(QRect(0, 0, kPageWidth, kPageHeight), Page::kBackgroundId),
        // Setup.
        Frame(Page::kSetupFrameId, "", 10, 180).Help("#Setup"),
        Check(Page::kActivateId, stage::kActivate, "Activate", 24, 36, 150).Help("#SetupActivate"),
        Check(Page::kDisableId, stage::kDisable, "Disable", 24, 64, 150).Help("#SetupDisable"),
        Check(Page::kPauseId, stage::kPause, "Pause Enabled", 24, 92, 150).Help("#SetupPauseEnabled"),
        Check(Page::kBoostCutoffId, stage::kBoostCutoffOn, "Boost Cutoff", 24, 120, 150).Help("#SetupMAPCutoff"),
        Number(Page::kBoostCutoffValueId, stage::kBoostCutoffValue, 0, 0, 0.1f, "%.1f psi", 24, 148)
            .Help("#SetupMAPCutoff"),
        Text(Page::kTypeLabelId, "Nitrous Type", 180, 36, 110).Help("#SetupNitrousType"),
        List(Page::kTypeId, stage::kType, kTypes, 295, 34, 240).Help("#SetupNitrousType"),
        Text(Page::kDelayLabelId, "Delay", 180, 67, 110).Help("#SetupDelay"),
        Number(Page::kDelayId, stage::kDelay, 0, 99.99f, 0.01f, "%.2f sec", 295, 64).Help("#SetupDelay"),
        Text(Page::kRpmTriggerLabelId, "RPM Trigger", 180, 99, 110).Help("#SetupRPMTrigger"),
        Number(Page::kRpmTriggerId, stage::kRpmTrigger, 0, config::kRpmMax, 1, "%.0f RPM", 295, 96)
            .Help("#SetupRPMTrigger"),
        Text(Page::kRpmCutoffLabelId, "RPM Cutoff", 180, 131, 110).Help("#SetupRPMCutoff"),
        Number(Page::kRpmCutoffId, stage::kRpmCutoff, 0, config::kRpmMax, 1, "%.0f RPM", 295, 128)
            .Help("#SetupRPMCutoff"),
        PageField::Group(Page::kInputsFrameId, "INPUTS", QRect(550, 24, 450, 158)).Help("#SetupInputs"),
    },
    InputRow(0, "Input 1 Will"), InputRow(1, "Input 2 Will"), InputRow(2, "Input 3 Will"),
    std::array{
        Text(Page::kReactivationLabelId, "Reactivation Time", 556, 144, 174).Help("#SetupInputs"),
        Number(Page::kReactivationId, stage::kReactivationTime, 0, 99, 0.01f, "%.2f sec", 735, 141)
            .Help("#SetupInputs"),
        // Timing retard: the controls in one line over the table, which
        // takes the frame's width so that the RPM scale's five digits fit.
        Frame(Page::kRetardFrameId, "TIMING RETARD", 196, 146).Help("#TimingRetard"),
        List(Page::kUnitsId, stage::kRetardUnits, kUnits, 500, 222, 100).Help("#TimingRetardUnits"),
        PageField::Custom(Page::kViewGraphId, MakeViewGraph, QRect(620, 223, 110, 22)).Help("#TimingRetardViewGraph"),
        Text(Page::kRetardTitleId, "", 24, 252, 976, orv::StringAlignmentCenter),
        Text(Page::kRetardAxisLabelId, "", 24, 318, 976, orv::StringAlignmentCenter),
        Check(Page::kFixedTimingId, stage::kFixedTimingOn, "Enable Fixed Timing", 24, 224, 170)
            .Help("#TimingRetardFixedTiming"),
        Number(Page::kFixedTimingValueId, stage::kFixedTiming, -10, 40, 1, "%.1f\xB0", 200, 221)
            .Help("#TimingRetardFixedTiming"),
        Text(Page::kUnitsLabelId, "Retard X Axis Units", 340, 224, 155).Help("#TimingRetardUnits"),
        PageField::Place(kRetardPlace, QRect(24, 274, 976, 44)),
        // Closed loop.
        Frame(Page::kClosedLoopFrameId, "CLOSED LOOP SETTINGS", 348, 62).Help("#ClosedLoop"),
        Check(Page::kClosedLoopOffId, stage::kClosedLoopOff, "Disable Closed Loop", 24, 376, 180)
            .Help("#ClosedLoopDisable"),
        Check(Page::kNewTargetId, stage::kNewTargetOn, "Run Closed Loop  to New Target A/F Ratio", 214, 376, 330)
            .Help("#ClosedLoopRun"),
        Text(Page::kTargetAfrLabelId, "Target Air/Fuel Ratio", 550, 376, 180).Help("#ClosedLoopTargetAFR"),
        Number(Page::kTargetAfrId, stage::kTargetAfr, 2, 20, 0.1f, "%.1f AFR", 735, 373).Help("#ClosedLoopTargetAFR"),
        // Progressive control.
        Frame(Page::kProgressiveFrameId, "PROGRESSIVE CONTROL", 416, 216).Help("#ProgressiveControl"),
        List(Page::kStrategyId, stage::kStrategy, {}, 24, 466, 170).Help("#ProgressiveControlStrategy"),
        PageField::Custom(Page::kProgressiveGraphId, MakeGraph<CGDIPGraph, Page::kProgressiveGraphId>, QRect(kCurveX, 438, kCurveWidth, 132))
            .Help("#ProgressiveControlGraph"),
        Text(Page::kStrategyLabelId, "Strategy Type", 24, 444, 170, orv::StringAlignmentNear)
            .Help("#ProgressiveControlStrategy"),
        Text(Page::kFrequencyLabelId, "Frequency", 24, 500, 170, orv::StringAlignmentNear)
            .Help("#ProgressiveControlFreq"),
        Number(Page::kFrequencyId, stage::kFrequency, 10, 999, 1, "%.0f Hz", 24, 522).Help("#ProgressiveControlFreq"),
        PageField::Place(kProgressivePlace, QRect(kCurveX, 574, kCurveWidth, kRowHeight)),
        PageField::Place(kProgressiveAxisPlace, QRect(kCurveX, 602, kCurveWidth, kRowHeight)),
        // Added fuel, placed under the closed-loop or progressive group.
        Frame(Page::kAddedFuelFrameId, "ADDED FUEL ENRICHMENT", 637, kAddedFuelHeight).Help("#AddedFuel"),
        PageField::Custom(Page::kAddedFuelGraphId, MakeGraph<CGDIPGraph, Page::kAddedFuelGraphId>, QRect()).Help("#AddedFuel"),
    });

// What each group shows ("Activate" and the setup frame always show).
constexpr int kSetupGroup[] = {
    Page::kDisableId,         Page::kPauseId,           Page::kBoostCutoffId,  Page::kBoostCutoffValueId,
    Page::kTypeLabelId,       Page::kTypeId,            Page::kDelayLabelId,   Page::kDelayId,
    Page::kRpmTriggerLabelId, Page::kRpmTriggerId,      Page::kRpmCutoffLabelId, Page::kRpmCutoffId,
    Page::kInputsFrameId,
    Page::kInputLabelIds[0],  Page::kInputIds[0],       Page::kInputTailIds[0],
    Page::kInputLabelIds[1],  Page::kInputIds[1],       Page::kInputTailIds[1],
    Page::kInputLabelIds[2],  Page::kInputIds[2],       Page::kInputTailIds[2],
    Page::kReactivationLabelId, Page::kReactivationId,
};
// The retard grids are missing from this list because they are deleted and rebuilt when the units
// change. ShowGroups and RebuildRetardGrids show or hide them through their pointers instead.
constexpr int kRetardGroup[] = {Page::kRetardFrameId, Page::kFixedTimingId, Page::kFixedTimingValueId,
                                Page::kUnitsLabelId,  Page::kUnitsId,       Page::kViewGraphId,
                                Page::kRetardTitleId, Page::kRetardAxisLabelId};
constexpr int kClosedLoopGroup[] = {Page::kClosedLoopFrameId, Page::kClosedLoopOffId, Page::kNewTargetId,
                                    Page::kTargetAfrLabelId, Page::kTargetAfrId};
// The value row and time-axis row are separate grids and not declared controls, so ShowGroups
// handles them next to this list. The axis row also depends on the strategy, not just on the
// group.
constexpr int kProgressiveGroup[] = {Page::kProgressiveFrameId, Page::kStrategyLabelId, Page::kStrategyId,
                                     Page::kFrequencyLabelId,   Page::kFrequencyId,     Page::kProgressiveGraphId};
constexpr int kAddedFuelGroup[] = {Page::kAddedFuelFrameId, Page::kAddedFuelGraphId};

// Grids are created outside the control table, and the retard title and axis label carry no Help()
// in it, so their help anchors are given here by control id.
constexpr HelpAnchor kAnchors[] = {
    {Page::kRetardGridId, "#TimingRetardTable"},         {Page::kRetardAxisGridId, "#TimingRetardTable"},
    {Page::kRetardAxisLabelId, "#TimingRetardTable"},    {Page::kRetardTitleId, "#TimingRetardTable"},
    {Page::kProgressiveGridId, "#ProgressiveControlGraph"}, {Page::kProgressiveAxisGridId, "#ProgressiveControlGraph"},
    {Page::kAddedFuelGridId, "#AddedFuel"},              {1007, "#AddedFuel"},
};

// Null is accepted because only one retard layout exists at a time: the RPM table, or the value
// row with its time axis. Callers can pass all three pointers without testing which is in use.
void Show(QWidget* w, bool visible) {
  if (w) w->setVisible(visible);
}

// Takes null for the same reason as Show.
void Enable(QWidget* w, bool enabled) {
  if (w) w->setEnabled(enabled);
}

// A painted label drawn enabled or greyed.
void SetLook(CGDIPGlowLabel* label, bool enabled) {
  // The flag is set first and the unchanged text is then set again, so that the label is drawn
  // with its new look. Reversing the two would draw it with the old one.
  if (!label) return;
  label->m_bEnabledLook = enabled;
  label->SetText(label->GetText());
}

}  // namespace cfgnitrousstage

// The order matters here: fields are declared, then built, and only then can Control() find the
// graphs and the button. Nothing in the constructor reads the stage's data; that waits for
// OnInitDialog.
CCfgNitrousStage::CCfgNitrousStage(QWidget* parent) : CNitrousStageBase(kDialogId, kFirstPageId, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_stage.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_stage.htm", cfgnitrousstage::kAnchors);
  // Controls that edit the same values share a stack, so a change made in the progressive row and
  // one made by dragging its graph are undone in one sequence. The numbers must agree with the
  // UndoRange list in OnInitDialog and with the cases in OnUndone.
  DeclareUndoStack(0, {kRetardGridId, kRetardAxisGridId});
  DeclareUndoStack(2, {kProgressiveGridId, kProgressiveGraphId});
  DeclareUndoStack(3, {kProgressiveAxisGridId});
  DeclareUndoStack(4, {kAddedFuelGridId, kAddedFuelGraphId});
  resize(cfgnitrousstage::kPageWidth, cfgnitrousstage::kPageHeight);
  DeclareFields(cfgnitrousstage::kControls);
  BuildDeclaredControls();
  m_progressiveGraph = Control<CGDIPGraph>(kProgressiveGraphId);
  m_addedFuelGraph = Control<CGDIPGraph>(kAddedFuelGraphId);
  // Both graphs report to one handler, which tells them apart by control id.
  for (CGDIPGraph* g : {m_progressiveGraph, m_addedFuelGraph})
    connect(g, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  connect(Control<CGDIPCfgButton>(kViewGraphId), &QAbstractButton::clicked, this, [this] { OnViewGraph(); });
}

CCfgNitrousStage::~CCfgNitrousStage() = default;

bool CCfgNitrousStage::OnInitDialog() {
  // The stage is settled before anything else because the title, the record offset and the undo
  // ranges below are all derived from it.
  SettleStage();
  // StageIndex() counts from zero, so index 0 is titled "STAGE 1 SETUP".
  const int n = StageIndex() + 1;
  Frame(kSetupFrameId)->SetText(orv::FromAnsi(orv::FormatC("STAGE %i SETUP", n)));
  // The field table holds offsets within one stage's record. Setting the record's start here lets
  // the same table serve whichever stage the page shows, and it comes before the fields are set
  // up.
  SetFieldRecord(StageOffset(), stage::kSize);
  SetupDeclaredFields();
  // Whole degrees are typed with a decimal all the same.
  Control<CNumericEdit>(kFixedTimingValueId)->SetEditFormat("%.1f");
  const CConfigDoc* doc = GetDocument();
  // The control table gives this edit an empty 0 to 0 range, since the sensor's limits come from
  // the document. Without a document the range stays empty; LoadPage sets it again, so a changed
  // sensor is picked up on reload.
  Control<CNumericEdit>(kBoostCutoffValueId)
      ->SetRange(doc ? doc->GetMapSensorMinPsig() : 0.0f, doc ? doc->GetMapSensorMaxPsig() : 0.0f);
  Control<CGDIPGlowLabel>(kRetardTitleId)->SetText(QStringLiteral("Timing Retard"));
  Control(kViewGraphId)->update();
  for (CGDIPGraph* g : {m_progressiveGraph, m_addedFuelGraph}) {
    g->EnablePointTips();
    g->SetTitle(std::string());
  }
  // A snapshot holds the retard values and time axis (stack 0), the
  // progressive curve (2) or its axis (3), or the added fuel (4).
  const UndoRange undo[] = {
      StageCurve(0, stage::kRetardCurve, 0),         StageCurve(0, stage::kRetardTimeAxis, 1),
      StageCurve(2, stage::kProgressiveCurve, 0),    StageCurve(3, stage::kProgressiveTimeAxis, 1),
      StageCurve(4, stage::kAddedFuel, 0),
  };
  // The ranges are offsets for the settled stage, which is why they are declared here and not in
  // the constructor. The stacks then start empty, so nothing can be undone into this stage from
  // before.
  DeclareUndoRanges(undo);
  for (int stack = 0; stack < kUndoStackCount; ++stack) ClearUndo(stack);
  // The three rows are made before LoadPage runs, because ShowGroups, which it calls, fills them.
  // They live as long as the page, unlike the retard grids.
  m_progressiveRow = new CGridCtrl3D(this);
  m_progressiveRow->CreateRow16(this, PlaceholderRect(cfgnitrousstage::kProgressivePlace), kProgressiveGridId);
  m_progressiveAxis = new CGridCtrl3D(this);
  m_progressiveAxis->CreateRow(this, PlaceholderRect(cfgnitrousstage::kProgressiveAxisPlace), kPoints,
                               kProgressiveAxisGridId, 14);
  m_addedFuelRow = new CGridCtrl3D(this);
  // The y of 0 is temporary: PlaceAddedFuel moves the row under its graph when the group is shown.
  m_addedFuelRow->CreateRow16(
      this, QRect(cfgnitrousstage::kCurveX, 0, cfgnitrousstage::kCurveWidth, cfgnitrousstage::kRowHeight),
      kAddedFuelGridId);
  for (CGridCtrl3D* g : {m_progressiveRow.data(), m_progressiveAxis.data(), m_addedFuelRow.data()})
    g->SetGridOwner(this);
  LoadPage();
  return true;
}

// The I/O range travels with the stage's own record because activating a stage also changes its
// output item there. Transferring the record alone could leave the two out of step.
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

// The field is an offset within the stage's record, not within the image; StageOffset() is added
// here. A caller with an absolute offset, such as the shared RPM scale, must not use this.
std::int32_t CCfgNitrousStage::Word(std::size_t field) const { return ConstImage().I32(StageOffset() + field); }

// Changes only the image. The caller has to call Commit() once its whole change is in place.
void CCfgNitrousStage::SetWord(std::size_t field, std::int32_t value) { Image().SetI32(StageOffset() + field, value); }

// Any stored value other than kRetardRpm counts as time, so the grids always have a layout to use.
bool CCfgNitrousStage::IsRpmUnits() const { return Word(stage::kRetardUnits) == kRetardRpm; }

// Returns whichever grid now holds the retard values. Both pointers are null before the first
// rebuild and the result can change with the units, so fetch it afresh and don't keep it.
CGridCtrlORVX* CCfgNitrousStage::RetardGrid() const {
  if (m_retardTable) return m_retardTable.data();
  return m_retardRow.data();
}

QWidget* CCfgNitrousStage::Background() const { return Control(kBackgroundId); }

CGDIPFrame* CCfgNitrousStage::Frame(int id) const { return Control<CGDIPFrame>(id); }

// ---- loading ----

int CCfgNitrousStage::LoadPage() {
  if (!GetDocument()) return 1;
  // Shown first, so that the groups and the added-fuel position are settled before values are
  // loaded. The retard grids are only built further down and therefore work out their own
  // visibility.
  ShowGroups();
  const CConfigDoc* doc = GetDocument();
  Control<CNumericEdit>(kBoostCutoffValueId)->SetRange(doc->GetMapSensorMinPsig(), doc->GetMapSensorMaxPsig());
  // A one-bar sensor gives no boost to cut off at: the flag is cleared, as
  // an automatic change, only when it is set.
  bool corrected = false;
  // The correction comes before the fields are loaded and enabled, so the check box and its edit
  // already show the cleared flag. Commit waits until the end, when the page agrees with the
  // image.
  if (IsOneBar() && Word(stage::kBoostCutoffOn) != 0) {
    SetWord(stage::kBoostCutoffOn, 0);
    corrected = true;
  }
  RebuildRetardGrids();
  // Clearing the list loses its selection, so it has to be refilled before LoadDeclaredFields
  // selects the stored strategy.
  RefillStrategyList();
  LoadDeclaredFields();
  // Follows the rebuild because the new retard grids have not yet been given their enabled state;
  // the log mark likewise needs the new grids to exist.
  ApplyEnables();
  MarkLogCursor();
  if (corrected) Commit();
  return 1;
}

void CCfgNitrousStage::RefillStrategyList() {
  auto* strategy = Control<QComboBox>(kStrategyId);
  strategy->clear();
  // How many strategies are offered depends on whether the sensor is one-bar. The index is kept as
  // the item's data, so the order of kStrategyTexts is part of the stored format.
  for (int i = 0; i < StrategyCount(IsOneBar()); ++i)
    strategy->addItem(QString::fromLatin1(kStrategyTexts[std::size_t(i)]), i);
}

// Looks up ids without a null test, so a list passed here may hold only controls that
// BuildDeclaredControls has made. Grids with changing pointers go through Show.
void CCfgNitrousStage::ShowGroup(std::span<const int> ids, bool visible) {
  for (int id : ids) Control(id)->setVisible(visible);
}

void CCfgNitrousStage::ShowGroups() {
  using namespace cfgnitrousstage;
  // The set of groups follows from just the activate word and the nitrous type, so this method
  // must run again after either changes. It also refills the curves of the groups it shows, which
  // makes it more than a visibility switch.
  const Groups groups = GroupsFor(Word(stage::kActivate), Word(stage::kType));
  ShowGroup(kSetupGroup, groups.setup);
  ShowGroup(kRetardGroup, groups.retard);
  for (QWidget* g : {static_cast<QWidget*>(m_retardRow.data()), static_cast<QWidget*>(m_retardTable.data()),
                     static_cast<QWidget*>(m_retardAxis.data())})
    Show(g, groups.retard);
  ShowGroup(kClosedLoopGroup, groups.closedLoop);
  ShowGroup(kProgressiveGroup, groups.progressive);
  Show(m_progressiveRow, groups.progressive);
  // The axis can be edited only for the time-based strategy; the RPM and boost strategies draw
  // their curve over scales held elsewhere in the image.
  Show(m_progressiveAxis, groups.progressive && Word(stage::kStrategy) == kTimeBased);
  ShowGroup(kAddedFuelGroup, groups.addedFuel);
  Show(m_addedFuelRow, groups.addedFuel);
  if (groups.progressive) FillProgressive();
  // The frame is placed before the page is fitted below, since its bottom edge may be the page's
  // last one.
  if (groups.addedFuel) {
    PlaceAddedFuel(AddedFuelBelowProgressive(groups));
    FillAddedFuel();
  }
  int last = kSetupFrameId;
  switch (LastFrameOf(groups)) {
    case LastFrame::Setup: last = kSetupFrameId; break;
    case LastFrame::ClosedLoop: last = kClosedLoopFrameId; break;
    case LastFrame::Progressive: last = kProgressiveFrameId; break;
    case LastFrame::AddedFuel: last = kAddedFuelFrameId; break;
  }
  // The background ends at the lowest visible frame, so a stage with few groups does not scroll
  // over empty space.
  FitFrameToControl(Background(), Control(last));
}

void CCfgNitrousStage::PlaceAddedFuel(bool belowProgressive) {
  using namespace cfgnitrousstage;
  // QRect::bottom() is the last pixel inside the frame, so 5 empty pixels remain between groups.
  // Under the progressive frame, 416 + 216 - 1 + 6 gives 637; under the closed-loop frame, 348 +
  // 62 - 1 + 6 gives 415.
  const int top = Control(belowProgressive ? kProgressiveFrameId : kClosedLoopFrameId)->geometry().bottom() + kGroupGap;
  Control(kAddedFuelFrameId)->setGeometry(kFrameX, top, kFrameWidth, kAddedFuelHeight);
  m_addedFuelGraph->setGeometry(kCurveX, top + kAddedFuelGraphTop, kCurveWidth, kAddedFuelGraphHeight);
  // The stored rectangle is kept in step with the row, so both describe the same place after the
  // group moves.
  SetPlaceholderRect(kAddedFuelPlace, QRect(kCurveX, top + kAddedFuelRowTop, kCurveWidth, kRowHeight));
  if (m_addedFuelRow) m_addedFuelRow->move(kCurveX, top + kAddedFuelRowTop);
}

// The order of the tests chooses how a control is greyed: numeric edits have their own Enable,
// painted labels change only their look, and the rest, such as check boxes, lists and graphs, use
// Qt's enabled state. A new control type with its own way of greying needs a branch before the
// last one.
void CCfgNitrousStage::EnableControls(std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) {
    if (auto* edit = Control<CNumericEdit>(id))
      edit->Enable(enabled);
    else if (auto* label = Control<CGDIPGlowLabel>(id))
      cfgnitrousstage::SetLook(label, enabled);
    else
      cfgnitrousstage::Enable(Control(id), enabled);
  }
}

void CCfgNitrousStage::ApplyEnables() {
  // The rules are all decided in EnablesFor from the image, and this method only applies them.
  // Store a changed switch before calling it, or the controls will follow the old value.
  const Enables e = EnablesFor(ConstImage(), StageIndex(), IsOneBar());
  EnableControls({kPauseId, kTypeLabelId, kTypeId, kDelayLabelId, kDelayId, kRpmTriggerLabelId, kRpmTriggerId,
                  kRpmCutoffLabelId, kRpmCutoffId, kStrategyLabelId, kStrategyId, kFrequencyLabelId, kFrequencyId,
                  kProgressiveGraphId, kAddedFuelGraphId},
                 e.setup);
  // These grids are held by pointer and not by declared id, so they are enabled separately with
  // the same flag as their graphs.
  for (QWidget* w : std::initializer_list<QWidget*>{m_progressiveRow.data(), m_progressiveAxis.data(),
                                                    m_addedFuelRow.data()})
    cfgnitrousstage::Enable(w, e.setup);
  EnableControls({kBoostCutoffId}, e.boostCutoffBox);
  EnableControls({kBoostCutoffValueId}, e.boostCutoffValue);
  for (int k = 0; k < 3; ++k)
    EnableControls({kInputLabelIds[k], kInputIds[k], kInputTailIds[k]}, e.inputRows[std::size_t(k)]);
  EnableControls({kReactivationLabelId, kReactivationId}, e.reactivation);
  EnableControls({kFixedTimingId}, e.fixedTimingBox);
  EnableControls({kFixedTimingValueId}, e.fixedTimingValue);
  EnableControls({kUnitsLabelId, kUnitsId, kViewGraphId, kRetardTitleId, kRetardAxisLabelId}, e.retardCurve);
  // Covers both layouts; the pointers of the one not in use are null and are skipped.
  for (QWidget* w : std::initializer_list<QWidget*>{m_retardRow.data(), m_retardTable.data(), m_retardAxis.data()})
    cfgnitrousstage::Enable(w, e.retardCurve);
  EnableControls({kClosedLoopOffId}, e.closedLoopBox);
  EnableControls({kNewTargetId}, e.runClosedLoop);
  EnableControls({kTargetAfrLabelId, kTargetAfrId}, e.targetAfr);
}

// ---- retard grids ----

void CCfgNitrousStage::DropRetardGrids() {
  // A grid may be the sender of the notification that replaced it: it
  // hears nothing more and goes once control is back in the event loop.
  for (CGridCtrlORVX* g : {static_cast<CGridCtrlORVX*>(m_retardRow.data()),
                           static_cast<CGridCtrlORVX*>(m_retardTable.data()),
                           static_cast<CGridCtrlORVX*>(m_retardAxis.data())}) {
    if (!g) continue;
    // Detaching the owner stops further notifications at once, while deleteLater keeps the object
    // alive until the code that is still running inside it has returned. Deleting it directly
    // would destroy a grid in the middle of its own call.
    g->SetGridOwner(nullptr);
    g->hide();
    g->deleteLater();
  }
  // The pointers are cleared without waiting for the deletion, so RetardGrid() and the check in
  // OnGridEvent stop recognising the old grids immediately.
  m_retardRow = nullptr;
  m_retardTable = nullptr;
  m_retardAxis = nullptr;
}

// Runs on load and when the units change. Callers must follow it with ApplyEnables and
// MarkLogCursor, because the grids it makes have neither an enabled state nor a mark yet.
void CCfgNitrousStage::RebuildRetardGrids() {
  DropRetardGrids();
  // Snapshots taken under the former layout are dropped, so undo cannot reach back across a change
  // of units.
  ClearUndo(0);
  const QRect place = PlaceholderRect(cfgnitrousstage::kRetardPlace);
  if (IsRpmUnits()) {
    m_retardTable = new CGridCtrlFixedAxis(this);
    // In RPM units one table shows both lines: row 0 holds the retard values and row 1 the RPM
    // scale.
    m_retardTable->CreateTable(this, place, 2, kPoints, kRetardGridId);
    m_retardTable->SetGridOwner(this);
  } else {
    // In time units the 44-pixel place is split into two grids of 22. The axis takes whatever the
    // division leaves, so a height of 45 would give 22 and 23 with no gap.
    const int half = place.height() / 2;
    m_retardRow = new CGridCtrl3D(this);
    m_retardRow->CreateRow16(this, QRect(place.x(), place.y(), place.width(), half), kRetardGridId);
    m_retardRow->SetGridOwner(this);
    m_retardAxis = new CGridCtrl3D(this);
    m_retardAxis->CreateRow(this, QRect(place.x(), place.y() + half, place.width(), place.height() - half), kPoints,
                            kRetardAxisGridId, 14);
    m_retardAxis->SetGridOwner(this);
  }
  // New grids did not exist when ShowGroups ran, so the same rule is applied to them here.
  // Otherwise a stage without a retard group could show them.
  const bool shown = GroupsFor(Word(stage::kActivate), Word(stage::kType)).retard;
  for (QWidget* g : {static_cast<QWidget*>(m_retardRow.data()), static_cast<QWidget*>(m_retardTable.data()),
                     static_cast<QWidget*>(m_retardAxis.data())})
    cfgnitrousstage::Show(g, shown);
  Control<CGDIPGlowLabel>(kRetardAxisLabelId)->SetText(IsRpmUnits() ? QStringLiteral("RPM") : QStringLiteral("Time (sec)"));
  FillRetardGrids();
}

void CCfgNitrousStage::FillRetardGrids() {
  const std::size_t S = StageOffset();
  if (m_retardTable) {
    // The curve belongs to the stage, so its offset is added to S. The RPM scale in the next row
    // is at a fixed place in the image and is used without it.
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
  // The strategy chooses what the curve is drawn over: the RPM scale, the boost scale with the
  // sensor's limits, or the stage's own time axis. The last branch also takes any other stored
  // value.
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
  // isVisibleTo asks whether the graph would show if the page were shown, so the test also works
  // while the page itself is still hidden; isVisible() would then be false and the axis would stay
  // hidden.
  cfgnitrousstage::Show(m_progressiveAxis, time && m_progressiveGraph->isVisibleTo(this));
  if (time) WriteRow(m_progressiveAxis, 0, StageOffset() + stage::kProgressiveTimeAxis, "%.2f");
}

void CCfgNitrousStage::FillProgressive() {
  m_progressiveGraph->SetYAxis("Percent", "%", "%.0f", "%.0f", 0, kPercentMax, true, true, false, 1);
  // The axes are set before the values, so that the points are drawn against the scale of the
  // current strategy.
  SetProgressiveXAxis();
  const std::array<float, kPoints> v = StageFloats(stage::kProgressiveCurve);
  m_progressiveGraph->SetYValues(v.data(), true, true);
  WriteRow(m_progressiveRow, 0, StageOffset() + stage::kProgressiveCurve, "%.0f");
}

void CCfgNitrousStage::FillAddedFuel() {
  // For the dry progressive type, fuel is added by solenoid duty, from 0 to kPercentMax, and no
  // table of x positions is passed. The other types are plotted over engine speed at the points of
  // the RPM scale.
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
  // Each value is a 4-byte float, so column 3 is read 12 bytes into the curve. The colour comes
  // from the image and not from the cell's text, so the value must be stored before this is
  // called.
  const float cell = ConstImage().F32(StageOffset() + stage::kAddedFuel + 4 * std::size_t(column));
  m_addedFuelRow->SetCellBackColor(0, column, AddedFuelColour(doc->GetTotalInjectorFlow(), doc->GetBaseFuelMax(), cell));
  m_addedFuelRow->InvalidateGrid();
}

// ---- marks ----

template <class ValueOf>
void CCfgNitrousStage::PlaceMarks(const ValueOf& value) {
  const orv::cfg::ImageView n = ConstImage();
  const int s = StageIndex();
  // The mark names the channel to follow and the value callback supplies its reading, which lets
  // live and logged data share this code. Either step may yield nothing, and the mark is then
  // hidden.
  const std::optional<Mark> retard = RetardMark(n, s, true);
  const std::optional<float> rpm = retard ? value(retard->channel) : std::nullopt;
  // Only the RPM table can show a retard position, as its axis is engine speed. The time layout
  // has its mark hidden even when a reading exists.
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
    // A reading is asked for only when the curve has a mark, so a value in x also proves that
    // c.mark is set. The trace call below relies on this when it uses the mark's axis.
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

// Takes readings from the live channels; MarkLogCursor does the same from the log.
void CCfgNitrousStage::ShowLiveMarks() {
  if (!GetDocument()) return;
  PlaceMarks([this](int channel) { return LiveValue(channel); });
}

void CCfgNitrousStage::MarkLogCursor() {
  // Without a log cursor the marks are left as they are, not hidden.
  if (!LogCursorSet()) return;
  PlaceMarks([this](int channel) { return LoggedValue(channel); });
}

void CCfgNitrousStage::HideMarks() {
  m_progressiveGraph->HideLiveValue();
  m_addedFuelGraph->HideLiveValue();
  // RetardGrid() is fetched at the time of the call, so the mark is removed from whichever layout
  // is in use, or skipped when there is none.
  for (CGridCtrlORVX* g : {static_cast<CGridCtrlORVX*>(m_addedFuelRow.data()),
                           static_cast<CGridCtrlORVX*>(m_progressiveRow.data()), RetardGrid()})
    if (g) g->HideTracePoint();
}

// ---- edits ----

void CCfgNitrousStage::OnFieldEdited(const PageField& field, double value) {
  if (!GetDocument()) return;
  if (field.id == kActivateId) {
    // Activation is handled apart from the other fields because it also involves the stage's
    // output item. The items are consecutive: stage 3 has index 2 and uses kItemStage1Out + 2.
    // When the helper returns false, nothing is redrawn or committed.
    if (!ApplyIoEnableCheck(*Control<CGDIPCheckbox>(kActivateId), StageOffset() + stage::kActivate,
                            Item(Image(), kItemStage1Out + StageIndex())))
      return;
    ShowGroups();
    ApplyEnables();
    Commit();
    return;
  }
  // The value is stored before the switch because the refreshes below read it back from the image.
  // If it was not stored, there is nothing to refresh or commit.
  if (!StoreDeclaredField(field.id, value)) return;
  switch (field.id) {
    case kTypeId:
      // The type decides which groups show and what the added-fuel curve is plotted over, so the
      // groups are refilled, enabled and marked again. The progressive stacks are emptied so that
      // undo does not cross the change of type.
      ShowGroups();
      ApplyEnables();
      MarkLogCursor();
      ClearUndo(2);
      ClearUndo(3);
      break;
    case kUnitsId:
      // The rebuild discards the old grids, so the enabled state and log mark must be applied to
      // the new ones afterwards.
      RebuildRetardGrids();
      ApplyEnables();
      MarkLogCursor();
      break;
    case kStrategyId:
      // The strategy changes what the curve is drawn over but leaves the curve's values alone, so
      // only the x axis is replaced and the graph rebuilt.
      SetProgressiveXAxis();
      m_progressiveGraph->Rebuild();
      break;
    default:
      // The switches and the input actions change what is usable.
      if (field.kind != PageField::Kind::Number) ApplyEnables();
  }
  Commit();
}

void CCfgNitrousStage::OnViewGraph() {
  // Retard graph pages follow one another by stage, so index 2 opens kFirstRetardPage + 2.
  GoToPage(cfgnitrousstage::kNitrousCommand, kFirstRetardPage + StageIndex(), 0);
}

long CCfgNitrousStage::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  // Both the id and the pointer must match, because a replaced retard grid has the same id as its
  // successor and may still deliver a notification before it is deleted.
  const bool current = (info.controlId == kRetardGridId && info.grid == RetardGrid()) ||
                       (info.controlId == kRetardAxisGridId && info.grid == m_retardAxis.data()) ||
                       (info.controlId == kProgressiveGridId && info.grid == m_progressiveRow.data()) ||
                       (info.controlId == kProgressiveAxisGridId && info.grid == m_progressiveAxis.data()) ||
                       (info.controlId == kAddedFuelGridId && info.grid == m_addedFuelRow.data());
  // The separate null test is needed: with no grid in the notification and no retard axis built,
  // the comparison above would match null with null.
  if (!current || !info.grid) return 0;
  // An edited cell is only stored in the image by EditCell; the commit happens on the
  // table-changed notification. Committing in EditCell as well would do it twice for one change.
  if (info.code == GVN_TABLECHANGED)
    Commit();
  else if (info.code == GVN_CELLEDITED)
    EditCell(info);
  else if (info.code == NM_RCLICK && info.controlId == kRetardGridId)
    OnRetardRightClick(info.row);
  return 0;
}

void CCfgNitrousStage::OnRetardRightClick(int row) {
  // Only the RPM layout has an axis row here, and only that row offers the menu. The scale is not
  // the stage's own, so choosing to edit it leads to the parameters page.
  if (!m_retardTable || row != m_retardTable->AxisRow()) return;
  if (ShowFixedAxisPopup(*m_retardTable, QCursor::pos(), QString::fromLatin1(kRpmSourceText)) == ID_EDIT_AXIS_SCALE)
    GoToPage(cfgnitrousstage::kNitrousCommand, cfgnitrousstage::kParametersPage, 0);
}

void CCfgNitrousStage::EditCell(const GridNotifyInfo& info) {
  const int column = info.column;
  // Row 0 holds the values in these grids. Row 1 of the retard table is the RPM scale, which is
  // not edited here, so it is turned away along with columns outside the curve.
  if (info.row != 0 || column < 0 || column >= kPoints) return;
  // The snapshot has to be taken before the cell is stored, or undo would bring back the new
  // value.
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
      // The curve is read back from the image after the store, so the graph shows what was really
      // kept and not the text as typed.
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
        // A moved time point shifts the curve sideways, so the graph needs its x values replaced
        // and a rebuild; the y values stay as they are.
        m_progressiveGraph->SetXValues(x.data());
        m_progressiveGraph->Rebuild();
      }
      break;
    }
    case kAddedFuelGridId: {
      StoreCell(*m_addedFuelRow, 0, column, S + stage::kAddedFuel, 0, kAddedFuelMax, "%.0f");
      // Comes after the store because the colour is worked out from the value in the image. One
      // cell has changed, so only its column is coloured again.
      ColourAddedFuelCell(column);
      const std::array<float, kPoints> v = StageFloats(stage::kAddedFuel);
      m_addedFuelGraph->SetYValues(v.data(), false, false);
      break;
    }
    default: break;
  }
}

// The reverse of EditCell: a drag on a graph is stored first and the row below is then rewritten
// from the image. Unlike a cell edit, it commits here directly.
void CCfgNitrousStage::OnGraphChanged(int controlId) {
  if (!GetDocument()) return;
  if (controlId == kProgressiveGraphId) {
    // Saved ahead of StoreCurve, while the image still holds the curve from before the drag.
    if (IsCaptureOf(controlId)) SaveUndoState(controlId);
    StoreCurve(*m_progressiveGraph, StageOffset() + stage::kProgressiveCurve, 0, kPercentMax);
    WriteRow(m_progressiveRow, 0, StageOffset() + stage::kProgressiveCurve, "%.0f");
  } else if (controlId == kAddedFuelGraphId) {
    if (IsCaptureOf(controlId)) SaveUndoState(controlId);
    StoreCurve(*m_addedFuelGraph, StageOffset() + stage::kAddedFuel, 0, kAddedFuelMax);
    WriteRow(m_addedFuelRow, 0, StageOffset() + stage::kAddedFuel, "%.0f");
    // A drag stores the curve as a whole, so all its columns are coloured again and not just one.
    for (int i = 0; i < kPoints; ++i) ColourAddedFuelCell(i);
  } else {
    // Leaves before the commit, so an unknown graph id does not mark the configuration as changed.
    return;
  }
  Commit();
}

// ---- undo ----

void CCfgNitrousStage::OnUndone(int stack) {
  const std::size_t S = StageOffset();
  switch (stack) {
    // One refill covers stack 0, as both the retard values and their time axis belong to it.
    case 0: FillRetardGrids(); break;
    case 2: {
      const std::array<float, kPoints> v = StageFloats(stage::kProgressiveCurve);
      m_progressiveGraph->SetYValues(v.data(), false, true);
      WriteRow(m_progressiveRow, 0, S + stage::kProgressiveCurve, "%.0f");
      break;
    }
    case 3: {
      // The graph takes its x values from this axis only under the time-based strategy. With
      // another strategy they come from a shared scale, and replacing them here would plot the
      // curve at the wrong places.
      const bool time = Word(stage::kStrategy) == kTimeBased;
      if (time) {
        const std::array<float, kPoints> x = StageFloats(stage::kProgressiveTimeAxis);
        m_progressiveGraph->SetXValues(x.data());
        m_progressiveGraph->Rebuild();
      }
      WriteRow(m_progressiveAxis, 0, S + stage::kProgressiveTimeAxis, time ? "%.2f" : "%.0f");
      break;
    }
    // Stack 4, the added fuel, ends up here. The cells' colours depend on their values, so they
    // are worked out again after the row is rewritten.
    default: {
      const std::array<float, kPoints> v = StageFloats(stage::kAddedFuel);
      m_addedFuelGraph->SetYValues(v.data(), false, true);
      WriteRow(m_addedFuelRow, 0, S + stage::kAddedFuel, "%.0f");
      for (int i = 0; i < kPoints; ++i) ColourAddedFuelCell(i);
    }
  }
}
