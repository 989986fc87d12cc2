#pragma once
// Inputs as real files: each input is written to a file in memory-backed
// storage (a folder of its own under /dev/shm, else under the temporary
// folder), so that a target reads it through the program's own file layer
// as the program reads a file the user picked. The folder goes at exit.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvfuzz {

class MemoryFolder {
 public:
  explicit MemoryFolder(const char* prefix) {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    m_path = tmpl;
  }
  ~MemoryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

  // The file `name` holds exactly `bytes` now; its path.
  std::string Write(const std::string& name, const void* data, std::size_t size) const {
    const std::string path = File(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    const char* p = static_cast<const char*>(data);
    for (std::size_t left = size; left > 0;) {
      const ssize_t n = ::write(fd, p, left);
      if (n <= 0) std::abort();
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
  }

 private:
  std::string m_path;
};

}  // namespace orvfuzz
