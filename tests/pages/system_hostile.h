#pragma once
// For the System page tests: images filled with words that are no sensible
// number, and the check that an edit made on them stored only finite ones.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "configdoc/le_bytes.h"

namespace pagetest {

// Patterns of 32-bit words: NaN, a huge finite value, +inf and -inf.
inline constexpr std::uint32_t kHostileWords[] = {0xFFFFFFFFu, 0x7F7F7F7Fu, 0x7F800000u, 0xFF800000u};

inline void FillWords(orv::cfg::ImageRef image, std::uint32_t word) {
  for (std::size_t at = 0; at + 4 <= image.size(); at += 4) image.SetU32(at, word);
}

// The offset of the first word that differs between the two images and is
// not a finite float; -1 when there is none.
inline long FirstNonFiniteChange(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
  for (std::size_t at = 0; at + 4 <= after.size() && at + 4 <= before.size(); at += 4) {
    if (std::memcmp(&after[at], &before[at], 4) == 0) continue;
    float v;
    std::memcpy(&v, &after[at], 4);
    if (!std::isfinite(v)) return static_cast<long>(at);
  }
  return -1;
}

}  // namespace pagetest
