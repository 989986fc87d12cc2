// Compiled formulas over whole series (the math channels of a log).
//
// The samples are taken a block at a time. Each channel the formulas refer
// to is converted once a block ("(%f)" as it reads back), then every
// formula's steps run over the block column by column, each intermediate
// rounded to six digits ("%g") a column at a time. Where the processor has
// a vector unit of four doubles with fused multiply-add (AVX2, FMA) the
// columns are worked four samples at a time, with conversions that tell the
// printed digits exactly; a sample with a value beyond their fast range is
// flagged and worked again alone through Evaluate. The results equal
// Evaluate's bit for bit either way.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "logs/formula/compiled_formula.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORV_SERIES_AVX2 1
#define ORV_SERIES_TARGET __attribute__((target("avx2,fma")))
#endif

namespace {

// Samples a block: its columns stay in the processor's cache.
constexpr std::size_t kSeriesBlock = 512;

bool g_seriesVectorAllowed = true;

bool SeriesVectorUnit() {
#ifdef ORV_SERIES_AVX2
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has && g_seriesVectorAllowed;
#else
  return false;
#endif
}

}  // namespace

// The steps of a formula over columns (named: CompiledFormula::SeriesPass
// holds them).
namespace compiled_series {

// Where an operand of a series step comes from.
struct SeriesOperand {
  enum class From : std::uint8_t { Scalar, Channel, Temp } from = From::Scalar;
  int index = 0;       // Channel: index into the pass's channels; Temp: the temporary column
  double scalar = 0;   // Scalar
};

struct SeriesStep {
  char op;  // + - * / ^, or 'n' (negate `left`)
  SeriesOperand left;
  SeriesOperand right;
  int temp;    // the temporary column written
  bool round;  // the value is handed on: rounded to six digits
};

}  // namespace compiled_series

