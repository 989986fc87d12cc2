/*
 * Converts a version 1 or 2 log by rewriting its header and copying the snapshot and whole records
 * unchanged. One routine, Upgrade, does the work for files and for memory, reading through a
 * Source and writing through a Sink. The source is read strictly forward, so header, snapshot and
 * records must be taken in that order. The sink is opened only once the header and snapshot have
 * been read, and its result takes effect only at Commit.
 */
#include "logs/datalog_upgrade.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "formats/datalog_format.h"
#include "logs/datalog_data.h"
#include "platform/core/input_file.h"
#include "platform/core/paths.h"

namespace datalog {

namespace {

// Records copied per step: about 1 MB at a time.
constexpr std::size_t kChunkRecords = 512;

// Builds the value from bytes, lowest first, so neither alignment nor the machine's byte order
// matters: 03 00 00 00 gives 3.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Compares the files themselves rather than their spelling, so links to one file count as the
// same. An error, such as a target that does not exist yet, counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string UpgradedPath(const std::string& path) { return ReplaceExtension(path, ".dl", ".V3.dl"); }

namespace {

// The old log, read front to back: from a file or from memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t Size() const = 0;
  // Up to `n` next bytes into `to`; how many came.
  virtual std::size_t Read(std::uint8_t* to, std::size_t n) = 0;
};

// Where the converted log goes: a file replaced as a whole, or memory.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool Open() = 0;
  // Returns nothing, so Upgrade learns whether the output succeeded from Commit alone.
  virtual void Write(const std::uint8_t* data, std::size_t n) = 0;
  virtual bool Commit() = 0;
  virtual void Abort() = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(orv::InputFile& file) : m_file(file) {}
  std::uint64_t Size() const override { return m_file.Size(); }
  // A read error reads as the end of the file: the upgrader reports the
  // records it then misses as a read error.
  std::size_t Read(std::uint8_t* to, std::size_t n) override {
    std::size_t got = 0;
    m_file.Read(to, n, got);
    return got;
  }

 private:
  orv::InputFile& m_file;
};

class FileSink : public Sink {
 public:
  FileSink(const std::string& source, const std::string& target) : m_source(source), m_target(target) {}
  // The comparison comes first so that a target that is really the source is refused before the
  // writer is opened on it.
  bool Open() override { return !SameFile(m_source, m_target) && m_out.Open(m_target); }
  void Write(const std::uint8_t* data, std::size_t n) override { m_out.Write(data, n); }
  bool Commit() override { return m_out.Commit(); }
  void Abort() override { m_out.Abort(); }

 private:
  // Both paths are references: the caller's strings must outlive the sink.
  const std::string& m_source;
  const std::string& m_target;
  orv::AtomicFileWriter m_out;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  std::uint64_t Size() const override { return m_bytes.size(); }
  std::size_t Read(std::uint8_t* to, std::size_t n) override {
    // m_at never passes the end, so the subtraction cannot wrap; at the end n becomes 0 and the
    // caller sees a short read.
    n = std::min(n, m_bytes.size() - m_at);
    if (n > 0) std::memcpy(to, m_bytes.data() + m_at, n);
    m_at += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_at = 0;
};

class MemorySink : public Sink {
 public:
  explicit MemorySink(std::vector<std::uint8_t>& out) : m_out(out) {}
  bool Open() override {
    m_bytes.clear();
    return true;
  }
  void Write(const std::uint8_t* data, std::size_t n) override { m_bytes.insert(m_bytes.end(), data, data + n); }
  bool Commit() override {
    // The caller's vector is first touched here, so every earlier failure leaves its contents as
    // they were.
    m_out = std::move(m_bytes);
    return true;
  }
  void Abort() override { m_bytes.clear(); }

