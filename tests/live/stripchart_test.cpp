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
#include "live_fixture.h"
#include "platform/chart/chartwnd.h"

namespace {

namespace prop = orv::chart::prop;

class StripChart : public livetest::LiveTest {
 protected:
  StripChart() {
    prefs.SetLastStripChartConfig(dir.File("strip.graph"));
    doc.SetAutoDelete(false);
    doc.AttachDataSource(&folder.doc);
  }
  ~StripChart() override { delete frame; }

  // The frame as the template makes it, shown.
  void Open() {
    LiveFolderSource source;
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
    link.SetTime(500000 + 10 * n);
    for (ChannelId id = 2; id <= 127; ++id) link.SetChannel(id, ecusim::LiveChannel(n, id).value);
    frame->RefreshIfVisible();
  }
  double Latest(int subset) const { return chart->GetCell(prop::kYData, subset, 999).number; }
  int AxisInt(int subset, int id) const {
    chart->SetInteger(prop::kWorkingAxis, subset);
    return chart->GetInteger(id);
  }
  void SetSlots(std::initializer_list<ViewSlot> list) {
    auto& e = doc.Settings().views[0].entries;
    std::size_t s = 0;
    for (const ViewSlot& slot : list) e[s++] = slot;
  }
  // Right-clicks the first pixel whose hot spot is an axis or legend entry of `subset`.
  bool ClickAxisOf(int subset) {
    for (int y = 0; y < chart->height(); y += 2)
      for (int x = 0; x < chart->width(); x += 2) {
        const orv::chart::HotSpot h = chart->Model().HitTest(x, y);
        const bool axis = h.kind == orv::chart::hotspot::kYAxis && h.row == subset;
        const bool legend = h.kind == orv::chart::hotspot::kLegend && h.column == subset;
        if (!axis && !legend) continue;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), chart->mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(chart, &event);
        return true;
      }
    return false;
  }

  CStripChartDoc doc;
  CConfigDoc* open = nullptr;
  CStripChartFrame* frame = nullptr;
  CStripChartView* view = nullptr;
  orv::chart::CChartWnd* chart = nullptr;
};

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
    EXPECT_EQ(chart->GetDouble(prop::kLineTypes, j), 0.0);
    EXPECT_EQ(chart->GetDouble(prop::kSubsetsPerAxis, j), 1.0);
  }
  const std::pair<int, int> fixed[] = {{2636, 1}, {3100, 2}, {3046, 4}, {2672, 4}, {3178, 8}, {3081, 2},
                                       {2148, 600}, {2149, 600}, {2153, 2}, {3310, 1}, {3290, 1}, {3210, 0}};
  for (const auto& [id, value] : fixed) EXPECT_EQ(chart->GetInteger(id), value) << id;
  // A new chart starts empty.
  for (int j = 0; j < 16; ++j) EXPECT_EQ(Latest(j), -99999.0);
}

TEST_F(StripChart, SubsetsFollowThePanelsAndOnlyShownChannelsAreVisible) {
  // Slot 1 on panel 4, slot 2 on panel 2, slot 3 on no panel, slot 4 an id
  // outside 0-269; Boost (slot 3's default 57) is not in this folder.
  SetSlots({{2}, {29, true, true, 4, 0}, {30, true, false, 2, 0}, {57, true, true, 7, 0}, {300}, {97, false}});
  doc.Settings().AxisOf(2)->max = 8000;
  doc.Settings().AxisOf(30)->autoscale = true;
  Open();
  const std::array<int, 16> expected = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 1, -1};
  EXPECT_EQ(view->SubsetOrder(), expected);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 0), 13.0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 2), 1.0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisPerPanel, 4), 1.0);

  struct Subset {
    int j;
    bool visible;
    int axisHidden;
    std::string name;
    std::uint32_t color;
  };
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
  EXPECT_EQ(doc.GetViews().size(), 2u);
  Feed(3);
  EXPECT_NEAR(Latest(0), rpm, 0.01);
  EXPECT_NEAR(chart->GetCell(prop::kYData, 0, 998).number, ecusim::LiveChannel(1, 2).value, 0.01);

  frame->ActivateFrame(FrameShow::Maximized);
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
  doc.UpdateAllViews(nullptr, kStripHintPoints);
  EXPECT_EQ(chart->GetInteger(prop::kPointsShown), 500);
  EXPECT_EQ(chart->GetInteger(3253), 501);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  doc.UpdateAllViews(nullptr, kStripHintChartSettings);
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  doc.UpdateAllViews(view, kStripHintViews);  // sent by the view itself: ignored
  EXPECT_NEAR(Latest(0), ecusim::LiveChannel(4, 2).value, 0.01);
  doc.UpdateAllViews(nullptr, kStripHintViews);
  EXPECT_EQ(Latest(0), -99999.0);
}

