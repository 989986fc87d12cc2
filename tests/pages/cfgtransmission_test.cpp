// The Transmission setup, line pressure and inputs/outputs pages: the gear
// rows and presets of the setup, its rounded fields and the enable words it
// keeps with their in-use refusals; the per-gear curve view with its clamps,
// clear values, gear count, live and logged marks, curve clicks, undo and
// ranges; the I/O rows; and pictures of each page and view.

#include <QComboBox>
#include <QMouseEvent>
#include <array>
#include <cmath>

#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "graph_drag.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgtransio.h"
#include "pages/power_drivetrain/cfgtranslinepressure.h"
#include "pages/power_drivetrain/cfgtransmission.h"
#include "pages/power_drivetrain/model/transmissionicf.h"

namespace cfgtransmission_test_unit {

namespace {

using namespace transmission_icf;
using pagetest::Bytes;
using pagetest::Request;

// Each test here follows one path: it writes words straight into the document's transmission
// image, opens a page over it, works the page's controls or sends it a notification, then reads
// back the image, the widgets, the queued requests and the hint counts. The image has to be
// prepared before the page is opened, because opening can itself write to it when the stored
// ratios differ from a stock preset. Requests are expected in the queue once the fixture is
// online, so tests that check traffic go online and clear the queue at chosen points. A second
// fixture builds on the first and fills the line pressure curves with values that tell gear and
// point apart.
class TransmissionPage : public pagetest::IcfPageTest {
 protected:
  TransmissionPage() {
    doc.Global().SetPresent(IcfType::Transmission, true);
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    // Sixteen floats, four bytes apart, spread evenly from 0 at k = 0 to 100 at k = 15.
    for (int k = 0; k < 16; ++k) sys.SetF32(kSystemTpsScale + 4 * k, 100.0f * k / 15.0f);
  }
  orv::cfg::ImageRef Trans() { return doc.Image(IcfType::Transmission); }
  // Turns image ranges into the send requests they should cause, in the order given, so the result
  // compares directly with Queued(). A wrong order fails as well as a missing request.
  std::vector<Request> Sends(std::initializer_list<ImageRange> ranges) {
    std::vector<Request> r;
    for (const ImageRange& range : ranges) r.push_back(Send(IcfType::Transmission, range.offset, range.length));
    return r;
  }
  // The image holds type `type`'s preset, so opening the setup writes nothing.
  void HoldPreset(int type) {
    // The preset pointer is dereferenced unchecked, so `type` must be one that has a preset. Call
    // this before opening the page; afterwards the stock load has already run.
    Trans().SetI32(kType, type);
    for (int g = 0; g < kPresetGears; ++g) Trans().SetF32(GearRatio(g), (*RatioPreset(type))[g]);
  }
};

// ---- Transmission Setup ----

TEST_F(TransmissionPage, SetupWithStockStoresThePresetOnceAndCommitsIt) {
  // A folder whose ratios are not the stock ones of its type.
  for (int g = 0; g < kPresetGears; ++g) Trans().SetF32(GearRatio(g), 0.5f);
  // Cleared so that the modified flag checked below can only come from opening the page.
  doc.SetModifiedFlag(false);
  // Online before the page opens, so that the preset written during loading is also queued for
  // sending.
  SetOnline(true);
  auto* page = Open<CCfgTransmission>(CCfgTransmission::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission Setup");
  const float expected[] = {3.06f, 1.75f, 1.0f, 0.70f};
  for (int g = 0; g < 4; ++g) EXPECT_EQ(Trans().F32(GearRatio(g)), expected[g]) << g;
  // The preset stops at the fourth gear; the later ratios keep the 0.5 they had.
  for (int g = 4; g < 8; ++g) EXPECT_EQ(Trans().F32(GearRatio(g)), 0.5f) << g;
  EXPECT_TRUE(doc.IsModified());
  // One load queues two sends, the setup range first and the I/O range second.
  EXPECT_EQ(Queued(), Sends({kSetupRange, kIoRange}));
  // Stock rows: four shown, greyed and not editable.
  for (int g = 0; g < 8; ++g) {
    // Rows are hidden by gear count but disabled by ratio source, so all eight are disabled here
    // while only the last four are hidden.
    EXPECT_EQ(page->RatioEdit(g)->isHidden(), g >= 4) << g;
    EXPECT_FALSE(page->RatioEdit(g)->isEnabled()) << g;
    EXPECT_FALSE(page->RatioLabel(g)->m_bEnabledLook) << g;
  }
  EXPECT_DOUBLE_EQ(page->RatioEdit(1)->GetValue(), 1.75f);

  // An image that already holds the preset stays as it is.
  doc.SetModifiedFlag(false);
  // Emptied so that the final check sees only what the retrieve below queues.
  link.queued.clear();
  const Bytes before = ImageBytes(IcfType::Transmission);
  // A retrieve notification makes the open page load again. The ratios now equal the preset, so
  // the comparison finds nothing to store and neither the flag nor the queue changes.
  Notify(static_cast<int>(IcfKind(IcfType::Transmission).retrieve));
  EXPECT_EQ(ImageBytes(IcfType::Transmission), before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
}

// Type 4 has one more visible gear than its preset has ratios. The 0.9 put in the fifth gear is a
// marker: it must survive both the preset of type 4 and the return to a four-gear type.
TEST_F(TransmissionPage, SetupTypeFourShowsFiveRowsAndItsPresetSetsOnlyFour) {
  HoldPreset(0);
  Trans().SetF32(GearRatio(4), 0.9f);
  auto* page = Open<CCfgTransmission>(CCfgTransmission::kPageId);
  EXPECT_FALSE(doc.IsModified());
  Pick(CCfgTransmission::kTypeId, 4);
  EXPECT_EQ(Trans().I32(kType), 4);
  const float expected[] = {3.0f, 1.5f, 1.0f, 0.75f, 0.9f};
  // The first four values come from the preset of type 4, while 0.9 is the marker stored before
  // the page was opened.
  for (int g = 0; g < 5; ++g) EXPECT_EQ(Trans().F32(GearRatio(g)), expected[g]) << g;
  for (int g = 0; g < 8; ++g) EXPECT_EQ(page->RatioEdit(g)->isHidden(), g >= 5) << g;
  // The type and four ratios changed, yet the pick raises a single hint for the page.
  EXPECT_EQ(other.Count(CCfgTransmission::kPageId), 1);
  // Back to a four-gear type: the fifth row goes, its ratio stays.
  Pick(CCfgTransmission::kTypeId, 2);
  EXPECT_TRUE(page->RatioEdit(4)->isHidden());
  EXPECT_EQ(Trans().F32(GearRatio(4)), 0.9f);
  EXPECT_EQ(Trans().F32(GearRatio(0)), 2.48f);
}

// Picking Stock changes the source word and greys the rows but leaves the ratios alone; the preset
// is applied by the load that follows. A change that applied it at the pick would break the middle
// part of this test.
TEST_F(TransmissionPage, SetupCustomRatiosAreEditableAndStockKeepsThemUntilTheNextLoad) {
  HoldPreset(1);
  // Has to be custom before the page opens, or the stock load would replace 4.1 with the 3.06 of
  // type 1.
  Trans().SetI32(kRatioSource, kRatioCustom);
  Trans().SetF32(GearRatio(0), 4.1f);
  auto* page = Open<CCfgTransmission>(CCfgTransmission::kPageId);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(page->RatioEdit(0)->isEnabled());
  EXPECT_TRUE(page->RatioLabel(0)->m_bEnabledLook);
  // 4.1f widened to double is not exactly 4.1, hence the tolerance. The 1.25 used below is exact
  // in binary and can be compared directly.
  EXPECT_NEAR(page->RatioEdit(0)->GetValue(), 4.1, 1e-6);
  page->RatioEdit(2)->SetValue(1.25, true);
  EXPECT_EQ(Trans().F32(GearRatio(2)), 1.25f);

  Pick(CCfgTransmission::kRatioSourceId, kRatioStock);
  EXPECT_EQ(Trans().I32(kRatioSource), kRatioStock);
  EXPECT_FALSE(page->RatioEdit(0)->isEnabled());
  EXPECT_FALSE(page->RatioLabel(0)->m_bEnabledLook);
  EXPECT_EQ(Trans().F32(GearRatio(0)), 4.1f);
  EXPECT_NEAR(page->RatioEdit(0)->GetValue(), 4.1, 1e-6);
  // The next load applies the preset.
  Notify(static_cast<int>(IcfKind(IcfType::Transmission).retrieve));
  EXPECT_EQ(Trans().F32(GearRatio(0)), 3.06f);
  // The preset also replaces the 1.25 typed into the third gear earlier.
  EXPECT_EQ(Trans().F32(GearRatio(2)), 1.0f);
}

// The two limits are stored as unsigned whole numbers, the tire diameter and rear ratio as floats,
// and the four axis choices as sensor codes.
TEST_F(TransmissionPage, SetupFieldsStoreRoundedWholesFloatsAndAxisSensors) {
  HoldPreset(0);
  auto* page = Open<CCfgTransmission>(CCfgTransmission::kPageId);
  auto* rpm = Control<CNumericEdit>(CCfgTransmission::kMaxRpmId);
  auto* speed = Control<CNumericEdit>(CCfgTransmission::kMaxSpeedId);
  struct Case {
    CNumericEdit* edit;
    double value;
    std::size_t offset;
    std::uint32_t stored;
  } cases[] = {{rpm, 150.5, kMaxRpm, 151}, {rpm, 150.49, kMaxRpm, 150}, {speed, 120.5, kMaxSpeed, 121},
               {speed, 99.2, kMaxSpeed, 99}};
  // Halves round up: 150.5 is stored as 151 and 120.5 as 121, while 150.49 and 99.2 drop to 150
  // and 99. Truncation would fail on the two halves.
  for (const Case& c : cases) {
    c.edit->SetValue(c.value, true);
    EXPECT_EQ(Trans().U32(c.offset), c.stored) << c.value;
  }
  Control<CNumericEdit>(CCfgTransmission::kTireId)->SetValue(26.5, true);
  Control<CNumericEdit>(CCfgTransmission::kRearRatioId)->SetValue(3.73, true);
  EXPECT_EQ(Trans().F32(kTireDiameter), 26.5f);
  EXPECT_EQ(Trans().F32(kRearRatio), 3.73f);
  const std::pair<int, std::size_t> axes[] = {{CCfgTransmission::kShiftAxisId, kShiftAxis},
                                              {CCfgTransmission::kLineAxisId, kLineAxis},
                                              {CCfgTransmission::kAccumAxisId, kAccumAxis},
                                              {CCfgTransmission::kTccAxisId, kTccAxis}};
  for (const auto& [id, field] : axes) {
    Pick(id, kSensorMap);
    EXPECT_EQ(Trans().I32(field), kSensorMap) << id;
  }
  // One hint for each edit: four rounded values, two floats and four axis picks make 10. Adding an
  // edit above changes this number.
  EXPECT_EQ(other.Count(CCfgTransmission::kPageId), 10);
  // The text before "::/" is cut off, so only the topic path and anchor are compared. If the
  // separator were absent, substr would throw and the test would fail.
  EXPECT_EQ(page->DefinitionsTopicFor(2880).substr(page->DefinitionsTopicFor(2880).find("::/")),
            "::/definitions/trans/trans_setup.htm#TransmissionMaxRPM");
  // This id has no anchor of its own, so the topic is the page's help file without one.
  EXPECT_EQ(page->DefinitionsTopicFor(1005).substr(page->DefinitionsTopicFor(1005).find("::/")),
            "::/definitions/trans/trans_setup.htm");
}

// Three input items share the paddle shift check, and one of them, the auto/manual item, is also
// used by the auto/manual mode. The test follows that item through checking, a refused uncheck and
// an accepted one.
TEST_F(TransmissionPage, SetupPaddleShiftKeepsTheInputEnablesAndIsRefusedWhileOneIsInUse) {
  HoldPreset(0);
  Trans().SetI32(kAutoManual, 1);
  // The item's enable word agrees with the mode set above, so the starting image is consistent.
  Item(Trans(), kItemAutoManual).SetEnable(1);
  Open<CCfgTransmission>(CCfgTransmission::kPageId);
  auto* autoManual = Control<CGDIPCheckbox>(CCfgTransmission::kAutoManualId);
  EXPECT_TRUE(autoManual->isEnabled());
  EXPECT_EQ(autoManual->GetCheck(), 1);

  // Checking it clears the auto/manual mode and disables its box.
  Click(CCfgTransmission::kPaddleId);
  EXPECT_EQ(Trans().I32(kPaddleShift), 1);
  EXPECT_EQ(Trans().I32(kAutoManual), 0);
  // The auto/manual item stays enabled although its mode has just been cleared, because paddle
  // shift now needs it.
  for (int k : {kItemUpshift, kItemDownshift, kItemAutoManual}) EXPECT_EQ(Item(Trans(), k).Enable(), 1) << k;
  EXPECT_FALSE(autoManual->isEnabled());
  EXPECT_EQ(autoManual->GetCheck(), 0);

  // "Manual Upshift" switches an output: unchecking is refused.
  UseAsTrigger(68);
  // Snapshot for the refusal, which must leave the image byte for byte as it was.
  const Bytes before = ImageBytes(IcfType::Transmission);
  // The hint count is kept too, since a refused click must not tell other views that something
  // changed.
  const int hints = other.Count(CCfgTransmission::kPageId);
  Click(CCfgTransmission::kPaddleId);
  // The box goes back to checked, so it still agrees with the stored word.
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgTransmission::kPaddleId)->GetCheck(), 1);
  EXPECT_EQ(ImageBytes(IcfType::Transmission), before);
  EXPECT_EQ(other.Count(CCfgTransmission::kPageId), hints);
  ASSERT_FALSE(prompts.Messages().empty());

  // Free again: unchecking clears all three enables.
  doc.Output(0).SetSwitchedTrigger(0, 0);
  // With the trigger slot set to 0 nothing uses the input any more, so the same click now goes
  // through.
  Click(CCfgTransmission::kPaddleId);
  EXPECT_EQ(Trans().I32(kPaddleShift), 0);
  // The auto/manual item is cleared as well, since checking paddle shift had already set the mode
  // to 0 and nothing else holds it.
  for (int k : {kItemUpshift, kItemDownshift, kItemAutoManual}) EXPECT_EQ(Item(Trans(), k).Enable(), 0) << k;
  EXPECT_TRUE(autoManual->isEnabled());
}

// The in-use check concerns items that would really lose their enable. Here the stored mode still
// holds the auto/manual item, so its use by an output does not block the uncheck.
TEST_F(TransmissionPage, SetupPaddleShiftOffKeepsAutoManualEnabledWhenAStoredModeStillUsesIt) {
  // A stored image with both set (the page itself never leaves it so).
  HoldPreset(0);
  Trans().SetI32(kPaddleShift, 1);
  Trans().SetI32(kAutoManual, 1);
  for (int k : {kItemUpshift, kItemDownshift, kItemAutoManual}) Item(Trans(), k).SetEnable(1);
  UseAsTrigger(70);  // "Trans Auto/Manual" in use: the mode keeps it, so no refusal
  Open<CCfgTransmission>(CCfgTransmission::kPageId);
  Click(CCfgTransmission::kPaddleId);
  EXPECT_EQ(Trans().I32(kPaddleShift), 0);
  // The upshift item had no other holder and is cleared; the auto/manual item stays at 1 because
  // the mode is still 1.
  EXPECT_EQ(Item(Trans(), kItemUpshift).Enable(), 0);
  EXPECT_EQ(Item(Trans(), kItemAutoManual).Enable(), 1);
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgTransmission::kAutoManualId)->GetCheck(), 1);
}

