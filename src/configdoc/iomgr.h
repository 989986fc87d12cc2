#pragma once
// The I/O manager of a Global Folder and its ECU pin table.
//
// The ECU has 102 connector pins on J1 to J4 and ten switch inputs on its
// display unit ("LCD"). Every input or output item works only once it sits on
// a pin whose capability mask holds the item's IoStyle. CIOMgr owns the rules
// for placing items on pins, the catalogue of source ids (names, ranges,
// formats, units of everything a page can pick as a trigger or an axis) and
// the guards that refuse a change while something else refers to an item.
//
// Items are the IoItemHeaders inside the document's page images; the images
// never move, so a pin row keeps the address of each item on it. An item's
// pin word and the row's slots always point at each other.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "configdoc/icf_types.h"
#include "configdoc/io_records.h"

class CConfigDoc;

// One row of the ECU pin table.
struct PinRecord {
  enum Kind : std::int32_t { Input = 0, Output = 1, Injector = 2 };

  std::int32_t index = 0;
  std::string label;        // e.g. "A12"; "1" to "10" for the switches
  std::string connector;    // "J1" to "J4", or "LCD" for the switch inputs
  std::string description;  // empty in every row
  std::string pinName;      // e.g. "Input #1", "Injector Output A", "Switch #3"
  std::int32_t kind = Input;
  std::int32_t capabilities = 0;  // IoStyle bits
  bool reserved = false;          // blocked (by the Transmission ICF): no item may be placed
  bool shareable = false;         // up to three on/off items of one style
  // Items on the pin, filled from the first without gaps: the first byte of
  // each item's IoItemHeader inside the document's images.
  std::array<std::uint8_t*, 3> items{};

  // Fills the row; it becomes unblocked with `firstItem` (may be null) in
  // slot 1 and slots 2 and 3 empty.
  void Set(std::int32_t rowIndex, std::string_view pinLabel, std::string_view connectorName, bool isShareable,
           std::string_view desc, std::string_view name, std::int32_t pinKind, std::int32_t mask,
           std::uint8_t* firstItem = nullptr);

  // The item in slot 0..2; an empty header (IsValid() false) when free.
  IoItemHeader Item(int slot) const;
  bool Holds(ConstIoItemHeader item) const;
  // Number of items on the pin, 0 to 3.
  int CountPinAssignments() const;

  // Puts the item on the pin and gives it the row's index as pin word. A
  // blocked pin, a style outside the mask, an occupied pin that is not
  // shareable or whose first item has another style, a style other than +12V
  // or GROUND on an occupied pin, and a full pin all refuse, changing nothing.
  // An item already on the pin is not recognised as such: callers take an
  // item off its old pin first.
  bool AssignIo(IoItemHeader item);
  // Takes the item out of the slots (later slots move down); its pin word is
  // left alone. A pin that is not shareable only looks at slot 1.
  bool UnassignIo(ConstIoItemHeader item);
  // Empties every slot and gives each removed item pin word -1; true when
  // any slot was in use.
  bool ClearIo();
  // Whether an item on this pin may take `style`: the style must be in the
  // mask, and on a shareable pin holding two or three items it must equal
  // the first item's style.
  bool PinAcceptsIoType(std::int32_t style) const;
  // Blocks the row and empties it as ClearIo does; true when any item was on it.
  bool BlockPin();
  // The first item's name and, on a shareable pin, "," and the name of each
  // further item; empty without items.
  std::string GetAssignedNames() const;
};

inline constexpr int kPinTableRows = 112;  // 102 connector pins, 10 switch inputs

// Pin-table rows the rules refer to.
namespace pin_rows {
inline constexpr int kJ2First = 16;
inline constexpr int kJ2InjectorFirst = 55;  // injector outputs I to L
inline constexpr int kJ3First = 59;
inline constexpr int kJ4First = 78;
inline constexpr int kJ4Last = 101;
inline constexpr int kSwitchFirst = 102;
}  // namespace pin_rows

// The source id and name under which an ICF's items are tested before the
// ICF is removed; `item` is empty for the built-in values tested with them.
struct IcfReleaseEntry {
  std::int32_t sourceId;
  std::string name;
  std::optional<IoItemHeader> item;
};

class CIOMgr {
 public:
  CIOMgr(CConfigDoc* doc, std::span<PinRecord, kPinTableRows> pins);
  virtual ~CIOMgr();
  CIOMgr(const CIOMgr&) = delete;
  CIOMgr& operator=(const CIOMgr&) = delete;

  CConfigDoc* GetDocument() const { return m_doc; }
  std::span<PinRecord, kPinTableRows> Pins() const { return m_pins; }
  // The row a pin word names, or null (no pin, CAN, or an invalid word).
  PinRecord* PinOf(std::int32_t pinWord) const;

  // ---- pin table --------------------------------------------------------
  // Writes all 112 rows: labels, connectors, names, kinds, masks, sharing.
  void BuildPinTable();

  // Appends the items of every present ICF: per ICF its inputs (when wanted)
  // then its outputs (when wanted), the ICFs in the order System, Idle,
  // Water/Methanol, Nitrous, Boost, Drive By Wire, Inputs/Outputs,
  // Transmission, Traction. Enabled or not. Returns how many were appended.
  int CollectIcfIo(std::vector<IoItemHeader>& items, bool inputs, bool outputs) const;
  std::vector<IoItemHeader> AllItems() const;

