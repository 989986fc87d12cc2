// The System Ignition and System Custom Ignition pages: the strategy
// questions, the rev-limiter pairs and enables, the reference-angle clamp,
// the firing order, and the crank and cam set-ups with their warnings.

#include <QCoreApplication>
#include <QFocusEvent>

#include "shared/dialogs/combodata.h"
#include "configdoc/io_records.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/system_io/cfgsystemignition.h"
#include "system_io_fixture.h"

namespace cfgsystemignition_test_unit {

namespace {

using pagetest::Bytes;
using I = CCfgSystemIgnition;
using C = CCfgSystemIgnitionCustom;

// The tests share one pattern: write starting values into the System image by byte offset, open a
// page, work its controls, then read the offsets back. A page loads its controls when it opens, so
// starting values go in before Open. Where the controls have to show a later direct write, a
// retrieve notification follows it.
class Ignition : public pagetest::IoPageTest {
 protected:
  Ignition() {
    // Rev limits inside their fields' ranges, so that the pages open without a question.
    Sys().SetF32(680, 6500.0f);
    // In each pair the second value lies under the first (684 under 680, 700 under 696, 716 under
    // 712), the order the page keeps when a limit is edited.
    Sys().SetF32(684, 6200.0f);
    Sys().SetF32(696, 7500.0f);
    Sys().SetF32(700, 7000.0f);
    Sys().SetF32(712, 7500.0f);
    Sys().SetF32(716, 7000.0f);
  }
  // Writes through this reference go straight to the image. The tests count on them not marking
  // the document modified, so that IsModified reports only what a page did.
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  // At 248 the value 0 means sequential and 3 means bank to bank. 28 is set to 1 because with 0
  // there the strategy questions are not asked.
  void SequentialMultiport() {
    Sys().SetI32(28, 1);
    Sys().SetI32(248, 0);
    Sys().SetI32(584, 4);
  }
  // isVisibleTo tells whether the control would show if the page did, so the answer does not
  // depend on a window being on screen.
  bool Shown(int id) { return Control<QWidget>(id)->isVisibleTo(view.GetPage()); }
  CNumericEdit* Edit(int id) { return Control<CNumericEdit>(id); }
};

TEST_F(Ignition, OpeningMarksAndSendsNothing) {
  Sys().SetF32(732, 7.5f);
  SetOnline(true);
  auto* page = Open<I>(I::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Ignition");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_DOUBLE_EQ(Edit(I::kFrequencyId)->GetValue(), 7.5);
  EXPECT_FALSE(doc.IsModified());
  // The document is online here, so a send triggered by loading would sit in the queue.
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Items(Control<QComboBox>(I::kTypeId)).size(), 15u);
  EXPECT_EQ(Control<QComboBox>(I::kTypeId)->currentText(), "Coil (Inductive Coil Only, No Timing Control)");
  // An edit sends the ignition block.
  Edit(I::kCrankTimingId)->SetValue(12.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(668), 12.0f);
  // The edited value at 668 lies inside the block from 584 to 967, which goes out whole as one
  // request, not just the four changed bytes.
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 584, 384)}));
}