namespace {

using compiled_series::SeriesOperand;
using compiled_series::SeriesStep;

#ifdef ORV_SERIES_AVX2

// 10^(k - 16) as the nearest double, k = 0 ... 40.
alignas(32) constexpr double kSeriesScale[41] = {
    1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3,
    1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19, 1e20, 1e21, 1e22, 1e23, 1e24};
// 10^|k - 16|, exact (k = 0 ... 38).
alignas(32) constexpr double kSeriesExact[41] = {
    1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9,  1e8,  1e7,  1e6,  1e5,  1e4,  1e3,
    1e2,  1e1,  1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1,    1};

ORV_SERIES_TARGET inline __m256d SeriesAbs(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }

ORV_SERIES_TARGET inline __m256d SeriesCopySign(__m256d magnitude, __m256d sign) {
  const __m256d bit = _mm256_set1_pd(-0.0);
  return _mm256_or_pd(_mm256_andnot_pd(bit, magnitude), _mm256_and_pd(bit, sign));
}

// CompiledFormula::FixedSixValue of four values read from floats. The
// product x = a * 1e6 is exact (the float's 24 bits times 1e6 fit in a
// double's 53), so its nearest whole number, ties to even, is the digits
// "%f" prints; `flag` gets
// the lanes of 1e9 or more, which the scalar conversion takes.
ORV_SERIES_TARGET inline __m256d SeriesFixedSix(__m256d v, __m256d& flag) {
  const __m256d a = SeriesAbs(v);
  const __m256d digits =
      _mm256_round_pd(_mm256_mul_pd(a, _mm256_set1_pd(1e6)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  flag = _mm256_or_pd(flag, _mm256_cmp_pd(a, _mm256_set1_pd(1e9), _CMP_NLT_UQ));
  return SeriesCopySign(_mm256_div_pd(digits, _mm256_set1_pd(1e6)), v);
}

// CompiledFormula::SixDigitValue of four values. x = a * 10^k, the six
// digits before the point, is held exactly as hi + lo (the product's or
// the quotient's rounding error, from a fused multiply-add), so the digits
// are told exactly: ties to even only where x itself is a tie, as "%g"
// prints. `flag` gets the lanes left to the scalar conversion (a value out
// of its fast range, or a decade the estimate missed).
ORV_SERIES_TARGET __attribute__((noinline)) __m256d SeriesSixDigit(__m256d r, __m256d& flag) {
  const __m256d a = SeriesAbs(r);
  const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(1e-15), _CMP_GE_OQ),
                                        _mm256_cmp_pd(a, _mm256_set1_pd(1e20), _CMP_LT_OQ));
  // 0, infinities and NaN are handed on as they are; other values out of
  // range are the scalar conversion's.
  const __m256d as = _mm256_or_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_EQ_OQ),
                                  _mm256_cmp_pd(a, _mm256_set1_pd(std::numeric_limits<double>::infinity()),
                                                _CMP_NLT_UQ));
  const __m256d aa = _mm256_blendv_pd(_mm256_set1_pd(1.0), a, inRange);
  // e = floor(b log10 2) for a in [2^b, 2^(b+1)) is the decimal exponent of
  // a or one below it ((b + 2^18) keeps the product positive; 78913 / 2^18
  // is log10 2); one comparison with the next power of ten settles it.
  const __m256i biased = _mm256_srli_epi64(_mm256_castpd_si256(aa), 52);
  const __m256i shifted = _mm256_add_epi64(biased, _mm256_set1_epi64x((1 << 18) - 1023));
  __m256i e = _mm256_sub_epi64(_mm256_srli_epi64(_mm256_mul_epu32(shifted, _mm256_set1_epi64x(78913)), 18),
                               _mm256_set1_epi64x(78913));
  const __m256d next = _mm256_i64gather_pd(kSeriesScale, _mm256_add_epi64(e, _mm256_set1_epi64x(1 + 16)), 8);
  e = _mm256_sub_epi64(e, _mm256_castpd_si256(_mm256_cmp_pd(aa, next, _CMP_GE_OQ)));  // all ones: one more
  // k = 5 - e, as an index of the tables (k + 16); p = 10^|k|, exact.
  const __m256i k = _mm256_sub_epi64(_mm256_set1_epi64x(5 + 16), e);
  const __m256d p = _mm256_i64gather_pd(kSeriesExact, k, 8);
  const __m256d scaleUp = _mm256_castsi256_pd(_mm256_cmpgt_epi64(k, _mm256_set1_epi64x(15)));  // k >= 0
  const int up = _mm256_movemask_pd(scaleUp);
  __m256d hi = _mm256_setzero_pd(), lo = _mm256_setzero_pd();
  if (up != 0) {  // x = a * 10^k
    hi = _mm256_mul_pd(aa, p);
    lo = _mm256_fmsub_pd(aa, p, hi);
  }
  if (up != 0xF) {  // x = a / 10^-k; the remainder tells where the exact quotient lies
    const __m256d q = _mm256_div_pd(aa, p);
    hi = _mm256_blendv_pd(q, hi, scaleUp);
    lo = _mm256_blendv_pd(_mm256_fnmadd_pd(q, p, aa), lo, scaleUp);
  }
  const __m256d zero = _mm256_setzero_pd();
  const __m256d edge = _mm256_or_pd(
      _mm256_or_pd(_mm256_cmp_pd(hi, _mm256_set1_pd(1e6), _CMP_GE_OQ), _mm256_cmp_pd(hi, _mm256_set1_pd(1e5), _CMP_LT_OQ)),
      _mm256_and_pd(_mm256_cmp_pd(hi, _mm256_set1_pd(1e5), _CMP_EQ_OQ), _mm256_cmp_pd(lo, zero, _CMP_LT_OQ)));
  __m256d digits = _mm256_round_pd(hi, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  // hi halfway between two whole numbers: the exact x is above or below it
  // as lo is; only a lo of 0 is a tie, to even.
  const __m256d half = _mm256_cmp_pd(SeriesAbs(_mm256_sub_pd(hi, digits)), _mm256_set1_pd(0.5), _CMP_EQ_OQ);
  if (_mm256_movemask_pd(half) != 0) {
    const __m256d above = _mm256_and_pd(half, _mm256_cmp_pd(lo, zero, _CMP_GT_OQ));
    const __m256d below = _mm256_and_pd(half, _mm256_cmp_pd(lo, zero, _CMP_LT_OQ));
    digits = _mm256_blendv_pd(digits, _mm256_add_pd(hi, _mm256_set1_pd(0.5)), above);
    digits = _mm256_blendv_pd(digits, _mm256_sub_pd(hi, _mm256_set1_pd(0.5)), below);
  }
  // The digits scaled back with one exact operation, as the scalar does.
  __m256d rounded;
  if (up == 0xF) rounded = _mm256_div_pd(digits, p);
  else if (up == 0) rounded = _mm256_mul_pd(digits, p);
  else rounded = _mm256_blendv_pd(_mm256_mul_pd(digits, p), _mm256_div_pd(digits, p), scaleUp);
  const __m256d outOfRange = _mm256_xor_pd(inRange, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
  flag = _mm256_or_pd(flag, _mm256_andnot_pd(as, _mm256_or_pd(outOfRange, _mm256_and_pd(inRange, edge))));
  return _mm256_blendv_pd(r, SeriesCopySign(rounded, r), inRange);
}

// 10^-k, the nearest double (k = 0 ... 20).
alignas(32) constexpr double kSeriesRecip[21] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                                 1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                                 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20};

