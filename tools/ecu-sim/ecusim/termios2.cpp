// Kept apart: the kernel's termios2 header clashes with the C library's termios.h.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "ecusim/pty.h"

namespace ecusim {

namespace {

// The B constants are bit codes, not rates, so they need a table. A code missing from it gives 0,
// the same as B0.
uint32_t BaudOfCode(unsigned code) {
  static const struct { unsigned code; uint32_t baud; } kTable[] = {
      {B0, 0}, {B50, 50}, {B75, 75}, {B110, 110}, {B134, 134}, {B150, 150}, {B200, 200},
      {B300, 300}, {B600, 600}, {B1200, 1200}, {B1800, 1800}, {B2400, 2400}, {B4800, 4800},
      {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
      {B230400, 230400}, {B460800, 460800}, {B500000, 500000}, {B576000, 576000},
      {B921600, 921600}, {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000},
      {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000},
      {B4000000, 4000000},
  };
  for (const auto& e : kTable)
    if (e.code == code) return e.baud;
  return 0;
}

}  // namespace

// Returns false and leaves *out untouched when the ioctl fails, for example because fd is not a
// terminal.
bool ReadLineSettings(int fd, LineSettings* out) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  // BOTHER marks a rate without a code of its own; the kernel then gives the number itself in
  // c_ospeed.
  const unsigned code = t.c_cflag & CBAUD;
  out->baud = code == BOTHER ? t.c_ospeed : BaudOfCode(code);
  switch (t.c_cflag & CSIZE) {
    case CS5: out->dataBits = 5; break;
    case CS6: out->dataBits = 6; break;
    case CS7: out->dataBits = 7; break;
    default: out->dataBits = 8; break;
  }
  // PARODD only chooses the kind of parity; without PARENB the line has none, whatever PARODD
  // says.
  out->parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
  out->stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  out->rtscts = (t.c_cflag & CRTSCTS) != 0;
  return true;
}

}  // namespace ecusim
