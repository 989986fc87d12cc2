#pragma once
// The link with its real transports, a real reply timer and timer 122, for
// tests against the simulated ECU (on a pseudo-terminal or a fake HID bridge).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "comms/link_fakes.h"
#include "comms/link_system.h"
#include "comms/transport/link_ports.h"
#include "ecusim/ecusim.h"
#include "ecusim/qtrunner.h"
#include "support/event_wait.h"
#include "support/unprivileged_user.h"
#include "platform/devices/serialdevices.h"
#include "platform/hid/fakehid.h"

namespace transporttest {

using orvtest::AsUnprivilegedUser;
using orvtest::Settle;
using orvtest::WaitFor;

inline orv::SerialDeviceInfo UsbSerial(const std::string& node, uint16_t vid, uint16_t pid, const char* serial) {
  orv::SerialDeviceInfo d;
  d.node = QString::fromStdString(node);
  d.hasIds = true;
  d.vendorId = vid;
  d.productId = pid;
  d.serialNumber = serial;
  return d;
}

// The link wired as the main frame wires it: ports attached, timer 121 ends
// the reply wait, timer 122 reads the HID bridge.
class TransportTest : public testing::Test {
 protected:
  explicit TransportTest(const std::string& ini = "[Comms]\r\nTimeout=300\r\n")
      : prefs(ini),
        replyTimer([this] { link.Engine().OnResponseTimeout(); }),
        timer122([this] { link.ReadPort(); }),
        ports(devices, &timer122) {
    ports.Attach(link);
    link.SetPreferences(&prefs.Get());
    link.SetPromptService(&prompts);
    ports.SetPreferences(&prefs.Get());
    link.SetReplyTimer(&replyTimer);
    link.SetMainFrame(&shell);
    link.SetOperations(&rec);
    link.SetFlashDialog(&rec);
  }

  // Queues a connection test and waits until the link is idle again.
  bool ConnectionTest(int ms = 5000) {
    link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
    return WaitFor([&] { return link.Queue().GetCount() == 0 && !link.IsReplyAwaited(); }, ms);
  }
  std::vector<std::string> MessageTexts() const { return prompts.MessageTexts(); }

  orvtest::ScriptedPrompts prompts;
  linktest::TempPrefs prefs;
  orv::ScopedFakeHid hid;  // no real HID device takes part
  linktest::FakeShell shell;
  linktest::Recorder rec;
  orv::FakeSerialDeviceList devices;
  CCommController link;
  QtReplyTimer replyTimer;
  QtPollTimer timer122;
  CLinkPorts ports;
};

}  // namespace transporttest
