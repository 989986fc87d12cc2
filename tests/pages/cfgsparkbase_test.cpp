// The base spark page: edits and undo on the shared base table block, the
// size change without a prompt, Copy Fuel Axes in its three size cases, the
// psi display and the live lens without a loading guard.

#include <cmath>

#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "configdoc/units.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkbase.h"
#include "platform/qt/controlid.h"

namespace cfgsparkbase_test_unit {

namespace {

using basetable::Cell;
using basetable::LoadPoint;
using basetable::RpmPoint;
using pagetest::Bytes;
using pagetest::Request;

// Drives the page through its grids, buttons and notifications, then compares both the displayed
// text and the bytes left in the Spark image. OpenPage seeds the Spark and Fuel images before it
// opens the page, so the expected numbers follow from its cell and axis formulas. Type enters text
// in grid coordinates, while At and Spark read back in image coordinates. Grid and Control work
// through the page pointer, so a test has to call OpenPage before using them.
class SparkBase : public pagetest::PageTest {
 protected:
  // Spark cell [r][c] = 10 + r + c / 10, load points 20, 30, ... kPa, rpm
  // 500, 1000, ...; the fuel axes are 1000 + k (load) and 600 k (rpm).
  CCfgSparkBase* OpenPage(int n = 16, int fuelN = 16, int loadSensing = 0) {
    orv::cfg::ImageRef spark = Spark();
    orv::cfg::ImageRef fuel = doc.Image(IcfType::Fuel);
    // The size flag is 1 for 31 points; another n, such as 16, stores 0.
    spark.SetI32(basetable::kSizeFlag, n == 31 ? 1 : 0);
    fuel.SetI32(basetable::kSizeFlag, fuelN == 31 ? 1 : 0);
    // The full 31 by 31 block is filled even for a 16-point table, so bytes beyond the table in
    // use also have known values to compare.
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) spark.SetF32(Cell(r, c), 10.0f + r + c / 10.0f);
    for (int k = 0; k < 31; ++k) {
      spark.SetF32(LoadPoint(k), 20.0f + 10.0f * k);
      spark.SetF32(RpmPoint(k), 500.0f * (k + 1));
      fuel.SetF32(LoadPoint(k), 1000.0f + k);
      fuel.SetF32(RpmPoint(k), 600.0f * k);
    }
    SetLoadSensing(loadSensing);
    page = Open<CCfgSparkBase>(CCfgSparkBase::kPageId);
    return page;
  }
  orv::cfg::ImageRef Spark() { return doc.Image(IcfType::Spark); }
  float At(int r, int c) { return Spark().F32(Cell(r, c)); }
  CGridCtrl3D& Grid() { return *page->TableGrid(); }
  // The load axis runs upwards on screen: with 16 rows, image row r is grid row 15 - r. Typing at
  // (15, 2) therefore changes At(0, 2).
  void Type(CGridCtrl& grid, int row, int col, const std::string& text) {
    grid.ClearSelection();
    grid.FinishCellEdit(row, col, text);
  }
  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(page, id);
  }

  CCfgSparkBase* page = nullptr;
};

