// The Alpha-N page: axes derived from the activation values and written
// into the image (and when that counts as a change), the table's edits,
// undo, the live point on RPM and TPS, transfers and help.

#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"

#include <cmath>

#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "page_fixture.h"
#include "platform/qt/controlid.h"

namespace cfgfuelalpha_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgFuelAlpha;

// The page derives its axes as it opens, so a test fills the block with MakeBlock before OpenPage.
// Grid row 0 shows image row 5, column 0 holds the TPS labels and row 6 the rpm axis, which puts
// table cell [t][n] at grid (5 - t, n + 1).
class FuelAlpha : public pagetest::PageTest {
 protected:
  orv::cfg::ImageRef Fuel() { return doc.Image(IcfType::Fuel); }
  // Activation values and a table of cell [t][n] = 10 t + n; the axes as
  // the page would derive them unless `staleAxes`.
  void MakeBlock(float rpm, float tps, bool staleAxes = false) {
    Fuel().SetF32(fuel_icf::kRpmActivation, rpm);
    Fuel().SetF32(fuel_icf::kTpsActivation, tps);
    for (int t = 0; t < 6; ++t)
      for (int n = 0; n < 6; ++n) Fuel().SetF32(fuel_icf::AlphaCell(t, n), 10.0f * t + n);
    for (int k = 0; k < 6; ++k) {
      // The rpm axis starts one step above zero and the TPS axis at zero: 3000 rpm gives 500,
      // 1000, ... 3000, while 10 % gives 0, 2, ... 10. The stale constants match neither rule, so
      // opening the page has to replace them.
      Fuel().SetF32(fuel_icf::kAlphaRpmAxis + 4 * k, staleAxes ? 111.0f : (k + 1) * rpm / 6);
      Fuel().SetF32(fuel_icf::kAlphaTpsAxis + 4 * k, staleAxes ? 1.0f : k * tps / 5);
    }
  }
  Page* OpenPage() {
    page = Open<Page>(Page::kPageId);
    return page;
  }
  std::vector<float> Axis(std::size_t offset) {
    std::vector<float> v;
    for (int k = 0; k < 6; ++k) v.push_back(Fuel().F32(offset + 4 * k));
    return v;
  }
  CGridCtrlFixedAxis& Grid() { return *page->Grid(); }
  void Type(int row, int col, const std::string& text) {
    Grid().ClearSelection();
    Grid().FinishCellEdit(row, col, text);
  }
  CNumericEdit* Edit(int id) { return orv::FindControl<CNumericEdit>(page, id); }

  Page* page = nullptr;
};

TEST_F(FuelAlpha, ActivationValuesGiveBothAxesInTheImageAndTheGrid) {
  MakeBlock(3000.0f, 10.0f, true);
  SetOnline(true);
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Alpha-N Idle Fuel");
  EXPECT_EQ(Axis(fuel_icf::kAlphaRpmAxis), (std::vector<float>{500, 1000, 1500, 2000, 2500, 3000}));
  EXPECT_EQ(Axis(fuel_icf::kAlphaTpsAxis), (std::vector<float>{0, 2, 4, 6, 8, 10}));
  ASSERT_EQ(Grid().GetRowTotal(), 7);
  ASSERT_EQ(Grid().GetColumnTotal(), 7);
  EXPECT_EQ(Grid().GetCellText(0, 0), "10.0");  // highest TPS at the top
  EXPECT_EQ(Grid().GetCellText(5, 0), "0.0");
  EXPECT_EQ(Grid().GetCellText(6, 1), "500");
  EXPECT_EQ(Grid().GetCellText(6, 6), "3000");
  EXPECT_EQ(Grid().GetCellText(0, 3), "52.0");  // table [5][2]
  EXPECT_EQ(Edit(2260)->DisplayText(), "3000 RPM");
  EXPECT_EQ(Edit(2261)->DisplayText(), "10.0 %");
  EXPECT_EQ(orv::FindControl<CGDIPGlowLabel>(page, 2263)->GetText(), "Max Alpha-N TPS");
  EXPECT_EQ(orv::FindControl<CGDIPGlowLabel>(page, 2452)->GetText(),
            "These values also determine Alpha-N map axis ranges");
  EXPECT_EQ(orv::FindControl<CGDIPLabel>(page, 1005)->GetText(), "TPS");
  // Rewriting stale axes is a change of the folder, sent while online.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 11280, 232)}));
}

