// The Transmission pages in the running program: the Transmission pane's
// buttons open them, edits change the image bytes at their fields, the curve
// pages queue their view's range while online and Undo restores the bytes
// and queues them again.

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
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/transmissionicf.h"
#include "pages/power_drivetrain/pdpages.h"
#include "platform/qt/controlid.h"

namespace transmission_program_test_unit {

namespace {

using namespace transmission_icf;
using Request = orvtest::RecordingLink::Request;

class TransmissionProgram : public shelltest::Shell {
 protected:
  ~TransmissionProgram() override {
    if (view) view->ShowPage(cfgpage::kNoPage);
    // The folder goes back to its own link before the recording one goes.
    if (doc && previous) doc->SetLink(*previous);
  }
  // The running program with a new folder of the Transmission ICF on the
  // recording link, the Transmission pane shown. `preset`: type 0's ratios
  // are already there, so opening the setup writes nothing.
  void OpenFolder(bool preset) {
    Start();
    frame->showNormal();
    frame->setGeometry(0, 0, 1500, 1060);
    doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    ASSERT_NE(doc, nullptr);
    for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor,
                      IcfType::Transmission})
      doc->Global().SetPresent(t, true);
    trans = doc->Image(IcfType::Transmission);
    if (preset)
      for (int g = 0; g < kPresetGears; ++g) trans.SetF32(GearRatio(g), kRatioPresets[0][g]);
    previous = &doc->Link();
    doc->SetLink(link);
    folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
    ASSERT_NE(folder, nullptr);
    folder->showMaximized();
    ASSERT_TRUE(frame->ExecuteCommand(CCfgToolbar::kFirstIcfCommand + IcfSlotTransmission));
    Pump();
    auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
    ASSERT_NE(nav, nullptr);
    pane = nav->FindNavPane(nav::IDD_NAV_TRANSMISSION);
    ASSERT_NE(pane, nullptr);
    view = folder->GetConfigViewPane();
  }
  // Page `pageId` opened by its pane button (null when the button is off),
  // with the queue emptied.
  CConfigDlg* OpenPage(int pageId) {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId) || !pane->Button(pageId)->isEnabled()) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  }
  Request Send(ImageRange r) const { return Request{IcfKind(IcfType::Transmission).send, 0, r.offset, r.length, doc}; }
  void Picture(const char* name) {
    Pump();
    ASSERT_TRUE(folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/") + QString::fromLatin1(name)));
  }

  orvtest::RecordingLink link;
  CConfigDoc* doc = nullptr;
  IEcuLink* previous = nullptr;
  orv::cfg::ImageRef trans;
  CConfigFrame* folder = nullptr;
  CNavDialog* pane = nullptr;
  CConfigView* view = nullptr;
};

TEST_F(TransmissionProgram, PaneButtonsOpenThePagesAndEditsReachTheImageAndTheEcu) {
  ASSERT_NO_FATAL_FAILURE(OpenFolder(true));

  // Transmission Setup, offline: the maximum speed.
  auto* setup = dynamic_cast<CCfgTransmission*>(OpenPage(CCfgTransmission::kPageId));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Transmission Setup");
  EXPECT_FALSE(doc->IsModified());
  orv::FindControl<CNumericEdit>(setup, CCfgTransmission::kMaxSpeedId)->SetValue(180.5, true);
  EXPECT_EQ(trans.U32(kMaxSpeed), 181u);
  EXPECT_TRUE(doc->IsModified());
  setup->TransferPage(0);
  EXPECT_EQ(link.queued, (std::vector<Request>{Send(kSetupRange), Send(kIoRange)}));
  Picture("transmission_setup_program.png");

  // Transmission Inputs/Outputs, offline: the speedometer output's type.
  auto* io = dynamic_cast<CCfgTransmissionIO*>(OpenPage(CCfgTransmissionIO::kPageId));
  ASSERT_NE(io, nullptr);
  QComboBox* type = io->IoRows()[kItemSpeedo].type;
  const int minus = type->findData(IO_STYLE_PWM_MINUS);
  type->setCurrentIndex(minus);
  emit type->activated(minus);
  EXPECT_EQ(Item(trans, kItemSpeedo).Style(), IO_STYLE_PWM_MINUS);

  // The folder's link goes online.
  link.open = true;
  link.online = true;

  // Line pressure, online: a typed cell goes to the ECU; Undo restores the
  // bytes and sends them again.
  auto* line = dynamic_cast<CCfgTransmissionLinePressure*>(OpenPage(CCfgTransmissionLinePressure::kPageId));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Transmission Line Pressure");
  const float old = trans.F32(LineLoad(0) + 8);
  CGridCtrl3D* row = line->Editor().Row();
  row->ClearSelection();
  row->FinishCellEdit(0, 2, "42");
  EXPECT_EQ(trans.F32(LineLoad(0) + 8), 42.0f);
  EXPECT_EQ(link.queued, (std::vector<Request>{Send(kLineLoadRange)}));
  line->UndoLast(900);
  EXPECT_EQ(trans.F32(LineLoad(0) + 8), old);
  EXPECT_EQ(link.queued, (std::vector<Request>{Send(kLineLoadRange), Send(kLineLoadRange)}));
  Picture("transmission_line_pressure_program.png");
}


TEST_F(TransmissionProgram, CurvePagesStoreTypedCellsQueueTheirViewAndUndo) {
  ASSERT_NO_FATAL_FAILURE(OpenFolder(false));
  link.open = true;
  link.online = true;
  struct Case {
    int pageId;
    const char* title;
    int viewId;  // 0: the view the page opens in
    int gridId;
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
    CConfigDlg* page = OpenPage(c.pageId);
    ASSERT_NE(page, nullptr) << c.pageId;
    EXPECT_EQ(view->GetPageTitle(), c.title);
    if (c.viewId) page->SendCommand(c.viewId);
    link.queued.clear();
    auto* row = orv::FindControl<CGridCtrl3D>(page, c.gridId);
    ASSERT_NE(row, nullptr) << c.pageId;
    const float old = trans.F32(c.field);
    row->ClearSelection();
    row->FinishCellEdit(0, 2, "7");
    EXPECT_EQ(trans.F32(c.field), 7.0f) << c.title;
    EXPECT_EQ(link.queued, (std::vector<Request>{Send(c.range)})) << c.title;
    page->UndoLast(c.gridId);
    EXPECT_EQ(trans.F32(c.field), old) << c.title;
    EXPECT_EQ(link.queued, (std::vector<Request>{Send(c.range), Send(c.range)})) << c.title;
    Picture(c.picture);
  }
}

}  // namespace

}  // namespace transmission_program_test_unit
