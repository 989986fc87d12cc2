#pragma once
// Files no reader may trust: every form a file the user picks can take,
// made from a good file of the reader's format. A reader's test runs its
// reader over each form and says what must come of it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "support/temp_documents.h"

namespace orvtest {

enum class Hostile {
  Truncated,    // the good file cut short
  Zeroed,       // as long as the good file, all zeros
  Random,       // as long as the good file, random bytes
  HugeHeader,   // the good file with its size and count fields at their largest
  Fifo,         // a named pipe nobody writes to
  Folder,       // a folder of that name
  Empty,        // no bytes
  NonUtf8Name,  // the good file under a name that is not UTF-8
  Sparse4GiB,   // 4 GiB of zeros (sparse: no disk used)
  DevZeroLink,  // a symbolic link to /dev/zero
};

inline constexpr Hostile kHostileForms[] = {Hostile::Truncated,  Hostile::Zeroed, Hostile::Random, Hostile::HugeHeader,
                                            Hostile::Fifo,       Hostile::Folder, Hostile::Empty,  Hostile::NonUtf8Name,
                                            Hostile::Sparse4GiB, Hostile::DevZeroLink};

inline const char* HostileName(Hostile form) {
  switch (form) {
    case Hostile::Truncated: return "truncated";
    case Hostile::Zeroed: return "zeroed";
    case Hostile::Random: return "random";
    case Hostile::HugeHeader: return "huge header values";
    case Hostile::Fifo: return "FIFO";
    case Hostile::Folder: return "folder";
    case Hostile::Empty: return "empty";
    case Hostile::NonUtf8Name: return "non-UTF-8 name";
    case Hostile::Sparse4GiB: return "4 GiB sparse";
    case Hostile::DevZeroLink: return "link to /dev/zero";
  }
  return "?";
}

struct HostileSpec {
  std::string good;                                  // a file the reader accepts
  std::function<void(std::string&)> hugeHeader;      // turns it into the huge-header form
  std::size_t truncateTo = std::string::npos;        // the cut (default: half of it)
};

inline bool WriteHostileBytes(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// Makes `form` of the file `name` in `folder` (a plain name; the
// non-UTF-8 form puts bytes 0xFF 0xFE before it). Returns its path, or an
// empty string when the form could not be made.
inline std::string MakeHostileFile(const std::string& folder, Hostile form, const std::string& name,
                                   const HostileSpec& spec) {
  std::string path = folder + "/" + name;
  switch (form) {
    case Hostile::Truncated: {
      const std::size_t cut = spec.truncateTo == std::string::npos ? spec.good.size() / 2 : spec.truncateTo;
      return WriteHostileBytes(path, spec.good.substr(0, cut)) ? path : std::string();
    }
    case Hostile::Zeroed: return WriteHostileBytes(path, std::string(spec.good.size(), '\0')) ? path : std::string();
    case Hostile::Random: {
      std::mt19937 rng(73);
      std::string bytes(spec.good.size(), '\0');
      for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
      return WriteHostileBytes(path, bytes) ? path : std::string();
    }
    case Hostile::HugeHeader: {
      std::string bytes = spec.good;
      if (spec.hugeHeader) spec.hugeHeader(bytes);
      return WriteHostileBytes(path, bytes) ? path : std::string();
    }
    case Hostile::Fifo: return ::mkfifo(path.c_str(), 0644) == 0 ? path : std::string();
    case Hostile::Folder: return ::mkdir(path.c_str(), 0755) == 0 ? path : std::string();
    case Hostile::Empty: return WriteHostileBytes(path, {}) ? path : std::string();
    case Hostile::NonUtf8Name:
      path = folder + "/\xff\xfe" + name;
      return WriteHostileBytes(path, spec.good) ? path : std::string();
    case Hostile::Sparse4GiB: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return {};
      const bool ok = ::ftruncate(fd, off_t{1} << 32) == 0;
      ::close(fd);
      return ok ? path : std::string();
    }
    case Hostile::DevZeroLink: return ::symlink("/dev/zero", path.c_str()) == 0 ? path : std::string();
  }
  return {};
}

}  // namespace orvtest
