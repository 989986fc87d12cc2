// The curve pages in the running program: the Fuel pane's "Acceleration
// Enrichment" and "Startup Enrichment" and the Spark pane's "Modifiers"
// open them, a drag lands in the folder, and pictures of each page with the
// engine's live value marked are written for a look by eye.

#include <QCoreApplication>

#include "app/configframe.h"
#include "pages/system_io_core/systemicf.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/recording_link.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "page_fixture.h"
#include "program_fixture.h"
#include "pages/fuel_spark_idle_sensors/curvepage.h"

namespace curvepages_program_test_unit {

namespace {

class CurvePagesProgram : public pagetest::PageProgram {};

TEST_F(CurvePagesProgram, PaneButtonsOpenTheCurvePagesWithTheLiveValueMarked) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  orv::cfg::ImageRef sys = doc->Image(IcfType::System);
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  orv::cfg::ImageRef spark = doc->Image(IcfType::Spark);
  // The coolant scale rises by 20 from -40, so the live 95 falls between point 6 (80) and point 7
  // (100), inside the axis.
  for (int k = 0; k < 16; ++k) {
    sys.SetF32(system_icf::kCtsScale + 4 * k, -40.0f + 20.0f * k);
    sys.SetF32(system_icf::kMatScale + 4 * k, -40.0f + 21.0f * k);
    fuel.SetF32(7940 + 4 * k, k == 0 ? 0.0f : 4.0f * k + 0.5f * k * k);
    fuel.SetF32(10064 + 4 * k, 260.0f - 11.0f * k);
    spark.SetF32(4392 + 4 * k, 8.0f - 1.2f * k);
  }
  // The live frame the marks show: TPS rising at 420 %/sec, coolant at 95.
  orvtest::RecordingLink live;
  live.SetChannel(20, 420.0f);
  live.SetChannel(32, 95.0f);
  // Keeps the document's own link so that it can be put back at the end. The recording link is a
  // local object, and the document must not be left pointing at it.
  IEcuLink& link = doc->Link();
  doc->SetLink(live);

  CConfigFrame* folder = ShowFolder(doc);
  ASSERT_NE(folder, nullptr);
  CNavView* nav = NavOf(*folder);
  ASSERT_NE(nav, nullptr);

  // The command brings up the pane, and pageId doubles as the id of the button in it. A view of 0
  // means that the page is used as it opens; the startup page is switched to view 1149 first.
  struct Case {
    int icfCommand, pane, pageId, view;
    const char* button;
    const char* title;
    const char* picture;
  } cases[] = {
      {32794, 103, 1020, 0, "Acceleration Enrichment", "Fuel Acceleration Enrichment", "fuel_accel.png"},
      {32794, 103, 1022, 1149, "Startup Enrichment", "Fuel Startup Enrichment", "fuel_startup.png"},
      {32798, 107, 1028, 0, "Modifiers", "Spark Modifiers", "spark_modifiers.png"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(frame->ExecuteCommand(c.icfCommand));
    CNavDialog* pane = nav->FindNavPane(c.pane);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->Button(c.pageId), nullptr);
    EXPECT_EQ(pane->Button(c.pageId)->text(), c.button);
    pane->Button(c.pageId)->click();
    Pump();
    auto* page = dynamic_cast<CCfgCurvePage*>(folder->GetConfigViewPane()->GetPage());
    ASSERT_NE(page, nullptr) << c.title;
    EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), c.title);
    if (c.view) page->SendCommand(c.view);

    doc->SetModifiedFlag(false);
    const std::array<float, 16> before = page->Editor().Curve();
    // At index 9 the three curves written above hold 76.5, 161 and -2.8, so typing 12 is a real
    // change for each of them.
    page->Editor().Row()->FinishCellEdit(0, 9, "12");
    EXPECT_NE(page->Editor().Curve(), before);
    EXPECT_TRUE(doc->IsModified());
    page->UndoLast(900);
    // Compares all sixteen floats exactly, so the undo must restore the stored values and not
    // rounded text.
    EXPECT_EQ(page->Editor().Curve(), before);

    // No frame arrives from an engine here, so the hint is sent by hand. Both the graph and the
    // row of cells must then mark the live value before the picture is saved.
    doc->UpdateAllViews(nullptr, cfgpage::kHintLiveFrameShown);
    EXPECT_TRUE(page->Editor().Graph()->LiveShown);
    EXPECT_TRUE(page->Editor().Row()->IsTracePointShown());
    Save(c.picture);
  }
  // The page is closed while the recording link still exists, and the original link is restored
  // after that.
  folder->GetConfigViewPane()->ShowPage(cfgpage::kNoPage);
  doc->SetLink(link);
}

}  // namespace

}  // namespace curvepages_program_test_unit
