/*
 * Builds the map, rpm row and load column of a base table page, turns typed axis values into image
 * changes, and marks logged and live operating points on the map. The places must be stored as
 * placeholders first, because creating the grids reads them and then moves the two axis ones. An
 * axis edit runs from the cell text through a working copy of the axis back to the image. The
 * marks read both axes from the image anew at each call, so they follow earlier edits. The log
 * cursor and the live point move the same lens.
 */
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "shared/settings/prefs.h"
#include "pages/base/configdlg.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "platform/core/numbers.h"

namespace basetable {

namespace {

// Page geometry: the places of the grids.
constexpr QRect kTable16(74, 66, 16 * 38, 16 * 24);
constexpr QRect kTable31(74, 66, 31 * 30, 31 * 20);
// Just the left edge of this place and the height of the x-axis place below are used;
// CreateTableGrids takes the other measures from the table. It keeps those two values when it
// stores the new places, so repeated calls give the same layout.
constexpr QRect kYAxisPlace(28, 66, 44, 10);
constexpr QRect kXAxisPlace(74, 460, 100, 22);

// Compares bytes because a NaN never equals itself: with != an untouched NaN point would count as
// moved. In return, 0 and -0 count as different.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Writes the points of `axis` that differ from `before`, only finite ones,
// through `convert`.
template <class Convert>
void StoreMovedPoints(orv::cfg::ImageRef image, std::size_t offset, const std::vector<float>& before,
                      const std::vector<float>& axis, Convert convert) {
  for (std::size_t k = 0; k < axis.size() && k < before.size(); ++k) {
    if (SameBits(axis[k], before[k])) continue;
    const float stored = convert(axis[k]);
    // Tested after the conversion, since that result is what would be stored. A refused point
    // keeps its old bytes in the image.
    if (std::isfinite(stored)) image.SetF32(offset + 4 * k, stored);
  }
}

// A point that is not finite leaves the lens where it was; nothing is hidden here. n must be the
// size the image's axes are laid out for.
void SetLens(CGridCtrl3D& table, orv::cfg::ImageView image, int n, float rpm, float load) {
  if (!std::isfinite(rpm) || !std::isfinite(load)) return;
  const std::vector<float> rpmAxis = ReadAxis(image, kRpmAxis, n);
  const std::vector<float> loadAxis = ReadAxis(image, kLoadAxis, n);
  table.SetTracePoint(rpm, load, rpmAxis.data(), loadAxis.data(), static_cast<int>(rpmAxis.size()));
}

}  // namespace

void SetGridPlaces(CConfigDlg& page) {
  page.SetPlaceholderRect(kPlaceTable16, kTable16);
  page.SetPlaceholderRect(kPlaceTable31, kTable31);
  page.SetPlaceholderRect(kPlaceYAxis, kYAxisPlace);
  page.SetPlaceholderRect(kPlaceXAxis, kXAxisPlace);
}

// For n = 16 the table covers y 66 to 449, so the rpm row starts at 450 and, 22 high, ends at 471,
// and its label starts at 474. The load column takes the 46 pixels from x = 28 to the table's left
// edge at 74. QRect::bottom() is the last row inside the rectangle, hence the + 1 to get below it.
void CreateTableGrids(CConfigDlg& page, int n, TableGrids& grids, QWidget& frame, QWidget& xLabel,
                      QWidget& yLabel) {
  const QRect table = page.PlaceholderRect(n == 31 ? kPlaceTable31 : kPlaceTable16);
  const QRect xPlace(table.left(), table.bottom() + 1, table.width(), page.PlaceholderRect(kPlaceXAxis).height());
  const QRect yOld = page.PlaceholderRect(kPlaceYAxis);
  const QRect yPlace(yOld.left(), table.top(), table.left() - yOld.left(), table.height());
  page.SetPlaceholderRect(kPlaceXAxis, xPlace);
  page.SetPlaceholderRect(kPlaceYAxis, yPlace);
  xLabel.setGeometry(xPlace.left(), xPlace.bottom() + 3, xPlace.width(), xLabel.height());
  yLabel.setGeometry(yLabel.x(), yPlace.top(), yLabel.width(), yPlace.height());
  frame.setGeometry(2, 2, table.right() + 5, xPlace.bottom() + 20);

  // The old grids go first: the pointers are overwritten below, and the new grids reuse the same
  // control ids.
  CConfigDlg::DropGrids(grids.table, grids.xAxis, grids.yAxis);
  const int font = n == 31 ? 12 : 14;
  grids.table = new CGridCtrl3D(&page);
  grids.table->CreateSquare(&page, table, n, kTableGridId, font);
  grids.xAxis = new CGridCtrl3D(&page);
  // Five-digit speeds fit the narrow columns of the large table only a size smaller.
  grids.xAxis->CreateRow(&page, xPlace, n, kXAxisGridId, n == 31 ? 10 : font);
  grids.yAxis = new CGridCtrl3D(&page);
  grids.yAxis->CreateColumn(&page, yPlace, n, kYAxisGridId, font);
  // Qt keeps a child widget hidden when it is added to a page that is already visible, so the
  // grids are shown explicitly after a rebuild.
  for (CGridCtrl3D* g : {grids.table.data(), grids.xAxis.data(), grids.yAxis.data()}) g->show();
}

std::string LoadAxisFormat(const CConfigDoc* doc) {
  const std::string format = doc ? doc->GetLoadAxisFormat() : std::string();
  return format.empty() ? std::string("%.0f") : format;
}

// The load column runs top down from the highest index: with n = 16, row 0 shows point 15 and row
// 15 shows point 0. EditLoadCell uses the same reversal, so the two must change together.
void ShowAxes(const TableGrids& grids, orv::cfg::ImageView image, int n, const std::string& loadFormat, bool psi) {
  if (!grids.xAxis || !grids.yAxis) return;
  for (int i = 0; i < n; ++i) {
    const float load = image.F32(LoadPoint(n - 1 - i));
    grids.yAxis->FormatCellText(i, 0, loadFormat.c_str(), static_cast<double>(psi ? KpaToPsig(load) : load));
  }
  for (int j = 0; j < n; ++j) grids.xAxis->FormatCellText(0, j, "%.0f", static_cast<double>(image.F32(RpmPoint(j))));
}

void EditRpmCell(TableGrids& grids, orv::cfg::ImageRef image, int n, int column) {
  if (!grids.xAxis || column < 0 || column >= n) return;
  const float v = static_cast<float>(orv::ParseDouble(grids.xAxis->GetCellText(0, column)));
  std::vector<float> axis = ReadAxis(image, kRpmAxis, n);
  // Copied before the edit call, which gets the axis as a writable array and may shift
  // neighbouring points; the copy is what tells moved points from untouched ones.
  const std::vector<float> before = axis;
  const float stored = grids.xAxis->EditColumnAxisValue(column, v, 0.0f, kRpmMax, axis.data(), "%.0f", n);
  // Puts the accepted value into the working copy, so that the comparison sees it for the edited
  // point too.
  axis[static_cast<std::size_t>(column)] = stored;
  StoreMovedPoints(image, kRpmAxis, before, axis, [](float x) { return x; });
  grids.xAxis->FormatCellText(0, column, "%.0f", static_cast<double>(stored));
}

// Works in the unit shown: with psi on, the typed value, the axis and therefore min and max are
// all psi. Only the store converts back to kPa.
void EditLoadCell(TableGrids& grids, orv::cfg::ImageRef image, int n, int row, float min, float max,
                  const std::string& loadFormat, bool psi) {
  if (!grids.yAxis || row < 0 || row >= n) return;
  // Row to point index, the reverse of ShowAxes: with n = 16, row 3 edits point 12.
  const int k = n - 1 - row;
  const float v = static_cast<float>(orv::ParseDouble(grids.yAxis->GetCellText(row, 0)));
  std::vector<float> axis = ReadAxis(image, kLoadAxis, n);
  if (psi)
    for (float& p : axis) p = KpaToPsig(p);
  // Taken after the conversion to psi, so both sides of the comparison are psi values. An
  // untouched point then matches bit for bit and skips the way back to kPa, whose rounding could
  // alter its stored bytes.
  const std::vector<float> before = axis;
  const float stored = grids.yAxis->EditRowAxisValue(k, v, min, max, axis.data(), loadFormat, n);
  axis[static_cast<std::size_t>(k)] = stored;
  if (psi)
    StoreMovedPoints(image, kLoadAxis, before, axis, [](float p) { return PsigToKpa(p); });
  else
    StoreMovedPoints(image, kLoadAxis, before, axis, [](float x) { return x; });
  grids.yAxis->FormatCellText(row, 0, loadFormat.c_str(), static_cast<double>(stored));
}

// Both vectors are emptied first, so a false answer leaves them empty, and they are filled in
// pairs, so their lengths stay equal. The last sample of the zoom range is included. A sample with
// a missing or non-finite value is dropped, which makes the samples before and after it neighbours
// in the path.
bool ReadLogPath(const CConfigDlg& page, int loadChannel, std::vector<float>& rpm, std::vector<float>& load) {
  rpm.clear();
  load.clear();
  const IDataLogSource* log = CConfigDlg::GetDataLog();
  if (!log || !page.Preferences().ActivateOverlay) return false;
  const std::optional<DataLogRange> range = DataLogZoomRange(*log);
  if (!range) return false;
  for (int s = range->first; s <= range->last; ++s) {
    const std::optional<float> x = DataLogValue(*log, 2, s);
    const std::optional<float> y = DataLogValue(*log, loadChannel, s);
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) continue;
    rpm.push_back(*x);
    load.push_back(*y);
  }
  return !rpm.empty();
}

