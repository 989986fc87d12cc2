/*
 * Ties the shared grids of a base table page to the page's life: it creates them for the size in
 * the image, names the bytes an undo snapshot covers and answers overlay, cursor, offline and live
 * hints. The size kept in m_n is set when the grids are made and then used for the marks and the
 * undo ranges alike, so the grids must be made again after the image changes size. The hints do
 * nothing to the map while no table grid exists.
 */
#include "pages/fuel_spark_idle_sensors/basetablepage.h"

#include "pages/fuel_spark_idle_sensors/basetable.h"

CBaseTablePage::CBaseTablePage(int dialogId, int pageId, IcfType icf, QWidget* parent)
    : CConfigDlg(dialogId, pageId, icf, basetable::kBlockRanges, parent) {
  basetable::SetGridPlaces(*this);
}

void CBaseTablePage::CreateGrids() {
  if (!GetDocument()) return;
  const int n = basetable::TableSize(ConstImage());
  if (n != m_n) ClearUndo(0);
  m_n = n;
  // The frame and both labels are dereferenced, so these controls must exist before this runs.
  basetable::CreateTableGrids(*this, m_n, m_grids, *Control(kFrameId), *Control(kXLabelId), *Control(kYLabelId));
}

std::vector<UndoRange> CBaseTablePage::UndoRangesOf(int) const {
  using namespace basetable;
  // Both axes are covered with all 31 points, but the table just with the m_n x m_n cells in use.
  // Its rows stay 124 bytes apart for either size, so row 3 starts 372 bytes into the table even
  // at 16 x 16.
  std::vector<UndoRange> ranges{{0, kLoadAxis, 4 * kMaxPoints, UndoRange::kYAxisAt},
                                {0, kRpmAxis, 4 * kMaxPoints, UndoRange::kXAxisAt}};
  ranges.push_back(UndoRange::Table(0, kTable, 4 * kMaxPoints, m_n, m_n));
  return ranges;
}

bool CBaseTablePage::ShowDataLogTrace() {
  return m_grids.table && basetable::ShowLogTrace(*this, *m_grids.table, Icf(), m_n);
}

void CBaseTablePage::ShowDataLogCursor() {
  if (m_grids.table) basetable::ShowLogCursor(*this, *m_grids.table, Icf(), m_n);
}

bool CBaseTablePage::OnOverlayHint() {
  // Drawing nothing would leave the previous path on the map, for example after the overlay
  // preference is switched off, so it is hidden here.
  if (m_grids.table && !ShowDataLogTrace()) m_grids.table->HideTraceLine();
  return true;
}

bool CBaseTablePage::OnLogCursorHint() {
  ShowDataLogCursor();
  return true;
}

bool CBaseTablePage::OnOfflineHint() {
  if (m_grids.table) m_grids.table->HideTracePoint();
  return true;
}

bool CBaseTablePage::OnLiveFrameHint() {
  if (m_grids.table && !IsLoadingLive()) basetable::ShowLivePoint(*this, *m_grids.table, Icf(), m_n);
  return true;
}
