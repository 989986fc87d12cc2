// The math-channel formula language: the evaluator's vectors, the
// substitution of channel values into a stored formula, and the compiled form
// against the textual pipeline.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "logs/formula/compiled_formula.h"
#include "logs/formula/formula_evaluator.h"
#include "platform/core/numbers.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUntouched = 42.0;

bool SameResult(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;  // also tells 0 from -0
}

// Evaluates through both the textual pipeline and the compiled form and
// checks they agree on validity and value.
struct Outcome {
  bool ok;
  double value;
};
Outcome EvaluateBoth(const std::string& formula, const std::map<ChannelId, double>& values) {
  const ChannelValueLookup lookup = [&](ChannelId id) {
    auto it = values.find(id);
    return it == values.end() ? 0.0 : it->second;
  };
  double textual = kUntouched;
  const bool textualOk = EvaluateFormulaText(formula, lookup, textual);
  double compiled = kUntouched;
  const bool compiledOk = CompiledFormula(formula).Evaluate(lookup, compiled);
  EXPECT_EQ(textualOk, compiledOk) << formula;
  EXPECT_TRUE(SameResult(textual, compiled)) << formula << ": " << textual << " vs " << compiled;
  if (!textualOk) {
    EXPECT_EQ(textual, kUntouched) << formula;
  }
  return {textualOk, textual};
}

TEST(FormulaEvaluator, Vectors) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2^3^2", 512},          // "^" groups from the right
      {"10-4-3", 3},           // "-" from the left
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"7/2", 3.5},
      {"2*-3", -6},            // a "-" after an operator is a sign
      {"2^-1", 0.5},
      {"-(2+3)", -5},          // a sign in front of "(" negates the group
      {"-(2+3)*2", -10},
      {"2^-(1+1)", 0.25},
      {"2*-(3)", -6},
      {"-(-(2))", 2},
      {"-5", -5},              // a single token
      {"5", 5},
      {"1-(-2)", 3},
      {"1/3*3", 0.333333 * 3}, // intermediates carry six significant digits
      {"1/3", 1.0 / 3},        // the last operation keeps full precision
      {"-(1/3)", -0.333333},   // the negation reads the group's handed-on value
      {"0.1+0.2", 0.1 + 0.2},
      {"1234567*1*1", 1234570},  // "1.23457e+06" handed on
      {"1000*1000*2", 2e6},      // "1e+06" handed on
      {"", 0},                 // the empty formula
      {".", 0},                // no number reads 0
      {".5*2", 1},
      {"1.2.3*1", 1.2},        // the decimal conversion stops where the number ends
      {"((2))", 2},
      {"1/0", kInf},           // division by zero is not checked
      {"1/0+5", kInf},         // and the infinity is handed on
      {"-1/0", -kInf},
  };
  for (const Case& c : cases) {
    double result = kUntouched;
    EXPECT_TRUE(FormulaEvaluator(c.text).Evaluate(result)) << c.text;
    EXPECT_TRUE(SameResult(result, c.value)) << c.text << " gave " << result << ", expected " << c.value;
    EXPECT_TRUE(EvaluateBoth(c.text, {}).ok) << c.text;
  }
  double result = kUntouched;
  ASSERT_TRUE(FormulaEvaluator("1/0*0").Evaluate(result));
  EXPECT_TRUE(std::isnan(result));
}

TEST(FormulaEvaluator, RefusedFormulasLeaveTheResultUntouched) {
  for (const char* text : {
           "+5", "5+", "2*", "+",         // an operator lacking an operand
           "1+-2", "3--1", "++", "2-+3",  // "+" or "-" followed by "+" or "-"
           "2a", "2 + 3", "1e5", "[2]",   // characters outside the alphabet
           "-", "2*-", "-*3", "(4)(-*3)", // a sign with no number after it
           "(2)(3)", "2(3)",              // operands with no operator between them
           "(2+3", "2+3)", ")2(", "()", "2*()",  // unbalanced or empty parentheses
       }) {
    double result = kUntouched;
    EXPECT_FALSE(FormulaEvaluator(text).Evaluate(result)) << text;
    EXPECT_EQ(result, kUntouched) << text;
    EvaluateBoth(text, {});
  }
}

