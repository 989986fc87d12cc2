// The ECU pin table and the rules for putting items on pins.

#include "configdoc/iomgr.h"

#include <algorithm>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/fixed_io_items.h"
#include "configdoc/image_fields.h"
#include "configdoc/pin_table_data.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/safe_name.h"

namespace {

// A null address gives a header over an empty ImageRef, so callers can ask IsValid() instead of
// testing the pointer first.
IoItemHeader HeaderAt(std::uint8_t* p) {
  return IoItemHeader(p ? orv::cfg::ImageRef(p, io_item::kSize) : orv::cfg::ImageRef());
}

// The address of an item's first byte serves as its identity throughout. Two items with equal
// contents remain distinct, and a slot matches only the same bytes in the same image.
const std::uint8_t* Address(ConstIoItemHeader item) { return item.Bytes().data(); }

// The order in which CollectIcfIo walks the ICFs; Inputs/Outputs has no
// fixed items and lists its 80 inputs and 62 outputs instead.
constexpr IcfType kCollectOrder[] = {IcfType::System,      IcfType::Idle,          IcfType::WaterMethanol,
                                     IcfType::Nitrous,     IcfType::Boost,         IcfType::DriveByWire,
                                     IcfType::InputsOutputs, IcfType::Transmission, IcfType::Traction};

// Matches the twelve-entry arrays in DriverNaming and the driver letters A to L; these have to
// change together.
constexpr int kDriverCount = 12;
// Source ids, looked up through FixedItem, not row numbers.
constexpr std::int32_t kWmSolenoid1 = 30;
constexpr std::int32_t kWmSolenoid2 = 31;

// Transmission rows by transmission type, in blocking order.
constexpr int kTransGm4l60[] = {95, 94, 101, 93, 92, 98, 78, 87, 84, 86, 89, 80, 88, 85, 90, 91};
// Differs from the list above in having row 81 where that one has 92 and 98, so a change of type
// has to free the old rows before blocking the new ones.
constexpr int kTransGm4l80[] = {95, 94, 101, 93, 81, 78, 87, 84, 86, 89, 80, 88, 85, 90, 91};

}  // namespace

// ---------------------------------------------------------------------------
// PinRecord

void PinRecord::Set(std::int32_t rowIndex, std::string_view pinLabel, std::string_view connectorName,
                    bool isShareable, std::string_view desc, std::string_view name, std::int32_t pinKind,
                    std::int32_t mask, std::uint8_t* firstItem) {
  // Set starts the row over: not reserved, and with at most one item. Items that sat here before
  // are dropped without any change to their pin words.
  index = rowIndex;
  label = pinLabel;
  connector = connectorName;
  shareable = isShareable;
  description = desc;
  pinName = name;
  kind = pinKind;
  capabilities = mask;
  reserved = false;
  // The slots hold borrowed addresses inside the ICF images. ClearIo writes through them, so the
  // image bytes must stay where they are for as long as a slot points at them.
  items = {firstItem, nullptr, nullptr};
}

IoItemHeader PinRecord::Item(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(items.size())) return HeaderAt(nullptr);
  return HeaderAt(items[static_cast<std::size_t>(slot)]);
}

bool PinRecord::Holds(ConstIoItemHeader item) const {
  const std::uint8_t* p = Address(item);
  return p && std::find(items.begin(), items.end(), p) != items.end();
}

int PinRecord::CountPinAssignments() const {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](const std::uint8_t* p) { return p != nullptr; }));
}

