// The Inputs and Outputs list pages: views, names, types with their
// resets, enables, pins, transfers and hints.

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

#include "configdoc/units.h"
#include "pages/system_io/iolist.h"
#include "system_io_fixture.h"

namespace iolist_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;

// The accessors take a row of the visible list, 0 to 19, not an input or output number. The same
// controls serve each view, so row 0 is item 1 in one view and item 61 in another.
class IoList : public pagetest::IoPageTest {
 protected:
  QLineEdit* Name(int r) { return Control<QLineEdit>(CCfgIoList::kNameFirst + r); }
  QComboBox* Type(int r) { return Control<QComboBox>(CCfgIoList::kTypeFirst + r); }
  CGDIPGlowLabel* Number(int r) { return Control<CGDIPGlowLabel>(CCfgIoList::kNumberFirst + r); }
  CGDIPGlowLabel* Pin(int r) { return Control<CGDIPGlowLabel>(CCfgIoList::kPinFirst + r); }
  CGDIPCheckbox* Enable(int r) { return Control<CGDIPCheckbox>(CCfgIoList::kEnableFirst + r); }
  CGDIPButton* Configure(int r) { return Control<CGDIPButton>(CCfgIoList::kConfigureFirst + r); }
  // The user picks a type; the event loop then runs on (the type-changed
  // box comes once the pick is over).
  void Pick(QComboBox* combo, int data) {
    PickData(combo, data);
    // The page posts its message box instead of opening it inside the combo's signal, so without
    // this call the box would not have come when the test looks for it.
    QCoreApplication::sendPostedEvents();
  }
};

