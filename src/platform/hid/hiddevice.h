// A HID device as the bridge calls see it, so that tests can put a fake
// device (fakehid.h) in place of hidapi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

struct HidDeviceInfo {
  std::string path;  // /dev/hidraw node
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string serial;
  std::string manufacturer;
  std::string product;
};

class HidDevice {
 public:
  virtual ~HidDevice() = default;
  // Writes one report; data[0] is the report id. Returns the bytes written or -1.
  virtual int WriteReport(const uint8_t* data, size_t n) = 0;
  // Reads one input report (data[0] is the report id), waiting at most
  // `timeoutMs` (0: not at all). Returns its size, 0 when none came, -1 on error.
  virtual int ReadReport(uint8_t* data, size_t n, int timeoutMs) = 0;
  // Feature reports; data[0] is the report id. Get returns the size read, id included.
  virtual int SetFeature(const uint8_t* data, size_t n) = 0;
  virtual int GetFeature(uint8_t* data, size_t n) = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  virtual std::vector<HidDeviceInfo> Enumerate(uint16_t vendorId, uint16_t productId) = 0;
  virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;
};

// The hidapi back end.
HidBackend& HidapiBackend();
// The back end the bridge calls use; tests install a fake, nullptr restores hidapi.
void SetHidBackend(HidBackend* backend);
HidBackend& CurrentHidBackend();

}  // namespace orv
