// The bridge calls on a fake HID-to-UART chip.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/hid/fakehid.h"
#include "platform/hid/hiduart.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kVid = 0x10C4, kPid = 0x8788;

// Each test starts with one fake chip already opened through the bridge calls, so the chip's
// feature writes already hold the report that enabled the UART.
class HidUart : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chip has to be added before the open, which looks for index 0 among the devices with
    // these ids.
    chip_ = fake_.backend.Add(kVid, kPid, "HID0001");
    ASSERT_EQ(HidUart_Open(&dev_, 0, kVid, kPid), kHidUartSuccess);
  }
  void TearDown() override {
    // A null handle means that the open failed or the test closed it itself. A test that closes
    // dev_ must therefore clear it, or it would be closed twice.
    if (dev_) HidUart_Close(dev_);
  }

  orv::ScopedFakeHid fake_;
  // Shared with the fake backend, so a test can still inspect the chip or hand it to Remove.
  std::shared_ptr<orv::FakeHidChip> chip_;
  HID_UART_DEVICE dev_ = nullptr;
};

TEST_F(HidUart, OpenEnablesTheUartAndConfigIsSentAndReadBack) {
  ASSERT_EQ(chip_->featureWrites.size(), 1u);
  EXPECT_EQ(chip_->featureWrites[0], (Bytes{0x41, 0x01}));
  EXPECT_TRUE(chip_->uartEnabled);

  // The call takes data bits, parity, stop bits, flow control, which is not the order on the wire.
  // 921600 is 0x000E1000, hence the bytes 00 0E 10 00.
  ASSERT_EQ(HidUart_SetUartConfig(dev_, 921600, kHidUartEightDataBits, kHidUartNoParity, kHidUartShortStopBit,
                                  kHidUartRtsCtsFlowControl),
            kHidUartSuccess);
  // Baud big-endian, then parity, flow control, data bits, stop bits.
  EXPECT_EQ(chip_->featureWrites.back(), (Bytes{0x50, 0x00, 0x0E, 0x10, 0x00, 0, 1, 3, 0}));

  uint32_t baud = 0;
  // 9 is none of the expected codes, so an output left unwritten shows up.
  uint8_t data = 9, parity = 9, stop = 9, flow = 9;
  ASSERT_EQ(HidUart_GetUartConfig(dev_, &baud, &data, &parity, &stop, &flow), kHidUartSuccess);
  EXPECT_EQ(baud, 921600u);
  EXPECT_EQ(data, 3);
  EXPECT_EQ(parity, 0);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(flow, 1);

  ASSERT_EQ(HidUart_SetUartConfig(dev_, 19200, 3, 0, 0, 0), kHidUartSuccess);
  // 19200 is 0x4B00.
  EXPECT_EQ(chip_->featureWrites.back(), (Bytes{0x50, 0x00, 0x00, 0x4B, 0x00, 0, 0, 3, 0}));

  // Codes the chip does not know never reach it.
  const size_t sent = chip_->featureWrites.size();
  // Each of these four calls has just one bad code: data bits 4, parity 5, stop bits 2, then flow
  // control 2. A missing range check thus cannot hide behind another.
  EXPECT_EQ(HidUart_SetUartConfig(dev_, 921600, 4, 0, 0, 1), kHidUartInvalidParameter);
  EXPECT_EQ(HidUart_SetUartConfig(dev_, 921600, 3, 5, 0, 1), kHidUartInvalidParameter);
  EXPECT_EQ(HidUart_SetUartConfig(dev_, 921600, 3, 0, 2, 1), kHidUartInvalidParameter);
  EXPECT_EQ(HidUart_SetUartConfig(dev_, 921600, 3, 0, 0, 2), kHidUartInvalidParameter);
  EXPECT_EQ(chip_->featureWrites.size(), sent);

  ASSERT_EQ(HidUart_Close(dev_), kHidUartSuccess);
  EXPECT_EQ(chip_->featureWrites.back(), (Bytes{0x41, 0x00}));
  EXPECT_FALSE(chip_->uartEnabled);
  dev_ = nullptr;
}