TEST_F(IoList, InputViewsNumberTheirRowsAndTheEchoOfALoadWritesNothing) {
  // Each name carries its own number, so a row that shows the wrong record is seen at once.
  for (int n = 0; n < kIoInputCount; ++n) doc.Input(n).SetName("In " + std::to_string(n + 1));
  doc.SetModifiedFlag(false);
  auto* page = Open<CCfgInput>(CCfgInput::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Inputs");
  EXPECT_EQ(page->m_nViewId, 3300);
  EXPECT_EQ(Type(0)->count(), 9);
  EXPECT_EQ(Items(Type(0)), (std::vector<std::string>{"+12V", "GROUND", "DIGITAL SPEED", "IPU SPEED", "5 VOLT",
                                                     "20 VOLT", "THERMISTOR", "CAN 5V", "INTERNAL"}));
  // Views hold 20 rows each and this page opens on 3300, so 3303 starts at index 3 * 20 = 60 and
  // its first row is "#61".
  page->SendCommand(3303);
  EXPECT_EQ(page->m_nViewId, 3303);
  EXPECT_EQ(page->FirstIndex(), 60);
  EXPECT_EQ(page->ShownRows(), 20);
  for (int r = 0; r < 20; ++r) {
    EXPECT_EQ(Number(r)->GetText().toStdString(), "#" + std::to_string(61 + r));
    EXPECT_EQ(Name(r)->text().toStdString(), "In " + std::to_string(61 + r));
    EXPECT_FALSE(Name(r)->isHidden());
  }
  // Filling the name boxes came back as change notifications: nothing written.
  EXPECT_FALSE(doc.IsModified());
  // A write would show in three places: the modified flag, the transfer queue and the hints sent
  // to the other view. All three must stay untouched.
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(other.hints.empty());
}

TEST_F(IoList, OutputsSixtyOneToSixtyTwoShowTwoRows) {
  auto* page = Open<CCfgOutput>(CCfgOutput::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Outputs");
  // The view ids of this page do not follow the row order: it opens on 3307, while 3304 starts at
  // output 21 and 3306 at output 61.
  EXPECT_EQ(page->m_nViewId, 3307);
  EXPECT_EQ(Items(Type(0)), (std::vector<std::string>{"PWM+", "PWM-", "+12V", "GROUND"}));
  page->SendCommand(3306);
  EXPECT_EQ(page->ShownRows(), 2);
  EXPECT_EQ(Number(0)->GetText(), "#61");
  EXPECT_EQ(Number(1)->GetText(), "#62");
  // There are only 62 outputs, so the last view has to hide the other 18 rows, or they would offer
  // records that do not exist.
  for (int r = 2; r < 20; ++r) {
    EXPECT_TRUE(Name(r)->isHidden()) << r;
    EXPECT_TRUE(Type(r)->isHidden()) << r;
    EXPECT_TRUE(Configure(r)->isHidden()) << r;
    EXPECT_TRUE(Number(r)->isHidden()) << r;
  }
  // Going back to a full view must bring the hidden rows out again; its last row is output 20 + 19
  // + 1 = 40.
  page->SendCommand(3304);
  EXPECT_EQ(page->FirstIndex(), 20);
  EXPECT_FALSE(Name(19)->isHidden());
  EXPECT_EQ(Number(19)->GetText(), "#40");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(IoList, NamesAreStoredWholeWithTheirNulAndOnlyWhenTheyDiffer) {
  auto* page = Open<CCfgInput>(CCfgInput::kPageId);
  page->SendCommand(3301);
  // Row 2 of the view that starts at index 20 is input index 22. Seventeen characters are the
  // longest name, as byte 17 of the field is kept for the closing zero.
  Name(2)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQ"));
  // This record reads the live image, so it shows the second name below without being fetched
  // again.
  ConstInputRecord in = doc.Input(22);
  EXPECT_EQ(in.Name(), "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(in.Bytes().U8(io_item::kName + 17), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1040}));
  // Characters Windows-1252 lacks are kept as "?".
  Name(2)->setText(QString::fromUtf8("Öl \xE2\x82\xAC \xE4\xB8\xAD"));
  // Names are stored in Windows-1252, one byte for each character: the umlaut becomes D6, the euro
  // sign 80, and the Chinese character has no code there.
  EXPECT_EQ(in.Name(), "\xD6l \x80 ?");
  // The same text again writes nothing.
  other.hints.clear();
  // This text encodes to the very bytes already stored, so no hint may go out.
  Name(2)->setText(QString::fromUtf8("Öl \xE2\x82\xAC ?"));
  EXPECT_TRUE(other.hints.empty());
}

TEST_F(IoList, InputTypeChangesResetThePresetAndTheConfigureButton) {
  // Each type change opens a message box, so an answer has to be ready before the first pick.
  prompts.AnswerAnyWith(orv::IDOK);
  InputRecord in = doc.Input(0);
  in.SetEnable(1);
  in.SetStyle(IO_STYLE_PLUS12V);
  // The range, units and format are set to values that the new preset does not use, so a field the
  // reset forgot would show.
  in.SetSensorMin(-5.0f);
  in.SetSensorMax(55.0f);
  in.SetUnits("abc");
  in.SetFormat("%.2f");
  auto* page = Open<CCfgInput>(CCfgInput::kPageId);
  ASSERT_NE(page, nullptr);
  // The input is enabled, yet "Configure" is not: a +12V input has no settings page to open.
  EXPECT_FALSE(Configure(0)->isEnabled());

  Pick(Type(0), IO_STYLE_5VOLT);
  EXPECT_EQ(in.Style(), IO_STYLE_5VOLT);
  // Preset 1001 gives the range 0 to 105. The display limits take all of it, the normal band runs
  // from 30 to 70 percent (31.5 to 73.5) and the caution band from 20 to 80 percent (21 to 84).
  EXPECT_EQ(in.SensorPreset(), 1001);
  EXPECT_FLOAT_EQ(in.SensorMin(), 0.0f);
  EXPECT_FLOAT_EQ(in.SensorMax(), 105.0f);
  EXPECT_FLOAT_EQ(in.DisplayMax(), 105.0f);
  EXPECT_FLOAT_EQ(in.NormalMin(), 31.5f);
  EXPECT_FLOAT_EQ(in.NormalMax(), 73.5f);
  EXPECT_FLOAT_EQ(in.CautionMin(), 21.0f);
  EXPECT_FLOAT_EQ(in.CautionMax(), 84.0f);
  EXPECT_EQ(in.Units(), "kPa");
  EXPECT_EQ(in.Format(), "%.0f");
  EXPECT_TRUE(Configure(0)->isEnabled());
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CCfgInput::kTypeChangedText);
  EXPECT_EQ(prompts.Messages()[0].caption, "Input Type Changed");
  // One pick rewrites many fields but tells the other views only once; the hint is the id of the
  // Inputs page.
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1040}));

  // CAN 5V: preset 1019, the ranges stay.
  in.SetSensorMin(-5.0f);
  Pick(Type(0), IO_STYLE_CAN_5V);
  EXPECT_EQ(in.SensorPreset(), 1019);
  EXPECT_FLOAT_EQ(in.SensorMin(), -5.0f);
  EXPECT_EQ(in.Units(), "kPa");
  EXPECT_TRUE(Configure(0)->isEnabled());
  // GROUND: the preset stays, "Configure" goes; the box is shown all the same.
  Pick(Type(0), IO_STYLE_GROUND);
  EXPECT_EQ(in.SensorPreset(), 1019);
  EXPECT_FALSE(Configure(0)->isEnabled());
  // Three picks, three boxes: the box depends on the type having changed, not on a preset having
  // been applied.
  EXPECT_EQ(prompts.Messages().size(), 3u);
}