// Puts an item on this row and writes the row index into its pin word, but only on success; a
// refused item keeps its old word. Nothing here checks whether the item already sits on this or
// another row, so callers detach it or ask Holds first.
bool PinRecord::AssignIo(IoItemHeader item) {
  if (!item.IsValid() || reserved) return false;
  const std::int32_t style = item.Style();
  // Style and capabilities are bit masks, and one common bit is enough for the row to take the
  // item.
  if ((style & capabilities) == 0) return false;
  // Slots fill from the front and UnassignIo closes gaps, so an empty slot 0 means an empty row.
  if (!items[0]) {
    items[0] = item.Bytes().data();
    item.SetPinWord(index);
    return true;
  }
  // A second or third item gets in only on a shareable row, with an on/off style equal to that of
  // slot 0. A different on/off style is refused even if the row's capabilities include it.
  if (!shareable || !IsOnOffStyle(style) || style != Item(0).Style()) return false;
  for (std::size_t s = 1; s < items.size(); ++s) {
    if (!items[s]) {
      items[s] = item.Bytes().data();
      item.SetPinWord(index);
      return true;
    }
  }
  return false;
}

// Frees the slot only. The item's pin word still names this row afterwards, and CIOMgr::UnassignIo
// is what resets it.
bool PinRecord::UnassignIo(ConstIoItemHeader item) {
  const std::uint8_t* p = Address(item);
  if (!p) return false;
  if (!shareable) {
    if (items[0] != p) return false;
    items[0] = nullptr;
    return true;
  }
  auto it = std::find(items.begin(), items.end(), p);
  if (it == items.end()) return false;
  // Closes the gap so that slot 0 stays filled while anything is left: {a, b, c} without a becomes
  // {b, c, null}. AssignIo, GetAssignedNames and the style checks all rely on slot 0.
  std::move(it + 1, items.end(), it);
  items.back() = nullptr;
  return true;
}

// Unlike the PinRecord version of UnassignIo, this also resets the pin word of each item it drops.
// The result tells whether anything was displaced, which callers use to decide on warning the
// user.
bool PinRecord::ClearIo() {
  bool any = false;
  for (std::uint8_t*& p : items) {
    if (!p) continue;
    HeaderAt(p).SetPinWord(pin_word::kNone);
    p = nullptr;
    any = true;
  }
  return any;
}

// Judges the style alone. Whether the row is reserved or has a free slot is decided in AssignIo.
bool PinRecord::PinAcceptsIoType(std::int32_t style) const {
  if ((style & capabilities) == 0) return false;
  if (shareable && CountPinAssignments() > 1 && style != Item(0).Style()) return false;
  return true;
}

// A reserved row refuses every AssignIo until the flag is lifted. Returns true if an item had to
// leave.
bool PinRecord::BlockPin() {
  reserved = true;
  return ClearIo();
}

std::string PinRecord::GetAssignedNames() const {
  if (!items[0]) return {};
  std::string names = Item(0).Name();
  if (shareable) {
    for (std::size_t s = 1; s < items.size(); ++s)
      if (items[s]) names += "," + Item(static_cast<int>(s)).Name();
  }
  return names;
}

// ---------------------------------------------------------------------------
// CIOMgr: pin table

CIOMgr::CIOMgr(CConfigDoc* doc, std::span<PinRecord, kPinTableRows> pins) : m_doc(doc), m_pins(pins) {}

CIOMgr::~CIOMgr() = default;

// Gives null when the word names no row, so callers must test the result before using it.
PinRecord* CIOMgr::PinOf(std::int32_t pinWord) const {
  auto row = pin_word::PinIndex(pinWord);
  return row ? &m_pins[static_cast<std::size_t>(*row)] : nullptr;
}

// Leaves every row empty and unreserved. Items keep their pin words through this, and RemapAllIo
// can fill the slots again from those words.
void CIOMgr::BuildPinTable() {
  auto rows = PinTableRows();
  for (int i = 0; i < kPinTableRows; ++i) {
    const PinTableRow& r = rows[static_cast<std::size_t>(i)];
    m_pins[static_cast<std::size_t>(i)].Set(i, r.label, r.connector, r.shareable, "", r.pinName, r.kind, r.mask);
  }
}