TEST_F(Ignition, ATypeWithoutCamSyncAsksToLeaveSequential) {
  SequentialMultiport();
  Open<I>(I::kPageId);
  // The snapshot covers the whole image, so the comparison after Cancel also catches defaults or a
  // strategy written before the question was answered.
  const Bytes before = ImageBytes(IcfType::System);
  prompts.Answer(orv::IDCANCEL, I::kToBankText);
  PickData(Control<QComboBox>(I::kTypeId), 2);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  // The combo box already stands at 2 when the question appears, so after Cancel the page has to
  // set it back to the stored 4.
  EXPECT_EQ(GetComboSelectedData(Control<QComboBox>(I::kTypeId)), 4);
  EXPECT_FALSE(doc.IsModified());
  prompts.Answer(orv::IDOK, I::kToBankText);
  PickData(Control<QComboBox>(I::kTypeId), 2);
  EXPECT_EQ(Sys().I32(584), 2);
  // OK stores the type, moves the strategy from 0 to 3 and puts in this type's starting values, 10
  // at 588 and 1 at 592.
  EXPECT_EQ(Sys().I32(248), 3);
  EXPECT_FLOAT_EQ(Sys().F32(588), 10.0f);
  EXPECT_FLOAT_EQ(Sys().F32(592), 1.0f);
  EXPECT_EQ(prompts.Messages().at(1).caption, I::kStrategyCaption);
  EXPECT_EQ(prompts.Messages().at(1).Buttons(), orv::MB_OKCANCEL);
  EXPECT_TRUE(Shown(I::kAngleId));
  EXPECT_FALSE(Shown(I::kOffsetId));
  EXPECT_DOUBLE_EQ(Edit(I::kAngleId)->GetMaximum(), 16.0);
  // Back to a type with cam sync: the other question.
  prompts.Answer(orv::IDOK, I::kToSequentialText);
  PickData(Control<QComboBox>(I::kTypeId), 5);
  EXPECT_EQ(Sys().I32(248), 0);
  // "Coil" on a sequential engine asks; from bank to bank "Coil" asks nothing.
  Sys().SetI32(248, 3);
  // The strategy was just changed in the image without a reload, so the page has to read 248 at
  // the moment of the pick. The count stays at 3: the cancelled question, the accepted one and the
  // move back to sequential.
  PickData(Control<QComboBox>(I::kTypeId), 0);
  EXPECT_EQ(prompts.Messages().size(), 3u);
  // "CUSTOM" shows only "Configure".
  prompts.Answer(orv::IDOK);
  PickData(Control<QComboBox>(I::kTypeId), 9);
  EXPECT_TRUE(Shown(I::kConfigureId));
  EXPECT_FALSE(Shown(I::kAngleId));
  EXPECT_FALSE(Shown(I::kDelayId));
}

TEST_F(Ignition, ATbiEngineIsNeverAsked) {
  Sys().SetI32(28, 0);
  Sys().SetI32(248, 0);
  Open<I>(I::kPageId);
  // Types 2 and 0 would raise a question on a multiport engine with 248 at 0. With 28 at 0 they do
  // not, and the last pick, 14, is what stays stored.
  for (int t : {2, 4, 9, 0, 14}) PickData(Control<QComboBox>(I::kTypeId), t);
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Sys().I32(584), 14);
  EXPECT_EQ(Sys().I32(248), 0);
}

TEST_F(Ignition, RpmPairsKeepTheUpperValueAbove) {
  Open<I>(I::kPageId);
  Edit(I::kMainLowId)->SetValue(6200.0, true);
  // The value just typed wins and its partner gives way. High 6000 is under the stored low of
  // 6200, so low drops to 6000 - 1 = 5999, in the image and in its edit.
  Edit(I::kMainHighId)->SetValue(6000.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(680), 6000.0f);
  EXPECT_FLOAT_EQ(Sys().F32(684), 5999.0f);
  EXPECT_DOUBLE_EQ(Edit(I::kMainLowId)->GetValue(), 5999.0);
  Edit(I::kOn1Id)->SetValue(6500.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(700), 6499.0f);
  // The push also works upwards: off 7000 is above the stored on value of 6500, so on rises to
  // 7000 + 1 = 7001.
  Edit(I::kOff1Id)->SetValue(7000.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(696), 7001.0f);
  EXPECT_DOUBLE_EQ(Edit(I::kOn1Id)->GetValue(), 7001.0);
  Edit(I::kOff2Id)->SetValue(8000.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(712), 8001.0f);
  Edit(I::kSensitivityId)->SetValue(42.5, true);
  // 728 holds a whole number, so 42.5 is rounded up to 43; truncating or rounding half to even
  // would give 42.
  EXPECT_EQ(Sys().U32(728), 43u);
}

TEST_F(Ignition, ReferenceAngleIsClampedForHeiAndTfi) {
  Sys().SetI32(584, 3);
  Sys().SetF32(588, 20.0f);
  SetOnline(true);
  Open<I>(I::kPageId);
  // 20 is over the limit of 16 for type 3, so loading itself writes 16 back, without a question.
  EXPECT_FLOAT_EQ(Sys().F32(588), 16.0f);
  EXPECT_DOUBLE_EQ(Edit(I::kAngleId)->GetValue(), 16.0);
  EXPECT_TRUE(prompts.Messages().empty());
  // An automatic change: marked and sent.
  EXPECT_TRUE(doc.IsModified());
  // Only the four bytes at 588 go out, unlike a user's edit, which sends the 384-byte block.
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 588, 4)}));
}

