#pragma once
// A byte range of a page image that a page queues to or from the ECU.

#include <cstdint>

struct ImageRange {
  std::uint32_t offset;
  std::uint32_t length;
  friend constexpr bool operator==(const ImageRange&, const ImageRange&) = default;
};

// One block of an image's block map and the page that edits it (0: none).
struct ImageBlock {
  const char* name;
  std::uint32_t offset;
  std::uint32_t length;
  int pageId;
};
