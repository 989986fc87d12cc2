// The strip chart's frame and chart view offscreen: the chart's settings read
// back, subsets by panel, samples only while visible with the time origin
// kept, the point count, the axis menu, closing that only hides, and a
// picture of live traces on two panels.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <cmath>
#include <memory>
#include <random>

#include "ecusim/livevalues.h"
#include "live/core/stripchartdoc.h"
#include "live/stripchartframe.h"
#include "live/stripchartvalues.h"
#include "live/stripchartview.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/dlgdatalogsetup.h"
#include "live/logchannellists.h"
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include "platform/core/text.h"
#include "live_fixture.h"
#include "platform/chart/chartwnd.h"
#include "chart/chart_layout_check.h"

namespace {

namespace prop = orv::chart::prop;

// Runs a strip chart document, its frame, the chart and the value panels against a test folder,
// with engine values written straight into the link. A test normally edits the document's settings
// first and then calls Open, because the chart takes its subsets from them when it is built. Later
// edits reach the chart through a view hint or a widget's own handler. Each Feed writes one
// moment's values and asks the frame to refresh, and the results are read back from chart
// properties, the panels or the settings file on disk. The derived fixture adds access to the
// panels and shares the same document, link and frame.
class StripChart : public livetest::LiveTest {
 protected:
  // The document is a member and so already built when this body runs. Auto delete is switched off
  // because the fixture owns it, and a document deleting itself would then be destroyed twice.
  StripChart() {
    prefs.SetLastStripChartConfig(dir.File("strip.graph"));
    doc.SetAutoDelete(false);
    doc.AttachDataSource(&folder.doc);
  }
  // This body runs before the members are destroyed, so the frame and its views go while the
  // document they show still exists. Without a call to Open the pointer is null and the delete
  // does nothing.
  ~StripChart() override { delete frame; }

  // The frame as the template makes it, shown.
  void Open() {
    // A failed ASSERT in here only leaves this helper, not the calling test, so view and chart may
    // still be null when it returns early.
    LiveFolderSource source;
    // The lambda reads the member at each call, so a test can set the open folder after the frame
    // was made and the next lookup sees it.
    source.document = [this]() -> CConfigDoc* { return open; };
    frame = new CStripChartFrame(source);
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(frame->LoadFrame(context));
    frame->resize(1000, 600);
    frame->InitialUpdateFrame(&doc, true);
    QCoreApplication::processEvents();
    view = frame->ChartView();
    chart = view->Chart();
    ASSERT_NE(chart, nullptr);
  }
  // One live frame: the simulated engine's values at moment n.
  void Feed(std::uint64_t n) {
    // Time advances 10 per moment from 500000, so moment 1 is stamped 500010. Time and channels
    // are written before the refresh, so that one sample holds values of a single moment.
    link.SetTime(500000 + 10 * n);
    for (ChannelId id = 2; id <= 127; ++id) link.SetChannel(id, ecusim::LiveChannel(n, id).value);
    frame->RefreshIfVisible();
  }
  // Samples enter at the right end of the 1000-point buffer: index 999 is the newest, 998 the one
  // before it. An empty point reads -99999.
  double Latest(int subset) const { return chart->GetCell(prop::kYData, subset, 999).number; }
  int AxisInt(int subset, int id) const {
    // Axis properties apply to the chart's current working axis, so it is selected first. The
    // selection stays behind after the call and decides what later axis reads refer to.
    chart->SetInteger(prop::kWorkingAxis, subset);
    return chart->GetInteger(id);
  }
  // Fills the first view from slot 0 on. Slots beyond the list keep what they had, so a test that
  // wants them empty must set their channel to 0 itself.
  void SetSlots(std::initializer_list<ViewSlot> list) {
    auto& e = doc.Settings().views[0].entries;
    std::size_t s = 0;
    for (const ViewSlot& slot : list) e[s++] = slot;
  }
  // Right-clicks the first pixel whose hot spot is an axis or legend entry of `subset`.
  bool ClickAxisOf(int subset) {
    // Scans row by row in steps of 2 pixels. A hit carries the subset in its row for an axis but
    // in its column for a legend entry, hence the two tests.
    for (int y = 0; y < chart->height(); y += 2)
      for (int x = 0; x < chart->width(); x += 2) {
        const orv::chart::HotSpot h = chart->Model().HitTest(x, y);
        const bool axis = h.kind == orv::chart::hotspot::kYAxis && h.row == subset;
        const bool legend = h.kind == orv::chart::hotspot::kLegend && h.column == subset;
        if (!axis && !legend) continue;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), chart->mapToGlobal(QPoint(x, y)));
        // sendEvent delivers synchronously, so the menu handler and any injected answers have
        // finished on return. True means a matching pixel was found, not that a menu opened.
        QApplication::sendEvent(chart, &event);
        return true;
      }
    return false;
  }

  CStripChartDoc doc{&prefs};
  // The folder the frame is told is open. Null means none, which is the state unless a test sets
  // it.
  CConfigDoc* open = nullptr;
  CStripChartFrame* frame = nullptr;
  CStripChartView* view = nullptr;
  orv::chart::CChartWnd* chart = nullptr;
};