// The decade the last values of a column were in: a series keeps to one
// decade for many samples, so its constants are worked out once for them.
struct SeriesDecade {
  __m256d low;   // 10^e and 10^(e+1), the nearest doubles: the values of the decade
  __m256d high;
  __m256d p;     // 10^|k|, k = 5 - e
  __m256d recip; // 10^-k when k >= 0
  int k = 0;
  bool valid = false;
};

// The decade of |value| (a number in [1e-15, 1e20)).
ORV_SERIES_TARGET inline void SeriesFindDecade(double a, SeriesDecade& d) {
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int b = static_cast<int>(bits >> 52) - 1023;
  int e = (b * 78913) >> 18;
  if (a >= kSeriesScale[e + 1 + 16]) ++e;
  d.low = _mm256_set1_pd(kSeriesScale[e + 16]);
  d.high = _mm256_set1_pd(kSeriesScale[e + 1 + 16]);
  d.k = 5 - e;
  d.p = _mm256_set1_pd(kSeriesExact[d.k + 16]);
  d.recip = _mm256_set1_pd(d.k >= 0 ? kSeriesRecip[d.k] : 1.0);
  d.valid = true;
}

ORV_SERIES_TARGET inline bool SeriesInDecade(__m256d a, const SeriesDecade& d) {
  return _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(a, d.low, _CMP_GE_OQ), _mm256_cmp_pd(a, d.high, _CMP_LT_OQ))) ==
         0xF;
}

// SeriesSixDigit of four values, quicker where they are all in one decade,
// the last one's or the decade of the first of them. The lanes left to the
// scalar conversion are set in `flags` (four of them); answers whether
// there were any.
ORV_SERIES_TARGET inline __attribute__((always_inline)) __m256d SeriesSixDigitRun(__m256d r, SeriesDecade& d,
                                                                                  double* flags, bool& flagged) {
  const __m256d a = SeriesAbs(r);
  if (!d.valid || !SeriesInDecade(a, d)) {
    const double a0 = _mm256_cvtsd_f64(a);
    if (!(a0 >= 1e-15 && a0 < 1e20) || (SeriesFindDecade(a0, d), !SeriesInDecade(a, d))) {
      __m256d flag = _mm256_load_pd(flags);
      r = SeriesSixDigit(r, flag);
      _mm256_store_pd(flags, flag);
      flagged = flagged || _mm256_movemask_pd(flag) != 0;
      return r;
    }
  }
  // x = a * 10^k held exactly as hi + lo. With a in the decade, x is within
  // an ulp of [1e5, 1e6); where it is just outside, its digits one decade
  // over stand for the same value.
  __m256d hi, lo;
  if (d.k >= 0) {
    hi = _mm256_mul_pd(a, d.p);
    lo = _mm256_fmsub_pd(a, d.p, hi);
  } else {
    hi = _mm256_div_pd(a, d.p);
    lo = _mm256_fnmadd_pd(hi, d.p, a);
  }
  __m256d digits = _mm256_round_pd(hi, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  // hi halfway between two whole numbers: the exact x is above or below it
  // as lo is; only a lo of 0 is a tie, to even.
  const __m256d half = _mm256_cmp_pd(SeriesAbs(_mm256_sub_pd(hi, digits)), _mm256_set1_pd(0.5), _CMP_EQ_OQ);
  if (_mm256_movemask_pd(half) != 0) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d above = _mm256_and_pd(half, _mm256_cmp_pd(lo, zero, _CMP_GT_OQ));
    const __m256d below = _mm256_and_pd(half, _mm256_cmp_pd(lo, zero, _CMP_LT_OQ));
    digits = _mm256_blendv_pd(digits, _mm256_add_pd(hi, _mm256_set1_pd(0.5)), above);
    digits = _mm256_blendv_pd(digits, _mm256_sub_pd(hi, _mm256_set1_pd(0.5)), below);
  }
  __m256d rounded;
  if (d.k >= 0) {
    // digits / 10^k, correctly rounded: the quotient by the reciprocal,
    // corrected once by its exact remainder (tested for every six digits
    // and every k).
    const __m256d q = _mm256_mul_pd(digits, d.recip);
    rounded = _mm256_fmadd_pd(_mm256_fnmadd_pd(q, d.p, digits), d.recip, q);
  } else {
    rounded = _mm256_mul_pd(digits, d.p);
  }
  return SeriesCopySign(rounded, r);
}

