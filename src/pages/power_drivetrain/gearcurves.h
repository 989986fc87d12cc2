#pragma once
// The per-gear curve view of the Transmission pages: a multi-curve graph
// (907) of one 16-point curve per gear (or shift) in use over one X axis, a
// list (2920, under its label 2921) that selects the curve the value row
// (900, in place of 1120) edits, and a label (1607) naming the selected gear
// in its colour. The same arrangement shows a single curve (no list) for
// views such as the line-temperature curve.
//
// Edits land in the image at once: a typed cell is clamped to the view's
// range and redrawn in the graph, the row's end-of-change commits; a drag
// copies every curve in use back and commits. Each edit first takes one
// undo snapshot of all the view's curves, so a gear change keeps the stack
// and an undo restores into whatever curve is shown. Live and logged
// values mark the X position on the gear the "Gear" channel names (only a
// whole number 1..count) and, when that is the selected gear, on the row.
//
// The page lists the editor's controls (Controls) in its table and makes
// the editor once they are built; it hands the editor its notification
// steps and undo ranges while a curve view is shown and switches views with
// SelectView.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pages/power_drivetrain/icfpage.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "pages/power_drivetrain/model/byterange.h"
#include "pages/power_drivetrain/model/transmissionicf.h"

class CCfgTransmissionPage;
class CComboBoxNoScroll;
class CGDIPGlowLabel;
struct GridNotifyInfo;

namespace gearcurves {

inline constexpr int kHeadingId = 1005;
inline constexpr int kLabelId = 1607;
inline constexpr int kSelectId = 2920;
inline constexpr int kSelectLabelId = 2921;
inline constexpr int kRowId = 900;
inline constexpr int kRowPlace = 1120;
inline constexpr int kGraphId = 907;
// A curve's X axis that no sensor field chooses.
inline constexpr std::size_t kNoSensor = static_cast<std::size_t>(-1);

// The editor's controls within `area` (below the page's view buttons), in
// the order they stack: the heading, the graph as tall as the rest leaves
// room for, the list row (label, list, the selected gear's name) and the
// value row's place.
constexpr std::array<PageField, 6> Controls(const QRect& area) {
  constexpr int kHeadingHeight = 24, kListHeight = 26, kRowHeight = 24, kGap = 6;
  const int left = area.left(), width = area.width();
  const int graphTop = area.top() + kHeadingHeight + kGap;
  const int graphHeight = std::max(120, area.bottom() - graphTop - kListHeight - kRowHeight - 2 * kGap);
  const int listTop = graphTop + graphHeight + kGap;
  return {{
      PageField::Label(kHeadingId, nullptr, QRect(left, area.top(), width, kHeadingHeight)),
      PageField::Custom(kGraphId, MakeGraph<CGDIPGraphMulti, kGraphId>, QRect(left, graphTop, width, graphHeight)),
      PageField::Label(kSelectLabelId, nullptr, QRect(left, listTop, 180, kListHeight)),
      PageField::List(kSelectId, QRect(left + 190, listTop, 160, kListHeight)),
      PageField::Label(kLabelId, nullptr, QRect(left + 370, listTop, 160, kListHeight)),
      PageField::Place(kRowPlace, QRect(left, listTop + kListHeight + kGap, width, kRowHeight)),
  }};
}

enum class Labels {
  Gears,   // "1st Gear" ..., one curve per gear in use
  Shifts,  // "1st-2nd" ..., one curve per shift in use
  Single,  // one unnamed curve, no list
};

// One curve view.
struct CurveSpec {
  int viewId;            // the view button
  std::size_t first;     // curve 0's 16 floats; curve c at first + 64 c
  int stored;            // curves the image keeps for this view
  Labels labels;
  // X: by a sensor field (TPS/MAP), else evenly over [xMin, xMax] with
  // its own live channel.
  std::size_t sensorField;
  const char* xName;
  const char* xUnits;
  double xMin, xMax;
  int xChannel;
  // Y: name, units, range (also the clamp of typed values); "%.0f".
  const char* yName;
  const char* yUnits;
  double yMin, yMax;
  float clearValue;
  const char* heading;   // the heading label 1005
  // The live and logged channel naming the marked curve (value 1 = curve
  // 0); -1: the single curve is marked.
  int curveChannel;
  ImageRange range;      // queued by TransferPage in this view
  // Values, cells and the even X axis in this format.
  const char* format = "%.0f";
  // Showing a curve also runs the log cursor's step (the row's lens at the
  // logged X when the logged gear is the shown one).
  bool logAfterShow = false;
  // Live and logged X is marked on no curve (a free X bar) and the row's
  // lens shows whatever curve is selected.
  bool freeMarker = false;
};

}  // namespace gearcurves

