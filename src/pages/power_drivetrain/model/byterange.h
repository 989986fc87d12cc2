#pragma once
// A byte range of a page image that a page queues to or from the ECU.

#include <cstdint>

struct ImageRange {
  std::uint32_t offset;
  std::uint32_t length;
  friend constexpr bool operator==(const ImageRange&, const ImageRange&) = default;
};
