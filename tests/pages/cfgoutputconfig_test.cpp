// The output settings page: the three views and their visibility rules,
// the source lists, sensor rows, PWM setup, the three grids and their undo,
// and what reaches the image and the ECU.

#include <cmath>
#include <cstring>

#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlorvx.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgoutputconfig.h"
#include "system_io_fixture.h"

namespace cfgoutputconfig_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using P = CCfgOutputConfig;

// Each test starts from a document with one known PWM output, opens the page on it, drives the
// controls by id and then checks three things: the bytes in the output record, the requests queued
// for the ECU and the messages that reached another page. The record objects are views on the
// document: one taken before an edit shows the edited value afterwards, so a test can hold on to
// it. Image changes that a page must see when it opens have to be made before OpenPage; later ones
// need a notification.
class OutputConfig : public pagetest::IoPageTest {
 protected:
  OutputConfig() {
    // A MAP sensor of 0..300 kPa; input 1 a 5 V sensor of 0..150 psi, input
    // 2 a switch, input 3 a disabled switch; output 5 a PWM output.
    orv::cfg::ImageRef sensor = doc.Image(IcfType::Sensor);
    // Sixteen points 20 kPa apart end at 20 * 15 = 300, which becomes the top of the Y axis in the
    // PWM tests.
    for (int k = 0; k < 16; ++k) sensor.SetF32(sensor_icf::kMapFirst + 4 * k, 20.0f * k);
    InputRecord oil = doc.Input(0);
    oil.SetName("Oil Press");
    oil.SetEnable(1);
    oil.SetStyle(IO_STYLE_5VOLT);
    oil.SetSensorMin(0.0f);
    oil.SetSensorMax(150.0f);
    oil.SetUnits("psi");
    oil.SetFormat("%.1f");
    InputRecord sw = doc.Input(1);
    sw.SetName("Button");
    sw.SetEnable(1);
    sw.SetStyle(IO_STYLE_PLUS12V);
    // This input has an accepted switch style but is not enabled here, so the enable flag alone
    // has to keep it out of the switched list.
    doc.Input(2).SetName("Off Switch");
    doc.Input(2).SetStyle(IO_STYLE_GROUND);
    OutputRecord out = Out();
    out.SetName("Boost Solenoid");
    out.SetEnable(1);
    out.SetStyle(IO_STYLE_PWM_PLUS);
    doc.InitPwmAxes(out);
    // Each cell encodes its own position: row 13, column 2 holds 10 + 13 + 0.02 = 23.02. A swapped
    // row and column or a neighbouring cell therefore shows up in a comparison.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) out.SetPwmCell(y, x, 10.0f + y + x / 100.0f);
    doc.Output(6).SetName("Fan Relay");
    doc.Output(6).SetEnable(1);
  }
  // Zero-based, while the page title counts from one: index 5 reads "Output #6". The page id is
  // the first page id plus this index.
  static constexpr int kOutput = 5;
  OutputRecord Out() { return doc.Output(kOutput); }
  P* OpenPage(int output = kOutput) { return page = Open<P>(P::kFirstPageId + output); }
  QComboBox* Combo(int id) { return Control<QComboBox>(id); }
  CNumericEdit* Edit(int id) { return Control<CNumericEdit>(id); }
  // isHidden() tells the control's own state, not that of its parents, so a control inside a
  // hidden frame may still count as shown; the tests check the frames separately. An id that finds
  // no control also gives false, so EXPECT_FALSE(Shown(id)) does not prove that the control
  // exists.
  bool Shown(int id) {
    QWidget* w = Control<QWidget>(id);
    return w && !w->isHidden();
  }
  // Copies from the start of the table to the end of the record, so a comparison covers the axes
  // stored behind the table as well as the cells. The copy stays as it was when the record changes
  // later.
  Bytes PwmBytes() {
    const std::uint8_t* b = Out().Bytes().data();
    return Bytes(b + output_record::kPwmTable, b + output_record::kSize);
  }

  P* page = nullptr;
};

