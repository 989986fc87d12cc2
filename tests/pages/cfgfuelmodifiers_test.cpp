// The fuel modifiers page in its three views: the coolant tables with
// their MAP breakpoints (also in psi), the air temperature curve and row,
// the fuel control fields, the two undo stacks, view switches, the live
// and logged marks, transfers by view, the CTS axis pop-up and help.

#include "pages/fuel_spark_idle_sensors/cfgfuelmodifiers.h"

#include <QMenu>
#include <cmath>

#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "pages/system_io_core/systemicf.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "page_fixture.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

namespace cfgfuelmodifiers_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgFuelModifiers;

// Holds the images and the helpers for the page's three views. Grid ids as the tests use them: 901
// is the A/F offset, 903 the enrichment, 904 the MAP column. Undo stack 0 serves the enrichment
// and air values, stack 1 the offsets.
class FuelModifiers : public pagetest::PageTest {
 protected:
  orv::cfg::ImageRef Fuel() { return doc.Image(IcfType::Fuel); }
  // MAP sensor 10..250 kPa; MAP breakpoints 30, 50, ..., 170; CTS
  // breakpoints -40 + 20 j, MAT -20 + 15 j; enrichment [k][c] = 100 + k + c,
  // A/F offset [k][c] = 0.1 c, air enrichment 50 + j; decel on, 2.5 s,
  // 300 rpm; blanking 12 and 5.
  void MakeImages() {
    // The sensor range has to be in place before MAP breakpoints are edited, since its upper end
    // limits what may be typed.
    orv::cfg::ImageRef sensor = doc.Image(IcfType::Sensor);
    sensor.SetF32(sensor_icf::kMapFirst, 10.0f);
    sensor.SetF32(sensor_icf::kMapLast, 250.0f);
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    for (int j = 0; j < 16; ++j) {
      // Breakpoint 2 is -40 + 40 = 0, the value the tests look for in the CTS axis row.
      sys.SetF32(system_icf::kCtsScale + 4 * j, -40.0f + 20.0f * j);
      sys.SetF32(system_icf::kMatScale + 4 * j, -20.0f + 15.0f * j);
      Fuel().SetF32(fuel_icf::kAirEnrichment + 4 * j, 50.0f + j);
    }
    for (int k = 0; k < 8; ++k) {
      Fuel().SetF32(fuel_icf::kMapPoints + 4 * k, 30.0f + 20.0f * k);
      for (int c = 0; c < 16; ++c) {
        Fuel().SetF32(fuel_icf::EnrichCell(k, c), 100.0f + k + c);
        Fuel().SetF32(fuel_icf::OffsetCell(k, c), 0.1f * c);
      }
    }
    Fuel().SetI32(fuel_icf::kDecelEnable, 1);
    Fuel().SetF32(fuel_icf::kDecelWait, 2.5f);
    Fuel().SetF32(fuel_icf::kRpmAdded, 300.0f);
    Fuel().SetF32(fuel_icf::kTpsBlanking, 12.0f);
    Fuel().SetF32(fuel_icf::kMapBlanking, 5.0f);
  }
  // Pass false when the test has written its own values into the images, because MakeImages would
  // overwrite them.
  Page* OpenPage(bool make = true) {
    if (make) MakeImages();
    page = Open<Page>(Page::kPageId);
    return page;
  }
  // The view ids serve as command ids, so a switch takes the page's normal command path.
  void Switch(int viewId) { page->SendCommand(viewId); }
  CGridCtrlFixedAxis& Enrich() { return *page->EnrichGrid(); }
  CGridCtrlFixedAxis& Offset() { return *page->OffsetGrid(); }
  CGridCtrl3D& Map() { return *page->MapGrid(); }
  CGridCtrl3D& AirRow() { return *page->AirRowGrid(); }
  void Type(CGridCtrl& grid, int row, int col, const std::string& text) {
    grid.ClearSelection();
    grid.FinishCellEdit(row, col, text);
  }
  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(page, id);
  }
  // Reads the image and not the grid, which gives the breakpoints in kPa at full precision
  // whatever unit is shown.
  std::vector<float> MapPoints() {
    std::vector<float> v;
    for (int k = 0; k < 8; ++k) v.push_back(Fuel().F32(fuel_icf::kMapPoints + 4 * k));
    return v;
  }

  Page* page = nullptr;
};

