#pragma once
// Scales and colours shared by the chart's 2-D and 3-D pictures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/numbers.h"

namespace orv::chart::scale {

// Colours are 0xAABBGGRR; one handed over without alpha is opaque.
inline std::uint32_t ColorFrom(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 9e15) return 0xFF000000;
  auto c = std::uint32_t(std::int64_t(v));
  if ((c >> 24) == 0) c |= 0xFF000000;
  return c;
}

inline double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double e = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / e;
  return (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10) * e;
}

// A range that can be drawn: finite, maximum above minimum.
inline void MakeDrawable(double& lo, double& hi) {
  if (!std::isfinite(lo)) lo = 0;
  if (!std::isfinite(hi) || !(hi > lo)) hi = lo + 1;
  if (!(hi > lo)) hi = lo + std::max(1.0, std::fabs(lo) * 1e-6);  // lo + 1 rounds back to lo
}

inline std::vector<double> Ticks(double lo, double hi, int wanted, double& step) {
  step = NiceStep((hi - lo) / std::max(wanted, 1));
  std::vector<double> out;
  double t = std::ceil(lo / step - 1e-9) * step;
  for (int i = 0; i < 200 && t <= hi + step * 1e-9; ++i, t += step) out.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
  return out;
}

inline std::string TickText(double v, double step) {
  const int decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 10);
  return FormatC("%.*f", decimals, v);
}

inline float ClampPixel(double v) { return float(std::clamp(v, -1e5, 1e5)); }

}  // namespace orv::chart::scale
