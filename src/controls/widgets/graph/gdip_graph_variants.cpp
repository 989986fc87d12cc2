/*
 * Draws and lays out three kinds of curve graph on top of the single-curve editor: one long curve
 * cut into segments, several curves over one shared row of X values, and a multi-curve variant
 * that lets only a chosen pair be grabbed. Setters store values. UpdatePoints then refreshes
 * layout and range and turns point indexes into ScreenX and values into ScreenY, which the drawing
 * overrides read. Whatever DrawPlotOverlay paints belongs to the cached background, so setters
 * that change it drop the buffers before asking for a repaint; the live markers are foreground and
 * need only the repaint.
 */
#include "controls/widgets/graph/gdip_graph_variants.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "controls/widgets/graph/model/gears.h"
#include "platform/core/double_format.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/qtcolors.h"

using namespace curvegraph;

namespace {

constexpr Qt::Alignment kSegmentLabelAlignment = Qt::AlignHCenter | Qt::AlignTop;
constexpr orv::ARGB kLiveBar = 0x64FF00FFu;

// Axis ends as the X values are spread between them: finite, in any order.
void FiniteEnds(double& min, double& max) {
  // The lower end is settled first because the upper may copy it: NaN and 50 become 0 and 50,
  // while 10 and infinity become 10 and 10, which gives evenly spread points the same X.
  if (!std::isfinite(min)) min = 0;
  if (!std::isfinite(max)) max = min;
}

}  // namespace

// ---------------------------------------------------------------- segmented graph

CGDIPBoostGraph::CGDIPBoostGraph(QWidget* parent) : CGDIPGraph(parent) {
  // Storage is sized once for the largest segment count. SetSegments later changes only the
  // counts, so Points never has to grow.
  SegmentCount = kMaxSegments;
  PointCount = kSegmentPoints * SegmentCount;
  CurveStride = PointCount;
  Points.assign(static_cast<std::size_t>(PointCount), CurvePoint{});
  // Must follow the sizing of Points, which it indexes. Inside a constructor the call reaches this
  // class's own version, not one of a further derived class.
  SetXValues(nullptr);
  ShowLabels = false;
  m_labelsFixed = true;
  ImmediateRepaint = true;
  UseYLabelDivisor = false;
  HitRadius = 6.0f;
  LabelFlipDepth = 18.0f;
  LabelGap = 8.0f;
}

void CGDIPBoostGraph::SetXAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                               const std::string& labelFormat, double min, double max, bool showSegmentLabels,
                               bool showTickLabels, const float* x) {
  XName = name;
  XUnits = units;
  XValueFormat = orv::SafeDoubleFormat(valueFormat);
  XLabelFormat = orv::SafeDoubleFormat(labelFormat);
  // Needed before the ends are stored, since SetXValues computes with XMin and XMax when x is
  // null.
  FiniteEnds(min, max);
  XMin = min;
  XMax = max;
  ShowXName = showSegmentLabels;
  ShowXLabels = showTickLabels;
  SetXValues(x);
  LayoutValid = false;
  ResetBuffers();
  UpdatePoints();
  Redraw();
}

void CGDIPBoostGraph::SetXValues(const float* x) {
  // A divisor of at least 1 keeps the even spread defined. Index 0 gets XMin and index last gets
  // XMax; a given x must hold PointCount floats.
  const int last = std::max(1, PointCount - 1);
  for (int i = 0; i < PointCount; ++i)
    Points[static_cast<std::size_t>(i)].X = x ? static_cast<double>(x[i]) : XMin + (XMax - XMin) * i / last;
}

void CGDIPBoostGraph::SetYAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                               const std::string& labelFormat, double min, double max, bool showName,
                               bool showLabels, bool autoRange) {
  CGDIPGraph::SetYAxis(name, units, valueFormat, labelFormat, min, max, showName, showLabels, autoRange, 1);
}

void CGDIPBoostGraph::SetSegments(int count, bool gearLabels) {
  LabelMode = gearLabels;
  SegmentCount = ClampSegmentCount(count);
  PointCount = kSegmentPoints * SegmentCount;
  // Keeps the highlighted segment inside the new count: with 2 segments left, an active index of 3
  // becomes 1.
  if (ActiveSegment >= SegmentCount) ActiveSegment = SegmentCount - 1;
  UpdatePoints();
  LayoutValid = false;
  ResetBuffers();
  UpdatePoints();
  Redraw();
}

void CGDIPBoostGraph::SetActiveSegment(int segment) {
  ActiveSegment = std::clamp(segment, 0, SegmentCount - 1);
  // The active segment's tint is part of the cached background, so a repaint without dropping the
  // buffers would still show the old one.
  LayoutValid = false;
  ResetBuffers();
  UpdatePoints();
  Redraw();
}

