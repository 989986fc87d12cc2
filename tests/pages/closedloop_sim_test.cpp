// The closed-loop, advanced closed-loop and individual cylinder pages online
// against the simulated ECU over a pseudo-terminal: every edit reaches the
// ECU's System image, the closed-loop page sends only its view's block,
// and an undo sends the restored block again.

#include <set>

#include "app/configview.h"
#include "controls/grid/gridctrlcl.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystemclosedloop.h"
#include "pages/system_io/cfgsystemclosedloopadvanced.h"
#include "pages/system_io/cfgsystemindividualcylinder.h"
#include "platform/qt/controlid.h"
#include "sync/sync_fixture.h"

namespace closedloop_sim_test_unit {

namespace {

using namespace synctest;

using Range = std::pair<std::uint32_t, std::uint32_t>;

class ClosedLoopSim : public SyncSim {
 protected:
  // The (offset, length) of the System sends the ECU received since the
  // transcript was last cleared; then clears it.
  std::set<Range> TakeSystemSends() {
    std::set<Range> sends;
    for (const auto& r : sim.Model().Transcript())
      if (r.kind == ecusim::Received::kRequest && r.header.command == 0x3000Bu)
        sends.emplace(r.header.offset, r.header.length);
    sim.Model().ClearTranscript();
    return sends;
  }
};

TEST_F(ClosedLoopSim, OnlineEditsAndUndoReachTheEcusSystemImage) {
  OnlineLink online(ecuLink);
  doc.SetLink(online);
  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  sys.SetI32(0, 8);
  sys.SetI32(28, 1);
  sys.SetI32(584, 4);
  CopyFolderToEcu();
  CConfigView view;
  doc.AddView(&view);

  // Closed loop: each view sends its own block.
  view.ShowPage(CCfgSystemClosedLoop::kPageId);
  auto* closedLoop = dynamic_cast<CCfgSystemClosedLoop*>(view.GetPage());
  ASSERT_NE(closedLoop, nullptr);
  sim.Model().ClearTranscript();
  closedLoop->TableGrid()->FinishCellEdit(0, 1, "42");
  ASSERT_TRUE(Idle());
  EXPECT_FLOAT_EQ(sys.F32(2648), 42.0f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  EXPECT_EQ(TakeSystemSends(), (std::set<Range>{{2384, 1152}}));
  closedLoop->SendCommand(CCfgSystemClosedLoop::kLearnView);
  closedLoop->TableGrid()->FinishCellEdit(15, 8, "-12");
  ASSERT_TRUE(Idle());
  EXPECT_FLOAT_EQ(sys.F32(3852), -12.0f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  // Undo restores the learned limit and sends the learn block again.
  doc.SetModifiedFlag(false);
  closedLoop->TableGrid()->UndoCommand();
  ASSERT_TRUE(Idle());
  EXPECT_NE(sys.F32(3852), -12.0f);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  EXPECT_EQ(TakeSystemSends(), (std::set<Range>{{3536, 576}}));

  // Advanced: a gain and a term; undo of the gain.
  view.ShowPage(CCfgSystemClosedLoopAdvanced::kPageId);
  auto* advanced = dynamic_cast<CCfgSystemClosedLoopAdvanced*>(view.GetPage());
  ASSERT_NE(advanced, nullptr);
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(TakeSystemSends().empty());  // opening sends nothing
  advanced->Grid()->FinishCellEdit(0, 16, "3.5");
  orv::FindControl<CNumericEdit>(advanced, CCfgSystemClosedLoopAdvanced::kBasePId)->SetValue(22.5, true);
  ASSERT_TRUE(Idle());
  EXPECT_FLOAT_EQ(sys.F32(3448 + 60), 3.5f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  advanced->Grid()->UndoCommand();
  ASSERT_TRUE(Idle());
  EXPECT_NE(sys.F32(3448 + 60), 3.5f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  EXPECT_EQ(TakeSystemSends(), (std::set<Range>{{2968, 544}}));

  // Individual cylinders.
  view.ShowPage(CCfgSystemIndividualCylinder::kPageId);
  auto* cylinders = view.GetPage();
  ASSERT_NE(dynamic_cast<CCfgSystemIndividualCylinder*>(cylinders), nullptr);
  orv::FindControl<CNumericEdit>(cylinders, CCfgSystemIndividualCylinder::kFirstFuelId + 7)->SetValue(-3.5, true);
  ASSERT_TRUE(Idle());
  EXPECT_FLOAT_EQ(sys.F32(4112 + 28), -3.5f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  EXPECT_EQ(TakeSystemSends(), (std::set<Range>{{4112, 128}}));
  EXPECT_TRUE(prompts.Messages().empty());
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
  doc.SetLink(ecuLink);
}

}  // namespace

}  // namespace closedloop_sim_test_unit
