// Arbitrary axes, values, sizes, operation texts and drag pixels through the
// curve graphs' arithmetic, in the order the graph runs it: no value that
// is not finite or lies outside the limits is stored, no index leaves the
// points, and every loop ends. The same bytes also drive the index rules of
// the segmented, multi-curve and shift graphs and the range gauge's scale,
// hit and drag arithmetic.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "controls/widgets/graph/model/curvemodel.h"
#include "controls/widgets/graph/model/curvesets.h"
#include "controls/widgets/graph/model/gears.h"
#include "controls/widgets/graph/model/needlemodel.h"
#include "platform/core/numbers.h"

using namespace curvegraph;

namespace {

// Walks the raw fuzz bytes front to back. Each reader moves data and cuts size together, so size
// is what is still unread, and the main loop stops once it reaches 0.
struct Input {
  const uint8_t* data;
  size_t size;
  template <class T>
  T Take() {
    T v{};
    if (size >= sizeof v) {
      std::memcpy(&v, data, sizeof v);
      data += sizeof v;
      size -= sizeof v;
    } else {
      // A leftover shorter than T is dropped instead of being read in part. Every later Take then
      // returns zero, so a short input still runs with defined values.
      size = 0;
    }
    return v;
  }
  std::string Text() {
    // At most 23 characters. std::min takes size by reference, so the comparison sees it after
    // Take has removed the length byte, and n cannot exceed the bytes that remain.
    const size_t n = std::min<size_t>(size, Take<uint8_t>() % 24);
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
};

// Traps instead of using assert, so the checks also hold in builds with NDEBUG.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Run after every operation. The cast to float catches a Y that is finite as a double but
// overflows as a float. The slack grows with the limits: for 0 to 100 it is 1e-10.
void CheckValues(std::span<const CurvePoint> points, double lo, double hi) {
  for (const CurvePoint& p : points) {
    Check(std::isfinite(p.Y) && std::isfinite(static_cast<float>(p.Y)));
    // Averages of values inside the limits may round a hair past them.
    const double slack = 1e-12 * std::max({1.0, std::fabs(lo), std::fabs(hi)});
    Check(p.Y >= lo - slack && p.Y <= hi + slack);
    Check(std::isfinite(p.ScreenX) && std::isfinite(p.ScreenY));
  }
}

// A NaN in any of the four marks makes this false, as each comparison with it fails.
bool Ordered(const needlegauge::Ranges& r) {
  return r.cautionMin <= r.normalMin && r.normalMin <= r.normalMax && r.normalMax <= r.cautionMax;
}

// One gauge step: new ranges or a drag of a mark to a cursor pixel.
void GaugeStep(Input& in, needlegauge::Ranges& gauge) {
  using namespace needlegauge;
  // An even byte keeps the ranges of earlier rounds, so several drags can build on one another.
  if (in.Take<uint8_t>() & 1) {
    double v[8];
    for (double& d : v) d = in.Take<double>();
    gauge = ClampRanges(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  }
  const double radius = in.Take<uint8_t>();
  const double x = in.Take<int16_t>(), y = in.Take<int16_t>();
  const Mark hit = HitTest(gauge, radius, radius, radius, x, y);
  // Without a scale nothing may be hit or drawn, and the steps below, which need display limits,
  // are skipped.
  if (!HasScale(gauge)) {
    Check(hit == Mark::None && DotValues(gauge).empty() && NumberValues(gauge).empty());
    return;
  }
  const std::vector<double> dots = DotValues(gauge), numbers = NumberValues(gauge);
  Check(dots.size() == static_cast<size_t>(kDotSteps) + 1 && numbers.size() == static_cast<size_t>(kNumberSteps) + 1);
  for (double v : numbers) {
    Check(std::isfinite(AngleOf(gauge, v)));
    (void)PlaceNumber(AngleOf(gauge, v));
    (void)NumberText(v, ScaleMultiplier(gauge));
  }
  (void)UnitText(in.Text(), ScaleMultiplier(gauge));
  const double value = CursorValue(gauge, x - radius, y - radius);
  Check(std::isfinite(value) && value >= gauge.displayMin && value <= gauge.displayMax);
  // Sampled before DragMark changes the ranges: a drag must preserve the order, but is not
  // expected to create it.
  const bool ordered = Ordered(gauge);
  // When the cursor misses every mark, a further byte picks one, so that DragMark runs for misses
  // too.
  const Mark dragged = hit != Mark::None ? hit : kHitOrder[in.Take<uint8_t>() % 4];
  DragMark(gauge, dragged, value);
  if (ordered) Check(Ordered(gauge));
  (void)TipText(gauge, dragged);
  const PointF at = MarkHitPoint(gauge, dragged, radius, radius, radius);
  Check(std::isfinite(at.x) && std::isfinite(at.y));
}

// The variants' index rules on arbitrary counts and indexes.
void IndexStep(Input& in, std::span<const CurvePoint> curve) {
  const int count = in.Take<int32_t>(), index = in.Take<int32_t>();
  const int segments = ClampSegmentCount(count);
  Check(segments >= 1 && segments <= kMaxSegments);
  const int curves = ClampCurveCount(count, kMaxShiftCurves);
  Check(curves >= 1 && curves <= kMaxShiftCurves);
  const int c = ClampCurveIndex(index, curves);
  Check(c >= 0 && c < curves);
  std::vector<int> selected, active;
  const int pair = SelectGearPair(index, curves, selected, active);
  Check(static_cast<int>(selected.size()) == curves && static_cast<int>(active.size()) == curves);
  // Gear pair i starts at curve 2 * i. With 6 curves, index 2 gives pair 4, while index 3 would
  // start at 6 and must give -1.
  Check(pair == -1 || (pair == 2 * index && pair < curves));
  for (int k = 0; k < curves; ++k)
    if (selected[static_cast<size_t>(k)]) Check(pair >= 0 && (k == pair || k == pair + 1));
  (void)ShiftCurveColor(index, pair);
  (void)orv::GearName(index);
  // A set of curves made of copies of the curve: the hit stays inside it.
  std::vector<CurvePoint> set;
  // Four copies of 16 points make 64, while curves may be larger than 4. A hit must therefore be
  // limited by the points present, not by the count asked for.
  for (int k = 0; k < 4; ++k) set.insert(set.end(), curve.begin(), curve.end());
  const CurveHit hit = HitTestCurves(std::span<const CurvePoint>(set), curves, 16, 16, in.Take<float>(),
                                     in.Take<float>(), 8, [&](int k) { return k % 2 == 0 || index > 0; });
  Check(hit.curve == -1 || (hit.curve >= 0 && hit.curve < 4 && hit.point >= 0 && hit.point < 16));
  std::pair<float, float> at;
  // Success needs an index below both the segment count and the four curves held: with 6 segments,
  // index 4 must be refused.
  if (SegmentLivePosition(set, segments, index, in.Take<float>(), at)) {
    Check(index >= 0 && index < std::min(segments, 4));
    Check(std::isfinite(at.first) && std::isfinite(at.second));
  }
}

}  // namespace

// Reads a fixed head of 157 bytes (limits, size, flags, spans, then 16 X and 16 Y values), and
// after it up to 64 operations on the same points. An input of 157 bytes or fewer gets no further
// than the first update.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  double lo = in.Take<double>(), hi = in.Take<double>();
  NormaliseLimits(lo, hi);
  if (hi < lo) return 0;  // reversed limits are the page's to avoid
  const int width = in.Take<int16_t>(), height = in.Take<int16_t>();
  const uint8_t flags = in.Take<uint8_t>();
  LayoutOptions options{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0, (flags & 16) != 0};
  const bool autoRange = flags & 32, keepSpan = flags & 64;
  const float spanLow = in.Take<float>(), spanHigh = in.Take<float>();
  const PlotRect plot = CalcLayout(0, 0, width, height, options);

