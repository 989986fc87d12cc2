// The System Basic I/O page: the fan on/off rule, pressures in psi over the
// MAP sensor, the I/O items switched with the page's words, the retard
// tables with their axes and undo, the views' ranges and the axis pop-up.

#include <QMenu>

#include "pages/system_io_core/systemicf.h"
#include "configdoc/io_records.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystembasicio.h"
#include "system_hostile.h"
#include "system_io_fixture.h"

namespace cfgsystembasicio_test_unit {

namespace {

using pagetest::Bytes;
using B = CCfgSystemBasicIO;

// Tests a page of five views, each backed by its own block of the System image, by working its
// controls and then reading the stored words, the shown text and the queued transfers. A test
// writes the stored state it needs through Sys, opens the page and uses SendCommand to reach the
// view under test. When it changes words behind an open page, it sends notification 0x3000A to
// have them loaded. The constructor's seed is in place before each test body runs, so a test that
// wants another lockup speed overwrites it.
class BasicIo : public pagetest::IoPageTest {
 protected:
  BasicIo() {
    // A lockup speed the field can show: the page opens without a question.
    Sys().SetF32(1100, 1500.0f);
  }
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  B* OpenPage() { return Open<B>(B::kPageId); }
  CNumericEdit* Edit(int id) { return Control<CNumericEdit>(id); }
  CGDIPCheckbox* Box(int id) { return Control<CGDIPCheckbox>(id); }
};

TEST_F(BasicIo, FansSwitchOffBelowTheTemperatureTheySwitchOnAt) {
  struct Case {
    int edit;
    double value;
    // Byte offsets of the two temperatures in the System image.
    std::size_t on, off;
    float initialOn, initialOff;
    float storedOn, storedOff;
    // The field that was not typed in, whose display has to follow when its stored value is moved.
    int otherEdit;
  };
  using namespace system_icf;
  // The typed value wins and the other one moves to one degree away. With on at 200 and off at
  // 160, typing 150 for on pulls off down to 149; with on at 150, typing 200 for off pushes on up
  // to 201.
  const Case cases[] = {
      {B::kFan1OnId, 150, kFan1On, kFan1Off, 200, 160, 150, 149, B::kFan1OffId},
      {B::kFan1OffId, 200, kFan1On, kFan1Off, 150, 100, 201, 200, B::kFan1OnId},
      {B::kFan2OnId, 150, kFan2On, kFan2Off, 200, 160, 150, 149, B::kFan2OffId},
      {B::kFan2OffId, 200, kFan2On, kFan2Off, 150, 100, 201, 200, B::kFan2OnId},
      {B::kFan1OnId, 180, kFan1On, kFan1Off, 200, 170, 180, 170, B::kFan1OffId},  // already below: kept
  };
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Basic I/O");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_FALSE(doc.IsModified());
  SetOnline(true);
  for (const Case& c : cases) {
    Sys().SetF32(c.on, c.initialOn);
    Sys().SetF32(c.off, c.initialOff);
    Notify(0x3000A);
    // Forgets whatever was queued earlier, so the exact comparison below covers this one edit.
    link.queued.clear();
    Edit(c.edit)->SetValue(c.value, true);
    EXPECT_FLOAT_EQ(Sys().F32(c.on), c.storedOn) << c.edit;
    EXPECT_FLOAT_EQ(Sys().F32(c.off), c.storedOff) << c.edit;
    // Picks the expected number by the kind of the other field: the off value for an off field,
    // otherwise the on value.
    const float shown = c.otherEdit == B::kFan1OffId || c.otherEdit == B::kFan2OffId ? c.storedOff : c.storedOn;
    EXPECT_DOUBLE_EQ(Edit(c.otherEdit)->GetValue(), shown) << c.edit;
    // One edit, one transfer of the view's block.
    EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 968, 76)})) << c.edit;
  }
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(BasicIo, ANewFoldersOutOfRangeFieldsOpenAsStoredWithoutAQuestion) {
  // A new folder's TCC lockup speed is 0, below the field's 500.
  Sys().SetF32(1100, 0.0f);
  OpenPage();
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_DOUBLE_EQ(Edit(B::kTccMinRpmId)->GetValue(), 0.0);
  EXPECT_FLOAT_EQ(Sys().F32(1100), 0.0f);
  EXPECT_FALSE(doc.IsModified());
  // With the lockup on, a reload shows it as stored too; only the user's
  // own value meets the field's question.
  Sys().SetI32(system_icf::kTcc, 1);
  Edit(B::kTccMinRpmId)->SetValue(800.0, false);  // shown as something else first
  Notify(0x3000A);
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_DOUBLE_EQ(Edit(B::kTccMinRpmId)->GetValue(), 0.0);
  EXPECT_FLOAT_EQ(Sys().F32(1100), 0.0f);
  EXPECT_FALSE(doc.IsModified());
  // The answer has to be ready beforehand, because the question comes up inside the SetValue call.
  prompts.Answer(orv::IDYES, CNumericEdit::kTooLowText);
  Edit(B::kTccMinRpmId)->SetValue(100.0, true);
  // Answering yes stores the field's lower limit of 500, not the typed 100.
  EXPECT_FLOAT_EQ(Sys().F32(1100), 500.0f);
}

