/*
 * Lists the serial ports Qt reports as plain records and picks one by USB ids and serial-number
 * prefix; each search takes a fresh list.
 */
#include "platform/devices/serialdevices.h"

#include <QSerialPortInfo>

namespace orv {

std::vector<SerialDeviceInfo> SystemSerialDeviceList::Devices() const {
  std::vector<SerialDeviceInfo> out;
  for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
    SerialDeviceInfo d;
    d.node = p.systemLocation();
    d.hasIds = p.hasVendorIdentifier() && p.hasProductIdentifier();
    d.vendorId = p.vendorIdentifier();
    d.productId = p.productIdentifier();
    d.serialNumber = p.serialNumber();
    d.description = p.description();
    d.manufacturer = p.manufacturer();
    out.push_back(std::move(d));
  }
  return out;
}

std::optional<SerialDeviceInfo> FindSerialDevice(const SerialDeviceList& list, uint16_t vendorId,
                                                 uint16_t productId, const QString& serialPrefix) {
  for (const SerialDeviceInfo& d : list.Devices()) {
    // Ports without USB ids are skipped even when 0 and 0 are asked for. With prefix "AB", serial
    // "AB12" matches and "ab12" does not.
    if (d.hasIds && d.vendorId == vendorId && d.productId == productId &&
        d.serialNumber.startsWith(serialPrefix, Qt::CaseSensitive))
      return d;
  }
  return std::nullopt;
}

}  // namespace orv
