// Boost by gear, by RPM and manual boost: the Setup view's fields, the
// recognition rows and their in-use refusals, counts outside 1..6, the
// Curve view's X and target rows, lowering the count below the edited
// curve, live and logged marks that name a curve only by a whole number,
// undo of a batch in one step, what each view queues, and pictures.

#include <QComboBox>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgboostcurveset.h"
#include "pages/power_drivetrain/model/boostcurves.h"
#include "pages/power_drivetrain/model/boosticf.h"

namespace cfgboostcurveset_test_unit {

namespace {

using namespace boost_icf;
using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgBoostCurveSetPage;
namespace ss = shift_setup;

class BoostCurveSet : public pagetest::IcfPageTest {
 protected:
  BoostCurveSet() { doc.Global().SetPresent(IcfType::Boost, true); }
  orv::cfg::ImageRef Boost() { return doc.Image(IcfType::Boost); }
  // A page in its Curve view with `count` curves, curve `edited` (0-based)
  // being edited and the operating mode that marks it.
  Page* OpenCurves(int pageId, int count, int edited) {
    const bool manual = pageId == CCfgBoostManual::kPageId;
    // The count is the first word of each setup block, so the block offset alone addresses it.
    Boost().SetI32(manual ? kManualSetup : pageId == CCfgBoostGear::kPageId ? kGearSetup : kRpmSetup, count);
    // The mode has to go with the page, because marks are hidden while another mode is in force.
    Boost().SetI32(kOperatingMode, manual ? kModeManual : pageId == CCfgBoostGear::kPageId ? kModeGear : kModeRpm);
    auto* page = Open<Page>(pageId);
    if (!page) return nullptr;
    page->ShowView(page->Definition().curveViewId);
    PickEdited(edited);
    return page;
  }
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is emitted
  // by hand; without it the page would not learn of the new curve.
  void PickEdited(int index) {
    auto* list = Control<QComboBox>(Page::kEditListId);
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  // True if either mark is present, the one on the graph or the one in the target row. A false
  // result therefore means that both are gone.
  static bool Marked907(const Page& page) { return page.Graph()->LiveShown || page.TargetRow()->IsTracePointShown(); }
};

// ---- Setup view ----

TEST_F(BoostCurveSet, GearSetupOpensWithoutWritingAndStoresItsFields) {
  SetOnline(true);
  const Bytes before = ImageBytes(IcfType::Boost);
  auto* page = Open<CCfgBoostGear>(CCfgBoostGear::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Boost vs. Gear");
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(page->View(), CCfgBoostShift::kSetupView);
  EXPECT_TRUE(page->Graph()->isHidden());
  // Index 0 stands for a count of 1, since positions start at 0 and counts at 1.
  EXPECT_EQ(Control<QComboBox>(CCfgBoostShift::kCountId)->currentIndex(), 0);
  // TCU input: no recognition row.
  EXPECT_FALSE(page->ResetRowShown());
  EXPECT_FALSE(page->RpmDropRowShown());
  EXPECT_FALSE(page->GearInputRowShown());

  // One row for each numeric field. The "whole" fields are stored as integers and round a typed
  // half up: 3000.5 becomes 3001 and 42.5 becomes 43. The others keep their fraction as floats.
  const struct {
    int id;
    double typed;
    std::size_t offset;
    bool whole;
    double stored;
  } fields[] = {{CCfgBoostShift::kResetRpmId, 2500.5, ss::kResetRpm, false, 2500.5},
                {CCfgBoostShift::kResetTimeId, 12.3, ss::kResetTime, false, 12.3},
                {CCfgBoostShift::kRpmDropId, 400, ss::kRpmDrop, false, 400},
                {CCfgBoostShift::kMinRpmId, 3000.5, ss::kMinRpm, true, 3001},
                {CCfgBoostShift::kTpsId, 42.5, ss::kTpsStart, true, 43}};
  for (const auto& f : fields) {
    // Emptied for each field, so the comparison below sees the sends of one edit.
    link.queued.clear();
    Control<CNumericEdit>(f.id)->SetValue(f.typed, true);
    if (f.whole) {
      // Each word is read in the type it is stored in; an integer word read as a float would give
      // an unrelated number from the same bits.
      EXPECT_EQ(Boost().I32(kGearSetup + f.offset), std::int32_t(f.stored)) << f.id;
    } else {
      EXPECT_FLOAT_EQ(Boost().F32(kGearSetup + f.offset), float(f.stored)) << f.id;
    }
    // Any of the five edits sends the full 56-byte gear setup block and then the I/O block.
    EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Boost, 2948, 56), Send(IcfType::Boost, 5468, 1108)}));
  }
}

