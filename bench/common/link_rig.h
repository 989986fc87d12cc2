#pragma once
// The link against the simulated ECU on a pseudo-terminal, the simulator
// pacing both directions at 921600 baud (10 bits a byte) as a real line
// would, and handing the ECU's bytes over in 64-byte packets as the USB
// bridge does (not byte by byte): the rig the link benchmarks share.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <fstream>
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

namespace orvbench {

constexpr double kBaud = 921600.0;
constexpr double kBytesPerSecond = kBaud / 10.0;
constexpr double kFrameOverhead = 24.0;  // sync, header and CRC of every frame

struct RigShell final : ILinkShell {
  ILinkDocument* active = nullptr;
  void SetLinkStatusText(const std::string&) override {}
  ILinkDocument* GetActiveLinkDocument() override { return active; }
};

// The simulator in a thread of its own, the link on the main thread's event loop.
class Rig {
 public:
  Rig()
      : m_replyTimer([this] { link.Engine().OnResponseTimeout(); }),
        m_poll([this] { link.ReadPort(); }),
        m_ports(m_devices, &m_poll),
        m_docLink(m_doc) {
    m_ok = m_sim.Start();
    m_sim.SetPace(ecusim::EcuSim::kPaceLine);
    m_sim.SetInputPaced(true);
    m_sim.SetPacketBytes(64);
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
    // The simulator stands for the ECU's hardware, which shares no processor
    // with the program. It sleeps until the program's bytes arrive or its
    // next bytes fall due and wakes to the microsecond (a timer slack of 1 ns
    // instead of the usual 50 us), at real-time priority where the system
    // allows it, so that other work on the machine does not hold the ECU's
    // answers back. (A simulator spinning on the cores the program runs on
    // would measure the machine's load, not the link.)
    m_thread = std::thread([this] {
      ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
      sched_param rt{};
      rt.sched_priority = 1;
      ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &rt);
      while (!m_stop) m_sim.Pump(20);
    });
    m_ok = m_ok && link.ChooseTransport();
  }
  ~Rig() {
    m_stop = true;
    m_thread.join();
    link.ClosePort();
  }
  bool Ok() const { return m_ok; }
  // CPU seconds the simulator's thread has used (it stands for the ECU, not
  // the program); -1 when the system does not say.
  double SimulatorCpuSeconds() {
    clockid_t clock;
    timespec t{};
    if (::pthread_getcpuclockid(m_thread.native_handle(), &clock) != 0 || ::clock_gettime(clock, &t) != 0) return -1;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }
  ILinkDocument* Doc() { return &m_docLink; }
  CConfigDoc& Folder() { return m_doc; }

  static void Run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  bool Idle() { return link.Queue().GetCount() == 0 && !link.IsReplyAwaited(); }
  // Runs the event loop until the link is idle, looked at after every event
  // handled; the thread sleeps while no event comes (processEvents with a
  // time limit would poll without sleeping).
  bool WaitIdle(int ms) {
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
    limit.start(ms);
    while (!Idle() && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Idle();
  }

  // Live frames per second over `ms` of the event loop (online, after a
  // settling time).
  double LiveFramesPerSecond(int ms) {
    const std::int32_t before = link.Live().GetLiveFrameCount();
    QElapsedTimer t;
    t.start();
    Run(ms);
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    return seconds > 0 ? (link.Live().GetLiveFrameCount() - before) / seconds : 0.0;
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
  RigShell m_shell;
  CConfigDoc m_doc{NullEcuLink()};
  CConfigDocLink m_docLink;
  bool m_ok = false;
};

// Milliseconds the calling thread has spent ready to run but waiting for a
// processor that other work held (the kernel's scheduler statistics); -1
// where the system does not keep them.
inline double RunQueueWaitMs() {
  std::ifstream f("/proc/thread-self/schedstat");
  unsigned long long running = 0, waiting = 0;
  if (!(f >> running >> waiting)) return -1.0;
  return static_cast<double>(waiting) / 1e6;
}

// Live frames per second the line allows: a 24-byte request and a reply of
// a whole live frame, 10 bits a byte, one after the other. The simulated ECU
// answers as soon as the request's last byte has crossed the line (it takes
// no time of its own to answer), so this is the most the pair can reach with
// it: every microsecond the program takes between the reply's last byte and
// its next request is lost from it.
inline double WireLiveFramesPerSecond() {
  return kBytesPerSecond / (2.0 * kFrameOverhead + static_cast<double>(kLiveFrameSize));
}

}  // namespace orvbench
