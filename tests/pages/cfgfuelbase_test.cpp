// The base fuel page: the page conventions shown on it (edits, undo, hints,
// help) and its own operations (size change, smoothing, conversion, axes,
// graph region, live and logged marks).

#include <QLineEdit>
#include <cmath>

#include "controls/grid/gridcellnumeric.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "configdoc/units.h"
#include "platform/qt/controlid.h"

namespace cfgfuelbase_test_unit {

namespace {

using basetable::Cell;
using basetable::LoadPoint;
using basetable::RpmPoint;
using pagetest::Bytes;
using pagetest::Request;

// Grid row 0 shows the highest load, so a table of n rows puts image row r in grid row n - 1 - r;
// the tests on 16 rows write this as 15 - r. OpenPage rebuilds the table each time, which lets one
// test open the page repeatedly from known values. Edits go through Type and the buttons, and
// results are read from the image with At and from the grid with Shown.
class FuelBase : public pagetest::PageTest {
 protected:
  // A 16 x 16 or 31 x 31 table with cell [r][c] = 100 + 10 r + c, load
  // points 20, 30, ... kPa and rpm points 500, 1000, ...
  void MakeTable(int n, int loadSensing = 0) {
    orv::cfg::ImageRef fuel = Fuel();
    fuel.SetI32(basetable::kSizeFlag, n == 31 ? 1 : 0);
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) fuel.SetF32(Cell(r, c), r < n && c < n ? 100.0f + 10.0f * r + c : 0.0f);
    for (int k = 0; k < 31; ++k) {
      fuel.SetF32(LoadPoint(k), 20.0f + 10.0f * k);
      fuel.SetF32(RpmPoint(k), 500.0f * (k + 1));
    }
    SetLoadSensing(loadSensing);
    // A MAP sensor of 0..400 kPa, so the load axis takes its points.
    orv::cfg::ImageRef sensor = doc.Image(IcfType::Sensor);
    // Sixteen points from 0 to 400 * 15 / 15 = 400 kPa. The highest load point is 20 + 10 * 30 =
    // 320, so it stays inside the sensor's range.
    for (int k = 0; k < 16; ++k) sensor.SetF32(sensor_icf::kMapFirst + 4 * k, 400.0f * k / 15.0f);
  }
  CCfgFuelBase* OpenPage(int n = 16, int loadSensing = 0) {
    MakeTable(n, loadSensing);
    page = Open<CCfgFuelBase>(CCfgFuelBase::kPageId);
    return page;
  }
  orv::cfg::ImageRef Fuel() { return doc.Image(IcfType::Fuel); }
  float At(int r, int c) { return Fuel().F32(Cell(r, c)); }
  CGridCtrl3D& Grid() { return *page->TableGrid(); }
  // Types `text` into one cell of a grid (nothing else selected).
  void Type(CGridCtrl& grid, int row, int col, const std::string& text) {
    grid.ClearSelection();
    grid.FinishCellEdit(row, col, text);
  }
  // Reads the number behind the cell, so the comparison does not depend on the decimals shown. A
  // cell of another type gives NaN, which fails the equality checks.
  float Shown(int row, int col) {
    auto* cell = dynamic_cast<CGridCellNumeric*>(Grid().GetCellObject(row, col));
    return cell ? cell->GetValue() : NAN;
  }
  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(page, id);
  }

  CCfgFuelBase* page = nullptr;
};

// ---- the page in the view ----

TEST_F(FuelBase, OpensWithItsGridsTitleAndHelpTopics) {
  ASSERT_NE(OpenPage(16), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Base Fuel");
  EXPECT_EQ(page->TableSize(), 16);
  EXPECT_EQ(Grid().GetRowTotal(), 16);
  EXPECT_EQ(page->XAxisGrid()->GetColumnTotal(), 16);
  EXPECT_EQ(page->YAxisGrid()->GetRowTotal(), 16);
  // Highest load at the top, rpm to the right.
  EXPECT_FLOAT_EQ(Shown(0, 0), 100.0f + 10.0f * 15);
  EXPECT_FLOAT_EQ(Shown(15, 3), 103.0f);
  EXPECT_EQ(page->YAxisGrid()->GetCellText(0, 0), "170");
  EXPECT_EQ(page->XAxisGrid()->GetCellText(0, 2), "1500");
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Base System Fuel Flow Rate (lb/hr)");
  EXPECT_EQ(Control<CGDIPLabel>(1003)->GetText(), "Engine RPM");
  EXPECT_EQ(Control<CGDIPLabel>(1005)->GetText(), "MAP (kPa)");
  EXPECT_TRUE(page->m_strHelpTopic == "tuning/fuel/fuel_base.htm");
  EXPECT_FALSE(page->IsLoading());
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Control<QLineEdit>(3391)->text(), "1.000");
}

