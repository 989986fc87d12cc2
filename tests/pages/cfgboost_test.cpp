// The Boost setup, builder and inputs/outputs pages: loading without
// writing, the derived flags, edits with their in-use refusals, the enable
// words they keep, the dead-time grid with its undo, the I/O rows, what each
// page queues online, and pictures of the three pages.

#include <QComboBox>

#include "shared/dialogs/combodata.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgboostbuilder.h"
#include "pages/power_drivetrain/cfgboostio.h"
#include "pages/power_drivetrain/cfgboostsetup.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "platform/qt/controlid.h"

namespace cfgboost_test_unit {

namespace {

using namespace boost_icf;
using pagetest::Bytes;
using pagetest::Request;

// Shared ground for the tests of the three pages. A test writes words straight into the Boost
// image, opens a page on them, drives its controls and then reads the image, the prompts and the
// queue. Direct writes bypass the page code, so a test that needs matching enable words sets them
// itself.
class BoostPage : public pagetest::IcfPageTest {
 protected:
  BoostPage() { doc.Global().SetPresent(IcfType::Boost, true); }
  orv::cfg::ImageRef Boost() { return doc.Image(IcfType::Boost); }
  std::int32_t Word(std::size_t offset) { return Boost().I32(offset); }
  std::int32_t Enable(int item) { return Item(Boost(), item).Enable(); }
  // Builds the expected queue, one send per range in the order given. Vectors compare by order and
  // length, so a swapped, missing or repeated send fails the test.
  std::vector<Request> Sends(std::initializer_list<ImageRange> ranges) {
    std::vector<Request> r;
    for (const ImageRange& range : ranges) r.push_back(Send(IcfType::Boost, range.offset, range.length));
    return r;
  }
  // Counts the recorded messages that contain "Fan Relay", which these tests take as one in-use
  // refusal each. A message adds 0 or 1, however often the name occurs in it.
  int InUseMessages() {
    int n = 0;
    for (const auto& m : prompts.Messages()) n += m.text.find("Fan Relay") != std::string::npos;
    return n;
  }
};

// ---- Boost Setup ----

TEST_F(BoostPage, SetupOpensOnANewImageWithoutWritingAndOffersTheSinglePortLists) {
  // The snapshot comes before Open, so a single byte written by the load shows up in the
  // comparison below.
  const Bytes before = ImageBytes(IcfType::Boost);
  // Going online before Open lets a send made by the load reach the queue; otherwise the
  // empty-queue check would prove little.
  SetOnline(true);
  auto* page = Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Boost Setup");
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  // List data are the stored values, not positions: position 1 carries method 2, and method 1 is
  // not offered on this image.
  EXPECT_EQ(ListData(CCfgBoostSetup::kMethodId), (std::vector<int>{0, 2}));
  EXPECT_EQ(Control<QComboBox>(CCfgBoostSetup::kMethodId)->itemText(0), "MAP Pressure");
  EXPECT_EQ(Control<QComboBox>(CCfgBoostSetup::kMethodId)->itemText(1), "Open Loop - Duty Cycle");
  // The order counts as well as the content: the list runs 0, 3, 2 and not in numeric order.
  EXPECT_EQ(ListData(CCfgBoostSetup::kSolenoidId), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(Selected(CCfgBoostSetup::kModeId), 0);
  EXPECT_FALSE(page->CustomControlsShown());
  EXPECT_FALSE(Control<QComboBox>(CCfgBoostSetup::kSpeedId)->isEnabled());
  EXPECT_EQ(page->DeadTimeGrid()->GetCellText(1, 0), "8.0 V");
  EXPECT_EQ(page->DeadTimeGrid()->GetCellText(1, 15), "20.0 V");
  // Row 1 of the grid holds the voltages and row 0 the dead times, which is the row the edits in
  // the dead-time test go to.
  EXPECT_EQ(page->DeadTimeGrid()->GetCellText(0, 15), "9.99");
  // Cutting at "::/" keeps the check independent of whatever stands before it. If the marker were
  // absent, substr would get npos and throw std::out_of_range, which also fails the test.
  EXPECT_EQ(page->DefinitionsTopicFor(900).substr(page->DefinitionsTopicFor(900).find("::/")),
            "::/definitions/boost/boost_setup.htm#BoostMainCustomSolenoidDeadTime");
}

TEST_F(BoostPage, SetupLoadWritesDisagreeingFlagsAsAnAutomaticChange) {
  Boost().SetI32(kWastegateType, 1);
  Boost().SetI32(kControlMethod, 1);  // (1, 0, 1): MAP off, dome on
  // Both flags are stored as the opposite of what type 1 with method 1 derives, so the load has to
  // turn each one: 0 to 1 for MAP and 1 to 0 for dome.
  Boost().SetI32(kMapControlOff, 0);
  Boost().SetI32(kDomeControlOff, 1);
  SetOnline(true);
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  EXPECT_EQ(Word(kMapControlOff), 1);
  EXPECT_EQ(Word(kDomeControlOff), 0);
  EXPECT_TRUE(doc.IsModified());
  // Two flag words change but one pair is queued, the setup block first and then the I/O block.
  EXPECT_EQ(Queued(), Sends({kSetupRange, kIoRange}));
}

TEST_F(BoostPage, SetupKeepsAStoredCombinationTheListsDoNotOffer) {
  Boost().SetI32(kWastegateType, 0);
  Boost().SetI32(kControlMethod, 1);
  const Bytes before = ImageBytes(IcfType::Boost);
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  // Index -1 is Qt's "no current item". The lists stay blank instead of moving to an offered
  // entry, since a moved selection could end up stored over the user's words.
  EXPECT_EQ(Control<QComboBox>(CCfgBoostSetup::kWastegateId)->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>(CCfgBoostSetup::kMethodId)->currentIndex(), -1);
  EXPECT_EQ(Word(kWastegateType), 0);
  EXPECT_EQ(Word(kControlMethod), 1);
  // Only the derived flags may move: (0, 0, 1) has both on.
  EXPECT_EQ(Word(kMapControlOff), 0);
  EXPECT_EQ(Word(kDomeControlOff), 0);
  Bytes after = ImageBytes(IcfType::Boost);
  // Bytes 56 to 63, two 32-bit words, are put back to their old values in the copy. The comparison
  // after it then allows a difference there and nowhere else in the image.
  std::copy(before.begin() + 56, before.begin() + 64, after.begin() + 56);
  EXPECT_EQ(after, before);
}

TEST_F(BoostPage, WastegateAndMethodChangesRefreshTheListsAndFlags) {
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  // Type 1 adds solenoid choices 1 and 4 to the 0, 3, 2 of a new image. The pick rebuilds the list
  // at once, without reopening the page.
  Pick(CCfgBoostSetup::kWastegateId, 1);
  EXPECT_EQ(Word(kWastegateType), 1);
  EXPECT_EQ(ListData(CCfgBoostSetup::kSolenoidId), (std::vector<int>{0, 3, 1, 4, 2}));
  EXPECT_EQ(Word(kDomeControlOff), 0);
  EXPECT_TRUE(doc.IsModified());
  // One pick makes one page-change call, even though it also refreshes a list and the flags.
  EXPECT_EQ(other.Count(CCfgBoostSetup::kPageId), 1);

  Pick(CCfgBoostSetup::kMethodId, 2);
  EXPECT_EQ(Word(kControlMethod), 2);
  // DeriveFlags works the flags out afresh from the image. Method 2 is open loop, so both "off"
  // flags come out as 1, and the next check shows that the stored MAP word follows.
  EXPECT_EQ(DeriveFlags(doc.Image(IcfType::Boost)), (DerivedFlags{1, 1}));
  EXPECT_EQ(Word(kMapControlOff), 1);
  // The launch target becomes a duty cycle of 0 to 100 %.
  auto* launch = Control<CNumericEdit>(CCfgBoostSetup::kLaunchTargetId);
  EXPECT_EQ(launch->GetMinimum(), 0.0);
  EXPECT_EQ(launch->GetMaximum(), 100.0);
  EXPECT_TRUE(launch->DisplayText().endsWith(" %"));
  // No duals with open loop.
  EXPECT_EQ(ListData(CCfgBoostSetup::kSolenoidId), (std::vector<int>{0, 3, 2}));
}

TEST_F(BoostPage, SolenoidChoiceKeepsTheDecreaseSolenoidEnableAndShowsTheCustomControls) {
  auto* page = Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  // The custom choice has two effects beyond its own word: it turns on the enable word of the
  // decrease solenoid and shows the custom controls.
  Pick(CCfgBoostSetup::kSolenoidId, kCustomSolenoid);
  EXPECT_EQ(Word(kSolenoidConfig), 2);
  EXPECT_EQ(Enable(kItemSolenoidDown), 1);
  EXPECT_TRUE(page->CustomControlsShown());

  // Back to a single solenoid while the decrease solenoid is used elsewhere:
  // refused, nothing stored, no page-change call.
  UseAsTrigger(55);
  // The first pick left a modified mark and a recorded hint. Both are cleared so that the checks
  // below see the effects of the refused pick alone.
  doc.SetModifiedFlag(false);
  other.hints.clear();
  Pick(CCfgBoostSetup::kSolenoidId, kSingleHumphrey);
  EXPECT_EQ(InUseMessages(), 1);
  EXPECT_EQ(Word(kSolenoidConfig), 2);
  // The list has already moved to the new choice when the page refuses, so the page has to set it
  // back to the stored 2; otherwise screen and image would disagree.
  EXPECT_EQ(Selected(CCfgBoostSetup::kSolenoidId), 2);
  EXPECT_EQ(Enable(kItemSolenoidDown), 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(other.hints.empty());
  EXPECT_TRUE(page->CustomControlsShown());
}

TEST_F(BoostPage, LeavingGearModeIsRefusedWhileTheShiftInputIsInUse) {
  Boost().SetI32(kOperatingMode, kModeGear);
  Boost().SetI32(kGearSetup + shift_setup::kRecognition, kIndividualInput);
  Boost().SetI32(kGearSetup + shift_setup::kManualReset, 1);
  // The two enable words are set by hand to go with gear mode, individual input and manual reset,
  // because the direct stores above do not update them.
  Item(Boost(), kItemShiftInput).SetEnable(1);
  Item(Boost(), kItemManualReset).SetEnable(1);
  UseAsTrigger(51);  // "Man. Shift Input"
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  // Taken after Open, so the comparison measures the refused pick and not the load.
  const Bytes before = ImageBytes(IcfType::Boost);
  Pick(CCfgBoostSetup::kModeId, kModeTime);
  EXPECT_EQ(InUseMessages(), 1);
  // Comparing the whole image also catches a refusal that comes too late, after the mode or the
  // manual reset enable has already been stored.
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_EQ(Selected(CCfgBoostSetup::kModeId), kModeGear);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(other.hints.empty());

  // Free: gear to manual drops the gear items and takes the stage input.
  doc.Output(0).SetEnable(0);
  // With output 0 disabled nothing holds the shift input any more, so the same kind of mode change
  // that was refused above now goes through.
  Pick(CCfgBoostSetup::kModeId, kModeManual);
  EXPECT_EQ(Word(kOperatingMode), kModeManual);
  EXPECT_EQ(Enable(kItemShiftInput), 0);
  EXPECT_EQ(Enable(kItemManualReset), 0);
  EXPECT_EQ(Enable(kItemStageInput), 1);
  EXPECT_FALSE(Control<QComboBox>(CCfgBoostSetup::kSpeedId)->isEnabled());
  Pick(CCfgBoostSetup::kModeId, kModeSpeed);
  EXPECT_EQ(Enable(kItemStageInput), 0);
  // The list was disabled in manual mode just above. It follows the mode at once, and its label
  // changes its look with it.
  EXPECT_TRUE(Control<QComboBox>(CCfgBoostSetup::kSpeedId)->isEnabled());
  EXPECT_TRUE(Control<CGDIPGlowLabel>(CCfgBoostSetup::kSpeedLabelId)->m_bEnabledLook);
  // Closes with the general rule: after this chain of mode changes each item's enable word agrees
  // with ItemRule, including the items not checked by name. The streamed k names the item that
  // fails.
  for (int k = 0; k < kItemCount; ++k) EXPECT_EQ(ItemRule(doc.Image(IcfType::Boost), k), Enable(k) != 0) << k;
}

TEST_F(BoostPage, CheckBoxesKeepTheirItemsEnableWords) {
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  // A box of this kind stands for two words, its own setting and the enable word of its I/O item,
  // and one click has to move both.
  Click(CCfgBoostSetup::kMasterId);
  EXPECT_EQ(Word(kMasterEnable), 1);
  EXPECT_EQ(Enable(kItemMasterEnable), 1);
  Click(CCfgBoostSetup::kScrambleUpId);
  EXPECT_EQ(Enable(kItemScrambleUp), 1);

  // Clearing an item in use is refused: box checked again, nothing stored.
  UseAsTrigger(48);  // "Boost Scramble +"
  doc.SetModifiedFlag(false);
  Click(CCfgBoostSetup::kScrambleUpId);
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgBoostSetup::kScrambleUpId)->GetCheck(), 1);
  EXPECT_EQ(Word(kScrambleUpEnable), 1);
  EXPECT_EQ(Enable(kItemScrambleUp), 1);
  EXPECT_FALSE(doc.IsModified());

  // Launch: the builder's flag keeps item 1 on, in use or not.
  Click(CCfgBoostSetup::kLaunchId);
  EXPECT_EQ(Enable(kItemLaunch), 1);
  // Written while the page is open, so the next click has to read the builder's flag from the
  // image. With setup 0 and builder 1 the item is still needed: its enable stays 1, and as nothing
  // would be dropped, the in-use check has no reason to refuse.
  Boost().SetI32(kBuilderSetup + builder::kLaunch, 1);
  UseAsTrigger(47);
  Click(CCfgBoostSetup::kLaunchId);
  EXPECT_EQ(Word(kLaunchEnable), 0);
  EXPECT_EQ(Enable(kItemLaunch), 1);
  EXPECT_EQ(InUseMessages(), 1);  // only the scramble refusal spoke
}

TEST_F(BoostPage, DeadTimeCellsAreClampedAndUndoRestoresAndSendsAgain) {
  Boost().SetI32(kSolenoidConfig, kCustomSolenoid);
  // Set to match the custom solenoid, whose rule wants this item on.
  Item(Boost(), kItemSolenoidDown).SetEnable(1);
  auto* page = Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  const Bytes before = ImageBytes(IcfType::Boost);
  SetOnline(true);
  CGridCtrlFixedAxis& grid = *page->DeadTimeGrid();
  // An edit can spread over selected cells, so the selection is cleared to make each edit below
  // reach a single cell.
  grid.ClearSelection();
  grid.FinishCellEdit(0, 12, "15");
  // Cells are 4-byte floats, so column 12 lies 48 bytes into the block and column 3 lies 12 bytes
  // in. The typed 15 is held to the upper limit of 9.99.
  EXPECT_FLOAT_EQ(Boost().F32(kDeadTime + 48), 9.99f);
  EXPECT_EQ(grid.GetCellText(0, 12), "9.99");
  // Comparisons with NaN are false, so a plain range check would let it through. The page stores 0
  // instead.
  grid.FinishCellEdit(0, 3, "nan");
  EXPECT_EQ(Boost().F32(kDeadTime + 12), 0.0f);
  // Each edit queues its own pair of blocks, so two edits leave four requests; they are not
  // merged.
  EXPECT_EQ(Queued(), (Sends({kSetupRange, kIoRange, kSetupRange, kIoRange})));
  EXPECT_EQ(page->UndoCount(0), 2u);

  // Undo runs from the newest step back: the first call restores column 3, the second column 12.
  page->UndoLast(CCfgBoostSetup::kDeadTimeGridId);
  page->UndoLast(CCfgBoostSetup::kDeadTimeGridId);
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_EQ(grid.GetCellText(0, 12), "7.99");
  // The queue keeps growing here: four requests from the edits and four from the two undos. An
  // undo is sent like an edit, because the device already has the edited values.
  EXPECT_EQ(Queued().size(), 8u);
  // The bytes are back to the start, yet the document still counts as modified; the mark is not
  // worked out by comparing images.
  EXPECT_TRUE(doc.IsModified());
}

// A frequency stored beyond its range shows as stored; when the edit keeps
// it (a typed value out of range refused), the page stores it held to its
// range, 5 to 400 Hz.
TEST_F(BoostPage, TheSolenoidFrequencyIsHeldToItsRangeWhateverTheEditKeeps) {
  // One stored value above the range and one below it, so both limits are tried.
  for (const std::int32_t stored : {1000, -3}) {
    SCOPED_TRACE(stored);
    Boost().SetI32(kSolenoidFrequency, stored);
    Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
    auto* edit = Control<CNumericEdit>(CCfgBoostSetup::kFrequencyId);
    EXPECT_DOUBLE_EQ(edit->GetValue(), stored);
    prompts.AnswerAnyWith(orv::IDNO);
    // With 1000 stored, the typed 500 is refused, the edit keeps 1000 and the page stores 400.
    // With -3 stored, the typed 1 is refused, the edit keeps -3 and the page stores 5.
    edit->SetValue(stored > 0 ? 500 : 1, true);
    EXPECT_EQ(Word(kSolenoidFrequency), stored > 0 ? 400 : 5);
  }
}

TEST_F(BoostPage, NumericFieldsStoreTheirFields) {
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  Control<CNumericEdit>(CCfgBoostSetup::kFrequencyId)->SetValue(123.5, true);
  // The frequency is a whole-number word, so 123.5 is rounded up to 124 and not cut to 123.
  EXPECT_EQ(Word(kSolenoidFrequency), 124);
  Control<CNumericEdit>(4356)->SetValue(12.5, true);
  EXPECT_FLOAT_EQ(Boost().F32(148), 12.5f);
  Control<CNumericEdit>(CCfgBoostSetup::kRampId)->SetValue(75, true);
  EXPECT_FLOAT_EQ(Boost().F32(kTpsModRamp), 75.0f);
  // The action lists have consecutive control ids, so a list is reached by adding to the first id.
  // The one 6 further on stores its choice at byte 200.
  Pick(CCfgBoostSetup::kFirstActionId + 6, 2);
  EXPECT_EQ(Word(200), 2);
}

TEST_F(BoostPage, AStoredValueOutsideItsFieldIsShownAsStoredWithoutAQuestion) {
  // Duty-cycle targets run 0..100: a stored launch target of 150 and a ramp
  // of 20 % are shown as they are; the load asks nothing and writes nothing.
  Boost().SetI32(kControlMethod, kMethodDutyCycle);
  // Duty-cycle control needs the MAP flag at 1. Left at 0, the load would correct it, and the
  // checks for an unmodified document and an empty queue would fail for a reason unrelated to the
  // values under test.
  Boost().SetI32(kMapControlOff, 1);
  Boost().SetF32(kLaunchTarget, 150.0f);
  Boost().SetF32(kTpsModRamp, 20.0f);
  SetOnline(true);
  Open<CCfgBoostSetup>(CCfgBoostSetup::kPageId);
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Boost().F32(kLaunchTarget), 150.0f);
  EXPECT_EQ(Boost().F32(kTpsModRamp), 20.0f);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
}

// ---- Boost Builder ----

TEST_F(BoostPage, BuilderLaunchFollowsTheSetupFlag) {
  Boost().SetI32(kLaunchEnable, 1);
  Boost().SetI32(kBuilderSetup + builder::kLaunch, 1);
  Item(Boost(), kItemLaunch).SetEnable(1);
  UseAsTrigger(47);
  SetOnline(true);
  Open<CCfgBoostBuilder>(CCfgBoostBuilder::kPageId);
  EXPECT_EQ(view.GetPageTitle(), "Boost Builder");
  const std::string topic = view.GetPage()->DefinitionsTopicFor(CCfgBoostBuilder::kFixedTimingId);
  EXPECT_EQ(topic.substr(topic.find("::/")), "::/definitions/boost/boost_builder.htm#BuilderTimingRetard");
  // The setup flag is still 1, so clearing the builder's flag does not release the launch item.
  // Its enable stays 1, and no refusal appears although a trigger uses the input.
  Click(CCfgBoostBuilder::kLaunchId);
  EXPECT_EQ(Word(kBuilderSetup + builder::kLaunch), 0);
  EXPECT_EQ(Enable(kItemLaunch), 1);
  EXPECT_EQ(InUseMessages(), 0);
  // The builder sends its own block, bytes 5412 to 5467, and then the I/O block.
  EXPECT_EQ(Queued(), Sends({{5412, 56}, kIoRange}));

  // With the setup flag clear and the input free, clearing drops the item.
  Boost().SetI32(kLaunchEnable, 0);
  doc.Output(0).SetEnable(0);
  // The flag is 0 after the earlier click, so this click sets it and the next one clears it. The
  // second click is the case under test.
  Click(CCfgBoostBuilder::kLaunchId);
  Click(CCfgBoostBuilder::kLaunchId);
  EXPECT_EQ(Word(kBuilderSetup + builder::kLaunch), 0);
  EXPECT_EQ(Enable(kItemLaunch), 0);
}

TEST_F(BoostPage, BuilderFunctionsAndTheirItems) {
  Boost().SetF32(kBuilderSetup + builder::kFixedTiming, -12.5f);
  Boost().SetI32(kBuilderSetup + builder::kFixedTimingOn, 1);
  Open<CCfgBoostBuilder>(CCfgBoostBuilder::kPageId);
  auto* timing = Control<CNumericEdit>(CCfgBoostBuilder::kFixedTimingId);
  EXPECT_TRUE(timing->isEnabled());
  EXPECT_EQ(timing->DisplayText(), QString::fromUtf8("-12.5\u00B0"));
  // Switching the function off disables the edit but leaves the stored -12.5 alone, so the value
  // is still there when the function is switched on again.
  Click(CCfgBoostBuilder::kFixedTimingOnId);
  EXPECT_FALSE(timing->isEnabled());
  EXPECT_EQ(Word(kBuilderSetup + builder::kFixedTimingOn), 0);
  EXPECT_FLOAT_EQ(Boost().F32(kBuilderSetup + builder::kFixedTiming), -12.5f);

  Click(CCfgBoostBuilder::kNitrousId);
  EXPECT_EQ(Enable(kItemNitrousBuilder), 1);
  Click(CCfgBoostBuilder::kManualId);
  EXPECT_EQ(Enable(kItemManualBuild), 1);
  UseAsTrigger(50);
  // Drops the modified mark left by the earlier clicks; a mark found below could then come from
  // the refused click alone.
  doc.SetModifiedFlag(false);
  Click(CCfgBoostBuilder::kManualId);
  EXPECT_EQ(Word(kBuilderSetup + builder::kManual), 1);
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgBoostBuilder::kManualId)->GetCheck(), 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(BoostPage, BuilderBoostLimitsTakeTheDutyCycleRangeInPsigFormat) {
  Boost().SetI32(kControlMethod, kMethodDutyCycle);
  Open<CCfgBoostBuilder>(CCfgBoostBuilder::kPageId);
  for (int id : {CCfgBoostBuilder::kMinBoostId, CCfgBoostBuilder::kMaxBoostId}) {
    auto* edit = Control<CNumericEdit>(id);
    EXPECT_EQ(edit->GetMinimum(), 0.0);
    EXPECT_EQ(edit->GetMaximum(), 100.0);
    edit->SetValue(80, true);
    EXPECT_EQ(edit->DisplayText(), "80.0 psig");
  }
  // Each limit goes to its own word. Both are 80 here, so equal limits are accepted.
  EXPECT_FLOAT_EQ(Boost().F32(kBuilderSetup + builder::kMinBoost), 80.0f);
  EXPECT_FLOAT_EQ(Boost().F32(kBuilderSetup + builder::kMaxBoost), 80.0f);
}

// ---- Boost Inputs/Outputs ----

TEST_F(BoostPage, IoRowsAreEnabledByTheirRules) {
  auto* page = Open<CCfgBoostIO>(CCfgBoostIO::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Boost Inputs/Outputs");
  // The Master Enable row has no anchor; the others do.
  const std::string master = page->DefinitionsTopicFor(4607), launch = page->DefinitionsTopicFor(2292);
  EXPECT_EQ(master.substr(master.find("::/")), "::/definitions/boost/boost_IO.htm");
  EXPECT_EQ(launch.substr(launch.find("::/")), "::/definitions/boost/boost_IO.htm#InputsTBrakeLaunch");
  // An assertion that stops the test, because the code below indexes rows up to 9.
  ASSERT_EQ(page->IoRows().size(), 11u);
  const auto rowEnabled = [&](int k) { return page->IoRows()[static_cast<std::size_t>(k)].type->isEnabled(); };
  EXPECT_TRUE(rowEnabled(8));
  EXPECT_FALSE(rowEnabled(9));
  EXPECT_FALSE(page->IoRows()[9].name->m_bEnabledLook);
  EXPECT_EQ(page->IoRows()[9].name->GetText(), "Boost - Solenoid");
  EXPECT_EQ(page->IoRows()[9].pin->GetText(), "NOT DEFINED");
  EXPECT_TRUE(prompts.Messages().empty());

  // Row 5 follows the recognition word of the mode in force: mode 2 ignores a gear value of 2 and
  // needs the RPM value, and mode 0 ignores both. Row 9 is on for solenoids 1 and 4 and off for 3
  // and 0.
  struct Case {
    int mode, solenoid, gearRecognition, rpmRecognition;
    bool row5, row9;
  } cases[] = {{1, 1, 2, 0, true, true}, {2, 3, 2, 0, false, false}, {2, 4, 0, 2, true, true}, {0, 0, 2, 2, false, false}};
  for (const Case& c : cases) {
    Boost().SetI32(kOperatingMode, c.mode);
    Boost().SetI32(kSolenoidConfig, c.solenoid);
    Boost().SetI32(kGearSetup + shift_setup::kRecognition, c.gearRecognition);
    Boost().SetI32(kRpmSetup + shift_setup::kRecognition, c.rpmRecognition);
    // Brings the enable words in line with the rules. Otherwise the reload would report a
    // mismatch, and the empty message list at the end would not hold.
    for (int k = 0; k < kItemCount; ++k) Item(Boost(), k).SetEnable(ItemRule(doc.Image(IcfType::Boost), k));
    // Boost's retrieve hint makes the open page read the image again, so the four cases run
    // without reopening it.
    Notify(static_cast<int>(IcfKind(IcfType::Boost).retrieve));
    EXPECT_EQ(rowEnabled(5), c.row5) << c.mode;
    EXPECT_EQ(rowEnabled(9), c.row9) << c.mode;
    EXPECT_TRUE(rowEnabled(8));
  }
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(BoostPage, IoRowShowsTheMismatchButKeepsTheStoredWord) {
  Item(Boost(), kItemScrambleUp).SetEnable(1);  // its rule says off
  auto* page = Open<CCfgBoostIO>(CCfgBoostIO::kPageId);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kEnablesDontMatch);
  // On screen the rule wins and the row is disabled; in the image the stored word wins and stays
  // 1. The load reports the difference and leaves it unresolved.
  EXPECT_FALSE(page->IoRows()[2].type->isEnabled());
  EXPECT_EQ(Enable(kItemScrambleUp), 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(BoostPage, IoTypeChangeRespectsThePinAndThePinMapHintRedrawsThePin) {
  auto* page = Open<CCfgBoostIO>(CCfgBoostIO::kPageId);
  const IoRow& master = page->IoRows()[0];
  // Master Enable on J1-A13, a pin for GROUND but not +12V.
  const PinRecord& pin = doc.PinTable()[2];
  // The refusal depends on these two properties of the pin. If the table entry changes, the test
  // stops here instead of failing later with a misleading result.
  ASSERT_TRUE(pin.PinAcceptsIoType(IO_STYLE_GROUND));
  ASSERT_FALSE(pin.PinAcceptsIoType(IO_STYLE_PLUS12V));
  // The pin word is an index into the pin table, here entry 2. The direct store does not redraw
  // the row; the hint after it does.
  Item(Boost(), kItemMasterEnable).SetPinWord(2);
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(master.pin->GetText(), QString::fromStdString(pin.connector + "-" + pin.label));

  Pick(4607, IO_STYLE_PLUS12V);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kPinRefusesStyle);
  // Neither the stored style nor the list keeps the refused choice; both are back on GROUND.
  EXPECT_EQ(Item(Boost(), kItemMasterEnable).Style(), IO_STYLE_GROUND);
  EXPECT_EQ(Selected(4607), IO_STYLE_GROUND);
  EXPECT_FALSE(doc.IsModified());

  // The nitrous builder output may also be a switch; stored and sent.
  SetOnline(true);
  Pick(2321, IO_STYLE_GROUND);
  EXPECT_EQ(Item(Boost(), kItemNitrousBuilder).Style(), IO_STYLE_GROUND);
  // This page has no block of its own, so it queues the I/O block alone, unlike the setup and
  // builder pages.
  EXPECT_EQ(Queued(), Sends({kIoRange}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(BoostPage, PicturesOfTheThreePages) {
  Boost().SetI32(kWastegateType, 1);
  Boost().SetI32(kSolenoidConfig, kCustomSolenoid);
  Boost().SetI32(kMapControlOff, 0);
  Boost().SetI32(kDomeControlOff, 0);
  Item(Boost(), kItemSolenoidDown).SetEnable(1);
  ShowView();
  Open(CCfgBoostSetup::kPageId);
  // Lets pending layout and paint events run, so the picture shows the finished page.
  QCoreApplication::processEvents();
  Screenshot(view, "boost_setup.png", {"Dual Port (Dome pressure control)", "MAP and Dome Pressure"});
  Open(CCfgBoostBuilder::kPageId);
  QCoreApplication::processEvents();
  Screenshot(view, "boost_builder.png", {"Manual Boost Builder Enabled"});
  Open(CCfgBoostIO::kPageId);
  QCoreApplication::processEvents();
  Screenshot(view, "boost_io.png", {"GROUND", "PWM+"});
}

}  // namespace

}  // namespace cfgboost_test_unit