  std::vector<CurvePoint> points(16);
  // X is taken raw, so it may be NaN, infinite or out of order; Y is clamped first because the
  // limits must already hold when the operations start.
  for (CurvePoint& p : points) p.X = in.Take<float>();
  for (CurvePoint& p : points) p.Y = ClampY(in.Take<float>(), lo, hi);
  double xMin = points.front().X, xMax = points.back().X;
  if (!std::isfinite(xMin)) xMin = 0;
  // Equal ends would leave MapX a range of zero width: if all X are 0, the range becomes 0 to 1.
  if (!std::isfinite(xMax) || xMax == xMin) xMax = xMin + 1;
  double yMin = lo, yMax = hi;

  // The Y range has to be settled before the points are mapped with it. Later drags also turn
  // pixels into values through the same yMin and yMax.
  auto update = [&] {
    if (autoRange) {
      const auto r = AutoRangeY(points, lo, hi, keepSpan, spanLow, spanHigh);
      yMin = r.first;
      yMax = r.second;
    }
    for (CurvePoint& p : points) {
      p.ScreenX = MapX(p.X, xMin, xMax, plot);
      p.ScreenY = MapY(p.Y, yMin, yMax, plot);
    }
    const double step = YGridStep(yMin, yMax);
    Check(YGridValues(yMin, yMax, step, true).size() <= 1000);
    (void)LabelDivisor(yMax);
  };
  update();

