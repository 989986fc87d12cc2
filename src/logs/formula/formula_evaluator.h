#pragma once
// The math-channel formula language.
//
// A stored formula is 8-bit text of decimal numbers, the operators + - * / ^,
// parentheses and channel references "[%03i]". Before evaluation every
// reference is replaced by the channel's value written "(%f)"; the evaluator
// itself only sees the characters "0123456789+-*/^().".
//
// `FormulaEvaluator` turns one such text into one number with the textual
// pipeline below. It is the reference: the compiled form in
// compiled_formula.h must give exactly its results.
//
// The language, as evaluated here:
// - "^" binds tightest and groups from right to left; "*" and "/" next; "+"
//   and "-" last; equal levels other than "^" group from left to right.
// - A "-" at the start, after an operator or after "(" is a sign: it belongs
//   to the number after it (2*-3, 2^-1), or, in front of "(", negates the
//   whole group (-(2+3)*2 is -10).
// - Every value handed on to a later operation is rounded to six significant
//   digits (as "%g" prints it), so 1/3*3 is 0.999999; the last operation's
//   value is kept at full precision (1/3 is 1.0/3).
// - Division by zero is not checked: 1/0 is infinite. A non-finite
//   intermediate value is handed on as such.
// - An operand that is no number (a lone ".") reads 0.
// - Refused (Evaluate returns false, the result untouched): "+" or "-"
//   followed by "+" or "-" (1+-2, 3--1), any other character, an operator
//   lacking an operand (+5, 5+, 2*, a sign with no number after it), two
//   operands with no operator between them ((2)(3)), unbalanced or empty
//   parentheses.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "configdoc/channel_ids.h"

class CompiledFormula;

class FormulaEvaluator {
 public:
  FormulaEvaluator() = default;
  explicit FormulaEvaluator(std::string expression) : m_expression(std::move(expression)) {}

  void SetExpression(std::string expression) { m_expression = std::move(expression); }
  const std::string& Expression() const { return m_expression; }

  // True when the expression is valid; its value is then written to
  // `result`. False leaves `result` as it was. The empty text is 0.
  bool Evaluate(double& result) const;

  // The arithmetic of one operator (+ - * / ^) on two values, as the
  // evaluation does it.
  static double Operate(char op, double left, double right);

 private:
  friend class CompiledFormula;

  // Marks written by MarkNumbers into the working text.
  static constexpr char kNumberEnd = 'v';    // after every number
  static constexpr char kSign = 'y';         // a "-" that is part of the number after it
  static constexpr char kNegateGroup = 'n';  // a "-" in front of "(": negates the group

  static bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }
  static bool IsBinaryOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }
  static bool IsOperatorToken(std::string_view token) {
    return token.size() == 1 && (IsBinaryOperator(token[0]) || token[0] == kNegateGroup);
  }

  static bool CheckSyntax(std::string_view text);
  static std::string MarkNumbers(std::string_view text);
  static bool HasPrecedence(char top, char c);
  static std::string InfixToPostfix(std::string_view marked);
  static std::string SpacePostfix(std::string_view postfix);
  static bool EvaluatePostfix(std::string_view spaced, double& result);
  static double ApplyOperator(char op, std::string_view right, std::string_view left);
  // The tokens of a spaced postfix text: the text before each space.
  static std::vector<std::string_view> SplitTokens(std::string_view spaced);

  // An operand's text as a number: decimal text in the C locale, or the
  // non-finite texts "%g" writes for intermediate values; anything else 0.
  static double ParseOperand(std::string_view text);
  // The text an intermediate value is handed on as: six significant digits.
  static std::string IntermediateText(double value);

  std::string m_expression;
};

// The longest formula the stored form holds (its field is 255 bytes with the
// terminating zero).
inline constexpr std::size_t kFormulaMaxLength = 254;

// Channel ids a formula may refer to.
inline constexpr ChannelId kFormulaFirstChannel = channel_id::kClock;
inline constexpr ChannelId kFormulaLastChannel = channel_id::kLast;

// Walks the references of a stored formula from left to right: each is the
// first "[" and the next "]" after it, with the decimal channel id between
// ("[2]" and "[002]" are the same channel). `visit` gets the text before the
// reference (since the previous one) and the id; `tail` is set to the text
// after the last reference. False, with nothing further visited, when a "["
// has no "]" after it or the text between is not a channel id 1-269.
bool ForEachFormulaReference(std::string_view formula,
                             const std::function<void(std::string_view before, ChannelId id)>& visit,
                             std::string_view& tail);

using ChannelValueLookup = std::function<double(ChannelId)>;

// The stored formula with every reference replaced by "(%f)" of the
// channel's value, e.g. (-2.500000). False for an invalid reference.
bool SubstituteChannelValues(std::string_view formula, const ChannelValueLookup& valueOf,
                             std::string& expression);

// The textual pipeline for one sample: substitution, then Evaluate. False
// (result untouched) when a reference or the expression is refused.
bool EvaluateFormulaText(std::string_view formula, const ChannelValueLookup& valueOf, double& result);
