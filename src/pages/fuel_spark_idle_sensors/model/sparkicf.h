#pragma once
// The Spark ICF's page image: the base table block (laid out as the Fuel
// image's), the knock (ESC) block and the two timing curves. The spark
// pages, their tests and the hostile-image test read the image through
// these.

#include <cstddef>
#include <cstdint>

namespace spark_icf {

// ---- Base table (0-4095), at the places of the Fuel image's (basetable.h) ----

// ---- ESC (4096-4391) ----
inline constexpr std::uint32_t kEscBlock = 4096, kEscBlockSize = 296;
inline constexpr std::size_t kRetardPerRing = 4096;  // u32, degrees
inline constexpr std::size_t kRestoreRate = 4100;    // u32, degrees per second
inline constexpr std::size_t kEscTable = 4104;       // float[8][8], [map][rpm]
inline constexpr int kEscPoints = 8;
constexpr std::size_t EscCell(int k, int c) { return kEscTable + 4 * static_cast<std::size_t>(kEscPoints * k + c); }

// ---- Timing curves (float[16] each) ----
inline constexpr std::size_t kTimingVsCoolant = 4392;
inline constexpr std::size_t kTimingVsAirTemp = 4456;

}  // namespace spark_icf
