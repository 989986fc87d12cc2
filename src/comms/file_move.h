#pragma once
// Moving a finished file to where the user wants it.

#include <string>

namespace orv {

// Moves `from` to `to`, replacing a file there. Across file systems the bytes
// are copied to a temporary file beside `to`, renamed over it, and `from` is
// removed. False when nothing moved (`from` is then untouched). `copy` forces
// the copying way (tests).
bool MoveFileReplacing(const std::string& from, const std::string& to, bool copy = false);

}  // namespace orv
