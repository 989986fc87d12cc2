// What a freshly started simulated ECU holds: the program's default images
// of a new Global Folder with a street tune written over them, so that a
// download shows a configuration a tuner would recognise.
#pragma once

#include <array>

#include "ecusim/ecumodel.h"

namespace ecusim {

// The pages in PageTable order (built once).
const std::array<Bytes, kPageCount>& TunedPages();

// The I/O the tune names and places, for tests that check them.
struct TunedIo {
  bool input;   // an input of the Inputs/Outputs page, else an output
  int index;    // 0..79 or 0..61
  const char* name;
  int style;    // IoStyle
  int pinRow;   // row of the pin table
  int preset;   // sensor preset of an input, 0 for none
};
const std::array<TunedIo, 6>& TunedIoItems();

}  // namespace ecusim