// ---- coolant view ----

TEST_F(FuelModifiers, OpensOnTheCoolantViewWithItsTablesAndLabels) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Fuel Modifiers");
  EXPECT_EQ(page->CurrentView(), Page::kCoolantView);
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Coolant Temperature Enrichment %");
  EXPECT_EQ(Control<CGDIPGlowLabel>(1002)->GetText(), "A/F Ratio Offset");
  EXPECT_EQ(Control<CGDIPLabel>(1010)->GetText(), "MAP (kPa)");
  EXPECT_EQ(Control<CGDIPLabel>(1013)->GetText(), QString::fromUtf8("Coolant Temperature (\u00B0F)"));
  // Eight MAP rows and the CTS row. The enrichment grid has no label column, hence 16 columns; the
  // offset grid carries its own MAP labels in column 0, hence 17.
  EXPECT_EQ(Enrich().GetRowTotal(), 9);
  EXPECT_EQ(Enrich().GetColumnTotal(), 16);
  EXPECT_EQ(Offset().GetColumnTotal(), 17);
  EXPECT_EQ(Map().GetRowTotal(), 8);
  // Grid row r holds breakpoint 7 - r, so the top left cell is 100 + 7 + 0 = 107.
  EXPECT_EQ(Enrich().GetCellText(0, 0), "107");  // MAP breakpoint 7 at the top
  EXPECT_EQ(Enrich().GetCellText(8, 2), "0");    // CTS axis row
  // The same CTS breakpoint as in the enrichment grid, one column further right because of the
  // label column.
  EXPECT_EQ(Offset().GetCellText(8, 3), "0");
  EXPECT_EQ(Offset().GetCellText(0, 0), "170");
  // Column 16 is CTS index 15: 0.1 * 15 = 1.5.
  EXPECT_EQ(Offset().GetCellText(7, 16), "1.5");
  EXPECT_EQ(Map().GetCellText(7, 0), "30");
  EXPECT_TRUE(page->Graph()->isHidden());
  EXPECT_GT(Map().geometry().right(), 0);
  // The MAP column supplies the row labels of the enrichment grid, so the two must touch. In Qt
  // right() is the last pixel column inside the rectangle, hence the + 1.
  EXPECT_EQ(Enrich().geometry().left(), Map().geometry().right() + 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(FuelModifiers, EnrichmentAndOffsetCellsClampAndAxisCellsRefuse) {
  OpenPage();
  // Enrichment is held to 70..200: 250 is stored as 200 and 10 as 70. The offset's upper limit is
  // 5, so 7 is stored as 5.
  Type(Enrich(), 7, 0, "250");
  EXPECT_EQ(Fuel().F32(fuel_icf::EnrichCell(0, 0)), 200.0f);
  EXPECT_EQ(Enrich().GetCellText(7, 0), "200");
  Type(Enrich(), 7, 1, "10");
  EXPECT_EQ(Fuel().F32(fuel_icf::EnrichCell(0, 1)), 70.0f);
  Type(Offset(), 0, 1, "7");
  EXPECT_EQ(Fuel().F32(fuel_icf::OffsetCell(7, 0)), 5.0f);
  EXPECT_EQ(Offset().GetCellText(0, 1), "5.0");

  const Bytes before = ImageBytes(IcfType::Fuel);
  // The accepted edits above have set the flag, so it is reset here to show that the refused ones
  // leave it alone.
  doc.SetModifiedFlag(false);
  Type(Offset(), 3, 0, "99");  // MAP label
  Type(Offset(), 8, 5, "99");  // CTS row
  Type(Enrich(), 8, 5, "99");
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(FuelModifiers, ClearWritesSeventyIntoTheEnrichmentAsOneStep) {
  OpenPage();
  const Bytes before = ImageBytes(IcfType::Fuel);
  // Rows 0 to 7 are the values; row 8, the CTS axis, stays out of the selection.
  Enrich().SetSelectionRange(0, 0, 7, 15);
  Enrich().OnTablePopupCommand(ID_TABLE_CLEAR);
  // Clearing writes the lower limit 70 and not 0, which would be outside the range the cells
  // accept.
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 16; ++c) ASSERT_EQ(Fuel().F32(fuel_icf::EnrichCell(k, c)), 70.0f);
  // All 128 cells form one undo step and cause one 1021 hint, so a single undo below brings back
  // every byte.
  EXPECT_EQ(page->UndoCount(0), 1u);
  EXPECT_EQ(other.Count(1021), 1);
  Enrich().UndoCommand();
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  // Grid 901 clears to 0.
  Offset().OnTablePopupCommand(ID_TABLE_CLEAR);
  EXPECT_EQ(Fuel().F32(fuel_icf::OffsetCell(3, 9)), 0.0f);
  // The offsets have a stack of their own, so this step is counted there and not on stack 0.
  EXPECT_EQ(page->UndoCount(1), 1u);
}

TEST_F(FuelModifiers, MapBreakpointAboveTheSensorIsPulledDownAndLaterOnesRespaced) {
  OpenPage();
  Type(Map(), 7 - 5, 0, "400");  // breakpoint 5 (130 kPa)
  const std::vector<float> map = MapPoints();
  // 400 is above the sensor's 250 kPa and is held there. Points 6 and 7 stood at 150 and 170,
  // below the new value, and are moved up; with no room left they end at 250 as well.
  EXPECT_EQ(map[5], 250.0f);
  EXPECT_EQ(map[7], 250.0f);
  // Equal neighbours are allowed, a falling pair is not.
  for (int k = 0; k < 7; ++k) EXPECT_LE(map[k], map[k + 1]) << k;
  // Points before the edited one stay where they were: 30 + 20 * 4 = 110.
  EXPECT_EQ(map[4], 110.0f);
  for (int r = 0; r < 8; ++r) {
    const std::string shown = orv::FormatC("%.0f", static_cast<double>(map[7 - r]));
    EXPECT_EQ(Map().GetCellText(r, 0), shown) << r;
    // The offset grid repeats the breakpoints in its label column, so an edit in the MAP column
    // must refresh both grids.
    EXPECT_EQ(Offset().GetCellText(r, 0), shown) << r;
  }
  EXPECT_TRUE(doc.IsModified());
  // Undo of the MAP column brings the breakpoints back.
  page->UndoLast(904);
  EXPECT_EQ(MapPoints()[5], 130.0f);
}

TEST_F(FuelModifiers, PsiShowsGaugeBreakpointsAndStoresOnlyMovedPointsInKpa) {
  // Set before the page opens, so that its labels and breakpoints come up in psi from the start.
  prefs.PressureIsPSI = true;
  MakeImages();
  Fuel().SetU32(fuel_icf::kMapPoints + 4 * 2, 0x428C0001u);  // 70 kPa and a bit: a psi round trip would not keep it
  OpenPage(false);
  EXPECT_EQ(Control<CGDIPLabel>(1010)->GetText(), "MAP (PSIA)");
  // Gauge pressure counts from 100 kPa: (30 - 100) * 0.14503774 = -10.2 at the bottom, and 170 kPa
  // gives 10.2 at the top.
  EXPECT_EQ(Map().GetCellText(7, 0), orv::FormatC("%.1f", (30.0 - 100.0) * 0.14503774));
  EXPECT_EQ(Offset().GetCellText(0, 0), orv::FormatC("%.1f", (170.0 - 100.0) * 0.14503774));
  // Breakpoint 3 (90 kPa) typed as 0.5 psig, still below breakpoint 4
  // (110 kPa): only its own bytes change, stored in kPa.
  const Bytes before = ImageBytes(IcfType::Fuel);
  Type(Map(), 7 - 3, 0, "0.5");
  // 0.5 / 0.14503774 + 100 is about 103.4 kPa, which lies between points 2 and 4, so no neighbour
  // has to move.
  EXPECT_NEAR(Fuel().F32(fuel_icf::kMapPoints + 12), PsigToKpa(0.5f), 1e-3);
  const Bytes after = ImageBytes(IcfType::Fuel);
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Breakpoint 3 takes bytes 12 to 15 of the MAP points; a change anywhere else in the image
    // fails the test.
    if (i < fuel_icf::kMapPoints + 12 || i >= fuel_icf::kMapPoints + 16) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(Map().GetCellText(4, 0), "0.5");
  EXPECT_EQ(Offset().GetCellText(4, 0), "0.5");
  // Typed past breakpoint 4: that one is respaced and written in kPa too;
  // breakpoint 2 keeps its odd bytes.
  Type(Map(), 7 - 3, 0, "2.5");
  // 2.5 psig is about 117.2 kPa, above point 4 at 110. Point 4 has to rise past it, while point 5
  // at 130 still fits and keeps its exact value.
  EXPECT_NEAR(Fuel().F32(fuel_icf::kMapPoints + 12), PsigToKpa(2.5f), 1e-3);
  EXPECT_GT(Fuel().F32(fuel_icf::kMapPoints + 16), PsigToKpa(2.5f));
  EXPECT_EQ(Fuel().F32(fuel_icf::kMapPoints + 20), 130.0f);
  EXPECT_EQ(Fuel().U32(fuel_icf::kMapPoints + 8), 0x428C0001u);
}

TEST_F(FuelModifiers, UndoOfTheOffsetGridRestoresOnlyTheOffsets) {
  OpenPage();
  // Both edits go to cell [7][0], each in its own table, so an undo that took the wrong stack
  // would show up at once.
  Type(Enrich(), 0, 0, "150");
  Type(Offset(), 0, 1, "3.5");
  EXPECT_EQ(page->UndoCount(0), 1u);
  EXPECT_EQ(page->UndoCount(1), 1u);
  EXPECT_TRUE(Offset().UpdateUndoCommand());
  Offset().UndoCommand();
  EXPECT_FLOAT_EQ(Fuel().F32(fuel_icf::OffsetCell(7, 0)), 0.0f);
  EXPECT_EQ(Fuel().F32(fuel_icf::EnrichCell(7, 0)), 150.0f);
  EXPECT_FALSE(Offset().UpdateUndoCommand());
  EXPECT_TRUE(Enrich().UpdateUndoCommand());
  // A switch of view empties both stacks.
  Type(Offset(), 0, 1, "3.5");
  Switch(Page::kAirView);
  Switch(Page::kCoolantView);
  EXPECT_EQ(page->CanUndo(903), 0);
  EXPECT_EQ(page->CanUndo(901), 0);
  const Bytes before = ImageBytes(IcfType::Fuel);
  // Undo on an empty stack must do nothing; the edits made before the switch stay in the image.
  page->UndoLast(903);
  page->UndoLast(901);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
}

// ---- air temperature view ----

TEST_F(FuelModifiers, AirViewShowsTheCurveAndRowAndEditsFromEitherSide) {
  OpenPage();
  Switch(Page::kAirView);
  // The graph and the row are two editors of the same 16 values, so an edit in one has to appear
  // in the other.
  CGDIPGraph& graph = *page->Graph();
  EXPECT_FALSE(graph.isHidden());
  EXPECT_TRUE(Enrich().isHidden());
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Air Temperature Enrichment %");
  EXPECT_EQ(graph.XName, "Manifold Air Temperature");
  EXPECT_EQ(graph.YName, "Enrichment");
  EXPECT_EQ(graph.YMax, 300.0);
  // Point 3 has X = -20 + 15 * 3 = 25 from the MAT scale and Y = 50 + 3 = 53.
  EXPECT_FLOAT_EQ(graph.Points[3].X, 25.0f);
  EXPECT_FLOAT_EQ(graph.Points[3].Y, 53.0f);
  EXPECT_EQ(AirRow().GetCellText(0, 3), "53.0");

  SetOnline(true);
  Type(AirRow(), 0, 4, "400");
  // 400 is held at 300, which is also the top of the graph. The value sits 4 * 4 = 16 bytes into
  // the curve.
  EXPECT_EQ(Fuel().F32(fuel_icf::kAirEnrichment + 16), 300.0f);
  EXPECT_FLOAT_EQ(graph.Points[4].Y, 300.0f);
  // The whole curve is sent for one edit: 16 floats, 64 bytes.
  EXPECT_EQ(Queued().back(), Send(IcfType::Fuel, 9892, 64));

  graph.SelectPoint(6, true);
  graph.ApplyOperation("=150");
  EXPECT_EQ(Fuel().F32(fuel_icf::kAirEnrichment + 24), 150.0f);
  EXPECT_EQ(AirRow().GetCellText(0, 6), "150.0");
  // The row edit and the graph edit share stack 0. The one undo that follows takes back only the
  // later one, putting point 6 back to 50 + 6 = 56.
  EXPECT_EQ(page->UndoCount(0), 2u);
  graph.UndoCommand();
  EXPECT_EQ(Fuel().F32(fuel_icf::kAirEnrichment + 24), 56.0f);
  EXPECT_FLOAT_EQ(graph.Points[6].Y, 56.0f);
  EXPECT_EQ(AirRow().GetCellText(0, 6), "56.0");
}

TEST_F(FuelModifiers, LiveFrameMovesTheLensAndTheMatMarkerByView) {
  OpenPage();
  ShowView();
  // Channel 32 is the coolant temperature, 29 the MAP and 31 the air temperature. All three
  // arrive, yet in the coolant view the graph must not show its marker.
  LiveFrame({{32, 60.0f}, {29, 100.0f}, {31, 70.0f}});
  EXPECT_TRUE(Enrich().IsTracePointShown());
  EXPECT_TRUE(Offset().IsTracePointShown());
  EXPECT_FALSE(page->Graph()->LiveShown);
  Switch(Page::kAirView);
  LiveFrame({{31, 70.0f}});
  EXPECT_TRUE(page->Graph()->LiveShown);
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 70.0f);
  EXPECT_TRUE(AirRow().IsTracePointShown());

  // A log cursor while online leaves the marks as they are.
  logOpen = true;
  // One sample per channel, with 10 chosen to differ from the live 70, so that LiveValue tells
  // which source was used.
  log.SetChannel(31, {10.0f});
  log.SetChannel(32, {10.0f});
  log.SetChannel(29, {40.0f});
  log.cursor = 0;
  SetOnline(true);
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 70.0f);
  // The same hint is sent again with only the online state changed; now the logged value replaces
  // the live one.
  SetOnline(false);
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 10.0f);
  // The offline hint removes the marks of the coolant grids too, although the air view is the one
  // on show.
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(page->Graph()->LiveShown);
  EXPECT_FALSE(AirRow().IsTracePointShown());
  EXPECT_FALSE(Enrich().IsTracePointShown());
}

