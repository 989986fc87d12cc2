#include "pages/power_drivetrain/cfgtractionreduction.h"

#include <cstring>

#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

using namespace traction_icf;

namespace {

// Where the snapshots keep their rows: stack 0 the axis at 124 and level r
// at 248 + 124 r; stack 1 the removal rate at 248 and the restore rate at
// 372.
constexpr std::size_t kSnapAxis = 124;
constexpr std::size_t SnapRow(int r) { return 248 + 124 * std::size_t(r); }
constexpr std::size_t kRowBytes = 4 * kPoints;

#define ORV_TRACTION_ANCHORS(P)                                                                              \
  {900, P "RetardTable"}, {901, P "RetardXAxis"}, {1003, P "RetardXAxis"}, {902, P "RetardYAxis"},           \
      {1005, P "RetardYAxis"}, {1001, P "Retard"}
constexpr HelpAnchor kTimingAnchors[] = {ORV_TRACTION_ANCHORS("#Timing")};
constexpr HelpAnchor kNitrousAnchors[] = {ORV_TRACTION_ANCHORS("#Nitrous"), {4303, "#NitrousSetup"},
                                          {4304, "#NitrousSetup"}, {4305, "#NitrousSetup"},
                                          {4306, "#NitrousSetup"}, {4307, "#NitrousSetup"}};
constexpr HelpAnchor kBoostAnchors[] = {ORV_TRACTION_ANCHORS("#Boost")};
constexpr HelpAnchor kDbwAnchors[] = {ORV_TRACTION_ANCHORS("#DBW")};
#undef ORV_TRACTION_ANCHORS

std::span<const HelpAnchor> AnchorsOf(int pageId) {
  switch (pageId) {
    case kNitrousPage: return kNitrousAnchors;
    case kBoostPage: return kBoostAnchors;
    case kDbwPage: return kDbwAnchors;
    default: return kTimingAnchors;
  }
}

constexpr const char* kLevelNames[kLevels] = {"Maximum", "Large", "Small"};
constexpr orv::ARGB kLevelColors[kLevels] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};

constexpr int kGridLeft = 120;
constexpr int kGridWidth = 870;

}  // namespace

CCfgTractionReduction::CCfgTractionReduction(const traction_icf::Member& member, QWidget* parent)
    : CCfgIcfPage(member.dialogId, member.pageId, IcfType::Traction, std::span<const ImageRange>(&member.block, 1),
                  parent),
      m_member(member) {
  m_strHelpTopic = member.helpTopic;
  SetDefinitionsHelp(member.definitionsTopic, AnchorsOf(member.pageId));
  DeclareUndoStack(0, {kLevelId, kAxisId, kGraphId});
  DeclareUndoStack(1, {kRatesId});
  const bool nitrous = member.pageId == kNitrousPage;
  auto* frame = page::Named(new CBGFrame(this), 3500);
  frame->setGeometry(2, 2, 1010, nitrous ? 700 : 620);

  MakeGroup(4302, member.reductionCaption)->setGeometry(10, 8, 994, 420);
  page::Named(new CGDIPGlowLabel(this), 1001)->setGeometry(20, 38, 974, 24);
  for (int r = 0; r < kLevels; ++r)
    MakeLabel(1005 + r, kLevelNames[r])->setGeometry(20, 68 + 20 * r, kGridLeft - 26, 20);
  SetPlaceholderRect(1120, QRect(kGridLeft, 68, kGridWidth, 60));
  SetPlaceholderRect(1122, QRect(kGridLeft, 132, kGridWidth, 20));
  m_xLabel = page::Named(new CGDIPGlowLabel(this), 1003);
  m_xLabel->setGeometry(kGridLeft, 154, kGridWidth, 20);
  m_graph = page::Named(new CGDIPGraphMulti(this), kGraphId);
  m_graph->SetControlId(kGraphId);
  m_graph->setGeometry(20, 178, 974, 244);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });

  MakeGroup(4386, member.ratesCaption)->setGeometry(10, 436, 994, 176);
  page::Named(new CGDIPGlowLabel(this), 4388)->setGeometry(20, 466, 974, 20);
  MakeLabel(4705, "Removal")->setGeometry(20, 492, kGridLeft - 26, 20);
  MakeLabel(4706, "Restore")->setGeometry(20, 512, kGridLeft - 26, 20);
  SetPlaceholderRect(1121, QRect(kGridLeft, 490, kGridWidth, 62));
  m_ratesXLabel = page::Named(new CGDIPGlowLabel(this), 1298);
  m_ratesXLabel->setGeometry(kGridLeft, 556, kGridWidth, 20);

  if (nitrous) {
    MakeGroup(4307, "SETUP")->setGeometry(10, 620, 994, 70);
    for (int k = 0; k < kStageCount; ++k) {
      CGDIPCheckbox* box = MakeCheck(kFirstStageId + k, ("Stage " + std::to_string(k + 1)).c_str());
      box->setGeometry(40 + 160 * k, 650, 140, 26);
      m_stages[static_cast<std::size_t>(k)] = box;
      connect(box, &CGDIPCheckbox::command, this, [this, k] { OnStage(k); });
    }
  }
  frame->lower();
}

