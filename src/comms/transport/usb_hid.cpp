/*
 * Wraps one HID-to-UART device handle: it finds the device, opens and configures it, and moves
 * bytes. A non-null m_device means the handle is held, and each path that closes it also sets it
 * to null, except the destructor. Fail records a status and closes, and Lost does the same but
 * also raises m_lost, which stays up until the next Open.
 */
#include "comms/transport/usb_hid.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kLinkBaud = 921600;

// Statuses of a read or write that mean the device is no longer there.
bool IsDeviceLost(HidUartStatus s) {
  return s == kHidUartReadError || s == kHidUartWriteError || s == kHidUartDeviceIoFailed ||
         s == kHidUartInvalidHandle || s == kHidUartDeviceNotFound;
}

}  // namespace

CUSBHID::~CUSBHID() {
  if (m_device) HidUart_Close(m_device);
}

// The result is always false, so a failing step can record its status, close and return in one
// statement.
bool CUSBHID::Fail(HidUartStatus status) {
  m_lastStatus = status;
  if (m_device) HidUart_Close(m_device);
  m_device = nullptr;
  return false;
}

void CUSBHID::Lost(HidUartStatus status) {
  m_lost = true;
  Fail(status);
}

bool CUSBHID::IsPresent() {
  std::uint32_t count = 0;
  HidUartStatus s = HidUart_GetNumDevices(&count, kHidBridgeVendorId, kHidBridgeProductId);
  if (s != kHidUartSuccess) {
    m_lastStatus = s;
    return false;
  }
  // Presence is decided by device 0 yielding its string, not by the count. On failure the buffer
  // is emptied so that GetSerial returns no partial text.
  s = HidUart_GetString(0, kHidBridgeVendorId, kHidBridgeProductId, m_serial, sizeof m_serial,
                        kHidUartSerialString);
  if (s != kHidUartSuccess) {
    m_lastStatus = s;
    m_serial[0] = 0;
    return false;
  }
  return true;
}

bool CUSBHID::IsOpened() {
  bool opened = false;
  return m_device && HidUart_IsOpened(m_device, &opened) == kHidUartSuccess && opened;
}

bool CUSBHID::Open() {
  if (m_device) Fail(kHidUartSuccess);  // a handle still held is let go first
  m_lastStatus = kHidUartSuccess;
  m_lost = false;
  if (!IsPresent()) return false;
  HID_UART_DEVICE device = nullptr;
  if (const HidUartStatus s = HidUart_Open(&device, 0, kHidBridgeVendorId, kHidBridgeProductId);
      s != kHidUartSuccess)
    return Fail(s);
  m_device = device;
  // From here m_device is set, so each failure goes through Fail to avoid leaving a
  // half-configured device open.
  if (!SetUartConfig(kLinkBaud, kHidUartEightDataBits, kHidUartNoParity, kHidUartShortStopBit,
                     kHidUartRtsCtsFlowControl))
    return Fail(m_lastStatus);
  // A read time-out of 0 lets a poll return at once with what has arrived instead of blocking the
  // event loop.
  if (const HidUartStatus s = HidUart_SetTimeouts(m_device, 0, 2000); s != kHidUartSuccess) return Fail(s);
  return true;
}

bool CUSBHID::SetUartConfig(std::uint32_t baud, std::uint8_t dataBits, std::uint8_t parity, std::uint8_t stopBits,
                            std::uint8_t flowControl) {
  if (!m_device) {
    m_lastStatus = kHidUartInvalidHandle;
    return false;
  }
  HidUartStatus s = HidUart_SetUartConfig(m_device, baud, dataBits, parity, stopBits, flowControl);
  if (s != kHidUartSuccess) {
    m_lastStatus = s;
    return false;
  }
  std::uint32_t b = 0;
  std::uint8_t d = 0, p = 0, st = 0, f = 0;
  s = HidUart_GetUartConfig(m_device, &b, &d, &p, &st, &f);
  if (s != kHidUartSuccess) {
    m_lastStatus = s;
    return false;
  }
  // A bridge may accept a setting and apply another: a request for 19200 that reads back as 19231
  // is refused. The device stays open, and closing it is up to the caller.
  if (b != baud || d != dataBits || p != parity || st != stopBits || f != flowControl) {
    m_lastStatus = kHidUartInvalidParameter;
    return false;
  }
  return true;
}

bool CUSBHID::Close() {
  if (!m_device) return false;
  const HidUartStatus s = HidUart_Close(m_device);
  m_device = nullptr;
  return s == kHidUartSuccess;
}

std::size_t CUSBHID::Write(const std::uint8_t* bytes, std::size_t count) {
  if (!m_device || !bytes) return 0;
  std::size_t written = 0;
  while (written < count) {
    // For 10000 bytes the pieces are 4096, 4096 and 1808.
    const std::uint32_t piece = static_cast<std::uint32_t>(std::min(kHidWritePiece, count - written));
    std::uint32_t n = 0;
    const HidUartStatus s = HidUart_Write(m_device, bytes + written, piece, &n);
    // Progress is counted before the status is judged, so a piece cut short by a loss is included.
    // The clamp keeps `written` from passing `count`.
    written += std::min<std::uint32_t>(n, piece);
    if (IsDeviceLost(s)) {
      Lost(s);
      break;
    }
    if (n == 0) break;  // no progress (a write time-out)
  }
  return written;
}

std::size_t CUSBHID::Read(std::uint8_t* buffer, std::size_t max) {
  if (!m_device || !buffer) return 0;
  const std::uint32_t ask = static_cast<std::uint32_t>(std::min(max, kHidReadMax));
  std::uint32_t n = 0;
  const HidUartStatus s = HidUart_Read(m_device, buffer, ask, &n);
  if (IsDeviceLost(s)) {
    Lost(s);
    return 0;
  }
  // A status that is not a loss still hands over the bytes that came, 0 when there were none.
  return std::min<std::uint32_t>(n, ask);
}
