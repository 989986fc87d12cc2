#pragma once
// The Inputs/Outputs ICF's records as the I/O pages read them. A record's
// common part is configdoc/io_records.h (the document reads it too); here is
// the union at +140 of an input record, whose meaning follows what the input
// is. The I/O pages and their tests read the records through these.

#include <cstddef>

#include "configdoc/io_records.h"

namespace io_icf {

// ---- The union at +140 of an input record ----
namespace input_union {
inline constexpr std::size_t kOffset = input_record::kTableRow0;  // float, standard analog preset
inline constexpr std::size_t kOffsetCheck = 144;   // u32, ~bits of the offset
inline constexpr std::size_t kPulses = 140;        // u32, speed styles
inline constexpr std::size_t kAverage = 144;       // u32
inline constexpr std::size_t kTyre = 148;          // float, inch
inline constexpr std::size_t kRatio = 152;         // float
inline constexpr std::size_t kFrequency = 156;     // float, whole Hz
inline constexpr std::size_t kMinSignal = 160;     // float, V
inline constexpr std::size_t kGearCount = 140;     // u32 1..8, gear indicator
inline constexpr std::size_t kGearVoltages = 144;  // float[8]
static_assert(kOffset == 140);
}  // namespace input_union

}  // namespace io_icf