TEST_F(IoList, PresetsByStyle) {
  // An empty preset means "leave the record's preset as it is", which differs from resetting it to
  // some number. Output styles and unknown values fall under it too.
  const std::pair<std::int32_t, std::optional<std::int32_t>> cases[] = {
      {IO_STYLE_5VOLT, 1001},      {IO_STYLE_20VOLT, 1018},   {IO_STYLE_THERMISTOR, 2001},
      {IO_STYLE_DIGITAL_SPEED, 1}, {IO_STYLE_IPU_SPEED, 1},   {IO_STYLE_CAN_5V, 1019},
      {IO_STYLE_INTERNAL, 1019},   {IO_STYLE_PLUS12V, {}},    {IO_STYLE_GROUND, {}},
      {IO_STYLE_PWM_PLUS, {}},     {0x7FFFFFFF, {}},
  };
  for (const auto& [style, preset] : cases) EXPECT_EQ(CCfgInput::PresetForStyle(style), preset) << style;
}

TEST_F(IoList, AStyleOutsideTheListShowsAnEmptyComboAndDisabledRowsGrey) {
  InputRecord in = doc.Input(1);
  in.SetStyle(IO_STYLE_INJECTOR);
  in.SetEnable(0);
  doc.Input(2).SetStyle(IO_STYLE_THERMISTOR);
  doc.Input(2).SetEnable(1);
  Open<CCfgInput>(CCfgInput::kPageId);
  // A style without a list entry leaves the combo with no selection; choosing some entry instead
  // would misreport what is stored.
  EXPECT_EQ(Type(1)->currentIndex(), -1);
  EXPECT_EQ(Type(2)->currentText(), "THERMISTOR");
  EXPECT_FALSE(Type(1)->isEnabled());
  EXPECT_FALSE(Configure(1)->isEnabled());
  EXPECT_FALSE(Number(1)->m_bEnabledLook);
  EXPECT_FALSE(Pin(1)->m_bEnabledLook);
  // The name and the enable box stay usable in a disabled row, otherwise the row could not be
  // named or switched on again.
  EXPECT_TRUE(Name(1)->isEnabled());
  EXPECT_TRUE(Enable(1)->isEnabled());
  EXPECT_TRUE(Number(2)->m_bEnabledLook);
  EXPECT_TRUE(Configure(2)->isEnabled());

  // Enabling it again.
  Enable(1)->click();
  EXPECT_EQ(in.Enable(), 1);
  EXPECT_TRUE(Type(1)->isEnabled());
  EXPECT_TRUE(Number(1)->m_bEnabledLook);
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1040}));
}

