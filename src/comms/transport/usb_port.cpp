#include "comms/transport/usb_port.h"

#include "app/core/prefs.h"
#include "platform/devices/serialdevices.h"

bool CUSBPort::FindBridge() {
  const std::vector<orv::SerialDeviceInfo> devices = m_devices->Devices();
  m_deviceCount = static_cast<std::uint32_t>(devices.size());
  for (const orv::SerialDeviceInfo& d : devices) {
    if (!d.hasIds || d.vendorId != kSerialBridgeVendorId || d.productId != kSerialBridgeProductId) continue;
    // The bridge's serial-number string is ASCII of at most 63 characters.
    const QString serial = d.serialNumber.left(63);
    if (!serial.startsWith(QLatin1String(kSerialBridgeSerialPrefix), Qt::CaseSensitive)) continue;
    Prefs().SetComPortPath(d.node.toStdString());
    return true;
  }
  return false;
}