// Pins the chart's construction settings, so that a change to one of them shows up here by its
// property id.
TEST_F(StripChart, FrameSplitsValuesAndChartAndCreateChartSetsEveryFixedSetting) {
  Open();
  EXPECT_TRUE(frame->isWindow());
  EXPECT_EQ(frame->windowTitle(), "Strip Chart");
  CSplitterWnd* split = frame->Splitter();
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->GetPane(0, 0), frame->ValuesView());
  EXPECT_EQ(split->GetPane(0, 1), view);
  EXPECT_EQ(split->GetIdealSize(0), 220);
  EXPECT_EQ(split->GetIdealSize(1), 400);
  EXPECT_EQ(chart->ControlId(), 1001);
  EXPECT_EQ(chart->geometry(), view->rect());

  EXPECT_EQ(chart->GetInteger(prop::kSubsets), 16);
  EXPECT_EQ(chart->GetInteger(prop::kPoints), 1000);
  EXPECT_EQ(chart->GetText(prop::kXAxisTitle), "Time (seconds)");
  EXPECT_EQ(chart->GetText(3409), "000.000");
  EXPECT_EQ(chart->GetText(3410), "00:00:00xx");
  EXPECT_EQ(chart->GetText(prop::kMainTitle), "");
  EXPECT_EQ(chart->GetDouble(prop::kNullValue), -99999.0);
  EXPECT_EQ(chart->GetInteger(prop::kPointsShown), 100);
  for (int j = 0; j < 16; ++j) {
    // One subset per axis gives each trace a scale of its own, which is why later tests can use a
    // subset number as an axis number.
    EXPECT_EQ(chart->GetDouble(prop::kLineTypes, j), 0.0);
    EXPECT_EQ(chart->GetDouble(prop::kSubsetsPerAxis, j), 1.0);
  }
  const std::pair<int, int> fixed[] = {{2636, 1}, {3100, 2}, {3046, 4}, {2672, 4}, {3178, 8}, {3081, 2},
                                       {2148, 600}, {2149, 600}, {2153, 2}, {3310, 1}, {3290, 1}, {3210, 0}};
  for (const auto& [id, value] : fixed) EXPECT_EQ(chart->GetInteger(id), value) << id;
  // A new chart starts empty.
  for (int j = 0; j < 16; ++j) EXPECT_EQ(Latest(j), -99999.0);
}

// Subsets are ordered by panel and then by slot, so a subset number differs from its slot number
// as soon as a slot leaves panel 0.
TEST_F(StripChart, SubsetsFollowThePanelsAndOnlyShownChannelsAreVisible) {
  // Slot 1 on panel 4, slot 2 on panel 2, slot 3 on no panel, slot 4 an id
  // outside 0-269; Boost (slot 3's default 57) is not in this folder.
  SetSlots({{2}, {29, true, true, 4, 0}, {30, true, false, 2, 0}, {57, true, true, 7, 0}, {300}, {97, false}});
  doc.Settings().AxisOf(2)->max = 8000;
  doc.Settings().AxisOf(30)->autoscale = true;
  Open();
  // Panel 0 holds slot 0 and slots 4 to 15, which is 13 subsets. Slot 2 on panel 2 follows as
  // subset 13, slot 1 on panel 4 as subset 14. Slot 3 is on no panel, so the last place is -1.
  const std::array<int, 16> expected = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 1, -1};
  EXPECT_EQ(view->SubsetOrder(), expected);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 0), 13.0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 2), 1.0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 4), 1.0);

  // What one subset should look like; axisHidden is 3 for a hidden axis and 0 for a drawn one.
  struct Subset {
    int j;
    bool visible;
    int axisHidden;
    std::string name;
    std::uint32_t color;
  };
  // Colours follow the slot and not the subset: subset 1 draws slot 4 and has colour 4, subset 13
  // draws slot 2 and has colour 2. That keeps a trace in its colour when its panel changes.
  const Subset subsets[] = {
      {0, true, 0, "RPM", CStripChartView::kSlotColors[0]},
      {1, false, 3, "--------------", CStripChartView::kSlotColors[4]},  // id 300: an empty slot
      {2, false, 3, doc.GetChannelName(97), CStripChartView::kSlotColors[5]},  // graph flag off
      {13, true, 3, "TPS", CStripChartView::kSlotColors[2]},    // axis flag off
      {14, true, 0, "MAP", CStripChartView::kSlotColors[1]},    // panel 4 comes last
      {15, false, 3, "", CStripChartView::kSlotColors[15]},     // past the slots on a panel
  };
  for (const Subset& s : subsets) {
    EXPECT_EQ(chart->GetDouble(prop::kSubsetVisible, s.j), s.visible ? 1.0 : 0.0) << s.j;
    EXPECT_EQ(AxisInt(s.j, prop::kAxisHidden), s.axisHidden) << s.j;
    EXPECT_EQ(chart->GetText(prop::kSubsetLabels, s.j), s.name) << s.j;
    EXPECT_EQ(static_cast<std::uint32_t>(chart->GetDouble(prop::kSubsetColors, s.j)), s.color) << s.j;
  }
  // Mode 3 uses the manual range, here 0 to 8000 for channel 2. Mode 0 scales automatically, as
  // set above for channel 30, which slot 2 puts in subset 13.
  EXPECT_EQ(AxisInt(0, prop::kAxisScaleMode), 3);
  chart->SetInteger(prop::kWorkingAxis, 0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisManualMin), 0.0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisManualMax), 8000.0);
  EXPECT_EQ(AxisInt(13, prop::kAxisScaleMode), 0);

  // Samples: the hidden and unset subsets carry no value.
  Feed(10);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(10, 2).value, 0.01);
  EXPECT_EQ(Latest(1), -99999.0);
  EXPECT_EQ(Latest(15), -99999.0);
}

