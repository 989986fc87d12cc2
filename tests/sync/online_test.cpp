// Going online from the main frame against the simulated ECU: the compare
// runs first, and OK takes the link online with the first live request.
#include <QCoreApplication>

#include "sim_app.h"

namespace {

using namespace synctest;

TEST(OnlineWithSim, OkFromTheCompareGoesOnlineAndRequestsLiveFrames) {
  SimRun run;
  ASSERT_TRUE(run.Start("[General]\r\nRememberOpening=1\r\n[Comms]\r\nTimeout=300\r\n"));
  CMainFrame* frame = run.Frame();
  ASSERT_TRUE(frame->LinkOpen());
  CConfigDoc* doc = run.NewFolder();
  ASSERT_NE(doc, nullptr);

  frame->OnToggleOnline();
  EXPECT_TRUE(frame->IsEcuOnline());
  EXPECT_EQ(frame->SyncDialog()->TitleText(), "The ECU config matches, no changes are required.");
  ASSERT_TRUE(WaitFor([&] { return frame->Link().GetLiveFrameCount() >= 2; }));
  const Cmds c = Requests(run.sim.Model());
  ASSERT_GE(c.size(), 8u);
  EXPECT_EQ(Cmds(c.begin(), c.begin() + 8), (Cmds{82, 0x30003, 0x30006, 0x30012, 0x3000C, 0x3000F, 0x30009, 65}));

  frame->OnToggleOnline();
  EXPECT_FALSE(frame->Link().IsOnline());
  EXPECT_TRUE(WaitFor([&] { return !frame->Link().IsReplyAwaited(); }));
  doc->SetModifiedFlag(false);
}

}  // namespace