// A sample of -1 means no cursor. Values that are not finite are passed on here; SetLens turns
// them away.
std::optional<std::pair<float, float>> LogCursorPoint(int loadChannel, bool online) {
  const IDataLogSource* log = CConfigDlg::GetDataLog();
  if (!log || online) return std::nullopt;
  const int s = log->CursorSample();
  if (s == -1) return std::nullopt;
  const std::optional<float> x = DataLogValue(*log, 2, s);
  const std::optional<float> y = DataLogValue(*log, loadChannel, s);
  if (!x || !y) return std::nullopt;
  return std::pair(*x, *y);
}

// On false the table is not touched and an earlier line stays, so the caller has to hide it, as
// CBaseTablePage::OnOverlayHint does.
bool ShowLogTrace(const CConfigDlg& page, CGridCtrl3D& table, IcfType type, int n) {
  const CConfigDoc* doc = page.GetDocument();
  std::vector<float> xs, ys;
  if (!doc || !ReadLogPath(page, page.LoadChannel(), xs, ys)) return false;
  const orv::cfg::ImageView image = doc->Image(type);
  const std::vector<float> rpmAxis = ReadAxis(image, kRpmAxis, n);
  const std::vector<float> loadAxis = ReadAxis(image, kLoadAxis, n);
  table.DrawTraceLine(rpmAxis.data(), loadAxis.data(), static_cast<int>(rpmAxis.size()), xs.data(), ys.data(),
                      static_cast<int>(xs.size()));
  return true;
}

// LogCursorPoint gives nothing while online, which leaves the lens to ShowLivePoint then.
void ShowLogCursor(const CConfigDlg& page, CGridCtrl3D& table, IcfType type, int n) {
  const CConfigDoc* doc = page.GetDocument();
  if (!doc) return;
  if (const auto point = LogCursorPoint(page.LoadChannel(), page.IsEcuOnline()))
    SetLens(table, doc->Image(type), n, point->first, point->second);
}

void ShowLivePoint(const CConfigDlg& page, CGridCtrl3D& table, IcfType type, int n) {
  const CConfigDoc* doc = page.GetDocument();
  const std::optional<float> rpm = page.LiveValue(2), load = page.LiveValue(page.LoadChannel());
  if (doc && rpm && load) SetLens(table, doc->Image(type), n, *rpm, *load);
}

}  // namespace basetable