TEST_F(OutputConfig, OpensOnInputTriggersWithItsTitleAndLists) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Output #6 Settings");
  EXPECT_EQ(page->GetOutputIndex(), kOutput);
  EXPECT_EQ(page->m_nViewId, P::kTriggersView);
  EXPECT_EQ(Control<CGDIPGlowLabel>(P::kNameId)->GetText(), "Boost Solenoid");
  EXPECT_TRUE(Shown(P::kPwmView));
  // Switched: enabled +12V / GROUND inputs only.
  const std::vector<std::string> switched = Items(Combo(P::kSwitchedSourceFirst));
  EXPECT_NE(std::find(switched.begin(), switched.end(), "Button"), switched.end());
  EXPECT_EQ(std::find(switched.begin(), switched.end(), "Off Switch"), switched.end());
  EXPECT_EQ(std::find(switched.begin(), switched.end(), "Oil Press"), switched.end());
  // Sensors: the 5 V input and the PWM output, then TPS .. Time.
  const std::vector<std::string> sensors = Items(Combo(P::kSensorSourceFirst));
  ASSERT_GE(sensors.size(), 2u);
  EXPECT_NE(std::find(sensors.begin(), sensors.end(), "Oil Press"), sensors.end());
  EXPECT_NE(std::find(sensors.begin(), sensors.end(), "Boost Solenoid"), sensors.end());
  EXPECT_EQ(Items(Combo(P::kXSourceId)), sensors);
  // Linked: the enabled outputs, itself included.
  const std::vector<std::string> linked = Items(Combo(P::kLinkedSourceFirst));
  EXPECT_NE(std::find(linked.begin(), linked.end(), "Fan Relay"), linked.end());
  EXPECT_NE(std::find(linked.begin(), linked.end(), "Boost Solenoid"), linked.end());
  // Loading fills and selects in many controls. None of that may count as an edit, or merely
  // looking at a page would mark the document changed and send data.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(OutputConfig, BuiltInSourcesFollowTheOxygenSensorsAndTheTransmission) {
  doc.Image(IcfType::System).SetI32(system_icf::kO2SensorCount, 1);
  OpenPage();
  auto has = [&](const char* name) {
    // The items are read from the combo again on each call, so the same lambda serves before and
    // after the reload.
    const std::vector<std::string> items = Items(Combo(P::kSensorSourceFirst + 2));
    return std::find(items.begin(), items.end(), name) != items.end();
  };
  EXPECT_TRUE(has("Left AFR"));
  EXPECT_FALSE(has("Right AFR"));
  EXPECT_FALSE(has("Average AFR"));
  EXPECT_TRUE(has("Time"));
  EXPECT_FALSE(has("Line Temp"));
  EXPECT_EQ(Combo(P::kYSourceId)->findData(221), -1);
  doc.Image(IcfType::System).SetI32(system_icf::kO2SensorCount, 2);
  doc.Global().SetPresent(IcfType::Transmission, true);
  // Both image changes are made first and one retrieve message then covers them: the page rebuilds
  // its source lists in answer to it.
  Notify(static_cast<int>(IcfKind(IcfType::InputsOutputs).retrieve));
  EXPECT_TRUE(has("Right AFR"));
  EXPECT_TRUE(has("Average AFR"));
  EXPECT_TRUE(has("Line Temp"));
  EXPECT_GE(Combo(P::kYSourceId)->findData(222), 0);
}