CCfgTractionReduction::~CCfgTractionReduction() = default;

bool CCfgTractionReduction::OnInitDialog() {
  SetupHeadingLabel(*orv::FindControl<CGDIPGlowLabel>(this, 1001), QString::fromLatin1(m_member.heading),
                    orv::StringAlignmentCenter);
  SetupTextLabel(*orv::FindControl<CGDIPGlowLabel>(this, 4388), QString::fromLatin1(m_member.rateHeading),
                 orv::StringAlignmentCenter);
  for (int r = 0; r < kLevels; ++r) {
    CGDIPGlowLabel* label = orv::FindControl<CGDIPGlowLabel>(this, 1005 + r);
    label->m_crText = kLevelColors[r];
    label->ResetBuffers();
    label->update();
  }
  SetupTextLabel(*m_xLabel, QString(), orv::StringAlignmentCenter);
  SetupTextLabel(*m_ratesXLabel, QString(), orv::StringAlignmentCenter);
  m_graph->EnablePointTips();
  DropGrids(m_levels, m_axis, m_rates);
  m_levels = new CGridCtrl3D(this);
  m_levels->CreateTable(this, PlaceholderRect(1120), kLevels, kPoints, kLevelId, 14);
  m_axis = new CGridCtrl3D(this);
  m_axis->CreateRow(this, PlaceholderRect(1122), kPoints, kAxisId, 14);
  m_rates = new CGridCtrlFixedAxis(this);
  m_rates->CreateTable(this, PlaceholderRect(1121), 3, kPoints, kRatesId);
  m_rates->m_fClearValue = 0.0f;
  for (QWidget* w : {static_cast<QWidget*>(m_levels.data()), static_cast<QWidget*>(m_axis.data()),
                     static_cast<QWidget*>(m_rates.data())})
    w->show();
  LoadPage();
  return true;
}

std::array<float, kPoints> CCfgTractionReduction::Row(std::size_t row) const {
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView trac = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = trac.F32(At(row, i));
  return values;
}

void CCfgTractionReduction::FillTables() {
  if (!m_levels || !m_axis || !m_rates) return;
  m_levels->m_fClearValue = m_member.clearValue;
  const orv::cfg::ImageView trac = ConstImage();
  for (int i = 0; i < kPoints; ++i) {
    const double axis = trac.F32(At(kAxisRow, i));
    m_axis->FormatCellText(0, i, "%.0f", axis);
    for (int r = 0; r < kLevels; ++r)
      m_levels->FormatCellText(r, i, m_member.levelFormat, static_cast<double>(trac.F32(At(LevelRow(r), i))));
    m_rates->FormatCellText(0, i, "%.1f", static_cast<double>(trac.F32(At(kRemovalRow, i))));
    m_rates->FormatCellText(1, i, "%.1f", static_cast<double>(trac.F32(At(kRestoreRow, i))));
    m_rates->FormatCellText(2, i, "%.0f", axis);
  }
  m_levels->InvalidateGrid();
  m_axis->InvalidateGrid();
  m_rates->InvalidateGrid();
}

