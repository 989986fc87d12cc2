#include "logs/formula/compiled_formula.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>

#include "platform/core/numbers.h"

namespace {

// Every reference is compiled as this number: any finite value gives the
// same structure, since "(%f)" is always one parenthesised number token.
constexpr std::string_view kPlaceholder = "0.000000";

constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^-16 ... 10^21, for telling the decimal exponent of a value.
constexpr int kFirstDecade = -16;
constexpr std::array<double, 38> kDecades = {
    1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4,
    1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
    1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17, 1e18, 1e19, 1e20, 1e21};

// Room for n doubles: at hand for the usual few, on the heap for more.
class DoubleScratch {
 public:
  explicit DoubleScratch(std::size_t n) {
    if (n > m_local.size()) {
      m_heap.resize(n);
      m_data = m_heap.data();
    }
  }
  DoubleScratch(const DoubleScratch&) = delete;
  DoubleScratch& operator=(const DoubleScratch&) = delete;
  double* data() { return m_data; }

 private:
  std::array<double, 32> m_local;
  std::vector<double> m_heap;
  double* m_data = m_local.data();
};

}  // namespace

CompiledFormula::CompiledFormula(std::string_view storedFormula) : m_formula(storedFormula) {
  // The expression the textual pipeline would see, with a placeholder per
  // reference; note where each placeholder's number starts.
  std::string text;
  std::vector<std::size_t> refStarts;
  std::vector<int> refSlots;
  std::string_view tail;
  const bool refsOk = ForEachFormulaReference(
      storedFormula,
      [&](std::string_view before, ChannelId id) {
        text += before;
        auto it = std::find(m_channels.begin(), m_channels.end(), id);
        if (it == m_channels.end()) it = m_channels.insert(m_channels.end(), id);
        refSlots.push_back(static_cast<int>(it - m_channels.begin()));
        text += '(';
        refStarts.push_back(text.size());
        text += kPlaceholder;
        text += ')';
      },
      tail);
  text += tail;
  if (!refsOk || !FormulaEvaluator::CheckSyntax(text)) {
    m_valid = false;
    return;
  }

  // The numbers of the text in order: a reference's slot, or -1 for a literal.
  std::vector<int> runSlots;
  std::size_t nextRef = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!FormulaEvaluator::IsNumberChar(text[i])) {
      ++i;
      continue;
    }
    int slot = -1;
    if (nextRef < refStarts.size() && refStarts[nextRef] == i) slot = refSlots[nextRef++];
    runSlots.push_back(slot);
    while (i < text.size() && FormulaEvaluator::IsNumberChar(text[i])) ++i;
  }

  // The postfix keeps the numbers in their order, one token each.
  const std::string spaced = FormulaEvaluator::SpacePostfix(
      FormulaEvaluator::InfixToPostfix(FormulaEvaluator::MarkNumbers(text)));
  std::size_t operand = 0;
  for (const std::string_view token : FormulaEvaluator::SplitTokens(spaced)) {
    Step step{Kind::Literal, 0, -1, 0.0};
    if (FormulaEvaluator::IsOperatorToken(token)) {
      step.kind = token[0] == FormulaEvaluator::kNegateGroup ? Kind::Negate : Kind::Binary;
      step.op = token[0];
    } else if (operand >= runSlots.size()) {
      m_textual = true;
    } else if (runSlots[operand] >= 0) {
      step.kind = Kind::Channel;
      step.slot = runSlots[operand];
      if (token != kPlaceholder) m_textual = true;
      ++operand;
    } else {
      step.literal = FormulaEvaluator::ParseOperand(token);
      ++operand;
    }
    m_steps.push_back(step);
  }
  if (operand != runSlots.size()) m_textual = true;

  // What the evaluation refuses whatever the values.
  if (m_steps.empty()) {
    m_shape = Shape::Empty;
  } else if (m_steps.size() == 1) {
    m_shape = Shape::Single;
    if (m_steps[0].kind == Kind::Binary || m_steps[0].kind == Kind::Negate) m_valid = false;
  } else {
    m_shape = Shape::Stack;
    std::size_t depth = 0;
    for (const Step& step : m_steps) {
      if (step.kind == Kind::Binary) {
        if (depth < 2) m_valid = false;
        else --depth;
      } else if (step.kind == Kind::Negate) {
        if (depth < 1) m_valid = false;
      } else {
        m_maxDepth = std::max(m_maxDepth, ++depth);
      }
      if (!m_valid) break;
    }
    if (depth != 1) m_valid = false;
  }
}

