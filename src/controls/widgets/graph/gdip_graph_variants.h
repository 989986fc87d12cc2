#pragma once
// The curve graph editor with more points or more curves. Editing (mouse,
// keys, band, popup, prompts, tooltips, undo routing, graphChanged) is the
// editor's; each graph gives its own set-up calls, layout of the points and
// drawing.
//
// CGDIPBoostGraph: one curve of up to six 16-point segments side by side,
// one per boost stage or gear, labelled under the plot, with the segment the
// page works on tinted.
//
// CGDIPGraphMulti: up to eight curves of 16 points over one X axis, each in
// its own colour; grabbing a point also reports its curve (curveSelected).
// Interpolate and Reverse Order work on the active curve only.
//
// CGDIPGraphTransShift: up to sixteen curves in pairs, one pair per gear
// change (curve 2g up-shift, 2g + 1 down-shift). The selected pair is drawn
// red and blue and can be edited; its outer neighbours are drawn grey for
// reference; the others are hidden.

#include <string>
#include <vector>

#include "controls/widgets/graph/gdip_graph.h"

class CGDIPBoostGraph : public CGDIPGraph {
  Q_OBJECT
 public:
  explicit CGDIPBoostGraph(QWidget* parent = nullptr);
  using CGDIPGraph::SetXAxis;

  // The X values of all points from `x` or evenly from min to max; the
  // segment labels and tick labels shown or not; repaints at once.
  void SetXAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                const std::string& labelFormat, double min, double max, bool showSegmentLabels, bool showTickLabels,
                const float* x = nullptr) override;
  // The X values alone (PointCount of them), no repaint.
  void SetXValues(const float* x) override;
  // Shown range and limits; no repaint.
  void SetYAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                bool autoRange);
  // `count` segments (held to 1..6) labelled "Stage n" or "<gear> Gear";
  // the active segment is pulled below the count.
  void SetSegments(int count, bool gearLabels);
  // The tinted segment (held inside the segments).
  void SetActiveSegment(int segment);
  // PointCount values, clamped to the limits.
  void SetYValues(const float* values, bool clearSelection);
  // The live marker at X value `x` along segment `segment`; a segment that
  // is not shown draws nothing.
  void SetLiveValue(int segment, float x);
  void UpdatePoints() override;

  // "Stage 2" or "2nd Gear".
  std::string SegmentLabel(int segment) const;
  // The X pixel of the border before segment s (s = 0..SegmentCount).
  float SegmentX(int segment) const;
  float MarkerHalfSize(const CurvePoint& p) const;

  int SegmentCount = curvegraph::kMaxSegments;
  int ActiveSegment = 0;
  int LiveSegment = 0;
  bool LabelMode = false;

 protected:
  std::vector<orv::ShownText> XTitleTexts(const QFont& font) const override;
  std::span<const double> GridSteps() const override { return curvegraph::kSegmentedYGridSteps; }
  void DrawPlotOverlay(QPainter& g, const QRectF& plot) override;
  void DrawPoint(QPainter& g, const CurvePoint& point) override;
  void DrawLiveMarker(QPainter& g) override;
};

class CGDIPGraphMulti : public CGDIPGraph {
  Q_OBJECT
 public:
  explicit CGDIPGraphMulti(QWidget* parent = nullptr) : CGDIPGraphMulti(parent, curvegraph::kMaxMultiCurves) {}

  // The number of curves in use (held to 1..8) and their names.
  void SetCurveNames(int count, const std::string* names);
  // The 16 shared X values from `x` or evenly from XMin to XMax, and the X
  // label divisor of the last; no repaint.
  void SetXValues(const float* x) override;
  void SetYAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                bool autoRange);
  void SetYAxisBasic(const std::string& name, const std::string& units, const std::string& format, double min,
                     double max);
  // The 16 values of a curve (the index held inside the curves in use),
  // clamped to the limits; no repaint.
  void SetCurveValues(int curve, const float* values, bool clearSelection);
  void GetCurveValues(int curve, float* out) const;
  // Layout when invalid, automatic range over every curve in use, pixels;
  // the window is repainted at the next paint cycle.
  void Refresh() {
    UpdatePoints();
    update();
  }
  // The live cross at (x, y) (no horizontal bar for y = -1) and the ball on
  // `curve` (-1 for none); repaints.
  void SetLiveValue(int curve, float x, float y);
  void UpdatePoints() override;
  int CurvesInUse() const override { return CurveCount; }
  // The colour curve `curve` is drawn in.
  virtual orv::ARGB DrawColour(int curve) const;

  int CurveCount = 2;
  std::vector<double> XValues;
  std::vector<orv::ARGB> CurveColor;
  std::vector<std::string> CurveName;
  float LiveX = 0;
  float LiveY = 0;
  int LiveCurve = 0;

 signals:
  // A click grabbed a point of `curve` (sent before the first drag step).
  void curveSelected(int controlId, int curve);

 protected:
  CGDIPGraphMulti(QWidget* parent, int maxCurves);

  int OperationCurve() const override { return ActiveCurve; }
  void PointGrabbed(int curve) override { emit curveSelected(ControlId(), curve); }
  std::string PointTipText(int curve, int index) const override;
  void DrawCurves(QPainter& g) override;
  void DrawLiveMarker(QPainter& g) override;

  int MaxCurves;
  bool UseXLabelDivisor = true;
  // Markers of odd curves point down (down-shift curves).
  bool DownShiftMarkers = false;
};

class CGDIPGraphTransShift : public CGDIPGraphMulti {
  Q_OBJECT
 public:
  explicit CGDIPGraphTransShift(QWidget* parent = nullptr);

  // Curves 2g and 2g + 1 selected and drawn, 2g - 2 and 2g + 3 drawn grey
  // where they exist; a pair beyond the curves selects and shows nothing.
  // Points left selected on curves that can no longer be edited are let go,
  // so no key or typed offset changes a curve the user cannot edit. No
  // repaint (the page follows with Rebuild).
  void SelectGear(int g);
  // A black 3-px line across the plot at `y` (clamped to the shown range).
  void SetReferenceLine(bool shown, double y);
  void SetYAxisBasic(const std::string&, const std::string&, const std::string&, double, double) = delete;
  orv::ARGB DrawColour(int curve) const override;

  int PairStart = 0;
  std::vector<int> CurveSelected;
  std::vector<int> CurveActive;
  bool ReferenceShown = false;
  double ReferenceY = 0;

 protected:
  bool CanGrab(int curve) const override;
  // The focus starts on the selected pair's up-shift curve.
  int FocusCurve() const override { return PairStart; }
  bool IsDrawn(int curve) const override;
  void DrawPlotOverlay(QPainter& g, const QRectF& plot) override;
};
