// The System Closed Loop page and its advanced page: the bands cut from the
// base fuel axes, the limit cells of both views with their clamps, clear
// and undo, the enables, the advanced control with its caution, the live,
// logged and cursor marks, the transfers and the help anchors; the gain
// table, the eight terms and their quiet load on the advanced page.

#include <QComboBox>
#include <QMenu>
#include <cmath>

#include "pages/system_io_core/systemicf.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrlcl.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/system_io/cfgsystemclosedloop.h"
#include "pages/system_io/cfgsystemclosedloopadvanced.h"
#include "system_io_fixture.h"

namespace cfgsystemclosedloop_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using P = CCfgSystemClosedLoop;
using A = CCfgSystemClosedLoopAdvanced;

// Fixture for the main page. BaseAxes writes the breakpoints straight into the fuel image, and
// OpenPage stores the page that Grid, Shown and the test bodies dereference. OpenPage has to run
// before those helpers because page starts as null, and axes, load sensing and pressure unit are
// set ahead of it so that the first load already shows them.
class ClosedLoop : public pagetest::IoPageTest {
 protected:
  // A 16-point (or 31-point) base fuel table ending at `rpm` and `load`.
  void BaseAxes(int points, float rpm, float load) {
    orv::cfg::ImageRef fuel = doc.Image(IcfType::Fuel);
    fuel.SetI32(basetable::kSizeFlag, points == 31 ? 1 : 0);
    // Fills 31 points even for a 16-point table. With 16 points and 8000 RPM the step is 500, so
    // index 15 holds 8000 while index 30 holds 15500; a page that took the wrong last breakpoint
    // would therefore show different bands.
    for (int k = 0; k < 31; ++k) {
      fuel.SetF32(basetable::RpmPoint(k), rpm * static_cast<float>(k + 1) / static_cast<float>(points));
      fuel.SetF32(basetable::LoadPoint(k), load * static_cast<float>(k + 1) / static_cast<float>(points));
    }
  }
  P* OpenPage() {
    page = Open<P>(P::kPageId);
    return page;
  }
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  CGridCtrlCL& Grid() { return *page->TableGrid(); }
  // Reads the eight band labels in ascending order. The RPM bands lie along row 0, while the load
  // bands stand in column 0 with the lowest at the bottom, so index 0 is read from row 7.
  std::vector<std::string> Texts(CGridCtrl& g, bool row) {
    std::vector<std::string> t;
    for (int i = 0; i < 8; ++i) t.push_back(row ? g.GetCellText(0, i) : g.GetCellText(7 - i, 0));
    return t;
  }
  bool Enabled(int id) { return Control<QWidget>(id)->isEnabled(); }
  // isVisibleTo asks whether the control would show if the page did, so this works in tests that
  // do not call ShowView.
  bool Shown(int id) { return Control<QWidget>(id)->isVisibleTo(page); }
  // Qt ignores click() on a disabled button, so a test must first switch on whatever enables the
  // control it clicks.
  void Click(int id) { Control<QAbstractButton>(id)->click(); }

  P* page = nullptr;
};