TEST_F(OutputConfig, CountsShowTheirRowsAndTheCombinationFromTwo) {
  OpenPage();
  struct Case {
    int count;
    int rows;
    bool combination;
  };
  // With one trigger there is nothing to combine, so the combination and its sentence appear from
  // a count of two, while the rows follow the count exactly.
  for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, true}, Case{5, 5, true}}) {
    PickIndex(Combo(P::kSwitchedCountId), c.count);
    EXPECT_EQ(Out().SwitchedTriggerCount(), c.count);
    EXPECT_EQ(Shown(P::kSwitchedCombinationId), c.combination) << c.count;
    EXPECT_EQ(Shown(P::kSwitchedSentenceId), c.combination) << c.count;
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(Shown(P::kSwitchedSourceFirst + k), k < c.rows) << c.count << " row " << k;
      EXPECT_EQ(Shown(P::kSwitchedStateFirst + k), k < c.rows) << c.count << " row " << k;
      EXPECT_EQ(Shown(1913 + k), k < c.rows);
    }
  }
  // One message for each of the four counts picked in the loop, the pick of 0 included. Its number
  // is the id of the view in which the edit was made, which is why the linked edit below is
  // counted under another id.
  EXPECT_EQ(other.Count(P::kTriggersView), 4);
  // The linked group belongs to its own view.
  EXPECT_FALSE(Shown(P::kLinkedFrameId));
  page->SendCommand(P::kLinkedView);
  EXPECT_TRUE(Shown(P::kLinkedFrameId));
  EXPECT_FALSE(Shown(P::kSwitchedFrameId));
  EXPECT_FALSE(Shown(P::kSensorFrameId));
  PickIndex(Combo(P::kLinkedCountId), 3);
  EXPECT_TRUE(Shown(P::kLinkedSourceFirst + 2));
  EXPECT_FALSE(Shown(P::kLinkedSourceFirst + 3));
  EXPECT_EQ(other.Count(P::kLinkedView), 1);
}

// Five rows are the most the page can show, but the record may hold more. The limit applies to the
// display: the stored 8 has to survive opening, since writing back 5 would change the calibration
// without an edit.
TEST_F(OutputConfig, AStoredCountOfEightShowsFiveRowsAndWritesNothing) {
  Out().Bytes().SetI32(output_record::kSensorCount, 8);
  Out().Bytes().SetI32(output_record::kSwitchedSetting, 7);
  Out().SetSwitchedState(1, 4);
  OpenPage();
  EXPECT_EQ(Combo(P::kSensorCountId)->currentIndex(), 5);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Shown(P::kSensorSourceFirst + k)) << k;
  // Indexes outside their lists select nothing.
  EXPECT_EQ(Combo(P::kSwitchedCombinationId)->currentIndex(), -1);
  EXPECT_EQ(Combo(P::kSwitchedStateFirst + 1)->currentIndex(), -1);
  EXPECT_EQ(Out().Bytes().I32(output_record::kSensorCount), 8);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(OutputConfig, ModeTextFollowsDirectionAndPoints) {
  struct Case {
    int direction;
    float on, off;
    const char* mode;
  };
  // Direction 0 gives hysteresis only when the on point is greater than the off point; direction 1
  // gives it in the other cases. Equal points count as not greater, so 80/80 is a range for
  // direction 0 and hysteresis for direction 1.
  const Case cases[] = {
      {0, 80, 70, "Hysteresis Mode"}, {0, 80, 90, "Range Mode"}, {0, 80, 80, "Range Mode"},
      {1, 80, 70, "Range Mode"},      {1, 80, 90, "Hysteresis Mode"}, {1, 80, 80, "Hysteresis Mode"},
  };
  for (const Case& c : cases) EXPECT_STREQ(P::ModeText(c.direction, c.on, c.off), c.mode);

  // On the page: TPS as source, "Above", 80 then 70 / 90 typed.
  OutputRecord out = Out();
  out.SetSensorTriggerCount(1);
  out.SetSensorTrigger(0, 214);
  // The off point, the mode text and the "and deactivate" control depend on this flag, so it has
  // to be set before the page opens for the row to show them.
  out.SetSensorSecondary(0, 1);
  OpenPage();
  EXPECT_TRUE(Shown(P::kSensorOffFirst));
  EXPECT_TRUE(Shown(P::kSensorModeFirst));
  Edit(P::kSensorOnFirst)->SetValue(80.0, true);
  Edit(P::kSensorOffFirst)->SetValue(70.0, true);
  EXPECT_FLOAT_EQ(out.SensorOn(0), 80.0f);
  EXPECT_FLOAT_EQ(out.SensorOff(0), 70.0f);
  EXPECT_EQ(Control<CGDIPLabel>(P::kSensorModeFirst)->GetText(), "Hysteresis Mode");
  Edit(P::kSensorOffFirst)->SetValue(90.0, true);
  EXPECT_EQ(Control<CGDIPLabel>(P::kSensorModeFirst)->GetText(), "Range Mode");
  // The points stay at 80 and 90; changing the direction alone must refresh the mode text.
  PickIndex(Combo(P::kSensorDirectionFirst), 1);
  EXPECT_EQ(out.SensorDirection(0), 1);
  EXPECT_EQ(Control<CGDIPLabel>(P::kSensorModeFirst)->GetText(), "Hysteresis Mode");
  // Secondary deactivation off hides its three controls.
  Control<CGDIPCheckbox>(P::kSensorSecondaryFirst)->click();
  EXPECT_EQ(out.SensorSecondary(0), 0);
  EXPECT_FALSE(Shown(P::kSensorOffFirst));
  EXPECT_FALSE(Shown(P::kSensorModeFirst));
  EXPECT_FALSE(Shown(P::kSensorAndDeactivateFirst));
}

