/*
 * Keeps three views of one stage's retard curve in step: the floats in the nitrous image, a
 * draggable graph and a row of cells. The image is the middle point: a cell edit is stored there
 * and the graph reloaded from it, while a drag is stored there and the row rewritten from it. The
 * stage's units word picks the x axis, either the stage's own time breakpoints, which can be
 * edited here, or the RPM scale common to the configuration, which is only read. Live and logged
 * marks need an RPM axis, so they are hidden or skipped for time units.
 */
#include "pages/power_drivetrain/cfgnitrousstageretard.h"

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/small_controls.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace nitrous_icf;
using namespace nitrous_stage;

namespace cfgnitrousstageretard {

using Page = CCfgNitrousStageRetard;

// These ids only reserve rectangles. OnInitDialog looks them up with PlaceholderRect and creates
// the real grids there under ids 900 and 901.
constexpr int kValuePlace = 1120;
constexpr int kAxisPlace = 1121;

// The stage's frame round the graph, its value row and time row under it.
constexpr PageField kControls[] = {
    PageField::Background(QRect(0, 0, 1024, 768)),
    PageField::Group(Page::kFrameId, "", QRect(10, 10, 1004, 748)),
    PageField::Custom(Page::kGraphId, MakeGraph<CGDIPGraph, Page::kGraphId>, QRect(24, 44, 976, 626)).Help("#Graph"),
    PageField::Place(kValuePlace, QRect(24, 678, 976, 24)),
    PageField::Place(kAxisPlace, QRect(24, 706, 976, 24)),
};

constexpr HelpAnchor kAnchors[] = {{Page::kValueRowId, "#YAxis"}, {Page::kAxisRowId, "#XAxis"}};

}  // namespace cfgnitrousstageretard

CCfgNitrousStageRetard::CCfgNitrousStageRetard(QWidget* parent)
    : CNitrousStageBase(kDialogId, kFirstPageId, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_stage_retard.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_stage_retard.htm", cfgnitrousstageretard::kAnchors);
  // The row and the graph write the same curve, so they share one stack and undo steps back
  // through edits from either.
  DeclareUndoStack(0, {kValueRowId, kGraphId});
  DeclareUndoStack(1, {kAxisRowId});
  DeclareFields(cfgnitrousstageretard::kControls);
  // Control lookups by id work only once the declared controls are built, so the pointers are
  // fetched after this call.
  BuildDeclaredControls();
  m_frame = Control<CGDIPFrame>(kFrameId);
  m_graph = Control<CGDIPGraph>(kGraphId);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
}

CCfgNitrousStageRetard::~CCfgNitrousStageRetard() = default;

bool CCfgNitrousStageRetard::OnInitDialog() {
  // The title, the undo ranges and LoadPage all depend on the stage, so it is settled first.
  SettleStage();
  // StageIndex counts from 0, so index 0 is titled "STAGE 1 TIMING RETARD".
  m_frame->SetText(orv::FromAnsi(orv::FormatC("STAGE %i TIMING RETARD", StageIndex() + 1)));
  // A snapshot holds the stage's curve (stack 0) or its time breakpoints
  // (stack 1).
  const UndoRange undo[] = {StageCurve(0, stage::kRetardCurve, 0), StageCurve(1, stage::kRetardTimeAxis, 1)};
  DeclareUndoRanges(undo);
  ClearUndo(0);
  ClearUndo(1);
  m_graph->EnablePointTips();
  m_valueRow = new CGridCtrl3D(this);
  m_valueRow->CreateRow16(this, PlaceholderRect(cfgnitrousstageretard::kValuePlace), kValueRowId);
  m_axisRow = new CGridCtrl3D(this);
  m_axisRow->CreateRow(this, PlaceholderRect(cfgnitrousstageretard::kAxisPlace), kPoints, kAxisRowId, 14);
  for (CGridCtrl3D* g : {m_valueRow.data(), m_axisRow.data()}) {
    g->SetGridOwner(this);
    g->show();
  }
  LoadPage();
  return true;
}

// Queues only this stage's record, not the whole nitrous image.
int CCfgNitrousStageRetard::TransferPage(int retrieve) {
  const ImageRange r = StageRange(StageIndex());
  QueueIcfRange(IcfType::Nitrous, retrieve, r.offset, r.length);
  return 1;
}

// Without a document this answers false, so callers then take the time branch.
bool CCfgNitrousStageRetard::IsRpmUnits() const {
  return GetDocument() && ConstImage().I32(StageOffset() + stage::kRetardUnits) == kRetardRpm;
}

// ---- loading ----

