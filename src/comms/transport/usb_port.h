#pragma once
// Finds the ECU's USB-to-serial bridge among the machine's serial devices:
// vendor 0x10C4, product 0xEA60, a serial-number string that begins with
// "02A0". The device node it names takes the place of a COM port number.

#include <cstdint>
#include <string>

namespace orv {
class SerialDeviceList;
}

constexpr std::uint16_t kSerialBridgeVendorId = 0x10C4;
constexpr std::uint16_t kSerialBridgeProductId = 0xEA60;
constexpr const char* kSerialBridgeSerialPrefix = "02A0";
// A test aid: when set, this environment variable names the serial bridge's
// device (the simulator's pseudo-terminal, for example) and the device list
// is not searched.
constexpr const char* kSerialPortVariable = "ORVANE_SERIAL_PORT";

// The device $ORVANE_SERIAL_PORT names, or "" when it is not set.
std::string SerialPortByHand();
// True when $ORVANE_SERIAL_PORT names a device that is there now.
bool HandNamedDevicePresent();

class CPrefs;

class CUSBPort {
 public:
  explicit CUSBPort(const orv::SerialDeviceList& devices) : m_devices(&devices) {}
  virtual ~CUSBPort() = default;

  // True when the bridge is attached; its device node is then stored with
  // `prefs`.SetComPortPath. With $ORVANE_SERIAL_PORT set, true only when
  // the device it names exists.
  bool FindBridge(CPrefs& prefs);
  // Serial devices seen by the last FindBridge.
  std::uint32_t GetDeviceCount() const { return m_deviceCount; }

 private:
  const orv::SerialDeviceList* m_devices;
  std::uint32_t m_deviceCount = 0;
};
