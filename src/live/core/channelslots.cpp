/*
 * Works on slot ids the caller owns and keeps no state, so lists of different lengths can share
 * it. DropChannel checks only index ranges; the refusal rules hold only if the caller asks
 * CanAccept first.
 */
#include "live/core/channelslots.h"

#include <algorithm>

namespace channelslots {

namespace {
bool InRange(std::span<const ChannelId> slotIds, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < slotIds.size();
}
}  // namespace

std::array<std::uint8_t, kPayloadSize> PayloadBytes(ChannelId id) {
  const auto u = static_cast<std::uint32_t>(id);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

std::optional<ChannelId> ReadPayload(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPayloadSize) return std::nullopt;
  std::uint32_t u = 0;
  // Lowest byte first: 13, 1, 0, 0 gives 13 + 256 = 269.
  for (std::size_t i = 0; i < kPayloadSize; ++i) u |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  const auto id = static_cast<ChannelId>(u);
  if (!channel_id::IsChannel(id)) return std::nullopt;
  return id;
}

bool IsFull(std::span<const ChannelId> slotIds) {
  // True for a list without slots, so such a list refuses drags from elsewhere.
  return std::all_of(slotIds.begin(), slotIds.end(), [](ChannelId id) { return id != channel_id::kNone; });
}

bool Contains(std::span<const ChannelId> slotIds, ChannelId id) {
  return std::find(slotIds.begin(), slotIds.end(), id) != slotIds.end();
}

bool CanAccept(std::span<const ChannelId> slotIds, bool ownDrag, ChannelId slotContent, ChannelId id) {
  if (ownDrag) return true;
  if (IsFull(slotIds) || slotContent != channel_id::kNone) return false;
  return !Contains(slotIds, id);
}

void DropChannel(std::span<ChannelId> slotIds, int target, ChannelId id, int source) {
  if (!InRange(slotIds, target)) return;
  const bool own = InRange(slotIds, source);
  // Emptying the source guarantees that the search below finds a gap. Dropped on its own slot, the
  // channel finds it empty and simply returns.
  if (own) slotIds[static_cast<std::size_t>(source)] = channel_id::kNone;
  auto at = [&](int i) -> ChannelId& { return slotIds[static_cast<std::size_t>(i)]; };
  if (own && at(target) != channel_id::kNone) {
    const int count = static_cast<int>(slotIds.size());
    // Slots 5 6 7 8 with 8 dragged from index 3 to 1 become 5 8 6 7.
    if (target < source) {
      // The first empty slot after the target; at the latest the source.
      int e = target + 1;
      while (e < count && at(e) != channel_id::kNone) ++e;
      if (e < count)
        for (int k = e; k > target; --k) at(k) = at(k - 1);
    } else {
      // The last empty slot before the target; at the latest the source.
      int e = target - 1;
      while (e >= 0 && at(e) != channel_id::kNone) --e;
      // The mirror case: 5 6 7 8 with 5 dragged from index 0 to 2 becomes 6 7 5 8.
      if (e >= 0)
        for (int k = e; k < target; ++k) at(k) = at(k + 1);
    }
  }
  at(target) = id;
}

int StepView(int current, int step, int count, const std::function<bool(int view)>& isEmpty) {
  if (count < 1) return 0;
  int index = (current >= 0 && current < count) ? current : 0;
  const int delta = step < 0 ? -1 : 1;
  // View 0 is never passed over, so the walk ends within `count` steps.
  for (int i = 0; i < count; ++i) {
    // Stepping +1 from view 2 of 4 with view 3 empty passes 3, wraps to 0 and stops there without
    // asking isEmpty.
    index += delta;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    if (index == 0 || !isEmpty(index)) break;
  }
  return index;
}

}  // namespace channelslots
