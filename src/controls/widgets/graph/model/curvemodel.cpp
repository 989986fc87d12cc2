/*
 * Lays out the plot, maps curve values to pixels and back, and edits, selects and smooths the
 * points of a curve in place. The functions keep no state of their own: callers own the points,
 * the limits and the peak counters and pass them in. A plot rectangle from CalcLayout feeds MapX,
 * MapY and ValueAtPixelY, while HitTest, SelectInBand and LivePosition read the stored ScreenX and
 * ScreenY, so those must be filled in first. Edits write Y and leave the pixels stale until they
 * are mapped again, except ReverseOrder, which moves ScreenY along with Y.
 */
#include "controls/widgets/graph/model/curvemodel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/core/numbers.h"

namespace curvegraph {

// With the default options a 400 x 300 client at (0, 0) gives X = 20 + 20 + 30 = 70, Y = 10, Width
// = 360 - 50 = 310 and Height = 286 - 20 = 266. The size is not held at zero, so a very small
// client yields a negative one.
PlotRect CalcLayout(int left, int top, int width, int height, const LayoutOptions& options) {
  PlotRect r;
  r.X = static_cast<float>(left + 20);
  r.Y = static_cast<float>(top + 10);
  r.Width = static_cast<float>(width - 40);
  r.Height = static_cast<float>(height - 14);
  if (options.hasTitle) {
    r.Y += 30;
    r.Height -= 30;
  }
  if (options.showXName) r.Height -= 20;
  if (options.showXLabels) r.Height -= 20;
  if (options.showYName) {
    r.X += 20;
    r.Width -= 20;
  }
  if (options.showYLabels) {
    r.X += 30;
    r.Width -= 30;
  }
  return r;
}

int LabelDivisor(double value) {
  if (value > 99999) return 1000;
  if (value > 9999) return 100;
  if (value > 999) return 10;
  return 1;
}

double YGridStep(double yMin, double yMax, std::span<const double> steps) {
  if (steps.empty()) return 1.0;
  const double range = yMax - yMin;
  // The first match wins, so the steps must run from largest to smallest. A range of 100 passes
  // over 25 (only 4 steps) and takes 10.
  for (double step : steps)
    if (range / step >= 5) return step;
  return steps.back();
}

const char* AutoRangeLabelFormat(double step) {
  if (step > 0.5) return "%.0f";
  if (step > 0.05) return "%.1f";
  if (step > 0.005) return "%.2f";
  return "%.3f";
}

std::vector<double> YGridValues(double yMin, double yMax, double step, bool includeMax, int maxCount) {
  std::vector<double> values;
  // Written as !(step > 0) so that a step that is not a number is refused along with zero and
  // negative ones.
  if (!std::isfinite(yMin) || !std::isfinite(yMax) || !(step > 0) || !std::isfinite(step)) return values;
  double v = yMin;
  while (static_cast<int>(values.size()) < maxCount && (includeMax ? v <= yMax : v < yMax)) {
    values.push_back(v);
    const double next = v + step;
    // Far from zero a small step can be lost to rounding; without this exit the same value would
    // be pushed until maxCount.
    if (!(next > v)) break;
    v = next;
  }
  return values;
}

double SafeSpan(double lo, double hi) {
  const double span = hi - lo;
  // A negative span passes through unchanged, so an axis whose max lies below its min is mapped
  // reversed.
  return (span != 0.0 && std::isfinite(span)) ? span : 1.0;
}

namespace {

// A pixel far outside the window is still drawn as one; only a value that
// is no number, or beyond the float range, falls back.
float FiniteOr(double v, float fallback) {
  const float f = static_cast<float>(v);
  return std::isfinite(f) ? f : fallback;
}

}  // namespace

float MapX(double x, double xMin, double xMax, const PlotRect& plot) {
  return FiniteOr(plot.X + (x - xMin) * plot.Width / SafeSpan(xMin, xMax), plot.X);
}

float MapY(double y, double yMin, double yMax, const PlotRect& plot) {
  const float bottom = plot.Bottom();
  // Pixel rows grow downwards, hence the subtraction from the bottom. With Y = 10, Height = 266
  // and a range of 0 to 100, the value 50 lands on 276 - 133 = 143.
  return FiniteOr(bottom - (y - yMin) * plot.Height / SafeSpan(yMin, yMax), bottom);
}

double ValueAtPixelY(float y, double yMin, double yMax, const PlotRect& plot) {
  // Guards both the division by Height and std::clamp, which needs its lower bound not to exceed
  // the upper.
  if (!(plot.Height > 0) || !std::isfinite(y)) return yMin;
  const float clamped = std::clamp(y, plot.Y, plot.Bottom());
  const double row = std::trunc(static_cast<double>(clamped));
  return yMin + ((plot.Bottom() - row) / plot.Height) * (yMax - yMin);
}

double ClampY(double v, double lo, double hi) {
  // A NaN fails every ordered comparison and would fall through to the last return, so it is
  // tested by name.
  if (std::isnan(v) || v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

void NormaliseLimits(double& min, double& max) {
  // min is settled before max because the fallbacks for max are built from it.
  if (!std::isfinite(min)) min = 0.0;
  min = std::clamp(min, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
  if (!std::isfinite(max)) max = min + 1.0;
  max = std::clamp(max, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
  if (max == min) max = min + 1.0;
}

std::pair<double, double> AutoRangeY(std::span<const CurvePoint> points, double limitMin, double limitMax,
                                     bool keepSpan, double spanLow, double spanHigh) {
  if (points.empty()) return {limitMin, limitMax};
  double smallest = points.front().Y, largest = points.front().Y;
  for (const CurvePoint& p : points) {
    smallest = std::min(smallest, p.Y);
    largest = std::max(largest, p.Y);
  }
  double lo = std::max(smallest - 1.0, limitMin);
  double hi = std::min(largest + 1.0, limitMax);
  // The widening comes after the limits were applied, so a kept span may reach beyond limitMin and
  // limitMax.
  if (keepSpan) {
    if (std::isfinite(spanLow)) lo = std::min(lo, spanLow);
    if (std::isfinite(spanHigh)) hi = std::max(hi, spanHigh);
  }
  return {lo, hi};
}

std::string AxisTitle(const std::string& name, const std::string& units, int divisor, bool showDivisor) {
  std::string title = name + " (" + units;
  if (showDivisor && divisor != 1) title += "x" + std::to_string(divisor);
  return title + ")";
}

// ---------------------------------------------------------------- operations

Operation ParseOperation(std::string_view text) {
  Operation op;
  std::string_view operand = text;
  // A leading minus is taken as the operator: "-5" subtracts 5, while "=-5" sets the value to -5.
  if (!text.empty() && std::string_view("%*+-/=").find(text.front()) != std::string_view::npos) {
    op.op = text.front();
    operand.remove_prefix(1);
  }
  op.operand = orv::ParseDouble(operand);
  return op;
}

double Apply(const Operation& op, double y) {
  const double v = op.operand;
  switch (op.op) {
    // The operand is a percentage change: 10 turns 200 into 110 * 200 / 100 = 220.
    case '%': return (v + 100.0) * y / 100.0;
    case '*': return v * y;
    case '-': return y - v;
    case '/': return y / v;
    case '=': return v;
    default: return y + v;
  }
}

OperationResult ApplyOperation(std::span<CurvePoint> points, std::string_view text, double lo, double hi) {
  const Operation op = ParseOperation(text);
  // Checked before the loop so that no point is altered on failure. An unreadable operand reads as
  // 0 and ends here too.
  if (op.op == '/' && op.operand == 0.0) return OperationResult::DivisionByZero;
  for (CurvePoint& p : points)
    if (p.Selected) p.Y = ClampY(Apply(op, p.Y), lo, hi);
  return OperationResult::Applied;
}

float IntPowF(float base, int exponent) {
  // Widened and negated as unsigned because the lowest int has no positive counterpart.
  unsigned long long n = exponent < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(exponent))
                                      : static_cast<unsigned long long>(exponent);
  float result = 1.0f;
  float square = base;
  // Each set bit of n multiplies in the matching square: for exponent 5 (binary 101) these are
  // base and base^4.
  while (n) {
    if (n & 1u) result *= square;
    n >>= 1;
    if (n) square *= square;
  }
  return exponent < 0 ? 1.0f / result : result;
}

float KeyStep(std::string_view valueFormat) {
  // Only the third character is looked at, so a format with a width, such as "%5.2f", has '.'
  // there and steps by 1.
  if (valueFormat.size() < 3 || valueFormat[2] < '0' || valueFormat[2] > '9') return 1.0f;
  return 1.0f / IntPowF(10.0f, valueFormat[2] - '0');
}

// ---------------------------------------------------------------- smoothing

namespace {

// The neighbour weight 1/10^k, as float as the graphs have always used it.
double Weight(int k) { return static_cast<double>(1.0f / IntPowF(10.0f, std::abs(k))); }

}  // namespace

void SmoothPoint(std::span<CurvePoint> points, int i, int d) {
  const int n = static_cast<int>(points.size());
  if (n < 2 || i < 0 || i >= n) return;
  const int last = n - 1;
  auto at = [&](int k) -> double& { return points[static_cast<std::size_t>(k)].Y; };
  if (i == 0) {
    const double w = Weight(d - 1);
    at(0) = (w * at(1) + at(0)) / (1.0 + w);
  } else if (i == last) {
    const double w = Weight(last - d);
    at(last) = (w * at(last - 1) + at(last)) / (1.0 + w);
  } else {
    // Each weight follows the neighbour's own distance from d. For d = 3 and i = 4 the left one is
    // 1 and the right one 0.01, giving (Y3 + Y4 + 0.01 * Y5) / 2.01.
    const double a = Weight(i - d - 1);
    const double b = Weight(i - d + 1);
    at(i) = (a * at(i - 1) + at(i) + b * at(i + 1)) / (1.0 + a + b);
  }
}

void SmoothFromDragPoint(std::span<CurvePoint> points, int d) {
  const int n = static_cast<int>(points.size());
  if (d < 0 || d >= n) return;
  // Working outwards lets each point see its inner neighbour already moved, which carries the drag
  // along the curve with fading strength. Point d itself keeps its value.
  for (int i = d + 1; i < n; ++i) SmoothPoint(points, i, d);
  for (int i = d - 1; i >= 0; --i) SmoothPoint(points, i, d);
}

void SmoothAll(std::span<CurvePoint> points) {
  // The left neighbour is already smoothed when it is read: 0, 9, 0, 0 becomes 0, 3, 1, 0. Writing
  // the test as i + 1 < size avoids an unsigned wrap for an empty span.
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    points[i].Y = (points[i - 1].Y + points[i].Y + points[i + 1].Y) / 3.0;
}

namespace {

// First and last selected index; false with fewer than two selected.
bool SelectedRun(std::span<const CurvePoint> points, int& first, int& last) {
  first = last = -1;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (!points[static_cast<std::size_t>(i)].Selected) continue;
    if (first < 0) first = i;
    last = i;
  }
  return first >= 0 && last > first;
}

}  // namespace

bool Interpolate(std::span<CurvePoint> points) {
  int f = 0, e = 0;
  if (!SelectedRun(points, f, e)) return false;
  const double yf = points[static_cast<std::size_t>(f)].Y;
  const double ye = points[static_cast<std::size_t>(e)].Y;
  // Overwrites the points between the ends whether selected or not, spaced by index and not by X.
  // From 10 at index 2 to 30 at index 6, index 3 gets 10 + 1 * 20 / 4 = 15. SelectedRun ensures e
  // > f, so the divisor is not zero.
  for (int i = f + 1; i < e; ++i) points[static_cast<std::size_t>(i)].Y = yf + (i - f) * (ye - yf) / (e - f);
  return true;
}

bool ReverseOrder(std::span<CurvePoint> points) {
  int f = 0, e = 0;
  if (!SelectedRun(points, f, e)) return false;
  // X, ScreenX and Selected stay where they are; only the heights trade places, and a middle point
  // keeps its own.
  for (; f < e; ++f, --e) {
    CurvePoint& a = points[static_cast<std::size_t>(f)];
    CurvePoint& b = points[static_cast<std::size_t>(e)];
    std::swap(a.Y, b.Y);
    std::swap(a.ScreenY, b.ScreenY);
  }
  return true;
}

// ---------------------------------------------------------------- selection

int SelectedCount(std::span<const CurvePoint> points) {
  int n = 0;
  for (const CurvePoint& p : points)
    if (p.Selected) ++n;
  return n;
}

int SelectPoint(std::span<CurvePoint> points, int index, bool exclusive) {
  if (points.empty()) return -1;
  const int i = std::clamp(index, 0, static_cast<int>(points.size()) - 1);
  if (exclusive)
    for (CurvePoint& p : points) p.Selected = 0;
  points[static_cast<std::size_t>(i)].Selected = 1;
  return i;
}

int HitTest(std::span<const CurvePoint> points, float x, float y, float radius) {
  // The comparison is strict, and where points overlap the lowest index wins.
  for (std::size_t i = 0; i < points.size(); ++i)
    if (std::fabs(x - points[i].ScreenX) < radius && std::fabs(y - points[i].ScreenY) < radius)
      return static_cast<int>(i);
  return -1;
}

bool SelectInBand(std::span<CurvePoint> points, PixelPoint start, PixelPoint end, bool replace, int& active) {
  if (start.x == end.x && start.y == end.y) return false;
  const float left = static_cast<float>(std::min(start.x, end.x));
  const float top = static_cast<float>(std::min(start.y, end.y));
  const float width = static_cast<float>(std::abs(end.x - start.x));
  const float height = static_cast<float>(std::abs(end.y - start.y));
  for (std::size_t i = 0; i < points.size(); ++i) {
    CurvePoint& p = points[i];
    // The left and top edges belong to the band, the right and bottom ones do not. A purely
    // vertical or horizontal drag therefore encloses nothing, yet with replace it still clears the
    // selection.
    const bool inside = p.ScreenX >= left && p.ScreenX < left + width && p.ScreenY >= top && p.ScreenY < top + height;
    if (replace) p.Selected = inside ? 1 : 0;
    else if (inside) p.Selected = 1;
    if (inside) active = static_cast<int>(i);
  }
  return true;
}

// ---------------------------------------------------------------- live marker

std::pair<float, float> LivePosition(std::span<const CurvePoint> points, float value) {
  if (points.empty()) return {0.0f, 0.0f};
  const CurvePoint& first = points.front();
  const CurvePoint& last = points.back();
  // The negated test also catches a value that is not a number. The search below relies on X
  // values in ascending order.
  if (!(value > first.X)) return {first.ScreenX, first.ScreenY};
  if (value >= last.X) return {last.ScreenX, last.ScreenY};
  for (std::size_t i = 1; i < points.size(); ++i) {
    const CurvePoint& b = points[i];
    if (!(value <= b.X)) continue;
    const CurvePoint& a = points[i - 1];
    const double step = b.X - a.X;
    if (step == 0.0 || !std::isfinite(step)) return {b.ScreenX, b.ScreenY};
    // Interpolates between the stored pixels, which keeps the marker on the drawn line. For X 1000
    // and 2000 at pixels 100 and 140, the value 1250 gives t = 0.25 and pixel 110.
    const double t = (value - a.X) / step;
    const float x = static_cast<float>(a.ScreenX + t * (b.ScreenX - a.ScreenX));
    const float y = static_cast<float>(a.ScreenY + t * (b.ScreenY - a.ScreenY));
    if (!std::isfinite(x) || !std::isfinite(y)) return {b.ScreenX, b.ScreenY};
    return {x, y};
  }
  return {last.ScreenX, last.ScreenY};
}

void UpdatePeak(float value, float& peakValue, int& holdCount) {
  // A value merely equal to the peak does not restart the hold.
  if (std::isfinite(value) && value > peakValue) {
    peakValue = value;
    holdCount = kPeakHoldUpdates;
  } else if (holdCount > 0) {
    --holdCount;
  } else {
    // A peak of 50 stays for 100 updates without a new high and drops to 49 on the next. A
    // negative peak, kNoPeak included, goes straight to 0 here.
    peakValue -= 1.0f;
    if (peakValue < 0.0f) peakValue = 0.0f;
  }
}

}  // namespace curvegraph
