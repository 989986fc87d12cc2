// The link over the USB-to-serial bridge's serial device, against the
// simulated ECU on a pseudo-terminal found through a fake device list.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "comms/ecu_error.h"
#include "support/temp_documents.h"
#include "transport_fixture.h"

namespace {

using namespace transporttest;
using Cmds = std::vector<std::uint32_t>;
const ecusim::LineSettings kLinkLine{921600, 8, 'N', 1, true};

class SerialLink : public TransportTest {
 protected:
  explicit SerialLink(const std::string& ini = "[Comms]\r\nTimeout=300\r\n") : TransportTest(ini) {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    runner = std::make_unique<ecusim::EcuSimRunner>(sim);
    devices.devices = {UsbSerial("/dev/ttyS0", 0, 0, ""),
                       UsbSerial(sim.DevicePath(), 0x10C4, 0xEA60, "02A0 123")};
  }
  void TearDown() override { runner.reset(); }

  ecusim::EcuSim sim;
  std::unique_ptr<ecusim::EcuSimRunner> runner;
};

TEST_F(SerialLink, FindsTheBridgeAndConfirmsTheConnection) {
  ASSERT_TRUE(link.ChooseTransport());
  EXPECT_FALSE(link.IsBridgeMode());
  EXPECT_EQ(prefs.Get().GetComPortPath(), sim.DevicePath());
  ASSERT_TRUE(ports.IsOpen());
  EXPECT_FALSE(timer122.IsActive());  // the serial port reports its own bytes
  EXPECT_EQ(ports.BytesPerSecond(), 115200u);

  prompts.Answer(orv::IDOK, kMsgConnectionGood);
  ASSERT_TRUE(ConnectionTest());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMsgConnectionGood});
  EXPECT_EQ(sim.Model().Commands(), Cmds{kEcuConnectionTest});
  EXPECT_EQ(sim.Model().Transcript().back().line, kLinkLine) << sim.Model().Transcript().back().line.Describe();
  EXPECT_EQ(sim.Line(), kLinkLine);
}

class SerialLinkAtSpeed : public SerialLink {
 protected:
  SerialLinkAtSpeed() : SerialLink("[Comms]\r\nSpeed=460800\r\nTimeout=300\r\n") {}
};

TEST_F(SerialLinkAtSpeed, TheLineFollowsTheSpeedPreference) {
  sim.Model().NormalBaud() = 460800;
  ASSERT_TRUE(link.ChooseTransport());
  EXPECT_EQ(ports.BytesPerSecond(), 57600u);
  prompts.Answer(orv::IDOK, kMsgConnectionGood);
  ASSERT_TRUE(ConnectionTest());
  EXPECT_EQ(sim.Line(), (ecusim::LineSettings{460800, 8, 'N', 1, true}));
}

// Every way a request can fail is retried silently up to ErrorRetries (3)
// sends, then the connection test gives up with its one message.
TEST_F(SerialLink, FailuresAreRetriedThenReportedOnce) {
  const struct {
    const char* name;
    ecusim::Fault fault;
    const char* status;
  } cases[] = {
      {"no reply", ecusim::Fault::NoReply(), "Message Timeout"},
      {"bad CRC", ecusim::Fault::BadCrc(), "PC CRC Error"},
      {"error frame", ecusim::Fault::Error(1), "Unknown Command Error"},
  };
  ASSERT_TRUE(link.ChooseTransport());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Model().ClearFaults();
    sim.Model().ClearTranscript();
    sim.Model().SetFault(kEcuConnectionTest, 0, c.fault);
    shell.status.clear();
    prompts.Clear();
    prompts.Answer(orv::IDOK, kMsgConnectionFailed);
    ASSERT_TRUE(ConnectionTest());
    EXPECT_EQ(sim.Model().Commands(), (Cmds{0, 0, 0}));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMsgConnectionFailed});
    EXPECT_EQ(shell.Count(c.status), 3) << testing::PrintToString(shell.status);
    EXPECT_EQ(link.Engine().GetConsecutiveErrors(), 0);
  }
}