void CCfgTractionReduction::SetupGraph() {
  const std::string units = GetDocument() ? GetDocument()->GetTractionSpeedUnits() : std::string();
  const std::string names[kLevels] = {kLevelNames[0], kLevelNames[1], kLevelNames[2]};
  m_graph->SetCurveNames(kLevels, names);
  const std::array<float, kPoints> axis = Row(kAxisRow);
  m_graph->SetXAxis("Driveshaft", units, "%.0f", "%.0f", 0, kAxisMax, true, true, false, axis.data());
  m_graph->SetYAxis(m_member.yName, m_member.yUnits, m_member.levelFormat, "%.0f", 0, m_member.levelMax, true, true,
                    false);
  const QString label = QStringLiteral("Driveshaft [") + QString::fromStdString(units) + QStringLiteral("]");
  m_xLabel->SetText(label);
  m_ratesXLabel->SetText(label);
}

void CCfgTractionReduction::ShowCurves(bool clearSelection) {
  for (int r = 0; r < kLevels; ++r) {
    const std::array<float, kPoints> values = Row(LevelRow(r));
    m_graph->SetCurveValues(r, values.data(), clearSelection);
  }
  m_graph->Refresh();
}

int CCfgTractionReduction::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  if (m_member.pageId == kNitrousPage) {
    const bool present = doc->IsIcfPresent(IcfType::Nitrous);
    const orv::cfg::ImageView nitrous = doc->Image(IcfType::Nitrous);
    for (int k = 0; k < kStageCount; ++k) {
      CGDIPCheckbox* box = m_stages[static_cast<std::size_t>(k)];
      box->setEnabled(present && NitrousStageEnabled(nitrous, k));
      box->SetCheck(ConstImage().I32(At(StageFlag(k), 0)) != 0);
    }
  }
  FillTables();
  SetupGraph();
  ShowCurves(true);
  return 1;
}

int CCfgTractionReduction::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintLogCursor || hint == cfgpage::kHintOffline || hint == cfgpage::kHintLiveFrameShown)
    return 1;
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

// ---- edits ----

long CCfgTractionReduction::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument() || info.controlId < kLevelId || info.controlId > 903) return 0;
  if (info.code == GVN_TABLECHANGED) {
    Commit();
    return 0;
  }
  if (info.code != GVN_CELLEDITED || info.column < 0 || info.column >= kPoints) return 0;
  if (info.controlId == kLevelId && info.row >= 0 && info.row < kLevels) OnLevelEdited(info.row, info.column);
  if (info.controlId == kAxisId && info.row == 0) OnAxisEdited(info.column);
  if (info.controlId == kRatesId && (info.row == 0 || info.row == 1)) OnRateEdited(info.row, info.column);
  return 0;
}

void CCfgTractionReduction::OnLevelEdited(int r, int i) {
  const double typed = typedvalue::Read(m_levels->GetCellText(r, i));
  if (IsCaptureOf(kLevelId)) SaveUndoState(kLevelId);
  const float v = typedvalue::ClampF(typed, 0.0, m_member.levelMax);
  m_levels->FormatCellText(r, i, m_member.levelFormat, static_cast<double>(v));
  Image().SetF32(At(LevelRow(r), i), v);
  const std::array<float, kPoints> values = Row(LevelRow(r));
  m_graph->SetCurveValues(r, values.data(), false);
  m_graph->Refresh();
}

void CCfgTractionReduction::OnAxisEdited(int i) {
  const double typed = typedvalue::Read(m_axis->GetCellText(0, i));
  if (IsCaptureOf(kAxisId)) SaveUndoState(kAxisId);
  // Garbage breakpoints are held to the axis range before the editor
  // respaces around them.
  std::array<float, kPoints> axis = Row(kAxisRow);
  for (float& x : axis) x = typedvalue::ClampF(x, 0.0, kAxisMax);
  const float v = m_axis->EditColumnAxisValue(i, typedvalue::ClampF(typed, 0.0, kAxisMax), 0.0f,
                                              static_cast<float>(kAxisMax), axis.data(), "%.0f", kPoints);
  axis[static_cast<std::size_t>(i)] = typedvalue::ClampF(v, 0.0, kAxisMax);
  m_axis->FormatCellText(0, i, "%.0f", static_cast<double>(axis[static_cast<std::size_t>(i)]));
  orv::cfg::ImageRef trac = Image();
  for (int k = 0; k < kPoints; ++k) {
    const float x = typedvalue::ClampF(axis[static_cast<std::size_t>(k)], 0.0, kAxisMax);
    trac.SetF32(At(kAxisRow, k), x);
    m_rates->FormatCellText(2, k, "%.0f", static_cast<double>(x));
  }
  m_rates->InvalidateGrid();
  const std::array<float, kPoints> stored = Row(kAxisRow);
  m_graph->SetXValues(stored.data());
  m_graph->Refresh();
}

