// Pages against the simulated ECU over a pseudo-terminal: an online cell
// edit on the base fuel page leaves the ECU's Fuel image equal to the
// folder's; the learn table page's polls bring the ECU's learn table, and
// after its Clear Table the next poll shows zeros.

#include "app/configview.h"
#include "controls/grid/gridctrl3d.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "pages/fuel_spark_idle_sensors/cfgfuellearntable.h"
#include "sync/sync_fixture.h"

namespace fuelbase_sim_test_unit {

namespace {

using namespace synctest;

class FuelBaseSim : public SyncSim {};

TEST_F(FuelBaseSim, OnlineCellEditEndsWithTheEcuHoldingTheFolderFuelImage) {
  OnlineLink online(ecuLink);
  doc.SetLink(online);
  doc.Image(IcfType::Fuel).SetI32(basetable::kSizeFlag, 0);
  CopyFolderToEcu();
  CConfigView view;
  doc.AddView(&view);
  view.ShowPage(CCfgFuelBase::kPageId);
  auto* page = dynamic_cast<CCfgFuelBase*>(view.GetPage());
  ASSERT_NE(page, nullptr);
  sim.Model().ClearTranscript();

  page->TableGrid()->FinishCellEdit(2, 3, "456.25");
  page->XAxisGrid()->FinishCellEdit(0, 15, "9000");
  ASSERT_TRUE(Idle());
  EXPECT_FLOAT_EQ(doc.Image(IcfType::Fuel).F32(basetable::Cell(13, 3)), 456.25f);
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::Fuel)), FolderPage(IcfType::Fuel));
  const Cmds c = sim.Model().Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), 0x30005u), 2);
  EXPECT_TRUE(prompts.Messages().empty());
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
  doc.SetLink(ecuLink);
}

TEST_F(FuelBaseSim, LearnPagePollsTheEcusTableAndClearTableEmptiesIt) {
  OnlineLink online(ecuLink);
  doc.SetLink(online);
  doc.Image(IcfType::Fuel).SetI32(basetable::kSizeFlag, 0);
  CopyFolderToEcu();
  // The ECU has learned: cell [r][c] = r + c / 10 (the folder still has zeros).
  std::vector<std::uint8_t>& ecuFuel = sim.Model().Page(SimPage(IcfType::Fuel));
  for (int r = 0; r < 31; ++r)
    for (int c = 0; c < 31; ++c) {
      const float v = static_cast<float>(r) + static_cast<float>(c) / 10.0f;
      std::memcpy(ecuFuel.data() + fuel_icf::kLearnTable + 4 * (31 * r + c), &v, 4);
    }
  CConfigView view;
  doc.AddView(&view);
  view.ShowPage(CCfgFuelLearnTable::kPageId);
  auto* page = dynamic_cast<CCfgFuelLearnTable*>(view.GetPage());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsPolling());
  EXPECT_EQ(page->Grid()->GetCellText(0, 1), "0.0");

  page->OnTimer();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(FolderPage(IcfType::Fuel), sim.Model().Page(SimPage(IcfType::Fuel)));
  EXPECT_EQ(page->Grid()->GetCellText(0, 1), "15.0");
  EXPECT_EQ(page->Grid()->GetCellText(15, 4), "0.3");

  page->SendCommand(CCfgFuelLearnTable::kClearId);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().LearnClears(), 1u);
  EXPECT_EQ(page->Grid()->GetCellText(0, 1), "15.0");  // until the next poll
  page->OnTimer();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(page->Grid()->GetCellText(0, 1), "0.0");
  for (int k = 0; k < 961; ++k) ASSERT_EQ(doc.Image(IcfType::Fuel).F32(fuel_icf::kLearnTable + 4 * k), 0.0f) << k;
  EXPECT_TRUE(prompts.Messages().empty());
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
  doc.SetLink(ecuLink);
}

}  // namespace

}  // namespace fuelbase_sim_test_unit
