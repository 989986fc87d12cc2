// The Nitrous pages in the running program: the Nitrous pane's buttons open
// them, an edit changes the image bytes at its field, a folder whose link is
// online queues exactly the page's ranges, and Undo on a scale grid restores
// the bytes and queues them again. The stage pages open from "Stage 1" to
// "Stage 4", reach their retard page through "View Graph" and the
// parameters page through the retard table's axis popup.

#include <QComboBox>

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
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace nitrous_program_test_unit {

namespace {

using namespace nitrous_icf;
using Request = orvtest::RecordingLink::Request;

// A new folder holding the Nitrous ICF on a link that is open and online,
// its Nitrous pane shown.
class NitrousProgram : public pagetest::PageProgram {
 protected:
  ~NitrousProgram() override {
    if (view) view->ShowPage(cfgpage::kNoPage);
    if (doc && previous) doc->SetLink(*previous);
  }
  void Start() {
    doc = StartWithNewFolder();
    ASSERT_NE(doc, nullptr);
    doc->Global().SetPresent(IcfType::Nitrous, true);
    link.open = true;
    link.online = true;
    previous = &doc->Link();
    doc->SetLink(link);
    auto* folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
    ASSERT_NE(folder, nullptr);
    folder->showMaximized();
    ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotNitrous));
    Pump();
    auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
    ASSERT_NE(nav, nullptr);
    pane = nav->FindNavPane(nav::IDD_NAV_NITROUS);
    ASSERT_NE(pane, nullptr);
    view = folder->GetConfigViewPane();
  }
  // The page of the pane's button `pageId`, nothing queued yet.
  CConfigDlg* Open(int pageId) {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId)) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  }
  orv::cfg::ImageRef N() { return doc->Image(IcfType::Nitrous); }
  Request Sent(ImageRange r) { return Request{IcfKind(IcfType::Nitrous).send, 0, r.offset, r.length, doc}; }

  CConfigDoc* doc = nullptr;
  orvtest::RecordingLink link;
  IEcuLink* previous = nullptr;
  CNavDialog* pane = nullptr;
  CConfigView* view = nullptr;
};

TEST_F(NitrousProgram, PaneButtonsOpenThePagesAndEditsReachTheImageAndTheEcu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto open = [&](int pageId) { return Open(pageId); };
  orv::cfg::ImageRef n = N();
  const auto send = [&](ImageRange r) { return Sent(r); };

  // Nitrous Parameters: the TPS trigger, then an RPM scale cell and Undo.
  auto* params = dynamic_cast<CCfgNitrous*>(open(CCfgNitrous::kPageId));
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Nitrous Parameters");
  orv::FindControl<CNumericEdit>(params, CCfgNitrous::kTpsTriggerId)->SetValue(12.9, true);
  EXPECT_EQ(n.I32(config::kTpsTrigger), 12);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kConfigRange), send(kIoRange)}));
  link.queued.clear();
  params->RpmGrid()->ClearSelection();
  params->RpmGrid()->FinishCellEdit(0, 4, "4400");
  EXPECT_FLOAT_EQ(n.F32(config::kRpmScale + 16), 4400.0f);
  params->UndoLast(CCfgNitrous::kRpmGridId);
  EXPECT_FLOAT_EQ(n.F32(config::kRpmScale + 16), 4000.0f);
  EXPECT_EQ(params->RpmGrid()->GetCellText(0, 4), "4000");
  EXPECT_EQ(link.queued,
            (std::vector<Request>{send(kConfigRange), send(kIoRange), send(kConfigRange), send(kIoRange)}));
  // The GPO view queues its own block.
  link.queued.clear();
  params->ShowView(CCfgNitrous::kGpoView);
  auto* type = orv::FindControl<QComboBox>(params, 1648);
  const int rpm = type->findData(kGpoOnRpm);
  type->setCurrentIndex(rpm);
  emit type->activated(rpm);
  EXPECT_EQ(n.I32(gpo::Type(0)), kGpoOnRpm);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kGpoRange), send(kIoRange)}));
  Save("nitrous_parameters_program.png");

  // Nitrous Purge: "Activate".
  auto* purgePage = open(CCfgNitrousPurge::kPageId);
  ASSERT_NE(dynamic_cast<CCfgNitrousPurge*>(purgePage), nullptr);
  orv::FindControl<CGDIPCheckbox>(purgePage, CCfgNitrousPurge::kActivateId)->click();
  EXPECT_EQ(n.I32(purge::kActivate), 1);
  EXPECT_EQ(Item(n, kItemPurgeOut).Enable(), 1);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kPurgeRange), send(kIoRange)}));

  // Nitrous Inputs/Outputs: the purge output's style.
  auto* io = dynamic_cast<CCfgNitrousIO*>(open(CCfgNitrousIO::kPageId));
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Nitrous Inputs/Outputs");
  QComboBox* style = io->IoRows()[kItemPurgeOut].type;
  EXPECT_TRUE(style->isEnabled());
  const int minus = style->findData(IO_STYLE_PWM_MINUS);
  style->setCurrentIndex(minus);
  emit style->activated(minus);
  EXPECT_EQ(Item(n, kItemPurgeOut).Style(), IO_STYLE_PWM_MINUS);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kIoRange)}));
  Save("nitrous_io_program.png");
}

