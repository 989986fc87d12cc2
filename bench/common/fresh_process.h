#pragma once
// Figures that need a fresh process: the benchmark starts itself again as a
// child for each measurement (so nothing the first use leaves behind, kept
// memory, laid-out glyphs, warm caches of its own, helps the next), and
// measures its baselines with the real system programs (`cat`, `dd`) run the
// same way, each timed from start to end with the time a program of that
// name needs to start and end on an empty input taken off.
//
// A child answers with "key value" lines on its standard output; the parent
// collects them per run and prints each figure run by run with its min,
// median and max, beside the goal. Nothing here sets a goal apart from
// printing it: a run that failed or measured nothing makes the program exit
// non-zero.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace orvbench {

// Seconds on the monotonic clock.
inline double Now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs `argv` (the program looked up in PATH unless it holds a "/") to its
// end with its standard output to `output` (when given, read whole) or to
// /dev/null; answers its wall seconds, or -1 when it could not start or did
// not exit with 0.
inline double RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const double start = Now();
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    ::close(pipeFds[1]);
    output->clear();
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) output->append(buffer, static_cast<std::size_t>(n));
      else if (errno != EINTR) break;
    }
    ::close(pipeFds[0]);
  }
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const double seconds = Now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Wall seconds of `argv` less those of `empty` (the same program on an empty
// input: starting and ending it), the smaller of a few runs of the latter;
// -1 when either failed.
inline double RunProgramWork(const std::vector<std::string>& argv, const std::vector<std::string>& empty) {
  double overhead = -1;
  for (int i = 0; i < 3; ++i) {
    const double t = RunProgram(empty);
    if (t < 0) return -1;
    overhead = overhead < 0 ? t : std::min(overhead, t);
  }
  const double t = RunProgram(argv);
  return t < 0 ? -1 : std::max(t - overhead, 1e-9);
}

// This program again with `args`; the child's "key value" lines, empty when
// it failed.
inline std::map<std::string, double> RunSelf(const std::vector<std::string>& args) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::vector<std::string> argv = {std::string(self, static_cast<std::size_t>(n))};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  std::map<std::string, double> values;
  if (RunProgram(argv, &out) < 0) return values;
  char key[128];
  double value = 0;
  for (const char* p = out.c_str(); *p;) {
    if (std::sscanf(p, "%127s %lf", key, &value) == 2) values[key] = value;
    const char* eol = std::strchr(p, '\n');
    if (!eol) break;
    p = eol + 1;
  }
  return values;
}

// One printed figure, a ratio per run.
class Figure {
 public:
  // "label / baseline: ..." with the goal "<= goal" (or ">= goal" when `atLeast`).
  Figure(std::string label, std::string baseline, double goal, bool atLeast = false)
      : m_label(std::move(label)), m_baseline(std::move(baseline)), m_goal(goal), m_atLeast(atLeast) {}
  // A run's figure; a side that failed (< 0 or 0) counts as a run that measured nothing.
  void Add(double numerator, double denominator) {
    if (numerator > 0 && denominator > 0) m_ratios.push_back(numerator / denominator);
    else ++m_failed;
  }
  void AddRatio(double ratio) {
    if (ratio > 0) m_ratios.push_back(ratio);
    else ++m_failed;
  }
  bool Measured() const { return !m_ratios.empty() && m_failed == 0; }
  // Prints the line; answers false when a run measured nothing.
  bool Print() const {
    std::printf("%s / %s:", m_label.c_str(), m_baseline.c_str());
    for (double r : m_ratios) std::printf(" %.3f", r);
    if (m_ratios.empty()) {
      std::printf(" not measured\n");
      return false;
    }
    std::vector<double> sorted = m_ratios;
    std::sort(sorted.begin(), sorted.end());
    const bool met = m_atLeast ? sorted.front() >= m_goal : sorted.back() <= m_goal;
    std::printf("  (min %.3f, median %.3f, max %.3f; goal %s %.2f in every run: %s)\n", sorted.front(),
                sorted[sorted.size() / 2], sorted.back(), m_atLeast ? ">=" : "<=", m_goal, met ? "met" : "MISSED");
    if (m_failed) std::printf("  %d run(s) measured nothing\n", m_failed);
    return m_failed == 0;
  }

 private:
  std::string m_label;
  std::string m_baseline;
  double m_goal;
  bool m_atLeast;
  std::vector<double> m_ratios;
  int m_failed = 0;
};

// "--name=value" among argv[1...]: the value, else `fallback`.
inline std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback = {}) {
  const std::string prefix = "--" + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return argv[i] + prefix.size();
  return fallback;
}
inline bool HasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

// The system's load average over the last minute, printed with the figures.
inline void PrintLoad() {
  double load[3] = {0, 0, 0};
  if (::getloadavg(load, 3) > 0) std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace orvbench
