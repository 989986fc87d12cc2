// Serial device look-up and device events.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>

#include "platform/devices/devicemonitor.h"
#include "platform/devices/serialdevices.h"

namespace {

// Sets hasIds along with the ids; builtIn in the look-up test leaves it at its default and so has
// no USB identity.
orv::SerialDeviceInfo Usb(const char* node, uint16_t vid, uint16_t pid, const char* serial) {
  orv::SerialDeviceInfo d;
  d.node = node;
  d.hasIds = true;
  d.vendorId = vid;
  d.productId = pid;
  d.serialNumber = serial;
  return d;
}

TEST(SerialDevices, FindByIdsAndSerialPrefix) {
  orv::FakeSerialDeviceList list;
  orv::SerialDeviceInfo builtIn;
  builtIn.node = "/dev/ttyS0";  // no USB identity
  // The order matters: an empty prefix must give the first entry whose ids match, ttyUSB0. ttyUSB1
  // stands ahead of ttyUSB2 with the same vendor and an 02A0 serial, so a look-up that ignored the
  // product id would stop there.
  list.devices = {builtIn, Usb("/dev/ttyUSB0", 0x10C4, 0xEA60, "02A1 77"), Usb("/dev/ttyUSB1", 0x10C4, 0xEA61, "02A0"),
                  Usb("/dev/ttyUSB2", 0x10C4, 0xEA60, "02A0 123")};
  const struct {
    uint16_t pid;
    const char* prefix;
    const char* node;  // nullptr: none found
  } cases[] = {
      {0xEA60, "02A0", "/dev/ttyUSB2"},  // 02A1 is passed over
      {0xEA60, "", "/dev/ttyUSB0"},
      {0xEA60, "02a0", nullptr},          // serial prefixes compare exactly
      {0xEA62, "", nullptr},
  };
  for (const auto& c : cases) {
    const auto found = orv::FindSerialDevice(list, 0x10C4, c.pid, c.prefix);
    if (!c.node) {
      EXPECT_FALSE(found) << c.prefix;
    } else {
      // Must end the test on failure, because found is dereferenced next.
      ASSERT_TRUE(found) << c.prefix;
      EXPECT_EQ(found->node.toStdString(), c.node);
    }
  }
}

TEST(DeviceMonitor, InjectedEventsArriveFromTheEventLoopInOrder) {
  orv::FakeDeviceMonitor monitor;
  std::vector<orv::DeviceEvent> seen;
  QObject::connect(&monitor, &orv::DeviceMonitor::DeviceChanged, [&](const orv::DeviceEvent& e) { seen.push_back(e); });
  orv::DeviceEvent add{orv::DeviceEvent::kArrived, "hidraw", "/dev/hidraw3", 0x10C4, 0x8788, "X"};
  // Differs from the first event in action and node, so a swapped delivery fails the checks on
  // seen[0] and seen[1].
  orv::DeviceEvent remove{orv::DeviceEvent::kRemoved, "tty", "/dev/ttyUSB0", 0, 0, ""};
  monitor.Inject(add);
  monitor.Inject(remove);
  EXPECT_TRUE(seen.empty());  // not from inside the injecting call
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].node, "/dev/hidraw3");
  EXPECT_EQ(seen[0].vendorId, 0x10C4);
  EXPECT_EQ(seen[1].action, orv::DeviceEvent::kRemoved);
}

TEST(DeviceMonitor, UdevMonitorStartsAndSaysWhyWhenItCannot) {
  orv::UdevDeviceMonitor monitor;
  QString why;
  ASSERT_TRUE(monitor.Start(&why)) << why.toStdString();
  EXPECT_TRUE(monitor.Running());
  EXPECT_TRUE(why.isEmpty());
  QCoreApplication::processEvents();
  monitor.Stop();
  EXPECT_FALSE(monitor.Running());

  // No file descriptor left for the event channel: it does not start, and says why.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  // Only the soft limit drops to zero: descriptors already open keep working, new ones are
  // refused, and the untouched hard limit lets the process raise the soft one again.
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  // The result is kept and checked only after the limit is restored, so a failing check cannot
  // leave the whole test process without descriptors.
  const bool started = monitor.Start(&why);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(started);
  // The first start left the text empty, so it must come from this attempt.
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(monitor.Running());

  // Descriptors back: it starts again.
  EXPECT_TRUE(monitor.Start());
  EXPECT_TRUE(monitor.Running());
}

}  // namespace
