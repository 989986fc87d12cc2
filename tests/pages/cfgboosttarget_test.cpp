// Boost by speed and boost by time: targets held to the boost-target range,
// the speed axis read from the System ICF, time breakpoints that keep the
// axis ascending, live and logged marks in the page's operating mode only,
// undo per stack with its send, and pictures of both pages.

#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgboosttarget.h"
#include "pages/power_drivetrain/model/boostcurves.h"
#include "pages/power_drivetrain/model/boosticf.h"

namespace cfgboosttarget_test_unit {

namespace {

using namespace boost_icf;
using pagetest::Bytes;
using pagetest::Request;
using Page = CCfgBoostTargetCurve;

// A page opened through the helpers finds its Boost image present, because the constructor marks
// it before any test body runs.
class BoostTarget : public pagetest::IcfPageTest {
 protected:
  BoostTarget() { doc.Global().SetPresent(IcfType::Boost, true); }
  orv::cfg::ImageRef Boost() { return doc.Image(IcfType::Boost); }
  // The mode goes into the image before the page opens, so whatever the page marks while opening
  // already goes by it. Passing kModeTime here opens the speed page in the mode that is not its
  // own.
  Page* OpenSpeed(std::int32_t mode = kModeSpeed) {
    Boost().SetI32(kOperatingMode, mode);
    return Open<Page>(CCfgBoostSpeed::kPageId);
  }
  Page* OpenTime(std::int32_t mode = kModeTime) {
    Boost().SetI32(kOperatingMode, mode);
    return Open<Page>(CCfgBoostTime::kPageId);
  }
  // Marked wants both the graph's mark and the row's trace point, and Unmarked wants neither. They
  // are not opposites: a page showing just one of the two fails both checks.
  static bool Marked(const Page& page) { return page.Graph()->LiveShown && page.TargetRow()->IsTracePointShown(); }
  static bool Unmarked(const Page& page) { return !page.Graph()->LiveShown && !page.TargetRow()->IsTracePointShown(); }
};

TEST_F(BoostTarget, TypedTargetsAreHeldToTheBoostTargetRange) {
  Boost().SetI32(kControlMethod, kMethodDutyCycle);
  Page* page = OpenSpeed();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Boost vs. Speed");
  EXPECT_EQ(page->Heading()->GetText(), "Duty Cycle (%)");
  EXPECT_EQ(page->Graph()->YName, "Duty Cycle");
  CGridCtrl3D& row = *page->TargetRow();
  // Under the duty cycle method the range is 0 to 100, so 150 stores 100 and -5 stores 0. The
  // image keeps 37.26 while the cell rounds to one decimal, 37.3. Text such as inf, nan or 0x20
  // ends as 0 instead of reaching the image as a non-finite or hexadecimal value.
  const struct {
    const char* typed;
    float stored;
    const char* shown;
  } cases[] = {{"150", 100.0f, "100.0"}, {"-5", 0.0f, "0.0"}, {"37.26", 37.26f, "37.3"}, {"inf", 0.0f, "0.0"},
               {"nan", 0.0f, "0.0"},     {"0x20", 0.0f, "0.0"}};
  for (const auto& c : cases) {
    row.ClearSelection();
    row.FinishCellEdit(0, 4, c.typed);
    // Targets are four-byte floats, so column 4 lies 16 bytes into the row.
    EXPECT_FLOAT_EQ(Boost().F32(kTargetBySpeed + 16), c.stored) << c.typed;
    EXPECT_EQ(row.GetCellText(0, 4), c.shown) << c.typed;
  }
  std::vector<float> y(16);
  page->Graph()->GetYValues(y.data());
  // The graph is read once, after the loop, so it is compared with the last case alone: 0x20,
  // stored as 0.
  EXPECT_EQ(y[4], 0.0f);

  // The MAP method: the MAP sensor's range in psig (a 1-bar sensor gives
  // no boost at all).
  view.ShowPage(cfgpage::kNoPage);
  // The method changes while no page is shown, so the time page opens under the new one. The
  // expected limit is then asked of the document instead of being written as a number.
  Boost().SetI32(kControlMethod, kMethodMap);
  page = OpenTime();
  page->TargetRow()->ClearSelection();
  page->TargetRow()->FinishCellEdit(0, 2, "999");
  EXPECT_FLOAT_EQ(Boost().F32(kTargetByTime + 8), doc.GetBoostTargetMax());
}

TEST_F(BoostTarget, SpeedAxisComesFromTheSystemImageAndIsNeverWritten) {
  orv::cfg::ImageRef system = doc.Image(IcfType::System);
  for (int i = 0; i < 16; ++i) system.SetF32(boost_curves::kSystemSpeedAxis + 4 * std::size_t(i), 10.0f * float(i));
  // The copy is taken after the axis 0, 10, ... 150 is filled in, so a later difference can come
  // only from the page.
  const Bytes before = ImageBytes(IcfType::System);
  Page* page = OpenSpeed();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(page->Graph()->Points[std::size_t(i)].X, 10.0 * i) << i;
  EXPECT_EQ(page->Graph()->XName, "Speed");
  // A drag changes the targets alone.
  std::vector<float> y(16, 7.5f);
  // Setting the values and then emitting graphChanged by hand takes the place of mouse input.
  // Offset 60 below is the last of the 16 targets, 15 * 4.
  page->Graph()->SetYValues(y.data(), false, false);
  emit page->Graph()->graphChanged(Page::kGraphId);
  EXPECT_FLOAT_EQ(Boost().F32(kTargetBySpeed + 60), 7.5f);
  EXPECT_EQ(page->TargetRow()->GetCellText(0, 15), "7.5");
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(other.Count(CCfgBoostSpeed::kPageId), 1);
}

TEST_F(BoostTarget, ATimeBreakpointAboveItsNeighbourMovesThemAndTheGraph) {
  Page* page = OpenTime();
  ASSERT_NE(page->AxisRow(), nullptr);
  EXPECT_EQ(page->AxisRow()->GetCellText(0, 15), "99.00");
  page->AxisRow()->ClearSelection();
  // Raising breakpoint 2 to 50 would leave it above the points that follow, so those must move up
  // as well.
  page->AxisRow()->FinishCellEdit(0, 2, "50");
  const std::array<float, 16> x = page->XAxis();
  EXPECT_FLOAT_EQ(x[2], 50.0f);
  // The comparison is strict: two equal neighbouring breakpoints fail as well as descending ones.
  for (int i = 3; i < 16; ++i) EXPECT_GT(x[std::size_t(i)], x[std::size_t(i - 1)]) << i;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Boost().F32(kTimeAxis + 4 * std::size_t(i)), x[std::size_t(i)]);
    EXPECT_FLOAT_EQ(float(page->Graph()->Points[std::size_t(i)].X), x[std::size_t(i)]) << i;
  }
  // The last breakpoint is held at 99, the value a new image already shows there, so typing 250
  // leaves it at 99.
  page->AxisRow()->FinishCellEdit(0, 15, "250");
  EXPECT_FLOAT_EQ(Boost().F32(kTimeAxis + 60), 99.0f);
}