TEST_F(TransmissionPage, SetupAutoManualAndSpeedometerChecksKeepTheirItems) {
  HoldPreset(0);
  Open<CCfgTransmission>(CCfgTransmission::kPageId);
  auto* pulses = Control<CNumericEdit>(CCfgTransmission::kPulsesId);
  // The pulses field follows the speedometer check, which is off in the starting image.
  EXPECT_FALSE(pulses->isEnabled());
  Click(CCfgTransmission::kSpeedoId);
  EXPECT_EQ(Trans().I32(kSpeedoEnable), 1);
  EXPECT_EQ(Item(Trans(), kItemSpeedo).Enable(), 1);
  EXPECT_TRUE(pulses->isEnabled());
  pulses->SetValue(4000, true);
  // Unlike the two rounded limits of the setup, the pulse count is stored as a float.
  EXPECT_EQ(Trans().F32(kSpeedoPulses), 4000.0f);

  Click(CCfgTransmission::kAutoManualId);
  EXPECT_EQ(Trans().I32(kAutoManual), 1);
  EXPECT_EQ(Item(Trans(), kItemAutoManual).Enable(), 1);
  // The auto/manual mode enables its own item and leaves the upshift item off; that one belongs to
  // paddle shift.
  EXPECT_EQ(Item(Trans(), kItemUpshift).Enable(), 0);

  // In use, neither may be switched off.
  UseAsTrigger(70);
  // The trigger count is raised to two before slot 1 is filled, so one output uses both items at
  // the same time.
  doc.Output(0).SetSwitchedTriggerCount(2);
  doc.Output(0).SetSwitchedTrigger(1, 71);
  const Bytes before = ImageBytes(IcfType::Transmission);
  Click(CCfgTransmission::kAutoManualId);
  Click(CCfgTransmission::kSpeedoId);
  // A single comparison after both clicks covers both refusals: neither may change a byte.
  EXPECT_EQ(ImageBytes(IcfType::Transmission), before);
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgTransmission::kAutoManualId)->GetCheck(), 1);
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgTransmission::kSpeedoId)->GetCheck(), 1);
  EXPECT_TRUE(pulses->isEnabled());
}

