// With the link open, "Send Page to ECU" on the engine and ignition pages
// reaches the simulated ECU over a pseudo-terminal: the ECU's System image
// then equals the folder's.

#include "app/configview.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystemengine.h"
#include "pages/system_io/cfgsystemignition.h"
#include "platform/qt/controlid.h"
#include "sync/sync_fixture.h"

namespace system_engine_sim_test_unit {

namespace {

using namespace synctest;

class SystemEngineSim : public SyncSim {};

TEST_F(SystemEngineSim, SendPageCarriesTheEngineAndIgnitionBlocks) {
  // These go in before the copy, so both sides start with them and the later mismatch comes from
  // the page edits alone.
  doc.Image(IcfType::System).SetF32(680, 6500.0f);
  doc.Image(IcfType::System).SetF32(696, 7000.0f);
  doc.Image(IcfType::System).SetF32(712, 7000.0f);
  CopyFolderToEcu();
  CConfigView view;
  doc.AddView(&view);
  view.ShowPage(CCfgSystemEngine::kPageId);
  auto* engine = dynamic_cast<CCfgSystemEngine*>(view.GetPage());
  ASSERT_NE(engine, nullptr);
  // Cleared after the copy and the page's opening, so neither adds to the command count below.
  sim.Model().ClearTranscript();
  engine->Grid(0)->FinishCellEdit(0, 0, "1.25");
  orv::FindControl<CNumericEdit>(engine, CCfgSystemEngine::kDisplacementId)->SetValue(427.0, true);
  ASSERT_TRUE(Idle());
  // Shows that the edits changed the folder and did not reach the ECU by themselves, so the
  // equality below is the send's work.
  EXPECT_NE(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));

  view.ShowPage(CCfgSystemIgnition::kPageId);
  auto* ignition = view.GetPage();
  ASSERT_NE(dynamic_cast<CCfgSystemIgnition*>(ignition), nullptr);
  orv::FindControl<CNumericEdit>(ignition, CCfgSystemIgnition::kCrankTimingId)->SetValue(14.0, true);
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  const Cmds c = sim.Model().Commands();
  // Only two sends are made here, yet three of these commands are expected: the total is not one
  // per send.
  EXPECT_EQ(std::count(c.begin(), c.end(), 0x3000Bu), 3);
  EXPECT_TRUE(prompts.Messages().empty());
  // The view is local and the document belongs to the fixture, so the view is detached before it
  // goes out of scope.
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
}

}  // namespace

}  // namespace system_engine_sim_test_unit
