#pragma once
// The whole program started as it starts, its link on the simulated ECU
// through a fake list of serial devices, the opening choice skipped.

#include <initializer_list>
#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "platform/core/paths.h"
#include "platform/devices/devicemonitor.h"
#include "support/temp_documents.h"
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
    m_ports->SetPreferences(&frame->Link().Preferences());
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

// One run of the program against the simulator: prompts, documents folder
// and preferences of its own, the simulator on a pseudo-terminal listed as
// the ECU's serial bridge.
struct SimRun {
  SimRun() : previous(InstallPrefs(&prefs)) {}
  ~SimRun() {
    app.reset();
    runner.reset();
    InstallPrefs(previous);
  }

  // Starts the simulator, writes `ini` as the preferences file and starts
  // the program.
  bool Start(const std::string& ini) {
    if (!sim.Start()) return false;
    runner = std::make_unique<ecusim::EcuSimRunner>(sim);
    devices.devices = {UsbSerial(sim.DevicePath(), 0x10C4, 0xEA60, "02A0 1")};
    orv::EnsureProgramFolders();
    if (!orv::WriteFileAtomic(docs.ProgramFolder() + "OrvaneEFI.ini", ini)) return false;
    app = std::make_unique<SimApp>(devices);
    return app->InitInstance();
  }
  CMainFrame* Frame() const { return app->MainFrame(); }
  // A new folder with the five required ICFs and `optional`; the ECU holds
  // the same pages and its clock agrees with the PC's.
  CConfigDoc* NewFolder(std::initializer_list<IcfType> optional = {}) {
    app->OnFileNew();
    CConfigDoc* doc = Frame()->GetActiveConfigDoc();
    if (!doc) return nullptr;
    for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
      doc->Global().SetPresent(t, true);
    for (IcfType t : optional) doc->Global().SetPresent(t, true);
    for (const IcfKindInfo& k : kIcfKinds) {
      const auto image = doc->Image(k.type).span();
      sim.Model().Page(SimPage(k.type)).assign(image.begin(), image.end());
    }
    sim.Model().SetClock(static_cast<std::uint32_t>(Frame()->Link().Clock().GetLocalSeconds()), sim.Now());
    Frame()->SyncDialog()->SetTickInterval(10);
    return doc;
  }

  orvtest::ScriptedPrompts prompts;
  orvtest::TempDocuments docs;
  CPrefs prefs;
  CPrefs* previous = nullptr;
  ecusim::EcuSim sim;
  std::unique_ptr<ecusim::EcuSimRunner> runner;
  orv::FakeSerialDeviceList devices;
  std::unique_ptr<SimApp> app;
};

}  // namespace synctest
