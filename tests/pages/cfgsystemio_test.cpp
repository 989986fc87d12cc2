// The System Inputs/Outputs page: pin texts, rows greyed after the pages
// and inputs that use their items, type changes the pin or a user refuses,
// the enable mismatch message and the transfer of the I/O block.

#include "configdoc/io_records.h"
#include "pages/system_io/cfgsystemio.h"
#include "system_io_fixture.h"

namespace cfgsystemio_test_unit {

namespace {

using pagetest::Bytes;
using P = CCfgSystemIO;

class SystemIo : public pagetest::IoPageTest {
 protected:
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  IoItemHeader Item(int k) { return IoItemAt(Sys(), P::RowAt(k).item); }
  P* OpenPage() { return Open<P>(P::kPageId); }
  std::string PinText(int k) { return Control<CGDIPGlowLabel>(P::RowAt(k).pinId)->GetText().toStdString(); }
  QComboBox* Type(int k) { return Control<QComboBox>(P::RowAt(k).typeId); }
  bool Greyed(int k) {
    return !Control<CGDIPGlowLabel>(P::RowAt(k).nameId)->m_bEnabledLook &&
           !Control<CGDIPGlowLabel>(P::RowAt(k).pinId)->m_bEnabledLook && !Type(k)->isEnabled();
  }
};

TEST_F(SystemIo, RowsShowNamePinAndTypeGreyedWhenUnused) {
  PinRecord* output = FindPin(IO_STYLE_GROUND, 0, PinRecord::Output);
  ASSERT_NE(output, nullptr);
  Item(7).SetPinWord(pin_word::MakeCan(1, 2));
  Item(9).SetPinWord(output->index);
  Item(11).SetPinWord(output->index);  // the warning output on a pin, asked for by nobody
  Item(8).SetStyle(IO_STYLE_PLUS12V);
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Inputs/Outputs");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Control<CGDIPGlowLabel>(P::RowAt(6).nameId)->GetText(), "Electric Fan #1");
  // Driver L is not in use in the default one-injector setup.
  EXPECT_EQ(Control<CGDIPGlowLabel>(P::RowAt(24).nameId)->GetText(), "Not In Use");
  EXPECT_EQ(PinText(6), "NOT DEFINED");
  EXPECT_EQ(PinText(7), "CAN BUS");
  EXPECT_EQ(PinText(9), output->connector + "-" + output->label);
  EXPECT_EQ(Items(Type(0)), (std::vector<std::string>{"+12V", "GROUND"}));
  EXPECT_EQ(Type(8)->currentText(), "+12V");
  EXPECT_EQ(Type(9)->currentText(), "GROUND");
  EXPECT_EQ(Type(20)->currentText(), "Injector Driver");
  for (int k : {0, 5, 6, 10, 11, 12}) EXPECT_TRUE(Greyed(k)) << k;

  // Rows follow the words of the pages that switch them and the inputs that
  // ask for the shared outputs.
  auto enable = [&](std::size_t word, int k) {
    Sys().SetI32(word, 1);
    Item(k).SetEnable(1);
  };
  enable(688, 0);
  enable(1348, 5);
  enable(968, 6);
  enable(1092, 10);
  Sys().SetI32(1544 + 108, 1);  // the coolant's switched warning
  Item(11).SetEnable(1);
  doc.Input(4).SetSwitchedCaution(1);
  Item(12).SetEnable(1);
  Item(13).SetEnable(0);
  Item(14).SetEnable(1);
  Notify(0x3000A);
  EXPECT_TRUE(prompts.Messages().empty());
  for (int k : {0, 5, 6, 10, 11, 12, 14}) EXPECT_FALSE(Greyed(k)) << k;
  EXPECT_TRUE(Greyed(13));
  EXPECT_EQ(Type(13)->currentText(), "Injector Driver");
  EXPECT_EQ(PinText(11), output->connector + "-" + output->label);
}

TEST_F(SystemIo, TypeChangesThePinOrAUserRefusesLeaveTheItemAlone) {
  PinRecord* groundOnly = FindPin(IO_STYLE_GROUND, IO_STYLE_PLUS12V, PinRecord::Output);
  ASSERT_NE(groundOnly, nullptr);
  Sys().SetI32(968, 1);
  Item(6).SetEnable(1);
  Item(6).SetPinWord(groundOnly->index);
  auto* page = OpenPage();
  SetOnline(true);
  prompts.AnswerAnyWith(orv::IDOK);
  const Bytes before = ImageBytes(IcfType::System);
  PickData(Type(6), IO_STYLE_PLUS12V);
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{CConfigDlg::kPinRefusesStyle}));
  EXPECT_EQ(Type(6)->currentText(), "GROUND");
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_TRUE(Queued().empty());

  // Off the pin the change is taken and the whole I/O block is sent.
  Item(6).SetPinWord(pin_word::kNone);
  PickData(Type(6), IO_STYLE_PLUS12V);
  EXPECT_EQ(Item(6).Style(), IO_STYLE_PLUS12V);
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 4240, 2780)}));
  EXPECT_EQ(other.Count(P::kPageId), 1);

  // An item another output's trigger uses keeps its type.
  OutputRecord out = doc.Output(1);
  out.SetName("Lamp");
  out.SetEnable(1);
  out.SetSwitchedTriggerCount(1);
  out.SetSwitchedTrigger(0, Item(6).SourceId());
  prompts.Clear();
  prompts.AnswerAnyWith(orv::IDOK);
  PickData(Type(6), IO_STYLE_GROUND);
  EXPECT_EQ(Item(6).Style(), IO_STYLE_PLUS12V);
  EXPECT_EQ(Type(6)->currentText(), "+12V");
  EXPECT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(page->DefinitionsTopicFor(2662),
            CPrefs::GetHelpFilePath() + "::/definitions/system/system_IO.htm#OutputsInj");
}

TEST_F(SystemIo, AStoredTypeTheListLacksSelectsNothingAndDriversKeepTheirFixedType) {
  Item(8).SetStyle(IO_STYLE_PLUS12V);
  Item(20).SetStyle(IO_STYLE_GROUND);
  OpenPage();
  ASSERT_EQ(Type(8)->currentText(), "+12V");
  // A reload after an image change must not leave the previous type showing.
  Item(8).SetStyle(0x7777);
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(Type(8)->currentIndex(), -1);
  EXPECT_EQ(Type(20)->currentText(), "Injector Driver");
  EXPECT_EQ(Items(Type(20)), (std::vector<std::string>{"Injector Driver"}));
}

TEST_F(SystemIo, EnablesThatDisagreeAreReportedOnLoadAndAfterThePinMap) {
  Item(3).SetEnable(1);  // "Timing Retard #1" on, its page word off
  prompts.AnswerAnyWith(orv::IDOK);
  OpenPage();
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{CConfigDlg::kEnablesDontMatch}));
  EXPECT_TRUE(Greyed(3));
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(prompts.MessageTexts().size(), 2u);
  Notify(cfgpage::kHintLiveFrameShown);
  EXPECT_EQ(prompts.MessageTexts().size(), 2u);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SystemIo, Picture) {
  Sys().SetI32(968, 1);
  Item(6).SetEnable(1);
  Sys().SetI32(688, 1);
  Item(0).SetEnable(1);
  ShowView();
  auto* page = OpenPage();
  QCoreApplication::processEvents();
  Screenshot(*page, "system_io.png", {"GROUND", "Injector Driver"});
}

}  // namespace

}  // namespace cfgsystemio_test_unit
