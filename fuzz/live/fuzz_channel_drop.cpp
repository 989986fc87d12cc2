// "CChannel" drag payloads from arbitrary bytes dropped on a channel list's
// slots as the list's drop target handles them: only a payload that names a
// channel lands, a drop from elsewhere fills one empty slot and changes no
// other, a drag within the list keeps its channels (it only moves them), and
// a slot id that ends up in the data monitor's and the log viewer's settings
// reads back as stored.
//
// Input: a slot-count byte, then ten or sixteen slot ids of two bytes each
// (little-endian, signed: a file may hold any id; 0 empty), then drops: a target byte, a source byte (an own
// drag when it names a slot) and a payload-size byte with that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "live/core/channelslots.h"
#include "live/core/datalogconfig.h"
#include "live/core/dmconfig.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<ChannelId> Sorted(std::vector<ChannelId> ids) {
  ids.erase(std::remove(ids.begin(), ids.end(), channel_id::kNone), ids.end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t count = (data[0] & 1) ? DataLogConfig::kSlotCount : DataMonitorConfig::kSlotCount;
  std::size_t at = 1;
  std::vector<ChannelId> slots(count, channel_id::kNone);
  // The list's slots as its settings hand them over: a file may hold any id.
  DataMonitorConfig monitor;
  DataLogConfig log;
  for (std::size_t i = 0; i < count && at + 2 <= size; ++i, at += 2) {
    const ChannelId raw = static_cast<int16_t>(data[at] | data[at + 1] << 8);
    const int s = static_cast<int>(i);
    monitor.SetChannel(0, s, raw);
    log.views[0].entries[i].channel = raw;
    const ChannelId id = count == DataLogConfig::kSlotCount ? log.SlotChannel(0, s) : monitor.Channel(0, s);
    Check(channel_id::IsKnown(id));
    // The lists hold each channel once.
    if (!channelslots::Contains(slots, id)) slots[i] = id;
  }

  while (at + 3 <= size) {
    const int target = static_cast<int8_t>(data[at]) % 20;
    const int sourceByte = static_cast<int8_t>(data[at + 1]) % 20;
    const std::size_t n = std::min<std::size_t>(data[at + 2] % 9, size - at - 3);
    const std::span<const uint8_t> payload(data + at + 3, n);
    at += 3 + n;

    const bool inList = target >= 0 && static_cast<std::size_t>(target) < count;
    const bool own = sourceByte >= 0 && static_cast<std::size_t>(sourceByte) < count &&
                     slots[static_cast<std::size_t>(sourceByte)] != channel_id::kNone;
    // An own drag carries the channel of the slot it started from.
    const std::vector<uint8_t> ownBytes = [&] {
      const auto b = channelslots::PayloadBytes(own ? slots[static_cast<std::size_t>(sourceByte)] : 0);
      return std::vector<uint8_t>(b.begin(), b.end());
    }();
    const std::optional<ChannelId> dragged =
        channelslots::ReadPayload(own ? std::span<const uint8_t>(ownBytes) : payload);
    if (!dragged) {
      // Refused: a foreign payload too short or naming no channel.
      Check(!own && (n < 4 || !channel_id::IsChannel(static_cast<ChannelId>(
                                  payload[0] | payload[1] << 8 | payload[2] << 16 | uint32_t{payload[3]} << 24))));
      continue;
    }
    Check(channel_id::IsChannel(*dragged));
    if (!inList) continue;
    const std::vector<ChannelId> before = slots;
    const ChannelId content = slots[static_cast<std::size_t>(target)];
    if (!channelslots::CanAccept(slots, own, content, *dragged)) {
      Check(!own);
      continue;
    }
    channelslots::DropChannel(slots, target, *dragged, own ? sourceByte : -1);
    Check(slots[static_cast<std::size_t>(target)] == *dragged);
    if (own) {
      Check(Sorted(slots) == Sorted(before));
    } else {
      Check(content == channel_id::kNone && std::count(slots.begin(), slots.end(), *dragged) == 1);
      for (std::size_t i = 0; i < count; ++i) Check(i == static_cast<std::size_t>(target) || slots[i] == before[i]);
    }
  }

  // The slots as the settings store them and read them back from a file.
  DataMonitorConfig monitorCopy;
  DataLogConfig logCopy;
  for (std::size_t i = 0; i < count; ++i) {
    monitor.SetChannel(5, static_cast<int>(i), slots[i]);
    log.views[3].entries[i].channel = slots[i];
  }
  if (count == DataLogConfig::kSlotCount)
    logCopy.Overlay(log.ToBytes());
  else
    monitorCopy.Overlay(monitor.Bytes());
  for (std::size_t i = 0; i < count; ++i) {
    const int s = static_cast<int>(i);
    Check((count == DataLogConfig::kSlotCount ? logCopy.SlotChannel(3, s) : monitorCopy.Channel(5, s)) == slots[i]);
  }
  return 0;
}
