/*
 * Draws axis labels and operating-point marks on a map whose axes are borrowed from the base fuel
 * table. The axes are read from the Fuel image when needed and not kept, so a changed base table
 * shows up at the next use. Live and logged points go through one lens helper, while the logged
 * path is drawn against the stored axis values. The page class answers the hints by calling these
 * helpers, and does nothing while it has no grid.
 */
#include "pages/fuel_spark_idle_sensors/fixedaxismap.h"

#include <QCursor>
#include <cmath>
#include <optional>

#include "shared/settings/prefs.h"
#include "pages/base/configdlg.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"

namespace fixedaxismap {

namespace {

constexpr int kFuelIcfCommand = 32794;
constexpr int kBaseFuelPage = 1014;

void SetLens(CGridCtrlFixedAxis& grid, float rpm, float load, bool psi) {
  // The lens is located by the label texts, which are in psi when psi is shown, so the load must
  // be converted to match.
  if (psi) load = KpaToPsig(load);
  if (std::isfinite(rpm) && std::isfinite(load)) grid.SetTracePoint(rpm, load);
}

}  // namespace

Axes ReadBaseAxes(const CConfigDoc& doc, int points) {
  const orv::cfg::ImageView fuel = doc.Image(IcfType::Fuel);
  const int step = basetable::TableSize(fuel) == 31 && points == 16 ? 2 : 1;
  Axes axes;
  // Stops at the table's capacity, so fewer than `points` values can come back; callers check the
  // sizes.
  for (int k = 0; k < points && step * k < basetable::kMaxPoints; ++k) {
    axes.load.push_back(fuel.F32(basetable::LoadPoint(step * k)));
    axes.rpm.push_back(fuel.F32(basetable::RpmPoint(step * k)));
  }
  return axes;
}

void ShowAxisTexts(CGridCtrlFixedAxis& grid, const Axes& axes, const std::string& loadFormat, bool psi) {
  const int n = grid.AxisRow();
  const int rows = std::min<int>(n, static_cast<int>(axes.load.size()));
  for (int i = 0; i < rows; ++i) {
    // Rows run opposite to the stored order: with 16 rows, row 0 takes load[15] and row 15 takes
    // load[0].
    const float load = axes.load[static_cast<std::size_t>(rows - 1 - i)];
    grid.FormatCellText(i, 0, loadFormat.c_str(), static_cast<double>(psi ? KpaToPsig(load) : load));
  }
  // Column 0 holds the load labels, which leaves one column less for rpm points.
  const int columns = std::min<int>(grid.GetColumnTotal() - 1, static_cast<int>(axes.rpm.size()));
  for (int j = 0; j < columns; ++j)
    grid.FormatCellText(n, j + 1, "%.0f", static_cast<double>(axes.rpm[static_cast<std::size_t>(j)]));
}

bool OnAxisRightClick(CConfigDlg& page, CGridCtrlFixedAxis& grid, int row, int column) {
  const char* text = nullptr;
  // Tested first, so the corner cell, which is in both the axis row and column 0, counts as the X
  // axis.
  if (row == grid.AxisRow())
    text = kViewXSource;
  else if (column == 0 && row >= 0)
    text = kViewYSource;
  if (!text) return false;
  if (CConfigDlg::ShowFixedAxisPopup(grid, QCursor::pos(), QString::fromLatin1(text)) == ID_EDIT_AXIS_SCALE)
    page.GoToPage(kFuelIcfCommand, kBaseFuelPage, 0);
  return true;
}

bool ShowLogTrace(const CConfigDlg& page, CGridCtrlFixedAxis& grid, int points) {
  const CConfigDoc* doc = page.GetDocument();
  std::vector<float> xs, ys;
  if (!doc || !basetable::ReadLogPath(page, page.LoadChannel(), xs, ys)) return false;
  const Axes axes = ReadBaseAxes(*doc, points);
  const std::size_t n = static_cast<std::size_t>(grid.AxisRow());
  // The axes are passed below as bare pointers without a length, so each must hold at least one
  // value per map row.
  if (axes.rpm.size() < n || axes.load.size() < n) return false;
  grid.DrawTraceLineLabeled(axes.rpm.data(), axes.load.data(), xs.data(), ys.data(), static_cast<int>(xs.size()));
  return true;
}

void ShowLogCursor(const CConfigDlg& page, CGridCtrlFixedAxis& grid) {
  if (const auto point = basetable::LogCursorPoint(page.LoadChannel(), page.IsEcuOnline()))
    SetLens(grid, point->first, point->second, page.IsPsiDisplay());
}

}  // namespace fixedaxismap

CFixedAxisMapPage::CFixedAxisMapPage(int dialogId, int pageId, std::span<const ImageRange> ranges, QWidget* parent)
    : CConfigDlg(dialogId, pageId, IcfType::Fuel, ranges, parent) {}

bool CFixedAxisMapPage::ShowDataLogTrace() { return m_grid && fixedaxismap::ShowLogTrace(*this, *m_grid, m_n); }

void CFixedAxisMapPage::ShowDataLogCursor() {
  if (m_grid) fixedaxismap::ShowLogCursor(*this, *m_grid);
}

bool CFixedAxisMapPage::OnOverlayHint() {
  // When no path can be drawn, the previous one is removed so it does not linger on the map.
  if (m_grid && !ShowDataLogTrace()) m_grid->HideTraceLine();
  return true;
}

bool CFixedAxisMapPage::OnLogCursorHint() {
  ShowDataLogCursor();
  return true;
}

bool CFixedAxisMapPage::OnOfflineHint() {
  if (m_grid) m_grid->HideTracePoint();
  return true;
}

bool CFixedAxisMapPage::OnLiveFrameHint() {
  // The lens moves only when both rpm (channel 2) and load have a value; otherwise it keeps its
  // last place.
  if (const std::optional<float> rpm = LiveValue(2), load = LiveValue(LoadChannel()); m_grid && rpm && load)
    fixedaxismap::SetLens(*m_grid, *rpm, *load, IsPsiDisplay());
  return true;
}
