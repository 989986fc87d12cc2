/*
 * Converts the chart settings between their structs and one fixed-size byte image, and answers
 * range-checked questions about slots and axes. Load passes the start of the file to Overlay,
 * which lays it over the image ToBytes builds from the current values and decodes the result; Save
 * writes that same image. Decoding keeps out-of-range numbers as they are, so code that needs a
 * usable channel, panel or filter goes through the Slot accessors rather than reading views
 * directly. The free functions towards the end hold no state and map channel ids to default axis
 * bounds.
 */
#include "live/core/datalogconfig.h"

#include <algorithm>
#include <cmath>

#include "configdoc/le_bytes.h"
#include "platform/core/input_file.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace {

// Does no range check, so callers must pass indexes inside the record. View 1, slot 2 gives 0 +
// 276 + 20 + 32 = 328.
std::size_t SlotOffset(std::size_t view, std::size_t slot) {
  return DataLogConfig::kViewsOffset + DataLogConfig::kViewSize * view + DataLogConfig::kNameSize +
         DataLogConfig::kSlotSize * slot;
}

bool ValidPlace(int view, int slot) {
  return view >= 0 && view < DataLogConfig::kViewCount && slot >= 0 && slot < DataLogConfig::kSlotCount;
}

}  // namespace

// ---- bytes ----------------------------------------------------------------------

DataLogConfig::Bytes DataLogConfig::ToBytes() const {
  // Zero-filled first because the padding bytes of slots and axes are not written below; without
  // it they would be indeterminate in the saved file.
  Bytes bytes{};
  const orv::cfg::ImageRef out(bytes.data(), bytes.size());
  for (std::size_t v = 0; v < views.size(); ++v) {
    orv::WriteFixedString(bytes.data() + kViewsOffset + kViewSize * v, kNameSize, views[v].name);
    for (std::size_t s = 0; s < views[v].entries.size(); ++s) {
      const ViewSlot& slot = views[v].entries[s];
      const std::size_t at = SlotOffset(v, s);
      out.SetI32(at, slot.channel);
      out.SetU8(at + 4, slot.graph ? 1 : 0);
      out.SetU8(at + 5, slot.axis ? 1 : 0);
      out.SetI32(at + 8, slot.panel);
      out.SetI32(at + 12, slot.filter);
    }
  }
  for (std::size_t k = 0; k < axes.size(); ++k) {
    const std::size_t at = kAxesOffset + kAxisSize * k;
    out.SetU8(at, axes[k].autoscale ? 1 : 0);
    out.SetF32(at + 4, axes[k].min);
    out.SetF32(at + 8, axes[k].max);
  }
  for (std::size_t m = 0; m < math.size(); ++m) {
    // The last math channel starts at 5436 + 273 * 9 = 7893 and ends at 8166, exactly the end of
    // the image.
    std::uint8_t* at = bytes.data() + kMathOffset + kMathSize * m;
    orv::WriteFixedString(at, kMathNameSize, math[m].name);
    orv::WriteFixedString(at + kMathNameSize, kFormulaSize, math[m].formula);
  }
  return bytes;
}

