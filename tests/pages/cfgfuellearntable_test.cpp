// The fuel learn table page: its grid over the base axes, edits, undo, the
// clear and transfer commands offline and online, the poll timer, the axis
// popup and the live and logged marks.

#include <QMenu>
#include <cmath>

#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "page_fixture.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuellearntable.h"
#include "platform/qt/controlid.h"

namespace cfgfuellearntable_test_unit {

namespace {

using basetable::Cell;
using basetable::LoadPoint;
using basetable::RpmPoint;
using pagetest::Bytes;
using pagetest::Request;

// The row stride stays 31 even while the page shows 16 points, and a cell is a 4-byte float:
// Learn(2, 3) lies 4 * 65 = 260 bytes past the start of the table.
constexpr std::size_t Learn(int r, int c) { return fuel_icf::kLearnTable + 4 * static_cast<std::size_t>(31 * r + c); }

// Fills the fuel image first and opens the page on it afterwards, so each test starts from known
// values. Tests then drive the page through its grid, buttons and notifications and check the
// image, the request queue and the hints.
class FuelLearn : public pagetest::PageTest {
 protected:
  // Base cells 100, load points 20, 30, ... kPa, rpm points 500, 1000, ...;
  // learn cell [r][c] = r - c / 10.
  CCfgFuelLearnTable* OpenPage(int n = 16) {
    orv::cfg::ImageRef fuel = Fuel();
    fuel.SetI32(basetable::kSizeFlag, n == 31 ? 1 : 0);
    // All 31 x 31 cells are filled even for a 16-point page, so a later change of the size flag
    // finds values in the outer cells too.
    for (int r = 0; r < 31; ++r)
      for (int c = 0; c < 31; ++c) {
        fuel.SetF32(Cell(r, c), 100.0f);
        fuel.SetF32(Learn(r, c), static_cast<float>(r) - static_cast<float>(c) / 10.0f);
      }
    for (int k = 0; k < 31; ++k) {
      fuel.SetF32(LoadPoint(k), 20.0f + 10.0f * k);
      fuel.SetF32(RpmPoint(k), 500.0f * (k + 1));
    }
    page = Open<CCfgFuelLearnTable>(CCfgFuelLearnTable::kPageId);
    return page;
  }
  orv::cfg::ImageRef Fuel() { return doc.Image(IcfType::Fuel); }
  CGridCtrlFixedAxis& Grid() { return *page->Grid(); }
  // Takes grid coordinates, not table ones: on a 16-point page table cell [r][c] is at row 15 - r,
  // column c + 1.
  void Type(int row, int col, const std::string& text) {
    Grid().ClearSelection();
    Grid().FinishCellEdit(row, col, text);
  }
  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(page, id);
  }

