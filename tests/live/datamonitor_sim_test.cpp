// The data monitor in the running program against the simulated ECU: online,
// its values follow the live frames; "Ed" opens the setup dialog. Also the
// simulated engine itself: values a tuner recognises, moving smoothly.
#include <QApplication>
#include <QTimer>
#include <cmath>
#include <set>

#include "app/commandids.h"
#include "ecusim/livevalues.h"
#include "live/channellists.h"
#include "live/datamonitorview.h"
#include "live/dlgdatamonitorsetup.h"
#include "live_fixture.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "platform/core/text.h"
#include "sync/sim_app.h"

namespace {

using namespace synctest;

TEST(SimulatedEngine, OneDriveMovesSmoothlyThroughPlausibleValues) {
  std::set<int> gears;
  bool caution = false, boost = false, closedLoop = false;
  float lastSpeed = 0, lastRpm = 850;
  int lastGear = 1;
  for (std::uint64_t f = 0; f < 1200; ++f) {  // two minutes
    for (int id = 2; id <= 269; ++id) ASSERT_TRUE(std::isfinite(ecusim::LiveChannel(f, id).value)) << id;
    const float rpm = ecusim::LiveChannel(f, 2).value;
    const float map = ecusim::LiveChannel(f, 29).value;
    const float speed = ecusim::LiveChannel(f, 97).value;
    const int gear = static_cast<int>(ecusim::LiveChannel(f, 96).value);
    EXPECT_GE(rpm, 700.0f);
    EXPECT_LE(rpm, 6500.0f);
    EXPECT_GE(map, 15.0f);
    EXPECT_LE(map, 200.0f);
    EXPECT_NEAR(speed, lastSpeed, 2.0f) << f;  // no jumps
    EXPECT_LE(std::abs(gear - lastGear), 1) << f;
    if (gear == lastGear) {
      EXPECT_NEAR(rpm, lastRpm, 400.0f) << f;
    }
    const float afr = ecusim::LiveChannel(f, 7).value;
    EXPECT_GT(afr, 10.5f);
    EXPECT_LT(afr, 16.0f);
    gears.insert(gear);
    caution = caution || ecusim::LiveChannel(f, 50).status == 50;
    boost = boost || ecusim::LiveChannel(f, 57).value > 8.0f;
    closedLoop = closedLoop || ecusim::LiveChannel(f, 15).status == 39;
    lastSpeed = speed;
    lastRpm = rpm;
    lastGear = gear;
  }
  EXPECT_EQ(gears, (std::set<int>{1, 2, 3, 4}));
  EXPECT_TRUE(caution);
  EXPECT_TRUE(boost);
  EXPECT_TRUE(closedLoop);
  EXPECT_EQ(ecusim::LiveChannel(5, 270).value, 0.0f);
}

CDataMonitorView* MonitorOf(CConfigDoc* doc) {
  for (CViewBase* v : doc->GetViews())
    if (auto* m = dynamic_cast<CDataMonitorView*>(v)) return m;
  return nullptr;
}

TEST(DataMonitorWithSim, OnlineValuesFollowTheLiveFramesAndEdOpensTheSetup) {
  SimRun run;
  // The tuner's own monitor file, the one "LastDMConfig" names.
  orv::EnsureProgramFolders();
  DataMonitorConfig dm;
  dm.SetName(0, "Engine");
  const ChannelId engine[] = {2, 29, 30, 57, 7, 23, 32, 31, 96, 97};
  for (int s = 0; s < 10; ++s) dm.SetChannel(0, s, engine[s]);
  const std::string dmPath = CPrefs::GetDataMonitorConfigsPath() + "/street.dm";
  ASSERT_TRUE(dm.Save(dmPath));
  ASSERT_TRUE(run.Start(livetest::SimRunPrefs("LastDMConfig=" + dmPath + "\r\n")));
  CMainFrame* frame = run.Frame();
  ASSERT_TRUE(frame->LinkOpen());
  CConfigDoc* doc = run.NewFolder({IcfType::Boost, IcfType::Transmission});
  ASSERT_NE(doc, nullptr);
  CDataMonitorView* monitor = MonitorOf(doc);
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->Title()->GetText(), "Engine");
  if (auto* child = monitor->GetParentFrame()) child->showMaximized();
  frame->ExecuteCommand(orvcmd::ID_FIRST_ICF + 6);  // the Boost pane, as a tuner has it open

  frame->OnToggleOnline();
  ASSERT_TRUE(frame->IsEcuOnline());
  // The online hint rebuilt the rows: the Boost ICF's channel is offered.
  EXPECT_EQ(monitor->RowFlag(3), 1);
  // Every frame's hint refreshes the rows: the RPM row shows what the
  // folder reads from the latest frame, and it keeps moving.
  std::set<QString> seen;
  ASSERT_TRUE(WaitFor(
      [&] {
        std::string text;
        std::int32_t status = 0;
        if (!doc->GetChannelDisplay(2, text, status)) return false;
        const QString shown = monitor->ValueBox(0)->DisplayText();
        if (frame->Link().Live().GetLiveFrameCount() > 0 && shown == orv::FromAnsi(text)) seen.insert(shown);
        return seen.size() >= 4 && frame->Link().Live().GetLiveFrameCount() >= 90;
      },
      20000));
  const double rpm = monitor->ValueBox(0)->DisplayText().toDouble();
  EXPECT_GT(rpm, 700.0);
  EXPECT_LT(rpm, 6500.0);
  EXPECT_TRUE(monitor->ValueBox(1)->DisplayText().endsWith(" kPa"));
  livetest::SaveScreenshot(frame, "data_monitor_online.png");

  // "Ed": the setup dialog on the window's folder, modal; Cancel keeps all.
  bool ran = false;
  QTimer::singleShot(0, monitor, [&] {
    auto* dlg = qobject_cast<CDlgDataMonitorSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    ran = true;
    EXPECT_EQ(dlg->ChannelDocument(), doc);
    EXPECT_EQ(dlg->Path(), dmPath);
    EXPECT_EQ(dlg->ViewList(0)->ItemChannel(3), 57);
    EXPECT_TRUE(dlg->IsChannelInUse(97));
    dlg->resize(1000, 720);
    QCoreApplication::processEvents();
    livetest::SaveScreenshot(dlg, "data_monitor_setup.png");
    dlg->reject();
  });
  monitor->SetupButton()->click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(monitor->Config().Name(0), "Engine");

  EXPECT_TRUE(frame->GetPaneText(0).endsWith(" fps")) << frame->GetPaneText(0).toStdString();
  frame->OnToggleOnline();
  EXPECT_FALSE(frame->Link().IsOnline());
  EXPECT_TRUE(WaitFor([&] { return !frame->Link().IsReplyAwaited(); }));
  // Offline neither the frame rate nor the last frame's values stay on show.
  EXPECT_FALSE(frame->GetPaneText(0).endsWith("fps")) << frame->GetPaneText(0).toStdString();
  for (int r = 0; r < 10; ++r) EXPECT_EQ(monitor->ValueBox(r)->DisplayText(), "") << r;
  EXPECT_EQ(monitor->RowFlag(0), 1);  // the rows stay, ready for the next frames
  doc->SetModifiedFlag(false);
}

}  // namespace