TEST_F(BasicIo, PressuresFollowTheMapSensorInKpaOrPsi) {
  orv::cfg::ImageRef sensor = doc.Image(IcfType::Sensor);
  // The sensor's first and last MAP values become the limits of both pressure fields, so they are
  // set before the page loads.
  sensor.SetF32(sensor_icf::kMapFirst, 10.0f);
  sensor.SetF32(sensor_icf::kMapLast, 300.0f);
  Sys().SetF32(system_icf::kPumpPressure, 150.0f);
  Sys().SetF32(system_icf::kWotPressure, 100.0f);
  OpenPage();
  EXPECT_DOUBLE_EQ(Edit(B::kPumpPressureId)->GetMinimum(), 10.0);
  EXPECT_DOUBLE_EQ(Edit(B::kPumpPressureId)->GetMaximum(), 300.0);
  EXPECT_EQ(Edit(B::kPumpPressureId)->DisplayText(), "150 kPa");
  Edit(B::kWotPressureId)->SetValue(200.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(system_icf::kWotPressure), 200.0f);

  prefs.PressureIsPSI = true;
  OpenPage();
  // The limits are converted like the values, with zero psi at 100 kPa: (10 - 100) / 6.895 =
  // -13.05 and (300 - 100) / 6.895 = 29.01.
  EXPECT_NEAR(Edit(B::kWotPressureId)->GetMinimum(), -13.05, 0.01);
  EXPECT_NEAR(Edit(B::kWotPressureId)->GetMaximum(), 29.01, 0.01);
  Edit(B::kPumpPressureId)->SetValue(5.0, true);
  // The image stays in kPa whatever the display unit: 5 * 6.895 + 100 = 134.47.
  EXPECT_NEAR(Sys().F32(system_icf::kPumpPressure), 134.47f, 0.01f);
  EXPECT_EQ(Edit(B::kPumpPressureId)->DisplayText(), "5.0 PSIA");
  // A new MAP calibration gives the next load its range.
  sensor.SetF32(sensor_icf::kMapLast, 400.0f);
  Notify(0x3000A);
  // The top of the range follows the new calibration: (400 - 100) / 6.895 = 43.51.
  EXPECT_NEAR(Edit(B::kPumpPressureId)->GetMaximum(), 43.51, 0.01);
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(BasicIo, EnableBoxesSwitchTheirItemsAndAnItemInUseStaysOn) {
  struct Case {
    int box;
    // The page's own enable word and the start of the matching I/O item, both as byte offsets in
    // the System image.
    std::size_t word, item;
    int dependent;  // a control that follows the box, 0 for none
  };
  const Case cases[] = {
      {B::kFan1Id, 968, 4648, B::kFan1OnId},          {B::kFan2Id, 980, 4716, B::kFan2OffId},
      {B::kPumpId, 992, 4784, B::kPumpPressureId},    {B::kAcId, 1008, 4852, B::kAcCoolantId},
      {B::kIacKickId, 1020, 4376, B::kIacKickAmountId}, {B::kTccId, 1092, 4920, B::kTccMinRpmId},
      {B::kRetard1Id, 1164, 4444, B::kGridIds[0]},    {B::kRetard2Id, 1232, 4512, B::kGridIds[1]},
      {B::kDatalogInputId, 1348, 4580, 0},
  };
  OpenPage();
  for (const Case& c : cases) {
    IoItemHeader item = IoItemAt(Sys(), c.item);
    if (c.dependent) { EXPECT_FALSE(Control<QWidget>(c.dependent)->isEnabled()) << c.box; }
    Box(c.box)->click();
    // One click has to set both places. If they disagreed, the page would show a function as on
    // while its I/O item was off, or the reverse.
    EXPECT_EQ(Sys().I32(c.word), 1) << c.box;
    EXPECT_EQ(item.Enable(), 1) << c.box;
    if (c.dependent) { EXPECT_TRUE(Control<QWidget>(c.dependent)->isEnabled()) << c.box; }
  }
  // The WOT unlock fields need both the TCC output and their own box.
  EXPECT_FALSE(Edit(B::kWotTimeValueId)->isEnabled());
  Box(B::kWotTimeId)->click();
  EXPECT_EQ(Sys().I32(system_icf::kWotTime), 1);
  EXPECT_TRUE(Edit(B::kWotTimeValueId)->isEnabled());

  // "Electric Fan #1" drives another output's trigger: unchecking is refused.
  OutputRecord out = doc.Output(0);
  out.SetName("Fan Relay");
  out.SetEnable(1);
  out.SetSwitchedTriggerCount(1);
  // The output refers to the item by its source id, and this link is what makes fan 1 count as in
  // use.
  out.SetSwitchedTrigger(0, IoItemAt(Sys(), 4648).SourceId());
  prompts.AnswerAnyWith(orv::IDOK);
  // The clicks above marked the document. Clearing the flag here lets the later check show that a
  // refused click changes nothing.
  doc.SetModifiedFlag(false);
  const Bytes before = ImageBytes(IcfType::System);
  Box(B::kFan1Id)->click();
  // The click has already toggled the box, so a refusal must also set the check mark back.
  EXPECT_EQ(Box(B::kFan1Id)->GetCheck(), 1);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].text.find("Electric Fan #1"), std::string::npos) << prompts.Messages()[0].text;
}

