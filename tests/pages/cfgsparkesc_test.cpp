// The knock control page: the table over the System image's RPM and MAP
// scales (read, never written), its edits and undo, the two whole-degree
// fields, the axis pop-ups, the live point in psi, transfers and help.

#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"

#include <QMenu>
#include <cmath>

#include "pages/fuel_spark_idle_sensors/model/sparkicf.h"
#include "pages/system_io_core/systemicf.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "page_fixture.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

namespace cfgsparkesc_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgSparkESC;

// Tests a page whose 8 by 8 table is stored in the Spark image while its axis labels are read from
// the System image. The grid carries the labels itself: row 8 holds RPM, column 0 holds MAP, and
// image cell [k][c] appears at grid cell (7 - k, c + 1). MakeImages seeds both images and OpenPage
// runs it before opening, so a test that needs special stored values calls MakeImages, changes
// them and then opens the page directly. Results are checked as stored words, cell text, queued
// transfers and, for the lens and the trace, painted pixels.
class SparkEsc : public pagetest::PageTest {
 protected:
  orv::cfg::ImageRef Spark() { return doc.Image(IcfType::Spark); }
  // System scales: RPM breakpoint j = 500 (j + 1), MAP breakpoint j = 20 + 10 j;
  // the table cell [k][c] = 2 k + c; retard 4, restore 10.
  void MakeImages() {
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    // All 16 breakpoints are seeded although the table shows only the even ones, 0 to 14. A page
    // that took consecutive breakpoints would then show the wrong labels.
    for (int j = 0; j < 16; ++j) {
      sys.SetF32(system_icf::kRpmScale + 4 * j, 500.0f * (j + 1));
      sys.SetF32(system_icf::kMapScale + 4 * j, 20.0f + 10.0f * j);
    }
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 8; ++c) Spark().SetF32(spark_icf::EscCell(k, c), 2.0f * k + c);
    Spark().SetU32(spark_icf::kRetardPerRing, 4);
    Spark().SetU32(spark_icf::kRestoreRate, 10);
  }
  Page* OpenPage() {
    MakeImages();
    page = Open<Page>(Page::kPageId);
    return page;
  }
  CGridCtrlFixedAxis& Grid() { return *page->Grid(); }
  // Takes grid coordinates: (7, 1) is image cell [0][0], and row 8 or column 0 addresses an axis
  // label.
  void Type(int row, int col, const std::string& text) {
    Grid().ClearSelection();
    Grid().FinishCellEdit(row, col, text);
  }
  CNumericEdit* Edit(int id) { return orv::FindControl<CNumericEdit>(page, id); }

  Page* page = nullptr;
};

TEST_F(SparkEsc, TableStandsOnEverySecondSystemBreakpoint) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Spark ESC Parameters");
  ASSERT_EQ(Grid().GetRowTotal(), 9);
  EXPECT_EQ(Grid().GetCellText(8, 1), "500");
  // Column 2 stands on breakpoint 2, not 1: 500 * (2 + 1) = 1500.
  EXPECT_EQ(Grid().GetCellText(8, 2), "1500");
  EXPECT_EQ(Grid().GetCellText(8, 8), "7500");
  EXPECT_EQ(Grid().GetCellText(7, 0), "20");   // MAP breakpoint 0 at the bottom
  EXPECT_EQ(Grid().GetCellText(0, 0), "160");  // breakpoint 14 at the top
  EXPECT_EQ(Grid().GetCellText(0, 3), "16");   // [7][2]
  EXPECT_EQ(orv::FindControl<CGDIPLabel>(page, 1005)->GetText(), "MAP [kPA]");
  EXPECT_EQ(orv::FindControl<CGDIPLabel>(page, 1003)->GetText(), "RPM");
  EXPECT_EQ(Edit(2253)->DisplayText(), QString::fromUtf8("4\u00B0"));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SparkEsc, CellsClampToFiftyAndTheAxesRefuseTyping) {
  OpenPage();
  // Both images are recorded, since typing on an axis label could wrongly reach the System scales
  // as well as the table.
  const Bytes system = ImageBytes(IcfType::System);
  const Bytes before = ImageBytes(IcfType::Spark);
  Type(7, 1, "80");
  EXPECT_EQ(Spark().F32(spark_icf::EscCell(0, 0)), 50.0f);
  EXPECT_EQ(Grid().GetCellText(7, 1), "50");
  Type(7, 2, "-4");
  EXPECT_EQ(Spark().F32(spark_icf::EscCell(0, 1)), 0.0f);
  EXPECT_EQ(other.Count(1027), 2);
  page->UndoLast(900);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Spark), before);

  // The edits and undos above have marked the document, so the flag is cleared to let the check
  // below speak for the axis typing alone.
  doc.SetModifiedFlag(false);
  Type(3, 0, "999");  // MAP column
  Type(8, 4, "999");  // RPM row
  EXPECT_EQ(ImageBytes(IcfType::Spark), before);
  EXPECT_EQ(ImageBytes(IcfType::System), system);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Grid().GetCellText(3, 0), "100");  // breakpoint 8
}