// Moments are numbered so that a skipped sample can be told from a stored one: each Feed carries
// different values, and the newest point shows which moment was last accepted.
TEST_F(StripChart, SamplesOnlyWhileVisibleKeepingTheirOriginAndHintsKeepOrClearThem) {
  Open();
  Feed(1);
  EXPECT_EQ(view->FirstSampleTime(), 500010u);
  Feed(2);
  const double rpm = ecusim::LiveChannel(2, 2).value;
  EXPECT_NEAR(Latest(0), rpm, 0.01);

  // Closing only hides: nothing is appended, nothing goes.
  frame->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame->isVisible());
  // Both views stay attached to the document after closing, so the hidden frame can be shown again
  // without being rebuilt.
  EXPECT_EQ(doc.GetViews().size(), 2u);
  Feed(3);
  EXPECT_NEAR(Latest(0), rpm, 0.01);
  // Moment 3 was not stored: moment 2 is still the newest and moment 1 is still right before it,
  // so the buffer did not shift either.
  EXPECT_NEAR(chart->GetCell(prop::kYData, 0, 998).number, ecusim::LiveChannel(1, 2).value, 0.01);

  frame->ActivateFrame(FrameShow::Maximized);
  // Moment 4 follows moment 2 directly in the buffer. The time origin from moment 1 survives the
  // hiding.
  Feed(4);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  EXPECT_EQ(view->FirstSampleTime(), 500010u);  // the time axis keeps its origin

  // Paused: nothing.
  doc.SetPaused(true);
  Feed(5);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  doc.SetPaused(false);

  // Point count (13) and chart settings (10) keep the samples; views (11) clear them.
  doc.SetPoints(500);
  // The count is stored in the document first and the hint sent afterwards, since the chart reads
  // the new value when it handles the hint.
  doc.UpdateAllViews(nullptr, kStripHintPoints);
  EXPECT_EQ(chart->GetInteger(prop::kPointsShown), 500);
  // This property is one above the number of points shown: 500 gives 501.
  EXPECT_EQ(chart->GetInteger(3253), 501);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  doc.UpdateAllViews(nullptr, kStripHintChartSettings);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  doc.UpdateAllViews(view, kStripHintViews);  // sent by the view itself: ignored
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  // With no sender the hint reaches the chart view as well, and the rebuild empties the buffer.
  doc.UpdateAllViews(nullptr, kStripHintViews);
  EXPECT_EQ(Latest(0), -99999.0);
}

// Dropping the source must leave the chart usable: samples already drawn stay, new frames add
// nothing, and activation looks for an open folder to bind.
TEST_F(StripChart, AFolderThatClosedStopsTheSamplesUntilTheChartIsShownAgain) {
  Open();
  Feed(1);
  frame->DropSource(nullptr);  // not a folder: nothing changes
  EXPECT_EQ(doc.Source(), &folder.doc);
  doc.DropSource(&folder.doc);
  Feed(2);
  // Moment 1 is still the newest, so the refresh for moment 2 appended nothing without a source.
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(1, 2).value, 0.01);
  // Shown again with a folder open: bound to it, rebuilt, sampling.
  open = &folder.doc;
  frame->ActivateFrame(FrameShow::Default);
  EXPECT_EQ(doc.Source(), &folder.doc);
  EXPECT_EQ(chart->GetDouble(prop::kSubsetVisible, 0), 1.0);
  Feed(3);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(3, 2).value, 0.01);
}

