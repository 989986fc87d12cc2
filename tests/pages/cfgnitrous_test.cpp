// The Nitrous parameters, purge and inputs/outputs pages: loading, the
// whole-number rules of typed values, the in-use refusals, the enable words
// they keep, the scale grids with their undo, the view-dependent ranges,
// the one-bar sensor, the I/O rows, and pictures of every page and view.

#include <QComboBox>
#include <cmath>

#include "shared/dialogs/combodata.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgnitrous.h"
#include "pages/power_drivetrain/cfgnitrousio.h"
#include "pages/power_drivetrain/cfgnitrouspurge.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "platform/qt/controlid.h"

namespace cfgnitrous_test_unit {

namespace {

using namespace nitrous_icf;
using pagetest::Bytes;
using pagetest::Request;

// Fixture for the three Nitrous pages. The image is marked present before a test body runs, and
// N() refers to that image, so tests write words into it, open a page, and compare controls, image
// words and queued requests. A write through N() does not by itself refresh a page that is already
// open.
class NitrousPage : public pagetest::IcfPageTest {
 protected:
  NitrousPage() { doc.Global().SetPresent(IcfType::Nitrous, true); }
  orv::cfg::ImageRef N() { return doc.Image(IcfType::Nitrous); }
  std::int32_t Enable(int item) { return Item(N(), item).Enable(); }
  // Passing true makes the value count as an edit, which is why callers can check the image word
  // right after it.
  void Type(int id, double value) { Control<CNumericEdit>(id)->SetValue(value, true); }
  // Builds the expected requests in the order given. The comparison with the queue is
  // order-sensitive, so the view's own block comes before the I/O block.
  std::vector<Request> Sends(std::initializer_list<ImageRange> ranges) {
    std::vector<Request> r;
    for (const ImageRange& range : ranges) r.push_back(Send(IcfType::Nitrous, range.offset, range.length));
    return r;
  }
  // Scale points are consecutive 4-byte floats, so point 15 lies 60 bytes after the start of the
  // scale.
  float Rpm(int i) { return N().F32(config::kRpmScale + 4 * std::size_t(i)); }
  void OneBarSensor() {
    // The present flag and the first word of the Sensor image are both set here; the test that
    // uses this asserts that the document then reports a one-bar sensor.
    doc.Global().SetPresent(IcfType::Sensor, true);
    doc.Image(IcfType::Sensor).SetI32(0, 1001);
  }
};

// ---- parameters ----

TEST_F(NitrousPage, ParametersOpenOnANewImageWithItsDefaultsAndWriteNothing) {
  // Taken before Open, and the link is online, so a default written back during the load would
  // show as changed bytes or as a queued request.
  const Bytes before = ImageBytes(IcfType::Nitrous);
  SetOnline(true);
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Nitrous Parameters");
  EXPECT_EQ(page->View(), CCfgNitrous::kConfigView);
  EXPECT_EQ(ImageBytes(IcfType::Nitrous), before);
  EXPECT_TRUE(Queued().empty());
  EXPECT_DOUBLE_EQ(Control<CNumericEdit>(CCfgNitrous::kTpsTriggerId)->GetValue(), 1.0);
  EXPECT_NEAR(Control<CNumericEdit>(CCfgNitrous::kLeanRatioId)->GetValue(), 2.0, 1e-6);
  EXPECT_NEAR(Control<CNumericEdit>(CCfgNitrous::kRichRatioId)->GetValue(), 20.0, 1e-6);
  // Both cutoff boxes start cleared, so the ratio and the delay that depend on them start
  // disabled.
  EXPECT_FALSE(Control<CNumericEdit>(CCfgNitrous::kLeanRatioId)->isEnabled());
  EXPECT_FALSE(Control<CNumericEdit>(CCfgNitrous::kDelayId)->isEnabled());
  EXPECT_EQ(page->RpmGrid()->GetCellText(0, 15), "15000");
  EXPECT_EQ(page->BoostGrid()->GetCellText(0, 15), "75");
  EXPECT_TRUE(page->BoostGrid()->isEnabled());
  // The sensor is not a one-bar one here, so GPO #1 offers all nine types, boost included.
  EXPECT_EQ(ListData(1648), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Control<QComboBox>(1648)->itemText(8), "Turn On When AFR Cutoff");
  EXPECT_TRUE(Control<QWidget>(CCfgNitrous::kGpoFrameId)->isHidden());
}

TEST_F(NitrousPage, TypedValuesTruncateOrRoundAsTheirFieldsSay) {
  Open<CCfgNitrous>(CCfgNitrous::kPageId);
  // This field truncates: 2.7 is stored as 2, where rounding would give 3.
  Type(CCfgNitrous::kTpsTriggerId, 2.7);
  EXPECT_EQ(N().I32(config::kTpsTrigger), 2);
  // This one rounds a half upward: 12.5 becomes 13, where truncation or rounding to even would
  // give 12.
  Type(CCfgNitrous::kDryFuelDelayId, 12.5);
  EXPECT_EQ(N().I32(config::kDryFuelDelay), 13);
  Type(1655, 49.5);  // GPO #1, stage 1 percent
  EXPECT_EQ(N().I32(gpo::Record(0) + gpo::StagePercent(0)), 50);
  Type(CCfgNitrous::kLeanRatioId, 12.34);
  EXPECT_FLOAT_EQ(N().F32(config::kLeanRatio), 12.34f);
  Type(1662, 3000);  // GPO #2 RPM threshold, a float
  EXPECT_FLOAT_EQ(N().F32(gpo::Record(1)), 3000.0f);
  EXPECT_TRUE(doc.IsModified());
}

// The whole fields are signed words: what is stored shows as it is, below
// zero and beyond the edit's range too, and a GPO's stage percents show
// when its type is the percent one.
TEST_F(NitrousPage, WholeFieldsShowTheirSignedWords) {
  N().SetI32(gpo::Type(1), kGpoOnPercent);
  // A percent edit is shown for an activated stage, so all four are switched on; the cases read
  // the first and the last of them.
  for (int k = 0; k < 4; ++k) N().SetI32(Stage(k) + stage::kActivate, 1);
  const struct {
    int id;
    std::size_t offset;
    std::int32_t stored;
  } cases[] = {{CCfgNitrous::kDryFuelDelayId, config::kDryFuelDelay, -5},
               {CCfgNitrous::kTpsTriggerId, config::kTpsTrigger, -1},
               {CCfgNitrous::kGpoIds[1].percent[0], gpo::Record(1) + gpo::StagePercent(0), -40},
               {CCfgNitrous::kGpoIds[1].percent[3], gpo::Record(1) + gpo::StagePercent(3), 250}};
  // Stored directly, so the values skip the limits that typing would apply. Read as unsigned, the
  // word for -5 would show as 4294967295 - 4 = 4294967291.
  for (const auto& c : cases) N().SetI32(c.offset, c.stored);
  Open<CCfgNitrous>(CCfgNitrous::kPageId);
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Control<CNumericEdit>(c.id)->GetValue(), c.stored) << c.id;
}

TEST_F(NitrousPage, CutoffBoxesEnableTheirRatiosAndTheDelay) {
  Open<CCfgNitrous>(CCfgNitrous::kPageId);
  // One box is enough to enable the shared delay, but it enables just its own ratio, so the lean
  // one stays grey.
  Click(CCfgNitrous::kRichId);
  EXPECT_EQ(N().I32(config::kRichCutoffOn), 1);
  EXPECT_TRUE(Control<CNumericEdit>(CCfgNitrous::kRichRatioId)->isEnabled());
  EXPECT_FALSE(Control<CNumericEdit>(CCfgNitrous::kLeanRatioId)->isEnabled());
  EXPECT_TRUE(Control<CNumericEdit>(CCfgNitrous::kDelayId)->isEnabled());
}

TEST_F(NitrousPage, InputBoxesKeepTheItemEnableAndRefuseWhileInUse) {
  Open<CCfgNitrous>(CCfgNitrous::kPageId);
  // This is the box of input #2, index 1. One click has to set two words together, the setting in
  // the config block and the enable word of the I/O item.
  Click(1897);
  EXPECT_EQ(N().I32(config::InputEnabled(1)), 1);
  EXPECT_EQ(Enable(kItemInput2), 1);
  // From here on something refers to the item as its trigger source, so the next click, which
  // would clear the box, has to be refused.
  UseAsTrigger(Item(N(), kItemInput2).SourceId());
  Click(1897);
  EXPECT_EQ(N().I32(config::InputEnabled(1)), 1);
  EXPECT_EQ(Enable(kItemInput2), 1);
  // The click had already toggled the box, so a refusal must also check it again to match the
  // stored words.
  EXPECT_NE(Control<CGDIPCheckbox>(1897)->GetCheck(), 0);
}

TEST_F(NitrousPage, RpmScaleCellsClampAndReSpaceTheirNeighbours) {
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  CGridCtrl3D& grid = *page->RpmGrid();
  grid.ClearSelection();
  // 20000 is above the limit and is stored as 15000. Point 14 stays at 14000 because the order
  // still holds.
  grid.FinishCellEdit(0, 15, "20000");
  EXPECT_FLOAT_EQ(Rpm(15), 15000.0f);
  EXPECT_FLOAT_EQ(Rpm(14), 14000.0f);
  EXPECT_EQ(grid.GetCellText(0, 15), "15000");
  grid.FinishCellEdit(0, 5, "1500");  // below its left neighbour 4000
  EXPECT_FLOAT_EQ(Rpm(5), 1500.0f);
  // With 1500 at point 5, the old 4000 at point 4 breaks the ascending order, so the points to its
  // left have to be moved below 1500.
  for (int i = 1; i < 16; ++i) EXPECT_LT(Rpm(i - 1), Rpm(i)) << i;
  EXPECT_LT(Rpm(4), 1500.0f);
  // A neighbour that was moved must have its cell text refreshed too, not just its stored float.
  EXPECT_EQ(grid.GetCellText(0, 4), QString::asprintf("%.0f", Rpm(4)).toStdString());
  // Comparisons with NaN are false, so it can slip through a clamp built on them. Whatever the
  // cell does with this text, no scale point may end up non-finite.
  grid.FinishCellEdit(0, 7, "nan");
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(Rpm(i))) << i;
}