  // Null until OpenPage sets it, so Grid() and Control() may be used only after that call.
  CCfgFuelLearnTable* page = nullptr;
};

TEST_F(FuelLearn, ShowsTheLearnTableOverTheBaseAxes) {
  ASSERT_NE(OpenPage(16), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Fuel Learning");
  // 16 table rows plus the rpm axis row at the bottom; the extra column is the load labels at the
  // left.
  EXPECT_EQ(Grid().GetRowTotal(), 17);
  EXPECT_EQ(Grid().GetColumnTotal(), 17);
  // Highest load at the top; learn [15][0] = 15.0, [0][3] = -0.3.
  EXPECT_EQ(Grid().GetCellText(0, 1), "15.0");
  // Row 15, column 4 is learn [0][3]: 0 - 3 / 10 = -0.3.
  EXPECT_EQ(Grid().GetCellText(15, 4), "-0.3");
  // Load point 15 is 20 + 10 * 15 = 170 kPa; below, grid column 3 is rpm point 2, 500 * 3 = 1500.
  EXPECT_EQ(Grid().GetCellText(0, 0), "170");
  EXPECT_EQ(Grid().GetCellText(16, 3), "1500");
  EXPECT_EQ(Grid().GetCellFormat(3, 3) & DT_END_ELLIPSIS, 0u);
  EXPECT_EQ(Control<CGDIPGlowLabel>(1001)->GetText(), "Learn Table [%]");
  EXPECT_EQ(Control<CGDIPLabel>(1003)->GetText(), "Engine RPM");
  EXPECT_EQ(Control<QAbstractButton>(2252)->text(), "Transfer Learning to Base");
  EXPECT_EQ(Control<QAbstractButton>(3039)->text(), "Clear Table");
  EXPECT_EQ(page->m_strHelpTopic, "tuning/fuel/fuel_learn.htm");
  EXPECT_EQ(page->DefinitionsTopicFor(2252), CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_learn.htm#TransferTable");
  EXPECT_EQ(page->DefinitionsTopicFor(3039), CPrefs::GetHelpFilePath() + "::/definitions/fuel/fuel_learn.htm#ClearTable");
  // Opening the page must not queue a request or mark the document as changed.
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(page->IsPolling());

  // One decimal below 100 (so every negative value), none from 100.
  struct Case {
    const char* typed;
    const char* shown;
    float stored;
  } cases[] = {{"-12.5", "-12.5", -12.5f}, {"150", "150", 150.0f}, {"99.94", "99.9", 99.94f},
               {"5000", "999", 999.0f},    {"-5000", "-999.0", -999.0f}, {"nan", "0.0", 0.0f}};
  // Rounding touches only the display, so 99.94 shows as 99.9 but is stored whole. The limit of
  // 999 either way applies to the stored value too, and "nan" is stored as 0.
  for (const Case& c : cases) {
    Type(15, 1, c.typed);
    EXPECT_EQ(Grid().GetCellText(15, 1), c.shown) << c.typed;
    EXPECT_FLOAT_EQ(Fuel().F32(Learn(0, 0)), c.stored) << c.typed;
  }

  // A base table of 31 points rebuilds the grid at the next load.
  Fuel().SetI32(basetable::kSizeFlag, 1);
  // The flag was written straight into the image; this notification makes the page load it. The
  // top row is then load point 30, where learn [30][0] = 30.0.
  Notify(0x30004);
  EXPECT_EQ(page->TableSize(), 31);
  EXPECT_EQ(Grid().GetRowTotal(), 32);
  EXPECT_EQ(Grid().GetCellText(0, 1), "30.0");
}

TEST_F(FuelLearn, EditsAreSentOnlineAndUndoRestoresTheBytes) {
  OpenPage(16);
  const Bytes before = ImageBytes(IcfType::Fuel);
  SetOnline(true);
  // Grid row 3, column 5 is learn [15 - 3][5 - 1] = [12][4].
  Type(3, 5, "42");
  EXPECT_FLOAT_EQ(Fuel().F32(Learn(12, 4)), 42.0f);
  // One edited cell sends the whole table: 31 * 31 * 4 = 3844 bytes from offset 4096.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Fuel, 4096, 3844)}));
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1017}));
  EXPECT_TRUE(doc.IsModified());
  Grid().UndoCommand();
  // Comparing the bytes shows that undo puts back the stored value and not the rounded text, which
  // is 12 - 0.4 = 11.6 here.
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(Grid().GetCellText(3, 5), "11.6");
  // The undo is sent as well, so that the ECU does not keep the value 42.
  EXPECT_EQ(Queued().size(), 2u);
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{0x30004, 0, 4096, 3844, &doc}));
}

TEST_F(FuelLearn, ClearOfflineZeroesAllValuesAndCommits) {
  OpenPage(16);
  Control<QAbstractButton>(3039)->click();
  // 961 = 31 * 31: the clear also reaches the cells that a 16-point page does not show.
  for (int k = 0; k < 961; ++k) ASSERT_EQ(Fuel().F32(fuel_icf::kLearnTable + 4 * k), 0.0f) << k;
  EXPECT_EQ(Grid().GetCellText(0, 1), "0.0");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1017}));
  EXPECT_TRUE(Queued().empty());
}

TEST_F(FuelLearn, ClearOnlineOnlyAsksTheEcuAndThePollReplyShowsItsTable) {
  OpenPage(16);
  SetOnline(true);
  const Bytes before = ImageBytes(IcfType::Fuel);
  Control<QAbstractButton>(3039)->click();
  // Online the click queues only command 80, with no offset or length. Image, grid and modified
  // flag must stay as they are until the ECU's table arrives.
  EXPECT_EQ(Queued(), (std::vector<Request>{{80, 0, 0, 0, &doc}}));
  EXPECT_EQ(ImageBytes(IcfType::Fuel), before);
  EXPECT_EQ(Grid().GetCellText(0, 1), "15.0");
  EXPECT_FALSE(doc.IsModified());
  // The reply of the next poll brings the cleared table.
  Fuel().SetF32(Learn(15, 0), 0.0f);
  Notify(0x30004);
  EXPECT_EQ(Grid().GetCellText(0, 1), "0.0");
}

TEST_F(FuelLearn, TransferFoldsTheLearnTableIntoTheBaseTable) {
  OpenPage(16);
  // These two replace the learn values 1.7 and 1.6 from OpenPage with one positive and one
  // negative correction, to cover both directions.
  Fuel().SetF32(Learn(2, 3), 3.0f);
  Fuel().SetF32(Learn(2, 4), -2.0f);
  // The answer has to be ready before the click, because the prompt comes up while the click is
  // handled.
  prompts.Answer(orv::IDNO, "smooth");
  Control<QAbstractButton>(2252)->click();
  // A learn value of 3.0 takes the base cell from 100 to 103, and -2.0 takes its neighbour to 98.
  EXPECT_FLOAT_EQ(Fuel().F32(Cell(2, 3)), 103.0f);
  EXPECT_FLOAT_EQ(Fuel().F32(Cell(2, 4)), 98.0f);
  // The flags use the 31-wide row stride too: index 65 is the raised cell, flagged 1, and index 66
  // the lowered one, flagged 0.
  EXPECT_EQ(doc.LearnedCellFlags()[31 * 2 + 3], 1);
  EXPECT_EQ(doc.LearnedCellFlags()[31 * 2 + 4], 0);
  EXPECT_EQ(Fuel().F32(Learn(2, 3)), 0.0f);
  EXPECT_EQ(Grid().GetCellText(13, 4), "0.0");  // offline: refreshed
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{1017}));

  // Online: the ECU clears its table and gets the base block; nothing else.
  SetOnline(true);
  prompts.Answer(orv::IDNO, "smooth");
  Control<QAbstractButton>(2252)->click();
  // The order is part of the check: the clear command comes first, then the base block of 4096
  // bytes. The learn block itself is not sent.
  EXPECT_EQ(Queued(), (std::vector<Request>{{80, 0, 0, 0, &doc}, Send(IcfType::Fuel, 0, 4096)}));
}