TEST_F(ClosedLoop, BandsComeFromTheBaseFuelTablesLastBreakpoints) {
  // The expected bands are eighths of the last breakpoint: 8000 gives steps of 1000 RPM and 200
  // gives steps of 25 kPa. Under PSI the edges are converted with zero at 100 kPa, so 25 kPa
  // becomes (25 - 100) * 0.145 = -10.9. An empty list means that axis is not compared for the
  // case.
  struct Case {
    int points, sensing;
    bool psi;
    float rpm, load;
    std::vector<std::string> rpmBands, loadBands;
    const char* yTitle;
  } cases[] = {
      {16, 0, false, 8000, 200,
       {"0-1000", "1000-2000", "2000-3000", "3000-4000", "4000-5000", "5000-6000", "6000-7000", "7000-8000"},
       {"0-25", "25-50", "50-75", "75-100", "100-125", "125-150", "150-175", "175-200"}, "MAP (kPa)"},
      {16, 0, true, 8000, 200, {}, {"-14.5--10.9", "-10.9--7.3", "-7.3--3.6", "-3.6-0.0", "0.0-3.6", "3.6-7.3",
                                    "7.3-10.9", "10.9-14.5"}, "MAP (PSIA)"},
      // Alpha-N shows % bands unconverted, whatever the pressure unit.
      {16, 1, true, 8000, 80, {}, {"0-10", "10-20", "20-30", "30-40", "40-50", "50-60", "60-70", "70-80"}, "TPS (%)"},
      // A 31-point table ends at its 31st breakpoints.
      {31, 2, false, 6400, 240, {"0-800", "800-1600", "1600-2400", "2400-3200", "3200-4000", "4000-4800",
                                 "4800-5600", "5600-6400"}, {}, "MAP (kPa)"},
  };
  // The page is opened anew for each case, after the axes, the load sensing and the unit are in
  // place, so no labels carry over from the case before.
  for (const Case& c : cases) {
    BaseAxes(c.points, c.rpm, c.load);
    SetLoadSensing(c.sensing);
    prefs.PressureIsPSI = c.psi;
    ASSERT_NE(OpenPage(), nullptr);
    if (!c.rpmBands.empty()) { EXPECT_EQ(Texts(*page->RpmGrid(), true), c.rpmBands) << c.points; }
    if (!c.loadBands.empty()) { EXPECT_EQ(Texts(*page->LoadGrid(), false), c.loadBands) << c.sensing; }
    EXPECT_EQ(Control<CGDIPLabel>(P::kYLabelId)->GetText(), c.yTitle);
  }
  EXPECT_EQ(view.GetPageTitle(), "System Closed Loop");
  EXPECT_EQ(Control<CGDIPLabel>(P::kXLabelId)->GetText(), "Engine RPM");
  // Four openings with different axes have written to the image only through the fixture, so a set
  // flag here would mean that loading the page counts as an edit.
  EXPECT_FALSE(doc.IsModified());
}

// Two grid rows belong to one load band: the even row is the positive table and the odd row the
// negative one. The offset is table + 32 * (7 - row / 2) + 4 * (column - 1), with tables at 2424
// and 2680 in the closed-loop view and at 3568 and 3824 in the learn view. Row 6, column 3 gives
// 2424 + 32 * 4 + 8.
TEST_F(ClosedLoop, CellEditsLandInTheTablesOfTheViewClampedAndSentOnline) {
  BaseAxes(16, 8000, 200);
  OpenPage();
  // Going online after the page is open lets the edits below queue sends.
  SetOnline(true);
  struct Case {
    int view, row, column;
    const char* typed;
    std::size_t offset;
    float stored;
    const char* shown;
  } cases[] = {
      {1105, 0, 1, "1500", 2648, 999, "999"},     // "+" of the top load band, first RPM band
      {1105, 15, 8, "-1500", 2708, -999, "-999"}, // "-" of the lowest load band, last RPM band
      {1105, 1, 1, "12.4", 2680 + 224, 12.4f, "12"},
      {1105, 6, 3, "abc", 2424 + 32 * 4 + 8, 0, "0"},
      {1105, 7, 3, "nan", 2680 + 32 * 4 + 8, 0, "0"},
      {1105, 8, 2, "1e6", 2424 + 32 * 3 + 4, 999, "999"},
      {2121, 0, 1, "33", 3568 + 224, 33, "33"},
      {2121, 15, 8, "-30", 3824 + 28, -30, "-30"},
  };
  // Both records are emptied per case, so the hint count of one and the single queued request
  // below belong to this edit alone.
  for (const Case& c : cases) {
    page->SendCommand(c.view);
    ASSERT_EQ(page->m_nViewId, c.view);
    link.queued.clear();
    other.hints.clear();
    Grid().FinishCellEdit(c.row, c.column, c.typed);
    EXPECT_FLOAT_EQ(Sys().F32(c.offset), c.stored) << c.typed;
    EXPECT_EQ(Grid().GetCellText(c.row, c.column), c.shown) << c.typed;
    EXPECT_EQ(other.Count(P::kPageId), 1) << c.typed;
    // An edit sends the whole block of its view, not the one cell. The blocks adjoin: 2384 + 1152
    // = 3536, where the learn block starts.
    EXPECT_EQ(Queued(), (std::vector<Request>{c.view == 1105 ? Send(IcfType::System, 2384, 1152)
                                                              : Send(IcfType::System, 3536, 576)}));
  }
  // Cells that are no limit (labels, outside the grid) are never a table index.
  const Bytes before = ImageBytes(IcfType::System);
  // These calls bypass the grid's own editing and hand the page bad coordinates directly. Row 16
  // and column 9 lie just past the 16 rows and 8 limit columns, and column 0 holds the labels; an
  // unchecked index would write into neighbouring settings.
  for (auto [r, c] : {std::pair{3, 0}, {16, 1}, {-1, 2}, {4, 9}, {0, -3}})
    page->OnGridNotify({&Grid(), 900, GVN_CELLEDITED, r, c});
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(page->CellOffset(16, 1), -1);
  // Retrieve asks for the view's block.
  page->TransferPage(1);
  // The last case left the page in the learn view, hence 3536 and 576 rather than the closed-loop
  // block.
  EXPECT_EQ(Queued().back(), (Request{0x3000A, 0, 3536, 576, &doc}));
}