TEST_F(HidUart, WriteGoesOutAs63ByteDataReports) {
  Bytes data(10000);
  // 13 is odd, so the bytes run through all 256 values before repeating. Full reports start 63 x
  // 13 = 819 apart, which is 51 modulo 256, so no two of the 158 start with the same byte and a
  // swap would be noticed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
  uint32_t written = 0;
  ASSERT_EQ(HidUart_Write(dev_, data.data(), uint32_t(data.size()), &written), kHidUartSuccess);
  EXPECT_EQ(written, 10000u);
  ASSERT_EQ(chip_->dataReports.size(), 159u);  // 158 x 63 + 46
  for (size_t i = 0; i + 1 < chip_->dataReports.size(); ++i) {
    // One count byte, then 63 data bytes.
    ASSERT_EQ(chip_->dataReports[i].size(), 64u);
    ASSERT_EQ(chip_->dataReports[i][0], 63);
  }
  // The last report is not padded: its count byte and 46 data bytes.
  EXPECT_EQ(chip_->dataReports.back().size(), 47u);
  EXPECT_EQ(chip_->dataReports.back()[0], 46);
  EXPECT_EQ(chip_->WrittenData(), data);

  chip_->dataReports.clear();
  // Exactly one full report, with no empty one after it.
  ASSERT_EQ(HidUart_Write(dev_, data.data(), 63, &written), kHidUartSuccess);
  EXPECT_EQ(chip_->dataReports.size(), 1u);
  // A zero-length write succeeds, sends nothing and still sets written, which held 63.
  ASSERT_EQ(HidUart_Write(dev_, data.data(), 0, &written), kHidUartSuccess);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(chip_->dataReports.size(), 1u);
}

TEST_F(HidUart, ReadCollectsDataBytesOfInputReportsInOrder) {
  Bytes stream(200);
  // Each byte equals its position in the stream, so a lost, repeated or moved byte is visible.
  std::iota(stream.begin(), stream.end(), uint8_t(0));
  chip_->PushInput(Bytes(stream.begin(), stream.begin() + 100));
  chip_->inputReports.push_back({0x42, 1, 2, 3});  // not a data report: ignored
  // Only the three bytes present count, which keeps the total at 100 + 3 + 97 = 200.
  chip_->inputReports.push_back({5, 100, 101, 102});  // claims more bytes than it carries
  chip_->PushInput(Bytes(stream.begin() + 103, stream.end()));

  Bytes got(150);
  uint32_t n = 0;
  // 150 ends inside a report: 103 bytes come before the last push, so 47 of its first 63 are taken
  // and 16 are held for the next read.
  ASSERT_EQ(HidUart_Read(dev_, got.data(), 150, &n), kHidUartSuccess);
  ASSERT_EQ(n, 150u);
  EXPECT_EQ(got, Bytes(stream.begin(), stream.begin() + 150));

  // The rest of a report already taken comes first; asking for more than is
  // there returns what is there at once (read time-out 0).
  got.assign(4096, 0);
  // The time-out status still comes with data, so n counts even when the call does not return
  // success. Here it is the 16 held bytes and the 34 of the last report.
  EXPECT_EQ(HidUart_Read(dev_, got.data(), 4096, &n), kHidUartReadTimedOut);
  ASSERT_EQ(n, 50u);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 50), Bytes(stream.begin() + 150, stream.end()));
  EXPECT_EQ(HidUart_Read(dev_, got.data(), 4096, &n), kHidUartReadTimedOut);
  EXPECT_EQ(n, 0u);
}

TEST_F(HidUart, PurgeDropsUnreadBytes) {
  chip_->PushInput(Bytes(100, 0xAA));
  uint8_t b[10];
  uint32_t n = 0;
  HidUart_Read(dev_, b, 10, &n);  // takes the first report: 53 bytes stay pending
  // Unread bytes are in two places: 53 already taken from the first report and 37 in a report not
  // yet read. The purge has to drop both for the next read to find nothing.
  ASSERT_EQ(HidUart_FlushBuffers(dev_, true, true), kHidUartSuccess);
  EXPECT_EQ(chip_->featureWrites.back(), (Bytes{0x43, 0x03}));
  EXPECT_EQ(HidUart_Read(dev_, b, 10, &n), kHidUartReadTimedOut);
  EXPECT_EQ(n, 0u);
}

