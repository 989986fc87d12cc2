#pragma once
// The fixed I/O items of an ICF's I/O block: `count` IoItemHeader records
// side by side from `first`. An index outside 0..count-1 answers an empty
// record (reads give 0, writes store nothing), so a number from outside is
// never an offset unchecked.

#include <cstddef>

#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"

namespace fixeditems {

constexpr std::size_t Offset(std::size_t first, int item) { return first + io_item::kSize * std::size_t(item); }

inline IoItemHeader Item(orv::cfg::ImageRef image, std::size_t first, int count, int item) {
  if (item < 0 || item >= count) return IoItemHeader(orv::cfg::ImageRef());
  return IoItemHeader(image.Sub(Offset(first, item), io_item::kSize));
}

inline ConstIoItemHeader Item(orv::cfg::ImageView image, std::size_t first, int count, int item) {
  if (item < 0 || item >= count) return ConstIoItemHeader(orv::cfg::ImageView());
  return ConstIoItemHeader(image.Sub(Offset(first, item), io_item::kSize));
}

}  // namespace fixeditems