TEST_F(SparkBase, OpensWithPlainCellsAndItsTopics) {
  ASSERT_NE(OpenPage(16), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Spark Base Timing");
  EXPECT_EQ(Grid().GetRowTotal(), 16);
  // Grid row 0 is image row 15: 10 + 15 + 3 / 10 = 25.3. In the same way the top load label is 20
  // + 10 * 15 = 170.
  EXPECT_EQ(Grid().GetCellText(0, 3), "25.3");
  EXPECT_EQ(page->XAxisGrid()->GetCellText(0, 2), "1500");
  EXPECT_EQ(page->YAxisGrid()->GetCellText(0, 0), "170");
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Base Spark");
  EXPECT_EQ(Control<QAbstractButton>(1622)->text(), "Enable Large Table");
  EXPECT_EQ(Control<QAbstractButton>(1315)->text(), "Copy Fuel Axes");
  EXPECT_FLOAT_EQ(Grid().m_fClearValue, 0.8f);
  EXPECT_EQ(page->m_strHelpTopic, "tuning/spark/spark_base.htm");
  EXPECT_EQ(page->DefinitionsTopicFor(1315), CPrefs::GetHelpFilePath() + "::/definitions/spark/spark_base.htm#CopyFuelAxes");
  EXPECT_EQ(page->DefinitionsTopicFor(901), CPrefs::GetHelpFilePath() + "::/definitions/spark/spark_base.htm#XAxis");
  // Opening is a pure read: it must neither queue a transfer nor mark the document as changed.
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SparkBase, CellEditsAreClampedSentOnlineAndUndone) {
  OpenPage(16);
  const Bytes before = ImageBytes(IcfType::Spark);
  SetOnline(true);
  struct Case {
    const char* typed;
    const char* shown;
    float stored;
  } cases[] = {{"0", "0.8", 0.8f}, {"75", "60.0", 60.0f}, {"12.34", "12.3", 12.34f}, {"nan", "0.8", 0.8f}};
  // The cases type over the same cell one after another, which leaves four undo steps. NaN ends at
  // the lower limit of 0.8, and 12.34 keeps its full value in the image although the grid shows
  // one decimal.
  for (const Case& c : cases) {
    Type(Grid(), 15, 2, c.typed);
    EXPECT_EQ(Grid().GetCellText(15, 2), c.shown) << c.typed;
    EXPECT_FLOAT_EQ(At(0, 2), c.stored) << c.typed;
  }
  // A single changed cell sends the whole 4096-byte block from offset 0.
  EXPECT_EQ(Queued().front(), Send(IcfType::Spark, 0, 4096));
  EXPECT_EQ(other.Count(1025), 4);
  for (int i = 0; i < 4; ++i) Grid().UndoCommand();
  EXPECT_EQ(ImageBytes(IcfType::Spark), before);
  EXPECT_EQ(Grid().GetCellText(15, 2), "10.2");

  // The clear command writes 0.8 everywhere, as one step.
  Grid().OnTablePopupCommand(ID_TABLE_CLEAR);
  EXPECT_FLOAT_EQ(At(7, 7), 0.8f);
  // One undo step has to cover the whole clear, or the single UndoLast below could not bring back
  // the earlier bytes.
  EXPECT_EQ(page->UndoCount(0), 1u);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Spark), before);
}

TEST_F(SparkBase, AxisEditsKeepOrderAndInPsiWriteOnlyMovedPoints) {
  prefs.PressureIsPSI = true;
  OpenPage(16);
  Type(*page->XAxisGrid(), 0, 5, "99999");
  EXPECT_FLOAT_EQ(Spark().F32(RpmPoint(5)), 15000.0f);
  // Taken after the rpm edit, so the byte comparison below sees the load edit alone.
  const Bytes before = ImageBytes(IcfType::Spark);
  // Load point 11 starts at 130 kPa. 4.0 psi is about 127.6 kPa, still between its neighbours at
  // 120 and 140, so no other point has to move.
  Type(*page->YAxisGrid(), 15 - 11, 0, "4.0");
  EXPECT_NEAR(Spark().F32(LoadPoint(11)), PsigToKpa(4.0f), 1e-3);
  const Bytes after = ImageBytes(IcfType::Spark);
  // Converting a float to psi and back can change its last bits. Writing the whole axis back would
  // show up here as changes in points nobody edited.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i < LoadPoint(11) || i >= LoadPoint(12)) { ASSERT_EQ(after[i], before[i]) << "byte " << i; }
  page->UndoLast(902);
  page->UndoLast(901);
  EXPECT_FLOAT_EQ(Spark().F32(LoadPoint(11)), 130.0f);
  EXPECT_FLOAT_EQ(Spark().F32(RpmPoint(5)), 3000.0f);

  // Alpha-N: the stored TPS points unconverted.
  view.ShowPage(cfgpage::kNoPage);
  OpenPage(16, 16, 1);
  // The psi preference is still on. A converted 20 would read about -11.6, so the plain "20" shows
  // that TPS points skip the conversion.
  EXPECT_EQ(page->YAxisGrid()->GetCellText(15, 0), "20");
}

TEST_F(SparkBase, LargeTableConvertsWithoutAPromptAndEmptiesTheUndoStack) {
  OpenPage(16);
  std::vector<float> old(256);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) old[r * 16 + c] = At(r, c);
  Type(Grid(), 0, 0, "30");
  // Grid cell (0, 0) is image cell [15][0], so the typed 30 goes to index 15 * 16 in the expected
  // copy.
  old[15 * 16] = 30.0f;
  ASSERT_EQ(page->UndoCount(0), 1u);
  // Drops the hint from the edit, so that the exact comparison below counts the size change alone.
  other.hints.clear();
  Control<CGDIPCheckbox>(1622)->click();
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(page->TableSize(), 31);
  EXPECT_EQ(Grid().GetRowTotal(), 31);
  EXPECT_EQ(Spark().I32(0), 1);
  // Old point r moves to 2 r, so point 15 lands on 30, the last of 31. These cells are copied, not
  // calculated, hence the exact comparison; the odd ones between them are interpolated.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) ASSERT_EQ(At(2 * r, 2 * c), old[r * 16 + c]) << r << "," << c;
  EXPECT_FLOAT_EQ(At(1, 1), (At(1, 0) + At(1, 2)) / 2);
  EXPECT_EQ(page->UndoCount(0), 0u);
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1025}));
  Control<CGDIPCheckbox>(1622)->click();
  EXPECT_EQ(page->TableSize(), 16);
  // Shrinking takes every second point, so the 30 held at [30][0] returns to [15][0].
  EXPECT_FLOAT_EQ(At(15, 0), 30.0f);
}

