// The target air/fuel ratio page: the 16 x 16 table over the base axes, its
// edits and undo, and the rescale of the base fuel table it offers when it
// closes after an edit.

#include <QMenu>
#include <cmath>

#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfueltafr.h"
#include "platform/qt/controlid.h"

namespace cfgfueltafr_test_unit {

namespace {

using basetable::Cell;
using basetable::LoadPoint;
using basetable::RpmPoint;
using pagetest::Bytes;
using pagetest::Request;

// This table is 16 wide, unlike the base table with its stride of 31: Target(3, 4) lies 4 * 52 =
// 208 bytes past the start.
constexpr std::size_t Target(int r, int c) { return fuel_icf::kTargetAfr + 4 * static_cast<std::size_t>(16 * r + c); }

// Sets up the target and base tables and follows the base table through an edit and the closing of
// the page, since the rescale happens only on closing.
class FuelTafr : public pagetest::PageTest {
 protected:
  // Targets 13.0, base cells 100 + r + c / 100, load points 20, 30, ... kPa
  // and rpm points 500, 1000, ...
  CCfgFuelTAFR* OpenPage(int n = 16, int loadSensing = 0) {
    MakeFolder(n, loadSensing);
    page = Open<CCfgFuelTAFR>(CCfgFuelTAFR::kPageId);
    return page;
  }
  // Kept apart from OpenPage so that a test can change stored values between filling the images
  // and opening the page.
  void MakeFolder(int n, int loadSensing = 0) {
    orv::cfg::ImageRef fuel = Fuel();
    fuel.SetI32(basetable::kSizeFlag, n == 31 ? 1 : 0);
    // Nearly every cell gets its own value, such as 103.04 for [3][4], so a factor applied to the
    // wrong cell shows.
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) fuel.SetF32(Cell(r, c), 100.0f + r + c / 100.0f);
    for (int k = 0; k < 256; ++k) fuel.SetF32(fuel_icf::kTargetAfr + 4 * k, 13.0f);
    for (int k = 0; k < 31; ++k) {
      fuel.SetF32(LoadPoint(k), 20.0f + 10.0f * k);
      fuel.SetF32(RpmPoint(k), 500.0f * (k + 1));
    }
    SetLoadSensing(loadSensing);
  }
  orv::cfg::ImageRef Fuel() { return doc.Image(IcfType::Fuel); }
  CGridCtrlFixedAxis& Grid() { return *page->Grid(); }
  // Types a target for table cell [r][c].
  void TypeTarget(int r, int c, const std::string& text) {
    Grid().ClearSelection();
    Grid().FinishCellEdit(15 - r, c + 1, text);
  }
  // Closes the page as the view does when another page is shown.
  void Close() { view.ShowPage(cfgpage::kNoPage); }
  // Row by row, 961 values; ExpectScaled relies on this order when it reads index 31 * r + c.
  std::vector<float> BaseCells() {
    std::vector<float> cells;
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) cells.push_back(Fuel().F32(Cell(r, c)));
    return cells;
  }
  // Base cells before closing, times the factor each should have taken.
  void ExpectScaled(const std::vector<float>& before, std::initializer_list<std::tuple<int, int, float>> scaled) {
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) {
        // Cells not listed keep factor 1 and are compared exactly, not roughly. This covers all 31
        // x 31 cells, so it also catches writes outside a 16 x 16 table.
        float factor = 1.0f;
        for (const auto& [sr, sc, f] : scaled)
          if (sr == r && sc == c) factor = f;
        const float old = before[static_cast<std::size_t>(31 * r + c)];
        if (factor == 1.0f) {
          ASSERT_EQ(Fuel().F32(Cell(r, c)), old) << r << "," << c;
        } else {
          EXPECT_NEAR(Fuel().F32(Cell(r, c)), old * factor, 1e-3) << r << "," << c;
        }
      }
  }

  // Set by OpenPage, or by the test itself; after Close() it must be set again before Grid() or
  // TypeTarget is used.
  CCfgFuelTAFR* page = nullptr;
};

