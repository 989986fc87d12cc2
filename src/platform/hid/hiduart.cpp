/*
 * Drives a HID-to-UART bridge through the current HID back end, turning byte-stream reads and
 * writes into data reports and settings into feature reports. Opening picks a device by its place
 * in a fresh enumeration, enables its UART and records the new handle in a process-wide set. Calls
 * that take a handle look it up there first, until closing removes and frees it. Received bytes
 * that a read did not ask for wait in the handle for the next one. Nothing here takes a lock, so
 * callers on several threads must take turns.
 */
#include "platform/hid/hiduart.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cerrno>
#include <set>
#include <unistd.h>

#include "platform/hid/hiddevice.h"

// State of one open bridge between calls. It owns the device, so deleting the handle releases the
// device too.
struct HidUartHandle {
  std::unique_ptr<orv::HidDevice> device;
  uint32_t readTimeoutMs = 0;
  uint32_t writeTimeoutMs = 1000;
  // A report can bring more than a read wants: with 63 bytes received and 10 asked for, 53 stay
  // here.
  HidInputBytes pending;  // data bytes of input reports not yet read
};

namespace {

constexpr size_t kReportSize = hidreport::kReportSize;

// Built on first use, so it does not depend on the start-up order of other static objects.
std::set<HidUartHandle*>& Handles() {
  static std::set<HidUartHandle*> handles;
  return handles;
}

// The order of the tests matters: the set compares only the pointer's value, so a handle that is
// not in it is refused before its memory is read.
bool Valid(HID_UART_DEVICE d) { return d && Handles().count(d) && d->device; }

// The number is an index into a list taken anew on each call, so it may mean another device after
// one is plugged in or removed. With two devices, 0 and 1 are found and 2 is not; `info` is then
// left as it was.
HidUartStatus Find(uint32_t deviceNum, uint16_t vid, uint16_t pid, orv::HidDeviceInfo* info) {
  const auto list = orv::CurrentHidBackend().Enumerate(vid, pid);
  if (deviceNum >= list.size()) return kHidUartDeviceNotFound;
  *info = list[deviceNum];
  return kHidUartSuccess;
}

// The steady clock keeps time-outs right when the wall clock is set forward or back.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The bytes a feature get answered (none on an error), within the buffer.
size_t FeatureSize(int got, size_t buffer) { return got < 0 ? 0 : std::min<size_t>(size_t(got), buffer); }

// Moves the data bytes of one input report into the pending bytes.
void TakeReport(HidUartHandle* h, const uint8_t* r, int n) {
  if (n > 0) h->pending.TakeReport(r, std::min<size_t>(size_t(n), kReportSize));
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
    // Ids become four upper-case hex digits with leading zeros: 0x0A1B gives "0A1B".
    case kHidUartVendorIdString: std::snprintf(hex, sizeof hex, "%04X", info.vendorId); text = hex; break;
    case kHidUartProductIdString: std::snprintf(hex, sizeof hex, "%04X", info.productId); text = hex; break;
    case kHidUartPathString: text = info.path; break;
    case kHidUartSerialString: text = info.serial; break;
    case kHidUartManufacturerString: text = info.manufacturer; break;
    case kHidUartProductString: text = info.product; break;
    default: return kHidUartInvalidParameter;
  }
  // One byte is kept for the terminator, so "ABCDEF" with an `outSize` of 4 comes out as "ABC". A
  // shortened string still counts as success.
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
    // errno says something only when the open failed, and it is read before another call can
    // change it.
    const bool denied = fd < 0 && (errno == EACCES || errno == EPERM);
    if (fd >= 0) ::close(fd);
    return denied ? kHidUartDeviceAccessError : kHidUartDeviceNotFound;
  }
  // The UART is enabled before a handle exists. If that fails, `dev` releases the device on return
  // and the caller's handle stays null.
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
  // The handle leaves the set before it is freed, since Valid would follow any pointer still
  // listed there.
  Handles().erase(device);
  delete device;
  return kHidUartSuccess;
}

// A closed or null handle is an answer here, not an error: the call succeeds and `opened` is
// false.
HidUartStatus HidUart_IsOpened(HID_UART_DEVICE device, bool* opened) {
  if (!opened) return kHidUartInvalidParameter;
  *opened = Valid(device);
  return kHidUartSuccess;
}

HidUartStatus HidUart_SetUartConfig(HID_UART_DEVICE device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                                    uint8_t stopBits, uint8_t flowControl) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  // The fields follow the report's order (baud, parity, flow control, data bits, stop bits), not
  // that of the parameters. Four of them are plain bytes, so the compiler would not notice a swap.
  const hidreport::UartConfig config{baudRate, parity, flowControl, dataBits, stopBits};
  if (!hidreport::IsValid(config)) return kHidUartInvalidParameter;
  const std::array<uint8_t, 9> r = hidreport::BuildConfig(config);
  return device->device->SetFeature(r.data(), r.size()) < 0 ? kHidUartDeviceIoFailed : kHidUartSuccess;
}

