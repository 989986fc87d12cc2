// The sensor calibration pages in the running program: each of the Sensors
// pane's five buttons opens its sensor, an edit lands in the folder, and
// pictures of a curve page and an offset page are written for a look by eye.

#include <QComboBox>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "program_fixture.h"
#include "pages/fuel_spark_idle_sensors/cfgsensors.h"

namespace sensors_program_test_unit {

namespace {

class SensorsProgram : public pagetest::PageProgram {};

TEST_F(SensorsProgram, PaneButtonsOpenEachSensor) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  orv::cfg::ImageRef s = doc->Image(IcfType::Sensor);
  s.SetI32(0, 1009);    // Custom 3bar: the curve
  s.SetI32(148, 2004);  // Orvane CTS: the offset
  for (int k = 0; k < 16; ++k) {
    s.SetF32(4 + 4 * k, 0.2f + 0.3f * k);
    s.SetF32(68 + 4 * k, 20.0f * k);
  }

  auto frames = app.ConfigTemplate()->GetFrames(doc);
  ASSERT_FALSE(frames.empty());
  auto* folder = dynamic_cast<CConfigFrame*>(frames.front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(frame->ExecuteCommand(32795));
  CNavDialog* pane = nav->FindNavPane(104);
  ASSERT_NE(pane, nullptr);

  const struct {
    int pageId;
    const char* button;
    const char* title;
    const char* xName;
    const char* picture;
  } cases[] = {
      {1093, "MAP", "MAP Sensor", "Sensor Voltage", "sensors_map.png"},
      {1094, "CTS", "CTS Sensor", "Sensor Resistance", "sensors_cts.png"},
      {1095, "MAT", "MAT Sensor", "Sensor Resistance", nullptr},
      {1096, "Fuel Pressure", "Fuel Pressure Sensor", "Sensor Voltage", nullptr},
      {1097, "Oil Pressure", "Oil Pressure Sensor", "Sensor Voltage", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_NE(pane->Button(c.pageId), nullptr);
    EXPECT_EQ(pane->Button(c.pageId)->text(), c.button);
    pane->Button(c.pageId)->click();
    Pump();
    auto* page = dynamic_cast<CCfgSensors*>(folder->GetConfigViewPane()->GetPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), c.title);
    EXPECT_EQ(page->Info()->pageId, c.pageId);
    EXPECT_EQ(page->Graph()->XName, c.xName);
    EXPECT_GT(page->TypeCombo()->count(), 1);
    if (c.pageId == 1093) {
      doc->SetModifiedFlag(false);
      // The folder's MAP-based axes follow the new range, with their warnings.
      prompts.AnswerAnyWith(orv::IDOK);
      page->ValueGrid()->FinishCellEdit(0, 6, "150");
      EXPECT_FLOAT_EQ(s.F32(68 + 24), 150.0f);
      EXPECT_TRUE(doc->IsModified());
    }
    if (c.picture) Save(c.picture);
  }
  folder->GetConfigViewPane()->ShowPage(cfgpage::kNoPage);
}

}  // namespace

}  // namespace sensors_program_test_unit
