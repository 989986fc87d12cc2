// The pin map's "CIO" drag payload from arbitrary bytes: the payload reader,
// then every drop rule over a default folder with whatever the bytes name.
// Nothing may crash, and the folder's pin rows and items change only when
// the bytes name an item the folder lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "configdoc/configdoc.h"
#include "pages/system_io_core/pinmap_rules.h"

namespace {

class NoFrameLink : public IEcuLink {
 public:
  std::span<const std::uint8_t> LatestLiveFrame() const override { return {}; }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The folder's state the drops may change: every image and every row's
// slots, into `bytes` (its storage kept from input to input).
void Snapshot(CConfigDoc& doc, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  for (IcfType t : {IcfType::System, IcfType::Idle, IcfType::InputsOutputs, IcfType::Boost, IcfType::Nitrous,
                    IcfType::WaterMethanol, IcfType::DriveByWire, IcfType::Transmission, IcfType::Traction}) {
    const orv::cfg::ImageView image = static_cast<const CConfigDoc&>(doc).Image(t);
    bytes.insert(bytes.end(), image.data(), image.data() + image.size());
  }
  for (const PinRecord& pin : doc.PinTable())
    for (std::uint8_t* p : pin.items) {
      const auto v = reinterpret_cast<std::uintptr_t>(p);
      for (std::size_t i = 0; i < sizeof v; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NoFrameLink link;
  static CConfigDoc* doc = [] {
    auto* d = new CConfigDoc(link);
    d->SetAutoDelete(false);
    d->OnNewDocument();
    for (IcfType t : {IcfType::System, IcfType::Idle, IcfType::InputsOutputs, IcfType::Boost, IcfType::Nitrous,
                      IcfType::WaterMethanol, IcfType::DriveByWire, IcfType::Transmission, IcfType::Traction})
      d->Global().SetPresent(t, true);
    return d;
  }();

  // The first eight bytes are the payload; the rest picks pin rows.
  const auto payload = pinmap::DecodePayload(std::span(data, std::min<size_t>(size, 8)));
  Check(payload.has_value() == (size >= 8));
  if (!payload) return 0;
  IoItemHeader item = pinmap::ResolvePayload(*doc, *payload);
  // The folder as the last input left it: only a real item changes it.
  static std::vector<std::uint8_t> before = [] {
    std::vector<std::uint8_t> bytes;
    Snapshot(*doc, bytes);
    return bytes;
  }();
  if (!item.IsValid()) {
    static std::vector<std::uint8_t> after;
    // Names nothing: every rule refuses, nothing changes.
    for (PinRecord& pin : doc->PinTable()) {
      Check(!pinmap::PinAccepts(pin, item));
      Check(!pinmap::DropOnPin(pin, item));
    }
    Check(!pinmap::AvailableAccepts(doc->IoMgr(), item));
    Check(!pinmap::DropOnAvailable(doc->IoMgr(), item));
    Snapshot(*doc, after);
    Check(after == before);
    return 0;
  }
  // A real item: it round-trips, and the drops keep its pin word and the
  // rows pointing at each other.
  Check(pinmap::PayloadOf(*doc, item) == payload);
  for (size_t i = 8; i < size; ++i) {
    PinRecord& pin = doc->PinTable()[data[i] % kPinTableRows];
    PinRecord* from = pinmap::PinOfItem(doc->IoMgr(), item);
    if (data[i] & 0x80) {
      if (pinmap::DropOnAvailable(doc->IoMgr(), item)) Check(item.PinWord() == -1);
    } else if (pinmap::DropOnPin(pin, item)) {
      Check(item.PinWord() == pin.index && pin.Holds(item));
      if (from) pinmap::ReleaseFromSource(*from, item);
    }
  }
  // Put the folder back for the next input.
  doc->IoMgr().UnassignIo(item);
  Snapshot(*doc, before);
  return 0;
}