TEST_F(BasicIo, RetardTablesClampTheirCellsAndShowTheChosenAxis) {
  // The grids follow their enable words, so both tables are switched on before the page loads.
  Sys().SetI32(system_icf::kRetardEnables[0], 1);
  Sys().SetI32(system_icf::kRetardEnables[1], 1);
  auto* page = OpenPage();
  page->SendCommand(B::kRetardView);
  CGridCtrlFixedAxis* retard1 = page->Grid(0);
  CGridCtrlFixedAxis* retard2 = page->Grid(1);
  ASSERT_TRUE(retard1 && retard2);
  // Grid row 1 is the axis and row 0 holds the values.
  EXPECT_EQ(retard1->GetCellText(1, 15), "15000");  // the RPM scale
  struct Typed {
    const char* text;
    int column;
    float stored;
    const char* shown;
  };
  // Numbers outside the range go to the nearest limit, 0 or 60, while text that is no finite
  // number becomes 0; "inf" does not become 60. "12,5" is read up to the comma and gives 12. 33.25
  // is stored in full and only its display is shortened.
  for (const Typed& t : {Typed{"75", 3, 60, "60.0"}, Typed{"-4", 4, 0, "0.0"}, Typed{"abc", 5, 0, "0.0"},
                         Typed{"inf", 6, 0, "0.0"}, Typed{"12,5", 7, 12, "12.0"}, Typed{"33.25", 8, 33.25f, "33.2"}}) {
    retard1->FinishCellEdit(0, t.column, t.text);
    // The first table's 16 floats start at 1168, right after its enable word at 1164.
    EXPECT_FLOAT_EQ(Sys().F32(1168 + 4 * static_cast<std::size_t>(t.column)), t.stored) << t.text;
    EXPECT_EQ(retard1->GetCellText(0, t.column), t.shown) << t.text;
  }

  // "Time" on retard 2: the time axis, the values untouched.
  auto table2 = [&] {
    // Bytes 1236 to 1299 are the 16 floats of the second table, which start after its enable word
    // at 1232.
    const Bytes sys = ImageBytes(IcfType::System);
    return Bytes(sys.begin() + 1236, sys.begin() + 1300);
  };
  const Bytes table = table2();
  PickIndex(Control<QComboBox>(B::kAxisComboIds[1]), 1);
  EXPECT_EQ(Sys().I32(1304), 1);
  EXPECT_EQ(retard2->GetCellText(1, 0), "0.00");
  // The time axis divides its span into 15 equal steps: 8 / 15 = 0.53 here, and 5 / 15 = 0.33 for
  // the first table below.
  EXPECT_EQ(retard2->GetCellText(1, 1), "0.53");
  EXPECT_EQ(retard2->GetCellText(1, 15), "8.00");
  EXPECT_EQ(table2(), table);
  EXPECT_EQ(retard2->GetCellText(0, 2), "8.0");
  // An axis word the list lacks: the time axis and no selection.
  Sys().SetI32(1300, 7);
  Notify(0x3000A);
  // Selecting an entry here would claim a choice that the stored 7 does not make.
  EXPECT_EQ(Control<QComboBox>(B::kAxisComboIds[0])->currentIndex(), -1);
  EXPECT_EQ(retard1->GetCellText(1, 15), "5.00");
  EXPECT_EQ(retard1->GetCellText(1, 1), "0.33");
}

