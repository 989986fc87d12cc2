// Arrival and removal of serial (tty) and HID (hidraw) devices, delivered on
// the main thread. The program listens to a DeviceMonitor; UdevDeviceMonitor
// is the real one, FakeDeviceMonitor lets tests inject events.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace orv {

struct DeviceEvent {
  enum Action { kArrived, kRemoved };
  Action action = kArrived;
  QString subsystem;  // "tty" or "hidraw"
  QString node;       // /dev/ttyUSB0, /dev/hidraw3, ...
  uint16_t vendorId = 0;  // 0 when not known (always for most removals)
  uint16_t productId = 0;
  QString serialNumber;
};

class DeviceMonitor : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void DeviceChanged(const orv::DeviceEvent& event);
};

class UdevDeviceMonitor : public DeviceMonitor {
  Q_OBJECT

 public:
  explicit UdevDeviceMonitor(QObject* parent = nullptr);
  ~UdevDeviceMonitor() override;
  // Starts listening; false with the reason when the system offers no monitor.
  bool Start(QString* error = nullptr);
  void Stop();
  bool Running() const { return monitor_ != nullptr; }

 private:
  void OnReadable();

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
};

class FakeDeviceMonitor : public DeviceMonitor {
  Q_OBJECT

 public:
  using DeviceMonitor::DeviceMonitor;
  // Delivers the event from the event loop, as a real one arrives.
  void Inject(const DeviceEvent& event);
};

}  // namespace orv