// The column an operand reads: a channel's converted values, a temporary,
// or a column holding a literal.
struct SeriesColumns {
  const double* const* channels;
  double* const* temps;
  const double* const* constants;
  const double* Of(const SeriesOperand& o) const {
    switch (o.from) {
      case SeriesOperand::From::Channel: return channels[o.index];
      case SeriesOperand::From::Temp: return temps[o.index];
      case SeriesOperand::From::Scalar: break;
    }
    return constants[o.index];
  }
};

// The operator on four values.
template <char Op>
ORV_SERIES_TARGET inline __attribute__((always_inline)) __m256d SeriesOperate(__m256d l, __m256d r) {
  if constexpr (Op == 'n') return _mm256_xor_pd(l, _mm256_set1_pd(-0.0));
  if constexpr (Op == '+') return _mm256_add_pd(l, r);
  if constexpr (Op == '-') return _mm256_sub_pd(l, r);
  if constexpr (Op == '*') return _mm256_mul_pd(l, r);
  if constexpr (Op == '/') return _mm256_div_pd(l, r);
  alignas(32) double lv[4], rv[4];
  _mm256_store_pd(lv, l);
  _mm256_store_pd(rv, r);
  for (int j = 0; j < 4; ++j) lv[j] = FormulaEvaluator::Operate('^', lv[j], rv[j]);
  return _mm256_load_pd(lv);
}

// One step over `lanes` samples (a multiple of 4); a lane the scalar
// conversion is to take is set in `flags`. Answers whether there was any.
template <char Op>
ORV_SERIES_TARGET bool SeriesRun(const SeriesStep& s, const SeriesColumns& columns, double* flags, std::size_t lanes) {
  const double* const left = columns.Of(s.left);
  const double* const right = Op == 'n' ? left : columns.Of(s.right);
  double* const out = columns.temps[s.temp];
  if (!s.round) {
    for (std::size_t i = 0; i < lanes; i += 4)
      _mm256_store_pd(out + i, SeriesOperate<Op>(_mm256_load_pd(left + i), _mm256_load_pd(right + i)));
    return false;
  }
  SeriesDecade decade;
  bool flagged = false;
#pragma GCC unroll 2
  for (std::size_t i = 0; i < lanes; i += 4) {
    const __m256d r = SeriesOperate<Op>(_mm256_load_pd(left + i), _mm256_load_pd(right + i));
    _mm256_store_pd(out + i, SeriesSixDigitRun(r, decade, flags + i, flagged));
  }
  return flagged;
}

ORV_SERIES_TARGET bool SeriesStepVector(const SeriesStep& s, const SeriesColumns& columns, double* flags,
                                        std::size_t lanes) {
  switch (s.op) {
    case '+': return SeriesRun<'+'>(s, columns, flags, lanes);
    case '-': return SeriesRun<'-'>(s, columns, flags, lanes);
    case '*': return SeriesRun<'*'>(s, columns, flags, lanes);
    case '/': return SeriesRun<'/'>(s, columns, flags, lanes);
    case '^': return SeriesRun<'^'>(s, columns, flags, lanes);
    default: return SeriesRun<'n'>(s, columns, flags, lanes);
  }
}

constexpr int kSeriesAnyBad = 1;
constexpr int kSeriesAnyFlag = 2;

