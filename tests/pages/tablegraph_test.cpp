// The base fuel and base spark 3-D graph pages: the region handed over by
// the table page and held inside the table, the selection moved by arrows
// (following the rotation on the spark graph) and by clicks, Ctrl+arrow
// steps clamped and committed, the read-outs, reloads, and what goes to the
// ECU while online.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelgraph.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkgraph.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

namespace tablegraph_test_unit {

namespace {

using basetable::Cell;
using basetable::LoadPoint;
using basetable::RpmPoint;
using orv::chart::CChartWnd;
using pagetest::Bytes;
using tablegraph::Region;
namespace cp = orv::chart::prop;
namespace hotspot = orv::chart::hotspot;

// Checks the graph pages against table values that can be worked out from row and column. The
// fixture fills both tables, opens a page on the shared document and sends key and mouse events
// straight to its chart. Results are then compared in the table image, the chart's data, the
// read-out text, the hints another view receives and the queue for the ECU. A value written
// directly into an image reaches the chart only after Notify with that table's retrieve code, so
// such writes are followed by one before the page is used.
constexpr int kFuelRetrieve = 0x30004;
// A page answers only to its own table's code: given the other one, OnConfigNotify returns 0 and
// the chart keeps its old values.
constexpr int kSparkRetrieve = 0x30007;

class TableGraph : public pagetest::PageTest {
 protected:
  // Both tables n x n: fuel [r][c] = 20 + 4 r + 3 c, spark 10 + r + c / 10;
  // load points 20, 30, ... kPa, rpm 500, 1000, ...
  void FillTables(int n = 16) {
    // All 31 x 31 cells and 31 axis points are filled even when the size flag says 16, so a test
    // can switch the flag to 31 later and find known values in the added rows and columns. An n
    // other than 31 gives the 16 x 16 table.
    for (IcfType t : {IcfType::Fuel, IcfType::Spark}) {
      orv::cfg::ImageRef image = doc.Image(t);
      image.SetI32(basetable::kSizeFlag, n == 31 ? 1 : 0);
      for (int r = 0; r < 31; ++r)
        for (int c = 0; c < 31; ++c)
          image.SetF32(Cell(r, c), t == IcfType::Fuel ? 20.0f + 4.0f * r + 3.0f * c : 10.0f + r + c / 10.0f);
      for (int k = 0; k < 31; ++k) {
        image.SetF32(LoadPoint(k), 20.0f + 10.0f * k);
        image.SetF32(RpmPoint(k), 500.0f * (k + 1));
      }
    }
    SetLoadSensing(0);
  }
  // The region travels to the page packed in Open's parameter. The default region, with zero
  // counts, stands for the whole table.
  CCfgFuelGraph* OpenFuel(cfgpage::TuningRegion region = {}) {
    return Open<CCfgFuelGraph>(CCfgFuelGraph::kPageId, region.Pack());
  }
  CCfgSparkGraph* OpenSpark() { return Open<CCfgSparkGraph>(CCfgSparkGraph::kPageId); }

  // sendEvent delivers the event before it returns, so the effect can be checked on the next line.
  static void Key(CBaseTableGraph* page, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(page->Chart(), &e);
  }
  // Only a press reports its button as held down. A move sent from here is therefore a hover; a
  // drag needs an event of its own with the button held.
  static void MouseAt(CBaseTableGraph* page, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(at), page->Chart()->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton),
                  Qt::NoModifier);
    QApplication::sendEvent(page->Chart(), &e);
  }
  // Gives the pixel at which the chart draws a point, rounded to whole pixels. It depends on the
  // chart's size and rotation, so the test that uses it shows the view first.
  static QPoint PointOf(CBaseTableGraph* page, int row, int column) {
    double x = 0, y = 0;
    EXPECT_TRUE(page->Chart()->ProjectPoint(row, column, x, y));
    return QPoint(int(std::lround(x)), int(std::lround(y)));
  }
  float At(IcfType t, int r, int c) { return doc.Image(t).F32(Cell(r, c)); }
  // Here i and j count from the corner of the shown region, whereas At takes rows and columns of
  // the whole table.
  static double ChartValue(CBaseTableGraph* page, int i, int j) { return page->Chart()->GetCell(cp::kYData, i, j).number; }
};

