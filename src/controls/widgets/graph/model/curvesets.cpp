/*
 * Keeps segment, curve and gear-pair indexes inside the points and curves that exist, and turns a
 * gear pair into per-curve flags plus the first-curve index that ShiftCurveColor compares against.
 */
#include "controls/widgets/graph/model/curvesets.h"

#include <algorithm>

namespace curvegraph {

int ClampSegmentCount(int count) { return std::clamp(count, 1, kMaxSegments); }

int ClampCurveCount(int count, int maxCurves) { return std::clamp(count, 1, std::max(1, maxCurves)); }

// With no curves the upper bound stays 0 instead of -1, because std::clamp needs its bounds in
// order; the answer is then 0 although no such curve exists.
int ClampCurveIndex(int curve, int count) { return std::clamp(curve, 0, std::max(0, count - 1)); }

bool SegmentLivePosition(std::span<const CurvePoint> points, int segmentCount, int segment, float value,
                         std::pair<float, float>& at) {
  if (segment < 0 || segment >= segmentCount) return false;
  const std::size_t first = static_cast<std::size_t>(segment) * kSegmentPoints;
  if (first + kSegmentPoints > points.size()) return false;
  at = LivePosition(points.subspan(first, kSegmentPoints), value);
  return true;
}

int SelectGearPair(int g, int curveCount, std::vector<int>& selected, std::vector<int>& active) {
  const int n = std::max(0, curveCount);
  selected.assign(static_cast<std::size_t>(n), 0);
  active.assign(static_cast<std::size_t>(n), 0);
  // Rounds up so that an odd last curve forms a pair of its own: 5 curves give pairs 0 to 2, and
  // pair 2 selects curve 4 while set() drops curve 5.
  if (g < 0 || g >= (n + 1) / 2) return -1;
  const int up = 2 * g;
  auto set = [&](int c, bool both) {
    if (c < 0 || c >= n) return;
    active[static_cast<std::size_t>(c)] = 1;
    if (both) selected[static_cast<std::size_t>(c)] = 1;
  };
  set(up, true);
  set(up + 1, true);
  set(up - 2, false);
  set(up + 3, false);
  return up;
}

std::uint32_t ShiftCurveColor(int curve, int pairStart) {
  if (pairStart >= 0 && curve == pairStart) return 0xFFFF0000u;
  if (pairStart >= 0 && curve == pairStart + 1) return 0xFF0000FFu;
  return 0xFF808080u;
}

}  // namespace curvegraph