TEST_F(FuelTafr, ShowsTargetsWithinTheRangeOverTheBaseAxes) {
  Fuel().SetF32(Target(15, 0), 25.0f);
  ASSERT_NE(OpenPage(31), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Fuel Target A/F Ratio");
  // The target table keeps 16 points even over a 31-point base table.
  EXPECT_EQ(Grid().GetRowTotal(), 17);
  EXPECT_EQ(orv::FindControl<CGDIPGlowLabel>(page, 1001)->GetText(), "Target Air/Fuel Ratio");
  // A 31-point base table gives the even points: load [2k], rpm [2k].
  EXPECT_EQ(Grid().GetCellText(0, 0), "320");
  // Row 15 is load point 0. Grid column 2 in the axis row is target column 1, so it shows rpm
  // point 2: 500 * 3 = 1500.
  EXPECT_EQ(Grid().GetCellText(15, 0), "20");
  EXPECT_EQ(Grid().GetCellText(16, 2), "1500");
  EXPECT_EQ(Grid().GetCellText(5, 5), "13.0");
  EXPECT_FALSE(page->IsChanged());

  // Stored values outside 2..20 show limited and stay as stored.
  Fuel().SetF32(Target(15, 0), 25.0f);
  Fuel().SetF32(Target(15, 1), 0.0f);
  Fuel().SetF32(Target(15, 2), NAN);
  Notify(0x30004);
  EXPECT_EQ(Grid().GetCellText(0, 1), "20.0");
  EXPECT_EQ(Grid().GetCellText(0, 2), "2.0");
  // A value that is not a number shows as the lower limit.
  EXPECT_EQ(Grid().GetCellText(0, 3), "2.0");
  // Limiting is for display only: a load must not write back, mark the document or queue anything.
  EXPECT_FLOAT_EQ(Fuel().F32(Target(15, 0)), 25.0f);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(page->m_strHelpTopic, "tuning/fuel/fuel_tafr.htm");
  EXPECT_EQ(page->DefinitionsTopicFor(1005), CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_tafr.htm#YAxis");
}

TEST_F(FuelTafr, EditsAreClampedSentOnlineAndUndoneWithoutTouchingTheFlag) {
  OpenPage(16);
  const Bytes before = ImageBytes(IcfType::Fuel);
  // Online from here on, so that the edits are also sent.
  SetOnline(true);
  struct Case {
    const char* typed;
    float stored;
  } cases[] = {{"1", 2.0f}, {"25", 20.0f}, {"12.34", 12.34f}, {"abc", 2.0f}};
  // Text without a number ends at the lower limit 2, the same as a number that is too small.
  for (const Case& c : cases) {
    TypeTarget(3, 4, c.typed);
    EXPECT_FLOAT_EQ(Fuel().F32(Target(3, 4)), c.stored) << c.typed;
  }
  EXPECT_EQ(Grid().GetCellText(12, 5), "2.0");
  // One edit sends the whole target table: 16 * 16 * 4 = 1024 bytes.
  EXPECT_EQ(Queued().front(), Send(IcfType::Fuel, 10256, 1024));
  EXPECT_TRUE(page->IsChanged());
  // Each of the four edits is its own step, so it takes four undos to get back to the first bytes.
  for (int i = 0; i < 4; ++i) page->UndoLast(900);
  // The changed flag survives the undos, so a later close asks its question; the answer is laid
  // ready for that.
  prompts.Answer(orv::IDNO, CCfgFuelTAFR::kAdjustQuestion);
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(Grid().GetCellText(12, 5), "13.0");
  // An edit reported on the axis row or the label column stores nothing.
  const Bytes restored = ImageBytes(IcfType::Fuel);
  // The notification is raised directly, so it is the page and not the grid that has to turn these
  // cells down.
  page->OnGridNotify({&Grid(), 900, GVN_CELLEDITED, 16, 3});
  page->OnGridNotify({&Grid(), 900, GVN_CELLEDITED, 3, 0});
  EXPECT_EQ(ImageBytes(IcfType::Fuel), restored);
}

TEST_F(FuelTafr, ClosingWithoutAnEditOrAfterAnUndoAloneAsksNothing) {
  OpenPage(16);
  Close();
  EXPECT_TRUE(prompts.Messages().empty());
  OpenPage(16);
  TypeTarget(3, 4, "12.5");
  page->UndoLast(900);
  // The second undo finds an empty stack and must be harmless.
  page->UndoLast(900);
  EXPECT_TRUE(page->IsChanged());  // the edit was committed
  prompts.Answer(orv::IDNO);
  Close();
  // The question depends on the flag and not on the values, which are back at 13.0 here.
  EXPECT_EQ(prompts.Messages().size(), 1u);

  // An undo alone, on a fresh page, sets no flag.
  OpenPage(16);
  page->UndoLast(900);
  // Only an edit sets the flag; an undo with nothing to take back does not.
  EXPECT_FALSE(page->IsChanged());
  const std::size_t asked = prompts.Messages().size();
  Close();
  EXPECT_EQ(prompts.Messages().size(), asked);
}

TEST_F(FuelTafr, VeBasedAsksNothing) {
  // With load sensing 3 the page does not offer the rescale, and the base cells stay exactly as
  // they were even after an edit.
  OpenPage(16, 3);
  TypeTarget(3, 4, "12.5");
  const std::vector<float> before = BaseCells();
  Close();
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(BaseCells(), before);
}

TEST_F(FuelTafr, ClosingAfterAnEditRescalesThe16x16BaseTableCellByCell) {
  OpenPage(16);
  TypeTarget(3, 4, "12.5");
  // Taken after the edit: typing a target leaves the base table alone until the page closes.
  const std::vector<float> before = BaseCells();
  prompts.Answer(orv::IDYES, CCfgFuelTAFR::kAdjustQuestion);
  Close();
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Adjust Fuel Map");
  EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_YESNO);
  // The factor is old over new, 13 / 12.5 = 1.04, so the base cell goes from 103.04 to about
  // 107.16.
  ExpectScaled(before, {{3, 4, 1.04f}});
  EXPECT_TRUE(Queued().empty());

  // "No" leaves the base table.
  OpenPage(16);
  TypeTarget(3, 4, "12.5");
  const std::vector<float> kept = BaseCells();
  prompts.Answer(orv::IDNO);
  Close();
  EXPECT_EQ(BaseCells(), kept);
}

TEST_F(FuelTafr, ClosingSpreadsTheFactorsOverA31x31BaseTable) {
  OpenPage(31);
  TypeTarget(3, 4, "12.5");
  const std::vector<float> before = BaseCells();
  prompts.Answer(orv::IDYES);
  Close();
  // Target [3][4] lies on base cell [6][8]. Cells between target points take the mean of their
  // neighbours' factors: (1.04 + 1) / 2 = 1.02 at the sides and (1.04 + 3) / 4 = 1.01 at the
  // corners.
  ExpectScaled(before, {{6, 8, 1.04f}, {6, 7, 1.02f}, {6, 9, 1.02f}, {5, 8, 1.02f}, {7, 8, 1.02f},
                        {5, 7, 1.01f}, {5, 9, 1.01f}, {7, 7, 1.01f}, {7, 9, 1.01f}});
}

TEST_F(FuelTafr, TargetsThatCannotDivideTakeFactorOneAndResultsStayInRange) {
  MakeFolder(16);
  // Stored targets the page would never accept: 0, negative, not a number.
  Fuel().SetF32(Target(1, 1), 0.0f);
  Fuel().SetF32(Target(2, 2), -4.0f);
  Fuel().SetF32(Target(5, 5), NAN);
  Fuel().SetF32(Cell(6, 6), 9900.0f);
  // Opened directly, because OpenPage would write 13.0 over the bad targets.
  page = Open<CCfgFuelTAFR>(CCfgFuelTAFR::kPageId);
  // The new targets are valid but the old ones cannot be divided, so these three cells keep their
  // base values.
  TypeTarget(1, 1, "12");
  TypeTarget(2, 2, "12");
  TypeTarget(5, 5, "12");
  TypeTarget(6, 6, "6.5");  // doubles 9900: held at 9999
  SetOnline(true);
  // Emptied after the edits and before closing, so that the queue then holds only what the rescale
  // sends.
  link.queued.clear();
  const std::vector<float> before = BaseCells();
  prompts.Answer(orv::IDYES);
  Close();
  // Halving the target would give 19800; the limit makes the real factor 9999 / 9900, about 1.01.
  ExpectScaled(before, {{6, 6, 9999.0f / 9900.0f}});
  for (float v : BaseCells()) ASSERT_TRUE(std::isfinite(v));
  // Online the rescaled block goes to the ECU.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 0, 4096)}));
}

// Factor 1 means "leave the cell": it is returned when either target is zero, negative or not
// finite. It is also returned when the division overflows, as 3e38 / 1e-38 does.
TEST(TargetAfrFactor, OldOverNewOrOne) {
  struct Case {
    float oldTarget, newTarget, factor;
  } cases[] = {{13.0f, 12.5f, 1.04f}, {12.5f, 13.0f, 12.5f / 13.0f}, {0.0f, 13.0f, 1.0f}, {13.0f, 0.0f, 1.0f},
               {-1.0f, 13.0f, 1.0f},  {NAN, 13.0f, 1.0f},  {13.0f, INFINITY, 1.0f}, {3e38f, 1e-38f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(tafr::Factor(c.oldTarget, c.newTarget), c.factor) << c.oldTarget;
}

TEST_F(FuelTafr, RightClickOnTheAxesOffersTheBaseFuelPageAndLiveFramesMoveTheLens) {
  OpenPage(16);
  std::vector<QString> shown;
  Grid().SetPopupChooser([&](QMenu& menu, const QPoint&) {
    shown.push_back(CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text());
    return 0;
  });
  // A click on a value opens nothing. Row 16 is the rpm axis and column 0 the load axis, so the
  // recorded texts come in the order X, Y.
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 3, 3});
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 16, 1});
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 0, 0});
  EXPECT_EQ(shown, (std::vector<QString>{"View X Axis Source [Fuel Base]", "View Y Axis Source [Fuel Base]"}));

  ShowView();
  // 2500 rpm and 100 kPa lie inside both axes, so the lens has a place to appear.
  LiveFrame({{2, 2500.0f}, {29, 100.0f}});
  EXPECT_TRUE(Grid().IsTracePointShown());
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Grid().IsTracePointShown());
  page->TransferPage(1);
  // The page asks only for its own 1024 bytes and not for the base table whose axes it shows.
  EXPECT_EQ(Queued().back(), (Request{0x30004, 0, 10256, 1024, &doc}));
}

}  // namespace

}  // namespace cfgfueltafr_test_unit
