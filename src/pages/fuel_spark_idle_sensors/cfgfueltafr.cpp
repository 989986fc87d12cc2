/*
 * Edits the target air/fuel ratio table and, when the page closes after a change, offers to
 * rescale the base fuel table to match. OnInitDialog keeps the targets as they stood at opening,
 * and OnClosePage sets them against the current ones cell by cell. Edits go straight into the
 * image, while the table-changed notification sets the flag that the closing step tests. The first
 * copy must therefore be read before any edit is possible.
 */
#include "pages/fuel_spark_idle_sensors/cfgfueltafr.h"

#include <algorithm>
#include <cmath>

#include "pages/base/place.h"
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

namespace cfgfueltafr {

constexpr std::size_t kTargets = fuel_icf::kTargetAfr;
constexpr std::uint32_t kTargetBytes = 4 * kPoints * kPoints;
constexpr float kBaseMax = 9999.0f;
constexpr QRect kTable(30, 66, 17 * 40, 17 * 24);

// Byte offset of a target stored row by row as 4-byte floats: cell (1, 2) lies 4 * (kPoints + 2)
// bytes after the start.
constexpr std::size_t TargetCell(int r, int c) { return kTargets + 4 * static_cast<std::size_t>(kPoints * r + c); }

constexpr ImageRange kRanges[] = {{kTargets, kTargetBytes}};
constexpr UndoRange kUndo[] = {UndoRange::Table(0, kTargets, 4 * kPoints, kPoints, kPoints)};

constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, kTable.right() + 5, kTable.bottom() + 40)),
    PageField::Label(CCfgFuelTAFR::kTitleId, "Target Air/Fuel Ratio", QRect(30, 20, 680, 26), LabelStyle::Heading,
                     orv::StringAlignmentCenter),
    PageField::PlainLabel(CCfgFuelTAFR::kYLabelId, "Y axis", QRect(4, 66, 22, kTable.height()), 90).Help("#YAxis"),
    PageField::PlainLabel(CCfgFuelTAFR::kXLabelId, "Engine RPM",
                          QRect(kTable.left(), kTable.bottom() + 3, kTable.width(), 20))
        .Help("#XAxis"),
    PageField::Place(CCfgFuelTAFR::kPlaceTable, kTable),
};
constexpr HelpAnchor kAnchors[] = {{CCfgFuelTAFR::kGridId, "#Table"}};

}  // namespace cfgfueltafr

// ---- the rescale ----

float tafr::Factor(float oldTarget, float newTarget) {
  // The result is old over new, so a lower target raises the base value: from 14.7 to 12.6 gives
  // about 1.167. Zero, negative and non-finite targets give 1, which leaves the base cell alone.
  if (!std::isfinite(oldTarget) || !std::isfinite(newTarget) || !(oldTarget > 0.0f) || !(newTarget > 0.0f))
    return 1.0f;
  const float k = oldTarget / newTarget;
  // Two valid but extreme floats can still overflow to infinity or underflow to 0 when divided;
  // both cases fall back to 1.
  return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

bool tafr::RescaleBase(orv::cfg::ImageRef fuel, const Table& oldTargets, const Table& newTargets) {
  using basetable::kMaxPoints;
  // Indexed with a stride of kMaxPoints for either table size, so the factors can be spread in
  // place. A factor of 1 means that the cell is not touched.
  std::array<float, kMaxPoints * kMaxPoints> factors;
  factors.fill(1.0f);
  auto at = [](int r, int c) { return static_cast<std::size_t>(kMaxPoints * r + c); };
  for (int r = 0; r < kPoints; ++r)
    for (int c = 0; c < kPoints; ++c) {
      const std::size_t i = static_cast<std::size_t>(kPoints * r + c);
      if (oldTargets[i] != newTargets[i]) factors[at(r, c)] = Factor(oldTargets[i], newTargets[i]);
    }
  const int n = basetable::TableSize(fuel);
  // The larger base table has cells between the target points. The first function moves each
  // factor to its place in the larger grid, the second gives a cell in between the mean of two
  // neighbours: 1.0 and 1.2 make 1.1.
  if (n == 31)
    basetable::SpreadCells([&](int r, int c, int to, int tc) { factors[at(to, tc)] = factors[at(r, c)]; },
                           [&](int r, int c, int r1, int c1, int r2, int c2) {
                             factors[at(r, c)] = (factors[at(r1, c1)] + factors[at(r2, c2)]) / 2.0f;
                           });
  bool changed = false;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const float k = factors[at(r, c)];
      // Skipping exact ones keeps the stored bytes of unaffected cells and leaves the result false
      // if nothing needs rescaling.
      if (k == 1.0f) continue;
      const float moved = fuel.F32(basetable::Cell(r, c)) * k;
      if (!std::isfinite(moved)) continue;
      // Limits the product to the table's range: 9000 * 1.2 = 10800 is stored as 9999.
      fuel.SetF32(basetable::Cell(r, c), std::clamp(moved, 0.0f, cfgfueltafr::kBaseMax));
      changed = true;
    }
  return changed;
}

