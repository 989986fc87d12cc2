// The gauge panel and the live displays together, offscreen.
//   refresh / rebuild:   one RefreshGaugePanel and the paint it asks for
//                        (side panels, work layer, the band to the window)
//                        over a repaint that draws the static layer again
//                        (goal at most 0.5);
//   live frames:         the link's live-frame rate against the simulator at
//                        921600 baud with the Global Folder's data monitor and
//                        the gauge panel shown, over the same run with neither
//                        (goal at least 0.95); the same with the strip chart
//                        too (1000 points, 16 channels on three panels, with
//                        its value panels beside the chart). Each side's rate
//                        is printed as well as a share of what the line
//                        allows (frames / wire), so that a ratio of two
//                        equally slow sides does not pass for a fast one;
//   CPU:                 the program's CPU time per second online with all
//                        three shown: the whole process, every thread of it
//                        (Qt's, the log's workers), less the simulator's
//                        thread, which stands for the ECU; aim at most 0.15
//                        of one core; printed beside the same figure with no
//                        display (the link's own share).
// Each live-frame run lasts three seconds; --benchmark_filter picks some.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "shared/settings/prefs.h"
#include "common/link_rig.h"
#include "common/ratio_reporter.h"
#include "common/scratch_documents.h"
#include "configdoc/ecu_link.h"
#include "ecusim/livevalues.h"
#include "live/datamonitorview.h"
#include "live/core/stripchartdoc.h"
#include "live/dlggaugepanel.h"
#include "live/stripchartframe.h"

namespace {

using orvbench::Rig;

// A link whose live frame holds the simulator's values of one moment.
class FrameLink : public IEcuLink {
 public:
  FrameLink() : m_frame(kLiveFrameSize, 0) { Fill(0); }
  void Fill(std::uint64_t n) {
    for (int id = 2; id <= 269; ++id) {
      const ecusim::LiveValue v = ecusim::LiveChannel(n, id);
      const std::size_t at = 8 + 8 * static_cast<std::size_t>(id - 2);
      std::memcpy(&m_frame[at], &v.value, 4);
      std::memcpy(&m_frame[at + 4], &v.status, 4);
    }
  }
  bool IsOpen() const override { return true; }
  bool IsOnline() const override { return true; }
  std::span<const std::uint8_t> LatestLiveFrame() const override { return m_frame; }

