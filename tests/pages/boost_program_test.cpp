// The Boost pages in the running program: the Boost pane's buttons open
// them when the setup enables them, an edit changes the image bytes at its
// field, a folder whose link is online queues exactly the page's ranges, and
// Undo restores the bytes and queues them again.

#include <QComboBox>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace boost_program_test_unit {

namespace {

using namespace boost_icf;
using Request = orvtest::RecordingLink::Request;

class BoostProgram : public pagetest::PageProgram {
 protected:
  // The program with a new folder holding the Boost ICF, its link open and
  // online, and the Boost pane shown.
  void StartOnline() {
    doc = StartWithNewFolder();
    ASSERT_NE(doc, nullptr);
    doc->Global().SetPresent(IcfType::Boost, true);
    link.open = true;
    link.online = true;
    previous = &doc->Link();
    doc->SetLink(link);
    folder = ShowFolder(doc);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotBoost));
    Pump();
    CNavView* nav = NavOf(*folder);
    ASSERT_NE(nav, nullptr);
    pane = nav->FindNavPane(nav::IDD_NAV_BOOST);
    ASSERT_NE(pane, nullptr);
    view = folder->GetConfigViewPane();
  }
  void TearDown() override {
    if (view) view->ShowPage(cfgpage::kNoPage);
    if (doc && previous) doc->SetLink(*previous);
    PageProgram::TearDown();
  }
  // Clicks the page's pane button (nothing when it is disabled).
  CConfigDlg* Open(int pageId) {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId)) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  }
  bool Enabled(int pageId) { return pane->Button(pageId) && pane->Button(pageId)->isEnabled(); }
  // The user picks the entry with item data `data` in list `id` of the page.
  void Pick(int id, int data) {
    auto* combo = orv::FindControl<QComboBox>(view->GetPage(), id);
    ASSERT_NE(combo, nullptr) << id;
    const int index = combo->findData(data);
    ASSERT_GE(index, 0) << id;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    Pump();
  }
  Request SendOf(ImageRange r) const { return Request{IcfKind(IcfType::Boost).send, 0, r.offset, r.length, doc}; }
  std::vector<Request> Twice(ImageRange a, ImageRange b) const {
    return {SendOf(a), SendOf(b), SendOf(a), SendOf(b)};
  }
  // Types into `grid`, then undoes through the page: the bytes come back and
  // the page's ranges are queued with the edit and with the undo.
  void EditAndUndo(CConfigDlg& page, CGridCtrl3D& grid, int row, int column, const char* text, int undoId,
                   std::size_t at, ImageRange a, ImageRange b) {
    orv::cfg::ImageRef boost = doc->Image(IcfType::Boost);
    const float old = boost.F32(at);
    link.queued.clear();
    grid.ClearSelection();
    grid.FinishCellEdit(row, column, text);
    EXPECT_NE(boost.F32(at), old) << page.GetDialogId();
    EXPECT_TRUE(doc->IsModified());
    page.UndoLast(undoId);
    EXPECT_EQ(boost.F32(at), old) << page.GetDialogId();
    EXPECT_EQ(link.queued, Twice(a, b)) << page.GetDialogId();
  }

  CConfigDoc* doc = nullptr;
  orvtest::RecordingLink link;
  IEcuLink* previous = nullptr;
  CConfigFrame* folder = nullptr;
  CNavDialog* pane = nullptr;
  CConfigView* view = nullptr;
};

TEST_F(BoostProgram, SetupBuilderAndIoPagesEditTheImageAndReachTheEcu) {
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  orv::cfg::ImageRef boost = doc->Image(IcfType::Boost);
  const auto send = [&](ImageRange r) { return SendOf(r); };

  // Boost Setup: "Use Master Enable Input".
  auto* setup = dynamic_cast<CCfgBoostSetup*>(Open(CCfgBoostSetup::kPageId));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Boost Setup");
  orv::FindControl<CGDIPCheckbox>(setup, CCfgBoostSetup::kMasterId)->click();
  EXPECT_EQ(boost.I32(kMasterEnable), 1);
  EXPECT_EQ(Item(boost, kItemMasterEnable).Enable(), 1);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kSetupRange), send(kIoRange)}));
  // A dead-time cell, then Undo: the bytes come back and go to the ECU again.
  const float old = boost.F32(kDeadTime + 20);
  link.queued.clear();
  setup->DeadTimeGrid()->ClearSelection();
  setup->DeadTimeGrid()->FinishCellEdit(0, 5, "1.25");
  EXPECT_FLOAT_EQ(boost.F32(kDeadTime + 20), 1.25f);
  setup->UndoLast(CCfgBoostSetup::kDeadTimeGridId);
  EXPECT_EQ(boost.F32(kDeadTime + 20), old);
  EXPECT_EQ(link.queued, Twice(kSetupRange, kIoRange));
  Save("boost_setup_program.png");

  // Boost Builder: "Nitrous Activation".
  auto* builderPage = Open(CCfgBoostBuilder::kPageId);
  ASSERT_NE(dynamic_cast<CCfgBoostBuilder*>(builderPage), nullptr);
  orv::FindControl<CGDIPCheckbox>(builderPage, CCfgBoostBuilder::kNitrousId)->click();
  EXPECT_EQ(boost.I32(kBuilderSetup + builder::kNitrous), 1);
  EXPECT_EQ(Item(boost, kItemNitrousBuilder).Enable(), 1);
  EXPECT_EQ(link.queued, (std::vector<Request>{send({5412, 56}), send(kIoRange)}));

  // Boost Inputs/Outputs (reached only while the link is not busy).
  link.online = false;
  doc->UpdateAllViews(nullptr, cfgpage::kHintOffline);
  auto* io = dynamic_cast<CCfgBoostIO*>(Open(CCfgBoostIO::kPageId));
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Boost Inputs/Outputs");
  QComboBox* type = io->IoRows()[kItemNitrousBuilder].type;
  EXPECT_TRUE(type->isEnabled());
  const int ground = type->findData(IO_STYLE_GROUND);
  type->setCurrentIndex(ground);
  emit type->activated(ground);
  EXPECT_EQ(Item(boost, kItemNitrousBuilder).Style(), IO_STYLE_GROUND);
  EXPECT_TRUE(doc->IsModified());
  Save("boost_io_program.png");
}