TEST_F(Ignition, AnUnknownTypeHidesTheTypeControls) {
  Sys().SetI32(584, 77);
  Open<I>(I::kPageId);
  // No entry carries 77, so nothing is selected rather than a wrong type being shown.
  EXPECT_EQ(Control<QComboBox>(I::kTypeId)->currentIndex(), -1);
  for (int id : {I::kAngleId, I::kDelayId, I::kOffsetId, I::kConfigureId}) EXPECT_FALSE(Shown(id)) << id;
  Sys().SetI32(584, 254);
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  EXPECT_TRUE(Shown(I::kDelayId));
  EXPECT_TRUE(Shown(I::kOffsetId));
}

TEST_F(Ignition, FiringOrderIsStoredWhenTheListLosesFocus) {
  Sys().SetI32(0, 6);
  auto* page = Open<I>(I::kPageId);
  CDragListBoxEx* list = page->FiringOrderList();
  ASSERT_EQ(list->count(), 6);
  EXPECT_EQ(list->item(2)->text(), "Cyl #3");
  // Row 2 is dropped on the centre of row 0 and lands in front of it: 1 2 3 4 5 6 becomes 3 1 2 4
  // 5 6.
  list->Dropped(2, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(list->item(0)->text(), "Cyl #3");
  // A drag changes only the list; until focus leaves it, the image still holds the old order.
  EXPECT_EQ(Sys().I32(628), 1);
  QFocusEvent out(QEvent::FocusOut);
  // sendEvent delivers the event before it returns, so the order is stored by the time the image
  // is read and no event loop has to run.
  QCoreApplication::sendEvent(list, &out);
  const std::int32_t expected[] = {3, 1, 2, 4, 5, 6, 7};
  // Entries are four bytes apart from 628. The seventh, at 652, is past the six listed cylinders
  // and has to read 7.
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(Sys().I32(628 + 4 * k), expected[k]) << k;
  EXPECT_TRUE(doc.IsModified());

  // However many cylinders are stored, the list holds at most ten.
  Sys().SetI32(0, 1000);
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  EXPECT_EQ(list->count(), 10);
  Sys().SetI32(0, -3);
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  EXPECT_EQ(list->count(), 0);
}

TEST_F(Ignition, RevLimiterEnableWritesTheItemToo) {
  Open<I>(I::kPageId);
  auto* box = Control<CGDIPCheckbox>(I::kEnable1Id);
  EXPECT_FALSE(Control<QComboBox>(I::kType1Id)->isEnabled());
  box->click();
  // The enable is held twice, in the word at 688 and in the I/O item at 4240. The Inputs/Outputs
  // page reports enables that disagree, so one click has to change both.
  EXPECT_EQ(Sys().I32(688), 1);
  EXPECT_EQ(IoItemAt(Sys(), 4240).Enable(), 1);
  EXPECT_TRUE(Control<QComboBox>(I::kType1Id)->isEnabled());
  EXPECT_TRUE(Control<CGDIPGlowLabel>(1347)->m_bEnabledLook);
  Control<CGDIPCheckbox>(I::kEnable2Id)->click();
  EXPECT_EQ(IoItemAt(Sys(), 4308).Enable(), 1);
  // The first limiter's item is read again to show that the second box wrote only its own, 68
  // bytes further on.
  EXPECT_EQ(IoItemAt(Sys(), 4240).Enable(), 1);
  box->click();
  EXPECT_EQ(Sys().I32(688), 0);
  EXPECT_EQ(IoItemAt(Sys(), 4240).Enable(), 0);
  EXPECT_FALSE(Control<CGDIPGlowLabel>(1347)->m_bEnabledLook);
}

TEST_F(Ignition, ARevLimiterInUseStaysEnabled) {
  Sys().SetI32(688, 1);
  IoItemAt(Sys(), 4240).SetEnable(1);
  OutputRecord out = doc.Output(0);
  out.SetName("Shift Light");
  out.SetEnable(1);
  out.SetStyle(IO_STYLE_GROUND);
  out.SetSwitchedTriggerCount(1);
  out.SetSwitchedTrigger(0, 1);  // "Rev Limiter #1"
  Open<I>(I::kPageId);
  prompts.AnswerAnyWith(orv::IDOK);
  const Bytes before = ImageBytes(IcfType::System);
  Control<CGDIPCheckbox>(I::kEnable1Id)->click();
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  // The click has already cleared the box when the change is refused, so the page must tick it
  // again as well as leave the image alone.
  EXPECT_TRUE(Control<CGDIPCheckbox>(I::kEnable1Id)->GetCheck());
  EXPECT_FALSE(prompts.Messages().empty());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Ignition, KnockTypeNeedsASensor) {
  Open<I>(I::kPageId);
  EXPECT_TRUE(Control<QComboBox>(I::kKnockTypeId)->isEnabled());
  PickIndex(Control<QComboBox>(I::kKnockCountId), 0);
  // The first entry is stored as a count of 0, which greys the knock type.
  EXPECT_EQ(Sys().I32(724), 0);
  EXPECT_FALSE(Control<QComboBox>(I::kKnockTypeId)->isEnabled());
}

// ---- custom ignition ----

TEST_F(Ignition, CustomOpensWithItsListsAndMarksNothing) {
  auto* page = Open<C>(C::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Custom Ignition");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_FALSE(doc.IsModified());
  // Row and stored value differ: "Chrysler V8 NGC" is at index 2 but stored as 3. PickData goes by
  // the stored value, PickIndex by the row, so the two cannot be swapped freely.
  EXPECT_EQ(Items(Control<QComboBox>(C::kCamTypeId)),
            (std::vector<std::string>{"GM LSx 4x", "Single Pulse", "Chrysler V8 NGC",
                                      "Ford Coyote Pass. Side Intake Cam Locked", "Not Used"}));
  EXPECT_EQ(Items(Control<QComboBox>(C::kOutputTypeId)).size(), 9u);
  EXPECT_EQ(Control<QComboBox>(C::kCrankTypeId)->currentText(), "LSx 58 Tooth");
  EXPECT_FALSE(Shown(C::kToothId));
  EXPECT_TRUE(Shown(C::kOffsetId));
  EXPECT_FALSE(Shown(4155));
  SetOnline(true);
  PickIndex(Control<QComboBox>(C::kCamFilterId), 5);
  EXPECT_EQ(Sys().I32(748), 5);
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 584, 384)}));
}

