// The Nitrous stage pages in the running program: "Stage 1" to "Stage 4"
// open from the Nitrous pane, "View Graph" opens the stage's retard page,
// the retard table's axis popup opens "Nitrous Parameters"; edits change the
// image bytes, an online folder queues the page's ranges, and Undo restores
// and queues again.

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace {

using namespace nitrous_icf;
using Request = orvtest::RecordingLink::Request;

// One long scenario runs on the shared program fixture, and its sections depend on each other. The
// loop leaves Stage 4 open for the edits, that page leads to its retard page, and Stage 1 is then
// reopened to reach the parameters page. Edits go in through the controls and are checked twice:
// in the document's image, and in the requests a recording link collects.
class NitrousStageProgram : public pagetest::PageProgram {};

TEST_F(NitrousStageProgram, StagePagesOpenFromThePaneAndReachTheirRetardAndParameterPages) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  // Nitrous is not among the ICFs that every folder has, so it is marked present before its pane
  // and pages are asked for.
  doc->Global().SetPresent(IcfType::Nitrous, true);
  orvtest::RecordingLink link;
  // Both flags are needed: a link that is online but not open does not count as online for a page.
  link.open = true;
  link.online = true;
  // Kept so the document can get its own link back before the local recorder goes out of scope.
  IEcuLink& previous = doc->Link();
  doc->SetLink(link);
  auto* folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();
  ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotNitrous));
  Pump();
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_NITROUS);
  ASSERT_NE(pane, nullptr);
  CConfigView* view = folder->GetConfigViewPane();
  // Refers to the document's own bytes, so the checks below see the pages' edits without fetching
  // the image again.
  orv::cfg::ImageRef n = doc->Image(IcfType::Nitrous);
  const auto send = [&](std::uint32_t offset, std::uint32_t length) {
    return Request{IcfKind(IcfType::Nitrous).send, 0, offset, length, doc};
  };

  for (int s = 0; s < kStageCount; ++s) {
    // Closing the page first ensures that the page found after the click was opened by that
    // button, not left from the previous pass.
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    // Buttons 1081 to 1084 stand for stage indexes 0 to 3, while the titles count from 1.
    ASSERT_NE(pane->Button(1081 + s), nullptr) << s;
    pane->Button(1081 + s)->click();
    Pump();
    auto* page = dynamic_cast<CCfgNitrousStage*>(view->GetPage());
    ASSERT_NE(page, nullptr) << s;
    EXPECT_EQ(page->StageIndex(), s);
    EXPECT_EQ(view->GetPageTitle(), "Nitrous Stage #" + std::to_string(s + 1));
  }

  // Stage 4: activate, make it wet progressive, drag the progressive curve
  // and undo it.
  auto* page = dynamic_cast<CCfgNitrousStage*>(view->GetPage());
  // Drops whatever opening the pages queued, so the list below holds the edits' requests only.
  link.queued.clear();
  orv::FindControl<CGDIPCheckbox>(page, CCfgNitrousStage::kActivateId)->click();
  EXPECT_EQ(n.I32(Stage(3) + stage::kActivate), 1);
  EXPECT_EQ(Item(n, kItemStage1Out + 3).Enable(), 1);
  auto* type = orv::FindControl<QComboBox>(page, CCfgNitrousStage::kTypeId);
  type->setCurrentIndex(kWetProgressive);
  // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it to
  // make the page store the type.
  emit type->activated(kWetProgressive);
  std::array<float, 16> y{};
  for (int i = 0; i < 16; ++i) y[std::size_t(i)] = 5.0f * float(i);
  page->ProgressiveGraph()->SetYValues(y.data(), false, false);
  emit page->ProgressiveGraph()->graphChanged(CCfgNitrousStage::kProgressiveGraphId);
  // Byte 60 is point 15 of the curve, set to 5 * 15 = 75.
  EXPECT_EQ(n.F32(Stage(3) + stage::kProgressiveCurve + 60), 75.0f);
  page->UndoLast(CCfgNitrousStage::kProgressiveGraphId);
  EXPECT_EQ(n.F32(Stage(3) + stage::kProgressiveCurve + 60), 0.0f);
  // Offsets are written out, not taken from the model, so a shifted block map fails here: 388 + 3
  // * 428 = 1672.
  const Request stage = send(1672, 428), io = send(2128, 2212);
  // Four steps queue a pair each, stage block before I/O block: the checkbox, the type, the curve
  // and the undo, which is sent like an edit.
  EXPECT_EQ(link.queued, (std::vector<Request>{stage, io, stage, io, stage, io, stage, io}));
  EXPECT_TRUE(doc->IsModified());
  Save("nitrous_stage_program.png");

  // "View Graph" opens the stage's retard page.
  orv::FindControl<QAbstractButton>(page, CCfgNitrousStage::kViewGraphId)->click();
  Pump();
  auto* retard = dynamic_cast<CCfgNitrousStageRetard*>(view->GetPage());
  ASSERT_NE(retard, nullptr);
  EXPECT_EQ(retard->StageIndex(), 3);
  EXPECT_EQ(view->GetPageTitle(), "Nitrous Stage #4 Retard");
  link.queued.clear();
  retard->ValueRow()->ClearSelection();
  retard->ValueRow()->FinishCellEdit(0, 2, "12.5");
  // Column 2 is the third float of the curve, 2 * 4 = 8 bytes in.
  EXPECT_EQ(n.F32(Stage(3) + stage::kRetardCurve + 8), 12.5f);
  retard->UndoLast(CCfgNitrousStageRetard::kValueRowId);
  EXPECT_EQ(n.F32(Stage(3) + stage::kRetardCurve + 8), 0.0f);
  // Retard edits queue the stage block alone, without the I/O block: once for the cell and once
  // for the undo.
  EXPECT_EQ(link.queued, (std::vector<Request>{stage, stage}));
  Save("nitrous_stage_retard_program.png");

  // Stage 1 in RPM units: the axis row's popup opens the parameters page.
  n.SetI32(Stage(0) + stage::kActivate, 1);
  // Written straight to the image before Stage 1 is opened, so the page loads with these settings.
  // In RPM units the retard axis is the shared RPM scale, which is why its popup leads to the
  // parameters page.
  n.SetI32(Stage(0) + stage::kRetardUnits, kRetardRpm);
  view->ShowPage(cfgpage::kNoPage);
  Pump();
  pane->Button(1081)->click();
  Pump();
  page = dynamic_cast<CCfgNitrousStage*>(view->GetPage());
  ASSERT_NE(page, nullptr);
  CGridCtrlFixedAxis* table = page->RetardTable();
  ASSERT_NE(table, nullptr);
  // The chooser answers in place of a user, so no menu has to be clicked.
  table->SetPopupChooser([](QMenu&, const QPoint&) { return ID_EDIT_AXIS_SCALE; });
  page->OnGridNotify({table, CCfgNitrousStage::kRetardGridId, NM_RCLICK, 1, 4});
  Pump();
  EXPECT_NE(dynamic_cast<CCfgNitrous*>(view->GetPage()), nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Nitrous Parameters");

  // The page is closed while the recorder is still the document's link; only then does the old
  // link return, since the recorder ends with this test.
  view->ShowPage(cfgpage::kNoPage);
  doc->SetLink(previous);
}

}  // namespace
