#include "comms/engineering_file.h"

#include <fstream>

#include "platform/core/paths.h"

std::optional<EngineeringBlock> ReadEngineeringFile(const std::string& path) {
  if (!orv::FileExists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  EngineeringBlock block{};
  in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
  if (in.bad() || in.gcount() != static_cast<std::streamsize>(block.size())) return std::nullopt;
  return block;
}
