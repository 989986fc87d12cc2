#include "platform/core/paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
  std::ifstream in(config + "/user-dirs.dirs");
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

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
  return WriteFilesAtomic({FileToWrite{path, data}}, error);
}

bool IsAtomicWriteTemp(std::string_view name) {
  const std::size_t suffix = std::char_traits<char>::length(kTempSuffix) + 6;
  if (name.size() <= suffix || name.substr(name.size() - suffix, suffix - 6) != kTempSuffix) return false;
  for (char c : name.substr(name.size() - 6))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::size_t RemoveAtomicWriteTemps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> leftovers;
  while (dirent* e = ::readdir(dir))
    if (IsAtomicWriteTemp(e->d_name)) leftovers.emplace_back(e->d_name);
  ::closedir(dir);
  std::size_t removed = 0;
  for (const std::string& name : leftovers) {
    const std::string path = JoinPath(folder, name);
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

bool WriteFilesAtomic(const std::vector<FileToWrite>& files, std::string* error, std::size_t* failed) {
  struct Temp {
    std::string path;
    int fd = -1;
  };
  std::vector<Temp> temps;
  temps.reserve(files.size());
  auto cleanUp = [&] {
    for (Temp& t : temps) {
      if (t.fd >= 0) ::close(t.fd);
      ::unlink(t.path.c_str());
    }
  };
  auto fail = [&](std::size_t index, const std::string& what) {
    int saved = errno;
    cleanUp();
    if (failed) *failed = index;
    if (error) *error = what + ": " + std::strerror(saved);
    return false;
  };
  // Write every file beside its target, keeping each open until it is flushed.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    if (DirectoryExists(path)) {
      errno = EISDIR;
      return fail(i, "cannot replace " + path);
    }
    Temp t{path + kTempSuffix + "XXXXXX"};
    t.fd = ::mkstemp(t.path.data());
    if (t.fd < 0) return fail(i, "cannot create a file beside " + path);
    temps.push_back(t);
    const char* p = files[i].data.data();
    std::size_t left = files[i].data.size();
    while (left > 0) {
      ssize_t n = ::write(temps.back().fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(i, "cannot write " + path);
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    struct stat st{};
    mode_t mode = 0666;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(temps.back().fd, mode);
  }
  // Flushed together: the file system commits them in as few steps as it can.
  for (std::size_t i = 0; i < temps.size(); ++i) {
    int fd = temps[i].fd;
    temps[i].fd = -1;
    if (::fsync(fd) != 0) {
      ::close(fd);
      return fail(i, "cannot write " + files[i].path);
    }
    if (::close(fd) != 0) return fail(i, "cannot write " + files[i].path);
  }
  for (std::size_t i = 0; i < temps.size(); ++i) {
    if (::rename(temps[i].path.c_str(), files[i].path.c_str()) != 0) {
      // Only files after this one are left to clean up.
      temps.erase(temps.begin(), temps.begin() + static_cast<std::ptrdiff_t>(i));
      return fail(i, "cannot replace " + files[i].path);
    }
  }
  return true;
}

}  // namespace orv
