/*
 * Holds a curve as points with values and pixel positions, paints it and lets the user edit it by
 * mouse, keys and popup. Values enter through the setters, UpdatePoints maps them into PlotRect,
 * and both drawing and hit testing read the resulting ScreenX and ScreenY, so a changed value,
 * range or size must be mapped again. Edits work on the selected points and end in graphChanged.
 * Axes, grid and titles lie in the kept background and need ResetBuffers when they change; curves,
 * selection and live marker are foreground.
 */
#include "controls/widgets/graph/gdip_graph.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "shared/settings/prefs.h"
#include "controls/widgets/graph/model/graphowner.h"
#include "platform/core/double_format.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/qtcolors.h"

using namespace curvegraph;

namespace {

QString Text(const std::string& s) { return orv::FromAnsi(s); }

// A stored format is always a safe one-double format.
std::string Format(const std::string& format, double value) { return orv::FormatC(format.c_str(), value); }

// Strips blanks from both ends, so " +5 " becomes "+5". A text of blanks alone has no first
// character to find and gives an empty string.
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

QPen Pen(orv::ARGB colour, double width) { return curvepaint::Pen(colour, width); }

constexpr Qt::Alignment kCentredTop = Qt::AlignHCenter | Qt::AlignTop;

}  // namespace

// ---------------------------------------------------------------- painting pieces