TEST_F(BoostCurveSet, RecognitionShowsItsRowsAndKeepsTheShiftInputEnableWord) {
  // The shift input belongs to gear mode as well as to the recognition choice, so the mode is set
  // before the pick that should enable it.
  Boost().SetI32(kOperatingMode, kModeGear);
  auto* page = Open<CCfgBoostGear>(CCfgBoostGear::kPageId);
  Pick(CCfgBoostShift::kRecognitionId, kRpmDrop);
  EXPECT_TRUE(page->ResetRowShown());
  EXPECT_TRUE(page->RpmDropRowShown());
  Pick(CCfgBoostShift::kRecognitionId, kIndividualInput);
  EXPECT_EQ(Boost().I32(kGearSetup + ss::kRecognition), kIndividualInput);
  // Choosing individual input is what turns the item on; the user does not set the enable word
  // separately.
  EXPECT_EQ(Item(Boost(), kItemShiftInput).Enable(), 1);
  EXPECT_FALSE(page->RpmDropRowShown());
  // In use elsewhere: leaving "Individual Input" is refused.
  UseAsTrigger(Item(Boost(), kItemShiftInput).SourceId());
  const Bytes before = ImageBytes(IcfType::Boost);
  Pick(CCfgBoostShift::kRecognitionId, kTcuInput);
  // The list is put back to the stored choice, so that it does not show a recognition the image
  // does not hold.
  EXPECT_EQ(Selected(CCfgBoostShift::kRecognitionId), kIndividualInput);
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_FALSE(prompts.Messages().empty());
}

TEST_F(BoostCurveSet, StoredRecognitionThreeShowsNoSelectionAndOnlyThe5VRow) {
  Boost().SetI32(kGearSetup + ss::kRecognition, kFiveVoltInput);
  auto* page = Open<CCfgBoostGear>(CCfgBoostGear::kPageId);
  EXPECT_EQ(Control<QComboBox>(CCfgBoostShift::kRecognitionId)->currentIndex(), -1);
  EXPECT_FALSE(page->ResetRowShown());
  EXPECT_FALSE(page->RpmDropRowShown());
  // The row is shown from the stored word and not from the list's selection. That is why it
  // appears although the list has no entry for the value and stands at -1.
  EXPECT_TRUE(page->GearInputRowShown());
  // No Inputs/Outputs ICF: the 5V list is empty.
  EXPECT_EQ(Control<QComboBox>(CCfgBoostShift::kGearInputId)->count(), 0);
}

