#pragma once
// The data monitor's twelve views as a ".dm" file holds them: 720 bytes, no
// header, little-endian. View v (0..11) starts at 60 v: a 20-byte name
// (stored zero-terminated, at most 19 characters; a file's name that fills
// all 20 bytes is read whole) and ten channel ids (0 = empty slot; an id
// outside 0..269 reads as an empty slot too). The data monitor view, the
// gauge panel and the setup dialog each keep one and copy it whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "configdoc/channel_tables.h"

class DataMonitorConfig {
 public:
  static constexpr int kViewCount = 12;
  static constexpr int kSlotCount = 10;
  static constexpr std::size_t kNameSize = 20;
  static constexpr std::size_t kMaxNameLength = kNameSize - 1;
  static constexpr std::size_t kViewSize = kNameSize + 4 * kSlotCount;  // 60
  static constexpr std::size_t kSize = kViewSize * kViewCount;           // 720

  // The defaults: view v is "View #<v + 1>" with the ids 10 v + 1 .. 10 v + 10.
  DataMonitorConfig();

  // The name of a view, read bounded by its 20-byte field (a field with no
  // zero gives all 20 characters); empty for a view outside 0..11.
  std::string Name(int view) const;
  // Stores the first 19 characters of `name`, zero-filled.
  void SetName(int view, std::string_view name);
  // The id of a slot: as stored when it names a channel (0..269), else 0,
  // an empty slot (a file may hold any 32-bit value there); 0 outside the
  // views and slots.
  ChannelId Channel(int view, int slot) const;
  void SetChannel(int view, int slot, ChannelId id);
  // The ten ids of a view (zeros for a view outside 0..11).
  std::array<ChannelId, kSlotCount> Channels(int view) const;
  // True when no slot of the view names a channel (every id 0, below 0 or
  // above 269).
  bool IsViewEmpty(int view) const;
  // Every slot of every view becomes 0; the names stay.
  void ClearChannels();

  // Copies up to 720 bytes over the start of the configuration; the bytes
  // beyond what is given stay as they were.
  void Overlay(std::span<const std::uint8_t> bytes);
  std::span<const std::uint8_t, kSize> Bytes() const { return m_bytes; }

  // Reads the file at `path` over the configuration (at most its first 720
  // bytes). False, the configuration untouched, when it is not a regular
  // file or cannot be read.
  bool Load(const std::string& path);
  // Writes the 720 bytes to `path` through a temporary file renamed over it,
  // so a failure never leaves a half-written file; false when it fails.
  bool Save(const std::string& path) const;

  bool operator==(const DataMonitorConfig&) const = default;

 private:
  static std::size_t SlotOffset(int view, int slot) {
    return kViewSize * static_cast<std::size_t>(view) + kNameSize + 4 * static_cast<std::size_t>(slot);
  }
  static bool ValidView(int view) { return view >= 0 && view < kViewCount; }
  static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

  std::array<std::uint8_t, kSize> m_bytes{};
};
static_assert(sizeof(DataMonitorConfig) == DataMonitorConfig::kSize);

namespace datamonitor {

// The view a step (+1 or -1) from `current` leads to: the index wraps around
// 0..11 and views whose slots are all empty are passed over, except view 0,
// where every walk can end.
int NextView(const DataMonitorConfig& config, int current, int step);

}  // namespace datamonitor
