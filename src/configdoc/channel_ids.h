#pragma once
// The channel id space: one number for every value the ECU reports live, a
// data log records and a display shows.
//
//   0          no channel (an empty slot of a display)
//   1          the ECU clock, counted in 1/100 s by the live frame
//   2 - 127    ECU channels
//   128 - 207  configurable inputs 1 to 80 (input n = id - 127)
//   208 - 269  configurable outputs 1 to 62 (output n = id - 207)
//
// Live-frame pair p carries channel p + 2. Plain numbers, so that code that
// only names channels (the formula language) needs nothing of the document.

#include <cstdint>
#include <optional>

using ChannelId = std::int32_t;

namespace channel_id {
inline constexpr ChannelId kNone = 0;
inline constexpr ChannelId kClock = 1;
inline constexpr ChannelId kEcuFirst = 2;
inline constexpr ChannelId kEcuLast = 127;
inline constexpr ChannelId kDiagnosticFirst = 116;
inline constexpr ChannelId kInputFirst = 128;
inline constexpr ChannelId kInputLast = 207;
inline constexpr ChannelId kOutputFirst = 208;
inline constexpr ChannelId kOutputLast = 269;
inline constexpr ChannelId kLast = 269;
// Channels that show a value differently from their table entry.
inline constexpr ChannelId kMap = 29;
inline constexpr ChannelId kBoostSolenoidDuty = 67;
inline constexpr ChannelId kWmInjection = 69;

constexpr bool IsKnown(ChannelId id) { return id >= kNone && id <= kLast; }
// A channel a value stands for (not the empty slot).
constexpr bool IsChannel(ChannelId id) { return id >= kClock && id <= kLast; }
constexpr bool IsStatic(ChannelId id) { return id >= kClock && id <= kEcuLast; }
constexpr bool IsInput(ChannelId id) { return id >= kInputFirst && id <= kInputLast; }
constexpr bool IsOutput(ChannelId id) { return id >= kOutputFirst && id <= kOutputLast; }
// Input place 0..79, output place 0..61, live-frame pair 0..267.
constexpr std::optional<int> InputIndex(ChannelId id) {
  return IsInput(id) ? std::optional<int>(id - kInputFirst) : std::nullopt;
}
constexpr std::optional<int> OutputIndex(ChannelId id) {
  return IsOutput(id) ? std::optional<int>(id - kOutputFirst) : std::nullopt;
}
constexpr std::optional<int> PairIndex(ChannelId id) {
  return (id >= kEcuFirst && id <= kLast) ? std::optional<int>(id - kEcuFirst) : std::nullopt;
}
}  // namespace channel_id
