#include "pages/fuel_spark_idle_sensors/cfgfueltafr.h"

#include <algorithm>
#include <cmath>

#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"
#include "pages/fuel_spark_idle_sensors/fixedaxismap.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using tafr::kPoints;

namespace {

constexpr HelpAnchor kCfgfueltafrAnchors[] = {{900, "#Table"}, {1003, "#XAxis"}, {1005, "#YAxis"}};

constexpr std::size_t kTargets = fuel_icf::kTargetAfr;
constexpr std::uint32_t kTargetBytes = 4 * kPoints * kPoints;
constexpr std::size_t kCfgfueltafrRowStride = 4 * kPoints;
constexpr float kBaseMax = 9999.0f;
constexpr QRect kCfgfueltafrTable(30, 66, 17 * 40, 17 * 24);

constexpr std::size_t TargetCell(int r, int c) { return kTargets + 4 * static_cast<std::size_t>(kPoints * r + c); }

constexpr ImageRange kTargetAfrRanges[] = {{kTargets, kTargetBytes}};

}  // namespace

// ---- the rescale ----

float tafr::Factor(float oldTarget, float newTarget) {
  if (!std::isfinite(oldTarget) || !std::isfinite(newTarget) || !(oldTarget > 0.0f) || !(newTarget > 0.0f))
    return 1.0f;
  const float k = oldTarget / newTarget;
  return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

bool tafr::RescaleBase(orv::cfg::ImageRef fuel, const Table& oldTargets, const Table& newTargets) {
  using basetable::kMaxPoints;
  std::array<float, kMaxPoints * kMaxPoints> factors;
  factors.fill(1.0f);
  auto at = [](int r, int c) { return static_cast<std::size_t>(kMaxPoints * r + c); };
  for (int r = 0; r < kPoints; ++r)
    for (int c = 0; c < kPoints; ++c) {
      const std::size_t i = static_cast<std::size_t>(kPoints * r + c);
      if (oldTargets[i] != newTargets[i]) factors[at(r, c)] = Factor(oldTargets[i], newTargets[i]);
    }
  const int n = basetable::TableSize(fuel);
  if (n == 31)
    basetable::SpreadCells([&](int r, int c, int to, int tc) { factors[at(to, tc)] = factors[at(r, c)]; },
                           [&](int r, int c, int r1, int c1, int r2, int c2) {
                             factors[at(r, c)] = (factors[at(r1, c1)] + factors[at(r2, c2)]) / 2.0f;
                           });
  bool changed = false;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const float k = factors[at(r, c)];
      if (k == 1.0f) continue;
      const float moved = fuel.F32(basetable::Cell(r, c)) * k;
      if (!std::isfinite(moved)) continue;
      fuel.SetF32(basetable::Cell(r, c), std::clamp(moved, 0.0f, kBaseMax));
      changed = true;
    }
  return changed;
}

// ---- the page ----

CCfgFuelTAFR::CCfgFuelTAFR(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::Fuel, kTargetAfrRanges, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_tafr.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_tafr.htm", kCfgfueltafrAnchors);
  m_frame = page::Place(new CBGFrame(this), kFrameId, QRect(2, 2, kCfgfueltafrTable.right() + 5, kCfgfueltafrTable.bottom() + 40));
  m_title = page::Place(new CGDIPGlowLabel(this, QStringLiteral("Title Here")), kTitleId, QRect(30, 20, 680, 26));
  m_yLabel = page::Place(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(4, 66, 22, kCfgfueltafrTable.height()));
  m_xLabel = page::Place(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId,
                     QRect(kCfgfueltafrTable.left(), kCfgfueltafrTable.bottom() + 3, kCfgfueltafrTable.width(), 20));
  m_frame->lower();
  SetPlaceholderRect(kPlaceTable, kCfgfueltafrTable);
}

CCfgFuelTAFR::~CCfgFuelTAFR() = default;

bool CCfgFuelTAFR::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupHeadingLabel(*m_title, QStringLiteral("Target Air/Fuel Ratio"), orv::StringAlignmentCenter);
  if (CConfigDoc* doc = GetDocument()) m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("Engine RPM"));
  CreateGrid();
  LoadPage();
  m_original = ReadTargets();
  return true;
}

