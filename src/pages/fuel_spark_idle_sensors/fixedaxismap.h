#pragma once
// The fixed-axis map of the learn and target A/F pages: a labelled
// (n + 1) x (n + 1) CGridCtrlFixedAxis whose label column holds the base fuel
// table's load points (highest at the top) and whose bottom row holds its
// rpm points. The axes belong to the Base Fuel page: a right click on them
// offers to go there. The helpers write the axis texts and place the live
// and logged operating point.

#include <QPointer>
#include <span>
#include <string>
#include <vector>

#include "pages/base/configdlg.h"
#include "controls/grid/gridctrlfixedaxis.h"

class CConfigDoc;

namespace fixedaxismap {

inline constexpr const char* kViewXSource = "View X Axis Source [Fuel Base]";
inline constexpr const char* kViewYSource = "View Y Axis Source [Fuel Base]";

// The base fuel axes the map stands on (kPa or % loads as stored).
struct Axes {
  std::vector<float> load;
  std::vector<float> rpm;
};

// `points` points of each base fuel axis: all of them when the base table
// has that many, the even points 0, 2, ..., 30 for 16 of a 31-point table.
Axes ReadBaseAxes(const CConfigDoc& doc, int points);

// Label column row i: load[n-1-i] in `loadFormat` (through KpaToPsig with
// psi shown); axis row cell j + 1: rpm[j] as "%.0f".
void ShowAxisTexts(CGridCtrlFixedAxis& grid, const Axes& axes, const std::string& loadFormat, bool psi);

// The right click of the page's grid at (row, column): on the axis row or
// the label column the "Fixed Axis Popup" with the item retitled; choosing
// it opens the Base Fuel page. Nothing on a value cell. True when a menu
// was shown.
bool OnAxisRightClick(CConfigDlg& page, CGridCtrlFixedAxis& grid, int row, int column);

// The marks on the page's map of `points` base points: the data-log path
// on the stored axes (false when none was drawn), and the lens at the data
// log's cursor and at the live RPM and load, located through the label and
// axis-row texts (so the load in psi when psi is shown).
bool ShowLogTrace(const CConfigDlg& page, CGridCtrlFixedAxis& grid, int points);
void ShowLogCursor(const CConfigDlg& page, CGridCtrlFixedAxis& grid);
}  // namespace fixedaxismap

// The base of the learn and target A/F pages: their map (grid 900) of m_n
// base points and its marks.
class CFixedAxisMapPage : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kGridId = 900;

  CGridCtrlFixedAxis* Grid() const { return m_grid; }
  // The data-log path over the map; false when none was drawn.
  bool ShowDataLogTrace();
  void ShowDataLogCursor();

 protected:
  CFixedAxisMapPage(int dialogId, int pageId, std::span<const ImageRange> ranges, QWidget* parent);

  bool OnOverlayHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;
  bool OnLiveFrameHint() override;

  int m_n = 16;
  QPointer<CGridCtrlFixedAxis> m_grid;
};
