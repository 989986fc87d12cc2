#pragma once
// CGDIPGraph: the editable 16-point curve of the config pages, painted on
// the two-layer widget base. The page hands the values in and reads them
// back after every user edit, which the graph reports with graphChanged
// (synchronously, so the page has read the values before the graph goes
// on). The graph keeps no undo history: its Undo goes to the page found
// among its ancestors (IGraphUndoOwner).
//
// The arithmetic lives in graph_model (curvemodel.h); this class draws,
// keeps the state and routes the mouse, keys, focus, tooltip and popup.
//
// CGDIPGraphBoostMAP: the boost control pages' variant, in a plain smaller
// font, with eight X tick labels, small markers and a highlighted point.
//
// The editor is written for one or more curves of the same length held one
// after the other in Points; the segmented, multi-curve and shift-curve
// graphs (gdip_graph_variants.h) are it with more curves or a longer one and
// their own drawing.

#include <QPointF>
#include <QFont>
#include <QPen>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/dialogs/uiprompts.h"
#include "controls/widgets/gdip_buffer.h"
#include "platform/qt/showntext.h"
#include "controls/widgets/graph/model/curvemodel.h"
#include "controls/widgets/graph/model/curvesets.h"

class CPrefs;
class IGraphUndoOwner;
class QMenu;

// Command ids of the graph popup (menu 601, "1D Popup").
namespace graphcmd {
inline constexpr int kPopupMenuId = 601;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_GRAPH_SET_VALUE = 32783;
inline constexpr int ID_GRAPH_INTERPOLATE = 32784;
inline constexpr int ID_GRAPH_REVERSE = 32785;
inline constexpr int ID_GRAPH_OFFSET = 32786;
inline constexpr int ID_GRAPH_SMOOTH_DRAGGING = 32787;
inline constexpr int ID_GRAPH_SHOW_LABELS = 32789;
inline constexpr int ID_GRAPH_SMOOTH_ALL = 32793;
}  // namespace graphcmd

// The painting pieces every curve graph shares (ARGB colours).
namespace curvepaint {
// A pen of an ARGB colour with flat ends.
QPen Pen(orv::ARGB colour, double width);
// "Arial" of a size in points (where missing, a metric-compatible sans).
QFont ArialFont(double points, bool bold);
// The point marker: the triangle (x, y - d), (x + d, y + d), (x - d, y + d)
// with a light gradient centre at (x - d/2, y - d/2) and `surround` toward
// the edges, outlined black. `pointDown` turns it upside down.
void DrawTriangleMarker(QPainter& g, float x, float y, float d, orv::ARGB surround, bool pointDown = false);
// The live ball: a circle of `diameter` centred at (x, y), light centre at
// (x - d/4, y - d/4) and 0xFFBE1414 toward the edge, outlined black.
void DrawLiveBall(QPainter& g, float x, float y, float diameter);
// A value label: `text` in black on 0xC8DCDC00 in a black frame, its box
// centred on x and moved up by its height + `gap` when `above`, else down
// by `gap`.
void DrawValueLabel(QPainter& g, const QString& text, const QFont& font, float x, float y, bool above, float gap);
// The shadow under a plot rectangle, shifted by (+4, +4).
void DrawPlotShadow(QPainter& g, const QRectF& plot);
}  // namespace curvepaint

class CGDIPGraph : public CGDIPBuffer, public orv::IShownTexts {
  Q_OBJECT
 public:
  using PopupChooser = orvui::PopupChooser;
  using ValuePrompt = orvui::ValuePrompt;

  static constexpr const char* kDivisionByZero = "Cannot offset by a division by zero.";

  explicit CGDIPGraph(QWidget* parent = nullptr);
  ~CGDIPGraph() override;

  // The preferences the smoothing and label choices of the menu are read
  // from and kept in. A graph not given them takes, as it is first shown,
  // those of the page that holds it (IGraphUndoOwner); until then, and
  // without such a page, it follows the defaults.
  void SetPreferences(CPrefs* prefs);

