#pragma once
// A stored math-channel formula parsed once, for evaluating it at many
// samples. Per sample only the number conversions remain: each referenced
// value as "(%f)" would read back, each handed-on intermediate as "%g" would
// read back. The results equal EvaluateFormulaText (formula_evaluator.h) for
// the same formula and values, bit for bit: the textual pipeline stays the
// reference the tests and the fuzz target compare against.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logs/formula/formula_evaluator.h"

class CompiledFormula {
 public:
  // The empty formula: valid, 0 at every sample.
  CompiledFormula() = default;
  explicit CompiledFormula(std::string_view storedFormula);

  // False when the formula is refused whatever the values (a bad reference
  // or a refused expression): Evaluate then always returns false.
  bool IsValid() const { return m_valid; }

  // The channels the formula refers to, each once, in order of first use.
  const std::vector<ChannelId>& Channels() const { return m_channels; }

  // `values[j]` is the value of Channels()[j] at the sample. True with the
  // formula's value in `result`; false (result untouched) as the textual
  // pipeline refuses: an invalid formula, a non-finite value, or fewer
  // values than channels.
  bool Evaluate(std::span<const double> values, double& result) const;
  bool Evaluate(const ChannelValueLookup& valueOf, double& result) const;

  // The formula over a whole series: `columns[j]` holds the samples of
  // Channels()[j] (a sample beyond its end reads `missing`); `out[i]` gets
  // Evaluate's value at sample i as a float, or `missing` where Evaluate
  // refuses or the value is no finite float.
  void EvaluateSeries(std::span<const std::span<const float>> columns, std::span<float> out, float missing) const;
  // Several formulas over the same samples at once (the math channels of a
  // log): `columnOf(id)` gives the samples of a channel; `outs[k]` gets what
  // EvaluateSeries gives for formulas[k] (all outs of one length). A channel
  // several formulas refer to is read and converted once for all of them.
  using ColumnLookup = std::function<std::span<const float>(ChannelId)>;
  static void EvaluateSeries(std::span<const CompiledFormula* const> formulas, const ColumnLookup& columnOf,
                             std::span<const std::span<float>> outs, float missing);
  // Whether EvaluateSeries may use the processor's vector unit where it has
  // one (it gives the same values either way; a test switch).
  static void AllowVectorUnit(bool allow);

  // The value the text "%f" prints for `value` reads back as.
  static double FixedSixValue(double value);
  // The value the text "%.6g" prints for `value` reads back as.
  static double SixDigitValue(double value);

 private:
  struct SeriesPass;
  // The value of the formula at one sample of `columns` as EvaluateSeries
  // stores it.
  float SeriesValueAt(std::span<const std::span<const float>> columns, std::size_t sample, float missing) const;

  enum class Kind : std::uint8_t { Literal, Channel, Binary, Negate };
  struct Step {
    Kind kind;
    char op;        // Binary: + - * / ^
    int slot;       // Channel: index into Channels()
    double literal; // Literal: the number's value
  };
  enum class Shape : std::uint8_t { Empty, Single, Stack };

  bool m_valid = true;
  Shape m_shape = Shape::Empty;
  // Evaluated through the textual pipeline; only if the postfix could not
  // be matched to the formula's numbers, which the compiler never expects.
  bool m_textual = false;
  std::string m_formula;
  std::vector<ChannelId> m_channels;
  std::vector<Step> m_steps;
  std::size_t m_maxDepth = 0;
};
