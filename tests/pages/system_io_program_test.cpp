// The Inputs/Outputs pages in the running program: the pane's three buttons
// open the lists and the switched outputs, "Configure" opens an output's
// settings, edits reach the images, undo restores the PWM table, and
// pictures of every page and view are written for a look by eye.

#include <QComboBox>
#include <QCoreApplication>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "page_fixture.h"
#include "pages/system_io/cfgioio.h"
#include "pages/system_io/cfgoutputconfig.h"
#include "pages/system_io/iolist.h"
#include "platform/qt/controlid.h"

namespace system_io_program_test_unit {

namespace {

// Runs the program with one prepared folder and drives its Inputs/Outputs pages in a single test.
// OpenFolder starts the shell, fills a new document and leaves it in doc and its maximized frame
// in folder, so it has to run before Page, Control or the checks use them. Page asks the view pane
// again at each call, because a click can replace the page on show. Edits go in through the
// controls and are read back from the document's image bytes.
class SystemIoProgram : public shelltest::Shell {
 protected:
  void Save(const char* name) {
    Pump();
    pagetest::PageTest::Screenshot(*frame, name);
  }
  CConfigDlg* Page() { return folder->GetConfigViewPane()->GetPage(); }
  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(Page(), id);
  }

  // A folder with the Inputs/Outputs ICF: a few named inputs and outputs,
  // output 23 a PWM output, and an input asking for the warning output.
  void OpenFolder() {
    Start();
    frame->showNormal();
    frame->setGeometry(0, 0, 1500, 1060);
    doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    ASSERT_NE(doc, nullptr);
    for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor,
                      IcfType::InputsOutputs})
      doc->Global().SetPresent(t, true);
    // The names and the styles below are matched by index, so the two arrays must keep the same
    // length and order.
    const char* inputs[] = {"Trans Brake", "Line Lock", "Oil Press", "Fuel Temp", "Nitrous Arm"};
    const std::int32_t inputStyles[] = {IO_STYLE_PLUS12V, IO_STYLE_GROUND, IO_STYLE_5VOLT, IO_STYLE_THERMISTOR,
                                        IO_STYLE_PLUS12V};
    for (int n = 0; n < 5; ++n) {
      InputRecord in = doc->Input(n);
      in.SetName(inputs[n]);
      in.SetEnable(1);
      in.SetStyle(inputStyles[n]);
      in.SetSensorPreset(n == 2 ? 1014 : 2001);
      doc->ApplySensorPreset(in);
    }
    doc->Input(0).SetSwitchedWarning(1);
    doc->Input(0).SetPinWord(0);
    doc->IoMgr().RemapAllIo(true);
    // The item at offset 4988 of the System image is the one whose style the end of the test reads
    // after a pick in the warning type combo box.
    IoItemAt(doc->Image(IcfType::System), 4988).SetEnable(1);
    const char* outputs[] = {"Fan 1", "Fan 2", "Shift Light"};
    for (int n = 0; n < 3; ++n) {
      OutputRecord out = doc->Output(n);
      out.SetName(outputs[n]);
      out.SetEnable(1);
      out.SetStyle(IO_STYLE_GROUND);
    }
    // Output takes an index from 0, so 22 is output 23 in the page titles.
    OutputRecord pwm = doc->Output(22);
    pwm.SetName("Boost Solenoid");
    pwm.SetEnable(1);
    pwm.SetStyle(IO_STYLE_PWM_PLUS);
    doc->InitPwmAxes(pwm);
    pwm.SetPwmUnit(1);
    // Cell (y, x) holds 5x + 2y, from 0 at (0, 0) to 105 at (15, 15), so neighbouring cells differ
    // along both axes.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) pwm.SetPwmCell(y, x, 5.0f * x + 2.0f * y);
    pwm.SetSwitchedTriggerCount(2);
    pwm.SetSwitchedTrigger(0, source_id::kInputFirst);
    pwm.SetSwitchedTrigger(1, source_id::kInputFirst + 4);
    pwm.SetSwitchedState(1, 1);
    pwm.SetSensorTriggerCount(2);
    pwm.SetSensorTrigger(0, 214);
    pwm.SetSensorOn(0, 80.0f);
    pwm.SetSensorSecondary(0, 1);
    pwm.SetSensorOff(0, 70.0f);
    pwm.SetSensorTrigger(1, source_id::kInputFirst + 2);
    pwm.SetSensorDirection(1, 1);
    pwm.SetSensorOn(1, 20.0f);
    pwm.SetLinkedOutputCount(1);
    pwm.SetLinkedOutput(0, source_id::kOutputFirst);
    pwm.SetLinkedState(0, 1);
    // The setup above edits the document directly; clearing the flag lets the folder start
    // unmodified.
    doc->SetModifiedFlag(false);
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    ASSERT_FALSE(frames.empty());
    folder = dynamic_cast<CConfigFrame*>(frames.front());
    ASSERT_NE(folder, nullptr);
    folder->showMaximized();
  }

  CConfigDoc* doc = nullptr;
  CConfigFrame* folder = nullptr;
};

