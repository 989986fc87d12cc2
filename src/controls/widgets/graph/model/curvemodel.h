#pragma once
// The arithmetic of the curve graph editors without a window: the plot
// layout, value <-> pixel mapping, the automatic Y range, label divisors and
// the Y grid, the typed operations, smoothing, interpolation, reversal,
// selection by click, keys and rubber band, and the live marker with its
// peak hold.
//
// Values are doubles as the graphs keep them; the pages store them as
// floats, so limits are held inside the float range. Nothing here stores a
// value that is not finite, divides by a zero span or loops without bound:
// a span of zero or one that is not finite maps as 1, a value that is not a
// number is clamped to the lower limit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One point of a curve (never stored in a file).
struct CurvePoint {
  float ScreenX = 0.0f;        // pixel X in the control's client area
  float ScreenY = 0.0f;        // pixel Y
  std::int32_t Selected = 0;   // 1 when selected
  double Y = 0.0;              // the point's value, what the page stores
  double X = 0.0;              // the breakpoint
};

namespace curvegraph {

// The plot area inside the client rectangle.
struct PlotRect {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
  float Right() const { return X + Width; }
  float Bottom() const { return Y + Height; }
};

// What takes room around the plot.
struct LayoutOptions {
  bool hasTitle = false;
  bool showXName = true;
  bool showXLabels = false;
  bool showYName = true;
  bool showYLabels = true;
};

// The plot area of a client rectangle: 20 px in at the sides, 10 at the top,
// 4 at the bottom; a title takes 30 at the top, the X title and the X tick
// labels 20 each at the bottom, the Y title 20 and the Y tick labels 30 at
// the left.
PlotRect CalcLayout(int left, int top, int width, int height, const LayoutOptions& options);

// 1000 above 99999, 100 above 9999, 10 above 999, else 1.
int LabelDivisor(double value);

// The Y grid steps of the curve graph editor, largest first.
inline constexpr double kYGridSteps[] = {5000, 2000, 1000, 500, 250, 100, 50, 25,
                                         10,   5,    1,    0.5, 0.1, 0.05, 0.01, 0.001};
// The first step for which the range holds at least five; the last step
// when none does.
double YGridStep(double yMin, double yMax, std::span<const double> steps = kYGridSteps);
// Tick-label format of an automatic range: "%.0f" for a step above 0.5,
// "%.1f" above 0.05, "%.2f" above 0.005, else "%.3f".
const char* AutoRangeLabelFormat(double step);
// yMin, yMin + step, ... while at most yMax (`includeMax`) or below it; at
// most `maxCount` values, and none once a step no longer moves the value.
std::vector<double> YGridValues(double yMin, double yMax, double step, bool includeMax, int maxCount = 1000);

// hi - lo, or 1 when that is zero or not finite.
double SafeSpan(double lo, double hi);
// Pixel of a value along the plot: X from the left edge, Y up from the
// bottom. A result that would not be finite lies on the plot's edge.
float MapX(double x, double xMin, double xMax, const PlotRect& plot);
float MapY(double y, double yMin, double yMax, const PlotRect& plot);
// The value at pixel row `y` (clamped into the plot, truncated to a whole
// pixel); yMin for a plot without height.
double ValueAtPixelY(float y, double yMin, double yMax, const PlotRect& plot);

// `v` clamped into [lo, hi]; a value that is not a number becomes lo.
double ClampY(double v, double lo, double hi);
// Axis limits as the graphs hold them: finite, inside the float range, and
// max = min + 1 when the two are equal.
void NormaliseLimits(double& min, double& max);

// The shown range of an automatic axis: smallest value - 1 (not below
// limitMin) to largest + 1 (not above limitMax), widened to cover
// spanLow..spanHigh with `keepSpan`.
std::pair<double, double> AutoRangeY(std::span<const CurvePoint> points, double limitMin, double limitMax,
                                     bool keepSpan, double spanLow, double spanHigh);

// The X title "name (units x10)" or "name (units)".
std::string AxisTitle(const std::string& name, const std::string& units, int divisor, bool showDivisor);

// ---- typed operations ----

struct Operation {
  char op = '+';        // one of % * + - / =
  double operand = 0.0;  // read as atof would, locale-free; 0 when unreadable
};
// A leading % * + - / = is the operator and the rest the operand; otherwise
// the operator is + and the whole text the operand.
Operation ParseOperation(std::string_view text);
// The result of one operation on one value (not clamped).
double Apply(const Operation& op, double value);

enum class OperationResult { Applied, DivisionByZero };
// Applies the operation to every selected point, clamping into [lo, hi].
// "/" by 0 changes nothing and answers DivisionByZero.
OperationResult ApplyOperation(std::span<CurvePoint> points, std::string_view text, double lo, double hi);

// The Up/Down step of a value format: 1 / 10^n for the digit n that is its
// third character ("%.2f" -> 0.01), 1 when that is no digit.
float KeyStep(std::string_view valueFormat);
// base^exponent by squaring; the reciprocal for a negative exponent.
float IntPowF(float base, int exponent);

// ---- smoothing, interpolation, reversal ----

// One point pulled toward its neighbours with weights 1/10^k by its distance
// from the dragged point `d` (see SmoothFromDragPoint).
void SmoothPoint(std::span<CurvePoint> points, int i, int d);
// The points after `d` outwards, then those before it, each from the values
// already updated.
void SmoothFromDragPoint(std::span<CurvePoint> points, int d);
// Every inner point, in order: Yi = (Y(i-1) + Yi + Y(i+1)) / 3.
void SmoothAll(std::span<CurvePoint> points);
// Linear fill between the first and last selected points; false with fewer
// than two selected.
bool Interpolate(std::span<CurvePoint> points);
// Reverses the values (and pixel rows) from the first to the last selected
// point; false with fewer than two selected.
bool ReverseOrder(std::span<CurvePoint> points);

// ---- selection ----

int SelectedCount(std::span<const CurvePoint> points);
// The index clamped into the points; exclusive selects it alone, else adds
// it. Answers the clamped index (the new active point); -1 with no points.
int SelectPoint(std::span<CurvePoint> points, int index, bool exclusive);
// The first point within `radius` pixels in both directions, or -1.
int HitTest(std::span<const CurvePoint> points, float x, float y, float radius);

struct PixelPoint {
  int x = 0;
  int y = 0;
};
// Selects the points inside the band spanned by `start` and `end` (either
// direction); with `replace` the others are deselected. `active` becomes
// the last point inside. False (nothing done) when the corners coincide.
bool SelectInBand(std::span<CurvePoint> points, PixelPoint start, PixelPoint end, bool replace, int& active);

// ---- live marker ----

// Where the live marker of X value `value` lies on the polyline: point 0 at
// or below the first X, the last point at or above the last X, else
// interpolated in X between the points around the first X at or above it.
// Equal neighbouring X values put it on the later point; a value that is not
// a number on point 0. {0, 0} for no points.
std::pair<float, float> LivePosition(std::span<const CurvePoint> points, float value);
// One live value through the peak hold: a new high holds for 100 updates,
// then falls by 1 per update down to 0.
void UpdatePeak(float value, float& peakValue, int& holdCount);
inline constexpr float kNoPeak = -999999.0f;
inline constexpr int kPeakHoldUpdates = 100;

}  // namespace curvegraph
