/*
 * Works out the value of an arithmetic text by rewriting it in stages: syntax check, marks on
 * numbers and signs, postfix order, spaces between tokens, then a stack run over the tokens. The
 * stages share no state but rely on what the earlier ones guarantee, so their order is fixed. 2*-3
 * becomes 2v*y3v, then 2vy3v*, then "2 -3 * ", and gives -6. The free functions at the end come
 * before all this: they replace the channel references of a stored formula by values and hand the
 * text to the evaluator.
 */
#include "logs/formula/formula_evaluator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/numbers.h"

namespace {

// A "-" at `i` is a sign when it starts the text or follows neither a number
// nor ")".
bool IsSignPosition(std::string_view text, std::size_t i, char numberEnd) {
  if (i == 0) return true;
  const char prev = text[i - 1];
  return prev != numberEnd && prev != ')';
}

}  // namespace

// The syntax check has to come first: the marks are ordinary letters, and its alphabet is what
// keeps a letter in the input from being taken for one.
bool FormulaEvaluator::Evaluate(double& result) const {
  if (!CheckSyntax(m_expression)) return false;
  return EvaluatePostfix(SpacePostfix(InfixToPostfix(MarkNumbers(m_expression))), result);
}

// Judges neighbouring characters and the parenthesis depth only. It lets +5 and 5+ through;
// EvaluatePostfix refuses those when the operator finds fewer than two operands.
bool FormulaEvaluator::CheckSyntax(std::string_view text) {
  static constexpr std::string_view kAlphabet = "0123456789+-*/^().";
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (kAlphabet.find(c) == std::string_view::npos) return false;
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if ((c == '+' || c == '-') && (next == '+' || next == '-')) return false;
    if (c == '(') {
      ++depth;
      if (next == ')') return false;  // an empty group is no operand
    } else if (c == ')') {
      // Refused at once, because the final total alone would accept ")(", which ends at depth 0.
      if (--depth < 0) return false;
    } else if (c == '-' && !(i > 0 && (IsNumberChar(text[i - 1]) || text[i - 1] == ')'))) {
      // A sign needs a number or a group after it.
      if (!IsNumberChar(next) && next != '(') return false;
    }
  }
  return depth == 0;
}

std::string FormulaEvaluator::MarkNumbers(std::string_view text) {
  std::string marked;
  marked.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    marked += text[i];
    if (IsNumberChar(text[i]) && (i + 1 == text.size() || !IsNumberChar(text[i + 1]))) marked += kNumberEnd;
  }
  // Needs the number marks in place: in 12v-3v the minus follows a mark and stays an operator, in
  // 2v*-3v it follows "*" and becomes a sign.
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] != '-' || !IsSignPosition(marked, i, kNumberEnd)) continue;
    marked[i] = (i + 1 < marked.size() && marked[i + 1] == '(') ? kNegateGroup : kSign;
  }
  return marked;
}

// True when the operator on the stack must be output before `c` is pushed. The answer for equal
// levels decides the grouping: in 8-3-2 the first minus leaves first, giving 3, while in 2^3^2
// both powers wait, giving 2^9 = 512.
bool FormulaEvaluator::HasPrecedence(char top, char c) {
  if (top == '(' || c == '(' || c == kNegateGroup) return false;
  if (c == ')') return true;
  if (top == kNegateGroup) return true;  // a negation applies to the group just closed
  if (top == '^') return c != '^';
  if (c == '^') return false;
  if (top == '*' || top == '/') return true;
  if (c != '*' && c != '/') return true;
  return false;
}

// Numbers go straight out with their marks and signs; operators wait on the stack. n(2v+3v)*2v
// comes out as 2v3v+n2v*: the ")" releases the plus, and the "*" after it releases the negation.
std::string FormulaEvaluator::InfixToPostfix(std::string_view marked) {
  std::string output;
  std::string stack;
  output.reserve(marked.size());
  for (const char c : marked) {
    if (IsNumberChar(c) || c == kNumberEnd || c == kSign) {
      output += c;
      continue;
    }
    while (!stack.empty() && HasPrecedence(stack.back(), c)) {
      output += stack.back();
      stack.pop_back();
    }
    // The loop has stopped at the matching "(", which CheckSyntax guarantees. It is dropped and
    // the ")" is not stored, so neither reaches the output.
    if (!stack.empty() && c == ')')
      stack.pop_back();
    else
      stack.push_back(c);
  }
  while (!stack.empty()) {
    output += stack.back();
    stack.pop_back();
  }
  return output;
}

// Ends numbers and operators with a space, the last one included, as SplitTokens requires. A sign
// gets none, which keeps -3 one token and so distinct from the operator.
std::string FormulaEvaluator::SpacePostfix(std::string_view postfix) {
  std::string spaced;
  spaced.reserve(postfix.size() * 2);
  for (const char c : postfix) {
    if (IsBinaryOperator(c) || c == kNegateGroup) {
      spaced += c;
      spaced += ' ';
    } else if (c == kNumberEnd) {
      spaced += ' ';
    } else if (c == kSign) {
      spaced += '-';
    } else {
      spaced += c;
    }
  }
  return spaced;
}

