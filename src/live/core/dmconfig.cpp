/*
 * Keeps the data monitor's views directly as the bytes of their file, so loading and saving copy
 * the array without converting it. Accessors compute an offset into those bytes and decode or
 * encode one field at a time. Ids are checked when read, not when stored, and the emptiness test
 * and view stepping build on the checked reading.
 */
#include "live/core/dmconfig.h"

#include <algorithm>

#include "configdoc/le_bytes.h"
#include "live/core/channelslots.h"
#include "platform/core/input_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

// Slots are numbered on from view to view, so view 11, slot 9 gets 10 * 11 + 9 + 1 = 120, the
// highest default id.
DataMonitorConfig::DataMonitorConfig() {
  for (int v = 0; v < kViewCount; ++v) {
    SetName(v, orv::FormatC("View #%i", v + 1));
    for (int s = 0; s < kSlotCount; ++s) SetChannel(v, s, kSlotCount * v + s + 1);
  }
}

std::string DataMonitorConfig::Name(int view) const {
  if (!ValidView(view)) return {};
  return orv::ReadFixedString(m_bytes.data() + kViewSize * static_cast<std::size_t>(view), kNameSize);
}

void DataMonitorConfig::SetName(int view, std::string_view name) {
  if (!ValidView(view)) return;
  orv::WriteFixedString(m_bytes.data() + kViewSize * static_cast<std::size_t>(view), kNameSize, name);
}

ChannelId DataMonitorConfig::Channel(int view, int slot) const {
  if (!ValidView(view) || !ValidSlot(slot)) return channel_id::kNone;
  const ChannelId id = orv::cfg::ImageView(m_bytes.data(), m_bytes.size()).I32(SlotOffset(view, slot));
  return channel_id::IsKnown(id) ? id : channel_id::kNone;
}

// Stores the id unchecked: 500 goes into the bytes and is saved from there, while Channel answers
// kNone for it.
void DataMonitorConfig::SetChannel(int view, int slot, ChannelId id) {
  if (!ValidView(view) || !ValidSlot(slot)) return;
  orv::cfg::ImageRef(m_bytes.data(), m_bytes.size()).SetI32(SlotOffset(view, slot), id);
}

std::array<ChannelId, DataMonitorConfig::kSlotCount> DataMonitorConfig::Channels(int view) const {
  std::array<ChannelId, kSlotCount> ids{};
  for (int s = 0; s < kSlotCount; ++s) ids[static_cast<std::size_t>(s)] = Channel(view, s);
  return ids;
}

// A view outside the range counts as empty, because Channels fills it with zeros.
bool DataMonitorConfig::IsViewEmpty(int view) const {
  const auto ids = Channels(view);
  return std::all_of(ids.begin(), ids.end(), [](ChannelId id) { return id <= 0; });
}

void DataMonitorConfig::ClearChannels() {
  for (int v = 0; v < kViewCount; ++v)
    for (int s = 0; s < kSlotCount; ++s) SetChannel(v, s, channel_id::kNone);
}

void DataMonitorConfig::Overlay(std::span<const std::uint8_t> bytes) {
  // The cap keeps longer input inside the array. Input of 65 bytes replaces view 0 and the first
  // five bytes of view 1's name.
  std::copy_n(bytes.begin(), std::min(bytes.size(), kSize), m_bytes.begin());
}

bool DataMonitorConfig::Load(const std::string& path) {
  // Only a regular file: a FIFO or device would leave the window waiting.
  std::string bytes;
  if (path.empty() || !orv::ReadFileStart(path, kSize, bytes)) return false;
  Overlay(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return true;
}

bool DataMonitorConfig::Save(const std::string& path) const {
  if (path.empty()) return false;
  return orv::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
}

namespace datamonitor {

int NextView(const DataMonitorConfig& config, int current, int step) {
  // Emptiness is judged on checked ids, so a view holding nothing but unknown ids is skipped too.
  return channelslots::StepView(current, step, DataMonitorConfig::kViewCount,
                                [&config](int view) { return config.IsViewEmpty(view); });
}

}  // namespace datamonitor
