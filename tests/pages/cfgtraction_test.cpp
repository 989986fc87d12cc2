// The Traction image module and its pages: the block map, the member table
// and the defaults; the settings page's method boxes, speed source, rounded
// speeds and "TC Enable" with its item; the reduction pages' clamps, clear
// values, axis editing, undo stacks and the Nitrous stage boxes; the inputs
// page's rows and style refusal; and a picture of each page.

#include <QComboBox>
#include <array>
#include <cmath>

#include "configdoc/default_contents.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgtraction.h"
#include "pages/power_drivetrain/cfgtractionio.h"
#include "pages/power_drivetrain/cfgtractionreduction.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/model/tractionicf.h"
#include "support/scripted_drag.h"

namespace cfgtraction_test_unit {

namespace {

using namespace traction_icf;
using pagetest::Bytes;
using pagetest::Request;

// ---- the image ----

TEST(TractionIcf, BlockMapMembersAndDefaults) {
  // The running offset proves that the blocks follow each other without a gap or overlap, and its
  // final value that they fill the image exactly. Blocks that belong to a reduction page must
  // agree with that page's member entry.
  std::uint32_t at = 0;
  for (const Block& b : kBlocks) {
    EXPECT_EQ(b.offset, at) << b.name;
    at += b.length;
    if (const Member* m = MemberFor(b.pageId)) { EXPECT_EQ(m->block, (ImageRange{b.offset, b.length})) << b.name; }
  }
  EXPECT_EQ(at, kImageSize);
  EXPECT_EQ(IcfKind(IcfType::Traction).size, kImageSize);
  // These two are written out as numbers so that a shift of the whole table is noticed. The
  // Nitrous block begins at 1056, and 1056 + 784 = 1840 is where Boost begins.
  EXPECT_EQ(MemberFor(kBoostPage)->block.offset, 1840u);
  EXPECT_EQ(MemberFor(kNitrousPage)->block.length, 784u);
  EXPECT_EQ(MemberFor(kSettingsPage), nullptr);

  std::vector<std::uint8_t> bytes = orv::cfg::DefaultImage(IcfType::Traction);
  const orv::cfg::ImageView image(bytes.data(), bytes.size());
  for (const Member& m : kMembers) {
    // The timing page's rates end at 99.9 where the others reach 100.
    const double rate = m.pageId == kTimingPage ? 99.9 : 100.0;
    for (int i = 0; i < kPoints; ++i) {
      const auto cell = [&](std::size_t row) { return image.F32(m.block.offset + Cell(row, i)); };
      for (int r = 0; r < kLevels; ++r) EXPECT_EQ(cell(LevelRow(r)), m.clearValue) << m.title;
      // Expected values are worked out in double and cast to float at the end, since the
      // comparison is exact. The axis climbs to 999999 in 15 equal steps. Restore climbs from 0 to
      // the full rate while removal falls from it to 0: at point 5 of a 100 rate they are 33.3 and
      // 66.7.
      EXPECT_EQ(cell(kAxisRow), static_cast<float>(999999.0 * i / 15)) << m.title << i;
      EXPECT_EQ(cell(kRestoreRow), static_cast<float>(rate * i / 15)) << m.title << i;
      EXPECT_EQ(cell(kRemovalRow), static_cast<float>(rate - rate * i / 15)) << m.title << i;
      EXPECT_EQ(cell(kSpareRow1), 0.0f);
      EXPECT_EQ(cell(kSpareRow2), 0.0f);
    }
  }
  // 288 is the timing block and 60 is 15 * 4, the last point of the row, so the timing rate is
  // checked once at a fixed address.
  EXPECT_EQ(image.F32(288 + kRestoreRow + 60), 99.9f);
  EXPECT_EQ(image.U32(kMaxSpeed), 999999u);
  EXPECT_EQ(Item(image, kItemInput).SourceId(), 331);
  EXPECT_EQ(Item(image, kItemEnable).Name(), "T.C. Enable");
  EXPECT_EQ(Item(image, kItemEnable).Style(), 8);
  // The rule says whether an item should be enabled. The input always should in this image, while
  // the enable item follows the "TC Enable" word, which is 0 by default.
  EXPECT_TRUE(ItemRule(image, kItemInput));
  EXPECT_FALSE(ItemRule(image, kItemEnable));

  struct Case {
    double typed;
    std::optional<std::uint32_t> stored;
  };
  // 12.5 tells rounding half away from zero from rounding half to even, which would give 12.
  // Values outside the range end at 0 or 999999, infinity included. NaN gives no value at all, so
  // a caller must check the result before storing it.
  for (const Case& c : {Case{12.6, 13u}, Case{12.4, 12u}, Case{12.5, 13u}, Case{-4, 0u}, Case{2e6, 999999u},
                        Case{NAN, std::nullopt}, Case{INFINITY, 999999u}})
    EXPECT_EQ(RoundedSpeed(c.typed), c.stored) << c.typed;
}

class TractionPage : public pagetest::IcfPageTest {
 protected:
  // The Traction ICF is marked present before a test opens a page.
  TractionPage() { doc.Global().SetPresent(IcfType::Traction, true); }
  orv::cfg::ImageRef Trac() { return doc.Image(IcfType::Traction); }
  Request SendOf(ImageRange r) { return Send(IcfType::Traction, r.offset, r.length); }
  // Input n as an enabled DIGITAL SPEED input reading in `preset`'s unit.
  void SpeedInput(int n, const char* name, int preset) {
    // Inputs belong to the InputsOutputs ICF, so it is marked present as well. Preset 1 reads in
    // mph and preset 2 in rpm, as the speed source test shows.
    doc.Global().SetPresent(IcfType::InputsOutputs, true);
    InputRecord in = doc.Input(n);
    in.SetName(name);
    in.SetEnable(1);
    in.SetStyle(32);
    in.SetSensorPreset(preset);
  }
};

// ---- Traction Settings ----

TEST_F(TractionPage, SettingsMethodsFollowTheIcfsAndSpeedsRoundHalfAwayFromZero) {
  // Of the methods with an ICF of their own, Boost alone is made present. DBW is stored as on
  // without its ICF, which sets the enabled state and the check mark against each other.
  doc.Global().SetPresent(IcfType::Boost, true);
  Trac().SetI32(kDbwOn, 1);
  auto* page = Open<CCfgTraction>(CCfgTraction::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Traction Settings");
  // Whether a box can be used follows the ICF, but its check mark follows the stored word. That is
  // why the DBW box is greyed and still checked.
  const struct {
    int id;
    bool enabled;
    int shown;
  } boxes[] = {{CCfgTraction::kTimingId, true, 1},
               {CCfgTraction::kNitrousId, false, 0},
               {CCfgTraction::kBoostId, true, 0},
               {CCfgTraction::kDbwId, false, 1}};
  for (const auto& b : boxes) {
    EXPECT_EQ(Control<CGDIPCheckbox>(b.id)->isEnabled(), b.enabled) << b.id;
    EXPECT_EQ(Control<CGDIPCheckbox>(b.id)->GetCheck(), b.shown) << b.id;
  }
  // Neither a speed input nor the Transmission ICF: an empty list, the
  // stored source kept.
  EXPECT_EQ(Control<QComboBox>(CCfgTraction::kSourceId)->count(), 0);
  EXPECT_EQ(Trac().I32(kSpeedSource), 0);
  EXPECT_FALSE(doc.IsModified());

  SetOnline(true);
  // A method box sends the settings block and the I/O block, in that order.
  Click(CCfgTraction::kBoostId);
  EXPECT_EQ(Trac().I32(kBoostOn), 1);
  EXPECT_EQ(Queued(), (std::vector<Request>{SendOf(kSettingsRange), SendOf(kIoRange)}));
  auto* min = Control<CNumericEdit>(CCfgTraction::kMinId);
  auto* max = Control<CNumericEdit>(CCfgTraction::kMaxId);
  // The speeds are stored as whole numbers: 12.6 goes up to 13 and 12.4 down to 12.
  min->SetValue(12.6, true);
  EXPECT_EQ(Trac().U32(kMinSpeed), 13u);
  max->SetValue(12.4, true);
  EXPECT_EQ(Trac().U32(kMaxSpeed), 12u);
  // With no speed source in the list there is no unit to show, so the format is the bare number.
  EXPECT_EQ(min->GetDisplayFormat(), "%.0f");
}

TEST_F(TractionPage, SettingsSpeedSourceChangesTheUnitNotTheNumbers) {
  SpeedInput(2, "Driveshaft", 2);
  SpeedInput(5, "Wheel", 1);
  doc.Global().SetPresent(IcfType::Transmission, true);
  // The source and the speed are stored before the page opens, so the page has to find the stored
  // source in its list and take the unit from it.
  Trac().SetI32(kSpeedSource, doc.Input(2).SourceId());
  Trac().SetU32(kMinSpeed, 500);
  auto* page = Open<CCfgTraction>(CCfgTraction::kPageId);
  ASSERT_NE(page, nullptr);
  // The two speed inputs come first in the order of their numbers. Source 229 follows them when
  // the Transmission ICF is present.
  EXPECT_EQ(ListData(CCfgTraction::kSourceId),
            (std::vector<int>{doc.Input(2).SourceId(), doc.Input(5).SourceId(), 229}));
  EXPECT_EQ(Selected(CCfgTraction::kSourceId), doc.Input(2).SourceId());
  auto* min = Control<CNumericEdit>(CCfgTraction::kMinId);
  EXPECT_EQ(min->GetDisplayFormat(), "%.0f rpm");
  Pick(CCfgTraction::kSourceId, doc.Input(5).SourceId());
  EXPECT_EQ(Trac().I32(kSpeedSource), doc.Input(5).SourceId());
  EXPECT_EQ(min->GetDisplayFormat(), "%.0f mph");
  EXPECT_EQ(Control<CNumericEdit>(CCfgTraction::kMaxId)->GetDisplayFormat(), "%.0f mph");
  // Changing from rpm to mph relabels the number and does not convert it: 500 stays 500 in the
  // image and in the edit.
  EXPECT_EQ(Trac().U32(kMinSpeed), 500u);
  EXPECT_EQ(min->GetValue(), 500.0);
  Pick(CCfgTraction::kSourceId, 229);
  // Source 229 brings its own unit text, "MPH" in capitals, where the input's preset gives "mph".
  EXPECT_EQ(min->GetDisplayFormat(), "%.0f MPH");
}

TEST_F(TractionPage, TcEnableKeepsItsInputEnabledAndQueuesTheIoBlockAndIsRefusedWhileInUse) {
  Open<CCfgTraction>(CCfgTraction::kPageId);
  SetOnline(true);
  Click(CCfgTraction::kEnableId);
  // The word on the settings page and the enable flag of the item must change together, or the two
  // would no longer match when a page loads. They lie in different blocks, hence the two sends.
  EXPECT_EQ(Trac().I32(kEnable), 1);
  EXPECT_EQ(Item(Trac(), kItemEnable).Enable(), 1);
  EXPECT_EQ(Queued(), (std::vector<Request>{SendOf(kSettingsRange), SendOf(kIoRange)}));

  // The inputs page then shows the row enabled.
  auto* io = Open<CCfgTractionIO>(CCfgTractionIO::kPageId);
  EXPECT_TRUE(io->IoRows()[kItemEnable].type->isEnabled());
  EXPECT_TRUE(prompts.Messages().empty());

  Open<CCfgTraction>(CCfgTraction::kPageId);
  // Once source 332 is used as a trigger, switching the box off would pull it from under its user.
  // The click is refused, and the box, the word and the item's flag all stay on.
  UseAsTrigger(332);
  // The queue is emptied so that the last check proves the refused click sent nothing.
  link.queued.clear();
  Click(CCfgTraction::kEnableId);
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgTraction::kEnableId)->GetCheck(), 1);
  EXPECT_EQ(Trac().I32(kEnable), 1);
  EXPECT_EQ(Item(Trac(), kItemEnable).Enable(), 1);
  EXPECT_FALSE(prompts.Messages().empty());
  EXPECT_TRUE(Queued().empty());
}

// ---- Traction Inputs/Outputs ----

TEST_F(TractionPage, InputsGreyTheEnableRowAndRefuseAStyleItsPinCannotTake) {
  auto* page = Open<CCfgTractionIO>(CCfgTractionIO::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Traction Inputs/Outputs");
  EXPECT_TRUE(prompts.Messages().empty());
  // These references are kept over the notifications below, so they must go on naming the same
  // rows after the page reloads.
  const IoRow& input = page->IoRows()[kItemInput];
  const IoRow& enable = page->IoRows()[kItemEnable];
  EXPECT_EQ(input.name->GetText(), "T.C. Input");
  EXPECT_EQ(input.pin->GetText(), "NOT DEFINED");
  EXPECT_EQ(input.type->currentText(), "Digital Speed");
  EXPECT_TRUE(input.type->isEnabled());
  EXPECT_EQ(enable.name->GetText(), "T.C. Enable");
  EXPECT_FALSE(enable.name->m_bEnabledLook);
  EXPECT_FALSE(enable.type->isEnabled());
  // The list offers 8, the default +12V style, and 16, the ground style.
  EXPECT_EQ(ListData(CCfgTractionIO::kEnableTypeId), (std::vector<int>{8, 16}));
  EXPECT_EQ(Selected(CCfgTractionIO::kEnableTypeId), 8);

  // "T.C. Enable" on a pin that takes +12V inputs only.
  Trac().SetI32(kEnable, 1);
  Item(Trac(), kItemEnable).SetEnable(1);
  int pinIndex = -1;
  // The pin is searched for by what it accepts and not named by index, so the test does not depend
  // on the order of the pin table. The assertion after the loop stops the test if there is no such
  // pin.
  for (std::size_t i = 0; i < doc.PinTable().size() && pinIndex < 0; ++i)
    if (doc.PinTable()[i].PinAcceptsIoType(IO_STYLE_PLUS12V) && !doc.PinTable()[i].PinAcceptsIoType(IO_STYLE_GROUND))
      pinIndex = static_cast<int>(i);
  ASSERT_GE(pinIndex, 0);
  Item(Trac(), kItemEnable).SetPinWord(pinIndex);
  // The pin was written straight into the image, so the page is told to read it again. This also
  // brings in the enable word set above.
  Notify(cfgpage::kHintPinMap);
  EXPECT_TRUE(enable.type->isEnabled());
  const PinRecord& pin = doc.PinTable()[static_cast<std::size_t>(pinIndex)];
  EXPECT_EQ(enable.pin->GetText(), QString::fromStdString(pin.connector + "-" + pin.label));
  // The refusal shows one message and leaves the stored style alone, and the list goes back to
  // +12V. The document also stays unmodified, as the test's own writes to the image do not set
  // that flag.
  Pick(CCfgTractionIO::kEnableTypeId, IO_STYLE_GROUND);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kPinRefusesStyle);
  EXPECT_EQ(Item(Trac(), kItemEnable).Style(), IO_STYLE_PLUS12V);
  EXPECT_EQ(Selected(CCfgTractionIO::kEnableTypeId), IO_STYLE_PLUS12V);
  EXPECT_FALSE(doc.IsModified());

  // Off the pin, GROUND is stored and the I/O block sent.
  Item(Trac(), kItemEnable).SetPinWord(-1);
  SetOnline(true);
  Pick(CCfgTractionIO::kEnableTypeId, IO_STYLE_GROUND);
  EXPECT_EQ(Item(Trac(), kItemEnable).Style(), IO_STYLE_GROUND);
  EXPECT_EQ(Queued(), (std::vector<Request>{SendOf(kIoRange)}));
  // A "T.C. Input" that is not enabled: the mismatch at every load.
  Item(Trac(), kItemInput).SetEnable(0);
  Notify(static_cast<int>(IcfKind(IcfType::Traction).retrieve));
  EXPECT_EQ(prompts.Messages().back().text, CConfigDlg::kEnablesDontMatch);
}

// ---- the reduction pages ----

class Reduction : public TractionPage {
 protected:
  // The opened page is also kept in the fixture, because At and Drag work on it. A test must call
  // this before either of them.
  CCfgTractionReduction* OpenMember(std::size_t member) {
    page = Open<CCfgTractionReduction>(kMembers[member].pageId);
    return page;
  }
  // The address is the open member's block plus the cell's offset in it, so the same row and
  // column reach a different place for each member.
  float At(std::size_t row, int i) { return Trac().F32(page->Member().block.offset + Cell(row, i)); }
  void Type(CGridCtrl& grid, int row, int column, const std::string& text) {
    // The selection is cleared first so that cells selected earlier take no part in the edit.
    grid.ClearSelection();
    grid.FinishCellEdit(row, column, text);
  }
  void Drag(int curve, int index, int dy) {
    CGDIPGraphMulti* graph = page->Graph();
    // The graph keeps its points curve after curve, 16 to each, so point 6 of curve 1 is number 16
    // + 6 = 22. Its screen position is copied into start before the first event, as the drag
    // itself moves the point.
    const CurvePoint& p = graph->Points[static_cast<std::size_t>(16 * curve + index)];
    const QPoint start(static_cast<int>(p.ScreenX), static_cast<int>(p.ScreenY));
    orvtest::SendMouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Screen y grows downwards, so a positive dy lowers the value.
    orvtest::SendMouse(graph, QEvent::MouseMove, start + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
    orvtest::SendMouse(graph, QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::LeftButton, Qt::NoButton);
  }
  CCfgTractionReduction* page = nullptr;
};

TEST_F(Reduction, EachMemberOpensWithItsTitleGraphAndRange) {
  for (std::size_t m = 0; m < kMembers.size(); ++m) {
    ASSERT_NE(OpenMember(m), nullptr) << m;
    EXPECT_EQ(view.GetPageTitle(), kMembers[m].title);
    EXPECT_EQ(page->Graph()->CurveCount, 3);
    EXPECT_EQ(page->Graph()->CurveName[2], "Small");
    EXPECT_EQ(page->Graph()->XName, "Driveshaft");
    EXPECT_EQ(page->Graph()->YName, kMembers[m].yName);
    EXPECT_EQ(page->Graph()->XValues[15], 999999.0);
    EXPECT_EQ(page->LevelGrid()->m_fClearValue, kMembers[m].clearValue);
    // Row 2 of the rates grid repeats the axis, so its last cell shows the end of the axis.
    EXPECT_EQ(page->RatesGrid()->GetCellText(2, 15), "999999");
    // The stage boxes exist on the Nitrous page alone. On the other pages StageBox gives null,
    // which callers have to allow for.
    EXPECT_EQ(page->StageBox(0) != nullptr, kMembers[m].pageId == kNitrousPage);
    link.queued.clear();
    page->TransferPage(1);
    EXPECT_EQ(Queued(), (std::vector<Request>{{IcfKind(IcfType::Traction).retrieve, 0, kMembers[m].block.offset,
                                               kMembers[m].block.length, &doc}}));
    // 902 is the rates grid. The anchor is made from the member's own prefix, and the comparison
    // starts at the '#' to leave the help file's path out.
    const std::string help = page->DefinitionsTopicFor(902);
    EXPECT_EQ(help.substr(help.find('#')), std::string(kMembers[m].anchorPrefix) + "RetardYAxis");
  }
}

TEST_F(Reduction, TypedCellsAreClampedToTheMemberAndShownInItsFormat) {
  struct Case {
    std::size_t member;
    int grid;  // 900 levels, 902 rates
    int row;
    const char* text;
    std::size_t stored;
    float value;
    const char* cell;
  };
  // Levels are held to the member's own maximum, 60 for Boost and 40 for timing, and rates to 99.9
  // or 100. 12.34 is stored in full though the cell shows 12. "inf" is not taken as a large number
  // but stored as 0, and "0x20" is read up to the x, which also gives 0.
  const Case cases[] = {
      {kBoostMember, 900, 0, "75", LevelRow(0), 60.0f, "60.0"},
      {kBoostMember, 900, 2, "-3", LevelRow(2), 0.0f, "0.0"},
      {kNitrousMember, 900, 1, "12.34", LevelRow(1), 12.34f, "12"},
      {kTimingMember, 900, 0, "41", LevelRow(0), 40.0f, "40.0"},
      {kTimingMember, 902, 0, "100", kRemovalRow, 99.9f, "99.9"},
      {kTimingMember, 902, 1, "inf", kRestoreRow, 0.0f, "0.0"},
      {kDbwMember, 902, 1, "100", kRestoreRow, 100.0f, "100.0"},
      {kDbwMember, 900, 1, "0x20", LevelRow(1), 0.0f, "0.0"},
  };
  for (const Case& c : cases) {
    OpenMember(c.member);
    SetOnline(true);
    link.queued.clear();
    // The two grids have different types, so one side is cast to the common base for the choice to
    // compile.
    CGridCtrl& grid = c.grid == 900 ? static_cast<CGridCtrl&>(*page->LevelGrid()) : *page->RatesGrid();
    Type(grid, c.row, 4, c.text);
    EXPECT_EQ(At(c.stored, 4), c.value) << c.text;
    EXPECT_EQ(grid.GetCellText(c.row, 4), c.cell) << c.text;
    EXPECT_EQ(Queued(), (std::vector<Request>{SendOf(page->Member().block)})) << c.text;
    // The level rows are also the graph's curves, so a typed level must reach the curve as well.
    // The rates have no curve of their own to compare.
    if (c.grid == 900) {
      std::array<float, 16> curve{};
      page->Graph()->GetCurveValues(c.row, curve.data());
      EXPECT_EQ(curve[4], c.value) << c.text;
    }
    SetOnline(false);
  }
}

TEST_F(Reduction, ClearFillsLevelsWithTheMemberValueAndRatesWithZeroKeepingTheAxis) {
  OpenMember(kTimingMember);
  // A level other than the clear value is typed first, so the clear has something to overwrite and
  // the level stack holds an earlier step.
  Type(*page->LevelGrid(), 1, 3, "5");
  page->LevelGrid()->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int r = 0; r < kLevels; ++r)
    for (int i = 0; i < 16; ++i) EXPECT_EQ(At(LevelRow(r), i), 40.0f) << r << " " << i;
  const Bytes axisBefore = ImageBytes(IcfType::Traction);
  // The rates clear must skip row 2. That row is the axis, and zeros there would wipe out all the
  // breakpoints.
  page->RatesGrid()->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(At(kRemovalRow, i), 0.0f) << i;
    EXPECT_EQ(At(kRestoreRow, i), 0.0f) << i;
    EXPECT_EQ(At(kAxisRow, i), static_cast<float>(999999.0 * i / 15)) << i;
  }
  // 999999 / 15 = 66666.6, shown without decimals as 66667.
  EXPECT_EQ(page->RatesGrid()->GetCellText(2, 1), "66667");
  // Each clear was one undo step of its own stack.
  EXPECT_EQ(page->UndoCount(0), 2u);
  EXPECT_EQ(page->UndoCount(1), 1u);
  page->UndoLast(902);
  EXPECT_EQ(ImageBytes(IcfType::Traction), axisBefore);
  EXPECT_EQ(page->CanUndo(902), 0);
  EXPECT_EQ(page->CanUndo(900), 1);
}

