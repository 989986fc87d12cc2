#pragma once
// The pin map's drag payload and drop rules, apart from any window.
//
// A dragged I/O item travels as the "CIO" payload: the ICF type code of the
// image that holds it and its byte offset in that image, two little-endian
// u32. It never carries an address: a payload names an item only when the
// folder's own item list (CIOMgr::CollectIcfIo) holds an item at that place.
//
// The rules below change the folder's pin rows and the items' pin words;
// telling the views is the caller's part.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "configdoc/io_records.h"
#include "configdoc/iomgr.h"

class CConfigDoc;

namespace pinmap {

struct CioPayload {
  std::uint32_t icfType = 0;
  std::uint32_t offset = 0;
  bool operator==(const CioPayload&) const = default;
};

inline constexpr std::size_t kPayloadSize = 8;

std::array<std::uint8_t, kPayloadSize> EncodePayload(const CioPayload& payload);
// Exactly eight bytes, or nothing.
std::optional<CioPayload> DecodePayload(std::span<const std::uint8_t> bytes);

// Where an item of the folder lies; nothing for bytes outside its images.
std::optional<CioPayload> PayloadOf(const CConfigDoc& doc, ConstIoItemHeader item);
// The item a payload names among the folder's listed items (inputs and
// outputs of every present ICF); an empty header (IsValid() false) for
// anything else.
IoItemHeader ResolvePayload(CConfigDoc& doc, const CioPayload& payload);

// The row an item sits on: through its pin word, only for a word that names
// a row (no pin, a CAN channel or an invalid word give none).
PinRecord* PinOfItem(CIOMgr& io, ConstIoItemHeader item);

// The effect a drag over a pin row shows: whether the row would take the
// item. Refused: a reserved row, a full row (three items on a shareable one,
// one on another), the row the item already occupies, a style outside the
// row's mask, and on an occupied row anything but +12V or GROUND equal to
// the first item's style.
bool PinAccepts(const PinRecord& pin, ConstIoItemHeader item);
// The drop on a pin row: the row takes the item (its pin word becomes the
// row's index). The row the item came from is released by the drag's
// source afterwards (ReleaseFromSource). False, with nothing changed, where
// PinAccepts refuses.
bool DropOnPin(PinRecord& pin, IoItemHeader item);
// After a drag from `source` ended with a move: the row lets the item go
// (its pin word, already set by the target, stays).
bool ReleaseFromSource(PinRecord& source, ConstIoItemHeader item);

// The unassigned list takes only items that sit on a row.
bool AvailableAccepts(CIOMgr& io, ConstIoItemHeader item);
// The drop on the unassigned list: the item leaves its row and gets pin
// word -1. False, with nothing changed, when it sits on no row.
bool DropOnAvailable(CIOMgr& io, IoItemHeader item);

// Whether the unassigned list shows the item: enabled, of a style other
// than INTERNAL, and on no pin (an invalid pin word counts as none; a CAN
// channel is a pin).
bool IsAvailableItem(ConstIoItemHeader item);
// Whether a row's item may be dragged off it.
bool IsDraggable(const PinRecord& pin, ConstIoItemHeader item);

}  // namespace pinmap
