// The Transmission shift, accumulator pressure, TCC and torque-management
// pages in the running program: the Transmission pane's buttons open them,
// a typed cell changes the image bytes and, online, queues the view's range;
// Undo restores the bytes and queues them again.

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/recording_link.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/transmissionicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"

namespace {

using namespace transmission_icf;
using Request = orvtest::RecordingLink::Request;

// Drives four pages through the whole shell, from the navigation button down to the ECU link, with
// one table-driven test. A recording link stands in for the document's own, so each queued request
// can be compared exactly. Each case closes the current page, clicks the pane's button, switches
// view if needed, then types 7 into cell 2 and undoes it. The document, folder frame and link are
// shared by the cases, so a case clears the queue before its edit.
class TransmissionCurvesProgram : public shelltest::Shell {};

TEST_F(TransmissionCurvesProgram, PaneButtonsOpenThePagesAndCellEditsAndUndoReachTheImageAndTheEcu) {
  Start();
  frame->showNormal();
  frame->setGeometry(0, 0, 1500, 1060);
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
  ASSERT_NE(doc, nullptr);
  for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor,
                    IcfType::Transmission})
    doc->Global().SetPresent(t, true);
  orv::cfg::ImageRef trans = doc->Image(IcfType::Transmission);
  orvtest::RecordingLink link;
  IEcuLink& previous = doc->Link();
  doc->SetLink(link);
  // The folder goes back to its own link however the test ends.
  struct Restore {
    CConfigDoc* doc;
    IEcuLink& link;
    // `restore` is declared after `link` and so is destroyed before it. The document therefore
    // never points at a dead link, even when an ASSERT leaves the test early.
    ~Restore() { doc->SetLink(link); }
  } restore{doc, previous};
  link.open = true;
  link.online = true;
  auto* folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();
  ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotTransmission));
  Pump();
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_TRANSMISSION);
  ASSERT_NE(pane, nullptr);
  CConfigView* view = folder->GetConfigViewPane();
  // A send always covers the whole range of a view, so the expected request has no trace of which
  // cell changed.
  const auto send = [&](ImageRange r) {
    return Request{IcfKind(IcfType::Transmission).send, 0, r.offset, r.length, doc};
  };

  struct Case {
    int pageId;
    const char* title;
    int viewId;  // 0: the view the page opens in
    int gridId;
    // Byte offset in the image: cells are 4-byte floats, so cell 2 lies 8 bytes after the start of
    // its curve.
    std::size_t field;  // cell 2 of the grid
    ImageRange range;
    const char* picture;
  } cases[] = {
      {CCfgTransmissionShift::kPageId, "Transmission Shift", 0, 900, ShiftDown(0) + 8, ShiftRange(0),
       "transmission_shift_program.png"},
      {CCfgTransmissionAccumPressure::kPageId, "Transmission Accumulator Pressure", 0, 900,
       Accumulator(0) + 8, kAccumulatorRange, "transmission_accumulator_program.png"},
      {CCfgTransmissionTCC::kPageId, "Transmission TCC", CCfgTransmissionTCC::kLockView, 901, kTccUnlock + 8,
       kTccSpeedsRange, "transmission_tcc_program.png"},
      {CCfgTransmissionAdvanced::kPageId, "Transmission Advanced", 0, 900, TorqueCurve(0) + 8, kTorqueRange,
       "transmission_torque_program.png"},
  };
  for (const Case& c : cases) {
    // With no page showing, the page found after the click can only have come from the button.
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    ASSERT_NE(pane->Button(c.pageId), nullptr) << c.pageId;
    pane->Button(c.pageId)->click();
    Pump();
    CConfigDlg* page = view->GetPage();
    ASSERT_NE(page, nullptr) << c.pageId;
    EXPECT_EQ(view->GetPageTitle(), c.title);
    if (c.viewId) page->SendCommand(c.viewId);
    // Cleared after the page and view are up, so that only the edit and its undo are counted.
    link.queued.clear();
    auto* row = orv::FindControl<CGridCtrl3D>(page, c.gridId);
    ASSERT_NE(row, nullptr) << c.pageId;
    const float old = trans.F32(c.field);
    row->ClearSelection();
    row->FinishCellEdit(0, 2, "7");
    EXPECT_EQ(trans.F32(c.field), 7.0f) << c.title;
    EXPECT_EQ(link.queued, (std::vector<Request>{send(c.range)})) << c.title;
    page->UndoLast(c.gridId);
    // Exact comparison is right here, because undo puts back the stored bytes and computes
    // nothing.
    EXPECT_EQ(trans.F32(c.field), old) << c.title;
    EXPECT_EQ(link.queued, (std::vector<Request>{send(c.range), send(c.range)})) << c.title;
    Pump();
    ASSERT_TRUE(folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/") + QString::fromLatin1(c.picture)));
  }
  // The page is closed while the recording link is still in place.
  view->ShowPage(cfgpage::kNoPage);
}

}  // namespace