TEST_F(Reduction, AnAxisValueBelowItsNeighbourMovesTheNeighboursTheRatesAxisAndTheGraph) {
  OpenMember(kBoostMember);
  // Breakpoints 2, 3 and 4 stand at 133333, 200000 and 266666, all above the new 100000, and must
  // come down. Breakpoint 1 at 66667 is already below it, and breakpoint 6 at 400000 is still in
  // order and keeps its exact value.
  Type(*page->AxisGrid(), 0, 5, "100000");  // below breakpoint 4 (266666)
  std::array<float, 16> axis{};
  for (int i = 0; i < 16; ++i) axis[i] = At(kAxisRow, i);
  EXPECT_EQ(axis[5], 100000.0f);
  for (int i = 1; i < 16; ++i) EXPECT_LE(axis[i - 1], axis[i]) << i;
  EXPECT_LT(axis[4], 100000.0f);
  EXPECT_EQ(axis[6], static_cast<float>(999999.0 * 6 / 15));
  for (int i = 0; i < 16; ++i) {
    // The axis is held in one place but shown in three: the axis grid, row 2 of the rates grid and
    // the graph. All of them have to follow the respacing.
    EXPECT_EQ(page->Graph()->XValues[i], static_cast<double>(axis[i])) << i;
    EXPECT_EQ(page->RatesGrid()->GetCellText(2, i), page->AxisGrid()->GetCellText(0, i)) << i;
  }
  // The ends have a neighbour on one side, so it is the range that stops them: -5 becomes 0 and
  // 5000000 becomes 999999.
  Type(*page->AxisGrid(), 0, 0, "-5");
  EXPECT_EQ(At(kAxisRow, 0), 0.0f);
  Type(*page->AxisGrid(), 0, 15, "5000000");
  EXPECT_EQ(At(kAxisRow, 15), 999999.0f);
}

