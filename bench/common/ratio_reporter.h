#pragma once
// Runs the benchmarks of a binary with the usual console output and then
// prints, for each given pair, "label: ratio note" where the ratio is the
// time per iteration of one benchmark over that of another measured in the
// same run.
//
// A benchmark that measured nothing cannot print a figure: RunAndPrintRatios
// answers non-zero (the exit status of the program) when any run reported an
// error, ran no iteration or took no time, when no benchmark ran at all, or
// when only one side of a figure ran.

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
    for (const Run& r : runs) {
      ++runCount;
      if (r.error_occurred || r.iterations <= 0 || !(r.GetAdjustedRealTime() > 0)) {
        failed.push_back(r.benchmark_name() + (r.error_occurred ? ": " + r.error_message : ": measured nothing"));
        continue;
      }
      times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
  std::vector<std::string> failed;
  int runCount = 0;
};

// One printed figure: time of `numerator` / time of `denominator`, shown as
// "label: 1.23 note". Not printed when either run failed.
struct Ratio {
  const char* label;
  const char* numerator;
  const char* denominator;
  const char* note;
};

// Prints why a run measured nothing; answers the exit status (0 = every
// figure was measured).
inline int ReportFailures(const RatioReporter& reporter) {
  int status = 0;
  for (const std::string& f : reporter.failed) {
    std::fprintf(stderr, "FAILED %s\n", f.c_str());
    status = 1;
  }
  if (reporter.runCount == 0) {
    std::fprintf(stderr, "FAILED: no benchmark ran\n");
    status = 1;
  }
  return status;
}

// Prints the figures; answers the exit status for main (0 = all measured).
inline int RunAndPrintRatios(int& argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int status = ReportFailures(reporter);
  for (const Ratio& ratio : ratios) {
    auto num = reporter.times.find(ratio.numerator);
    auto den = reporter.times.find(ratio.denominator);
    if (num != reporter.times.end() && den != reporter.times.end()) {
      std::printf("%s: %.2f %s\n", ratio.label, num->second / den->second, ratio.note);
    } else if (num != reporter.times.end() || den != reporter.times.end()) {
      // One side ran and the other did not (a filter that leaves both out
      // leaves the figure out on purpose; a failed run is reported above).
      std::fprintf(stderr, "NOT MEASURED %s (%s / %s)\n", ratio.label, ratio.numerator, ratio.denominator);
      status = 1;
    }
  }
  return status;
}

}  // namespace orvbench
