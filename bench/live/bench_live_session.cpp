// The program online as a user runs it: the real application and main frame
// (offscreen unless QT_QPA_PLATFORM says otherwise) against the simulated ECU
// started as a child process with "--pace" (921600 baud, both directions at
// the line's speed, the replies handed over in the USB bridge's 64-byte
// packets), found through ORVANE_SERIAL_PORT. With no folder open
// "Toggle Online Status" downloads the ECU's configuration and goes online;
// then the data monitor (in the folder's window), the gauge panel and the
// strip chart are shown in their default views.
//
// The run alternates windows with all three displays shown and with none
// (the data monitor hidden, the gauge panel closed, the strip chart frame
// hidden), a settling time after each switch, and reports for both:
//   live frames received / live frames the wire carries (goal with all
//   three: at least 0.99);
//   the process's CPU time per second of wall time, every thread
//   (getrusage RUSAGE_SELF; the simulator is another process), goal with all
//   three at most 0.15 and with none at most 0.05.
// It exits non-zero when no live frame arrived.
//
//   --windows=N       windows of each kind (default 4)
//   --window_ms=MS    length of one window (default 2000)
//   --only=all|none   windows of that kind only (to profile one of them)
//   --paints          per widget class: paint events and pixels of their
//                     bounding rectangles per live frame, over the windows
//                     with all three shown
#include <benchmark/benchmark.h>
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

// ecu-sim in a process of its own; its device path is read from its first line.
class SimProcess {
 public:
  ~SimProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0) ::close(m_out);
  }
  bool Start() {
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = ORVANE_ECU_SIM;
    std::string pace = "--pace", quiet = "--quiet";
    char* argv[] = {program.data(), pace.data(), quiet.data(), nullptr};
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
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
    m_path = line;
    return !m_path.empty();
  }
  const std::string& Path() const { return m_path; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_path;
};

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
  double frames = 0, cpu = 0, seconds = 0;
  double Rate() const { return seconds > 0 ? frames / seconds : 0; }
  double Cpu() const { return seconds > 0 ? cpu / seconds : 0; }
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
int g_traceBuilds = -1;
double g_samples = 0;

// The displays shown (all three) or not (none).
void ShowDisplays(CMainFrame& frame, bool shown) {
  CDataMonitorView* monitor = FindWidget<CDataMonitorView>();
  if (monitor) monitor->setVisible(shown);
  if (shown) {
    if (!frame.Link().Live().GaugePanel()) frame.ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL);
    CStripChartFrame* strip = FindWidget<CStripChartFrame>();
    if (!strip || !strip->isVisible()) frame.ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART);
    // Shown maximised; without a window manager that is the screen's size.
    if ((strip = FindWidget<CStripChartFrame>()) && strip->screen())
      strip->setGeometry(strip->screen()->availableGeometry());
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
  SimProcess sim;
  if (!sim.Start()) {
    state.SkipWithError("the simulated ECU could not be started");
    return;
  }
  ::setenv("ORVANE_SERIAL_PORT", sim.Path().c_str(), 1);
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
      QElapsedTimer wall;
      wall.start();
      if (g_tally) g_tally->counting = shown;
      RunFor(g_windowMs);
      if (g_tally) g_tally->counting = false;
      Totals& t = shown ? g_all : g_none;
      t.frames += frame.Link().Live().GetLiveFrameCount() - frames;
      if (shown && w == 0) SaveShots(frame);
      t.cpu += ProcessCpuSeconds() - cpu;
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

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--paints") == 0)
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
  if (!::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
  std::printf("live frames / wire limit (%.1f per second): all three displays %.3f, none %.3f (goal with all three "
              "at least 0.99)\n",
              wire, g_all.Rate() / wire, g_none.Rate() / wire);
  std::printf("process CPU per second online (all threads): all three displays %.3f, none %.3f (goal at most 0.15 "
              "and 0.05)\n",
              g_all.Cpu(), g_none.Cpu());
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
