#include "platform/hid/hiduart.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <cerrno>
#include <set>
#include <unistd.h>

#include "platform/hid/hiddevice.h"

struct HidUartHandle {
  std::unique_ptr<orv::HidDevice> device;
  uint32_t readTimeoutMs = 0;
  uint32_t writeTimeoutMs = 1000;
  std::deque<uint8_t> pending;  // data bytes of input reports not yet read
};

namespace {

constexpr size_t kReportSize = 64;

std::set<HidUartHandle*>& Handles() {
  static std::set<HidUartHandle*> handles;
  return handles;
}

bool Valid(HID_UART_DEVICE d) { return d && Handles().count(d) && d->device; }

HidUartStatus Find(uint32_t deviceNum, uint16_t vid, uint16_t pid, orv::HidDeviceInfo* info) {
  const auto list = orv::CurrentHidBackend().Enumerate(vid, pid);
  if (deviceNum >= list.size()) return kHidUartDeviceNotFound;
  *info = list[deviceNum];
  return kHidUartSuccess;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Moves the data bytes of one input report into the pending bytes.
void TakeReport(HidUartHandle* h, const uint8_t* r, int n) {
  if (n < 1 || r[0] < 1 || r[0] > kHidUartMaxDataReport) return;  // not a data report
  const int count = std::min<int>(r[0], n - 1);
  h->pending.insert(h->pending.end(), r + 1, r + 1 + count);
}

}  // namespace

HidUartStatus HidUart_GetNumDevices(uint32_t* numDevices, uint16_t vid, uint16_t pid) {
  if (!numDevices) return kHidUartInvalidParameter;
  *numDevices = uint32_t(orv::CurrentHidBackend().Enumerate(vid, pid).size());
  return kHidUartSuccess;
}

HidUartStatus HidUart_GetString(uint32_t deviceNum, uint16_t vid, uint16_t pid, char* out, uint32_t outSize,
                                uint32_t option) {
  if (!out || outSize == 0) return kHidUartInvalidParameter;
  orv::HidDeviceInfo info;
  if (const HidUartStatus s = Find(deviceNum, vid, pid, &info); s != kHidUartSuccess) return s;
  std::string text;
  char hex[8];
  switch (option) {
    case kHidUartVendorIdString: std::snprintf(hex, sizeof hex, "%04X", info.vendorId); text = hex; break;
    case kHidUartProductIdString: std::snprintf(hex, sizeof hex, "%04X", info.productId); text = hex; break;
    case kHidUartPathString: text = info.path; break;
    case kHidUartSerialString: text = info.serial; break;
    case kHidUartManufacturerString: text = info.manufacturer; break;
    case kHidUartProductString: text = info.product; break;
    default: return kHidUartInvalidParameter;
  }
  const size_t n = std::min<size_t>(text.size(), outSize - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return kHidUartSuccess;
}

HidUartStatus HidUart_Open(HID_UART_DEVICE* device, uint32_t deviceNum, uint16_t vid, uint16_t pid) {
  if (!device) return kHidUartInvalidParameter;
  *device = nullptr;
  orv::HidDeviceInfo info;
  if (const HidUartStatus s = Find(deviceNum, vid, pid, &info); s != kHidUartSuccess) return s;
  auto dev = orv::CurrentHidBackend().Open(info.path);
  if (!dev) {
    // Tell a node the user may not open (hidraw is root-only by default) from a vanished one.
    const int fd = ::open(info.path.c_str(), O_RDWR | O_CLOEXEC);
    const bool denied = fd < 0 && (errno == EACCES || errno == EPERM);
    if (fd >= 0) ::close(fd);
    return denied ? kHidUartDeviceAccessError : kHidUartDeviceNotFound;
  }
  const uint8_t enable[2] = {kHidUartEnableReport, 1};
  if (dev->SetFeature(enable, sizeof enable) < 0) return kHidUartDeviceIoFailed;
  auto* h = new HidUartHandle;
  h->device = std::move(dev);
  Handles().insert(h);
  *device = h;
  return kHidUartSuccess;
}

HidUartStatus HidUart_Close(HID_UART_DEVICE device) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  const uint8_t disable[2] = {kHidUartEnableReport, 0};
  device->device->SetFeature(disable, sizeof disable);  // the device may be gone already
  Handles().erase(device);
  delete device;
  return kHidUartSuccess;
}

HidUartStatus HidUart_IsOpened(HID_UART_DEVICE device, bool* opened) {
  if (!opened) return kHidUartInvalidParameter;
  *opened = Valid(device);
  return kHidUartSuccess;
}

HidUartStatus HidUart_SetUartConfig(HID_UART_DEVICE device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                                    uint8_t stopBits, uint8_t flowControl) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (baudRate < 300 || baudRate > 1000000 || dataBits > kHidUartEightDataBits || parity > kHidUartSpaceParity ||
      stopBits > kHidUartLongStopBit || flowControl > kHidUartRtsCtsFlowControl)
    return kHidUartInvalidParameter;
  const uint8_t r[9] = {kHidUartConfigReport, uint8_t(baudRate >> 24), uint8_t(baudRate >> 16),
                        uint8_t(baudRate >> 8), uint8_t(baudRate), parity, flowControl, dataBits, stopBits};
  return device->device->SetFeature(r, sizeof r) < 0 ? kHidUartDeviceIoFailed : kHidUartSuccess;
}