TEST_F(BoostCurveSet, ManualResetUncheckIsRefusedWhileTheResetInputIsInUse) {
  for (int pageId : {CCfgBoostGear::kPageId, CCfgBoostManual::kPageId}) {
    // Both pages use control 2282 for the box, but each stores its own flag, in the manual or in
    // the gear setup block. The I/O item behind the two flags is the same one.
    const std::size_t flag = pageId == CCfgBoostManual::kPageId ? kManualSetup + manual_setup::kStageReset
                                                                : kGearSetup + ss::kManualReset;
    Boost().SetI32(kOperatingMode, pageId == CCfgBoostManual::kPageId ? kModeManual : kModeGear);
    Boost().SetI32(kGearSetup + ss::kRecognition, kRpmDrop);  // the gear page shows the box
    Open<Page>(pageId);
    // The first click sets the flag and takes the input. The second is refused because a trigger
    // uses it, and the third, after the trigger is switched off, clears both words.
    Click(2282);
    EXPECT_EQ(Boost().I32(flag), 1) << pageId;
    EXPECT_EQ(Item(Boost(), kItemManualReset).Enable(), 1) << pageId;
    UseAsTrigger(Item(Boost(), kItemManualReset).SourceId());
    const Bytes before = ImageBytes(IcfType::Boost);
    Click(2282);
    EXPECT_EQ(Control<CGDIPCheckbox>(2282)->GetCheck(), 1) << pageId;
    EXPECT_EQ(ImageBytes(IcfType::Boost), before) << pageId;
    // Switching off output 0 releases the reset input for the click below, and also for the next
    // page in the loop, which starts with the input free.
    doc.Output(0).SetEnable(0);
    Click(2282);
    EXPECT_EQ(Boost().I32(flag), 0) << pageId;
    EXPECT_EQ(Item(Boost(), kItemManualReset).Enable(), 0) << pageId;
    view.ShowPage(cfgpage::kNoPage);
  }
}

// ---- counts ----

TEST_F(BoostCurveSet, AStoredCountOutsideOneToSixStaysInsideTheSixCurvesAndIsKept) {
  // One count above the range, zero, a negative one and the largest 32-bit value, where arithmetic
  // on an unchecked count, such as 16 points times the count, would overflow.
  for (std::int32_t stored : {9, 0, -3, 0x7FFFFFFF}) {
    Boost().SetI32(kGearSetup, stored);
    const Bytes before = ImageBytes(IcfType::Boost);
    auto* page = Open<Page>(CCfgBoostGear::kPageId);
    page->ShowView(CCfgBoostShift::kCurveView);
    // The count is held to 1..6 for display: 9 and 0x7FFFFFFF show six curves, 0 and -3 show one.
    const int shown = stored > 6 ? 6 : 1;
    EXPECT_EQ(page->AllGraph()->SegmentCount, shown) << stored;
    EXPECT_EQ(Control<QComboBox>(Page::kEditListId)->count(), shown) << stored;
    EXPECT_EQ(Control<QComboBox>(CCfgBoostShift::kCountId)->currentIndex(), shown - 1) << stored;
    // Picks the last curve on offer, the highest index that an out-of-range count could spoil.
    PickEdited(shown - 1);
    EXPECT_EQ(page->EditedCurve(), shown - 1);
    // Opening the page, changing the view and choosing a curve all leave the odd count as stored.
    // It is replaced once the user picks a count, as the end of this test shows.
    EXPECT_EQ(ImageBytes(IcfType::Boost), before) << stored;
    EXPECT_FALSE(doc.IsModified());
    view.ShowPage(cfgpage::kNoPage);
  }
  // Picking a count writes it.
  Open<Page>(CCfgBoostGear::kPageId);
  Pick(CCfgBoostShift::kCountId, 3);
  EXPECT_EQ(Boost().I32(kGearSetup), 3);
}

TEST_F(BoostCurveSet, LoweringTheCountBelowTheEditedCurveEditsTheNewLastOne) {
  // Gives the first target of each curve its own number, 1 to 6, so the cell text tells which
  // curve the row is showing.
  for (int g = 0; g < 6; ++g) Boost().SetF32(kGearCurves + curve_set::Target(g, 0), float(g + 1));
  Page* page = OpenCurves(CCfgBoostGear::kPageId, 4, 3);
  ASSERT_EQ(page->EditedCurve(), 3);
  EXPECT_EQ(page->TargetRow()->GetCellText(0, 0), "4.0");
  const Bytes before = ImageBytes(IcfType::Boost);
  page->ShowView(CCfgBoostShift::kSetupView);
  Pick(CCfgBoostShift::kCountId, 2);
  page->ShowView(CCfgBoostShift::kCurveView);
  // Index 3 no longer exists with two curves, so editing moves to index 1, the last one left. Its
  // target, 2.0, shows that the row was filled again from that curve.
  EXPECT_EQ(page->EditedCurve(), 1);
  EXPECT_EQ(Control<QComboBox>(Page::kEditListId)->currentIndex(), 1);
  EXPECT_EQ(page->AllGraph()->SegmentCount, 2);
  EXPECT_EQ(page->AllGraph()->SegmentLabel(1), "2nd Gear");
  EXPECT_EQ(page->TargetRow()->GetCellText(0, 0), "2.0");
  // Only the count changed; the dropped gears keep their curves.
  Bytes after = ImageBytes(IcfType::Boost);
  // Both counts, 4 and 2, fit into the low byte, which comes first in a little-endian word, so
  // restoring one byte undoes the whole change of count.
  after[kGearSetup] = before[kGearSetup];
  EXPECT_EQ(after, before);
}

