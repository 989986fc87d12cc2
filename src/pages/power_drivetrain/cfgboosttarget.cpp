/*
 * Shows and edits one 16-point boost target curve, drawn over speed or over time; a Def supplies
 * the offsets, ids, mode and channel in which the two pages differ. The configuration image holds
 * the curve, and the graph and value rows are views filled from it. A typed target is clamped,
 * stored and then passed to the graph; a change in the graph is clamped, stored and then written
 * to the row. Both take the undo state before they touch the image. Live values and the data log's
 * cursor share one pair of marks, shown only when the stored operating mode is the page's own.
 */
#include "pages/power_drivetrain/cfgboosttarget.h"

#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/boostcommon.h"
#include "pages/power_drivetrain/model/boostcurves.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace boost_icf;

namespace cfgboosttarget {

using Page = CCfgBoostTargetCurve;

// The end of the graph's time axis and also the upper limit for a typed breakpoint, so an accepted
// breakpoint always fits the graph.
constexpr double kTimeMax = 99.0;
constexpr double kSpeedMax = 300.0;
constexpr int kAxisGrid = 900;
constexpr int kAbove = 1121;  // place of the row above the graph
constexpr int kBelow = 1120;  // place of the row below the graph

// The heading, the targets' row over the graph, the time page's
// breakpoints under it.
constexpr PageField kControls[] = {
    PageField::Background(QRect(0, 0, 1024, 768)),
    PageField::Label(Page::kHeadingId, nullptr, QRect(10, 10, 1004, 26)),
    PageField::Place(kAbove, QRect(10, 40, 1004, 24)),
    PageField::Custom(Page::kGraphId, MakeGraph<CGDIPGraph, Page::kGraphId>, QRect(10, 70, 1004, 644)),
    PageField::Place(kBelow, QRect(10, 720, 1004, 24)),
};

}  // namespace cfgboosttarget

// The base is constructed before m_def, so its arguments come from def; the body may call
// HasTimeAxis(), which reads m_def. The value rows are not made here but in OnInitDialog.
CCfgBoostTargetCurve::CCfgBoostTargetCurve(const Def& def, QWidget* parent)
    : CCfgIcfPage(def.dialogId, def.pageId, IcfType::Boost, def.ranges, parent), m_def(def) {
  using cfgboosttarget::kAxisGrid;
  m_strHelpTopic = def.tuningTopic;
  SetDefinitionsHelp(def.definitionsTopic, def.anchors);
  // The targets and the graph share a stack: 0 on the speed page, 1 on the
  // time page, whose breakpoints have stack 0. A snapshot holds the 16
  // values of its stack as a table's first row.
  const int targets = HasTimeAxis() ? 1 : 0;
  if (HasTimeAxis()) DeclareUndoStack(0, {kAxisGrid});
  DeclareUndoStack(targets, {def.targetGridId, kGraphId});
  const UndoRange undo[] = {{targets, def.targets, 4 * kPoints, UndoRange::kRowsAt},
                            {0, def.timeAxis, 4 * kPoints, UndoRange::kRowsAt}};
  // The speed page passes only the first entry, so the targets must stay first in the array. Its
  // timeAxis is 0, which marks the missing axis and is not an offset to restore.
  DeclareUndoRanges(std::span(undo).first(HasTimeAxis() ? 2 : 1));
  DeclareFields(cfgboosttarget::kControls);
  BuildDeclaredControls();
  m_heading = Control<CGDIPGlowLabel>(kHeadingId);
  m_graph = Control<CGDIPGraph>(kGraphId);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
}

CCfgBoostTargetCurve::~CCfgBoostTargetCurve() = default;

std::array<float, CCfgBoostTargetCurve::kPoints> CCfgBoostTargetCurve::Targets() const {
  std::array<float, kPoints> v{};
  const orv::cfg::ImageView boost = ConstImage();
  for (int i = 0; i < kPoints; ++i) v[std::size_t(i)] = boost.F32(m_def.targets + 4 * std::size_t(i));
  return v;
}

// The speed breakpoints belong to the System image and not to the Boost image this page edits, so
// the image is chosen through the document. Without a document all 16 values are zero.
std::array<float, CCfgBoostTargetCurve::kPoints> CCfgBoostTargetCurve::XAxis() const {
  std::array<float, kPoints> v{};
  const CConfigDoc* doc = GetDocument();
  if (!doc) return v;
  const orv::cfg::ImageView image =
      HasTimeAxis() ? doc->Image(IcfType::Boost) : doc->Image(IcfType::System);
  const std::size_t first = HasTimeAxis() ? m_def.timeAxis : boost_curves::kSystemSpeedAxis;
  for (int i = 0; i < kPoints; ++i) v[std::size_t(i)] = image.F32(first + 4 * std::size_t(i));
  return v;
}

void CCfgBoostTargetCurve::SetupXAxis() {
  const std::array<float, kPoints> x = XAxis();
  if (HasTimeAxis())
    m_graph->SetXAxis("Time", "sec", "%.2f", "%.2f", 0, cfgboosttarget::kTimeMax, true, false, false, x.data());
  else
    m_graph->SetXAxis("Speed", "MPH", "%.0f", "%.0f", 0, cfgboosttarget::kSpeedMax, true, true, false, x.data());
}