TEST_F(SparkEsc, StoredValuesOutsideTheRangeShowClampedAndStayStored) {
  // Seeds by hand, because OpenPage would run MakeImages again and overwrite the two special
  // cells.
  MakeImages();
  Spark().SetF32(spark_icf::EscCell(7, 0), 75.0f);
  Spark().SetF32(spark_icf::EscCell(7, 1), NAN);
  page = Open<Page>(Page::kPageId);
  EXPECT_EQ(Grid().GetCellText(0, 1), "50");
  EXPECT_EQ(Grid().GetCellText(0, 2), "0");
  // The limit applies to the display only; loading must not write the shown 50 back over the
  // stored 75.
  EXPECT_EQ(Spark().F32(spark_icf::EscCell(7, 0)), 75.0f);
}

TEST_F(SparkEsc, ChangedSystemScaleShowsOnReloadWithTheTableUnmoved) {
  OpenPage();
  const Bytes before = ImageBytes(IcfType::Spark);
  // An offset of 8 * 3 bytes is breakpoint 6, which the table shows in its fourth value column,
  // grid column 4.
  doc.Image(IcfType::System).SetF32(system_icf::kRpmScale + 8 * 3, 4321.0f);
  Notify(cfgpage::kHintReloadPage);
  EXPECT_EQ(Grid().GetCellText(8, 4), "4321");
  // The value stays 2 * 6 + 3 = 15: a moved breakpoint relabels the column but does not
  // interpolate the cells again.
  EXPECT_EQ(Grid().GetCellText(1, 4), "15");  // [6][3] where it was
  EXPECT_EQ(ImageBytes(IcfType::Spark), before);
}

TEST_F(SparkEsc, AReloadUnderTheLogCursorLensRepaintsTheChangedCells) {
  OpenPage();
  ShowView();
  logOpen = true;
  // One log sample at 3000 rpm and 100 kPa puts the lens near the middle of the table, well away
  // from the top left cell changed below.
  log.SetChannel(2, {3000});
  log.SetChannel(29, {100});
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  ASSERT_TRUE(Grid().IsTracePointShown());
  // Grabbed with the lens already shown, so that the lens itself is not counted as a difference.
  const QImage before = Grid().grab().toImage();
  Spark().SetF32(spark_icf::EscCell(7, 0), 42.0f);
  Notify(0x30007);
  // The text is checked before the pixels, because a cell can hold the new value while the old
  // picture is still on screen.
  ASSERT_EQ(Grid().GetCellText(0, 1), "42");
  QRect cell;
  Grid().GetCellRectangle(0, 1, cell);
  EXPECT_TRUE(pagetest::ChangedPixels(before, Grid().grab().toImage()).intersects(cell));
}