TEST_F(Ignition, UnsupportedCrankAndCamAskFirst) {
  Sys().SetI32(612, 3);  // "Chrysler V8 NGC"
  Sys().SetI32(600, 2);
  Open<C>(C::kPageId);
  prompts.Answer(orv::IDCANCEL, C::kComboText);
  // Crank 0 with cam 3 is not a supported pair, so the page asks first. Cancel keeps crank 2 in
  // the image and puts the combo box back to it.
  PickData(Control<QComboBox>(C::kCrankTypeId), 0);
  EXPECT_EQ(Sys().I32(600), 2);
  EXPECT_EQ(GetComboSelectedData(Control<QComboBox>(C::kCrankTypeId)), 2);
  EXPECT_EQ(prompts.Messages().at(0).caption, C::kComboCaption);
  EXPECT_EQ(prompts.Messages().at(0).Buttons(), orv::MB_OKCANCEL);
  // The stored type's defaults still apply and the folder is still marked.
  EXPECT_FLOAT_EQ(Sys().F32(608), 10.0f);
  EXPECT_TRUE(doc.IsModified());
  prompts.Answer(orv::IDOK, C::kComboText);
  PickData(Control<QComboBox>(C::kCrankTypeId), 0);
  EXPECT_EQ(Sys().I32(600), 0);
  // The check is static, so pairs can be tried directly, without a page or a dialog.
  EXPECT_TRUE(C::IsSupportedCombination(0, 2));
  EXPECT_FALSE(C::IsSupportedCombination(5, 4));
  EXPECT_TRUE(C::IsSupportedCombination(9, 0));
}