void CGDIPBoostGraph::SetYValues(const float* values, bool clearSelection) {
  CGDIPGraph::SetYValues(values, clearSelection, false);
}

// The segment is stored unchecked; DrawLiveMarker draws nothing when SegmentLivePosition finds no
// place for it.
void CGDIPBoostGraph::SetLiveValue(int segment, float x) {
  LiveSegment = segment;
  LiveValue = x;
  LiveShown = true;
  Redraw();
}

// Points are spaced by index, not by their X value, so uneven X values still appear evenly spread.
// PlotRect must be current first: with 16 points, a left edge of 40 and a width of 300, point 3
// lands at 40 + 3 * 300 / 15 = 100.
void CGDIPBoostGraph::UpdatePoints() {
  UpdateLayoutAndRange();
  const int last = std::max(1, PointCount - 1);
  for (int i = 0; i < PointCount; ++i)
    Points[static_cast<std::size_t>(i)].ScreenX = PlotRect.X + static_cast<float>(i) * PlotRect.Width / last;
  MapScreenY();
}

std::string CGDIPBoostGraph::SegmentLabel(int segment) const {
  if (LabelMode) return orv::FormatC("%s Gear", orv::GearName(segment));
  return orv::FormatC("Stage %i", segment + 1);
}

// Segments divide the width by their count, points by PointCount - 1, so an inner boundary falls
// between the last point of one segment and the first of the next. With two segments it lies
// exactly halfway between them.
float CGDIPBoostGraph::SegmentX(int segment) const {
  return PlotRect.X + static_cast<float>(segment) * PlotRect.Width / static_cast<float>(SegmentCount);
}

float CGDIPBoostGraph::MarkerHalfSize(const CurvePoint& p) const {
  const bool focus = hasFocus();
  return p.Selected ? (focus ? 6.0f : 5.0f) : (focus ? 4.0f : 3.0f);
}

// The integer division drops the fraction, so labels may sit slightly left of their segments: a
// width of 500 over 3 segments gives steps of 166, putting the third label at 332 where SegmentX
// gives about 333.3. QRect's bottom() is one less than top plus height, hence the + 1 that makes
// the box fill the last 20 pixel rows.
std::vector<orv::ShownText> CGDIPBoostGraph::XTitleTexts(const QFont& font) const {
  // One label per segment, each in a whole-pixel share of the plot width.
  const int w = static_cast<int>(PlotRect.Width) / SegmentCount;
  std::vector<orv::ShownText> texts;
  for (int s = 0; s < SegmentCount; ++s)
    texts.push_back({orv::FromAnsi(SegmentLabel(s)), QRectF(PlotRect.X + s * w, rect().bottom() + 1 - 20, w, 20), font,
                     static_cast<int>(kSegmentLabelAlignment), QStringLiteral("segment label %1").arg(s), {}});
  return texts;
}

void CGDIPBoostGraph::DrawPlotOverlay(QPainter& g, const QRectF& plot) {
  g.setPen(curvepaint::Pen(0xFF000000u, 3));
  // Starts at 1 because segment 0 begins on the plot's left edge and needs no separator.
  for (int s = 1; s < SegmentCount; ++s) g.drawLine(QPointF(SegmentX(s), plot.top()), QPointF(SegmentX(s), plot.bottom()));
  // With a single segment the tint would cover the whole plot and tell nothing apart.
  if (SegmentCount > 1)
    g.fillRect(QRectF(SegmentX(ActiveSegment), plot.top(), plot.width() / SegmentCount, plot.height()),
               orv::FromArgb(0x64C80000u));
}

void CGDIPBoostGraph::DrawPoint(QPainter& g, const CurvePoint& point) {
  curvepaint::DrawTriangleMarker(g, point.ScreenX, point.ScreenY, MarkerHalfSize(point),
                                 point.Selected ? 0xFF14BE14u : 0xFFFFFF14u);
}

void CGDIPBoostGraph::DrawLiveMarker(QPainter& g) {
  std::pair<float, float> at;
  if (!SegmentLivePosition(PointsInUse(), SegmentCount, LiveSegment, LiveValue, at)) return;
  curvepaint::DrawLiveBall(g, at.first, at.second, 14);
}

// ---------------------------------------------------------------- multi-curve graph

