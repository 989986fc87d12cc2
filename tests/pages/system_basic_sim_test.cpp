// With the link open, "Send Page to ECU" on the sensor scaling, basic I/O
// and System inputs/outputs pages reaches the simulated ECU: its System
// image then equals the folder's.

#include "app/configview.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystembasicio.h"
#include "pages/system_io/cfgsystemio.h"
#include "pages/system_io/cfgsystemsensorscaling.h"
#include "platform/qt/controlid.h"
#include "sync/sync_fixture.h"

namespace system_basic_sim_test_unit {

namespace {

using namespace synctest;

class SystemBasicSim : public SyncSim {};

TEST_F(SystemBasicSim, SendPageCarriesEachViewsBlock) {
  // Set before the copy, so the ECU starts with the same 1500 and the value is not itself a
  // difference to send; the TCC view opened later then has a lockup speed its field can show.
  doc.Image(IcfType::System).SetF32(1100, 1500.0f);
  CopyFolderToEcu();
  CConfigView view;
  doc.AddView(&view);
  // Drops what the initial copy exchanged, so the command count at the end covers only what
  // follows.
  sim.Model().ClearTranscript();

  view.ShowPage(CCfgSystemSensorScaling::kPageId, CCfgSystemSensorScaling::kOilView);
  auto* scaling = dynamic_cast<CCfgSystemSensorScaling*>(view.GetPage());
  ASSERT_NE(scaling, nullptr);
  scaling->Grid()->FinishCellEdit(0, 4, "75");
  orv::FindControl<CGDIPCheckbox>(scaling, CCfgSystemSensorScaling::kPcWarningId)->click();
  ASSERT_TRUE(Idle());
  // The grid and checkbox edits must still be in the folder only. Without this check the equality
  // after the send could pass with nothing sent.
  EXPECT_NE(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));

  view.ShowPage(CCfgSystemBasicIO::kPageId);
  auto* basic = dynamic_cast<CCfgSystemBasicIO*>(view.GetPage());
  ASSERT_NE(basic, nullptr);
  basic->SendCommand(CCfgSystemBasicIO::kTccView);
  orv::FindControl<CNumericEdit>(basic, CCfgSystemBasicIO::kTccMinTpsId)->SetValue(12.5, true);
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));

  view.ShowPage(CCfgSystemIO::kPageId);
  ASSERT_NE(dynamic_cast<CCfgSystemIO*>(view.GetPage()), nullptr);
  // Written straight into the folder's image with the page already open, not through a control, so
  // the send has to carry what the image holds at that moment.
  IoItemAt(doc.Image(IcfType::System), 4716).SetStyle(IO_STYLE_PLUS12V);
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::System)), FolderPage(IcfType::System));
  const Cmds c = sim.Model().Commands();
  // Three sends, one from each page, give three of these commands in total.
  EXPECT_EQ(std::count(c.begin(), c.end(), 0x3000Bu), 3);
  EXPECT_TRUE(prompts.Messages().empty());
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
}

}  // namespace

}  // namespace system_basic_sim_test_unit