TEST_F(ClosedLoop, ClearWritesMinus999AndUndoRestoresTheViewsTablesOnly) {
  BaseAxes(16, 8000, 200);
  // The positive and negative tables lie back to back, so 128 floats cover both. Numbering them
  // makes a cell's text tell its place: index 56 is band 7, column 0 of the positive table, and
  // index 71 = 64 + 7 is band 0, column 7 of the negative one. The learn tables get the same
  // numbers negated, which tells the views apart.
  for (int k = 0; k < 128; ++k) {
    Sys().SetF32(2424 + 4 * static_cast<std::size_t>(k), static_cast<float>(k));
    Sys().SetF32(3568 + 4 * static_cast<std::size_t>(k), static_cast<float>(-k));
  }
  OpenPage();
  EXPECT_EQ(Grid().GetCellText(0, 1), "56");   // [7][0] of the positive table
  EXPECT_EQ(Grid().GetCellText(15, 8), "71");  // [0][7] of the negative table
  const Bytes before = ImageBytes(IcfType::System);
  Grid().OnTablePopupCommand(ID_TABLE_CLEAR);
  // Clear writes the same -999 to both signs, so the positive limits go negative too.
  for (int k = 0; k < 128; ++k) ASSERT_FLOAT_EQ(Sys().F32(2424 + 4 * static_cast<std::size_t>(k)), -999.0f) << k;
  for (int r = 0; r < 16; ++r)
    for (int c = 1; c <= 8; ++c) ASSERT_EQ(Grid().GetCellText(r, c), "-999");
  // The other view's tables must survive a clear.
  EXPECT_FLOAT_EQ(Sys().F32(3568 + 4), -1.0f);
  EXPECT_EQ(other.Count(P::kPageId), 1);
  // Clearing 128 values is one undo step and one hint to the other views, so a single undo brings
  // them all back.
  EXPECT_EQ(page->UndoCount(0), 1u);

  // The flag is reset so that the check after the undo shows that the undo itself marks the
  // folder.
  doc.SetModifiedFlag(false);
  page->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(Grid().GetCellText(0, 1), "56");
  EXPECT_TRUE(doc.IsModified());

  // A view switch empties the stack: a step of one view never lands in the other.
  Grid().FinishCellEdit(2, 2, "5");
  // The clear's step is already used up, so this count is the fresh edit alone.
  ASSERT_EQ(page->CanUndo(900), 1);
  page->SendCommand(P::kLearnView);
  EXPECT_EQ(page->CanUndo(900), 0);
  EXPECT_EQ(Grid().GetCellText(0, 1), "-56");
  Grid().FinishCellEdit(0, 1, "7");
  page->UndoLast(900);
  // The undo takes back the 7 typed in the learn view and returns index 56 there, which was -56.
  EXPECT_FLOAT_EQ(Sys().F32(3568 + 224), -56.0f);
  EXPECT_FLOAT_EQ(Sys().F32(2424 + 32 * 6 + 4), 5.0f);  // the closed-loop edit stays
}