TEST_F(SerialLink, OneDamagedReplyOrGarbageEndsWithoutAnErrorMessage) {
  const struct {
    const char* name;
    ecusim::Fault fault;
    Cmds sends;
  } cases[] = {
      {"bad CRC once", ecusim::Fault::BadCrc(), {0, 0}},
      {"garbage ahead of the reply", ecusim::Fault::Noise({0x22, 0x37, 0x49, 0x00, 0xFF, 0x22, 0x22, 0x37, 0x13}), {0}},
      {"reply in single bytes", ecusim::Fault::SplitBytes(1), {0}},
  };
  ASSERT_TRUE(link.ChooseTransport());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Model().ClearFaults();
    sim.Model().ClearTranscript();
    sim.Model().SetFault(kEcuConnectionTest, 1, c.fault);
    prompts.Clear();
    prompts.Answer(orv::IDOK, kMsgConnectionGood);
    ASSERT_TRUE(ConnectionTest());
    EXPECT_EQ(sim.Model().Commands(), c.sends);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMsgConnectionGood});
    EXPECT_EQ(link.Engine().GetConsecutiveErrors(), 0);
  }
}

TEST_F(SerialLink, BootGreetingGoesAtTheBootLineAndTheLinkComesBack) {
  ASSERT_TRUE(link.ChooseTransport());
  sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
  ASSERT_TRUE(link.SetLineSettings(LinkLine::kBootLoader));
  EXPECT_EQ(sim.Line(), (ecusim::LineSettings{19200, 8, 'N', 1, false}));
  EXPECT_EQ(ports.BytesPerSecond(), 2400u);

  const ecusim::Bytes greeting = ecusim::SimBootData().Greeting();
  link.SetFlashMode(true);
  link.Decoder().SetBootBytes(greeting, {});
  link.Decoder().SendNextBootByte();
  ASSERT_TRUE(WaitFor([&] { return !rec.calls.empty() && rec.calls.back() == "ops.BootLoaderSent"; }));
  EXPECT_EQ(sim.Model().GreetingIndex(), greeting.size());
  EXPECT_EQ(link.Decoder().GetGreetingIndex(), 16);
  link.SetFlashMode(false);

  sim.Model().SetMode(ecusim::EcuModel::Mode::kRunning);
  ASSERT_TRUE(link.SetLineSettings(LinkLine::kNormal));
  EXPECT_EQ(sim.Line(), kLinkLine);
  prompts.Answer(orv::IDOK, kMsgConnectionGood);
  ASSERT_TRUE(ConnectionTest());
}

