// The Water/Methanol image module and its three pages: the new image, the
// nozzle capacities (a damaged nozzle word adds nothing), the output count
// and check boxes with their item enable words and in-use refusals, the
// method change that clamps the table and sends it first, the settings
// table (display limit, PSI axis, capacity colours, undo, live point and
// overlay), the solenoid's injector-driver swap with its refusals, and
// pictures of every page.

#include <QComboBox>
#include <climits>
#include <cmath>

#include "shared/dialogs/combodata.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/model/gridtypes.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgwmio.h"
#include "pages/power_drivetrain/cfgwmparameters.h"
#include "pages/power_drivetrain/cfgwmsettings.h"
#include "pages/power_drivetrain/model/wmicf.h"

namespace cfgwm_test_unit {

namespace {

using namespace wm_icf;
using pagetest::Bytes;
using pagetest::Request;

// ---- the image module ----

TEST(WmIcf, NewImageHoldsItsDefaults) {
  orvtest::RecordingLink link;
  CConfigDoc doc{link};
  doc.SetAutoDelete(false);
  doc.OnNewDocument();
  // The cast to const picks the Image overload that returns a read-only view. Without it the call
  // gives a writable ImageRef, as the other tests use.
  const orv::cfg::ImageView wm = static_cast<const CConfigDoc&>(doc).Image(IcfType::WaterMethanol);
  ASSERT_EQ(wm.size(), kImageSize);
  EXPECT_EQ(wm.I32(param::kOutputs), 1);
  EXPECT_EQ(wm.I32(param::kMethod), kDutyCycle);
  EXPECT_FLOAT_EQ(wm.F32(MapAt(15)), 520.0f);
  // The default MAP axis is sixteen evenly spaced points from 0 to 520, so point 1 is 520 / 15,
  // about 34.67. Later tests lean on this spacing: point 14 is 485.33 and is shown as "485".
  EXPECT_FLOAT_EQ(wm.F32(MapAt(1)), float(520.0 / 15.0));
  EXPECT_FLOAT_EQ(wm.F32(RpmAt(15)), 15000.0f);
  EXPECT_FLOAT_EQ(wm.F32(Cell(15, 15)), 0.0f);
  // Items 3 and 5 start enabled, which agrees with the single output of a new image. Solenoid 2 is
  // index 4 (source id 31) and stays off until the output count becomes 2. Source ids run as 27
  // plus the index, which is where the ids given to UseAsTrigger below come from.
  const std::int32_t enables[kItemCount] = {0, 0, 0, 1, 0, 1};
  const std::int32_t styles[kItemCount] = {16, 16, 16, 512, 512, 16};
  const std::int32_t ids[kItemCount] = {27, 28, 29, 30, 31, 32};
  for (int k = 0; k < kItemCount; ++k) {
    EXPECT_EQ(Item(wm, k).Enable(), enables[k]) << k;
    EXPECT_EQ(Item(wm, k).Style(), styles[k]) << k;
    EXPECT_EQ(Item(wm, k).SourceId(), ids[k]) << k;
    // A pin word of -1 means that no pin is assigned; the inputs/outputs page shows it as "NOT
    // DEFINED".
    EXPECT_EQ(Item(wm, k).PinWord(), -1) << k;
  }
  EXPECT_EQ(Item(wm, kItemSolenoid2).Name(), "W/M Solenoid #2");
  // kItemCount is one past the last item, so the lookup must give an invalid header instead of
  // reading on beyond the items.
  EXPECT_FALSE(Item(wm, kItemCount).IsValid());
}

TEST(WmIcf, NozzleCapacityCountsOnlyKnownSizesAndOutputTwoWithTwoOutputs) {
  struct Case {
    std::int32_t outputs, nozzle1, nozzle2;
    double capacity;
  };
  // Sizes 0, 1 and 2 are worth 54.9, 87.4 and 115.5, and any other word here is worth nothing.
  // With outputs 2, words 0 and 1 give 142.3, while words 3 and 1 give just 87.4. An output count
  // of 0 still counts the first nozzle, and INT_MIN and INT_MAX check that a wild word is never
  // used as an index.
  const Case cases[] = {
      {1, 0, 2, 54.9},          {2, 0, 1, 54.9 + 87.4}, {2, 2, 2, 231.0},
      {2, 3, 1, 87.4},          {2, -1, INT_MIN, 0.0},  {1, INT_MAX, 0, 0.0},
      {0, 1, 1, 87.4},          {7, 1, 99, 87.4},
  };
  std::vector<std::uint8_t> bytes(kImageSize);
  orv::cfg::ImageRef wm(bytes.data(), bytes.size());
  for (const Case& c : cases) {
    wm.SetI32(param::kOutputs, c.outputs);
    wm.SetI32(param::kNozzle1, c.nozzle1);
    wm.SetI32(param::kNozzle2, c.nozzle2);
    EXPECT_NEAR(Capacity(wm), c.capacity, 1e-9) << c.outputs << " " << c.nozzle1 << " " << c.nozzle2;
  }
  // The cell is a percentage of the total injector flow: 35.6 % of 400 is 142.4, above 142.3,
  // while 35.5 % is 142.0, below it. In the third call infinity times zero is NaN, which must not
  // be reported as an excess.
  EXPECT_TRUE(ExceedsCapacity(142.3, 400.0, 35.6f));
  EXPECT_FALSE(ExceedsCapacity(142.3, 400.0, 35.5f));
  EXPECT_FALSE(ExceedsCapacity(142.3, INFINITY, 0.0f));
  EXPECT_EQ(ShownCell(120.0f), 100.0f);
  EXPECT_EQ(ShownCell(-3.0f), 0.0f);
  // NaN needs its own rule because it compares false with both limits, so a plain pair of range
  // checks would let it through to the display.
  EXPECT_EQ(ShownCell(NAN), 0.0f);
}

TEST(WmIcf, SolenoidInjectorPinsFollowTheDriverCount) {
  struct Case {
    int solenoid, drivers, row, driver;
  };
  // Below eight drivers the solenoids map to drivers 6 and 7 on pin rows 14 and 15; from eight up
  // they map to drivers 10 and 11 on rows 57 and 58. The cases with 7 and 8 drivers stand on the
  // two sides of that switch.
  for (const Case& c : {Case{0, 6, 14, 6}, Case{1, 4, 15, 7}, Case{0, 7, 14, 6}, Case{0, 8, 57, 10},
                        Case{1, 8, 58, 11}, Case{1, 12, 58, 11}}) {
    const InjectorBinding b = SolenoidInjector(c.solenoid, c.drivers);
    EXPECT_EQ(b.pinRow, c.row) << c.solenoid << "/" << c.drivers;
    EXPECT_EQ(b.driverIndex, c.driver) << c.solenoid << "/" << c.drivers;
  }
}

// ---- pages ----

class WmPage : public pagetest::IcfPageTest {
 protected:
  WmPage() {
    doc.Global().SetPresent(IcfType::WaterMethanol, true);
    // A MAP sensor of 10 to 600 kPa: the whole default axis fits.
    doc.Image(IcfType::Sensor).SetF32(sensor_icf::kMapFirst, 10.0f);
    doc.Image(IcfType::Sensor).SetF32(sensor_icf::kMapLast, 600.0f);
  }
  // Writes through this reference go straight into the document's image and pass by the page's
  // range checks. Tests use it to plant values that a page would refuse, either before the page is
  // opened or followed by a hint that makes the page read again.
  orv::cfg::ImageRef W() { return doc.Image(IcfType::WaterMethanol); }
  // The header reads and writes the image itself, so one fetched before an edit shows the values
  // after it. The solenoid tests keep one header across several picks for this reason.
  IoItemHeader It(int k) { return Item(W(), k); }
  // Builds the request that sending this range of the module should queue, ready to be compared
  // with Queued().
  Request Sent(ImageRange r) { return Send(IcfType::WaterMethanol, r.offset, r.length); }
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is emitted by hand. The index is set first because a handler may read it back from the combo
  // box.
  void PickIndex(int id, int index) {
    auto* combo = Control<QComboBox>(id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // isHidden reports the widget's own state. isVisible would also be false whenever the view
  // around it has not been shown, and most of these tests never show it.
  bool Shown(int id) { return !Control<QWidget>(id)->isHidden(); }
  // Enters text as a finished cell edit. The selection is cleared first so that cells left
  // selected by an earlier step play no part in the edit.
  static void Type(CGridCtrl& grid, int row, int col, const std::string& text) {
    grid.ClearSelection();
    grid.FinishCellEdit(row, col, text);
  }
};

// The combo index is the output count less one. A change has to keep three things together: the
// count in the image, the enable word of solenoid 2 and the four controls of output 2. The last
// part checks that a refusal leaves all of them, and the combo box, at two outputs.
TEST_F(WmPage, OutputCountShowsOutputTwoAndKeepsSolenoidTwoEnabledUnlessInUse) {
  Open(CCfgWMParameters::kPageId);
  EXPECT_EQ(view.GetPageTitle(), "Water/Methanol Parameters");
  const int output2[] = {CCfgWMParameters::kNozzle2Id, CCfgWMParameters::kNozzle2LabelId,
                         CCfgWMParameters::kOutputModeId, CCfgWMParameters::kOutputModeLabelId};
  for (int id : output2) EXPECT_FALSE(Shown(id)) << id;

  PickIndex(CCfgWMParameters::kOutputsId, 1);
  EXPECT_EQ(W().I32(param::kOutputs), 2);
  EXPECT_EQ(It(kItemSolenoid2).Enable(), 1);
  for (int id : output2) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_TRUE(doc.IsModified());

  PickIndex(CCfgWMParameters::kOutputsId, 0);
  EXPECT_EQ(W().I32(param::kOutputs), 1);
  EXPECT_EQ(It(kItemSolenoid2).Enable(), 0);
  for (int id : output2) EXPECT_FALSE(Shown(id)) << id;

  // In use elsewhere: one output is refused with the manager's reason.
  PickIndex(CCfgWMParameters::kOutputsId, 1);
  UseAsTrigger(31);
  // The count is taken before the pick so that the check below sees just the messages raised by
  // the refusal.
  const std::size_t messages = prompts.Messages().size();
  PickIndex(CCfgWMParameters::kOutputsId, 0);
  EXPECT_GT(prompts.Messages().size(), messages);
  EXPECT_EQ(W().I32(param::kOutputs), 2);
  EXPECT_EQ(It(kItemSolenoid2).Enable(), 1);
  // PickIndex has already moved the combo box to index 0, so the page itself must put it back to 1
  // to match the image.
  EXPECT_EQ(Control<QComboBox>(CCfgWMParameters::kOutputsId)->currentIndex(), 1);
  for (int id : output2) EXPECT_TRUE(Shown(id)) << id;
}

TEST_F(WmPage, MethodChangeClampsTheTableAndSendsItBeforeThePageRanges) {
  // Both values lie outside 0 to 100 and are written directly, so the method change is what has to
  // bring them to 100 and 0.
  W().SetF32(Cell(3, 4), 120.0f);
  W().SetF32(Cell(0, 0), -5.0f);
  SetOnline(true);
  Open(CCfgWMParameters::kPageId);
  PickIndex(CCfgWMParameters::kMethodId, kFuelFlow);
  EXPECT_EQ(W().I32(param::kMethod), kFuelFlow);
  EXPECT_EQ(W().F32(Cell(3, 4)), 100.0f);
  EXPECT_EQ(W().F32(Cell(0, 0)), 0.0f);
  // The vectors are compared in order, so the clamped table must be queued ahead of the parameter
  // range that carries the new method. Otherwise the ECU could get the method while it still holds
  // the old cells.
  EXPECT_EQ(Queued(), (std::vector<Request>{Sent(kTableRange), Sent(kParamRange), Sent(kIoRange)}));
  // Nothing left to clamp: only the page's ranges.
  link.queued.clear();
  PickIndex(CCfgWMParameters::kMethodId, kDutyCycle);
  EXPECT_EQ(Queued(), (std::vector<Request>{Sent(kParamRange), Sent(kIoRange)}));
}

TEST_F(WmPage, TypedParametersStayInTheirRanges) {
  // Out of range: the tuner takes the limit when asked.
  prompts.AnswerAnyWith(orv::IDYES);
  Open(CCfgWMParameters::kPageId);
  struct Case {
    int id;
    double typed;
    std::size_t offset;
    float stored;
  };
  // The rows run in order on one open page, so each starts from the value the row before it left.
  // The 30.0 moves the field off its limit, so that the next row shows 60.9 itself being accepted,
  // and the 12.0 gives the -4 row something to change.
  const Case cases[] = {
      {CCfgWMParameters::kMaxBoostId, 61.0, param::kMaxBoost, 60.9f},
      {CCfgWMParameters::kMaxBoostId, 30.0, param::kMaxBoost, 30.0f},
      {CCfgWMParameters::kMaxBoostId, 60.9, param::kMaxBoost, 60.9f},
      {CCfgWMParameters::kPumpOffId, 901.0, param::kPumpOff, 900.0f},
      {CCfgWMParameters::kTimingId, 12.0, param::kTimingReduction, 12.0f},
      {CCfgWMParameters::kTimingId, -4.0, param::kTimingReduction, 0.0f},
      {CCfgWMParameters::kTimingId, NAN, param::kTimingReduction, 0.0f},
  };
  for (const Case& c : cases) {
    Control<CNumericEdit>(c.id)->SetValue(c.typed, true);
    EXPECT_FLOAT_EQ(W().F32(c.offset), c.stored) << c.id << " " << c.typed;
  }
}

TEST_F(WmPage, CheckBoxesKeepTheItemEnablesAndRefuseClearingAnItemInUse) {
  Open(CCfgWMParameters::kPageId);
  Click(CCfgWMParameters::kManualId);
  EXPECT_EQ(W().I32(param::kManualEnable), 1);
  EXPECT_EQ(It(kItemManualEnable).Enable(), 1);
  // This one box drives two items, the low fluid input and the low fluid item, so both enable
  // words must follow it.
  Click(CCfgWMParameters::kLowReservoirId);
  EXPECT_EQ(W().I32(param::kLowReservoir), 1);
  EXPECT_EQ(It(kItemLowFluidIn).Enable(), 1);
  EXPECT_EQ(It(kItemLowFluid).Enable(), 1);

  UseAsTrigger(28);  // "W/M Low Fluid In"
  // One of the two items is in use, and that is enough to refuse the whole change: the other item
  // must stay enabled too. The click has already toggled the box, so the page must also set its
  // check mark again.
  Click(CCfgWMParameters::kLowReservoirId);
  EXPECT_EQ(W().I32(param::kLowReservoir), 1);
  EXPECT_EQ(It(kItemLowFluid).Enable(), 1);
  EXPECT_TRUE(Control<CGDIPCheckbox>(CCfgWMParameters::kLowReservoirId)->GetCheck());

  // The trigger slot holds one source id, so writing 27 here also releases 28. That moves the
  // refusal from the low reservoir box to the manual box.
  doc.Output(0).SetSwitchedTrigger(0, 27);  // now "W/M Manual Enable"
  Click(CCfgWMParameters::kManualId);
  EXPECT_EQ(W().I32(param::kManualEnable), 1);
  EXPECT_TRUE(Control<CGDIPCheckbox>(CCfgWMParameters::kManualId)->GetCheck());
  Click(CCfgWMParameters::kLowReservoirId);  // Low Fluid In no longer in use
  EXPECT_EQ(W().I32(param::kLowReservoir), 0);
  EXPECT_EQ(It(kItemLowFluidIn).Enable(), 0);
  EXPECT_EQ(It(kItemLowFluid).Enable(), 0);
}

// ---- settings ----

TEST_F(WmPage, SettingsShowTheTableLimitedWithTheHighestMapOnTop) {
  // The grid shows the rows upside down: grid row = 15 - image row. Image row 15 is therefore grid
  // row 0, and image row 0 is grid row 15. The three values test the upper limit, the rounding to
  // one decimal and NaN.
  W().SetF32(Cell(15, 2), 120.0f);
  W().SetF32(Cell(0, 3), 42.25f);
  W().SetF32(Cell(1, 0), NAN);
  auto* page = Open<CCfgWMSettings>(CCfgWMSettings::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Water/Methanol Settings");
  EXPECT_EQ(page->Table()->GetCellText(0, 2), "100.0");
  // The limit applies to the displayed text alone. Opening the page must not rewrite the stored
  // 120.
  EXPECT_EQ(W().F32(Cell(15, 2)), 120.0f);
  // 42.25 is an exact tie in binary, and it is shown rounded to the even digit, as 42.2.
  EXPECT_EQ(page->Table()->GetCellText(15, 3), "42.2");
  EXPECT_EQ(page->Table()->GetCellText(14, 0), "0.0");
  EXPECT_EQ(page->MapAxis()->GetCellText(0, 0), "520");
  EXPECT_EQ(page->MapAxis()->GetCellText(15, 0), "0");
  EXPECT_EQ(page->RpmAxis()->GetCellText(0, 15), "15000");
  EXPECT_EQ(Control<CGDIPLabel>(CCfgWMSettings::kMethodLabelId)->GetText(), "Duty Cycle (%)");
  EXPECT_EQ(Control<CGDIPLabel>(CCfgWMSettings::kMapLabelId)->GetText(), "MAP [kPa]");

  // Typed cells and the RPM axis are held to their ranges.
  Type(*page->Table(), 0, 0, "150");
  EXPECT_EQ(W().F32(Cell(15, 0)), 100.0f);
  // Typed text that parses as NaN is stored as 0, so that no NaN gets into the image through the
  // grid.
  Type(*page->Table(), 0, 1, "nan");
  EXPECT_EQ(W().F32(Cell(15, 1)), 0.0f);
  Type(*page->RpmAxis(), 0, 15, "16000");
  EXPECT_EQ(W().F32(RpmAt(15)), 15000.0f);
  EXPECT_EQ(page->RpmAxis()->GetCellText(0, 15), "15000");
}

TEST_F(WmPage, PsiMapAxisShowsPsigAndStoresKpa) {
  prefs.PressureIsPSI = true;
  W().SetF32(MapAt(6), 200.0f);
  // The neighbours are kept for an exact comparison. By default they are about 173.3 and 242.7, on
  // both sides of the planted 200.
  const float below = W().F32(MapAt(5)), above = W().F32(MapAt(7));
  auto* page = Open<CCfgWMSettings>(CCfgWMSettings::kPageId);
  EXPECT_EQ(Control<CGDIPLabel>(CCfgWMSettings::kMapLabelId)->GetText(), "MAP [PSIA]");
  // Grid row 9 is axis point 6. The display is relative to 100 kPa: (200 - 100) * 0.14503774 =
  // 14.5.
  EXPECT_EQ(page->MapAxis()->GetCellText(9, 0), "14.5");
  Type(*page->MapAxis(), 9, 0, "20");
  // The way back adds the 100 kPa again: 20 / 0.14503774 + 100 is about 237.9. That is still below
  // the upper neighbour's 242.7, so the axis stays in rising order and no other point has to move.
  EXPECT_NEAR(W().F32(MapAt(6)), 20.0 / 0.14503774 + 100.0, 1e-3);
  EXPECT_EQ(page->MapAxis()->GetCellText(9, 0), "20.0");
  // The neighbours the editor did not move keep their bytes.
  EXPECT_EQ(W().F32(MapAt(5)), below);
  EXPECT_EQ(W().F32(MapAt(7)), above);
}

TEST_F(WmPage, FuelFlowCellsOverTheNozzleCapacityAreRed) {
  pagetest::SetMultiportInjectors(doc, 8, 50.0f);  // 400 in total
  ASSERT_NEAR(doc.GetTotalInjectorFlow(), 400.0f, 1e-3);
  W().SetI32(param::kOutputs, 2);
  W().SetI32(param::kNozzle1, kNozzle600);
  W().SetI32(param::kNozzle2, kNozzle900);
  // With a total flow of 400 these cells ask for 142.4 and 142.0, just above and just below the
  // 142.3 of the two nozzles. The third cell is over capacity whether it is taken as 120 or as the
  // limited 100.
  W().SetF32(Cell(15, 0), 35.6f);
  W().SetF32(Cell(15, 1), 35.5f);
  W().SetF32(Cell(15, 2), 120.0f);
  for (std::int32_t method : {kFuelFlow, kDutyCycle}) {
    // The method is written behind the page's back, so the page is opened again on each pass to
    // pick it up. In the duty cycle pass the same cells must keep the grid's default colour.
    W().SetI32(param::kMethod, method);
    auto* page = Open<CCfgWMSettings>(CCfgWMSettings::kPageId);
    const bool flow = method == kFuelFlow;
    EXPECT_EQ(Control<CGDIPLabel>(CCfgWMSettings::kMethodLabelId)->GetText(),
              flow ? "Fuel Flow (%)" : "Duty Cycle (%)");
    const orv::COLORREF red = flow ? CCfgWMSettings::kOverCapacity : kGridDefaultColor;
    const orv::COLORREF grey = flow ? CCfgWMSettings::kWithinCapacity : kGridDefaultColor;
    EXPECT_EQ(page->Table()->GetCellBackColor(0, 0), red) << method;
    EXPECT_EQ(page->Table()->GetCellBackColor(0, 1), grey) << method;
    EXPECT_EQ(page->Table()->GetCellBackColor(0, 2), red) << method;
    EXPECT_EQ(page->Table()->GetCellBackColor(15, 15), grey) << method;
    // A typed cell takes the rule too.
    Type(*page->Table(), 0, 1, "36");
    // 36 % of 400 is 144, so the cell that was within capacity turns red as soon as it is typed.
    EXPECT_EQ(page->Table()->GetCellBackColor(0, 1), red) << method;
    // The typed 36 went into the image, so the starting value is put back for the second pass.
    W().SetF32(Cell(15, 1), 35.5f);
  }
  // A damaged nozzle word adds no capacity and reads nothing out of range.
  W().SetI32(param::kMethod, kFuelFlow);
  W().SetI32(param::kNozzle1, 1234567);
  W().SetI32(param::kNozzle2, -9);
  // With both nozzle words out of range the capacity is 0, so even 0.1 % (0.4 of 400) is over it.
  // The neighbouring cell holds 0 and stays within capacity, which shows that the comparison is
  // strict.
  W().SetF32(Cell(0, 0), 0.1f);
  auto* page = Open<CCfgWMSettings>(CCfgWMSettings::kPageId);
  EXPECT_EQ(page->Table()->GetCellBackColor(15, 0), CCfgWMSettings::kOverCapacity);
  EXPECT_EQ(page->Table()->GetCellBackColor(15, 1), CCfgWMSettings::kWithinCapacity);
}

TEST_F(WmPage, UndoRestoresTableAndBothAxesAndQueuesTheTableOnline) {
  auto* page = Open<CCfgWMSettings>(CCfgWMSettings::kPageId);
  // Taken after the page is open, so the comparison after the undos covers the edits alone.
  const Bytes before = ImageBytes(IcfType::WaterMethanol);
  SetOnline(true);
  // Table and MAP rows are flipped, so grid row 2 is image row 13 and MAP grid row 1 is point 14.
  // RPM columns are not flipped. The typed axis values fit between their neighbours, for example
  // 4500 between 3000 and 5000, so one point moves per edit.
  Type(*page->Table(), 2, 3, "55.5");
  Type(*page->RpmAxis(), 0, 4, "4500");
  Type(*page->MapAxis(), 1, 0, "500");
  EXPECT_FLOAT_EQ(W().F32(Cell(13, 3)), 55.5f);
  EXPECT_FLOAT_EQ(W().F32(RpmAt(4)), 4500.0f);
  EXPECT_FLOAT_EQ(W().F32(MapAt(14)), 500.0f);
  EXPECT_NE(ImageBytes(IcfType::WaterMethanol), before);
  link.queued.clear();
  for (int id : {CCfgWMSettings::kMapAxisId, CCfgWMSettings::kRpmAxisId, CCfgWMSettings::kTableId}) {
    EXPECT_EQ(page->CanUndo(id), 1);
    page->UndoLast(id);
  }
  // Undo must put back the stored bits, not the text on show. The MAP point is displayed as "485"
  // but holds about 485.33, so reading the text back would fail this comparison.
  EXPECT_EQ(ImageBytes(IcfType::WaterMethanol), before);
  EXPECT_EQ(page->CanUndo(CCfgWMSettings::kTableId), 0);
  EXPECT_EQ(page->Table()->GetCellText(2, 3), "0.0");
  EXPECT_EQ(page->RpmAxis()->GetCellText(0, 4), "4000");
  EXPECT_EQ(page->MapAxis()->GetCellText(1, 0), "485");
  // Undoing an axis queues the same range as undoing the table, so three undos give three equal
  // requests.
  EXPECT_EQ(Queued(), std::vector<Request>(3, Sent(kTableRange)));
}

TEST_F(WmPage, LivePointCursorAndOverlayPath) {
  std::vector<float> rpm, map;
  // Sample s is 1000 + 500s rpm at 100 + 10s kPa, with a hole at sample 4. The log window starts
  // at sample 2, so samples 2 to 9 are eight candidates and the NaN leaves seven points.
  for (int s = 0; s < 10; ++s) {
    rpm.push_back(1000.0f + 500.0f * float(s));
    map.push_back(s == 4 ? NAN : 100.0f + 10.0f * float(s));
  }
  log.SetChannel(2, rpm);
  log.SetChannel(29, map);
  log.first = 2;
  log.last = 50;  // past the samples: only what exists is drawn
  log.cursor = 3;
  logOpen = true;
  prefs.ActivateOverlay = true;
  auto* page = Open<CCfgWMSettings>(CCfgWMSettings::kPageId);
  EXPECT_EQ(page->OverlayPointCount(), 7);  // samples 2-9 without the NaN
  EXPECT_TRUE(page->Table()->GetCopyBackground());
  EXPECT_TRUE(page->Table()->IsTracePointShown());  // the cursor, offline

  prefs.ActivateOverlay = false;
  // The preference is changed directly, so the page learns of it through this hint and must then
  // drop its points and the copied background together.
  Notify(cfgpage::kHintOverlay);
  EXPECT_EQ(page->OverlayPointCount(), 0);
  EXPECT_FALSE(page->Table()->GetCopyBackground());
  prefs.ActivateOverlay = true;
  Notify(cfgpage::kHintOverlay);
  EXPECT_TRUE(page->Table()->GetCopyBackground());

  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(page->Table()->IsTracePointShown());
  LiveFrame({{2, 3000.0f}, {29, 150.0f}});
  EXPECT_TRUE(page->Table()->IsTracePointShown());
  Notify(cfgpage::kHintOffline);
  // A cursor of -1 stands for no sample, so moving the cursor there must not bring the point back.
  log.cursor = -1;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FALSE(page->Table()->IsTracePointShown());
}

// ---- inputs/outputs ----

class WmIo : public WmPage {
 protected:
  // Multiport injection with `drivers` drivers, bound to their pins.
  void Drivers(int cylinders, int sets) {
    pagetest::SetMultiportInjectors(doc, cylinders, 40.0f);
    doc.Image(IcfType::System).SetI32(system_icf::kInjectorSets, sets);
    // This must come after both settings, because the assignment is worked out from them. Eight
    // cylinders with two sets give the twelve drivers used below.
    doc.IoMgr().AssignInjectorDrivers();
  }
  PinRecord& Pin(int row) { return doc.IoMgr().Pins()[std::size_t(row)]; }
  static std::string PinText(const PinRecord& pin) { return pin.connector + "-" + pin.label; }
};

TEST_F(WmIo, SolenoidOnAnInjectorDriverTakesThePinAndGivesItBack) {
  struct Case {
    int cylinders, sets, solenoid, row, driver;
    const char* pinName;
  };
  for (const Case& c : {Case{6, 1, 0, 14, 6, "Injector Output G"}, Case{8, 1, 1, 58, 11, "Injector Output L"}}) {
    SCOPED_TRACE(c.pinName);
    // A fresh document gives each case clean pins and words, but it also clears what the
    // constructor set, so the module is marked present again.
    doc.OnNewDocument();
    doc.Global().SetPresent(IcfType::WaterMethanol, true);
    Drivers(c.cylinders, c.sets);
    ASSERT_EQ(Pin(c.row).pinName, c.pinName);
    IoItemHeader driver = doc.IoMgr().DriverItem(c.driver);
    ASSERT_TRUE(Pin(c.row).Holds(driver));
    // Solenoid 2 needs both the output count and its enable word, the pair that the parameters
    // page writes together.
    if (c.solenoid == 1) W().SetI32(param::kOutputs, 2), It(kItemSolenoid2).SetEnable(1);
    auto* page = Open<CCfgWMIO>(CCfgWMIO::kPageId);
    const IoRow& row = page->IoRows()[std::size_t(kItemSolenoid1 + c.solenoid)];
    EXPECT_EQ(ListData(row.def.typeId), (std::vector<int>{512, 1024, 128}));
    IoItemHeader solenoid = It(kItemSolenoid1 + c.solenoid);

    // Taking the pin is a swap with three records to keep in step: the pin record, the solenoid's
    // word and the driver's word. The solenoid gets the row and is locked to it, and the driver
    // drops to -1.
    Pick(row.def.typeId, IO_STYLE_INJECTOR);
    EXPECT_EQ(solenoid.Style(), IO_STYLE_INJECTOR);
    EXPECT_EQ(solenoid.PinWord(), c.row);
    EXPECT_EQ(solenoid.Locked(), 1);
    EXPECT_TRUE(Pin(c.row).Holds(solenoid));
    EXPECT_FALSE(Pin(c.row).Holds(driver));
    EXPECT_EQ(driver.PinWord(), -1);
    EXPECT_EQ(row.pin->GetText().toStdString(), PinText(Pin(c.row)));

    // Leaving the injector style must undo the whole swap. The driver gets its own row back, and
    // the solenoid ends unlocked and without a pin.
    Pick(row.def.typeId, IO_STYLE_PWM_PLUS);
    EXPECT_EQ(solenoid.Style(), IO_STYLE_PWM_PLUS);
    EXPECT_EQ(solenoid.PinWord(), -1);
    EXPECT_EQ(solenoid.Locked(), 0);
    EXPECT_TRUE(Pin(c.row).Holds(driver));
    EXPECT_EQ(driver.PinWord(), c.row);
    EXPECT_EQ(row.pin->GetText(), "NOT DEFINED");
  }
}

TEST_F(WmIo, RefusalsLeaveStylePinsAndWordAsTheyWere) {
  auto* page = Open<CCfgWMIO>(CCfgWMIO::kPageId);
  const IoRow& row = page->IoRows()[kItemSolenoid1];
  IoItemHeader solenoid = It(kItemSolenoid1);
  // Checks both sides of a refused swap: the solenoid's style, pin word, lock and list selection,
  // and that the driver and its pin still point at each other. The document must not be marked as
  // modified either.
  const auto unchanged = [&](int driverIndex, int pinRow) {
    EXPECT_EQ(solenoid.Style(), IO_STYLE_PWM_PLUS);
    EXPECT_EQ(solenoid.PinWord(), -1);
    EXPECT_EQ(solenoid.Locked(), 0);
    EXPECT_EQ(Selected(row.def.typeId), IO_STYLE_PWM_PLUS);
    EXPECT_EQ(doc.IoMgr().DriverItem(driverIndex).PinWord(), pinRow);
    EXPECT_TRUE(Pin(pinRow).Holds(doc.IoMgr().DriverItem(driverIndex)));
    EXPECT_FALSE(doc.IsModified());
  };

  // Twelve drivers: every injector pin is the fuel system's.
  Drivers(8, 2);
  // With twelve drivers solenoid 1 would need driver 10 on row 57, but the engine is using drivers
  // up to index 11, so there is no spare pin to take.
  ASSERT_NE(doc.IoMgr().DriverItem(11).Enable(), 0);
  Pick(row.def.typeId, IO_STYLE_INJECTOR);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CCfgWMIO::kAllInjectorPinsUsed);
  unchanged(10, 57);

  // Six drivers, but the pin will not take the solenoid (blocked).
  Drivers(6, 1);
  Pin(14).reserved = true;
  Pick(row.def.typeId, IO_STYLE_INJECTOR);
  // The driver must still hold row 14 after the failed assignment, so a swap that fails halfway
  // may not leave the pin without an owner.
  unchanged(6, 14);
  Pin(14).reserved = false;

  // In use elsewhere: the manager says why.
  UseAsTrigger(30);
  const std::size_t messages = prompts.Messages().size();
  Pick(row.def.typeId, IO_STYLE_INJECTOR);
  EXPECT_GT(prompts.Messages().size(), messages);
  unchanged(6, 14);
}

TEST_F(WmIo, RowsFollowTheParametersAndThePinMap) {
  auto* page = Open<CCfgWMIO>(CCfgWMIO::kPageId);
  EXPECT_EQ(view.GetPageTitle(), "Water/Methanol Inputs/Outputs");
  const bool enabled[kItemCount] = {false, false, false, true, false, true};
  for (int k = 0; k < kItemCount; ++k) EXPECT_EQ(page->IoRows()[std::size_t(k)].type->isEnabled(), enabled[k]) << k;
  EXPECT_EQ(ListData(1803), (std::vector<int>{8, 16}));
  EXPECT_EQ(ListData(1824), (std::vector<int>{8, 16}));
  EXPECT_EQ(page->IoRows()[kItemPump].name->GetText(), "W/M Pump Activate");

  // An ordinary style list stores its style.
  Pick(1824, IO_STYLE_PLUS12V);
  EXPECT_EQ(It(kItemPump).Style(), IO_STYLE_PLUS12V);

  // The pin map moved the pump: hint 1049 shows the new pin.
  int row = -1;
  // Looks for the first output pin that accepts the pump's new style and has nothing assigned, so
  // the assignment below cannot collide with another item.
  for (int r = 0; r < kPinTableRows && row < 0; ++r)
    if (Pin(r).kind == PinRecord::Output && Pin(r).PinAcceptsIoType(IO_STYLE_PLUS12V) && !Pin(r).Item(0).IsValid())
      row = r;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(Pin(row).AssignIo(It(kItemPump)));
  // The assignment was made on the pin record directly, so the open page still shows its old text
  // until the hint arrives.
  EXPECT_EQ(page->IoRows()[kItemPump].pin->GetText(), "NOT DEFINED");
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(page->IoRows()[kItemPump].pin->GetText().toStdString(), PinText(Pin(row)));

  // Two outputs (as the parameters page stores them) enable row 5.
  W().SetI32(param::kOutputs, 2);
  It(kItemSolenoid2).SetEnable(1);
  Notify(static_cast<int>(IcfKind(IcfType::WaterMethanol).retrieve));
  EXPECT_TRUE(page->IoRows()[kItemSolenoid2].type->isEnabled());
}

TEST_F(WmPage, PicturesOfEveryPage) {
  ShowView();
  W().SetI32(param::kOutputs, 2);
  It(kItemSolenoid2).SetEnable(1);
  W().SetI32(param::kNozzle2, kNozzle900);
  Open(CCfgWMParameters::kPageId);
  Screenshot(view, "wm_parameters.png", {"Low Reservoir Warning Enabled"});
  pagetest::SetMultiportInjectors(doc, 8, 50.0f);
  // The cells run from 0 to 15 * 3 + 15 = 60, so the pictures show a plain slope that never
  // reaches the limit of 100.
  for (int r = 0; r < kPoints; ++r)
    for (int c = 0; c < kPoints; ++c) W().SetF32(Cell(r, c), float(r * 3 + c));
  for (std::int32_t method : {kDutyCycle, kFuelFlow}) {
    W().SetI32(param::kMethod, method);
    Open(CCfgWMSettings::kPageId);
    Screenshot(view, method == kDutyCycle ? "wm_settings_duty.png" : "wm_settings_flow.png");
  }
  Open(CCfgWMIO::kPageId);
  Screenshot(view, "wm_io.png", {"PWM+"});
}

}  // namespace

}  // namespace cfgwm_test_unit