TEST_F(OutputConfig, ANewSensorSourceReRangesTheRowAndShowsPointsOutsideItAsStored) {
  OutputRecord out = Out();
  out.SetSensorTriggerCount(1);
  out.SetSensorTrigger(0, 214);
  // Lies above the 0..100 range of the first source but inside the 0..150 of the second, so the
  // same stored number is tested once outside and once inside the limits.
  out.SetSensorOn(0, 140.0f);
  out.SetSensorOff(0, 20.0f);
  OpenPage();  // TPS 0..100: 140 is shown as stored, unasked
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_FLOAT_EQ(out.SensorOn(0), 140.0f);
  EXPECT_DOUBLE_EQ(Edit(P::kSensorOnFirst)->GetValue(), 140.0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Edit(P::kSensorOnFirst)->GetDisplayFormat(), "%.0f %%");
  // The oil pressure input: 0..150 psi, "%.1f".
  PickData(Combo(P::kSensorSourceFirst), source_id::kInputFirst);
  EXPECT_EQ(out.SensorTrigger(0), source_id::kInputFirst);
  EXPECT_DOUBLE_EQ(Edit(P::kSensorOnFirst)->GetMaximum(), 150.0);
  EXPECT_DOUBLE_EQ(Edit(P::kSensorOffFirst)->GetStep(), 0.1);
  EXPECT_EQ(Edit(P::kSensorOffFirst)->GetDisplayFormat(), "%.1f psi");
  EXPECT_FLOAT_EQ(out.SensorOn(0), 140.0f);
  EXPECT_TRUE(doc.IsModified());
  // A format from the image that is not one plain number reads "%.1f"; a
  // "%" of the unit is doubled.
  InputRecord odd = doc.Input(0);
  // In a printf-style call "%s" and "%n" expect pointers, and a number passed there would be
  // undefined behaviour. The text is therefore replaced before it is used as a format.
  odd.SetFormat("%s%n");
  odd.SetUnits("5%");
  Notify(static_cast<int>(IcfKind(IcfType::InputsOutputs).retrieve));
  EXPECT_EQ(Edit(P::kSensorOnFirst)->GetDisplayFormat(), "%.1f 5%%");
  EXPECT_EQ(Edit(P::kSensorOnFirst)->GetEditFormat(), "%.1f");
  // The doubled "%%" of the display format prints as one sign, so the user sees the unit as it was
  // entered.
  EXPECT_EQ(Edit(P::kSensorOnFirst)->DisplayText(), "140.0 5%");
}

TEST_F(OutputConfig, PwmTypeShowsFrequencyOrMultiplierAndDivider) {
  Out().SetPwmType(0);
  OpenPage();
  page->SendCommand(P::kPwmView);
  EXPECT_EQ(page->m_nViewId, P::kPwmView);
  EXPECT_FALSE(Shown(P::kSwitchedFrameId));
  EXPECT_TRUE(Shown(P::kPwmFrameId));
  EXPECT_TRUE(Shown(P::kMultiplierId));
  EXPECT_TRUE(Shown(P::kDividerId));
  EXPECT_FALSE(Shown(P::kFrequencyId));
  PickIndex(Combo(P::kPwmTypeId), 1);
  EXPECT_EQ(Out().PwmType(), 1);
  EXPECT_TRUE(Shown(P::kFrequencyId));
  EXPECT_FALSE(Shown(P::kDividerId));
  EXPECT_EQ(other.Count(P::kPwmView), 1);
  // Halves round away from zero.
  Edit(P::kDividerId)->SetValue(2.5, true);
  EXPECT_EQ(Out().PwmDivider(), 3);
  Edit(P::kFrequencyId)->SetValue(99.4, true);
  EXPECT_EQ(Out().PwmFrequency(), 99);
}