TEST_F(BasicIo, RetardUndoCommitsAndTheRetardViewStartsWithEmptyStacks) {
  Sys().SetI32(system_icf::kRetardEnables[0], 1);
  Sys().SetI32(system_icf::kRetardEnables[1], 1);
  auto* page = OpenPage();
  page->SendCommand(B::kRetardView);
  const Bytes before = ImageBytes(IcfType::System);
  page->Grid(0)->FinishCellEdit(0, 0, "10");
  page->Grid(1)->FinishCellEdit(0, 0, "20");
  // The two grids keep separate undo stacks, 900 for the first and 901 for the second.
  EXPECT_EQ(page->CanUndo(900), 1);
  EXPECT_EQ(page->CanUndo(901), 1);
  // Going online only after the edits keeps them out of the queue, so the two requests checked
  // below come from the two undos.
  SetOnline(true);
  doc.SetModifiedFlag(false);
  page->Grid(0)->UndoCommand();
  page->Grid(1)->UndoCommand();
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(page->Grid(0)->GetCellText(0, 0), "0.0");
  // An undo is an edit: marked and sent.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>(2, Send(IcfType::System, 1164, 184))));
  // Two edits and two undos, each announced once to the other view.
  EXPECT_EQ(other.Count(B::kPageId), 4);

  page->Grid(0)->FinishCellEdit(0, 0, "10");
  page->Grid(1)->FinishCellEdit(0, 0, "20");
  page->SendCommand(B::kTccView);
  // Leaving the retard view keeps both stacks; it is entering the view again that empties them.
  EXPECT_EQ(page->CanUndo(900), 1);
  EXPECT_EQ(page->CanUndo(901), 1);
  page->SendCommand(B::kRetardView);
  EXPECT_EQ(page->CanUndo(900), 0);
  EXPECT_EQ(page->CanUndo(901), 0);
}

TEST_F(BasicIo, EachViewTransfersItsBlockAndTheCombosStoreTheirChoice) {
  struct Case {
    int view;
    std::uint32_t offset, length;
  };
  auto* page = OpenPage();
  // The blocks join without gap or overlap from 968 to 1384: fans end at 1044, CAN at 1092, TCC at
  // 1164, retard at 1348. Moving one boundary therefore affects its neighbour as well.
  for (const Case& c : {Case{B::kFansView, 968, 76}, Case{B::kTccView, 1092, 72}, Case{B::kRetardView, 1164, 184},
                        Case{B::kDatalogView, 1348, 36}, Case{B::kCanView, 1044, 48}}) {
    page->SendCommand(c.view);
    EXPECT_EQ(page->CurrentView(), c.view);
    // Clears anything queued by switching views, so that only the explicit transfer is compared.
    link.queued.clear();
    page->TransferPage(0);
    EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, c.offset, c.length)})) << c.view;
  }
  EXPECT_EQ(Items(Control<QComboBox>(B::kCanTypeIds[0])),
            (std::vector<std::string>{"Orvane Standard", "Trakvel", "Not In Use"}));
  // Chosen by item data, because the CAN type word stores that data (255) and not the position in
  // the list. The diagnostic type below is picked by index and stores 9.
  PickData(Control<QComboBox>(B::kCanTypeIds[1]), 255);
  EXPECT_EQ(Sys().I32(1048), 255);
  PickIndex(Control<QComboBox>(B::kDiagnosticTypeId), 9);
  EXPECT_EQ(Sys().I32(1380), 9);
  // A CAN type no item carries leaves the combo as it was.
  Sys().SetI32(1048, 3);
  Notify(0x3000A);
  // Unlike the retard axis combo, which drops its selection for an unknown word, this one keeps
  // the entry chosen before.
  EXPECT_EQ(Control<QComboBox>(B::kCanTypeIds[1])->currentText(), "Not In Use");

  // The axis pop-up names the RPM scale it leads to.
  page->SendCommand(B::kRetardView);
  QString text;
  page->Grid(1)->SetPopupChooser([&](QMenu& menu, const QPoint&) {
    text = CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text();
    return 0;
  });
  // Row 1 of a retard grid is its axis row, so the right click lands on an axis label.
  page->OnGridNotify({page->Grid(1), 901, NM_RCLICK, 1, 4});
  EXPECT_EQ(text, B::kRpmSourceText);

  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/system/system_basic_io.htm";
  EXPECT_EQ(page->DefinitionsTopicFor(1358), base + "#FansPumpsACFansOff");
  EXPECT_EQ(page->DefinitionsTopicFor(4710), base + "#CANBus");
  EXPECT_EQ(page->DefinitionsTopicFor(2190), base + "#TCCWOTUnlockMAP");
  EXPECT_EQ(page->m_strHelpTopic, "tuning/system/system_basic_io.htm");
}