// Appends to the list without clearing it and returns just the number added. Within an ICF the
// inputs come before the outputs, and ICFs that are not present are skipped. The order matters to
// RemapAllIo: when two items claim the same unshared row, the earlier one gets it.
int CIOMgr::CollectIcfIo(std::vector<IoItemHeader>& items, bool inputs, bool outputs) const {
  const std::size_t before = items.size();
  for (IcfType icf : kCollectOrder) {
    if (!m_doc->IsIcfPresent(icf)) continue;
    if (icf == IcfType::InputsOutputs) {
      if (inputs)
        for (int n = 0; n < kIoInputCount; ++n) items.push_back(m_doc->Input(n));
      if (outputs)
        for (int n = 0; n < kIoOutputCount; ++n) items.push_back(m_doc->Output(n));
      continue;
    }
    orv::cfg::ImageRef img = m_doc->Image(icf);
    for (bool wantInputs : {true, false}) {
      if (wantInputs ? !inputs : !outputs) continue;
      for (const FixedIoItem& f : FixedIoItems())
        if (f.icf == icf && f.isInput == wantInputs) items.push_back(IoItemAt(img, f.offset));
    }
  }
  return static_cast<int>(items.size() - before);
}

std::vector<IoItemHeader> CIOMgr::AllItems() const {
  std::vector<IoItemHeader> items;
  CollectIcfIo(items, true, true);
  return items;
}

// The drivers lie one after another in the System image, io_item::kSize apart, so k = 0 is driver
// A and k = 11 is driver L. Any other k gives a header built on nothing.
IoItemHeader CIOMgr::DriverItem(int k) const {
  if (k < 0 || k >= kDriverCount) return IoItemHeader({});
  return IoItemAt(m_doc->Image(IcfType::System), system_icf::kDriverItems + io_item::kSize * static_cast<std::size_t>(k));
}

// Empty when the id is not in the fixed item table. It does not ask whether the ICF is present;
// callers see to that.
std::optional<IoItemHeader> CIOMgr::FixedItem(std::int32_t sourceId) const {
  const FixedIoItem* f = FindFixedIoItem(sourceId);
  if (!f) return std::nullopt;
  return IoItemAt(m_doc->Image(f->icf), f->offset);
}

// Takes the item off the row its word names, then resets the word. The word is reset even if the
// row did not hold the item. CAN words are left alone because they occupy no row.
void CIOMgr::UnassignIo(IoItemHeader item) {
  const std::int32_t word = item.PinWord();
  if (word == pin_word::kNone || pin_word::IsCan(word)) return;
  if (PinRecord* pin = PinOf(word)) pin->UnassignIo(item);
  item.SetPinWord(pin_word::kNone);
}

// Drops an item's pin without looking at where its word points: the items
// of a freshly loaded image, whose old rows may hold anything. A CAN word
// names no row and is kept.
void CIOMgr::ResetItemPin(IoItemHeader item) const {
  DetachEverywhere(item);
  if (!pin_word::IsCan(item.PinWord())) item.SetPinWord(pin_word::kNone);
}

// Removes the item's address from every row, so that no slot is left
// pointing at an item whose pin word says otherwise.
void CIOMgr::DetachEverywhere(ConstIoItemHeader item) const {
  for (PinRecord& pin : m_pins) {
    const std::uint8_t* p = Address(item);
    auto it = std::find(pin.items.begin(), pin.items.end(), p);
    if (it == pin.items.end()) continue;
    // Same closing of the gap as in PinRecord::UnassignIo, keeping slot 0 filled while items
    // remain.
    std::move(it + 1, pin.items.end(), it);
    pin.items.back() = nullptr;
  }
}

// Lifts the flag over the whole J4 range, whichever transmission type had set it. Items evicted by
// an earlier block do not come back.
bool CIOMgr::UnblockTransmissionPins() {
  for (int row = pin_rows::kJ4First; row <= pin_rows::kJ4Last; ++row) m_pins[static_cast<std::size_t>(row)].reserved = false;
  return true;
}