TEST_F(StripChart, AxisMenuSetsAutoscaleBoundsAndPanel) {
  SetSlots({{2}, {29}});
  // Empties the default slots, leaving two traces whose axes and legend entries the click helper
  // can find.
  for (int s = 2; s < 16; ++s) doc.Settings().views[0].entries[static_cast<std::size_t>(s)].channel = 0;
  Open();
  std::vector<std::string> seen;
  int answer = 0;
  // Stands in for the popup: it notes the entries and returns the command to carry out, with 0
  // meaning nothing was chosen. A star marks a checked entry, a tilde a disabled one and a colon
  // the title of a submenu.
  view->SetPopupChooser([&](QMenu& menu, const QPoint&) {
    // Cleared at each opening, so the list describes the last menu only.
    seen.clear();
    for (QAction* a : menu.actions()) {
      if (QMenu* sub = a->menu()) {
        seen.push_back(sub->title().toStdString() + ":");
        for (QAction* p : sub->actions()) seen.push_back(p->text().toStdString() + (p->isChecked() ? "*" : ""));
        continue;
      }
      seen.push_back(a->text().toStdString() + (a->isChecked() ? "*" : "") + (a->isEnabled() ? "" : "~"));
    }
    return answer;
  });
  std::vector<std::string> asked;
  // An empty optional stands for a cancelled prompt, which differs from an empty or unreadable
  // text.
  std::optional<std::string> typed;
  view->SetValuePrompt([&](const std::string& caption, const std::string& prompt, const std::string& initial) {
    asked = {caption, prompt, initial};
    return typed;
  });

  // Subset 1 draws MAP (slot 1, panel 0 shown as "1").
  ASSERT_TRUE(ClickAxisOf(1));
  EXPECT_EQ(seen, (std::vector<std::string>{"Autoscale", "Minimum: 0.00", "Maximum: 520.00", "Panel:", "1*", "2", "3",
                                            "4", "5"}));
  answer = CStripChartView::ID_AXIS_AUTOSCALE;
  ASSERT_TRUE(ClickAxisOf(1));
  EXPECT_TRUE(doc.Settings().AxisOf(29)->autoscale);
  EXPECT_EQ(AxisInt(1, prop::kAxisScaleMode), 0);
  answer = 0;
  // Opened again without choosing anything, just to read the entries after the change.
  ASSERT_TRUE(ClickAxisOf(1));
  EXPECT_EQ(seen[0], "Autoscale*");
  EXPECT_EQ(seen[1], "Minimum: 0.00~");  // greyed while autoscaled

  // Minimum and maximum through the one-value prompt; text that is no number reads 0.
  doc.Settings().AxisOf(2)->autoscale = false;
  answer = CStripChartView::ID_AXIS_MAXIMUM;
  // The surrounding blanks are ignored and 7250.5 is stored. The prompt starts from the current
  // maximum with two decimals.
  typed = "  7250.5 ";
  ASSERT_TRUE(ClickAxisOf(0));
  EXPECT_EQ(asked, (std::vector<std::string>{"Channel Maximum", "Please enter a new value", "15000.00"}));
  EXPECT_EQ(doc.Settings().AxisOf(2)->max, 7250.5f);
  chart->SetInteger(prop::kWorkingAxis, 0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisManualMax), 7250.5);
  answer = CStripChartView::ID_AXIS_MINIMUM;
  typed = "abc";
  // Set to 100 first so that the 0 read from "abc" is a visible change, and again before the
  // cancel so that an unchanged 100 proves nothing was written.
  doc.Settings().AxisOf(2)->min = 100;
  ASSERT_TRUE(ClickAxisOf(0));
  EXPECT_EQ(asked[0], "Channel Minimum");
  EXPECT_EQ(doc.Settings().AxisOf(2)->min, 0.0f);
  typed.reset();  // Cancel
  doc.Settings().AxisOf(2)->min = 100;
  ASSERT_TRUE(ClickAxisOf(0));
  EXPECT_EQ(doc.Settings().AxisOf(2)->min, 100.0f);

  // Panel "5": stored, written to the file, the chart rebuilt and cleared.
  Feed(1);
  struct Other : CViewBase {
    std::vector<std::intptr_t> hints;
    void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { hints.push_back(hint); }
  } other;
  doc.AddView(&other);
  // Panel commands are consecutive, so the first one plus 4 is panel index 4, which the menu shows
  // as "5".
  answer = CStripChartView::ID_PANEL_FIRST + 4;
  ASSERT_TRUE(ClickAxisOf(0));
  // The recorder lives on the stack while the document belongs to the fixture, so it must be
  // detached before the test ends.
  doc.RemoveView(&other);
  EXPECT_EQ(doc.Settings().views[0].entries[0].panel, 4);
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{kStripHintViews}));
  // The 15 other slots are still on panel 0 and come first, so slot 0 moves to the last subset.
  EXPECT_EQ(view->SubsetOrder()[15], 0);
  EXPECT_EQ(Latest(0), -99999.0);
  DataLogConfig saved;
  // Loaded into a fresh object, so the check sees what is on disk and not the document's memory.
  ASSERT_TRUE(saved.Load(dir.File("strip.graph")));
  EXPECT_EQ(saved.views[0].entries[0].panel, 4);
}

// Folder images and chart settings are filled with zeros, then with 0xFF, then with random bytes.
// The chart and the value formatting have to cope with whatever channels, panels and ranges
// result.
TEST_F(StripChart, HostileFolderAndSettingsDrawWithoutFault) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(49);
  for (int fill : {0x00, 0xFF, -1}) {
    TestFolder hostile({IcfType::InputsOutputs, IcfType::Boost, IcfType::Transmission});
    for (IcfType t : {IcfType::InputsOutputs, IcfType::Boost, IcfType::Transmission, IcfType::System})
      for (std::uint8_t& b : hostile.doc.Image(t).span())
        b = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random() & 0xFF));
    hostile.doc.SetLink(link);
    DataLogConfig::Bytes bytes;
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random() & 0xFF));
    doc.Settings().Overlay(bytes);
    // Half the slots on inputs and outputs, whatever the file said of the rest.
    for (int s = 0; s < 16; s += 2) doc.Settings().views[0].entries[static_cast<std::size_t>(s)].channel = 128 + 9 * s;
    doc.BindSource(&hostile.doc);
    // Open creates a new frame and overwrites the pointer, so the previous one is deleted first.
    // In the first pass it is null.
    delete frame;
    frame = nullptr;
    Open();
    for (std::uint64_t n = 0; n < 5; ++n) Feed(n);
    for (int j = 0; j < 16; ++j) {
      chart->SetInteger(prop::kWorkingAxis, j);
      // An autoscaled axis does not use its manual bounds, so only the others must have a finite
      // minimum and a maximum above it.
      if (chart->GetInteger(prop::kAxisScaleMode) == 0) continue;
      EXPECT_TRUE(std::isfinite(chart->GetDouble(prop::kAxisManualMin)));
      EXPECT_GT(chart->GetDouble(prop::kAxisManualMax), chart->GetDouble(prop::kAxisManualMin));
    }
    // The text is discarded; the loop only has to get through every id without a fault.
    for (ChannelId id = 128; id <= 269; ++id) (void)doc.FormatChannelValue(id);
    // repaint draws at once, so a fault in painting occurs inside this pass with these bytes.
    frame->repaint();
  }
}