TEST_F(Reduction, TwentyOneEditsLeaveTwentyStepsAndUndoOfADragRestoresCellsCurvesAndAxis) {
  OpenMember(kDbwMember);
  // The column is k % 16, so edits 16 to 20 come back to columns 0 to 4. The stack holds 20 steps,
  // and the 21st edit pushes out the oldest.
  for (int k = 0; k < 21; ++k) Type(*page->LevelGrid(), 0, k % 16, std::to_string(k));
  EXPECT_EQ(page->UndoCount(0), 20u);
  for (int k = 0; k < 20; ++k) page->UndoLast(900);
  // The step dropped was the one before the very first edit, so its 0 can no longer be undone.
  // Column 1 goes back to 100, the value it had before it was typed over.
  EXPECT_EQ(At(LevelRow(0), 0), 0.0f);  // the first edit stays
  EXPECT_EQ(At(LevelRow(0), 1), 100.0f);

  // The state to return to is made different from the defaults first, so an undo that merely
  // restored the defaults would fail.
  Type(*page->AxisGrid(), 0, 3, "50000");
  Type(*page->LevelGrid(), 1, 6, "50");
  const Bytes before = ImageBytes(IcfType::Traction);
  const std::vector<double> xBefore = page->Graph()->XValues;
  SetOnline(true);
  link.queued.clear();
  Drag(1, 6, 80);
  EXPECT_LT(At(LevelRow(1), 6), 50.0f);
  // The cell shows the dragged value at one decimal, so the expected text is made from the stored
  // float.
  EXPECT_EQ(page->LevelGrid()->GetCellText(1, 6), QString::number(At(LevelRow(1), 6), 'f', 1).toStdString());
  EXPECT_EQ(Queued(), (std::vector<Request>{SendOf(page->Member().block)}));
  Type(*page->AxisGrid(), 0, 3, "10");
  // The graph, the level grid and the axis grid share one stack, so the graph can undo an edit
  // typed in the axis grid. Steps come off newest first: the axis edit, then the drag.
  page->Graph()->UndoCommand();  // the axis edit
  page->Graph()->UndoCommand();  // the drag
  EXPECT_EQ(ImageBytes(IcfType::Traction), before);
  EXPECT_EQ(page->Graph()->XValues, xBefore);
  EXPECT_EQ(page->LevelGrid()->GetCellText(1, 6), "50.0");
  EXPECT_EQ(page->AxisGrid()->GetCellText(0, 3), "50000");
  std::array<float, 16> curve{};
  page->Graph()->GetCurveValues(1, curve.data());
  EXPECT_EQ(curve[6], 50.0f);
  // The drag, the axis edit and the two undos each queued one send. An undo changes the image too,
  // so it has to be sent like an edit.
  EXPECT_EQ(Queued().size(), 4u);
  EXPECT_EQ(Queued().back(), SendOf(page->Member().block));
}