TEST_F(SystemIoProgram, PaneButtonsConfigureAndEditsReachTheFolder) {
  OpenFolder();
  ASSERT_TRUE(frame->ExecuteCommand(32799));  // the Inputs/Outputs pane
  auto* nav = dynamic_cast<CNavView*>(folder->GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  CNavDialog* pane = nav->FindNavPane(nav::IDD_NAV_IO);
  ASSERT_NE(pane, nullptr);

  // The three buttons.
  struct Case {
    int id;
    const char* title;
    const char* shot;
  };
  // Each button's id is also the id of the page it opens, so one number serves for the click and
  // for the page check.
  for (const Case& c : {Case{1040, "Inputs", "io_inputs.png"}, Case{1041, "Outputs", "io_outputs.png"},
                        Case{1042, "I/O Inputs/Outputs", "io_switched_outputs.png"}}) {
    ASSERT_NE(pane->Button(c.id), nullptr) << c.id;
    pane->Button(c.id)->click();
    Pump();
    ASSERT_NE(Page(), nullptr) << c.id;
    EXPECT_EQ(folder->GetConfigViewPane()->GetPageId(), c.id);
    EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), c.title);
    Save(c.shot);
  }

  // "Configure" in row 3 of "Outputs 21-40" opens output 23's settings.
  pane->Button(1041)->click();
  Pump();
  Page()->SendCommand(3304);
  // Rows count from 0 here: 21 + 2 = 23, the output whose settings must open.
  Control<CGDIPButton>(CCfgIoList::kConfigureFirst + 2)->click();
  Pump();
  auto* config = dynamic_cast<CCfgOutputConfig*>(Page());
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(folder->GetConfigViewPane()->GetPageTitle(), "Output #23 Settings");
  EXPECT_EQ(config->GetOutputIndex(), 22);
  Save("io_output_config_triggers.png");
  config->SendCommand(CCfgOutputConfig::kLinkedView);
  Save("io_output_config_linked.png");
  config->SendCommand(CCfgOutputConfig::kPwmView);
  Save("io_output_config_pwm.png");

  // A fill on the PWM table, then Undo: the table as before, the folder modified.
  const orv::cfg::ImageView io = static_cast<const CConfigDoc*>(doc)->Image(IcfType::InputsOutputs);
  // The table is 16 x 16 floats of 4 bytes, 1024 bytes in the output's record. The vector is a
  // copy taken before the edit, while io looks at the live bytes, so the comparisons below see the
  // fill and the undo without fetching the image again.
  const std::size_t at = OutputRecordOffset(22) + output_record::kPwmTable;
  const std::vector<std::uint8_t> table(io.data() + at, io.data() + at + 1024);
  CGridCtrl3D& grid = *config->TableGrid();
  grid.MoveFocus(1, 1);
  grid.SetSelectionRange(1, 1, 4, 6);
  grid.OffsetSelection("+10");
  EXPECT_NE(std::vector<std::uint8_t>(io.data() + at, io.data() + at + 1024), table);
  // Cleared between the fill and the undo, so that the check below proves the undo itself marks
  // the folder modified.
  doc->SetModifiedFlag(false);
  grid.UndoCommand();
  EXPECT_EQ(std::vector<std::uint8_t>(io.data() + at, io.data() + at + 1024), table);
  EXPECT_TRUE(doc->IsModified());

  // The switched outputs: a type change lands in the System image.
  pane->Button(1042)->click();
  Pump();
  auto* type = Control<QComboBox>(CCfgIOIO::kWarningTypeId);
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->isEnabled());
  const int plus = type->findData(IO_STYLE_PLUS12V);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the pick is completed
  // by emitting the signal by hand.
  type->setCurrentIndex(plus);
  emit type->activated(plus);
  EXPECT_EQ(IoItemAt(static_cast<const CConfigDoc*>(doc)->Image(IcfType::System), 4988).Style(), IO_STYLE_PLUS12V);
}

}  // namespace

}  // namespace system_io_program_test_unit
