// The link against the simulated ECU on a pseudo-terminal, the simulator
// pacing both directions at 921600 baud (10 bits a byte) as a real line would.
//
// Two figures, each a ratio to the time the wire itself needs for the bytes
// (so 1.0 means no gaps at all):
//   live frames online:   frames per second / the frames per second the
//                         line allows for a 24-byte request and a 2176-byte reply;
//   SendAllPresent:       wire time of every send frame and its reply / the
//                         time from the call until the queue is empty.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "comms/comm_controller.h"
#include "comms/config_link.h"
#include "comms/ecu_command.h"
#include "comms/link_system.h"
#include "comms/transport/link_ports.h"
#include "configdoc/configdoc.h"
#include "ecusim/ecusim.h"
#include "platform/devices/serialdevices.h"

namespace {

constexpr double kBaud = 921600.0;
constexpr double kBytesPerSecond = kBaud / 10.0;
constexpr double kFrameOverhead = 24.0;  // sync, header and CRC of every frame

struct Shell final : ILinkShell {
  ILinkDocument* active = nullptr;
  void SetLinkStatusText(const std::string&) override {}
  ILinkDocument* GetActiveLinkDocument() override { return active; }
};

// The simulator in a thread of its own, the link on the main thread's event loop.
class Rig {
 public:
  Rig()
      : m_replyTimer([this] { link.OnResponseTimeout(); }),
        m_poll([this] { link.ReadPort(); }),
        m_ports(m_devices, &m_poll),
        m_docLink(m_doc) {
    m_ok = m_sim.Start();
    m_sim.SetPace(ecusim::EcuSim::kPaceLine);
    m_sim.SetInputPaced(true);
    orv::SerialDeviceInfo d;
    d.node = QString::fromStdString(m_sim.DevicePath());
    d.hasIds = true;
    d.vendorId = 0x10C4;
    d.productId = 0xEA60;
    d.serialNumber = "02A0 1";
    m_devices.devices = {d};
    m_ports.Attach(link);
    link.SetReplyTimer(&m_replyTimer);
    link.SetMainFrame(&m_shell);
    m_doc.OnNewDocument();
    for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
      m_doc.Global().SetPresent(t, true);
    m_shell.active = &m_docLink;
    // The simulator stands for the ECU's hardware: it polls without sleeping,
    // so that its own millisecond waits add nothing to what is measured.
    m_thread = std::thread([this] {
      while (!m_stop) m_sim.Pump(0);
    });
    m_ok = m_ok && link.ChooseTransport();
  }
  ~Rig() {
    link.ClosePort();
    m_stop = true;
    m_thread.join();
  }
  bool Ok() const { return m_ok; }
  ILinkDocument* Doc() { return &m_docLink; }
  CConfigDoc& Folder() { return m_doc; }

  static void Run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  bool Idle() { return link.Queue().GetCount() == 0 && !link.IsReplyAwaited(); }
  bool WaitIdle(int ms) {
    QElapsedTimer t;
    t.start();
    while (!Idle() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    return Idle();
  }

  CCommController link;

 private:
  ecusim::EcuSim m_sim;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  orv::FakeSerialDeviceList m_devices;
  QtReplyTimer m_replyTimer;
  QtPollTimer m_poll;
  CLinkPorts m_ports;
  Shell m_shell;
  CConfigDoc m_doc{NullEcuLink()};
  CConfigDocLink m_docLink;
  bool m_ok = false;
};

double g_liveRatio = -1.0;
double g_sendRatio = -1.0;

void BM_OnlineLiveFrames(benchmark::State& state) {
  Rig rig;
  if (!rig.Ok()) {
    state.SkipWithError("the simulated ECU could not be reached");
    return;
  }
  rig.link.ToggleOnline();
  rig.link.QueueLiveFrame(rig.Doc());
  Rig::Run(300);  // settle
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    const std::int32_t before = rig.link.GetLiveFrameCount();
    QElapsedTimer t;
    t.start();
    Rig::Run(static_cast<int>(state.range(0)));
    seconds += static_cast<double>(t.nsecsElapsed()) / 1e9;
    frames += rig.link.GetLiveFrameCount() - before;
  }
  rig.link.ToggleOnline();
  rig.WaitIdle(2000);
  const double wireFps = kBytesPerSecond / (2.0 * kFrameOverhead + static_cast<double>(kLiveFrameSize));
  const double fps = seconds > 0 ? frames / seconds : 0.0;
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
  double seconds = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    rig.link.SendAllPresent(rig.Doc());
    if (!rig.WaitIdle(20000)) {
      state.SkipWithError("the sends did not finish");
      return;
    }
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    state.SetIterationTime(s);
    seconds += s;
  }
  const double wire = bytes / kBytesPerSecond * static_cast<double>(state.iterations());
  g_sendRatio = seconds > 0 ? wire / seconds : 0.0;
  state.counters["bytes"] = bytes;
}

BENCHMARK(BM_OnlineLiveFrames)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAllPresent)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's: the program's folders go to a scratch place.
  char scratch[] = "/tmp/orvane-bench-XXXXXX";
  if (::mkdtemp(scratch)) ::setenv("ORVANE_DOCUMENTS", scratch, 1);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_liveRatio >= 0)
    std::printf("live frames online / wire rate at 921600 baud: %.3f (goal at least 0.95)\n", g_liveRatio);
  if (g_sendRatio >= 0)
    std::printf("SendAllPresent wire time / measured time: %.3f (goal at least 0.90)\n", g_sendRatio);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return 0;
}