TEST_F(NitrousPage, BoostScaleUndoRestoresTheStepBeforeAndQueuesTheBlockOnline) {
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  SetOnline(true);
  CGridCtrl3D& grid = *page->BoostGrid();
  grid.ClearSelection();
  grid.FinishCellEdit(0, 3, "11");
  // The state between the two edits is what a single undo has to bring back.
  const Bytes afterFirst = ImageBytes(IcfType::Nitrous);
  grid.FinishCellEdit(0, 6, "28");
  // Column 6 of 4-byte floats lies at byte 24 of the scale.
  EXPECT_FLOAT_EQ(N().F32(config::kBoostScale + 24), 28.0f);
  // Stack 1 belongs to the boost grid and stack 0 to the RPM grid. Each edit adds one step to its
  // own grid's stack.
  EXPECT_EQ(page->UndoCount(1), 2u);
  EXPECT_EQ(page->UndoCount(0), 0u);
  EXPECT_EQ(page->CanUndo(CCfgNitrous::kBoostGridId), 1);
  EXPECT_EQ(page->CanUndo(CCfgNitrous::kRpmGridId), 0);
  const std::size_t queued = Queued().size();
  page->UndoLast(CCfgNitrous::kBoostGridId);
  EXPECT_EQ(ImageBytes(IcfType::Nitrous), afterFirst);
  // An undo sends like an edit does: one pair of requests, the config block and then the I/O
  // block.
  EXPECT_EQ(Queued().size(), queued + 2);
  EXPECT_EQ(std::vector<Request>(Queued().end() - 2, Queued().end()), Sends({kConfigRange, kIoRange}));
  // A view switch empties both stacks.
  page->ShowView(CCfgNitrous::kGpoView);
  EXPECT_EQ(page->UndoCount(1), 0u);
}

