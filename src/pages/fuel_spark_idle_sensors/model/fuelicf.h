#pragma once
// The Fuel ICF's page image: the base table block, the enrichment curves,
// the modifier tables, the learn and target tables and the Alpha-N block.
// The fuel pages, their tests and the hostile-image test read the image
// through these. Offsets that configdoc/image_fields.h names (the document
// reads them too) are used from there.

#include <cstddef>
#include <cstdint>

#include "configdoc/image_fields.h"

namespace fuel_icf {

// ---- Base table (0-4095): kTableSize, kBaseTable, kLoadAxis, kRpmAxis ----
inline constexpr std::uint32_t kBaseBlockSize = 4096;
// kLearnTable (4096) follows: float[31][31] per cent.

// ---- Acceleration enrichment curves (float[16] each) ----
inline constexpr std::size_t kAeTpsRate = 7940;
inline constexpr std::size_t kAeTpsCoolant = 8004;
inline constexpr std::size_t kAeTpsCorrection = 8068;
inline constexpr std::size_t kAeMapRate = 8132;
inline constexpr std::size_t kAeMapDecay = 8196;
inline constexpr std::size_t kAeMapCoolant = 8260;

// ---- Modifiers ----
inline constexpr std::size_t kMapPoints = 8324;      // float[8], kPa, ascending
inline constexpr std::size_t kEnrichment = 8356;     // float[8][16] %, [map][cts]
inline constexpr std::size_t kAfrOffset = 8868;      // float[8][16]
inline constexpr std::size_t kAirEnrichment = 9892;  // float[16] %
inline constexpr std::size_t kDecelEnable = 9956;    // i32, 1 on
inline constexpr std::size_t kDecelWait = 9960;      // float, s
inline constexpr std::size_t kRpmAdded = 9964;       // float, rpm
inline constexpr std::size_t kTpsBlanking = 9968;    // float
inline constexpr std::size_t kMapBlanking = 9972;    // float
inline constexpr std::uint32_t kCoolantBlock = 8324, kCoolantBlockSize = 1056;
inline constexpr std::uint32_t kAirBlock = 9892, kAirBlockSize = 64;
inline constexpr std::uint32_t kControlBlock = 9956, kControlBlockSize = 44;
constexpr std::size_t EnrichCell(int k, int c) { return kEnrichment + 4 * static_cast<std::size_t>(16 * k + c); }
constexpr std::size_t OffsetCell(int k, int c) { return kAfrOffset + 4 * static_cast<std::size_t>(16 * k + c); }

// ---- Start-up curves over the coolant breakpoints (float[16] each) ----
inline constexpr std::size_t kCrankingFuel = 10000;
inline constexpr std::size_t kAfterStartEnrichment = 10064;
inline constexpr std::size_t kAfterStartHoldoff = 10128;
inline constexpr std::size_t kAfterStartDecay = 10192;

// kTargetAfr (10256): float[16][16].

// ---- Alpha-N (11280-11511) ----
inline constexpr std::uint32_t kAlphaBlock = 11280, kAlphaBlockSize = 232;
inline constexpr std::size_t kTpsActivation = 11280;  // float, %
inline constexpr std::size_t kRpmActivation = 11284;  // float, rpm (whole)
inline constexpr std::size_t kAlphaTable = 11288;     // float[6][6], [tps][rpm]
inline constexpr std::size_t kAlphaRpmAxis = 11432;   // float[6]
inline constexpr std::size_t kAlphaTpsAxis = 11456;   // float[6]
inline constexpr int kAlphaPoints = 6;
constexpr std::size_t AlphaCell(int t, int n) { return kAlphaTable + 4 * static_cast<std::size_t>(kAlphaPoints * t + n); }

}  // namespace fuel_icf
