#pragma once
// The view settings of the strip chart and the data-log viewer: eight named
// chart views of sixteen channel slots, one axis setting per channel id and
// ten math channels. A ".graph" file holds them unchanged, 8166 bytes,
// little-endian, no header, in three blocks:
//
//   0     2208  8 views of 276 bytes: a 20-byte name, then 16 slots of 16
//               bytes (i32 channel, u8 graph, u8 axis, 2 bytes padding,
//               i32 panel 0-4, i32 smoothing 0-5)
//   2208  3228  269 axes of 12 bytes (u8 autoscale, 3 bytes padding, f32
//               minimum, f32 maximum); entry k is channel id k + 1
//   5436  2730  10 math channels of 273 bytes (18-byte name, 255-byte formula)
//
// A file is used as it was read: a field outside its range is not repaired
// but checked where it is used (the accessors below answer an empty slot, a
// panel that is no panel, no smoothing).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "configdoc/channel_tables.h"

struct ViewSlot {
  ChannelId channel = 0;  // 0: empty
  bool graph = true;      // drawn in the chart (else only listed)
  bool axis = true;       // its value axis shown (with graph)
  int panel = 0;          // 0-4, shown as "1"-"5"
  int filter = 0;         // smoothing: 0 none, 1-5 an average over 3..11 points
  bool operator==(const ViewSlot&) const = default;
};

struct GraphView {
  static constexpr int kSlotCount = 16;
  std::string name;
  std::array<ViewSlot, kSlotCount> entries{};
  bool operator==(const GraphView&) const = default;
};

struct ChannelAxis {
  bool autoscale = true;
  float min = 0.0f;
  float max = 100.0f;
  bool operator==(const ChannelAxis&) const = default;
};

struct MathChannel {
  std::string name;     // empty: unused
  std::string formula;  // stored form; empty: unused
  bool operator==(const MathChannel&) const = default;
};

struct DataLogConfig {
  static constexpr int kViewCount = 8;
  static constexpr int kSlotCount = GraphView::kSlotCount;
  static constexpr int kPanelCount = 5;
  static constexpr int kFilterCount = 6;
  static constexpr int kMathCount = 10;
  static constexpr int kAxisCount = channel_id::kLast;  // ids 1..269
  // Math channel m (0-9) is channel id kFirstMathChannel + m in a data log.
  static constexpr ChannelId kFirstMathChannel = 198;

  // The record as the file holds it.
  static constexpr std::size_t kNameSize = 20;
  static constexpr std::size_t kSlotSize = 16;
  static constexpr std::size_t kViewSize = kNameSize + kSlotSize * kSlotCount;  // 276
  static constexpr std::size_t kAxisSize = 12;
  static constexpr std::size_t kMathNameSize = 18;
  static constexpr std::size_t kFormulaSize = 255;
  static constexpr std::size_t kMathSize = kMathNameSize + kFormulaSize;  // 273
  static constexpr std::size_t kViewsOffset = 0;
  static constexpr std::size_t kViewsSize = kViewSize * kViewCount;  // 2208
  static constexpr std::size_t kAxesOffset = kViewsOffset + kViewsSize;
  static constexpr std::size_t kAxesSize = kAxisSize * kAxisCount;  // 3228
  static constexpr std::size_t kMathOffset = kAxesOffset + kAxesSize;  // 5436
  static constexpr std::size_t kMathBlockSize = kMathSize * kMathCount;  // 2730
  static constexpr std::size_t kSize = kMathOffset + kMathBlockSize;  // 8166

  // The names the data-log document's code knows the parts by.
  using Slot = ViewSlot;
  using View = GraphView;
  using Axis = ChannelAxis;
  using MathChannel = ::MathChannel;

  std::array<GraphView, kViewCount> views{};
  // Index k - 1 for channel id k.
  std::array<ChannelAxis, kAxisCount> axes{};
  std::array<MathChannel, kMathCount> math{};

  bool operator==(const DataLogConfig&) const = default;

  // ---- the record's bytes ----
  using Bytes = std::array<std::uint8_t, kSize>;
  // The record as it is written: names and formulas cut to their field
  // less the closing zero, padding zero.
  Bytes ToBytes() const;
  // Reads up to 8166 bytes over the start of the record, in block order;
  // the fields past what is given keep their values. Texts are read bounded.
  void Overlay(std::span<const std::uint8_t> bytes);

  // ---- the ".graph" file ----
  // Reads the file over the record (its first 8166 bytes at most). False,
  // the record untouched, when it is not a regular file or cannot be read.
  bool Load(const std::string& path);
  // Writes the three blocks through a temporary file renamed over `path`;
  // false, the old file kept, when that fails.
  bool Save(const std::string& path) const;

  // ---- fields checked where used ----
  // The slot's channel when it is 1-269, else 0 (an empty slot); 0 for a
  // view or slot outside the record.
  ChannelId SlotChannel(int view, int slot) const;
  // The slot's panel when it is 0-4, else -1 (on no panel).
  int SlotPanel(int view, int slot) const;
  // The slot's smoothing when it is 0-5, else 0 (none).
  int SlotFilter(int view, int slot) const;
  // True when no slot of the view holds a channel of 1-269.
  bool IsViewEmpty(int view) const;
  // The axis of channel `id` (1-269); null for any other id.
  ChannelAxis* AxisOf(ChannelId id);
  const ChannelAxis* AxisOf(ChannelId id) const;

  // Whether channel `id` has a fixed default axis range (the strip chart
  // and the data-log viewer both start its axis with autoscale off).
  static bool HasDefaultAxisRange(ChannelId id);
};

// True when `id` lies in one of the inclusive ranges {first, last}.
bool ChannelInRanges(ChannelId id, std::initializer_list<std::pair<ChannelId, ChannelId>> ranges);

// The range a chart draws for an axis that is not autoscaled: false (draw
// it autoscaled) when autoscale is on or a bound is not a finite number; a
// maximum not above the minimum gives minimum..minimum + 1 (a millionth of
// the minimum beyond 1e6).
bool ManualAxisRange(const ChannelAxis& axis, double& lo, double& hi);

// The default axis bounds the strip chart and the data-log viewer agree on;
// nothing for a channel whose bounds each chooses for itself.
std::optional<float> SharedDefaultAxisMin(ChannelId id);
std::optional<float> SharedDefaultAxisMax(ChannelId id);

namespace stripchart {
// The strip chart's default axis range of channel `id`.
float DefaultAxisMin(ChannelId id);
float DefaultAxisMax(ChannelId id);
}  // namespace stripchart