namespace curvepaint {

QPen Pen(orv::ARGB colour, double width) {
  QPen pen(orv::FromArgb(colour), width);
  // A flat cap ends a line exactly at its end point; Qt's default square cap would run half the
  // pen width past it.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QFont ArialFont(double points, bool bold) {
  QFont f;
  f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  // Qt refuses point sizes of zero or less, so these become 1.
  f.setPointSizeF(points > 0 ? points : 1.0);
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// d is half the marker's size: 7 gives a triangle 14 px wide and 14 px high around (x, y).
void DrawTriangleMarker(QPainter& g, float x, float y, float d, orv::ARGB surround, bool pointDown) {
  QPolygonF triangle;
  if (pointDown) triangle << QPointF(x, y + d) << QPointF(x + d, y - d) << QPointF(x - d, y - d);
  else triangle << QPointF(x, y - d) << QPointF(x + d, y + d) << QPointF(x - d, y + d);
  // The highlight sits up and left of the middle. The farthest corner is about 2.12 d away from
  // it, so a radius of 2.2 d brings the surround colour in just at the edge.
  QRadialGradient brush(QPointF(x - d / 2, y - d / 2), 2.2 * d);
  brush.setColorAt(0, orv::FromArgb(0xFFF0F0F0u));
  brush.setColorAt(1, orv::FromArgb(surround));
  g.setBrush(brush);
  g.setPen(Pen(0xFF000000u, 1));
  g.drawPolygon(triangle);
}

void DrawLiveBall(QPainter& g, float x, float y, float diameter) {
  const float r = diameter / 2;
  // The highlight is off centre by half a radius each way. The ball's far edge is about 1.7 r from
  // it, and the red is reached at 1.2 r, which leaves a solid red rim there.
  QRadialGradient brush(QPointF(x - r / 2, y - r / 2), diameter);
  brush.setColorAt(0, orv::FromArgb(0xFFF0F0F0u));
  brush.setColorAt(0.6, orv::FromArgb(0xFFBE1414u));
  brush.setColorAt(1, orv::FromArgb(0xFFBE1414u));
  g.setBrush(brush);
  g.setPen(Pen(0xFF000000u, 1));
  g.drawEllipse(QPointF(x, y), r, r);
}

void DrawValueLabel(QPainter& g, const QString& text, const QFont& font, float x, float y, bool above, float gap) {
  const QFontMetricsF metrics(font);
  QRectF box(x, y, metrics.horizontalAdvance(text) + 2, metrics.height());
  // The box is centred on x and kept `gap` away from the point. With a height of 14, a gap of 6
  // and y = 100 it spans 80 to 94 above the point, or 106 to 120 below it.
  box.translate(-box.width() / 2, above ? -(box.height() + gap) : gap);
  g.setPen(Pen(0xFF000000u, 1));
  g.setBrush(orv::FromArgb(0xC8DCDC00u));
  g.drawRect(box);
  g.setFont(font);
  g.drawText(box, Qt::AlignCenter, text);
}

void DrawPlotShadow(QPainter& g, const QRectF& plot) {
  QRadialGradient shadow(QPointF(0.5, 0.5), 0.5);
  // In this mode the gradient's coordinates run from 0 to 1 over the filled rectangle, so the
  // shadow stretches with the plot. The opaque plot fill painted afterwards leaves just the 4 px
  // strips at the right and bottom in view.
  shadow.setCoordinateMode(QGradient::ObjectBoundingMode);
  shadow.setColorAt(0, orv::FromArgb(0x96000000u));
  shadow.setColorAt(1, orv::FromArgb(0x32787878u));
  g.fillRect(plot.translated(4, 4), shadow);
}

}  // namespace curvepaint

// ---------------------------------------------------------------- set-up and data

CGDIPGraph::CGDIPGraph(QWidget* parent) : CGDIPBuffer(parent), Points(16) {
  // Until real values arrive the points are spread evenly from 0 to 100; point 3, for instance,
  // lies at 20.
  for (int i = 0; i < PointCount; ++i) Points[static_cast<std::size_t>(i)].X = 100.0 * i / 15;
  // The default preferences serve until SetPreferences supplies others, at the latest when
  // showEvent finds an owner that has some.
  SmoothWhenDragging = DefaultPrefs().GetGraphSmooth();
  ShowLabels = DefaultPrefs().GetGraphShowLabels();
  // The config view routes Undo to a focused window of this class.
  setProperty("windowClass", QStringLiteral("Static"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt then does not clear the widget before painting, which relies on DrawBackground filling the
  // whole client area.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CGDIPGraph::~CGDIPGraph() = default;

// With an array, the axis takes its limits from the first and last value. With null, the present
// limits stay and the points are spread evenly between them: 0 to 30 with 16 points gives steps of
// 2. At least two points are needed, as the spacing divides by PointCount - 1.
void CGDIPGraph::SetXValues(const float* x) {
  const int last = PointCount - 1;
  if (x) {
    for (int i = 0; i < PointCount; ++i) Points[static_cast<std::size_t>(i)].X = x[i];
    double min = x[0], max = x[last];
    if (!std::isfinite(min)) min = 0;
    // Limits that are equal or not finite would leave no width to map into, so the axis becomes
    // one unit wide.
    if (!std::isfinite(max) || max == min) max = min + 1;
    if (min != XMin || max != XMax) ResetBuffers();
    XMin = min;
    XMax = max;
  } else {
    for (int i = 0; i < PointCount; ++i) Points[static_cast<std::size_t>(i)].X = XMin + (XMax - XMin) * i / last;
  }
  XLabelDivisor = LabelDivisor(Points[static_cast<std::size_t>(last)].X);
  UpdatePoints();
  Redraw();
}

void CGDIPGraph::SetXAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                          const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                          const float* x) {
  XName = name;
  XUnits = units;
  // The formats are later used to print one double, so they pass through the check before being
  // stored.
  XValueFormat = orv::SafeDoubleFormat(valueFormat);
  XLabelFormat = orv::SafeDoubleFormat(labelFormat);
  if (!std::isfinite(min)) min = 0;
  if (!std::isfinite(max) || max == min) max = min + 1;
  // These limits hold when x is null; SetXValues at the end replaces them with the ends of an
  // array that is given.
  XMin = min;
  XMax = max;
  // The plot makes room for the X title and tick labels it shows.
  if (ShowXName != showName || ShowXLabels != showLabels) LayoutValid = false;
  ShowXName = showName;
  ShowXLabels = showLabels;
  SetXValues(x);
}

// Stores the axis without mapping or drawing. SetYValues with rebuild set, or Rebuild, has to
// follow before the new range shows.
void CGDIPGraph::SetYAxis(const std::string& name, const std::string& units, const std::string& valueFormat,
                          const std::string& labelFormat, double min, double max, bool showName, bool showLabels,
                          bool autoRange, int labelDivisor) {
  NormaliseLimits(min, max);
  // Two pairs are kept: YLimitMin and YLimitMax bound what a value may be, while YMin and YMax are
  // the range in view, which auto range changes later.
  YMin = YLimitMin = min;
  YMax = YLimitMax = max;
  YName = name;
  YUnits = units;
  YValueFormat = orv::SafeDoubleFormat(valueFormat);
  YLabelFormat = orv::SafeDoubleFormat(labelFormat);
  ShowYName = showName;
  ShowYLabels = showLabels;
  AutoRange = autoRange;
  // Labels are divided by this, so zero is turned into 1.
  YLabelDivisor = labelDivisor == 0 ? 1 : labelDivisor;
  KeepSpan = false;
}

void CGDIPGraph::SetYAxisBasic(const std::string& name, const std::string& units, const std::string& format,
                               double min, double max) {
  SetYAxis(name, units, format, format, min, max, true, true, false, 1);
}

// Reads PointCount floats into the first curve and clamps each to the fixed limits. Points of
// further curves keep their values and selection.
void CGDIPGraph::SetYValues(const float* values, bool clearSelection, bool rebuild) {
  for (int i = 0; i < PointCount; ++i) {
    CurvePoint& p = Points[static_cast<std::size_t>(i)];
    p.Y = ClampY(values[i], YLimitMin, YLimitMax);
    if (clearSelection) p.Selected = 0;
  }
  if (rebuild || AutoRange) {
    LayoutValid = false;
    // With auto range, new values may change the range, and with it the tick labels and grid in
    // the kept background.
    ResetBuffers();
  }
  UpdatePoints();
  Redraw();
}

// `out` needs room for PointCount floats; the first curve is copied.
void CGDIPGraph::GetYValues(float* out) const {
  for (int i = 0; i < PointCount; ++i) out[i] = static_cast<float>(Points[static_cast<std::size_t>(i)].Y);
}

void CGDIPGraph::SetTitle(const std::string& title) {
  Title = title;
  ResetBuffers();
  Redraw();
}

void CGDIPGraph::EnablePointTips() { TipCreated = true; }

void CGDIPGraph::SetLiveValue(float x) {
  LiveValue = x;
  LiveShown = true;
  // The peak moves only while peak hold is on. The marker is foreground, so the background can
  // stay as it is.
  if (PeakHold) UpdatePeak(x, PeakValue, PeakHoldCount);
  Redraw();
}

void CGDIPGraph::HideLiveValue() {
  if (!LiveShown) return;
  LiveShown = false;
  Redraw();
}

void CGDIPGraph::SetEditable(bool editable) {
  Editable = editable;
  // Read-only graphs have grey titles and labels, which are part of the background, so a plain
  // redraw would leave the old colour.
  Rebuild();
}

void CGDIPGraph::Rebuild() {
  // The flag has to be cleared before UpdatePoints, because CalcLayout returns early while the
  // layout counts as valid.
  LayoutValid = false;
  ResetBuffers();
  UpdatePoints();
  Redraw();
}

void CGDIPGraph::Redraw() {
  // repaint() paints before returning; update() lets Qt merge several requests into one later
  // paint.
  if (ImmediateRepaint) repaint();
  else update();
}

// ---------------------------------------------------------------- curves

std::span<CurvePoint> CGDIPGraph::Curve(int curve) {
  const std::span<CurvePoint> all(Points);
  // Curves lie one after another in Points, CurveStride apart: with a stride of 16, curve 2 starts
  // at element 32. A negative number reads as curve 0, one beyond the storage gives an empty span,
  // and a short last curve is cut to what is there.
  const std::size_t first = static_cast<std::size_t>(std::max(0, curve)) * static_cast<std::size_t>(CurveStride);
  if (first >= all.size()) return {};
  return all.subspan(first, std::min(all.size() - first, static_cast<std::size_t>(std::max(0, PointCount))));
}

std::span<const CurvePoint> CGDIPGraph::Curve(int curve) const { return const_cast<CGDIPGraph*>(this)->Curve(curve); }

std::span<CurvePoint> CGDIPGraph::PointsInUse() {
  // Reaches from the first curve to the end of the last one in use: three curves of 16 points with
  // a stride of 16 give 2 x 16 + 16 = 48. The result is capped at the stored points.
  const std::size_t n =
      static_cast<std::size_t>(std::max(0, CurvesInUse() - 1)) * static_cast<std::size_t>(CurveStride) +
      static_cast<std::size_t>(std::max(0, PointCount));
  return std::span<CurvePoint>(Points).first(std::min(n, Points.size()));
}

std::span<const CurvePoint> CGDIPGraph::PointsInUse() const { return const_cast<CGDIPGraph*>(this)->PointsInUse(); }

curvegraph::CurveHit CGDIPGraph::HitPoint(float x, float y, bool forGrab) const {
  // For a grab just the curves that may be edited count; for hovering, those that are drawn.
  return HitTestCurves(std::span<const CurvePoint>(Points), CurvesInUse(), CurveStride, PointCount, x, y, HitRadius,
                       [&](int c) { return forGrab ? CanGrab(c) : IsDrawn(c); });
}

// ---------------------------------------------------------------- geometry

void CGDIPGraph::CalcLayout() {
  // The layout is kept until LayoutValid is cleared, so code that changes what the plot makes room
  // for has to clear it.
  if (LayoutValid) return;
  LayoutOptions options;
  options.hasTitle = !Title.empty();
  options.showXName = ShowXName;
  options.showXLabels = ShowXLabels;
  options.showYName = ShowYName;
  options.showYLabels = ShowYLabels;
  const QRect client = rect();
  PlotRect = curvegraph::CalcLayout(client.left(), client.top(), client.width(), client.height(), options);
  LayoutValid = true;
}

void CGDIPGraph::UpdateLayoutAndRange() {
  CalcLayout();
  if (AutoRange) {
    // The range is fitted to the points of the curves in use, with the fixed limits passed along
    // as its bounds.
    const auto [lo, hi] = AutoRangeY(PointsInUse(), YLimitMin, YLimitMax, KeepSpan, SpanLow, SpanHigh);
    const bool changed = lo != YMin || hi != YMax;
    YMin = lo;
    YMax = hi;
    if (UseYLabelDivisor) YLabelDivisor = LabelDivisor(YMax);
    // Grid and tick labels belong to the old range; when the range stays the same the background
    // can be kept.
    if (changed) ResetBuffers();
  }
}

void CGDIPGraph::MapScreenY() {
  for (CurvePoint& p : Points) p.ScreenY = MapY(p.Y, YMin, YMax, PlotRect);
}

void CGDIPGraph::UpdatePoints() {
  // Layout and range come first, since the mapping below depends on PlotRect, YMin and YMax.
  UpdateLayoutAndRange();
  for (CurvePoint& p : Points) p.ScreenX = MapX(p.X, XMin, XMax, PlotRect);
  MapScreenY();
}


// ---------------------------------------------------------------- edits

void CGDIPGraph::NotifyChanged() { emit graphChanged(ControlId()); }

void CGDIPGraph::SelectPoint(int curve, int index, bool exclusive) {
  const int c = ClampCurveIndex(curve, CurvesInUse());
  // The clearing runs over the points of all curves, which is why the helper below is told not to
  // clear its own.
  if (exclusive)
    for (CurvePoint& p : Points) p.Selected = 0;
  const int i = curvegraph::SelectPoint(Curve(c), index, false);
  // A negative result means no point was selected, and the active point stays where it was.
  if (i < 0) return;
  ActiveIndex = i;
  ActiveCurve = c;
}

int CGDIPGraph::GetSelectedCount() const { return SelectedCount(PointsInUse()); }

void CGDIPGraph::ApplyOperation(const std::string& text) {
  // Works on the selected points of all curves in use, within the fixed limits. A division by zero
  // shows a message and ends here, without a signal or redraw.
  if (curvegraph::ApplyOperation(PointsInUse(), text, YLimitMin, YLimitMax) == OperationResult::DivisionByZero) {
    orv::AfxMessageBox(kDivisionByZero, orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return;
  }
  MapScreenY();
  // Changed values may alter the automatic range, in which case all points need mapping again,
  // beyond the new heights alone.
  if (AutoRange) UpdatePoints();
  // During a drag this runs at every mouse move; the signal is held back until the button is
  // released.
  if (!Dragging) NotifyChanged();
  Redraw();
}

void CGDIPGraph::DragTo(int x, int y) {
  (void)x;
  const std::span<CurvePoint> curve = Curve(DragCurve);
  if (Dragging && DragIndex >= 0 && DragIndex < static_cast<int>(curve.size())) {
    const double v = ValueAtPixelY(static_cast<float>(y), YMin, YMax, PlotRect);
    // The move is applied as an offset so that all selected points travel together. If the grabbed
    // point is at 40 and the cursor's height means 47.5, the operation is "7.500000".
    ApplyOperation(orv::FormatC("%f", v - curve[static_cast<std::size_t>(DragIndex)].Y));
    // With several points selected they are moved as a group, and no smoothing is done around the
    // grabbed one.
    if (SmoothWhenDragging && GetSelectedCount() == 1) SmoothFromDragPoint();
    if (AutoRange) UpdatePoints();
  }
  Redraw();
  // Reached with Dragging off at the end of a drag, which gives one signal for the whole movement.
  if (!Dragging) NotifyChanged();
}

void CGDIPGraph::SelectInBand(bool replace) {
  bool changed = false;
  for (int c = 0; c < CurvesInUse(); ++c) {
    const std::span<CurvePoint> curve = Curve(c);
    if (!CanGrab(c)) {
      // The band replaces the selection: points it cannot take let go too.
      if (replace && (BandStart.x != BandEnd.x || BandStart.y != BandEnd.y))
        for (CurvePoint& p : curve) p.Selected = 0;
      continue;
    }
    int active = -1;
    // The |= form still calls the helper after an earlier curve has reported a change; || would
    // skip the remaining curves.
    changed |= curvegraph::SelectInBand(curve, BandStart, BandEnd, replace, active);
    if (active >= 0) {
      ActiveIndex = active;
      ActiveCurve = c;
    }
  }
  if (changed) Redraw();
}

void CGDIPGraph::SmoothAll() {
  // Runs over all curves in use, whatever is selected.
  for (int c = 0; c < CurvesInUse(); ++c) curvegraph::SmoothAll(Curve(c));
  MapScreenY();
  Redraw();
  NotifyChanged();
}

// Sends no signal of its own, because it is one step of a drag and DragTo reports the end.
void CGDIPGraph::SmoothFromDragPoint() {
  curvegraph::SmoothFromDragPoint(Curve(DragCurve), DragIndex);
  MapScreenY();
}

void CGDIPGraph::SmoothPoint(int index) {
  curvegraph::SmoothPoint(Curve(DragCurve), index, DragIndex);
  MapScreenY();
}

void CGDIPGraph::Interpolate() {
  const int c = OperationCurve();
  // OperationCurve may name no usable curve, and the helper answers false when it did nothing. In
  // both cases no signal is sent.
  if (c < 0 || c >= CurvesInUse() || !curvegraph::Interpolate(Curve(c))) return;
  MapScreenY();
  NotifyChanged();
  Redraw();
}

void CGDIPGraph::ReverseOrder() {
  const int c = OperationCurve();
  if (c < 0 || c >= CurvesInUse() || !curvegraph::ReverseOrder(Curve(c))) return;
  NotifyChanged();
  Redraw();
}

std::string CGDIPGraph::PointTipText(int curve, int index) const {
  // No bounds check is made here, so the caller must pass an existing point, as UpdatePointTip
  // does.
  const CurvePoint& p = Curve(curve)[static_cast<std::size_t>(index)];
  return YName + ": " + Format(YValueFormat, static_cast<float>(p.Y)) + " " + YUnits + " @ " + XName + ": " +
         Format(XValueFormat, static_cast<float>(p.X)) + XUnits;
}

void CGDIPGraph::UpdatePointTip(int curve, int index) {
  if (curve < 0 || curve >= CurvesInUse() || index < 0 || index >= static_cast<int>(Curve(curve).size())) return;
  const std::string text = PointTipText(curve, index);
  // While the cursor stays on one point the text is the same, and the tooltip is not shown again
  // for every small move.
  if (text == TipText) return;
  TipText = text;
  if (TipCreated && isVisible()) QToolTip::showText(QCursor::pos(), Text(TipText), this);
}

// ---------------------------------------------------------------- commands

void CGDIPGraph::SetPreferences(CPrefs* prefs) {
  m_prefs = prefs;
  // Marks the search as done, so that the first show does not replace preferences set by hand.
  m_prefsSought = true;
  SmoothWhenDragging = Preferences().GetGraphSmooth();
  // A graph whose labels are fixed keeps its own setting, whatever the preferences say.
  if (!m_labelsFixed) ShowLabels = Preferences().GetGraphShowLabels();
}

CPrefs& CGDIPGraph::Preferences() const { return PrefsOr(m_prefs); }

void CGDIPGraph::showEvent(QShowEvent* event) {
  if (!m_prefsSought) {
    // Set before the search, so the parents are asked just once even if none of them has
    // preferences to offer.
    m_prefsSought = true;
    if (IGraphUndoOwner* owner = FindUndoOwner())
      if (CPrefs* prefs = owner->GraphPreferences()) SetPreferences(prefs);
  }
  CGDIPBuffer::showEvent(event);
}

IGraphUndoOwner* CGDIPGraph::FindUndoOwner() const {
  // Climbs from the direct parent upwards, so the nearest owner wins. Null means no parent offers
  // undo; the callers then do nothing or grey out the entry.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* owner = dynamic_cast<IGraphUndoOwner*>(w)) return owner;
  return nullptr;
}

void CGDIPGraph::UndoCommand() {
  if (IGraphUndoOwner* owner = FindUndoOwner()) owner->GraphUndoLast(ControlId());
}

bool CGDIPGraph::UpdateUndoCommand() const {
  IGraphUndoOwner* owner = FindUndoOwner();
  return owner && owner->GraphCanUndo(ControlId()) != 0;
}

std::unique_ptr<QMenu> CGDIPGraph::BuildPopup() {
  using namespace graphcmd;
  auto menu = std::make_unique<QMenu>(this);
  menu->setTitle(QStringLiteral("1D Popup"));
  const int selected = GetSelectedCount();
  auto add = [&](int id, const char* text, bool enabled) {
    QAction* a = menu->addAction(QString::fromLatin1(text));
    // The command number travels with the entry as its data.
    a->setData(id);
    a->setEnabled(enabled);
    return a;
  };
  add(ID_EDIT_UNDO, "&Undo\tCtrl+Z", UpdateUndoCommand());
  menu->addSeparator();
  add(ID_GRAPH_SET_VALUE, "Set Value", selected >= 1);
  add(ID_GRAPH_OFFSET, "Offset", selected >= 1);
  // Interpolating and reversing work between points, so they need two selected ones, while a value
  // or offset is enough for one.
  add(ID_GRAPH_INTERPOLATE, "Interpolate", selected >= 2);
  add(ID_GRAPH_REVERSE, "Reverse Order", selected >= 2);
  menu->addSeparator();
  QAction* smooth = add(ID_GRAPH_SMOOTH_DRAGGING, "Smooth When Dragging", true);
  smooth->setCheckable(true);
  smooth->setChecked(SmoothWhenDragging);
  add(ID_GRAPH_SMOOTH_ALL, "Smooth All", true);
  QAction* labels = add(ID_GRAPH_SHOW_LABELS, "Show Labels", true);
  labels->setCheckable(true);
  labels->setChecked(ShowLabels);
  return menu;
}

void CGDIPGraph::ShowPopup(const QPoint& globalPos) {
  std::unique_ptr<QMenu> menu = BuildPopup();
  const int id = orvui::TrackPopup(*menu, globalPos, m_chooser);
  // The menu is destroyed before the command runs, since a command may open a prompt. The number
  // was taken out beforehand.
  menu.reset();
  OnPopupCommand(id);
}

void CGDIPGraph::OnPopupCommand(int id) {
  using namespace graphcmd;
  switch (id) {
    case ID_EDIT_UNDO: UndoCommand(); break;
    case ID_GRAPH_SET_VALUE:
      // The "=" makes the operation set the value instead of changing it: an entry of " 12 "
      // becomes "=12". A cancelled prompt gives no value and nothing happens.
      if (auto v = orvui::AskValue(this, m_prompt, "Define Graph Point Value", "Please enter a new value", "0.0"))
        ApplyOperation("=" + Trim(*v));
      break;
    case ID_GRAPH_OFFSET:
      if (auto v = orvui::AskValue(this, m_prompt, "Define Graph Point Offset",
                                   "Please enter a factor to offset by:\n*5 or /5 or +5 or -5 or %20", "0.0"))
        ApplyOperation(Trim(*v));
      break;
    case ID_GRAPH_INTERPOLATE: Interpolate(); break;
    case ID_GRAPH_REVERSE: ReverseOrder(); break;
    case ID_GRAPH_SMOOTH_DRAGGING:
      SmoothWhenDragging = !SmoothWhenDragging;
      Preferences().SetGraphSmooth(SmoothWhenDragging);
      break;
    case ID_GRAPH_SMOOTH_ALL: SmoothAll(); break;
    case ID_GRAPH_SHOW_LABELS:
      ShowLabels = !ShowLabels;
      Preferences().SetGraphShowLabels(ShowLabels);
      Redraw();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- input

bool CGDIPGraph::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    // The help event shows the text kept from the last hover, so a cleared TipText hides the tip.
    // Answering true in both cases keeps the base class from handling the event.
    if (TipCreated && Editable && ShowTips && !TipText.empty()) QToolTip::showText(help->globalPos(), Text(TipText), this);
    else QToolTip::hideText();
    return true;
  }
  return CGDIPBuffer::event(e);
}

void CGDIPGraph::resizeEvent(QResizeEvent* event) {
  CGDIPBuffer::resizeEvent(event);
  // The plot area depends on the widget's size, so the layout is cleared before the points are
  // mapped.
  LayoutValid = false;
  UpdatePoints();
  Redraw();
}

void CGDIPGraph::mousePressEvent(QMouseEvent* event) {
  if (!Editable || event->button() != Qt::LeftButton) {
    CGDIPBuffer::mousePressEvent(event);
    return;
  }
  const QPointF pos = event->position();
  const CurveHit hit = HitPoint(static_cast<float>(pos.x()), static_cast<float>(pos.y()), true);
  if (hit.curve >= 0) {
    DragIndex = hit.point;
    DragCurve = hit.curve;
    Dragging = true;
    MouseDown = true;
    // Shift, or a grab on a point already selected, keeps the other points selected, so a group
    // can be dragged by any of its members. This must be read before SelectPoint changes the
    // flags.
    const bool keep =
        (event->modifiers() & Qt::ShiftModifier) || Curve(hit.curve)[static_cast<std::size_t>(hit.point)].Selected;
    SelectPoint(hit.curve, hit.point, !keep);
    PointGrabbed(hit.curve);
    setFocus(Qt::MouseFocusReason);
    // The point moves to the cursor's height at the press itself, before any mouse movement.
    DragTo(static_cast<int>(pos.x()), static_cast<int>(pos.y()));
  } else {
    setFocus(Qt::MouseFocusReason);
    BandActive = true;
    // A press on empty space starts a selection band with both corners at the cursor.
    BandStart = BandEnd = {static_cast<int>(pos.x()), static_cast<int>(pos.y())};
  }
}

void CGDIPGraph::mouseMoveEvent(QMouseEvent* event) {
  if (!Editable) {
    unsetCursor();
    return;
  }
  const QPointF pos = event->position();
  const int x = static_cast<int>(pos.x()), y = static_cast<int>(pos.y());
  if (HitTest(static_cast<float>(pos.x()), static_cast<float>(pos.y())) >= 0) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
  if (Dragging) {
    DragTo(x, y);
  } else if (BandActive) {
    BandEnd = {x, y};
    // While the band grows, the selection is not replaced; that waits for the release, where the
    // Shift key decides.
    SelectInBand(false);
    Redraw();
  } else if (ShowTips && !MouseDown) {
    // Hovering tests the drawn curves, including ones that cannot be grabbed, so their values can
    // be read too.
    const CurveHit hover = HitPoint(static_cast<float>(pos.x()), static_cast<float>(pos.y()), false);
    if (hover.curve >= 0) {
      UpdatePointTip(hover.curve, hover.point);
    } else {
      TipText.clear();
      QToolTip::hideText();
    }
  }
}

void CGDIPGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (!Editable) {
    CGDIPBuffer::mouseReleaseEvent(event);
    return;
  }
  const QPointF pos = event->position();
  const int x = static_cast<int>(pos.x()), y = static_cast<int>(pos.y());
  if (event->button() == Qt::RightButton) {
    ShowPopup(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (Dragging) {
    // Cleared before the call, so DragTo moves nothing more and just redraws and sends the signal
    // held back during the drag.
    Dragging = false;
    DragTo(x, y);
    DragIndex = -1;
    DragCurve = -1;
  }
  if (BandActive) {
    BandEnd = {x, y};
    BandActive = false;
    // Without Shift the band replaces the earlier selection; with Shift it is added to it.
    SelectInBand(!(event->modifiers() & Qt::ShiftModifier));
    Redraw();
  }
  MouseDown = false;
}

void CGDIPGraph::contextMenuEvent(QContextMenuEvent* event) {
  // The popup opens at the right button's release.
  event->accept();
}

void CGDIPGraph::keyPressEvent(QKeyEvent* event) {
  if (!Editable) {
    CGDIPBuffer::keyPressEvent(event);
    return;
  }
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Left:
      // The neighbour of the active point is selected; Shift keeps the present selection and so
      // extends it.
      SelectPoint(ActiveCurve, ActiveIndex - 1, !shift);
      Redraw();
      break;
    case Qt::Key_Right:
      SelectPoint(ActiveCurve, ActiveIndex + 1, !shift);
      Redraw();
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const char* sign = event->key() == Qt::Key_Up ? "" : "-";
      // The arrow keys move all selected points by one step that depends on the value format. A
      // step of 0.1 gives "0.100000" for up and "-0.100000" for down.
      ApplyOperation(orv::FormatC("%s%f", sign, static_cast<double>(KeyStep(YValueFormat))));
      break;
    }
    default: CGDIPBuffer::keyPressEvent(event); break;
  }
}

void CGDIPGraph::focusInEvent(QFocusEvent* event) {
  if (!Editable) {
    // A read-only graph passes the focus on to the next control.
    QMetaObject::invokeMethod(
        this, [this] {
          // The call runs later from the event queue, when the focus or the editable state may
          // have changed, so both are tested again.
          if (hasFocus() && !Editable) focusNextChild();
        },
        Qt::QueuedConnection);
    return;
  }
  CGDIPBuffer::focusInEvent(event);
  const bool activeSelected = ActiveCurve >= 0 && ActiveCurve < CurvesInUse() && ActiveIndex >= 0 &&
                              ActiveIndex < static_cast<int>(Curve(ActiveCurve).size()) &&
                              Curve(ActiveCurve)[static_cast<std::size_t>(ActiveIndex)].Selected;
  // Gives the keys a point to act on when the active one is missing or no longer selected. A
  // negative FocusCurve leaves the selection alone.
  if (!activeSelected && FocusCurve() >= 0) SelectPoint(FocusCurve(), 0, true);
  update();
}

void CGDIPGraph::focusOutEvent(QFocusEvent* event) {
  CGDIPBuffer::focusOutEvent(event);
  update();
}

// ---------------------------------------------------------------- drawing

CGDIPGraph::Fonts CGDIPGraph::GraphFonts() const {
  return {orv::ArialBlackFont(16, false), orv::ArialBlackFont(10, true), orv::ArialBlackFont(10, false)};
}

QColor CGDIPGraph::TextColor() const { return orv::FromArgb(Editable ? 0xFFFFFFFFu : 0xFF969696u); }

std::vector<orv::ShownText> CGDIPGraph::XTitleTexts(const QFont& font) const {
  return {{Text(AxisTitle(XName, XUnits, XLabelDivisor, ShowXLabels)),
           QRectF(PlotRect.X, rect().bottom() + 1 - 20, PlotRect.Width, 20), font, static_cast<int>(kCentredTop), "X axis title", {}}};
}

void CGDIPGraph::DrawXTitle(QPainter& g, const QFont& font, const QColor& text) {
  g.setPen(text);
  for (const orv::ShownText& t : XTitleTexts(font)) {
    g.setFont(t.font);
    g.drawText(t.box, t.flags, t.text);
  }
}

// Repeats the texts and boxes that DrawBackground uses, so the two have to be changed together.
// The Y title's box is in its turned coordinates, where the widget's height is the width.
std::vector<orv::ShownText> CGDIPGraph::ShownTexts() const {
  const Fonts fonts = GraphFonts();
  std::vector<orv::ShownText> texts;
  if (!Title.empty()) texts.push_back({Text(Title), QRectF(0, 0, width(), 30), fonts.title, static_cast<int>(kCentredTop), "title", {}});
  if (ShowXName)
    for (orv::ShownText& t : XTitleTexts(fonts.axisTitle)) texts.push_back(std::move(t));
  if (ShowYName)
    texts.push_back({Text(AxisTitle(YName, YUnits, YLabelDivisor, true)), QRectF(0, 0, height(), 20), fonts.axisTitle,
                     static_cast<int>(kCentredTop), "Y axis title", {}});
  return texts;
}

void CGDIPGraph::DrawPlotOverlay(QPainter& g, const QRectF& plot) {
  // The line lies in the background, so switching it needs ResetBuffers to take effect.
  if (!ShowHundredLine) return;
  g.setPen(Pen(0xFF000000u, 3));
  const double y = MapY(100.0, YMin, YMax, PlotRect);
  g.drawLine(QPointF(plot.x(), y), QPointF(plot.right(), y));
}

void CGDIPGraph::DrawXTickLabels(QPainter& g, const QFont& font, const QColor& text) {
  const QRectF plot(PlotRect.X, PlotRect.Y, PlotRect.Width, PlotRect.Height);
  const int last = PointCount - 1;
  g.setFont(font);
  for (int i = 0; i < PointCount; ++i) {
    const double x = plot.x() + i * plot.width() / last;
    const float value = static_cast<float>(Points[static_cast<std::size_t>(i)].X) / static_cast<float>(XLabelDivisor);
    // Each label gets an equal share of the plot, 20 px for 16 points on 320 px. Longer text is
    // allowed to run over the box.
    const double w = plot.width() / PointCount;
    g.setPen(text);
    g.drawText(QRectF(x - w / 2, plot.bottom() + 10, w, 20), kCentredTop | Qt::TextDontClip,
               Text(Format(XLabelFormat, value)));
    g.setPen(Pen(0xFFFFFFFFu, 1));
    g.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 10));
  }
}

void CGDIPGraph::DrawBackground(QPainter& g) {
  const Fonts fonts = GraphFonts();
  CalcLayout();
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect client = rect();
  const QRectF plot(PlotRect.X, PlotRect.Y, PlotRect.Width, PlotRect.Height);
  const QColor text = TextColor();
  const double ySpan = SafeSpan(YMin, YMax);
  // Larger values lie higher up. With a range of 0 to 200, a plot 300 px high and its bottom at
  // 350, the value 50 lands at 275.
  auto yOf = [&](double v) { return plot.bottom() - (v - YMin) / ySpan * plot.height(); };

  // 1. Background.
  g.fillRect(client, Qt::black);
  g.setPen(text);
  // 2. Title.
  if (!Title.empty()) {
    g.setFont(fonts.title);
    g.drawText(QRectF(0, 0, client.width(), 30), kCentredTop, Text(Title));
  }
  // 3. X title.
  if (ShowXName) DrawXTitle(g, fonts.axisTitle, text);
  // 4. X tick labels.
  if (ShowXLabels) DrawXTickLabels(g, fonts.tick, text);
  // 5. Y title, reading upwards along the left edge.
  if (ShowYName) {
    g.save();
    // The origin moves to the lower left corner and the axes turn, so x runs up the left edge and
    // the box is as long as the widget is high.
    g.translate(0, client.height());
    g.rotate(-90);
    g.setPen(text);
    g.setFont(fonts.axisTitle);
    g.drawText(QRectF(0, 0, client.height(), 20), kCentredTop, Text(AxisTitle(YName, YUnits, YLabelDivisor, true)));
    g.restore();
  }
  // Tick labels and grid share this step, so the labels stay level with their lines.
  const double step = YGridStep(YMin, YMax, GridSteps());
  // 6. Y tick labels.
  if (ShowYLabels) {
    // Under auto range the step can become small, so the number format follows the step instead of
    // the stored one.
    const std::string format = AutoRange ? AutoRangeLabelFormat(step) : YLabelFormat;
    g.setFont(fonts.tick);
    for (double v : YGridValues(YMin, YMax, step, true)) {
      const double y = yOf(v);
      // Set anew for every label, because the tick drawn after it leaves a white pen behind.
      g.setPen(text);
      g.drawText(QRectF(client.left() + 20, y - 10, 40, 20), kCentredTop | Qt::TextDontClip,
                 Text(Format(format, v / YLabelDivisor)));
      g.setPen(Pen(0xFFFFFFFFu, 1));
      g.drawLine(QPointF(plot.x() - 10, y), QPointF(plot.x(), y));
    }
  }
  // A very small widget leaves no room for a plot, and its parts are then left out.
  if (plot.width() > 0 && plot.height() > 0) {
    // 7. Shadow; 8. plot fill and frame.
    curvepaint::DrawPlotShadow(g, plot);
    g.fillRect(plot, orv::FromArgb(0xFFC8C8C8u));
    g.setPen(Pen(0xFFFFFFFFu, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(plot);
    // 9. Grid.
    g.setPen(Pen(0xDC969696u, 1));
    const int last = PointCount - 1;
    for (int i = 0; i < PointCount; ++i) {
      const double x = plot.x() + i * plot.width() / last;
      g.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (double v : YGridValues(YMin, YMax, step, false)) g.drawLine(QPointF(plot.x(), yOf(v)), QPointF(plot.right(), yOf(v)));
    // 10. The line at 100 (or what a variant lays over the grid).
    DrawPlotOverlay(g, plot);
  }
  g.restore();
}

void CGDIPGraph::DrawCurves(QPainter& g) {
  // The area comes first so that the markers lie on top of it. The base graph draws the first
  // curve alone.
  FillCurveArea(g);
  for (const CurvePoint& p : Curve(0)) DrawPoint(g, p);
}

void CGDIPGraph::DrawForeground(QPainter& g) {
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  DrawCurves(g);
  if (BandActive) {
    // The user may draw the band up or to the left; normalising makes width and height positive.
    const QRectF band = QRectF(QPointF(BandStart.x, BandStart.y), QPointF(BandEnd.x, BandEnd.y)).normalized();
    g.setPen(Pen(0xDC149614u, 3));
    g.setBrush(Qt::NoBrush);
    g.drawRect(band);
    g.fillRect(band, orv::FromArgb(0x14149614u));
  }
  if (hasFocus()) {
    g.setPen(Pen(0x32000000u, 3));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(PlotRect.X, PlotRect.Y, PlotRect.Width, PlotRect.Height));
  }
  // Labels and live marker follow the curves, band and focus frame, so they stay readable on top.
  if (ShowLabels) DrawPointLabels(g);
  if (LiveShown) DrawLiveMarker(g);
  g.restore();
}

void CGDIPGraph::FillCurveArea(QPainter& g) {
  const std::span<const CurvePoint> curve = Curve(0);
  if (curve.empty()) return;
  const float bottom = PlotRect.Bottom(), right = PlotRect.Right();
  QPolygonF area;
  // The outline starts on the bottom edge below the first point, follows the curve, continues
  // level to the right edge and ends at the bottom there.
  area << QPointF(curve.front().ScreenX, bottom);
  for (const CurvePoint& p : curve) area << QPointF(p.ScreenX, p.ScreenY);
  area << QPointF(right, curve.back().ScreenY) << QPointF(right, bottom);
  g.setPen(Qt::NoPen);
  g.setBrush(orv::FromArgb(0xBE287CF4u));
  g.drawPolygon(area);
  g.setPen(Pen(0xFFFFFFFFu, 1));
  g.setBrush(Qt::NoBrush);
  // Leaving out the last corner keeps the white line from running down the right edge: 16 points
  // make 19 corners, of which 18 are joined.
  g.drawPolyline(area.data(), static_cast<int>(area.size()) - 1);
}

void CGDIPGraph::DrawPoint(QPainter& g, const CurvePoint& point) {
  const bool focus = hasFocus();
  // Selection adds 2 to the half size and focus adds 1, so a selected point is 16 px across in a
  // focused graph and an unselected one 10 px without focus.
  const float d = point.Selected ? (focus ? 8.0f : 7.0f) : (focus ? 6.0f : 5.0f);
  curvepaint::DrawTriangleMarker(g, point.ScreenX, point.ScreenY, d, point.Selected ? 0xFF14BE14u : 0xFFFFFF14u);
}

void CGDIPGraph::DrawPointLabels(QPainter& g) {
  g.setRenderHint(QPainter::TextAntialiasing);
  const QFont font = orv::ArialBlackFont(8, false);
  for (int c = 0; c < CurvesInUse(); ++c) {
    if (!IsDrawn(c)) continue;
    for (const CurvePoint& p : Curve(c)) {
      const QString text = Text(" " + Format(YValueFormat, static_cast<float>(p.Y)));
      // A label goes above its point only when there is more than LabelFlipDepth of plot over it;
      // nearer the top it goes below.
      curvepaint::DrawValueLabel(g, text, font, p.ScreenX, p.ScreenY, p.ScreenY - PlotRect.Y > LabelFlipDepth,
                                 LabelGap);
    }
  }
}

void CGDIPGraph::DrawLiveMarker(QPainter& g) {
  const auto [x, y] = LivePosition(Curve(0), LiveValue);
  curvepaint::DrawLiveBall(g, x, y, 18);
  if (PeakHold) {
    // The peak is a vertical line over the full plot height, so just the x of its position on the
    // curve is used.
    const float peakX = LivePosition(Curve(0), PeakValue).first;
    g.setPen(Pen(0xFFF00A0Au, 4));
    g.drawLine(QPointF(peakX, PlotRect.Y), QPointF(peakX, PlotRect.Bottom()));
  }
}

// ---------------------------------------------------------------- boost pressure graph

CGDIPGraphBoostMAP::CGDIPGraphBoostMAP(QWidget* parent) : CGDIPGraph(parent) {
  ShowLabels = false;
  HighlightIndex = -1;
}

// Stores the X values and nothing else: limits, mapping and drawing are untouched, so UpdatePoints
// has to run before they show.
void CGDIPGraphBoostMAP::SetXValues(const float* x) {
  const int last = PointCount - 1;
  for (int i = 0; i < PointCount; ++i)
    Points[static_cast<std::size_t>(i)].X = x ? static_cast<double>(x[i]) : XMin + (XMax - XMin) * i / last;
}

std::pair<float, float> CGDIPGraphBoostMAP::XEnds() const {
  float x0 = static_cast<float>(Points.front().X);
  float x15 = static_cast<float>(Points.back().X);
  if (!std::isfinite(x0)) x0 = 0;
  // Two huge values of opposite sign are each finite, yet their difference can overflow a float,
  // so the difference is tested as well.
  if (!std::isfinite(x15) || x15 == x0 || !std::isfinite(x15 - x0)) x15 = x0 + 1;
  return {x0, x15};
}

void CGDIPGraphBoostMAP::UpdatePoints() {
  UpdateLayoutAndRange();
  const auto [x0, x15] = XEnds();
  // Maps between the first and last point's own X, without XMin and XMax, so the curve fills the
  // plot's width.
  for (CurvePoint& p : Points) p.ScreenX = MapX(p.X, x0, x15, PlotRect);
  MapScreenY();
}

float CGDIPGraphBoostMAP::GetLastYValue() const { return static_cast<float>(Points.back().Y); }

std::string CGDIPGraphBoostMAP::XTickLabel(int k) const {
  const auto [x0, x15] = XEnds();
  // Eight labels divide the range into seven equal parts: from 0 to 140, label 3 reads 60. They
  // need not match the points' own X values.
  return Format(XLabelFormat, x0 + k * (x15 - x0) / 7);
}

float CGDIPGraphBoostMAP::MarkerHalfSize(int index) const {
  float d = Points[static_cast<std::size_t>(index)].Selected ? 4.0f : 3.0f;
  // The highlighted point grows by 3, to 6 or, when selected, 7. An index of -1 matches no point.
  if (index == HighlightIndex) d += 3.0f;
  return d;
}

CGDIPGraph::Fonts CGDIPGraphBoostMAP::GraphFonts() const {
  return {curvepaint::ArialFont(10, false), curvepaint::ArialFont(8, true), curvepaint::ArialFont(8, false)};
}

void CGDIPGraphBoostMAP::DrawXTickLabels(QPainter& g, const QFont& font, const QColor& text) {
  const QRectF plot(PlotRect.X, PlotRect.Y, PlotRect.Width, PlotRect.Height);
  g.setFont(font);
  for (int k = 0; k < 8; ++k) {
    const double x = plot.x() + k * plot.width() / 7;
    g.setPen(text);
    // The box is a quarter of the plot wide while labels stand a seventh apart, so the boxes
    // overlap; centring keeps short numbers clear of each other.
    g.drawText(QRectF(x - plot.width() / 8, plot.bottom() + 10, plot.width() / 4, 20), kCentredTop,
               Text(XTickLabel(k)));
    g.setPen(Pen(0xFFFFFFFFu, 1));
    g.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 10));
  }
}

void CGDIPGraphBoostMAP::DrawCurves(QPainter& g) {
  FillCurveArea(g);
  for (int i = 0; i < PointCount; ++i) DrawMarker(g, i);
}

void CGDIPGraphBoostMAP::DrawMarker(QPainter& g, int index) {
  const CurvePoint& p = Points[static_cast<std::size_t>(index)];
  curvepaint::DrawTriangleMarker(g, p.ScreenX, p.ScreenY, MarkerHalfSize(index),
                                 p.Selected ? 0xFF14BE14u : 0xFFFFFF14u);
}
