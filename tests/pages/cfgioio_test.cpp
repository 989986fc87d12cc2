// The switched-outputs page: rows follow the inputs that ask for them, a
// mismatch is reported, type changes are marked but never sent.

#include "pages/system_io/cfgioio.h"
#include "system_io_fixture.h"

namespace cfgioio_test_unit {

namespace {

using pagetest::Bytes;

// Fixture for the page's two rows. The helpers give headers that work directly on the System
// image, at bytes 4988 and 5056, so a test can plant enable and style words before Open and read
// them back afterwards without the page's controls.
class SwitchedOutputs : public pagetest::IoPageTest {
 protected:
  IoItemHeader Warning() { return IoItemAt(doc.Image(IcfType::System), 4988); }
  IoItemHeader Caution() { return IoItemAt(doc.Image(IcfType::System), 5056); }
};

TEST_F(SwitchedOutputs, RowsAreGreyedUntilAnInputAsks) {
  Warning().SetEnable(0);
  Caution().SetEnable(1);
  // Caution's enable word and input 4 agree here, and Warning has neither, so the load finds no
  // mismatch and no message comes up.
  doc.Input(4).SetSwitchedCaution(1);
  auto* page = Open<CCfgIOIO>(CCfgIOIO::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "I/O Inputs/Outputs");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIOIO::kWarningNameId)->GetText(), "Warning Output");
  EXPECT_FALSE(Control<CGDIPGlowLabel>(CCfgIOIO::kWarningNameId)->m_bEnabledLook);
  EXPECT_FALSE(Control<CGDIPGlowLabel>(CCfgIOIO::kWarningPinId)->m_bEnabledLook);
  EXPECT_FALSE(Control<QComboBox>(CCfgIOIO::kWarningTypeId)->isEnabled());
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIOIO::kWarningPinId)->GetText(), "NOT DEFINED");
  EXPECT_TRUE(Control<CGDIPGlowLabel>(CCfgIOIO::kCautionNameId)->m_bEnabledLook);
  EXPECT_TRUE(Control<QComboBox>(CCfgIOIO::kCautionTypeId)->isEnabled());
  EXPECT_EQ(Items(Control<QComboBox>(CCfgIOIO::kCautionTypeId)), (std::vector<std::string>{"+12V", "GROUND"}));
  EXPECT_EQ(Control<QComboBox>(CCfgIOIO::kCautionTypeId)->currentText(), "GROUND");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SwitchedOutputs, AMismatchIsReportedAtEveryLoadAndNothingIsRepaired) {
  // The answer has to be set before Open, because the mismatch message appears during the load.
  prompts.AnswerAnyWith(orv::IDOK);
  // Warning is enabled although no input asks for it, while Caution is off on both sides, so one
  // load gives one message.
  Warning().SetEnable(1);
  Caution().SetEnable(0);
  Open<CCfgIOIO>(CCfgIOIO::kPageId);
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{"CConfigDlg::setupIO enables don't match!"}));
  Notify(cfgpage::kHintPinMap);
  // The count is cumulative: one from Open, a second from this hint, and a third from the
  // InputsOutputs retrieve below.
  EXPECT_EQ(prompts.Messages().size(), 2u);
  // A retrieve of the System image does not reload the page.
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  EXPECT_EQ(prompts.Messages().size(), 2u);
  Notify(static_cast<int>(IcfKind(IcfType::InputsOutputs).retrieve));
  EXPECT_EQ(prompts.Messages().size(), 3u);
  EXPECT_EQ(Warning().Enable(), 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SwitchedOutputs, TypeChangeOnlineMarksTheFolderAndSendsNothing) {
  Caution().SetEnable(1);
  // A style other than the one picked later, so that the pick is a real change.
  Caution().SetStyle(IO_STYLE_PLUS12V);
  doc.Input(0).SetSwitchedCaution(1);
  SetOnline(true);
  Open<CCfgIOIO>(CCfgIOIO::kPageId);
  PickData(Control<QComboBox>(CCfgIOIO::kCautionTypeId), IO_STYLE_GROUND);
  EXPECT_EQ(Caution().Style(), IO_STYLE_GROUND);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1108}));
  // Even an explicit transfer returns 0 and leaves the queue empty.
  EXPECT_EQ(view.GetPage()->TransferPage(0), 0);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(SwitchedOutputs, APinThatRefusesTheTypeKeepsTheStoredOne) {
  prompts.AnswerAnyWith(orv::IDOK);
  IoItemHeader warning = Warning();
  warning.SetEnable(1);
  warning.SetStyle(IO_STYLE_GROUND);
  doc.Input(9).SetSwitchedWarning(1);
  // The pin must take GROUND, so that the assignment below succeeds, and refuse +12V, so that the
  // pick fails.
  PinRecord* pin = FindPin(IO_STYLE_GROUND, IO_STYLE_PLUS12V, PinRecord::Output);
  ASSERT_NE(pin, nullptr);
  ASSERT_TRUE(pin->AssignIo(warning));
  Open<CCfgIOIO>(CCfgIOIO::kPageId);
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIOIO::kWarningPinId)->GetText().toStdString(),
            pin->connector + "-" + pin->label);
  // Taken after Open, so the comparison covers the refused pick alone.
  const Bytes before = ImageBytes(IcfType::System);
  PickData(Control<QComboBox>(CCfgIOIO::kWarningTypeId), IO_STYLE_PLUS12V);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  // The list has to return to the stored type, or it would show a style that the image does not
  // hold.
  EXPECT_EQ(Control<QComboBox>(CCfgIOIO::kWarningTypeId)->currentText(), "GROUND");
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{CConfigDlg::kPinRefusesStyle}));
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace

}  // namespace cfgioio_test_unit