tafr::Table CCfgFuelTAFR::ReadTargets() const {
  tafr::Table table{};
  if (GetDocument()) {
    const orv::cfg::ImageView fuel = ConstImage();
    for (int r = 0; r < kPoints; ++r)
      for (int c = 0; c < kPoints; ++c) table[static_cast<std::size_t>(kPoints * r + c)] = fuel.F32(TargetCell(r, c));
  }
  return table;
}

int CCfgFuelTAFR::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  CreateGrid();
  RefreshTable();
  return 1;
}

int CCfgFuelTAFR::OnConfigNotify(int hint) {
  if (fixedaxismap::OnMarkHint(*this, m_grid, kPoints, hint)) return 1;
  if (IsRetrieveHint(hint)) {
    LoadPage();
    return 1;
  }
  return 0;
}

void CCfgFuelTAFR::SaveUndoState(int) {
  if (!GetDocument()) return;
  UndoSnapshot snapshot;
  basetable::SaveRows(ConstImage(), kTargets, kCfgfueltafrRowStride, kPoints, kPoints, snapshot);
  PushUndoSnapshot(0, snapshot);
}

void CCfgFuelTAFR::UndoLast(int) {
  UndoSnapshot snapshot;
  if (!GetDocument() || !PopUndoSnapshot(0, snapshot)) return;
  basetable::RestoreRows(Image(), kTargets, kCfgfueltafrRowStride, kPoints, kPoints, snapshot);
  RefreshTable();
  Commit();
}

void CCfgFuelTAFR::OnClosePage() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_bChanged || GetLoadSensing() == 3) return;
  if (orv::MessageBox(kAdjustQuestion, kAdjustCaption, orv::MB_YESNO) != orv::IDYES) return;
  if (!tafr::RescaleBase(Image(), m_original, ReadTargets())) return;
  // An automatic change: the folder is marked and, online, the ECU gets the
  // rescaled block at once so that it keeps the folder's table.
  doc->SetModifiedFlag(true);
  if (IsEcuOnline()) QueueIcfRange(IcfType::Fuel, 0, 0, basetable::kBlockSize);
}

// ---- grid ----

void CCfgFuelTAFR::CreateGrid() {
  DropGrids(m_grid);
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->CreateSquare(this, PlaceholderRect(kPlaceTable), kPoints, kGridId, 14);
  m_grid->m_fClearValue = kTargetMin;
  m_grid->show();
  ShowDataLogTrace();
}

void CCfgFuelTAFR::RefreshTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grid) return;
  fixedaxismap::ShowAxisTexts(*m_grid, fixedaxismap::ReadBaseAxes(*doc, kPoints), basetable::LoadAxisFormat(doc),
                              IsPsiDisplay());
  const orv::cfg::ImageView fuel = ConstImage();
  for (int i = 0; i < kPoints; ++i)
    for (int j = 0; j < kPoints; ++j) {
      const float v = fuel.F32(TargetCell(kPoints - 1 - i, j));
      // Shown within the range only; the stored value stays.
      const float shown = std::isnan(v) ? kTargetMin : std::clamp(v, kTargetMin, kTargetMax);
      m_grid->FormatCellText(i, j + 1, "%.1f", static_cast<double>(shown));
    }
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grid->InvalidateGrid();
}

long CCfgFuelTAFR::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId || !m_grid) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: {
      if (!GetDocument()) break;
      if (IsUndoCapture(0)) SaveUndoState(kGridId);
      const int i = info.row, j = info.column;
      if (i < 0 || i >= kPoints || j < 1 || j > kPoints) break;
      const float v =
          std::clamp(static_cast<float>(orv::ParseDouble(m_grid->GetCellText(i, j))), kTargetMin, kTargetMax);
      m_grid->FormatCellText(i, j, "%.1f", static_cast<double>(v));
      Image().SetF32(TargetCell(kPoints - 1 - i, j - 1), v);
      break;
    }
    case GVN_TABLECHANGED:
      m_bChanged = true;
      Commit();
      break;
    case NM_RCLICK: fixedaxismap::OnAxisRightClick(*this, *m_grid, info.row, info.column); break;
    default: break;
  }
  return 0;
}

// ---- data log ----

bool CCfgFuelTAFR::ShowDataLogTrace() { return m_grid && fixedaxismap::ShowLogTrace(*this, *m_grid, kPoints); }

void CCfgFuelTAFR::ShowDataLogCursor() {
  if (m_grid) fixedaxismap::ShowLogCursor(*this, *m_grid);
}
