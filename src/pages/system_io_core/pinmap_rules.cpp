/*
 * Turns a dragged I/O item into an eight-byte payload and back, and decides which drops the pin
 * rows and the unassigned list take. PayloadOf and EncodePayload make the bytes on the way out;
 * DecodePayload and ResolvePayload find the item again at the target. A move between rows takes
 * two calls in order: DropOnPin on the target row, then ReleaseFromSource on the old one.
 */
#include "pages/system_io_core/pinmap_rules.h"

#include <vector>

#include "configdoc/configdoc.h"

namespace pinmap {

namespace {

constexpr IcfType kItemImages[] = {IcfType::System,        IcfType::Idle,     IcfType::WaterMethanol,
                                   IcfType::Nitrous,       IcfType::Boost,    IcfType::DriveByWire,
                                   IcfType::InputsOutputs, IcfType::Transmission, IcfType::Traction};

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

bool IsFull(const PinRecord& pin) {
  const int n = pin.CountPinAssignments();
  return pin.shareable ? n >= 3 : n >= 1;
}

}  // namespace

std::array<std::uint8_t, kPayloadSize> EncodePayload(const CioPayload& payload) {
  std::array<std::uint8_t, kPayloadSize> bytes{};
  PutU32(bytes.data(), payload.icfType);
  PutU32(bytes.data() + 4, payload.offset);
  return bytes;
}

std::optional<CioPayload> DecodePayload(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kPayloadSize) return std::nullopt;
  return CioPayload{GetU32(bytes.data()), GetU32(bytes.data() + 4)};
}

std::optional<CioPayload> PayloadOf(const CConfigDoc& doc, ConstIoItemHeader item) {
  const std::uint8_t* p = item.Bytes().data();
  if (!p || !item.IsValid()) return std::nullopt;
  for (IcfType type : kItemImages) {
    const orv::cfg::ImageView image = doc.Image(type);
    // Images too small for one item are passed over first, since the unsigned subtraction below
    // would otherwise wrap round and let offsets past the end through.
    if (image.size() < io_item::kSize || p < image.data()) continue;
    const auto offset = static_cast<std::size_t>(p - image.data());
    if (offset <= image.size() - io_item::kSize)
      return CioPayload{static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(offset)};
  }
  return std::nullopt;
}

IoItemHeader ResolvePayload(CConfigDoc& doc, const CioPayload& payload) {
  std::vector<IoItemHeader> items;
  doc.IoMgr().CollectIcfIo(items, true, true);
  // The payload is only compared with places worked out from listed items and never turned into a
  // pointer, so a stale or made-up offset simply matches nothing.
  for (const IoItemHeader& item : items) {
    const auto place = PayloadOf(doc, item);
    if (place && *place == payload) return item;
  }
  return IoItemHeader({});
}

PinRecord* PinOfItem(CIOMgr& io, ConstIoItemHeader item) {
  return item.IsValid() ? io.PinOf(item.PinWord()) : nullptr;
}

bool PinAccepts(const PinRecord& pin, ConstIoItemHeader item) {
  if (!item.IsValid() || pin.reserved || IsFull(pin) || pin.Holds(item)) return false;
  const std::int32_t style = item.Style();
  if ((style & pin.capabilities) == 0) return false;
  // An empty row needs no more than the style mask; returning here also keeps Item(0) below from
  // being asked of a row without items.
  if (pin.CountPinAssignments() == 0) return true;
  // A shareable row with two GROUND items takes a third GROUND item but refuses a +12V one.
  return IsOnOffStyle(style) && style == pin.Item(0).Style();
}

bool DropOnPin(PinRecord& pin, IoItemHeader item) {
  if (!PinAccepts(pin, item)) return false;
  return pin.AssignIo(item);
}

bool ReleaseFromSource(PinRecord& source, ConstIoItemHeader item) { return source.UnassignIo(item); }

bool AvailableAccepts(CIOMgr& io, ConstIoItemHeader item) { return PinOfItem(io, item) != nullptr; }

bool DropOnAvailable(CIOMgr& io, IoItemHeader item) {
  if (!AvailableAccepts(io, item)) return false;
  io.UnassignIo(item);
  return true;
}

// Judged by the item's own fields alone; the pin rows are not consulted.
bool IsAvailableItem(ConstIoItemHeader item) {
  if (!item.IsValid() || item.Enable() == 0 || item.Style() == IO_STYLE_INTERNAL) return false;
  const std::int32_t word = item.PinWord();
  return !pin_word::IsCan(word) && !pin_word::PinIndex(word);
}

bool IsDraggable(const PinRecord& pin, ConstIoItemHeader item) {
  return !pin.reserved && item.IsValid() && pin.Holds(item) && item.Locked() == 0;
}

}  // namespace pinmap
