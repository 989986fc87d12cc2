/*
 * Creates a pseudo-terminal pair and prepares its slave end as a raw serial line. Open drops any
 * earlier pair first, and a failure at any step closes whatever was opened.
 */
#include "ecusim/pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace ecusim {

Pty::~Pty() { Close(); }

bool Pty::Open(std::string* error) {
  Close();
  // The message is built before Close, since close() may change errno.
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    Close();
    return false;
  };
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) return fail("posix_openpt");
  if (::grantpt(master_) != 0) return fail("grantpt");
  if (::unlockpt(master_) != 0) return fail("unlockpt");
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
  path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave_ < 0) return fail("open slave");
  termios t{};
  if (::tcgetattr(slave_, &t) != 0) return fail("tcgetattr");
  ::cfmakeraw(&t);
  t.c_cflag &= ~tcflag_t(CRTSCTS | CSTOPB);
  ::cfsetispeed(&t, B38400);
  ::cfsetospeed(&t, B38400);
  if (::tcsetattr(slave_, TCSANOW, &t) != 0) return fail("tcsetattr");
  return true;
}

void Pty::Close() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // Marks both ends as closed, so a second Close, such as the destructor's, does nothing.
  slave_ = master_ = -1;
}

LineSettings Pty::Line() const {
  LineSettings l;
  // With no pair open, the default settings are returned.
  if (slave_ >= 0) ReadLineSettings(slave_, &l);
  return l;
}

}  // namespace ecusim