// Unknown codes must load without being corrected. The ratio source 3 is not the stock code
// either, so no preset is written for the unknown type 9, and the document stays unmodified.
TEST_F(TransmissionPage, SetupLoadsCodesOutsideItsListsAsNoSelection) {
  HoldPreset(0);
  Trans().SetI32(kType, 9);
  Trans().SetI32(kRatioSource, 3);
  Trans().SetI32(kLineAxis, -4);
  Open<CCfgTransmission>(CCfgTransmission::kPageId);
  EXPECT_EQ(Control<QComboBox>(CCfgTransmission::kTypeId)->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>(CCfgTransmission::kRatioSourceId)->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>(CCfgTransmission::kLineAxisId)->currentIndex(), -1);
  EXPECT_FALSE(doc.IsModified());
}

// ---- Transmission Line Pressure ----

class LinePressure : public TransmissionPage {
 protected:
  // The value alone identifies its source: gear index 2, point 3 holds 5*2 + 2*3 = 16. Gears
  // beyond the current type's count are filled too, which lets tests detect a write to a gear that
  // is not in use.
  LinePressure() {
    // Gear g's curve rises from 5 g; the temperature curve from -20.
    for (int g = 0; g < kMaxGears; ++g)
      for (int k = 0; k < 16; ++k) Trans().SetF32(LineLoad(g) + 4 * k, 5.0f * g + 2.0f * k);
    for (int k = 0; k < 16; ++k) Trans().SetF32(kLineTemp + 4 * k, -20.0f + 2.0f * k);
  }
  // Opens the page and, when `viewId` is not 0, switches to that view. It also sets `page`, which
  // the helpers below dereference, so call it before any of them. Hints raised by opening are
  // dropped.
  CCfgTransmissionLinePressure* OpenPage(int viewId = 0) {
    page = Open<CCfgTransmissionLinePressure>(CCfgTransmissionLinePressure::kPageId);
    if (page && viewId) page->SendCommand(viewId);
    other.hints.clear();
    return page;
  }
  CGearCurveEditor& Editor() { return page->Editor(); }
  CGridCtrl3D& Row() { return *Editor().Row(); }
  CGDIPGraphMulti& Graph() { return *Editor().Graph(); }
  // Enters text the way a finished cell edit does, so clamping, storing and undo run as they would
  // for a user. The grid has a single data row, row 0.
  void Type(int column, const std::string& text) {
    Row().ClearSelection();
    Row().FinishCellEdit(0, column, text);
  }
  float Stored(std::size_t offset, int k) { return Trans().F32(offset + 4 * std::size_t(k)); }
  // Drags point `index` of curve `curve` `dy` pixels.
  void Drag(int curve, int index, float dy) {
    // The graph numbers its points through all curves, 16 to a curve, so point 6 of curve 1 is
    // number 22.
    pagetest::DragGraphPoint(Graph(), static_cast<std::size_t>(16 * curve + index), dy);
  }