TEST_F(OutputConfig, DutyCycleClampsTheTableAndShowsOneDecimal) {
  Out().SetPwmUnit(0);
  Out().SetPwmCell(15, 0, 120.0f);
  Out().SetPwmCell(0, 1, -127.5f);
  // Eight bytes are two floats, so this is the cell in row 0, column 2. It sits beside a value
  // that is too low, and row 15 holds one that is too high.
  Out().Bytes().SetF32(output_record::kPwmTable + 8, std::nanf(""));
  OpenPage();
  page->SendCommand(P::kPwmView);
  // Unit 0 accepts 120 and shows two decimals. Table row 15 appears in grid row 0, because the
  // grid draws the highest row at the top.
  EXPECT_EQ(page->TableGrid()->GetCellText(0, 0), "120.00");
  EXPECT_FLOAT_EQ(page->TableGrid()->m_fClearValue, -128.0f);
  // Switching the unit narrows the range to -100..100 and rewrites the cells that lie outside it;
  // the value a cleared cell gets moves to the new lower bound as well.
  PickIndex(Combo(P::kUnitsId), 1);
  EXPECT_EQ(Out().PwmUnit(), 1);
  EXPECT_FLOAT_EQ(Out().PwmCell(15, 0), 100.0f);
  EXPECT_FLOAT_EQ(Out().PwmCell(0, 1), -100.0f);
  // NaN compares false with both limits, so plain less-than and greater-than tests would let it
  // through; it needs a case of its own.
  EXPECT_FLOAT_EQ(Out().PwmCell(0, 2), -100.0f);  // not a number: the lower bound
  EXPECT_EQ(page->TableGrid()->GetCellText(0, 0), "100.0");
  EXPECT_EQ(page->TableGrid()->GetCellText(15, 3), "10.0");
  EXPECT_FLOAT_EQ(page->TableGrid()->m_fClearValue, -100.0f);
  // Typed cells are clamped and read locale-free; "inf" and "nan" read 0.
  page->TableGrid()->FinishCellEdit(15, 4, "250");
  EXPECT_FLOAT_EQ(Out().PwmCell(0, 4), 100.0f);
  // Infinity is not clamped to 100 like the 250 above: text that gives no finite number counts as
  // 0.
  page->TableGrid()->FinishCellEdit(15, 5, "inf");
  EXPECT_FLOAT_EQ(Out().PwmCell(0, 5), 0.0f);
  page->TableGrid()->FinishCellEdit(15, 6, "-12.34");
  // The record keeps both decimals although the grid shows one, so the display format must not
  // feed back into the stored value.
  EXPECT_FLOAT_EQ(Out().PwmCell(0, 6), -12.34f);
  EXPECT_EQ(page->TableGrid()->GetCellText(15, 6), "-12.3");
}

TEST_F(OutputConfig, ANewAxisSourceRespacesItsAxisAndLeavesTheTable) {
  OpenPage();
  page->SendCommand(P::kPwmView);
  // This range stops where the X axis begins. The axis is meant to change here and the cells are
  // not, so PwmBytes() would be too wide.
  const Bytes table(Out().Bytes().data() + output_record::kPwmTable, Out().Bytes().data() + output_record::kPwmXAxis);
  PickData(Combo(P::kXSourceId), source_id::kInputFirst);  // oil pressure 0..150
  EXPECT_EQ(Out().PwmXSource(), source_id::kInputFirst);
  // The span of the new source is divided over 15 intervals: 150 / 15 = 10 for each breakpoint.
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(Out().PwmXAxis(k), 10.0f * k) << k;
  EXPECT_EQ(Bytes(Out().Bytes().data() + output_record::kPwmTable, Out().Bytes().data() + output_record::kPwmXAxis),
            table);
  EXPECT_EQ(page->XAxisGrid()->GetCellText(0, 15), "150.0");
  EXPECT_EQ(Control<CGDIPLabel>(P::kXTitleId)->GetText(), "Oil Press [psi]");
  EXPECT_EQ(Control<CGDIPLabel>(P::kYTitleId)->GetText(), "MAP [kPa]");
  // The highest Y point is at the top.
  EXPECT_EQ(page->YAxisGrid()->GetCellText(0, 0), "300");
  EXPECT_EQ(page->YAxisGrid()->GetCellText(15, 0), "0");
}