// The default channels at the frame's opening size and maximised on a
// 1280-pixel screen: the plot keeps half the chart's width, then 65 %; every
// text lies inside the chart, whole and readable, and the legend names every
// curve.
TEST_F(StripChart, DefaultChannelsLeaveThePlotItsWidthAndEveryTextReadable) {
  Open();
  // A frame size and the smallest share of the chart's width the plot must keep at it.
  struct Case {
    QSize frame;
    double share;
  };
  for (const Case c : {Case{{620, 520}, 0.5}, Case{{1280, 1005}, 0.65}}) {
    SCOPED_TRACE(c.frame.width());
    frame->resize(c.frame);
    // With 100 points shown by default, 150 samples fill the visible stretch at each size.
    for (std::uint64_t n = 0; n < 150; ++n) Feed(n);
    QCoreApplication::processEvents();
    const auto legend = chartcheck::VisibleLabels(*chart);
    EXPECT_GE(legend.size(), 12u);
    EXPECT_GE(chartcheck::PlotShare(*chart), c.share);
    const std::vector<std::string> faults = chartcheck::LayoutFaults(*chart, legend);
    // The message lists each layout fault, and the trace above adds the frame width it occurred
    // at.
    EXPECT_TRUE(faults.empty()) << chartcheck::Lines(faults);
  }
}

TEST_F(StripChart, ScreenshotOfLiveTracesOnTwoPanels) {
  // Channels 2, 29 and 30 stay on panel 0, while 23 and 7 go to panel 1, which gives that panel
  // its two axes.
  SetSlots({{2}, {29}, {30}, {23, true, true, 1, 0}, {7, true, true, 1, 0}});
  for (int s = 5; s < 16; ++s) doc.Settings().views[0].entries[static_cast<std::size_t>(s)].channel = 0;
  Open();
  frame->resize(1280, 720);
  QCoreApplication::processEvents();
  for (std::uint64_t n = 0; n < 300; ++n) Feed(n);
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 1), 2.0);
  livetest::SaveScreenshot(frame, "strip_chart.png");
}

// ---- the value panels ----------------------------------------------------------

// Records the hints other views of the document receive.
struct HintLog : CViewBase {
  std::vector<std::intptr_t> hints;
  void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { hints.push_back(hint); }
};

// Adds the value panels to the chart fixture. The accessors go through the frame, so they are
// valid only after Open.
class StripValues : public StripChart {
 protected:
  CStripChartValues* values() const { return frame->ValuesView(); }
  CStripChartValue* panel(int s) const { return values()->Panel(s); }
  DataLogConfig Saved() const {
    DataLogConfig saved;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. If
    // loading fails the test is marked as failed and continues with the object as the load left
    // it.
    EXPECT_TRUE(saved.Load(dir.File("strip.graph")));
    return saved;
  }
  void RightRelease(QWidget* w) {
    livetest::Mouse(w, QEvent::MouseButtonPress, w->rect().center(), Qt::RightButton, Qt::RightButton);
    // The release reports no buttons held, as Qt does once the last button is up.
    livetest::Mouse(w, QEvent::MouseButtonRelease, w->rect().center(), Qt::RightButton, Qt::NoButton);
  }
  // The colour of the panel's border on its left edge, half way down.
  QColor Border(int s) {
    // grab renders the widget into an image itself, so the border can be checked without a visible
    // screen.
    const QImage image = panel(s)->grab().toImage();
    return image.pixelColor(0, image.height() / 2);
  }
};