void CCfgBoostTargetCurve::SetupYAxis() {
  const CConfigDoc* doc = GetDocument();
  const auto [lo, hi] = boostpage::BoostTargetRange(doc);
  m_graph->SetYAxis(doc ? doc->GetBoostTargetName() : std::string(), doc ? doc->GetBoostTargetUnits() : std::string(),
                    "%.1f", "%.0f", lo, hi, true, true, true, 1);
}

// The rows must exist before LoadPage, because WriteTargets and WriteAxis return at once without
// them and the cells would stay unfilled.
bool CCfgBoostTargetCurve::OnInitDialog() {
  const CConfigDoc* doc = GetDocument();
  m_graph->EnablePointTips();
  m_graph->SetTitle(std::string());
  SetupXAxis();
  SetupYAxis();
  SetupHeadingLabel(*m_heading,
                    doc ? orv::FromAnsi(doc->GetBoostTargetName() + " (" + doc->GetBoostTargetUnits() + ")") : QString(),
                    orv::StringAlignmentCenter);
  m_targetRow = new CGridCtrl3D(this);
  m_targetRow->CreateRow16(this, PlaceholderRect(cfgboosttarget::kAbove), m_def.targetGridId);
  // The clear value is the low end of the target range, the same bound EditTarget clamps to.
  m_targetRow->m_fClearValue = static_cast<float>(boostpage::BoostTargetRange(doc).first);
  m_targetRow->SetGridOwner(this);
  m_targetRow->show();
  if (HasTimeAxis()) {
    m_axisRow = new CGridCtrl3D(this);
    m_axisRow->CreateRow(this, PlaceholderRect(cfgboosttarget::kBelow), kPoints, cfgboosttarget::kAxisGrid, 14);
    m_axisRow->SetGridOwner(this);
    m_axisRow->show();
  }
  LoadPage();
  // Filling the page is not an edit, so undo starts empty. Both stacks are cleared on either page,
  // though the speed page declares only stack 0.
  ClearUndo(0);
  ClearUndo(1);
  return true;
}

// ---- loading ----

void CCfgBoostTargetCurve::WriteTargets() {
  if (!m_targetRow) return;
  const std::array<float, kPoints> v = Targets();
  for (int i = 0; i < kPoints; ++i) m_targetRow->FormatCellText(0, i, "%.1f", double(v[std::size_t(i)]));
  m_targetRow->InvalidateGrid();
}

void CCfgBoostTargetCurve::WriteAxis() {
  // On the speed page this row is never made, so the call from LoadPage ends here.
  if (!m_axisRow) return;
  const std::array<float, kPoints> x = XAxis();
  for (int i = 0; i < kPoints; ++i) m_axisRow->FormatCellText(0, i, "%.2f", double(x[std::size_t(i)]));
  m_axisRow->InvalidateGrid();
}

// Refills every view from the images and changes no stored value. The breakpoints and the Y range
// are set before the targets, and the log mark comes last so that it is placed over the new
// breakpoints.
int CCfgBoostTargetCurve::LoadPage() {
  if (!GetDocument()) return 1;
  const std::array<float, kPoints> x = XAxis();
  m_graph->SetXValues(x.data());
  // The control method may have changed since the page opened.
  SetupYAxis();
  const std::array<float, kPoints> v = Targets();
  m_graph->SetYValues(v.data(), true, true);
  WriteTargets();
  WriteAxis();
  MarkLogCursor();
  return 1;
}

// ---- marks ----

void CCfgBoostTargetCurve::ShowMarks(double value) {
  // Without a markable value both marks are taken away, so an earlier position does not stay on
  // screen as if it were current.
  const std::optional<float> mark = boost_curves::MarkValue(value);
  if (!mark) {
    HideMarks();
    return;
  }
  const float x = *mark;
  m_graph->SetLiveValue(x);
  const std::array<float, kPoints> axis = XAxis();
  if (m_targetRow) m_targetRow->SetTracePoint(x, 0.0f, axis.data(), nullptr, kPoints);
}

void CCfgBoostTargetCurve::HideMarks() {
  m_graph->HideLiveValue();
  if (m_targetRow) m_targetRow->HideTracePoint();
}

void CCfgBoostTargetCurve::ShowLiveMarks() {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return;
  // The stored mode decides whether this curve is in use. With the time mode stored, for example,
  // the speed page removes its marks even though the speed channel still has a value.
  if (ConstImage().I32(kOperatingMode) != m_def.mode) {
    HideMarks();
    return;
  }
  ShowMarks(doc->GetChannelValue(m_def.channel));
}

