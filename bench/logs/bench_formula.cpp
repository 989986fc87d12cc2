// Ten math-channel formulas of three references and three operators each
// over the 162,600 samples of a generated one-hour log, compiled once per
// pass against the same work through the textual pipeline (substitution and
// evaluation per sample) in the same run. Prints the compiled time as a
// ratio to the textual one (target 0.1 or below).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <span>
#include <vector>

#include "common/ratio_reporter.h"
#include "logs/formula/compiled_formula.h"
#include "logs/formula/formula_evaluator.h"

namespace {

constexpr std::size_t kSamples = 162600;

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

void BM_FormulasTextual(benchmark::State& state) {
  const Log& log = TheLog();
  double sum = 0;
  for (auto _ : state) {
    for (const char* formula : kFormulas) {
      for (std::size_t i = 0; i < kSamples; ++i) {
        double result = -999999;
        EvaluateFormulaText(formula, [&](ChannelId id) { return static_cast<double>(log.series.at(id)[i]); }, result);
        sum += result;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FormulasTextual)->Unit(benchmark::kMillisecond);

void BM_FormulasCompiled(benchmark::State& state) {
  const Log& log = TheLog();
  double sum = 0;
  for (auto _ : state) {
    for (const char* formula : kFormulas) {
      const CompiledFormula compiled(formula);
      std::vector<const float*> columns;
      for (ChannelId id : compiled.Channels()) columns.push_back(log.series.at(id).data());
      std::vector<double> values(columns.size());
      for (std::size_t i = 0; i < kSamples; ++i) {
        for (std::size_t j = 0; j < columns.size(); ++j) values[j] = columns[j][i];
        double result = -999999;
        compiled.Evaluate(values, result);
        sum += result;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FormulasCompiled)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"compiled formulas / textual pipeline", "BM_FormulasCompiled", "BM_FormulasTextual",
                                "(target 0.1 or below)"}});
  return status;
}