// Blocks the rows the loaded transmission type needs and evicts what sits on them, with one
// message for all. Without the Transmission ICF it only unblocks. Passing true matters when the
// type may have changed: going from type 1 to type 2 would otherwise leave rows 92 and 98
// reserved.
bool CIOMgr::ReserveTransmissionPins(bool unblockFirst) {
  const bool present = m_doc->IsIcfPresent(IcfType::Transmission);
  if (unblockFirst || !present) UnblockTransmissionPins();
  if (!present) return true;

  std::vector<int> rows;
  switch (m_doc->Image(IcfType::Transmission).I32(transmission_icf::kType)) {
    case 0:
    case 1: rows.assign(std::begin(kTransGm4l60), std::end(kTransGm4l60)); break;
    case 2: rows.assign(std::begin(kTransGm4l80), std::end(kTransGm4l80)); break;
    case 3:
    case 4:
      for (int row = pin_rows::kJ4First; row <= pin_rows::kJ4Last; ++row) rows.push_back(row);
      break;
    // An unknown type blocks nothing.
    default: break;
  }
  bool displaced = false;
  // The |= evaluates BlockPin for every row; a short-circuiting || would stop blocking after the
  // first eviction.
  for (int row : rows) displaced |= m_pins[static_cast<std::size_t>(row)].BlockPin();
  if (displaced)
    orv::MessageBox("There were I/O using pins required by the Transmission ICF, they will need to be assigned.",
                    "Transmission Pins Cleared", orv::MB_OK);
  return true;
}

// Doubling stops at six per unit because 2 * 6 already fills the twelve drivers. Six on dual units
// gives 12, while seven gives 7 whether dual or not.
int CIOMgr::GetTbiDriverCount(int injectorsPerUnit, bool dual) {
  return (dual && injectorsPerUnit < 7) ? 2 * injectorsPerUnit : injectorsPerUnit;
}

int CIOMgr::GetPortDriverCount(int cylinders, int injectorSets) {
  switch (injectorSets) {
    case 1:
      if (cylinders == 4 || cylinders == 6 || cylinders == 8 || cylinders == 10) return cylinders;
      return 0;
    case 2:
      switch (cylinders) {
        case 4: return 8;
        case 6:
        case 8: return 12;
        case 10: return 10;
        default: return 0;
      }
    case 3:
      return (cylinders == 4 || cylinders == 6 || cylinders == 8 || cylinders == 10) ? 12 : 0;
    default: return 0;
  }
}

int CIOMgr::GetInjectorDriverCount() const {
  orv::cfg::ImageView sys = m_doc->Image(IcfType::System);
  if (sys.I32(system_icf::kInjectionType) == 1)
    return GetPortDriverCount(sys.I32(system_icf::kCylinders), sys.I32(system_icf::kInjectorSets));
  return GetTbiDriverCount(sys.I32(system_icf::kInjectorsPerUnit), sys.I32(system_icf::kDualUnits) != 0);
}