TEST_F(TableGraph, RegionFromTheTablePageAndTheWholeTableFromThePane) {
  FillTables();
  auto* table = Open<CCfgFuelBase>(CCfgFuelBase::kPageId);
  ASSERT_NE(table, nullptr);
  table->TableGrid()->SetSelectionRange(10, 4, 12, 7);
  // Grid rows run opposite to table rows: in a 16-row table grid row 12 is table row 15 - 12 = 3
  // and grid row 10 is table row 5. The region thus starts at row 3 with 3 rows, and the title
  // counts from 1, giving rows 4 to 6.
  const cfgpage::TuningRegion region = table->GraphRegion();
  EXPECT_EQ(region.firstColumn, 4);
  EXPECT_EQ(region.firstRow, 3);
  EXPECT_EQ(region.columnCount, 4);
  EXPECT_EQ(region.rowCount, 3);

  CCfgFuelGraph* page = OpenFuel(region);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TitleText(), "Fuel Tuning Columns:5 to 8, Rows:4 to 6");
  // A region names its column before its row, the reverse of Cell(r, c); both counts follow in the
  // same order.
  EXPECT_EQ(page->ShownRegion(), (Region{4, 3, 4, 3}));
  CChartWnd* chart = page->Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Model().ObjectType(), orv::chart::kSurface);
  EXPECT_EQ(orv::ControlId(chart), CBaseTableGraph::kChartId);
  // Each table row is a subset of the chart and each column a point in it, hence 3 subsets of 4
  // points.
  EXPECT_EQ(chart->GetInteger(cp::kSubsets), 3);
  EXPECT_EQ(chart->GetInteger(cp::kPoints), 4);
  // Element (i, j) is table [3 + i][4 + j] over rpm [4 + j] and load [3 + i].
  EXPECT_EQ(ChartValue(page, 2, 1), At(IcfType::Fuel, 5, 5));
  // Column 5 has rpm 500 * 6 = 3000 and row 5 has load 20 + 10 * 5 = 70.
  EXPECT_EQ(chart->GetCell(cp::kXData, 2, 1).number, 3000.0);
  EXPECT_EQ(chart->GetCell(cp::kZData, 2, 1).number, 70.0);
  EXPECT_EQ(chart->GetText(cp::kAxisTitle), CCfgFuelBase::kTitleFlow);
  EXPECT_EQ(chart->GetText(cp::kZAxisTitle), "MAP (kPa)");
  EXPECT_EQ(chart->GetInteger(cp::kRotation), 176);
  EXPECT_EQ(chart->GetInteger(3090), 1);
  // The selection starts at the region's first point, table [3][4]: 20 + 4 * 3 + 3 * 4 = 44, at
  // 500 * 5 = 2500 rpm and 20 + 30 = 50 kPa.
  EXPECT_EQ(page->ReadoutText(), "Fuel Tuning Value 44.000 lb/hr @ 2500RPM,50kPa");
  EXPECT_EQ(page->m_strHelpTopic, "tuning/fuel/fuel_graph.htm");
  EXPECT_TRUE(page->DefinitionsTopicFor(CBaseTableGraph::kChartId).ends_with("::/definitions/fuel/fuel_graph.htm"));

  // From the navigation pane: the whole table, the chart filling the page.
  ShowView();
  page = OpenFuel();
  QCoreApplication::processEvents();
  EXPECT_EQ(page->TitleText(), "Fuel Tuning");
  EXPECT_EQ(page->ShownRegion(), (Region{0, 0, 16, 16}));
  EXPECT_EQ(page->Chart()->GetInteger(cp::kSubsets), 16);
  EXPECT_EQ(page->size(), view.PageArea()->size());
  // QRect's right and bottom are the last pixels inside the rectangle, so width - 8 leaves seven
  // pixels free at that edge.
  EXPECT_EQ(page->Chart()->geometry().right(), page->width() - 8);
  EXPECT_EQ(page->Chart()->geometry().bottom(), page->height() - 8);
}

