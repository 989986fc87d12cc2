// Going online from the main frame against the simulated ECU: the compare
// runs first, and OK takes the link online with the first live request.
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ecusim/tune.h"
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
  ASSERT_TRUE(WaitFor([&] { return frame->Link().Live().GetLiveFrameCount() >= 2; }));
  const Cmds c = Requests(run.sim.Model());
  ASSERT_GE(c.size(), 8u);
  EXPECT_EQ(Cmds(c.begin(), c.begin() + 8), (Cmds{82, 0x30003, 0x30006, 0x30012, 0x3000C, 0x3000F, 0x30009, 65}));

  frame->OnToggleOnline();
  EXPECT_FALSE(frame->Link().IsOnline());
  EXPECT_TRUE(WaitFor([&] { return !frame->Link().IsReplyAwaited(); }));
  doc->SetModifiedFlag(false);
}

}  // namespace

namespace {

using namespace synctest;

bool Printable(const std::string& name) {
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The simulator as it starts: "Download from ECU" brings its configuration
// into a new folder without a single question, the tables hold numbers in
// range, every I/O name is text and the tuned I/O sit on their pins; going
// online right after finds the ECU and the folder matching.
TEST(OnlineWithSim, DownloadFromTheStartedSimulatorThenOnlineMatchesWithoutAQuestion) {
  SimRun run;  // its scripted prompts fail on any unscripted message
  ASSERT_TRUE(run.Start("[General]\r\nRememberOpening=1\r\n[Comms]\r\nTimeout=300\r\n"));
  CMainFrame* frame = run.Frame();
  ASSERT_TRUE(frame->LinkOpen());
  frame->SyncDialog()->SetTickInterval(10);
  run.sim.Model().SetClock(static_cast<std::uint32_t>(frame->Link().Clock().GetLocalSeconds()), run.sim.Now());

  bool retrieved = false;
  CConfigDoc* doc = run.app->DownloadEcuConfig(&retrieved);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(retrieved);
  EXPECT_EQ(doc->GetTitle(), "SimECU");
  EXPECT_TRUE(run.prompts.Messages().empty());

  const struct {
    IcfType type;
    float lo, hi;
  } tables[] = {{IcfType::Fuel, 0.0f, 9999.0f}, {IcfType::Spark, 0.8f, 60.0f}};
  for (const auto& t : tables) {
    SCOPED_TRACE(IcfKind(t.type).displayName);
    const orv::cfg::ImageView image = static_cast<const CConfigDoc*>(doc)->Image(t.type);
    float largest = 0.0f;
    for (int cell = 0; cell < 31 * 31; ++cell) {
      const float v = image.F32(4 + 4 * static_cast<std::size_t>(cell));
      ASSERT_TRUE(std::isfinite(v)) << cell;
      EXPECT_GE(v, t.lo) << cell;
      EXPECT_LE(v, t.hi) << cell;
      largest = std::max(largest, v);
    }
    EXPECT_GT(largest, t.lo + 1.0f);  // a tune, not a blank table
  }
  for (const IoItemHeader& item : doc->IoMgr().AllItems())
    EXPECT_TRUE(Printable(item.Name())) << item.SourceId();
  EXPECT_FALSE(doc->IoMgr().HasUnmappedIo());
  for (const ecusim::TunedIo& io : ecusim::TunedIoItems()) {
    const ConstIoItemHeader item = io.input ? doc->Input(io.index).Header() : doc->Output(io.index).Header();
    EXPECT_EQ(item.Name(), io.name);
    EXPECT_EQ(item.PinIndex(), io.pinRow) << io.name;
    EXPECT_TRUE(doc->PinTable()[static_cast<std::size_t>(io.pinRow)].Holds(item)) << io.name;
  }

  // Kept as a Global Folder of its own.
  const std::string folder = CPrefs::GetGlobalFoldersPath() + "/SimECU";
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  ASSERT_TRUE(doc->DoSave(folder));
  EXPECT_TRUE(orv::FileExists(folder + "/SimECU.gcf"));
  EXPECT_FALSE(doc->IsModified());

  frame->OnToggleOnline();
  EXPECT_TRUE(frame->IsEcuOnline());
  EXPECT_EQ(frame->SyncDialog()->TitleText(), "The ECU config matches, no changes are required.");
  EXPECT_TRUE(run.prompts.Messages().empty()) << run.prompts.Messages().front().text;

  frame->OnToggleOnline();
  EXPECT_TRUE(WaitFor([&] { return !frame->Link().IsReplyAwaited(); }));
  EXPECT_FALSE(doc->IsModified());
}

}  // namespace