class CGearCurveEditor : public QObject {
  Q_OBJECT
 public:
  // Takes the controls `page` made from Controls.
  explicit CGearCurveEditor(CCfgTransmissionPage& page);
  ~CGearCurveEditor() override;

  // From the page's OnInitDialog: labels, point tips, the value row.
  void Init();
  // Shows view `spec` (kept by reference: pass a constant): axes, clear
  // value, heading, list shown or not, the page's LoadPage, an empty undo
  // stack.
  void SelectView(const gearcurves::CurveSpec& spec);
  const gearcurves::CurveSpec* Spec() const { return m_spec; }

  // ---- the page's contract, for the curve views ----
  // List, axes, curves and row from the image (the selected curve pulled
  // below the count), then the log cursor's marks.
  void Load();
  // A live frame: the marks at the live values (none without a live X).
  void MarkLiveValues();
  void Transfer(int retrieve);
  // What an undo snapshot holds: every curve the image keeps for the view,
  // curve c as row c of the table block; nothing without a view.
  std::vector<UndoRange> UndoRanges() const;
  // Notifications of the value row; true when they were the row's.
  bool OnGridEvent(const GridNotifyInfo& info);
  void OnGraphChanged(int controlId);
  // A click on a point of curve `curve`: that curve becomes the selected.
  void OnCurveSelected(int curve);
  // The list's choice (the page's command of the list).
  void OnSelectionChanged();

  // Curves shown: the gears (or shifts) in use, or 1.
  int CurveCount() const;
  int Selected() const { return m_selected; }
  // The marks at X `x` on curve `curve` (-1: none); the row's lens only
  // when `curve` is the selected one (otherwise hidden unless `keepRow`).
  void ShowMarks(float x, int curve, bool keepRow);
  void HideMarks();
  bool MarkLogCursor();

  CGDIPGraphMulti* Graph() const { return m_graph; }
  CGridCtrl3D* Row() const { return m_row.data(); }
  CComboBoxNoScroll* List() const { return m_list; }
  CGDIPGlowLabel* GearLabel() const { return m_gearLabel; }
  CGDIPGlowLabel* Heading() const { return m_heading; }
  void SetVisible(bool visible);

 private:
  std::size_t CurveOffset(int c) const { return m_spec->first + transmission_icf::kCurveBytes * std::size_t(c); }
  std::array<float, transmission_icf::kPoints> StoredCurve(int c) const;
  std::vector<float> XBreakpoints() const;
  void SetupAxes();
  void ShowSelected();
  void WriteRow(const std::array<float, transmission_icf::kPoints>& values);
  std::string CurveName(int c) const;
  // The curve a live or logged value of the curve channel names.
  int MarkedCurve(std::optional<float> value) const;

  CCfgTransmissionPage& m_page;
  const gearcurves::CurveSpec* m_spec = nullptr;
  int m_selected = 0;
  bool m_loading = false;
  CGDIPGlowLabel* m_heading = nullptr;
  CGDIPGraphMulti* m_graph = nullptr;
  CGDIPGlowLabel* m_selectLabel = nullptr;
  CComboBoxNoScroll* m_list = nullptr;
  CGDIPGlowLabel* m_gearLabel = nullptr;
  QPointer<CGridCtrl3D> m_row;
};
