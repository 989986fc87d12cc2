// The dome and MAP control setup pages: the graphs following the focus
// cell, axis edits that move their neighbours, the MAP page's red cells,
// graph edits with and without a cell, undo of axes and table, the dome
// page's table section and source pressure group, the pressure-input lists,
// and what the pages queue.

#include <QComboBox>

#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgboostcontrol.h"
#include "pages/power_drivetrain/model/boosticf.h"

namespace cfgboostcontrol_test_unit {

namespace {

using namespace boost_icf;
using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgBoostControlTable;

class BoostControl : public pagetest::IcfPageTest {
 protected:
  BoostControl() {
    doc.Global().SetPresent(IcfType::Boost, true);
    // Distinct cells: cell (r, c) of both tables is r + c / 100.
    for (std::size_t block : {kMapControl, kDomeControl})
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) Boost().SetF32(Cell(block, r, c), float(r) + float(c) / 100.0f);
  }
  orv::cfg::ImageRef Boost() { return doc.Image(IcfType::Boost); }
  // A row is 16 floats, hence 64 bytes, and a column is 4 bytes. Row 12, column 3 lies 64 * 12 + 4
  // * 3 = 780 bytes after the first cell.
  static std::size_t Cell(std::size_t block, int r, int c) {
    return block + control_table::kCells + 64 * std::size_t(r) + 4 * std::size_t(c);
  }
  // The dome page (custom solenoid: its table is shown).
  Page* OpenDome() {
    // Stored before Open, because the page decides at load whether to show the table; with another
    // choice, such as kDualOrvane, it stays hidden.
    Boost().SetI32(kSolenoidConfig, kCustomSolenoid);
    return Open<Page>(CCfgBoostSetupDome::kPageId);
  }
  // Moves the focus and then delivers the notification by hand, as the graphs are redrawn from it.
  // Grid rows count from the top, where storage row 15 sits, so storage row = 15 - gridRow; column
  // numbers are the same in both.
  static void Select(Page& page, int gridRow, int column) {
    page.Table()->MoveFocus(gridRow, column);
    page.OnGridNotify({page.Table(), Page::kTableId, GVN_SELECTIONCHANGED, gridRow, column});
  }
  // GetYValues writes through a raw pointer, so the vector needs its 16 places beforehand.
  static std::vector<float> Values(const CGDIPGraph& graph) {
    std::vector<float> v(16);
    graph.GetYValues(v.data());
    return v;
  }
  static std::vector<float> Xs(const CGDIPGraph& graph) {
    std::vector<float> x;
    for (int i = 0; i < 16; ++i) x.push_back(float(graph.Points[std::size_t(i)].X));
    return x;
  }
  // A 5-volt pressure input of the Inputs/Outputs ICF reading 0..`max` psi.
  std::int32_t AddPressureInput(int n, const char* name, const char* units, float max) {
    // The pressure lists read their inputs from this ICF and stay empty without it. The returned
    // source id is the value that the Boost pressure-input words store.
    doc.Global().SetPresent(IcfType::InputsOutputs, true);
    InputRecord in = doc.Input(n);
    in.SetName(name);
    in.SetEnable(1);
    in.SetStyle(IO_STYLE_5VOLT);
    in.SetUnits(units);
    in.SetSensorPreset(0);
    in.SetSensorMin(0);
    in.SetSensorMax(max);
    return in.SourceId();
  }
};

TEST_F(BoostControl, CellZeroZeroShowsTheTopRowAndColumnZeroWithItsPointMarked) {
  Page* page = OpenDome();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Boost Dome Control Setup");
  EXPECT_EQ(page->RowGraph()->Title, "Duty Cycle vs Source Pressure");
  EXPECT_EQ(page->Table()->GetCellText(0, 3), "15.0");   // storage row 15
  EXPECT_EQ(page->Table()->GetCellText(15, 3), "0.0");   // storage row 0
  EXPECT_EQ(page->RowAxis()->GetCellText(0, 0), "100.0");
  Select(*page, 0, 0);
  std::vector<float> row15(16), column0(16);
  for (int i = 0; i < 16; ++i) {
    // The same float expression as in the constructor, so the exact comparison of the vectors
    // holds without a tolerance.
    row15[std::size_t(i)] = 15.0f + float(i) / 100.0f;
    column0[std::size_t(i)] = float(i);
  }
  EXPECT_EQ(Values(*page->RowGraph()), row15);
  EXPECT_EQ(Values(*page->ColumnGraph()), column0);
  EXPECT_EQ(page->RowGraph()->HighlightIndex, 0);
  // The column graph runs in storage order, lowest breakpoint first, so the top grid row is its
  // last point, 15. The row graph marks column 0.
  EXPECT_EQ(page->ColumnGraph()->HighlightIndex, 15);
  // The second title line names the value held fixed: the row graph shows the ratio of the focus
  // row, the column graph the pressure of the focus column.
  EXPECT_EQ(page->RowGraph()->Title, "Duty Cycle vs Source Pressure\nDemand/Source Ratio 100.0%");
  EXPECT_EQ(page->ColumnGraph()->Title, "Duty Cycle vs Demand/Source Ratio\nSource Pressure 0.0 psig");
  // Both graphs cover at least 0 to the higher last point.
  EXPECT_TRUE(page->RowGraph()->KeepSpan);
  // The last points are 15.15 in the row graph and 15.0 in the column graph, and the higher one
  // sets the shared top.
  EXPECT_FLOAT_EQ(page->ColumnGraph()->SpanHigh, row15[15]);
}

TEST_F(BoostControl, ARowAxisEditPastItsNeighboursMovesThemAndTheColumnGraphsX) {
  Page* page = OpenDome();
  Select(*page, 10, 2);  // breakpoint 5
  SetOnline(true);
  page->RowAxis()->ClearSelection();
  page->RowAxis()->FinishCellEdit(15 - 3, 0, "80");  // breakpoint 3 above 4..11
  const std::array<float, 16> axis = page->RowAxisValues();
  EXPECT_FLOAT_EQ(axis[3], 80.0f);
  // The edit keeps the typed 80 and pushes the later breakpoints up where needed, so the axis
  // never falls from one point to the next.
  for (int i = 4; i < 16; ++i) EXPECT_GE(axis[std::size_t(i)], axis[std::size_t(i - 1)]) << i;
  EXPECT_EQ(page->RowAxis()->GetCellText(15 - 3, 0), "80.0");
  // The row axis supplies the X values of the column graph, so it has to follow the edit without a
  // new selection.
  EXPECT_EQ(Xs(*page->ColumnGraph()), std::vector<float>(axis.begin(), axis.end()));
  // A single axis cell sends the whole 2756-byte block from offset 0, followed by the I/O block.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Boost, 0, 2756), Send(IcfType::Boost, 5468, 1108)}));

  // Column axis above the range on the MAP page: the RPM axis stops at 15000.
  view.ShowPage(cfgpage::kNoPage);
  auto* map = Open<Page>(CCfgBoostSetupManifold::kPageId);
  map->ColumnAxis()->ClearSelection();
  map->ColumnAxis()->FinishCellEdit(0, 15, "20000");
  // Entry 15 of a float axis lies 60 bytes in. The typed 20000 is stored as the limit, 15000.
  EXPECT_FLOAT_EQ(Boost().F32(kMapControl + control_table::kColumnAxis + 60), 15000.0f);
  EXPECT_EQ(map->ColumnAxis()->GetCellText(0, 15), "15000");
}

TEST_F(BoostControl, MapCellsTurnRedAboveTheDomeSensorMaximumWhileDomeControlIsOn) {
  const std::int32_t sensor = AddPressureInput(3, "Dome Press", "psi", 50.0f);
  Boost().SetI32(kDomeInput, sensor);
  Boost().SetI32(kDomeControlOff, 0);
  // Storage row 15, column 4 is grid cell (0, 4). Its 60 is above the sensor's 50 and so turns
  // red, while its neighbour at 15.05 stays grey.
  Boost().SetF32(Cell(kMapControl, 15, 4), 60.0f);
  auto* page = Open<Page>(CCfgBoostSetupManifold::kPageId);
  ASSERT_NE(page, nullptr);
  CGridCtrl3D& table = *page->Table();
  EXPECT_EQ(table.GetCellBackColor(0, 4), Page::kRed);
  EXPECT_EQ(table.GetCellBackColor(0, 5), Page::kGrey);
  EXPECT_EQ(page->RowGraph()->YName, "Dome Pressure");
  table.ClearSelection();
  table.FinishCellEdit(3, 3, "75");
  EXPECT_EQ(table.GetCellBackColor(3, 3), Page::kRed);
  // Grid row 3 is storage row 12, from 15 - 3.
  EXPECT_FLOAT_EQ(Boost().F32(Cell(kMapControl, 12, 3)), 75.0f);
  // The colour is worked out again at each edit: 75 made the cell red, and 20, below the 50 limit,
  // makes it grey again.
  table.FinishCellEdit(3, 3, "20");
  EXPECT_EQ(table.GetCellBackColor(3, 3), Page::kGrey);
  // Typed values are held to 0..100 and read without the locale.
  table.FinishCellEdit(3, 3, "250");
  EXPECT_EQ(table.GetCellText(3, 3), "100.0");
  table.FinishCellEdit(3, 3, "nan");
  EXPECT_EQ(Boost().F32(Cell(kMapControl, 12, 3)), 0.0f);

  // Dome control off: a duty-cycle table and no red cell.
  view.ShowPage(cfgpage::kNoPage);
  Boost().SetI32(kDomeControlOff, 1);
  page = Open<Page>(CCfgBoostSetupManifold::kPageId);
  // The 60 is still stored, but with dome control off the cells are duty cycles, so the sensor
  // maximum no longer applies to them.
  EXPECT_EQ(page->Table()->GetCellBackColor(0, 4), Page::kGrey);
  EXPECT_EQ(page->RowGraph()->YName, "Duty Cycle");
  EXPECT_EQ(page->TableFrame()->GetText(), "BASE DUTY CYCLE TABLE");
}

TEST_F(BoostControl, GraphEditsStoreTheFocusRowAndUndoRestoresAxesAndTable) {
  Page* page = OpenDome();
  const Bytes before = ImageBytes(IcfType::Boost);
  // No focus cell: the edit is dropped and the graphs show row and column 0.
  std::vector<float> raised(16, 42.0f);
  page->RowGraph()->SetYValues(raised.data(), false, false);
  // The signal is emitted by hand to stand in for a graph edit, after the new values have been put
  // into the graph.
  emit page->RowGraph()->graphChanged(Page::kRowGraphId);
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_FALSE(doc.IsModified());
  // The page has to put the stored values back, or the graph would go on showing a 42 that no cell
  // holds. Point 3 of row 0 is 0.03.
  EXPECT_EQ(Values(*page->RowGraph())[3], 3.0f / 100.0f);

  Select(*page, 2, 6);  // storage row 13, column 6
  page->ColumnAxis()->ClearSelection();
  page->ColumnAxis()->FinishCellEdit(0, 1, "90");
  page->RowGraph()->SetYValues(raised.data(), false, false);
  emit page->RowGraph()->graphChanged(Page::kRowGraphId);
  EXPECT_FLOAT_EQ(Boost().F32(Cell(kDomeControl, 13, 9)), 42.0f);
  EXPECT_EQ(page->Table()->GetCellText(2, 9), "42.0");
  // The edited row 13 crosses the focus column 6, so point 13 of the column graph changes too.
  EXPECT_FLOAT_EQ(Values(*page->ColumnGraph())[13], 42.0f);
  // One call for the axis edit and one for the graph edit; the dropped edit made none.
  EXPECT_EQ(other.Count(CCfgBoostSetupDome::kPageId), 2);

  // Steps are undone newest first, the table and then the axes, and together they bring the image
  // back byte for byte.
  page->UndoLast(Page::kRowGraphId);
  page->UndoLast(Page::kColumnAxisId);
  Bytes after = ImageBytes(IcfType::Boost);
  EXPECT_EQ(after, before);
  // The restored cell holds 13.09, which the table shows with one decimal.
  EXPECT_EQ(page->Table()->GetCellText(2, 9), "13.1");
  EXPECT_EQ(page->ColumnAxis()->GetCellText(0, 1), "6.0");
  EXPECT_EQ(page->CanUndo(Page::kTableId), 1);  // the dropped edit's snapshot stays
}

TEST_F(BoostControl, DomeTableShownOnlyForTheCustomSolenoidButAlwaysSent) {
  Boost().SetI32(kSolenoidConfig, kDualOrvane);
  auto* dome = Open<CCfgBoostSetupDome>(CCfgBoostSetupDome::kPageId);
  ASSERT_NE(dome, nullptr);
  EXPECT_FALSE(dome->TableShown());
  EXPECT_TRUE(dome->Table()->isHidden());
  EXPECT_TRUE(dome->RowGraph()->isHidden());
  SetOnline(true);
  // The gains stay editable while the table is hidden, and an edit to one sends the whole block
  // with the table's cells inside it.
  Control<CNumericEdit>(4222)->SetValue(12.5, true);
  EXPECT_FLOAT_EQ(Boost().F32(kDomeControl + control_table::kGainP), 12.5f);
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Boost, 0, 2756), Send(IcfType::Boost, 5468, 1108)}));
  view.ShowPage(cfgpage::kNoPage);
  dome = dynamic_cast<CCfgBoostSetupDome*>(OpenDome());
  EXPECT_TRUE(dome->TableShown());
}

