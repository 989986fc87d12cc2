/*
 * Turns udev's notices about tty and hidraw nodes into DeviceChanged signals. Start opens a udev
 * context, a filtered monitor and a socket notifier on the monitor's descriptor. When that becomes
 * readable, OnReadable drains the queue and emits a signal for an add or remove that has a device
 * node. Stop releases all three and also cleans up after a start that failed half-way.
 */
#include "platform/devices/devicemonitor.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <libudev.h>

namespace orv {

namespace {

// Null, text that is not hex and values above 0xFFFF all give 0, the mark for not known; "10c4"
// gives 0x10C4.
uint16_t HexId(const char* s) {
  if (!s) return 0;
  bool ok = false;
  const uint v = QString::fromLatin1(s).toUInt(&ok, 16);
  return ok && v <= 0xFFFF ? uint16_t(v) : 0;
}

// USB identity of a device: the usb properties, or the HID_ID of a hid parent
// ("bus:vendor:product" in hex).
void ReadIdentity(udev_device* dev, DeviceEvent& e) {
  e.vendorId = HexId(udev_device_get_property_value(dev, "ID_VENDOR_ID"));
  e.productId = HexId(udev_device_get_property_value(dev, "ID_MODEL_ID"));
  if (const char* s = udev_device_get_property_value(dev, "ID_SERIAL_SHORT")) e.serialNumber = QString::fromUtf8(s);
  if (e.vendorId || e.productId) return;
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr);
  const char* id = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
  if (!id) return;
  const QStringList parts = QString::fromLatin1(id).split(':');
  // "0003:000010C4:0000EA60" splits into three parts and gives vendor 0x10C4 and product 0xEA60.
  if (parts.size() == 3) {
    e.vendorId = uint16_t(parts[1].toUInt(nullptr, 16));
    e.productId = uint16_t(parts[2].toUInt(nullptr, 16));
  }
  if (const char* s = udev_device_get_property_value(hid, "HID_UNIQ")) e.serialNumber = QString::fromUtf8(s);
}

}  // namespace

UdevDeviceMonitor::UdevDeviceMonitor(QObject* parent) : DeviceMonitor(parent) {}

UdevDeviceMonitor::~UdevDeviceMonitor() { Stop(); }

bool UdevDeviceMonitor::Start(QString* error) {
  Stop();
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    Stop();
    return false;
  };
  udev_ = udev_new();
  if (!udev_) return fail("udev is not available");
  // The "udev" source reports a device after the udev rules have run, so the ID_ properties
  // ReadIdentity looks for can be present by then.
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (!monitor_) return fail("the device event channel cannot be opened");
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0)
    return fail("device events cannot be received");
  notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
  return true;
}

void UdevDeviceMonitor::Stop() {
  // The notifier watches the monitor's descriptor, so it goes before the unref that can close it.
  notifier_.reset();
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
  monitor_ = nullptr;
  udev_ = nullptr;
}

void UdevDeviceMonitor::OnReadable() {
  // One wake-up may stand for several queued events, so read until none is left. The condition is
  // tested again on each pass because Stop clears monitor_.
  while (monitor_) {
    udev_device* dev = udev_monitor_receive_device(monitor_);
    if (!dev) break;
    const char* action = udev_device_get_action(dev);
    const char* node = udev_device_get_devnode(dev);
    DeviceEvent e;
    bool wanted = action && node;
    if (wanted && std::strcmp(action, "add") == 0) e.action = DeviceEvent::kArrived;
    else if (wanted && std::strcmp(action, "remove") == 0) e.action = DeviceEvent::kRemoved;
    else wanted = false;
    if (wanted) {
      e.subsystem = QString::fromLatin1(udev_device_get_subsystem(dev));
      e.node = QString::fromLocal8Bit(node);
      ReadIdentity(dev, e);
    }
    // The event holds its own copies of the strings, so the device can be released before the
    // handlers run.
    udev_device_unref(dev);
    if (wanted) emit DeviceChanged(e);  // a handler may stop the monitor
  }
}

void FakeDeviceMonitor::Inject(const DeviceEvent& event) {
  // The event is captured by value because the caller's may be gone by then; with this as context,
  // a destroyed monitor delivers nothing.
  QTimer::singleShot(0, this, [this, event] { emit DeviceChanged(event); });
}

}  // namespace orv