TEST_F(IoList, DisablingAnInputInUseIsRefusedWithTheTickPutBack) {
  prompts.AnswerAnyWith(orv::IDOK);
  doc.Input(0).SetEnable(1);
  doc.Input(0).SetName("Fan Switch");
  OutputRecord fan = doc.Output(0);
  fan.SetEnable(1);
  fan.SetName("Fan");
  fan.SetSwitchedTriggerCount(1);
  // The output names its trigger by source id, and the first input id is input 1, the one about to
  // be disabled.
  fan.SetSwitchedTrigger(0, source_id::kInputFirst);
  Open<CCfgInput>(CCfgInput::kPageId);
  const Bytes before = ImageBytes(IcfType::InputsOutputs);
  Enable(0)->click();
  // The click has already cleared the tick by the time the page refuses, so the page must set it
  // again for the box to agree with the record.
  EXPECT_EQ(Enable(0)->GetCheck(), 1);
  EXPECT_EQ(ImageBytes(IcfType::InputsOutputs), before);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(prompts.Messages().size(), 1u);
  // Only the start of the sentence is looked for; it shows that the message calls the input by its
  // name.
  EXPECT_NE(prompts.Messages()[0].text.find("Fan Switch is currently in use as a switched input trigger"),
            std::string::npos);
}

TEST_F(IoList, ATypeThePinRefusesShowsItsMessageAndChangesNoByte) {
  prompts.AnswerAnyWith(orv::IDOK);
  InputRecord in = doc.Input(0);
  in.SetEnable(1);
  in.SetStyle(IO_STYLE_GROUND);
  PinRecord* pin = FindPin(IO_STYLE_GROUND, IO_STYLE_5VOLT, PinRecord::Input);
  ASSERT_NE(pin, nullptr);
  // The pin takes the input as GROUND first. That this succeeds shows that the later refusal comes
  // from the 5 VOLT style and not from the pin itself.
  ASSERT_TRUE(pin->AssignIo(in));
  Open<CCfgInput>(CCfgInput::kPageId);
  EXPECT_EQ(Pin(0)->GetText().toStdString(), pin->connector + "-" + pin->label);
  const Bytes before = ImageBytes(IcfType::InputsOutputs);
  Pick(Type(0), IO_STYLE_5VOLT);
  EXPECT_EQ(ImageBytes(IcfType::InputsOutputs), before);
  // The refusal is the only message: the "type changed" box must not follow when nothing has
  // changed.
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{CConfigDlg::kPinRefusesStyle}));
  // The combo has already moved to the new entry, so it is put back to the stored type.
  EXPECT_EQ(Type(0)->currentText(), "GROUND");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(IoList, OutputTypeChangesSetThePwmAxesOnlyForPwm) {
  prompts.AnswerAnyWith(orv::IDOK);
  orv::cfg::ImageRef sensor = doc.Image(IcfType::Sensor);
  // The default Y axis of a PWM output is taken from this MAP axis, so the values 20 to 320 set
  // here must come back in the output record below.
  for (int k = 0; k < 16; ++k) sensor.SetF32(sensor_icf::kMapFirst + 4 * k, 20.0f + 20.0f * k);  // MAP 20..320
  OutputRecord out = doc.Output(21);
  out.SetEnable(1);
  out.SetStyle(IO_STYLE_PLUS12V);
  // Set to another source first, so that finding 214 afterwards proves the type change wrote it.
  out.SetPwmXSource(0);
  auto* page = Open<CCfgOutput>(CCfgOutput::kPageId);
  page->SendCommand(3304);
  // Output index 21 is row 1, because this view starts at index 20.
  Pick(Type(1), IO_STYLE_PWM_PLUS);
  EXPECT_EQ(out.Style(), IO_STYLE_PWM_PLUS);
  EXPECT_EQ(out.PwmXSource(), 214);
  EXPECT_EQ(out.PwmYSource(), 215);
  EXPECT_FLOAT_EQ(out.PwmXAxis(0), 0.0f);
  EXPECT_FLOAT_EQ(out.PwmXAxis(15), 100.0f);
  EXPECT_FLOAT_EQ(out.PwmYAxis(0), 20.0f);
  EXPECT_FLOAT_EQ(out.PwmYAxis(15), 320.0f);
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1041}));

  // Everything from the switched count to the end of the record is kept for comparison; leaving
  // PWM must not clear the axes stored there.
  const Bytes pwmBefore(out.Bytes().data() + output_record::kSwitchedCount, out.Bytes().data() + output_record::kSize);
  Pick(Type(1), IO_STYLE_GROUND);
  EXPECT_EQ(out.Style(), IO_STYLE_GROUND);
  EXPECT_EQ(Bytes(out.Bytes().data() + output_record::kSwitchedCount, out.Bytes().data() + output_record::kSize),
            pwmBefore);
  EXPECT_EQ(prompts.MessageTexts(),
            (std::vector<std::string>{CCfgOutput::kTypeChangedText, CCfgOutput::kTypeChangedText}));
  EXPECT_EQ(prompts.Messages()[0].caption, "Output Type Changed");
}