TEST_F(BoostControl, SourcePressureGroupShowsOneOfItsTwoRowsAndStoresItsChoices) {
  const std::int32_t a = AddPressureInput(2, "Src Press", "PSI", 150.0f);
  const std::int32_t b = AddPressureInput(5, "Comp Out", "kPa", 400.0f);
  // Has a unit that is not a pressure and so is missing from both lists below. "PSI" and "kPa" are
  // accepted.
  AddPressureInput(6, "Volts In", "V", 5.0f);
  Boost().SetI32(kSourcePressureMode, 1);
  Boost().SetI32(kSourcePressureInput, b);
  auto* dome = dynamic_cast<CCfgBoostSetupDome*>(OpenDome());
  EXPECT_EQ(ListData(CCfgBoostSetupDome::kSourceInputId), (std::vector<int>{a, b}));
  EXPECT_EQ(ListData(CCfgBoostSetupDome::kDomeInputId), (std::vector<int>{a, b}));
  // The list holds the stored input although mode 1 hides it, so switching to mode 2 shows the
  // right choice at once.
  EXPECT_EQ(Selected(CCfgBoostSetupDome::kSourceInputId), b);
  EXPECT_EQ(Control<QComboBox>(CCfgBoostSetupDome::kDomeInputId)->currentIndex(), -1);
  EXPECT_FALSE(Control<CNumericEdit>(CCfgBoostSetupDome::kFixedPressureId)->isHidden());
  EXPECT_TRUE(Control<QComboBox>(CCfgBoostSetupDome::kSourceInputId)->isHidden());

  // The mode swaps which of the two rows is visible, and the stored input is kept.
  Pick(CCfgBoostSetupDome::kSourceModeId, 2);
  EXPECT_EQ(Boost().I32(kSourcePressureMode), 2);
  EXPECT_TRUE(Control<CNumericEdit>(CCfgBoostSetupDome::kFixedPressureId)->isHidden());
  EXPECT_FALSE(Control<QComboBox>(CCfgBoostSetupDome::kSourceInputId)->isHidden());
  Pick(CCfgBoostSetupDome::kSourceInputId, a);
  Pick(CCfgBoostSetupDome::kDomeInputId, b);
  EXPECT_EQ(Boost().I32(kSourcePressureInput), a);
  EXPECT_EQ(Boost().I32(kDomeInput), b);
  // Three picks, mode, source input and dome input, with one page-change call each.
  EXPECT_EQ(other.Count(CCfgBoostSetupDome::kPageId), 3);
  (void)dome;
}