TEST_F(FuelAlpha, AxesThatAgreeAreNotRewrittenAndTheFolderStaysUnmodified) {
  MakeBlock(3000.0f, 10.0f);
  SetOnline(true);
  // Both a reload and a fuel retrieve run after this copy, so deriving the axes again must give
  // the same bytes each time. The flag and the queue also show that no rewrite with equal values
  // was committed.
  const Bytes before = ImageBytes(IcfType::Fuel);
  OpenPage();
  Notify(cfgpage::kHintReloadPage);
  Notify(0x30004);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(FuelAlpha, ActivationEditsRoundRpmAndRederiveTheAxes) {
  MakeBlock(3000.0f, 10.0f);
  OpenPage();
  SetOnline(true);
  // 2499.5 is stored as 2500. Byte 20 of the axis is its sixth float, 6 * 2500 / 6, so the last
  // point equals the activation value. The TPS value below keeps its fraction: 55.5 stays 55.5.
  Edit(2260)->SetValue(2499.5, true);
  EXPECT_EQ(Fuel().F32(fuel_icf::kRpmActivation), 2500.0f);
  EXPECT_FLOAT_EQ(Fuel().F32(fuel_icf::kAlphaRpmAxis + 20), 2500.0f);
  EXPECT_EQ(Grid().GetCellText(6, 6), "2500");
  Edit(2261)->SetValue(55.5, true);
  EXPECT_FLOAT_EQ(Fuel().F32(fuel_icf::kTpsActivation), 55.5f);
  EXPECT_FLOAT_EQ(Fuel().F32(fuel_icf::kAlphaTpsAxis + 20), 55.5f);
  EXPECT_EQ(Grid().GetCellText(0, 0), "55.5");
  EXPECT_EQ(other.Count(1019), 2);
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 11280, 232), Send(IcfType::Fuel, 11280, 232)}));
}

TEST_F(FuelAlpha, CellEditsAreClampedAndTheAxisRowAndLabelsRefuseTyping) {
  MakeBlock(3000.0f, 10.0f);
  OpenPage();
  const Bytes before = ImageBytes(IcfType::Fuel);
  struct Case {
    const char* text;
    float stored;
    const char* shown;
  } cases[] = {{"1200", 999.0f, "999.0"}, {"-3", 0.0f, "0.0"}, {"abc", 0.0f, "0.0"}, {"12.34", 12.34f, "12.3"}};
  for (const Case& c : cases) {
    // The 1 goes in first so that each case starts from a value it does not expect; otherwise a
    // stored 0 could be left over from the case before. 12.34 is stored in full and only its
    // display is cut to one decimal.
    Type(1, 2, "1");
    Type(1, 2, c.text);
    EXPECT_FLOAT_EQ(Fuel().F32(fuel_icf::AlphaCell(4, 1)), c.stored) << c.text;
    EXPECT_EQ(Grid().GetCellText(1, 2), c.shown) << c.text;
  }
  EXPECT_TRUE(doc.IsModified());
  // Undo walks back to the table as it was.
  while (page->CanUndo(900)) page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);

  // The edits and undos above set the flag and left hints, so both are cleared here; whatever
  // shows up afterwards would come from the two refused edits.
  doc.SetModifiedFlag(false);
  other.hints.clear();
  Type(6, 3, "7777");  // the rpm axis row
  Type(2, 0, "7");     // a TPS label
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(Grid().GetCellText(6, 3), "1500");
  EXPECT_EQ(Grid().GetCellText(2, 0), "6.0");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(other.hints.empty());
  EXPECT_EQ(page->UndoCount(0), 0u);
}

TEST_F(FuelAlpha, StoredCellsOutsideTheRangeShowLimitedAndStayStored) {
  MakeBlock(3000.0f, 10.0f);
  // Limits apply to the text alone: 5000 shows as 999.0 and the NaN below as 0.0. The final check
  // covers the 5000 cell because a NaN never compares equal to itself.
  Fuel().SetF32(fuel_icf::AlphaCell(5, 0), 5000.0f);
  Fuel().SetF32(fuel_icf::AlphaCell(0, 0), NAN);
  OpenPage();
  EXPECT_EQ(Grid().GetCellText(0, 1), "999.0");
  EXPECT_EQ(Grid().GetCellText(5, 1), "0.0");
  EXPECT_EQ(Fuel().F32(fuel_icf::AlphaCell(5, 0)), 5000.0f);
}