TEST_F(FuelBase, TypedCellLandsInTheImageOfflineAndOnlineAndUndoRestoresIt) {
  OpenPage(16);
  const Bytes before = ImageBytes(IcfType::Fuel);
  Type(Grid(), 15 - 2, 3, "250.5");
  EXPECT_FLOAT_EQ(At(2, 3), 250.5f);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  // The other view hears the page id once; the page's own view hears nothing.
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1014}));
  EXPECT_EQ(page->UndoCount(0), 1u);

  SetOnline(true);
  Type(Grid(), 0, 0, "12");
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 0, 4096)}));

  Grid().UndoCommand();
  Grid().UndoCommand();
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(Queued().size(), 3u);  // each undo is sent like an edit
  EXPECT_FLOAT_EQ(Shown(13, 3), 123.0f);
}

TEST_F(FuelBase, FillOfFourByFourIsOneSnapshotAndOneCommitAndUndoRestoresAll) {
  OpenPage(16);
  const Bytes before = ImageBytes(IcfType::Fuel);
  Grid().MoveFocus(2, 2);
  Grid().SetSelectionRange(2, 2, 5, 5);
  Grid().OnTablePopupCommand(ID_TABLE_FILL_SELECTION);
  // The range is set again before the second command so that =7 reaches the same 16 cells. Grid
  // rows 2 to 5 are image rows 13 to 10. Each command takes one snapshot and sends one hint
  // however many cells it changes, hence the counts of 2.
  Grid().SetSelectionRange(2, 2, 5, 5);
  Grid().OffsetSelection("=7");
  EXPECT_EQ(page->UndoCount(0), 2u);
  EXPECT_EQ(other.Count(1014), 2);
  for (int r = 10; r <= 13; ++r)
    for (int c = 2; c <= 5; ++c) EXPECT_FLOAT_EQ(At(r, c), 7.0f);
  page->UndoLast(900);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
}

TEST_F(FuelBase, TwentyOneEditsKeepTwentySnapshots) {
  OpenPage(16);
  // The snapshots hold the state before each edit. The twenty-first pushes out the oldest, the one
  // from before 200 was typed, so twenty undos end at 200 and one more changes nothing.
  for (int i = 0; i < 21; ++i) Type(Grid(), 0, 0, std::to_string(200 + i));
  EXPECT_EQ(page->UndoCount(0), 20u);
  for (int i = 0; i < 20; ++i) page->UndoLast(900);
  // The first edit can no longer be undone.
  EXPECT_FLOAT_EQ(At(15, 0), 200.0f);
  page->UndoLast(900);
  EXPECT_FLOAT_EQ(At(15, 0), 200.0f);
}

TEST_F(FuelBase, TypedTextIsClampedAndReadWithoutLocale) {
  OpenPage(16);
  struct Case {
    const char* text;
    float stored;
  } cases[] = {{"12000", 9999.0f}, {"-5", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f}, {"0x20", 0.0f}, {"1e3", 1000.0f},
               {"12.75", 12.75f}, {"abc", 0.0f}};
  for (const Case& c : cases) {
    // Typing 1 first makes an expected 0 a value really written by the case. Words such as nan and
    // inf and the hex form 0x20 are accepted by the C library's strtod, yet here they have to read
    // as 0, while the exponent form 1e3 counts as 1000.
    Type(Grid(), 15, 1, "1");
    Type(Grid(), 15, 1, c.text);
    EXPECT_EQ(At(0, 1), c.stored) << c.text;
  }
}