  // Null until OpenPage has run, and also when the page could not be opened.
  CCfgTransmissionLinePressure* page = nullptr;
};

TEST_F(LinePressure, LoadViewShowsEveryGearInUseAndTheSelectedGearsRowInItsColour) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission Line Pressure");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(page->m_nViewId, CCfgTransmissionLinePressure::kLoadViewId);
  // The type is changed under the open page, and the retrieve alone must bring the curves and the
  // gear list from four entries to five.
  for (int type : {0, 4}) {
    Trans().SetI32(kType, type);
    Notify(static_cast<int>(IcfKind(IcfType::Transmission).retrieve));
    const int n = type == 4 ? 5 : 4;
    EXPECT_EQ(Graph().CurveCount, n);
    // An assertion, because the item texts read below depend on this count.
    ASSERT_EQ(Editor().List()->count(), n);
    EXPECT_EQ(Editor().List()->itemText(0), "1st Gear");
    EXPECT_EQ(Editor().List()->itemText(n - 1), QString::fromStdString(GearLabel(n - 1)));
    EXPECT_EQ(Graph().CurveName[1], "2nd Gear");
  }
  EXPECT_EQ(Graph().XName, "TPS");
  EXPECT_EQ(Graph().YName, "Duty Cycle");
  EXPECT_EQ(Editor().Heading()->GetText(), "Duty Cycle (%)");
  EXPECT_EQ(Row().m_fClearValue, 0.0f);

  // Choosing the 3rd gear.
  QComboBox* list = Editor().List();
  // Qt does not emit activated() when the index is set from code, so the signal is emitted by hand
  // to act as a user's choice.
  list->setCurrentIndex(2);
  emit list->activated(2);
  EXPECT_EQ(Editor().Selected(), 2);
  EXPECT_EQ(Row().GetCellText(0, 3), "16");  // 5*2 + 2*3
  EXPECT_EQ(Row().GetCellTextColor(0, 3), 0x00FF00u);  // green
  EXPECT_EQ(Editor().GearLabel()->GetText(), "3rd");
  // The label's colour carries an alpha byte in front, while the grid's text colour above has
  // none; both are the same green.
  EXPECT_EQ(Editor().GearLabel()->m_crText, 0xFF00FF00u);
}

