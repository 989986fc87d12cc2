#pragma once
// The ECU's USB HID-to-UART bridge (vendor 0x10C4, product 0x8788) on the
// bridge calls of platform/hid/hiduart.h. Device 0 is the one used.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hid/hiduart.h"

constexpr std::uint16_t kHidBridgeVendorId = 0x10C4;
constexpr std::uint16_t kHidBridgeProductId = 0x8788;
// Size limits of one bridge write and one read.
constexpr std::size_t kHidWritePiece = 4096;
constexpr std::size_t kHidReadMax = 32768;

class CUSBHID {
 public:
  CUSBHID() = default;
  virtual ~CUSBHID();
  CUSBHID(const CUSBHID&) = delete;
  CUSBHID& operator=(const CUSBHID&) = delete;

  // A bridge is attached and device 0 gives its serial-number string.
  bool IsPresent();
  bool IsOpened();
  // Opens device 0 at 921600 8N1 with RTS/CTS, reads the settings back and
  // sets the time-outs (read 0 ms, write 2000 ms); on any failure the device
  // is closed again and false returned.
  bool Open();
  // Sets the line; true only when the bridge reads the same five values back.
  bool SetUartConfig(std::uint32_t baud, std::uint8_t dataBits, std::uint8_t parity, std::uint8_t stopBits,
                     std::uint8_t flowControl);
  bool Close();
  // Writes in pieces of at most 4096 bytes until all are written or a piece
  // makes no progress; returns the bytes written.
  std::size_t Write(const std::uint8_t* bytes, std::size_t count);
  // One read of what has arrived, at most `max` (and 32768) bytes.
  std::size_t Read(std::uint8_t* buffer, std::size_t max);

  // The serial-number string of device 0 (after IsPresent or Open).
  const char* GetSerial() const { return m_serial; }
  // Status of the last failing call, kHidUartSuccess when none failed.
  HidUartStatus GetLastStatus() const { return m_lastStatus; }
  // A read or write found the device gone; it was closed. Cleared by Open.
  bool WasLost() const { return m_lost; }

 private:
  bool Fail(HidUartStatus status);
  void Lost(HidUartStatus status);

  HID_UART_DEVICE m_device = nullptr;
  char m_serial[kHidUartStringSize] = {};
  HidUartStatus m_lastStatus = kHidUartSuccess;
  bool m_lost = false;
};