// A type chosen with the mouse in the open list: the box comes as soon as
// the click is over and the list has gone, not inside the list's mouse
// handling (where it would wait for the next click and take it), and the
// next click reaches the button it was meant for.
TEST_F(IoList, ATypeChosenInTheListIsToldAtOnceAndTheNextClickCounts) {
  prompts.AnswerAnyWith(orv::IDOK);
  InputRecord in = doc.Input(0);
  in.SetEnable(1);
  in.SetStyle(IO_STYLE_PLUS12V);
  Open<CCfgInput>(CCfgInput::kPageId);
  ShowView();
  QComboBox* combo = Type(0);
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(list->isVisible());
  const QModelIndex item = list->model()->index(combo->findData(IO_STYLE_5VOLT), 0);
  const QPoint at = list->visualRect(item).center();
  // Builds one left-button event and delivers it directly, without a turn of the event loop. A
  // release reports no button still held, as a real one does.
  auto mouse = [&](QWidget* w, QEvent::Type type, QPoint pos) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  mouse(list->viewport(), QEvent::MouseMove, at);
  mouse(list->viewport(), QEvent::MouseButtonPress, at);
  mouse(list->viewport(), QEvent::MouseButtonRelease, at);
  EXPECT_EQ(in.Style(), IO_STYLE_5VOLT);
  // The style is stored during the click itself, while the box is still only posted. No event loop
  // has run since the release, so a box found here would have opened inside the list's handler.
  EXPECT_TRUE(prompts.Messages().empty()) << "asked inside the list's own click";
  // The list may take a moment to close. The loop ends as soon as it has gone and gives up after
  // 20 rounds, so a list that stays open fails the test instead of hanging it.
  for (int i = 0; i < 20 && list->window()->isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::sendPostedEvents();
  ASSERT_FALSE(list->window()->isVisible());
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Input Type Changed");

  // One click on "Configure" is enough.
  int commands = 0;
  // Counts the button's own command signal, which shows that the click reached it and was not
  // swallowed by a leftover popup or box.
  QObject::connect(Configure(0), &CGDIPButton::command, [&] { ++commands; });
  ASSERT_TRUE(Configure(0)->isEnabled());
  const QPoint middle = Configure(0)->rect().center();
  mouse(Configure(0), QEvent::MouseButtonPress, middle);
  mouse(Configure(0), QEvent::MouseButtonRelease, middle);
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(IoList, PinMapHintAndRetrieveReloadThePinTexts) {
  InputRecord in = doc.Input(3);
  in.SetEnable(1);
  Open<CCfgInput>(CCfgInput::kPageId);
  EXPECT_EQ(Pin(3)->GetText(), "NOT DEFINED");
  // The record is changed behind the page's back, so the label stays as it was until a hint makes
  // the page read the pin again.
  in.SetPinWord(0);
  // Not every hint reloads the pins: this one leaves the old text standing.
  Notify(cfgpage::kHintLiveFrameShown);
  EXPECT_EQ(Pin(3)->GetText(), "NOT DEFINED");
  Notify(cfgpage::kHintPinMap);
  // Pin word 0 is a real pin, the first row, and must not be taken for "no pin".
  EXPECT_EQ(Pin(3)->GetText(), "J1-A12");
  // A CAN word shows the same general text whatever its two numbers are.
  in.SetPinWord(pin_word::MakeCan(2, 5));
  in.SetName("From ECU");
  // After a retrieve the whole record may be new, so the names are read again along with the pins.
  Notify(static_cast<int>(IcfKind(IcfType::InputsOutputs).retrieve));
  EXPECT_EQ(Pin(3)->GetText(), "CAN BUS");
  EXPECT_EQ(Name(3)->text(), "From ECU");
  // A word that names no pin row reads as none.
  in.SetPinWord(5000);
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(Pin(3)->GetText(), "NOT DEFINED");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(IoList, OnlineEditsQueueTheWholeArrayOfTheirPage) {
  struct Case {
    int pageId;
    std::uint32_t offset, length;
  };
  // The inputs fill the first 21440 bytes of the page and the outputs follow directly, so the
  // second offset equals the first length.
  for (const Case& c : {Case{1040, 0, 21440}, Case{1041, 21440, 90024}}) {
    // Both cases share one link, so requests left by the first would be taken for those of the
    // second.
    link.queued.clear();
    SetOnline(true);
    auto* page = Open(c.pageId);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Queued().empty());
    Name(0)->setText(QStringLiteral("Online"));
    // One changed name sends the page's whole array, not just the name's bytes.
    EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::InputsOutputs, c.offset, c.length)})) << c.pageId;
    page->TransferPage(1);
    // The name's request is still in the queue, so the transfer is checked as its last entry; it
    // covers the same range.
    EXPECT_EQ(Queued().back(), (Request{0x30013, 0, c.offset, c.length, &doc})) << c.pageId;
  }
}

