#pragma once
// The block map of a page image: which page edits each block.

#include <cstdint>

#include "configdoc/icf_types.h"

// One block of an image's block map and the page that edits it (0: none).
struct ImageBlock {
  const char* name;
  std::uint32_t offset;
  std::uint32_t length;
  int pageId;
};