void CCfgTractionReduction::OnRateEdited(int r, int i) {
  const double typed = typedvalue::Read(m_rates->GetCellText(r, i));
  if (IsCaptureOf(kRatesId)) SaveUndoState(kRatesId);
  const float v = typedvalue::ClampF(typed, 0.0, m_member.rateMax);
  m_rates->FormatCellText(r, i, "%.1f", static_cast<double>(v));
  Image().SetF32(At(r == 0 ? kRemovalRow : kRestoreRow, i), v);
}

void CCfgTractionReduction::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  orv::cfg::ImageRef trac = Image();
  for (int r = 0; r < kLevels; ++r) {
    std::array<float, kPoints> values{};
    m_graph->GetCurveValues(r, values.data());
    for (int i = 0; i < kPoints; ++i) {
      const float v = typedvalue::ClampF(values[static_cast<std::size_t>(i)], 0.0, m_member.levelMax);
      trac.SetF32(At(LevelRow(r), i), v);
      if (m_levels) m_levels->FormatCellText(r, i, m_member.levelFormat, static_cast<double>(v));
    }
  }
  if (m_levels) m_levels->InvalidateGrid();
  Commit();
}

void CCfgTractionReduction::OnStage(int k) {
  if (!GetDocument()) return;
  Image().SetI32(At(StageFlag(k), 0), m_stages[static_cast<std::size_t>(k)]->GetCheck() != 0 ? 1 : 0);
  Commit();
}

// ---- undo ----

void CCfgTractionReduction::SaveUndoState(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack < 0 || !GetDocument()) return;
  const orv::cfg::ImageView trac = ConstImage();
  UndoSnapshot snapshot;
  if (stack == 0) {
    std::memcpy(snapshot.Bytes() + kSnapAxis, trac.data() + At(kAxisRow, 0), kRowBytes);
    for (int r = 0; r < kLevels; ++r) std::memcpy(snapshot.Bytes() + SnapRow(r), trac.data() + At(LevelRow(r), 0), kRowBytes);
  } else {
    std::memcpy(snapshot.Bytes() + SnapRow(0), trac.data() + At(kRemovalRow, 0), kRowBytes);
    std::memcpy(snapshot.Bytes() + SnapRow(1), trac.data() + At(kRestoreRow, 0), kRowBytes);
  }
  PushUndoSnapshot(stack, snapshot);
}

void CCfgTractionReduction::UndoLast(int controlId) {
  UndoSnapshot snapshot;
  const int stack = UndoStackOf(controlId);
  if (!GetDocument() || !PopUndoSnapshot(stack, snapshot)) return;
  orv::cfg::ImageRef trac = Image();
  if (stack == 0) {
    std::memcpy(trac.data() + At(kAxisRow, 0), snapshot.Bytes() + kSnapAxis, kRowBytes);
    for (int r = 0; r < kLevels; ++r) std::memcpy(trac.data() + At(LevelRow(r), 0), snapshot.Bytes() + SnapRow(r), kRowBytes);
    const std::array<float, kPoints> axis = Row(kAxisRow);
    m_graph->SetXValues(axis.data());
    ShowCurves(true);
  } else {
    std::memcpy(trac.data() + At(kRemovalRow, 0), snapshot.Bytes() + SnapRow(0), kRowBytes);
    std::memcpy(trac.data() + At(kRestoreRow, 0), snapshot.Bytes() + SnapRow(1), kRowBytes);
  }
  FillTables();
  Commit();
}