TEST_F(IoList, HelpAnchors) {
  auto* page = Open<CCfgOutput>(CCfgOutput::kPageId);
  EXPECT_EQ(page->m_strHelpTopic, "tuning/io/io_output.htm");
  EXPECT_EQ(page->GetDefinitionsTopic(), "definitions/io/io_output.htm");
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/io/io_output.htm";
  EXPECT_EQ(page->DefinitionsTopicFor(1464), base + "#OutputNumber");
  EXPECT_EQ(page->DefinitionsTopicFor(2549), base + "#OutputType");
  EXPECT_EQ(page->DefinitionsTopicFor(3307), base + "#ViewButtons");
  // A control without an anchor of its own falls back to the plain topic of the page.
  EXPECT_EQ(page->DefinitionsTopicFor(1526), base);
  auto* input = Open<CCfgInput>(CCfgInput::kPageId);
  EXPECT_EQ(input->DefinitionsTopicFor(1996),
            CPrefs::GetHelpFilePath() + "::/definitions/io/io_input.htm#InputECUPin");
}

}  // namespace

namespace {

TEST_F(IoList, ANameWithoutItsClosingZeroIsShownCutAndNotRewrittenByALoad) {
  InputRecord in = doc.Input(0);
  // The whole field is filled, so no closing zero is left and a reader that looks for one would
  // run into the next field.
  std::memset(in.Bytes().data() + io_item::kName, 'N', io_item::kNameSize);
  Open<CCfgInput>(CCfgInput::kPageId);
  EXPECT_EQ(Name(0)->text(), QString(17, QLatin1Char('N')));
  Notify(cfgpage::kHintPinMap);
  // The last byte is still the letter: had a load or refresh written the shown text back, a zero
  // would stand here.
  EXPECT_EQ(in.Bytes().U8(io_item::kName + 17), 'N');
  EXPECT_FALSE(doc.IsModified());
  // Typing into it stores the seventeen characters and the zero.
  Name(0)->setText(QString(17, QLatin1Char('M')));
  EXPECT_EQ(in.Name(), std::string(17, 'M'));
}

}  // namespace

namespace {

// A name from the ECU with line breaks, a tab and a control byte is shown as
// one line with each replaced; the load and a pin-map refresh keep the stored
// bytes and the folder unmodified.
TEST_F(IoList, AnOutsideNameIsShownWithItsControlsReplacedAndStoredAsSent) {
  const std::string sent = "Oil\r\nTemp\t\x01";
  doc.Input(0).SetName(sent);
  doc.SetModifiedFlag(false);
  Open<CCfgInput>(CCfgInput::kPageId);
  // CR, LF, the tab and the control byte each become one "?", so the shown text keeps the length
  // of the stored name.
  EXPECT_EQ(Name(0)->text(), QStringLiteral("Oil??Temp??"));
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(Name(0)->text(), QStringLiteral("Oil??Temp??"));
  // The box now holds a text other than the stored one. If the change notification from filling it
  // were taken for typing, the original bytes would be lost.
  EXPECT_EQ(doc.Input(0).Name(), sent);
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace

}  // namespace iolist_test_unit
