// The closed-loop, advanced closed-loop and individual cylinder pages in the
// running program: the System pane's "Closed Loop/Learn" and "Individual
// Cylinder" (multiport only) open them, "Custom" opens the advanced page,
// a band grid's popup opens the Base Fuel page, undo restores a table and
// marks the folder, and pictures of each page are written.

#include <QComboBox>
#include <QMenu>

#include "pages/system_io_core/systemicf.h"
#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "controls/grid/gridctrlcl.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "pages/system_io/cfgsystemclosedloop.h"
#include "pages/system_io/cfgsystemclosedloopadvanced.h"
#include "pages/system_io/cfgsystemindividualcylinder.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace closedloop_program_test_unit {

namespace {

using P = CCfgSystemClosedLoop;

class ClosedLoopProgram : public pagetest::PageProgram {
 protected:
  // Fetches the page on show at the time of the call. A pointer from before a page change must not
  // be used again, so the tests ask anew after each one.
  CConfigDlg* Page() { return folder->GetConfigViewPane()->GetPage(); }
  // Prepares a folder with known System and Fuel values, shows it and finds the System pane. The
  // images are filled before the folder is shown, so the pages open on these values. Injection
  // type 1 makes the individual cylinder button available and 0 disables it.
  void Open(int injectionType) {
    doc = StartWithNewFolder();
    ASSERT_NE(doc, nullptr);
    orv::cfg::ImageRef sys = doc->Image(IcfType::System);
    sys.SetI32(0, 6);
    sys.SetI32(28, injectionType);
    sys.SetI32(584, 4);
    sys.SetI32(system_icf::kClosedLoopEnable, 1);
    sys.SetI32(system_icf::kClosedLoopAdvanced, P::kCustom);
    // Each run of eight floats holds 10 to 17. The undo check below expects the 10 at offset 2648.
    for (int k = 0; k < 64; ++k)
      sys.SetF32(system_icf::kClosedLoopLimits + 4 * static_cast<std::size_t>(k), 10.0f + k % 8);
    orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
    fuel.SetI32(basetable::kSizeFlag, 0);
    for (int k = 0; k < 16; ++k) {
      fuel.SetF32(basetable::RpmPoint(k), 500.0f * static_cast<float>(k + 1));
      fuel.SetF32(basetable::LoadPoint(k), 12.5f * static_cast<float>(k + 1));
    }
    // Cleared here so that the test can tell whether merely opening a page marks the folder.
    doc->SetModifiedFlag(false);
    folder = ShowFolder(doc);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(frame->ExecuteCommand(P::kSystemIcfCommand));
    CNavView* nav = NavOf(*folder);
    ASSERT_NE(nav, nullptr);
    pane = nav->FindNavPane(nav::IDD_NAV_SYSTEM);
    ASSERT_NE(pane, nullptr);
  }
  CConfigDoc* doc = nullptr;
  CConfigFrame* folder = nullptr;
  CNavDialog* pane = nullptr;
};

TEST_F(ClosedLoopProgram, PaneButtonsCustomPopupUndoAndPictures) {
  Open(1);
  ASSERT_NE(pane->Button(1105), nullptr);
  pane->Button(1105)->click();
  // Lets the events caused by the click run before the page is looked up.
  Pump();
  auto* closedLoop = dynamic_cast<P*>(Page());
  ASSERT_NE(closedLoop, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Closed Loop");
  EXPECT_FALSE(doc->IsModified());
  Save("program_system_closed_loop.png");

  // A typed limit, then Edit > Undo with the grid focused: restored and marked.
  const orv::cfg::ImageView sys = static_cast<const CConfigDoc*>(doc)->Image(IcfType::System);
  closedLoop->TableGrid()->FinishCellEdit(0, 1, "-500");
  EXPECT_FLOAT_EQ(sys.F32(2648), -500.0f);
  // The edit has already marked the folder. With the flag cleared, the undo alone must set it
  // again.
  doc->SetModifiedFlag(false);
  closedLoop->TableGrid()->setFocus();
  Pump();
  ASSERT_TRUE(frame->ExecuteCommand(orvfw::ID_EDIT_UNDO));
  EXPECT_FLOAT_EQ(sys.F32(2648), 10.0f);
  EXPECT_TRUE(doc->IsModified());

  // The RPM bands' popup leads to the Base Fuel page.
  closedLoop->RpmGrid()->SetPopupChooser([](QMenu&, const QPoint&) { return ID_EDIT_AXIS_SCALE; });
  // Plays a right click on the RPM grid at row 0, column 2. The chooser installed above answers in
  // place of the menu, which would otherwise wait for a user.
  closedLoop->OnGridNotify({closedLoop->RpmGrid(), 901, NM_RCLICK, 0, 2});
  Pump();
  EXPECT_NE(dynamic_cast<CCfgFuelBase*>(Page()), nullptr);

  // "Custom" opens the advanced page.
  ASSERT_TRUE(frame->ExecuteCommand(P::kSystemIcfCommand));
  pane->Button(1105)->click();
  Pump();
  closedLoop = dynamic_cast<P*>(Page());
  ASSERT_NE(closedLoop, nullptr);
  // The button is on show because Open stored kCustom as the advanced setting.
  auto* custom = orv::FindControl<CGDIPButton>(closedLoop, P::kCustomId);
  ASSERT_TRUE(custom->isVisible());
  custom->click();
  Pump();
  auto* advanced = dynamic_cast<CCfgSystemClosedLoopAdvanced*>(Page());
  ASSERT_NE(advanced, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Closed Loop Advanced Control");
  Save("program_system_closed_loop_advanced.png");

  // Individual cylinders (multiport).
  ASSERT_NE(pane->Button(1107), nullptr);
  EXPECT_TRUE(pane->Button(1107)->isEnabled());
  pane->Button(1107)->click();
  Pump();
  ASSERT_NE(dynamic_cast<CCfgSystemIndividualCylinder*>(Page()), nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Individual Cylinders");
  // The ids count from zero, so + 6 is the seventh cylinder's field. The folder has six cylinders,
  // so the field must not be visible.
  EXPECT_FALSE(orv::FindControl<QWidget>(Page(), CCfgSystemIndividualCylinder::kFirstFuelId + 6)->isVisible());
  Save("program_system_individual_cylinder.png");
}

TEST_F(ClosedLoopProgram, IndividualCylinderButtonIsForMultiportOnly) {
  Open(0);
  ASSERT_NE(pane->Button(1107), nullptr);
  // The button stays in the pane for other injection types, but it is disabled rather than
  // removed.
  EXPECT_FALSE(pane->Button(1107)->isEnabled());
}

}  // namespace

}  // namespace closedloop_program_test_unit