TEST_F(TableGraph, RegionsOutsideTheTableAreHeldInside) {
  FillTables();
  struct Case {
    cfgpage::TuningRegion given;
    Region shown;
    const char* title;
  };
  // The start is held inside the table first, then the counts are cut to what remains. Start 200
  // becomes 15, which leaves one row and one column. A count of 0 means up to the edge: from
  // column 12 that is 16 - 12 = 4 columns. From column 10 and row 14, counts of 9 shrink to 6 and
  // 2.
  const Case cases[] = {
      {{200, 200, 50, 50}, {15, 15, 1, 1}, "Fuel Tuning Columns:16 to 16, Rows:16 to 16"},
      {{12, 2, 0, 3}, {12, 2, 4, 3}, "Fuel Tuning Columns:13 to 16, Rows:3 to 5"},
      {{10, 14, 9, 9}, {10, 14, 6, 2}, "Fuel Tuning Columns:11 to 16, Rows:15 to 16"},
  };
  for (const Case& c : cases) {
    CCfgFuelGraph* page = OpenFuel(c.given);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ShownRegion(), c.shown);
    EXPECT_EQ(page->TitleText(), c.title);
    // Steps at every corner of the region land inside the table.
    const Bytes before = ImageBytes(IcfType::Fuel);
    const int r = c.shown.firstRow + c.shown.rowCount - 1, col = c.shown.firstColumn + c.shown.columnCount - 1;
    const float last = At(IcfType::Fuel, r, col);
    // A selection far outside ends on the region's last point, so the step must change that cell.
    page->SelectPoint(99, 99);
    Key(page, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(At(IcfType::Fuel, r, col), last * 1.01f);
    const Bytes after = ImageBytes(IcfType::Fuel);
    int changed = 0;
    for (std::size_t k = 0; k < before.size(); ++k) changed += before[k] != after[k] ? 1 : 0;
    // One float has four bytes, and some of them may stay the same in a 1% step. More than four
    // changed bytes would mean that a second cell was written.
    EXPECT_LE(changed, 4);
  }
}