 private:
  std::vector<std::uint8_t> m_frame;
};

struct PanelRig {
  PanelRig() {
    doc.SetLink(link);
    doc.OnNewDocument();
    CDlgGaugePanel::Source source;
    source.document = [this]() -> CConfigDoc* { return &doc; };
    panel = std::make_unique<CDlgGaugePanel>(&comm, source);
    panel->show();
    QCoreApplication::processEvents();  // exposed and painted once: the layers exist
  }
  FrameLink link;
  CConfigDoc doc;
  CCommController comm;
  std::unique_ptr<CDlgGaugePanel> panel;
};

void BM_GaugeRefresh(benchmark::State& state) {
  PanelRig rig;
  std::uint64_t n = 0;
  for (auto _ : state) {
    rig.link.Fill(++n % 600);
    rig.panel->RefreshGaugePanel();
    QCoreApplication::processEvents();  // the band and the side panels reach the window
  }
}

void BM_GaugeRebuildStatic(benchmark::State& state) {
  PanelRig rig;
  for (auto _ : state) {
    rig.panel->DropLayers();
    rig.panel->repaint();
  }
}

// CPU seconds of the whole process less the simulator's thread.
double ProgramCpuSeconds(Rig& rig) {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  const double sim = rig.SimulatorCpuSeconds();
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9 - std::max(sim, 0.0);
}

// Program CPU seconds per second online: with no display, with all three.
double g_cpuBare = -1;
double g_cpuPerSecond = -1;
// Live frames per second over the line's rate, by what was shown.
double g_wireShare[3] = {-1, -1, -1};

enum class Shown { None, MonitorAndGauges, AllDisplays };

// The live displays on the rig's folder: the data monitor and the gauge
// panel, and with `strip` the strip chart with sixteen always-present
// channels on panels 0, 1 and 2 showing 1000 points.
struct Displays {
  Displays(Rig& rig, bool withStrip) : link(rig.link) {
    monitor = std::make_unique<CDataMonitorView>();
    monitor->resize(220, 243);
    monitor->show();
    rig.Folder().AddView(monitor.get());
    monitor->OnInitialUpdate();
    CDlgGaugePanel::Source source;
    source.document = [&rig]() -> CConfigDoc* { return &rig.Folder(); };
    rig.link.Live().SetGaugePanelFactory([source](CCommController& owner) -> ILiveGaugePanel* {
      auto* panel = new CDlgGaugePanel(&owner, source);
      panel->show();
      return panel;
    });
    rig.link.Live().OpenGaugePanel();
    if (!withStrip) return;
    strip = std::make_unique<CStripChartDoc>();
    strip->SetAutoDelete(false);
    const ChannelId ids[16] = {2, 3, 4, 6, 7, 10, 11, 13, 18, 19, 20, 22, 23, 29, 30, 31};
    auto& entries = strip->Settings().views[0].entries;
    for (std::size_t s = 0; s < entries.size(); ++s) entries[s] = {ids[s], true, true, static_cast<int>(s) / 6, 0};
    strip->SetPoints(1000);
    strip->AttachDataSource(&rig.Folder());
    frame = new CStripChartFrame(source);
    CCreateContext context;
    context.m_pCurrentDoc = strip.get();
    frame->LoadFrame(context);
    frame->resize(1280, 720);
    frame->InitialUpdateFrame(strip.get(), true);
    rig.link.Live().SetStripChartFrame(frame);
    QCoreApplication::processEvents();
  }
  ~Displays() {
    link.Live().SetStripChartFrame(nullptr);
    delete frame;
  }
  CCommController& link;
  std::unique_ptr<CDataMonitorView> monitor;
  std::unique_ptr<CStripChartDoc> strip;
  CStripChartFrame* frame = nullptr;
};

// The link online against the simulator with the displays `shown`; the
// folder reads the link's latest frame, as in the program.
void LiveFrames(benchmark::State& state, Shown shown) {
  Rig rig;
  if (!rig.Ok()) {
    state.SkipWithError("the simulated ECU could not be reached");
    return;
  }
  CCommEcuLink ecu(rig.link, [] { return true; });
  rig.Folder().SetLink(ecu);
  std::unique_ptr<Displays> displays;
  if (shown != Shown::None) displays = std::make_unique<Displays>(rig, shown == Shown::AllDisplays);
  rig.link.ToggleOnline();
  rig.link.Live().QueueLiveFrame(rig.Doc());
  Rig::Run(300);  // settle
  double fps = 0;
  for (auto _ : state) {
    const double cpu = ProgramCpuSeconds(rig);
    QElapsedTimer wall;
    wall.start();
    fps = rig.LiveFramesPerSecond(static_cast<int>(state.range(0)));
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (seconds > 0 && shown != Shown::MonitorAndGauges)
      (shown == Shown::None ? g_cpuBare : g_cpuPerSecond) = (ProgramCpuSeconds(rig) - cpu) / seconds;
    state.SetIterationTime(1.0 / std::max(fps, 1e-9));  // time per frame
  }
  rig.link.ToggleOnline();  // offline: the panel goes
  rig.WaitIdle(2000);
  if (displays) rig.Folder().RemoveView(displays->monitor.get());
  displays.reset();
  state.counters["fps"] = fps;
  g_wireShare[static_cast<int>(shown)] = fps / orvbench::WireLiveFramesPerSecond();
  if (shown != Shown::MonitorAndGauges)
    state.counters["cpu_per_s"] = shown == Shown::None ? g_cpuBare : g_cpuPerSecond;
}

void BM_LiveFramesBare(benchmark::State& state) { LiveFrames(state, Shown::None); }
void BM_LiveFramesWithWindows(benchmark::State& state) { LiveFrames(state, Shown::MonitorAndGauges); }
void BM_LiveFramesAllDisplays(benchmark::State& state) { LiveFrames(state, Shown::AllDisplays); }

BENCHMARK(BM_GaugeRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GaugeRebuildStatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveFramesBare)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFramesWithWindows)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFramesAllDisplays)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0)
      std::printf(
          "bench_gauge: the gauge panel's refresh against a static-layer rebuild, and the link's live-frame\n"
          "rate against the simulator with the live displays shown and without (also as a share of the\n"
          "line's rate), with the program's whole-process CPU per second. Google Benchmark's options\n"
          "follow (e.g. --benchmark_filter=LiveFrames).\n\n");
  orvbench::ScratchDocuments scratch;
  if (!::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CPrefs prefs;
  prefs.Load();
  CPrefs* previous = InstallPrefs(&prefs);
  // Bare over shown: a time per frame, so the ratio is the rate with the
  // windows over the rate without them.
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"RefreshGaugePanel / repaint rebuilding the static layer", "BM_GaugeRefresh",
                                "BM_GaugeRebuildStatic", "(goal at most 0.5)"},
                               {"live frames with data monitor and gauge panel / without",
                                "BM_LiveFramesBare/3000/iterations:1/manual_time",
                                "BM_LiveFramesWithWindows/3000/iterations:1/manual_time", "(goal at least 0.95)"},
                               {"live frames with data monitor, gauge panel and strip chart / without",
                                "BM_LiveFramesBare/3000/iterations:1/manual_time",
                                "BM_LiveFramesAllDisplays/3000/iterations:1/manual_time", "(goal at least 0.95)"}});
  const char* shownNames[3] = {"no display", "data monitor and gauge panel", "data monitor, gauge panel and strip chart"};
  for (int k = 0; k < 3; ++k)
    if (g_wireShare[k] >= 0)
      std::printf("live frames with %s / the line's rate at 921600 baud: %.3f\n", shownNames[k], g_wireShare[k]);
  if (g_cpuPerSecond >= 0)
    std::printf("program CPU time per second online with all three shown (whole process less the simulator): %.3f "
                "(aim at most 0.15; the link alone: %.3f)\n", g_cpuPerSecond, g_cpuBare);
  InstallPrefs(previous);
  return status;
}
