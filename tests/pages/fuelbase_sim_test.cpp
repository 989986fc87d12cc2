// An online cell edit on the base fuel page reaches the simulated ECU over a
// pseudo-terminal: afterwards the ECU's Fuel image equals the folder's.

#include "app/configview.h"
#include "controls/grid/gridctrl3d.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "sync/sync_fixture.h"

namespace {

using namespace synctest;

// The link as the page sees it while online: the real link underneath,
// reporting online without running the live-data loop.
class OnlineLink : public IEcuLink {
 public:
  explicit OnlineLink(IEcuLink& link) : m_link(link) {}
  bool IsOpen() const override { return m_link.IsOpen(); }
  bool IsOnline() const override { return true; }
  bool QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                    CConfigDoc* doc) override {
    return m_link.QueueMessage(command, value, offset, length, doc);
  }
  std::span<const std::uint8_t> LatestLiveFrame() const override { return m_link.LatestLiveFrame(); }

 private:
  IEcuLink& m_link;
};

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

}  // namespace
