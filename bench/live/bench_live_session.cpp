// The program online as a user runs it: the real application and main frame
// against the simulated ECU started as a child process with "--pace"
// (921600 baud, both directions at the line's speed, the replies handed over
// in the USB bridge's 64-byte packets), found through ORVANE_SERIAL_PORT.
// With no folder open "Toggle Online Status" downloads the ECU's
// configuration and goes online; then the data monitor (in the folder's
// window), the gauge panel and the strip chart are shown.
//
// The run alternates windows with all three displays shown and with none
// (the data monitor hidden, the gauge panel closed, the strip chart frame
// hidden), a settling time after each switch, and reports for both:
//   live frames received / live frames the wire carries (goal: at least
//   0.99 with all three and with none);
//   the process's CPU time per second of wall time, every thread
//   (getrusage RUSAGE_SELF; the simulator is another process), goal with all
//   three at most 0.12 and with none at most 0.04;
//   with a display server, its CPU time per second beside the program's;
//   the load average at the end (the machine's other work shows in it).
// It exits non-zero when no live frame arrived.
//
// Offscreen by default. With --display the windows go to a real X server:
// the program's own Xvfb at 1280x1024 (with openbox, when installed, so that
// the windows are placed and maximised as a tuner sees them: the main frame
// and the strip chart maximised, the gauge panel at its own size), or with
// --display=:N a server already running (its CPU is read through the pid in
// /tmp/.XN-lock).
//
//   --display         its own Xvfb (and window manager), 1280x1024
//   --display=:N      the X server :N
//   --monitor_stays   the data monitor stays shown in the windows with
//                     none (as in the program, where the folder's window
//                     always holds it)
//   --windows=N       windows of each kind (default 4)
//   --window_ms=MS    length of one window (default 2000)
//   --only=all|none   windows of that kind only (to profile one of them)
//   --paints          per widget class: paint events and pixels of their
//                     bounding rectangles per live frame, over the windows
//                     with all three shown
//
// Measured on a shared machine, pin it (the simulator and an own Xvfb
// follow): taskset -c 6,7 bench_live_session --display --windows=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMap>
#include <QPaintEvent>
#include <QScreen>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commandids.h"
#include "shared/settings/prefs.h"
#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "common/link_rig.h"
#include "common/scratch_documents.h"
#include "live/datamonitorview.h"
#include "live/stripchartframe.h"
#include "live/stripchartview.h"
#include "live/dlggaugepanel.h"
#include "platform/chart/chartwnd.h"

extern char** environ;

namespace {

// A program in a process of its own, ended with the object. What it writes
// first to its descriptor `reportFd` (a line) is kept: the simulator's device
// path, the display number an Xvfb chose.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Stop(); }
  bool Start(std::vector<std::string> args, int reportFd) {
    int out[2] = {-1, -1};
    if (reportFd >= 0 && ::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (reportFd >= 0) {
      // The pipe's own descriptors may be the one it goes to: closed first,
      // or replaced by the copy.
      if (out[0] != reportFd) posix_spawn_file_actions_addclose(&actions, out[0]);
      posix_spawn_file_actions_adddup2(&actions, out[1], reportFd);
      if (out[1] != reportFd) posix_spawn_file_actions_addclose(&actions, out[1]);
    }
    if (reportFd != 1) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (reportFd < 0) {
      if (rc != 0) m_pid = -1;
      return rc == 0;
    }
    ::close(out[1]);
    m_out = out[0];
    if (rc != 0) {
      m_pid = -1;
      return false;
    }
    std::string line;
    while (line.empty() || line.back() != '\n') {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return false;
      char c = 0;
      if (::read(m_out, &c, 1) != 1) return false;
      line += c;
    }
    line.pop_back();
    m_report = line;
    return !m_report.empty();
  }
  void Stop() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
      m_pid = -1;
    }
    if (m_out >= 0) ::close(m_out);
    m_out = -1;
  }
  pid_t Pid() const { return m_pid; }
  const std::string& Report() const { return m_report; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_report;
};

