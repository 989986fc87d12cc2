#pragma once
// The engineering block's file: "engineering.icf" in the program folder
// holds the ECU's raw 4096-byte engineering block, as the link saves it when
// the block is retrieved and as the main frame sends it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "configdoc/icf_types.h"

using EngineeringBlock = std::array<std::uint8_t, kEngineeringBlockSize>;

// The first 4096 bytes of the file at `path`. Nothing when it is missing,
// not a regular file (a folder, a FIFO or a device is never opened), shorter
// than a block or cannot be read, with the cause in words in `cause` (when
// given); a longer file gives its first block.
std::optional<EngineeringBlock> ReadEngineeringFile(const std::string& path, std::string* cause = nullptr);