TEST_F(BoostProgram, ControlTablePagesOpenWhenTheSetupEnablesThem) {
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  // A new image: MAP control on, dome control off.
  EXPECT_TRUE(Enabled(CCfgBoostSetupManifold::kPageId));
  EXPECT_FALSE(Enabled(CCfgBoostSetupDome::kPageId));
  EXPECT_EQ(Open(CCfgBoostSetupDome::kPageId), nullptr);

  auto* map = dynamic_cast<CCfgBoostControlTable*>(Open(CCfgBoostSetupManifold::kPageId));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Boost MAP Control Setup");
  EditAndUndo(*map, *map->Table(), 0, 2, "45", 900, kMapControl + control_table::kCells + 15 * 64 + 8, kSetupRange,
              kIoRange);
  Save("boost_map_program.png");

  // Dual port wastegate with the custom solenoid: dome control on.
  Open(CCfgBoostSetup::kPageId);
  Pick(CCfgBoostSetup::kWastegateId, kDualPort);
  Pick(CCfgBoostSetup::kSolenoidId, kCustomSolenoid);
  EXPECT_TRUE(Enabled(CCfgBoostSetupDome::kPageId));
  auto* dome = dynamic_cast<CCfgBoostControlTable*>(Open(CCfgBoostSetupDome::kPageId));
  ASSERT_NE(dome, nullptr);
  EditAndUndo(*dome, *dome->RowAxis(), 15 - 4, 0, "90", 902, kDomeControl + control_table::kRowAxis + 16, kSetupRange,
              kIoRange);
  dome->Table()->MoveFocus(3, 5);
  dome->OnGridNotify({dome->Table(), 900, GVN_SELECTIONCHANGED, 3, 5});
  Save("boost_dome_program.png");
}

TEST_F(BoostProgram, TargetCurvePagesOpenInTheirOperatingMode) {
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  const struct {
    std::int32_t mode;
    int pageId;
    const char* picture;
  } modes[] = {{kModeSpeed, CCfgBoostSpeed::kPageId, "boost_speed_program.png"},
               {kModeTime, CCfgBoostTime::kPageId, "boost_time_program.png"},
               {kModeGear, CCfgBoostGear::kPageId, "boost_gear_program.png"},
               {kModeRpm, CCfgBoostRPM::kPageId, "boost_rpm_program.png"},
               {kModeManual, CCfgBoostManual::kPageId, "boost_manual_program.png"}};
  const int modePages[] = {CCfgBoostTime::kPageId, CCfgBoostGear::kPageId, CCfgBoostRPM::kPageId,
                           CCfgBoostSpeed::kPageId, CCfgBoostManual::kPageId};
  // Targets as duty cycles, 0 to 100 %.
  Open(CCfgBoostSetup::kPageId);
  Pick(CCfgBoostSetup::kMethodId, kMethodDutyCycle);
  for (const auto& m : modes) {
    Open(CCfgBoostSetup::kPageId);
    if (doc->Image(IcfType::Boost).I32(kOperatingMode) != m.mode) Pick(CCfgBoostSetup::kModeId, m.mode);
    for (int pageId : modePages) EXPECT_EQ(Enabled(pageId), pageId == m.pageId) << m.mode << " " << pageId;
    CConfigDlg* page = Open(m.pageId);
    ASSERT_NE(page, nullptr) << m.pageId;
    if (auto* curve = dynamic_cast<CCfgBoostTargetCurve*>(page)) {
      const bool time = m.pageId == CCfgBoostTime::kPageId;
      const std::size_t targets = time ? kTargetByTime : kTargetBySpeed;
      const ImageRange range = time ? ImageRange{2820, 128} : ImageRange{2756, 64};
      link.queued.clear();
      curve->TargetRow()->ClearSelection();
      curve->TargetRow()->FinishCellEdit(0, 3, "-1");
      curve->TargetRow()->FinishCellEdit(0, 3, "1");
      const float edited = doc->Image(IcfType::Boost).F32(targets + 12);
      curve->UndoLast(time ? 901 : 900);
      EXPECT_NE(doc->Image(IcfType::Boost).F32(targets + 12), edited);
      const Request send = SendOf(range);
      EXPECT_EQ(link.queued, (std::vector<Request>{send, send, send})) << m.pageId;
    } else {
      auto* set = dynamic_cast<CCfgBoostCurveSetPage*>(page);
      ASSERT_NE(set, nullptr) << m.pageId;
      set->SendCommand(set->Definition().curveViewId);
      Pump();
      EXPECT_FALSE(set->Graph()->isHidden());
      EditAndUndo(*set, *set->XRow(), 0, 15, "50", 900, set->Definition().curves + curve_set::X(0, 15),
                  {std::uint32_t(set->Definition().curves), 768}, kIoRange);
    }
    Save(m.picture);
  }
}

}  // namespace

}  // namespace boost_program_test_unit