// CPU seconds of another process so far (utime + stime of /proc/PID/stat);
// negative when it cannot be read.
double OtherProcessCpuSeconds(pid_t pid) {
  if (pid <= 0) return -1;
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return -1;
  char buffer[1024] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  // The command name may hold spaces: the fields are counted after its ')'.
  const char* p = std::strrchr(buffer, ')');
  if (!p) return -1;
  unsigned long utime = 0, stime = 0;
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The pid an X server keeps in its lock file, or -1.
pid_t XServerPid(const std::string& display) {
  const std::size_t colon = display.find(':');
  if (colon == std::string::npos) return -1;
  const int number = std::atoi(display.c_str() + colon + 1);
  std::FILE* f = std::fopen(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), "r");
  if (!f) return -1;
  long pid = -1;
  if (std::fscanf(f, "%ld", &pid) != 1) pid = -1;
  std::fclose(f);
  return static_cast<pid_t>(pid);
}

bool OnPath(const char* program) {
  const char* path = ::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string candidate = dirs.substr(from, to - from) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// The program as it starts, with no opening choice.
class SessionApp : public COrvaneApp {
 protected:
  int RunOpeningDialog(int&) override { return 0; }
};

double ProcessCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

template <class T>
T* FindWidget() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* w = qobject_cast<T*>(top)) return w;
    if (auto* w = top->findChild<T*>()) return w;
  }
  return nullptr;
}

struct Totals {
  double frames = 0, cpu = 0, serverCpu = 0, seconds = 0;
  double Rate() const { return seconds > 0 ? frames / seconds : 0; }
  double Cpu() const { return seconds > 0 ? cpu / seconds : 0; }
  double ServerCpu() const { return seconds > 0 ? serverCpu / seconds : 0; }
};

// Paint events per widget class while counting is on.
class PaintTally : public QObject {
 public:
  bool counting = false;
  struct Count {
    double paints = 0, pixels = 0, boundingPixels = 0;
  };
  QMap<QString, Count> counts;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (counting && event->type() == QEvent::Paint && object->isWidgetType()) {
      const auto* paint = static_cast<QPaintEvent*>(event);
      Count& c = counts[QString::fromLatin1(object->metaObject()->className())];
      c.paints += 1;
      for (const QRect& r : paint->region()) c.pixels += double(r.width()) * r.height();
      c.boundingPixels += double(paint->rect().width()) * paint->rect().height();
    }
    return false;
  }
};

PaintTally* g_tally = nullptr;
int g_windows = 4;
int g_windowMs = 2000;
int g_only = -1;  // -1: both kinds alternate; 1: all three shown only; 0: none only
Totals g_all, g_none;
bool g_online = false;
bool g_monitorStays = false;
pid_t g_serverPid = -1;        // the X server's, when it can be read
int g_traceBuilds = -1;
double g_samples = 0;

// The displays shown (all three) or not (none).
void ShowDisplays(CMainFrame& frame, bool shown) {
  CDataMonitorView* monitor = FindWidget<CDataMonitorView>();
  if (monitor) monitor->setVisible(shown || g_monitorStays);
  if (shown) {
    if (!frame.Link().Live().GaugePanel()) frame.ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL);
    CStripChartFrame* strip = FindWidget<CStripChartFrame>();
    if (!strip || !strip->isVisible()) frame.ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART);
    // Shown maximised; without a window manager that is the screen's size.
    if ((strip = FindWidget<CStripChartFrame>()) && strip->screen()) {
      strip->setGeometry(strip->screen()->availableGeometry());
      strip->showMaximized();
    }
  } else {
    if (ILiveGaugePanel* panel = frame.Link().Live().GaugePanel()) panel->DestroyPanelWindow();
    if (CStripChartFrame* strip = FindWidget<CStripChartFrame>()) strip->hide();
  }
}

