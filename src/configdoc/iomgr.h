#pragma once
// The I/O manager of a Global Folder and its ECU pin table.
//
// For now this holds what the document needs to own: the back pointer and
// the 112 pin rows. Building the table, the assignment rules and the source
// catalogue fill it in.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "configdoc/icf_types.h"
#include "configdoc/io_records.h"

class CConfigDoc;

// One row of the ECU pin table.
struct PinRecord {
  enum Kind : std::int32_t { Input = 0, Output = 1, Injector = 2 };

  std::int32_t index = 0;
  std::string label;        // e.g. "A12"
  std::string connector;    // "J1" to "J4", or "LCD" for the switch inputs
  std::string description;
  std::string pinName;      // e.g. "Input #1"
  std::int32_t kind = Input;
  std::int32_t capabilities = 0;  // IoStyle bits
  bool reserved = false;          // no item may be placed
  bool shareable = false;
  // Items on the pin, filled from the first without gaps: the first byte of
  // each item's IoItemHeader inside the document's images (which never move).
  std::array<std::uint8_t*, 3> items{};
};

inline constexpr int kPinTableRows = 112;  // 102 connector pins, 10 switch inputs

class CIOMgr {
 public:
  CIOMgr(CConfigDoc* doc, std::span<PinRecord, kPinTableRows> pins);
  CIOMgr(const CIOMgr&) = delete;
  CIOMgr& operator=(const CIOMgr&) = delete;

  CConfigDoc* GetDocument() const { return m_doc; }
  std::span<PinRecord, kPinTableRows> Pins() const { return m_pins; }

  // Builds the pin table. For now it only numbers the rows.
  void BuildPinTable();

  // Checks the items of an ICF about to be removed for use elsewhere and
  // takes them off their pins; false (after its own message) when one is in
  // use. Nothing can be in use until the source catalogue exists, so for now
  // it always agrees.
  bool ReleaseIcfPins(IcfType type);

 private:
  CConfigDoc* m_doc;
  std::span<PinRecord, kPinTableRows> m_pins;
};