TEST_F(LinePressure, TypedCellsAreClampedToTheViewAndClearWritesItsValue) {
  OpenPage();
  Type(4, "120");
  // The load view stops at 100, and the cell shows the clamped number rather than the typed 120.
  EXPECT_EQ(Stored(LineLoad(0), 4), 100.0f);
  EXPECT_EQ(Row().GetCellText(0, 4), "100");
  Type(5, "nan");
  // Text that reads as not-a-number is stored as 0, so no NaN reaches the image.
  EXPECT_EQ(Stored(LineLoad(0), 5), 0.0f);
  Row().ClearTable();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Stored(LineLoad(0), k), 0.0f) << k;
  // Clearing covers the selected gear alone; the second gear still has its 5*1 + 2*3 = 11.
  EXPECT_EQ(Stored(LineLoad(1), 3), 11.0f);

  page->SendCommand(CCfgTransmissionLinePressure::kTempViewId);
  EXPECT_EQ(Editor().Heading()->GetText(), "Modified (%)");
  EXPECT_EQ(Graph().XName, "Temperature");
  EXPECT_EQ(Graph().XValues[1], -25.0);
  EXPECT_EQ(Graph().XValues[15], 325.0);
  // The temperature view has one curve, so there is no gear to choose and the row's text is plain
  // black.
  EXPECT_FALSE(Editor().List()->isVisibleTo(page));
  EXPECT_EQ(Row().GetCellTextColor(0, 0), 0u);
  Type(2, "-30");
  // This view's limits are -25 and 25: -30 is raised to -25, and 31 below is lowered to 25.
  EXPECT_EQ(Stored(kLineTemp, 2), -25.0f);
  Type(3, "31");
  EXPECT_EQ(Stored(kLineTemp, 3), 25.0f);
  Row().ClearTable();
  // The clear value changes with the view: -25 here, against 0 in the load view.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Stored(kLineTemp, k), -25.0f) << k;
}

