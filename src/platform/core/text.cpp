/*
 * Converts text between Windows-1252 bytes, UTF-16 and UTF-8 file names, and moves it in and out
 * of fixed-size fields. The single-character conversions share one table for 0x80 to 0x9F, and the
 * string and wide-field functions are loops over them. File names pass through QString on their
 * way to or from UTF-8. Case handling covers ASCII letters only and does not depend on the locale.
 */
#include "platform/core/text.h"

#include "platform/core/safe_name.h"

#include <algorithm>
#include <cstring>

namespace orv {
namespace {

// 0x80..0x9F of Windows-1252; zero marks the five unassigned bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// An unassigned byte maps to the code of the same number, so each byte survives the trip to UTF-16
// and back: 0x80 becomes 0x20AC and returns as 0x80, 0x81 stays 0x81 both ways.
char16_t AnsiToUtf16(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    char16_t u = kHigh[byte - 0x80];
    return u ? u : char16_t(byte);
  }
  return char16_t(byte);
}

unsigned char Utf16ToAnsi(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == unit) return static_cast<unsigned char>(0x80 + i);
    // Accepts the codes AnsiToUtf16 gives for unassigned bytes; other units from 0x80 to 0x9F end
    // as '?'.
    if (kHigh[i] == 0 && unit == char16_t(0x80 + i)) return static_cast<unsigned char>(unit);
  }
  return '?';
}

QString FromAnsi(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) out.append(QChar(AnsiToUtf16(static_cast<unsigned char>(c))));
  return out;
}

std::string ToAnsi(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) out.push_back(static_cast<char>(Utf16ToAnsi(c.unicode())));
  return out;
}

std::string SafeName(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    const bool unassigned = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] == 0;
    if (b < 0x20 || b == 0x7F || unassigned) c = '?';
  }
  return out;
}

// A field filled to its end needs no terminator: without a zero byte all `size` bytes are taken.
std::string ReadFixedString(const void* field, std::size_t size) {
  const char* p = static_cast<const char*>(field);
  const void* zero = std::memchr(p, 0, size);
  std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : size;
  return std::string(p, n);
}

void WriteFixedString(void* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  char* p = static_cast<char*>(field);
  // One byte is held back for the terminator: "abcd" in a field of 4 is stored as "abc" and a
  // zero. The whole field is cleared first, so no bytes of a longer earlier text remain.
  std::size_t n = std::min(text.size(), size - 1);
  std::memset(p, 0, size);
  if (n) std::memcpy(p, text.data(), n);
}

// `count` is in 16-bit units, not bytes; the last unit is always zero and so is the unused rest.
void AnsiToWideField(std::string_view text, char16_t* field, std::size_t count) {
  if (count == 0) return;
  std::size_t n = std::min(text.size(), count - 1);
  for (std::size_t i = 0; i < count; ++i)
    field[i] = i < n ? AnsiToUtf16(static_cast<unsigned char>(text[i])) : char16_t(0);
}

std::string WideFieldToAnsi(const char16_t* field, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && field[i]; ++i) out.push_back(static_cast<char>(Utf16ToAnsi(field[i])));
  return out;
}

std::string AnsiToFileName(std::string_view bytes) {
  QByteArray utf8 = FromAnsi(bytes).toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Characters outside Windows-1252 turn into '?', so the result may not lead back to the same file.
std::string FileNameToAnsi(std::string_view utf8) {
  return ToAnsi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// Bytes from 0x80 up must match exactly: 0xC4 and 0xE4, an accented capital and its small letter,
// count as different.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace orv
