#include "platform/core/paths.h"

#include "platform/core/input_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

const char* const kProgramSubFolders[6] = {"Global Folders", "Individual Configuration Library",
                                           "Data Logs",      "Data Monitor Configs",
                                           "Data Log Configs", "Firmware"};

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  bool aSlash = out.back() == '/';
  bool bSlash = b.front() == '/';
  if (aSlash && bSlash) out.pop_back();
  else if (!aSlash && !bSlash) out.push_back('/');
  out.append(b);
  return out;
}

namespace {

// What the atomic writers put after a target's name for its temporary file
// (mkstemp then replaces six X).
constexpr const char* kTempSuffix = ".tmp-";

// The most the writer hands the system in one call: one call of hundreds of
// MB holds the whole of them dirty in memory at once, and the system then
// throttles it far below the pace of the same bytes in pieces.
constexpr std::size_t kWritePiece = std::size_t(1) << 20;
// Written bytes the disk is set to work on at a time.
constexpr std::size_t kWriteBehind = std::size_t(8) << 20;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string StripSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// XDG_DOCUMENTS_DIR="$HOME/Docs" from the user-dirs file, as xdg-user-dir reads it.
std::string FromUserDirsFile(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return {};
  std::string text;
  if (!ReadFileStart(config + "/user-dirs.dirs", std::size_t(1) << 16, text)) return {};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) continue;
    std::string v = line.substr(18);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (v.empty() || v.front() != '/') return {};
    return v;
  }
  return {};
}

}  // namespace

std::string GetUserDocumentsDir() {
  std::string v = Env("ORVANE_DOCUMENTS");
  if (!v.empty()) return StripSlash(v);
  v = Env("XDG_DOCUMENTS_DIR");
  if (!v.empty()) return StripSlash(v);
  std::string home = Env("HOME");
  v = FromUserDirsFile(home);
  if (!v.empty()) return StripSlash(v);
  if (!home.empty()) return JoinPath(home, "Documents");
  return {};
}

std::string GetDocumentsFolder() {
  std::string docs = GetUserDocumentsDir();
  if (docs.empty()) return {};
  return JoinPath(docs, "Orvane/ORVX V3/");
}

bool EnsureProgramFolders() {
  std::string root = GetDocumentsFolder();
  if (root.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  bool ok = DirectoryExists(root);
  for (const char* sub : kProgramSubFolders) {
    std::string p = JoinPath(root, sub);
    std::filesystem::create_directories(p, ec);
    ok = ok && DirectoryExists(p);
  }
  return ok;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& out) { return ReadFileBytes(path, out).Ok(); }

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
  return WriteFilesAtomic({FileToWrite{path, data}}, error);
}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Fail(const std::string& what) {
  const int saved = errno;
  m_failed = true;
  m_errno = saved;
  m_error = what + ": " + std::strerror(saved);
  return false;
}

bool AtomicFileWriter::Open(const std::string& path, std::size_t bufferBytes) {
  Abort();
  m_path = path;
  m_failed = false;
  m_nameTaken = false;
  m_errno = 0;
  m_error.clear();
  m_failCounted = 0;
  m_failAt = ~std::uint64_t{0};
  if (const auto sim = SimulatedFailureOf(true, path)) {
    m_failError = sim->first;
    m_failAt = sim->second;
  }
  if (DirectoryExists(path)) {
    errno = EISDIR;
    return Fail("cannot replace " + path);
  }
  m_temp = path + kTempSuffix + "XXXXXX";
  m_fd = ::mkstemp(m_temp.data());
  if (m_fd < 0) {
    m_temp.clear();
    return Fail("cannot create a file beside " + path);
  }
  // Held while it is written: a clean-up of left-over files passes it by.
  ::flock(m_fd, LOCK_EX | LOCK_NB);
  m_buffer.reserve(bufferBytes);
  m_written = m_started = m_waited = 0;
  return true;
}

bool AtomicFileWriter::WriteAll(const char* p, std::size_t left) {
  if (m_failAt != ~std::uint64_t{0} && m_failCounted + left > m_failAt) {
    errno = m_failError;
    return Fail("cannot write " + m_path);
  }
  m_failCounted += left;
  while (left > 0) {
    const ssize_t n = ::write(m_fd, p, std::min(left, kWritePiece));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot write " + m_path);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
    m_written += static_cast<std::size_t>(n);
    if (m_written - m_started >= kWriteBehind) WriteBehind(false);
  }
  return true;
}