HidUartStatus HidUart_GetUartConfig(HID_UART_DEVICE device, uint32_t* baudRate, uint8_t* dataBits,
                                    uint8_t* parity, uint8_t* stopBits, uint8_t* flowControl) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!baudRate || !dataBits || !parity || !stopBits || !flowControl) return kHidUartInvalidParameter;
  // The first byte tells the device which report to fetch. The other eight take four bytes of baud
  // rate and four single-byte settings.
  uint8_t r[9] = {kHidUartConfigReport};
  const int got = device->device->GetFeature(r, sizeof r);
  // A failed get is passed on as zero bytes, and a size above the buffer is cut to it. The outputs
  // are written only once parsing has succeeded.
  const std::optional<hidreport::UartConfig> c = hidreport::ParseConfig(r, FeatureSize(got, sizeof r));
  if (!c) return kHidUartDeviceIoFailed;
  *baudRate = c->baud;
  *parity = c->parity;
  *flowControl = c->flowControl;
  *dataBits = c->dataBits;
  *stopBits = c->stopBits;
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
  // The deadline is set once for the whole call, so reports that trickle in do not restart the
  // wait.
  const int64_t end = NowMs() + device->readTimeoutMs;
  uint8_t report[kReportSize];
  for (;;) {
    // Whatever has arrived is collected first, without waiting.
    while (device->pending.Size() < numBytesToRead) {
      const int n = device->device->ReadReport(report, sizeof report, 0);
      // Bytes collected before the error stay pending while `numBytesRead` is 0, so a later read
      // can still return them.
      if (n < 0) return kHidUartReadError;
      if (n == 0) break;
      TakeReport(device, report, n);
    }
    if (device->pending.Size() >= numBytesToRead) break;
    const int64_t left = end - NowMs();
    if (left <= 0) break;
    // Waits only for the time that remains: 30 ms into a 100 ms time-out, at most 70 ms. If
    // nothing comes, the loop polls once more and then stops at the deadline.
    const int n = device->device->ReadReport(report, sizeof report, int(left));
    if (n < 0) return kHidUartReadError;
    TakeReport(device, report, n);
  }
  // What is there is handed over even after a time-out: 40 bytes pending for a request of 100 give
  // 40 and kHidUartReadTimedOut. A request for 0 bytes succeeds without asking the device.
  const uint32_t n = uint32_t(device->pending.Read(buffer, numBytesToRead));
  *numBytesRead = n;
  return n == numBytesToRead ? kHidUartSuccess : kHidUartReadTimedOut;
}

HidUartStatus HidUart_Write(HID_UART_DEVICE device, const uint8_t* buffer, uint32_t numBytesToWrite,
                            uint32_t* numBytesWritten) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!numBytesWritten || (!buffer && numBytesToWrite)) return kHidUartInvalidParameter;
  *numBytesWritten = 0;
  const int64_t end = NowMs() + device->writeTimeoutMs;
  std::array<uint8_t, kReportSize> report;
  while (*numBytesWritten < numBytesToWrite) {
    // The size returned includes the id byte, hence the `size - 1` added to the count below. 150
    // bytes go out as 63, 63 and 24.
    const size_t size =
        hidreport::BuildData(std::span(buffer + *numBytesWritten, numBytesToWrite - *numBytesWritten), report);
    if (device->device->WriteReport(report.data(), size) < 0) return kHidUartWriteError;
    *numBytesWritten += uint32_t(size - 1);
    // Tested between reports and only while bytes remain. At least one report is therefore tried
    // even with a time-out of 0, and a late last report still succeeds. After a time-out the count
    // tells where to resume.
    if (*numBytesWritten < numBytesToWrite && NowMs() > end) return kHidUartWriteTimedOut;
  }
  return kHidUartSuccess;
}

HidUartStatus HidUart_FlushBuffers(HID_UART_DEVICE device, bool transmit, bool receive) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  // Both flags together give 3; with neither, the device is not contacted.
  const uint8_t what = uint8_t((transmit ? 1 : 0) | (receive ? 2 : 0));
  if (!what) return kHidUartSuccess;
  const uint8_t r[2] = {kHidUartPurgeReport, what};
  // Pending bytes are dropped first, so they are gone even if the purge request then fails.
  if (receive) device->pending.Clear();
  return device->device->SetFeature(r, sizeof r) < 0 ? kHidUartDeviceIoFailed : kHidUartSuccess;
}

HidUartStatus HidUart_GetUartStatus(HID_UART_DEVICE device, uint16_t* txFifo, uint16_t* rxFifo,
                                    uint8_t* errorStatus, uint8_t* breakStatus) {
  if (!Valid(device)) return kHidUartInvalidHandle;
  if (!txFifo || !rxFifo || !errorStatus || !breakStatus) return kHidUartInvalidParameter;
  uint8_t r[7] = {kHidUartStatusReport};
  const int got = device->device->GetFeature(r, sizeof r);
  const std::optional<hidreport::UartStatus> st = hidreport::ParseStatus(r, FeatureSize(got, sizeof r));
  if (!st) return kHidUartDeviceIoFailed;
  *txFifo = st->txFifo;
  *rxFifo = st->rxFifo;
  *errorStatus = st->errorStatus;
  *breakStatus = st->breakStatus;
  return kHidUartSuccess;
}

HidUartStatus HidUart_GetHidGuid(HidGuid* guid) {
  if (!guid) return kHidUartInvalidParameter;
  // The operating system's class identifier of HID devices.
  *guid = HidGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  return kHidUartSuccess;
}
