#pragma once
// Locale-free number parsing and printing. Qt sets LC_NUMERIC from the
// environment when the application starts, so nothing here may go through
// the C library's locale-dependent conversions.

#include <cstdarg>
#include <string>
#include <string_view>

namespace orv {

// Like atoi: leading blanks, an optional sign, decimal digits; stops at the
// first other character. Text that does not start a decimal number reads as 0;
// values beyond the int range are clamped.
int ParseInt(std::string_view text);
long long ParseInt64(std::string_view text);

// Like strtod on a decimal number in the C locale: leading blanks, sign,
// digits, point, exponent; trailing text ignored. "nan", "inf" and
// hexadecimal text are not numbers and read as 0.
double ParseDouble(std::string_view text);
// The same, telling whether a number was found at all.
bool TryParseDouble(std::string_view text, double& out);

// printf in the C locale, whatever the process locale is.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCv(const char* format, va_list args);

// One value through a printf format holding one double conversion ("%.0f%%",
// "%.1f PSIA"): a value that rounds to zero is shown as zero, never "-0".
std::string FormatNumber(const char* format, double value);

}  // namespace orv