TEST_F(ClosedLoop, AdvancedControlCautionAndCustomButton) {
  Sys().SetI32(system_icf::kClosedLoopEnable, 1);
  // A stored value without a list entry leaves the combo with no selection instead of being
  // replaced on load.
  Sys().SetI32(system_icf::kClosedLoopAdvanced, 7);  // no item of the list
  OpenPage();
  auto* combo = Control<QComboBox>(P::kAdvancedId);
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_FALSE(Shown(P::kCustomId));
  // The answer is registered before the pick because the caution comes up while the pick is being
  // handled.
  prompts.Answer(orv::IDOK, "require knowledge");
  PickData(combo, 255);
  EXPECT_EQ(Sys().I32(system_icf::kClosedLoopAdvanced), 255);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, P::kCautionText);
  EXPECT_EQ(prompts.Messages()[0].caption, "Caution");
  EXPECT_TRUE(Shown(P::kCustomId));
  // The button belongs to the closed-loop view.
  page->SendCommand(P::kLearnView);
  EXPECT_FALSE(Shown(P::kCustomId));
  EXPECT_FALSE(Shown(P::kAdvancedId));
  page->SendCommand(P::kClosedLoopView);
  EXPECT_TRUE(Shown(P::kCustomId));
  PickIndex(combo, 2);  // "3"
  // The item reading "3" stores 2, so the data in the image, not the text, is what must be
  // compared. Leaving the custom setting hides its button and raises no second caution.
  EXPECT_EQ(Sys().I32(system_icf::kClosedLoopAdvanced), 2);
  EXPECT_FALSE(Shown(P::kCustomId));
  EXPECT_EQ(prompts.Messages().size(), 1u);
  // The two picks make two hints; the view switches between them add none because they change no
  // data.
  EXPECT_EQ(other.Count(P::kPageId), 2);
}

// A value field is usable when closed loop is on and its own checkbox is set. The learn controls
// hang on the learn flags at 3536 and 3544 instead, so the test walks through both chains
// separately.
TEST_F(ClosedLoop, ClosedLoopOffDisablesTheEntryConditionsButNotTheLearnSettings) {
  Sys().SetI32(system_icf::kClosedLoopEnable, 0);
  Sys().SetI32(2388, 1);
  Sys().SetI32(3536, 1);
  Sys().SetI32(3544, 0);
  Sys().SetF32(2404, 1200);
  OpenPage();
  EXPECT_TRUE(Shown(P::kEnableId));
  EXPECT_FALSE(Shown(P::kBaseLearnId));
  for (int id : {P::kRpmEnterId, P::kTpsEnterId, P::kTpsOpenId, P::kCoolantId, P::kRpmEnterValueId,
                 P::kTpsEnterValueId, P::kTpsOpenValueId, P::kCoolantValueId, P::kAdvancedId, P::kCustomId})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Control<CGDIPGlowLabel>(P::kAdvancedLabelId)->m_bEnabledLook);
  // A disabled field still shows its stored value, so switching closed loop off does not hide or
  // lose the 1200.
  EXPECT_DOUBLE_EQ(Control<CNumericEdit>(P::kRpmEnterValueId)->GetValue(), 1200.0);

  Click(P::kEnableId);
  EXPECT_EQ(Sys().I32(system_icf::kClosedLoopEnable), 1);
  EXPECT_TRUE(Enabled(P::kRpmEnterId));
  EXPECT_TRUE(Enabled(P::kRpmEnterValueId));   // its enable is set
  EXPECT_FALSE(Enabled(P::kTpsEnterValueId));  // its enable is not
  Click(P::kTpsEnterId);
  EXPECT_EQ(Sys().I32(2392), 1);
  EXPECT_TRUE(Enabled(P::kTpsEnterValueId));
  Control<CNumericEdit>(P::kTpsEnterValueId)->SetValue(35, true);
  EXPECT_FLOAT_EQ(Sys().F32(2408), 35.0f);

  Click(P::kEnableId);  // closed loop off again
  // Its own enable at 2392 is still 1 here; the master switch alone greys the field.
  EXPECT_FALSE(Enabled(P::kTpsEnterValueId));
  page->SendCommand(P::kLearnView);
  EXPECT_FALSE(Shown(P::kEnableId));
  // Closed loop is off at this point, which shows that the learn gain depends on 3536 and not on
  // the master switch.
  EXPECT_TRUE(Enabled(P::kBaseGainId));
  EXPECT_TRUE(Control<CGDIPGlowLabel>(P::kBaseGainLabelId)->m_bEnabledLook);
  EXPECT_FALSE(Enabled(P::kRpmLearnValueId));
  Click(P::kRpmLearnId);
  EXPECT_EQ(Sys().I32(3544), 1);
  EXPECT_TRUE(Enabled(P::kRpmLearnValueId));
  Click(P::kBaseLearnId);
  EXPECT_EQ(Sys().I32(3536), 0);
  EXPECT_FALSE(Enabled(P::kBaseGainId));
  // The glow label carries its disabled look in its own flag, so it is checked apart from the edit
  // field's enabled state.
  EXPECT_FALSE(Control<CGDIPGlowLabel>(P::kBaseGainLabelId)->m_bEnabledLook);
  Control<CNumericEdit>(P::kRpmLearnValueId)->SetValue(2500, true);
  EXPECT_FLOAT_EQ(Sys().F32(3560), 2500.0f);
}

