#pragma once
// What the config pages read of the open data log: the cursor sample, the
// range the log view shows (its zoom) and the logged values of a channel.
// The pages only read. The application installs the provider that finds the
// open data log; with none installed, or no log open, there is no log.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class IDataLogSource {
 public:
  virtual ~IDataLogSource() = default;
  // The number of samples of every channel.
  virtual int SampleCount() const = 0;
  // The cursor's sample, -1 when the view shows no cursor.
  virtual int CursorSample() const = 0;
  // The first and the last sample of the range the view shows.
  virtual int FirstZoomSample() const = 0;
  virtual int LastZoomSample() const = 0;
  // The logged values of channel id `channel` (the log keeps channel c at
  // index c - 1); empty for a channel the log does not have.
  virtual std::span<const float> ChannelSamples(int channel) const = 0;
};

// The open data log, or null.
using DataLogProvider = std::function<const IDataLogSource*()>;
// Installs the provider (an empty one: no data log); answers the previous one.
DataLogProvider SetDataLogProvider(DataLogProvider provider);
const IDataLogSource* GetOpenDataLog();

// Channel `channel` at `sample`; nothing when the sample or the channel is
// not in the log.
std::optional<float> DataLogValue(const IDataLogSource& log, int channel, int sample);

// The zoom range clamped to the log's samples: [first, last] with first <=
// last, or nothing when the log has no sample in it.
struct DataLogRange {
  int first = 0;
  int last = -1;
};
std::optional<DataLogRange> DataLogZoomRange(const IDataLogSource& log);

// The logged points of the zoom range on (xChannel, yChannel), pairs where
// either is no finite number left out; false when none remains.
bool LoggedPath(const IDataLogSource& log, int xChannel, int yChannel, std::vector<float>& xs, std::vector<float>& ys);
// The logged point at the cursor; nothing when the cursor is -1 or outside
// the log, or a value is not finite.
std::optional<std::pair<float, float>> LoggedCursorPoint(const IDataLogSource& log, int xChannel, int yChannel);
