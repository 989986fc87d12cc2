// The 3-D graph pages in the running program: the Fuel pane's "Fuel Graph"
// and the Spark pane's "Base Timing Graph" open them filling the view, the
// Base Fuel page's "Graph" opens its selected region, a step reaches the
// folder, and pictures are written for a look by eye (one learned point in
// its own colour).

#include <QApplication>
#include <QKeyEvent>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "controls/grid/gridctrl3d.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelgraph.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkgraph.h"
#include "program_fixture.h"

namespace tablegraph_program_test_unit {

namespace {

using basetable::Cell;

class TableGraphProgram : public pagetest::PageProgram {};

TEST_F(TableGraphProgram, PaneButtonsAndTheGraphButtonOpenTheGraphs) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  for (IcfType t : {IcfType::Fuel, IcfType::Spark}) {
    orv::cfg::ImageRef image = doc->Image(t);
    image.SetI32(basetable::kSizeFlag, 0);
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c)
        image.SetF32(Cell(r, c), t == IcfType::Fuel ? 20.0f + 4.0f * r + 3.0f * c + 0.15f * (r - 8) * (c - 8)
                                                    : 12.0f + 0.8f * c + 0.6f * r);
  }
  doc->LearnedCellFlags()[31 * 6 + 9] = 1;
  CConfigFrame* folder = ShowFolder(doc);
  ASSERT_NE(folder, nullptr);

  auto* fuel = dynamic_cast<CCfgFuelGraph*>(ClickNav(*folder, 32794, 103, 1016, "Fuel Graph"));
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "Base Fuel Graph");
  EXPECT_EQ(fuel->TitleText(), "Fuel Tuning");
  EXPECT_EQ(fuel->size(), folder->GetConfigViewPane()->PageArea()->size());
  fuel->SelectPoint(6, 8);
  const float before = doc->Image(IcfType::Fuel).F32(Cell(6, 8));
  QKeyEvent step(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
  QApplication::sendEvent(fuel->Chart(), &step);
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Fuel).F32(Cell(6, 8)), before * 1.01f);
  EXPECT_TRUE(doc->IsModified());
  fuel->ShowHoverValue(10, 12);
  Save("fuel_graph.png");

  // The Base Fuel page's Graph button with grid rows 10-12, columns 4-7.
  auto* table = dynamic_cast<CCfgFuelBase*>(ClickNav(*folder, 32794, 103, 1014, "Base Fuel"));
  ASSERT_NE(table, nullptr);
  table->TableGrid()->SetSelectionRange(10, 4, 12, 7);
  table->SendCommand(CCfgFuelBase::kGraphId);
  Pump();
  auto* region = dynamic_cast<CCfgFuelGraph*>(folder->GetConfigViewPane()->GetPage());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->TitleText(), "Fuel Tuning Columns:5 to 8, Rows:4 to 6");
  Save("fuel_graph_region.png");

  auto* spark = dynamic_cast<CCfgSparkGraph*>(ClickNav(*folder, 32798, 107, 1026, "Base Timing Graph"));
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "Spark Base Timing Graph");
  spark->SelectPoint(4, 11);
  Save("spark_graph.png");
}

}  // namespace

}  // namespace tablegraph_program_test_unit