// Marks are drawn, not stored, so the test compares pictures of the grid. In the frames and the
// log, channel 2 is RPM, 29 is MAP and 30 is TPS. Pure green pixels count as the log trace.
TEST_F(ClosedLoop, LiveLoggedAndCursorMarksFollowTheLoadSensing) {
  BaseAxes(16, 8000, 200);
  OpenPage();
  ShowView();
  // This picture without marks is the baseline for the live mark, and later for proving that its
  // removal leaves nothing behind.
  const QImage plain = Grid().grab().toImage();
  LiveFrame({{2, 2500.0f}, {29, 120.0f}, {30, 10.0f}});
  ASSERT_TRUE(Grid().IsTracePointShown());
  const QImage lens = Grid().grab().toImage();
  const QRect changed = pagetest::ChangedPixels(plain, lens);
  // 2500 RPM of 8000 is column 3; 120 kPa of 200 is load band 4, rows 6 and 7.
  EXPECT_TRUE(changed.contains(Grid().MarkerPoint(2500, 120, 8000, 200).toPoint()));
  // The height limit catches a repaint that alters the whole grid, which the containment check
  // above would accept.
  EXPECT_LT(changed.height(), Grid().height() / 4);

  // Hint 5 while online leaves the grid; hint 8 removes the mark.
  SetOnline(true);
  logOpen = true;
  log.SetChannel(2, {1000, 3000, 5000, 7000});
  log.SetChannel(29, {20, 80, 140, 190});
  log.SetChannel(30, {70, 70, 70, 70});
  log.cursor = 3;
  Notify(cfgpage::kHintLogCursor);
  // Compared with the picture that has the live mark, not the plain one: online, the log cursor
  // must neither move nor remove that mark.
  EXPECT_EQ(pagetest::ChangedPixels(lens, Grid().grab().toImage()), QRect());
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Grid().IsTracePointShown());
  EXPECT_EQ(pagetest::ChangedPixels(plain, Grid().grab().toImage()), QRect());

  // The trace with the overlay on, none with it off.
  SetOnline(false);
  Notify(cfgpage::kHintOverlay);
  // The zero count with the overlay off proves that the grid draws no such green itself, which
  // makes the later counts meaningful.
  EXPECT_EQ(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 0);
  prefs.ActivateOverlay = true;
  Notify(cfgpage::kHintOverlay);
  EXPECT_GT(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 50);
  Notify(cfgpage::kHintLogCursor);
  EXPECT_TRUE(Grid().IsTracePointShown());
  Screenshot(view, "system_closed_loop.png");
  page->SendCommand(P::kLearnView);  // the reload draws the trace and the cursor again
  EXPECT_TRUE(Grid().IsTracePointShown());
  EXPECT_GT(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 50);
  Screenshot(view, "system_closed_loop_learn.png");
  // The overlay preference stays on; closing the log alone has to remove the trace.
  logOpen = false;
  Notify(cfgpage::kHintOverlay);
  EXPECT_EQ(pagetest::CountPixels(Grid().grab().toImage(), qRgb(0, 255, 0)), 0);

  // Alpha-N: the bin of the TPS, not of the MAP.
  Notify(cfgpage::kHintOffline);
  SetLoadSensing(1);
  BaseAxes(16, 8000, 80);
  // Axes and load sensing were changed behind the open page, so it needs this hint to reload
  // before it is pictured.
  Notify(0x3000A);
  const QImage plainTps = Grid().grab().toImage();
  LiveFrame({{2, 2500.0f}, {29, 180.0f}, {30, 10.0f}});
  const QRect tps = pagetest::ChangedPixels(plainTps, Grid().grab().toImage());
  EXPECT_TRUE(tps.contains(Grid().MarkerPoint(2500, 10, 8000, 80).toPoint()));
  // TPS is 10 and MAP 180 on an axis ending at 80, so the two possible marker positions are far
  // apart and a page still using MAP is caught.
  EXPECT_FALSE(tps.contains(Grid().MarkerPoint(2500, 180, 8000, 80).toPoint()));
}

