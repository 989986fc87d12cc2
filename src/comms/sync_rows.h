#pragma once
// The pages of a whole-folder transfer in their fixed order: the twelve ICFs
// as the sync dialog lists them, with the global record at row 11.

#include <array>
#include <cstdint>

#include "configdoc/icf_types.h"

struct SyncRow {
  IcfType type;
  const char* name;  // the row's label
};

inline constexpr int kSyncRowCount = 13;
inline constexpr int kSyncGlobalRow = 11;

inline constexpr std::array<SyncRow, kSyncRowCount> kSyncRows = {{
    {IcfType::Fuel, "Fuel"},
    {IcfType::Sensor, "Sensor"},
    {IcfType::System, "System"},
    {IcfType::Idle, "Idle"},
    {IcfType::Spark, "Spark"},
    {IcfType::InputsOutputs, "Inputs/Outputs"},
    {IcfType::Boost, "Boost"},
    {IcfType::WaterMethanol, "Water/Methanol"},
    {IcfType::Nitrous, "Nitrous"},
    {IcfType::Transmission, "Transmission"},
    {IcfType::DriveByWire, "Drive By Wire"},
    {IcfType::GlobalFolder, "Global"},
    {IcfType::Traction, "Traction"},
}};

// The row of a page command (any of its retrieve, send and compare); -1 for
// any other command.
inline int SyncRowOfCommand(std::uint32_t command) {
  const IcfKindInfo* kind = FindIcfKindByCommand(command);
  if (!kind) return -1;
  for (int row = 0; row < kSyncRowCount; ++row)
    if (kSyncRows[static_cast<std::size_t>(row)].type == kind->type) return row;
  return -1;
}

