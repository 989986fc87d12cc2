// The channel model: the ECU channel tables, values and texts from the live
// frame, value boxes, names, availability and on/off channels.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/fixed_io_items.h"
#include "controls/widgets/gdip_value.h"
#include "recording_link.h"

namespace {

using orvtest::RecordingLink;

// Feeds channel values and states into a fake link and reads them back through the document as
// numbers, text, names, availability and on/off kind. SetChannel and SetTime fill the link's live
// frame, and the document looks there each time it is asked, so a test can change the frame or a
// setting between two questions. Channels 128 to 207 are inputs and 208 to 269 are outputs, and
// these also depend on the Inputs/Outputs ICF being present. Text formats with the caller's format
// and Shown with the channel's own, and both leave the status in lastStatus.
class ChannelModel : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running on a document that was not set up.
  void SetUp() override { ASSERT_TRUE(doc.OnNewDocument()); }

  void WithIo(bool present = true) { doc.Global().SetPresent(IcfType::InputsOutputs, present); }

  std::string Text(ChannelId id, const char* format = "%.1f") {
    // The text starts as "stale" so that an expected empty string proves that the call cleared it.
    // The -1 does the same for the status.
    std::string text = "stale";
    std::int32_t status = -1;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(doc.FormatChannelValue(id, text, status, format)) << id;
    lastStatus = status;
    return text;
  }
  std::string Shown(ChannelId id) {
    std::string text = "stale";
    std::int32_t status = -1;
    EXPECT_TRUE(doc.GetChannelDisplay(id, text, status)) << id;
    lastStatus = status;
    return text;
  }

  // Must stay above doc: members are built in the order of declaration, and doc is constructed
  // with this link.
  RecordingLink link;
  CConfigDoc doc{link};
  std::int32_t lastStatus = 0;
};

// The preferences are shared by the whole test program. The old value is taken before the new one
// is set and put back when the scope ends, also when an ASSERT leaves the test early, so no other
// test sees the change.
struct PsiPreference {
  explicit PsiPreference(bool on) : saved(DefaultPrefs().PressureIsPSI) { DefaultPrefs().PressureIsPSI = on; }
  ~PsiPreference() { DefaultPrefs().PressureIsPSI = saved; }
  bool saved;
};