TEST_F(FuelBase, AxisEditsKeepTheAxisInOrderAndWriteOnlyMovedPoints) {
  OpenPage(16);
  // rpm [3] typed below rpm [2]: the earlier point follows.
  Type(*page->XAxisGrid(), 0, 3, "1200");
  // Point 3 was 2000 and point 2 was 1500. The typed 1200 is kept, and point 2 has to drop below
  // it to keep the axis rising.
  EXPECT_FLOAT_EQ(Fuel().F32(RpmPoint(3)), 1200.0f);
  EXPECT_LT(Fuel().F32(RpmPoint(2)), 1200.0f);
  Type(*page->XAxisGrid(), 0, 5, "99999");
  EXPECT_FLOAT_EQ(Fuel().F32(RpmPoint(5)), 15000.0f);
  EXPECT_EQ(page->XAxisGrid()->GetCellText(0, 5), "15000");

  // With psi shown, a load point edit writes kPa and leaves the others' bytes.
  prefs.PressureIsPSI = true;
  Notify(cfgpage::kHintReloadPage);
  Fuel().SetU32(LoadPoint(10), 0x42F00001u);  // 120 kPa and a bit: a psi round trip would not keep it
  const Bytes before = ImageBytes(IcfType::Fuel);
  // 4 psig is about 129 kPa, between the neighbours at 120 and 140, so no other point has to move
  // and the byte comparison can demand that the rest of the image is untouched.
  Type(*page->YAxisGrid(), 15 - 11, 0, "4.0");  // 4 psig, between points 10 and 12
  EXPECT_NEAR(Fuel().F32(LoadPoint(11)), PsigToKpa(4.0f), 1e-3);
  const Bytes after = ImageBytes(IcfType::Fuel);
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i < LoadPoint(11) || i >= LoadPoint(12)) { ASSERT_EQ(after[i], before[i]) << "byte " << i; }
  EXPECT_EQ(page->YAxisGrid()->GetCellText(4, 0), "4.0");
  // A point typed past its neighbours moves them, each written back in kPa.
  Type(*page->YAxisGrid(), 15 - 11, 0, "10.0");
  // 10 psig is about 170 kPa, above point 12 at 140, so that point is pushed up. Point 10 lies
  // below and keeps its exact bytes, which it would lose if the whole axis were converted back
  // from psi.
  EXPECT_NEAR(Fuel().F32(LoadPoint(11)), PsigToKpa(10.0f), 1e-3);
  EXPECT_GT(Fuel().F32(LoadPoint(12)), PsigToKpa(10.0f));
  EXPECT_EQ(Fuel().U32(LoadPoint(10)), 0x42F00001u);
}

// ---- table size ----

TEST_F(FuelBase, SixteenToThirtyOneSpreadsTheTableAndBackKeepsTheEvenCells) {
  OpenPage(16);
  std::vector<float> old(16 * 16);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) old[r * 16 + c] = At(r, c);
  prompts.Answer(orv::IDNO, CCfgFuelBase::kLearnQuestion);
  Control<CGDIPCheckbox>(1622)->click();
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Fuel Learning Table");
  EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_YESNOCANCEL);
  EXPECT_EQ(page->TableSize(), 31);
  EXPECT_EQ(Grid().GetRowTotal(), 31);
  EXPECT_EQ(Fuel().I32(0), 1);
  // Old cell [r][c] moves to [2r][2c], which fills 31 = 2 * 16 - 1 rows and columns. The
  // comparison is exact because these cells are copied, while the odd ones between them are
  // averages of two neighbours.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) ASSERT_EQ(At(2 * r, 2 * c), old[r * 16 + c]);
  EXPECT_FLOAT_EQ(At(1, 0), (At(0, 0) + At(2, 0)) / 2);
  EXPECT_FLOAT_EQ(At(1, 1), (At(1, 0) + At(1, 2)) / 2);
  EXPECT_FLOAT_EQ(Fuel().F32(RpmPoint(1)), (Fuel().F32(RpmPoint(0)) + Fuel().F32(RpmPoint(2))) / 2);
  EXPECT_FLOAT_EQ(Fuel().F32(LoadPoint(1)), (Fuel().F32(LoadPoint(0)) + Fuel().F32(LoadPoint(2))) / 2);
  // Learn table zeroed.
  for (int k = 0; k < 961; ++k) ASSERT_EQ(Fuel().F32(fuel_icf::kLearnTable + 4 * k), 0.0f);

  // Both values go to even positions, the only ones that survive halving: cell [6][10] becomes
  // [3][5] and rpm point 10 becomes point 5. They are written to the image directly, so the size
  // change must take its data from there.
  Fuel().SetF32(Cell(6, 10), 4321.0f);
  Fuel().SetF32(RpmPoint(10), 5432.0f);
  prompts.Answer(orv::IDNO);
  Control<CGDIPCheckbox>(1622)->click();
  EXPECT_EQ(page->TableSize(), 16);
  EXPECT_FLOAT_EQ(At(3, 5), 4321.0f);
  EXPECT_FLOAT_EQ(Fuel().F32(RpmPoint(5)), 5432.0f);
  EXPECT_EQ(Fuel().I32(0), 0);
}

