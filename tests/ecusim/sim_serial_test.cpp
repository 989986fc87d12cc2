// The simulated ECU on a pseudo-terminal, reached through the serial layer.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>

#include "ecusim/ecusim.h"
#include "ecusim/qtrunner.h"
#include "platform/serial/serialport.h"
#include "support/event_wait.h"

namespace {

using ecusim::Bytes;

// Waits at most 3 s for the pseudo-terminal's traffic.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) { return orvtest::WaitFor(done, ms); }

class SimOnSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim_.Start(&error)) << error;
    runner_ = std::make_unique<ecusim::EcuSimRunner>(sim_);
    QObject::connect(&port_, &orv::SerialPort::ReadyRead, [this] {
      char buf[8192];
      for (qint64 n; (n = port_.Read(buf, sizeof buf)) > 0;) got_.insert(got_.end(), buf, buf + n);
    });
  }

  bool OpenNormal() {
    return port_.Open(QString::fromStdString(sim_.DevicePath()), 921600, orv::SerialFlow::kRtsCts);
  }
  void Send(const Bytes& b) {
    ASSERT_EQ(port_.Write(reinterpret_cast<const char*>(b.data()), qint64(b.size())), qint64(b.size()));
  }
  bool Receive(size_t n, int ms = 3000) {
    return WaitFor([&] { return got_.size() >= n; }, ms);
  }

  ecusim::EcuSim sim_;
  std::unique_ptr<ecusim::EcuSimRunner> runner_;
  orv::SerialPort port_;
  Bytes got_;
};

TEST_F(SimOnSerial, ConnectionTestAnsweredAt921600WithRtsCts) {
  ASSERT_TRUE(OpenNormal()) << port_.LastError().toStdString();
  Bytes request = {0x22, 0x37, 0x49, 0xF2};
  request.resize(20, 0);
  request.insert(request.end(), {0xEC, 0xBB, 0x4B, 0x55});
  Send(request);
  ASSERT_TRUE(Receive(24));
  // The good reply of command 0 has the same bytes as the request.
  EXPECT_EQ(got_, request);
  ASSERT_EQ(sim_.Model().Commands(), std::vector<uint32_t>{0});
  const ecusim::LineSettings expected{921600, 8, 'N', 1, true};
  EXPECT_EQ(sim_.Model().Transcript().back().line, expected) << sim_.Model().Transcript().back().line.Describe();
}

TEST_F(SimOnSerial, EveryByteValueCrossesBothWays) {
  ASSERT_TRUE(OpenNormal());
  Bytes block(4096);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7 + (i >> 8));  // all 256 values, every position
  Send(ecusim::EncodeFrame({ecusim::kEngineeringSend, 0, 0, 4096}, block));
  ASSERT_TRUE(Receive(24));
  ASSERT_EQ(sim_.Model().Commands(), std::vector<uint32_t>{ecusim::kEngineeringSend});
  EXPECT_EQ(sim_.Model().Engineering(), ecusim::Reversed(block.data(), block.size()));

  got_.clear();
  Send(ecusim::EncodeFrame({ecusim::kEngineeringRetrieve, 0, 0, 4096}));
  ASSERT_TRUE(Receive(4096 + 24));
  EXPECT_EQ(got_, ecusim::EncodeFrame({ecusim::kEngineeringRetrieve, 0, 0, 4096}, block));
}

TEST_F(SimOnSerial, RequestsAtOtherLineSettingsAreIgnored) {
  ASSERT_TRUE(port_.Open(QString::fromStdString(sim_.DevicePath()), 921600, orv::SerialFlow::kNone));
  Send(ecusim::EncodeFrame({0, 0, 0, 0}));
  ASSERT_TRUE(WaitFor([&] { return !sim_.Model().Transcript().empty(); }));
  EXPECT_EQ(sim_.Model().Transcript()[0].kind, ecusim::Received::kWrongLine);
  EXPECT_FALSE(sim_.Model().Transcript()[0].line.rtscts);

  // Setting the line again on the open port is seen by the ECU.
  ASSERT_TRUE(port_.SetLine(921600, orv::SerialFlow::kRtsCts));
  Send(ecusim::EncodeFrame({0, 0, 0, 0}));
  ASSERT_TRUE(Receive(24));
  EXPECT_EQ(sim_.Model().Commands(), std::vector<uint32_t>{0});
}

TEST_F(SimOnSerial, OpenFailureSaysWhy) {
  EXPECT_FALSE(port_.Open("/dev/no-such-serial-device", 921600, orv::SerialFlow::kRtsCts));
  EXPECT_TRUE(port_.LastError().contains("/dev/no-such-serial-device")) << port_.LastError().toStdString();
  EXPECT_FALSE(port_.IsOpen());
}

}  // namespace

