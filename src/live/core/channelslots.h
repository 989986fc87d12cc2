#pragma once
// The slot arithmetic of the channel lists: a list of display slots, each
// holding a channel id (0 = empty), takes a dragged channel only in an empty
// slot while it is not full and does not hold that channel yet; a channel
// dragged within its own list is inserted and the slots between shift toward
// the place it left. The data monitor's ten-slot view lists and the log
// viewers' sixteen-slot lists share these, and the "CChannel" payload a
// dragged channel travels in.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "configdoc/channel_tables.h"

namespace channelslots {

// The "CChannel" payload: the dragged channel id, 4 bytes little-endian.
constexpr std::size_t kPayloadSize = 4;
std::array<std::uint8_t, kPayloadSize> PayloadBytes(ChannelId id);
// The channel a payload carries; nothing when it holds fewer than four
// bytes or an id that names no channel (1 to 269): any program can offer
// the format, and only a channel may land in a slot.
std::optional<ChannelId> ReadPayload(std::span<const std::uint8_t> bytes);

// Every slot holds a nonzero id.
bool IsFull(std::span<const ChannelId> slotIds);
// Some slot holds `id`.
bool Contains(std::span<const ChannelId> slotIds, ChannelId id);
// Whether a drop of `id` onto a slot holding `slotContent` is taken: a drag
// within the same list always is; any other only into an empty slot of a
// list that is not full and does not hold `id` yet.
bool CanAccept(std::span<const ChannelId> slotIds, bool ownDrag, ChannelId slotContent, ChannelId id);
// Puts `id` into slot `target`. With `source` (the slot an own drag started
// from; -1 for a drag from elsewhere) the source is emptied first, and when
// the target is still occupied the slots between the target and the nearest
// empty slot toward the source shift one place toward it. Indexes outside
// the slots change nothing.
void DropChannel(std::span<ChannelId> slotIds, int target, ChannelId id, int source);

// The view a step (+1 or -1) from `current` leads to among `count` views:
// the index wraps around and views `isEmpty` names are passed over, except
// view 0, where every walk can end. An index outside the views counts as 0.
int StepView(int current, int step, int count, const std::function<bool(int view)>& isEmpty);

}  // namespace channelslots