// The samples [from, from + lanes) of a column (`missing` beyond its end,
// 1 beyond the block's own samples), converted as "(%f)" reads back; `bad`
// gets the lanes of a value that is no number, `flag` those the scalar
// conversion is to take. Answers which of the two have any lane set.
ORV_SERIES_TARGET int SeriesConvert(std::span<const float> column, std::size_t from, std::size_t count,
                                    std::size_t lanes, float missing, double* converted, double* bad,
                                    double* flag) {
  alignas(16) float edge[4];
  __m256d anyBad = _mm256_setzero_pd(), anyFlag = _mm256_setzero_pd();
  for (std::size_t i = 0; i < lanes; i += 4) {
    __m128 f;
    if (from + i + 4 <= column.size() && i + 4 <= count) {
      f = _mm_loadu_ps(column.data() + from + i);
    } else {
      for (std::size_t j = 0; j < 4; ++j)
        edge[j] = i + j >= count ? 1.0f : from + i + j < column.size() ? column[from + i + j] : missing;
      f = _mm_load_ps(edge);
    }
    const __m256d v = _mm256_cvtps_pd(f);
    const __m256d nan = _mm256_cmp_pd(SeriesAbs(v), _mm256_set1_pd(std::numeric_limits<double>::infinity()),
                                      _CMP_NLT_UQ);
    __m256d fl = _mm256_setzero_pd();
    _mm256_store_pd(converted + i, SeriesFixedSix(v, fl));
    fl = _mm256_andnot_pd(nan, fl);
    _mm256_store_pd(bad + i, nan);
    _mm256_store_pd(flag + i, fl);
    anyBad = _mm256_or_pd(anyBad, nan);
    anyFlag = _mm256_or_pd(anyFlag, fl);
  }
  return (_mm256_movemask_pd(anyBad) ? kSeriesAnyBad : 0) | (_mm256_movemask_pd(anyFlag) ? kSeriesAnyFlag : 0);
}

// The result column as floats: `missing` where the value is no finite
// float or a value it needs is no number.
ORV_SERIES_TARGET void SeriesStore(const double* result, const double* bad, std::size_t count, float missing,
                                   float* out) {
  const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
  const __m128 sign = _mm_set1_ps(-0.0f);
  alignas(16) float tail[4];
  for (std::size_t i = 0; i < count; i += 4) {
    const __m256d r = _mm256_load_pd(result + i);
    const __m128 f = _mm256_cvtpd_ps(r);
    const __m128 finite = _mm_cmplt_ps(_mm_andnot_ps(sign, f), inf);  // a finite double that fits a float
    const __m128 refused = _mm256_cvtpd_ps(_mm256_load_pd(bad + i));  // all ones: NaN, nonzero
    const __m128 keep = _mm_andnot_ps(_mm_cmpneq_ps(refused, _mm_setzero_ps()), finite);
    const __m128 v = _mm_blendv_ps(_mm_set1_ps(missing), f, keep);
    if (i + 4 <= count) {
      _mm_storeu_ps(out + i, v);
    } else {
      _mm_store_ps(tail, v);
      std::memcpy(out + i, tail, (count - i) * sizeof(float));
    }
  }
}

// to |= from over `lanes` samples.
ORV_SERIES_TARGET void SeriesMerge(const double* from, double* to, std::size_t lanes) {
  for (std::size_t i = 0; i < lanes; i += 4)
    _mm256_store_pd(to + i, _mm256_or_pd(_mm256_load_pd(to + i), _mm256_load_pd(from + i)));
}

#endif  // ORV_SERIES_AVX2

}  // namespace

// A pass of several formulas over the same samples.
struct CompiledFormula::SeriesPass {
  using SeriesOperand = compiled_series::SeriesOperand;
  using SeriesStep = compiled_series::SeriesStep;
  struct Program {
    const CompiledFormula* formula = nullptr;
    std::vector<int> channels;  // the pass's index of each of the formula's channels
    std::vector<SeriesStep> steps;
    SeriesOperand result;
    int temps = 0;
    bool vector = false;  // worked by the vector unit (else sample by sample)
  };

  std::vector<ChannelId> ids;
  std::vector<std::span<const float>> columns;
  std::vector<Program> programs;
  std::vector<double> constants;  // the literals the steps read as columns

  // The operand with its literal given a column.
  SeriesOperand Placed(SeriesOperand o) {
    if (o.from == SeriesOperand::From::Scalar) {
      o.index = static_cast<int>(constants.size());
      constants.push_back(o.scalar);
    }
    return o;
  }

