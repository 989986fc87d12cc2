// The Boost pages in the running program: the Boost pane's buttons open
// them, an edit changes the image bytes at its field, a folder whose link is
// online queues exactly the page's ranges, and Undo on the dead-time grid
// restores the bytes and queues them again.

#include <QComboBox>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/pdpages.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "platform/qt/controlid.h"

namespace {

using namespace boost_icf;
using Request = orvtest::RecordingLink::Request;

class BoostProgram : public shelltest::Shell {};

TEST_F(BoostProgram, PaneButtonsOpenThePagesAndEditsReachTheImageAndTheEcu) {
  Start();
  frame->showNormal();
  frame->setGeometry(0, 0, 1500, 1060);
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
  ASSERT_NE(doc, nullptr);
  for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor, IcfType::Boost})
    doc->Global().SetPresent(t, true);
  // The folder's link: open and online, recording what is queued.
  orvtest::RecordingLink link;
  link.open = true;
  link.online = true;
  IEcuLink& previous = doc->Link();
  doc->SetLink(link);
  auto* folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();
  ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotBoost));
  Pump();
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_BOOST);
  ASSERT_NE(pane, nullptr);
  CConfigView* view = folder->GetConfigViewPane();
  const auto open = [&](int pageId) -> CConfigDlg* {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId)) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  };
  orv::cfg::ImageRef boost = doc->Image(IcfType::Boost);
  const auto send = [&](ImageRange r) { return Request{IcfKind(IcfType::Boost).send, 0, r.offset, r.length, doc}; };

  // Boost Setup: "Use Master Enable Input".
  auto* setup = dynamic_cast<CCfgBoostSetup*>(open(CCfgBoostSetup::kPageId));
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
  EXPECT_EQ(link.queued,
            (std::vector<Request>{send(kSetupRange), send(kIoRange), send(kSetupRange), send(kIoRange)}));
  Pump();
  ASSERT_TRUE(folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/boost_setup_program.png")));

  // Boost Builder: "Nitrous Activation".
  auto* builderPage = open(CCfgBoostBuilder::kPageId);
  ASSERT_NE(dynamic_cast<CCfgBoostBuilder*>(builderPage), nullptr);
  orv::FindControl<CGDIPCheckbox>(builderPage, CCfgBoostBuilder::kNitrousId)->click();
  EXPECT_EQ(boost.I32(kBuilderSetup + builder::kNitrous), 1);
  EXPECT_EQ(Item(boost, kItemNitrousBuilder).Enable(), 1);
  EXPECT_EQ(link.queued, (std::vector<Request>{send({5412, 56}), send(kIoRange)}));

  // Boost Inputs/Outputs (reached only while the link is not busy).
  link.online = false;
  doc->UpdateAllViews(nullptr, cfgpage::kHintOffline);
  auto* io = dynamic_cast<CCfgBoostIO*>(open(CCfgBoostIO::kPageId));
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Boost Inputs/Outputs");
  QComboBox* type = io->IoRows()[kItemNitrousBuilder].type;
  EXPECT_TRUE(type->isEnabled());
  const int ground = type->findData(IO_STYLE_GROUND);
  type->setCurrentIndex(ground);
  emit type->activated(ground);
  EXPECT_EQ(Item(boost, kItemNitrousBuilder).Style(), IO_STYLE_GROUND);
  EXPECT_TRUE(doc->IsModified());
  Pump();
  ASSERT_TRUE(folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/boost_io_program.png")));
  view->ShowPage(cfgpage::kNoPage);
  doc->SetLink(previous);
}

}  // namespace
