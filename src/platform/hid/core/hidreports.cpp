/*
 * Converts between the bridge's raw reports and plain values, without touching a device.
 * HidInputBytes uses DataOf to strip each input report and queues its data until Read takes it.
 * ParseConfig and ParseStatus check the length but not the report id, so the caller must pass the
 * right reply.
 */
#include "platform/hid/core/hidreports.h"

#include <algorithm>
#include <cstring>

namespace hidreport {

std::size_t BuildData(std::span<const uint8_t> bytes, std::array<uint8_t, kReportSize>& report) {
  // Given 100 bytes, this takes 63 and the function returns 64; a second call with the other 37
  // returns 38.
  const std::size_t n = std::min<std::size_t>(kHidUartMaxDataReport, bytes.size());
  report[0] = static_cast<uint8_t>(n);
  if (n) std::memcpy(report.data() + 1, bytes.data(), n);
  return n + 1;
}

std::span<const uint8_t> DataOf(const uint8_t* report, std::size_t size) {
  if (!report || size < 1 || report[0] < 1 || report[0] > kHidUartMaxDataReport) return {};
  // An id of 10 in a 5-byte report yields 4 bytes, not a read past the end.
  return {report + 1, std::min<std::size_t>(report[0], size - 1)};
}

bool IsValid(const UartConfig& c) {
  return c.baud >= 300 && c.baud <= 1000000 && c.dataBits <= kHidUartEightDataBits && c.parity <= kHidUartSpaceParity &&
         c.stopBits <= kHidUartLongStopBit && c.flowControl <= kHidUartRtsCtsFlowControl;
}

std::array<uint8_t, 9> BuildConfig(const UartConfig& c) {
  return {kHidUartConfigReport,
          uint8_t(c.baud >> 24),
          uint8_t(c.baud >> 16),
          uint8_t(c.baud >> 8),
          uint8_t(c.baud),
          c.parity,
          c.flowControl,
          c.dataBits,
          c.stopBits};
}

std::optional<UartConfig> ParseConfig(const uint8_t* r, std::size_t size) {
  if (!r || size < 9) return std::nullopt;
  UartConfig c;
  // High byte first: 00 01 C2 00 is 115200.
  c.baud = (uint32_t(r[1]) << 24) | (uint32_t(r[2]) << 16) | (uint32_t(r[3]) << 8) | r[4];
  c.parity = r[5];
  c.flowControl = r[6];
  c.dataBits = r[7];
  c.stopBits = r[8];
  return c;
}

std::optional<UartStatus> ParseStatus(const uint8_t* r, std::size_t size) {
  if (!r || size < 7) return std::nullopt;
  UartStatus s;
  s.txFifo = uint16_t((r[1] << 8) | r[2]);
  s.rxFifo = uint16_t((r[3] << 8) | r[4]);
  s.errorStatus = r[5];
  s.breakStatus = r[6];
  return s;
}

}  // namespace hidreport

void HidInputBytes::TakeReport(const uint8_t* report, std::size_t size) {
  const std::span<const uint8_t> data = hidreport::DataOf(report, size);
  m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

std::size_t HidInputBytes::Read(uint8_t* out, std::size_t max) {
  const std::size_t n = std::min(max, m_bytes.size());
  // When there is nothing to move `out` is not touched, so it may be null then.
  if (n == 0) return 0;
  std::copy_n(m_bytes.begin(), n, out);
  m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}
