/*
 * Turns display formats, sample series and zoom ranges into what a chart needs, keeping no state
 * between calls. FilteredValue gives one smoothed point and FilterSeries a whole smoothed curve;
 * both take their width from FilterHalfWidth and skip the same unusable samples, so they agree
 * point for point apart from rounding. The last two functions work on a document that may hold two
 * logs: they try the main log first and turn to the comparison where the main log has no answer.
 */
#include "logs/datalog_viewmath.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "logs/datalogdoc.h"

namespace datalog {

// Only the one character after the dot counts: "%5.2f" gives 0.01, "%.3f" gives 1, and "%.10f"
// gives 0.1 because its zero is not looked at.
double StepFromFormat(const std::string& format) {
  const std::size_t dot = format.find('.');
  // The second test catches a dot at the very end, where there is no character to read.
  if (dot == std::string::npos || dot + 1 >= format.size()) return 1.0;
  switch (format[dot + 1]) {
    case '1': return 0.1;
    case '2': return 0.01;
    default: return 1.0;
  }
}

std::string EditFormatOf(const std::string& format) {
  const std::size_t f = format.find('f');
  return f == std::string::npos ? format : format.substr(0, f + 1);
}

int FilterHalfWidth(int level) {
  static constexpr std::array<int, 5> kHalf = {1, 2, 4, 7, 12};
  return level >= 1 && level <= 5 ? kHalf[static_cast<std::size_t>(level - 1)] : 0;
}

float FilteredValue(std::span<const float> values, int count, int level, int i) {
  // A count beyond the span is cut to what is there; a negative one makes the next test refuse any
  // index.
  count = std::min(count, static_cast<int>(values.size()));
  if (i < 0 || i >= count) return kMissing;
  const int a = FilterHalfWidth(level);
  if (a == 0) return values[static_cast<std::size_t>(i)];
  double sum = 0.0;
  int n = 0;
  // The window is half open, so it reaches one sample less to the right. Level 2 at i = 10
  // averages samples 8 to 11; level 1 at i = 0 averages sample 0 alone.
  for (int j = std::max(0, i - a); j < std::min(count, i + a); ++j) {
    const float v = values[static_cast<std::size_t>(j)];
    if (v == kMissing || !std::isfinite(v)) continue;
    sum += v;
    ++n;
  }
  return n > 0 ? static_cast<float>(sum / n) : kMissing;
}

void FilterSeries(std::span<const float> values, int count, int level, int n, float* out) {
  // The count is held to the samples present and to the room in `out`, and is not allowed below
  // zero, so the loops stay inside both buffers.
  count = std::clamp(std::min(count, static_cast<int>(values.size())), 0, std::max(n, 0));
  const int a = FilterHalfWidth(level);
  // A running window: each point adds the sample entering on the right and
  // drops the one leaving on the left.
  double sum = 0.0;
  int valid = 0;
  // Entering and leaving samples pass the same test. A sample skipped on the way in is skipped on
  // the way out, which keeps `sum` and `valid` in step.
  auto take = [&](int j, int sign) {
    const float v = values[static_cast<std::size_t>(j)];
    if (v == kMissing || !std::isfinite(v)) return;
    sum += sign * static_cast<double>(v);
    valid += sign;
  };
  int lo = 0, hi = 0;  // window [lo, hi)
  for (int i = 0; i < count; ++i) {
    if (a == 0) {
      out[i] = values[static_cast<std::size_t>(i)];
      continue;
    }
    // Neither bound moves back as i grows, so a sample is added once and removed at most once. The
    // cost does not depend on the smoothing level.
    const int wantLo = std::max(0, i - a), wantHi = std::min(count, i + a);
    while (hi < wantHi) take(hi++, +1);
    while (lo < wantLo) take(lo++, -1);
    out[i] = valid > 0 ? static_cast<float>(sum / valid) : kMissing;
  }
  for (int i = count; i < n; ++i) out[i] = kMissing;
}

std::uint32_t PositionColour(int k) {
  struct Rgb {
    std::uint32_t r, g, b;
  };
  static constexpr std::array<Rgb, 16> kColours = {{{255, 0, 0},
                                                    {0, 255, 0},
                                                    {0, 0, 255},
                                                    {128, 0, 0},
                                                    {0, 128, 0},
                                                    {0, 0, 128},
                                                    {255, 255, 0},
                                                    {0, 255, 255},
                                                    {255, 0, 255},
                                                    {128, 128, 0},
                                                    {0, 128, 128},
                                                    {128, 0, 128},
                                                    {50, 50, 180},
                                                    {50, 180, 50},
                                                    {180, 50, 50},
                                                    {180, 50, 180}}};
  const Rgb c = kColours[static_cast<std::size_t>(std::clamp(k, 0, 15))];
  // Red goes in the lowest byte: position 12, {50, 50, 180}, becomes 0x00B43232. Positions outside
  // the table use its nearest end.
  return c.r | (c.g << 8) | (c.b << 16);
}

// With a zoom of 20 to 40 and t = 25, h is 2 and the result is 23 to 27, a fifth of the old span.
std::pair<double, double> ZoomInRange(double t, double zoomFirstTime, double zoomLastTime) {
  const double h = (zoomLastTime - zoomFirstTime) / 10.0;
  return {std::max(0.0, t - h), t + h};
}

// 20 to 40 becomes 10 to 50. 5 to 25 becomes 0 to 35, as the left end stops at zero while the
// right one still gets its full share.
std::pair<double, double> ZoomOutRange(double zoomFirstTime, double zoomLastTime) {
  const double h = (zoomLastTime - zoomFirstTime) / 2.0;
  return {std::max(0.0, zoomFirstTime - h), zoomLastTime + h};
}

namespace {
bool Usable(float t) { return t != kMissing && std::isfinite(t); }

// First and last time of a log's own samples.
std::optional<std::pair<float, float>> TimeRange(const DataLogData& data) {
  if (!data.IsLoaded() || data.Count() <= 0) return std::nullopt;
  const std::span<const float> t = data.Values(channel_id::kClock);
  const auto last = static_cast<std::size_t>(data.Count() - 1);
  // Only the two end samples are checked, so the range means something only for times that rise
  // through the log.
  if (t.size() <= last || !Usable(t[0]) || !Usable(t[last])) return std::nullopt;
  return std::make_pair(t[0], t[last]);
}
}  // namespace

// An unusable time in the main log does not end the search; the comparison is asked for the same
// sample number.
std::optional<float> DisplayTimeAt(const CDataLogDoc& doc, int sample) {
  if (sample < 0) return std::nullopt;
  if (sample < doc.Log().Count()) {
    const float t = doc.Log().Value(channel_id::kClock, sample);
    if (Usable(t)) return t;
  }
  if (doc.IsComparisonLoaded() && sample < doc.Comparison().Count()) {
    const float t = doc.Comparison().Value(channel_id::kClock, sample);
    if (Usable(t)) return t;
  }
  return std::nullopt;
}

int NearestSampleOverLogs(const CDataLogDoc& doc, float time) {
  if (!doc.IsComparisonLoaded()) return doc.NearestSample(time);
  const auto log = TimeRange(doc.Log());
  const auto cmp = TimeRange(doc.Comparison());
  if (log && time >= log->first && time <= log->second) return doc.NearestSample(time);
  if (cmp && time >= cmp->first && time <= cmp->second) return doc.NearestComparisonSample(time);
  // The ranges may leave a gap. With the log at 10 to 20 and the comparison at 30 to 40, time 25
  // is in neither and not before 10, so the result is the comparison's last sample.
  const float firstOfEither = log && cmp ? std::min(log->first, cmp->first) : log ? log->first : cmp ? cmp->first : 0;
  if (time < firstOfEither || (!log && !cmp)) return 0;
  if (log && (!cmp || log->second >= cmp->second)) return doc.Log().Count() - 1;
  return doc.Comparison().Count() - 1;
}

}  // namespace datalog