  // These four outlive a round, so selection, gauge drags and peak hold are tested as sequences.
  int active = -1;
  needlegauge::Ranges gauge;
  float peak = kNoPeak;
  int hold = kPeakHoldUpdates;
  for (int round = 0; round < 64 && in.size > 0; ++round) {
    const uint8_t op = in.Take<uint8_t>();
    switch (op % 12) {
      case 0: ApplyOperation(points, in.Text(), lo, hi); break;
      case 1: {  // a drag step of point d to pixel row y, smoothing on
        // Indexes 16 to 19 lie past the last point, and SelectPoint must still return a valid one.
        const int d = SelectPoint(points, in.Take<uint8_t>() % 20, true);
        Check(d >= 0 && d < 16);
        const double v = ValueAtPixelY(in.Take<int16_t>(), yMin, yMax, plot);
        // The drag is passed on as a text difference: from 10 to 12.5 it reads "2.500000".
        ApplyOperation(points, orv::FormatC("%f", v - points[static_cast<size_t>(d)].Y), lo, hi);
        SmoothFromDragPoint(points, d);
        break;
      }
      case 2: SmoothAll(points); break;
      case 3: Interpolate(points); break;
      case 4: ReverseOrder(points); break;
      case 5: {
        active = SelectPoint(points, in.Take<int8_t>(), in.Take<uint8_t>() & 1);
        Check(active >= 0 && active < 16);
        break;
      }
      case 6: {
        // Braces evaluate left to right, so the four reads have a fixed order. The corners may
        // come in any arrangement.
        const PixelPoint a{in.Take<int16_t>(), in.Take<int16_t>()}, b{in.Take<int16_t>(), in.Take<int16_t>()};
        SelectInBand(points, a, b, in.Take<uint8_t>() & 1, active);
        Check(active >= -1 && active < 16);
        break;
      }
      case 7: {
        const int hit = HitTest(points, in.Take<float>(), in.Take<float>(), 8);
        Check(hit >= -1 && hit < 16);
        break;
      }
      case 8: {
        const float live = in.Take<float>();
        UpdatePeak(live, peak, hold);
        const auto at = LivePosition(points, live);
        // live may be NaN or infinite here, yet the position must be finite.
        Check(std::isfinite(at.first) && std::isfinite(at.second));
        Check(std::isfinite(LivePosition(points, peak).first));
        break;
      }
      case 10: GaugeStep(in, gauge); break;
      case 11: IndexStep(in, points); break;
      // Only remainder 9 lands here. Bit 16 selects the sign: op 9 adds the key step, op 21 puts a
      // minus before it.
      default: {
        const float step = KeyStep(in.Text());
        ApplyOperation(points, orv::FormatC("%s%f", (op & 16) ? "-" : "", static_cast<double>(step)), lo, hi);
        break;
      }
    }
    // The checks below read the screen positions, so these are recomputed first.
    update();
    CheckValues(points, lo, hi);
  }
  return 0;
}