TEST_F(BasicIo, EveryViewOnImagesOfNonNumbersStoresOnlyFiniteValues) {
  // Fields filled with such words may ask about their range, so a standing No lets the run
  // continue.
  prompts.AnswerAnyWith(orv::IDNO);
  for (std::uint32_t word : pagetest::kHostileWords) {
    for (IcfType t : {IcfType::System, IcfType::Sensor}) pagetest::FillWords(doc.Image(t), word);
    // 0x7F800000 is the float pattern of positive infinity. That word runs in kPa and the others
    // in psi, so both display units are covered.
    prefs.PressureIsPSI = word != 0x7F800000u;
    auto* page = OpenPage();
    // Taken after opening, so the comparison covers the edits and not the load.
    const Bytes before = ImageBytes(IcfType::System);
    for (int id : {B::kFan1OnId, B::kFan2OffId, B::kPumpPressureId, B::kWotPressureId}) {
      CNumericEdit* edit = Edit(id);
      // The value comes from the field's own limits, because the MAP range is built from the same
      // odd words and cannot be known beforehand.
      edit->SetValue((edit->GetMinimum() + edit->GetMaximum()) / 2 + 0.5, true);
    }
    page->SendCommand(B::kRetardView);
    for (int k = 0; k < 2; ++k) {
      page->Grid(k)->FinishCellEdit(0, 3, "45");
      page->Grid(k)->FinishCellEdit(0, 4, "nan");
      // Undoes the "nan" entry, so the undo path also has to write back a finite value.
      page->Grid(k)->UndoCommand();
      PickIndex(Control<QComboBox>(B::kAxisComboIds[k]), 0);
    }
    page->SendCommand(B::kCanView);
    PickIndex(Control<QComboBox>(B::kCanTypeIds[0]), 1);
    const Bytes after = ImageBytes(IcfType::System);
    // Without this check the next one would also pass if the edits had stored nothing at all.
    EXPECT_NE(after, before) << std::hex << word;
    // Only changed words are judged: those the edits leave alone may still hold the non-finite
    // filling.
    EXPECT_EQ(pagetest::FirstNonFiniteChange(before, after), -1) << std::hex << word;
  }
}

TEST_F(BasicIo, PicturesOfEachView) {
  // Enough functions are switched on that the pictures show enabled controls; the second retard
  // table gets the other axis choice, so both kinds appear.
  Sys().SetI32(system_icf::kFan1, 1);
  Sys().SetF32(system_icf::kFan1On, 195.0f);
  Sys().SetF32(system_icf::kFan1Off, 185.0f);
  Sys().SetI32(system_icf::kTcc, 1);
  Sys().SetI32(system_icf::kRetardEnables[0], 1);
  Sys().SetI32(system_icf::kRetardAxes[1], 1);
  ShowView();
  auto* page = OpenPage();
  const char* names[5] = {"system_basic_io_fans.png", "system_basic_io_tcc.png", "system_basic_io_retard.png",
                          "system_basic_io_datalog.png", "system_basic_io_can.png"};
  // Has to keep the order of the file names above, since one index reads both arrays.
  const int views[5] = {B::kFansView, B::kTccView, B::kRetardView, B::kDatalogView, B::kCanView};
  for (int v = 0; v < 5; ++v) {
    page->SendCommand(views[v]);
    // Lets pending layout and paint events run, so the picture shows the view just selected.
    QCoreApplication::processEvents();
    Screenshot(*page, names[v], {"Fans/Pumps/AC", "TCC", "CAN Bus"});
  }
}

}  // namespace

}  // namespace cfgsystembasicio_test_unit