namespace {

TEST_F(SimOnSerial, FaultKnobsReachTheProgramAsBytes) {
  ASSERT_TRUE(OpenNormal());
  int reads = 0;
  QObject::connect(&port_, &orv::SerialPort::ReadyRead, [&] { ++reads; });
  auto& m = sim_.Model();
  m.SetFault(0, 1, ecusim::Fault::SplitBytes(2));
  m.SetFault(0, 2, ecusim::Fault::BadCrc());
  m.SetFault(0, 3, ecusim::Fault::Error(6));
  const Bytes request = ecusim::EncodeFrame({0, 0, 0, 0});

  Send(request);
  ASSERT_TRUE(Receive(24));
  EXPECT_EQ(got_, request);
  EXPECT_GT(reads, 1);  // the reply came in pieces

  got_.clear();
  Send(request);
  ASSERT_TRUE(Receive(24));
  EXPECT_NE(got_, request);
  EXPECT_EQ(Bytes(got_.begin(), got_.end() - 4), Bytes(request.begin(), request.end() - 4));

  got_.clear();
  Send(request);
  ASSERT_TRUE(Receive(24));
  EXPECT_EQ(got_, ecusim::EncodeErrorFrame(0, 0, 6));
}

TEST_F(SimOnSerial, UnsolicitedFrameReachesTheProgram) {
  ASSERT_TRUE(OpenNormal());
  sim_.SendUnsolicited(100);
  runner_->Poke();
  ASSERT_TRUE(Receive(24));
  EXPECT_EQ(got_, ecusim::EncodeFrame({100, 0, 0, 0}));
}

// Output paced at a baud rate leaves no faster than the line would carry it.
TEST(SimPacing, OutputFollowsTheBaudRate) {
  ecusim::EcuSim sim;
  int64_t now = 0;
  sim.SetClock([&] { return now; });
  sim.SetPace(9600);  // 960 bytes a second: one byte every 1041 us
  ASSERT_TRUE(sim.Start());
  sim.SendUnsolicited(101);  // 24 bytes
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 0u);  // a byte leaves once the line has carried it whole
  EXPECT_EQ(sim.NextDueIn(), 1042);
  now += 10'000;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 9u);
  EXPECT_GT(sim.NextDueIn(), 0);
  now += 100'000;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 24u);
  EXPECT_EQ(sim.NextDueIn(), -1);
}

// Paced input reaches the ECU once a frame's last byte has crossed the
// line, and each reply is timed from its own request's last byte, however
// the program's writes fell: the simulator sleeps till then, not from byte
// to byte.
TEST(SimPacing, InputReachesTheEcuWhenItsFrameIsComplete) {
  ecusim::EcuSim sim;
  int64_t now = 0;
  sim.SetClock([&] { return now; });
  sim.SetPace(ecusim::EcuSim::kPaceLine);
  sim.SetInputPaced(true);
  ASSERT_TRUE(sim.Start());
  orv::SerialPort port;
  ASSERT_TRUE(port.Open(QString::fromStdString(sim.DevicePath()), 921600, orv::SerialFlow::kRtsCts));
  Bytes test = {0x22, 0x37, 0x49, 0xF2};  // connection test, 24 bytes
  test.resize(20, 0);
  test.insert(test.end(), {0xEC, 0xBB, 0x4B, 0x55});
  Bytes two = test;
  two.insert(two.end(), test.begin(), test.end());
  ASSERT_EQ(port.Write(reinterpret_cast<const char*>(two.data()), qint64(two.size())), qint64(two.size()));
  // The bytes reach the simulator's side of the terminal.
  ASSERT_TRUE(WaitFor([&] {
    sim.Pump(5);
    return sim.NextDueIn() >= 0;
  }));
  // 921600 baud, 10 bits a byte: the first frame's last byte at 260.4 us.
  EXPECT_EQ(sim.NextDueIn(), 261);
  now = 260;
  sim.Pump(0);
  EXPECT_TRUE(sim.Model().Commands().empty());
  now = 261;
  sim.Pump(0);
  ASSERT_EQ(sim.Model().Commands().size(), 1u);
  EXPECT_EQ(sim.Model().Transcript().back().timeUs, 260);
  now = 520;
  sim.Pump(0);
  EXPECT_EQ(sim.Model().Commands().size(), 1u);
  now = 521;
  sim.Pump(0);
  ASSERT_EQ(sim.Model().Commands().size(), 2u);
  EXPECT_EQ(sim.Model().Transcript().back().timeUs, 520);
}