CGDIPGraphMulti::CGDIPGraphMulti(QWidget* parent, int maxCurves) : CGDIPGraph(parent), MaxCurves(maxCurves) {
  PointCount = kSegmentPoints;
  CurveStride = kSegmentPoints;
  // Room for every possible curve is taken here, so SetCurveNames can change CurveCount without
  // moving or losing points.
  Points.assign(static_cast<std::size_t>(MaxCurves * kSegmentPoints), CurvePoint{});
  XValues.assign(kSegmentPoints, 0.0);
  CurveName.assign(static_cast<std::size_t>(MaxCurves), std::string());
  CurveColor.resize(static_cast<std::size_t>(MaxCurves));
  for (int c = 0; c < MaxCurves; ++c) CurveColor[static_cast<std::size_t>(c)] = orv::GearColor(c);
  SetXValues(nullptr);
  ShowLabels = false;
  m_labelsFixed = true;
  ImmediateRepaint = true;
  UseYLabelDivisor = false;
}

// The count takes effect even without names. Given names must hold at least the clamped count of
// entries.
void CGDIPGraphMulti::SetCurveNames(int count, const std::string* names) {
  CurveCount = ClampCurveCount(count, MaxCurves);
  if (!names) return;
  for (int c = 0; c < CurveCount; ++c) CurveName[static_cast<std::size_t>(c)] = names[c];
}

void CGDIPGraphMulti::SetXValues(const float* x) {
  const int last = kSegmentPoints - 1;
  for (int j = 0; j < kSegmentPoints; ++j)
    XValues[static_cast<std::size_t>(j)] = x ? static_cast<double>(x[j]) : XMin + (XMax - XMin) * j / last;
  // The shared row is repeated into unused curves too, so a curve brought into use later already
  // has its X values.
  for (std::size_t i = 0; i < Points.size(); ++i) Points[i].X = XValues[i % kSegmentPoints];
  if (UseXLabelDivisor) XLabelDivisor = LabelDivisor(XValues[static_cast<std::size_t>(last)]);
}

void CGDIPGraphMulti::SetYAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                               const std::string& labelFormat, double min, double max, bool showName,
                               bool showLabels, bool autoRange) {
  CGDIPGraph::SetYAxis(name, units, valueFormat, labelFormat, min, max, showName, showLabels, autoRange, 1);
}

void CGDIPGraphMulti::SetYAxisBasic(const std::string& name, const std::string& units, const std::string& format,
                                    double min, double max) {
  SetYAxis(name, units, format, format, min, max, true, true, false);
}

// An out-of-range curve index is clamped to a curve in use, so it overwrites that curve and is not
// ignored. Only Y and the selection change; UpdatePoints has to run before the new values show on
// screen.
void CGDIPGraphMulti::SetCurveValues(int curve, const float* values, bool clearSelection) {
  for (CurvePoint& p : Curve(ClampCurveIndex(curve, CurveCount))) {
    p.Y = ClampY(*values++, YLimitMin, YLimitMax);
    if (clearSelection) p.Selected = 0;
  }
}

void CGDIPGraphMulti::GetCurveValues(int curve, float* out) const {
  for (const CurvePoint& p : Curve(ClampCurveIndex(curve, CurveCount))) *out++ = static_cast<float>(p.Y);
}

// A curve of -1 shows the bars without a ball, and a y of exactly -1 leaves out the horizontal
// bar.
void CGDIPGraphMulti::SetLiveValue(int curve, float x, float y) {
  LiveCurve = curve;
  LiveX = x;
  LiveY = y;
  LiveShown = true;
  Redraw();
}

void CGDIPGraphMulti::UpdatePoints() {
  UpdateLayoutAndRange();
  const int last = kSegmentPoints - 1;
  for (std::size_t i = 0; i < Points.size(); ++i)
    Points[i].ScreenX = PlotRect.X + static_cast<float>(i % kSegmentPoints) * PlotRect.Width / last;
  MapScreenY();
}

orv::ARGB CGDIPGraphMulti::DrawColour(int curve) const {
  return curve >= 0 && curve < static_cast<int>(CurveColor.size()) ? CurveColor[static_cast<std::size_t>(curve)]
                                                                   : 0xFF808080u;
}

// The curve indexes CurveName unchecked and must be from 0 to MaxCurves - 1.
std::string CGDIPGraphMulti::PointTipText(int curve, int index) const {
  return CurveName[static_cast<std::size_t>(curve)] + " " + CGDIPGraph::PointTipText(curve, index);
}

