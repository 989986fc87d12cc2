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

namespace {

constexpr HelpAnchor kCfgnitrousstageretardAnchors[] = {{900, "#YAxis"}, {901, "#XAxis"}, {907, "#Graph"}};

constexpr int kValuePlace = 1120;
constexpr int kAxisPlace = 1121;
constexpr int kCfgnitrousstageretardMargin = 10;
constexpr int kInset = 24;
constexpr int kCfgnitrousstageretardRowHeight = 24;

}  // namespace

CCfgNitrousStageRetard::CCfgNitrousStageRetard(QWidget* parent)
    : CNitrousStageBase(kDialogId, kFirstPageId, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_stage_retard.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_stage_retard.htm", kCfgnitrousstageretardAnchors);
  DeclareUndoStack(0, {kValueRowId, kGraphId});
  DeclareUndoStack(1, {kAxisRowId});
  auto* background = new CBGFrame(this);
  orv::SetControlId(background, 3500);
  background->setGeometry(0, 0, 1024, 768);
  const int width = 1024 - 2 * kCfgnitrousstageretardMargin;
  m_frame = MakeGroup(kFrameId, "");
  m_frame->setGeometry(kCfgnitrousstageretardMargin, kCfgnitrousstageretardMargin, width, 768 - 2 * kCfgnitrousstageretardMargin);
  const int inner = width - 2 * kInset + 2 * kCfgnitrousstageretardMargin;
  const int graphTop = kCfgnitrousstageretardMargin + 34;
  const int graphHeight = 768 - graphTop - 2 * kCfgnitrousstageretardRowHeight - 50;
  m_graph = new CGDIPGraph(this);
  m_graph->SetControlId(kGraphId);
  orv::SetControlId(m_graph, kGraphId);
  m_graph->setGeometry(kInset, graphTop, inner, graphHeight);
  const int rows = graphTop + graphHeight + 8;
  SetPlaceholderRect(kValuePlace, QRect(kInset, rows, inner, kCfgnitrousstageretardRowHeight));
  SetPlaceholderRect(kAxisPlace, QRect(kInset, rows + kCfgnitrousstageretardRowHeight + 4, inner, kCfgnitrousstageretardRowHeight));
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  background->lower();
}

CCfgNitrousStageRetard::~CCfgNitrousStageRetard() = default;

bool CCfgNitrousStageRetard::OnInitDialog() {
  SettleStage();
  m_frame->SetText(orv::FromAnsi(orv::FormatC("STAGE %i TIMING RETARD", StageIndex() + 1)));
  ClearUndo(0);
  ClearUndo(1);
  m_graph->EnablePointTips();
  m_valueRow = new CGridCtrl3D(this);
  m_valueRow->CreateRow16(this, PlaceholderRect(kValuePlace), kValueRowId);
  m_axisRow = new CGridCtrl3D(this);
  m_axisRow->CreateRow(this, PlaceholderRect(kAxisPlace), kPoints, kAxisRowId, 14);
  for (CGridCtrl3D* g : {m_valueRow.data(), m_axisRow.data()}) {
    g->SetGridOwner(this);
    g->show();
  }
  LoadPage();
  return true;
}

int CCfgNitrousStageRetard::TransferPage(int retrieve) {
  const ImageRange r = StageRange(StageIndex());
  QueueIcfRange(IcfType::Nitrous, retrieve, r.offset, r.length);
  return 1;
}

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
  if (!rpm || !IsRpmUnits()) {
    HideMarks();
    return;
  }
  m_graph->SetLiveValue(*rpm);
  const std::array<float, kPoints> axis = Floats(ConstImage(), config::kRpmScale);
  if (m_valueRow) m_valueRow->SetTracePoint(*rpm, 0.0f, axis.data(), nullptr, kPoints);
}

void CCfgNitrousStageRetard::HideMarks() {
  m_graph->HideLiveValue();
  if (m_valueRow) m_valueRow->HideTracePoint();
}

void CCfgNitrousStageRetard::MarkLogCursor() {
  if (!LogCursorSet() || !IsRpmUnits()) return;
  ShowMarks(LoggedValue(kChannelRpm));
}

int CCfgNitrousStageRetard::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintLogCursor: MarkLogCursor(); return 1;
    case cfgpage::kHintOffline: HideMarks(); return 1;
    case cfgpage::kHintLiveFrameShown: ShowMarks(IsRpmUnits() ? LiveValue(kChannelRpm) : std::nullopt); return 1;
    default:
      if (!IsRetrieveHint(hint)) return 0;
      LoadPage();
      return 1;
  }
}

// ---- edits ----

long CCfgNitrousStageRetard::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  const bool value = info.controlId == kValueRowId && m_valueRow && info.grid == m_valueRow.data();
  const bool axis = info.controlId == kAxisRowId && m_axisRow && info.grid == m_axisRow.data() && !IsRpmUnits();
  if (!value && !axis) return 0;
  if (info.code == GVN_TABLECHANGED) {
    CommitStage();
    return 0;
  }
  if (info.code != GVN_CELLEDITED || info.row != 0 || info.column < 0 || info.column >= kPoints) return 0;
  const std::size_t S = StageOffset();
  if (IsCaptureOf(info.controlId)) SaveUndoState(info.controlId);
  if (value) {
    StoreCell(*m_valueRow, 0, info.column, S + stage::kRetardCurve, 0, kRetardMax, "%.1f");
    const std::array<float, kPoints> retard = StageFloats(stage::kRetardCurve);
    m_graph->SetYValues(retard.data(), false, false);
  } else {
    EditAxisCell(*m_axisRow, false, info.column, S + stage::kRetardTimeAxis, kPoints, 0, kTimeAxisMax, "%.2f");
    const std::array<float, kPoints> time = StageFloats(stage::kRetardTimeAxis);
    m_graph->SetXValues(time.data());
    m_graph->Rebuild();
  }
  return 0;
}

void CCfgNitrousStageRetard::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  StoreCurve(*m_graph, StageOffset() + stage::kRetardCurve, 0, kRetardMax);
  WriteRow(m_valueRow, 0, StageOffset() + stage::kRetardCurve, "%.1f");
  CommitStage();
}

// ---- undo ----

void CCfgNitrousStageRetard::SaveUndoState(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack < 0 || !GetDocument()) return;
  UndoSnapshot snapshot;
  if (stack == 1)
    SnapFloats(snapshot, 1, StageOffset() + stage::kRetardTimeAxis);
  else
    SnapFloats(snapshot, 0, StageOffset() + stage::kRetardCurve);
  PushUndoSnapshot(stack, snapshot);
}

void CCfgNitrousStageRetard::UndoLast(int controlId) {
  const int stack = UndoStackOf(controlId);
  UndoSnapshot snapshot;
  if (!GetDocument() || !PopUndoSnapshot(stack, snapshot)) return;
  if (stack == 1)
    RestoreFloats(snapshot, 1, StageOffset() + stage::kRetardTimeAxis);
  else
    RestoreFloats(snapshot, 0, StageOffset() + stage::kRetardCurve);
  LoadPage();
  CommitStage();
}