TEST_F(Reduction, NitrousStageBoxesNeedTheNitrousIcfAndAnEnabledStage) {
  // 1056 is the Nitrous block. The flag of stage 1 is stored while the Nitrous ICF is absent, so
  // its box must be greyed and yet show the check mark.
  Trac().SetI32(1056 + StageFlag(1), 1);
  OpenMember(kNitrousMember);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(page->StageBox(k)->isEnabled()) << k;
    EXPECT_EQ(page->StageBox(k)->GetCheck(), k == 1 ? 1 : 0) << k;
  }
  doc.Global().SetPresent(IcfType::Nitrous, true);
  // Stage 2 alone is enabled in the Nitrous image. Stage 1 is checked but stays greyed, since its
  // stored flag does not make the box usable.
  for (int k = 0; k < 4; ++k) doc.Image(IcfType::Nitrous).SetI32(nitrous_icf::Stage(k), k == 2 ? 1 : 0);
  Notify(static_cast<int>(IcfKind(IcfType::Traction).retrieve));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(page->StageBox(k)->isEnabled(), k == 2) << k;
  SetOnline(true);
  // The boxes have consecutive ids, so stage k is kFirstStageId + k.
  Click(CCfgTractionReduction::kFirstStageId + 2);
  EXPECT_EQ(Trac().I32(1056 + StageFlag(2)), 1);
  EXPECT_EQ(Queued(), (std::vector<Request>{SendOf(kMembers[kNitrousMember].block)}));
}

TEST_F(Reduction, PicturesOfEachPage) {
  ShowView();
  Open(kSettingsPage);
  QCoreApplication::processEvents();
  Screenshot(view, "traction_settings.png", {"TC Enable", "Nitrous %"});
  for (std::size_t m = 0; m < kMembers.size(); ++m) {
    OpenMember(m);
    // A point is changed in two of the level curves so that they stand apart in the picture. At
    // the defaults all three lie on the clear value.
    Type(*page->LevelGrid(), 1, 5, "20");
    Type(*page->LevelGrid(), 2, 9, "10");
    QCoreApplication::processEvents();
    Screenshot(view, ("traction_" + std::to_string(kMembers[m].pageId) + ".png").c_str());
  }
  Open(kIoPage);
  QCoreApplication::processEvents();
  Screenshot(view, "traction_io.png", {"Digital Speed"});
}

}  // namespace

}  // namespace cfgtraction_test_unit
