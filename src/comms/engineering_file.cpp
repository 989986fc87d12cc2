/*
 * Loads one engineering block from the start of a file, or explains in words why there is none.
 */
#include "comms/engineering_file.h"

#include <algorithm>

#include "platform/core/input_file.h"
#include "platform/core/numbers.h"

std::optional<EngineeringBlock> ReadEngineeringFile(const std::string& path, std::string* cause) {
  std::string bytes;
  const orv::ReadStatus read = orv::ReadFileStart(path, kEngineeringBlockSize, bytes);
  // A short file can be read without a fault, so the size is tested as well; this also guarantees
  // the copy below enough bytes.
  if (!read || bytes.size() < kEngineeringBlockSize) {
    if (cause)
      *cause = read ? orv::FormatC("It holds %zu bytes, fewer than the %zu of the block.", bytes.size(),
                                   static_cast<std::size_t>(kEngineeringBlockSize))
                    : read.Reason();
    return std::nullopt;
  }
  EngineeringBlock block{};
  std::copy_n(bytes.begin(), block.size(), block.begin());
  return block;
}
