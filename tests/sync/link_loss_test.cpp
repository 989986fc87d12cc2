// The way to the ECU goes while the program works with it: the simulator
// stops (its end of the line hangs up), the bridge is reported removed, or
// the port closes and cannot be opened again. Every task ends with its own
// message, no dialog waits for a reply that cannot come, and once the ECU is
// back the next command finds it.
#include <QCoreApplication>
#include <QRegularExpression>
#include <cstring>

#include "app/commandids.h"
#include "comms/ecu_error.h"
#include "comms/ecu_settings.h"
#include "controls/widgets/gdip_value.h"
#include "live/datamonitorview.h"
#include "sim_app.h"

namespace {

using namespace synctest;

enum class Loss { kSimulatorGone, kDeviceRemoved, kNotOpenedAgain };

struct LossCase {
  const char* name;
  Loss loss;
};
constexpr LossCase kLosses[] = {
    {"simulator gone", Loss::kSimulatorGone},
    {"device removed", Loss::kDeviceRemoved},
    {"port closed, not opened again", Loss::kNotOpenedAgain},
};

// Takes the ECU away as `loss` says.
void TakeAway(SimRun& run, Loss loss) {
  CMainFrame* frame = run.Frame();
  switch (loss) {
    case Loss::kSimulatorGone:
      run.runner.reset();
      run.sim.Stop();
      break;
    case Loss::kDeviceRemoved: {
      run.devices.devices.clear();
      orv::DeviceEvent e;
      e.action = orv::DeviceEvent::kRemoved;
      e.subsystem = QStringLiteral("tty");
      e.node = QStringLiteral("/dev/ttyUSB0");
      run.app->monitor.Inject(e);
      break;
    }
    case Loss::kNotOpenedAgain:
      // The request in flight times out and its retry finds no ECU.
      run.prompts.Answer(orv::IDOK, "No ECU was found.");
      run.devices.devices.clear();
      frame->Link().ClosePort();
      break;
  }
}

// Brings it back where the program looks for it.
void BringBack(SimRun& run, const std::string& device) {
  if (!run.sim.Running()) {
    ASSERT_TRUE(run.sim.Start(nullptr, device));
    run.runner = std::make_unique<ecusim::EcuSimRunner>(run.sim);
  }
  run.devices.devices = {UsbSerial(device, 0x10C4, 0xEA60, "02A0 1")};
}

// A digit in any value of the data monitor: it shows live values.
bool ShowsValues(CConfigDoc* doc) {
  for (CViewBase* v : doc->GetViews())
    if (auto* monitor = dynamic_cast<CDataMonitorView*>(v))
      for (int row = 0; row < CDataMonitorView::kRowCount; ++row)
        if (monitor->ValueBox(row)->DisplayText().contains(QRegularExpression(QStringLiteral("[0-9]")))) return true;
  return false;
}

// PC logging (here with online mode) ends as the logging button ends it:
// Save As is offered, the log is whole, the button is released, the link
// is offline and the data monitor no longer shows values. Online then
// finds the ECU again without a restart.
TEST(LinkLoss, PcLogStopsAsItsButtonStopsItAndOnlineFindsTheEcuAgain) {
  for (const LossCase& c : kLosses) {
    SCOPED_TRACE(c.name);
    SimRun run;
    ASSERT_TRUE(run.Start("[General]\r\nRememberOpening=1\r\n[Comms]\r\nTimeout=300\r\n"));
    CMainFrame* frame = run.Frame();
    CCommController& link = frame->Link();
    CConfigDoc* doc = run.NewFolder();
    ASSERT_NE(doc, nullptr);
    frame->OnToggleOnline();
    ASSERT_TRUE(frame->IsEcuOnline());
    frame->OnIdleUpdate();
    ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_LOGGING));
    ASSERT_TRUE(link.IsPcLogging());
    const std::int32_t start = link.Live().GetLiveFrameCount();
    ASSERT_TRUE(WaitFor([&] { return link.Live().GetLiveFrameCount() >= start + 5; }));
    EXPECT_TRUE(ShowsValues(doc));

    const std::string device = run.sim.DevicePath();
    const std::string saved = orv::JoinPath(CPrefs::GetDataLogsPath(), "lost link.dl");
    run.prompts.ChooseFile(saved);
    TakeAway(run, c.loss);
    ASSERT_TRUE(WaitFor([&] { return !link.IsPcLogging(); }, 5000));
    EXPECT_EQ(run.prompts.Pending(), 0u);
    EXPECT_FALSE(link.IsOnline());
    EXPECT_FALSE(frame->LinkOpen());
    EXPECT_FALSE(link.IsReplyAwaited());
    EXPECT_EQ(link.Queue().GetCount(), 0u);
    EXPECT_FALSE(ShowsValues(doc));
    EXPECT_FALSE(frame->GetCommandAction(orvcmd::ID_TOGGLE_LOGGING)->isChecked());
    std::string log;
    ASSERT_TRUE(orv::ReadWholeFile(saved, log));
    ASSERT_GT(log.size(), kDataLogHeaderSize + kLogIoSnapshotSize);
    EXPECT_EQ((log.size() - kDataLogHeaderSize - kLogIoSnapshotSize) % kLiveFrameSize, 0u);