bool FormulaEvaluator::EvaluatePostfix(std::string_view spaced, double& result) {
  const std::vector<std::string_view> tokens = SplitTokens(spaced);
  if (tokens.empty()) {
    result = 0.0;
    return true;
  }
  // No operation takes place here, so the number is returned without rounding.
  if (tokens.size() == 1) {
    if (IsOperatorToken(tokens[0])) return false;
    result = ParseOperand(tokens[0]);
    return true;
  }
  // Operands are kept as text so that a result loses its extra digits when pushed: 1/3 goes on as
  // 0.333333.
  std::vector<std::string> stack;
  double r = 0.0;
  for (const std::string_view token : tokens) {
    if (!IsOperatorToken(token)) {
      stack.emplace_back(token);
      continue;
    }
    const char op = token[0];
    if (op == kNegateGroup) {
      if (stack.empty()) return false;
      // A negation counts as an operation and works on the rounded text, so -(1/3) gives
      // -0.333333.
      r = -ParseOperand(stack.back());
      stack.back() = IntermediateText(r);
      continue;
    }
    if (stack.size() < 2) return false;  // an operator lacking an operand
    // The right operand was pushed last and comes off first; "-", "/" and "^" depend on this
    // order.
    const std::string right = std::move(stack.back());
    stack.pop_back();
    const std::string left = std::move(stack.back());
    stack.pop_back();
    r = ApplyOperator(op, right, left);
    stack.push_back(IntermediateText(r));
  }
  if (stack.size() != 1) return false;  // operands with no operator between them
  // Takes `r`, not the stack's text, which is already rounded. With two or more tokens and one
  // value left, an operator has run, so `r` is set.
  result = r;
  return true;
}

// Text after the last space is dropped. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> FormulaEvaluator::SplitTokens(std::string_view spaced) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i < spaced.size(); ++i) {
    if (spaced[i] != ' ') continue;
    tokens.push_back(spaced.substr(start, i - start));
    start = i + 1;
  }
  return tokens;
}

double FormulaEvaluator::ApplyOperator(char op, std::string_view right, std::string_view left) {
  return Operate(op, ParseOperand(left), ParseOperand(right));
}

// Division by zero is not checked: it gives an infinity or NaN.
double FormulaEvaluator::Operate(char op, double left, double right) {
  switch (op) {
    case '+': return left + right;
    case '-': return left - right;
    case '*': return left * right;
    case '/': return left / right;
    // A square is the product, exact to the last bit (the general power
    // may be half a unit off there), and many times quicker.
    case '^': return right == 2.0 ? left * left : std::pow(left, right);
    default: return 0.0;
  }
}

double FormulaEvaluator::ParseOperand(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view magnitude = negative ? text.substr(1) : text;
  if (magnitude == "inf") return negative ? -HUGE_VAL : HUGE_VAL;
  if (magnitude == "nan") {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return negative ? -nan : nan;
  }
  return orv::ParseDouble(text);
}

std::string FormulaEvaluator::IntermediateText(double value) { return orv::FormatC("%.6g", value); }

// Visits happen during the scan, so a fault further right is found after earlier references were
// visited; on false a caller must discard what it gathered. A "]" with no "[" before it passes
// through as plain text.
bool ForEachFormulaReference(std::string_view formula,
                             const std::function<void(std::string_view before, ChannelId id)>& visit,
                             std::string_view& tail) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = formula.find('[', pos);
    if (open == std::string_view::npos) {
      tail = formula.substr(pos);
      return true;
    }
    const std::size_t close = formula.find(']', open + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view digits = formula.substr(open + 1, close - open - 1);
    if (digits.empty()) return false;
    ChannelId id = 0;
    for (const char d : digits) {
      if (d < '0' || d > '9') return false;
      id = id * 10 + (d - '0');
      // Tested after each digit, so a long run of digits is refused before `id` can overflow.
      if (id > kFormulaLastChannel) return false;
    }
    if (id < kFormulaFirstChannel) return false;
    visit(formula.substr(pos, open - pos), id);
    pos = close + 1;
  }
}

// The parentheses keep a negative value legal after an operator: 3-[2] with -2.5 becomes
// 3-(-2.500000), where 3--2.5 would be refused. The text is built in a local, so `expression` is
// unchanged on failure.
bool SubstituteChannelValues(std::string_view formula, const ChannelValueLookup& valueOf,
                             std::string& expression) {
  std::string text;
  std::string_view tail;
  const bool ok = ForEachFormulaReference(
      formula,
      [&](std::string_view before, ChannelId id) {
        text += before;
        text += orv::FormatC("(%f)", valueOf(id));
      },
      tail);
  if (!ok) return false;
  text += tail;
  expression = std::move(text);
  return true;
}

bool EvaluateFormulaText(std::string_view formula, const ChannelValueLookup& valueOf, double& result) {
  std::string expression;
  if (!SubstituteChannelValues(formula, valueOf, expression)) return false;
  return FormulaEvaluator(std::move(expression)).Evaluate(result);
}
