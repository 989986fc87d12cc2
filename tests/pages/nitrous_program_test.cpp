// The Nitrous pages in the running program: the Nitrous pane's buttons open
// them, an edit changes the image bytes at its field, a folder whose link is
// online queues exactly the page's ranges, and Undo on a scale grid restores
// the bytes and queues them again.

#include <QComboBox>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace {

using namespace nitrous_icf;
using Request = orvtest::RecordingLink::Request;

class NitrousProgram : public pagetest::PageProgram {};

TEST_F(NitrousProgram, PaneButtonsOpenThePagesAndEditsReachTheImageAndTheEcu) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  doc->Global().SetPresent(IcfType::Nitrous, true);
  orvtest::RecordingLink link;
  link.open = true;
  link.online = true;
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
  const auto open = [&](int pageId) -> CConfigDlg* {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId)) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  };
  orv::cfg::ImageRef n = doc->Image(IcfType::Nitrous);
  const auto send = [&](ImageRange r) { return Request{IcfKind(IcfType::Nitrous).send, 0, r.offset, r.length, doc}; };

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
  view->ShowPage(cfgpage::kNoPage);
  doc->SetLink(previous);
}

}  // namespace