// ---- fuel control view ----

TEST_F(FuelModifiers, ZeroBlankingBecomesFifteenAndSevenAsAChangeSentOnline) {
  MakeImages();
  // Written after MakeImages and before the opening, with OpenPage(false) so that the zeros
  // survive.
  Fuel().SetF32(fuel_icf::kTpsBlanking, 0.0f);
  Fuel().SetF32(fuel_icf::kMapBlanking, 0.0f);
  OpenPage(false);
  // Opening shows the coolant view, which leaves the zeros alone; only the switch to the control
  // view replaces them.
  EXPECT_FALSE(doc.IsModified());
  SetOnline(true);
  Switch(Page::kControlView);
  EXPECT_EQ(Fuel().F32(fuel_icf::kTpsBlanking), 15.0f);
  EXPECT_EQ(Fuel().F32(fuel_icf::kMapBlanking), 7.0f);
  EXPECT_EQ(Control<CNumericEdit>(4500)->DisplayText(), "15.0");
  EXPECT_EQ(Control<CNumericEdit>(4501)->DisplayText(), "7.0");
  EXPECT_TRUE(doc.IsModified());
  // Both replacements go out in one request for the 44-byte control block.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 9956, 44)}));
  EXPECT_TRUE(Control<CGDIPGlowLabel>(1001)->isHidden());
  // Blanking already set: a reload changes nothing.
  doc.SetModifiedFlag(false);
  Notify(0x30004);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(FuelModifiers, DecelEnableGreysItsFieldsAndEditsStoreTheirValues) {
  OpenPage();
  Switch(Page::kControlView);
  auto* enable = Control<CGDIPCheckbox>(2818);
  EXPECT_EQ(enable->GetCheck(), 1);
  EXPECT_TRUE(Control<CNumericEdit>(2819)->isEnabled());
  EXPECT_EQ(Control<CNumericEdit>(2819)->DisplayText(), "2.5 sec");
  EXPECT_EQ(Control<CNumericEdit>(2820)->DisplayText(), "300 RPM");
  enable->click();
  EXPECT_EQ(Fuel().I32(fuel_icf::kDecelEnable), 0);
  // The labels only change their look, while the two edit fields are really disabled.
  EXPECT_FALSE(Control<CGDIPGlowLabel>(2821)->m_bEnabledLook);
  EXPECT_FALSE(Control<CGDIPGlowLabel>(2822)->m_bEnabledLook);
  EXPECT_FALSE(Control<CNumericEdit>(2819)->isEnabled());
  EXPECT_FALSE(Control<CNumericEdit>(2820)->isEnabled());
  // One click gives one 1021 hint.
  EXPECT_EQ(other.Count(1021), 1);
  enable->click();
  EXPECT_EQ(Fuel().I32(fuel_icf::kDecelEnable), 1);
  EXPECT_TRUE(Control<CNumericEdit>(2820)->isEnabled());

  struct Case {
    int id;
    double value;
    std::size_t offset;
  } cases[] = {{2819, 4.2, fuel_icf::kDecelWait},
               {2820, 650, fuel_icf::kRpmAdded},
               {4500, 20.5, fuel_icf::kTpsBlanking},
               {4501, 3.3, fuel_icf::kMapBlanking}};
  for (const Case& c : cases) {
    Control<CNumericEdit>(c.id)->SetValue(c.value, true);
    // The field works in double and the image in 32-bit floats, so the expected value is narrowed
    // first: 4.2 has no exact form in either.
    EXPECT_FLOAT_EQ(Fuel().F32(c.offset), static_cast<float>(c.value)) << c.id;
  }
  // A word other than 1 reads as off.
  Fuel().SetI32(fuel_icf::kDecelEnable, 7);
  Notify(cfgpage::kHintReloadPage);
  EXPECT_EQ(enable->GetCheck(), 0);
}

// ---- transfers, pop-up, help, hostile data ----

TEST_F(FuelModifiers, TransferSendsTheCurrentViewsBlock) {
  OpenPage();
  // 1056 bytes is the size of 8 breakpoints and two 8 x 16 float tables: 32 + 512 + 512.
  for (auto [viewId, offset, length] :
       {std::tuple{Page::kCoolantView, 8324u, 1056u}, std::tuple{Page::kAirView, 9892u, 64u},
        std::tuple{Page::kControlView, 9956u, 44u}}) {
    Switch(viewId);
    // Emptied after the switch, so that anything the switch itself queued is not counted.
    link.queued.clear();
    // Argument 0 sends the block to the ECU and 1 asks for it; both must cover the same offset and
    // length.
    page->TransferPage(0);
    page->TransferPage(1);
    EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, offset, length), {0x30004, 0, offset, length, &doc}}))
        << viewId;
  }
}