// With ORVANE_SHOT_DIR set: pictures of the three displays as they are now.
void SaveShots(CMainFrame& frame) {
  const char* dir = ::getenv("ORVANE_SHOT_DIR");
  if (!dir) return;
  const QString d = QString::fromLocal8Bit(dir) + QLatin1Char('/');
  frame.grab().save(d + QStringLiteral("main_frame_data_monitor.png"));
  if (auto* panel = FindWidget<CDlgGaugePanel>()) panel->grab().save(d + QStringLiteral("gauge_panel.png"));
  if (auto* strip = FindWidget<CStripChartFrame>()) strip->grab().save(d + QStringLiteral("strip_chart.png"));
}

void BM_LiveSession(benchmark::State& state) {
  ChildProcess sim;
  if (!sim.Start({ORVANE_ECU_SIM, "--pace", "--quiet"}, 1)) {
    state.SkipWithError("the simulated ECU could not be started");
    return;
  }
  ::setenv("ORVANE_SERIAL_PORT", sim.Report().c_str(), 1);
  SessionApp app;
  if (!app.InitInstance()) {
    state.SkipWithError("the program did not start");
    return;
  }
  CMainFrame& frame = *app.MainFrame();
  frame.OnToggleOnline();  // no folder: the ECU's configuration is downloaded first
  g_online = frame.IsEcuOnline();
  if (!g_online) {
    state.SkipWithError("the program did not go online");
    app.ExitInstance();
    return;
  }
  for (auto _ : state) {
    for (int w = 0; w < 2 * g_windows; ++w) {
      const bool shown = g_only < 0 ? w % 2 == 0 : g_only == 1;
      ShowDisplays(frame, shown);
      RunFor(500);  // settle: windows shown and painted
      const std::int32_t frames = frame.Link().Live().GetLiveFrameCount();
      const double cpu = ProcessCpuSeconds();
      const double serverCpu = OtherProcessCpuSeconds(g_serverPid);
      QElapsedTimer wall;
      wall.start();
      if (g_tally) g_tally->counting = shown;
      RunFor(g_windowMs);
      if (g_tally) g_tally->counting = false;
      Totals& t = shown ? g_all : g_none;
      t.frames += frame.Link().Live().GetLiveFrameCount() - frames;
      if (shown && w == 0) SaveShots(frame);
      t.cpu += ProcessCpuSeconds() - cpu;
      if (serverCpu >= 0) t.serverCpu += OtherProcessCpuSeconds(g_serverPid) - serverCpu;
      t.seconds += static_cast<double>(wall.nsecsElapsed()) / 1e9;
    }
  }
  const double wire = orvbench::WireLiveFramesPerSecond();
  state.counters["fps_all"] = g_all.Rate();
  state.counters["fps_none"] = g_none.Rate();
  state.counters["wire_fps"] = wire;
  state.counters["cpu_all"] = g_all.Cpu();
  state.counters["cpu_none"] = g_none.Cpu();
  if (auto* view = FindWidget<CStripChartView>(); view && view->Chart()) {
    g_traceBuilds = view->Chart()->TraceBuilds();
    g_samples = static_cast<double>(view->Chart()->Model().AppendCount());
  }
  ShowDisplays(frame, false);
  frame.OnToggleOnline();  // offline
  RunFor(300);
  app.ExitInstance();
}

BENCHMARK(BM_LiveSession)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