TEST_F(StripValues, PanelsShowTheViewsSlotsAndAnUnavailableChannelOnlyByItsName) {
  // Slot 3 holds Boost (57, not in this folder), slot 5 is empty, slot 6 an
  // id outside 0-269 from a file.
  SetSlots({{2}, {29}, {30}, {57}, {97}, {0}, {300}});
  doc.Settings().views[0].name = "Street";
  Open();
  EXPECT_EQ(values()->Title()->GetText(), "Street");
  EXPECT_TRUE(values()->EditButton()->isEnabled());
  EXPECT_EQ(values()->PointsCombo()->currentText(), "Graph 100 Points");

  struct Expect {
    int slot;
    bool shown;
    bool available;
  };
  // One slot for each outcome: a full panel, a name alone for a channel the folder lacks, and no
  // panel for channel 0 or for an id out of range.
  for (const Expect& e : {Expect{0, true, true}, Expect{3, true, false}, Expect{5, false, false},
                          Expect{6, false, false}}) {
    SCOPED_TRACE(e.slot);
    CStripChartValue* p = panel(e.slot);
    EXPECT_EQ(p->IsShown(), e.shown);
    EXPECT_EQ(p->isVisible(), e.shown);
    if (!e.shown) continue;
    EXPECT_EQ(p->GraphBox()->isVisible(), e.available);
    EXPECT_EQ(p->AxisBox()->isVisible(), e.available);
    EXPECT_EQ(p->ValueBox()->isVisible(), e.available);
    EXPECT_EQ(p->size(), e.available ? p->FullSize() : p->CollapsedSize());
    EXPECT_EQ(p->NameLabel()->m_bGlowOn, e.available);
  }
  EXPECT_EQ(panel(3)->NameLabel()->GetText(), "Boost");
  EXPECT_LT(panel(3)->height(), panel(0)->height());
  // QRect's bottom is the last row inside the rectangle, so 1 is added to reach the edge, and 2
  // more for the border below the name.
  EXPECT_EQ(panel(3)->height(), panel(3)->NameLabel()->geometry().bottom() + 1 + 2);
  EXPECT_EQ(panel(0)->AxisBox()->toolTip(), "Right Click for Axis Options");
  EXPECT_EQ(panel(0)->GraphBox()->toolTip(), "Graph Channel");

  // Stacked from y 50, 3 pixels apart, the collapsed one taking less room.
  EXPECT_EQ(panel(0)->pos(), QPoint(3, 50));
  EXPECT_EQ(panel(3)->y(), 50 + 3 * (panel(0)->height() + 3));
  EXPECT_EQ(panel(4)->y(), panel(3)->y() + panel(3)->height() + 3);
  // Slots 5 and 6 are hidden and take no room, so slot 7 comes directly below slot 4.
  EXPECT_EQ(panel(7)->y(), panel(4)->y() + panel(4)->height() + 3);

  // Colours by slot; a channel in no slot is black.
  EXPECT_EQ(values()->GetChannelColour(30), 0xFF0000FFu);
  EXPECT_EQ(values()->GetChannelColour(97), 0xFF008000u);
  EXPECT_EQ(values()->GetChannelColour(3), 0xFF000000u);
  // The border: 2 pixels of the slot's colour while graphed.
  EXPECT_EQ(Border(1), QColor(0x00, 0xFF, 0x00));
}

TEST_F(StripValues, ValuesFollowTheLiveFramesWithStatusZeroAndStopWhilePaused) {
  Open();
  // The third argument is a status other than zero; the panel's value box is expected to stay at
  // status index 0 regardless.
  link.SetChannel(2, 3456.0f, 40);  // a caution
  frame->RefreshIfVisible();
  EXPECT_EQ(panel(0)->ValueBox()->m_nStatusIndex, 0);
  EXPECT_EQ(panel(0)->ValueBox()->DisplayText(), orv::FromAnsi(doc.FormatChannelValue(2)));
  EXPECT_NE(doc.FormatChannelValue(2), "");

  // The same call pauses and resumes, and the button's text names what the next press will do.
  values()->OnPause();
  EXPECT_TRUE(doc.IsPaused());
  EXPECT_FALSE(values()->EditButton()->isEnabled());
  EXPECT_EQ(values()->PauseButton()->text(), "Play");
  // Taken before the link value changes, so that the comparison after the refresh proves the panel
  // was left alone.
  const QString shown = panel(0)->ValueBox()->DisplayText();
  link.SetChannel(2, 1234.0f);
  frame->RefreshIfVisible();
  EXPECT_EQ(panel(0)->ValueBox()->DisplayText(), shown);

  // Paused, the arrows, the point count and the axis menu still work.
  doc.Settings().views[1].name = "Second";
  values()->NextButton()->click();
  EXPECT_EQ(doc.CurrentView(), 1);
  EXPECT_EQ(values()->Title()->GetText(), "Second");
  EXPECT_EQ(panel(0)->NameLabel()->GetText().toStdString(), doc.GetChannelName(18));
  values()->PrevButton()->click();
  EXPECT_EQ(doc.CurrentView(), 0);
  values()->PointsCombo()->setCurrentIndex(4);
  // Qt emits activated only when a user picks an entry, not from setCurrentIndex, so the signal is
  // emitted by hand to run the handler.
  emit values()->PointsCombo()->activated(4);
  EXPECT_EQ(doc.Points(), 500);
  EXPECT_EQ(chart->GetInteger(prop::kPointsShown), 500);
  int menus = 0;
  // Counts the openings and returns 0, so no command is carried out.
  values()->SetPopupChooser([&](QMenu&, const QPoint&) { return ++menus, 0; });
  RightRelease(panel(0)->AxisBox());
  EXPECT_EQ(menus, 1);

  values()->OnPause();
  EXPECT_EQ(values()->PauseButton()->text(), "Pause");
  EXPECT_TRUE(values()->EditButton()->isEnabled());
  frame->RefreshIfVisible();
  // The 1234 written during the pause appears only with this first refresh after resuming.
  EXPECT_NE(panel(0)->ValueBox()->DisplayText(), shown);

  // The combo's item of a point count: 100's for any count it does not offer.
  for (const auto& [points, item] : std::initializer_list<std::pair<int, int>>{
           {20, 0}, {50, 1}, {100, 2}, {200, 3}, {500, 4}, {1000, 5}, {300, 2}, {0, 2}}) {
    EXPECT_EQ(CStripChartValues::PointItemOf(points), item) << points;
    // 300 and 0 fall back to item 2, which stands for 100, so they cannot be converted back to
    // themselves and are left out.
    if (points != 300 && points != 0) { EXPECT_EQ(CStripChartValues::PointsOfItem(item), points); }
  }
  EXPECT_EQ(std::string(values()->PointsCombo()->itemText(2).toStdString()), "Graph 100 Points");
}