// The log's read callback sends a live hint from inside the reload. The page must ignore it at
// that moment, since its grid is only half loaded, and accept the same hint afterwards.
TEST_F(ClosedLoop, LiveHintDuringAReloadDrawsNothing) {
  BaseAxes(16, 8000, 200);
  OpenPage();
  link.SetChannel(2, 2500.0f);
  link.SetChannel(29, 100.0f);
  // The overlay and an open log make the reload read the log, which is what fires the callback.
  prefs.ActivateOverlay = true;
  logOpen = true;
  log.SetChannel(2, {1000, 2000});
  log.SetChannel(29, {50, 60});
  bool sent = false;
  log.onRead = [&] {
    // Guards against recursion: if the nested hint read the log as well, the callback would
    // otherwise notify without end.
    if (sent) return;
    sent = true;
    Notify(cfgpage::kHintLiveFrameShown);
  };
  Notify(cfgpage::kHintReloadPage);
  // Without this check the test would pass even if the reload had not read the log at all.
  EXPECT_TRUE(sent);
  EXPECT_FALSE(Grid().IsTracePointShown());
  log.onRead = nullptr;
  // The identical hint now draws the mark, so it was the reload and not missing channel data that
  // held it back.
  Notify(cfgpage::kHintLiveFrameShown);
  EXPECT_TRUE(Grid().IsTracePointShown());
}

TEST_F(ClosedLoop, AxisPopupsOnTheBandGridsAndHelpAnchorsByView) {
  BaseAxes(16, 8000, 200);
  OpenPage();
  std::vector<QString> shown;
  // Stands in for the user at the popup: it records the text of the axis entry and returns 0
  // without picking a command. The entry must exist, as the found item is dereferenced unchecked.
  auto chooser = [&](QMenu& menu, const QPoint&) {
    shown.push_back(CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text());
    return 0;
  };
  page->RpmGrid()->SetPopupChooser(chooser);
  page->LoadGrid()->SetPopupChooser(chooser);
  Grid().SetPopupChooser(chooser);
  page->OnGridNotify({page->RpmGrid(), 901, NM_RCLICK, 0, 3});
  page->OnGridNotify({page->LoadGrid(), 902, NM_RCLICK, 2, 0});
  // The limit grid has the same chooser, so a popup with an axis entry there would add a third
  // text to the list.
  page->OnGridNotify({&Grid(), 900, NM_RCLICK, 4, 0});
  EXPECT_EQ(shown, (std::vector<QString>{"View X Axis Source [Fuel Base]", "View Y Axis Source [Fuel Base]"}));

  const std::string topic = CPrefs::GetHelpFilePath() + "::/definitions/system/system_closed_loop.htm";
  EXPECT_EQ(page->m_strHelpTopic, "tuning/system/system_closed_loop.htm");
  EXPECT_EQ(page->DefinitionsTopicFor(900), topic + "#CLCompTable");
  EXPECT_EQ(page->DefinitionsTopicFor(1753), topic + "#CL");
  // A control without an anchor of its own falls back to the bare topic.
  EXPECT_EQ(page->DefinitionsTopicFor(2137), topic);
  page->SendCommand(P::kLearnView);
  EXPECT_EQ(page->DefinitionsTopicFor(900), topic + "#LearnCompTable");
  EXPECT_EQ(page->DefinitionsTopicFor(1005), topic + "#LearnCompYAxis");
  EXPECT_EQ(page->DefinitionsTopicFor(1753), topic + "#Learn");
  // Unlike 900 and 1753, whose anchors change with the view, this control keeps its closed-loop
  // anchor in the learn view.
  EXPECT_EQ(page->DefinitionsTopicFor(3431), topic + "#CLCustomControl");
  EXPECT_EQ(Control<CGDIPFrame>(P::kGridBoxId)->GetText(), "LEARNED COMPENSATION LIMITS %");
}

