// Going online from the main frame against the simulated ECU: the compare
// runs first, and OK takes the link online with the first live request.
#include <QCoreApplication>

#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "platform/devices/devicemonitor.h"
#include "sync_fixture.h"

namespace {

using namespace synctest;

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

TEST(OnlineWithSim, OkFromTheCompareGoesOnlineAndRequestsLiveFrames) {
  orvtest::ScriptedPrompts prompts;
  orvtest::TempDocuments docs;
  CPrefs prefs;
  CPrefs* previous = InstallPrefs(&prefs);
  ecusim::EcuSim sim;
  ASSERT_TRUE(sim.Start());
  ecusim::EcuSimRunner runner(sim);
  orv::FakeSerialDeviceList devices;
  devices.devices = {UsbSerial(sim.DevicePath(), 0x10C4, 0xEA60, "02A0 1")};
  {
    orv::EnsureProgramFolders();
    ASSERT_TRUE(orv::WriteFileAtomic(docs.ProgramFolder() + "OrvaneEFI.ini",
                                     "[General]\r\nRememberOpening=1\r\n[Comms]\r\nTimeout=300\r\n"));
    SimApp app(devices);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame->LinkOpen());
    app.OnFileNew();
    CConfigDoc* doc = frame->GetActiveConfigDoc();
    ASSERT_NE(doc, nullptr);
    for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
      doc->Global().SetPresent(t, true);
    for (const IcfKindInfo& k : kIcfKinds) {
      const auto image = doc->Image(k.type).span();
      sim.Model().Page(SimPage(k.type)).assign(image.begin(), image.end());
    }
    sim.Model().SetClock(static_cast<std::uint32_t>(frame->Link().GetLocalSeconds()), sim.Now());
    frame->SyncDialog()->SetTickInterval(10);

    frame->OnToggleOnline();
    EXPECT_TRUE(frame->IsEcuOnline());
    EXPECT_EQ(frame->SyncDialog()->TitleText(), "The ECU config matches, no changes are required.");
    ASSERT_TRUE(WaitFor([&] { return frame->Link().GetLiveFrameCount() >= 2; }));
    const Cmds c = Requests(sim.Model());
    ASSERT_GE(c.size(), 8u);
    EXPECT_EQ(Cmds(c.begin(), c.begin() + 8), (Cmds{82, 0x30003, 0x30006, 0x30012, 0x3000C, 0x3000F, 0x30009, 65}));

    frame->OnToggleOnline();
    EXPECT_FALSE(frame->Link().IsOnline());
    EXPECT_TRUE(WaitFor([&] { return !frame->Link().IsReplyAwaited(); }));
    doc->SetModifiedFlag(false);
  }
  InstallPrefs(previous);
}

}  // namespace