TEST_F(OutputConfig, AxisCellsAreClampedToTheirSourceAndKeepTheAxisInOrder) {
  OpenPage();
  page->SendCommand(P::kPwmView);
  // X is TPS 0..100 in steps of 6.67.
  page->XAxisGrid()->FinishCellEdit(0, 3, "500");
  EXPECT_FLOAT_EQ(Out().PwmXAxis(3), 100.0f);
  for (int k = 4; k < 16; ++k) EXPECT_FLOAT_EQ(Out().PwmXAxis(k), 100.0f) << k;
  EXPECT_EQ(page->XAxisGrid()->GetCellText(0, 3), "100");
  // Y is MAP: row 0 shows breakpoint 15.
  page->YAxisGrid()->FinishCellEdit(0, 0, "nan");
  EXPECT_FLOAT_EQ(Out().PwmYAxis(15), 0.0f);
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(Out().PwmYAxis(k)));
  // One message for each typed cell; moving the neighbouring breakpoints adds none.
  EXPECT_EQ(other.Count(P::kPwmView), 2);
}

TEST_F(OutputConfig, UndoAfterAFillRestoresTheTableAndBothAxes) {
  OpenPage();
  page->SendCommand(P::kPwmView);
  const Bytes before = PwmBytes();
  // Undo on an empty stack must neither write nor mark the document modified.
  page->UndoLast(900);  // empty: nothing
  EXPECT_EQ(PwmBytes(), before);
  EXPECT_FALSE(doc.IsModified());
  page->XAxisGrid()->FinishCellEdit(0, 0, "50");
  // Grid row 15 is Y breakpoint 0, since the Y grid runs from the highest point down. Raising it
  // to 200 also pushes up the breakpoints that were below 200.
  page->YAxisGrid()->FinishCellEdit(15, 0, "200");
  CGridCtrl3D& grid = *page->TableGrid();
  grid.MoveFocus(2, 2);
  grid.SetSelectionRange(2, 2, 5, 5);
  // The leading "=" sets the selected cells to 7 instead of adding to them. Grid row 2 is table
  // row 15 - 2 = 13.
  grid.OffsetSelection("=7");
  EXPECT_FLOAT_EQ(Out().PwmCell(13, 2), 7.0f);
  // The three grids share stack 0, with one entry for each operation however many cells it
  // touched.
  EXPECT_EQ(page->UndoCount(0), 3u);
  // Snapshots use the 31-wide layout of the table pages: Y axis, X axis,
  // then row y at 248 + 124 y; nothing else.
  const UndoSnapshot* snap = page->NewestUndoSnapshot(0);
  ASSERT_NE(snap, nullptr);
  auto word = [&](std::size_t at) {
    float v;
    std::memcpy(&v, snap->Bytes() + at, 4);
    return v;
  };
  EXPECT_FLOAT_EQ(word(0), 200.0f);   // Y breakpoint 0 as typed
  EXPECT_FLOAT_EQ(word(124), 50.0f);  // X breakpoint 0 as typed
  // A row is 31 floats, or 124 bytes, wide. Row 13, column 2 is at 248 + 1612 + 8 = 1868 and holds
  // 23.02.
  EXPECT_FLOAT_EQ(word(248 + 124 * 13 + 8), 10.0f + 13 + 0.02f);
  // Byte 64 is the seventeenth float, the first one behind the 16 breakpoints used here. It has to
  // be zero, as does the first unused column of row 15 below.
  EXPECT_EQ(word(64), 0.0f);
  EXPECT_EQ(word(248 + 124 * 15 + 64), 0.0f);
  page->UndoLast(900);
  EXPECT_FLOAT_EQ(Out().PwmCell(13, 2), 10.0f + 13 + 0.02f);
  // Because the stack is shared, the id of any of the three grids takes back the newest operation.
  // The order is fill, Y axis, X axis, whichever grid asks.
  page->UndoLast(901);
  page->UndoLast(902);
  EXPECT_EQ(PwmBytes(), before);
  EXPECT_EQ(page->YAxisGrid()->GetCellText(15, 0), "0");
  // Three edits and three undos make six messages; the undo on the empty stack at the start sent
  // none.
  EXPECT_EQ(other.Count(P::kPwmView), 6);
  // Switching views keeps the stack.
  page->XAxisGrid()->FinishCellEdit(0, 0, "50");
  page->SendCommand(P::kTriggersView);
  page->SendCommand(P::kPwmView);
  EXPECT_EQ(page->UndoCount(0), 1u);
}