TEST_F(HidUart, DevicesStringsAndHandles) {
  fake_.backend.Add(0x10C4, 0xEA60, "02A0 123");  // another product: not counted
  fake_.backend.Add(kVid, kPid, "HID0002");
  uint32_t count = 0;
  ASSERT_EQ(HidUart_GetNumDevices(&count, kVid, kPid), kHidUartSuccess);
  EXPECT_EQ(count, 2u);

  char s[kHidUartStringSize];
  // The index counts only devices with the given ids, in the order they were added, so the other
  // product added in between does not shift HID0002 from index 1.
  ASSERT_EQ(HidUart_GetString(1, kVid, kPid, s, sizeof s, kHidUartSerialString), kHidUartSuccess);
  EXPECT_STREQ(s, "HID0002");
  ASSERT_EQ(HidUart_GetString(0, kVid, kPid, s, sizeof s, kHidUartVendorIdString), kHidUartSuccess);
  EXPECT_STREQ(s, "10C4");
  char small[4];
  // A short buffer is no error: the text is cut to three characters and the terminator, and the
  // status does not tell.
  ASSERT_EQ(HidUart_GetString(0, kVid, kPid, small, sizeof small, kHidUartSerialString), kHidUartSuccess);
  EXPECT_STREQ(small, "HID");
  // Two devices match, so index 2 is the first one past the end.
  EXPECT_EQ(HidUart_GetString(2, kVid, kPid, s, sizeof s, kHidUartSerialString), kHidUartDeviceNotFound);
  HID_UART_DEVICE other = nullptr;
  EXPECT_EQ(HidUart_Open(&other, 2, kVid, kPid), kHidUartDeviceNotFound);
  EXPECT_EQ(other, nullptr);

  bool opened = false;
  ASSERT_EQ(HidUart_IsOpened(dev_, &opened), kHidUartSuccess);
  EXPECT_TRUE(opened);
  ASSERT_EQ(HidUart_Close(dev_), kHidUartSuccess);
  // A closed handle is refused, not used.
  HidUart_IsOpened(dev_, &opened);
  EXPECT_FALSE(opened);
  uint32_t n = 0;
  uint8_t b[4] = {};
  EXPECT_EQ(HidUart_Write(dev_, b, 4, &n), kHidUartInvalidHandle);
  EXPECT_EQ(HidUart_Read(dev_, b, 4, &n), kHidUartInvalidHandle);
  EXPECT_EQ(HidUart_Close(dev_), kHidUartInvalidHandle);
  dev_ = nullptr;
}

TEST_F(HidUart, VanishedDeviceGivesErrors) {
  // The handle stays open while the device goes. Each kind of transfer then reports its own error:
  // write, read, or I/O failure for a feature report.
  fake_.backend.Remove(chip_);
  uint8_t b[4] = {};
  uint32_t n = 99;
  EXPECT_EQ(HidUart_Write(dev_, b, 4, &n), kHidUartWriteError);
  EXPECT_EQ(HidUart_Read(dev_, b, 4, &n), kHidUartReadError);
  uint32_t baud;
  uint8_t x;
  EXPECT_EQ(HidUart_GetUartConfig(dev_, &baud, &x, &x, &x, &x), kHidUartDeviceIoFailed);
  // Starts non-zero to show that the count is written when no device is left.
  uint32_t count = 9;
  HidUart_GetNumDevices(&count, kVid, kPid);
  EXPECT_EQ(count, 0u);
}

// Does without the fixture, whose SetUp needs an open that succeeds.
TEST(HidUartOpen, FailedEnableLeavesNothingOpen) {
  orv::ScopedFakeHid fake;
  auto chip = fake.backend.Add(kVid, kPid, "X");
  // The device itself opens, but the report enabling the UART fails, so the open as a whole fails
  // and hands out no handle.
  chip->failFeatures = true;
  HID_UART_DEVICE d = nullptr;
  EXPECT_EQ(HidUart_Open(&d, 0, kVid, kPid), kHidUartDeviceIoFailed);
  EXPECT_EQ(d, nullptr);
  // Cleared so that the next failure comes from the refused open alone, which is reported as a
  // device not found.
  chip->failFeatures = false;
  chip->refuseOpen = true;
  EXPECT_EQ(HidUart_Open(&d, 0, kVid, kPid), kHidUartDeviceNotFound);
}

}  // namespace
