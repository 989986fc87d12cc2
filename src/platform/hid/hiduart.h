// The HID-to-UART bridge's calls the ECU link makes, on the bridge chip's HID
// reports:
//   data, both ways: report id 0x01..0x3F = number of data bytes that follow;
//   feature 0x41 UART enable (1 byte), 0x42 UART status, 0x43 purge FIFOs
//   (1 transmit, 2 receive, 3 both), 0x50 UART config (baud big-endian,
//   parity, flow control, data bits, stop bits).
// Every call returns a HidUartStatus. Handles are checked: a closed or unknown
// handle gives kHidUartInvalidHandle, never a crash. The reports' bytes are
// laid out and read in platform/hid/core/hidreports.h.
#pragma once

#include <cstdint>

#include "platform/hid/core/hidreports.h"

struct HidUartHandle;
using HID_UART_DEVICE = HidUartHandle*;

enum HidUartStatus : int {
  kHidUartSuccess = 0,
  kHidUartDeviceNotFound,
  kHidUartInvalidHandle,
  kHidUartInvalidParameter,
  kHidUartReadError,
  kHidUartWriteError,
  kHidUartReadTimedOut,   // fewer bytes than asked came within the read time-out
  kHidUartWriteTimedOut,
  kHidUartDeviceIoFailed,
  kHidUartDeviceAccessError,  // the device exists but cannot be opened (permissions)
};

// Options of HidUart_GetString.
enum HidUartStringOption : uint32_t {
  kHidUartVendorIdString = 1,
  kHidUartProductIdString = 2,
  kHidUartPathString = 3,
  kHidUartSerialString = 4,
  kHidUartManufacturerString = 5,
  kHidUartProductString = 6,
};
constexpr uint32_t kHidUartStringSize = 260;

// The class identifier that device-change registration uses for HID devices.
struct HidGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

HidUartStatus HidUart_GetNumDevices(uint32_t* numDevices, uint16_t vid, uint16_t pid);
// Copies the chosen string of device `deviceNum` into `out` (at most `outSize`
// bytes, zero-terminated; kHidUartStringSize is always enough).
HidUartStatus HidUart_GetString(uint32_t deviceNum, uint16_t vid, uint16_t pid, char* out, uint32_t outSize,
                                uint32_t option);
// Opens device `deviceNum` and enables its UART.
HidUartStatus HidUart_Open(HID_UART_DEVICE* device, uint32_t deviceNum, uint16_t vid, uint16_t pid);
HidUartStatus HidUart_Close(HID_UART_DEVICE device);
HidUartStatus HidUart_IsOpened(HID_UART_DEVICE device, bool* opened);
HidUartStatus HidUart_SetUartConfig(HID_UART_DEVICE device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                                    uint8_t stopBits, uint8_t flowControl);
HidUartStatus HidUart_GetUartConfig(HID_UART_DEVICE device, uint32_t* baudRate, uint8_t* dataBits,
                                    uint8_t* parity, uint8_t* stopBits, uint8_t* flowControl);
HidUartStatus HidUart_SetTimeouts(HID_UART_DEVICE device, uint32_t readMs, uint32_t writeMs);
HidUartStatus HidUart_GetTimeouts(HID_UART_DEVICE device, uint32_t* readMs, uint32_t* writeMs);
// Reads up to `numBytesToRead` data bytes, waiting at most the read time-out
// (0: returns at once with what is there). Fewer bytes give kHidUartReadTimedOut
// with `numBytesRead` set.
HidUartStatus HidUart_Read(HID_UART_DEVICE device, uint8_t* buffer, uint32_t numBytesToRead,
                           uint32_t* numBytesRead);
// Writes the bytes as data reports of at most 63 bytes each, in order.
HidUartStatus HidUart_Write(HID_UART_DEVICE device, const uint8_t* buffer, uint32_t numBytesToWrite,
                            uint32_t* numBytesWritten);
// Purges the bridge's FIFOs (and the bytes received but not yet read).
HidUartStatus HidUart_FlushBuffers(HID_UART_DEVICE device, bool transmit, bool receive);
HidUartStatus HidUart_GetUartStatus(HID_UART_DEVICE device, uint16_t* txFifo, uint16_t* rxFifo,
                                    uint8_t* errorStatus, uint8_t* breakStatus);
HidUartStatus HidUart_GetHidGuid(HidGuid* guid);