TEST(FormulaEvaluator, IntermediatesIgnoreTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = true;
      break;
    }
  double thirds = 0, rpm = 0;
  const bool ok1 = FormulaEvaluator("1/3*3").Evaluate(thirds);
  const bool ok2 = EvaluateFormulaText("[002]/1000", [](ChannelId) { return 3500.25; }, rpm);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_TRUE(ok1 && ok2);
  EXPECT_EQ(thirds, 0.333333 * 3);
  EXPECT_EQ(rpm, 3.50025);
  if (!comma) GTEST_SKIP() << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(FormulaReferences, SubstitutionAndEvaluation) {
  const std::map<ChannelId, double> sample = {{2, 3500.0}, {5, -2.5}, {1, 12.25}, {269, 7.0}};
  struct Case {
    const char* formula;
    const char* expression;  // the substituted text
    double value;
  } cases[] = {
      {"[002]/1000", "(3500.000000)/1000", 3.5},
      {"[2]/1000", "(3500.000000)/1000", 3.5},      // leading zeros or none: the same channel
      {"[0002]/1000", "(3500.000000)/1000", 3.5},
      {"[005]", "(-2.500000)", -2.5},              // a negative value keeps its sign
      {"-[005]", "-(-2.500000)", 2.5},             // and a sign in front negates it
      {"[005]*-[005]", "(-2.500000)*-(-2.500000)", -6.25},
      {"[001]-[005]", "(12.250000)-(-2.500000)", 14.75},
      {"([002]+[002])*[269]", "((3500.000000)+(3500.000000))*(7.000000)", 49000},
      {"2^[005]", "2^(-2.500000)", std::pow(2.0, -2.5)},
      {"", "", 0},
  };
  const ChannelValueLookup lookup = [&](ChannelId id) { return sample.at(id); };
  for (const Case& c : cases) {
    std::string expression;
    ASSERT_TRUE(SubstituteChannelValues(c.formula, lookup, expression)) << c.formula;
    EXPECT_EQ(expression, c.expression);
    const Outcome out = EvaluateBoth(c.formula, sample);
    EXPECT_TRUE(out.ok) << c.formula;
    EXPECT_DOUBLE_EQ(out.value, c.value) << c.formula;
  }
}

TEST(FormulaReferences, BadReferencesAreInvalidNotIndexed) {
  int lookups = 0;
  const ChannelValueLookup lookup = [&](ChannelId id) {
    ++lookups;
    EXPECT_TRUE(id >= 1 && id <= 269) << id;
    return 1.0;
  };
  for (const char* formula : {"[000]", "[270]", "[999]", "[002", "2+[", "[]", "[a]", "[-1]", "[ 2]",
                              "[[002]]", "[99999999999999999999]", "[002]]", "]002["}) {
    double result = kUntouched;
    EXPECT_FALSE(EvaluateFormulaText(formula, lookup, result)) << formula;
    EXPECT_EQ(result, kUntouched);
    EXPECT_FALSE(CompiledFormula(formula).IsValid()) << formula;
    EXPECT_FALSE(CompiledFormula(formula).Evaluate(lookup, result)) << formula;
  }
  // The first and the last channel are fine.
  double result = 0;
  EXPECT_TRUE(EvaluateFormulaText("[1]+[269]", lookup, result));
  EXPECT_EQ(result, 2.0);
}

TEST(FormulaReferences, ValuesAreRoundedAsTheirTextReadsBack) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 128, "(0.007812)"},   // an exact tie rounds to even
      {3.0 / 128, "(0.023438)"},
      {-1e-9, "(-0.000000)"},      // the sign survives a value that rounds to 0
      {0.1234565, "(0.123456)"},
      {123456789.9999996, "(123456790.000000)"},
  };
  for (const Case& c : cases) {
    std::string expression;
    ASSERT_TRUE(SubstituteChannelValues("[010]", [&](ChannelId) { return c.value; }, expression));
    EXPECT_EQ(expression, c.text);
    EvaluateBoth("1/[010]", {{10, c.value}});
    EvaluateBoth("[010]*3", {{10, c.value}});
  }
  // "(inf)" and "(nan)" are no numbers: the sample is refused.
  for (double bad : {kInf, -kInf, std::nan("")}) {
    EXPECT_FALSE(EvaluateBoth("[010]+1", {{10, bad}}).ok);
    EXPECT_FALSE(EvaluateBoth("[010]", {{10, bad}}).ok);
  }
}

