#pragma once
// The curve-page arrangement: a row of view buttons, each choosing one
// 16-point curve of an ICF image, a heading (1005) above the curve graph
// (907) and a 1 x 16 value row (900) under it. The graph and the row edit
// the current curve in place: a drag or a typed cell lands in the image,
// takes one undo snapshot and ends with the page's OnChanged. Online the
// graph's live marker and the row's lens follow the curve's X channel; with
// a data log open they mark the log's cursor sample.
//
// CCurveEditor is the arrangement itself, owned by a CCurveEditorPage that
// may have more on it (other views, fields); the editor declares the
// page's undo ranges (the curve of each view, at byte 248 of a snapshot),
// and the page hands it the marks' hints and the row's notifications.
// CCfgCurvePage is a page made of the arrangement alone.

#include <QPointer>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "pages/base/configdlg.h"
#include "controls/grid/gridctrl3d.h"

class CBGFrame;
class CGDIPCfgButton;
class CGDIPGraph;

namespace curvepage {

// How the value row writes a curve value.
enum class CellFormat {
  Whole,       // "%.0f"
  OneDecimal,  // "%.1f"
  WholeAbove,  // "%.0f" above 99.94, else "%.1f"
};
std::string FormatCell(CellFormat format, float value);

// No X breakpoints in an image: the 16 X values are spread evenly from the
// axis minimum to its maximum.
inline constexpr std::size_t kEvenX = static_cast<std::size_t>(-1);

// One view of a curve page: its button, its curve and how it is shown.
struct CurveView {
  int viewId;           // the view button's control id
  const char* caption;  // the view button's text
  std::size_t offset;   // the curve's 16 floats in the page's ICF image
  // X axis: name, units (Windows-1252 bytes), range, and the System image
  // offset of its 16 breakpoints (only read), or kEvenX.
  const char* xName;
  const char* xUnits;
  double xMin, xMax;
  std::size_t xBreakpoints;
  // Y axis as the graph's SetYAxis takes it; typed values are clamped to
  // the same range.
  const char* yName;
  const char* yUnits;
  const char* yValueFormat;
  const char* yLabelFormat;
  double yMin, yMax;
  bool autoRange;
  int labelDivisor;
  // Graph settings after the Y axis.
  bool keepSpan;
  float spanLow, spanHigh;
  bool peakHold;
  bool hundredLine;
  // The value row: cell format and what its clear command writes.
  CellFormat cellFormat;
  float clearValue;
  // The heading above the graph.
  const char* title;
  // Point 0 is always 0 (typed, dragged or found at a load).
  bool firstPointZero;
  // The live and logged channel of the X axis.
  int channel;
};

// A page's curves: the ICF they live in, the page id its edits commit
// with, and the views in the order of their buttons (left to right).
struct CurveSet {
  IcfType icf;
  int pageId;
  std::span<const CurveView> views;
};

inline constexpr int kHeadingId = 1005;
inline constexpr int kRowId = 900;
inline constexpr int kGraphId = 907;
inline constexpr int kRowPlace = 1120;
inline constexpr int kFrameId = 3500;
inline constexpr int kPointCount = 16;
inline constexpr std::size_t kCurveBytes = 4 * kPointCount;
// "\xB0F": degrees Fahrenheit in Windows-1252.
inline constexpr const char* kDegreesF = "\xB0" "F";

}  // namespace curvepage

class CCurveEditor : public QObject {
  Q_OBJECT
 public:
  // The controls are made on `page` at once: view buttons along the top of
  // `area`, the heading, the graph and the value row's place (1120) below
  // them. The row itself is made by Init. The page's undo ranges are the
  // curve of each view.
  CCurveEditor(CConfigDlg& page, curvepage::CurveSet curves, const QRect& area);
  ~CCurveEditor() override;

  // From the page's OnInitDialog: empty centred heading, point tips, the
  // value row.
  void Init();

  // The view switch of a view button: axes, clear value, heading, the
  // page's LoadPage, an empty undo stack. False (nothing done) for an id
  // that names no curve of this page.
  bool SelectView(int viewId);
  // The current curve's view, or null (the page shows another view).
  const curvepage::CurveView* Current() const;
  const curvepage::CurveView* Find(int viewId) const;

  // ---- the page's contract, for the curve views ----
  // Graph and row from the image, the log cursor mark, the buttons
  // repainted. Curves whose point 0 must be 0 are corrected first; a
  // correction is an automatic change (marked modified, queued online).
  void Load();
  // One request for the current curve.
  void Transfer(int retrieve);
  // Notifications of the value row; true when they were the row's.
  bool OnGridEvent(const GridNotifyInfo& info);
  void OnGraphChanged(int controlId);

  // The current curve as stored.
  std::array<float, curvepage::kPointCount> Curve() const;
  // The 16 X values the row's lens is placed against in the current view.
  std::vector<float> MarkAxis() const;
  // The graph's live marker and the row's lens at `x`.
  void ShowMarks(float x);
  // The same at the live value of the current curve's channel (not while
  // loading).
  void ShowLiveMarks();
  void HideMarks();
  // The log cursor's sample of the current channel marked; false when
  // nothing was marked (online, no log, no cursor, no value).
  bool MarkLogCursor();

  // Shows or hides heading, graph and row (pages with other views).
  void SetCurveControlsVisible(bool visible);

  CGDIPGraph* Graph() const { return m_graph; }
  CGridCtrl3D* Row() const { return m_row.data(); }
  CGDIPGlowLabel* Heading() const { return m_heading; }
  CGDIPCfgButton* Button(int viewId) const;
  bool IsLoading() const { return m_loading; }
  const curvepage::CurveSet& Curves() const { return m_curves; }

 private:
  CConfigDoc* Doc() const { return m_page.GetDocument(); }
  std::vector<float> Breakpoints(std::size_t systemOffset) const;
  void SetupAxes(const curvepage::CurveView& view);
  void WriteRow(const std::array<float, curvepage::kPointCount>& values);
  void StoreCurve(const std::array<float, curvepage::kPointCount>& values);
  std::vector<const curvepage::CurveView*> ForceFirstPoints();

  CConfigDlg& m_page;
  curvepage::CurveSet m_curves;
  std::vector<CGDIPCfgButton*> m_buttons;
  CGDIPGlowLabel* m_heading = nullptr;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_row;
  bool m_loading = false;
};

// A page with the curve arrangement: the editor's marks answer the live
// frame, log cursor and offline hints, and its row's notifications reach it.
class CCurveEditorPage : public CConfigDlg {
  Q_OBJECT
 public:
  using CConfigDlg::CConfigDlg;
  CCurveEditor& Editor() { return *m_editor; }

 protected:
  long OnGridEvent(const GridNotifyInfo& info) override;
  bool OnLiveFrameHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;

  CCurveEditor* m_editor = nullptr;
};

// A page made of the curve arrangement alone: view buttons, heading, graph
// and value row on the background frame.
class CCfgCurvePage : public CCurveEditorPage {
  Q_OBJECT
 public:
  struct Help {
    const char* tuningTopic;
    const char* definitionsTopic;
    std::span<const HelpAnchor> anchors;
  };
  CCfgCurvePage(int dialogId, curvepage::CurveSet curves, Help help, QWidget* parent = nullptr);
  ~CCfgCurvePage() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

 protected:
  bool OnInitDialog() override;
};
