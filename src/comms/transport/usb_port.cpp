/*
 * Decides which serial device is the ECU's bridge and stores its path in the preferences. A device
 * named by the environment variable replaces the search entirely, even when it is absent.
 */
#include "comms/transport/usb_port.h"

#include "shared/settings/prefs.h"
#include "platform/devices/serialdevices.h"

#include <sys/stat.h>

#include <cstdlib>

std::string SerialPortByHand() {
  const char* path = std::getenv(kSerialPortVariable);
  // An unset variable gives a null pointer, which std::string must not be built from; set but
  // empty counts as unset.
  return path ? std::string(path) : std::string();
}

namespace {
bool DevicePresent(const std::string& path) {
  struct stat st{};
  // stat follows symbolic links, so a link to a device counts, but a directory does not.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
}  // namespace

bool HandNamedDevicePresent() {
  const std::string byHand = SerialPortByHand();
  return !byHand.empty() && DevicePresent(byHand);
}

bool CUSBPort::FindBridge(CPrefs& prefs) {
  if (const std::string byHand = SerialPortByHand(); !byHand.empty()) {
    m_deviceCount = 0;
    if (!DevicePresent(byHand)) return false;
    m_deviceCount = 1;
    prefs.SetComPortPath(byHand);
    return true;
  }
  const std::vector<orv::SerialDeviceInfo> devices = m_devices->Devices();
  m_deviceCount = static_cast<std::uint32_t>(devices.size());
  for (const orv::SerialDeviceInfo& d : devices) {
    if (!d.hasIds || d.vendorId != kSerialBridgeVendorId || d.productId != kSerialBridgeProductId) continue;
    // The bridge's serial-number string is ASCII of at most 63 characters.
    const QString serial = d.serialNumber.left(63);
    // The first match wins, and the preferences stay untouched when none fits.
    if (!serial.startsWith(QLatin1String(kSerialBridgeSerialPrefix), Qt::CaseSensitive)) continue;
    prefs.SetComPortPath(d.node.toStdString());
    return true;
  }
  return false;
}