TEST_F(NitrousPage, EachViewQueuesItsBlockWithTheIoBlock) {
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  SetOnline(true);
  Type(CCfgNitrous::kTpsTriggerId, 5);
  EXPECT_EQ(Queued(), Sends({kConfigRange, kIoRange}));
  // Emptied so that the next comparison also proves that switching the view queues nothing by
  // itself.
  link.queued.clear();
  // The same constant serves as the id of the button and as the number of the view.
  Click(CCfgNitrous::kGpoView);
  EXPECT_EQ(page->View(), CCfgNitrous::kGpoView);
  EXPECT_FALSE(Control<QWidget>(CCfgNitrous::kGpoFrameId)->isHidden());
  Pick(1649, kGpoAnyStage);
  EXPECT_EQ(Queued(), Sends({kGpoRange, kIoRange}));
  EXPECT_EQ(N().I32(gpo::Type(1)), kGpoAnyStage);
  // Picking a type also sets the enable word of the GPO's output, which is why the I/O block is
  // sent along.
  EXPECT_EQ(Enable(kItemGpo1 + 1), 1);
}

TEST_F(NitrousPage, GpoRowsShowTheFieldsOfTheirType) {
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  page->ShowView(CCfgNitrous::kGpoView);
  Pick(1648, kGpoOnRpm);
  EXPECT_FALSE(Control<QWidget>(1652)->isHidden());
  EXPECT_TRUE(Control<QWidget>(1653)->isHidden());
  // Leaves 3000.0f in the first word of the record, which the percent type then reads as a flag.
  Type(1652, 3000);
  // Type 5 reads the same word as the stage-1 flag, shown once stage 1 is on.
  N().SetI32(Stage(0) + stage::kActivate, 1);
  Item(N(), kItemStage1Out).SetEnable(1);
  Pick(1648, kGpoOnPercent);
  // Changing the type does not convert or clear the shared word. The bits of 3000.0f are
  // 0x453B8000, which is nonzero as an integer, so the stage-1 box below comes up checked.
  EXPECT_FLOAT_EQ(N().F32(gpo::Record(0)), 3000.0f);
  EXPECT_TRUE(Control<QWidget>(1652)->isHidden());
  EXPECT_FALSE(Control<QWidget>(1654)->isHidden());
  EXPECT_NE(Control<CGDIPCheckbox>(1654)->GetCheck(), 0);
  EXPECT_FALSE(Control<QWidget>(1655)->isHidden());
  EXPECT_TRUE(Control<QWidget>(1656)->isHidden());  // stage 2 not activated
  // Clearing the box writes integer 0 over the old float and hides the percent that belongs to it.
  Click(1654);
  EXPECT_EQ(N().I32(gpo::Record(0)), 0);
  EXPECT_TRUE(Control<QWidget>(1655)->isHidden());
}

