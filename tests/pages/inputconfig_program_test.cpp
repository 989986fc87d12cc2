// An input's settings page in the running program: "Configure" on the
// Inputs list opens it, an edit of the calibration reaches the folder and
// Undo restores it; with the link open, "Send Page to ECU" carries the
// edited input to the simulated ECU.

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/numeric_edit.h"
#include "page_fixture.h"
#include "pages/system_io/cfginputconfig.h"
#include "pages/system_io/iolist.h"
#include "platform/qt/controlid.h"
#include "sync/sync_fixture.h"

namespace inputconfig_program_test_unit {

namespace {

// Input 1: an enabled "Custom 3bar" 5 V sensor with a rising calibration.
void SetUpInput(CConfigDoc& doc) {
  doc.Global().SetPresent(IcfType::InputsOutputs, true);
  // The record is a handle onto the document's own image: what the setters write here is what a
  // later doc.Input(0) reads, with no step to store it back.
  InputRecord in = doc.Input(0);
  in.SetSourceId(source_id::kInputFirst);
  in.SetName("Boost Press");
  in.SetEnable(1);
  in.SetStyle(IO_STYLE_5VOLT);
  in.SetSensorPreset(1009);
  // Applied before the table is filled, so the calibration set below stands whatever the preset
  // writes to the record.
  doc.ApplySensorPreset(in);
  // Row 0 rises from 0.25 to 4.75 and row 1 from 0 to 300, so point 4 starts as the pair 1.45 and
  // 80.
  for (int i = 0; i < 16; ++i) {
    in.SetTablePoint(0, i, 0.25f + 0.3f * i);
    in.SetTablePoint(1, i, 20.0f * i);
  }
}

// Copies the 16 floats of table row 1 as 64 raw bytes. Comparing bytes makes Undo restore the
// exact stored values, and the copy is needed because the image changes under the pointer.
std::vector<std::uint8_t> ValueRow(const CConfigDoc& doc) {
  const std::uint8_t* b = doc.Input(0).Bytes().data() + input_record::kTableRow1;
  return std::vector<std::uint8_t>(b, b + 64);
}

class InputConfigProgram : public shelltest::Shell {};

TEST_F(InputConfigProgram, ConfigureOpensTheSettingsAndUndoRestoresTheCalibration) {
  Start();
  frame->showNormal();
  frame->setGeometry(0, 0, 1500, 1060);
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
  ASSERT_NE(doc, nullptr);
  for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor})
    doc->Global().SetPresent(t, true);
  SetUpInput(*doc);
  // The setup is not to count as an edit: with the flag cleared here, the check after the page
  // opens shows that opening it modifies nothing.
  doc->SetModifiedFlag(false);
  auto frames = app.ConfigTemplate()->GetFrames(doc);
  ASSERT_FALSE(frames.empty());
  auto* folder = dynamic_cast<CConfigFrame*>(frames.front());
  ASSERT_NE(folder, nullptr);
  folder->showMaximized();

  // The steps follow the user's path, and each supplies what the next one looks up: the command
  // leads to the navigation pane, its button to the Inputs list, and the list to "Configure".
  ASSERT_TRUE(frame->ExecuteCommand(CCfgIoList::kIoIcfCommand));
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_IO);
  ASSERT_NE(pane, nullptr);
  pane->Button(CCfgInput::kPageId)->click();
  Pump();
  CConfigView& view = *folder->GetConfigViewPane();
  // The first id without an offset is row 0 of the list, which is input 1. Its button is enabled
  // because the input is enabled and has the 5 V style.
  auto* configure = orv::FindControl<CGDIPButton>(view.GetPage(), CCfgIoList::kConfigureFirst);
  ASSERT_NE(configure, nullptr);
  ASSERT_TRUE(configure->isEnabled());
  configure->click();
  Pump();
  // The page is fetched again because the click replaced the list with the settings page; the
  // list's button is not used past this point.
  auto* page = dynamic_cast<CCfgInputConfig*>(view.GetPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageId(), 3100);
  EXPECT_EQ(view.GetPageTitle(), "Input #1 Settings");
  EXPECT_FALSE(doc->IsModified());
  pagetest::PageTest::Screenshot(*frame, "io_input_config_program.png");

  // A typed value lands in the image; Undo restores the row and marks the folder.
  const std::vector<std::uint8_t> before = ValueRow(*doc);
  page->ValueGrid()->ClearSelection();
  // Cell 4 of the value grid is point 4 of table row 1, which held 80, so 123 is a real change.
  page->ValueGrid()->FinishCellEdit(0, 4, "123");
  EXPECT_FLOAT_EQ(doc->Input(0).TablePoint(1, 4), 123.0f);
  EXPECT_TRUE(doc->IsModified());
  // Cleared between the edit and Undo, so the last check shows that Undo itself marks the folder.
  doc->SetModifiedFlag(false);
  page->ValueGrid()->UndoCommand();
  EXPECT_EQ(ValueRow(*doc), before);
  EXPECT_TRUE(doc->IsModified());
}

class InputConfigSim : public synctest::SyncSim {};

TEST_F(InputConfigSim, SendPageCarriesTheEditedInputToTheEcu) {
  SetUpInput(doc);
  // Copied after the setup, so the ECU starts with the same input and a later difference comes
  // from the edits alone.
  CopyFolderToEcu();
  CConfigView view;
  doc.AddView(&view);
  view.ShowPage(CCfgInputConfig::kFirstPageId);
  auto* page = dynamic_cast<CCfgInputConfig*>(view.GetPage());
  ASSERT_NE(page, nullptr);
  // Drops the commands recorded so far, so the count at the end covers only the edits and the
  // send.
  sim.Model().ClearTranscript();

  page->RawGrid()->ClearSelection();
  page->RawGrid()->FinishCellEdit(0, 2, "1.0");
  orv::FindControl<CNumericEdit>(page, CCfgInputConfig::kLimitEditIds[5])->SetValue(200, true);
  ASSERT_TRUE(Idle());
  // The link has gone idle and the pages still differ. Without this check the equality after the
  // send would prove nothing.
  EXPECT_NE(sim.Model().Page(synctest::SimPage(IcfType::InputsOutputs)), FolderPage(IcfType::InputsOutputs));
  view.OnSendPage();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(sim.Model().Page(synctest::SimPage(IcfType::InputsOutputs)), FolderPage(IcfType::InputsOutputs));
  EXPECT_FLOAT_EQ(doc.Input(0).NormalMax(), 200.0f);
  const synctest::Cmds c = sim.Model().Commands();
  // Both edits travel with a single command of this code, not one each.
  EXPECT_EQ(std::count(c.begin(), c.end(), 0x30014u), 1);
  EXPECT_TRUE(prompts.Messages().empty());
  // The view is a local while the document belongs to the fixture, so the page is closed and the
  // view taken off the document before it goes out of scope; otherwise the document would keep a
  // pointer to a dead view.
  view.ShowPage(cfgpage::kNoPage);
  doc.RemoveView(&view);
}

}  // namespace

}  // namespace inputconfig_program_test_unit
