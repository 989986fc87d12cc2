// The Alpha-N, fuel modifiers and knock control pages in the running
// program: their navigation buttons open them, an edit reaches the folder,
// the knock table's axis pop-up opens the System sensor scaling page, and
// pictures of each page (the modifiers page in all three views) are
// written for a look by eye.

#include <QCoreApplication>
#include <QDir>

#include "app/configframe.h"
#include "pages/fuel_spark_idle_sensors/model/sparkicf.h"
#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "pages/system_io_core/systemicf.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelmodifiers.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"

namespace fuelmods_program_test_unit {

namespace {

// Drives the whole program through its main window to show that three fuel and spark pages can be
// reached by button and that grid edits land in the folder's images. OpenFolder starts the
// program, opens a new folder, fills its images with known values and leaves doc and folder set;
// it must run first, because Click works on folder and the test reads results back through doc.
// Click goes from ICF command to pane to button and hands back the page now shown. Save writes a
// picture of the window in its present state, so its place among the steps decides what the
// picture shows.
class FuelModsProgram : public shelltest::Shell {
 protected:
  // Pending events run before the grab, so the picture holds the page as it stands after the last
  // step. The whole main window is taken, not just the page.
  void Save(const char* name) {
    Pump();
    QDir().mkpath(QStringLiteral(PAGES_SCREENSHOT_DIR));
    const QString path = QStringLiteral(PAGES_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    ASSERT_TRUE(frame->grab().save(path)) << path.toStdString();
  }
  // A folder with sensible System scales and page blocks, in its window.
  void OpenFolder() {
    Start();
    frame->showNormal();
    frame->setGeometry(0, 0, 1500, 1060);
    // An empty path makes the template open a new folder instead of reading one from disk.
    doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    ASSERT_NE(doc, nullptr);
    for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor})
      doc->Global().SetPresent(t, true);
    orv::cfg::ImageRef sys = doc->Image(IcfType::System);
    sys.SetI32(system_icf::kLoadType, 2);  // Combo: Alpha-N idle fuel applies
    orv::cfg::ImageRef sensor = doc->Image(IcfType::Sensor);
    sensor.SetF32(sensor_icf::kMapFirst, 10.0f);
    sensor.SetF32(sensor_icf::kMapLast, 250.0f);
    // Sixteen floats, four bytes apart, rise steadily in each scale: RPM 500 to 8000, MAP 20 to
    // 245, both temperatures -40 to 260.
    for (int j = 0; j < 16; ++j) {
      sys.SetF32(system_icf::kRpmScale + 4 * j, 500.0f * (j + 1));
      sys.SetF32(system_icf::kMapScale + 4 * j, 20.0f + 15.0f * j);
      sys.SetF32(system_icf::kCtsScale + 4 * j, -40.0f + 20.0f * j);
      sys.SetF32(system_icf::kMatScale + 4 * j, -40.0f + 20.0f * j);
    }
    orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
    fuel.SetF32(fuel_icf::kRpmActivation, 1800.0f);
    fuel.SetF32(fuel_icf::kTpsActivation, 6.0f);
    // Cells differ along both axes, from 8 at (0, 0) to 28 at (5, 5), so swapped rows or columns
    // show up in the picture.
    for (int t = 0; t < 6; ++t)
      for (int n = 0; n < 6; ++n) fuel.SetF32(fuel_icf::AlphaCell(t, n), 8.0f + 2.5f * t + 1.5f * n);
    // Enrichment falls by 6 per column and rises by 1 per row: row 0 runs from 160 down to 70. The
    // offset falls from 1.0 to 0.25 over columns 0 to 5 and is 0 from column 6 on.
    for (int k = 0; k < 8; ++k) {
      fuel.SetF32(fuel_icf::kMapPoints + 4 * k, 30.0f + 25.0f * k);
      for (int c = 0; c < 16; ++c) {
        fuel.SetF32(fuel_icf::EnrichCell(k, c), std::max(70.0f, 160.0f - 6.0f * c + k));
        fuel.SetF32(fuel_icf::OffsetCell(k, c), c < 6 ? 1.0f - 0.15f * c : 0.0f);
      }
    }
    // The slope steepens past entry 10: entry 10 holds 90, entry 11 holds 85 and entry 15 holds
    // 65.
    for (int j = 0; j < 16; ++j)
      fuel.SetF32(fuel_icf::kAirEnrichment + 4 * j, 110.0f - 2.0f * j + (j > 10 ? -3.0f * (j - 10) : 0));
    fuel.SetI32(fuel_icf::kDecelEnable, 1);
    fuel.SetF32(fuel_icf::kDecelWait, 1.5f);
    fuel.SetF32(fuel_icf::kRpmAdded, 400.0f);
    orv::cfg::ImageRef spark = doc->Image(IcfType::Spark);
    spark.SetU32(spark_icf::kRetardPerRing, 3);
    spark.SetU32(spark_icf::kRestoreRate, 8);
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 8; ++c) spark.SetF32(spark_icf::EscCell(k, c), 4.0f + k + c);
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    ASSERT_FALSE(frames.empty());
    folder = dynamic_cast<CConfigFrame*>(frames.front());
    ASSERT_NE(folder, nullptr);
    folder->showMaximized();
  }
  // Clicks the page button `pageId` of the pane of ICF command `icf`.
  CConfigDlg* Click(int icf, int paneId, int pageId, const char* caption) {
    EXPECT_TRUE(frame->ExecuteCommand(icf));
    auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
    CNavDialog* pane = nav ? nav->FindNavPane(paneId) : nullptr;
    // A null result makes the caller's cast null too, so its ASSERT_NE ends the test before the
    // page is used.
    if (!pane || !pane->Button(pageId)) {
      ADD_FAILURE() << "no button " << pageId;
      return nullptr;
    }
    EXPECT_EQ(pane->Button(pageId)->text(), caption);
    // Qt ignores click() on a disabled button, so this check tells that case apart from a button
    // that opens the wrong page.
    EXPECT_TRUE(pane->Button(pageId)->isEnabled());
    pane->Button(pageId)->click();
    Pump();
    return folder->GetConfigViewPane()->GetPage();
  }