TEST_F(LinePressure, DragWritesOnlyTheGearsInUseAndUndoRestoresAndQueuesAgain) {
  for (int type : {0, 4}) {
    Trans().SetI32(kType, type);
    OpenPage();
    const int n = type == 4 ? 5 : 4;
    SetOnline(true);
    // Emptied after opening and going online, so the queue holds just what the drag and the undo
    // send.
    link.queued.clear();
    const Bytes before = ImageBytes(IcfType::Transmission);
    Drag(1, 6, -30);
    std::array<float, 16> shown{};
    Graph().GetCurveValues(1, shown.data());
    // The image is compared with the values the graph itself shows, over the whole curve and not
    // just the dragged point.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Stored(LineLoad(1), k), shown[k]) << k;
    EXPECT_NE(ImageBytes(IcfType::Transmission), before);
    const Bytes after = ImageBytes(IcfType::Transmission);
    // LineLoad(n) is the start of the first gear not in use. From there to the end of the image no
    // byte may change, even though those gears hold values.
    for (std::size_t i = LineLoad(n); i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << type << " " << i;
    EXPECT_EQ(Queued(), Sends({kLineLoadRange}));
    EXPECT_EQ(page->UndoCount(0), 1u);
    // The clicked curve became the selected gear.
    EXPECT_EQ(Editor().Selected(), 1);
    EXPECT_EQ(Editor().List()->currentIndex(), 1);

    Graph().UndoCommand();
    EXPECT_EQ(ImageBytes(IcfType::Transmission), before);
    // The undo is queued as a send of its own, otherwise the controller would keep the dragged
    // curve. The queue is not cleared in between, so two requests are expected.
    EXPECT_EQ(Queued(), Sends({kLineLoadRange, kLineLoadRange}));
    // Offline again, so that the next round opens its page in the same state as the first.
    SetOnline(false);
  }
}

TEST_F(LinePressure, ViewSwitchEmptiesTheUndoStackAGearChangeDoesNot) {
  OpenPage();
  Type(0, "7");
  Type(1, "8");
  EXPECT_EQ(page->UndoCount(0), 2u);
  QComboBox* list = Editor().List();
  list->setCurrentIndex(3);
  emit list->activated(3);
  EXPECT_EQ(page->UndoCount(0), 2u);
  // The undo restores gear 0's cell while gear 3 is shown.
  page->UndoLast(900);
  // One undo takes back only the latest edit: cell 1 returns from 8 to its original 2, while cell
  // 0 keeps the 7.
  EXPECT_EQ(Stored(LineLoad(0), 1), 2.0f);
  EXPECT_EQ(Stored(LineLoad(0), 0), 7.0f);
  page->SendCommand(CCfgTransmissionLinePressure::kTempViewId);
  // One entry was still on the stack, so this zero comes from the view switch and not from the
  // undo.
  EXPECT_EQ(page->UndoCount(0), 0u);
  Type(0, "3");
  page->SendCommand(CCfgTransmissionLinePressure::kLoadViewId);
  // The switch back drops the temperature view's edit in the same way.
  EXPECT_EQ(page->UndoCount(0), 0u);
}

TEST_F(LinePressure, LiveGearMarksItsCurveOnlyAsAWholeGearInUseAndTheRowOnlyForTheSelectedGear) {
  OpenPage();
  ShowView();
  // The gear channel counts from 1 and the curves from 0, so gear 3 marks curve 2. The first gear
  // is the selected one, so its row gets no mark.
  LiveFrame({{kChannelTps, 40.0f}, {kChannelGear, 3.0f}});
  EXPECT_TRUE(Graph().LiveShown);
  EXPECT_EQ(Graph().LiveCurve, 2);
  EXPECT_FLOAT_EQ(Graph().LiveX, 40.0f);
  EXPECT_FALSE(Row().IsTracePointShown());
  LiveFrame({{kChannelGear, 1.0f}});
  EXPECT_EQ(Graph().LiveCurve, 0);
  EXPECT_TRUE(Row().IsTracePointShown());
  // Below the first gear, far above the last, one past the four in use, and between two gears:
  // none of them may mark a curve, and -1 stands for no curve.
  for (float gear : {0.0f, 9.5f, 5.0f, 2.5f}) {
    LiveFrame({{kChannelGear, gear}});
    EXPECT_EQ(Graph().LiveCurve, -1) << gear;
    EXPECT_FALSE(Row().IsTracePointShown()) << gear;
  }
  // MAP as the X axis: the MAP channel.
  Trans().SetI32(kLineAxis, kSensorMap);
  // The page picks up the new axis sensor when it reloads.
  Notify(static_cast<int>(IcfKind(IcfType::Transmission).retrieve));
  EXPECT_EQ(Graph().XName, "MAP");
  LiveFrame({{kChannelMap, 80.0f}, {kChannelGear, 2.0f}});
  EXPECT_FLOAT_EQ(Graph().LiveX, 80.0f);
  EXPECT_EQ(Graph().LiveCurve, 1);
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Graph().LiveShown);

  // The temperature view follows the line temperature on its one curve.
  page->SendCommand(CCfgTransmissionLinePressure::kTempViewId);
  // No gear is needed in this view: the line temperature alone places the mark on curve 0 and in
  // the row.
  LiveFrame({{kChannelLineTemp, 180.0f}});
  EXPECT_EQ(Graph().LiveCurve, 0);
  EXPECT_FLOAT_EQ(Graph().LiveX, 180.0f);
  EXPECT_TRUE(Row().IsTracePointShown());
}