TEST_F(BoostCurveSet, ManualStagesDropToTwoAndTheGraphNamesThem) {
  auto* page = OpenCurves(CCfgBoostManual::kPageId, 3, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Boost Manual");
  page->ShowView(CCfgBoostManual::kSetupView);
  Pick(CCfgBoostManual::kCountId, 2);
  // Checked while the Setup view is still showing: the edited curve is corrected when the count
  // changes and does not wait for the Curve view to open.
  EXPECT_EQ(page->EditedCurve(), 1);
  EXPECT_EQ(page->AllGraph()->SegmentCount, 2);
  EXPECT_EQ(page->AllGraph()->SegmentLabel(0), "Stage 1");
  EXPECT_EQ(page->AllGraph()->SegmentLabel(1), "Stage 2");
}

// ---- curve rows ----

TEST_F(BoostCurveSet, XCellsAreHeldToTheirAxisAndMoveTheirNeighbours) {
  // One case for each page with its own axis limit: 99 for gear, 15000 for RPM, and the lower
  // limit 0 for manual.
  const struct {
    int pageId;
    const char* typed;
    float stored;
    const char* shown;
  } cases[] = {{CCfgBoostGear::kPageId, "150", 99.0f, "99.00"},
               {CCfgBoostRPM::kPageId, "20000", 15000.0f, "15000"},
               {CCfgBoostManual::kPageId, "-4", 0.0f, "0.00"}};
  for (const auto& c : cases) {
    // The second of three curves is edited, so an offset that left out the curve index would write
    // to the first one and be noticed.
    Page* page = OpenCurves(c.pageId, 3, 1);
    const std::size_t curves = page->Definition().curves;
    // A value held to the top limit goes into the last point and one held to 0 into the first. At
    // the ends of the axis the limit does not clash with the order of the points.
    const int column = c.stored > 0 ? 15 : 0;
    page->XRow()->ClearSelection();
    page->XRow()->FinishCellEdit(0, column, c.typed);
    EXPECT_FLOAT_EQ(Boost().F32(curves + curve_set::X(1, column)), c.stored) << c.typed;
    EXPECT_EQ(page->XRow()->GetCellText(0, column), c.shown) << c.typed;
    // Typing point 3 past point 4 respaces the points above it.
    page->XRow()->FinishCellEdit(0, 3, c.pageId == CCfgBoostRPM::kPageId ? "9000" : "60");
    for (int i = 1; i < 16; ++i) EXPECT_GE(page->X(1, i), page->X(1, i - 1)) << c.typed << " " << i;
    EXPECT_FLOAT_EQ(float(page->Graph()->Points[4].X), page->X(1, 4));
    // The graph of all curves stores them one after another, 16 points each, so point 4 of curve 1
    // has index 16 + 4 = 20. Both graphs have to show the moved X.
    EXPECT_FLOAT_EQ(float(page->AllGraph()->Points[16 + 4].X), page->X(1, 4));
    view.ShowPage(cfgpage::kNoPage);
  }
}

TEST_F(BoostCurveSet, AFillOverEightTargetsUndoesInOneStepAndGraph908EditsEveryShownCurve) {
  // Duty-cycle control holds targets to 0..100, which is why the typed 250 is stored as 100.
  Boost().SetI32(kControlMethod, kMethodDutyCycle);
  Page* page = OpenCurves(CCfgBoostRPM::kPageId, 2, 1);
  const Bytes before = ImageBytes(IcfType::Boost);
  CGridCtrl3D& row = *page->TargetRow();
  // Selects columns 0 to 7; the single edit below then fills all eight, and column 8 shows that
  // the fill stops there.
  row.SetSelectionRange(0, 0, 0, 7);
  row.FinishCellEdit(0, 0, "250");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(page->Target(1, i), 100.0f) << i;
  EXPECT_EQ(page->Target(1, 8), 0.0f);
  // The fill wrote eight cells but left one undo step, so one call restores them together.
  EXPECT_EQ(page->UndoCount(1), 1u);
  page->UndoLast(Page::kTargetRowId);
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_EQ(row.GetCellText(0, 3), "0.0");

  // Graph 908: both shown curves come back from it, the others stay.
  std::vector<float> all(32);
  // The values are numbered straight through both curves, so each one tells its place: point 5 of
  // curve 0 is 5, and point 5 of curve 1 is 16 + 5 = 21.
  for (int i = 0; i < 32; ++i) all[std::size_t(i)] = float(i);
  page->AllGraph()->SetYValues(all.data(), false);
  emit page->AllGraph()->graphChanged(Page::kAllGraphId);
  EXPECT_EQ(page->Target(0, 5), 5.0f);
  EXPECT_EQ(page->Target(1, 5), 21.0f);
  EXPECT_EQ(row.GetCellText(0, 5), "21.0");
  // One step brings back both curves, as they were changed by one graph edit.
  page->UndoLast(Page::kAllGraphId);
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
}

TEST_F(BoostCurveSet, EachViewQueuesItsBlockWithTheIoBlock) {
  SetOnline(true);
  Page* page = OpenCurves(CCfgBoostManual::kPageId, 2, 0);
  // Removes whatever opening the page may have queued, so that what follows belongs to the edit.
  link.queued.clear();
  page->TargetRow()->ClearSelection();
  page->TargetRow()->FinishCellEdit(0, 1, "0");
  // The curve block holds six curves with 16 X values and 16 targets of 4 bytes each: 6 * 32 * 4 =
  // 768. It is sent whole, whatever the count.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Boost, 4644, 768), Send(IcfType::Boost, 5468, 1108)}));
  link.queued.clear();
  page->ShowView(CCfgBoostManual::kSetupView);
  // The transfer follows the view in front. In the Setup view it asks for the 48 bytes at 4596,
  // which end at 4644, where the curve block begins, and then for the I/O block.
  page->TransferPage(1);
  EXPECT_EQ(Queued(), (std::vector<Request>{{IcfKind(IcfType::Boost).retrieve, 0, 4596, 48, &doc},
                                            {IcfKind(IcfType::Boost).retrieve, 0, 5468, 1108, &doc}}));
}

// ---- marks ----

TEST_F(BoostCurveSet, LiveGearNamesACurveOnlyAsAWholeNumberWithinTheCount) {
  Page* page = OpenCurves(CCfgBoostGear::kPageId, 3, 0);
  using boost_curves::kChannelBoostGear;
  using boost_curves::kChannelBoostTime;
  // Gear numbers start at 1 and curves at 0, so gear 1 marks curve 0. That is the edited curve, so
  // both graphs show a mark.
  LiveFrame({{kChannelBoostGear, 1.0f}, {kChannelBoostTime, 2.0f}});
  EXPECT_TRUE(page->Graph()->LiveShown);
  EXPECT_TRUE(page->TargetRow()->IsTracePointShown());
  EXPECT_EQ(page->AllGraph()->LiveSegment, 0);
  // Gear 2 while gear 1 is edited: only graph 908 marks, on its second segment.
  LiveFrame({{kChannelBoostGear, 2.0f}});
  EXPECT_FALSE(Marked907(*page));
  EXPECT_TRUE(page->AllGraph()->LiveShown);
  EXPECT_EQ(page->AllGraph()->LiveSegment, 1);
  // This frame carries no time value. The mark still stands at 2.0, the time delivered by the
  // frame before.
  EXPECT_FLOAT_EQ(page->AllGraph()->LiveValue, 2.0f);
  // With three curves, 0, -1 and 4 are out of range and 2.5 names no single gear. NaN and 3e38
  // cannot be converted to an int, so the value has to be checked before any conversion.
  for (float gear : {0.0f, 2.5f, -1.0f, 4.0f, std::nanf(""), 3e38f}) {
    LiveFrame({{kChannelBoostGear, gear}});
    EXPECT_FALSE(Marked907(*page)) << gear;
    EXPECT_FALSE(page->AllGraph()->LiveShown) << gear;
  }
  // A frame while the mode is boost by RPM hides every mark.
  LiveFrame({{kChannelBoostGear, 1.0f}});
  // The frame before this has put a mark up, so the checks below show that it is taken down and
  // not merely never drawn.
  Boost().SetI32(kOperatingMode, kModeRpm);
  LiveFrame({{kChannelBoostGear, 1.0f}});
  EXPECT_FALSE(Marked907(*page));
  EXPECT_FALSE(page->AllGraph()->LiveShown);
}

TEST_F(BoostCurveSet, RpmAndManualMarksUseTheirOwnChannels) {
  Page* rpm = OpenCurves(CCfgBoostRPM::kPageId, 2, 1);
  // The RPM page still takes its curve from the gear channel: gear 2 is curve 1, the edited one.
  // The X position comes from the RPM channel, where the gear page uses time.
  LiveFrame({{boost_curves::kChannelBoostGear, 2.0f}, {boost_curves::kChannelRpm, 4500.0f}});
  EXPECT_TRUE(rpm->Graph()->LiveShown);
  EXPECT_FLOAT_EQ(rpm->Graph()->LiveValue, 4500.0f);
  view.ShowPage(cfgpage::kNoPage);
  Page* manual = OpenCurves(CCfgBoostManual::kPageId, 3, 0);
  // The manual page takes its curve from the stage channel. Stage 2 is curve 1 while curve 0 is
  // edited, so the mark appears on the graph of all curves alone.
  LiveFrame({{boost_curves::kChannelBoostStage, 2.0f}, {boost_curves::kChannelBoostTime, 1.25f}});
  EXPECT_FALSE(Marked907(*manual));
  EXPECT_EQ(manual->AllGraph()->LiveSegment, 1);
  // The offline hint removes the live mark, so an old reading does not stay on the screen.
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(manual->AllGraph()->LiveShown);
}

TEST_F(BoostCurveSet, TheLogCursorMarksOnlyOfflineAndOnlyFromRealSamples) {
  // Sample 0 is usable: gear 1 at time 3.0. Sample 1 names gear 7 with three curves in use, and
  // sample 2 has a gear but no valid time.
  log.SetChannel(boost_curves::kChannelBoostGear, {1.0f, 7.0f, 2.0f});
  log.SetChannel(boost_curves::kChannelBoostTime, {3.0f, 4.0f, std::nanf("")});
  logOpen = true;
  log.cursor = 0;
  Page* page = OpenCurves(CCfgBoostGear::kPageId, 3, 0);
  // The cursor was set before the page opened, so the page has to read it when it opens, without a
  // cursor hint.
  EXPECT_TRUE(page->Graph()->LiveShown);
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 3.0f);
  // The two unusable samples, then a cursor past the last of the three samples and one before the
  // first.
  for (int cursor : {1, 2, 5, -1}) {
    Notify(cfgpage::kHintOffline);
    log.cursor = cursor;
    Notify(cfgpage::kHintLogCursor);
    EXPECT_FALSE(Marked907(*page)) << cursor;
    EXPECT_FALSE(page->AllGraph()->LiveShown) << cursor;
  }
  SetOnline(true);
  // The same sample that gave a mark offline gives none here, because logged marks are not drawn
  // while online.
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FALSE(page->AllGraph()->LiveShown);
}