TEST_F(FuelBase, CancelInTheSizePromptChangesNothing) {
  OpenPage(16);
  // A learn value other than zero, so that clearing the learn table before the answer is known
  // would show in the byte comparison.
  Fuel().SetF32(fuel_icf::kLearnTable + 40, 5.0f);
  const Bytes before = ImageBytes(IcfType::Fuel);
  prompts.Answer(orv::IDCANCEL);
  Control<CGDIPCheckbox>(1622)->click();
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(Control<CGDIPCheckbox>(1622)->GetCheck(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(other.hints.empty());
}

TEST_F(FuelBase, OnlineSizeChangeQueuesTheLearnTableThenTheBaseBlock) {
  OpenPage(16);
  SetOnline(true);
  prompts.Answer(orv::IDYES);
  prompts.Answer(orv::IDNO, "smooth");  // the learn transfer's own question
  Control<CGDIPCheckbox>(1622)->click();
  // The learn table is 31 * 31 = 961 floats, 3844 bytes, and starts at 4096, where the base block
  // ends.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 4096, 3844), Send(IcfType::Fuel, 0, 4096)}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(FuelBase, UndoAfterASizeChangeNeverRestoresTheOtherLayout) {
  OpenPage(16);
  // Leaves a snapshot of the 16 x 16 layout. Restored over the 31 x 31 table it would bring back
  // bytes arranged for the other size, so the size change has to drop it.
  Type(Grid(), 0, 0, "555");
  prompts.Answer(orv::IDNO);
  Control<CGDIPCheckbox>(1622)->click();
  const Bytes large = ImageBytes(IcfType::Fuel);
  EXPECT_EQ(Grid().UpdateUndoCommand(), false);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), large);

  // Likewise when a retrieve brings the other size.
  Type(Grid(), 0, 0, "777");
  EXPECT_EQ(page->UndoCount(0), 1u);
  Fuel().SetI32(basetable::kSizeFlag, 0);
  Notify(0x30004);
  const Bytes small = ImageBytes(IcfType::Fuel);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), small);
  // A reload of the same size keeps the stack.
  Type(Grid(), 0, 0, "778");
  Notify(cfgpage::kHintReloadPage);
  EXPECT_EQ(page->UndoCount(0), 1u);
}

// ---- smoothing ----

TEST_F(FuelBase, SmoothAveragesTheCellsAroundEachSelectedCell) {
  struct Case {
    int row, col;  // grid cell
    int count;     // cells averaged
  } cases[] = {{15, 0, 4}, {15, 5, 6}, {8, 7, 9}, {0, 15, 4}};
  for (const Case& c : cases) {
    // Opening again rebuilds the table and starts an empty undo stack, which is why the count
    // below is 1 in each round.
    OpenPage(16);
    const int r = 15 - c.row;
    double sum = 0;
    int n = 0;
    // The mean is taken before the click overwrites the cell, and it includes the cell itself.
    // Neighbours past the edge are left out of both the sum and the count: grid (15, 0) is image
    // [0][0], and (100 + 101 + 110 + 111) / 4 = 105.5.
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (r + dr >= 0 && r + dr < 16 && c.col + dc >= 0 && c.col + dc < 16) {
          sum += At(r + dr, c.col + dc);
          ++n;
        }
    ASSERT_EQ(n, c.count);
    Grid().SetSelectionRange(c.row, c.col, c.row, c.col);
    Control<CGDIPButton>(3390)->click();
    EXPECT_FLOAT_EQ(At(r, c.col), static_cast<float>(sum / n)) << c.row << "," << c.col;
    EXPECT_EQ(page->UndoCount(0), 1u);
    EXPECT_EQ(other.Count(1014), 1);
  }
}