namespace {

// Names and enable flags of the twelve drivers for one injection setup; no
// entries when the setup leaves them as they are.
struct DriverNaming {
  // When false, the caller ignores the names and flags and leaves the driver items untouched.
  bool applies = false;
  std::array<std::string, 12> names;
  std::array<bool, 12> inUse{};
};

DriverNaming NameDrivers(orv::cfg::ImageView sys) {
  DriverNaming d;
  // Both ends are inclusive, so use(0, n - 1, "") does nothing for n = 0.
  auto use = [&](int from, int to, const std::string& setText) {
    for (int k = from; k <= to; ++k) {
      const char letter = static_cast<char>('A' + k);
      d.names[static_cast<std::size_t>(k)] =
          setText.empty() ? orv::FormatC("Driver %c", letter) : orv::FormatC("Driver %c Set %s", letter, setText.c_str());
      d.inUse[static_cast<std::size_t>(k)] = true;
    }
  };
  if (sys.I32(system_icf::kInjectionType) != 1) {
    // The counts come straight from the image. The clamp keeps use() inside the twelve-entry
    // arrays: 20 injectors on a single unit would give 20 and is cut to 12.
    const int n = std::clamp(
        CIOMgr::GetTbiDriverCount(sys.I32(system_icf::kInjectorsPerUnit), sys.I32(system_icf::kDualUnits) != 0), 0,
        kDriverCount);
    use(0, n - 1, "");
    d.applies = true;
  } else {
    const int cyl = sys.I32(system_icf::kCylinders);
    const int sets = sys.I32(system_icf::kInjectorSets);
    d.applies = true;
    if (cyl == 4 && sets >= 1 && sets <= 3) {
      use(0, 3, "1");
      if (sets >= 2) use(4, 7, "2");
      if (sets == 3) use(8, 11, "3");
    } else if (cyl == 6 && sets == 1) {
      use(0, 5, "1");
    } else if (cyl == 6 && sets == 2) {
      use(0, 5, "1"), use(6, 11, "2");
    } else if (cyl == 6 && sets == 3) {
      // Twelve drivers cannot serve three sets of six separately, so G to L are shared by sets 2
      // and 3.
      use(0, 5, "1"), use(6, 11, "2&3");
    } else if (cyl == 8 && sets == 1) {
      use(0, 7, "1");
    } else if (cyl == 8 && sets == 2) {
      use(0, 7, "1"), use(8, 11, "2");
    } else if (cyl == 8 && sets == 3) {
      use(0, 7, "1&2"), use(8, 11, "3");
    } else if (cyl == 10 && sets == 1) {
      use(0, 9, "1");
    } else if (cyl == 10 && sets == 2) {
      use(0, 4, "1"), use(5, 9, "2");
    } else {
      d.applies = false;
    }
  }
  for (int k = 0; k < kDriverCount; ++k)
    if (!d.inUse[static_cast<std::size_t>(k)]) d.names[static_cast<std::size_t>(k)] = "Not In Use";
  return d;
}

}  // namespace

// Names the drivers, puts them back on their fixed rows, and then gives two rows to the
// water/methanol solenoids if those have the injector style. The solenoids go last because they
// take over rows on which drivers were just placed.
void CIOMgr::AssignInjectorDrivers() {
  orv::cfg::ImageView sys = m_doc->Image(IcfType::System);
  const DriverNaming naming = NameDrivers(sys);
  if (naming.applies) {
    for (int k = 0; k < kDriverCount; ++k) {
      IoItemHeader driver = DriverItem(k);
      driver.SetName(naming.names[static_cast<std::size_t>(k)]);
      driver.SetEnable(naming.inUse[static_cast<std::size_t>(k)] ? 1 : 0);
    }
  }

  const bool wm = m_doc->IsIcfPresent(IcfType::WaterMethanol);
  // Everything is detached before anything is placed; a driver or solenoid still on an injector
  // row could make AssignIo refuse the new one.
  for (int k = 0; k < kDriverCount; ++k) UnassignIo(DriverItem(k));
  std::optional<IoItemHeader> solenoids[2] = {FixedItem(kWmSolenoid1), FixedItem(kWmSolenoid2)};
  if (wm)
    for (auto& s : solenoids)
      if (s && s->Style() == IO_STYLE_INJECTOR) UnassignIo(*s);

  for (int k = 0; k < kDriverCount; ++k) {
    const int row = k < 8 ? 8 + k : pin_rows::kJ2InjectorFirst + (k - 8);
    m_pins[static_cast<std::size_t>(row)].AssignIo(DriverItem(k));
  }

  if (!wm) return;
  const int n = GetInjectorDriverCount();
  // With 6 drivers in use, A to F fill rows 8 to 13 and the solenoids take 14 and 15. With 8 or
  // more, rows 8 to 15 are all needed, so the solenoids move to 57 and 58.
  const int rows[2] = {n < 8 ? 14 : 57, n < 8 ? 15 : 58};
  for (int i = 0; i < 2; ++i) {
    if (!solenoids[i] || solenoids[i]->Style() != IO_STYLE_INJECTOR) continue;
    PinRecord& pin = m_pins[static_cast<std::size_t>(rows[i])];
    // Evicts the driver placed above and resets its pin word, so the row is free for the solenoid.
    pin.ClearIo();
    solenoids[i]->SetLocked(1);
    pin.AssignIo(*solenoids[i]);
  }
}

