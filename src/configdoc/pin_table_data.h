#pragma once
// The fixed contents of the ECU pin table, one entry per row.

#include <cstdint>
#include <span>

#include "configdoc/iomgr.h"

struct PinTableRow {
  const char* label;
  const char* connector;
  const char* pinName;
  std::int32_t kind;  // PinRecord::Kind
  std::int32_t mask;  // IoStyle bits
  bool shareable;
};

std::span<const PinTableRow, kPinTableRows> PinTableRows();