TEST_F(StripValues, GraphAndAxisBoxesSaveAndReachTheChartKeepingItsData) {
  Open();
  Feed(1);
  const double rpm = Latest(0);
  HintLog other;
  // The recorder receives the hints a click sends to the document's other views, which shows
  // whether the chart was asked to restyle or to rebuild.
  doc.AddView(&other);

  // Unchecking "Graph Channel": the axis box goes at once, the chart hides
  // the subset (hint 10) and keeps its samples, the file has it.
  panel(0)->GraphBox()->click();
  EXPECT_FALSE(panel(0)->AxisBox()->isVisible());
  EXPECT_FALSE(doc.Slot(0).graph);
  EXPECT_EQ(chart->GetDouble(prop::kSubsetVisible, 0), 0.0);
  EXPECT_EQ(Latest(0), rpm);
  EXPECT_FALSE(Saved().views[0].entries[0].graph);
  const QColor thin = Border(0);  // the thin white border (alpha 250)
  // Alpha 250 of 255 over any background leaves at least 250 per colour part, above the 0xF0 asked
  // for. Equal parts mean that no slot colour is mixed in.
  EXPECT_GE(thin.red(), 0xF0);
  EXPECT_EQ(thin.red(), thin.green());
  EXPECT_EQ(thin.red(), thin.blue());
  panel(0)->GraphBox()->click();
  EXPECT_TRUE(panel(0)->AxisBox()->isVisible());
  EXPECT_EQ(Border(0), QColor(0xFF, 0x00, 0x00));

  panel(1)->AxisBox()->click();
  EXPECT_FALSE(doc.Slot(1).axis);
  EXPECT_EQ(AxisInt(1, prop::kAxisHidden), 3);
  EXPECT_FALSE(Saved().views[0].entries[1].axis);
  EXPECT_EQ(Latest(0), rpm);
  doc.RemoveView(&other);
  // Two clicks on the graph box and one on the axis box give three settings hints. None is the
  // views hint, which would have emptied the buffer.
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{kStripHintChartSettings, kStripHintChartSettings,
                                                     kStripHintChartSettings}));
}

TEST_F(StripValues, AxisMenuOfAPanelSetsTheAxisAndMovesTheSlotToAnotherPanel) {
  Open();
  std::vector<std::string> seen;
  int answer = 0;
  values()->SetPopupChooser([&](QMenu& menu, const QPoint&) {
    seen.clear();
    // Submenus are not opened here, so the panel choice appears by its title alone.
    for (QAction* a : menu.actions()) seen.push_back(a->text().toStdString() + (a->isChecked() ? "*" : ""));
    return answer;
  });
  std::optional<std::string> typed;
  values()->SetValuePrompt([&](const std::string&, const std::string&, const std::string&) { return typed; });

  // TPS (slot 2): 0..100 from its default range.
  RightRelease(panel(2)->AxisBox());
  EXPECT_EQ(seen, (std::vector<std::string>{"Autoscale", "Minimum: 0.00", "Maximum: 100.00", "Panel"}));

  // A minimum above the maximum still draws: over minimum..minimum + 1.
  answer = stripchartaxis::ID_AXIS_MINIMUM;
  typed = "500";
  RightRelease(panel(2)->AxisBox());
  // The typed 500 is stored as it is, although the maximum is 100. Only the range given to the
  // chart is widened, to 500 to 501, so that it never has zero or negative height.
  EXPECT_EQ(doc.Settings().AxisOf(30)->min, 500.0f);
  EXPECT_EQ(Saved().AxisOf(30)->min, 500.0f);
  chart->SetInteger(prop::kWorkingAxis, 2);
  EXPECT_EQ(chart->GetInteger(prop::kAxisScaleMode), 3);
  EXPECT_EQ(chart->GetDouble(prop::kAxisManualMin), 500.0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisManualMax), 501.0);
  chart->Redraw();
  frame->repaint();

  answer = stripchartaxis::ID_AXIS_AUTOSCALE;
  RightRelease(panel(2)->AxisBox());
  EXPECT_TRUE(doc.Settings().AxisOf(30)->autoscale);
  EXPECT_EQ(AxisInt(2, prop::kAxisScaleMode), 0);

  // "3": the slot moves to panel index 2, saved; the chart is rebuilt.
  Feed(1);
  answer = stripchartaxis::ID_PANEL_FIRST + 2;
  RightRelease(panel(2)->AxisBox());
  EXPECT_EQ(doc.Slot(2).panel, 2);
  EXPECT_EQ(Saved().views[0].entries[2].panel, 2);
  // Slot 2 now lies on a later panel than the other slots and therefore takes the last subset.
  EXPECT_EQ(view->SubsetOrder()[15], 2);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 2), 1.0);
  EXPECT_EQ(Latest(0), -99999.0);
  // A left click only toggles the box.
  answer = 0;
  // The list still holds the last menu, so it is cleared to make an opening by the left click
  // visible.
  seen.clear();
  panel(2)->AxisBox()->click();
  EXPECT_TRUE(seen.empty());
}