// ---- the page ----

CCfgFuelTAFR::CCfgFuelTAFR(QWidget* parent) : CFixedAxisMapPage(kDialogId, kPageId, cfgfueltafr::kRanges, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_tafr.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_tafr.htm", cfgfueltafr::kAnchors);
  DeclareFields(cfgfueltafr::kControls);
  DeclareUndoRanges(cfgfueltafr::kUndo);
  BuildDeclaredControls();
}

CCfgFuelTAFR::~CCfgFuelTAFR() = default;

bool CCfgFuelTAFR::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  CreateGrid();
  LoadPage();
  // Taken once per opening. LoadPage does not renew it, so the rescale covers the whole way from
  // the opening values to the closing ones, however many edits lie between.
  m_original = ReadTargets();
  return true;
}

tafr::Table CCfgFuelTAFR::ReadTargets() const {
  // Without a document the table stays all zeros, which Factor turns into 1 and thus into no
  // change.
  tafr::Table table{};
  if (GetDocument()) {
    const orv::cfg::ImageView fuel = ConstImage();
    for (int r = 0; r < kPoints; ++r)
      for (int c = 0; c < kPoints; ++c) table[static_cast<std::size_t>(kPoints * r + c)] = fuel.F32(cfgfueltafr::TargetCell(r, c));
  }
  return table;
}

int CCfgFuelTAFR::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  Control<CGDIPLabel>(kYLabelId)->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  CreateGrid();
  RefreshTable();
  return 1;
}

void CCfgFuelTAFR::OnClosePage() {
  CConfigDoc* doc = GetDocument();
  // The question appears only after a table change, and not when load sensing is 3.
  if (!doc || !m_bChanged || GetLoadSensing() == 3) return;
  if (orv::MessageBox(kAdjustQuestion, kAdjustCaption, orv::MB_YESNO) != orv::IDYES) return;
  // False means that no base cell was written, for example when the edits were put back by hand.
  // The folder is then not marked as modified.
  if (!tafr::RescaleBase(Image(), m_original, ReadTargets())) return;
  // An automatic change: the folder is marked and, online, the ECU gets the
  // rescaled block at once so that it keeps the folder's table.
  doc->SetModifiedFlag(true);
  // Queues the whole block, since the rescaled cells can lie anywhere in the table.
  if (IsEcuOnline()) QueueIcfRange(IcfType::Fuel, 0, 0, basetable::kBlockSize);
}

// ---- grid ----

void CCfgFuelTAFR::CreateGrid() {
  // LoadPage comes through here on each load, so the former grid is removed before a new one takes
  // its id.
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
  // The axis texts come from the base table's axes, reduced to kPoints, and not from the target
  // table.
  fixedaxismap::ShowAxisTexts(*m_grid, fixedaxismap::ReadBaseAxes(*doc, kPoints), basetable::LoadAxisFormat(doc),
                              IsPsiDisplay());
  const orv::cfg::ImageView fuel = ConstImage();
  for (int i = 0; i < kPoints; ++i)
    for (int j = 0; j < kPoints; ++j) {
      // Row 0 shows the last load point, and column 0 is the load axis, hence j + 1 below. NaN is
      // tested separately because std::clamp would pass it through.
      const float v = fuel.F32(cfgfueltafr::TargetCell(kPoints - 1 - i, j));
      // Shown within the range only; the stored value stays.
      const float shown = std::isnan(v) ? kTargetMin : std::clamp(v, kTargetMin, kTargetMax);
      m_grid->FormatCellText(i, j + 1, "%.1f", static_cast<double>(shown));
    }
  // Drawn after the axis texts have been replaced, so that path and cursor follow the new axes.
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grid->InvalidateGrid();
}

long CCfgFuelTAFR::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId || !m_grid) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: {
      if (!GetDocument()) break;
      // Saved before SetF32 below, while the image still holds the old target.
      if (IsUndoCapture(0)) SaveUndoState(kGridId);
      const int i = info.row, j = info.column;
      // Column 0 and the row after the last target belong to the axes, so nothing is stored for
      // them.
      if (i < 0 || i >= kPoints || j < 1 || j > kPoints) break;
      const float v =
          std::clamp(static_cast<float>(orv::ParseDouble(m_grid->GetCellText(i, j))), kTargetMin, kTargetMax);
      m_grid->FormatCellText(i, j, "%.1f", static_cast<double>(v));
      // Reverses the mapping of RefreshTable, so the value lands in the cell it was shown from.
      Image().SetF32(cfgfueltafr::TargetCell(kPoints - 1 - i, j - 1), v);
      break;
    }
    case GVN_TABLECHANGED:
      // OnClosePage offers the rescale only if this is set.
      m_bChanged = true;
      Commit();
      break;
    case NM_RCLICK: fixedaxismap::OnAxisRightClick(*this, *m_grid, info.row, info.column); break;
    default: break;
  }
  return 0;
}
