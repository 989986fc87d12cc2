// The link over the USB HID-to-UART bridge, on a fake bridge chip with the
// simulated ECU's model behind it, and the choice between the two bridges.
#include <sys/stat.h>

#include <numeric>

#include "transport_fixture.h"

namespace {

using namespace transporttest;
using Bytes = std::vector<std::uint8_t>;
using Cmds = std::vector<std::uint32_t>;

// The simulated ECU behind the fake chip: the data the host writes reaches
// the model with the chip's line settings; its replies come back as input
// reports for timer 122 to read.
void ConnectEcu(orv::FakeHidChip& chip, ecusim::EcuModel& model) {
  chip.onData = [&chip, &model](const std::uint8_t* data, std::size_t n) {
    static const char kParity[] = {'N', 'O', 'E', 'M', 'S'};
    const ecusim::LineSettings line{chip.baud, 5 + chip.dataBits, kParity[chip.parity % 5], chip.stopBits ? 2 : 1,
                                    chip.flowControl == kHidUartRtsCtsFlowControl};
    model.Receive(data, n, line, 0);
    for (const auto& chunk : model.Output()) chip.PushInput(chunk.bytes);
    model.Output().clear();
  };
}

class HidLink : public TransportTest {
 protected:
  std::shared_ptr<orv::FakeHidChip> AddBridge(const char* serial = "HIDUART01") {
    return hid.backend.Add(0x10C4, 0x8788, serial);
  }
};

// Data report sizes of a write cut into `pieces`: 63-byte reports, then the rest.
std::vector<std::size_t> ReportSizes(std::initializer_list<std::size_t> pieces) {
  std::vector<std::size_t> sizes;
  for (std::size_t p : pieces) {
    sizes.insert(sizes.end(), p / 63, 63);
    if (p % 63) sizes.push_back(p % 63);
  }
  return sizes;
}

TEST_F(HidLink, WritesGoOutInPiecesOf4096Bytes) {
  auto chip = AddBridge();
  CUSBHID bridge;
  ASSERT_TRUE(bridge.Open());
  const struct {
    std::size_t count;
    std::vector<std::size_t> reports;
  } cases[] = {
      {10000, ReportSizes({4096, 4096, 1808})},
      {4096, ReportSizes({4096})},
      {4097, ReportSizes({4096, 1})},
      {63, ReportSizes({63})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Bytes data(c.count);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    chip->dataReports.clear();
    EXPECT_EQ(bridge.Write(data.data(), data.size()), c.count);
    std::vector<std::size_t> sizes;
    for (const auto& r : chip->dataReports) sizes.push_back(r.size() - 1);
    EXPECT_EQ(sizes, c.reports);
    EXPECT_EQ(chip->WrittenData(), data);
  }
}

TEST_F(HidLink, ReadTakesAtMost32768BytesAtOnce) {
  auto chip = AddBridge();
  CUSBHID bridge;
  ASSERT_TRUE(bridge.Open());
  Bytes in(40000);
  std::iota(in.begin(), in.end(), std::uint8_t{0});
  chip->PushInput(in);
  Bytes buffer(kReadBufferSize);
  EXPECT_EQ(bridge.Read(buffer.data(), buffer.size()), 32768u);
  EXPECT_EQ(bridge.Read(buffer.data(), buffer.size()), 40000u - 32768u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), Bytes(in.begin() + 32768, in.begin() + 32778));
  EXPECT_EQ(bridge.Read(buffer.data(), buffer.size()), 0u);
}

TEST_F(HidLink, TheSerialBridgeWinsAndOnlyItsSerialPrefixCounts) {
  ecusim::EcuSim pty;  // an openable serial device
  ASSERT_TRUE(pty.Start());
  const struct {
    const char* name;
    const char* serialNumber;  // nullptr: no serial bridge
    bool hidBridge;
    bool chosen;
    bool bridgeMode;
  } cases[] = {
      {"both bridges", "02A0 123", true, true, false},
      {"serial bridge alone", "02A0", false, true, false},
      {"serial 02A1 with HID", "02A1 123", true, true, true},
      {"HID alone", nullptr, true, true, true},
      {"serial 02A1 alone", "02A1", false, false, true},  // the choice stays as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    devices.devices.clear();
    if (c.serialNumber) devices.devices.push_back(UsbSerial(pty.DevicePath(), 0x10C4, 0xEA60, c.serialNumber));
    std::shared_ptr<orv::FakeHidChip> chip;
    if (c.hidBridge) chip = AddBridge();
    EXPECT_EQ(link.ChooseTransport(), c.chosen);
    EXPECT_EQ(link.IsBridgeMode(), c.bridgeMode);
    EXPECT_EQ(ports.IsOpen(), c.chosen);
    EXPECT_EQ(ports.SerialPort().IsOpen(), c.chosen && !c.bridgeMode);
    EXPECT_EQ(ports.Hid().IsOpened(), c.chosen && c.bridgeMode);
    EXPECT_EQ(timer122.IsActive(), c.chosen && c.bridgeMode);
    link.ClosePort();
    EXPECT_FALSE(ports.IsOpen());
    EXPECT_FALSE(timer122.IsActive());
    if (chip) hid.backend.Remove(chip);
  }
  EXPECT_TRUE(prompts.Messages().empty());

  // Choosing again after the serial bridge arrives lets the HID bridge go.
  auto chip = AddBridge();
  devices.devices.clear();
  ASSERT_TRUE(link.ChooseTransport());
  ASSERT_TRUE(ports.Hid().IsOpened());
  devices.devices.push_back(UsbSerial(pty.DevicePath(), 0x10C4, 0xEA60, "02A0 9"));
  ASSERT_TRUE(link.ChooseTransport());
  EXPECT_FALSE(link.IsBridgeMode());
  EXPECT_FALSE(ports.Hid().IsOpened());
  EXPECT_FALSE(chip->uartEnabled);
  EXPECT_FALSE(timer122.IsActive());
  link.ClosePort();
  EXPECT_FALSE(ports.IsOpen());
}

TEST_F(HidLink, ConnectionTestThroughTheBridgeAndItsBootLine) {
  auto chip = AddBridge();
  ecusim::EcuModel ecu;
  ConnectEcu(*chip, ecu);
  ASSERT_TRUE(link.ChooseTransport());
  ASSERT_TRUE(link.IsBridgeMode());
  EXPECT_EQ(timer122.Interval(), kBridgePollMs);
  EXPECT_EQ(ports.BytesPerSecond(), 115200u);
  EXPECT_EQ(std::string(ports.Hid().GetSerial()), "HIDUART01");
  // 921600, 8 data bits, no parity, short stop bit, RTS/CTS, set and read back.
  EXPECT_EQ(chip->featureWrites.back(), (Bytes{0x50, 0x00, 0x0E, 0x10, 0x00, 0, 1, 3, 0}));

  prompts.Answer(orv::IDOK, kMsgConnectionGood);
  ASSERT_TRUE(ConnectionTest());
  EXPECT_EQ(ecu.Commands(), Cmds{kEcuConnectionTest});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMsgConnectionGood});

  ASSERT_TRUE(link.SetLineSettings(LinkLine::kBootLoader));
  EXPECT_EQ(chip->baud, 19200u);
  EXPECT_EQ(chip->flowControl, kHidUartNoFlowControl);
  EXPECT_EQ(ports.BytesPerSecond(), 115200u);  // the bridge's own rate, whatever the line
  ASSERT_TRUE(link.SetLineSettings(LinkLine::kNormal));
  EXPECT_EQ(chip->baud, 921600u);
  EXPECT_EQ(chip->flowControl, kHidUartRtsCtsFlowControl);
}

