/*
 * Does the geometry and the editing rules of a round range gauge, keeping no state of its own.
 * ClampRanges puts the eight limits in order, and HasScale then decides whether the display span
 * can be divided by; the angle, step, hit and cursor functions rely on that answer and fall back
 * to a fixed result without it. HitTest, CursorValue and DragMark fit together as one drag: find
 * the mark, turn the cursor into a value, offer that value to the mark. DragMark is the one
 * function here that changes a Ranges it is given.
 */
#include "controls/widgets/graph/model/needlemodel.h"

#include <algorithm>
#include <cmath>

#include "controls/widgets/graph/model/curvemodel.h"
#include "platform/core/numbers.h"

namespace needlegauge {

namespace {

// v held into [lo, hi]; a value below a reversed pair takes lo. Not a number
// stays as it is (the gauge then has no scale).
double Into(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

// Each limit is held against neighbours that are already clamped, so the order of the lines
// matters: with sensor limits 0 and 100, a caution minimum of 50 lifts a normal minimum of 30 to
// 50. The display pair is independent of the caution and normal chain.
Ranges ClampRanges(double sensorMin, double displayMin, double cautionMin, double normalMin, double normalMax,
                   double cautionMax, double displayMax, double sensorMax) {
  Ranges r;
  r.sensorMin = sensorMin;
  r.sensorMax = sensorMax;
  r.displayMin = Into(displayMin, sensorMin, sensorMax);
  r.displayMax = Into(displayMax, r.displayMin, sensorMax);
  r.cautionMin = Into(cautionMin, sensorMin, sensorMax);
  r.normalMin = Into(normalMin, r.cautionMin, sensorMax);
  r.normalMax = Into(normalMax, r.normalMin, sensorMax);
  r.cautionMax = Into(cautionMax, r.normalMax, sensorMax);
  return r;
}

bool HasScale(const Ranges& r) {
  for (double v : {r.sensorMin, r.displayMin, r.cautionMin, r.normalMin, r.normalMax, r.cautionMax, r.displayMax,
                   r.sensorMax})
    if (!std::isfinite(v)) return false;
  // Two finite ends can still lie an infinite distance apart, as -1e308 and 1e308 do, so the span
  // is tested as well.
  const double span = r.displayMax - r.displayMin;
  return span > 0 && std::isfinite(span);
}

// The default ranges put 50 at 45 + 40 / 80 * 270 = 180 degrees, straight up. The value is not
// clamped, so one outside the display range lands beyond the ends of the scale.
double AngleOf(const Ranges& r, double v) {
  if (!HasScale(r)) return kStartAngle;
  return kStartAngle + (v - r.displayMin) / (r.displayMax - r.displayMin) * (kEndAngle - kStartAngle);
}

PointF PolarPoint(double cx, double cy, double angle, double d) {
  // Scale angles start straight down while cos and sin start at the positive x axis; with y
  // growing downwards, adding 90 degrees makes angle 0 point to (cx, cy + d).
  const double a = Radians(angle + 90.0);
  return {cx + d * std::cos(a), cy + d * std::sin(a)};
}

Zone ZoneOf(const Ranges& r, double v) {
  // The limits themselves belong to the inner zone: by default 20 is already NormalLimit and 30
  // already Normal.
  if (v < r.cautionMin || v > r.cautionMax) return Zone::Caution;
  if (v < r.normalMin || v > r.normalMax) return Zone::NormalLimit;
  return Zone::Normal;
}

std::uint32_t ZoneColour(Zone z) {
  switch (z) {
    case Zone::Caution: return kCautionColour;
    case Zone::NormalLimit: return kNormalLimitColour;
    default: return kNormalColour;
  }
}

namespace {

std::vector<double> Stepped(const Ranges& r, int steps) {
  std::vector<double> values;
  if (!HasScale(r)) return values;
  const double span = r.displayMax - r.displayMin;
  values.reserve(static_cast<std::size_t>(steps) + 1);
  // The fraction first: span * k alone can overflow on a range near the
  // largest double, and the rounded sum must not pass the top of the scale.
  for (int k = 0; k <= steps; ++k)
    values.push_back(k == steps ? r.displayMax
                                : std::min(r.displayMin + span * (static_cast<double>(k) / steps), r.displayMax));
  return values;
}

}  // namespace

std::vector<double> DotValues(const Ranges& r) { return Stepped(r, kDotSteps); }
std::vector<double> NumberValues(const Ranges& r) { return Stepped(r, kNumberSteps); }

int ScaleMultiplier(const Ranges& r) { return std::isfinite(r.displayMax) ? curvegraph::LabelDivisor(r.displayMax) : 1; }

std::string NumberText(double v, int multiplier) { return orv::FormatC("%.0f", v / (multiplier ? multiplier : 1)); }

std::string UnitText(const std::string& unit, int multiplier) {
  if (multiplier > 1) return unit + orv::FormatC(" x%.0f", static_cast<double>(multiplier));
  return unit;
}

NumberPlacement PlaceNumber(double angle) {
  const double t = Radians(angle + 90.0);
  // In scale angles the two bounds are about 151 and 208 degrees, so the centred numbers are those
  // around the top of the dial.
  if (t < 4.2) return NumberPlacement::Near;
  if (t > 5.2) return NumberPlacement::Far;
  return NumberPlacement::Centre;
}

double MarkValue(const Ranges& r, Mark m) {
  switch (m) {
    case Mark::CautionMax: return r.cautionMax;
    case Mark::NormalMax: return r.normalMax;
    case Mark::NormalMin: return r.normalMin;
    case Mark::CautionMin: return r.cautionMin;
    default: return r.displayMin;
  }
}

PointF MarkHitPoint(const Ranges& r, Mark m, double cx, double cy, double radius) {
  // A mark outside the display range keeps a hit point at the nearer end of the scale, so it can
  // still be grabbed.
  const double v = Into(MarkValue(r, m), r.displayMin, r.displayMax);
  const double t = Radians(AngleOf(r, v) + 90.0);
  // The corner (R, -5) turned by t around the centre.
  return {cx + radius * std::cos(t) + 5.0 * std::sin(t), cy + radius * std::sin(t) - 5.0 * std::cos(t)};
}

Mark HitTest(const Ranges& r, double cx, double cy, double radius, double x, double y) {
  if (!HasScale(r)) return Mark::None;
  // Marks with equal values share a hit point and the earlier one wins. For equal maxima that is
  // caution max, the one DragMark lets move upwards.
  for (Mark m : kHitOrder) {
    const PointF p = MarkHitPoint(r, m, cx, cy, radius);
    if (std::fabs(x - p.x) <= 8.0 && std::fabs(y - p.y) <= 8.0) return m;
  }
  return Mark::None;
}

std::string TipText(const Ranges& r, Mark m) {
  const double v = MarkValue(r, m);
  switch (m) {
    case Mark::CautionMin: return orv::FormatC("Caution Min:%.0f", v);
    case Mark::CautionMax: return orv::FormatC("Caution Max:%.0f", v);
    case Mark::NormalMin: return orv::FormatC("Normal Min:%.0f", v);
    case Mark::NormalMax: return orv::FormatC("Normal Max:%.0f", v);
    default: return {};
  }
}

double CursorValue(const Ranges& r, double dx, double dy) {
  if (!HasScale(r) || !std::isfinite(dx) || !std::isfinite(dy)) return r.displayMin;
  double p = std::atan2(dy, dx) * 180.0 / kPi;
  // Moves atan2's result into (90, 450] so that it grows along the scale. Straight up is -90,
  // becomes 270 and gives the middle of the range. In the gap at the bottom, the left half clamps
  // to the display minimum and the right half to the maximum.
  if (p <= 90.0) p += 360.0;
  const double v = r.displayMin + (p - 90.0 - kStartAngle) * (r.displayMax - r.displayMin) / (kEndAngle - kStartAngle);
  return Into(v, r.displayMin, r.displayMax);
}

// A value past a neighbouring mark is refused, not clamped, so the mark stays where the last
// accepted step left it and the four limits keep their order.
bool DragMark(Ranges& r, Mark m, double v) {
  if (!std::isfinite(v)) return false;
  switch (m) {
    case Mark::CautionMin:
      if (v <= r.normalMin) {
        r.cautionMin = v;
        return true;
      }
      break;
    case Mark::CautionMax:
      if (v >= r.normalMax) {
        r.cautionMax = v;
        return true;
      }
      break;
    case Mark::NormalMin:
      if (r.cautionMin <= v && v <= r.normalMax) {
        r.normalMin = v;
        return true;
      }
      break;
    case Mark::NormalMax:
      if (r.normalMin <= v && v <= r.cautionMax) {
        r.normalMax = v;
        return true;
      }
      break;
    default: break;
  }
  return false;
}

}  // namespace needlegauge
