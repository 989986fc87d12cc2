#pragma once
// A generated 350 MB data log of 162,600 records (an hour at 45 frames per
// second) in a temporary folder of its own, shared by the log benchmarks.
// The folder goes with the object.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/datalog_format.h"
#include "platform/core/paths.h"

namespace orvbench {

// Writes a generated data log of `records` records (45 a second) to `path`.
inline void WriteGeneratedLog(const std::string& path, int records) {
  orv::AtomicFileWriter out;
  if (!out.Open(path)) std::abort();
  const auto header = datalog::NewHeader();
  out.Write(header.data(), header.size());
  std::vector<std::uint8_t> snapshot(datalog::kSnapshotSize, 0);
  out.Write(snapshot.data(), snapshot.size());
  std::vector<std::uint8_t> rec(datalog::kRecordSize, 0);
  for (int i = 0; i < records; ++i) {
    datalog::SetRecordTime(rec.data(), 3600000 + 2 * static_cast<std::int64_t>(i));
    for (ChannelId k = 2; k <= channel_id::kLast; ++k) {
      const float v = static_cast<float>(k) + 0.001f * static_cast<float>(i % 1000);
      std::memcpy(rec.data() + datalog::record::ValueAt(k), &v, 4);
    }
    out.Write(rec.data(), rec.size());
  }
  if (!out.Commit()) std::abort();
}

class LongLog {
 public:
  static constexpr int kRecords = 162600;

  LongLog() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench-logs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    m_folder = tmpl;
    WriteGeneratedLog(Path(), kRecords);
  }
  ~LongLog() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  LongLog(const LongLog&) = delete;
  LongLog& operator=(const LongLog&) = delete;

  const std::string& Folder() const { return m_folder; }
  std::string Path() const { return m_folder + "/hour.dl"; }

 private:
  std::string m_folder;
};

// Streams a whole file through a fixed 1 MB buffer, as `cat` would: the
// baseline of the log benchmarks (the file is in the page cache on both
// sides). Answers the bytes read; `sample` gets a byte of every buffer, so
// nothing is left out.
inline std::size_t StreamFile(const std::string& path, std::uint8_t& sample) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  static std::vector<std::uint8_t> buffer(1 << 20);
  std::size_t got = 0;
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    sample ^= buffer[static_cast<std::size_t>(n) / 2];
  }
  ::close(fd);
  return got;
}

// The size of a file, 0 when it cannot be read.
inline std::size_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::size_t>(size);
}

}  // namespace orvbench
