#pragma once
// Figures the run-property pages and the scatter plot work out from values,
// kept apart from their windows.

#include <array>
#include <cstdint>

namespace datalog {

// Total weight and the front and left shares (percent) of four corner
// weights. With a total of 0 both shares are 0.
struct WeightSplit {
  float total = 0.0f;
  float frontPercent = 0.0f;
  float leftPercent = 0.0f;
};
WeightSplit SplitWeights(float leftFront, float rightFront, float leftRear, float rightRear);

// The scatter plot's 101 colours, red to yellow to green to cyan to blue to
// magenta, each 0xFFBBGGRR (red in the lowest byte, 255 on top).
const std::array<std::uint32_t, 101>& ScatterColourScale();
// The colour of `value` on a range: the minimum (and anything below, or a
// value that gives no number) is red, the maximum and above magenta.
std::uint32_t ScatterColourFor(float value, float minimum, float maximum);

}  // namespace datalog
