#pragma once
// The fixed I/O items of a page image: a run of IoItemHeaders from a known
// offset. Item k of the run, or an empty record for k outside it.

#include <cstddef>

#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"

inline IoItemHeader FixedItemAt(orv::cfg::ImageRef image, std::size_t first, int count, int item) {
  if (item < 0 || item >= count) return IoItemHeader(orv::cfg::ImageRef());
  return IoItemHeader(image.Sub(first + io_item::kSize * std::size_t(item), io_item::kSize));
}

inline ConstIoItemHeader FixedItemAt(orv::cfg::ImageView image, std::size_t first, int count, int item) {
  if (item < 0 || item >= count) return ConstIoItemHeader(orv::cfg::ImageView());
  return ConstIoItemHeader(image.Sub(first + io_item::kSize * std::size_t(item), io_item::kSize));
}