  // ---- set-up and data ----
  // The 16 X values from `x` (XMin and XMax follow its first and last
  // value) or, without, evenly from XMin to XMax; the X label divisor; the
  // points; a repaint.
  virtual void SetXValues(const float* x);
  virtual void SetXAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                        const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                        const float* x = nullptr);
  // The same with the third axis flag some pages pass; it has no effect.
  void SetXAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                bool unusedFlag, const float* x = nullptr) {
    (void)unusedFlag;
    SetXAxis(name, units, valueFormat, labelFormat, min, max, showName, showLabels, x);
  }
  // Shown range and limits; no recomputation and no repaint (pages follow
  // with SetYValues with the rebuild flag).
  void SetYAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                bool autoRange, int labelDivisor);
  void SetYAxisBasic(const std::string& name, const std::string& units, const std::string& format, double min,
                     double max);
  // The 16 values, each clamped to the limits (a value that is not a
  // number takes the lower limit). Sends nothing.
  void SetYValues(const float* values, bool clearSelection, bool rebuild);
  void GetYValues(float* out) const;
  void SetTitle(const std::string& title);
  // Point tooltips from now on (once per graph).
  void EnablePointTips();
  void SetLiveValue(float x);
  void HideLiveValue();
  void SetEditable(bool editable);
  // Layout invalid, cached layers dropped, points recomputed, repaint: what
  // a page does after changing KeepSpan, SpanLow or SpanHigh.
  void Rebuild();

  // ---- commands ----
  // Undo (57643) and its enable test: the page's undo for this control id.
  void UndoCommand();
  bool UpdateUndoCommand() const;
  // Builds, prepares and tracks popup 601 at `globalPos`, then runs the
  // chosen command.
  void ShowPopup(const QPoint& globalPos);
  void OnPopupCommand(int id);
  std::unique_ptr<QMenu> BuildPopup();
  // How popups are tracked and values asked for: the menu's own loop and
  // the input dialog unless replaced (tests script them).
  void SetPopupChooser(PopupChooser chooser) { m_chooser = std::move(chooser); }
  void SetValuePrompt(ValuePrompt prompt) { m_prompt = std::move(prompt); }

  // ---- operations ----
  void CalcLayout();
  virtual void UpdatePoints();
  void SelectPoint(int index, bool exclusive) { SelectPoint(0, index, exclusive); }
  // Point `index` of curve `curve` (both held inside the curves in use);
  // exclusive clears the selection of every curve first.
  void SelectPoint(int curve, int index, bool exclusive);
  int GetSelectedCount() const;
  // One typed operation on the selected points; "/" by 0 is refused with a
  // message. Reports the change unless a drag is in progress.
  void ApplyOperation(const std::string& text);
  void DragTo(int x, int y);
  void SelectInBand(bool replace);
  void SmoothAll();
  void SmoothFromDragPoint();
  void SmoothPoint(int index);
  void Interpolate();
  void ReverseOrder();
  void UpdatePointTip(int index) { UpdatePointTip(0, index); }
  void UpdatePointTip(int curve, int index);
  // The point under (x, y) that a click would grab, or -1.
  int HitTest(float x, float y) const { return HitPoint(x, y, true).point; }
  // The point under (x, y) on the curves a click may grab (`forGrab`) or on
  // every drawn curve.
  curvegraph::CurveHit HitPoint(float x, float y, bool forGrab) const;

  // ---- curves ----
  // Curve c is Points[c * CurveStride, c * CurveStride + PointCount).
  virtual int CurvesInUse() const { return 1; }
  std::span<CurvePoint> Curve(int curve);
  std::span<const CurvePoint> Curve(int curve) const;
  // The points of every curve in use, one after the other.
  std::span<CurvePoint> PointsInUse();
  std::span<const CurvePoint> PointsInUse() const;

  // ---- state (named as the pages and the derived graphs use them) ----
  int PointCount = 16;
  std::vector<CurvePoint> Points;
  int CurveStride = 16;
  bool Dragging = false;
  int DragIndex = -1;
  int DragCurve = -1;
  int ActiveIndex = -1;
  int ActiveCurve = -1;
  bool BandActive = false;
  curvegraph::PixelPoint BandStart;
  curvegraph::PixelPoint BandEnd;
  bool LayoutValid = false;
  curvegraph::PlotRect PlotRect;
  std::string TipText;
  bool MouseDown = false;
  bool ShowTips = true;
  bool TipCreated = false;
  std::string XName, XValueFormat = "%.0f", XLabelFormat = "%.0f", XUnits;
  double XMin = 0, XMax = 100;
  bool ShowXName = true;
  bool ShowXLabels = false;
  int XLabelDivisor = 1;
  std::string YName, YValueFormat = "%.0f", YLabelFormat = "%.0f", YUnits;
  double YMin = 0, YMax = 100;
  double YLimitMin = 0, YLimitMax = 100;
  bool ShowYName = true;
  bool ShowYLabels = true;
  bool AutoRange = false;
  int YLabelDivisor = 1;
  std::string Title;
  bool SmoothWhenDragging = false;
  bool ShowLabels = true;
  // Pages write these directly (see Rebuild for the span).
  bool ShowHundredLine = false;
  bool Editable = true;
  bool LiveShown = false;
  float LiveValue = 0;
  bool KeepSpan = false;
  float SpanLow = 0, SpanHigh = 100;
  bool PeakHold = false;
  float PeakValue = curvegraph::kNoPeak;
  int PeakHoldCount = curvegraph::kPeakHoldUpdates;

 signals:
  // After every user edit (at the button release for a drag).
  void graphChanged(int controlId);

 protected:
  // The fonts of the painted texts.
  struct Fonts {
    QFont title;
    QFont axisTitle;
    QFont tick;
  };
  virtual Fonts GraphFonts() const;

  // The background steps in order, with GraphFonts(): the X title through
  // DrawXTitle, the X tick labels through DrawXTickLabels, the Y grid by
  // GridSteps(), then DrawPlotOverlay over the grid.
  void DrawBackground(QPainter& g) override;
  // The foreground steps in order: DrawCurves, band, focus frame, value
  // labels, live marker.
  void DrawForeground(QPainter& g) override;
  virtual void DrawXTitle(QPainter& g, const QFont& font, const QColor& text);
  // The X title's texts as DrawXTitle draws them.
  virtual std::vector<orv::ShownText> XTitleTexts(const QFont& font) const;

 public:
  // The title and the axis titles as last laid out.
  std::vector<orv::ShownText> ShownTexts() const override;

 protected:
  virtual void DrawXTickLabels(QPainter& g, const QFont& font, const QColor& text);
  virtual std::span<const double> GridSteps() const { return curvegraph::kYGridSteps; }
  // What lies on the plot above its grid: the line at 100 here.
  virtual void DrawPlotOverlay(QPainter& g, const QRectF& plot);
  // The curve area and every point marker.
  virtual void DrawCurves(QPainter& g);
  virtual void DrawPoint(QPainter& g, const CurvePoint& point);
  void FillCurveArea(QPainter& g);
  virtual void DrawPointLabels(QPainter& g);
  virtual void DrawLiveMarker(QPainter& g);

  // ---- what the graphs of more curves change ----
  // Curves whose points a click, the band and the hand cursor take.
  virtual bool CanGrab(int curve) const { (void)curve; return true; }
  // Curves drawn (their points show tooltips and labels).
  virtual bool IsDrawn(int curve) const { (void)curve; return true; }
  // The curve Interpolate and Reverse Order work on; -1 for none.
  virtual int OperationCurve() const { return 0; }
  // The curve whose point 0 the focus selects when no selected point is
  // active; -1 for none.
  virtual int FocusCurve() const { return 0; }
  // A click grabbed a point of `curve` (before the first drag step).
  virtual void PointGrabbed(int curve) { (void)curve; }
  virtual std::string PointTipText(int curve, int index) const;
  // A repaint now or at the next paint cycle, as the graph asks.
  void Redraw();
  bool ImmediateRepaint = false;
  bool UseYLabelDivisor = true;
  float HitRadius = 8.0f;
  // Value labels sit above a point lower than this below the plot top, by
  // their height + the gap, else the gap below it.
  float LabelFlipDepth = 24.0f;
  float LabelGap = 10.0f;

  // Layout when invalid and the automatic range; then ScreenY of every point.
  void UpdateLayoutAndRange();
  void MapScreenY();
  // The change report.
  void NotifyChanged();
  QColor TextColor() const;
  IGraphUndoOwner* FindUndoOwner() const;

  CPrefs& Preferences() const;

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  PopupChooser m_chooser;
  ValuePrompt m_prompt;
  CPrefs* m_prefs = nullptr;
  bool m_prefsSought = false;  // the holding page was asked for its preferences

 protected:
  // A graph whose kind never shows the value labels sets this with
  // ShowLabels = false: the preferences do not turn them on.
  bool m_labelsFixed = false;
};

class CGDIPGraphBoostMAP : public CGDIPGraph {
  Q_OBJECT
 public:
  explicit CGDIPGraphBoostMAP(QWidget* parent = nullptr);

  // Stores the X values only (from `x` or evenly from XMin to XMax); the
  // next SetYValues or resize shows them.
  void SetXValues(const float* x) override;
  void UpdatePoints() override;
  float GetLastYValue() const;

  // The point drawn enlarged, -1 for none; the page sets it before it hands
  // the values in.
  int HighlightIndex = -1;

  // The first and last X as the X mapping and the tick labels use them
  // (equal ends: the last is the first + 1).
  std::pair<float, float> XEnds() const;
  // The text of X tick label k (0 to 7).
  std::string XTickLabel(int k) const;
  // Half-size of the marker of point `index`.
  float MarkerHalfSize(int index) const;

 protected:
  Fonts GraphFonts() const override;
  void DrawCurves(QPainter& g) override;
  void DrawXTickLabels(QPainter& g, const QFont& font, const QColor& text) override;
  void DrawMarker(QPainter& g, int index);
};