// "Stage 1" to "Stage 4" open their stage, "View Graph" the stage's retard
// page and the retard table's axis popup "Nitrous Parameters".
TEST_F(NitrousProgram, StagePagesReachTheirRetardAndParameterPages) {
  ASSERT_NO_FATAL_FAILURE(Start());
  orv::cfg::ImageRef n = N();
  for (int s = 0; s < kStageCount; ++s) {
    auto* page = dynamic_cast<CCfgNitrousStage*>(Open(1081 + s));
    ASSERT_NE(page, nullptr) << s;
    EXPECT_EQ(page->StageIndex(), s);
    EXPECT_EQ(view->GetPageTitle(), "Nitrous Stage #" + std::to_string(s + 1));
  }

  // Stage 4: activate, make it wet progressive, drag the progressive curve
  // and undo it.
  auto* page = dynamic_cast<CCfgNitrousStage*>(view->GetPage());
  orv::FindControl<CGDIPCheckbox>(page, CCfgNitrousStage::kActivateId)->click();
  EXPECT_EQ(n.I32(Stage(3) + stage::kActivate), 1);
  EXPECT_EQ(Item(n, kItemStage1Out + 3).Enable(), 1);
  auto* type = orv::FindControl<QComboBox>(page, CCfgNitrousStage::kTypeId);
  type->setCurrentIndex(kWetProgressive);
  emit type->activated(kWetProgressive);
  std::array<float, 16> y{};
  for (int i = 0; i < 16; ++i) y[std::size_t(i)] = 5.0f * float(i);
  page->ProgressiveGraph()->SetYValues(y.data(), false, false);
  emit page->ProgressiveGraph()->graphChanged(CCfgNitrousStage::kProgressiveGraphId);
  EXPECT_EQ(n.F32(Stage(3) + stage::kProgressiveCurve + 60), 75.0f);
  page->UndoLast(CCfgNitrousStage::kProgressiveGraphId);
  EXPECT_EQ(n.F32(Stage(3) + stage::kProgressiveCurve + 60), 0.0f);
  const Request stage = Sent(StageRange(3)), io = Sent(kIoRange);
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
  EXPECT_EQ(n.F32(Stage(3) + stage::kRetardCurve + 8), 12.5f);
  retard->UndoLast(CCfgNitrousStageRetard::kValueRowId);
  EXPECT_EQ(n.F32(Stage(3) + stage::kRetardCurve + 8), 0.0f);
  EXPECT_EQ(link.queued, (std::vector<Request>{stage, stage}));
  Save("nitrous_stage_retard_program.png");

  // Stage 1 in RPM units: the axis row's popup opens the parameters page.
  n.SetI32(Stage(0) + stage::kActivate, 1);
  n.SetI32(Stage(0) + stage::kRetardUnits, kRetardRpm);
  page = dynamic_cast<CCfgNitrousStage*>(Open(1081));
  ASSERT_NE(page, nullptr);
  CGridCtrlFixedAxis* table = page->RetardTable();
  ASSERT_NE(table, nullptr);
  table->SetPopupChooser([](QMenu&, const QPoint&) { return ID_EDIT_AXIS_SCALE; });
  page->OnGridNotify({table, CCfgNitrousStage::kRetardGridId, NM_RCLICK, 1, 4});
  Pump();
  EXPECT_NE(dynamic_cast<CCfgNitrous*>(view->GetPage()), nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Nitrous Parameters");
}

}  // namespace

}  // namespace nitrous_program_test_unit
