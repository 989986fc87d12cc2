// The Nitrous stage and stage retard pages: groups by "Activate" and type
// with the background fitted, the enabling rules, the one-bar sensor's
// cleared boost cut-off, retard cells and the grids rebuilt by units, the
// added-fuel colours, undo per stack with its sends, live and logged marks,
// the retard page's drag and undo, and pictures of each kind of stage.

#include <QComboBox>
#include <cmath>

#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgnitrousstage.h"
#include "pages/power_drivetrain/cfgnitrousstageretard.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/model/nitrousstage.h"

namespace cfgnitrousstage_test_unit {

namespace {

using namespace nitrous_icf;
using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgNitrousStage;
using Retard = CCfgNitrousStageRetard;

// ---- the plain rules ----

TEST(NitrousStageRules, GroupsAndTheLowestFrameFollowActivateAndType) {
  using nitrous_stage::Groups;
  using nitrous_stage::LastFrame;
  // The expected groups for pairs of activate and type. Activate counts only when it equals 1, so
  // -1 gives the same result as 0. A type outside the list, such as 7 or -1, is treated like the
  // plain wet one, with neither progressive nor added fuel. The last column is the lowest group on
  // the page, where the background has to end.
  const struct {
    std::int32_t activate, type;
    bool progressive, addedFuel;
    LastFrame last;
  } cases[] = {
      {1, kWetNonProgressive, false, false, LastFrame::ClosedLoop},
      {1, kWetProgressive, true, false, LastFrame::Progressive},
      {1, kDryNonProgressive, false, true, LastFrame::AddedFuel},
      {1, kDryProgressive, true, true, LastFrame::AddedFuel},
      {1, 7, false, false, LastFrame::ClosedLoop},  // a type outside the list
      {1, -1, false, false, LastFrame::ClosedLoop},
      {0, kDryProgressive, false, false, LastFrame::Setup},
      {-1, kDryProgressive, false, false, LastFrame::Setup},  // only 1 activates
  };
  for (const auto& c : cases) {
    const Groups g = nitrous_stage::GroupsFor(c.activate, c.type);
    EXPECT_EQ(g.progressive, c.progressive) << c.activate << " " << c.type;
    EXPECT_EQ(g.addedFuel, c.addedFuel) << c.activate << " " << c.type;
    EXPECT_EQ(g.setup && g.retard && g.closedLoop, c.activate == 1);
    EXPECT_EQ(nitrous_stage::LastFrameOf(g), c.last) << c.activate << " " << c.type;
  }
  // The sixteen duty points divide 100 into fifteen steps and drop the fraction: 100 / 15 = 6.67
  // gives 6, 400 / 15 = 26.67 gives 26, and the last point is exactly 100.
  const std::array<float, 16> duty = nitrous_stage::DutyAxis();
  EXPECT_EQ(duty[1], 6.0f);
  EXPECT_EQ(duty[4], 26.0f);
  EXPECT_EQ(duty[15], 100.0f);
  // A NaN cell cannot be compared with the 50 left between 450 and 400, so it must keep the normal
  // colour.
  EXPECT_EQ(nitrous_stage::AddedFuelColour(450, 400, std::nanf("")), nitrous_stage::kNormalColour);
}

// ---- the pages ----

class NitrousStage : public pagetest::IcfPageTest {
 protected:
  // Sets up the fixture for the stage and stage retard pages. Tests write a stage's record through
  // N(), open the page for that stage, and then check image words, control states and queued
  // requests.
  NitrousStage() { doc.Global().SetPresent(IcfType::Nitrous, true); }
  orv::cfg::ImageRef N() { return doc.Image(IcfType::Nitrous); }
  // Stages count from 0 here and from 1 in titles, so stage 1 opens "Nitrous Stage #2".
  static std::size_t S(int s) { return Stage(s); }
  // Stage s activated (enable word too) with its type.
  void Activated(int s, std::int32_t type) {
    // The activate word and the output item's enable word are written as a pair, just as a click
    // on the box leaves them. Call it before the page is opened, since it does not notify one that
    // is already open.
    N().SetI32(S(s) + stage::kActivate, 1);
    Item(N(), kItemStage1Out + s).SetEnable(1);
    N().SetI32(S(s) + stage::kType, type);
  }
  // Page ids are consecutive, one per stage; the retard pages follow the same scheme from their
  // own first id.
  Page* OpenStage(int s) { return Open<Page>(Page::kFirstPageId + s); }
  Retard* OpenRetard(int s) { return Open<Retard>(Retard::kFirstPageId + s); }
  bool Shown(int id) {
    auto* w = Control<QWidget>(id);
    // Most tests do not show the view on screen, where isVisible() would be false for all
    // controls. isVisibleTo() instead tells whether the control would appear together with its
    // page. A missing control counts as not shown.
    return w && w->isVisibleTo(view.GetPage());
  }
  bool Enabled(int id) {
    auto* w = Control<QWidget>(id);
    // A missing control counts as not enabled, and a disabled parent makes its children count as
    // disabled too.
    return w && w->isEnabled();
  }
  void OneBarSensor() { doc.Image(IcfType::Sensor).SetI32(0, 1001); }
  float F(std::size_t at) { return N().F32(at); }
  // The requests expected for a number of changes on a stage page. Each change sends two: the
  // 428-byte record of the stage, then the I/O block of 2212 bytes at 2128.
  std::vector<Request> StageSends(int s, int times) {
    std::vector<Request> r;
    for (int i = 0; i < times; ++i) {
      r.push_back(Send(IcfType::Nitrous, std::uint32_t(S(s)), 428));
      r.push_back(Send(IcfType::Nitrous, 2128, 2212));
    }
    return r;
  }
  static void TypeInto(CGridCtrl& grid, int row, int column, const char* text) {
    grid.ClearSelection();
    grid.FinishCellEdit(row, column, text);
  }
  // Imitates a drag of the whole curve. Point i becomes base + i, so a base of 20 ends at 35, and
  // the signal is emitted by hand because no mouse is involved.
  static void Drag(CGDIPGraph& graph, int id, float base) {
    std::array<float, 16> y{};
    for (int i = 0; i < 16; ++i) y[std::size_t(i)] = base + float(i);
    graph.SetYValues(y.data(), false, false);
    emit graph.graphChanged(id);
  }
};

TEST_F(NitrousStage, AStageNotActivatedShowsOnlyActivateAndItsFrame) {
  Page* page = OpenStage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Nitrous Stage #2");
  EXPECT_EQ(page->Frame(Page::kSetupFrameId)->GetText(), "STAGE 2 SETUP");
  EXPECT_TRUE(Shown(Page::kActivateId));
  EXPECT_TRUE(Shown(Page::kSetupFrameId));
  // The controls that belong to an activated stage, from each of the groups, must stay away until
  // the box is checked.
  for (int id : {Page::kDisableId, Page::kTypeId, Page::kInputsFrameId, Page::kReactivationId, Page::kRetardFrameId,
                 Page::kRetardGridId, Page::kClosedLoopFrameId, Page::kProgressiveFrameId,
                 Page::kProgressiveGraphId, Page::kAddedFuelFrameId, Page::kAddedFuelGridId})
    EXPECT_FALSE(Shown(id)) << id;
  // The background reaches 10 pixels below the lowest frame shown, which is the setup frame here.
  EXPECT_EQ(page->Background()->geometry().bottom(), page->Frame(Page::kSetupFrameId)->geometry().bottom() + 10);
  EXPECT_EQ(ImageBytes(IcfType::Nitrous).size(), kImageSize);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(NitrousStage, ActivateAndTypePlaceTheGroupsAndFitTheBackground) {
  Page* page = OpenStage(0);
  // The click has to write both the activate word and the output's enable word, and then bring up
  // the groups on the open page.
  Click(Page::kActivateId);
  EXPECT_EQ(N().I32(S(0) + stage::kActivate), 1);
  EXPECT_EQ(Item(N(), kItemStage1Out).Enable(), 1);
  EXPECT_TRUE(Shown(Page::kTypeId));
  const auto bottom = [&](int id) { return page->Frame(id)->geometry().bottom(); };
  // In this table 0 means that the added-fuel group is absent. Otherwise it names the frame
  // directly above that group, which depends on whether the progressive group is shown.
  const struct {
    std::int32_t type;
    bool progressive, addedFuel;
    int addedFuelUnder, backgroundUnder;
  } cases[] = {
      {kWetNonProgressive, false, false, 0, Page::kClosedLoopFrameId},
      {kWetProgressive, true, false, 0, Page::kProgressiveFrameId},
      {kDryNonProgressive, false, true, Page::kClosedLoopFrameId, Page::kAddedFuelFrameId},
      {kDryProgressive, true, true, Page::kProgressiveFrameId, Page::kAddedFuelFrameId},
  };
  for (const auto& c : cases) {
    // The types are picked in turn on one open page, so the added-fuel group has to move up when
    // the progressive group goes and down again when it returns.
    Pick(Page::kTypeId, c.type);
    EXPECT_EQ(N().I32(S(0) + stage::kType), c.type);
    EXPECT_EQ(Shown(Page::kProgressiveGraphId), c.progressive) << c.type;
    EXPECT_EQ(Shown(Page::kProgressiveGridId), c.progressive) << c.type;
    EXPECT_EQ(Shown(Page::kAddedFuelGraphId), c.addedFuel) << c.type;
    EXPECT_EQ(Shown(Page::kAddedFuelGridId), c.addedFuel) << c.type;
    EXPECT_TRUE(Shown(Page::kRetardFrameId) && Shown(Page::kClosedLoopFrameId));
    if (c.addedFuelUnder) {
      const QRect added = page->Frame(Page::kAddedFuelFrameId)->geometry();
      // QRect::bottom() is the last row inside the rectangle, so a top of bottom + 6 leaves five
      // free rows between the frames.
      EXPECT_EQ(added.top(), bottom(c.addedFuelUnder) + 6) << c.type;
      // The graph and the row travel with their frame.
      EXPECT_TRUE(added.contains(page->AddedFuelGraph()->geometry())) << c.type;
      EXPECT_TRUE(added.contains(page->AddedFuelRow()->geometry())) << c.type;
    }
    EXPECT_EQ(page->Background()->geometry().bottom(), bottom(c.backgroundUnder) + 10) << c.type;
  }
  // The stage output in use keeps the stage activated.
  UseAsTrigger(Item(N(), kItemStage1Out).SourceId());
  Click(Page::kActivateId);
  EXPECT_EQ(N().I32(S(0) + stage::kActivate), 1);
  EXPECT_NE(Control<CGDIPCheckbox>(Page::kActivateId)->GetCheck(), 0);
  EXPECT_TRUE(Shown(Page::kTypeId));
}

TEST_F(NitrousStage, OneBarSensorClearsASetBoostCutoffAsAnAutomaticChangeOnly) {
  OneBarSensor();
  Activated(2, kWetProgressive);
  N().SetI32(S(2) + stage::kBoostCutoffOn, 1);
  // The setup above must not count as a change; whatever is modified or queued after this comes
  // from opening the page.
  doc.SetModifiedFlag(false);
  SetOnline(true);
  OpenStage(2);
  // Opening the page itself clears the word, marks the document and sends one pair of requests,
  // because the box is disabled and the user could not clear it.
  EXPECT_EQ(N().I32(S(2) + stage::kBoostCutoffOn), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(link.queued, StageSends(2, 1));
  EXPECT_FALSE(Enabled(Page::kBoostCutoffId));
  EXPECT_EQ(Control<CGDIPCheckbox>(Page::kBoostCutoffId)->GetCheck(), 0);
  EXPECT_EQ(ListData(Page::kStrategyId), (std::vector<int>{kTimeBased, kRpmBased}));

  // Already clear: opening changes nothing.
  view.ShowPage(cfgpage::kNoPage);
  // Queue and flag are emptied so that the second opening is judged alone. A page that cleared the
  // word unconditionally would fail here.
  link.queued.clear();
  doc.SetModifiedFlag(false);
  const Bytes before = ImageBytes(IcfType::Nitrous);
  OpenStage(2);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(link.queued.empty());
  EXPECT_EQ(ImageBytes(IcfType::Nitrous), before);

  // Any other sensor offers the box and "Boost Based".
  view.ShowPage(cfgpage::kNoPage);
  // Any value that does not mean a one-bar sensor would do; the page looks at the sensor again
  // when it is opened.
  doc.Image(IcfType::Sensor).SetI32(0, 0);
  OpenStage(2);
  EXPECT_TRUE(Enabled(Page::kBoostCutoffId));
  EXPECT_EQ(ListData(Page::kStrategyId), (std::vector<int>{kTimeBased, kRpmBased, kBoostBased}));
}

TEST_F(NitrousStage, SwitchesEnableWhatTheyGovern) {
  Activated(0, kDryProgressive);
  // "Reactivation Time": input 3 enabled and its action "Timed Disable".
  const struct {
    std::int32_t input3, action;
    bool editable;
  } cases[] = {{0, kTimedDisable, false}, {1, kDisableDelay, false}, {1, kTimedDisable, true}};
  // Neither condition is enough alone. With input 3 off, "Timed Disable" leaves the time grey, and
  // so does another action with the input on.
  for (const auto& c : cases) {
    N().SetI32(config::InputEnabled(2), c.input3);
    N().SetI32(S(0) + stage::InputAction(2), c.action);
    OpenStage(0);
    EXPECT_EQ(Control<CNumericEdit>(Page::kReactivationId)->isEnabled(), c.editable) << c.input3 << c.action;
    EXPECT_EQ(Enabled(Page::kInputIds[2]), c.input3 == 1);
    // Input 1 is not enabled in any of the cases, so its action list stays grey throughout.
    EXPECT_FALSE(Enabled(Page::kInputIds[0]));
  }
  // Moving away from "Timed Disable" must grey the time at once, without loading the page again.
  Pick(Page::kInputIds[2], kEnable);
  EXPECT_EQ(N().I32(S(0) + stage::InputAction(2)), kEnable);
  EXPECT_FALSE(Control<CNumericEdit>(Page::kReactivationId)->isEnabled());
  // The list for input 3 has one action more than the list for input 2.
  EXPECT_EQ(ListData(Page::kInputIds[2]).size(), 6u);
  EXPECT_EQ(ListData(Page::kInputIds[1]).size(), 5u);

  // Fixed timing greys the retard curve's controls and enables its value.
  EXPECT_FALSE(Control<CNumericEdit>(Page::kFixedTimingValueId)->isEnabled());
  Click(Page::kFixedTimingId);
  EXPECT_EQ(N().I32(S(0) + stage::kFixedTimingOn), 1);
  EXPECT_TRUE(Control<CNumericEdit>(Page::kFixedTimingValueId)->isEnabled());
  for (int id : {Page::kUnitsId, Page::kViewGraphId, Page::kRetardGridId, Page::kRetardAxisGridId})
    EXPECT_FALSE(Enabled(id)) << id;
  // A second click takes fixed timing off again, so that the later checks start with a live retard
  // group.
  Click(Page::kFixedTimingId);
  EXPECT_TRUE(Enabled(Page::kUnitsId) && Enabled(Page::kRetardGridId));

  // Closed loop: the new target needs both boxes.
  EXPECT_FALSE(Control<CNumericEdit>(Page::kTargetAfrId)->isEnabled());
  Click(Page::kNewTargetId);
  EXPECT_TRUE(Control<CNumericEdit>(Page::kTargetAfrId)->isEnabled());
  // "New target" is still checked here, but turning closed loop off overrules it and greys both
  // the box and its value.
  Click(Page::kClosedLoopOffId);
  EXPECT_FALSE(Enabled(Page::kNewTargetId));
  EXPECT_FALSE(Control<CNumericEdit>(Page::kTargetAfrId)->isEnabled());
  // Switched back so that these controls are live before "Disable"; otherwise the checks below
  // would pass for the wrong reason.
  Click(Page::kClosedLoopOffId);

  // "Disable" greys the stage's settings and curves, input rows included.
  Click(Page::kDisableId);
  EXPECT_EQ(N().I32(S(0) + stage::kDisable), 1);
  for (int id : {Page::kPauseId, Page::kTypeId, Page::kInputIds[2], Page::kFixedTimingId, Page::kUnitsId,
                 Page::kClosedLoopOffId, Page::kNewTargetId, Page::kStrategyId, Page::kProgressiveGraphId,
                 Page::kAddedFuelGridId})
    EXPECT_FALSE(Enabled(id)) << id;
  // The edits are checked through CNumericEdit itself. Several of them hang on a second condition
  // as well, and "Disable" has to win over all of those.
  for (int id : {Page::kDelayId, Page::kRpmTriggerId, Page::kFrequencyId, Page::kTargetAfrId})
    EXPECT_FALSE(Control<CNumericEdit>(id)->isEnabled()) << id;
  EXPECT_FALSE(Control<CGDIPGlowLabel>(Page::kTypeLabelId)->m_bEnabledLook);
  // Lifting "Disable" has to bring back the earlier state, including input 3's list, which also
  // depends on its config word.
  Click(Page::kDisableId);
  EXPECT_TRUE(Enabled(Page::kTypeId) && Enabled(Page::kInputIds[2]));
  EXPECT_TRUE(Control<CGDIPGlowLabel>(Page::kTypeLabelId)->m_bEnabledLook);

  // Edits and boxes land at their words.
  Control<CNumericEdit>(Page::kRpmCutoffId)->SetValue(6500, true);
  EXPECT_EQ(F(S(0) + stage::kRpmCutoff), 6500.0f);
  Control<CNumericEdit>(Page::kDelayId)->SetValue(1.25, true);
  EXPECT_EQ(F(S(0) + stage::kDelay), 1.25f);
  Click(Page::kPauseId);
  EXPECT_EQ(N().I32(S(0) + stage::kPause), 1);
  // The eleven are one pick, two clicks on fixed timing, one on the new target, two on closed
  // loop, two on "Disable", two typed values and the pause box. Opening the page adds none.
  EXPECT_EQ(other.Count(Page::kFirstPageId), 11);  // every edit above
}

// Each stage's page shows and stores the numbers of its own stage's record:
// a value stored in the next stage never shows, and an edit reaches no
// other stage.
TEST_F(NitrousStage, EachStagesFieldsAreItsOwnRecords) {
  // Stage 3 comes first and has no successor. Stage 1 follows, with a decoy of 7777 in stage 2
  // that would show if the page read one record too far.
  for (int s : {3, 1}) {
    SCOPED_TRACE(s);
    Activated(s, kDryProgressive);
    // The value depends on the stage, 5003 and then 5001, so one left over from the earlier round
    // cannot pass.
    N().SetF32(S(s) + stage::kRpmCutoff, 5000.0f + float(s));
    if (s < 3) N().SetF32(S(s + 1) + stage::kRpmCutoff, 7777.0f);
    OpenStage(s);
    EXPECT_DOUBLE_EQ(Control<CNumericEdit>(Page::kRpmCutoffId)->GetValue(), 5000.0 + s);
    // All four records are copied after the page is loaded, so a difference below can come only
    // from the edit.
    std::vector<Bytes> stages;
    for (int k = 0; k < 4; ++k) stages.emplace_back(N().data() + S(k), N().data() + S(k) + 428);
    Control<CNumericEdit>(Page::kFrequencyId)->SetValue(250, true);
    EXPECT_EQ(F(S(s) + stage::kFrequency), 250.0f);
    // The edited stage is skipped, because its record now rightly holds the new frequency.
    for (int k = 0; k < 4; ++k)
      if (k != s) EXPECT_EQ(Bytes(N().data() + S(k), N().data() + S(k) + 428), stages[std::size_t(k)]) << k;
  }
}

TEST_F(NitrousStage, RetardCellsClampTheTimeAxisStaysAscendingAndUnitsRebuildTheGrid) {
  Activated(0, kWetNonProgressive);
  Page* page = OpenStage(0);
  CGridCtrlORVX& retard = *page->RetardGrid();
  // Retard is limited to 0 through 60. The cell shows one decimal but the image keeps what was
  // typed, so 12.34 is stored in full and shown as 12.3. The NaN text comes after -3 and has to
  // leave 0.
  const struct {
    const char* typed;
    float stored;
    const char* shown;
  } cells[] = {{"75", 60.0f, "60.0"}, {"12.34", 12.34f, "12.3"}, {"-3", 0.0f, "0.0"}, {"nan", 0.0f, "0.0"}};
  for (const auto& c : cells) {
    TypeInto(retard, 0, 3, c.typed);
    // Column 3 of 4-byte floats lies at byte 12 of the curve.
    EXPECT_FLOAT_EQ(F(S(0) + stage::kRetardCurve + 12), c.stored) << c.typed;
    EXPECT_EQ(retard.GetCellText(0, 3), c.shown) << c.typed;
  }
  // 50 into the fifth breakpoint of 0, 6.6, 13.2, .. 99 re-spaces the three
  // after it that lay below 50.
  ASSERT_NE(page->RetardAxisRow(), nullptr);
  TypeInto(*page->RetardAxisRow(), 0, 4, "50");
  // Points 5 to 7 held 33.0, 39.6 and 46.2, all below 50, while point 8 at 52.8 is still above it
  // and stays. The gap is shared evenly: (52.8 - 50) / 4 = 0.7, which gives 50.7, 51.4 and 52.1.
  const float expected[] = {50.0f, 50.7f, 51.4f, 52.1f, 52.8f};
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(F(S(0) + stage::kRetardTimeAxis + 4 * std::size_t(4 + i)), expected[i], 1e-4) << i;
  EXPECT_EQ(page->RetardAxisRow()->GetCellText(0, 5), "50.70");
  EXPECT_EQ(page->CanUndo(Page::kRetardGridId), 1);

  // TIME -> RPM: a two-row table over the Nitrous RPM Scale, read-only.
  Pick(Page::kUnitsId, kRetardRpm);
  EXPECT_EQ(N().I32(S(0) + stage::kRetardUnits), kRetardRpm);
  // One table now takes the place of both the value row and the time row. The reference named
  // retard belongs to the replaced grid, so the checks from here on use the table.
  CGridCtrlFixedAxis* table = page->RetardTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(page->RetardAxisRow(), nullptr);
  EXPECT_EQ(page->RetardGrid(), table);
  // Row 0 holds the retard values and row 1 the RPM axis, which is edited elsewhere and is
  // therefore read-only here.
  EXPECT_EQ(table->GetRowTotal(), 2);
  EXPECT_EQ(table->GetCellText(1, 15), "15000");
  EXPECT_EQ(table->GetCellText(0, 3), "0.0");
  EXPECT_TRUE(table->GetCellState(1, 7) & kCellReadOnly);
  EXPECT_EQ(Control<CGDIPGlowLabel>(Page::kRetardAxisLabelId)->GetText(), "RPM");
  // The step recorded before the switch is gone; rebuilding the grid empties its undo stack.
  EXPECT_EQ(page->CanUndo(Page::kRetardGridId), 0);
  TypeInto(*table, 0, 15, "33");
  EXPECT_FLOAT_EQ(F(S(0) + stage::kRetardCurve + 60), 33.0f);

  // The axis row's popup names its source.
  QString text;
  int shown = 0;
  // Stands in for the user at the popup: it counts the popup, reads the text of the entry and
  // returns 0, so that nothing is chosen.
  table->SetPopupChooser([&](QMenu& menu, const QPoint&) {
    ++shown;
    text = CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text();
    return 0;
  });
  page->OnGridNotify({table, Page::kRetardGridId, NM_RCLICK, 1, 3});
  EXPECT_EQ(text, Page::kRpmSourceText);
  page->OnGridNotify({table, Page::kRetardGridId, NM_RCLICK, 0, 3});
  // Still one, because a right click in the value row must not bring up the popup of the axis row.
  EXPECT_EQ(shown, 1);

  // Back to TIME: the value row over the time row again; the replaced
  // table is gone once the event loop runs.
  QPointer<CGridCtrlFixedAxis> old = table;
  Pick(Page::kUnitsId, kRetardTime);
  EXPECT_NE(page->RetardAxisRow(), nullptr);
  // The old table is deleted later through the event queue, and no event loop runs in a test, so
  // the deferred deletions are delivered by hand. The QPointer turns null once the table is
  // destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  // The 33 was typed in RPM units and is still there in time units: both share the one curve, and
  // just the axis changes.
  EXPECT_EQ(page->RetardGrid()->GetCellText(0, 15), "33.0");
}

TEST_F(NitrousStage, AddedFuelCellsTurnRedBeyondTheInjectorsAndClampTo600) {
  orv::cfg::ImageRef fuel = doc.Image(IcfType::Fuel);
  fuel.SetI32(fuel_icf::kTableSize, 0);
  // One cell of 400 among cells of 100 makes 400 the peak of the base fuel table.
  for (std::size_t i = 0; i < 31 * 31; ++i) fuel.SetF32(fuel_icf::kBaseTable + 4 * i, i == 0 ? 400.0f : 100.0f);
  pagetest::SetMultiportInjectors(doc, 6, 75.0f);
  // Six injectors of 75 give 450, and the base table needs up to 400, so 50 is left for added
  // fuel. The colours below depend on these two figures.
  ASSERT_FLOAT_EQ(doc.GetBaseFuelMax(), 400.0f);
  ASSERT_FLOAT_EQ(doc.GetTotalInjectorFlow(), 450.0f);
  Activated(1, kDryNonProgressive);
  // 55 is more than the 50 left. It is stored before the page opens, to show that loading colours
  // the cells and not just editing.
  N().SetF32(S(1) + stage::kAddedFuel + 4, 55.0f);
  Page* page = OpenStage(1);
  CGridCtrl3D& row = *page->AddedFuelRow();
  EXPECT_EQ(row.GetCellBackColor(0, 1), 0x0000FFu);  // coloured at load
  EXPECT_EQ(row.GetCellBackColor(0, 0), 0xFFFFFFu);
  // 60 is beyond the 50 left and turns the cell red; 40 fits and has to turn it white again.
  TypeInto(row, 0, 2, "60");
  EXPECT_EQ(row.GetCellBackColor(0, 2), 0x0000FFu);
  TypeInto(row, 0, 2, "40");
  EXPECT_EQ(row.GetCellBackColor(0, 2), 0xFFFFFFu);
  EXPECT_FLOAT_EQ(F(S(1) + stage::kAddedFuel + 8), 40.0f);
  // The limit of 600 is separate from the colour: 750 is stored as 600 although that is far more
  // than the injectors can give.
  TypeInto(row, 0, 3, "750");
  EXPECT_FLOAT_EQ(F(S(1) + stage::kAddedFuel + 12), 600.0f);
  std::array<float, 16> y{};
  page->AddedFuelGraph()->GetYValues(y.data());
  // The graph has to follow the value as it was stored, not as it was typed.
  EXPECT_EQ(y[3], 600.0f);
  EXPECT_EQ(page->AddedFuelGraph()->XName, "Engine");
  Pick(Page::kTypeId, kDryProgressive);
  // With a progressive type the added fuel runs over the solenoid duty cycle, so picking the type
  // has to rename the axis.
  EXPECT_EQ(page->AddedFuelGraph()->XName, "Solenoid Duty Cycle");
}

TEST_F(NitrousStage, CurveUndoRestoresItsOwnStackAndSendsTheStage) {
  Activated(3, kDryProgressive);
  Page* page = OpenStage(3);
  SetOnline(true);
  // The bytes before the first edit; three edits followed by three undos have to lead back to
  // exactly these.
  const Bytes before = ImageBytes(IcfType::Nitrous);
  Drag(*page->ProgressiveGraph(), Page::kProgressiveGraphId, 20.0f);
  EXPECT_EQ(F(S(3) + stage::kProgressiveCurve + 60), 35.0f);
  EXPECT_EQ(page->ProgressiveRow()->GetCellText(0, 15), "35");
  Drag(*page->AddedFuelGraph(), Page::kAddedFuelGraphId, 100.0f);
  TypeInto(*page->ProgressiveAxisRow(), 0, 15, "80");
  EXPECT_FLOAT_EQ(F(S(3) + stage::kProgressiveTimeAxis + 60), 80.0f);
  // The graph and the grid of one curve share an undo stack, so a drag can be undone from either.
  // The time axis has its own.
  for (int id : {Page::kProgressiveGraphId, Page::kProgressiveGridId, Page::kProgressiveAxisGridId,
                 Page::kAddedFuelGridId, Page::kAddedFuelGraphId})
    EXPECT_EQ(page->CanUndo(id), 1) << id;
  EXPECT_EQ(page->CanUndo(Page::kRetardGridId), 0);

  page->UndoLast(Page::kProgressiveGraphId);
  EXPECT_EQ(F(S(3) + stage::kProgressiveCurve + 60), 0.0f);
  EXPECT_EQ(page->ProgressiveRow()->GetCellText(0, 15), "0");
  std::array<float, 16> y{};
  page->ProgressiveGraph()->GetYValues(y.data());
  EXPECT_EQ(y[15], 0.0f);
  // The undo made through the graph used up the step that the grid saw as well.
  EXPECT_EQ(page->CanUndo(Page::kProgressiveGridId), 0);
  // The other way round: the drag was made on the graph and is undone through the grid's id.
  page->UndoLast(Page::kAddedFuelGridId);
  page->UndoLast(Page::kProgressiveAxisGridId);
  EXPECT_EQ(page->ProgressiveAxisRow()->GetCellText(0, 15), "99.00");
  EXPECT_EQ(ImageBytes(IcfType::Nitrous), before);
  // Three edits and three undos make six changes, each with its pair of requests.
  EXPECT_EQ(link.queued, StageSends(3, 6));

  // A new type empties the progressive stacks.
  Drag(*page->ProgressiveGraph(), Page::kProgressiveGraphId, 5.0f);
  Pick(Page::kTypeId, kWetProgressive);
  EXPECT_EQ(page->CanUndo(Page::kProgressiveGraphId), 0);
}

TEST_F(NitrousStage, LiveAndLoggedMarksFollowTheirChannels) {
  Activated(1, kDryProgressive);
  // With both the strategy and the retard units set to RPM, channel 2 alone drives the progressive
  // and the retard marks.
  N().SetI32(S(1) + stage::kStrategy, kRpmBased);
  N().SetI32(S(1) + stage::kRetardUnits, kRetardRpm);
  Page* page = OpenStage(1);
  CGDIPGraph& progressive = *page->ProgressiveGraph();
  CGDIPGraph& added = *page->AddedFuelGraph();
  // The added-fuel mark follows the channel of this very stage, the RPM marks channel 2.
  LiveFrame({{2, 3000.0f}, {nitrous_stage::StageChannel(1), 40.0f}});
  EXPECT_TRUE(progressive.LiveShown && added.LiveShown);
  EXPECT_FLOAT_EQ(progressive.LiveValue, 3000.0f);
  EXPECT_FLOAT_EQ(added.LiveValue, 40.0f);
  EXPECT_TRUE(page->ProgressiveRow()->IsTracePointShown());
  EXPECT_TRUE(page->AddedFuelRow()->IsTracePointShown());
  EXPECT_TRUE(page->RetardTable()->IsTracePointShown());
  // Going offline has to take the marks away, since no new frame would replace them.
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(progressive.LiveShown || added.LiveShown || page->RetardTable()->IsTracePointShown());

  // Fixed timing takes the retard mark away; Boost Based marks boost.
  Click(Page::kFixedTimingId);
  Pick(Page::kStrategyId, kBoostBased);
  // The frame still carries RPM, so a mark at 3000 would mean that the page had ignored the new
  // strategy.
  LiveFrame({{2, 3000.0f}, {nitrous_stage::kChannelBoost, 12.0f}});
  EXPECT_FALSE(page->RetardTable()->IsTracePointShown());
  EXPECT_FLOAT_EQ(progressive.LiveValue, 12.0f);
  Pick(Page::kStrategyId, kTimeBased);
  // With the time-based strategy there is no channel to place the mark by, so even a live frame
  // leaves the curve unmarked.
  LiveFrame({{2, 3000.0f}});
  EXPECT_FALSE(progressive.LiveShown);
  Pick(Page::kStrategyId, kRpmBased);

  // The log cursor: online it leaves the live marks, offline it marks the
  // logged sample.
  SetOnline(true);
  LiveFrame({{2, 3000.0f}, {nitrous_stage::StageChannel(1), 40.0f}});
  logOpen = true;
  log.SetChannel(2, {1000.0f, 2500.0f});
  log.SetChannel(nitrous_stage::StageChannel(1), {10.0f, 20.0f});
  // The cursor is an index into the samples, so 1 selects 2500 and 20.
  log.cursor = 1;
  Notify(cfgpage::kHintLogCursor);
  // The log cursor moved while online, yet the marks stay at the live 3000 and 40 instead of
  // jumping to the sample.
  EXPECT_FLOAT_EQ(progressive.LiveValue, 3000.0f);
  EXPECT_FLOAT_EQ(added.LiveValue, 40.0f);
  SetOnline(false);
  // The same hint with the link offline now moves the marks to the logged sample.
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(progressive.LiveValue, 2500.0f);
  EXPECT_FLOAT_EQ(added.LiveValue, 20.0f);
  log.cursor = 9;  // beyond the samples: nothing marked
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FALSE(progressive.LiveShown || added.LiveShown);
}

TEST_F(NitrousStage, TransfersTheStageAndTheIoBlock) {
  Page* page = OpenStage(2);
  page->TransferPage(1);
  // The record of stage 3 starts at 1244. It goes first, and the I/O block follows.
  EXPECT_EQ(link.queued, (std::vector<Request>{{0x30016, 0, 1244, 428, &doc}, {0x30016, 0, 2128, 2212, &doc}}));
  Notify(0x30016);  // a retrieve reloads without writing
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(page->DefinitionsTopicFor(Page::kViewGraphId).ends_with("::/definitions/nitrous/nitrous_stage.htm#TimingRetardViewGraph"));
}

// ---- retard page ----

TEST_F(NitrousStage, RetardPageDragsStoresClampsAndUndoesWithSends) {
  N().SetI32(S(2) + stage::kRetardUnits, kRetardRpm);
  // Points run from 0 to 7500 in steps of 500, which differs from the default scale, so the graph
  // must really read the stored one.
  for (int i = 0; i < 16; ++i) N().SetF32(config::kRpmScale + 4 * std::size_t(i), 500.0f * float(i));
  Retard* page = OpenRetard(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Nitrous Stage #3 Retard");
  EXPECT_EQ(Control<CGDIPFrame>(Retard::kFrameId)->GetText(), "STAGE 3 TIMING RETARD");
  // In RPM units the axis comes from the shared RPM scale, so this page hides its own axis row.
  EXPECT_TRUE(page->AxisRow()->isHidden());
  EXPECT_EQ(page->Graph()->XName, "Engine RPM");
  EXPECT_EQ(page->Graph()->Points[15].X, 7500.0);
  SetOnline(true);
  const Bytes before = ImageBytes(IcfType::Nitrous);
  Drag(*page->Graph(), Retard::kGraphId, 30.0f);
  // The drag runs from 30 to 45 and stays below the limit of 60. The clamp is put to the test by
  // the 70 typed afterwards.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(F(S(2) + stage::kRetardCurve + 4 * std::size_t(i)), std::min(30.0f + float(i), 60.0f));
  EXPECT_EQ(page->ValueRow()->GetCellText(0, 15), "45.0");
  TypeInto(*page->ValueRow(), 0, 1, "70");
  EXPECT_EQ(F(S(2) + stage::kRetardCurve + 4), 60.0f);
  // This page sends the stage's record alone, without the I/O block that the stage page adds.
  const Request stage = Send(IcfType::Nitrous, 1244, 428);
  EXPECT_EQ(link.queued, (std::vector<Request>{stage, stage}));
  // The drag and the typed cell lie on one stack, whichever id is used, and come off in reverse
  // order.
  page->UndoLast(Retard::kValueRowId);
  page->UndoLast(Retard::kGraphId);
  EXPECT_EQ(ImageBytes(IcfType::Nitrous), before);
  EXPECT_EQ(page->ValueRow()->GetCellText(0, 1), "0.0");
  // Two edits and two undos, each sending the record once.
  EXPECT_EQ(link.queued, (std::vector<Request>{stage, stage, stage, stage}));

  // RPM marks live and from the log.
  LiveFrame({{2, 5000.0f}});
  EXPECT_TRUE(page->Graph()->LiveShown && page->ValueRow()->IsTracePointShown());
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 5000.0f);
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(page->Graph()->LiveShown || page->ValueRow()->IsTracePointShown());
  SetOnline(false);
  logOpen = true;
  // A single sample, so cursor 0 is the only position that can mark anything.
  log.SetChannel(2, {4200.0f});
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 4200.0f);
}

TEST_F(NitrousStage, RetardPageInTimeUnitsEditsItsAxisOnItsOwnStackAndMarksNothing) {
  Retard* page = OpenRetard(0);
  EXPECT_FALSE(page->AxisRow()->isHidden());
  EXPECT_EQ(page->Graph()->XName, "Time");
  EXPECT_EQ(page->AxisRow()->GetCellText(0, 1), "6.60");
  TypeInto(*page->AxisRow(), 0, 1, "120");
  // The time axis ends at 99, so 120 is stored as 99.
  EXPECT_FLOAT_EQ(F(S(0) + stage::kRetardTimeAxis + 4), 99.0f);
  for (int i = 2; i < 16; ++i) EXPECT_GT(F(S(0) + stage::kRetardTimeAxis + 4 * std::size_t(i)), 0.0f);
  EXPECT_EQ(page->CanUndo(Retard::kAxisRowId), 1);
  // Axis steps are kept apart from curve steps, so this edit gives the graph nothing to undo.
  EXPECT_EQ(page->CanUndo(Retard::kGraphId), 0);
  page->UndoLast(Retard::kAxisRowId);
  EXPECT_EQ(page->AxisRow()->GetCellText(0, 1), "6.60");
  LiveFrame({{2, 5000.0f}});
  // The frame carries RPM, which has no place on a time axis.
  EXPECT_FALSE(page->Graph()->LiveShown);
  // One for the edit and one for the undo, so an undo is announced to other views too.
  EXPECT_EQ(other.Count(Retard::kFirstPageId), 2);
}

TEST_F(NitrousStage, PicturesOfEachTypeAndOfARetardPage) {
  ShowView();
  // Gives the three curves visible slopes, ending at 90, 300 and 22.5, all within their limits.
  for (int i = 0; i < 16; ++i) {
    N().SetF32(S(0) + stage::kProgressiveCurve + 4 * std::size_t(i), 6.0f * float(i));
    N().SetF32(S(0) + stage::kAddedFuel + 4 * std::size_t(i), 20.0f * float(i));
    N().SetF32(S(0) + stage::kRetardCurve + 4 * std::size_t(i), 1.5f * float(i));
  }
  N().SetI32(config::InputEnabled(0), 1);
  Screenshot(*OpenStage(0), "nitrous_stage_off.png", {"Activate"});
  // The order has to match the type numbers 0 to 3, which index this list in the loop.
  const char* names[] = {"nitrous_stage_wet.png", "nitrous_stage_wet_progressive.png", "nitrous_stage_dry.png",
                         "nitrous_stage_dry_progressive.png"};
  for (std::int32_t type = 0; type < 4; ++type) {
    Activated(0, type);
    // Alternates the units word between 0 and 1, so the four pictures cover both forms of the
    // retard grid.
    N().SetI32(S(0) + stage::kRetardUnits, type % 2);
    Screenshot(*OpenStage(0), names[type], {"Activate", "View Graph", "Boost Cutoff"});
  }
  N().SetI32(S(0) + stage::kRetardUnits, kRetardRpm);
  Retard* retard = OpenRetard(0);
  // Sent before the picture is taken, so that it includes the live mark at 6000; the RPM units set
  // above are what allow it.
  LiveFrame({{2, 6000.0f}});
  Screenshot(*retard, "nitrous_stage_retard.png");
}

}  // namespace

}  // namespace cfgnitrousstage_test_unit