TEST_F(FuelModifiers, CtsRowRightClickOffersTheSensorScaleAndHelpFollowsTheView) {
  OpenPage();
  QString text;
  int shown = 0;
  auto chooser = [&](QMenu& menu, const QPoint&) {
    // Counting the calls shows that the third click below, on a MAP label of the offset grid,
    // opens no pop-up: the count stays at 2.
    ++shown;
    text = CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text();
    return 0;
  };
  Enrich().SetPopupChooser(chooser);
  Offset().SetPopupChooser(chooser);
  // Row 8 is the CTS axis in both grids, so both offer the jump to the CTS scale.
  page->OnGridNotify({&Enrich(), 903, NM_RCLICK, 8, 4});
  EXPECT_EQ(text, Page::kCtsSourceText);
  page->OnGridNotify({&Offset(), 901, NM_RCLICK, 8, 4});
  page->OnGridNotify({&Offset(), 901, NM_RCLICK, 3, 0});
  EXPECT_EQ(shown, 2);

  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_mod.htm";
  // Control 1001 is the title of two views, so its help topic depends on the view: the coolant
  // anchor here, the air anchor after the switch.
  EXPECT_EQ(page->DefinitionsTopicFor(1001), base + "#CoolantTempEnrichment");
  EXPECT_EQ(page->DefinitionsTopicFor(904), base + "#CoolantTempEnrichment");
  EXPECT_EQ(page->DefinitionsTopicFor(1013), base + "#AFRRatioOffset");
  Switch(Page::kAirView);
  EXPECT_EQ(page->DefinitionsTopicFor(1001), base + "#AirTempEnrichment");
  EXPECT_EQ(page->DefinitionsTopicFor(907), base + "#AirTempEnrichmentGraph");
  // Some ids have a fixed topic: 4502 belongs to the control fields and resolves even while the
  // air view is on show.
  EXPECT_EQ(page->DefinitionsTopicFor(4502), base + "#MAPBlanking");
  // An id with no topic of its own falls back to the help page without an anchor.
  EXPECT_EQ(page->DefinitionsTopicFor(3500), base);
  EXPECT_EQ(page->m_strHelpTopic, "tuning/fuel/fuel_mod.htm");
}

