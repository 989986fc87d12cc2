#include "platform/core/numbers.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

namespace orv {
namespace {

std::string_view SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '\v' || s[i] == '\f')) ++i;
  return s.substr(i);
}

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

long long ParseInt64(std::string_view text) {
  std::string_view s = SkipBlanks(text);
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  unsigned long long v = 0;
  bool overflow = false;
  std::size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v > (ULLONG_MAX - 9) / 10) overflow = true;
    else v = v * 10 + static_cast<unsigned>(s[i] - '0');
  }
  if (overflow || v > static_cast<unsigned long long>(LLONG_MAX)) return neg ? LLONG_MIN : LLONG_MAX;
  return neg ? -static_cast<long long>(v) : static_cast<long long>(v);
}

int ParseInt(std::string_view text) {
  long long v = ParseInt64(text);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool TryParseDouble(std::string_view text, double& out) {
  out = 0.0;
  std::string_view s = SkipBlanks(text);
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // Only decimal digits or a point followed by one may start a number; this
  // keeps "nan", "inf" and "0x.." (read as 0 followed by text) out.
  if (s.empty()) return false;
  if (!(std::isdigit(static_cast<unsigned char>(s[0])) ||
        (s[0] == '.' && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1])))))
    return false;
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return true;  // hex text: 0
  double v = 0.0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars leaves v untouched on range errors and does not say which
    // way the number left the range (a long run of zeros can make either
    // side of the exponent decide it): the C library reads the same text,
    // in the C locale, to infinity or to the nearest value toward zero.
    const std::string number(s.data(), res.ptr);
    v = strtod_l(number.c_str(), nullptr, CLocale());
  } else if (res.ec != std::errc()) {
    return false;
  }
  // An overflow reads as infinity with the number's own sign.
  out = neg ? -v : v;
  return true;
}

double ParseDouble(std::string_view text) {
  double v;
  TryParseDouble(text, v);
  return v;
}

std::string FormatCv(const char* format, va_list args) {
  locale_t old = uselocale(CLocale());
  va_list copy;
  va_copy(copy, args);
  char buf[256];
  int n = std::vsnprintf(buf, sizeof buf, format, copy);
  va_end(copy);
  std::string out;
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) {
    out.assign(buf, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    out.assign(big.data(), static_cast<std::size_t>(n));
  }
  uselocale(old);
  return out;
}

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatCv(format, args);
  va_end(args);
  return s;
}

std::string FormatNumber(const char* format, double value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::string text = FormatC(format, value);
  // A small negative value (or -0) that the format rounds away shows the
  // text of zero, without the sign.
  if (std::signbit(value) && value > -1.0 && text == FormatC(format, -0.0)) text = FormatC(format, 0.0);
#pragma GCC diagnostic pop
  return text;
}

}  // namespace orv
