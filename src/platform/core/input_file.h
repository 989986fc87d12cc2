#pragma once
// Reading files that come from outside the program (logs, ICFs, settings,
// firmware, the files the user picks): one way for every reader. Only a
// regular file is read: a FIFO, device, socket or folder is refused without
// anything waiting on it. A file larger than its format can hold is refused
// before a byte of it is read. Every failure comes back as a result that can
// name its cause in words; nothing here throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace orv {

enum class ReadFault : std::uint8_t {
  None,
  Missing,     // no such file (or a folder on the way is missing)
  Denied,      // no permission to read it
  Folder,      // a folder, not a file
  NotRegular,  // a FIFO, device or socket
  TooLarge,    // larger than the reader accepts
  ReadError,   // the system failed to open or read it (a failing disk)
  NoMemory,    // no room to hold what was read
  Cancelled,   // the user stopped the read
};

struct ReadStatus {
  ReadFault fault = ReadFault::None;
  int error = 0;            // the system's error number, where there is one
  std::uint64_t size = 0;   // TooLarge: the file's size
  std::uint64_t limit = 0;  // TooLarge: the largest size accepted

  bool Ok() const { return fault == ReadFault::None; }
  explicit operator bool() const { return Ok(); }
  // One sentence naming the cause ("It is a folder, not a file."); empty
  // when nothing failed.
  std::string Reason() const;

  static ReadStatus Failed(ReadFault fault, int error = 0) { return {fault, error, 0, 0}; }
};

// How far a long read has come; answers false to stop it (the read then
// ends with ReadFault::Cancelled).
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class InputFile {
 public:
  static constexpr std::uint64_t kAnySize = ~std::uint64_t{0};

  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` without waiting on it (a FIFO without a writer answers at
  // once and is refused), refuses anything but a regular file, and a file
  // larger than `maxSize`.
  ReadStatus Open(const std::string& path, std::uint64_t maxSize = kAnySize);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  int Descriptor() const { return m_fd; }
  // The size the file had when it was opened.
  std::uint64_t Size() const { return m_size; }

  // Reads up to `size` bytes from the current position (at `offset` for
  // ReadAt, which leaves the position alone); `got` is less than `size` only
  // at the end of the file or after a failure.
  ReadStatus Read(void* data, std::size_t size, std::size_t& got);
  ReadStatus ReadAt(std::uint64_t offset, void* data, std::size_t size, std::size_t& got) const;

 private:
  int m_fd = -1;
  std::uint64_t m_size = 0;
  std::uint64_t m_position = 0;
  // A read failure simulated for this file (tests): reads that reach this
  // offset fail with m_failError.
  std::uint64_t m_failAt = kAnySize;
  int m_failError = 0;
};

// The whole file in `out` (cleared first; left empty on failure). A file
// larger than `maxSize` is refused before it is read, and so is one that
// grows past it while it is read. `progress` (may be empty) is told about
// every few megabytes and may stop the read.
ReadStatus ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxSize = InputFile::kAnySize,
                         const ReadProgress& progress = {});

// At most the first `limit` bytes of the file, whatever its size (for
// formats that read a fixed block and ignore the rest).
ReadStatus ReadFileStart(const std::string& path, std::size_t limit, std::string& out);

// For tests: files whose path ends with `pathSuffix` fail their reads with
// the system error `error` from byte `offset` on, as a failing disk does.
// An empty suffix ends the simulation. Takes effect for files opened later.
void SimulateReadFailure(const std::string& pathSuffix, int error, std::uint64_t offset = 0);
// The same for files written through the atomic writers (paths.h): writes
// fail once more than `after` bytes were written (ENOSPC: a full disk).
void SimulateWriteFailure(const std::string& pathSuffix, int error, std::uint64_t after = 0);
// The simulated failure that applies to `path`: its error and offset.
std::optional<std::pair<int, std::uint64_t>> SimulatedFailureOf(bool write, const std::string& path);

}  // namespace orv
