// The base fuel page in the running program: the Fuel pane's "Base Fuel"
// button opens it, an edit reaches the folder, and pictures of the 16 x 16
// and 31 x 31 tables are written for a look by eye.

#include <QCoreApplication>
#include <QDir>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/grid/gridctrl3d.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "page_fixture.h"
#include "program_fixture.h"

namespace fuelbase_program_test_unit {

namespace {

class FuelBaseProgram : public pagetest::PageProgram {};

TEST_F(FuelBaseProgram, FuelPaneButtonOpensThePageAndEditsReachTheFolder) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  // Eight 30 lb/hr injectors: cells above 240 lb/hr show red.
  pagetest::SetMultiportInjectors(*doc, 8, 30.0f);
  // A 16 x 16 table of rising values.
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  fuel.SetI32(basetable::kSizeFlag, 0);
  for (int r = 0; r < 31; ++r)
    for (int c = 0; c < 31; ++c) fuel.SetF32(basetable::Cell(r, c), 20.0f + 4.0f * r + 3.0f * c);
  auto frames = app.ConfigTemplate()->GetFrames(doc);
  ASSERT_FALSE(frames.empty());
  auto* folder = dynamic_cast<CConfigFrame*>(frames.front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();
  ASSERT_TRUE(frame->ExecuteCommand(32794));  // the Fuel pane
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(103);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->Button(1014), nullptr);
  EXPECT_EQ(pane->Button(1014)->text(), "Base Fuel");
  folder->GetConfigViewPane()->ShowPage(cfgpage::kNoPage);
  pane->Button(1014)->click();
  Pump();
  auto* page = dynamic_cast<CCfgFuelBase*>(folder->GetConfigViewPane()->GetPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(folder->windowTitle().left(11), "Base Fuel::");
  EXPECT_EQ(page->TableSize(), 16);

  const float before = fuel.F32(basetable::Cell(15, 0));
  page->TableGrid()->FinishCellEdit(0, 0, "321");
  EXPECT_FLOAT_EQ(fuel.F32(basetable::Cell(15, 0)), 321.0f);
  EXPECT_NE(before, 321.0f);
  EXPECT_TRUE(doc->IsModified());
  page->TableGrid()->MoveFocus(3, 4);
  page->OnGridNotify({page->TableGrid(), 900, GVN_SELECTIONCHANGED, 3, 4});
  Save("fuel_base_16x16.png");

  fuel.SetI32(basetable::kSizeFlag, 1);
  doc->UpdateAllViews(nullptr, cfgpage::kHintReloadPage);
  EXPECT_EQ(page->TableSize(), 31);
  Save("fuel_base_31x31.png");

  // "Graph" opens the graph page of the Fuel pane.
  page->TableGrid()->SetSelectionRange(20, 4, 22, 7);
  page->SendCommand(CCfgFuelBase::kGraphId);
  Pump();
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageId(), 1016);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "Base Fuel Graph");
}

}  // namespace

}  // namespace fuelbase_program_test_unit