// Settles the pins of one ICF after its image has been replaced: its items drop their old rows,
// and types with fixed wiring are bound again. The FixedItem results are dereferenced unchecked,
// so the ids written here must stay in the fixed item table.
bool CIOMgr::RebindIcfPins(IcfType type) {
  auto resetFixed = [&](IcfType icf, std::int32_t firstId, std::int32_t lastId) {
    for (const FixedIoItem& f : FixedIoItems())
      if (f.icf == icf && f.sourceId >= firstId && f.sourceId <= lastId) ResetItemPin(*FixedItem(f.sourceId));
  };
  // The range takes in ids 0 to 1000; a fixed item with a higher id would not be reset.
  auto resetAll = [&](IcfType icf) { resetFixed(icf, 0, 1000); };
  // Index 11 is driver L, the last one, so its flag tells whether the injection setup reaches the
  // end of the driver list. It is read before AssignInjectorDrivers can rewrite it.
  const bool driverLInUse = DriverItem(11).Enable() != 0;

  switch (type) {
    case IcfType::Idle: resetAll(IcfType::Idle); break;
    case IcfType::InputsOutputs:
      for (int n = 0; n < kIoInputCount; ++n) ResetItemPin(m_doc->Input(n));
      for (int n = 0; n < kIoOutputCount; ++n) ResetItemPin(m_doc->Output(n));
      break;
    case IcfType::Boost: resetAll(IcfType::Boost); break;
    case IcfType::Nitrous: resetAll(IcfType::Nitrous); break;
    case IcfType::Traction: ResetItemPin(*FixedItem(331)); break;
    case IcfType::Transmission:
      resetAll(IcfType::Transmission);
      ReserveTransmissionPins(true);
      break;
    case IcfType::WaterMethanol: {
      for (std::int32_t id : {27, 28, 29, 32}) ResetItemPin(*FixedItem(id));
      bool keptInjector = false;
      for (int i = 0; i < 2; ++i) {
        IoItemHeader s = *FixedItem(i == 0 ? kWmSolenoid1 : kWmSolenoid2);
        if (s.Style() == IO_STYLE_INJECTOR) {
          if (driverLInUse) {
            orv::AfxMessageBox(orv::FormatC("You may not set the Water/Methanool Solenoid %i output to Injector when "
                                            "the fuel injection system uses all the injector pins.",
                                            i + 1));
            ResetItemPin(s);
            // With the PWM style the solenoid no longer counts as an injector in
            // AssignInjectorDrivers, which therefore will not bind or lock it.
            s.SetStyle(IO_STYLE_PWM_PLUS);
            s.SetLocked(0);
          } else {
            keptInjector = true;
          }
        } else {
          ResetItemPin(s);
          s.SetLocked(0);
        }
      }
      // Runs once, after both solenoids are settled, since it places the drivers and both injector
      // solenoids in one pass.
      if (keptInjector) AssignInjectorDrivers();
      break;
    }
    case IcfType::System: {
      resetFixed(IcfType::System, 1, 13);
      if (driverLInUse && m_doc->IsIcfPresent(IcfType::WaterMethanol)) {
        for (int i = 0; i < 2; ++i) {
          IoItemHeader s = *FixedItem(i == 0 ? kWmSolenoid1 : kWmSolenoid2);
          if (s.Style() != IO_STYLE_INJECTOR) continue;
          orv::AfxMessageBox(orv::FormatC("The fuel injectors require a pin used by the W/M Solenoid %i Output.\n"
                                          "The output has been changed from an Injector type to a PWM.",
                                          i + 1));
          UnassignIo(s);
          ResetItemPin(s);
          // The style has to change before AssignInjectorDrivers runs below, or the solenoid would
          // take an injector row back from a driver.
          s.SetStyle(IO_STYLE_PWM_PLUS);
          s.SetLocked(0);
        }
      }
      AssignInjectorDrivers();
      break;
    }
    case IcfType::DriveByWire: {
      // The loaded items leave whatever rows they held before the rows are
      // cleared, so that only other items count as displaced.
      for (const FixedIoItem& f : FixedIoItems())
        if (f.icf == IcfType::DriveByWire) ResetItemPin(*FixedItem(f.sourceId));
      bool displaced = false;
      // The same eleven rows as in the binding list below. Clearing them first is needed because
      // AssignIo does not replace an item that holds a row.
      for (int row : {59, 60, 61, 62, 63, 64, 66, 74, 75, 76, 77}) displaced |= m_pins[static_cast<std::size_t>(row)].ClearIo();
      // Pairs of source id and row. They do not run in parallel: ids 61 and 62 go on rows 61 and
      // 62, while 59 and 60 go on 63 and 64.
      const std::pair<std::int32_t, int> binds[] = {{57, 59}, {58, 60}, {61, 61}, {62, 62}, {59, 63}, {60, 64},
                                                    {63, 66}, {64, 74}, {65, 75}, {66, 76}, {67, 77}};
      for (auto [id, row] : binds) m_pins[static_cast<std::size_t>(row)].AssignIo(*FixedItem(id));
      if (displaced)
        orv::MessageBox("There were I/O using pins required by the Drive By Wire ICF, they will need to be assigned.",
                        "Drive By Wire Pins Cleared", orv::MB_OK);
      break;
    }
    default: break;
  }
  return true;
}