TEST_F(FuelBase, Smooth8HalvesTheDifferenceToTheNeighboursMean) {
  OpenPage(16);
  Fuel().SetF32(Cell(0, 1), 500.0f);
  Fuel().SetF32(Cell(7, 1), 900.0f);
  auto mean = [&](int r, int c) {
    double s = 0;
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if ((dr || dc) && r + dr >= 0 && r + dr < 16 && c + dc >= 0 && c + dc < 16) {
          s += At(r + dr, c + dc);
          ++n;
        }
    return std::pair{s / n, n};
  };
  // Both means must be read before the click, since it rewrites the table. For [0][1] the
  // neighbours 100, 102, 110, 111 and 112 average 107, giving (107 + 500) / 2 = 303.5; for [7][1]
  // the mean is 171, giving 535.5. That also shows that neighbours are taken from the old table,
  // not from cells already smoothed.
  const auto [edgeMean, edgeCount] = mean(0, 1);
  const auto [innerMean, innerCount] = mean(7, 1);
  EXPECT_EQ(edgeCount, 5);
  EXPECT_EQ(innerCount, 8);
  Control<CGDIPButton>(3392)->click();
  EXPECT_FLOAT_EQ(At(0, 1), static_cast<float>((edgeMean + 500.0) / 2));
  EXPECT_FLOAT_EQ(At(7, 1), static_cast<float>((innerMean + 900.0) / 2));
  EXPECT_EQ(page->UndoCount(0), 1u);
}

TEST_F(FuelBase, Smooth8WithAFactorThatCannotDivideChangesNothing) {
  OpenPage(16);
  const Bytes before = ImageBytes(IcfType::Fuel);
  // The default factor 1 divides by 2, so -1 would divide by 0, while 1e39 and -5e300 are beyond
  // the float range of about 3.4e38.
  for (const char* factor : {"-1", "-1.000", "1e39", "-5e300"}) {
    Control<QLineEdit>(3391)->setText(QString::fromLatin1(factor));
    Control<CGDIPButton>(3392)->click();
    EXPECT_EQ(ImageBytes(IcfType::Fuel), before) << factor;
  }
  EXPECT_TRUE(other.hints.empty());
  EXPECT_EQ(page->UndoCount(0), 0u);
  // Text that is no number (also "nan") reads as factor 0, which keeps every cell.
  Control<QLineEdit>(3391)->setText(QStringLiteral("nan"));
  Control<CGDIPButton>(3392)->click();
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  // A factor of 0 is valid, so the pass runs and sends its hint although no byte changes; a
  // refused factor sends none.
  EXPECT_EQ(other.Count(1014), 1);
}

// ---- display modes ----