  int ChannelIndex(ChannelId id, const ColumnLookup& columnOf) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) return static_cast<int>(it - ids.begin());
    ids.push_back(id);
    columns.push_back(columnOf(id));
    return static_cast<int>(ids.size() - 1);
  }

  // The formula's steps as column operations; literal parts are worked out
  // once here, as the scalar evaluation would.
  void Build(const CompiledFormula& f, Program& p) {
    std::vector<SeriesOperand> stack;
    const std::size_t last = f.m_steps.empty() ? 0 : f.m_steps.size() - 1;
    for (std::size_t n = 0; n < f.m_steps.size(); ++n) {
      const Step& step = f.m_steps[n];
      const bool round = n != last;
      SeriesOperand o;
      switch (step.kind) {
        case Kind::Literal:
          o.scalar = step.literal;
          stack.push_back(o);
          continue;
        case Kind::Channel:
          o.from = SeriesOperand::From::Channel;
          o.index = p.channels[static_cast<std::size_t>(step.slot)];
          stack.push_back(o);
          continue;
        case Kind::Negate:
        case Kind::Binary: break;
      }
      SeriesStep s{};
      s.op = step.kind == Kind::Negate ? 'n' : step.op;
      s.round = round;
      if (step.kind == Kind::Binary) {
        s.right = stack.back();
        stack.pop_back();
      }
      s.left = stack.back();
      stack.pop_back();
      // A square is the product (as FormulaEvaluator::Operate works it).
      if (s.op == '^' && s.right.from == SeriesOperand::From::Scalar && s.right.scalar == 2.0) {
        s.op = '*';
        s.right = s.left;
      }
      if (s.left.from == SeriesOperand::From::Scalar && s.right.from == SeriesOperand::From::Scalar) {
        const double r = s.op == 'n' ? -s.left.scalar : FormulaEvaluator::Operate(s.op, s.left.scalar, s.right.scalar);
        o.scalar = round ? SixDigitValue(r) : r;
        stack.push_back(o);
        continue;
      }
      s.left = Placed(s.left);
      if (s.op != 'n') s.right = Placed(s.right);
      s.temp = static_cast<int>(stack.size());
      p.temps = std::max(p.temps, s.temp + 1);
      p.steps.push_back(s);
      o.from = SeriesOperand::From::Temp;
      o.index = s.temp;
      stack.push_back(o);
    }
    // The empty formula is 0 at every sample.
    p.result = Placed(stack.empty() ? SeriesOperand{} : stack.back());
  }
};

void CompiledFormula::AllowVectorUnit(bool allow) { g_seriesVectorAllowed = allow; }

void CompiledFormula::EvaluateSeries(std::span<const std::span<const float>> columns, std::span<float> out,
                                     float missing) const {
  const CompiledFormula* self = this;
  const std::span<float> outs[1] = {out};
  EvaluateSeries(std::span<const CompiledFormula* const>(&self, 1),
                 [&](ChannelId id) {
                   auto it = std::find(m_channels.begin(), m_channels.end(), id);
                   const auto j = static_cast<std::size_t>(it - m_channels.begin());
                   return j < columns.size() ? columns[j] : std::span<const float>();
                 },
                 outs, missing);
}

