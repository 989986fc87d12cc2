#pragma once
// Names from outside the program, made safe to show (a companion of text.h).

#include <string>
#include <string_view>

namespace orv {

// A name read from outside (the ECU, a Global Folder, a log file) as it may be
// shown or put into a message, a list row or a file name: every control
// character becomes '?' (bytes below 0x20, 0x7F, and the five bytes with no
// Windows-1252 character, which show as control codes). The stored bytes are
// never changed through it; compare and write the original.
std::string SafeName(std::string_view bytes);

}  // namespace orv
