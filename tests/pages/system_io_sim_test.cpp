// With the link open, "Send Page to ECU" on the output settings page and on
// the Outputs list reaches the simulated ECU over a pseudo-terminal: the
// ECU's Inputs/Outputs image then equals the folder's.

#include "app/configview.h"
#include "controls/grid/gridctrl3d.h"
#include "pages/system_io/cfgoutputconfig.h"
#include "pages/system_io/iolist.h"
#include "sync/sync_fixture.h"

namespace system_io_sim_test_unit {

namespace {

using namespace synctest;

class SystemIoSim : public SyncSim {};

TEST_F(SystemIoSim, SendPageCarriesTheEditedOutputToTheEcu) {
  doc.Global().SetPresent(IcfType::InputsOutputs, true);
  OutputRecord out = doc.Output(9);
  out.SetName("Pump");
  out.SetEnable(1);
  out.SetStyle(IO_STYLE_PWM_MINUS);
  doc.InitPwmAxes(out);
  CopyFolderToEcu();
  CConfigView view;
  doc.AddView(&view);
  view.ShowPage(CCfgOutputConfig::kFirstPageId + 9);
  auto* page = dynamic_cast<CCfgOutputConfig*>(view.GetPage());
  ASSERT_NE(page, nullptr);
  page->SendCommand(CCfgOutputConfig::kPwmView);
  sim.Model().ClearTranscript();

  page->TableGrid()->FinishCellEdit(0, 0, "12.5");
  ASSERT_TRUE(Idle());
  EXPECT_NE(sim.Model().Page(SimPage(IcfType::InputsOutputs)), FolderPage(IcfType::InputsOutputs));
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_FLOAT_EQ(out.PwmCell(15, 0), 12.5f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::InputsOutputs)), FolderPage(IcfType::InputsOutputs));

  // The list page sends the whole output array.
  view.ShowPage(CCfgOutput::kPageId);
  doc.Output(40).SetName("Sent by the list");
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::InputsOutputs)), FolderPage(IcfType::InputsOutputs));
  const Cmds c = sim.Model().Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), 0x30014u), 2);
  EXPECT_TRUE(prompts.Messages().empty());
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
}

}  // namespace

}  // namespace system_io_sim_test_unit
