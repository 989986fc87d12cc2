#pragma once
// The grids of a base table page (Base Fuel, Base Spark): the N x N map
// (900) with its rpm row (901) below and its load column (902) on the left,
// where they go on the page, the axis texts and edits, and the live and
// logged operating point on the map. Both pages read the block through the
// same layout (basetable.h), each from its own image.

#include <QPointer>
#include <QRect>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"
#include "controls/grid/gridctrl3d.h"

class CConfigDlg;
class CConfigDoc;

namespace basetable {

// Control ids of the grids and of the placeholders that give their places.
inline constexpr int kTableGridId = 900;
inline constexpr int kXAxisGridId = 901;
inline constexpr int kYAxisGridId = 902;
inline constexpr int kPlaceTable16 = 1120;
inline constexpr int kPlaceTable31 = 1121;
inline constexpr int kPlaceYAxis = 1122;
inline constexpr int kPlaceXAxis = 1123;
inline constexpr float kRpmMax = 15000.0f;

struct TableGrids {
  QPointer<CGridCtrl3D> table;
  QPointer<CGridCtrl3D> xAxis;
  QPointer<CGridCtrl3D> yAxis;
  bool Complete() const { return table && xAxis && yAxis; }
};

// The four placeholders of the page: the 31 x 31 table with its axes and
// labels fits the 1024 x 768 page.
void SetGridPlaces(CConfigDlg& page);
// Deletes the grids and makes them for an n x n table at the placeholders
// (both axis placeholders move along the table's edges), moves the axis
// labels along and sizes the frame around them. Font height 12 for 31
// points, 14 for 16.
void CreateTableGrids(CConfigDlg& page, int n, TableGrids& grids, QWidget& frame, QWidget& xLabel, QWidget& yLabel);

// The load-axis format of the folder ("%.0f" when it gives none).
std::string LoadAxisFormat(const CConfigDoc* doc);

// Writes the axis cells: load point N-1-i in row i of the load column
// (through KpaToPsig with psi shown), rpm point j "%.0f" in column j.
void ShowAxes(const TableGrids& grids, orv::cfg::ImageView image, int n, const std::string& loadFormat, bool psi);

// A typed rpm point (cell (0, column) of grid 901): kept in 0..15000 and
// the axis increasing; only the points that moved are written.
void EditRpmCell(TableGrids& grids, orv::cfg::ImageRef image, int n, int column);
// A typed load point (row `row` of grid 902) within [min, max] of the load
// axis. With psi shown the edit works on the axis in psi and only the
// points it moved go back as kPa; the others keep their stored bytes.
void EditLoadCell(TableGrids& grids, orv::cfg::ImageRef image, int n, int row, float min, float max,
                  const std::string& loadFormat, bool psi);

// The open data log's RPM and load samples (finite pairs) over its zoom
// range, with the ActivateOverlay preference of `page` on; false when there
// are none.
bool ReadLogPath(const CConfigDlg& page, int loadChannel, std::vector<float>& rpm, std::vector<float>& load);
// The data log's RPM and load at its cursor sample; nothing while online,
// without a log or a cursor, or for a sample the log does not have.
std::optional<std::pair<float, float>> LogCursorPoint(int loadChannel, bool online);

// The marks of a base table page on its map, over the n points of the
// axes of the `type` image: the data-log path (false when none was drawn),
// the lens at the data log's cursor and at the live RPM and load.
bool ShowLogTrace(const CConfigDlg& page, CGridCtrl3D& table, IcfType type, int n);
void ShowLogCursor(const CConfigDlg& page, CGridCtrl3D& table, IcfType type, int n);
void ShowLivePoint(const CConfigDlg& page, CGridCtrl3D& table, IcfType type, int n);

}  // namespace basetable