// ---- the advanced page ----

class ClosedLoopAdvanced : public ClosedLoop {
 protected:
  // Kept apart from page, which stays null in these tests; the inherited Grid and Shown go through
  // page and cannot be used here.
  A* OpenAdvanced() {
    advanced = Open<A>(A::kPageId);
    return advanced;
  }
  CGridCtrlFixedAxis& Gains() { return *advanced->Grid(); }
  A* advanced = nullptr;
};

// Filling an edit field can look like typing. Online mode is set before the page opens, so a term
// that announced itself during the load would show up in the flag, the queue or the hints.
TEST_F(ClosedLoopAdvanced, OpeningOnNonzeroTermsMarksAndSendsNothing) {
  const float terms[8] = {12.5f, 3.0f, 0.5f, 20.0f, 4.0f, 0.7f, 15.0f, 2.5f};
  for (int k = 0; k < 8; ++k) Sys().SetF32(2968 + 4 * static_cast<std::size_t>(k), terms[k]);
  SetOnline(true);
  ASSERT_NE(OpenAdvanced(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Closed Loop Advanced Control");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(other.hints.empty());
  // The order follows the image: entry k belongs to offset 2968 + 4 * k, so the last one, k = 7,
  // is the 2996 checked below.
  const int ids[8] = {A::kBasePId, A::kBaseIId, A::kLeanOffsetId, A::kLeanPId,
                      A::kLeanIId, A::kRichOffsetId, A::kRichPId, A::kRichIId};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(Control<CNumericEdit>(ids[k])->GetValue(), terms[k], 1e-6) << ids[k];
  // A term typed by the tuner is an edit.
  Control<CNumericEdit>(A::kRichIId)->SetValue(7.5, true);
  EXPECT_FLOAT_EQ(Sys().F32(2996), 7.5f);
  // The block is 8 terms of 4 bytes followed by the gain table at 3000, 8 rows of 64 bytes: 32 +
  // 512 = 544.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::System, 2968, 544)}));
  EXPECT_TRUE(doc.IsModified());
}

// Grid row r shows MAP row 7 - r, so the offset is 3000 + 64 * (7 - row) + 4 * (column - 1). Row
// 3, column 5 gives 3000 + 64 * 4 + 16. Row 8 is the RPM axis and column 0 the MAP labels.
TEST_F(ClosedLoopAdvanced, GainTableOnFixedAxesClampedAndUndone) {
  for (bool psi : {false, true}) {
    prefs.PressureIsPSI = psi;
    OpenAdvanced();
    // The top label is 98 kPa, which converts to (98 - 100) * 0.145 = -0.3.
    EXPECT_EQ(Gains().GetCellText(0, 0), psi ? "-0.3" : "98");
    EXPECT_EQ(Gains().GetCellText(7, 0), psi ? "-14.5" : "0");
    EXPECT_EQ(Gains().GetCellText(8, 1), "500");
    EXPECT_EQ(Gains().GetCellText(8, 16), "12000");
    EXPECT_EQ(Control<CGDIPLabel>(A::kYLabelId)->GetText(), psi ? "MAP (PSIA)" : "MAP (kPa)");
  }
  const Bytes before = ImageBytes(IcfType::System);
  struct Case {
    int row, column;
    const char* typed;
    std::size_t offset;
    float stored;
    const char* shown;
  } cases[] = {
      {0, 1, "1.25", 3448, 1.25f, "1.25"},  // top row: MAP row 7
      {7, 1, "2", 3000, 2, "2.00"},          // bottom value row: MAP row 0
      {7, 16, "150", 3060, 99.99f, "99.99"},
      {3, 5, "-4", 3000 + 64 * 4 + 16, 0, "0.00"},
      {3, 6, "inf", 3000 + 64 * 4 + 20, 0, "0.00"},
  };
  for (const Case& c : cases) {
    Gains().FinishCellEdit(c.row, c.column, c.typed);
    EXPECT_FLOAT_EQ(Sys().F32(c.offset), c.stored) << c.typed;
    EXPECT_EQ(Gains().GetCellText(c.row, c.column), c.shown) << c.typed;
  }
  EXPECT_EQ(other.Count(A::kPageId), 5);
  // The axis row and the label column stand for no gain.
  const Bytes edited = ImageBytes(IcfType::System);
  // SetCellText changes the display alone, and the notification then plays the edit. That 777 is
  // still shown afterwards proves that the page did not take the cell as a gain and rewrite it.
  Gains().SetCellText(8, 3, "777");
  advanced->OnGridNotify({&Gains(), 900, GVN_CELLEDITED, 8, 3});
  Gains().SetCellText(2, 0, "55");
  advanced->OnGridNotify({&Gains(), 900, GVN_CELLEDITED, 2, 0});
  EXPECT_EQ(ImageBytes(IcfType::System), edited);
  EXPECT_EQ(Gains().GetCellText(8, 3), "777");
  EXPECT_EQ(advanced->UndoCount(0), 5u);

  // Undo: the whole table back, the folder marked, the block sent while online.
  SetOnline(true);
  doc.SetModifiedFlag(false);
  // The five accepted edits are five steps, and the calls outside the gains added none, so five
  // undos lead back to the first picture of the image.
  for (int i = 0; i < 5; ++i) advanced->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(Gains().GetCellText(7, 16), "0.00");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Queued().back(), Send(IcfType::System, 2968, 544));
}

// Load sensing is set to throttle, yet the gain table keeps its MAP axis. TPS is 95 and MAP 56, so
// a mark placed by throttle would land near the top row instead of row 3.
TEST_F(ClosedLoopAdvanced, LiveMarkFollowsMapEvenUnderAlphaN) {
  SetLoadSensing(1);
  OpenAdvanced();
  ShowView();
  const QImage plain = Gains().grab().toImage();
  // 56 kPa is MAP row 4 (grid row 3), 2000 RPM column 5.
  LiveFrame({{2, 2000.0f}, {29, 56.0f}, {30, 95.0f}});
  ASSERT_TRUE(Gains().IsTracePointShown());
  QRect cell;
  ASSERT_TRUE(Gains().GetCellRectangle(3, 5, cell));
  EXPECT_TRUE(pagetest::ChangedPixels(plain, Gains().grab().toImage()).contains(cell.center()));
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(Gains().IsTracePointShown());

  // The log's trace and cursor, on MAP as well.
  logOpen = true;
  prefs.ActivateOverlay = true;
  log.SetChannel(2, {800, 2000, 4000, 8000});
  log.SetChannel(29, {14, 42, 70, 98});
  Notify(cfgpage::kHintOverlay);
  EXPECT_GT(pagetest::CountPixels(Gains().grab().toImage(), qRgb(0, 255, 0)), 50);
  // Index 1 of the log is 2000 RPM at 42 kPa. The live mark was removed above, so the mark found
  // next comes from the cursor.
  log.cursor = 1;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_TRUE(Gains().IsTracePointShown());
  Screenshot(view, "system_closed_loop_advanced.png");
  prefs.ActivateOverlay = false;
  Notify(cfgpage::kHintOverlay);
  EXPECT_EQ(pagetest::CountPixels(Gains().grab().toImage(), qRgb(0, 255, 0)), 0);
  EXPECT_EQ(advanced->DefinitionsTopicFor(3445),
            CPrefs::GetHelpFilePath() + "::/definitions/system/system_closed_loop_advanced.htm#RichAFOffset");
}

}  // namespace

}  // namespace cfgsystemclosedloop_test_unit
