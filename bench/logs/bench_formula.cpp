// Ten math-channel formulas of three references and three operators each
// over the 162,600 samples of a generated one-hour log, into a float series
// each, as the viewer computes its math channels: compiled once per pass and
// worked in one pass (CompiledFormula::EvaluateSeries), against a hand-written C++ loop that
// computes the same ten formulas over the same samples into series of its
// own (in double, each result stored as a float, a result that is no finite
// float stored as the missing-sample value). Each side has its own output and
// its own warm-up. Prints the compiled time as a ratio to the hand-written
// one (goal at most 4) and each side's time per formula per sample.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "common/ratio_reporter.h"
#include "logs/formula/compiled_formula.h"

namespace {

constexpr std::size_t kSamples = 162600;
constexpr float kMissing = -999999.0f;

constexpr std::array<const char*, 10> kFormulas = {
    "[002]/1000*[029]+[005]",    "([002]+[029])*[005]/2",  "[029]-[005]*[002]/100",   "[002]*[002]/[029]-1",
    "([029]-100)/([005]+[002])", "[005]^2+[029]-[002]",    "[002]*[029]/[005]-7",     "[011]/[012]*[013]+0.5",
    "([011]-[012])*([013]+3)",   "[013]/([011]*[012]+1)",
};

// Float series of the channels the formulas use, as a log holds them.
struct Log {
  std::map<ChannelId, std::vector<float>> series;
  Log() {
    auto& rpm = series[2];
    auto& coolant = series[5];
    auto& map = series[29];
    auto& a = series[11];
    auto& b = series[12];
    auto& c = series[13];
    for (std::size_t i = 0; i < kSamples; ++i) {
      const double t = i / 45.1667;  // seconds
      rpm.push_back(static_cast<float>(3800 + 3000 * std::sin(t / 7.0) + (i % 17)));
      coolant.push_back(static_cast<float>(60 + 30 * (1 - std::exp(-t / 600.0))));
      map.push_back(static_cast<float>(100 + 80 * std::sin(t / 5.0 + 1) + (i % 5) * 0.25));
      a.push_back(static_cast<float>(14.7 + std::sin(t) * 1.3));
      b.push_back(static_cast<float>(12.0 + std::cos(t / 3.0)));
      c.push_back(static_cast<float>(-5.0 + (i % 1000) * 0.013));
    }
  }
};

const Log& TheLog() {
  static const Log log;
  return log;
}

using Outputs = std::array<std::vector<float>, kFormulas.size()>;

Outputs NewOutputs() {
  Outputs out;
  for (auto& o : out) o.assign(kSamples, 0.0f);
  return out;
}

// The result as the math channels store it.
inline float Stored(double r) {
  const float f = static_cast<float>(r);
  return std::isfinite(f) ? f : kMissing;
}

// The ten formulas as one would write them by hand, in the order of kFormulas.
template <class Fn>
void HandLoop(std::vector<float>& out, const Fn& fn) {
  const Log& log = TheLog();
  const float* rpm = log.series.at(2).data();
  const float* clt = log.series.at(5).data();
  const float* map = log.series.at(29).data();
  const float* a = log.series.at(11).data();
  const float* b = log.series.at(12).data();
  const float* c = log.series.at(13).data();
  float* o = out.data();
  for (std::size_t i = 0; i < kSamples; ++i) o[i] = Stored(fn(rpm[i], clt[i], map[i], a[i], b[i], c[i]));
}

void HandWritten(Outputs& out) {
  HandLoop(out[0], [](double rpm, double clt, double map, double, double, double) { return rpm / 1000 * map + clt; });
  HandLoop(out[1], [](double rpm, double clt, double map, double, double, double) { return (rpm + map) * clt / 2; });
  HandLoop(out[2], [](double rpm, double clt, double map, double, double, double) { return map - clt * rpm / 100; });
  HandLoop(out[3], [](double rpm, double, double map, double, double, double) { return rpm * rpm / map - 1; });
  HandLoop(out[4], [](double rpm, double clt, double map, double, double, double) { return (map - 100) / (clt + rpm); });
  HandLoop(out[5], [](double rpm, double clt, double map, double, double, double) { return std::pow(clt, 2.0) + map - rpm; });
  HandLoop(out[6], [](double rpm, double clt, double map, double, double, double) { return rpm * map / clt - 7; });
  HandLoop(out[7], [](double, double, double, double a, double b, double c) { return a / b * c + 0.5; });
  HandLoop(out[8], [](double, double, double, double a, double b, double c) { return (a - b) * (c + 3); });
  HandLoop(out[9], [](double, double, double, double a, double b, double c) { return c / (a * b + 1); });
}

// Per formula per sample, in ns.
benchmark::Counter PerFormulaSample() {
  return benchmark::Counter(static_cast<double>(kFormulas.size() * kSamples) / 1e9,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FormulasHandWritten(benchmark::State& state) {
  TheLog();
  Outputs out = NewOutputs();
  for (auto _ : state) {
    HandWritten(out);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_formula_sample"] = PerFormulaSample();
}
BENCHMARK(BM_FormulasHandWritten)->Unit(benchmark::kMillisecond);

void BM_FormulasCompiled(benchmark::State& state) {
  const Log& log = TheLog();
  Outputs out = NewOutputs();
  for (auto _ : state) {
    // As the viewer computes its math channels: compiled, then one pass.
    std::vector<CompiledFormula> compiled(kFormulas.begin(), kFormulas.end());
    std::vector<const CompiledFormula*> formulas;
    std::vector<std::span<float>> outs;
    for (std::size_t k = 0; k < kFormulas.size(); ++k) {
      formulas.push_back(&compiled[k]);
      outs.emplace_back(out[k]);
    }
    CompiledFormula::EvaluateSeries(formulas, [&log](ChannelId id) { return std::span<const float>(log.series.at(id)); },
                                    outs, kMissing);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_formula_sample"] = PerFormulaSample();
  // Both sides compute the same values (the compiled one rounds as the
  // formula language does, so they need not be equal bit for bit).
  Outputs hand = NewOutputs();
  HandWritten(hand);
  for (std::size_t k = 0; k < kFormulas.size(); ++k)
    for (std::size_t i = 0; i < kSamples; i += 97)
      if (std::fabs(out[k][i] - hand[k][i]) > 1e-3f * std::max(1.0f, std::fabs(hand[k][i]))) {
        state.SkipWithError("the compiled formulas do not compute what the hand-written loop does");
        return;
      }
}
BENCHMARK(BM_FormulasCompiled)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0)
      std::printf(
          "bench_formula: ten math-channel formulas over 162,600 samples, compiled, against a\n"
          "hand-written C++ loop computing the same formulas; prints compiled / hand-written\n"
          "(goal at most 4). Google Benchmark's options follow (e.g. --benchmark_repetitions=3).\n\n");
  return orvbench::RunAndPrintRatios(argc, argv,
                                     {{"compiled math channels / hand-written C++ loop of the same ten formulas",
                                       "BM_FormulasCompiled", "BM_FormulasHandWritten", "(goal at most 4)"}});
}
