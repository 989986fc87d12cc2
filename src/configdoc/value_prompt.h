#pragma once
// Asking for one value within a range, when a stored value left the range
// it must keep. The window layer installs the prompt dialog; tests install
// scripted answers.

#include <functional>
#include <string>
#include <string_view>

struct ValuePromptRequest {
  std::string message;        // 8-bit text
  float minimum = 0.0f;
  float maximum = 0.0f;
  float step = 1.0f;
  std::string displayFormat;  // printf format for one value, with its unit
  std::string editFormat;
};

// Runs the value prompt and returns the value it closed with (always inside
// minimum..maximum). Returns the previous hook; an empty hook restores the
// default, which answers the minimum (the value the prompt starts with).
using ValuePromptHook = std::function<float(const ValuePromptRequest&)>;
ValuePromptHook SetValuePromptHook(ValuePromptHook hook);

// Runs the value prompt with these settings and returns its value.
float PromptForValue(std::string_view message, float minimum, float maximum, float step,
                     std::string_view displayFormat, std::string_view editFormat);

// `value` when minimum <= value <= maximum (changed cleared); otherwise asks
// "The value for <name> is outside the allowable range of <min> to <max>."
// and returns the answer with changed set.
float PromptValueInRange(std::string_view name, float value, float minimum, float maximum, float step,
                         std::string_view displayFormat, std::string_view editFormat, bool& changed);