void AtomicFileWriter::WriteBehind(bool all) {
  // Hints only: the fsync of Finish is what makes the file durable, and a
  // system that does not take them (an error here) writes it all then.
  const std::size_t to = all ? m_written : m_written / kWriteBehind * kWriteBehind;
  if (to > m_started) {
    ::sync_file_range(m_fd, static_cast<off_t>(m_started), static_cast<off_t>(to - m_started),
                      SYNC_FILE_RANGE_WRITE);
    // The piece before the one just started is waited for: the bytes in
    // memory stay a few MB, and the disk always has the next piece queued.
    if (m_started > m_waited) {
      ::sync_file_range(m_fd, static_cast<off_t>(m_waited), static_cast<off_t>(m_started - m_waited),
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
      m_waited = m_started;
    }
    m_started = to;
  }
}

bool AtomicFileWriter::Flush() {
  const bool ok = WriteAll(m_buffer.data(), m_buffer.size());
  m_buffer.clear();
  return ok;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (m_fd < 0 || m_failed) return false;
  const char* p = static_cast<const char*>(data);
  const std::size_t capacity = m_buffer.capacity();
  if (m_buffer.size() + size > capacity && !Flush()) return false;
  if (size >= capacity) return WriteAll(p, size);
  m_buffer.insert(m_buffer.end(), p, p + size);
  return true;
}

bool AtomicFileWriter::StartSync() {
  if (m_finished) return !m_failed;
  if (m_fd < 0 || m_failed || !Flush()) return false;
  WriteBehind(true);
  return true;
}

bool AtomicFileWriter::Finish() {
  if (m_finished) return !m_failed;
  if (m_fd < 0 || m_failed) return false;
  if (!Flush()) return false;
  struct stat st{};
  mode_t mode = 0666;
  if (::stat(m_path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(m_fd, mode);
  const int fd = m_fd;
  m_fd = -1;
  if (::fsync(fd) != 0) {
    ::close(fd);
    return Fail("cannot write " + m_path);
  }
  if (::close(fd) != 0) return Fail("cannot write " + m_path);
  m_finished = true;
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!Finish()) return false;
  if (::rename(m_temp.c_str(), m_path.c_str()) != 0) return Fail("cannot replace " + m_path);
  m_temp.clear();
  m_finished = false;
  return true;
}

bool AtomicFileWriter::CommitNew(const std::string& path) {
  m_nameTaken = false;
  if (!Finish()) return false;
  // Only a free name is taken: the rename refuses to replace, and where the
  // file system cannot refuse, a hard link can.
  if (::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) {
      m_nameTaken = true;
      return false;
    }
    if (errno != EINVAL && errno != ENOSYS) return Fail("cannot write " + path);
    if (::link(m_temp.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) {
        m_nameTaken = true;
        return false;
      }
      return Fail("cannot write " + path);
    }
    ::unlink(m_temp.c_str());
  }
  m_temp.clear();
  m_finished = false;
  return true;
}

void AtomicFileWriter::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
  m_finished = false;
  m_buffer.clear();
}

bool IsAtomicWriteTemp(std::string_view name) {
  const std::size_t suffix = std::char_traits<char>::length(kTempSuffix) + 6;
  if (name.size() <= suffix || name.substr(name.size() - suffix, suffix - 6) != kTempSuffix) return false;
  for (char c : name.substr(name.size() - 6))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::size_t RemoveAtomicWriteTemps(const std::string& folder, const std::vector<std::string>& targets) {
  if (targets.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const std::size_t suffix = std::char_traits<char>::length(kTempSuffix) + 6;
  std::vector<std::string> leftovers;
  while (dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (!IsAtomicWriteTemp(name)) continue;
    const std::string_view target = name.substr(0, name.size() - suffix);
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) leftovers.emplace_back(name);
  }
  ::closedir(dir);
  std::size_t removed = 0;
  for (const std::string& name : leftovers) {
    const std::string path = JoinPath(folder, name);
    // Opened without following a link; a file a writer still holds is its own.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool WriteFilesAtomic(const std::vector<FileToWrite>& files, std::string* error, std::size_t* failed) {
  // Every file is written and flushed beside its target before any rename.
  std::vector<std::unique_ptr<AtomicFileWriter>> writers;
  auto fail = [&](std::size_t index) {
    if (failed) *failed = index;
    if (error) *error = writers.empty() ? std::string() : writers.back()->Error();
    return false;  // the writers remove what they made
  };
  // All of them are handed to the disk before the first is waited for: the
  // disk then takes them together, and the flush of the first commits what
  // the file system holds of the others too, rather than one after another.
  for (std::size_t i = 0; i < files.size(); ++i) {
    writers.push_back(std::make_unique<AtomicFileWriter>());
    AtomicFileWriter& w = *writers.back();
    if (!w.Open(files[i].path) || !w.Write(files[i].data) || !w.StartSync()) return fail(i);
  }
  for (std::size_t i = 0; i < writers.size(); ++i) {
    if (!writers[i]->Finish()) {
      if (failed) *failed = i;
      if (error) *error = writers[i]->Error();
      return false;
    }
  }
  for (std::size_t i = 0; i < writers.size(); ++i) {
    if (!writers[i]->Commit()) {
      if (failed) *failed = i;
      if (error) *error = writers[i]->Error();
      return false;
    }
  }
  return true;
}

}  // namespace orv