  // Takes an item off the row its pin word names and gives it pin word -1.
  // A CAN assignment is left as it is; an invalid word becomes -1.
  void UnassignIo(IoItemHeader item);

  // Clears the blocked flag of J4 (rows 78 to 101); true.
  bool UnblockTransmissionPins();
  // Blocks the J4 rows the Transmission ICF's type needs, pushing out what
  // was on them (one message when anything was); true.
  bool ReserveTransmissionPins(bool unblockFirst);

  static int GetTbiDriverCount(int injectorsPerUnit, bool dual);
  static int GetPortDriverCount(int cylinders, int injectorSets);
  // The driver count of the System ICF's current injection setup.
  int GetInjectorDriverCount() const;
  // Names and enables the twelve injector drivers from the injection setup
  // and binds them (and Water/Methanol solenoids of injector style) to the
  // injector pins.
  void AssignInjectorDrivers();
  // After an ICF of `type` was loaded into an open folder: drops its items'
  // pins and re-applies the fixed assignments; true.
  bool RebindIcfPins(IcfType type);
  // Puts the item back on the row its pin word names. False silently without
  // a pin; false after the "Pin Mapping Problem" message (the item losing its
  // pin) when the row refuses or the word is invalid. A CAN item is mapped
  // already (true).
  bool RemapIo(IoItemHeader item);
  // Re-establishes every assignment from the items' pin words, the first
  // listed of two claimants keeping a pin; then the transmission pins. The
  // items that lost their pin are named in one "Pin Mapping Problem"
  // message. True.
  bool RemapAllIo(bool clearFirst);
  // An item's name as messages show it; an item whose name is empty is
  // told by its place ("Input 12 (no name)").
  std::string ItemLabel(ConstIoItemHeader item) const;
  // An enabled, non-internal item without a pin (an invalid word counts as none).
  bool HasUnmappedIo() const;
  // With the ORVX1 preference: whether items sit on J2 to J4, which that
  // edition of the ECU lacks.
  bool HasIoOnMissingConnectors() const;

  // The twelve injector-driver items A to L (k = 0..11) of the System image.
  IoItemHeader DriverItem(int k) const;
  // A fixed-function item by source id (its ICF's image, present or not).
  std::optional<IoItemHeader> FixedItem(std::int32_t sourceId) const;

  // ---- source catalogue -------------------------------------------------
  // Range, printf format and unit of a source id; false (0, 1, "%.0f", "")
  // for an id outside the catalogue. Formats read from input records are
  // checked: anything but literal text with one floating conversion reads
  // as "%.1f".
  bool GetSourceRange(std::int32_t sourceId, float& min, float& max, std::string& format, std::string& units) const;
  bool GetItemRange(ConstIoItemHeader item, float& min, float& max, std::string& format, std::string& units) const;
  // The first listed item of the present ICFs with that source id.
  std::optional<IoItemHeader> FindIoItem(std::int32_t sourceId) const;
  // The found item's name, else the built-in name of 214 to 232, else "".
  std::string GetSourceName(std::int32_t sourceId) const;
  float GetSourceMin(std::int32_t sourceId) const;
  float GetSourceMax(std::int32_t sourceId) const;
  std::string GetSourceFormat(std::int32_t sourceId) const;
  std::string GetSourceUnits(std::int32_t sourceId) const;
  // Edit step from the format: 0.1 for "%.1f", 0.01 for "%.2f", else 1.
  double GetSourceStep(std::int32_t sourceId) const;

  // ---- guards (each refusal is explained; nothing is changed) -----------
  // True when the source is referenced by an enabled output (trigger,
  // linked output, PWM axis), the boost speed or gear sensor, the ECU
  // datalog trigger or the traction speed input; every use is reported.
  bool IsSourceInUse(std::int32_t sourceId, std::string_view name) const;
  bool IsIoItemInUse(ConstIoItemHeader item) const;
  // Inputs and System sensor scalings that drive "Warning Output" /
  // "Caution Output".
  int CountWarningOutputInputs() const;
  int CountCautionOutputInputs() const;
  // False, with a message naming the ICF, the item and the use, when the
  // item may not go; output references only when `checkOutputs`.
  bool CanRemoveIcfIo(std::int32_t sourceId, std::string_view itemName, std::string_view icfName,
                      bool checkOutputs) const;
  // Tests every item of an ICF that is about to be removed or replaced and,
  // when none is in use, takes them all off their pins.
  bool ReleaseIcfPins(IcfType type);
  // What ReleaseIcfPins tests for an ICF, in order, and its display name.
  std::vector<IcfReleaseEntry> IcfReleaseList(IcfType type, std::string* displayName = nullptr) const;
  // Whether the System page may apply a new injection setup. `setsOrCount`
  // is the injector sets of a multiport system (type 1), else the
  // injectors per throttle-body unit.
  bool CanChangeInjectorCount(int injectionType, int cylinders, int setsOrCount, bool dual) const;

 private:
  // Puts the item back on its row without a word to the user; false when
  // the row refuses or the word names none.
  bool RestoreIo(IoItemHeader item);
  void ResetItemPin(IoItemHeader item) const;
  void DetachEverywhere(ConstIoItemHeader item) const;

  CConfigDoc* m_doc;
  std::span<PinRecord, kPinTableRows> m_pins;
};
