// The Transmission pages in the running program: the Transmission pane's
// buttons open them, edits change the image bytes at their fields, the line
// pressure page queues its range while online and Undo restores the bytes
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

namespace {

using namespace transmission_icf;
using Request = orvtest::RecordingLink::Request;

class TransmissionProgram : public shelltest::Shell {};

TEST_F(TransmissionProgram, PaneButtonsOpenThePagesAndEditsReachTheImageAndTheEcu) {
  Start();
  frame->showNormal();
  frame->setGeometry(0, 0, 1500, 1060);
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
  ASSERT_NE(doc, nullptr);
  for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor,
                    IcfType::Transmission})
    doc->Global().SetPresent(t, true);
  orv::cfg::ImageRef trans = doc->Image(IcfType::Transmission);
  // The preset of type 0 is already there: opening the setup writes nothing.
  for (int g = 0; g < kPresetGears; ++g) trans.SetF32(GearRatio(g), kRatioPresets[0][g]);
  orvtest::RecordingLink link;
  IEcuLink& previous = doc->Link();
  doc->SetLink(link);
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
  const auto open = [&](int pageId) -> CConfigDlg* {
    view->ShowPage(cfgpage::kNoPage);
    Pump();
    if (!pane->Button(pageId) || !pane->Button(pageId)->isEnabled()) return nullptr;
    pane->Button(pageId)->click();
    Pump();
    link.queued.clear();
    return view->GetPage();
  };
  const auto send = [&](ImageRange r) {
    return Request{IcfKind(IcfType::Transmission).send, 0, r.offset, r.length, doc};
  };

  // Transmission Setup, offline: the maximum speed.
  auto* setup = dynamic_cast<CCfgTransmission*>(open(CCfgTransmission::kPageId));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Transmission Setup");
  EXPECT_FALSE(doc->IsModified());
  orv::FindControl<CNumericEdit>(setup, CCfgTransmission::kMaxSpeedId)->SetValue(180.5, true);
  EXPECT_EQ(trans.U32(kMaxSpeed), 181u);
  EXPECT_TRUE(doc->IsModified());
  setup->TransferPage(0);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kSetupRange), send(kIoRange)}));
  Pump();
  ASSERT_TRUE(folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/transmission_setup_program.png")));

  // Transmission Inputs/Outputs, offline: the speedometer output's type.
  auto* io = dynamic_cast<CCfgTransmissionIO*>(open(CCfgTransmissionIO::kPageId));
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
  auto* line = dynamic_cast<CCfgTransmissionLinePressure*>(open(CCfgTransmissionLinePressure::kPageId));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(view->GetPageTitle(), "Transmission Line Pressure");
  const float old = trans.F32(LineLoad(0) + 8);
  CGridCtrl3D* row = line->Editor().Row();
  row->ClearSelection();
  row->FinishCellEdit(0, 2, "42");
  EXPECT_EQ(trans.F32(LineLoad(0) + 8), 42.0f);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kLineLoadRange)}));
  line->UndoLast(900);
  EXPECT_EQ(trans.F32(LineLoad(0) + 8), old);
  EXPECT_EQ(link.queued, (std::vector<Request>{send(kLineLoadRange), send(kLineLoadRange)}));
  Pump();
  ASSERT_TRUE(folder->grab().save(QStringLiteral(PAGES_SCREENSHOT_DIR "/transmission_line_pressure_program.png")));
  view->ShowPage(cfgpage::kNoPage);
  doc->SetLink(previous);
}

}  // namespace