void CGDIPGraphMulti::DrawCurves(QPainter& g) {
  for (int c = 0; c < CurveCount; ++c) {
    if (!IsDrawn(c)) continue;
    QPolygonF line;
    for (const CurvePoint& p : Curve(c)) line << QPointF(p.ScreenX, p.ScreenY);
    g.setPen(curvepaint::Pen(DrawColour(c), 3));
    g.setBrush(Qt::NoBrush);
    g.drawPolyline(line);
  }
  // Markers get a second pass after all the lines, so no curve's line covers another curve's
  // marker.
  const bool focus = hasFocus();
  for (int c = 0; c < CurveCount; ++c) {
    if (!IsDrawn(c)) continue;
    for (const CurvePoint& p : Curve(c)) {
      const float d = p.Selected ? (focus ? 8.0f : 7.0f) : (focus ? 6.0f : 5.0f);
      curvepaint::DrawTriangleMarker(g, p.ScreenX, p.ScreenY, d, DrawColour(c), DownShiftMarkers && c % 2 == 1);
    }
  }
}

void CGDIPGraphMulti::DrawLiveMarker(QPainter& g) {
  if (LiveCurve < -1 || LiveCurve >= CurveCount) return;
  // The bar is held inside the axis: on a range of 0 to 100, a live X of 120 is drawn at 100.
  // LivePosition below receives the unclamped LiveX.
  const float x = MapX(ClampY(LiveX, XMin, XMax), XMin, XMax, PlotRect);
  g.fillRect(QRectF(x - 2, PlotRect.Y, 4, PlotRect.Height), orv::FromArgb(kLiveBar));
  if (LiveY != -1.0f) {
    const float y = MapY(ClampY(LiveY, YMin, YMax), YMin, YMax, PlotRect);
    g.fillRect(QRectF(PlotRect.X, y, PlotRect.Width, 4), orv::FromArgb(kLiveBar));
  }
  if (LiveCurve == -1) return;
  const auto [bx, by] = LivePosition(Curve(LiveCurve), LiveX);
  curvepaint::DrawLiveBall(g, bx, by, 18);
}

// ---------------------------------------------------------------- shift-curve graph

CGDIPGraphTransShift::CGDIPGraphTransShift(QWidget* parent) : CGDIPGraphMulti(parent, kMaxShiftCurves) {
  UseXLabelDivisor = false;
  // The base constructor has already run SetXValues, before the flag could be cleared here, so the
  // divisor is put back to 1 explicitly.
  XLabelDivisor = 1;
  DownShiftMarkers = true;
  CurveSelected.assign(kMaxShiftCurves, 0);
  CurveActive.assign(kMaxShiftCurves, 0);
}

// Asks for no repaint, so the caller has to follow with one.
void CGDIPGraphTransShift::SelectGear(int g) {
  PairStart = SelectGearPair(g, CurveCount, CurveSelected, CurveActive);
  // The loop below and the tests in CanGrab and IsDrawn index up to kMaxShiftCurves, so both flag
  // lists are brought back to that length after the pair is chosen.
  CurveSelected.resize(kMaxShiftCurves, 0);
  CurveActive.resize(kMaxShiftCurves, 0);
  for (int c = 0; c < kMaxShiftCurves; ++c)
    if (!CurveSelected[static_cast<std::size_t>(c)])
      for (CurvePoint& p : Curve(c)) p.Selected = 0;
  // An active point must lie on a curve that can be grabbed. CanGrab also refuses -1, so having no
  // active curve ends in the same cleared state.
  if (!CanGrab(ActiveCurve)) ActiveCurve = ActiveIndex = -1;
}

void CGDIPGraphTransShift::SetReferenceLine(bool shown, double y) {
  ReferenceShown = shown;
  ReferenceY = y;
  ResetBuffers();
  Redraw();
}

orv::ARGB CGDIPGraphTransShift::DrawColour(int curve) const { return ShiftCurveColor(curve, PairStart); }

// The range test comes first because ActiveCurve may be -1. Grabbing and drawing use separate
// flags, so a curve can be visible yet not editable.
bool CGDIPGraphTransShift::CanGrab(int curve) const {
  return curve >= 0 && curve < kMaxShiftCurves && CurveSelected[static_cast<std::size_t>(curve)];
}

bool CGDIPGraphTransShift::IsDrawn(int curve) const {
  return curve >= 0 && curve < kMaxShiftCurves && CurveActive[static_cast<std::size_t>(curve)];
}

void CGDIPGraphTransShift::DrawPlotOverlay(QPainter& g, const QRectF& plot) {
  if (!ReferenceShown || !std::isfinite(ReferenceY)) return;
  // A reference outside the shown range is drawn at the nearer limit: with 0 to 100 shown, 150 is
  // mapped as 100.
  const float y = MapY(ClampY(ReferenceY, YMin, YMax), YMin, YMax, PlotRect);
  g.setPen(curvepaint::Pen(0xFF000000u, 3));
  g.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
}