void CompiledFormula::EvaluateSeries(std::span<const CompiledFormula* const> formulas, const ColumnLookup& columnOf,
                                     std::span<const std::span<float>> outs, float missing) {
  SeriesPass pass;
  const bool vectorUnit = SeriesVectorUnit();
  std::size_t count = 0;
  for (std::size_t k = 0; k < formulas.size() && k < outs.size(); ++k) {
    SeriesPass::Program& p = pass.programs.emplace_back();
    p.formula = formulas[k];
    for (ChannelId id : p.formula->m_channels) p.channels.push_back(pass.ChannelIndex(id, columnOf));
    if (p.formula->m_valid && !p.formula->m_textual && vectorUnit) {
      p.vector = true;
      pass.Build(*p.formula, p);
    }
    count = std::max(count, outs[k].size());
  }
  // Sample by sample where there is no vector unit, or for a formula that
  // is invalid (every sample missing) or evaluated through its text.
  std::vector<std::span<const float>> own;
  for (SeriesPass::Program& p : pass.programs) {
    if (p.vector) continue;
    const std::span<float> out = outs[static_cast<std::size_t>(&p - pass.programs.data())];
    own.clear();
    for (int c : p.channels) own.push_back(pass.columns[static_cast<std::size_t>(c)]);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = p.formula->SeriesValueAt(own, i, missing);
  }
#ifdef ORV_SERIES_AVX2
  if (!vectorUnit) return;
  const std::size_t channels = pass.ids.size();
  int temps = 0;
  for (const SeriesPass::Program& p : pass.programs) temps = std::max(temps, p.temps);
  // Per channel: converted values, no-number lanes, lanes for the scalar
  // conversion; then the temporaries, the formula's own lanes of each, and
  // a column of none.
  const std::size_t constants = pass.constants.size();
  const std::size_t columnsNeeded = 3 * channels + static_cast<std::size_t>(temps) + 3 + constants;
  std::vector<double> storage(columnsNeeded * kSeriesBlock + 4);
  double* base = storage.data();
  while (reinterpret_cast<std::uintptr_t>(base) % 32) ++base;
  auto column = [&](std::size_t n) { return base + n * kSeriesBlock; };
  std::vector<const double*> converted(channels);
  std::vector<double*> temp(static_cast<std::size_t>(temps));
  for (std::size_t c = 0; c < channels; ++c) converted[c] = column(c);
  for (int t = 0; t < temps; ++t) temp[static_cast<std::size_t>(t)] = column(3 * channels + static_cast<std::size_t>(t));
  double* const bad = column(3 * channels + static_cast<std::size_t>(temps));
  double* const flags = bad + kSeriesBlock;
  double* const none = flags + kSeriesBlock;  // no lane set
  std::fill(flags, none + kSeriesBlock, 0.0);
  std::vector<const double*> constant(constants);
  for (std::size_t n = 0; n < constants; ++n) {
    double* c = none + (n + 1) * kSeriesBlock;
    std::fill(c, c + kSeriesBlock, pass.constants[n]);
    constant[n] = c;
  }
  const SeriesColumns operands{converted.data(), temp.data(), constant.data()};
  std::vector<int> any(channels);
  for (std::size_t from = 0; from < count; from += kSeriesBlock) {
    const std::size_t n = std::min(kSeriesBlock, count - from);
    const std::size_t lanes = (n + 3) / 4 * 4;
    for (std::size_t c = 0; c < channels; ++c)
      any[c] = SeriesConvert(pass.columns[c], from, n, lanes, missing, column(c), column(channels + c),
                             column(2 * channels + c));
    for (std::size_t k = 0; k < pass.programs.size(); ++k) {
      const SeriesPass::Program& p = pass.programs[k];
      if (!p.vector || from >= outs[k].size()) continue;
      const std::size_t m = std::min(n, outs[k].size() - from);
      // Lanes with a value that is no number, and lanes to be worked again
      // alone (flags is left all clear for the next formula).
      const double* refused = none;
      bool flagged = false;
      for (int c : p.channels) {
        const auto ch = static_cast<std::size_t>(c);
        if (any[ch] & kSeriesAnyBad) {
          if (refused == none) std::fill(bad, bad + lanes, 0.0);
          refused = bad;
          SeriesMerge(column(channels + ch), bad, lanes);
        }
        if (any[ch] & kSeriesAnyFlag) {
          SeriesMerge(column(2 * channels + ch), flags, lanes);
          flagged = true;
        }
      }
      for (const SeriesStep& s : p.steps)
        flagged = SeriesStepVector(s, operands, flags, lanes) || flagged;
      float* out = outs[k].data() + from;
      SeriesStore(operands.Of(p.result), refused, m, missing, out);
      if (!flagged) continue;
      // The samples the vector conversions left to the scalar ones.
      own.clear();
      for (int c : p.channels) own.push_back(pass.columns[static_cast<std::size_t>(c)]);
      for (std::size_t i = 0; i < m; ++i) {
        std::uint64_t f, b;
        std::memcpy(&f, flags + i, 8);
        std::memcpy(&b, refused + i, 8);
        if (f != 0 && b == 0) out[i] = p.formula->SeriesValueAt(own, from + i, missing);
      }
      std::fill(flags, flags + lanes, 0.0);
    }
  }
#endif
}
