// The HID-to-UART bridge chip's reports as bytes, without a device:
//   data, both ways: report id 0x01..0x3F = number of data bytes that follow;
//   feature 0x41 UART enable (1 byte), 0x42 UART status, 0x43 purge FIFOs
//   (1 transmit, 2 receive, 3 both), 0x50 UART config (baud big-endian,
//   parity, flow control, data bits, stop bits).
// The bridge calls (platform/hid/hiduart.h) lay their reports out and read
// the chip's through these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

// Report ids of the bridge.
enum : uint8_t {
  kHidUartMaxDataReport = 0x3F,
  kHidUartEnableReport = 0x41,
  kHidUartStatusReport = 0x42,
  kHidUartPurgeReport = 0x43,
  kHidUartConfigReport = 0x50,
};

// Codes of the UART config, as the bridge takes them.
enum : uint8_t {
  kHidUartFiveDataBits = 0,
  kHidUartSixDataBits = 1,
  kHidUartSevenDataBits = 2,
  kHidUartEightDataBits = 3,
  kHidUartNoParity = 0,
  kHidUartOddParity = 1,
  kHidUartEvenParity = 2,
  kHidUartMarkParity = 3,
  kHidUartSpaceParity = 4,
  kHidUartShortStopBit = 0,
  kHidUartLongStopBit = 1,
  kHidUartNoFlowControl = 0,
  kHidUartRtsCtsFlowControl = 1,
};

namespace hidreport {

// Bytes of one report, id included.
constexpr std::size_t kReportSize = 64;

// Lays out the data report that carries the first bytes of `bytes` (at most
// 63) into `report`; returns the report's size, id included (1 for no bytes).
std::size_t BuildData(std::span<const uint8_t> bytes, std::array<uint8_t, kReportSize>& report);
// The data bytes an input report of `size` bytes carries: none when it is no
// data report (id 0 or above 0x3F), and no more than it holds when its id
// promises more.
std::span<const uint8_t> DataOf(const uint8_t* report, std::size_t size);

struct UartConfig {
  uint32_t baud = 0;
  uint8_t parity = 0;
  uint8_t flowControl = 0;
  uint8_t dataBits = 0;
  uint8_t stopBits = 0;
  bool operator==(const UartConfig&) const = default;
};
// A config the chip takes: baud 300 to 1000000 and codes it knows.
bool IsValid(const UartConfig& config);
std::array<uint8_t, 9> BuildConfig(const UartConfig& config);
// The config a get of report 0x50 answered; nothing when the answer is short.
std::optional<UartConfig> ParseConfig(const uint8_t* report, std::size_t size);

struct UartStatus {
  uint16_t txFifo = 0;
  uint16_t rxFifo = 0;
  uint8_t errorStatus = 0;  // bit 0 parity, bit 1 overrun
  uint8_t breakStatus = 0;
};
// The status a get of report 0x42 answered; nothing when the answer is short.
std::optional<UartStatus> ParseStatus(const uint8_t* report, std::size_t size);

}  // namespace hidreport

// The data bytes of the input reports taken, in order, until they are read.
class HidInputBytes {
 public:
  // Adds the data bytes of one input report (hidreport::DataOf).
  void TakeReport(const uint8_t* report, std::size_t size);
  std::size_t Size() const { return m_bytes.size(); }
  // Moves up to `max` bytes into `out`; returns how many.
  std::size_t Read(uint8_t* out, std::size_t max);
  void Clear() { m_bytes.clear(); }

 private:
  std::deque<uint8_t> m_bytes;
};
