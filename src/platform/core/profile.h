#pragma once
// Preferences file access with the behaviour of the Windows profile functions:
// sections and keys match without regard to case, the first match wins, a
// missing file, section or key gives the default, values are trimmed and one
// pair of surrounding quotes is dropped, CRLF and LF files read alike, and a
// write changes only its own line, keeping the rest of the file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// `bufferSize` mimics the caller's buffer: at most bufferSize-1 characters
// come back (0 = no limit).
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path,
                                    std::size_t bufferSize = 0);

// A missing or empty value gives the default; otherwise the value is read as
// a decimal integer (text that is not a number reads as 0).
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);

// Writes key=value into the section, creating the file and the section when
// missing. The file is replaced atomically; false when it cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);

// The same rules on text already in memory: the value of a key (nothing when
// absent) and the text with one key set.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key);
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

}  // namespace orv