    BringBack(run, device);
    frame->OnToggleOnline();
    EXPECT_TRUE(frame->IsEcuOnline());
    const std::int32_t again = link.Live().GetLiveFrameCount();
    EXPECT_TRUE(WaitFor([&] { return link.Live().GetLiveFrameCount() >= again + 3; }));
    frame->OnToggleOnline();
    EXPECT_TRUE(WaitFor([&] { return !link.IsReplyAwaited(); }));
    doc->SetModifiedFlag(false);
  }
}

// The sync dialog's runs and the controller information under a link that
// goes away while a reply is awaited.
class LinkLossSync : public SyncSim {
 protected:
  LinkLossSync() : SyncSim("[Comms]\r\nTimeout=5000\r\n") {}
  void Unplug() {
    runner.reset();
    sim.Stop();
  }
  // Waits for the dialog to end its run showing the failure; no row is left waiting.
  void ExpectRunEndsFailed() {
    ASSERT_TRUE(WaitFor([&] { return dlg.IsOkShown(); }, 3000));
    EXPECT_EQ(dlg.TitleText(), "There was a problem syncing.");
    EXPECT_FALSE(dlg.IsSendShown());
    EXPECT_FALSE(dlg.IsGetShown());
    for (int row = 0; row < kSyncRowCount; ++row)
      if (dlg.IsRowShown(row)) {
        EXPECT_TRUE(dlg.RowState(row) == kRowFailed || dlg.RowState(row) == kRowSynced ||
                    dlg.RowState(row) == kRowMatched)
            << row;
      }
    EXPECT_FALSE(link.IsReplyAwaited());
    EXPECT_EQ(link.Queue().GetCount(), 0u);
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsActive());
    EXPECT_FALSE(dlg.LastRunSucceeded());
    link.SetSyncing(false);
  }
};

// A retrieve loses the link while the I/O page is half in: the pages that
// came are the ECU's, the I/O page keeps every byte it had, and while the
// run brought pages in it never offered to send or get.
TEST_F(LinkLossSync, RetrieveKeepsAHalfReceivedPageAsItWas) {
  const int ioRow = 5;
  const std::vector<std::uint8_t> before = FolderPage(IcfType::InputsOutputs);
  ASSERT_NE(sim.Model().Page(SimPage(IcfType::InputsOutputs)), before);
  sim.Model().SetFault(IcfKind(IcfType::InputsOutputs).retrieve, 0, ecusim::Fault::Split(2, 3000));
  link.SetSyncing(true);
  dlg.Begin(linkDoc, false, false);
  bool offered = false;
  ASSERT_TRUE(WaitFor([&] {
    offered = offered || dlg.IsSendShown() || dlg.IsGetShown();
    return dlg.RowState(ioRow) == kRowRequesting && link.Decoder().Ring().GetCount() > 0;
  }));
  EXPECT_FALSE(offered);
  Unplug();
  ExpectRunEndsFailed();
  EXPECT_EQ(dlg.RowText(ioRow), "Link Lost");
  EXPECT_EQ(FolderPage(IcfType::InputsOutputs), before);
  EXPECT_EQ(FolderPage(IcfType::Fuel), sim.Model().Page(SimPage(IcfType::Fuel)));
}

// A send and a compare lose the link with a reply awaited; the controller
// information (not in a sync) says the connection failed.
TEST_F(LinkLossSync, SendCompareAndInformationEndWithTheirMessages) {
  const struct {
    const char* name;
    bool compare;
    bool send;
    std::uint32_t silent;  // the request whose reply never comes
  } runs[] = {
      {"send", false, true, IcfKind(IcfType::Idle).send},
      {"compare", true, false, IcfKind(IcfType::Spark).compare},
  };
  const std::string device = sim.DevicePath();
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    CopyFolderToEcu();
    sim.Model().ClearFaults();
    sim.Model().SetFault(r.silent, 0, ecusim::Fault::NoReply());
    link.SetSyncing(true);
    dlg.Begin(linkDoc, r.compare, r.send);
    const int row = SyncRowOfCommand(r.silent);
    ASSERT_TRUE(WaitFor([&] { return dlg.RowState(row) == (r.send ? kRowSending : kRowComparing); }));
    Unplug();
    ExpectRunEndsFailed();
    EXPECT_EQ(dlg.RowText(row), "Link Lost");
    ASSERT_TRUE(sim.Start(nullptr, device));
    runner = std::make_unique<ecusim::EcuSimRunner>(sim);
  }

  sim.Model().SetFault(kEcuIdentity, 0, ecusim::Fault::NoReply());
  CEcuSettings::QueueIdentity(link);
  ASSERT_TRUE(WaitFor([&] { return link.IsReplyAwaited(); }));
  prompts.Answer(orv::IDOK, kMsgConnectionFailed);
  Unplug();
  EXPECT_TRUE(WaitFor([&] { return prompts.Pending() == 0; }, 3000));
  EXPECT_TRUE(Idle(100));
}

}  // namespace
