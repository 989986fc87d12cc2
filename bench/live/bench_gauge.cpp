// The gauge panel, offscreen.
//   refresh / rebuild:   one RefreshGaugePanel and the paint it asks for
//                        (side panels, work layer, the band to the window)
//                        over a repaint that draws the static layer again
//                        (goal at most 0.5);
//   live frames:         the link's live-frame rate against the simulator at
//                        921600 baud with the Global Folder's data monitor and
//                        the gauge panel shown, over the same run with neither
//                        (goal at least 0.95).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/core/prefs.h"
#include "common/link_rig.h"
#include "common/ratio_reporter.h"
#include "configdoc/ecu_link.h"
#include "ecusim/livevalues.h"
#include "live/datamonitorview.h"
#include "live/dlggaugepanel.h"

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

// The link online against the simulator; with `windows` the folder has a
// shown data monitor and the gauge panel is open.
void LiveFrames(benchmark::State& state, bool windows) {
  Rig rig;
  if (!rig.Ok()) {
    state.SkipWithError("the simulated ECU could not be reached");
    return;
  }
  std::unique_ptr<CDataMonitorView> monitor;
  if (windows) {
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
  }
  rig.link.ToggleOnline();
  rig.link.QueueLiveFrame(rig.Doc());
  Rig::Run(300);  // settle
  double fps = 0;
  for (auto _ : state) {
    fps = rig.LiveFramesPerSecond(static_cast<int>(state.range(0)));
    state.SetIterationTime(1.0 / std::max(fps, 1e-9));  // time per frame
  }
  rig.link.ToggleOnline();  // offline: the panel goes
  rig.WaitIdle(2000);
  if (monitor) rig.Folder().RemoveView(monitor.get());
  state.counters["fps"] = fps;
}

void BM_LiveFramesBare(benchmark::State& state) { LiveFrames(state, false); }
void BM_LiveFramesWithWindows(benchmark::State& state) { LiveFrames(state, true); }

BENCHMARK(BM_GaugeRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GaugeRebuildStatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveFramesBare)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFramesWithWindows)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  // Bare over shown: a time per frame, so the ratio is the rate with the
  // windows over the rate without them.
  orvbench::RunAndPrintRatios(argc, argv,
                              {{"RefreshGaugePanel / repaint rebuilding the static layer", "BM_GaugeRefresh",
                                "BM_GaugeRebuildStatic", "(goal at most 0.5)"},
                               {"live frames with data monitor and gauge panel / without",
                                "BM_LiveFramesBare/3000/iterations:1/manual_time",
                                "BM_LiveFramesWithWindows/3000/iterations:1/manual_time", "(goal at least 0.95)"}});
  InstallPrefs(previous);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return 0;
}
