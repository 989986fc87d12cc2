#pragma once
// The gear names and colours shared by the segmented and multi-curve graphs
// and the transmission pages: gear g (0 to 7) at index g.

#include <array>
#include <cstdint>

namespace orv {

inline constexpr int kGearCount = 8;

// "1st" to "8th".
inline constexpr std::array<const char*, kGearCount> GearNames = {"1st", "2nd", "3rd", "4th",
                                                                  "5th", "6th", "7th", "8th"};

// ARGB colour of gear (or curve) g: red, blue, green, teal, olive, purple,
// maroon, grey.
inline constexpr std::array<std::uint32_t, kGearCount> GearColors = {
    0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF008080u, 0xFF808000u, 0xFF800080u, 0xFF800000u, 0xFF808080u};

// The name of gear g; "" outside 0 to 7.
inline const char* GearName(int g) { return g >= 0 && g < kGearCount ? GearNames[static_cast<std::size_t>(g)] : ""; }
// The colour of gear g; grey outside 0 to 7.
inline std::uint32_t GearColor(int g) {
  return g >= 0 && g < kGearCount ? GearColors[static_cast<std::size_t>(g)] : 0xFF808080u;
}

}  // namespace orv
