/*
 * Opens regular files and reads them through one descriptor, turning each failure into a
 * ReadStatus. Open judges the descriptor it holds, ReadAt loops over pread, and Read adds a moving
 * position on top. ReadFileBytes and ReadFileStart use these to fill a string, sized one byte past
 * the expected end where the limit leaves room, so that growth shows. Simulated failures sit in
 * process-wide slots behind one mutex; Open copies a matching one into the object, so later reads
 * take no lock.
 */
#include "platform/core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "platform/core/numbers.h"

namespace orv {

namespace {

// Reads of whole files go in pieces of this size (progress is told after each).
constexpr std::size_t kPiece = std::size_t(4) << 20;

// Failures the tests simulate, for reads and for writes.
struct SimulatedFailure {
  std::string suffix;
  int error = 0;
  std::uint64_t offset = 0;
};

std::mutex& SimulationLock() {
  static std::mutex lock;
  return lock;
}

// Slot 0 is for reads, slot 1 for writes. The reference points into shared state, so callers hold
// SimulationLock while they use it.
SimulatedFailure& Simulation(bool write) {
  static SimulatedFailure failures[2];
  return failures[write ? 1 : 0];
}

void Simulate(bool write, const std::string& pathSuffix, int error, std::uint64_t offset) {
  std::lock_guard<std::mutex> lock(SimulationLock());
  Simulation(write) = {pathSuffix, error, offset};
}

// "4,294,967,296"
std::string Grouped(std::uint64_t n) {
  std::string digits = FormatC("%llu", static_cast<unsigned long long>(n));
  // Works from the right so that positions still to come do not shift: ten digits get commas at 7,
  // 4 and 1, giving "4,294,967,296".
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, ',');
  return digits;
}

}  // namespace

std::string ReadStatus::Reason() const {
  switch (fault) {
    case ReadFault::None: return {};
    case ReadFault::Missing: return "It does not exist.";
    case ReadFault::Denied: return "It may not be read (no permission).";
    case ReadFault::Folder: return "It is a folder, not a file.";
    case ReadFault::NotRegular: return "It is not a regular file.";
    case ReadFault::TooLarge:
      return FormatC("It is too large: it holds %s bytes, and at most %s can be read.", Grouped(size).c_str(),
                     Grouped(limit).c_str());
    case ReadFault::ReadError:
      // With no error number, strerror(0) would describe a success, so EIO stands in.
      return FormatC("It could not be read: %s.", std::strerror(error ? error : EIO));
    case ReadFault::NoMemory: return "There is not enough memory to read it.";
    case ReadFault::Cancelled: return "Reading it was cancelled.";
  }
  return {};
}

InputFile::~InputFile() { Close(); }

// The source's descriptor becomes -1, so its destructor does not close the file this object now
// owns.
InputFile::InputFile(InputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_size(other.m_size),
      m_position(other.m_position),
      m_failAt(other.m_failAt),
      m_failError(other.m_failError) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten unclosed.
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_size = other.m_size;
    m_position = other.m_position;
    m_failAt = other.m_failAt;
    m_failError = other.m_failError;
  }
  return *this;
}

void InputFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_size = 0;
  m_position = 0;
  m_failAt = kAnySize;
  m_failError = 0;
}

ReadStatus InputFile::Open(const std::string& path, std::uint64_t maxSize) {
  // Any earlier file goes first, and m_fd is set only after every check, so a failed Open leaves
  // the object closed.
  Close();
  // Without waiting: a FIFO with no writer would hold the open (and the
  // window) for ever. What is opened is checked before anything is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    switch (e) {
      case ENOENT:
      case ENOTDIR: return ReadStatus::Failed(ReadFault::Missing, e);
      case EACCES:
      case EPERM: return ReadStatus::Failed(ReadFault::Denied, e);
      case ENXIO:  // a socket
      case ENODEV: return ReadStatus::Failed(ReadFault::NotRegular, e);
      case ENOMEM: return ReadStatus::Failed(ReadFault::NoMemory, e);
      default: return ReadStatus::Failed(ReadFault::ReadError, e);
    }
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    // Saved before close, which may change errno.
    const int e = errno;
    ::close(fd);
    return ReadStatus::Failed(ReadFault::ReadError, e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadStatus::Failed(S_ISDIR(st.st_mode) ? ReadFault::Folder : ReadFault::NotRegular);
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // A file of exactly maxSize bytes is accepted.
  if (size > maxSize) {
    ::close(fd);
    return {ReadFault::TooLarge, 0, size, maxSize};
  }
  // Reads of a regular file never wait anyway; the flag goes so that the
  // descriptor behaves as an ordinary one wherever it is handed.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  m_fd = fd;
  m_size = size;
  m_position = 0;
  if (const auto sim = SimulatedFailureOf(false, path)) {
    m_failError = sim->first;
    m_failAt = sim->second;
  }
  return {};
}

