#pragma once
// Runs the benchmarks of a binary with the usual console output and then
// prints, for each given pair, "label: ratio note" where the ratio is the
// time per iteration of one benchmark over that of another measured in the
// same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace orvbench {

// Keeps the console output and remembers the time per iteration of each run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.iterations > 0) times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

// One printed figure: time of `numerator` / time of `denominator`, shown as
// "label: 1.23 note". Left out when either run failed or the denominator is 0.
struct Ratio {
  const char* label;
  const char* numerator;
  const char* denominator;
  const char* note;
};

inline void RunAndPrintRatios(int& argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const Ratio& ratio : ratios) {
    auto num = reporter.times.find(ratio.numerator);
    auto den = reporter.times.find(ratio.denominator);
    if (num != reporter.times.end() && den != reporter.times.end() && den->second > 0)
      std::printf("%s: %.2f %s\n", ratio.label, num->second / den->second, ratio.note);
  }
}

}  // namespace orvbench
