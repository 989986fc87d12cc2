#pragma once
// Values the tuner types into a grid cell or drags on a graph. The text is
// read without the locale; "nan", "inf", hexadecimal and text without a
// number read as 0. Every value then goes through one clamp that never
// answers a non-finite number and accepts its bounds in either order (a
// boost-target range from a falling MAP calibration comes reversed).

#include <string_view>

namespace typedvalue {

// The number at the start of `text`; 0 when there is none. A number too
// large for a double reads as plus or minus infinity (the clamp bounds it).
double Read(std::string_view text);

// `value` held within [lo, hi] (or [hi, lo] when reversed). A bound that is
// not a finite number leaves that side open; a value that is not a number
// becomes the lower finite bound, or 0 when there is none. Never NaN or
// infinite.
double Clamp(double value, double lo, double hi);
float ClampF(double value, double lo, double hi);

// Read, then Clamp.
float ReadClamped(std::string_view text, double lo, double hi);

}  // namespace typedvalue
