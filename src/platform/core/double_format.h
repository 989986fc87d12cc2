#pragma once
// printf formats for one double, as the numeric edit and every caller that
// passes formats (units and input formats that may come from files) use them.
// A format is accepted only as literal text with exactly one floating
// conversion, %[flags][width][.precision]f|e|g, and "%%" escapes; anything
// else would let the text decide what printf reads, so it falls back to
// "%.1f".

#include <string>
#include <string_view>

namespace orv {

inline constexpr const char* kFallbackDoubleFormat = "%.1f";

// True when `format` is safe to give printf with one double. `precision`
// (optional) receives the conversion's precision, -1 when it names none.
bool IsDoubleFormat(std::string_view format, int* precision = nullptr);

// `format` when it is safe, else the fallback "%.1f".
std::string SafeDoubleFormat(std::string_view format);

// Digits after the point that a format prints: its precision, 0 when it
// names none or is not a safe format.
int FormatDecimalCount(std::string_view format);

}  // namespace orv