TEST_F(SparkEsc, WholeDegreeFieldsRoundHalvesAwayFromZero) {
  OpenPage();
  SetOnline(true);
  Edit(2253)->SetValue(2.5, true);
  // 2.5 tells the rounding rules apart: rounding halves to even would store 2.
  EXPECT_EQ(Spark().U32(spark_icf::kRetardPerRing), 3u);
  Edit(2254)->SetValue(7.4, true);
  EXPECT_EQ(Spark().U32(spark_icf::kRestoreRate), 7u);
  // Each field sends the whole 296-byte block, so two edits queue two equal requests.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Spark, 4096, 296), Send(IcfType::Spark, 4096, 296)}));
  // A stored word outside 1..25 is shown as stored by a reload, unasked and unwritten.
  Spark().SetU32(spark_icf::kRetardPerRing, 0);
  Notify(0x30007);
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Edit(2253)->GetValue(), 0.0);
  EXPECT_EQ(Spark().U32(spark_icf::kRetardPerRing), 0u);
}

TEST_F(SparkEsc, PsiShowsGaugeHeadingsAndTheLensUsesConvertedMap) {
  // Set before opening, so that the first load already builds its labels and heading in psi.
  prefs.PressureIsPSI = true;
  OpenPage();
  ShowView();
  EXPECT_EQ(orv::FindControl<CGDIPLabel>(page, 1005)->GetText(), "MAP [PSIA]");
  EXPECT_EQ(Grid().GetCellText(0, 0), orv::FormatC("%.1f", static_cast<double>(KpaToPsig(160.0f))));
  EXPECT_EQ(Grid().GetCellText(7, 0), orv::FormatC("%.1f", static_cast<double>(KpaToPsig(20.0f))));
  const QImage plain = Grid().grab().toImage();
  LiveFrame({{2, 3000.0f}, {29, 100.0f}});
  ASSERT_TRUE(Grid().IsTracePointShown());
  // The lens position is worked out in label units. 100 kPa is about 0 psi, between the labels; an
  // unconverted 100 would lie far above the top label of about 8.7.
  const QPoint expected(static_cast<int>(Grid().AxisTextToX(3000.0f)),
                        static_cast<int>(Grid().LabelTextToY(KpaToPsig(100.0f))));
  EXPECT_TRUE(pagetest::ChangedPixels(plain, Grid().grab().toImage()).contains(expected));
}

TEST_F(SparkEsc, RightClickOnAnAxisOffersItsSystemScale) {
  OpenPage();
  QString text;
  int shown = 0;
  // Takes the place of the user's choice: it counts the menus, notes the text of the axis item and
  // returns 0 so that no command is chosen.
  Grid().SetPopupChooser([&](QMenu& menu, const QPoint&) {
    ++shown;
    text = CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text();
    return 0;
  });
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 8, 3});
  EXPECT_EQ(text, Page::kRpmSourceText);
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 2, 0});
  EXPECT_EQ(text, Page::kMapSourceText);
  // A click on a value cell must not reach the chooser, so the count stays at 2.
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 2, 2});
  EXPECT_EQ(shown, 2);
}

TEST_F(SparkEsc, TransfersTraceAndHelp) {
  OpenPage();
  page->TransferPage(0);
  page->TransferPage(1);
  // Argument 0 sends the block and argument 1 queues request 0x30007 for the same range, the value
  // that reloads the page in the tests above.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Spark, 4096, 296), {0x30007, 0, 4096, 296, &doc}}));
  ShowView();
  logOpen = true;
  prefs.ActivateOverlay = true;
  log.SetChannel(2, {1000, 3000, 5000});
  log.SetChannel(29, {40, 90, 140});
  Notify(cfgpage::kHintOverlay);
  // Counts pure green pixels against a low bound, as the exact number depends on how the line is
  // drawn. Once the log is closed, not one may remain.
  EXPECT_GT(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 20);
  logOpen = false;
  Notify(cfgpage::kHintOverlay);
  EXPECT_EQ(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 0);
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/spark/spark_ESC.htm";
  EXPECT_EQ(page->DefinitionsTopicFor(1005), base + "#MaxTimingRetard");
  EXPECT_EQ(page->DefinitionsTopicFor(2258), base + "#ESCTimingRestoreRate");
  EXPECT_EQ(page->DefinitionsTopicFor(2257), base + "#ESC");
  EXPECT_EQ(page->m_strHelpTopic, "tuning/spark/spark_ESC.htm");
}

}  // namespace

}  // namespace cfgsparkesc_test_unit