TEST_F(BoostTarget, LiveMarksFollowTheirChannelOnlyInThePagesMode) {
  Page* speed = OpenSpeed();
  // Both channels arrive in one frame with different values, so a page following the wrong one
  // would show 3 instead of 55.
  LiveFrame({{boost_curves::kChannelBoostSpeed, 55.0f}, {boost_curves::kChannelBoostTime, 3.0f}});
  EXPECT_TRUE(Marked(*speed));
  EXPECT_FLOAT_EQ(speed->Graph()->LiveValue, 55.0f);
  Notify(cfgpage::kHintOffline);
  EXPECT_TRUE(Unmarked(*speed));
  view.ShowPage(cfgpage::kNoPage);

  speed = OpenSpeed(kModeTime);
  LiveFrame({{boost_curves::kChannelBoostSpeed, 55.0f}});
  EXPECT_TRUE(Unmarked(*speed));
  view.ShowPage(cfgpage::kNoPage);

  Page* time = OpenTime();
  LiveFrame({{boost_curves::kChannelBoostTime, 4.0f}});
  EXPECT_TRUE(Marked(*time));
  EXPECT_FLOAT_EQ(time->Graph()->LiveValue, 4.0f);
  // The mode changes while the page stays open. The next frame must drop the mark, so a mode
  // remembered from opening would not do.
  Boost().SetI32(kOperatingMode, kModeSpeed);
  LiveFrame({{boost_curves::kChannelBoostTime, 5.0f}});
  EXPECT_TRUE(Unmarked(*time));
}