TEST_F(SparkBase, CopyFuelAxesInItsThreeSizeCases) {
  struct Case {
    int spark, fuel;
  } cases[] = {{16, 16}, {31, 31}, {16, 31}, {31, 16}};
  // The {31, 16} pair has to stay last, because the check after the loop reads the image it leaves
  // behind.
  for (const Case& c : cases) {
    OpenPage(c.spark, c.fuel);
    const orv::cfg::ImageView fuel = doc.Image(IcfType::Fuel);
    // Bytes 4 to 3847 are the 31 * 31 four-byte cells that follow the size flag.
    auto cellBytes = [&] {
      const Bytes all = ImageBytes(IcfType::Spark);
      return Bytes(all.begin() + 4, all.begin() + 3848);
    };
    const Bytes cells = cellBytes();
    other.hints.clear();
    Control<QAbstractButton>(1315)->click();
    for (int k = 0; k < 31; ++k) {
      float rpm = fuel.F32(RpmPoint(k)), load = fuel.F32(LoadPoint(k));
      // Even points copy fuel point k / 2 and odd ones average two neighbours: k = 5 gives (1200 +
      // 1800) / 2 = 1500 rpm. With equal sizes neither branch applies and all 31 points must
      // match, even for two 16-point tables.
      if (c.spark == 31 && c.fuel == 16) {
        if (k % 2 == 0) {
          rpm = fuel.F32(RpmPoint(k / 2)), load = fuel.F32(LoadPoint(k / 2));
        } else {
          rpm = (fuel.F32(RpmPoint(k / 2)) + fuel.F32(RpmPoint(k / 2 + 1))) / 2;
          load = (fuel.F32(LoadPoint(k / 2)) + fuel.F32(LoadPoint(k / 2 + 1))) / 2;
        }
      } else if (c.spark == 16 && c.fuel == 31) {
        if (k >= 16) continue;
        // A 16-point axis takes every second fuel point, so k = 15 reads fuel point 30.
        rpm = fuel.F32(RpmPoint(2 * k)), load = fuel.F32(LoadPoint(2 * k));
      }
      ASSERT_FLOAT_EQ(Spark().F32(RpmPoint(k)), rpm) << c.spark << "/" << c.fuel << " rpm " << k;
      ASSERT_FLOAT_EQ(Spark().F32(LoadPoint(k)), load) << c.spark << "/" << c.fuel << " load " << k;
    }
    // The values stay; no snapshot; committed and shown.
    EXPECT_EQ(cellBytes(), cells);
    EXPECT_EQ(page->UndoCount(0), 0u);
    EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1025}));
    EXPECT_EQ(page->XAxisGrid()->GetCellText(0, 1), QString::number(Spark().F32(RpmPoint(1))).toStdString());
    view.ShowPage(cfgpage::kNoPage);
  }
  // Spark 31, fuel 16: rpm [1] = (fuel rpm [0] + fuel rpm [1]) / 2 = 300.
  EXPECT_FLOAT_EQ(Spark().F32(RpmPoint(1)), 300.0f);
}

TEST_F(SparkBase, LiveHintDuringAReloadStillMovesTheLens) {
  OpenPage(16);
  link.SetChannel(2, 2500.0f);
  link.SetChannel(29, 100.0f);
  // The overlay preference and the open log make the reload read log channels, which is what fires
  // the onRead hook.
  prefs.ActivateOverlay = true;
  logOpen = true;
  log.SetChannel(2, {1000, 2000});
  log.SetChannel(29, {50, 60});
  bool sent = false;
  log.onRead = [&] {
    // The reload may read more than once; only the first read sends the live hint.
    if (sent) return;
    sent = true;
    // Proves that the hint really arrives in the middle of a load and not after it.
    EXPECT_TRUE(page->IsLoading());
    Notify(cfgpage::kHintLiveFrameShown);
  };
  Notify(0x30007);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(Grid().IsTracePointShown());
  // The hook captures local variables by reference and has done its work, so it is removed before
  // further notifications.
  log.onRead = nullptr;
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Grid().IsTracePointShown());
  EXPECT_EQ(page->OnConfigNotify(0x30004), 0);
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{0x30007, 0, 0, 4096, &doc}));
}

}  // namespace

}  // namespace cfgsparkbase_test_unit
