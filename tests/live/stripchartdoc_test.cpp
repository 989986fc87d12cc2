// The strip-chart document without windows: defaults, the binding and its
// axis table, view stepping, slots by panel, value formats, the settings
// file and the folder going away.
#include <fstream>

#include "live/core/stripchartdoc.h"
#include "live_fixture.h"

namespace {

// Each test builds its own CStripChartDoc on the fixture's shared prefs, changes doc.Settings() in
// place and checks what the document's methods then answer. The constructor sets the settings path
// before a test body runs, because a CStripChartDoc reads that file while it is being constructed.
class StripChartDoc : public livetest::LiveTest {
 protected:
  StripChartDoc() { prefs.SetLastStripChartConfig(dir.File("strip.graph")); }
  // Replaces a whole view: every slot is first reset to channel 0, the empty slot, so no default
  // channel survives behind the listed ones. The list must not be longer than the entries array,
  // since the index s is not checked.
  static void SetView(CStripChartDoc& doc, int view, std::initializer_list<ViewSlot> list) {
    auto& entries = doc.Settings().views[static_cast<std::size_t>(view)].entries;
    entries.fill(ViewSlot{0, true, true, 0, 0});
    std::size_t s = 0;
    for (const ViewSlot& slot : list) entries[s++] = slot;
  }
};

TEST_F(StripChartDoc, DefaultsBeforeAnyFile) {
  CStripChartDoc doc{&prefs};
  const DataLogConfig& c = doc.Settings();
  // Only view 0 has a picked list. The other views checked here run on in blocks of 16 from
  // channel 2, so view v, slot s holds 2 + 16 * v + s: view 7 starts at 114, and view 4, slot 3
  // holds 69.
  const ChannelId first[] = {2, 29, 30, 57, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};
  for (int s = 0; s < 16; ++s) {
    EXPECT_EQ(c.views[0].entries[static_cast<std::size_t>(s)].channel, first[s]);
    EXPECT_EQ(c.views[1].entries[static_cast<std::size_t>(s)].channel, 18 + s);
    EXPECT_EQ(c.views[7].entries[static_cast<std::size_t>(s)].channel, 114 + s);
  }
  EXPECT_EQ(c.views[0].name, "View #1");
  EXPECT_EQ(c.views[7].name, "View #8");
  EXPECT_EQ(c.views[4].entries[3], (ViewSlot{69, true, true, 0, 0}));
  EXPECT_EQ(c.math, DataLogConfig{}.math);
  EXPECT_EQ(doc.CurrentView(), 0);
  EXPECT_EQ(doc.Points(), 100);
  EXPECT_FALSE(doc.IsPaused());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(StripChartDoc, FirstBindingReplacesTheFilesAxesALaterOneKeepsThem) {
  {
    // The file has to be saved before the document below is constructed, and its axis values
    // differ from those a binding sets, so that a replaced axis can be told from a kept one.
    DataLogConfig file;
    file.views[2].name = "Mine";
    file.axes[1] = {true, -1, 1};  // RPM autoscaled
    file.axes[4] = {false, 3, 4};  // CL Comp fixed
    file.math[3] = {"M", "[2]"};
    ASSERT_TRUE(file.Save(dir.File("strip.graph")));
  }
  CStripChartDoc doc{&prefs};
  EXPECT_EQ(doc.Settings().views[2].name, "Mine");
  EXPECT_TRUE(doc.Settings().axes[1].autoscale);

  doc.AttachDataSource(&folder.doc);
  EXPECT_EQ(doc.Source(), &folder.doc);
  EXPECT_EQ(doc.Settings().views[2].name, "Mine");  // views and math stay
  EXPECT_EQ(doc.Settings().math[3].name, "M");
  struct Axis {
    ChannelId id;
    ChannelAxis axis;
  };
  // Channel id sits at axes[id - 1], so the rows for 2 and 5 show that the file's {true, -1, 1}
  // and {false, 3, 4} were both overwritten.
  for (const Axis& a : {Axis{2, {false, 0, 15000}}, Axis{5, {true, -999, 999}}, Axis{11, {false, 70, 200}},
                        Axis{31, {false, -40, 275}}, Axis{45, {false, 0, 1}}, Axis{67, {false, -100, 100}},
                        Axis{102, {false, -50, 325}}, Axis{1, {true, 0, 100}}, Axis{150, {true, 0, 100}},
                        Axis{269, {true, 0, 100}}})
    EXPECT_EQ(*doc.Settings().AxisOf(a.id), a.axis) << a.id;

  // A later binding (after the folder closed) leaves the user's axes alone.
  doc.Settings().AxisOf(2)->max = 9000;
  doc.DropSource(&folder.doc);
  EXPECT_EQ(doc.Source(), nullptr);
  // 9000 differs from the 15000 set by the first binding, so a second reset of the axes would show
  // up here.
  doc.BindSource(&folder.doc);
  EXPECT_EQ(doc.Settings().AxisOf(2)->max, 9000);
}

TEST_F(StripChartDoc, NextViewPassesOverEmptyViewsButNeverViewZero) {
  CStripChartDoc doc{&prefs};
  // The default views are all filled, so they must be emptied before there is anything to pass
  // over.
  for (int v = 1; v < 8; ++v) SetView(doc, v, {});
  SetView(doc, 3, {{300, true, true, 0, 0}});  // an id outside 0-269 is an empty slot
  SetView(doc, 5, {{0}, {0}, {97}});
  // NextView also moves the current view, so these calls build on each other. From 0, views 1 to 4
  // are passed over (3 holds only the invalid 300) and 5 is reached; the next step passes 6 and 7
  // and wraps to 0.
  EXPECT_EQ(doc.NextView(+1), 5);
  EXPECT_EQ(doc.NextView(+1), 0);
  EXPECT_EQ(doc.NextView(-1), 5);
  EXPECT_EQ(doc.NextView(-1), 0);
  SetView(doc, 5, {});
  EXPECT_EQ(doc.NextView(+1), 0);  // all empty: view 0 again
  EXPECT_EQ(doc.NextView(-1), 0);
  SetView(doc, 0, {});
  EXPECT_EQ(doc.NextView(+1), 0);  // view 0 is shown even when empty
}

TEST_F(StripChartDoc, SlotsByPanelInPanelOrderLeavingOutSlotsOnNoPanel) {
  CStripChartDoc doc{&prefs};
  std::array<int, 16> order{};
  EXPECT_EQ(doc.GetSlotsByPanel(order), 16);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(order[static_cast<std::size_t>(j)], j);
  EXPECT_EQ(doc.CountSlotsOnPanel(0), 16);

  auto& e = doc.Settings().views[0].entries;
  e[0].panel = 4;
  e[1].panel = 2;
  e[5].panel = 2;
  e[3].panel = 7;   // no such panel: left out
  e[9].panel = -1;  // nor this
  const int n = doc.GetSlotsByPanel(order);
  EXPECT_EQ(n, 14);
  // Panel 0 gives its eleven remaining slots in slot order, then panel 2 gives 1 and 5, then panel
  // 4 gives 0. The two places past the returned count of 14 are set to -1, overwriting what the
  // earlier call left in the array.
  EXPECT_EQ(std::vector<int>(order.begin(), order.end()),
            (std::vector<int>{2, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 1, 5, 0, -1, -1}));
  EXPECT_EQ(doc.CountSlotsOnPanel(0), 11);
  EXPECT_EQ(doc.CountSlotsOnPanel(2), 2);
  EXPECT_EQ(doc.CountSlotsOnPanel(4), 1);
  // The count simply matches the panel number, so slot 3 is counted on panel 7 although
  // GetSlotsByPanel leaves it out.
  EXPECT_EQ(doc.CountSlotsOnPanel(7), 1);
}

TEST_F(StripChartDoc, ValueFormats) {
  TestFolder io({IcfType::InputsOutputs});
  InputRecord in1 = io.doc.Input(0);    // id 128: an analogue input with a "%" unit
  in1.SetStyle(IO_STYLE_5VOLT);
  in1.SetEnable(1);
  in1.SetFormat("%.2f");
  in1.SetUnits(" %");
  InputRecord in2 = io.doc.Input(1);    // id 129: a switch input
  in2.SetStyle(IO_STYLE_GROUND);
  InputRecord in3 = io.doc.Input(2);    // id 130: a format that would let the file drive printf
  in3.SetStyle(IO_STYLE_20VOLT);
  in3.SetFormat("%s%n");
  in3.SetUnits("psi");
  OutputRecord pwmPct = io.doc.Output(0);  // id 208
  pwmPct.SetStyle(IO_STYLE_PWM_PLUS);
  pwmPct.SetPwmUnit(1);
  OutputRecord pwmMs = io.doc.Output(1);   // id 209
  pwmMs.SetStyle(IO_STYLE_PWM_MINUS);
  pwmMs.SetPwmUnit(0);
  OutputRecord plain = io.doc.Output(2);   // id 210
  plain.SetStyle(IO_STYLE_GROUND);

  CStripChartDoc doc{&prefs};
  doc.AttachDataSource(&io.doc);
  struct Case {
    ChannelId id;
    std::string format;
  };
  // Ids outside 1 to 269 give an empty format. A "%" in a unit is doubled because the result is
  // itself a printf format: "%.2f" with " %" becomes "%.2f %%". For id 130 the file's "%s%n" is
  // dropped for "%.1f", while its unit "psi" is still appended.
  const Case cases[] = {
      {0, ""},          {270, ""},           {-4, ""},           {69, "%.1f%%"},
      {2, ChannelDisplayFormats[1]},         {128, "%.2f %%"},   {129, "%.0f"},
      {130, "%.1fpsi"}, {208, "%.1f%%"},     {209, "%.2f msec"}, {210, "%.0f"},
  };
  for (const Case& k : cases) EXPECT_EQ(doc.GetValueFormat(k.id), k.format) << k.id;

  // The "%" of the unit is shown literally.
  io.doc.SetLink(link);
  link.SetChannel(128, 42.5f);
  EXPECT_EQ(doc.FormatChannelValue(128), "42.50 %");
}

TEST_F(StripChartDoc, SettingsFileFollowsThePreferenceAndCloseSavesIt) {
  // Created with new because OnCloseDocument destroys the document; it must not be touched or
  // deleted after that call.
  auto* doc = new CStripChartDoc(&prefs);
  doc->Settings().views[6].name = "Drag";
  prefs.SetLastStripChartConfig(dir.File("other.graph"));
  // The path is looked up at the time of saving, so the file goes to other.graph although the
  // document was constructed with strip.graph.
  EXPECT_TRUE(doc->SaveConfig());
  DataLogConfig read;
  ASSERT_TRUE(read.Load(dir.File("other.graph")));
  EXPECT_EQ(read.views[6].name, "Drag");

  doc->Settings().views[6].name = "Track";
  doc->OnCloseDocument();  // saves, then goes
  ASSERT_TRUE(read.Load(dir.File("other.graph")));
  EXPECT_EQ(read.views[6].name, "Track");

  // A file that cannot be written fails quietly.
  prefs.SetLastStripChartConfig(dir.File("missing/folder/x.graph"));
  CStripChartDoc again{&prefs};
  EXPECT_FALSE(again.SaveConfig());
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(StripChartDoc, UnboundOrDroppedChartReadsNothing) {
  // The link holds values from the start, so the zeros read below come from the missing binding
  // and not from missing data.
  link.SetChannel(2, 3000.0f);
  link.SetTime(12345);
  CStripChartDoc doc{&prefs};
  EXPECT_FALSE(doc.IsChannelAvailable(2));
  EXPECT_EQ(doc.GetChannelValue(2), 0.0);
  EXPECT_EQ(doc.GetLiveTime(), 0u);
  // The name needs no bound folder, unlike the value and the time.
  EXPECT_EQ(doc.GetChannelName(2), "RPM");
  doc.AttachDataSource(&folder.doc);
  EXPECT_TRUE(doc.IsChannelAvailable(2));
  EXPECT_EQ(doc.GetChannelValue(2), 3000.0);
  EXPECT_EQ(doc.GetLiveTime(), 12345u);
  EXPECT_FALSE(doc.IsChannelAvailable(0));
  EXPECT_FALSE(doc.IsChannelAvailable(270));
  TestFolder another;
  // DropSource acts only when given the folder that is bound, so another folder closing does not
  // cut off the chart.
  doc.DropSource(&another.doc);  // not the bound folder
  EXPECT_EQ(doc.Source(), &folder.doc);
  doc.DropSource(&folder.doc);
  EXPECT_FALSE(doc.IsChannelAvailable(2));
  EXPECT_EQ(doc.GetLiveTime(), 0u);
}

}  // namespace
