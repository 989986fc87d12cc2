#pragma once
// 8-bit text as the program stores it (Windows-1252 bytes) and its Unicode
// forms for display, file names and UTF-16 fields.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Windows-1252 bytes -> Unicode. Bytes without a character (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control code of the same value, as Windows does.
QString FromAnsi(std::string_view bytes);
// Unicode -> Windows-1252 bytes; characters with no byte become '?'.
std::string ToAnsi(const QString& text);

char16_t AnsiToUtf16(unsigned char byte);
// One UTF-16 unit -> its Windows-1252 byte, or '?' when it has none.
unsigned char Utf16ToAnsi(char16_t unit);

// A fixed-size text field of a record: stops at the first zero, never reads
// past `size` (a field with no terminating zero is cut at its size).
std::string ReadFixedString(const void* field, std::size_t size);
// Stores text into a fixed-size field: cut to size-1 bytes, zero-terminated,
// the rest of the field zeroed.
void WriteFixedString(void* field, std::size_t size, std::string_view text);

// Windows-1252 text into a UTF-16 field of `count` units (closing zero
// included); longer text is cut to fit.
void AnsiToWideField(std::string_view text, char16_t* field, std::size_t count);
// A UTF-16 field (bounded by `count`) back to Windows-1252 bytes.
std::string WideFieldToAnsi(const char16_t* field, std::size_t count);

// A file name or path held as Windows-1252 bytes, as the file system wants it.
std::string AnsiToFileName(std::string_view bytes);
std::string FileNameToAnsi(std::string_view utf8);

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);

}  // namespace orv