void DataLogConfig::Overlay(std::span<const std::uint8_t> given) {
  // The record's own bytes with the given ones over their start: every
  // field the input does not reach reads back as it was.
  Bytes bytes = ToBytes();
  // The smaller of the two sizes keeps long input from running past the image. Input may stop
  // inside a field: 22 bytes replace view 0's name and the low two bytes of its first channel,
  // whose high two bytes stay as they were.
  std::copy_n(given.begin(), std::min(given.size(), kSize), bytes.begin());
  const orv::cfg::ImageView in(bytes.data(), bytes.size());
  for (std::size_t v = 0; v < views.size(); ++v) {
    views[v].name = orv::ReadFixedString(bytes.data() + kViewsOffset + kViewSize * v, kNameSize);
    for (std::size_t s = 0; s < views[v].entries.size(); ++s) {
      ViewSlot& slot = views[v].entries[s];
      const std::size_t at = SlotOffset(v, s);
      slot.channel = in.I32(at);
      // Any nonzero byte counts as set, and ToBytes writes it back as 1, so a flag stored as 7
      // does not survive a load and save.
      slot.graph = in.U8(at + 4) != 0;
      slot.axis = in.U8(at + 5) != 0;
      slot.panel = in.I32(at + 8);
      slot.filter = in.I32(at + 12);
    }
  }
  for (std::size_t k = 0; k < axes.size(); ++k) {
    const std::size_t at = kAxesOffset + kAxisSize * k;
    axes[k].autoscale = in.U8(at) != 0;
    axes[k].min = in.F32(at + 4);
    axes[k].max = in.F32(at + 8);
  }
  for (std::size_t m = 0; m < math.size(); ++m) {
    const std::uint8_t* at = bytes.data() + kMathOffset + kMathSize * m;
    // A formula holds at most 254 characters; longer file text is cut.
    math[m].name = orv::ReadFixedString(at, kMathNameSize);
    math[m].formula = orv::ReadFixedString(at + kMathNameSize, kFormulaSize - 1);
  }
}

// ---- file -----------------------------------------------------------------------