TEST_F(FuelLearn, PollsWhileOnlineFromOpeningOrHint7UntilHint8OrAnOfflineTick) {
  SetOnline(true);
  OpenPage(16);
  EXPECT_TRUE(page->IsPolling());
  // The tick is called directly, so the test does not wait for a real timer. It queues one read of
  // the 3844-byte learn block.
  page->OnTimer();
  EXPECT_EQ(Queued(), (std::vector<Request>{{0x30004, 0, 4096, 3844, &doc}}));
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(page->IsPolling());
  Notify(cfgpage::kHintOnline);
  EXPECT_TRUE(page->IsPolling());
  // Going offline leaves the timer to its next tick, which stops the polling and queues nothing;
  // the count below is still 1 from the first tick.
  SetOnline(false);
  page->OnTimer();
  EXPECT_FALSE(page->IsPolling());
  EXPECT_EQ(Queued().size(), 1u);
  // Opened offline: no polling.
  view.ShowPage(cfgpage::kNoPage);
  OpenPage(16);
  EXPECT_FALSE(page->IsPolling());
}

TEST_F(FuelLearn, RightClickOnTheAxesOffersTheBaseFuelPageAndOnValuesNothing) {
  OpenPage(16);
  std::vector<QString> shown;
  // Stands in for the user's choice: it records the text of the axis item and returns 0, so no
  // command is picked.
  Grid().SetPopupChooser([&](QMenu& menu, const QPoint&) {
    shown.push_back(CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text());
    return 0;
  });
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 5, 5});
  EXPECT_TRUE(shown.empty());
  // Row 16 is the rpm axis and column 0 the load axis, which gives the X text and then the Y text.
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 16, 5});
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 4, 0});
  EXPECT_EQ(shown, (std::vector<QString>{"View X Axis Source [Fuel Base]", "View Y Axis Source [Fuel Base]"}));
}

TEST_F(FuelLearn, LiveFrameMovesTheLensThroughTheLabelsInPsi) {
  prefs.PressureIsPSI = true;
  OpenPage(16);
  ShowView();
  // (20 - 100) * 0.14503774 = -11.6.
  EXPECT_EQ(Grid().GetCellText(15, 0), "-11.6");  // 20 kPa in gauge psi
  // Channel 2 is rpm and channel 29 pressure. The pressure comes in kPa although the labels show
  // psi, so the lens must be placed by the stored kPa points.
  LiveFrame({{2, 2500.0f}, {29, 100.0f}});
  ASSERT_TRUE(Grid().IsTracePointShown());
  // Taken while the lens is up; comparing it with a picture after the lens has gone gives the area
  // it covered.
  const QImage lens = Grid().grab().toImage();
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Grid().IsTracePointShown());
  QRect cell;
  Grid().GetCellRectangle(15 - 8, 5, cell);  // 2500 rpm: column 4; 100 kPa: row 8
  EXPECT_TRUE(pagetest::ChangedPixels(Grid().grab().toImage(), lens).contains(cell.center()));

  // A log path over the zoom range, and the cursor point offline.
  prefs.ActivateOverlay = true;
  logOpen = true;
  // Sample by sample the path runs from 1000 rpm at 40 kPa to 4000 rpm at 100 kPa, inside the
  // 16-point axes.
  log.SetChannel(2, {1000, 2000, 3000, 4000});
  log.SetChannel(29, {40, 60, 80, 100});
  Notify(cfgpage::kHintOverlay);
  // The path is drawn in pure green, so counting such pixels shows whether it is there; closing
  // the log must bring the count to 0.
  EXPECT_GT(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 50);
  log.cursor = 2;
  // Sample 2 is 3000 rpm at 80 kPa. The offline hint had hidden the mark, so a visible one can
  // only come from the log.
  Notify(cfgpage::kHintLogCursor);
  EXPECT_TRUE(Grid().IsTracePointShown());
  logOpen = false;
  Notify(cfgpage::kHintOverlay);
  EXPECT_EQ(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 0);
}

}  // namespace

}  // namespace cfgfuellearntable_test_unit