TEST_F(HidLink, BridgeThatCannotBeOpenedStaysClosed) {
  auto chip = AddBridge();
  chip->failFeatures = true;  // the UART cannot be enabled or configured
  EXPECT_TRUE(link.ChooseTransport());
  EXPECT_FALSE(ports.IsOpen());
  EXPECT_FALSE(timer122.IsActive());
  EXPECT_TRUE(prompts.Messages().empty());
  // A request finds it closed, tries again, and fails as its own: the bridge
  // says nothing, the connection test says it could not confirm the link.
  prompts.Answer(orv::IDOK, kMsgConnectionFailed);
  EXPECT_EQ(link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true), 0);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(HidLink, BridgeWithoutAccessSaysHowToGetIt) {
  orvtest::TempDir dir;
  auto chip = AddBridge();
  chip->info.path = dir.File("hidraw7");
  ASSERT_TRUE(orv::WriteFileAtomic(chip->info.path, ""));
  ASSERT_EQ(::chmod(chip->info.path.c_str(), 0), 0);
  chip->refuseOpen = true;
  prompts.Answer(orv::IDOK, "permission denied");
  {
    AsUnprivilegedUser user;
    EXPECT_TRUE(link.ChooseTransport());
  }
  EXPECT_FALSE(ports.IsOpen());
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, kCaptionBridgeUnavailable);
  EXPECT_NE(prompts.Messages()[0].text.find("TAG+=\"uaccess\""), std::string::npos);
}

// The bridge is unplugged while a request waits: polling stops and the
// request fails at once as its own; nothing stays queued or in flight. The
// next request finds it gone and says the bridge stopped answering.
TEST_F(HidLink, BridgeThatVanishesMidTransferIsReportedAndTheQueueEmptied) {
  auto chip = AddBridge();
  ecusim::EcuModel ecu;
  ConnectEcu(*chip, ecu);
  ecu.SetFault(kEcuConnectionTest, 1, ecusim::Fault::NoReply());
  ASSERT_TRUE(link.ChooseTransport());
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  ASSERT_EQ(ecu.Commands(), Cmds{kEcuConnectionTest});
  hid.backend.Remove(chip);

  prompts.Answer(orv::IDOK, kMsgConnectionFailed);
  ASSERT_TRUE(WaitFor([&] { return !prompts.Messages().empty(); }, 1000));
  // The link comes to rest: nothing queued, awaited, timed or polled, so nothing more can happen.
  ASSERT_TRUE(WaitFor([&] {
    return link.Queue().GetCount() == 0 && !link.IsReplyAwaited() && !replyTimer.IsActive() &&
           !timer122.IsActive() && !ports.IsOpen();
  }));
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_FALSE(timer122.IsActive());
  EXPECT_FALSE(ports.IsOpen());
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_FALSE(link.IsReplyAwaited());
  EXPECT_FALSE(replyTimer.IsActive());

  // The device-change event then finds no bridge; a later request reopens
  // nothing, says why, and fails.
  EXPECT_FALSE(link.ChooseTransport());
  link.ClosePort();
  prompts.Answer(orv::IDOK, kMsgBridgeLost).Answer(orv::IDOK, kMsgConnectionFailed);
  EXPECT_EQ(link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true), 0);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  ASSERT_EQ(prompts.Messages().size(), 3u);
  EXPECT_EQ(prompts.Messages()[1].caption, kCaptionBridgeUnavailable);
}

}  // namespace
