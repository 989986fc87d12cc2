// A fake HID-to-UART bridge for tests: it keeps the reports the bridge calls
// send, answers feature reports as the chip does, and hands out input reports
// that a test queues.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/hid/hiddevice.h"

namespace orv {

struct FakeHidChip {
  using Bytes = std::vector<uint8_t>;

  HidDeviceInfo info;
  // Everything the host sent, in order.
  std::vector<Bytes> dataReports;     // interrupt reports, id first
  std::vector<Bytes> featureWrites;   // feature reports set, id first
  // The chip's state as the feature reports leave it.
  bool uartEnabled = false;
  uint32_t baud = 115200;
  uint8_t parity = 0, flowControl = 0, dataBits = 3, stopBits = 0;
  int purges = 0;
  // Input reports waiting to be read, id first.
  std::deque<Bytes> inputReports;
  // Faults: every call fails (a vanished device), or feature reports fail.
  bool gone = false;
  bool failFeatures = false;
  bool refuseOpen = false;
  // Called with the data bytes of every interrupt report the host writes.
  std::function<void(const uint8_t*, size_t)> onData;

  // Queues `bytes` as input data reports of at most 63 bytes each.
  void PushInput(const Bytes& bytes);
  // The data bytes of every report written, joined.
  Bytes WrittenData() const;
};

class FakeHidBackend : public HidBackend {
 public:
  // Adds a device; the chip stays shared with the test.
  std::shared_ptr<FakeHidChip> Add(uint16_t vendorId, uint16_t productId, const std::string& serial);
  void Remove(const std::shared_ptr<FakeHidChip>& chip);

  std::vector<HidDeviceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> Open(const std::string& path) override;

 private:
  std::vector<std::shared_ptr<FakeHidChip>> chips_;
  int next_ = 0;
};

// Installs a fake back end for the life of a scope.
class ScopedFakeHid {
 public:
  ScopedFakeHid() { SetHidBackend(&backend); }
  ~ScopedFakeHid() { SetHidBackend(nullptr); }
  FakeHidBackend backend;
};

}  // namespace orv