TEST_F(Ignition, CrankTypesSetTheirDefaults) {
  // The starting values differ from the defaults so that each reset can be seen: 25 becomes 0 at
  // 596, 3 becomes 10 at 608 and 0 becomes 1 at 604.
  Sys().SetF32(596, 25.0f);
  Sys().SetF32(608, 3.0f);
  Sys().SetI32(604, 0);
  Sys().SetI32(612, 2);
  Open<C>(C::kPageId);
  PickData(Control<QComboBox>(C::kCrankTypeId), 2);  // "60-2"
  EXPECT_FLOAT_EQ(Sys().F32(608), 10.0f);
  EXPECT_FLOAT_EQ(Sys().F32(596), 0.0f);
  EXPECT_EQ(Sys().I32(604), 1);
  EXPECT_EQ(Control<QComboBox>(C::kCrankSignalId)->currentText(), "DIGITAL RISING");
  EXPECT_TRUE(Shown(C::kToothId));
  EXPECT_FALSE(Shown(C::kAngleId));
  PickData(Control<QComboBox>(C::kCrankTypeId), 3);  // "1 pulse/fire"
  EXPECT_FLOAT_EQ(Sys().F32(588), 60.0f);
  EXPECT_TRUE(Shown(C::kAngleId));
  EXPECT_FALSE(Shown(C::kToothId));
  EXPECT_FALSE(Shown(C::kOffsetId));
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(Ignition, MagneticAtZeroVoltsWarnsOncePerSelection) {
  Sys().SetI32(600, 2);
  Sys().SetF32(736, 0.0f);
  Open<C>(C::kPageId);
  prompts.Answer(orv::IDOK, "Crank Sensor");
  PickIndex(Control<QComboBox>(C::kCrankSignalId), 2);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, C::kCrankVoltsCaption);
  EXPECT_EQ(prompts.Messages()[0].text, C::ZeroVoltsText("Crank Sensor"));
  EXPECT_EQ(Sys().I32(604), 2);
  EXPECT_TRUE(Shown(C::kCrankVoltsId));
  EXPECT_TRUE(Shown(C::kCrankFilterId));
  // With 0.35 volts stored, choosing the same signal again must not warn, so the message count
  // stays at 1.
  Edit(C::kCrankVoltsId)->SetValue(0.35, true);
  PickIndex(Control<QComboBox>(C::kCrankSignalId), 2);
  EXPECT_EQ(prompts.Messages().size(), 1u);
  // The cam's warning names the cam.
  Sys().SetI32(612, 1);
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  prompts.Answer(orv::IDOK, "Cam Sensor");
  PickIndex(Control<QComboBox>(C::kCamSignalId), 2);
  // The crank's warning is still first in the record, so the cam's is taken from the end.
  EXPECT_EQ(prompts.Messages().back().caption, C::kCamVoltsCaption);
  EXPECT_TRUE(Shown(C::kCamVoltsId));
}

TEST_F(Ignition, CamTypeMovesTheStrategyAfterAsking) {
  SequentialMultiport();
  Sys().SetI32(612, 0);
  Open<C>(C::kPageId);
  const Bytes before = ImageBytes(IcfType::System);
  prompts.Answer(orv::IDCANCEL, C::kToBankText);
  PickData(Control<QComboBox>(C::kCamTypeId), 2);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_FALSE(doc.IsModified());
  prompts.Answer(orv::IDOK, C::kToBankText);
  PickData(Control<QComboBox>(C::kCamTypeId), 2);
  EXPECT_EQ(Sys().I32(612), 2);
  EXPECT_EQ(Sys().I32(248), 3);
  prompts.Answer(orv::IDOK, C::kToSequentialText);
  PickData(Control<QComboBox>(C::kCamTypeId), 1);
  // Cam type 1 takes the strategy from 3 back to 0 and sets the cam signal at 616 to 1.
  EXPECT_EQ(Sys().I32(248), 0);
  EXPECT_EQ(Sys().I32(616), 1);
  EXPECT_TRUE(Shown(C::kCamSignalId));
}

TEST_F(Ignition, OutputTypeResetsTheDwell) {
  // 4.0 is stored first so that the reset to 1.5 is visible in both the image and the edit.
  Sys().SetF32(624, 4.0f);
  Open<C>(C::kPageId);
  PickData(Control<QComboBox>(C::kOutputTypeId), 3);
  EXPECT_EQ(Sys().I32(620), 3);
  EXPECT_FLOAT_EQ(Sys().F32(624), 1.5f);
  EXPECT_DOUBLE_EQ(Edit(C::kDwellId)->GetValue(), 1.5);
}

}  // namespace

}  // namespace cfgsystemignition_test_unit
