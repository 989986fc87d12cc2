// All live displays at once, offscreen, against the simulated ECU paced at
// 921600 baud:
//   live frames:  the link's live-frame rate with the Global Folder's data
//                 monitor, the gauge panel and the strip chart (1000 points,
//                 16 channels on three panels, its value panels beside it)
//                 shown, over the same run with
//                 none of them (goal at least 0.95);
//   CPU:          the program's own CPU time per second online with all three
//                 shown: the main thread's, where all of the program's work
//                 runs (the simulator's thread is left out), aim at most 0.15
//                 of one core.
// The run is short (a few seconds per benchmark); --benchmark_filter picks one.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/core/prefs.h"
#include "common/link_rig.h"
#include "common/ratio_reporter.h"
#include "live/core/stripchartdoc.h"
#include "live/datamonitorview.h"
#include "live/dlggaugepanel.h"
#include "live/stripchartframe.h"

namespace {

using orvbench::Rig;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double g_cpuPerSecond = -1;

// The three live displays on the rig's folder.
struct Displays {
  explicit Displays(Rig& rig) {
    monitor = std::make_unique<CDataMonitorView>();
    monitor->resize(220, 243);
    monitor->show();
    rig.Folder().AddView(monitor.get());
    monitor->OnInitialUpdate();

    CDlgGaugePanel::Source source;
    source.document = [&rig]() -> CConfigDoc* { return &rig.Folder(); };
    rig.link.SetGaugePanelFactory([source](CCommController& link) -> ILiveGaugePanel* {
      auto* panel = new CDlgGaugePanel(&link, source);
      panel->show();
      return panel;
    });
    rig.link.OpenGaugePanel();

    // Sixteen always-present channels on panels 0, 1 and 2, 1000 points.
    strip.SetAutoDelete(false);
    const ChannelId ids[16] = {2, 3, 4, 6, 7, 10, 11, 13, 18, 19, 20, 22, 23, 29, 30, 31};
    auto& entries = strip.Settings().views[0].entries;
    for (std::size_t s = 0; s < entries.size(); ++s) entries[s] = {ids[s], true, true, static_cast<int>(s) / 6, 0};
    strip.SetPoints(1000);
    strip.AttachDataSource(&rig.Folder());
    frame = new CStripChartFrame(source);
    CCreateContext context;
    context.m_pCurrentDoc = &strip;
    frame->LoadFrame(context);
    frame->resize(1280, 720);
    frame->InitialUpdateFrame(&strip, true);
    rig.link.SetStripChartFrame(frame);
    QCoreApplication::processEvents();
  }
  ~Displays() { delete frame; }

  std::unique_ptr<CDataMonitorView> monitor;
  CStripChartDoc strip;
  CStripChartFrame* frame = nullptr;
};

void LiveFrames(benchmark::State& state, bool windows) {
  Rig rig;
  if (!rig.Ok()) {
    state.SkipWithError("the simulated ECU could not be reached");
    return;
  }
  // The folder reads the link's latest frame, as in the program.
  CCommEcuLink ecu(rig.link, [] { return true; });
  rig.Folder().SetLink(ecu);
  std::unique_ptr<Displays> displays;
  if (windows) displays = std::make_unique<Displays>(rig);
  rig.link.ToggleOnline();
  rig.link.QueueLiveFrame(rig.Doc());
  Rig::Run(300);  // settle
  double fps = 0;
  const int ms = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const double cpu0 = ThreadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    fps = rig.LiveFramesPerSecond(ms);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (windows && seconds > 0) g_cpuPerSecond = (ThreadCpuSeconds() - cpu0) / seconds;
    state.SetIterationTime(1.0 / std::max(fps, 1e-9));  // time per frame
  }
  rig.link.SetStripChartFrame(nullptr);
  rig.link.ToggleOnline();  // offline: the gauge panel goes
  rig.WaitIdle(2000);
  if (displays) rig.Folder().RemoveView(displays->monitor.get());
  state.counters["fps"] = fps;
  if (windows) state.counters["cpu_per_s"] = g_cpuPerSecond;
}

void BM_LiveFramesNoDisplays(benchmark::State& state) { LiveFrames(state, false); }
void BM_LiveFramesAllDisplays(benchmark::State& state) { LiveFrames(state, true); }

BENCHMARK(BM_LiveFramesNoDisplays)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFramesAllDisplays)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's: the program's folders go to a scratch place.
  char scratch[] = "/tmp/orvane-bench-XXXXXX";
  if (::mkdtemp(scratch)) ::setenv("ORVANE_DOCUMENTS", scratch, 1);
  if (!::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CPrefs prefs;
  prefs.Load();
  CPrefs* previous = InstallPrefs(&prefs);
  // A time per frame, so the ratio is the rate with the displays over the rate without.
  orvbench::RunAndPrintRatios(argc, argv,
                              {{"live frames with data monitor, gauge panel and strip chart / without",
                                "BM_LiveFramesNoDisplays/3000/iterations:1/manual_time",
                                "BM_LiveFramesAllDisplays/3000/iterations:1/manual_time", "(goal at least 0.95)"}});
  if (g_cpuPerSecond >= 0)
    std::printf("program CPU time per second online with all three shown: %.3f (aim at most 0.15)\n", g_cpuPerSecond);
  InstallPrefs(previous);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return 0;
}