TEST(CompiledFormula, ChannelsAndValidity) {
  const CompiledFormula f("[002]*[010]+[2]/[002]");
  EXPECT_TRUE(f.IsValid());
  EXPECT_EQ(f.Channels(), (std::vector<ChannelId>{2, 10}));
  double result = kUntouched;
  const double values[] = {4.0, 0.5};
  ASSERT_TRUE(f.Evaluate(values, result));
  EXPECT_EQ(result, 3.0);
  result = kUntouched;
  EXPECT_FALSE(f.Evaluate(std::span<const double>(values, 1), result));  // a value missing
  EXPECT_EQ(result, kUntouched);
  EXPECT_TRUE(CompiledFormula().IsValid());
  EXPECT_FALSE(CompiledFormula("[002]+").IsValid());
}

TEST(CompiledFormula, ManyChannelsAndDeepNesting) {
  // 40 channels and a stack 40 deep: beyond what the evaluation keeps at hand.
  std::string formula;
  std::map<ChannelId, double> values;
  for (ChannelId id = 200; id < 240; ++id) {
    formula += "[" + std::to_string(id) + "]" + (id % 2 ? "*-(" : "+(");
    values[id] = (id - 219.5) / 7.0;
  }
  formula += "1" + std::string(40, ')');
  EXPECT_EQ(CompiledFormula(formula).Channels().size(), 40u);
  EXPECT_TRUE(EvaluateBoth(formula, values).ok);
}

// The two fast conversions against printing and reading back.
TEST(CompiledFormula, NumberConversionsEqualTheTextRoundTrip) {
  std::mt19937_64 rng(52);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 24);
  std::vector<double> values = {0.0, -0.0, 1e-15, 1e20, 999999.5, 9999995, 0.5e-6, 1.5e-6, 2.5e-6, 1e9,
                                -1e9, 999999999.9999999, 0.15, 1.0 / 3, 4503599627370496.0, 1e300, 5e-324};
  for (int k = -3000; k <= 3000; ++k) values.push_back(k / 128.0);        // exact ties of "%f"
  for (int k = 1; k < 2000; ++k) values.push_back((2 * k + 1) * 0.5);     // ties of "%.6g" above 1e5
  for (int i = 0; i < 200000; ++i) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  for (int i = 0; i < 20000; ++i) values.push_back(std::round(mantissa(rng) * 1e7) / 1e6);  // six decimals
  for (double v : values) {
    for (double s : {v, -v}) {
      const double fixed = orv::ParseDouble(orv::FormatC("%f", s));
      ASSERT_TRUE(SameResult(CompiledFormula::FixedSixValue(s), fixed)) << s;
      const double six = orv::ParseDouble(orv::FormatC("%.6g", s));
      ASSERT_TRUE(SameResult(CompiledFormula::SixDigitValue(s), six)) << s;
    }
  }
}

}  // namespace

// ---- Whole series ---------------------------------------------------------------

namespace series {

constexpr float kMissing = -999999.0f;

// What EvaluateSeries is to store at `sample`: Evaluate's value as a float.
float Expected(const CompiledFormula& f, const std::vector<std::vector<float>>& columns, std::size_t sample) {
  std::vector<double> values;
  for (const auto& c : columns) values.push_back(sample < c.size() ? c[sample] : kMissing);
  double result = 0.0;
  if (!f.Evaluate(values, result) || !std::isfinite(result)) return kMissing;
  const float v = static_cast<float>(result);
  return std::isfinite(v) ? v : kMissing;
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Samples of every kind a log can hold: smooth engine-like data crossing
// decades, exact "%f" ties, values that round to six digits near ties and
// decade edges, zeros of both signs, the missing value, values no number.
std::vector<float> Samples(std::mt19937_64& rng, std::size_t count, int kind) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<float> v(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    switch ((kind + static_cast<int>(i / 97)) % 6) {
      case 0: v[i] = static_cast<float>(3800 + 3200 * std::sin(t / 70.0) + (i % 17)); break;
      case 1: v[i] = static_cast<float>(static_cast<int>(i % 4000) - 2000) / 128.0f; break;
      case 2: v[i] = static_cast<float>((unit(rng) - 0.5) * std::pow(10.0, static_cast<int>(i % 40) - 16)); break;
      case 3: {
        static const float kEdges[] = {0.0f, -0.0f, 1.0f, 0.1f, 10.0f, 99999.95f, 100000.0f, 999999.5f, 1e-7f,
                                       1e9f, 2e9f, -1e-30f, 3.4e38f, kMissing, 0.5f, 2.5f};
        v[i] = kEdges[i % std::size(kEdges)];
        break;
      }
      case 4: v[i] = static_cast<float>(std::round(unit(rng) * 2e6) / 1e3 - 1000.0); break;
      default: {
        static const float kOdd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), 14.7f};
        v[i] = i % 5 == 0 ? kOdd[(i / 5) % 4] : static_cast<float>(unit(rng) * 200 - 100);
      }
    }
  }
  return v;
}

}  // namespace series

