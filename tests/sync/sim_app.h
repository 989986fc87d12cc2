#pragma once
// The whole program started as it starts, its link on the simulated ECU
// through a fake list of serial devices, the opening choice skipped.

#include <memory>

#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "platform/devices/devicemonitor.h"
#include "sync_fixture.h"

namespace synctest {

class SimApp : public COrvaneApp {
 public:
  explicit SimApp(const orv::SerialDeviceList& devices) : m_devices(devices) {}
  ~SimApp() override {
    // The ports lean on the frame's poll timer: they go first, closed.
    if (MainFrame()) MainFrame()->SetLinkPorts(nullptr);
    m_ports.reset();
    ExitInstance();
  }
  orv::FakeDeviceMonitor monitor;

 protected:
  std::unique_ptr<CMainFrame> CreateMainFrame() override {
    auto frame = std::make_unique<CMainFrame>(&monitor);
    m_ports = std::make_unique<CLinkPorts>(m_devices, &frame->PollTimer());
    m_ports->Attach(frame->Link());
    frame->SetLinkPorts(m_ports.get());
    frame->SetIdleInterval(0);
    return frame;
  }
  int RunOpeningDialog(int&) override { return 0; }
  // The new folder keeps its defaults; the test marks the required ICFs present.
  bool BuildNewFolder(CConfigDoc*) override { return true; }

 private:
  const orv::SerialDeviceList& m_devices;
  std::unique_ptr<CLinkPorts> m_ports;
};

}  // namespace synctest