HidUartStatus HidUart_GetUartConfig(HID_UART_DEVICE device, uint32_t* baudRate, uint8_t* dataBits,
                                    uint8_t* parity, uint8_t* stopBits, uint8_t* flowControl) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!baudRate || !dataBits || !parity || !stopBits || !flowControl) return kHidUartInvalidParameter;
  uint8_t r[9] = {kHidUartConfigReport};
  if (device->device->GetFeature(r, sizeof r) < int(sizeof r)) return kHidUartDeviceIoFailed;
  *baudRate = (uint32_t(r[1]) << 24) | (uint32_t(r[2]) << 16) | (uint32_t(r[3]) << 8) | r[4];
  *parity = r[5];
  *flowControl = r[6];
  *dataBits = r[7];
  *stopBits = r[8];
  return kHidUartSuccess;
}

HidUartStatus HidUart_SetTimeouts(HID_UART_DEVICE device, uint32_t readMs, uint32_t writeMs) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  device->readTimeoutMs = readMs;
  device->writeTimeoutMs = writeMs;
  return kHidUartSuccess;
}

HidUartStatus HidUart_GetTimeouts(HID_UART_DEVICE device, uint32_t* readMs, uint32_t* writeMs) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!readMs || !writeMs) return kHidUartInvalidParameter;
  *readMs = device->readTimeoutMs;
  *writeMs = device->writeTimeoutMs;
  return kHidUartSuccess;
}

HidUartStatus HidUart_Read(HID_UART_DEVICE device, uint8_t* buffer, uint32_t numBytesToRead,
                           uint32_t* numBytesRead) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!numBytesRead || (!buffer && numBytesToRead)) return kHidUartInvalidParameter;
  *numBytesRead = 0;
  const int64_t end = NowMs() + device->readTimeoutMs;
  uint8_t report[kReportSize];
  for (;;) {
    // Whatever has arrived is collected first, without waiting.
    while (device->pending.size() < numBytesToRead) {
      const int n = device->device->ReadReport(report, sizeof report, 0);
      if (n < 0) return kHidUartReadError;
      if (n == 0) break;
      TakeReport(device, report, n);
    }
    if (device->pending.size() >= numBytesToRead) break;
    const int64_t left = end - NowMs();
    if (left <= 0) break;
    const int n = device->device->ReadReport(report, sizeof report, int(left));
    if (n < 0) return kHidUartReadError;
    TakeReport(device, report, n);
  }
  const uint32_t n = uint32_t(std::min<size_t>(numBytesToRead, device->pending.size()));
  std::copy_n(device->pending.begin(), n, buffer);
  device->pending.erase(device->pending.begin(), device->pending.begin() + n);
  *numBytesRead = n;
  return n == numBytesToRead ? kHidUartSuccess : kHidUartReadTimedOut;
}

HidUartStatus HidUart_Write(HID_UART_DEVICE device, const uint8_t* buffer, uint32_t numBytesToWrite,
                            uint32_t* numBytesWritten) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!numBytesWritten || (!buffer && numBytesToWrite)) return kHidUartInvalidParameter;
  *numBytesWritten = 0;
  const int64_t end = NowMs() + device->writeTimeoutMs;
  uint8_t report[kReportSize];
  while (*numBytesWritten < numBytesToWrite) {
    const uint32_t n = std::min<uint32_t>(kHidUartMaxDataReport, numBytesToWrite - *numBytesWritten);
    report[0] = uint8_t(n);
    std::memcpy(report + 1, buffer + *numBytesWritten, n);
    if (device->device->WriteReport(report, n + 1) < 0) return kHidUartWriteError;
    *numBytesWritten += n;
    if (*numBytesWritten < numBytesToWrite && NowMs() > end) return kHidUartWriteTimedOut;
  }
  return kHidUartSuccess;
}

HidUartStatus HidUart_FlushBuffers(HID_UART_DEVICE device, bool transmit, bool receive) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  const uint8_t what = uint8_t((transmit ? 1 : 0) | (receive ? 2 : 0));
  if (!what) return kHidUartSuccess;
  const uint8_t r[2] = {kHidUartPurgeReport, what};
  if (receive) device->pending.clear();
  return device->device->SetFeature(r, sizeof r) < 0 ? kHidUartDeviceIoFailed : kHidUartSuccess;
}

HidUartStatus HidUart_GetUartStatus(HID_UART_DEVICE device, uint16_t* txFifo, uint16_t* rxFifo,
                                    uint8_t* errorStatus, uint8_t* breakStatus) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!txFifo || !rxFifo || !errorStatus || !breakStatus) return kHidUartInvalidParameter;
  uint8_t r[7] = {kHidUartStatusReport};
  if (device->device->GetFeature(r, sizeof r) < int(sizeof r)) return kHidUartDeviceIoFailed;
  *txFifo = uint16_t((r[1] << 8) | r[2]);
  *rxFifo = uint16_t((r[3] << 8) | r[4]);
  *errorStatus = r[5];
  *breakStatus = r[6];
  return kHidUartSuccess;
}

HidUartStatus HidUart_GetHidGuid(HidGuid* guid) {
  if (!guid) return kHidUartInvalidParameter;
  // The operating system's class identifier of HID devices.
  *guid = HidGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  return kHidUartSuccess;
}
