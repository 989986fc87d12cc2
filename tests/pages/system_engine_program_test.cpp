// The System engine and ignition pages in the running program: the System
// pane's buttons open them, "Configure" opens the custom ignition page,
// edits reach the System image, undo restores an off-time table, and
// pictures of each page are written for a look by eye.

#include <QComboBox>
#include <QCoreApplication>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_buttons.h"
#include "page_fixture.h"
#include "pages/system_io/cfgsystemengine.h"
#include "pages/system_io/cfgsystemignition.h"
#include "pages/system_io/injector_presets.h"
#include "platform/qt/controlid.h"

namespace system_engine_program_test_unit {

namespace {

class SystemEngineProgram : public shelltest::Shell {
 protected:
  void Save(const char* name) {
    Pump();
    pagetest::PageTest::Screenshot(*frame, name);
  }
  CConfigDlg* Page() { return folder->GetConfigViewPane()->GetPage(); }

  void OpenFolder() {
    Start();
    frame->showNormal();
    frame->setGeometry(0, 0, 1500, 1060);
    doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    ASSERT_NE(doc, nullptr);
    for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor})
      doc->Global().SetPresent(t, true);
    orv::cfg::ImageRef sys = doc->Image(IcfType::System);
    sys.SetF32(4, 350.0f);
    sys.SetI32(20, 2);
    injector_presets::ApplyTbiKitPreset(sys, 1);
    sys.SetI32(584, 6);
    sys.SetF32(592, 40.0f);
    sys.SetF32(596, 12.0f);
    // A 60-2 crank and a single-pulse cam, both magnetic.
    sys.SetI32(600, 2);
    sys.SetI32(604, 2);
    sys.SetF32(736, 0.35f);
    sys.SetI32(612, 1);
    sys.SetI32(616, 2);
    sys.SetF32(740, 0.35f);
    sys.SetI32(0, 8);
    for (int k = 0; k < 8; ++k) sys.SetI32(628 + 4 * static_cast<std::size_t>(k), (k * 3) % 8 + 1);
    sys.SetF32(680, 6500.0f);
    sys.SetF32(684, 6300.0f);
    sys.SetF32(696, 7000.0f);
    sys.SetF32(700, 6800.0f);
    sys.SetF32(712, 7200.0f);
    sys.SetF32(716, 7000.0f);
    sys.SetF32(672, 400.0f);
    // Drivers named for this setup, as the program leaves a folder it saved.
    doc->IoMgr().AssignInjectorDrivers();
    doc->SetModifiedFlag(false);
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    ASSERT_FALSE(frames.empty());
    folder = dynamic_cast<CConfigFrame*>(frames.front());
    ASSERT_NE(folder, nullptr);
    folder->showMaximized();
  }

  CConfigDoc* doc = nullptr;
  CConfigFrame* folder = nullptr;
};

TEST_F(SystemEngineProgram, PaneButtonsConfigureUndoAndPictures) {
  OpenFolder();
  ASSERT_TRUE(frame->ExecuteCommand(32796));  // the System pane
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_SYSTEM);
  ASSERT_NE(pane, nullptr);

  // Engine: the TBI kit as set up.
  ASSERT_NE(pane->Button(1100), nullptr);
  pane->Button(1100)->click();
  Pump();
  auto* engine = dynamic_cast<CCfgSystemEngine*>(Page());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Engine");
  EXPECT_FALSE(doc->IsModified());
  Save("system_engine_tbi.png");

  // A typed off-time cell lands in the System image; Undo takes it back and
  // marks the folder.
  const orv::cfg::ImageView sys = static_cast<const CConfigDoc*>(doc)->Image(IcfType::System);
  const std::vector<std::uint8_t> table(sys.data() + 44, sys.data() + 108);
  engine->Grid(0)->FinishCellEdit(0, 4, "2.5");
  EXPECT_FLOAT_EQ(sys.F32(44 + 16), 2.5f);
  doc->SetModifiedFlag(false);
  engine->Grid(0)->UndoCommand();
  EXPECT_EQ(std::vector<std::uint8_t>(sys.data() + 44, sys.data() + 108), table);
  EXPECT_TRUE(doc->IsModified());

  // Multiport with three sets.
  auto* injection = orv::FindControl<QComboBox>(engine, CCfgSystemEngine::kInjectionTypeId);
  injection->setCurrentIndex(1);
  emit injection->activated(1);
  auto* preset = orv::FindControl<QComboBox>(engine, CCfgSystemEngine::kInjectorPresetId);
  const int row = preset->findData(34);
  preset->setCurrentIndex(row);
  emit preset->activated(row);
  auto* sets = orv::FindControl<QComboBox>(engine, CCfgSystemEngine::kSetsId);
  sets->setCurrentIndex(2);
  emit sets->activated(2);
  EXPECT_EQ(sys.I32(28), 1);
  EXPECT_EQ(sys.I32(240), 3);
  Save("system_engine_multiport_3sets.png");

  // Ignition, then "Configure" with the custom type.
  pane->Button(1101)->click();
  Pump();
  auto* ignition = dynamic_cast<CCfgSystemIgnition*>(Page());
  ASSERT_NE(ignition, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Ignition");
  Save("system_ignition.png");
  auto* type = orv::FindControl<QComboBox>(ignition, CCfgSystemIgnition::kTypeId);
  const int custom = type->findData(9);
  type->setCurrentIndex(custom);
  emit type->activated(custom);
  EXPECT_EQ(sys.I32(584), 9);
  auto* configure = orv::FindControl<CGDIPButton>(ignition, CCfgSystemIgnition::kConfigureId);
  ASSERT_NE(configure, nullptr);
  EXPECT_TRUE(configure->isVisible());
  configure->click();
  Pump();
  auto* customPage = dynamic_cast<CCfgSystemIgnitionCustom*>(Page());
  ASSERT_NE(customPage, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "System Custom Ignition");
  Save("system_ignition_custom.png");
}

}  // namespace

}  // namespace system_engine_program_test_unit
