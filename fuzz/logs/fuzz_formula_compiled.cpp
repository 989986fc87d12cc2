// Random formulas and channel values: the compiled form gives what the
// textual pipeline gives, validity and value bit for bit (any NaN equals
// any NaN); over a whole series it gives what it gives sample by sample.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "logs/formula/compiled_formula.h"
#include "logs/formula/formula_evaluator.h"
#include "platform/core/numbers.h"

namespace {

constexpr ChannelId kIds[] = {1, 2, 5, 29, 198, 205, 269};

std::string Number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return std::to_string(in.ConsumeIntegralInRange(0, 9));
    case 1: return orv::FormatC("%u", in.ConsumeIntegral<std::uint32_t>());
    case 2: return orv::FormatC("%u.%u", in.ConsumeIntegralInRange(0u, 999u), in.ConsumeIntegral<std::uint16_t>());
    default: return in.ConsumeBool() ? "." : "0.5";
  }
}

std::string Reference(FuzzedDataProvider& in) {
  const ChannelId id = in.PickValueInArray(kIds);
  return in.ConsumeBool() ? orv::FormatC("[%03i]", id) : orv::FormatC("[%i]", id);
}

// Mostly well-formed expressions, with now and then a slip a user could make.
std::string Expression(FuzzedDataProvider& in, int depth) {
  if (depth > 6 || in.remaining_bytes() == 0) return in.ConsumeBool() ? Reference(in) : Number(in);
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return Number(in);
    case 1: case 2: return Reference(in);
    case 3: return "(" + Expression(in, depth + 1) + ")";
    case 4: return "-(" + Expression(in, depth + 1) + ")";
    case 5: return "-" + (in.ConsumeBool() ? Number(in) : Reference(in));
    case 6: return std::string(1, "+-*/^()[]."[in.ConsumeIntegralInRange(0, 9)]);  // a slip
    default: {
      static const char kOps[] = "+-*/^";
      return Expression(in, depth + 1) + kOps[in.ConsumeIntegralInRange(0, 4)] + Expression(in, depth + 1);
    }
  }
}

double Value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());  // anything, NaN included
    case 1: return in.ConsumeIntegralInRange(-1000000000, 1000000000) / 1e6;   // six decimals
    case 2: return in.ConsumeIntegralInRange(-100000, 100000) / 128.0;         // ties of "%f"
    case 3: return static_cast<double>(in.ConsumeFloatingPoint<float>());     // as a log stores it
    default: return in.ConsumeFloatingPointInRange(-20000.0, 20000.0);
  }
}

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string formula = in.ConsumeBool() ? Expression(in, 0) : in.ConsumeRandomLengthString(300);
  const CompiledFormula compiled(formula);
  // The samples as a log holds them (floats), for the whole-series form.
  std::map<ChannelId, std::vector<float>> columns;
  for (int sample = 0; sample < 4 && in.remaining_bytes() > 0; ++sample) {
    std::map<ChannelId, double> values;
    for (ChannelId id : kIds) {
      values[id] = Value(in);
      columns[id].push_back(static_cast<float>(values[id]));
    }
    const ChannelValueLookup lookup = [&](ChannelId id) {
      auto it = values.find(id);
      return it == values.end() ? 1.5 : it->second;
    };
    double textual = 7.0, fast = 7.0;
    const bool textualOk = EvaluateFormulaText(formula, lookup, textual);
    const bool fastOk = compiled.Evaluate(lookup, fast);
    if (textualOk != fastOk || !Same(textual, fast)) {
      std::fprintf(stderr, "formula \"%s\": textual %d %.17g, compiled %d %.17g\n", formula.c_str(), textualOk,
                   textual, fastOk, fast);
      __builtin_trap();
    }
  }
  // The whole series, with the vector unit and without, gives what
  // Evaluate gives sample by sample.
  constexpr float kMissing = -999999.0f;
  const std::size_t count = columns.empty() ? 0 : columns.begin()->second.size();
  std::vector<std::span<const float>> spans;
  for (ChannelId id : compiled.Channels()) spans.emplace_back(columns[id]);
  for (bool vector : {true, false}) {
    CompiledFormula::AllowVectorUnit(vector);
    std::vector<float> out(count);
    compiled.EvaluateSeries(spans, out, kMissing);
    for (std::size_t i = 0; i < count; ++i) {
      std::vector<double> values;
      for (const auto& c : spans) values.push_back(c[i]);
      double r = 0.0;
      float want = kMissing;
      if (compiled.Evaluate(values, r) && std::isfinite(r) && std::isfinite(static_cast<float>(r)))
        want = static_cast<float>(r);
      if (std::bit_cast<std::uint32_t>(out[i]) != std::bit_cast<std::uint32_t>(want)) {
        std::fprintf(stderr, "formula \"%s\" sample %zu: series %.9g, evaluated %.9g (vector %d)\n", formula.c_str(), i,
                     out[i], want, vector);
        __builtin_trap();
      }
    }
  }
  CompiledFormula::AllowVectorUnit(true);
  return 0;
}