  CConfigDoc* doc = nullptr;
  CConfigFrame* folder = nullptr;
};

TEST_F(FuelModsProgram, NavigationOpensThePagesAndEditsReachTheFolder) {
  OpenFolder();
  auto* alpha = dynamic_cast<CCfgFuelAlpha*>(Click(32794, 103, 1019, "Alpha-N Idle Fuel"));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(folder->windowTitle().left(19), "Alpha-N Idle Fuel::");
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  // Byte 20 is the sixth axis entry. OpenFolder wrote 1800 to the activation RPM, not here, so
  // opening the page must have filled the axis from it.
  EXPECT_FLOAT_EQ(fuel.F32(fuel_icf::kAlphaRpmAxis + 20), 1800.0f);
  // The grid shows the highest row first and has a heading column: screen cell (0, 1) is table
  // cell (5, 0).
  alpha->Grid()->FinishCellEdit(0, 1, "21.5");
  EXPECT_FLOAT_EQ(fuel.F32(fuel_icf::AlphaCell(5, 0)), 21.5f);
  EXPECT_TRUE(doc->IsModified());
  Save("fuel_alpha.png");

  auto* mods = dynamic_cast<CCfgFuelModifiers*>(Click(32794, 103, 1021, "Fuel Modifiers"));
  ASSERT_NE(mods, nullptr);
  // This grid is flipped as well but has no heading column, so screen cell (0, 0) is table cell
  // (7, 0).
  mods->EnrichGrid()->FinishCellEdit(0, 0, "175");
  EXPECT_FLOAT_EQ(fuel.F32(fuel_icf::EnrichCell(7, 0)), 175.0f);
  Save("fuel_modifiers_coolant.png");
  mods->SendCommand(CCfgFuelModifiers::kAirView);
  doc->UpdateAllViews(nullptr, cfgpage::kHintReloadPage);
  Save("fuel_modifiers_air.png");
  mods->SendCommand(CCfgFuelModifiers::kControlView);
  Save("fuel_modifiers_control.png");

  auto* esc = dynamic_cast<CCfgSparkESC*>(Click(32798, 107, 1027, "ESC Parameters"));
  ASSERT_NE(esc, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "Spark ESC Parameters");
  esc->Grid()->FinishCellEdit(7, 1, "12");
  EXPECT_FLOAT_EQ(doc->Image(IcfType::Spark).F32(spark_icf::EscCell(0, 0)), 12.0f);
  Save("spark_esc.png");

  // The RPM row's pop-up opens the System sensor scaling page.
  esc->Grid()->SetPopupChooser([](QMenu&, const QPoint&) { return ID_EDIT_AXIS_SCALE; });
  // Rows 0 to 7 hold the table, so row 8 is the RPM row. The chooser has to be set before this
  // right click, as it answers in place of a user picking from the menu.
  esc->OnGridNotify({esc->Grid(), 900, NM_RCLICK, 8, 2});
  Pump();
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageId(), 1103);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Sensor Scaling");
}

}  // namespace

}  // namespace fuelmods_program_test_unit