// A simulator on the test's clock `now`, paced at 9600 baud (a byte every
// 1041 us) in packets of 10 bytes.
struct PacketSim {
  ecusim::EcuSim sim;
  int64_t now = 0;
  explicit PacketSim(bool punctual) {
    sim.SetClock([this] { return now; });
    sim.SetPace(9600);
    sim.SetPacketBytes(10);
    sim.SetPunctual(punctual);
  }
};

// Packeted output, as a USB bridge hands it over: whole packets once their
// last byte has crossed the line, and the end of a reply however short.
TEST(SimPacing, PacketsLeaveWhole) {
  PacketSim p(false);
  ecusim::EcuSim& sim = p.sim;
  int64_t& now = p.now;
  ASSERT_TRUE(sim.Start());
  sim.SendUnsolicited(101);  // 24 bytes
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 0u);
  EXPECT_EQ(sim.NextDueIn(), 10417);  // the tenth byte has crossed the line
  now = 10'000;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 0u);
  now = 10'500;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 10u);
  now = 15'000;  // 14 bytes carried: the second packet is not full
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 10u);
  now = 30'000;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 24u);
  EXPECT_EQ(sim.NextDueIn(), -1);
}

// A punctual simulator watches for a reply's last packet instead of sleeping
// for it, and for the request after it: the packet still leaves no sooner
// than its last byte has crossed the line, and a test's own clock does not
// hold the watch.
TEST(SimPacing, PunctualLastPacketLeavesWhenDue) {
  PacketSim p(true);
  ecusim::EcuSim& sim = p.sim;
  int64_t& now = p.now;
  ASSERT_TRUE(sim.Start());
  sim.SendUnsolicited(101);  // 24 bytes: packets of 10, 10 and 4
  now = 20'900;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 20u);
  now = 24'950;  // inside the watched stretch; the 24th byte is in at 25'000
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 20u);
  EXPECT_GE(sim.NextDueIn(), 50);
  now = 25'001;
  sim.Pump(0);
  EXPECT_EQ(sim.BytesWritten(), 24u);
  sim.Pump(0);  // the request after the reply is watched for, then given up
  EXPECT_EQ(sim.NextDueIn(), -1);
}

}  // namespace

namespace {

// The boot loader echoes only at 19200 8N1 without flow control, which the
// ECU reads from the line the program set.
TEST_F(SimOnSerial, BootLoaderEchoesAtTheBootLineOnly) {
  sim_.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
  const Bytes greeting = ecusim::SimBootData().Greeting();
  ASSERT_TRUE(OpenNormal());
  Send({greeting[0]});
  ASSERT_TRUE(WaitFor([&] { return !sim_.Model().Transcript().empty(); }));
  EXPECT_EQ(sim_.Model().Transcript()[0].kind, ecusim::Received::kWrongLine);

  ASSERT_TRUE(port_.SetLine(19200, orv::SerialFlow::kNone));
  for (size_t i = 0; i < greeting.size(); ++i) {
    Send({greeting[i]});
    ASSERT_TRUE(Receive(i + 1)) << i;
  }
  EXPECT_EQ(got_, greeting);
  EXPECT_EQ(sim_.Model().GreetingIndex(), 16u);
  const ecusim::LineSettings boot{19200, 8, 'N', 1, false};
  EXPECT_EQ(sim_.Line(), boot);
}

}  // namespace

namespace {

// The master end of a new pseudo-terminal whose other end `port` opens at
// `baud`; -1 when either fails.
int OpenOnPseudoTerminal(orv::SerialPort& port, qint32 baud) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master < 0) return -1;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      !port.Open(QString::fromLocal8Bit(::ptsname(master)), baud, orv::SerialFlow::kNone)) {
    ::close(master);
    return -1;
  }
  return master;
}