TEST_F(LinePressure, LogCursorMarksOfflineOnlyAndTheSelectedGearIsPulledBelowTheCount) {
  Trans().SetI32(kType, 4);
  OpenPage();
  QComboBox* list = Editor().List();
  list->setCurrentIndex(4);
  emit list->activated(4);
  // The fixture is still offline with a log open, which is when the cursor drives the marks.
  logOpen = true;
  log.SetChannel(kChannelTps, {10.0f, 60.0f, 70.0f});
  log.SetChannel(kChannelGear, {1.0f, 5.0f, 4.5f});
  log.cursor = 1;
  Notify(cfgpage::kHintLogCursor);
  // Cursor 1 reads the second sample, gear 5.0 at 60, so the mark falls on curve 4, the selected
  // one.
  EXPECT_EQ(Graph().LiveCurve, 4);
  EXPECT_FLOAT_EQ(Graph().LiveX, 60.0f);
  EXPECT_TRUE(Row().IsTracePointShown());
  log.cursor = 2;
  Notify(cfgpage::kHintLogCursor);
  // The third sample's gear is 4.5, which is not a whole gear, so no curve is marked although the
  // X position moves to 70.
  EXPECT_EQ(Graph().LiveCurve, -1);
  SetOnline(true);
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  // While online the cursor hint is ignored: the position stays at 70 instead of going to the
  // first sample's 10.
  EXPECT_FLOAT_EQ(Graph().LiveX, 70.0f);
  SetOnline(false);

  // A retrieve makes it a four-gear type while the 5th gear is selected.
  Trans().SetI32(kType, 0);
  Notify(static_cast<int>(IcfKind(IcfType::Transmission).retrieve));
  // Index 4 no longer exists with four gears, so the selection falls to the last one, index 3, in
  // both the editor and the list.
  EXPECT_EQ(Editor().Selected(), 3);
  EXPECT_EQ(list->currentIndex(), 3);
  EXPECT_EQ(Row().GetCellText(0, 1), "17");  // 5*3 + 2
  Type(0, "50");
  EXPECT_EQ(Stored(LineLoad(3), 0), 50.0f);
  // The typed 50 went to the fourth gear; the fifth still has its original 5*4 = 20. An index left
  // at 4 would have written to a hidden gear.
  EXPECT_EQ(Stored(LineLoad(4), 0), 20.0f);
}

TEST_F(LinePressure, TransferHelpAndRetrievePerView) {
  OpenPage();
  page->TransferPage(1);
  page->SendCommand(CCfgTransmissionLinePressure::kTempViewId);
  page->TransferPage(0);
  // Argument 1 retrieves and 0 sends, and each covers the range of the view shown at that moment.
  // The load range of 512 bytes is eight curves of 16 floats, and the 64-byte temperature curve
  // follows directly at 1096 + 512 = 1608.
  EXPECT_EQ(Queued(), (std::vector<Request>{{IcfKind(IcfType::Transmission).retrieve, 0, 1096, 512, &doc},
                                            Send(IcfType::Transmission, 1608, 64)}));
  const auto anchor = [&](int id) {
    const std::string t = page->DefinitionsTopicFor(id);
    // Gives the part from '#' on, or an empty string when the topic has no anchor.
    return t.substr(t.find('#') == std::string::npos ? t.size() : t.find('#'));
  };
  EXPECT_EQ(anchor(900), "#TempvsLinePressureYAxis");
  EXPECT_EQ(anchor(907), "#TempvsLinePressureGraph");
  // The same id leads to a different anchor in each view; compare 3500 here and after the switch
  // back.
  EXPECT_EQ(anchor(3500), "#TempvsLinePressure");
  page->SendCommand(CCfgTransmissionLinePressure::kLoadViewId);
  EXPECT_EQ(anchor(1607), "#LoadvsLinePressureYAxis");
  EXPECT_EQ(anchor(2921), "#LoadvsLinePressureCurrentGear");
  EXPECT_EQ(anchor(3500), "#LoadvsLinePressure");
  EXPECT_EQ(page->m_strHelpTopic, "tuning/trans/trans_line_pressure.htm");
  // Another ICF's retrieve or the overlay hint are not this page's.
  EXPECT_EQ(page->OnConfigNotify(static_cast<int>(IcfKind(IcfType::Boost).retrieve)), 0);
  // A result of 0 means the page did not take the notification as its own.
  EXPECT_EQ(page->OnConfigNotify(cfgpage::kHintOverlay), 0);
}

// ---- Transmission Inputs/Outputs ----

