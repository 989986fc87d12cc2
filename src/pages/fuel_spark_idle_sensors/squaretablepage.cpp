/*
 * Shows one square float table of an ICF image on a grid and writes typed cells back. ShowTable
 * carries image values to the grid, and OnCellEdited carries one cell the other way, both through
 * CellAt with the row order turned over. The grid's lens has two sources, live frames and the data
 * log's cursor, and the cursor gives way while the ECU is online. The derived page supplies the
 * axes and creates the grid before the table can be shown.
 */
#include "pages/fuel_spark_idle_sensors/squaretablepage.h"

#include <cmath>
#include <optional>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"

namespace squaretablepage {

// The X channel of the marks: engine speed.
constexpr int kRpmChannel = 2;

}  // namespace squaretablepage

CCfgSquareTablePage::CCfgSquareTablePage(int dialogId, const Table& table, QWidget* parent)
    : CConfigDlg(dialogId, table.pageId, table.icf, {&m_table.block, 1}, parent), m_table(table) {
  // One undo stack covers all the cells. A row is 4 * points bytes long, so 16 points give rows 64
  // bytes apart.
  const UndoRange cells =
      UndoRange::Table(0, table.cells, 4 * static_cast<std::size_t>(table.points), table.points, table.points);
  DeclareUndoRanges({&cells, 1});
}

void CCfgSquareTablePage::CreateGrid() {
  DropGrids(m_grid);
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->CreateSquare(this, PlaceholderRect(kPlaceTable), m_table.points, kGridId, 14);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
}

// ---- the page contract ----

bool CCfgSquareTablePage::OnOverlayHint() {
  // When no path could be drawn, because the overlay is off or there is no log, the line left from
  // before has to go.
  if (!ShowDataLogTrace() && m_grid) m_grid->HideTraceLine();
  return true;
}

bool CCfgSquareTablePage::OnLogCursorHint() {
  ShowDataLogCursor();
  return true;
}

bool CCfgSquareTablePage::OnOfflineHint() {
  if (m_grid) m_grid->HideTracePoint();
  return true;
}

bool CCfgSquareTablePage::OnLiveFrameHint() {
  // Live frames are passed over until loading ends; m_bLoading starts out true.
  if (m_bLoading || !m_grid) return true;
  const std::optional<float> rpm = LiveValue(squaretablepage::kRpmChannel), load = LiveValue(m_table.loadChannel);
  if (!rpm || !load) return true;
  // The point is found among the axis texts the grid shows.
  const float shown = ShownLoad(*load);
  if (std::isfinite(shown)) m_grid->SetTracePoint(*rpm, shown);
  return true;
}

// ---- table ----

void CCfgSquareTablePage::ShowTable() {
  std::vector<float> rpm, load;
  if (!GetDocument() || !m_grid || !ReadAxes(rpm, load)) return;
  const orv::cfg::ImageView image = ConstImage();
  const int n = m_table.points;
  const int axis = m_grid->AxisRow();
  for (int i = 0; i < n; ++i) {
    // The image keeps the lowest load first and the grid shows the highest on top: with 16 points,
    // grid row 0 takes load point 15 and grid row 15 takes point 0.
    const int k = n - 1 - i;
    m_grid->FormatCellText(i, 0, LoadFormat(), static_cast<double>(ShownLoad(load[k])));
    m_grid->FormatCellText(axis, i + 1, "%.0f", static_cast<double>(rpm[i]));
    for (int c = 0; c < n; ++c)
      m_grid->FormatCellText(i, c + 1, m_table.cellFormat,
                             static_cast<double>(pagevalues::Limited(image.F32(CellAt(k, c)), 0.0f, m_table.cellMax)));
  }
  // Path and cursor come after the axis texts, because the lens is placed by the texts the grid
  // shows.
  ShowDataLogTrace();
  ShowDataLogCursor();
  // The lens alone repaints only itself over the kept picture: the new
  // texts need the whole grid drawn again.
  m_grid->InvalidateGrid();
}

long CCfgSquareTablePage::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: return OnCellEdited(info.row, info.column);
    case GVN_TABLECHANGED: Commit(); break;
    case NM_RCLICK: OnRightClick(info.row, info.column); break;
    default: break;
  }
  return 0;
}

long CCfgSquareTablePage::OnCellEdited(int row, int column) {
  const int n = m_table.points;
  // The label column and the axis row belong to the axes: an edit there is
  // refused (the grid puts the old text back and reports no change).
  if (!GetDocument() || !m_grid || row < 0 || row >= n || column < 1 || column > n) return -1;
  // The snapshot has to precede the store below, or undo would bring back the new value.
  if (IsUndoCapture(0)) SaveUndoState(kGridId);
  const float v = pagevalues::CellNumber(m_grid->GetCellText(row, column), 0.0f, m_table.cellMax);
  // The text is written again so that the cell shows the clamped number. The image gets v itself,
  // not the rounded text: 12.34 under a one-decimal format stays 12.34 in the image.
  m_grid->FormatCellText(row, column, m_table.cellFormat, static_cast<double>(v));
  Image().SetF32(CellAt(n - 1 - row, column - 1), v);
  return 0;
}

// ---- data log ----

bool CCfgSquareTablePage::ShowDataLogTrace() {
  const IDataLogSource* log = GetDataLog();
  if (!m_grid || !log || !Preferences().ActivateOverlay) return false;
  std::vector<float> xs, ys;
  if (!pagevalues::LoggedPath(*log, squaretablepage::kRpmChannel, m_table.loadChannel, xs, ys)) return false;
  std::vector<float> rpm, load;
  if (!ReadAxes(rpm, load)) return false;
  // Axis points and path are both in the stored load unit here, so ShownLoad is not applied as it
  // is for the cursor.
  m_grid->DrawTraceLineLabeled(rpm.data(), load.data(), xs.data(), ys.data(), static_cast<int>(xs.size()));
  return true;
}

bool CCfgSquareTablePage::ShowDataLogCursor() {
  const IDataLogSource* log = GetDataLog();
  if (!m_grid || !log || IsEcuOnline()) return false;
  const auto point = pagevalues::LoggedCursorPoint(*log, squaretablepage::kRpmChannel, m_table.loadChannel);
  if (!point) return false;
  m_grid->SetTracePoint(point->first, ShownLoad(point->second));
  return true;
}