 private:
  std::vector<std::uint8_t>& m_out;
  std::vector<std::uint8_t> m_bytes;
};

bool Upgrade(Source& in, Sink& out, const std::function<void(const std::string&)>& addLine) {
  auto line = [&addLine](const char* text) {
    if (addLine) addLine(text);
  };
  const std::uint64_t size = in.Size();
  std::array<std::uint8_t, kOldHeaderSize> old{};
  // The header is read in steps of 4, 20 and the remaining bytes, so a short or foreign file is
  // turned away with the line that fits the step it failed.
  if (in.Read(old.data(), 4) != 4 || U32(old.data()) != kMagic) {
    line("-FAILED:Magic Number does not match");
    return false;
  }
  if (in.Read(old.data() + 4, 20) != 20 || U32(old.data() + 4) != 0) {
    line("-VERSION:Unknown - upgrade not done");
    return false;
  }
  const std::uint32_t version = U32(old.data() + 8);
  // Success without output: the sink is never opened, so no file appears and the memory caller's
  // vector is unchanged.
  if (version == 3) {
    line("-VERSION:V3 - upgrade not required");
    return true;
  }
  if (version != 1 && version != 2) {
    line("-VERSION:Unknown - upgrade not done");
    return false;
  }
  // A short read is not reported here; it leaves the buffer empty below and ends in the same
  // failure line as a missing snapshot.
  const std::size_t rest = in.Read(old.data() + 24, kOldHeaderSize - 24);
  std::vector<std::uint8_t> v3(kHeaderSize);
  ConvertOldHeader(old.data(), static_cast<int>(version), v3.data());
  line(version == 1 ? "-VERSION:V1" : "-VERSION:V2");

  // A file too short for the old header and the snapshot has no records.
  const std::int64_t count = RecordCount(size, kOldHeaderSize);
  std::vector<std::uint8_t> buffer;
  if (count >= 0 && rest == kOldHeaderSize - 24) {
    try {
      // One buffer serves the snapshot and then the records, so it must hold the larger of the
      // two. With 0 records it is just the snapshot's size; from 512 records on it stops growing.
      buffer.resize(std::max(kSnapshotSize, std::min<std::size_t>(kChunkRecords, static_cast<std::size_t>(count)) *
                                                kRecordSize));
    } catch (const std::bad_alloc&) {
      buffer.clear();
    }
  }
  // An empty buffer stands for a short header, a negative record count or a failed allocation.
  // Reading the snapshot before the sink is opened means a truncated log creates no output.
  if (buffer.empty() || in.Read(buffer.data(), kSnapshotSize) != kSnapshotSize) {
    line("-FAILED: pFrames memory");
    return false;
  }
  line("-READ: logfile read complete");

  if (!out.Open()) {
    line("-FAILED:There was an error opening the new file to write");
    return false;
  }
  line("-WRITE: logfile writing");
  out.Write(v3.data(), v3.size());
  out.Write(buffer.data(), kSnapshotSize);
  // The whole records the old file holds; a partial last one is dropped.
  for (std::int64_t left = count; left > 0;) {
    // For 1300 records the steps are 512, 512 and 276.
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkRecords));
    // The count came from the size taken at the start, so a file that shrank or failed since then
    // comes up short here, and the partial output is dropped.
    if (in.Read(buffer.data(), n * kRecordSize) != n * kRecordSize) {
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

}  // namespace

bool UpgradeLogfile(const std::string& path, const std::function<void(const std::string&)>& addLine) {
  // Only a regular file is opened: a folder or a pipe would fail or wait.
  orv::InputFile file;
  if (!file.Open(path, kMaxLogFileSize)) {
    if (addLine) addLine("-FAILED:There was an error opening the file");
    return false;
  }
  FileSource in(file);
  const std::string target = UpgradedPath(path);
  // Declared after target, which it refers to, and so destroyed before it.
  FileSink out(path, target);
  return Upgrade(in, out, addLine);
}

bool UpgradeLogBytes(std::span<const std::uint8_t> log, std::vector<std::uint8_t>& converted,
                     const std::function<void(const std::string&)>& addLine) {
  // Output gathers in the sink's own vector until all reading is done, so the input bytes are not
  // disturbed while they are still needed.
  MemorySource in(log);
  MemorySink out(converted);
  return Upgrade(in, out, addLine);
}

}  // namespace datalog