// ---- pictures ----

TEST_F(BoostCurveSet, PicturesOfEachPageAndView) {
  ShowView();
  for (int g = 0; g < 6; ++g)
    for (int i = 0; i < 16; ++i) {
      // Straight ramps from 0 up to 5 + 3 * g, so the six curves end at 5, 8, 11, 14, 17 and 20
      // and can be told apart in the picture.
      const float v = float(5 + 3 * g) * float(i) / 15.0f;
      Boost().SetF32(kGearCurves + curve_set::Target(g, i), v);
      Boost().SetF32(kRpmCurves + curve_set::Target(g, i), v);
      Boost().SetF32(kManualCurves + curve_set::Target(g, i), v);
    }
  Boost().SetI32(kGearSetup + ss::kRecognition, kRpmDrop);
  const struct {
    int pageId;
    const char* setup;
    const char* curve;
  } pages[] = {{CCfgBoostGear::kPageId, "boost_gear_setup.png", "boost_gear_curve.png"},
               {CCfgBoostRPM::kPageId, "boost_rpm_setup.png", "boost_rpm_curve.png"},
               {CCfgBoostManual::kPageId, "boost_manual_setup.png", "boost_manual_curve.png"}};
  for (const auto& p : pages) {
    Page* page = OpenCurves(p.pageId, 4, 1);
    // One frame serves all three pages. Gear 2 and stage 2 both name curve 1, the one being
    // edited, so each page has its marks; time and RPM supply the X position.
    LiveFrame({{boost_curves::kChannelBoostGear, 2.0f}, {boost_curves::kChannelBoostStage, 2.0f},
               {boost_curves::kChannelBoostTime, 30.0f}, {boost_curves::kChannelRpm, 5000.0f}});
    Screenshot(*page, p.curve, {"Setup", "Curve"});
    // The view id comes from the page's own definition, so the loop needs no case for each page.
    page->ShowView(page->Definition().setupViewId);
    Screenshot(*page, p.setup, {"Setup", "Curve"});
  }
}

}  // namespace

