/*
 * Turns typed text into a bounded, finite number: parse first, then clamp as a double, and narrow
 * to float last.
 */
#include "pages/power_drivetrain/model/typedvalue.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/numbers.h"

namespace typedvalue {

double Read(std::string_view text) {
  const double v = orv::ParseDouble(text);
  return std::isnan(v) ? 0.0 : v;
}

double Clamp(double value, double lo, double hi) {
  const bool hasLo = std::isfinite(lo), hasHi = std::isfinite(hi);
  if (hasLo && hasHi && lo > hi) std::swap(lo, hi);
  // With only an upper bound, NaN becomes 0 or that bound if it is negative: hi = -5 gives -5.
  if (std::isnan(value)) return hasLo ? lo : hasHi ? std::min(0.0, hi) : 0.0;
  if (hasLo && value < lo) value = lo;
  if (hasHi && value > hi) value = hi;
  if (!std::isfinite(value)) return value > 0 ? (hasHi ? hi : std::numeric_limits<double>::max()) :
                                                (hasLo ? lo : std::numeric_limits<double>::lowest());
  return value;
}

float ClampF(double value, double lo, double hi) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // The second clamp keeps the cast within float range even when a bound is open or larger than a
  // float can hold.
  return static_cast<float>(Clamp(Clamp(value, lo, hi), -kMax, kMax));
}

float ReadClamped(std::string_view text, double lo, double hi) { return ClampF(Read(text), lo, hi); }

}  // namespace typedvalue