ReadStatus InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t size, std::size_t& got) const {
  got = 0;
  if (m_fd < 0) return ReadStatus::Failed(ReadFault::ReadError, EBADF);
  auto* p = static_cast<char*>(data);
  // pread may return fewer bytes than asked, so the loop goes on until the buffer is full, the
  // file ends or a read fails. Bytes already read stay counted in got even on failure.
  while (got < size) {
    const std::uint64_t at = offset + got;
    std::size_t want = size - got;
    if (m_failAt != kAnySize) {
      if (at >= m_failAt) return ReadStatus::Failed(ReadFault::ReadError, m_failError);
      // Stops the read just before the simulated fault: with m_failAt 100, a read of 50 at 90 gets
      // 10 bytes, and the next round fails at 100.
      want = static_cast<std::size_t>(std::min<std::uint64_t>(want, m_failAt - at));
    }
    const ssize_t n = ::pread(m_fd, p + got, want, static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadStatus::Failed(ReadFault::ReadError, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return {};
}

ReadStatus InputFile::Read(void* data, std::size_t size, std::size_t& got) {
  const ReadStatus status = ReadAt(m_position, data, size, got);
  // Moves on after a failure too, by the bytes that did arrive.
  m_position += got;
  return status;
}

ReadStatus ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxSize,
                         const ReadProgress& progress) {
  out.clear();
  InputFile file;
  if (ReadStatus s = file.Open(path, maxSize); !s) return s;
  // Sized by the file, one byte more to see a file that grew meanwhile.
  const std::uint64_t expected = file.Size();
  // Adding one to kAnySize would wrap to 0 and leave no room at all.
  const std::uint64_t cap = maxSize == InputFile::kAnySize ? maxSize : maxSize + 1;
  try {
    // A 10-byte file gets an 11-byte buffer; reading 10 of the 11 shows the end without another
    // call.
    out.resize(static_cast<std::size_t>(std::min(expected + 1, cap)));
  } catch (const std::bad_alloc&) {
    out = std::string();
    return ReadStatus::Failed(ReadFault::NoMemory);
  } catch (const std::length_error&) {
    out = std::string();
    return ReadStatus::Failed(ReadFault::NoMemory);
  }
  std::size_t total = 0;
  for (;;) {
    if (total == out.size()) {
      // The file grew: read on in pieces, up to one byte past the limit.
      if (total >= cap) break;
      try {
        out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(total + kPiece, cap)));
      } catch (const std::exception&) {
        out = std::string();
        return ReadStatus::Failed(ReadFault::NoMemory);
      }
    }
    std::size_t got = 0;
    const std::size_t want = std::min(kPiece, out.size() - total);
    if (ReadStatus s = file.Read(out.data() + total, want, got); !s) {
      out = std::string();
      return s;
    }
    total += got;
    // Bytes gained by growth are capped, so the callback never sees done above total.
    if (got > 0 && progress && !progress(std::min<std::uint64_t>(total, expected), expected)) {
      out = std::string();
      return ReadStatus::Failed(ReadFault::Cancelled);
    }
    // Failures have returned above, so a short count can only mean the end of the file.
    if (got < want) break;  // the end of the file
  }
  // Reached only when growth filled the extra byte. The size reported is what was read, not the
  // file's full length.
  if (total > maxSize) {
    out = std::string();
    return {ReadFault::TooLarge, 0, total, maxSize};
  }
  out.resize(total);
  return {};
}

ReadStatus ReadFileStart(const std::string& path, std::size_t limit, std::string& out) {
  out.clear();
  InputFile file;
  if (ReadStatus s = file.Open(path); !s) return s;
  // The extra byte tells a file that ended from one that grew; a longer file is simply cut at the
  // limit.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(limit, file.Size() + 1));
  std::size_t total = 0;
  try {
    out.resize(want);
    // A file that grew since it was opened is read on up to the limit.
    for (;;) {
      std::size_t got = 0;
      if (ReadStatus s = file.Read(out.data() + total, out.size() - total, got); !s) {
        out.clear();
        return s;
      }
      total += got;
      // A short read means the end. A full buffer below the limit means growth, so up to 4096 more
      // bytes are tried.
      if (total < out.size() || total >= limit) break;
      out.resize(std::min(limit, total + std::size_t{4096}));
    }
  } catch (const std::exception&) {
    out = std::string();
    return ReadStatus::Failed(ReadFault::NoMemory);
  }
  out.resize(total);
  return {};
}

void SimulateReadFailure(const std::string& pathSuffix, int error, std::uint64_t offset) {
  Simulate(false, pathSuffix, error, offset);
}

void SimulateWriteFailure(const std::string& pathSuffix, int error, std::uint64_t after) {
  Simulate(true, pathSuffix, error, after);
}

std::optional<std::pair<int, std::uint64_t>> SimulatedFailureOf(bool write, const std::string& path) {
  std::lock_guard<std::mutex> lock(SimulationLock());
  const SimulatedFailure& sim = Simulation(write);
  // The length check comes before the subtraction, which would wrap for a path shorter than the
  // suffix.
  if (sim.suffix.empty() || path.size() < sim.suffix.size() ||
      path.compare(path.size() - sim.suffix.size(), sim.suffix.size(), sim.suffix) != 0)
    return std::nullopt;
  // The pair is a copy made under the lock, so it stays valid when the slot is changed later.
  return std::make_pair(sim.error, sim.offset);
}

}  // namespace orv
