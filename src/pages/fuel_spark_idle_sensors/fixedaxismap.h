#pragma once
// The fixed-axis map of the learn and target A/F pages: a labelled
// (n + 1) x (n + 1) CGridCtrlFixedAxis whose label column holds the base fuel
// table's load points (highest at the top) and whose bottom row holds its
// rpm points. The axes belong to the Base Fuel page: a right click on them
// offers to go there. The helpers write the axis texts and place the live
// and logged operating point.

#include <string>
#include <vector>

class CConfigDlg;
class CConfigDoc;
class CGridCtrlFixedAxis;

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
// The mark hints: 4 draws the path or removes it, 5 the cursor lens, 8
// hides the lens, 65 the live lens. False for any other hint.
bool OnMarkHint(const CConfigDlg& page, CGridCtrlFixedAxis* grid, int points, int hint);

}  // namespace fixedaxismap
