#pragma once
// The ECU-internal values an input of style INTERNAL can stand for. The id
// is what such an input stores in its preset word; the row gives the range
// that bounds the input's limits, its value format and its unit text
// (8-bit; the degree sign is byte 0xB0). The table is fixed and in
// ascending id order.

#include <cstdint>
#include <span>

struct InternalParameter {
  std::int32_t id;
  const char* name;
  float minimum;
  float maximum;
  const char* format;  // "%.0f" .. "%.3f"
  const char* units;   // at most 5 characters, possibly empty
};

class InternalParameterTable {
 public:
  static constexpr std::size_t kRowCount = 102;

  // Every row in table order.
  static std::span<const InternalParameter> Rows();
  // The row of `id`, or null when no row has it.
  static const InternalParameter* Find(std::int32_t id);
  // The row of `id`; the first row when no row has it.
  static const InternalParameter& Lookup(std::int32_t id);
};
