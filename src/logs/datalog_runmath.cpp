#include "logs/datalog_runmath.h"

#include <cmath>

namespace datalog {

WeightSplit SplitWeights(float leftFront, float rightFront, float leftRear, float rightRear) {
  WeightSplit s;
  s.total = leftFront + rightFront + leftRear + rightRear;
  if (s.total != 0.0f && std::isfinite(s.total)) {
    s.frontPercent = (leftFront + rightFront) / s.total * 100.0f;
    s.leftPercent = (leftFront + leftRear) / s.total * 100.0f;
  }
  return s;
}

const std::array<std::uint32_t, 101>& ScatterColourScale() {
  static const std::array<std::uint32_t, 101> scale = [] {
    std::array<std::uint32_t, 101> c{};
    // Runs of 20 steps; each moves one component up or down.
    struct Run {
      int component;  // 0 red, 1 green, 2 blue
      bool rising;
    };
    constexpr Run runs[5] = {{1, true}, {0, false}, {2, true}, {1, false}, {0, true}};
    int rgb[3] = {255, 0, 0};
    auto pack = [&rgb] {
      return 0xFF000000u | static_cast<std::uint32_t>(rgb[0]) | static_cast<std::uint32_t>(rgb[1]) << 8 |
             static_cast<std::uint32_t>(rgb[2]) << 16;
    };
    c[0] = pack();
    for (int r = 0; r < 5; ++r) {
      for (int t = 1; t <= 20; ++t) {
        // 255 * t / 20 or 255 - 255 * t / 20, each rounded half up.
        const int scaled = runs[r].rising ? 255 * t : 255 * 20 - 255 * t;
        rgb[runs[r].component] = (scaled + 10) / 20;
        c[static_cast<std::size_t>(20 * r + t)] = pack();
      }
    }
    return c;
  }();
  return scale;
}

std::uint32_t ScatterColourFor(float value, float minimum, float maximum) {
  float x = (value - minimum) / (maximum - minimum);
  if (!(x > 0.0f)) x = 0.0f;
  if (x >= 1.0f) x = 1.0f;
  return ScatterColourScale()[static_cast<std::size_t>(std::floor(100.0f * x))];
}

}  // namespace datalog