TEST_F(FuelBase, ConversionShowsTheOtherUnitReadOnlyAndAlphaNHidesIt) {
  OpenPage(16, 0);
  auto* conversion = Control<CGDIPCheckbox>(4181);
  EXPECT_FALSE(conversion->isHidden());
  conversion->click();
  EXPECT_EQ(page->DisplayMode(), 1);
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Volumetric Efficiency Table (%)");
  const float rpm = Fuel().F32(RpmPoint(3)), load = Fuel().F32(LoadPoint(2));
  EXPECT_FLOAT_EQ(Shown(13, 3), doc.FuelFlowToVe(rpm, load, At(2, 3)));
  EXPECT_TRUE(Grid().GetCellState(13, 3) & kCellReadOnly);
  EXPECT_TRUE(page->XAxisGrid()->GetCellState(0, 3) & kCellReadOnly);
  EXPECT_TRUE(page->YAxisGrid()->GetCellState(13, 0) & kCellReadOnly);
  conversion->click();
  EXPECT_EQ(page->DisplayMode(), 0);
  EXPECT_FALSE(Grid().GetCellState(13, 3) & kCellReadOnly);

  // VE Based: stored VE, conversion shows lb/hr.
  SetLoadSensing(3);
  Notify(cfgpage::kHintReloadPage);
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Volumetric Efficiency Table (%)");
  conversion->click();
  EXPECT_EQ(page->DisplayMode(), 2);
  EXPECT_FLOAT_EQ(Shown(13, 3), doc.VeToFuelFlow(rpm, load, At(2, 3)));

  view.ShowPage(-1);
  OpenPage(16, 1);
  EXPECT_TRUE(Control<CGDIPCheckbox>(4181)->isHidden());
  // With load sensing 1 the checkbox is hidden, so the handler is called directly: the page itself
  // has to stay in mode 0.
  page->OnConversion();
  EXPECT_EQ(page->DisplayMode(), 0);
}

TEST_F(FuelBase, CellsAboveTheInjectorFlowAreRedAndTheReadoutFollowsTheFocus) {
  // Eight 30 lb/hr injectors: cells above 240 lb/hr show red.
  pagetest::SetMultiportInjectors(doc, 8, 30.0f);
  OpenPage(16);
  const float total = doc.GetTotalInjectorFlow();
  ASSERT_FLOAT_EQ(total, 240.0f);
  Type(Grid(), 0, 0, std::to_string(total + 10));
  Type(Grid(), 0, 1, std::to_string(total - 10));
  EXPECT_EQ(Grid().GetCellBackColor(0, 0), 0x0000FFu);
  EXPECT_EQ(Grid().GetCellBackColor(0, 1), 0xC8C8C8u);
  Grid().MoveFocus(15, 3);
  page->OnGridNotify({&Grid(), 900, GVN_SELECTIONCHANGED, 15, 3});
  EXPECT_EQ(Control<CGDIPLabel>(2974)->GetText(), "103.000");
}

// ---- graph region ----

TEST_F(FuelBase, GraphRegionIsTheSelectionCountedFromTheBottom) {
  OpenPage(16);
  Grid().SetSelectionRange(5, 5, 5, 7);  // 3 cells: the whole table
  EXPECT_EQ(page->GraphRegion().Pack(), 0u);
  // Counted from the bottom, grid row 12 is row 15 - 12 = 3, and rows 10 to 12 make 3 rows;
  // columns 4 to 7 make 4 columns starting at 4.
  Grid().SetSelectionRange(10, 4, 12, 7);
  const cfgpage::TuningRegion r = page->GraphRegion();
  EXPECT_EQ((std::array<int, 4>{r.firstColumn, r.firstRow, r.columnCount, r.rowCount}),
            (std::array<int, 4>{4, 3, 4, 3}));
}

// ---- hints ----

TEST_F(FuelBase, LiveFrameMovesTheLensOfflineHintRemovesItAndOnlineIgnoresTheLogCursor) {
  OpenPage(16);
  ShowView();
  const QImage plain = Grid().grab().toImage();
  LiveFrame({{2, 2500.0f}, {29, 100.0f}});
  ASSERT_TRUE(Grid().IsTracePointShown());
  const QImage lens = Grid().grab().toImage();
  const QRect changed = pagetest::ChangedPixels(plain, lens);
  std::vector<float> rpm(16), load(16);
  for (int k = 0; k < 16; ++k) rpm[k] = Fuel().F32(RpmPoint(k)), load[k] = Fuel().F32(LoadPoint(k));
  const QPoint expected(static_cast<int>(Grid().ColumnValueToX(rpm.data(), 2500, 16)),
                        static_cast<int>(Grid().RowValueToY(load.data(), 100, 16)));
  EXPECT_TRUE(changed.contains(expected)) << changed.x() << "," << changed.y();
  EXPECT_LT(changed.width(), Grid().width() / 3);
  QRect cell;
  Grid().GetCellRectangle(15 - 8, 4, cell);  // 2500 rpm is column 4, 100 kPa row 8
  EXPECT_TRUE(cell.contains(expected));

  // Online a log cursor changes nothing; offline removes the lens.
  SetOnline(true);
  logOpen = true;
  // 6000 rpm and 150 kPa are far from the live point at 2500 and 100, so a lens that followed the
  // log would change pixels.
  log.SetChannel(2, {6000});
  log.SetChannel(29, {150});
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_EQ(pagetest::ChangedPixels(lens, Grid().grab().toImage()), QRect());
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Grid().IsTracePointShown());
  EXPECT_EQ(pagetest::ChangedPixels(plain, Grid().grab().toImage()), QRect());
}