TEST_F(FuelAlpha, HugeOrBrokenActivationValuesNeverStoreANonFiniteAxis) {
  MakeBlock(3000.0f, 10.0f);
  // Near the float maximum of about 3.4e38, the product (k + 1) * rpm overflows in float from k =
  // 1 on, as 2 * 3.0e38 is 6.0e38. The page must reach 3.0e38 at the last point without storing
  // such an intermediate infinity.
  Fuel().SetF32(fuel_icf::kRpmActivation, 3.0e38f);
  Fuel().SetF32(fuel_icf::kTpsActivation, NAN);
  prompts.AnswerAnyWith(orv::IDNO);
  OpenPage();
  for (float v : Axis(fuel_icf::kAlphaRpmAxis)) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(Fuel().F32(fuel_icf::kAlphaRpmAxis + 20), 3.0e38f);
  for (float v : Axis(fuel_icf::kAlphaTpsAxis)) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(FuelAlpha, LivePointFollowsRpmAndTpsWhateverTheLoadSensing) {
  MakeBlock(3000.0f, 10.0f);
  SetLoadSensing(0);  // speed density: the load channel would be MAP
  OpenPage();
  ShowView();
  const QImage plain = Grid().grab().toImage();
  // Channel 30 carries the TPS and channel 29 the load that the sensing mode would pick. The 95
  // lies far off the 0 to 10 axis, so a page that read the wrong channel would mark another place.
  LiveFrame({{2, 1750.0f}, {30, 5.0f}, {29, 95.0f}});
  ASSERT_TRUE(Grid().IsTracePointShown());
  const QPoint expected(static_cast<int>(Grid().AxisTextToX(1750.0f)), static_cast<int>(Grid().LabelTextToY(5.0f)));
  const QRect changed = pagetest::ChangedPixels(plain, Grid().grab().toImage());
  EXPECT_TRUE(changed.contains(expected)) << changed.x() << "," << changed.y();
  // 1750 rpm is halfway from 1500 to 2000 and TPS 5 halfway from 4 to 6, so the point falls near a
  // corner shared by four cells. The rectangle grows by half a cell on each side to take that in.
  QRect cell;
  Grid().GetCellRectangle(3, 3, cell);  // between 1500 and 2000, between TPS 4 and 6
  EXPECT_TRUE(
      cell.adjusted(-cell.width() / 2, -cell.height() / 2, cell.width() / 2, cell.height() / 2).contains(expected));
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Grid().IsTracePointShown());

  // The log's cursor on the same channels; ignored while online.
  logOpen = true;
  log.SetChannel(2, {1000, 2000});
  log.SetChannel(30, {2, 8});
  log.cursor = 1;
  SetOnline(true);
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FALSE(Grid().IsTracePointShown());
  SetOnline(false);
  Notify(cfgpage::kHintLogCursor);
  EXPECT_TRUE(Grid().IsTracePointShown());
  prefs.ActivateOverlay = true;
  Notify(cfgpage::kHintOverlay);
  EXPECT_GT(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 20);
}

TEST_F(FuelAlpha, TransfersQueueTheBlockAndARetrieveReloads) {
  MakeBlock(3000.0f, 10.0f);
  OpenPage();
  page->TransferPage(0);
  page->TransferPage(1);
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 11280, 232), {0x30004, 0, 11280, 232, &doc}}));
  // Written straight into the image, as a retrieve would; the grid must show 77 once the
  // notification makes the page read it again. Image [5][5] is grid (0, 6).
  Fuel().SetF32(fuel_icf::AlphaCell(5, 5), 77.0f);
  Notify(0x30004);
  EXPECT_EQ(Grid().GetCellText(0, 6), "77.0");
  EXPECT_EQ(page->OnConfigNotify(0x30007), 0);
}

TEST_F(FuelAlpha, WhatsThisUsesThePagesAnchors) {
  MakeBlock(3000.0f, 10.0f);
  OpenPage();
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_alpha.htm";
  EXPECT_EQ(page->DefinitionsTopicFor(900), base + "#Table");
  EXPECT_EQ(page->DefinitionsTopicFor(2262), base + "#RPMActivation");
  EXPECT_EQ(page->DefinitionsTopicFor(2263), base + "#TPSActivation");
  EXPECT_EQ(page->DefinitionsTopicFor(2452), base);
  EXPECT_EQ(page->m_strHelpTopic, "tuning/fuel/fuel_alpha.htm");
}

}  // namespace

}  // namespace cfgfuelalpha_test_unit