TEST_F(TableGraph, FuelArrowsMoveTheSelectionAndStayAtTheEdges) {
  FillTables();
  CCfgFuelGraph* page = OpenFuel();
  EXPECT_EQ(page->SelectedRow(), 0);
  EXPECT_EQ(page->SelectedColumn(), 0);
  // At point (0, 0) there is no lower column or row, so both keys leave the selection where it is.
  Key(page, Qt::Key_Left);
  Key(page, Qt::Key_Down);
  EXPECT_EQ(page->SelectedRow(), 0);
  EXPECT_EQ(page->SelectedColumn(), 0);
  Key(page, Qt::Key_Up);
  Key(page, Qt::Key_Right);
  Key(page, Qt::Key_Right);
  EXPECT_EQ(page->SelectedRow(), 1);
  EXPECT_EQ(page->SelectedColumn(), 2);
  // A turned fuel chart keeps its key directions.
  page->Chart()->SetInteger(cp::kRotation, 260);
  Key(page, Qt::Key_Right);
  EXPECT_EQ(page->SelectedColumn(), 3);
  page->SelectPoint(15, 15);
  Key(page, Qt::Key_Up);
  Key(page, Qt::Key_Right);
  EXPECT_EQ(page->SelectedRow(), 15);
  EXPECT_EQ(page->SelectedColumn(), 15);
  // The marked point is annotation 1 at the selected point.
  EXPECT_EQ(page->Chart()->GetDouble(cp::kAnnotationY, 1), At(IcfType::Fuel, 15, 15));
  EXPECT_EQ(page->Chart()->GetDouble(cp::kAnnotationType, 1), 16.0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(TableGraph, FuelStepsAreClampedAndCommitted) {
  FillTables();
  struct Case {
    float value;
    Qt::Key key;
    float stored;
  };
  // Up and Down change the value by 1%, Right and Left by 5%, and the result is held between 0 and
  // 9999. 9990 * 1.01 = 10089.9 is stored as 9999, and -5 * 1.01 = -5.05 as 0.
  const Case cases[] = {
      {9990.0f, Qt::Key_Up, 9999.0f},  {100.0f, Qt::Key_Left, 95.0f}, {100.0f, Qt::Key_Right, 105.0f},
      {100.0f, Qt::Key_Down, 99.0f},   {0.0f, Qt::Key_Left, 0.0f},    {-5.0f, Qt::Key_Up, 0.0f},
  };
  CCfgFuelGraph* page = OpenFuel({4, 3, 4, 3});
  for (const Case& c : cases) {
    doc.Image(IcfType::Fuel).SetF32(Cell(4, 6), c.value);
    Notify(kFuelRetrieve);
    // With the region starting at column 4 and row 3, point (1, 2) is table cell [4][6].
    page->SelectPoint(1, 2);
    other.hints.clear();
    Key(page, c.key, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(At(IcfType::Fuel, 4, 6), c.stored) << c.value;
    EXPECT_FLOAT_EQ(float(ChartValue(page, 1, 2)), c.stored);
    // Each step is announced once to the other view, even where 0 stays 0. The hints are cleared
    // just before the key so that the reload's own are not counted.
    EXPECT_EQ(other.Count(CCfgFuelGraph::kPageId), 1);
    EXPECT_EQ(page->SelectedRow(), 1);
    EXPECT_EQ(page->SelectedColumn(), 2);
  }
  EXPECT_TRUE(doc.IsModified());
  // Offline, the steps mark the folder modified but queue nothing for the ECU.
  EXPECT_TRUE(Queued().empty());

  // Online the block goes to the ECU.
  SetOnline(true);
  Key(page, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_FALSE(Queued().empty());
  EXPECT_EQ(Queued().back(), Send(IcfType::Fuel, 0, 4096));
  page->TransferPage(1);
  EXPECT_EQ(Queued().back().command, static_cast<std::uint32_t>(IcfKind(IcfType::Fuel).retrieve));

  // A value that is not a number steps to nothing stored.
  doc.Image(IcfType::Fuel).SetF32(Cell(4, 6), std::numeric_limits<float>::quiet_NaN());
  Notify(kFuelRetrieve);
  page->SelectPoint(1, 2);
  other.hints.clear();
  Key(page, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(std::isnan(At(IcfType::Fuel, 4, 6)));
  EXPECT_EQ(other.Count(CCfgFuelGraph::kPageId), 0);
}

TEST_F(TableGraph, FuelConversionShowsTheOtherUnitAndDoesNotStep) {
  FillTables();
  pagetest::SetMultiportInjectors(doc, 8, 30.0f);
  CCfgFuelGraph* page = OpenFuel();
  auto* box = orv::FindControl<CGDIPCheckbox>(page, CCfgFuelGraph::kConversionId);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isHidden());
  box->SetCheck(true);
  page->OnConversion();
  EXPECT_EQ(page->Chart()->GetText(cp::kAxisTitle), CCfgFuelBase::kTitleVe);
  // Point (2, 3) lies at 500 * 4 = 2000 rpm and 20 + 20 = 40 kPa, the values the conversion needs
  // besides the flow.
  EXPECT_FLOAT_EQ(float(ChartValue(page, 2, 3)), doc.FuelFlowToVe(2000.0f, 40.0f, At(IcfType::Fuel, 2, 3)));
  EXPECT_EQ(page->ReadoutText().left(18), "Fuel Tuning Value ");
  EXPECT_TRUE(page->ReadoutText().contains(" % @ 500RPM,20kPa"));
  const Bytes before = ImageBytes(IcfType::Fuel);
  // While converted values are shown, Ctrl+Up acts as a plain arrow: the selection moves to row 1
  // and no byte of the table changes.
  Key(page, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(page->SelectedRow(), 1);
  EXPECT_FALSE(doc.IsModified());

  // With Alpha-N load there is nothing to convert.
  SetLoadSensing(1);
  page = OpenFuel();
  EXPECT_TRUE(orv::FindControl<CGDIPCheckbox>(page, CCfgFuelGraph::kConversionId)->isHidden());
}

TEST_F(TableGraph, FuelReloadsRedrawAndASizeChangeShowsTheWholeTable) {
  FillTables();
  // The flags are laid out 31 to a row whatever the table's size. This is table cell [4][5], which
  // is point (1, 1) of the region opened below and (4, 5) once the whole table is shown.
  doc.LearnedCellFlags()[31 * 4 + 5] = 1;
  CCfgFuelGraph* page = OpenFuel({4, 3, 4, 3});
  EXPECT_EQ(std::uint32_t(page->Chart()->GetCell(cp::kPointColors, 1, 1).number), CCfgFuelGraph::kLearnedColour);
  EXPECT_EQ(std::uint32_t(page->Chart()->GetCell(cp::kPointColors, 1, 2).number), CCfgFuelGraph::kPlainColour);

  doc.Image(IcfType::Fuel).SetF32(Cell(3, 4), 321.0f);
  EXPECT_EQ(page->OnConfigNotify(kSparkRetrieve), 0);
  EXPECT_NE(ChartValue(page, 0, 0), 321.0);
  Notify(kFuelRetrieve);
  EXPECT_EQ(ChartValue(page, 0, 0), 321.0);
  EXPECT_EQ(page->ReadoutText(), "Fuel Tuning Value 321.000 lb/hr @ 2500RPM,50kPa");

  // The table is made 31 x 31 elsewhere and retrieved: the graph shows all of it.
  page->SelectPoint(2, 3);
  // The old region belongs to the old table size, so the page drops it and shows all 31 rows and
  // columns.
  doc.Image(IcfType::Fuel).SetI32(basetable::kSizeFlag, 1);
  Notify(kFuelRetrieve);
  EXPECT_EQ(page->TableSize(), 31);
  EXPECT_EQ(page->ShownRegion(), (Region{0, 0, 31, 31}));
  EXPECT_EQ(page->TitleText(), "Fuel Tuning");
  EXPECT_EQ(page->Chart()->GetInteger(cp::kSubsets), 31);
  EXPECT_EQ(std::uint32_t(page->Chart()->GetCell(cp::kPointColors, 4, 5).number), CCfgFuelGraph::kLearnedColour);
  EXPECT_EQ(std::uint32_t(page->Chart()->GetCell(cp::kPointColors, 30, 30).number), CCfgFuelGraph::kPlainColour);
}

TEST_F(TableGraph, MouseSelectsAndShowsTheValueUnderIt) {
  FillTables();
  CCfgFuelGraph* page = OpenFuel();
  ShowView();
  const QPoint p = PointOf(page, 5, 9);
  MouseAt(page, QEvent::MouseMove, p, Qt::NoButton);
  // Annotation 0 is the hover value, apart from the selection mark in annotation 1. Type 0 with
  // empty text means that nothing is shown, as checked below for a pixel away from the surface.
  EXPECT_EQ(page->Chart()->GetDouble(cp::kAnnotationType, 0), 22.0);
  // 20 + 4 * 5 + 3 * 9 = 67, at 500 * 10 = 5000 rpm and 20 + 50 = 70 kPa.
  EXPECT_EQ(page->Chart()->GetText(cp::kAnnotationText, 0), "Fuel Tuning Value 67.000 lb/hr @ 5000RPM,70kPa");
  MouseAt(page, QEvent::MouseButtonPress, p, Qt::LeftButton);
  MouseAt(page, QEvent::MouseButtonRelease, p, Qt::LeftButton);
  EXPECT_EQ(page->SelectedRow(), 5);
  EXPECT_EQ(page->SelectedColumn(), 9);
  MouseAt(page, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
  EXPECT_EQ(page->Chart()->GetDouble(cp::kAnnotationType, 0), 0.0);
  EXPECT_EQ(page->Chart()->GetText(cp::kAnnotationText, 0), "");
  doc.LearnedCellFlags()[31 * 7 + 3] = 1;
  Notify(kFuelRetrieve);
  MouseAt(page, QEvent::MouseMove, PointOf(page, 8, 11), Qt::NoButton);
  Screenshot(view, "fuel_graph_page.png");
}

TEST(TableGraphArrows, FollowTheRotation) {
  struct Case {
    int degrees;
    int key;
    int row, column;
  };
  namespace k = orv::chart::key;
  // The directions change by quarter turns, with the borders at 45, 135, 225 and 315 degrees still
  // in the lower quarter. Right raises the column at 225 but the row from 226 on. -90 acts as 270,
  // and a key that is not an arrow gives no step.
  const Case cases[] = {
      {176, k::kUp, 1, 0},    {176, k::kRight, 0, 1},  {176, k::kLeft, 0, -1},  {225, k::kDown, -1, 0},
      {226, k::kRight, 1, 0}, {260, k::kUp, 0, -1},    {315, k::kLeft, -1, 0},  {316, k::kRight, 0, -1},
      {0, k::kUp, -1, 0},     {45, k::kDown, 1, 0},    {46, k::kLeft, 1, 0},    {135, k::kUp, 0, 1},
      {136, k::kRight, 0, 1}, {-90, k::kRight, 1, 0}, {176, 65, 0, 0},
  };
  for (const Case& c : cases) {
    // Both start at 9, a value no case expects, so a result that was left unset shows up.
    int r = 9, col = 9;
    tablegraph::ArrowStepAtRotation(c.degrees, c.key, r, col);
    EXPECT_EQ(r, c.row) << c.degrees << " " << c.key;
    EXPECT_EQ(col, c.column) << c.degrees << " " << c.key;
  }
}

TEST_F(TableGraph, SparkArrowsFollowTheTurnedChart) {
  FillTables();
  CCfgSparkGraph* page = OpenSpark();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TitleText(), "Spark Timing");
  EXPECT_EQ(page->Chart()->GetText(cp::kAxisTitle), "Spark Timing");
  EXPECT_EQ(page->Chart()->GetInteger(3090), 0);
  EXPECT_EQ(std::uint32_t(page->Chart()->GetDouble(cp::kSubsetColors, 0)), CCfgSparkGraph::kSurfaceColour);
  EXPECT_EQ(page->ReadoutText(), "Spark Timing Value 10.0 @ 500RPM,20kPa");
  EXPECT_EQ(page->m_strHelpTopic, "tuning/spark/spark_graph.htm");
  Key(page, Qt::Key_Up);
  Key(page, Qt::Key_Right);
  EXPECT_EQ(page->SelectedRow(), 1);
  EXPECT_EQ(page->SelectedColumn(), 1);
  // The user drags the chart round past 226: Right is the next load.
  const QPoint from(300, 300);
  MouseAt(page, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // Built by hand because the move must carry the held left button. Dragging 170 pixels to the
  // left ends at 261 degrees, in the quarter where Right raises the row; the drag itself leaves
  // the selection at (1, 1).
  QMouseEvent drag(QEvent::MouseMove, QPointF(from - QPoint(170, 0)), QPointF(), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(page->Chart(), &drag);
  MouseAt(page, QEvent::MouseButtonRelease, from - QPoint(170, 0), Qt::LeftButton);
  EXPECT_EQ(page->Chart()->GetInteger(cp::kRotation), 261);
  Key(page, Qt::Key_Right);
  EXPECT_EQ(page->SelectedRow(), 2);
  EXPECT_EQ(page->SelectedColumn(), 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(TableGraph, SparkStepsAreClampedAndTheSelectionOutlivesReloads) {
  FillTables();
  struct Case {
    float value;
    Qt::Key key;
    float stored;
  };
  // The percentages are those of the fuel graph with other limits: 58 * 1.05 = 60.9 is held at 60,
  // and 0.8 * 0.99 = 0.792 goes back to 0.8.
  const Case cases[] = {{0.8f, Qt::Key_Down, 0.8f}, {58.0f, Qt::Key_Right, 60.0f}, {30.0f, Qt::Key_Up, 30.3f},
                        {20.0f, Qt::Key_Left, 19.0f}};
  CCfgSparkGraph* page = OpenSpark();
  for (const Case& c : cases) {
    doc.Image(IcfType::Spark).SetF32(Cell(6, 2), c.value);
    Notify(kSparkRetrieve);
    page->SelectPoint(6, 2);
    other.hints.clear();
    Key(page, c.key, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(At(IcfType::Spark, 6, 2), c.stored) << c.value;
    EXPECT_EQ(other.Count(CCfgSparkGraph::kPageId), 1);
  }
  EXPECT_EQ(page->ReadoutText(), "Spark Timing Value 19.0 @ 1500RPM,80kPa");
  SetOnline(true);
  Key(page, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Queued().back(), Send(IcfType::Spark, 0, 4096));

  // A retrieve redraws and keeps the selection.
  doc.Image(IcfType::Spark).SetF32(Cell(6, 2), 33.0f);
  EXPECT_EQ(page->OnConfigNotify(kFuelRetrieve), 0);
  Notify(kSparkRetrieve);
  EXPECT_EQ(page->SelectedRow(), 6);
  EXPECT_EQ(page->SelectedColumn(), 2);
  EXPECT_EQ(ChartValue(page, 6, 2), 33.0);

  // With pressures in psi the load reads in psi with a decimal.
  prefs.PressureIsPSI = true;
  // The read-out is made anew on a reload, which is when the changed preference shows.
  Notify(kSparkRetrieve);
  EXPECT_EQ(page->ReadoutText().toStdString(),
            orv::FormatC("Spark Timing Value 33.0 @ 1500RPM,%.1fPSIA", double(KpaToPsig(80.0f))));
}

TEST_F(TableGraph, ShrinkingTheSparkTableMovesTheSelectionInside) {
  FillTables(31);
  CCfgSparkGraph* page = OpenSpark();
  page->SelectPoint(30, 30);
  EXPECT_EQ(page->SelectedRow(), 30);
  // The flag alone shrinks the table to 16 x 16. The selection at (30, 30) then lies outside and
  // must come to (15, 15), or the next step would write to a cell beyond the table.
  doc.Image(IcfType::Spark).SetI32(basetable::kSizeFlag, 0);
  Notify(kSparkRetrieve);
  EXPECT_EQ(page->TableSize(), 16);
  EXPECT_EQ(page->SelectedRow(), 15);
  EXPECT_EQ(page->SelectedColumn(), 15);
  const float before = At(IcfType::Spark, 15, 15);
  Key(page, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(At(IcfType::Spark, 15, 15), before * 1.01f);
  Key(page, Qt::Key_Up);
  Key(page, Qt::Key_Right);
  EXPECT_EQ(page->SelectedRow(), 15);
  EXPECT_EQ(page->SelectedColumn(), 15);
  ShowView();
  Screenshot(view, "spark_graph_page.png");
}

}  // namespace

}  // namespace tablegraph_test_unit