// Online the live frames set the marks, so the log cursor is ignored then. Each early return
// leaves the marks as they are; a sample of -1 means there is no cursor sample to look up.
void CCfgBoostTargetCurve::MarkLogCursor() {
  const IDataLogSource* log = GetDataLog();
  if (!GetDocument() || IsEcuOnline() || !log) return;
  const int sample = log->CursorSample();
  if (sample == -1 || ConstImage().I32(kOperatingMode) != m_def.mode) return;
  const std::optional<float> x = DataLogValue(*log, m_def.channel, sample);
  // A logged value can be missing, NaN or infinite, and none of these has a place on the axis.
  if (x && std::isfinite(*x)) ShowMarks(double(*x));
}

// ---- edits ----

void CCfgBoostTargetCurve::EditTarget(int column) {
  const int id = m_def.targetGridId;
  // The state is saved while the image still holds the old curve; after SetF32 the snapshot would
  // contain the edit it is meant to undo.
  if (IsCaptureOf(id)) SaveUndoState(id);
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  // With a range of 0 to 50, for example, a typed 72 is stored as 50 and the cell is rewritten as
  // 50.0. The image keeps the full float, so 12.34 shows as 12.3 but stays 12.34.
  const float v = typedvalue::ReadClamped(m_targetRow->GetCellText(0, column), lo, hi);
  m_targetRow->FormatCellText(0, column, "%.1f", double(v));
  Image().SetF32(m_def.targets + 4 * std::size_t(column), v);
  const std::array<float, kPoints> values = Targets();
  m_graph->SetYValues(values.data(), false, false);
}

// Moves a point along X only; the target stored for that column stays the same.
void CCfgBoostTargetCurve::EditBreakpoint(int column) {
  if (IsCaptureOf(cfgboosttarget::kAxisGrid)) SaveUndoState(cfgboosttarget::kAxisGrid);
  EditAxisCell(*m_axisRow, false, column, m_def.timeAxis, kPoints, 0, cfgboosttarget::kTimeMax, "%.2f");
  const std::array<float, kPoints> x = XAxis();
  m_graph->SetXValues(x.data());
  // No SetYValues call follows here, so the graph is rebuilt explicitly after its X values change.
  m_graph->Rebuild();
}

long CCfgBoostTargetCurve::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  // Id 900 is the target row on the speed page but the breakpoint row on the time page, whose
  // targets use 901. The ids must therefore be compared through m_def and HasTimeAxis().
  if (info.controlId == m_def.targetGridId && m_targetRow)
    OnValueRowEvent(info, kPoints, [this](int column) { EditTarget(column); });
  else if (HasTimeAxis() && info.controlId == cfgboosttarget::kAxisGrid && m_axisRow)
    OnValueRowEvent(info, kPoints, [this](int column) { EditBreakpoint(column); });
  return 0;
}

void CCfgBoostTargetCurve::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  // The graph already shows the new curve, but the image still holds the old one, so this is the
  // last moment to save it.
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  std::array<float, kPoints> values{};
  m_graph->GetYValues(values.data());
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  orv::cfg::ImageRef boost = Image();
  for (int i = 0; i < kPoints; ++i)
    boost.SetF32(m_def.targets + 4 * std::size_t(i), typedvalue::ClampF(values[std::size_t(i)], lo, hi));
  // The row is filled from the image and so shows the clamped values. Commit follows once all 16
  // points are stored.
  WriteTargets();
  Commit();
}

// ---------------------------------------------------------------- the two pages

namespace cfgboosttarget {

// 16 floats of 4 bytes make 64 bytes; the time page's 128 cover two such arrays, the targets and
// the breakpoints.
constexpr std::array<ImageRange, 1> kSpeedRanges = {ImageRange{2756, 64}};
constexpr std::array<ImageRange, 1> kTimeRanges = {ImageRange{2820, 128}};

constexpr HelpAnchor kSpeedAnchors[] = {{900, "#YAxis"}, {1005, "#YAxis"}, {907, "#Graph"}};
constexpr HelpAnchor kTimeAnchors[] = {{900, "#XAxis"}, {901, "#YAxis"}, {1005, "#YAxis"}, {907, "#Graph"}};

// The 0 after the target offset is timeAxis: it selects the System speed axis and leaves out the
// breakpoint row and its undo stack.
constexpr Page::Def kSpeedDef{
    CCfgBoostSpeed::kPageId, CCfgBoostSpeed::kDialogId, kSpeedRanges, kTargetBySpeed, 0, 900, kModeSpeed,
    boost_curves::kChannelBoostSpeed, "tuning/boost/boost_speed.htm", "definitions/boost/boost_speed.htm",
    kSpeedAnchors,
};
constexpr Page::Def kTimeDef{
    CCfgBoostTime::kPageId, CCfgBoostTime::kDialogId, kTimeRanges, kTargetByTime, kTimeAxis, 901, kModeTime,
    boost_curves::kChannelBoostTime, "tuning/boost/boost_time.htm", "definitions/boost/boost_time.htm", kTimeAnchors,
};

}  // namespace cfgboosttarget

CCfgBoostSpeed::CCfgBoostSpeed(QWidget* parent) : CCfgBoostTargetCurve(cfgboosttarget::kSpeedDef, parent) {}

CCfgBoostTime::CCfgBoostTime(QWidget* parent) : CCfgBoostTargetCurve(cfgboosttarget::kTimeDef, parent) {}