void CCfgNitrousStageRetard::SetupAxes() {
  if (IsRpmUnits()) {
    const std::array<float, kPoints> rpm = Floats(ConstImage(), config::kRpmScale);
    m_graph->SetXAxis("Engine RPM", "RPM", "%.0f", "%.0f", 0, config::kRpmMax, true, true, rpm.data());
  } else {
    const std::array<float, kPoints> time = StageFloats(stage::kRetardTimeAxis);
    m_graph->SetXAxis("Time", "sec", "%.2f", "%.2f", 0, kTimeAxisMax, true, true, time.data());
  }
  m_graph->SetYAxis("Timing Retard", "\xB0", "%.1f", "%.1f", 0, kRetardMax, true, true, false, 1);
}

int CCfgNitrousStageRetard::LoadPage() {
  if (!GetDocument()) return 1;
  const std::size_t S = StageOffset();
  WriteRow(m_valueRow, 0, S + stage::kRetardCurve, "%.1f");
  if (m_axisRow) {
    // For RPM units the time row is hidden and left unfilled; a later load with time units fills
    // it again.
    m_axisRow->setVisible(!IsRpmUnits());
    if (!IsRpmUnits()) WriteRow(m_axisRow, 0, S + stage::kRetardTimeAxis, "%.2f");
  }
  m_graph->SetTitle(std::string());
  SetupAxes();
  const std::array<float, kPoints> retard = StageFloats(stage::kRetardCurve);
  m_graph->SetYValues(retard.data(), true, true);
  MarkLogCursor();
  return 1;
}

// ---- marks ----

void CCfgNitrousStageRetard::ShowMarks(std::optional<float> rpm) {
  // An empty RPM or a time axis clears both marks, so a stale position does not stay on the curve.
  if (!rpm || !IsRpmUnits()) {
    HideMarks();
    return;
  }
  m_graph->SetLiveValue(*rpm);
  const std::array<float, kPoints> axis = Floats(ConstImage(), config::kRpmScale);
  // The row gets the breakpoints as well, to find where the RPM falls between its columns.
  if (m_valueRow) m_valueRow->SetTracePoint(*rpm, 0.0f, axis.data(), nullptr, kPoints);
}

void CCfgNitrousStageRetard::HideMarks() {
  m_graph->HideLiveValue();
  if (m_valueRow) m_valueRow->HideTracePoint();
}

void CCfgNitrousStageRetard::MarkLogCursor() {
  // Returns without touching the marks when no log cursor is set, so a reload leaves a live mark
  // in place.
  if (!LogCursorSet() || !IsRpmUnits()) return;
  ShowMarks(LoggedValue(kChannelRpm));
}

bool CCfgNitrousStageRetard::OnLiveFrameHint() {
  ShowMarks(IsRpmUnits() ? LiveValue(kChannelRpm) : std::nullopt);
  return true;
}

// ---- edits ----

long CCfgNitrousStageRetard::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  // Both the id and the grid pointer must match. Edits of the time row are also refused while the
  // units are RPM.
  const bool value = info.controlId == kValueRowId && m_valueRow && info.grid == m_valueRow.data();
  const bool axis = info.controlId == kAxisRowId && m_axisRow && info.grid == m_axisRow.data() && !IsRpmUnits();
  if (!value && !axis) return 0;
  // Cell edits below only write the image; the commit waits for this event.
  if (info.code == GVN_TABLECHANGED) {
    Commit();
    return 0;
  }
  if (info.code != GVN_CELLEDITED || info.row != 0 || info.column < 0 || info.column >= kPoints) return 0;
  const std::size_t S = StageOffset();
  // The snapshot has to come before the store, or undo would bring back the new value.
  if (IsCaptureOf(info.controlId)) SaveUndoState(info.controlId);
  if (value) {
    StoreCell(*m_valueRow, 0, info.column, S + stage::kRetardCurve, 0, kRetardMax, "%.1f");
    const std::array<float, kPoints> retard = StageFloats(stage::kRetardCurve);
    m_graph->SetYValues(retard.data(), false, false);
  } else {
    EditAxisCell(*m_axisRow, false, info.column, S + stage::kRetardTimeAxis, kPoints, 0, kTimeAxisMax, "%.2f");
    // All breakpoints are read back, not just the edited one, so the graph shows exactly what the
    // image holds.
    const std::array<float, kPoints> time = StageFloats(stage::kRetardTimeAxis);
    m_graph->SetXValues(time.data());
    m_graph->Rebuild();
  }
  return 0;
}

void CCfgNitrousStageRetard::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  // The graph has already moved, but the image still holds the old curve, so the snapshot is taken
  // before StoreCurve.
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  StoreCurve(*m_graph, StageOffset() + stage::kRetardCurve, 0, kRetardMax);
  // Rewritten from the image rather than from the graph, so the cells show the values as held to
  // 0..kRetardMax.
  WriteRow(m_valueRow, 0, StageOffset() + stage::kRetardCurve, "%.1f");
  Commit();
}
