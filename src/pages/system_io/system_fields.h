#pragma once
// The numeric fields of the System pages: each edit's float in the System
// image with its range, step and display format, looked up by control id.

#include <cstddef>
#include <string>

namespace system_io {

struct NumericField {
  int id;
  std::size_t offset;
  float min, max, step;
  const char* format;
};

template <std::size_t N>
constexpr const NumericField* FindField(const NumericField (&fields)[N], int id) {
  for (const NumericField& f : fields)
    if (f.id == id) return &f;
  return nullptr;
}

// The edit format with as many decimals as the step has.
inline std::string EditFormatFor(float step) { return step < 0.05f ? "%.2f" : step < 0.5f ? "%.1f" : "%.0f"; }

}  // namespace system_io
