#pragma once
// The constant tables that name, format and classify the ECU's own channels
// (ids 1 to 127; the id space is in channel_ids.h). Ids come from files, the
// ECU and the preferences: anything outside 0 to 269 is refused by every
// lookup here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "configdoc/channel_ids.h"

// Entry k of each table describes channel k + 1. Text is 8-bit
// (Windows-1252); the degree sign is byte 0xB0. An empty unit is "".
inline constexpr std::size_t kStaticChannelCount = 127;
// Names ("RTC" ... "Diag #12").
extern const std::array<const char*, kStaticChannelCount> ChannelNames;
// printf formats with the unit, to show a value on its own.
extern const std::array<const char*, kStaticChannelCount> ChannelDisplayFormats;
// The unit alone.
extern const std::array<const char*, kStaticChannelCount> ChannelUnits;
// printf formats without the unit.
extern const std::array<const char*, kStaticChannelCount> ChannelValueFormats;

// How an ECU channel presents itself.
enum class ChannelClass : std::uint8_t {
  Clock,        // id 1
  Value,        // a number with its status word
  OnOff,        // no number: the status word alone carries the state
  StatusOnly,   // status word only, not on/off
  Placeholder,  // status only, never available
  Diagnostic,   // a number whose status is always 0
};

// When an ECU channel exists in a configuration. `arg` of the static entry
// refines it: a fixed item's source id, a bit mask of boost operating modes,
// or the byte offset of a word in the ICF image.
enum class ChannelAvailability : std::uint8_t {
  Always,
  Never,
  O2SensorsAboveOne,
  KnockSensors,
  SystemItem,                // item enabled (== 1)
  SystemItemOrTransmission,  // item enabled, or the Transmission ICF present
  Boost,
  BoostMode,                 // Boost present, operating mode in the mask
  BoostItem,                 // Boost present, item enable word not 0
  WaterMethanol,
  WaterMethanolWord,         // W/M present, word not 0
  Nitrous,
  NitrousWord,               // Nitrous present, word not 0
  NitrousItem,               // Nitrous present, item enable word not 0
  Transmission,
  DriveByWire,
  DriveByWireWord,           // Drive By Wire present, word not 0
};

struct StaticChannelInfo {
  ChannelClass cls;
  ChannelAvailability availability;
  std::int32_t arg;
};
extern const std::array<StaticChannelInfo, kStaticChannelCount> kStaticChannels;

// The table entry of ids 1 to 127; null for any other id.
inline const StaticChannelInfo* FindStaticChannel(ChannelId id) {
  return channel_id::IsStatic(id) ? &kStaticChannels[static_cast<std::size_t>(id - 1)] : nullptr;
}
// Entry of one of the four text tables for ids 1 to 127; null otherwise.
inline const char* StaticChannelText(const std::array<const char*, kStaticChannelCount>& table, ChannelId id) {
  return channel_id::IsStatic(id) ? table[static_cast<std::size_t>(id - 1)] : nullptr;
}