TEST_F(FuelBase, LiveHintDuringAReloadDrawsNothing) {
  OpenPage(16);
  link.SetChannel(2, 2500.0f);
  link.SetChannel(29, 100.0f);
  prefs.ActivateOverlay = true;
  logOpen = true;
  log.SetChannel(2, {1000, 2000});
  log.SetChannel(29, {50, 60});
  bool sent = false;
  // The reload reads the log while it is still loading, and this callback uses that moment to send
  // a live hint in the middle of it. It relies on the open log and the overlay preference set
  // above. The flag is set before the hint goes out, so reads caused by the hint do not start it
  // again.
  log.onRead = [&] {
    if (sent) return;
    sent = true;
    EXPECT_TRUE(page->IsLoading());
    Notify(cfgpage::kHintLiveFrameShown);
  };
  Notify(cfgpage::kHintReloadPage);
  EXPECT_TRUE(sent);
  EXPECT_FALSE(Grid().IsTracePointShown());
  log.onRead = nullptr;
  // The same hint with the same channels now draws, which shows that loading was what held it
  // back.
  Notify(cfgpage::kHintLiveFrameShown);
  EXPECT_TRUE(Grid().IsTracePointShown());
}

TEST_F(FuelBase, LogTraceOnTheOverlayHintAndItsCursorOnTheCursorHint) {
  OpenPage(16);
  ShowView();
  const QImage plain = Grid().grab().toImage();
  EXPECT_EQ(pagetest::CountPixels(plain, qRgb(0, 255, 0)), 0);
  logOpen = true;
  log.SetChannel(2, {1000, 2000, 3000, 4000, 5000, 6000});
  log.SetChannel(29, {40, 60, 80, 100, 120, 140});
  Notify(cfgpage::kHintOverlay);  // overlay preference off: no trace
  EXPECT_EQ(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 0);
  prefs.ActivateOverlay = true;
  Notify(cfgpage::kHintOverlay);
  const QImage traced = Grid().grab().toImage();
  EXPECT_GT(pagetest::CountPixels(traced, qRgb(0, 255, 0)), 50);

  log.cursor = 3;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_TRUE(Grid().IsTracePointShown());
  std::vector<float> rpm(16), load(16);
  for (int k = 0; k < 16; ++k) rpm[k] = Fuel().F32(RpmPoint(k)), load[k] = Fuel().F32(LoadPoint(k));
  // Sample 3 is 4000 rpm and 100 kPa. The difference is taken against the traced image, so that
  // only the cursor's mark counts.
  const QPoint expected(static_cast<int>(Grid().ColumnValueToX(rpm.data(), 4000, 16)),
                        static_cast<int>(Grid().RowValueToY(load.data(), 100, 16)));
  EXPECT_TRUE(pagetest::ChangedPixels(traced, Grid().grab().toImage()).contains(expected));

  // A cursor outside the log, or no log, marks nothing new.
  Notify(cfgpage::kHintOffline);
  // The log has six samples, so 99 is out of range. The offline hint has just removed the earlier
  // mark, otherwise it would still be shown here.
  log.cursor = 99;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FALSE(Grid().IsTracePointShown());
  logOpen = false;
  Notify(cfgpage::kHintOverlay);
  EXPECT_EQ(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 0);
}

TEST_F(FuelBase, RetrieveOfTheFuelImageReloadsThePage) {
  OpenPage(16);
  Fuel().SetI32(0, 1);
  Notify(0x30004);
  EXPECT_EQ(page->TableSize(), 31);
  EXPECT_EQ(Grid().GetRowTotal(), 31);
  EXPECT_EQ(page->OnConfigNotify(1049), 0);
}