TEST_F(FuelModifiers, EveryViewOnImagesOfNonNumbersStoresOnlyFiniteValues) {
  prompts.AnswerAnyWith(orv::IDNO);
  // A float made of 0xFF bytes is not a number. One made of 0x7F bytes is finite but about 3.4e38,
  // so doubling it overflows.
  for (std::uint8_t fill : {std::uint8_t(0xFF), std::uint8_t(0x7F)}) {
    for (IcfType t : {IcfType::Fuel, IcfType::System, IcfType::Sensor}) {
      orv::cfg::ImageRef image = doc.Image(t);
      std::fill(image.data(), image.data() + image.size(), fill);
    }
    // The first pass runs in psi and the second in kPa, so both paths meet bad values.
    prefs.PressureIsPSI = fill == 0xFF;
    prefs.ActivateOverlay = true;
    logOpen = true;
    log.SetChannel(29, {NAN, 1e30f, 50});
    log.SetChannel(31, {NAN, 1e30f, 50});
    log.SetChannel(32, {NAN, 1e30f, 50});
    // The cursor stands on the 1e30 sample, far outside any axis.
    log.cursor = 1;
    OpenPage(false);
    // Taken after the opening, as the image starts out full of bad values; only what the edits
    // change is judged.
    const Bytes before = ImageBytes(IcfType::Fuel);
    // Row 3 is breakpoint 4. The points around it are bad values too, so respacing has nothing
    // sound to work from.
    Type(Map(), 3, 0, "120");
    Type(Enrich(), 3, 3, "120");
    Offset().OnTablePopupCommand(ID_TABLE_CLEAR);
    LiveFrame({{32, 60.0f}, {29, 100.0f}, {31, 70.0f}});
    Switch(Page::kAirView);
    Type(AirRow(), 0, 2, "20");
    page->Graph()->SelectPoint(1, true);
    page->Graph()->ApplyOperation("*2");
    page->Graph()->UndoCommand();
    Notify(cfgpage::kHintLogCursor);
    Switch(Page::kControlView);
    Control<CGDIPCheckbox>(2818)->click();
    Notify(cfgpage::kHintOverlay);
    const Bytes after = ImageBytes(IcfType::Fuel);
    for (std::size_t at = 0; at + 4 <= after.size(); at += 4) {
      // Compares bytes, because a value that is not a number is unequal even to itself and would
      // look changed.
      if (std::memcmp(&after[at], &before[at], 4) == 0) continue;
      float v;
      // Copied out of the byte buffer, which avoids reading a float through a pointer to bytes.
      std::memcpy(&v, &after[at], 4);
      ASSERT_TRUE(std::isfinite(v)) << "fill " << int(fill) << " +" << at;
    }
  }
}

}  // namespace

}  // namespace cfgfuelmodifiers_test_unit