constexpr const char* kUsage =
    "bench_live_session [flags] [benchmark flags]\n"
    "The program online against the simulated ECU (ecu-sim --pace, 921600 baud), in\n"
    "windows that alternate all three displays shown (data monitor, gauge panel,\n"
    "maximised strip chart) and none; prints live frames / wire limit, the process's\n"
    "CPU per second (all threads) and, under X, the X server's, with the load average.\n"
    "  --display         its own Xvfb at 1280x1024 (with openbox when installed)\n"
    "  --display=:N      the X server :N (its CPU read through /tmp/.XN-lock)\n"
    "  (neither)         offscreen\n"
    "  --monitor_stays   the data monitor stays shown in the windows with none\n"
    "  --windows=N       windows of each kind (default 4)\n"
    "  --window_ms=MS    length of one window (default 2000)\n"
    "  --only=all|none   windows of that kind only (to profile one of them)\n"
    "  --paints          paint events and pixels per live frame, per widget class\n"
    "On a shared machine pin it (the simulator and its own Xvfb follow):\n"
    "  taskset -c 6,7 bench_live_session --display --windows=5\n\n";

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) std::fputs(kUsage, stdout);
  bool display = false;
  std::string displayName;  // empty: the bench's own X server
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--display") == 0 || std::strncmp(argv[i], "--display=", 10) == 0) {
      display = true;
      if (argv[i][9] == '=') displayName = argv[i] + 10;
    } else if (std::strcmp(argv[i], "--monitor_stays") == 0)
      g_monitorStays = true;
    else if (std::strcmp(argv[i], "--paints") == 0)
      g_tally = new PaintTally;
    else if (std::strncmp(argv[i], "--windows=", 10) == 0)
      g_windows = std::max(1, std::atoi(argv[i] + 10));
    else if (std::strcmp(argv[i], "--only=all") == 0 || std::strcmp(argv[i], "--only=none") == 0)
      g_only = argv[i][7] == 'a' ? 1 : 0;
    else if (std::strncmp(argv[i], "--window_ms=", 12) == 0)
      g_windowMs = std::max(200, std::atoi(argv[i] + 12));
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  orvbench::ScratchDocuments scratch;
  // The X server and window manager outlive the application object.
  ChildProcess xserver, windowManager;
  bool managed = false;  // the bench's own window manager places the windows
  if (display) {
    if (displayName.empty()) {
      if (!xserver.Start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, 3)) {
        std::printf("Xvfb could not be started (is it installed?)\n");
        return 1;
      }
      displayName = ":" + xserver.Report();
      g_serverPid = xserver.Pid();
    } else {
      g_serverPid = XServerPid(displayName);
    }
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (xserver.Pid() > 0 && OnPath("openbox") && windowManager.Start({"openbox"}, -1)) {
      managed = true;
      ::usleep(500 * 1000);  // it takes the screen before the first window shows
    }
  } else if (!::getenv("QT_QPA_PLATFORM")) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  static CPrefs prefs;
  CPrefs* previous = InstallPrefs(&prefs);
  QApplication qapp(count, args.data());
  if (g_tally) qapp.installEventFilter(g_tally);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  InstallPrefs(previous);

  const double wire = orvbench::WireLiveFramesPerSecond();
  if (g_all.frames + g_none.frames <= 0) {
    std::printf("no live frame arrived: nothing measured\n");
    return 1;
  }
  std::printf("live frames / wire limit (%.1f per second): all three displays %.3f, none %.3f (goal at least 0.99 "
              "with both)\n",
              wire, g_all.Rate() / wire, g_none.Rate() / wire);
  std::printf("process CPU per second online (all threads): all three displays %.3f, none %.3f (goal at most 0.12 "
              "and 0.04)\n",
              g_all.Cpu(), g_none.Cpu());
  if (display && g_serverPid > 0)
    std::printf("X server %s CPU per second: all three displays %.3f, none %.3f%s\n", displayName.c_str(),
                g_all.ServerCpu(), g_none.ServerCpu(), managed ? " (openbox places the windows)" : "");
  double load[3] = {};
  if (::getloadavg(load, 3) == 3) std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  if (g_tally && g_all.frames > 0) {
    std::printf("paints per live frame with all three shown (events, region pixels, bounding-box pixels):\n");
    for (auto it = g_tally->counts.cbegin(); it != g_tally->counts.cend(); ++it)
      std::printf("  %-28s %8.2f %10.0f %10.0f\n", qPrintable(it.key()), it->paints / g_all.frames,
                  it->pixels / g_all.frames, it->boundingPixels / g_all.frames);
  }
  if (g_traceBuilds >= 0)
    std::printf("strip chart: %d of %.0f samples drew the traces whole (new axis ranges, sizes or settings)\n",
                g_traceBuilds, g_samples);
  return 0;
}