// The scroll range has to follow from the panels actually shown, so it is computed here from their
// heights and not from a fixed number.
TEST_F(StripValues, PanelsScrollWhenTheyDoNotFit) {
  Open();
  values()->resize(220, 300);
  QCoreApplication::processEvents();
  QScrollBar* bar = values()->ScrollBar();
  ASSERT_FALSE(bar->isHidden());
  const int full = panel(0)->height() + 3;
  int shownCount = 0;
  for (int s = 0; s < 16; ++s) shownCount += panel(s)->IsShown() ? 1 : 0;
  int sum = 0;
  for (int s = 0; s < 16; ++s) sum += panel(s)->IsShown() ? panel(s)->height() + 3 : 0;
  // The content is 53 pixels plus, for each shown panel, its height and a 3-pixel gap.
  EXPECT_EQ(values()->ScrollSize().height(), 53 + sum);
  // The bar's maximum is the content height less the 300 pixels visible, so the end of the content
  // meets the lower edge.
  EXPECT_EQ(bar->maximum(), 53 + sum - 300);
  bar->setValue(40);
  // Scrolling by 40 moves the panels up by as much: the first goes from 50 to 10.
  EXPECT_EQ(panel(0)->y(), 50 - 40);
  EXPECT_EQ(panel(1)->y(), 50 - 40 + full);
  values()->resize(220, 1200);
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isHidden());
  // Once everything fits, the earlier offset of 40 must be dropped, or the top panels would stay
  // out of place with no bar to bring them back.
  EXPECT_EQ(panel(0)->y(), 50);
  EXPECT_GT(shownCount, 4);
}

TEST_F(StripValues, EdOpensGraphSetupOnACopyAndOkRebuildsPanelsAndChart) {
  Open();
  Feed(1);
  HintLog other;
  doc.AddView(&other);
  // A full copy, so that the comparison after Cancel covers every setting and not just the edited
  // slot.
  const DataLogConfig before = doc.Settings();

  // Cancel: nothing changes.
  bool ran = false;
  // The click below blocks in the dialog's own event loop, so the timer is queued first and fires
  // inside it. The flag proves that the dialog was reached, since a failed ASSERT only leaves the
  // lambda.
  QTimer::singleShot(0, values(), [&] {
    auto* dlg = qobject_cast<CDlgDataLogSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    ran = true;
    EXPECT_EQ(dlg->GetMode(), CDlgDataLogSetup::kStripChartMode);
    EXPECT_EQ(dlg->Path(), dir.File("strip.graph"));
    dlg->DLViewList(0)->SetItemChannel(0, 97);
    dlg->SetDirty();
    dlg->reject();
  });
  values()->EditButton()->click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(doc.Settings(), before);
  EXPECT_TRUE(other.hints.empty());

  // OK: the copy replaces the settings; panels and chart are rebuilt.
  ran = false;
  // Accepting changed settings asks a question, so the answer must be ready before the dialog
  // runs.
  prompts.Answer(orv::IDNO, "The config has changed");
  QTimer::singleShot(0, values(), [&] {
    auto* dlg = qobject_cast<CDlgDataLogSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    ran = true;
    dlg->NameEdit(0)->setText(QStringLiteral("Edited"));
    dlg->DLViewList(0)->SetItemChannel(0, 97);
    dlg->Config().math[0] = {"Half", "[2]/2"};
    dlg->OnOK();
  });
  values()->EditButton()->click();
  doc.RemoveView(&other);
  EXPECT_TRUE(ran);
  EXPECT_EQ(doc.Settings().views[0].name, "Edited");
  EXPECT_EQ(doc.SlotChannel(0), 97);
  EXPECT_EQ(doc.Settings().math[0].name, "Half");
  EXPECT_EQ(values()->Title()->GetText(), "Edited");
  EXPECT_EQ(panel(0)->NameLabel()->GetText().toStdString(), doc.GetChannelName(97));
  EXPECT_EQ(chart->GetText(prop::kSubsetLabels, 0), doc.GetChannelName(97));
  EXPECT_EQ(Latest(0), -99999.0);
  // One views hint covers the whole edit, however many settings were changed in the dialog.
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{kStripHintViews}));
  // The path of the settings file is the same as before the dialog.
  EXPECT_EQ(prefs.GetLastStripChartConfig(), dir.File("strip.graph"));
}

}  // namespace

// In the frame at its opening size and at a low wide window the panels do
// not fit: the bar scrolls to the last one, and "Ed" and the point count
// stay whole beside the bar.
TEST_F(StripValues, AtTheFramesSizesEveryPanelIsReachableAndTheHeaderClearOfTheBar) {
  Open();
  for (const QSize size : {QSize(620, 520), QSize(1280, 480)}) {
    SCOPED_TRACE(size.width());
    frame->resize(size);
    QCoreApplication::processEvents();
    QScrollBar* bar = values()->ScrollBar();
    ASSERT_FALSE(bar->isHidden());
    const QRect pane = values()->rect();
    EXPECT_TRUE(pane.contains(bar->geometry()));
    // The two widgets have different types, so the casts give the list one common pointer type.
    for (QWidget* w : {static_cast<QWidget*>(values()->EditButton()), static_cast<QWidget*>(values()->PointsCombo())}) {
      EXPECT_TRUE(pane.contains(w->geometry())) << w->objectName().toStdString();
      EXPECT_FALSE(w->geometry().intersects(bar->geometry())) << w->objectName().toStdString();
    }
    bar->setValue(bar->maximum());
    // At the end of the scroll range the last panel must lie wholly above the lower edge, or part
    // of it could never be seen.
    EXPECT_LE(panel(15)->geometry().bottom(), pane.bottom());
    EXPECT_FALSE(panel(15)->geometry().intersects(bar->geometry()));
    // Back to the top, so that the next size starts unscrolled.
    bar->setValue(0);
  }
}
