/*
 * Gives callers read access to the open data log through one replaceable provider held for the
 * whole process. GetOpenDataLog asks that provider on each call, and the helpers then work on the
 * log it returns. Path and cursor points both read through DataLogValue, so they share its bounds
 * checks.
 */
#include "pages/base/datalogsource.h"

#include <algorithm>
#include <cmath>

namespace {

DataLogProvider& Provider() {
  static DataLogProvider provider;
  return provider;
}

}  // namespace

DataLogProvider SetDataLogProvider(DataLogProvider provider) {
  DataLogProvider previous = std::move(Provider());
  Provider() = std::move(provider);
  return previous;
}

// Calling an empty std::function throws, so an uninstalled provider is answered with null instead.
const IDataLogSource* GetOpenDataLog() { return Provider() ? Provider()() : nullptr; }

std::optional<float> DataLogValue(const IDataLogSource& log, int channel, int sample) {
  if (sample < 0 || sample >= log.SampleCount()) return std::nullopt;
  const std::span<const float> values = log.ChannelSamples(channel);
  // A channel's span can be shorter than SampleCount, and is empty for an unknown channel.
  if (static_cast<std::size_t>(sample) >= values.size()) return std::nullopt;
  return values[static_cast<std::size_t>(sample)];
}

std::optional<DataLogRange> DataLogZoomRange(const IDataLogSource& log) {
  const int count = log.SampleCount();
  if (count <= 0) return std::nullopt;
  // std::clamp needs a count of at least 1 here. With 100 samples, a zoom of 120 to -5 clamps to
  // 99 and 0, then swaps to 0..99.
  int first = std::clamp(log.FirstZoomSample(), 0, count - 1);
  int last = std::clamp(log.LastZoomSample(), 0, count - 1);
  if (first > last) std::swap(first, last);
  return DataLogRange{first, last};
}

bool LoggedPath(const IDataLogSource& log, int xChannel, int yChannel, std::vector<float>& xs, std::vector<float>& ys) {
  xs.clear();
  ys.clear();
  const std::optional<DataLogRange> range = DataLogZoomRange(log);
  if (!range) return false;
  for (int s = range->first; s <= range->last; ++s) {
    const std::optional<float> x = DataLogValue(log, xChannel, s);
    const std::optional<float> y = DataLogValue(log, yChannel, s);
    // Both values are dropped together so that xs and ys stay paired by index.
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) continue;
    xs.push_back(*x);
    ys.push_back(*y);
  }
  return !xs.empty();
}

std::optional<std::pair<float, float>> LoggedCursorPoint(const IDataLogSource& log, int xChannel, int yChannel) {
  const int s = log.CursorSample();
  if (s == -1) return std::nullopt;
  const std::optional<float> x = DataLogValue(log, xChannel, s);
  const std::optional<float> y = DataLogValue(log, yChannel, s);
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
  return std::pair{*x, *y};
}
