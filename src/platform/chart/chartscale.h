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

// The ticks of lo..hi at a round step, about `wanted` of them. Each tick is
// worked out from its index, so huge or tiny values never repeat or run out
// of order, and a span too wide for a double still gets a finite step.
inline std::vector<double> Ticks(double lo, double hi, int wanted, double& step) {
  const int n = std::max(wanted, 1);
  double raw = (hi - lo) / n;
  if (!std::isfinite(raw)) raw = hi / n - lo / n;
  step = NiceStep(raw);
  std::vector<double> out;
  const double first = std::ceil(lo / step - 1e-9) * step;
  if (!std::isfinite(first)) return out;
  for (int i = 0; i < 200; ++i) {
    const double t = first + i * step;
    if (!(t <= hi + step * 1e-9)) break;
    if (!out.empty() && !(t > out.back())) break;  // the step is lost in the values' precision
    out.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
  }
  return out;
}

// A tick in fixed-point form with as many decimals as the step needs.
inline std::string TickText(double v, double step) {
  const int decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 10);
  return FormatC("%.*f", decimals, v);
}

// A tick in exponent form with `digits` after the point: "2.5e12", "-4e-7";
// an exact zero is "0".
inline std::string TickExponentText(double v, int digits) {
  if (v == 0) return "0";
  std::string text = FormatC("%.*e", digits, v);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

// The labels of one axis's ticks, all in one form: fixed-point while its
// longest label has at most `maxChars` characters, else whichever of the
// fixed and the exponent form is shorter. The exponent form keeps as many
// digits as tell neighbouring ticks apart (at most eight), so labels stay in
// order and are never longer than they need to be.
inline std::vector<std::string> TickLabels(const std::vector<double>& ticks, double step, std::size_t maxChars) {
  std::vector<std::string> fixed, exponent;
  std::size_t fixedWidth = 0, exponentWidth = 0;
  double largest = 0;
  for (double t : ticks) {
    fixed.push_back(TickText(t, step));
    fixedWidth = std::max(fixedWidth, fixed.back().size());
    largest = std::max(largest, std::fabs(t));
  }
  const bool fine = step > 0 && std::floor(std::log10(step) + 1e-9) < -10;  // beyond the fixed form's decimals
  if (fixedWidth <= maxChars && !fine) return fixed;
  const int digits = largest > 0 && step > 0 && std::isfinite(largest)
                         ? std::clamp(int(std::floor(std::log10(largest)) - std::floor(std::log10(step) + 1e-9)), 0, 8)
                         : 0;
  for (double t : ticks) {
    exponent.push_back(TickExponentText(t, digits));
    exponentWidth = std::max(exponentWidth, exponent.back().size());
  }
  return exponentWidth < fixedWidth || fine ? exponent : fixed;
}

inline float ClampPixel(double v) { return float(std::clamp(v, -1e5, 1e5)); }

// The relative luminance of a colour (0 black .. 1 white) and the contrast
// of two colours (1 .. 21), as readability guidelines reckon them.
inline double Luminance(std::uint32_t abgr) {
  auto channel = [&](int shift) {
    const double c = double((abgr >> shift) & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}
inline double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text of `color` that reads on `background`: the colour itself when it
// stands out enough (4.5 : 1), else mixed towards black (on a light
// background) or white (on a dark one) only as far as it takes.
inline constexpr double kReadableContrast = 4.5;
inline std::uint32_t ReadableOn(std::uint32_t color, std::uint32_t background) {
  if (Contrast(color, background) >= kReadableContrast) return color;
  const std::uint32_t towards = Contrast(0xFF000000, background) >= Contrast(0xFFFFFFFF, background) ? 0 : 0xFF;
  std::uint32_t mixed = color;
  for (int step = 1; step <= 20; ++step) {
    auto mix = [&](int shift) {
      const double c = double((color >> shift) & 0xFF), t = double(towards);
      return std::uint32_t(std::lround(c + (t - c) * step / 20.0)) << shift;
    };
    mixed = (color & 0xFF000000) | mix(0) | mix(8) | mix(16);
    if (Contrast(mixed, background) >= kReadableContrast) break;
  }
  return mixed;
}

}  // namespace orv::chart::scale
