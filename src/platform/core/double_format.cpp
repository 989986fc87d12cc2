/*
 * Scans a printf format once from left to right and accepts it only when exactly one plain double
 * conversion sits in the literal text. The fallback and the decimal count both rest on that scan.
 */
#include "platform/core/double_format.h"

#include <cstring>

namespace orv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Width and precision take at most two digits: enough for every field in
// the program, and no width that printf could not represent.
constexpr int kMaxDigits = 2;

}  // namespace

bool IsDoubleFormat(std::string_view format, int* precision) {
  int conversions = 0;
  int foundPrecision = -1;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A NUL inside the view would end the C string there, so printf would see less than was
    // checked.
    if (c == '\0') return false;
    if (c != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;  // "%%"
    while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr && format[i] != '\0') ++i;
    int digits = 0;
    while (i < format.size() && IsDigit(format[i])) {
      ++i;
      if (++digits > kMaxDigits) return false;
    }
    // "%f" leaves -1, "%.f" gives 0, and "%.12f" goes from 1 to 1 * 10 + 2 = 12.
    int prec = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      prec = 0;
      digits = 0;
      while (i < format.size() && IsDigit(format[i])) {
        prec = prec * 10 + (format[i] - '0');
        ++i;
        if (++digits > kMaxDigits) return false;
      }
    }
    if (i >= format.size()) return false;
    const char conv = format[i];
    // '*' and length modifiers end up here too: "%*f" would read an extra int and "%Lf" a long
    // double.
    if (conv != 'f' && conv != 'e' && conv != 'g') return false;
    if (++conversions > 1) return false;
    foundPrecision = prec;
  }
  if (conversions != 1) return false;
  if (precision) *precision = foundPrecision;
  return true;
}

std::string SafeDoubleFormat(std::string_view format) {
  if (IsDoubleFormat(format)) return std::string(format);
  return kFallbackDoubleFormat;
}

int FormatDecimalCount(std::string_view format) {
  int precision = -1;
  if (!IsDoubleFormat(format, &precision) || precision < 0) return 0;
  return precision;
}

}  // namespace orv
