// The System sensor scaling, basic I/O and inputs/outputs pages in the
// running program: the System pane's buttons open them, edits reach the
// System image, Edit > Undo restores a retard table and marks the folder,
// the retard axis pop-up opens the RPM scale, and pictures are written.

#include <QApplication>
#include <QComboBox>

#include "pages/system_io_core/systemicf.h"
#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "controls/grid/gridctrlorvx.h"
#include "controls/widgets/gdip_buttons.h"
#include "pages/system_io/cfgsystembasicio.h"
#include "pages/system_io/cfgsystemio.h"
#include "pages/system_io/cfgsystemsensorscaling.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace system_basic_program_test_unit {

namespace {

using B = CCfgSystemBasicIO;
using S = CCfgSystemSensorScaling;

class SystemBasicProgram : public pagetest::PageProgram {
 protected:
  CConfigDlg* Click(int pageId) {
    EXPECT_TRUE(frame->ExecuteCommand(32796));
    CNavView* nav = NavOf(*folder);
    CNavDialog* pane = nav ? nav->FindNavPane(nav::IDD_NAV_SYSTEM) : nullptr;
    if (!pane || !pane->Button(pageId)) {
      ADD_FAILURE() << "no button " << pageId;
      return nullptr;
    }
    pane->Button(pageId)->click();
    Pump();
    return folder->GetConfigViewPane()->GetPage();
  }

  CConfigDoc* doc = nullptr;
  CConfigFrame* folder = nullptr;
};

TEST_F(SystemBasicProgram, PaneButtonsEditsUndoAndTheAxisPopup) {
  doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  orv::cfg::ImageRef sys = doc->Image(IcfType::System);
  sys.SetF32(1100, 1500.0f);  // a lockup speed the TCC field can show
  sys.SetI32(system_icf::kRetardEnables[0], 1);
  IoItemAt(sys, 4444).SetEnable(1);
  doc->SetModifiedFlag(false);
  folder = ShowFolder(doc);
  ASSERT_NE(folder, nullptr);

  auto* basic = dynamic_cast<B*>(Click(1104));
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Basic I/O");
  EXPECT_FALSE(doc->IsModified());
  orv::FindControl<CGDIPCheckbox>(basic, B::kFan1Id)->click();
  EXPECT_EQ(sys.I32(system_icf::kFan1), 1);
  Save("system_basic_io_program.png");

  // A retard cell, then Edit > Undo with the table focused.
  basic->SendCommand(B::kRetardView);
  const orv::cfg::ImageView image = sys;
  const std::vector<std::uint8_t> table(image.data() + 1168, image.data() + 1232);
  basic->Grid(0)->FinishCellEdit(0, 2, "17.5");
  EXPECT_FLOAT_EQ(sys.F32(1176), 17.5f);
  doc->SetModifiedFlag(false);
  basic->Grid(0)->setFocus();
  Pump();
  ASSERT_EQ(QApplication::focusWidget(), basic->Grid(0));
  EXPECT_TRUE(frame->ExecuteCommand(orvfw::ID_EDIT_UNDO));
  EXPECT_EQ(std::vector<std::uint8_t>(image.data() + 1168, image.data() + 1232), table);
  EXPECT_TRUE(doc->IsModified());
  Save("system_basic_io_retard_program.png");

  // The axis pop-up opens the sensor scaling page on its RPM view.
  basic->Grid(0)->SetPopupChooser([](QMenu&, const QPoint&) { return ID_EDIT_AXIS_SCALE; });
  basic->OnGridNotify({basic->Grid(0), B::kGridIds[0], NM_RCLICK, 1, 3});
  Pump();
  auto* scaling = dynamic_cast<S*>(folder->GetConfigViewPane()->GetPage());
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Sensor Scaling");
  EXPECT_EQ(scaling->CurrentView(), S::kRpmView);
  scaling->Grid()->FinishCellEdit(0, 1, "1200");
  EXPECT_FLOAT_EQ(sys.F32(1896 + 4), 1200.0f);
  Save("system_sensor_scaling_program.png");

  // The pane's button opens it on TPS.
  scaling = dynamic_cast<S*>(Click(1103));
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(scaling->CurrentView(), S::kTpsView);

  auto* io = dynamic_cast<CCfgSystemIO*>(Click(1108));
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Inputs/Outputs");
  auto* fanType = orv::FindControl<QComboBox>(io, CCfgSystemIO::RowAt(6).typeId);
  ASSERT_TRUE(fanType->isEnabled());
  const int plus12 = fanType->findData(IO_STYLE_PLUS12V);
  fanType->setCurrentIndex(plus12);
  emit fanType->activated(plus12);
  EXPECT_EQ(IoItemAt(sys, 4648).Style(), IO_STYLE_PLUS12V);
  Save("system_io_program.png");
}

}  // namespace

}  // namespace system_basic_program_test_unit
