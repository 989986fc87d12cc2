/*
 * Does the number work for table axes: placing a value among cell centres, keeping breakpoints in
 * order after an edit, and sorting a value into eight bins. The functions share no state, so they
 * can be called in any order. EditAxisValue alone changes its input, the axis array. Several
 * comparisons are written negated so that NaN takes a known branch.
 */
#include "controls/grid/model/gridaxis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gridaxis {

float Locate(const std::vector<float>& breakpoints, const std::vector<float>& centres, float value,
             Placement placement) {
  const std::size_t n = std::min(breakpoints.size(), centres.size());
  if (n == 0) return 0.0f;
  const float first = centres.front();
  const float last = centres[n - 1];
  if (placement == Placement::Trace) {
    if (value <= breakpoints[0]) return first;
    if (value >= breakpoints[n - 1]) return last;
  } else if (value < breakpoints[0]) {
    return first;
  }
  for (std::size_t i = 1; i < n; ++i) {
    // NaN fails each comparison and ends on the last centre.
    if (!(value <= breakpoints[i])) continue;
    const double lo = breakpoints[i - 1];
    const double span = static_cast<double>(breakpoints[i]) - lo;
    // Only the first two breakpoints can be equal here, both equal to the
    // value: it sits on the first.
    if (!(span > 0)) return centres[i - 1];
    // With breakpoints 10 and 20 and centres 5 and 15, value 12 gives t = 0.2 and place 7.
    const double t = (static_cast<double>(value) - lo) / span;
    const double place = centres[i - 1] + (static_cast<double>(centres[i]) - centres[i - 1]) * t;
    return std::isfinite(place) ? static_cast<float>(place) : centres[i];
  }
  return last;
}

std::vector<float> CentresOf(const std::vector<int>& sizes, int start) {
  std::vector<float> centres;
  centres.reserve(sizes.size());
  int edge = start;
  for (int size : sizes) {
    // Sizes 21 and 30 from 0 give centres 10 and 36; the half is rounded down.
    centres.push_back(static_cast<float>(edge + size / 2));
    edge += size;
  }
  return centres;
}

AxisEdit EditAxisValue(float* axis, int count, int index, float value, float min, float max) {
  AxisEdit edit;
  float v = value;
  if (std::isnan(v) || v < min)
    v = min;
  else if (v > max)
    v = max;
  // Stored before the index check, so a bad index still returns the clamped value.
  edit.value = v;
  if (!axis || count <= 0 || index < 0 || index >= count) return edit;

  // Upward: the value grew past its successors.
  if (index < count - 1 && axis[index] <= v) {
    int i = index + 1;
    while (i < count && axis[i] <= v) ++i;
    float target = 0;
    bool found = true;
    if (i == count) {
      i = count - 1;
      target = max;
      found = false;
    } else {
      target = axis[i];
    }
    // Typing 34 over the first of 10, 20, 30, 40 stops at 40: three steps of 2 make the others 36,
    // 38, 40. The breakpoint that stopped the search keeps its value but is listed in moved too.
    const int steps = i - index;
    for (int j = index + 1; j <= i; ++j) {
      const int k = j - index;
      axis[j] = (j == i && found) ? target
                                  : static_cast<float>(v + k * (static_cast<double>(target) - v) / steps);
      edit.moved.push_back(j);
    }
  }
  // Downward: the value fell below its predecessor.
  if (index > 0 && axis[index - 1] >= v) {
    int i = index - 2;
    while (i >= 0 && axis[i] >= v) --i;
    float target = 0;
    bool found = true;
    if (i < 0) {
      i = 0;
      target = min;
      found = false;
    } else {
      target = axis[i];
    }
    // The mirror case: 16 typed over the last of 10, 20, 30, 40 stops at 10 and writes 14, 12, 10,
    // from the nearest breakpoint outwards.
    const int steps = index - i;
    for (int j = index - 1; j >= i; --j) {
      const int k = index - j;
      axis[j] = (j == i && found) ? target
                                  : static_cast<float>(v - k * (static_cast<double>(v) - target) / steps);
      edit.moved.push_back(j);
    }
  }
  return edit;
}

int ClosedLoopBin(float value, float range) {
  const double width = static_cast<double>(range) * 0.125;
  if (width == 0 || !std::isfinite(width)) return value >= 0 ? 7 : 0;
  const double q = value / width;
  // Catches NaN as well as negatives. Range 80 gives bins 10 wide, so 35 falls in bin 3; large
  // quotients are caught below before the cast to int could overflow.
  if (!(q >= 0)) return 0;
  if (q >= 7) return 7;
  return static_cast<int>(q);
}

}  // namespace gridaxis
