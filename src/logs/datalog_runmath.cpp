/*
 * Turns corner weights into percentage shares, and a plotted value into one of 101 colours held in
 * a table built on first use.
 */
#include "logs/datalog_runmath.h"

#include <cmath>

#include "platform/core/colors.h"

namespace datalog {

WeightSplit SplitWeights(float leftFront, float rightFront, float leftRear, float rightRear) {
  WeightSplit s;
  s.total = leftFront + rightFront + leftRear + rightRear;
  // A total of zero, infinity or NaN skips the division, so both shares stay 0.
  if (s.total != 0.0f && std::isfinite(s.total)) {
    s.frontPercent = (leftFront + rightFront) / s.total * 100.0f;
    s.leftPercent = (leftFront + leftRear) / s.total * 100.0f;
  }
  return s;
}

const std::array<std::uint32_t, 101>& ScatterColourScale() {
  static const std::array<std::uint32_t, 101> scale = [] {
    std::array<std::uint32_t, 101> c{};
    for (int i = 0; i < 101; ++i) c[static_cast<std::size_t>(i)] = 0xFF000000u | orv::ColourScaleEntry(i);
    return c;
  }();
  return scale;
}

std::uint32_t ScatterColourFor(float value, float minimum, float maximum) {
  float x = (value - minimum) / (maximum - minimum);
  // The negated test also catches NaN, as from 0/0 on an empty range; 25 on 0 to 50 gives entry
  // 50.
  if (!(x > 0.0f)) x = 0.0f;
  if (x >= 1.0f) x = 1.0f;
  return ScatterColourScale()[static_cast<std::size_t>(std::floor(100.0f * x))];
}

}  // namespace datalog
