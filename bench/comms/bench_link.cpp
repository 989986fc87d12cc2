// The link against the simulated ECU on a pseudo-terminal, the simulator
// pacing both directions at 921600 baud (10 bits a byte) as a real line would.
//
// Two figures, each a ratio to the time the wire itself needs for the bytes
// (so 1.0 means no gaps at all):
//   live frames online:   frames per second / the frames per second the
//                         line allows for a 24-byte request and a 2176-byte reply;
//   SendAllPresent:       wire time of every send frame and its reply / the
//                         time from the call until the queue is empty. The
//                         wire time counts the bytes both ways at 10 bits a
//                         byte: each request (24 bytes of sync, header and
//                         CRC, and the page) and its 24-byte answer. The ECU
//                         answers as soon as a request's last byte is in
//                         (the protocol gives it no turnaround time): what
//                         the figure falls short of 1 is the time the line
//                         stands idle between an answer and the next request.
//                         On a loaded machine part of it is the program's
//                         thread waiting for a processor other work holds:
//                         that wait (the kernel's scheduler statistics) is
//                         printed too, with the figure it leaves without it.
//                         Each of the five sends is printed apart with the
//                         least, the median and the most (goal: at least
//                         0.97 in every one).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "common/link_rig.h"
#include "common/fresh_process.h"
#include "common/ratio_reporter.h"
#include "common/scratch_documents.h"
#include "comms/ecu_command.h"

namespace {

using orvbench::kBytesPerSecond;
using orvbench::kFrameOverhead;
using orvbench::Rig;

double g_liveRatio = -1.0;
double g_sendRatio = -1.0;
double g_sendWaitMs = -1.0;  // of the measured time, the program's thread waiting for a processor
double g_sendSeconds = 0.0;
std::vector<double> g_sendRatios;  // of each send apart

void BM_OnlineLiveFrames(benchmark::State& state) {
  Rig rig;
  if (!rig.Ok()) {
    state.SkipWithError("the simulated ECU could not be reached");
    return;
  }
  rig.link.ToggleOnline();
  rig.link.Live().QueueLiveFrame(rig.Doc());
  Rig::Run(300);  // settle
  double fps = 0;
  for (auto _ : state) fps = rig.LiveFramesPerSecond(static_cast<int>(state.range(0)));
  rig.link.ToggleOnline();
  rig.WaitIdle(2000);
  const double wireFps = orvbench::WireLiveFramesPerSecond();
  g_liveRatio = fps / wireFps;
  state.counters["fps"] = fps;
  state.counters["wire_fps"] = wireFps;
}

void BM_SendAllPresent(benchmark::State& state) {
  Rig rig;
  if (!rig.Ok()) {
    state.SkipWithError("the simulated ECU could not be reached");
    return;
  }
  double bytes = 2.0 * kFrameOverhead + IcfImageSize(IcfType::GlobalFolder);
  for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
    bytes += 2.0 * kFrameOverhead + IcfImageSize(t);
  // One send untimed first: the first use of the link's and the simulator's
  // paths (page faults, lazily made buffers and timers) is not the link's pace.
  rig.link.Transfers().SendAllPresent(rig.Doc());
  if (!rig.WaitIdle(20000)) {
    state.SkipWithError("the sends did not finish");
    return;
  }
  double seconds = 0;
  const double wait0 = orvbench::RunQueueWaitMs();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    rig.link.Transfers().SendAllPresent(rig.Doc());
    if (!rig.WaitIdle(20000)) {
      state.SkipWithError("the sends did not finish");
      return;
    }
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    state.SetIterationTime(s);
    seconds += s;
    g_sendRatios.push_back(bytes / kBytesPerSecond / s);
  }
  const double wire = bytes / kBytesPerSecond * static_cast<double>(state.iterations());
  g_sendRatio = seconds > 0 ? wire / seconds : 0.0;
  g_sendSeconds = seconds;
  if (wait0 >= 0) g_sendWaitMs = orvbench::RunQueueWaitMs() - wait0;
  state.counters["bytes"] = bytes;
}

BENCHMARK(BM_OnlineLiveFrames)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAllPresent)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (orvbench::HasFlag(argc, argv, "--help"))
    std::printf(
        "bench_link: the link against the simulated ECU at 921600 baud; live frames online and\n"
        "SendAllPresent (five sends, each printed apart) as ratios to the wire's own time.\n"
        "Google Benchmark's options follow (e.g. --benchmark_filter=SendAll).\n\n");
  orvbench::ScratchDocuments scratch;
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  orvbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A figure of a run that failed or measured no frame is not printed.
  int status = orvbench::ReportFailures(reporter);
  if (g_liveRatio > 0)
    std::printf("live frames online / wire rate at 921600 baud: %.3f (goal at least 0.95)\n", g_liveRatio);
  else if (g_liveRatio == 0)
    status = 1;
  if (g_sendRatio > 0) {
    std::printf("SendAllPresent wire time / measured time: %.3f (goal at least 0.97)\n", g_sendRatio);
    orvbench::Figure each("SendAllPresent, each send apart: wire time", "measured time", 0.97, true);
    for (double r : g_sendRatios) each.AddRatio(r);
    each.Print();
    // How much of the shortfall a loaded machine caused: the time the
    // program's thread was ready but other work held the processors.
    if (g_sendWaitMs >= 0 && g_sendSeconds * 1e3 > g_sendWaitMs)
      std::printf(
          "  of which the program's thread waited %.1f ms of %.1f ms for a processor held by other work; "
          "without that wait: %.3f\n",
          g_sendWaitMs, g_sendSeconds * 1e3, g_sendRatio * g_sendSeconds * 1e3 / (g_sendSeconds * 1e3 - g_sendWaitMs));
  }
  else if (g_sendRatio == 0)
    status = 1;
  return status;
}
