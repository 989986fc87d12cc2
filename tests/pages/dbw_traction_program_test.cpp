// The Drive By Wire and Traction pages in the running program: each opens
// from its pane button, edits change the image bytes, online the page's
// ranges are queued, and Edit > Undo on the pedal curve and a reduction page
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
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/dbwicf.h"
#include "pages/power_drivetrain/model/tractionicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"

namespace dbw_traction_program_test_unit {

namespace {

using Request = orvtest::RecordingLink::Request;

class DbwTractionProgram : public shelltest::Shell {};

// One long run through a single folder, so the order matters: the parameters are edited offline,
// the pedal curve, settings and reduction pages online, and the last page offline again. The
// lambdas share `pane`, `view` and `link`.
TEST_F(DbwTractionProgram, PaneButtonsOpenThePagesAndEditsReachTheImageTheEcuAndUndo) {
  Start();
  frame->showNormal();
  frame->setGeometry(0, 0, 1500, 1060);
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
  ASSERT_NE(doc, nullptr);
  // Marks the listed images as present in the new folder, so that the pages and panes used below
  // have data to work on.
  for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor,
                    IcfType::DriveByWire, IcfType::Traction, IcfType::Nitrous, IcfType::Boost})
    doc->Global().SetPresent(t, true);
  orvtest::RecordingLink link;
  // Kept so that the document can be given its former link at the end; `link` is a local object
  // and ends with this test.
  IEcuLink& previous = doc->Link();
  doc->SetLink(link);
  auto* folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CConfigView* view = folder->GetConfigViewPane();
  CNavDialog* pane = nullptr;
  // Leaves the current page, runs the toolbar command for the image's slot and stores the pane
  // that appears in `pane`. That variable is what `open` reads, so showPane must run before the
  // first page of each pane is opened.
  const auto showPane = [&](int slot, int paneId) {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    EXPECT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + slot));
    Pump();
    pane = nav->FindNavPane(paneId);
    return pane != nullptr;
  };
  // Returns null when there is no pane, or when the button is missing or disabled, which the
  // callers catch with an assertion on the cast result.
  const auto open = [&](int pageId) -> CConfigDlg* {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane || !pane->Button(pageId) || !pane->Button(pageId)->isEnabled()) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    // Requests caused by opening the page are dropped here, so each later comparison can list the
    // complete queue.
    link.queued.clear();
    return view->GetPage();
  };
  // The menu command carries no target, so the edited grid gets the focus first and the events are
  // pumped before the command runs.
  const auto undo = [&](QWidget* focus) {
    focus->setFocus();
    Pump();
    return frame->ExecuteCommand(orvfw::ID_EDIT_UNDO);
  };
  const auto save = [&](const char* name) {
    Pump();
    return folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/") + QString::fromLatin1(name));
  };
  orv::cfg::ImageRef dbw = doc->Image(IcfType::DriveByWire);
  orv::cfg::ImageRef trac = doc->Image(IcfType::Traction);
  const auto dbwSend = [&](ImageRange r) { return Request{IcfKind(IcfType::DriveByWire).send, 0, r.offset, r.length, doc}; };
  const auto tracSend = [&](ImageRange r) { return Request{IcfKind(IcfType::Traction).send, 0, r.offset, r.length, doc}; };

  // Drive By Wire Parameters, offline: the throttle body type.
  auto* params = dynamic_cast<CCfgDBWParameters*>((showPane(IcfSlotDriveByWire, nav::IDD_NAV_DBW), open(1109)));
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Drive By Wire Parameters");
  EXPECT_FALSE(doc->IsModified());
  auto* type = orv::FindControl<QComboBox>(params, CCfgDBWParameters::kTypeId);
  const int restricted = type->findData(dbw_icf::kRestrictedUse);
  type->setCurrentIndex(restricted);
  // Setting the index from code does not emit `activated`, which Qt reserves for a choice by the
  // user, so the signal is sent by hand.
  emit type->activated(restricted);
  // The image receives the data value of the chosen item, not its index in the list.
  EXPECT_EQ(dbw.I32(dbw_icf::kType), 255);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(save("dbw_parameters_program.png"));

  auto* io = dynamic_cast<CCfgDBWIO*>(open(1111));
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Drive By Wire Inputs/Outputs");

  // Online from here.
  link.open = true;
  // Edits from now on must reach the queue as well as the image; the one on the parameters page
  // was checked in the image only.
  link.online = true;

  // The pedal curve: a typed cell is limited, sent, and undone.
  auto* pedal = dynamic_cast<CCfgDBW*>(open(1110));
  ASSERT_NE(pedal, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Drive By Wire Settings");
  // Read before the edit, as the exact value that undo has to bring back.
  const float old = dbw.F32(dbw_icf::PedalPoint(1));
  pedal->Grid()->ClearSelection();
  pedal->Grid()->FinishCellEdit(0, 1, "35");
  // 35 is above the limit for this point and is stored as 30.
  EXPECT_EQ(dbw.F32(dbw_icf::PedalPoint(1)), 30.0f);
  EXPECT_EQ(link.queued, (std::vector<Request>{dbwSend(dbw_icf::kPedalRange)}));
  ASSERT_TRUE(undo(pedal->Grid()));
  EXPECT_EQ(dbw.F32(dbw_icf::PedalPoint(1)), old);
  // Undo sends the range again, otherwise the ECU would keep the edited curve while the folder
  // holds the old one.
  EXPECT_EQ(link.queued, (std::vector<Request>{dbwSend(dbw_icf::kPedalRange), dbwSend(dbw_icf::kPedalRange)}));
  EXPECT_TRUE(save("dbw_pedal_program.png"));

  // Traction Settings: "TC Enable" sends the settings and the I/O block.
  auto* settings = dynamic_cast<CCfgTraction*>((showPane(IcfSlotTraction, nav::IDD_NAV_TRACTION), open(4248)));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Traction Settings");
  orv::FindControl<CGDIPCheckbox>(settings, CCfgTraction::kEnableId)->click();
  EXPECT_EQ(trac.I32(traction_icf::kEnable), 1);
  // One click queues two ranges, and the order is part of the check: settings first, then inputs
  // and outputs.
  EXPECT_EQ(link.queued, (std::vector<Request>{tracSend(traction_icf::kSettingsRange), tracSend(traction_icf::kIoRange)}));

  // Each reduction page: a typed level is sent and undone.
  for (const traction_icf::Member& m : traction_icf::kMembers) {
    auto* page = dynamic_cast<CCfgTractionReduction*>(open(m.pageId));
    ASSERT_NE(page, nullptr) << m.title;
    EXPECT_EQ(view->GetPageTitle(), m.title);
    // The cell's position inside a block is the same on each page and only the block's offset
    // differs. LevelRow(1) and column 2 match the grid cell (1, 2) edited below.
    const std::size_t at = m.block.offset + traction_icf::Cell(traction_icf::LevelRow(1), 2);
    const float before = trac.F32(at);
    page->LevelGrid()->ClearSelection();
    page->LevelGrid()->FinishCellEdit(1, 2, "7");
    EXPECT_EQ(trac.F32(at), 7.0f) << m.title;
    // The whole block is sent for a single cell, and the request must name this page's block and
    // not that of another reduction page.
    EXPECT_EQ(link.queued, (std::vector<Request>{tracSend(m.block)})) << m.title;
    ASSERT_TRUE(undo(page->LevelGrid()));
    EXPECT_EQ(trac.F32(at), before) << m.title;
    EXPECT_EQ(link.queued, (std::vector<Request>{tracSend(m.block), tracSend(m.block)})) << m.title;
  }
  EXPECT_TRUE(save("traction_timing_program.png"));

  // Traction Inputs/Outputs: the switch style of "T.C. Enable".
  link.open = false;
  // Offline again, so the last edit is a matter of the image alone.
  link.online = false;
  auto* tio = dynamic_cast<CCfgTractionIO*>(open(4253));
  ASSERT_NE(tio, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Traction Inputs/Outputs");
  QComboBox* style = tio->IoRows()[traction_icf::kItemEnable].type;
  // Looks the item up by its stored value 16, so the test does not depend on the order of the
  // list.
  const int ground = style->findData(16);
  style->setCurrentIndex(ground);
  emit style->activated(ground);
  EXPECT_EQ(traction_icf::Item(trac, traction_icf::kItemEnable).Style(), 16);
  EXPECT_TRUE(save("traction_io_program.png"));
  // The page is closed while the recording link is still attached; only then does the document get
  // its former link back.
  view->ShowPage(cfgpage::kNoPage);
  doc->SetLink(previous);
}

}  // namespace

}  // namespace dbw_traction_program_test_unit
