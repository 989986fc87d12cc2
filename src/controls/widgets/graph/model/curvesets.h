#pragma once
// The index rules of the graphs that hold more than one run of points: the
// segmented graph (one curve of up to six 16-point segments), the
// multi-curve graph (up to eight curves) and the shift-curve graph (up to
// sixteen curves in up-shift/down-shift pairs). Every index a page hands in
// is held inside the points that exist.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "controls/widgets/graph/model/curvemodel.h"

namespace curvegraph {

inline constexpr int kSegmentPoints = 16;
inline constexpr int kMaxSegments = 6;
inline constexpr int kMaxMultiCurves = 8;
inline constexpr int kMaxShiftCurves = 16;

// A segment count held to 1..6.
int ClampSegmentCount(int count);
// A curve count held to 1..`maxCurves`.
int ClampCurveCount(int count, int maxCurves);
// A curve index held to 0..count - 1.
int ClampCurveIndex(int curve, int count);

// The Y grid steps of the segmented graph, largest first.
inline constexpr double kSegmentedYGridSteps[] = {5000, 2000, 1000, 500, 250, 100, 50, 25, 10,
                                                  5,    4,    3,    2,   1,   0.5, 0.2, 0.1};

// The live marker of the segmented graph: its position along the 16 points
// of `segment` of `points` (a whole curve of `segmentCount` segments);
// nothing when the segment is not one of them.
bool SegmentLivePosition(std::span<const CurvePoint> points, int segmentCount, int segment, float value,
                         std::pair<float, float>& at);

// The flags of the shift graph's curves after selecting gear pair `g`:
// `selected` (drawn in colour and editable) for curves 2g and 2g + 1,
// `active` (drawn) for those and the neighbours 2g - 2 and 2g + 3, each only
// where it is below `curveCount`. A pair beyond the curves selects and
// shows nothing. Answers the pair's first curve (2g), or -1.
int SelectGearPair(int g, int curveCount, std::vector<int>& selected, std::vector<int>& active);

// The drawing colour of shift curve c: red for the selected pair's
// up-shift, blue for its down-shift, else grey.
std::uint32_t ShiftCurveColor(int curve, int pairStart);

// The first point within `radius` of (x, y) over the curves `c` for which
// `use(c)` holds, curves then points in index order: {curve, point}, or
// {-1, -1}. Curve c is points[c * stride, c * stride + count).
struct CurveHit {
  int curve = -1;
  int point = -1;
};
template <class Use>
CurveHit HitTestCurves(std::span<const CurvePoint> points, int curves, int stride, int count, float x, float y,
                       float radius, Use use) {
  for (int c = 0; c < curves; ++c) {
    if (!use(c)) continue;
    const std::size_t first = static_cast<std::size_t>(c) * static_cast<std::size_t>(stride);
    if (first + static_cast<std::size_t>(count) > points.size()) break;
    const int hit = HitTest(points.subspan(first, static_cast<std::size_t>(count)), x, y, radius);
    if (hit >= 0) return {c, hit};
  }
  return {};
}

}  // namespace curvegraph