// The whole-series evaluation gives Evaluate's value at every sample, bit
// for bit, with the vector unit and without, for one formula and for several
// sharing their channels; a column shorter than the series reads missing.
TEST(CompiledFormula, SeriesEqualEvaluateAtEverySample) {
  using namespace series;
  const char* formulas[] = {
      "[002]/1000*[029]+[005]", "([002]+[029])*[005]/2", "[029]-[005]*[002]/100", "[002]*[002]/[029]-1",
      "([029]-100)/([005]+[002])", "[005]^2+[029]-[002]", "[002]^3-[005]", "[002]^0.5*2", "-([002]+[005])*2",
      "1/[005]", "[002]/0+1", "[002]*1000000000*[005]", "[005]/1000000000000/[029]", "2+3*4", "", "[002]",
      "5", "[002]+", "[002]-[002]", "[029]*0.5-0.25", "(([002]+1)*([005]-1))/(([029]+2)*3)",
  };
  std::mt19937_64 rng(77);
  constexpr std::size_t kCount = 2 * 512 + 3;  // whole blocks and a short one
  std::map<ChannelId, std::vector<float>> columns = {
      {2, Samples(rng, kCount, 0)}, {5, Samples(rng, kCount, 2)}, {29, Samples(rng, kCount - 100, 4)}};
  for (bool vector : {true, false}) {
    CompiledFormula::AllowVectorUnit(vector);
    std::vector<CompiledFormula> compiled(std::begin(formulas), std::end(formulas));
    std::vector<const CompiledFormula*> all;
    std::vector<std::vector<float>> together(compiled.size(), std::vector<float>(kCount, 7.0f));
    std::vector<std::span<float>> outs;
    for (std::size_t k = 0; k < compiled.size(); ++k) {
      all.push_back(&compiled[k]);
      outs.emplace_back(together[k]);
    }
    CompiledFormula::EvaluateSeries(all, [&](ChannelId id) { return std::span<const float>(columns[id]); }, outs,
                                    kMissing);
    for (std::size_t k = 0; k < compiled.size(); ++k) {
      const CompiledFormula& f = compiled[k];
      std::vector<std::vector<float>> own;
      std::vector<std::span<const float>> spans;
      for (ChannelId id : f.Channels()) own.push_back(columns[id]);
      for (const auto& c : own) spans.emplace_back(c);
      std::vector<float> alone(kCount, 7.0f);
      f.EvaluateSeries(spans, alone, kMissing);
      for (std::size_t i = 0; i < kCount; ++i) {
        const float want = Expected(f, own, i);
        ASSERT_TRUE(SameFloat(alone[i], want)) << formulas[k] << " at " << i << " (vector " << vector << "): "
                                               << alone[i] << " vs " << want;
        ASSERT_TRUE(SameFloat(together[k][i], want)) << formulas[k] << " at " << i << " together";
      }
    }
  }
  CompiledFormula::AllowVectorUnit(true);
}

// Six-digit rounding of values that lie exactly halfway, or within a unit
// of the last place of halfway, between two printed values: the whole
// series rounds them as printing does.
TEST(CompiledFormula, SeriesRoundHalfwayValuesAsPrinting) {
  using namespace series;
  std::vector<float> a, b;
  for (int k = 0; k < 4000; ++k) {
    a.push_back(static_cast<float>(k) / 64.0f + 0.5f);  // sums ending in ...5 in the seventh digit
    b.push_back(static_cast<float>(1000 + k) / 1000.0f);
  }
  for (const char* text : {"[002]+[005]-1", "[002]*[005]*1", "[002]-[005]+0", "[002]/[005]*2", "([002]+0.0000005)*1"}) {
    const CompiledFormula f(text);
    const std::vector<std::vector<float>> own = {a, b};
    std::vector<float> out(a.size());
    const std::span<const float> spans[] = {a, b};
    f.EvaluateSeries(spans, out, kMissing);
    for (std::size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(SameFloat(out[i], Expected(f, own, i))) << text << " at " << i;
  }
}