TEST_F(StripChart, AFolderThatClosedStopsTheSamplesUntilTheChartIsShownAgain) {
  Open();
  Feed(1);
  frame->DropSource(nullptr);  // not a folder: nothing changes
  EXPECT_EQ(doc.Source(), &folder.doc);
  doc.DropSource(&folder.doc);
  Feed(2);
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
  for (int s = 2; s < 16; ++s) doc.Settings().views[0].entries[static_cast<std::size_t>(s)].channel = 0;
  Open();
  std::vector<std::string> seen;
  int answer = 0;
  view->SetPopupChooser([&](QMenu& menu, const QPoint&) {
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
  ASSERT_TRUE(ClickAxisOf(1));
  EXPECT_EQ(seen[0], "Autoscale*");
  EXPECT_EQ(seen[1], "Minimum: 0.00~");  // greyed while autoscaled

  // Minimum and maximum through the one-value prompt; text that is no number reads 0.
  doc.Settings().AxisOf(2)->autoscale = false;
  answer = CStripChartView::ID_AXIS_MAXIMUM;
  typed = "  7250.5 ";
  ASSERT_TRUE(ClickAxisOf(0));
  EXPECT_EQ(asked, (std::vector<std::string>{"Channel Maximum", "Please enter a new value", "15000.00"}));
  EXPECT_EQ(doc.Settings().AxisOf(2)->max, 7250.5f);
  chart->SetInteger(prop::kWorkingAxis, 0);
  EXPECT_EQ(chart->GetDouble(prop::kAxisManualMax), 7250.5);
  answer = CStripChartView::ID_AXIS_MINIMUM;
  typed = "abc";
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
  answer = CStripChartView::ID_PANEL_FIRST + 4;
  ASSERT_TRUE(ClickAxisOf(0));
  doc.RemoveView(&other);
  EXPECT_EQ(doc.Settings().views[0].entries[0].panel, 4);
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{kStripHintViews}));
  EXPECT_EQ(view->SubsetOrder()[15], 0);
  EXPECT_EQ(Latest(0), -99999.0);
  DataLogConfig saved;
  ASSERT_TRUE(saved.Load(dir.File("strip.graph")));
  EXPECT_EQ(saved.views[0].entries[0].panel, 4);
}

TEST_F(StripChart, HostileFolderAndSettingsDrawWithoutFault) {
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
    delete frame;
    frame = nullptr;
    Open();
    for (std::uint64_t n = 0; n < 5; ++n) Feed(n);
    for (int j = 0; j < 16; ++j) {
      chart->SetInteger(prop::kWorkingAxis, j);
      if (chart->GetInteger(prop::kAxisScaleMode) == 0) continue;
      EXPECT_TRUE(std::isfinite(chart->GetDouble(prop::kAxisManualMin)));
      EXPECT_GT(chart->GetDouble(prop::kAxisManualMax), chart->GetDouble(prop::kAxisManualMin));
    }
    for (ChannelId id = 128; id <= 269; ++id) (void)doc.FormatChannelValue(id);
    frame->repaint();
  }
}

TEST_F(StripChart, ScreenshotOfLiveTracesOnTwoPanels) {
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

}  // namespace