TEST_F(FuelBase, SendAndRetrievePageQueueTheBaseBlock) {
  OpenPage(16);
  page->TransferPage(0);
  page->TransferPage(1);
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 0, 4096), {0x30004, 0, 0, 4096, &doc}}));
}

// ---- hostile images ----

TEST_F(FuelBase, EditsOnAnImageOfNonNumbersStoreOnlyFiniteValues) {
  // Four bytes of 0xFF make a NaN. Four of 0x7F make about 3.4e38, a finite float so near the
  // maximum that adding two of them overflows. Together they cover both ways a sum can turn
  // non-finite.
  for (std::uint8_t fill : {std::uint8_t(0xFF), std::uint8_t(0x7F)}) {
    for (IcfType t : {IcfType::Fuel, IcfType::System, IcfType::Sensor}) {
      orv::cfg::ImageRef image = doc.Image(t);
      std::fill(image.data(), image.data() + image.size(), fill);
    }
    // These come after the fill, which has overwritten the size flag too. The flag must be 0 for
    // grid row 3 to be image row 12.
    SetLoadSensing(fill == 0xFF ? 0 : 3);
    Fuel().SetI32(basetable::kSizeFlag, 0);
    prefs.PressureIsPSI = fill == 0xFF;
    page = Open<CCfgFuelBase>(CCfgFuelBase::kPageId);
    ASSERT_NE(page, nullptr);
    const Bytes before = ImageBytes(IcfType::Fuel);
    Type(Grid(), 3, 3, "42");
    EXPECT_FLOAT_EQ(At(12, 3), 42.0f);
    Type(*page->XAxisGrid(), 0, 7, "3000");
    Type(*page->YAxisGrid(), 5, 0, "80");
    Grid().SetSelectionRange(0, 0, 15, 15);
    Control<CGDIPButton>(3390)->click();
    Control<QLineEdit>(3391)->setText(QStringLiteral("2"));
    Control<CGDIPButton>(3392)->click();
    page->OnConversion();
    page->UndoLast(900);
    const Bytes after = ImageBytes(IcfType::Fuel);
    for (std::size_t at = 0; at + 4 <= after.size(); at += 4) {
      // Words the page left alone may still hold the NaN fill, so they are skipped. The bytes are
      // compared because a NaN is unequal to itself and would look changed.
      if (std::memcmp(&after[at], &before[at], 4) == 0) continue;
      float v;
      std::memcpy(&v, &after[at], 4);
      ASSERT_TRUE(std::isfinite(v)) << "fill " << int(fill) << " +" << at;
    }
  }
}

// ---- help ----

TEST_F(FuelBase, WhatsThisOpensTheDefinitionsTopicWithTheControlsAnchor) {
  OpenPage(16);
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_base.htm";
  struct Case {
    QWidget* control;
    std::string topic;
  } cases[] = {{&Grid(), base + "#Table"},
               {page->XAxisGrid(), base + "#XAxis"},
               {page->YAxisGrid(), base + "#YAxis"},
               {Control<QWidget>(1622), base + "#EnlargeTable"},
               {Control<QWidget>(3390), base + "#Smooth"},
               {Control<QWidget>(1001), base}};
  for (const Case& c : cases) {
    // The hit test takes a point in the page's coordinates, so the centre of each control is
    // mapped from its own.
    const QPoint at = c.control->mapTo(page, c.control->rect().center());
    EXPECT_EQ(page->OnHelpHitTest(at), static_cast<unsigned>(orv::ControlId(c.control)));
    ASSERT_FALSE(prompts.HelpRequests().empty());
    EXPECT_EQ(prompts.HelpRequests().back().topic, c.topic);
    EXPECT_EQ(prompts.HelpRequests().back().command, orv::HelpCommand::DisplayTopic);
  }
  // This opens the page's own topic, where the hit test opens the definitions of one control.
  EXPECT_TRUE(page->OnHelpInfo());
  EXPECT_EQ(prompts.HelpRequests().back().topic, CPrefs::GetHelpFilePath() + "::/tuning/fuel/fuel_base.htm");
}

}  // namespace

}  // namespace cfgfuelbase_test_unit