// The ECU goes away while a request waits for its reply: the port's hang-up
// ends the request at once with its own failure, and no retry opens a device
// again; nothing stays queued or in flight. The device is reached through a
// name of this test's own, removed with the device: the pseudo-terminal's
// number may go to another process at once, and nothing must open that one.
TEST_F(SerialLink, DeviceThatVanishesMidTransferIsReportedAndTheQueueEmptied) {
  orvtest::TempDir dir;
  const std::string path = dir.File("ttyECU");
  ASSERT_EQ(::symlink(sim.DevicePath().c_str(), path.c_str()), 0);
  devices.devices = {UsbSerial(path, 0x10C4, 0xEA60, "02A0 123")};
  ASSERT_TRUE(link.ChooseTransport());
  sim.Model().SetFault(kEcuConnectionTest, 1, ecusim::Fault::NoReply());
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  ASSERT_TRUE(WaitFor([&] { return !sim.Model().Commands().empty(); }));
  runner.reset();
  sim.Stop();
  ASSERT_EQ(::unlink(path.c_str()), 0);

  prompts.Answer(orv::IDOK, kMsgConnectionFailed);
  ASSERT_TRUE(WaitFor([&] { return !prompts.Messages().empty(); }, 1000));
  // The link comes to rest: nothing queued, awaited or timed, so nothing more can happen.
  ASSERT_TRUE(WaitFor([&] {
    return link.Queue().GetCount() == 0 && !link.IsReplyAwaited() && !replyTimer.IsActive() && !ports.IsOpen();
  }));
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(sim.Model().Commands(), std::vector<std::uint32_t>{kEcuConnectionTest});
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_FALSE(link.IsReplyAwaited());
  EXPECT_FALSE(replyTimer.IsActive());
  EXPECT_FALSE(ports.IsOpen());

  // With the device gone from the list there is no transport; a request
  // opens no device it did not find, says that no ECU was found (never a
  // message about an empty device name), and is dropped.
  devices.devices.clear();
  EXPECT_FALSE(link.ChooseTransport());
  link.ClosePort();
  prompts.Answer(orv::IDOK, "No ECU was found.").Answer(orv::IDOK, kMsgConnectionFailed);
  EXPECT_EQ(link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true), 0);
  ASSERT_EQ(prompts.Messages().size(), 3u);
  EXPECT_EQ(prompts.Messages()[1].caption, kCaptionNoEcu);
  EXPECT_NE(prompts.Messages()[1].text.find("10c4:ea60"), std::string::npos);
  EXPECT_NE(prompts.Messages()[1].text.find("10c4:8788"), std::string::npos);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_FALSE(link.IsReplyAwaited());
}

TEST_F(SerialLink, PortWithoutAccessSaysHowToGetIt) {
  const std::string path = sim.DevicePath();
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  prompts.Answer(orv::IDOK, path + " is not available. Please choose a different serial port.");
  {
    AsUnprivilegedUser user;
    EXPECT_TRUE(link.ChooseTransport());  // found, though not opened
  }
  EXPECT_FALSE(ports.IsOpen());
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, kCaptionSerialUnavailable);
  EXPECT_NE(prompts.Messages()[0].text.find("Permission denied"), std::string::npos) << prompts.Messages()[0].text;
  EXPECT_NE(prompts.Messages()[0].text.find("dialout"), std::string::npos);
}

// The serial device named by hand is the bridge, whatever the device list
// holds; a name that does not exist finds nothing and opens nothing.
TEST_F(SerialLink, SerialPortByHandNamesTheBridge) {
  devices.devices.clear();
  struct Unset {
    ~Unset() { ::unsetenv(kSerialPortVariable); }
  } unset;
  ::setenv(kSerialPortVariable, sim.DevicePath().c_str(), 1);
  ASSERT_TRUE(link.ChooseTransport());
  EXPECT_TRUE(ports.IsOpen());
  prompts.Answer(orv::IDOK, kMsgConnectionGood);
  EXPECT_TRUE(ConnectionTest());
  link.ClosePort();

  const std::string missing = sim.DevicePath() + "-missing";
  ::setenv(kSerialPortVariable, missing.c_str(), 1);
  EXPECT_FALSE(link.ChooseTransport());
  prompts.Answer(orv::IDOK, "named by ORVANE_SERIAL_PORT").Answer(orv::IDOK, kMsgConnectionFailed);
  EXPECT_EQ(link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true), 0);
  ASSERT_GE(prompts.Messages().size(), 2u);
  EXPECT_NE(prompts.Messages()[prompts.Messages().size() - 2].text.find(missing), std::string::npos);
  EXPECT_FALSE(ports.IsOpen());
}

TEST_F(SerialLink, NoBridgeMeansNoTransportAndNothingOpened) {
  devices.devices = {UsbSerial(sim.DevicePath(), 0x10C4, 0xEA60, "02A1 123"),
                     UsbSerial(sim.DevicePath(), 0x10C4, 0xEA61, "02A0 123")};
  EXPECT_FALSE(link.ChooseTransport());
  EXPECT_FALSE(ports.IsOpen());
  EXPECT_TRUE(prompts.Messages().empty());
}

}  // namespace
