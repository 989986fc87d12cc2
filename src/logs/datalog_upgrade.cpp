#include "logs/datalog_upgrade.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "logs/datalog_format.h"
#include "platform/core/paths.h"

namespace datalog {

namespace {

// Records copied per step: about 1 MB at a time.
constexpr std::size_t kChunkRecords = 512;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string UpgradedPath(const std::string& path) { return ReplaceExtension(path, ".dl", ".V3.dl"); }

bool UpgradeLogfile(const std::string& path, const std::function<void(const std::string&)>& addLine) {
  auto line = [&addLine](const char* text) {
    if (addLine) addLine(text);
  };
  // Only a regular file is opened: a folder or a pipe would fail or wait.
  std::error_code ec;
  File in(std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr);
  if (!in) {
    line("-FAILED:There was an error opening the file");
    return false;
  }
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    line("-FAILED:There was an error opening the file");
    return false;
  }

  std::array<std::uint8_t, kOldHeaderSize> old{};
  if (std::fread(old.data(), 1, 4, in.get()) != 4 || U32(old.data()) != kMagic) {
    line("-FAILED:Magic Number does not match");
    return false;
  }
  if (std::fread(old.data() + 4, 1, 20, in.get()) != 20 || U32(old.data() + 4) != 0) {
    line("-VERSION:Unknown - upgrade not done");
    return false;
  }
  const std::uint32_t version = U32(old.data() + 8);
  if (version == 3) {
    line("-VERSION:V3 - upgrade not required");
    return true;
  }
  if (version != 1 && version != 2) {
    line("-VERSION:Unknown - upgrade not done");
    return false;
  }
  const std::size_t rest = std::fread(old.data() + 24, 1, kOldHeaderSize - 24, in.get());
  std::vector<std::uint8_t> v3(kHeaderSize);
  ConvertOldHeader(old.data(), static_cast<int>(version), v3.data());
  line(version == 1 ? "-VERSION:V1" : "-VERSION:V2");

  // A file too short for the old header and the snapshot has no records.
  const std::int64_t count = RecordCount(size, kOldHeaderSize);
  std::vector<std::uint8_t> buffer;
  if (count >= 0 && rest == kOldHeaderSize - 24) {
    try {
      buffer.resize(std::max(kSnapshotSize, kChunkRecords * kRecordSize));
    } catch (const std::bad_alloc&) {
      buffer.clear();
    }
  }
  if (buffer.empty() || std::fread(buffer.data(), 1, kSnapshotSize, in.get()) != kSnapshotSize) {
    line("-FAILED: pFrames memory");
    return false;
  }
  line("-READ: logfile read complete");

  const std::string target = UpgradedPath(path);
  orv::AtomicFileWriter out;
  if (SameFile(path, target) || !out.Open(target)) {
    line("-FAILED:There was an error opening the new file to write");
    return false;
  }
  line("-WRITE: logfile writing");
  out.Write(v3.data(), v3.size());
  out.Write(buffer.data(), kSnapshotSize);
  // The whole records the old file holds; a partial last one is dropped.
  for (std::int64_t left = count; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkRecords));
    if (std::fread(buffer.data(), kRecordSize, n, in.get()) != n) {
      out.Abort();
      line("-FAILED:There was an error reading the file");
      return false;
    }
    out.Write(buffer.data(), n * kRecordSize);
    left -= static_cast<std::int64_t>(n);
  }
  if (!out.Commit()) {
    line("-FAILED:There was an error writing the new file");
    return false;
  }
  line("-WRITE: conversion complete");
  return true;
}

}  // namespace datalog
