#pragma once
// Ids shared by the Global Folder window, its navigation panes and its
// pages: page ids (equal to the navigation buttons' command ids) and the
// value that travels with a page request; the hints of the document's view
// updates come with them.

#include <cstdint>

#include "configdoc/view_hints.h"

namespace cfgpage {

// The value a page request carries besides the page id. Most pages read it
// as the id of a control to press once the page is up (a view button); the
// base fuel graph reads it as its tuning region.
using PageArgument = std::uint32_t;

// Page ids with a meaning of their own.
inline constexpr int kNoPage = -1;
inline constexpr int kBlankPage = 3344;
inline constexpr int kBaseFuelGraph = 1016;
inline constexpr int kFirstInputPage = 3100;   // input n is 3100 + n, n = 0..79
inline constexpr int kFirstOutputPage = 3200;  // output n is 3200 + n, n = 0..61

// The base fuel graph's tuning region: the cells its graph shows, passed by
// value inside the page argument (byte 0 first column, byte 1 first row
// counted from the bottom, byte 2 column count, byte 3 row count).
struct TuningRegion {
  std::uint8_t firstColumn = 0;
  std::uint8_t firstRow = 0;
  std::uint8_t columnCount = 0;
  std::uint8_t rowCount = 0;

  constexpr PageArgument Pack() const {
    return static_cast<PageArgument>(firstColumn) | static_cast<PageArgument>(firstRow) << 8 |
           static_cast<PageArgument>(columnCount) << 16 | static_cast<PageArgument>(rowCount) << 24;
  }
  static constexpr TuningRegion Unpack(PageArgument a) {
    return {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a >> 16),
            static_cast<std::uint8_t>(a >> 24)};
  }
};

}  // namespace cfgpage