TEST_F(TransmissionPage, IoRowsFollowTheSetupAndTypesRespectThePin) {
  // The mode word and the item's enable are set together. If they disagreed, opening the page
  // would prompt, and the check for no messages below would fail.
  Trans().SetI32(kAutoManual, 1);
  Item(Trans(), kItemAutoManual).SetEnable(1);
  auto* page = Open<CCfgTransmissionIO>(CCfgTransmissionIO::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Transmission Inputs/Outputs");
  EXPECT_TRUE(prompts.Messages().empty());
  ASSERT_EQ(page->IoRows().size(), 4u);
  // With the auto/manual mode on and both paddle shift and speedometer off, the third row alone
  // can be edited.
  const bool enabled[] = {false, false, true, false};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(page->IoRows()[k].type->isEnabled(), enabled[k]) << k;
  EXPECT_EQ(page->IoRows()[0].name->GetText(), "Manual Upshift");
  EXPECT_EQ(page->IoRows()[3].name->GetText(), "Speedo");
  EXPECT_EQ(ListData(2903), (std::vector<int>{IO_STYLE_PWM_PLUS, IO_STYLE_PWM_MINUS}));
  EXPECT_EQ(Selected(2912), IO_STYLE_GROUND);

  // "Trans Auto/Manual" on a pin for +12V inputs only.
  int pinIndex = -1;
  for (std::size_t i = 0; i < doc.PinTable().size() && pinIndex < 0; ++i)
    if (doc.PinTable()[i].PinAcceptsIoType(IO_STYLE_PLUS12V) && !doc.PinTable()[i].PinAcceptsIoType(IO_STYLE_GROUND))
      pinIndex = static_cast<int>(i);
  // Stops the test if the pin table has no such pin, before the index is used below.
  ASSERT_GE(pinIndex, 0);
  Item(Trans(), kItemAutoManual).SetPinWord(pinIndex);
  Item(Trans(), kItemAutoManual).SetStyle(IO_STYLE_PLUS12V);
  Notify(cfgpage::kHintPinMap);
  const PinRecord& pin = doc.PinTable()[static_cast<std::size_t>(pinIndex)];
  EXPECT_EQ(page->IoRows()[2].pin->GetText(), QString::fromStdString(pin.connector + "-" + pin.label));
  EXPECT_EQ(Selected(2912), IO_STYLE_PLUS12V);
  Pick(2912, IO_STYLE_GROUND);
  // The refusal shows one message, leaves the stored style alone, puts the list back to +12V and
  // does not mark the document modified.
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kPinRefusesStyle);
  EXPECT_EQ(Item(Trans(), kItemAutoManual).Style(), IO_STYLE_PLUS12V);
  EXPECT_EQ(Selected(2912), IO_STYLE_PLUS12V);
  EXPECT_FALSE(doc.IsModified());

  // The speedometer output's type is stored and sent.
  SetOnline(true);
  Pick(2903, IO_STYLE_PWM_MINUS);
  EXPECT_EQ(Item(Trans(), kItemSpeedo).Style(), IO_STYLE_PWM_MINUS);
  // A type change touches the I/O range only; the setup range is not sent with it.
  EXPECT_EQ(Queued(), Sends({kIoRange}));
  EXPECT_EQ(page->DefinitionsTopicFor(2917).substr(page->DefinitionsTopicFor(2917).find("::/")),
            "::/definitions/trans/trans_IO.htm#InputsAutoManual");
}

// A stored enable that contradicts the setup is reported and not repaired. The row follows the
// setup and is disabled, while the word stays 1 after opening.
TEST_F(TransmissionPage, IoRowShowsTheMismatchButKeepsTheStoredWord) {
  Item(Trans(), kItemUpshift).SetEnable(1);  // paddle shift is off
  auto* page = Open<CCfgTransmissionIO>(CCfgTransmissionIO::kPageId);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kEnablesDontMatch);
  EXPECT_FALSE(page->IoRows()[0].type->isEnabled());
  EXPECT_EQ(Item(Trans(), kItemUpshift).Enable(), 1);
}

// ---- pictures ----

TEST_F(LinePressure, PicturesOfEachPageAndView) {
  // The image is made consistent before the pages open: the three items are enabled to match
  // paddle shift, and the custom source keeps the ratio rows editable.
  HoldPreset(4);
  Trans().SetI32(kRatioSource, kRatioCustom);
  Trans().SetI32(kPaddleShift, 1);
  for (int k : {kItemUpshift, kItemDownshift, kItemAutoManual}) Item(Trans(), k).SetEnable(1);
  ShowView();
  Open(CCfgTransmission::kPageId);
  // Lets pending layout and paint events run, so the picture shows the finished page.
  QCoreApplication::processEvents();
  Screenshot(view, "transmission_setup.png", {"Paddle Shift Enable"});
  OpenPage();
  // A live frame in the first gear, so that the picture includes the live mark.
  LiveFrame({{kChannelTps, 40.0f}, {kChannelGear, 1.0f}});
  QCoreApplication::processEvents();
  Screenshot(view, "transmission_line_pressure_load.png", {"Load Vs Line Pressure", "1st Gear"});
  page->SendCommand(CCfgTransmissionLinePressure::kTempViewId);
  QCoreApplication::processEvents();
  Screenshot(view, "transmission_line_pressure_temp.png", {"Temp Vs Line Pressure"});
  Open(CCfgTransmissionIO::kPageId);
  QCoreApplication::processEvents();
  Screenshot(view, "transmission_io.png");
}

}  // namespace

}  // namespace cfgtransmission_test_unit
