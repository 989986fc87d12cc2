#pragma once
// File system checks as an unprivileged user for the life of the object, so
// that a permission test means the same when the tests run as root (as CI
// does). Folders named at construction are handed to that user with all they
// hold, so the permission bits the test sets on them are the ones that
// decide; they go back to their owner at the end.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orvtest {

class AsUnprivilegedUser {
 public:
  static constexpr uid_t kUser = 65534;
  explicit AsUnprivilegedUser(std::vector<std::string> owned = {}) {
    if (::geteuid() != 0) return;
    for (const std::string& path : owned) Own(path, kUser, kUser);
    m_owned = std::move(owned);
    m_previous = ::setfsuid(kUser);
    ::setfsgid(kUser);
  }
  ~AsUnprivilegedUser() {
    if (m_previous < 0) return;
    ::setfsuid(static_cast<uid_t>(m_previous));
    ::setfsgid(::getegid());
    for (const std::string& path : m_owned) Own(path, ::geteuid(), ::getegid());
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

 private:
  static void Own(const std::string& path, uid_t uid, gid_t gid) {
    std::error_code ec;
    if (::lchown(path.c_str(), uid, gid) != 0) return;
    if (!std::filesystem::is_directory(path, ec)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      (void)::lchown(it->path().c_str(), uid, gid);
  }
  int m_previous = -1;
  std::vector<std::string> m_owned;
};

}  // namespace orvtest