namespace {

// Every page of this issue answers F1 and what's-this with its own topics.
TEST_F(BoostCurveSet, EachPageNamesItsHelpTopicsAndAnchors) {
  // Each row gives a page id, its help topic, one control on that page and the definition topic
  // with the anchor expected for that control. The paths are written without what comes before
  // them in the full topic.
  const struct {
    int pageId;
    const char* tuning;
    int control;
    const char* definition;
  } pages[] = {
      {1051, "tuning/boost/boost_setup_dome.htm", 4218, "definitions/boost/boost_setup_dome.htm#BoostDomeFixedPressure"},
      {1052, "tuning/boost/boost_setup_manifold.htm", 4214,
       "definitions/boost/boost_setup_manifold.htm#BoostManifoldControllerActivationThreshold"},
      {1053, "tuning/boost/boost_speed.htm", 900, "definitions/boost/boost_speed.htm#YAxis"},
      {1054, "tuning/boost/boost_time.htm", 900, "definitions/boost/boost_time.htm#XAxis"},
      {1055, "tuning/boost/boost_gear.htm", 3388, "definitions/boost/boost_gear.htm#Setup5VInput"},
      {1056, "tuning/boost/boost_rpm.htm", 908, "definitions/boost/boost_rpm.htm#CurveGraphAll"},
      {1057, "tuning/boost/boost_manual.htm", 1200, "definitions/boost/boost_manual.htm#SetupNumStages"},
  };
  for (const auto& p : pages) {
    CConfigDlg* page = Open(p.pageId);
    ASSERT_NE(page, nullptr) << p.pageId;
    EXPECT_EQ(page->m_strHelpTopic, p.tuning);
    const std::string topic = page->DefinitionsTopicFor(p.control);
    // Adding 3 steps over the "::/" marker itself, which leaves the bare path as written in the
    // table.
    EXPECT_EQ(topic.substr(topic.find("::/") + 3), p.definition);
    // A control without an anchor opens the topic alone.
    const std::string plain = page->DefinitionsTopicFor(3500);
    EXPECT_EQ(plain.find('#'), std::string::npos) << p.pageId;
  }
}

}  // namespace

}  // namespace cfgboostcurveset_test_unit
