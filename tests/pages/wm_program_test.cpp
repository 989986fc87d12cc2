// The Water/Methanol pages in the running program: the W/M pane's buttons
// open them, an edit changes the image bytes at its field, a folder whose
// link is online queues exactly the page's ranges, and Undo on the settings
// table restores the bytes and queues them again.

#include <QComboBox>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/wmicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"
#include "program_fixture.h"

namespace wm_program_test_unit {

namespace {

using namespace wm_icf;
using Request = orvtest::RecordingLink::Request;

class WmProgram : public pagetest::PageProgram {};

TEST_F(WmProgram, PaneButtonsOpenThePagesAndEditsReachTheImageAndTheEcu) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  doc->Global().SetPresent(IcfType::WaterMethanol, true);
  orvtest::RecordingLink link;
  link.open = true;
  link.online = true;
  // The recording link is a local of this test, so the document's own link is kept here and put
  // back at the end, before the local one is destroyed.
  IEcuLink& previous = doc->Link();
  doc->SetLink(link);
  CConfigFrame* folder = ShowFolder(doc);
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotWaterMethanol));
  Pump();
  CNavView* nav = NavOf(*folder);
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_WM);
  ASSERT_NE(pane, nullptr);
  CConfigView* view = folder->GetConfigViewPane();
  // Showing no page first makes the click open the page afresh. The queue is emptied after
  // opening, so later comparisons see only what an edit queued, not what opening did. A pane
  // without the button gives null.
  const auto open = [&](int pageId) -> CConfigDlg* {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId)) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  };
  orv::cfg::ImageRef wm = doc->Image(IcfType::WaterMethanol);
  const auto send = [&](ImageRange r) {
    return Request{IcfKind(IcfType::WaterMethanol).send, 0, r.offset, r.length, doc};
  };

  // Parameters: "Max Boost" and two outputs.
  auto* params = dynamic_cast<CCfgWMParameters*>(open(CCfgWMParameters::kPageId));
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Water/Methanol Parameters");
  orv::FindControl<CNumericEdit>(params, CCfgWMParameters::kMaxBoostId)->SetValue(12.5, true);
  EXPECT_FLOAT_EQ(wm.F32(param::kMaxBoost), 12.5f);
  // One edited parameter queues two ranges, in this order. The I/O block goes along because
  // parameters also decide item enables, as the outputs box shows next.
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kParamRange), send(kIoRange)}));
  auto* outputs = orv::FindControl<QComboBox>(params, CCfgWMParameters::kOutputsId);
  // In Qt, setCurrentIndex does not emit activated, which stands for a user's choice, so the test
  // emits it to run the page's handler. Index 1 stores the count 2, and that in turn enables the
  // second solenoid's item.
  outputs->setCurrentIndex(1);
  emit outputs->activated(1);
  EXPECT_EQ(wm.I32(param::kOutputs), 2);
  EXPECT_EQ(Item(wm, kItemSolenoid2).Enable(), 1);
  Save("wm_parameters_program.png");

  // Settings: a cell, then Undo.
  auto* settings = dynamic_cast<CCfgWMSettings*>(open(CCfgWMSettings::kPageId));
  ASSERT_NE(settings, nullptr);
  settings->Table()->ClearSelection();
  settings->Table()->FinishCellEdit(0, 5, "33.3");
  // The grid's row 0 is row 15 in the image, while column 5 stays column 5.
  EXPECT_FLOAT_EQ(wm.F32(Cell(15, 5)), 33.3f);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kTableRange)}));
  settings->UndoLast(CCfgWMSettings::kTableId);
  // Undo must put back the bytes, redraw the cell and queue the table a second time; otherwise the
  // ECU would keep 33.3 while the page shows 0.0.
  EXPECT_EQ(wm.F32(Cell(15, 5)), 0.0f);
  EXPECT_EQ(settings->Table()->GetCellText(0, 5), "0.0");
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kTableRange), send(kTableRange)}));
  Save("wm_settings_program.png");

  // Inputs/Outputs: the pump's style; row 5 enabled by the two outputs.
  auto* io = dynamic_cast<CCfgWMIO*>(open(CCfgWMIO::kPageId));
  ASSERT_NE(io, nullptr);
  // This depends on the two outputs chosen on the Parameters page above: the image carries that
  // choice from one page to the other.
  EXPECT_TRUE(io->IoRows()[kItemSolenoid2].type->isEnabled());
  QComboBox* style = io->IoRows()[kItemPump].type;
  // The entry is looked up by its style value, so the test does not depend on the order of the
  // list.
  const int plus = style->findData(IO_STYLE_PLUS12V);
  style->setCurrentIndex(plus);
  emit style->activated(plus);
  EXPECT_EQ(Item(wm, kItemPump).Style(), IO_STYLE_PLUS12V);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kIoRange)}));
  Save("wm_io_program.png");
  // The page is closed while the recording link is still in place, and only then is the link
  // changed.
  view->ShowPage(cfgpage::kNoPage);
  doc->SetLink(previous);
}

}  // namespace

}  // namespace wm_program_test_unit
