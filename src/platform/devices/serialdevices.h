// The serial devices of the machine with their USB identity: the link finds
// its USB-to-serial bridge here and opens the device node it names.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

struct SerialDeviceInfo {
  QString node;          // /dev/ttyUSB0, /dev/ttyACM0, ...
  bool hasIds = false;   // a USB device with vendor and product id
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  QString serialNumber;
  QString description;
  QString manufacturer;
};

class SerialDeviceList {
 public:
  virtual ~SerialDeviceList() = default;
  virtual std::vector<SerialDeviceInfo> Devices() const = 0;
};

// The machine's serial devices (QSerialPortInfo).
class SystemSerialDeviceList : public SerialDeviceList {
 public:
  std::vector<SerialDeviceInfo> Devices() const override;
};

// A fixed list for tests.
class FakeSerialDeviceList : public SerialDeviceList {
 public:
  std::vector<SerialDeviceInfo> devices;
  std::vector<SerialDeviceInfo> Devices() const override { return devices; }
};

// The first device with these ids whose serial-number string begins with
// `serialPrefix` (case-sensitive; empty matches any).
std::optional<SerialDeviceInfo> FindSerialDevice(const SerialDeviceList& list, uint16_t vendorId,
                                                 uint16_t productId, const QString& serialPrefix);

}  // namespace orv
