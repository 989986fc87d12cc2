// Arbitrary axes, values, sizes, operation texts and drag pixels through the
// curve graphs' arithmetic, in the order the graph runs it: no value that
// is not finite or lies outside the limits is stored, no index leaves the
// points, and every loop ends.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "controls/widgets/graph/model/curvemodel.h"
#include "platform/core/numbers.h"

using namespace curvegraph;

namespace {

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
      size = 0;
    }
    return v;
  }
  std::string Text() {
    const size_t n = std::min<size_t>(size, Take<uint8_t>() % 24);
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckValues(std::span<const CurvePoint> points, double lo, double hi) {
  for (const CurvePoint& p : points) {
    Check(std::isfinite(p.Y) && std::isfinite(static_cast<float>(p.Y)));
    // Averages of values inside the limits may round a hair past them.
    const double slack = 1e-12 * std::max({1.0, std::fabs(lo), std::fabs(hi)});
    Check(p.Y >= lo - slack && p.Y <= hi + slack);
    Check(std::isfinite(p.ScreenX) && std::isfinite(p.ScreenY));
  }
}

}  // namespace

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
  for (CurvePoint& p : points) p.X = in.Take<float>();
  for (CurvePoint& p : points) p.Y = ClampY(in.Take<float>(), lo, hi);
  double xMin = points.front().X, xMax = points.back().X;
  if (!std::isfinite(xMin)) xMin = 0;
  if (!std::isfinite(xMax) || xMax == xMin) xMax = xMin + 1;
  double yMin = lo, yMax = hi;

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

  int active = -1;
  float peak = kNoPeak;
  int hold = kPeakHoldUpdates;
  for (int round = 0; round < 64 && in.size > 0; ++round) {
    const uint8_t op = in.Take<uint8_t>();
    switch (op % 10) {
      case 0: ApplyOperation(points, in.Text(), lo, hi); break;
      case 1: {  // a drag step of point d to pixel row y, smoothing on
        const int d = SelectPoint(points, in.Take<uint8_t>() % 20, true);
        Check(d >= 0 && d < 16);
        const double v = ValueAtPixelY(in.Take<int16_t>(), yMin, yMax, plot);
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
        Check(std::isfinite(at.first) && std::isfinite(at.second));
        Check(std::isfinite(LivePosition(points, peak).first));
        break;
      }
      default: {
        const float step = KeyStep(in.Text());
        ApplyOperation(points, orv::FormatC("%s%f", (op & 16) ? "-" : "", static_cast<double>(step)), lo, hi);
        break;
      }
    }
    update();
    CheckValues(points, lo, hi);
  }
  return 0;
}