bool CompiledFormula::Evaluate(std::span<const double> values, double& result) const {
  if (!m_valid || values.size() < m_channels.size()) return false;
  // "(%f)" of a non-finite value is no number: the text is refused.
  for (std::size_t j = 0; j < m_channels.size(); ++j)
    if (!std::isfinite(values[j])) return false;
  if (m_textual)
    return EvaluateFormulaText(
        m_formula,
        [&](ChannelId id) {
          auto it = std::find(m_channels.begin(), m_channels.end(), id);
          return values[static_cast<std::size_t>(it - m_channels.begin())];
        },
        result);

  // Each referenced value once, as its "(%f)" text reads back.
  DoubleScratch refScratch(m_channels.size());
  double* refs = refScratch.data();
  for (std::size_t j = 0; j < m_channels.size(); ++j) refs[j] = FixedSixValue(values[j]);

  auto operandValue = [&](const Step& step) {
    return step.kind == Kind::Channel ? refs[static_cast<std::size_t>(step.slot)] : step.literal;
  };
  switch (m_shape) {
    case Shape::Empty:
      result = 0.0;
      return true;
    case Shape::Single:
      result = operandValue(m_steps[0]);
      return true;
    case Shape::Stack:
      break;
  }

  DoubleScratch stackScratch(m_maxDepth);
  double* stack = stackScratch.data();
  std::size_t depth = 0;
  double r = 0.0;
  const Step* last = &m_steps.back();
  for (const Step* step = m_steps.data(); step <= last; ++step) {
    switch (step->kind) {
      case Kind::Literal:
      case Kind::Channel:
        stack[depth++] = operandValue(*step);
        break;
      case Kind::Binary: {
        const double right = stack[--depth];
        const double left = stack[depth - 1];
        r = FormulaEvaluator::Operate(step->op, left, right);
        // The value handed on to later operations; the last one's is never read.
        if (step != last) stack[depth - 1] = SixDigitValue(r);
        break;
      }
      case Kind::Negate:
        r = -stack[depth - 1];
        if (step != last) stack[depth - 1] = SixDigitValue(r);
        break;
    }
  }
  result = r;
  return true;
}

bool CompiledFormula::Evaluate(const ChannelValueLookup& valueOf, double& result) const {
  std::vector<double> values(m_channels.size());
  for (std::size_t j = 0; j < m_channels.size(); ++j) values[j] = valueOf(m_channels[j]);
  return Evaluate(values, result);
}

float CompiledFormula::SeriesValueAt(std::span<const std::span<const float>> columns, std::size_t sample,
                                     float missing) const {
  DoubleScratch scratch(m_channels.size());
  double* values = scratch.data();
  for (std::size_t j = 0; j < m_channels.size(); ++j)
    values[j] = j < columns.size() && sample < columns[j].size() ? columns[j][sample] : missing;
  double result = 0.0;
  if (!Evaluate(std::span<const double>(values, m_channels.size()), result) || !std::isfinite(result)) return missing;
  const float f = static_cast<float>(result);
  return std::isfinite(f) ? f : missing;
}

// Both conversions are done with one correctly rounded multiplication or
// division of exact integers and powers of ten, which reads back exactly as
// the C library's decimal conversion of the printed digits would. Where the
// rounding direction of the printed digits cannot be told for certain (a
// near tie), or the value is out of the fast range, the text is printed and
// read back instead.

double CompiledFormula::FixedSixValue(double value) {
  const double a = std::fabs(value);
  if (a < 1e9) {
    // x carries a relative error of at most 2^-53; its fraction is exact.
    const double x = a * 1e6;
    const double whole = static_cast<double>(static_cast<std::int64_t>(x));
    const double frac = x - whole;
    if (std::fabs(frac - 0.5) > x * 2.3e-16) {
      const double digits = frac > 0.5 ? whole + 1.0 : whole;
      return std::copysign(digits / 1e6, value);
    }
  }
  return FormulaEvaluator::ParseOperand(orv::FormatC("%f", value));
}

double CompiledFormula::SixDigitValue(double value) {
  if (!std::isfinite(value) || value == 0.0) return value;  // "inf", "nan", "0", "-0" read back as such
  const double a = std::fabs(value);
  if (a >= 1e-15 && a < 1e20) {
    // a lies in [2^b, 2^(b+1)): floor(b log10 2) is the decimal exponent of
    // a or one below it; one comparison settles which (a comparison off by
    // rounding is caught by the range check of x below).
    const int b = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1023;
    int e = (b * 78913) >> 18;
    if (a >= kDecades[static_cast<std::size_t>(e + 1 - kFirstDecade)]) ++e;
    for (int tries = 0; tries < 3; ++tries) {
      const int k = 5 - e;  // x = a * 10^k holds the six digits before the point
      const double x = k >= 0 ? a * kPow10[static_cast<std::size_t>(k)] : a / kPow10[static_cast<std::size_t>(-k)];
      if (x < 1e5) {
        --e;
        continue;
      }
      if (x >= 1e6) {
        ++e;
        continue;
      }
      // x < 2^20 after one rounding: off by at most 2^-34.
      const double whole = static_cast<double>(static_cast<std::int32_t>(x));
      const double frac = x - whole;
      if (std::fabs(frac - 0.5) <= 1e-9) break;
      const double digits = frac > 0.5 ? whole + 1.0 : whole;
      const double rounded = k >= 0 ? digits / kPow10[static_cast<std::size_t>(k)]
                                    : digits * kPow10[static_cast<std::size_t>(-k)];
      return std::copysign(rounded, value);
    }
  }
  return FormulaEvaluator::ParseOperand(FormulaEvaluator::IntermediateText(value));
}