// Sample rows of the ECU channel table: one of each kind of entry, the
// degree sign as byte 0xB0 and "%" kept doubled where a format needs it.
TEST(ChannelTables, SampleRows) {
  struct Row {
    ChannelId id;
    const char* name;
    const char* display;
    const char* unit;
    const char* value;
  };
  // "\xB0" and "F" are separate literals because F is a hex digit: written as one, the escape
  // would read on and take it in.
  const Row rows[] = {
      {1, "RTC", "%.2f sec", "sec", "%.2f"},
      {4, "Duty Cycle", "%.1f%%", "%", "%.1f"},
      {15, "CL Status", "%.0f", "", "%.0f"},
      {19, "MAP RoC", "%.0f kpa/sec x10", "kpa/sec x10", "%.0f"},
      {20, "TPS RoC", "%.0f %%/sec", "%/sec", "%.0f"},
      {23, "Ignition Timing", "%.1f\xB0", "\xB0", "%.1f"},
      {31, "MAT", "%.0f\xB0" "F", "\xB0" "F", "%.0f"},
      {67, "Boost Solenoid Duty", "%.1f", "%", "%.1f"},
      {92, "N20 Pad1", "%.0f", "", "%.0f"},
      {103, "Torque Time", "%.2f sec", "sec", "%.2f"},
      {127, "Diag #12", "%.2f", "", "%.2f"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // Ids start at 1 and the tables at 0, so id 23 is found at index 22. Id 0 has no row and must
    // not get here.
    const std::size_t k = static_cast<std::size_t>(r.id - 1);
    EXPECT_STREQ(ChannelNames[k], r.name);
    EXPECT_STREQ(ChannelDisplayFormats[k], r.display);
    EXPECT_STREQ(ChannelUnits[k], r.unit);
    EXPECT_STREQ(ChannelValueFormats[k], r.value);
  }
}

TEST_F(ChannelModel, BeforeTheFirstFrameEverythingIsZero) {
  // Guards the premise: with a frame already there, the zeros below would prove nothing about the
  // empty state.
  ASSERT_TRUE(link.frame.empty());
  EXPECT_EQ(doc.GetLiveFrameTime(), 0u);
  EXPECT_EQ(doc.GetChannelValue(1), 0.0);
  EXPECT_EQ(Text(1), "00:00:00.00");
  EXPECT_EQ(lastStatus, 0);
  EXPECT_EQ(doc.GetChannelValue(29), 0.0);
  EXPECT_EQ(Shown(29), "0 kPa");
  EXPECT_EQ(lastStatus, 0);
}

TEST_F(ChannelModel, ClockIsWholeSecondsAndTimeOfDayText) {
  link.SetTime(12345678);
  EXPECT_EQ(doc.GetLiveFrameTime(), 12345678u);
  // The clock counts hundredths of a second. 12345678 is 123456.78 s, and the value drops the .78
  // while the text below keeps it.
  EXPECT_EQ(doc.GetChannelValue(1), 123456.0);
  // The caller's format is ignored for the clock. 123456 s is 34 h 17 min 36 s, and taking off one
  // full day leaves 10:17:36.
  EXPECT_EQ(Text(1, "%.0f"), "10:17:36.78");
  EXPECT_EQ(Shown(1), "10:17:36.78");
  // Days drop out; hundredths below ten keep their zero.
  EXPECT_EQ(CConfigDoc::ClockText(86400ull * 100 * 3 + 5), "00:00:00.05");
  // The largest clock word still gives a time of day.
  EXPECT_EQ(CConfigDoc::ClockText(~0ull), "00:18:36.15");
}

TEST_F(ChannelModel, FormatsByClassWithTheCallersFormat) {
  link.SetChannel(2, 3500.0f, 4);    // RPM, value
  link.SetChannel(38, 1.0f, 45);     // Main Rev Limit, on/off
  link.SetChannel(21, 9.0f, 22);     // Tuning Change, status only
  link.SetChannel(116, 1.234f, 18);  // Diag #1: status always 0
  EXPECT_EQ(Text(2, "%.0f rpm"), "3500 rpm");
  EXPECT_EQ(lastStatus, 4);
  // An on/off or status-only channel still succeeds, with empty text. Its meaning is carried by
  // the status alone.
  EXPECT_EQ(Text(38), "");
  EXPECT_EQ(lastStatus, 45);
  EXPECT_EQ(Text(21), "");
  EXPECT_EQ(lastStatus, 22);
  EXPECT_EQ(Text(116, "%.3f"), "1.234");
  // The frame held status 18 for this channel, but diagnostic channels report 0 whatever was sent.
  EXPECT_EQ(lastStatus, 0);
  // A format from a file that is not one floating conversion prints "%.1f".
  EXPECT_EQ(Text(2, "%s%n"), "3500.0");
  // One good conversion is not enough. The second has no argument to print, so the whole format is
  // dropped for "%.1f".
  EXPECT_EQ(Text(2, "%.0f %d"), "3500.0");
}

TEST_F(ChannelModel, UnknownIdsAreRefusedAndLeaveTheStatus) {
  // 269 is the last channel. Its nonzero value would show up if an id past the end were clamped to
  // it.
  link.SetChannel(269, 5.0f, 3);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  for (ChannelId id : {270, 271, 100000, -1, -2147483647 - 1}) {
    std::string text = "stale";
    std::int32_t status = 77;
    EXPECT_FALSE(doc.FormatChannelValue(id, text, status, "%.1f")) << id;
    EXPECT_FALSE(doc.GetChannelDisplay(id, text, status)) << id;
    // A refusal clears the text but leaves the status alone, so callers must look at the result
    // before they use the status.
    EXPECT_EQ(text, "");
    EXPECT_EQ(status, 77);
    EXPECT_EQ(doc.GetChannelValue(id), 0.0);
    EXPECT_FALSE(doc.IsChannelAvailable(id));
    EXPECT_FALSE(doc.IsChannelOnOff(id));
  }
  EXPECT_EQ(doc.GetChannelName(270), "Unknown Channel 270");
  EXPECT_EQ(doc.GetChannelName(-5), "Unknown Channel -5");
  // Id 0 has a name of its own, unlike other ids without a channel, but it is still not available.
  EXPECT_EQ(doc.GetChannelName(0), "--------------");
  EXPECT_FALSE(doc.IsChannelAvailable(0));
}

TEST_F(ChannelModel, MapIsShownInKpaOrPsia) {
  link.SetChannel(29, 200.0f, 0);
  {
    // The braces end this guard before the next one is made, so each block runs with its own
    // setting.
    PsiPreference psi(false);
    EXPECT_EQ(Shown(29), "200 kPa");
  }
  {
    PsiPreference psi(true);
    EXPECT_EQ(Shown(29), "14.5 PSIA");
    // Only MAP is converted.
    link.SetChannel(33, 101.3f, 0);
    EXPECT_EQ(Shown(33), "101.3 kPa");
  }
}

TEST_F(ChannelModel, OwnFormatExceptions) {
  link.SetChannel(67, 55.25f, 0);
  link.SetChannel(69, 12.0f, 0);
  link.SetChannel(23, 14.5f, 0);
  link.SetChannel(120, 2.5f, 9);
  // The table's display format for 67 is a bare "%.1f", so the percent sign is added on this path.
  // 55.25 is exact in binary and lies halfway, and rounding to even gives 55.2.
  EXPECT_EQ(Shown(67), "55.2%");
  EXPECT_EQ(Shown(69), "12.0%");
  EXPECT_EQ(Shown(23), "14.5\xB0");
  EXPECT_EQ(Shown(120), "2.50");
  EXPECT_EQ(lastStatus, 0);
}

TEST_F(ChannelModel, ShowChannelValueFillsTheValueBox) {
  link.SetChannel(29, 200.0f, 7);  // Unplugd: the status text replaces the value
  CGDIPDataMonitorValue box;
  ASSERT_TRUE(doc.ShowChannelValue(box, 29));
  // The box gets both the value text and the status. Which of them is drawn is decided in
  // DisplayText, so the value is still there behind "Unplugd".
  EXPECT_EQ(box.m_strValue, QStringLiteral("200 kPa"));
  EXPECT_EQ(box.m_nStatusIndex, 7);
  EXPECT_EQ(box.DisplayText(), QStringLiteral("Unplugd"));

  // A status outside the table reaches the box, which shows the value.
  link.SetChannel(29, 150.0f, 51);
  ASSERT_TRUE(doc.ShowChannelValue(box, 29));
  EXPECT_EQ(box.DisplayText(), QStringLiteral("150 kPa"));

  box.m_strValue = QStringLiteral("kept");
  // A refused channel must leave the box as it was. The text is cleared inside the format call, so
  // it may not be copied over before the result is known.
  EXPECT_FALSE(doc.ShowChannelValue(box, 300));
  EXPECT_FALSE(doc.ShowChannelValue(box, 128));  // no Inputs/Outputs ICF
  EXPECT_EQ(box.m_strValue, QStringLiteral("kept"));
}

TEST_F(ChannelModel, InputsAndOutputsNeedTheIoIcf) {
  link.SetChannel(128, 7.0f, 2);
  link.SetChannel(208, 9.0f, 2);
  doc.Input(4).SetName("");
  WithIo(false);
  // The frame holds 7 for this channel, but without the ICF it reads as zero, like an unknown id.
  EXPECT_EQ(doc.GetChannelValue(128), 0.0);
  std::string text;
  std::int32_t status = 5;
  EXPECT_FALSE(doc.FormatChannelValue(208, text, status, "%.1f"));
  EXPECT_EQ(status, 5);
  // Names do not need the ICF. Channel 132 is input 4 counted from zero, and the substitute for an
  // empty name counts from one.
  EXPECT_EQ(doc.GetChannelName(132), "Input #5");
  EXPECT_FALSE(doc.IsChannelAvailable(128));
  EXPECT_FALSE(doc.IsChannelOnOff(128));

  WithIo();
  EXPECT_EQ(doc.GetChannelValue(128), 7.0);
  doc.Input(0).SetName("Oil Temp");
  doc.Output(61).SetName("");
  EXPECT_EQ(doc.GetChannelName(128), "Oil Temp");
  EXPECT_EQ(doc.GetChannelName(269), "Output #62");
}

TEST_F(ChannelModel, InputTextFollowsItsStyleFormatAndUnit) {
  WithIo();
  InputRecord in = doc.Input(0);
  link.SetChannel(128, 101.3f, 16);
  in.SetStyle(IO_STYLE_GROUND);
  EXPECT_EQ(Text(128), "");
  EXPECT_EQ(lastStatus, 16);
  // A ground input is a switch: its 101.3 is not printed in either form, and only the status tells
  // its state.
  EXPECT_EQ(Shown(128), "");
  EXPECT_TRUE(doc.IsChannelOnOff(128));

  in.SetStyle(IO_STYLE_5VOLT);
  in.SetFormat("%.1f");
  in.SetUnits("kPa");
  EXPECT_FALSE(doc.IsChannelOnOff(128));
  // The unit follows directly, with no space added. A space has to be part of the unit text
  // itself.
  EXPECT_EQ(Shown(128), "101.3kPa");
  EXPECT_EQ(lastStatus, 16);
  // With a caller's format the input's own format and unit are both left out.
  EXPECT_EQ(Text(128, "%.2f"), "101.30");

  // Format and unit are data: a unit is only text, a bad format falls back.
  link.SetChannel(128, 42.0f, 0);
  in.SetFormat("%.0f");
  in.SetUnits("%n%s");
  // The unit is joined on after the number has been formatted. Used as part of the format, its
  // "%n%s" would make printf read arguments that are not there.
  EXPECT_EQ(Shown(128), "42%n%s");
  in.SetFormat("%s%n");
  in.SetUnits("psi");
  EXPECT_EQ(Shown(128), "42.0psi");
}

TEST_F(ChannelModel, OutputTextOnlyForPwm) {
  WithIo();
  OutputRecord out = doc.Output(0);
  link.SetChannel(208, 42.0f, 43);
  out.SetStyle(IO_STYLE_PWM_PLUS);
  out.SetPwmUnit(1);
  // The PWM unit picks both the decimals and the suffix: one decimal with a percent sign for 1,
  // two decimals with msec for 0.
  EXPECT_EQ(Shown(208), "42.0%");
  out.SetPwmUnit(0);
  EXPECT_EQ(Shown(208), "42.00 msec");
  EXPECT_EQ(Text(208, "%.0f"), "42");
  EXPECT_EQ(lastStatus, 43);
  out.SetStyle(IO_STYLE_PLUS12V);
  // The PWM unit is still stored, but the style is looked at first and a switched output has no
  // value text.
  EXPECT_EQ(Shown(208), "");
  EXPECT_EQ(Text(208), "");
  EXPECT_EQ(lastStatus, 43);
  EXPECT_TRUE(doc.IsChannelOnOff(208));
}

TEST_F(ChannelModel, OnOffChannelsAreClassS) {
  int onOff = 0;
  // Adds each bool as 0 or 1 over the fixed channels. Inputs and outputs are left out because
  // their kind follows their style.
  for (ChannelId id = 1; id <= 127; ++id) onOff += doc.IsChannelOnOff(id);
  EXPECT_EQ(onOff, 38);
  EXPECT_TRUE(doc.IsChannelOnOff(15));
  EXPECT_TRUE(doc.IsChannelOnOff(114));
  EXPECT_FALSE(doc.IsChannelOnOff(21));  // status only, not on/off
  EXPECT_FALSE(doc.IsChannelOnOff(29));
}

void Present(CConfigDoc& d, IcfType t) { d.Global().SetPresent(t, true); }
void Word(CConfigDoc& d, IcfType t, std::size_t offset, std::int32_t v) { d.Image(t).SetI32(offset, v); }
void EnableItem(CConfigDoc& d, std::int32_t sourceId, std::int32_t v) {
  const FixedIoItem* item = FindFixedIoItem(sourceId);
  // Stops the helper before a null item is used. It returns from this function only, so the
  // calling case goes on and then fails or passes on its own.
  ASSERT_NE(item, nullptr);
  // The item's table entry gives both the image and the offset, so cases can name items by source
  // id. These are not channel ids: source 47 is the item behind channel 61.
  IoItemAt(d.Image(item->icf), item->offset).SetEnable(v);
}

TEST(ChannelAvailability, Table) {
  using D = CConfigDoc&;
  constexpr IcfType kSys = IcfType::System, kBoost = IcfType::Boost, kWm = IcfType::WaterMethanol,
                    kN2o = IcfType::Nitrous, kDbw = IcfType::DriveByWire, kIo = IcfType::InputsOutputs;
  struct Case {
    const char* what;
    ChannelId id;
    // Changes a new document into the state the case needs. Words can be set in an image whose ICF
    // is not present, which is how the cases "without" an ICF show that presence is asked for as
    // well.
    std::function<void(D)> setup;
    bool available;
  };
  // Enable words must be exactly 1: 2 and 3 count as off. The O2 count is read as unsigned, so -1
  // is a very large count and passes the test for two sensors. Stage 4 of nitrous lies three
  // blocks of 428 after the first, at 388 + 1284 = 1672. Input channel 150 is input 22, since 150
  // - 128 = 22.
  const Case cases[] = {
      {"always", 2, [](D) {}, true},
      {"placeholder", 26, [](D) {}, false},
      {"one O2 sensor", 8, [](D d) { Word(d, kSys, 20, 1); }, false},
      {"two O2 sensors", 9, [](D d) { Word(d, kSys, 20, 2); }, true},
      {"O2 count unsigned", 8, [](D d) { Word(d, kSys, 20, -1); }, true},
      {"no knock sensor", 24, [](D d) { Word(d, kSys, 724, 0); }, false},
      {"a knock sensor", 25, [](D d) { Word(d, kSys, 724, 1); }, true},
      {"rev limiter off", 39, [](D d) { EnableItem(d, 1, 0); }, false},
      {"rev limiter on", 39, [](D d) { EnableItem(d, 1, 1); }, true},
      {"system item must be 1", 44, [](D d) { EnableItem(d, 7, 2); }, false},
      {"TCC by transmission", 48, [](D d) { Present(d, IcfType::Transmission); }, true},
      {"boost gear without boost", 55, [](D d) { Word(d, kBoost, 4, 1); }, false},
      {"boost gear mode 1", 55, [](D d) { Present(d, kBoost), Word(d, kBoost, 4, 1); }, true},
      {"boost gear mode 2", 55, [](D d) { Present(d, kBoost), Word(d, kBoost, 4, 2); }, true},
      {"boost gear mode 3", 55, [](D d) { Present(d, kBoost), Word(d, kBoost, 4, 3); }, false},
      {"boost mode far off", 55, [](D d) { Present(d, kBoost), Word(d, kBoost, 4, 99); }, false},
      {"boost mode negative", 59, [](D d) { Present(d, kBoost), Word(d, kBoost, 4, -1); }, false},
      {"boost time mode 4", 59, [](D d) { Present(d, kBoost), Word(d, kBoost, 4, 4); }, true},
      {"boost item", 61, [](D d) { Present(d, kBoost), EnableItem(d, 47, 1); }, true},
      {"boost item without boost", 66, [](D d) { EnableItem(d, 56, 1); }, false},
      {"W/M low fluid", 71, [](D d) { Present(d, kWm), Word(d, kWm, 12, 1); }, true},
      {"W/M manual off", 70, [](D d) { Present(d, kWm), Word(d, kWm, 8, 0); }, false},
      {"nitrous stage 4", 78, [](D d) { Present(d, kN2o), Word(d, kN2o, 388 + 3 * 428, 1); }, true},
      {"nitrous GPO 2", 80, [](D d) { Present(d, kN2o), Word(d, kN2o, 216, 1); }, true},
      {"nitrous purge off", 87, [](D d) { Present(d, kN2o), Word(d, kN2o, 2100, 0); }, false},
      {"nitrous enable item", 83, [](D d) { Present(d, kN2o), EnableItem(d, 36, 1); }, true},
      {"second throttle body", 111, [](D d) { Present(d, kDbw), Word(d, kDbw, 4, 1); }, true},
      {"one throttle body", 113, [](D d) { Present(d, kDbw), Word(d, kDbw, 4, 0); }, false},
      {"diagnostic", 127, [](D) {}, true},
      {"input enabled", 150, [](D d) { Present(d, kIo), d.Input(22).SetEnable(1); }, true},
      {"input enable must be 1", 150, [](D d) { Present(d, kIo), d.Input(22).SetEnable(3); }, false},
      {"input without the ICF", 150, [](D d) { d.Input(22).SetEnable(1); }, false},
      {"output enabled", 269, [](D d) { Present(d, kIo), d.Output(61).SetEnable(1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingLink link;
    // A new document for each case, so that no ICF or word set by an earlier row can make a later
    // one available.
    CConfigDoc doc(link);
    ASSERT_TRUE(doc.OnNewDocument());
    c.setup(doc);
    EXPECT_EQ(doc.IsChannelAvailable(c.id), c.available) << c.id;
  }
}

}  // namespace
