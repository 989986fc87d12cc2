/*
 * Hands out the open data log through one replaceable provider function, and reads logs with
 * bounds checks, so a sample or zoom range that does not exist comes back empty.
 */
#include "app/workspace/datalogsource.h"

#include <algorithm>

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

const IDataLogSource* GetOpenDataLog() { return Provider() ? Provider()() : nullptr; }

std::optional<float> DataLogValue(const IDataLogSource& log, int channel, int sample) {
  if (sample < 0 || sample >= log.SampleCount()) return std::nullopt;
  const std::span<const float> values = log.ChannelSamples(channel);
  // The channel's own length is checked too, since it may be shorter than the log's sample count.
  if (static_cast<std::size_t>(sample) >= values.size()) return std::nullopt;
  return values[static_cast<std::size_t>(sample)];
}

std::optional<DataLogRange> DataLogZoomRange(const IDataLogSource& log) {
  const int count = log.SampleCount();
  if (count <= 0) return std::nullopt;
  // With 100 samples, a zoom of 150 to 20 clamps to 99 and 20, then swaps to 20 and 99.
  int first = std::clamp(log.FirstZoomSample(), 0, count - 1);
  int last = std::clamp(log.LastZoomSample(), 0, count - 1);
  if (first > last) std::swap(first, last);
  return DataLogRange{first, last};
}