bool DataLogConfig::Load(const std::string& path) {
  // Only a regular file: a FIFO or device would leave the program waiting.
  std::string bytes;
  // The size passed is the whole image, which caps the read. A failed read returns before Overlay,
  // and that leaves the record unchanged.
  if (path.empty() || !orv::ReadFileStart(path, Bytes().size(), bytes)) return false;
  Overlay(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return true;
}

bool DataLogConfig::Save(const std::string& path) const {
  if (path.empty()) return false;
  const Bytes bytes = ToBytes();
  return orv::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---- checked fields -------------------------------------------------------------

ChannelId DataLogConfig::SlotChannel(int view, int slot) const {
  // Must come before the casts below: a negative index turned into size_t would become a huge one.
  if (!ValidPlace(view, slot)) return channel_id::kNone;
  const ChannelId id = views[static_cast<std::size_t>(view)].entries[static_cast<std::size_t>(slot)].channel;
  // The stored value is not altered: a slot holding 300 answers kNone here, yet ToBytes still
  // writes 300.
  return id >= 1 && id <= channel_id::kLast ? id : channel_id::kNone;
}

int DataLogConfig::SlotPanel(int view, int slot) const {
  if (!ValidPlace(view, slot)) return -1;
  const int panel = views[static_cast<std::size_t>(view)].entries[static_cast<std::size_t>(slot)].panel;
  // An unusable panel answers -1 rather than 0, since 0 is a real panel and the slot would
  // otherwise show up there.
  return panel >= 0 && panel < kPanelCount ? panel : -1;
}

int DataLogConfig::SlotFilter(int view, int slot) const {
  if (!ValidPlace(view, slot)) return 0;
  const int filter = views[static_cast<std::size_t>(view)].entries[static_cast<std::size_t>(slot)].filter;
  return filter >= 0 && filter < kFilterCount ? filter : 0;
}

// Relies on SlotChannel for the range check, so a view index outside the record also counts as
// empty.
bool DataLogConfig::IsViewEmpty(int view) const {
  for (int s = 0; s < kSlotCount; ++s)
    if (SlotChannel(view, s) != channel_id::kNone) return false;
  return true;
}

ChannelAxis* DataLogConfig::AxisOf(ChannelId id) {
  // Ids start at 1 and the array at 0: id 269 gives axes[268], and id 0 gives null instead of
  // wrapping below the array.
  return id >= 1 && id <= kAxisCount ? &axes[static_cast<std::size_t>(id - 1)] : nullptr;
}

const ChannelAxis* DataLogConfig::AxisOf(ChannelId id) const {
  return id >= 1 && id <= kAxisCount ? &axes[static_cast<std::size_t>(id - 1)] : nullptr;
}

bool DataLogConfig::HasDefaultAxisRange(ChannelId id) {
  // This list is separate from the bound functions below: channel 5 has bounds there but falls in
  // the gap between 4 and 6 here, so it answers false.
  return ChannelInRanges(id,
                         {{2, 4}, {6, 25}, {27, 27}, {29, 36}, {38, 50}, {55, 72}, {75, 91}, {96, 103}, {106, 114}});
}

bool ManualAxisRange(const ChannelAxis& axis, double& lo, double& hi) {
  // On false, lo and hi are left unassigned, so the caller must test the result before using them.
  if (axis.autoscale || !std::isfinite(axis.min) || !std::isfinite(axis.max)) return false;
  lo = axis.min;
  // An empty or reversed range spans one unit (relative to very large bounds).
  hi = axis.max > axis.min ? static_cast<double>(axis.max) : lo + std::max(1.0, std::abs(lo) * 1e-6);
  return true;
}

bool ChannelInRanges(ChannelId id, std::initializer_list<std::pair<ChannelId, ChannelId>> ranges) {
  // Both ends count, so {27, 27} matches just channel 27; an empty list matches nothing.
  return std::any_of(ranges.begin(), ranges.end(), [id](const auto& r) { return id >= r.first && id <= r.second; });
}

std::optional<float> SharedDefaultAxisMin(ChannelId id) {
  if (id == 5 || id == 14) return -999.0f;
  if (id >= 6 && id <= 9) return 2.0f;
  if (id == 11) return 70.0f;
  if (id == 13) return 75.0f;
  if (id == 31 || id == 32) return -40.0f;
  if (id == 67) return -100.0f;
  if (id == 102) return -50.0f;
  return std::nullopt;
}

// No id is matched by two of these lines, so their order is free; a new entry that overlaps an
// earlier one would never be reached. Minimum and maximum are looked up separately: channel 10 has
// a maximum of 300 but no shared minimum.
std::optional<float> SharedDefaultAxisMax(ChannelId id) {
  if (id == 3) return 70.0f;
  if (id == 5 || id == 14 || id == 22) return 999.0f;
  if ((id >= 6 && id <= 9) || id == 34) return 20.0f;
  if (id == 10 || id == 13 || id == 58 || id == 97) return 300.0f;
  if (id == 11) return 200.0f;
  if (id == 12 || (id >= 106 && id <= 111)) return 5.0f;
  if (ChannelInRanges(id, {{15, 16}, {21, 21}, {38, 50}, {61, 66}, {70, 72}, {79, 91}, {103, 103}, {114, 114}}))
    return 1.0f;
  if (id == 18) return 5000.0f;
  if (id == 20) return 1000.0f;
  if (id == 23) return 60.0f;
  if (id == 24) return 50.0f;
  if (id == 31) return 275.0f;
  if (id == 32) return 260.0f;
  if (id == 33) return 105.0f;
  if (id == 35 || id == 36 || id == 100) return 250.0f;
  if (id == 55 || id == 96) return 8.0f;
  if (id == 56) return 6.0f;
  if (id == 59) return 99.0f;
  if (id == 60) return 58.0f;
  if (id == 99) return 15000.0f;
  if (id == 102) return 325.0f;
  return std::nullopt;
}

namespace stripchart {

// The on/off channels 38-50 too: 0..1.
float DefaultAxisMin(ChannelId id) { return SharedDefaultAxisMin(id).value_or(0.0f); }

// The strip chart's own maxima for 2, 29 and 57 come first, then the shared ones, then 100.
// Channel 67 has a shared minimum only, so it gets -100..100.
float DefaultAxisMax(ChannelId id) {
  if (id == 2) return 15000.0f;
  if (id == 29 || id == 57) return 520.0f;
  return SharedDefaultAxisMax(id).value_or(100.0f);
}

}  // namespace stripchart