TEST_F(BoostControl, WithoutInputsOutputsBothPressureListsAreEmpty) {
  // The stored ids match nothing the lists can offer here. They have to survive the opening
  // unchanged, although neither list can show them.
  Boost().SetI32(kDomeInput, 75);
  Boost().SetI32(kSourcePressureInput, 76);
  Boost().SetI32(kSolenoidConfig, kCustomSolenoid);
  const Bytes before = ImageBytes(IcfType::Boost);
  Open<Page>(CCfgBoostSetupDome::kPageId);
  for (int id : {CCfgBoostSetupDome::kDomeInputId, CCfgBoostSetupDome::kSourceInputId}) {
    EXPECT_EQ(Control<QComboBox>(id)->count(), 0) << id;
    EXPECT_EQ(Control<QComboBox>(id)->currentIndex(), -1) << id;
  }
  // Opening writes nothing.
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(BoostControl, PicturesOfBothPages) {
  ShowView();
  Page* dome = OpenDome();
  // Gives the graphs a focus cell, so the picture has a marked point and the longer titles.
  Select(*dome, 4, 7);
  Screenshot(*dome, "boost_dome.png", {"Compressor"});
  Page* map = Open<Page>(CCfgBoostSetupManifold::kPageId);
  Select(*map, 0, 0);
  Screenshot(*map, "boost_map.png");
}

}  // namespace

}  // namespace cfgboostcontrol_test_unit