// A reader that waits for the rest of a frame is signalled once, when all of
// it is in, however the bytes fell (here faster than the line would carry
// them); reading ends the wait; a device that goes away while the port
// sleeps is still reported.
TEST(SerialWait, SignalsOnceTheBytesWaitedForAreInAndReportsAFailureWhileWaiting) {
  orv::SerialPort port;
  const int master = OpenOnPseudoTerminal(port, 921600);
  ASSERT_GE(master, 0) << port.LastError().toStdString();
  int wakes = 0;
  QObject::connect(&port, &orv::SerialPort::ReadyRead, [&] { ++wakes; });
  QString failure;
  QObject::connect(&port, &orv::SerialPort::Failed, [&](const QString& why) { failure = why; });

  Bytes sent(1280);
  std::iota(sent.begin(), sent.end(), uint8_t{0});
  port.WaitFor(qint64(sent.size()));
  for (size_t at = 0; at < sent.size(); at += 64) {
    ASSERT_EQ(::write(master, sent.data() + at, 64), 64);
    orvtest::Settle(1);
  }
  ASSERT_TRUE(WaitFor([&] { return wakes > 0; }, 1000));
  orvtest::Settle(20);
  EXPECT_EQ(wakes, 1);
  Bytes got(4096);
  got.resize(size_t(port.Read(reinterpret_cast<char*>(got.data()), qint64(got.size()))));
  EXPECT_EQ(got, sent);

  // After a read every arrival counts again.
  ASSERT_EQ(::write(master, sent.data(), 3), 3);
  ASSERT_TRUE(WaitFor([&] { return wakes == 2; }, 1000));

  char rest[8];
  EXPECT_EQ(port.Read(rest, sizeof rest), 3);
  port.WaitFor(100'000);  // about a second of the line
  ::close(master);
  ASSERT_TRUE(WaitFor([&] { return !failure.isEmpty(); }, 3000));
  EXPECT_EQ(wakes, 2);
  EXPECT_TRUE(WaitFor([&] { return !port.IsOpen(); }, 1000));
}


// Counts the polls of the event loop (the thread's wake-ups) while it waits
// for another thread to end the wait, with nothing else to do (no timer of
// its own, which may end a wait a little early and cost one more). Counted
// in the GLib main context the event loop runs on; without one nothing is.
class LoopWakes {
 public:
  using PollFunc = int (*)(void* fds, unsigned count, int timeout);
  LoopWakes() {
    auto contextOf = reinterpret_cast<void* (*)()>(::dlsym(RTLD_DEFAULT, "g_main_context_default"));
    m_setPoll = reinterpret_cast<void (*)(void*, PollFunc)>(::dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
    auto getPoll = reinterpret_cast<PollFunc (*)(void*)>(::dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
    const bool glib = QString::fromLatin1(QAbstractEventDispatcher::instance()->metaObject()->className())
                          .contains(QLatin1String("Glib"));
    if (!glib || !contextOf || !m_setPoll || !getPoll || ::pipe(m_end) != 0) return;
    m_context = contextOf();
    s_poll = getPoll(m_context);
    m_setPoll(m_context, [](void* fds, unsigned count, int timeout) {
      ++s_polls;
      return s_poll(fds, count, timeout);
    });
    m_ended = std::make_unique<QSocketNotifier>(m_end[0], QSocketNotifier::Read);
  }
  ~LoopWakes() {
    if (m_context) m_setPoll(m_context, s_poll);
    m_ended.reset();
    if (m_end[0] >= 0) ::close(m_end[0]), ::close(m_end[1]);
  }
  bool Counts() const { return m_ended != nullptr; }
  // Polls in `ms` after `start`; what was pending before it is done first.
  int During(int ms, const std::function<void()>& start = [] {}) {
    QCoreApplication::processEvents();
    start();
    QEventLoop loop;
    const auto quit = QObject::connect(m_ended.get(), &QSocketNotifier::activated, [&] {
      char c;
      (void)!::read(m_end[0], &c, 1);
      loop.quit();
    });
    s_polls = 0;
    std::thread ender([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      (void)!::write(m_end[1], "x", 1);
    });
    loop.exec();
    ender.join();
    QObject::disconnect(quit);
    return s_polls;
  }

 private:
  static inline PollFunc s_poll = nullptr;
  static inline int s_polls = 0;
  void* m_context = nullptr;
  void (*m_setPoll)(void*, PollFunc) = nullptr;
  int m_end[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_ended;
};

// While the port holds for bytes that cannot be in yet, neither the hold
// itself nor what arrives meanwhile wakes the event loop: a live frame costs
// the thread no wake-ups but the ones that read.
TEST(SerialWait, AHoldWakesTheEventLoopForNothing) {
  orv::SerialPort port;
  const int master = OpenOnPseudoTerminal(port, 9600);
  ASSERT_GE(master, 0) << port.LastError().toStdString();
  int ready = 0;
  QObject::connect(&port, &orv::SerialPort::ReadyRead, [&] { ++ready; });
  LoopWakes wakes;
  if (!wakes.Counts()) GTEST_SKIP() << "the event loop does not run on GLib";
  const int idle = wakes.During(10);
  const char packet[64] = {};
  EXPECT_EQ(wakes.During(10,
                         [&] {
                           port.WaitFor(3000);  // about 3 s of the line
                           (void)!::write(master, packet, sizeof packet);
                         }),
            idle);
  EXPECT_EQ(ready, 0);
  // Reading ends the hold: what came during it is there.
  char got[128];
  EXPECT_EQ(port.Read(got, sizeof got), qint64(sizeof packet));
  ::close(master);
}

}  // namespace