TEST_F(OutputConfig, AnOutputThatIsNotPwmHasNoPwmView) {
  Out().SetStyle(IO_STYLE_GROUND);
  // Taken before the page opens, so the last check also covers anything that loading might write
  // into the PWM part of an output that does not use it.
  const Bytes before = PwmBytes();
  OpenPage();
  EXPECT_FALSE(Shown(P::kPwmView));
  page->SendCommand(P::kPwmView);
  EXPECT_EQ(page->m_nViewId, P::kTriggersView);
  EXPECT_FALSE(Shown(P::kPwmFrameId));
  EXPECT_EQ(PwmBytes(), before);
}

TEST_F(OutputConfig, OnlineEditsQueueTheRecordAndOnlyRetrievesReload) {
  SetOnline(true);
  OpenPage(61);
  EXPECT_EQ(view.GetPageTitle(), "Output #62 Settings");
  PickIndex(Combo(P::kLinkedCountId), 2);
  // Records are 1452 bytes long and start at 21440, so index 61 begins at 21440 + 88572 = 110012.
  // Changing one count sends the whole record, in a single request.
  const std::uint32_t offset = 21440 + 1452 * 61;
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::InputsOutputs, offset, 1452)}));
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{0x30013, 0, offset, 1452, &doc}));
  // The pin-map hint is not for this page; a retrieve is.
  doc.Output(61).SetName("Renamed");
  // The return value tells whether the page handled the message. With 0 it must not reload, so the
  // new name in the image is not shown until the retrieve below returns 1.
  EXPECT_EQ(page->OnConfigNotify(cfgpage::kHintPinMap), 0);
  EXPECT_EQ(Control<CGDIPGlowLabel>(P::kNameId)->GetText(), "");
  EXPECT_EQ(page->OnConfigNotify(static_cast<int>(IcfKind(IcfType::InputsOutputs).retrieve)), 1);
  EXPECT_EQ(Control<CGDIPGlowLabel>(P::kNameId)->GetText(), "Renamed");
}

TEST_F(OutputConfig, HelpAnchors) {
  OpenPage();
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/io/io_output_config.htm";
  EXPECT_EQ(page->m_strHelpTopic, "tuning/io/io_output_config.htm");
  // Control ids are mapped to sections of one definitions page. An id without a section, such as
  // 1001 below, still gets that page, with a bare "#".
  EXPECT_EQ(page->DefinitionsTopicFor(1920), base + "#InputTriggersSwitchDefinition");
  EXPECT_EQ(page->DefinitionsTopicFor(2849), base + "#InputTriggersSensorDefinition");
  EXPECT_EQ(page->DefinitionsTopicFor(3052), base + "#LinkedOutputsDefinition");
  EXPECT_EQ(page->DefinitionsTopicFor(2363), base + "#PWMDiv");
  EXPECT_EQ(page->DefinitionsTopicFor(1001), base + "#");
}

}  // namespace

}  // namespace cfgoutputconfig_test_unit