TEST_F(BoostTarget, TheLogCursorMarksOfflineOnlyAndOnARealSample) {
  log.SetChannel(boost_curves::kChannelBoostSpeed, {10.0f, 20.0f, std::nanf("")});
  logOpen = true;
  // The cursor is placed before the page opens, so the mark on sample 1 must come from opening
  // alone, without a cursor hint.
  log.cursor = 1;
  Page* page = OpenSpeed();
  EXPECT_TRUE(Marked(*page));
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 20.0f);
  // This clears the mark made on opening. Left in place, it would fail the unmarked check made
  // online below.
  Notify(cfgpage::kHintOffline);
  // Online, hint 5 changes nothing.
  SetOnline(true);
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_TRUE(Unmarked(*page));
  SetOnline(false);
  // Sample 2 is not a number, and -1 and 7 lie outside the three samples.
  for (int cursor : {2, -1, 7}) {
    log.cursor = cursor;
    Notify(cfgpage::kHintLogCursor);
    EXPECT_TRUE(Unmarked(*page)) << cursor;
  }
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_FLOAT_EQ(page->Graph()->LiveValue, 10.0f);
}

TEST_F(BoostTarget, TimePageUndoesAxisAndTargetsOnTheirOwnStacksAndSendsThem) {
  Page* page = OpenTime();
  SetOnline(true);
  const Bytes before = ImageBytes(IcfType::Boost);
  page->AxisRow()->ClearSelection();
  page->AxisRow()->FinishCellEdit(0, 5, "60");
  page->TargetRow()->ClearSelection();
  page->TargetRow()->FinishCellEdit(0, 5, "1.5");
  EXPECT_EQ(page->CanUndo(900), 1);
  EXPECT_EQ(page->CanUndo(901), 1);
  EXPECT_EQ(page->CanUndo(907), 1);
  // Undoing 900 takes back the axis edit and leaves the typed 1.5, so the two edits must not share
  // a stack. The targets' own edit waits on 907.
  page->UndoLast(900);
  EXPECT_EQ(page->CanUndo(900), 0);
  EXPECT_EQ(page->CanUndo(907), 1);
  EXPECT_FLOAT_EQ(Boost().F32(kTargetByTime + 20), 1.5f);
  page->UndoLast(907);
  // Both undos together must restore the image byte for byte, including breakpoints that the axis
  // edit may have pushed along.
  EXPECT_EQ(ImageBytes(IcfType::Boost), before);
  EXPECT_EQ(page->TargetRow()->GetCellText(0, 5), "0.0");
  // Each send covers 128 bytes, the size of two rows of 16 four-byte floats. Two edits and two
  // undos give four equal requests, so an undo must be sent just like an edit.
  const Request send = Send(IcfType::Boost, 2820, 128);
  EXPECT_EQ(Queued(), (std::vector<Request>{send, send, send, send}));
}

TEST_F(BoostTarget, PicturesOfBothPages) {
  ShowView();
  // The targets rise from 0 to 22.5 in steps of 1.5, which gives the picture a sloping curve
  // instead of a flat line.
  for (int i = 0; i < 16; ++i) Boost().SetF32(kTargetBySpeed + 4 * std::size_t(i), float(i) * 1.5f);
  Page* speed = OpenSpeed();
  LiveFrame({{boost_curves::kChannelBoostSpeed, 40.0f}});
  Screenshot(*speed, "boost_speed.png");
  Page* time = OpenTime();
  LiveFrame({{boost_curves::kChannelBoostTime, 20.0f}});
  Screenshot(*time, "boost_time.png");
}

}  // namespace

}  // namespace cfgboosttarget_test_unit
