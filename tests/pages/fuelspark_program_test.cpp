// The learn table, target A/F ratio and base spark pages in the running
// program: the Fuel pane's "Learn Table" and "Target A/F Ratio" and the
// Spark pane's "Base Timing Table" open them, their edits reach the folder,
// the axis popup leads to the Base Fuel page, and pictures are written for a
// look by eye.

#include <QCoreApplication>
#include <QMenu>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuellearntable.h"
#include "pages/fuel_spark_idle_sensors/cfgfueltafr.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkbase.h"
#include "program_fixture.h"

namespace fuelspark_program_test_unit {

namespace {

using basetable::Cell;

class FuelSparkProgram : public pagetest::PageProgram {
 protected:
  void Save(const char* name) {
    Pump();
    pagetest::PageTest::Screenshot(*frame, name);
  }
  // Opens a new folder in a maximised window with rising tables.
  void OpenFolder() {
    Start();
    frame->showNormal();
    frame->setGeometry(0, 0, 1500, 1060);
    doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    ASSERT_NE(doc, nullptr);
    for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor})
      doc->Global().SetPresent(t, true);
    orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
    orv::cfg::ImageRef spark = doc->Image(IcfType::Spark);
    fuel.SetI32(basetable::kSizeFlag, 0);
    spark.SetI32(basetable::kSizeFlag, 0);
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) {
        fuel.SetF32(Cell(r, c), 20.0f + 4.0f * r + 3.0f * c);
        fuel.SetF32(fuel_icf::kLearnTable + 4 * static_cast<std::size_t>(31 * r + c), (r - c) * 1.5f);
        spark.SetF32(Cell(r, c), 12.0f + 0.8f * c - 0.5f * r);
      }
    for (int k = 0; k < 256; ++k) fuel.SetF32(fuel_icf::kTargetAfr + 4 * k, 14.7f - 0.2f * (k / 16));
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    ASSERT_FALSE(frames.empty());
    folder = dynamic_cast<CConfigFrame*>(frames.front());
    ASSERT_NE(folder, nullptr);
    folder->showMaximized();
  }
  // Clicks button `pageId` of the navigation pane of ICF command `command`.
  CConfigDlg* ClickNav(int command, int pane, int pageId, const char* caption) {
    return PageProgram::ClickNav(*folder, command, pane, pageId, caption);
  }

  CConfigDoc* doc = nullptr;
  CConfigFrame* folder = nullptr;
};

TEST_F(FuelSparkProgram, NavigationButtonsOpenThePagesAndEditsReachTheFolder) {
  OpenFolder();
  ASSERT_NE(folder, nullptr);

  auto* learn = dynamic_cast<CCfgFuelLearnTable*>(ClickNav(32794, 103, 1017, "Learn Table"));
  ASSERT_NE(learn, nullptr);
  EXPECT_EQ(folder->windowTitle().left(15), "Fuel Learning::");
  learn->Grid()->FinishCellEdit(2, 3, "-12.5");
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Fuel).F32(fuel_icf::kLearnTable + 4 * (31 * 13 + 2)), -12.5f);
  EXPECT_TRUE(doc->IsModified());
  Save("fuel_learn_16x16.png");
  // The axis popup's item opens the Base Fuel page.
  learn->Grid()->SetPopupChooser([](QMenu&, const QPoint&) { return ID_EDIT_AXIS_SCALE; });
  learn->OnGridNotify({learn->Grid(), 900, NM_RCLICK, 16, 4});
  Pump();
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageId(), 1014);

  auto* tafr = dynamic_cast<CCfgFuelTAFR*>(ClickNav(32794, 103, 1018, "Target A/F Ratio"));
  ASSERT_NE(tafr, nullptr);
  tafr->Grid()->FinishCellEdit(12, 5, "12.5");
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Fuel).F32(fuel_icf::kTargetAfr + 4 * (16 * 3 + 4)), 12.5f);
  Save("fuel_target_afr.png");
  const float base = doc->Image(IcfType::Fuel).F32(Cell(3, 4));
  const float target = 14.7f - 0.2f * 3;
  prompts.Answer(orv::IDYES, CCfgFuelTAFR::kAdjustQuestion);

  auto* spark = dynamic_cast<CCfgSparkBase*>(ClickNav(32798, 107, 1025, "Base Timing Table"));
  ASSERT_NE(spark, nullptr);
  // Leaving the target page rescaled the base cell of the edited target.
  EXPECT_NEAR(doc->Image(IcfType::Fuel).F32(Cell(3, 4)), base * target / 12.5f, 1e-3);
  spark->TableGrid()->FinishCellEdit(0, 0, "75");
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Spark).F32(Cell(15, 0)), 60.0f);
  Save("spark_base_16x16.png");
  doc->Image(IcfType::Spark).SetI32(basetable::kSizeFlag, 1);
  doc->UpdateAllViews(nullptr, cfgpage::kHintReloadPage);
  EXPECT_EQ(spark->TableSize(), 31);
  Save("spark_base_31x31.png");
  doc->Image(IcfType::Fuel).SetI32(basetable::kSizeFlag, 1);
  ClickNav(32794, 103, 1017, "Learn Table");
  Save("fuel_learn_31x31.png");
}

}  // namespace

}  // namespace fuelspark_program_test_unit