namespace {

// Names of items whose pin could not be restored, one line each in the
// message; past this many the rest are counted.
constexpr std::size_t kMappingProblemsListed = 20;

// A single name follows the colon on the same line; several get a line each. With 23 names, 20 are
// listed and "(and 3 more)" follows. An empty list shows no message.
void ReportMappingProblems(const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string list;
  if (names.size() == 1) {
    list = names.front();
  } else {
    for (std::size_t i = 0; i < names.size() && i < kMappingProblemsListed; ++i) list += "\n" + names[i];
    if (names.size() > kMappingProblemsListed)
      list += orv::FormatC("\n(and %zu more)", names.size() - kMappingProblemsListed);
  }
  orv::MessageBox(orv::FormatC("There was a problem mapping the following I/O:%s.\nYou will to need to reassign this I/O.",
                               list.c_str()),
                  "Pin Mapping Problem", orv::MB_OK | orv::MB_ICONEXCLAMATION);
}

}  // namespace

// A name of blanks alone counts as empty, since it would leave an unreadable line in the message.
// The item is then found by comparing its address with those in the present ICFs, and numbered
// from one: index 0 is "Input 1 (no name)".
std::string CIOMgr::ItemLabel(ConstIoItemHeader item) const {
  std::string name = orv::SafeName(item.Name());
  if (name.find_first_not_of(' ') != std::string::npos) return name;
  // A name left empty: the item is told by its place.
  const std::uint8_t* p = Address(item);
  if (m_doc->IsIcfPresent(IcfType::InputsOutputs)) {
    for (int n = 0; n < kIoInputCount; ++n)
      if (Address(m_doc->Input(n)) == p) return orv::FormatC("Input %d (no name)", n + 1);
    for (int n = 0; n < kIoOutputCount; ++n)
      if (Address(m_doc->Output(n)) == p) return orv::FormatC("Output %d (no name)", n + 1);
  }
  for (const FixedIoItem& f : FixedIoItems())
    if (m_doc->IsIcfPresent(f.icf) && Address(IoItemAt(m_doc->Image(f.icf), f.offset)) == p)
      return std::string(f.name) + " (no name)";
  return "an item without a name";
}

