// Any text into the formula evaluator, as an expression and as a stored
// formula with references: no crash, no read outside the text, no channel
// looked up outside 1-269, and a refused text leaves the result untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "logs/formula/formula_evaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double untouched = 12345.0;

  double result = untouched;
  if (!FormulaEvaluator(text).Evaluate(result) && std::memcmp(&result, &untouched, sizeof result) != 0)
    __builtin_trap();

  result = untouched;
  const bool ok = EvaluateFormulaText(
      text,
      [](ChannelId id) {
        if (id < 1 || id > 269) __builtin_trap();
        return (id % 7) * 1.25 - 3.0;
      },
      result);
  if (!ok && std::memcmp(&result, &untouched, sizeof result) != 0) __builtin_trap();
  return 0;
}