TEST_F(NitrousPage, ARetrieveRefillsTheGpoValuesButKeepsTheShownControls) {
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  page->ShowView(CCfgNitrous::kGpoView);
  // Written behind the open page, whose controls were laid out for the earlier type.
  N().SetI32(gpo::Type(0), kGpoOnRpm);
  N().SetF32(gpo::Record(0), 2500.0f);
  Notify(static_cast<int>(IcfKind(IcfType::Nitrous).retrieve));
  EXPECT_EQ(Selected(1648), kGpoOnRpm);
  EXPECT_DOUBLE_EQ(Control<CNumericEdit>(1652)->GetValue(), 2500.0);
  // The retrieve updates the selection and the value but not the visibility, so the edit holds
  // 2500 while it is still hidden.
  EXPECT_TRUE(Control<QWidget>(1652)->isHidden());
  // Asking for the view that is already current lays the rows out again, now for the stored type.
  page->ShowView(CCfgNitrous::kGpoView);
  EXPECT_FALSE(Control<QWidget>(1652)->isHidden());
}

TEST_F(NitrousPage, NotUsedIsRefusedWhileTheGpoOutputIsInUse) {
  N().SetI32(gpo::Type(0), kGpoAnyStage);
  Item(N(), kItemGpo1).SetEnable(1);
  // With the output in use, "Not used" must not go through, because it would take away the enable
  // that the reference relies on.
  UseAsTrigger(Item(N(), kItemGpo1).SourceId());
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  page->ShowView(CCfgNitrous::kGpoView);
  Pick(1648, kGpoNotUsed);
  EXPECT_EQ(N().I32(gpo::Type(0)), kGpoAnyStage);
  EXPECT_EQ(Enable(kItemGpo1), 1);
  // Type word, enable word and list all have to agree again after the refusal.
  EXPECT_EQ(Selected(1648), kGpoAnyStage);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(NitrousPage, AOneBarSensorDisablesTheBoostScaleAndItsGpoTypes) {
  OneBarSensor();
  ASSERT_TRUE(doc.IsOneBarMapSensor());
  // A boost type is already stored for GPO #3, although the sensor rules it out.
  N().SetI32(gpo::Type(2), kGpoOnBoost);
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  EXPECT_FALSE(page->BoostGrid()->isEnabled());
  EXPECT_FALSE(Control<CGDIPGlowLabel>(CCfgNitrous::kBoostLabelId)->m_bEnabledLook);
  // Types 3 and 4 are left out, so seven of the nine remain.
  EXPECT_EQ(ListData(1673), (std::vector<int>{0, 1, 2, 5, 6, 7, 8}));
  // The stored boost type has no entry in the shortened list, so nothing is selected.
  EXPECT_EQ(Control<QComboBox>(1673)->currentIndex(), -1);
}

// ---- purge ----

TEST_F(NitrousPage, PurgeActivateShowsTheEditsAndEnablesBothItems) {
  auto* page = Open<CCfgNitrousPurge>(CCfgNitrousPurge::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Nitrous Purge");
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgNitrousPurge::kActivateId)->GetCheck(), 0);
  EXPECT_FALSE(page->EditsShown());
  SetOnline(true);
  // One click writes the purge flag and both item enables, and the queue below shows a single pair
  // of requests for all of it.
  Click(CCfgNitrousPurge::kActivateId);
  EXPECT_TRUE(page->EditsShown());
  EXPECT_EQ(N().I32(purge::kActivate), 1);
  EXPECT_EQ(Enable(kItemPurgeIn), 1);
  EXPECT_EQ(Enable(kItemPurgeOut), 1);
  EXPECT_DOUBLE_EQ(Control<CNumericEdit>(CCfgNitrousPurge::kStartId)->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(Control<CNumericEdit>(CCfgNitrousPurge::kEndId)->GetValue(), 999.0);
  EXPECT_EQ(Queued(), Sends({kPurgeRange, kIoRange}));
  Type(CCfgNitrousPurge::kRampId, 2.5);
  EXPECT_FLOAT_EQ(N().F32(purge::kRampTime), 2.5f);
  // "Percent": the label is 1412 and its edit 1413.
  ASSERT_NE(Control<CGDIPGlowLabel>(1412), nullptr);
  EXPECT_EQ(Control<CGDIPGlowLabel>(1412)->GetText(), "Percent");
  EXPECT_EQ(Control<CNumericEdit>(1412), nullptr);
  ASSERT_NE(Control<CNumericEdit>(1413), nullptr);
  Type(1413, 40);
  EXPECT_FLOAT_EQ(N().F32(purge::kPercent), 40.0f);

  // Clearing while "N20 Purge In" switches an output is refused.
  UseAsTrigger(Item(N(), kItemPurgeIn).SourceId());
  Click(CCfgNitrousPurge::kActivateId);
  EXPECT_EQ(N().I32(purge::kActivate), 1);
  EXPECT_EQ(Enable(kItemPurgeOut), 1);
  EXPECT_NE(Control<CGDIPCheckbox>(CCfgNitrousPurge::kActivateId)->GetCheck(), 0);
  EXPECT_TRUE(page->EditsShown());
}

// ---- inputs/outputs ----

TEST_F(NitrousPage, IoRowsFollowTheirSettingsAndGpoListsOfferSwitchStyles) {
  auto* page = Open<CCfgNitrousIO>(CCfgNitrousIO::kPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->IoRows().size(), 14u);
  // On a new image the enable item alone has a live type list; the other rows wait for their
  // settings.
  for (int k = 0; k < kItemCount; ++k)
    EXPECT_EQ(page->IoRows()[std::size_t(k)].type->isEnabled(), k == kItemEnable) << k;
  EXPECT_EQ(page->IoRows()[0].name->GetText(), "N20 Input #1");
  EXPECT_EQ(ListData(1885), (std::vector<int>{IO_STYLE_PLUS12V, IO_STYLE_GROUND}));
  // Outputs driven by duty, such as stage 1 here, offer the two PWM styles, while GPO outputs
  // offer plain +12V and GROUND.
  EXPECT_EQ(ListData(1870), (std::vector<int>{IO_STYLE_PWM_PLUS, IO_STYLE_PWM_MINUS}));

  // GPO #2 given a type on the parameters page enables row 11 here.
  Open<CCfgNitrous>(CCfgNitrous::kPageId);
  Click(CCfgNitrous::kGpoView);
  Pick(1649, kGpoOnRpm);
  // The pointer is fetched again because another page was opened in between.
  page = Open<CCfgNitrousIO>(CCfgNitrousIO::kPageId);
  EXPECT_TRUE(page->IoRows()[10].type->isEnabled());
  // Type and enable word were set together by the pick, so this page finds no mismatch to report.
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(NitrousPage, IoPinMapHintShowsThePinAndAPwmOnlyPinRefusesPwmMinus) {
  N().SetI32(Stage(0) + stage::kActivate, 1);
  // The enable word goes with the activated stage, which makes the type list usable for the pick
  // below.
  Item(N(), kItemStage1Out).SetEnable(1);
  auto* page = Open<CCfgNitrousIO>(CCfgNitrousIO::kPageId);
  const IoRow& stage1 = page->IoRows()[kItemStage1Out];
  int pinIndex = -1;
  // Takes the first pin that accepts PWM plus but refuses PWM minus, so that the stored style fits
  // the pin and the picked one does not.
  for (std::size_t i = 0; i < doc.PinTable().size() && pinIndex < 0; ++i)
    if (doc.PinTable()[i].PinAcceptsIoType(IO_STYLE_PWM_PLUS) && !doc.PinTable()[i].PinAcceptsIoType(IO_STYLE_PWM_MINUS))
      pinIndex = static_cast<int>(i);
  // Stops the test when the table has no such pin, instead of indexing it with -1.
  ASSERT_GE(pinIndex, 0);
  const PinRecord& pin = doc.PinTable()[std::size_t(pinIndex)];
  // Puts the index straight into the item. The open page learns of it through the hint that
  // follows.
  Item(N(), kItemStage1Out).SetPinWord(pinIndex);
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(stage1.pin->GetText(), QString::fromStdString(pin.connector + "-" + pin.label));
  Pick(1870, IO_STYLE_PWM_MINUS);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kPinRefusesStyle);
  EXPECT_EQ(Item(N(), kItemStage1Out).Style(), IO_STYLE_PWM_PLUS);
  // The list must fall back to PWM plus, the style still stored.
  EXPECT_EQ(Selected(1870), IO_STYLE_PWM_PLUS);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(NitrousPage, PicturesOfEveryPageAndView) {
  // Each setting below is stored together with the enable word of its item, so the pages load
  // without a mismatch message, as the last check requires.
  N().SetI32(Stage(0) + stage::kActivate, 1);
  Item(N(), kItemStage1Out).SetEnable(1);
  N().SetI32(gpo::Type(0), kGpoOnPercent);
  // For the percent type this word is the stage-1 flag, so the picture includes the checked box
  // and its percent.
  N().SetI32(gpo::Record(0), 1);
  N().SetI32(gpo::Type(1), kGpoOnRpm);
  N().SetF32(gpo::Record(1), 4500.0f);
  Item(N(), kItemGpo1).SetEnable(1);
  Item(N(), kItemGpo1 + 1).SetEnable(1);
  N().SetI32(purge::kActivate, 1);
  Item(N(), kItemPurgeIn).SetEnable(1);
  Item(N(), kItemPurgeOut).SetEnable(1);
  ShowView();
  auto* page = Open<CCfgNitrous>(CCfgNitrous::kPageId);
  // Lets pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  Screenshot(view, "nitrous_parameters.png");
  page->ShowView(CCfgNitrous::kGpoView);
  QCoreApplication::processEvents();
  Screenshot(view, "nitrous_parameters_gpo.png");
  Open(CCfgNitrousPurge::kPageId);
  QCoreApplication::processEvents();
  Screenshot(view, "nitrous_purge.png");
  Open(CCfgNitrousIO::kPageId);
  QCoreApplication::processEvents();
  Screenshot(view, "nitrous_io.png");
  EXPECT_TRUE(prompts.Messages().empty());
}

}  // namespace

}  // namespace cfgnitrous_test_unit