// Rebuilds the row's slot from the pin word stored in the item. It shows no message and leaves the
// word as it is on failure; RemapIo and RemapAllIo do the reporting and reset the word.
bool CIOMgr::RestoreIo(IoItemHeader item) {
  const std::int32_t word = item.PinWord();
  if (word == pin_word::kNone) return false;
  if (pin_word::IsCan(word)) return true;
  PinRecord* pin = PinOf(word);
  // Makes a repeated call harmless. Without it, AssignIo would refuse the item on an unshared row,
  // or enter it a second time on a shareable one.
  if (pin && pin->Holds(item)) return true;  // restored already
  if (pin && pin->AssignIo(item)) return true;
  return false;
}

// An item without a pin returns false silently, as there was nothing to restore; only a pin that
// could not be restored is reported.
bool CIOMgr::RemapIo(IoItemHeader item) {
  if (item.PinWord() == pin_word::kNone) return false;
  if (RestoreIo(item)) return true;
  ReportMappingProblems({ItemLabel(item)});
  item.SetPinWord(pin_word::kNone);
  return false;
}

bool CIOMgr::RemapAllIo(bool clearFirst) {
  const std::vector<IoItemHeader> items = AllItems();
  if (clearFirst)
    for (PinRecord& pin : m_pins) pin.items = {};
  // One message for all the items that lost their pin, each named.
  std::vector<std::string> problems;
  for (const IoItemHeader& item : items) {
    if (item.PinWord() == pin_word::kNone || RestoreIo(item)) continue;
    problems.push_back(ItemLabel(item));
    // The label is taken first, then the word is reset, so that the item does not go on naming a
    // row that does not hold it.
    item.SetPinWord(pin_word::kNone);
  }
  ReportMappingProblems(problems);
  // Comes after the restore, so items that returned to a row the transmission needs are evicted
  // here and covered by its own message.
  ReserveTransmissionPins(true);
  return true;
}

// Disabled items and those of internal style need no pin and are passed over. A CAN word counts as
// mapped although it names no row.
bool CIOMgr::HasUnmappedIo() const {
  for (const IoItemHeader& item : AllItems()) {
    const std::int32_t word = item.PinWord();
    const bool mapped = pin_word::IsCan(word) || pin_word::PinIndex(word).has_value();
    if (item.Enable() != 0 && !mapped && item.Style() != IO_STYLE_INTERNAL) return true;
  }
  return false;
}

// Applies only when the ORVX1 preference is set. J3, J4 and the J2 rows before the injectors count
// as soon as they hold any item, and return true without a message.
bool CIOMgr::HasIoOnMissingConnectors() const {
  if (!m_doc || !m_doc->Preferences().ORVX1) return false;
  for (int row = pin_rows::kJ2First; row < pin_rows::kJ2InjectorFirst; ++row)
    if (m_pins[static_cast<std::size_t>(row)].CountPinAssignments() > 0) return true;
  for (int row = pin_rows::kJ2InjectorFirst; row < pin_rows::kJ3First; ++row) {
    IoItemHeader first = m_pins[static_cast<std::size_t>(row)].Item(0);
    // An occupied injector row is not enough here, because AssignInjectorDrivers also places
    // unused drivers. Only an enabled item in slot 0 is a problem.
    if (first.IsValid() && first.Enable() != 0) {
      orv::MessageBox("Warning: Injector Outputs Pin-Mapped to non-available connector (J2).  This must be fixed "
                      "before syncing.",
                      "Pin Map Problem", orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return true;
    }
  }
  for (int row = pin_rows::kJ3First; row <= pin_rows::kJ4Last; ++row)
    if (m_pins[static_cast<std::size_t>(row)].CountPinAssignments() > 0) return true;
  return false;
}
