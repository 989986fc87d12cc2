// A pseudo-terminal pair: the simulated ECU holds the master end, the program
// opens the slave's device path as its serial port.
#pragma once

#include <string>

#include "ecusim/ecumodel.h"

namespace ecusim {

class Pty {
 public:
  Pty() = default;
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Opens a new pair; the slave starts raw at 38400 baud without flow control.
  bool Open(std::string* error);
  void Close();
  int MasterFd() const { return master_; }
  const std::string& SlavePath() const { return path_; }
  // The line settings the program's end has now.
  LineSettings Line() const;

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the pair survives the program closing its end
  std::string path_;
};

// Reads the line settings of a terminal, custom baud rates included.
bool ReadLineSettings(int fd, LineSettings* out);

}  // namespace ecusim
