// Arbitrary bytes through the log-file upgrader, from memory (the file
// upgrader reads and writes through the same conversion). A conversion
// reported complete gives a version 3 file of header, snapshot and the
// source's whole records, byte for byte; any other outcome gives nothing.
//
// Input: one mode byte, then the file.
//   bit 0: the file is inflated: its bytes start a version 1 or 2 header
//          (bit 1 chooses), zeros fill header and snapshot, the rest are
//          records (a short input still reaches the records)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "formats/datalog_format.h"
#include "logs/datalog_upgrade.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  const std::uint8_t mode = data[0];
  std::span<const std::uint8_t> file(data + 1, size - 1);
  std::vector<std::uint8_t> big;
  if (mode & 1) {
    big.assign(datalog::kOldRecordsOffset, 0);
    const std::uint32_t head[3] = {datalog::kMagic, 0, (mode & 2) ? 2u : 1u};
    std::memcpy(big.data(), head, sizeof head);
    // An empty input has no bytes to copy (and may have no address).
    const std::size_t lead = std::min<std::size_t>(file.size(), 64);
    if (lead > 0) std::memcpy(big.data() + 12, file.data(), lead);
    big.insert(big.end(), file.begin() + static_cast<std::ptrdiff_t>(lead), file.end());
    file = big;
  }

  std::vector<std::string> lines;
  std::vector<std::uint8_t> out;
  const bool ok = datalog::UpgradeLogBytes(file, out, [&lines](const std::string& s) { lines.push_back(s); });
  Check(!lines.empty());
  const bool converted = lines.back() == "-WRITE: conversion complete";
  Check(!converted || ok);
  Check(converted == !out.empty());
  if (converted) {
    const std::size_t records = (file.size() - datalog::kOldRecordsOffset) / datalog::kRecordSize;
    Check(out.size() == datalog::kRecordsOffset + records * datalog::kRecordSize);
    Check(std::memcmp(out.data() + datalog::kHeaderSize, file.data() + datalog::kOldHeaderSize,
                      out.size() - datalog::kHeaderSize) == 0);
    std::uint32_t version = 0;
    std::memcpy(&version, out.data() + datalog::header::kVersion, 4);
    Check(version == 3);
  }
  return 0;
}
