// The idle pages in the running program: the Idle pane's "Idle Settings"
// and "Inputs/Outputs" buttons open them, Alt+I opens the idle-speed view,
// an edit lands in the folder, and pictures of the three views and of the
// inputs/outputs page are written for a look by eye.

#include <QApplication>
#include <QKeyEvent>

#include "app/configframe.h"
#include "pages/system_io_core/systemicf.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/idle_pages.h"
#include "pages/fuel_spark_idle_sensors/model/idleicf.h"
#include "program_fixture.h"

namespace idlepages_program_test_unit {

namespace {

class IdlePagesProgram : public pagetest::PageProgram {};

TEST_F(IdlePagesProgram, PaneButtonsAndAltIOpenTheIdlePages) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  orv::cfg::ImageRef sys = doc->Image(IcfType::System);
  orv::cfg::ImageRef idle = doc->Image(IcfType::Idle);
  // The coolant axis runs from -40 to 260, the speed curve falls from 1300 to 775 and the parked
  // curve from 55 to 17.5.
  for (int k = 0; k < 16; ++k) {
    sys.SetF32(system_icf::kCtsScale + 4 * k, -40.0f + 20.0f * k);
    idle.SetF32(idle_icf::kSpeedCurve + 4 * k, 1300.0f - 35.0f * k);
    idle.SetF32(idle_icf::kParkedCurve + 4 * k, 55.0f - 2.5f * k);
  }
  idle.SetU32(idle_icf::kIacType, 1);
  // Type 1 is PWM, and the output's enable word has to agree with it, or the inputs/outputs page
  // reports a mismatch.
  IoItemAt(idle, idle_icf::kIoBlock).SetEnable(1);
  idle.SetU32(108, 35);
  // Cleared after the setup, so that the later checks of the flag concern what the pages
  // themselves do.
  doc->SetModifiedFlag(false);
  orvtest::RecordingLink live;
  live.SetChannel(32, 150.0f);
  // The document's own link is kept by reference so that it can be put back at the end.
  IEcuLink& link = doc->Link();
  doc->SetLink(live);

  CConfigFrame* folder = ShowFolder(doc);
  ASSERT_NE(folder, nullptr);
  CNavView* nav = NavOf(*folder);
  ASSERT_NE(nav, nullptr);
  CConfigView* view = folder->GetConfigViewPane();

  ASSERT_TRUE(frame->ExecuteCommand(32797));
  CNavDialog* pane = nav->FindNavPane(106);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->Button(1031), nullptr);
  EXPECT_EQ(pane->Button(1031)->text(), "Idle Settings");
  pane->Button(1031)->click();
  Pump();
  auto* settings = dynamic_cast<CCfgIdleSettings*>(view->GetPage());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Idle Settings");
  EXPECT_EQ(settings->m_nViewId, CCfgIdleSettings::kParamsView);
  EXPECT_FALSE(doc->IsModified());  // a hold position of 35 is no edit
  Save("idle_settings_params_program.png");

  settings->SendCommand(CCfgIdleSettings::kParkedView);
  // The curve is a single row without a heading column, so column 5 is the float at byte 20 of the
  // parked curve.
  settings->Editor().Row()->FinishCellEdit(0, 5, "80");
  EXPECT_FLOAT_EQ(idle.F32(idle_icf::kParkedCurve + 20), 80.0f);
  EXPECT_TRUE(doc->IsModified());
  doc->UpdateAllViews(nullptr, cfgpage::kHintLiveFrameShown);
  EXPECT_TRUE(settings->Editor().Graph()->LiveShown);
  Save("idle_settings_parked_program.png");

  // Alt+I from another page opens the idle-speed view.
  view->ShowPage(1014);
  Pump();
  QKeyEvent altI(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier);
  QApplication::sendEvent(view, &altI);
  Pump();
  ASSERT_EQ(view->GetPageId(), CCfgIdleSettings::kPageId);
  // Showing page 1014 replaced the settings page, so the earlier pointer must not be used and the
  // page is fetched again.
  settings = dynamic_cast<CCfgIdleSettings*>(view->GetPage());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->m_nViewId, CCfgIdleSettings::kSpeedView);
  EXPECT_EQ(settings->Editor().Heading()->GetText(), "Target Idle Speed (RPM)");
  doc->UpdateAllViews(nullptr, cfgpage::kHintLiveFrameShown);
  Save("idle_settings_speed_program.png");

  ASSERT_NE(pane->Button(1032), nullptr);
  EXPECT_EQ(pane->Button(1032)->text(), "Inputs/Outputs");
  pane->Button(1032)->click();
  Pump();
  ASSERT_NE(dynamic_cast<CCfgIdleIO*>(view->GetPage()), nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Idle Inputs/Outputs");
  Save("idle_io_program.png");

  view->ShowPage(cfgpage::kNoPage);
  // The recording link is a local of this test and dies with it, so the document must not keep
  // pointing to it. The page is closed first, while that link still exists.
  doc->SetLink(link);
}

}  // namespace

}  // namespace idlepages_program_test_unit
