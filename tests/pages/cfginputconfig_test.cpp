// An input's settings page: presets and what they show, the limit cascade,
// speed, gear, CAN, units and format fields, the Boost guards, the shared
// warning output, the calibration table with its two undo stacks, the load
// respace, transfers and help.

#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>

#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlorvx.h"
#include "controls/widgets/gdip_needle.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfginputconfig.h"
#include "pages/system_io/iolist.h"
#include "platform/core/numbers.h"
#include "system_io_fixture.h"

namespace cfginputconfig_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using P = CCfgInputConfig;

// The index is zero-based while titles count from one, so index 2 is the page titled "Input #3
// Settings".
constexpr int kInput = 2;
// Byte offset of this input's record in the inputs and outputs image. Records are 268 bytes long,
// so record 2 starts at 536; the transfer tests expect exactly this offset and length.
constexpr std::uint32_t kAt = 268 * kInput;

// Fixture for one input's page. Tests change the document through In(), open the page, work its
// controls and then read the record's bytes back, so both directions between page and record are
// checked.
class InputConfig : public pagetest::IoPageTest {
 protected:
  InputConfig() {
    // Input 3: a 5 V "Orvane 3bar" sensor with raw points 0.2 .. 4.7 V and
    // values 10 .. 310 kPa.
    InputRecord in = In();
    in.SetSourceId(source_id::kInputFirst + kInput);
    in.SetName("Boost Press");
    in.SetEnable(1);
    Setup(IO_STYLE_5VOLT, 1003);
    for (int i = 0; i < 16; ++i) {
      in.SetTablePoint(0, i, 0.2f + 0.3f * i);
      in.SetTablePoint(1, i, 10.0f + 20.0f * i);
    }
  }
  // The record is a view onto the document's bytes, so a setter called on the returned temporary
  // changes the document itself.
  InputRecord In() { return doc.Input(kInput); }
  // The style and preset, with the preset's ranges, units and format.
  void Setup(std::int32_t style, std::int32_t preset) {
    // Style and preset go in first because ApplySensorPreset is handed nothing but the record.
    In().SetStyle(style);
    In().SetSensorPreset(preset);
    doc.ApplySensorPreset(In());
    if (style == IO_STYLE_DIGITAL_SPEED || style == IO_STYLE_IPU_SPEED) {
      // 4 pulses, 2 to average, 26 in, 3.73, 100 Hz, 0.5 V.
      In().Bytes().SetU32(140, 4);
      In().Bytes().SetU32(144, 2);
      for (const auto& [at, v] : {std::pair{148, 26.0f}, {152, 3.73f}, {156, 100.0f}, {160, 0.5f}})
        In().Bytes().SetF32(static_cast<std::size_t>(at), v);
    }
  }
  // Opening again replaces the pointer, so a test that changes the record directly can reopen and
  // go on using page.
  P* OpenPage() { return page = Open<P>(P::kFirstPageId + kInput); }
  QComboBox* Combo(int id) { return Control<QComboBox>(id); }
  CNumericEdit* Edit(int id) { return Control<CNumericEdit>(id); }
  CGDIPGlowLabel* Label(int id) { return Control<CGDIPGlowLabel>(id); }
  // Asks isHidden rather than isVisible, because a child of a view that was never shown is not
  // visible even when the page wants it shown. An id without a control counts as not shown.
  bool Shown(int id) {
    QWidget* w = Control<QWidget>(id);
    return w && !w->isHidden();
  }
  // Selects by exact text, as a user would. A failed ASSERT leaves only this helper, not the
  // calling test, which then goes on with the old selection.
  void Choose(int listId, const char* text) {
    QComboBox* list = Combo(listId);
    ASSERT_NE(list, nullptr);
    const int index = list->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    PickIndex(list, index);
  }
  std::string SelectedText(int listId) { return Combo(listId)->currentText().toStdString(); }
  // Reads the eight floats at 72 to 100: sensor, display, normal and caution, each as min then
  // max. kLimitEditIds has the same order, so index 5 is normal max in both.
  std::array<float, 8> LimitsInRecordOrder() {
    std::array<float, 8> l{};
    for (std::size_t i = 0; i < 8; ++i) l[i] = In().Bytes().F32(72 + 4 * i);
    return l;
  }
  // Row 0 of the record's table holds the raw sensor points and row 1 the values they stand for.
  std::array<float, 16> Row(int row) {
    std::array<float, 16> v{};
    for (int i = 0; i < 16; ++i) v[static_cast<std::size_t>(i)] = In().TablePoint(row, i);
    return v;
  }
  // Keys typed into a text field, one character each.
  static void Keys(QWidget* w, const QString& text) {
    for (QChar ch : text) {
      // The key code is unknown on purpose: the field has only the event's text to go by, so
      // characters without a key of their own, such as the degree sign, can be typed too.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(w, &press);
    }
  }
  // Both grids have a single row, so the row is 0 here even for the value grid, whose numbers end
  // up in row 1 of the record.
  void Type(CGridCtrl3D* grid, int column, const std::string& text) {
    grid->ClearSelection();
    grid->FinishCellEdit(0, column, text);
  }
  // A copy, not a view, so it can be compared with the record after an edit.
  Bytes RecordBytes() {
    const std::uint8_t* b = In().Bytes().data();
    return Bytes(b, b + 268);
  }

  // Null until OpenPage runs. Tests that call Open directly for another page leave it unchanged.
  P* page = nullptr;
};

TEST_F(InputConfig, OpensOnItsInputWithTheStoredPreset) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Input #3 Settings");
  EXPECT_EQ(page->GetInputIndex(), kInput);
  EXPECT_EQ(page->m_nViewId, 3100 + kInput);
  EXPECT_EQ(Control<CGDIPFrame>(P::kGroupId)->GetText(), "Boost Press - 5V");
  EXPECT_EQ(Label(P::kTypeLabelId)->GetText(), "Type");
  EXPECT_TRUE(Shown(P::kFiveVoltListId));
  for (int id : {P::kTwentyVoltListId, P::kThermistorListId, P::kSpeedListId, P::kInternalListId})
    EXPECT_FALSE(Shown(id)) << id;
  EXPECT_EQ(SelectedText(P::kFiveVoltListId), "Orvane 3bar");
  EXPECT_EQ(Combo(P::kFiveVoltListId)->findData(1022), -1);
  EXPECT_EQ(Combo(P::kUnitsId)->currentText(), "kPa");
  EXPECT_EQ(Combo(P::kFormatId)->currentIndex(), 0);
  EXPECT_EQ(page->Gauge()->Caption(), "Boost Press");
  // Merely opening a page with sound data must not mark the document, queue a transfer or ask
  // anything.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(prompts.Messages().empty());

  // The last page id must lead to index 79, which checks the far end of the id range.
  doc.Input(79).SetStyle(IO_STYLE_20VOLT);
  doc.Input(79).SetSensorPreset(1018);
  doc.ApplySensorPreset(doc.Input(79));
  auto* last = Open<P>(P::kLastPageId);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetInputIndex(), 79);
  EXPECT_EQ(view.GetPageTitle(), "Input #80 Settings");
}

TEST_F(InputConfig, StandardPresetSetsTheRangesAndGreysWhatItFixes) {
  // Starts on a different preset so that choosing 1003 is a real change and the page has something
  // to write.
  Setup(IO_STYLE_5VOLT, 1020);
  OpenPage();
  Choose(P::kFiveVoltListId, "Orvane 3bar");
  EXPECT_EQ(In().SensorPreset(), 1003);
  // Sensor min, max, display min, max, normal min, max, caution min, max.
  EXPECT_EQ(LimitsInRecordOrder(), (std::array<float, 8>{0, 315, 0, 315, 94.5f, 220.5f, 63, 252}));
  EXPECT_EQ(In().Units(), "kPa");
  EXPECT_EQ(In().Format(), "%.0f");
  for (int id : {P::kUnitsLabelId, P::kFormatLabelId, P::kLimitLabelIds[0], P::kLimitLabelIds[1]})
    EXPECT_FALSE(Label(id)->m_bEnabledLook) << id;
  EXPECT_FALSE(Combo(P::kUnitsId)->isEnabled());
  EXPECT_FALSE(Combo(P::kFormatId)->isEnabled());
  EXPECT_FALSE(Edit(P::kLimitEditIds[0])->isEnabled());
  EXPECT_FALSE(Edit(P::kLimitEditIds[1])->isEnabled());
  EXPECT_FALSE(Shown(P::kCalibrationGroupId));
  EXPECT_FALSE(Shown(P::kGraphId));
  // The grids are tested with isVisibleTo because they can be out of sight through a hidden parent
  // without being hidden themselves.
  EXPECT_FALSE(page->ValueGrid()->isVisibleTo(page));
  EXPECT_TRUE(Shown(P::kOffsetId));
  // The stored limit is 220.5. It lies exactly halfway, and "%.0f" gives the even neighbour, 220,
  // not 221.
  EXPECT_EQ(Edit(P::kLimitEditIds[5])->DisplayText(), "220 kPa");
  EXPECT_TRUE(doc.IsModified());
  // One choice rewrites limits, units and format, yet it is announced once and not once per field.
  EXPECT_EQ(other.Count(3100 + kInput), 1);

  Choose(P::kFiveVoltListId, "Custom 5V");
  EXPECT_TRUE(Shown(P::kCalibrationGroupId));
  EXPECT_TRUE(page->RawGrid()->isVisibleTo(page));
  EXPECT_FALSE(Shown(P::kOffsetId));
  EXPECT_TRUE(Label(P::kUnitsLabelId)->m_bEnabledLook);
  EXPECT_TRUE(Combo(P::kUnitsId)->isEnabled());
  EXPECT_TRUE(Edit(P::kLimitEditIds[0])->isEnabled());
  EXPECT_EQ(page->Graph()->YLabelDivisor, 10);
  EXPECT_FLOAT_EQ(In().SensorMin(), -9999.0f);
}

TEST_F(InputConfig, ChoosingACustomPresetRespacesTheValuesOnlyWhenAnEndFallsOutside) {
  struct Case {
    const char* preset;
    float first, last;  // of the values afterwards
  };
  // Custom 1bar ends at 105, so the last value, 310, falls outside and all sixteen are spread
  // evenly from 0 to 105, in steps of 7. The other two ranges hold both 10 and 310, and the values
  // stay.
  for (const Case& c : {Case{"Custom 5V", 10, 310}, Case{"Custom 1bar", 0, 105}, Case{"Custom 4bar", 10, 310}}) {
    Setup(IO_STYLE_5VOLT, 1003);
    // Put back in every round, since the 1bar case leaves the row rewritten for the one after it.
    for (int i = 0; i < 16; ++i) In().SetTablePoint(1, i, 10.0f + 20.0f * i);
    OpenPage();
    Choose(P::kFiveVoltListId, c.preset);
    const std::array<float, 16> y = Row(1);
    EXPECT_FLOAT_EQ(y[0], c.first) << c.preset;
    EXPECT_FLOAT_EQ(y[15], c.last) << c.preset;
    EXPECT_EQ(page->ValueGrid()->GetCellText(0, 15), orv::FormatC("%.0f", static_cast<double>(c.last)));
    for (int i = 1; i < 16; ++i) EXPECT_LT(y[i - 1], y[i]) << c.preset << " " << i;
  }
}

TEST_F(InputConfig, GearIndicatorShowsGearRowsInPlaceOfTheRangeArea) {
  Setup(IO_STYLE_5VOLT, 1022);
  OpenPage();
  // Applies the preset directly instead of through the list. The checks below expect its defaults
  // in the record: four gears, list index 3.
  page->ApplyPreset(true);
  EXPECT_FALSE(Shown(P::kGaugeId));
  EXPECT_FALSE(Shown(P::kLimitEditIds[3]));
  EXPECT_FALSE(Shown(P::kSwitchedWarningId));
  EXPECT_FALSE(Shown(P::kTimingOffsetEnableId));
  EXPECT_TRUE(Shown(P::kGearCountId));
  EXPECT_EQ(Combo(P::kGearCountId)->currentIndex(), 3);
  // Four gears share 5 V evenly, 1.25 V apart, starting at 0.
  const float voltages[4] = {0, 1.25f, 2.5f, 3.75f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(In().Bytes().F32(144 + 4 * i), voltages[i]);
    EXPECT_TRUE(Shown(P::kGearVoltageFirst + i));
  }
  EXPECT_FALSE(Shown(P::kGearVoltageFirst + 4));

  const Bytes before = RecordBytes();
  PickIndex(Combo(P::kGearCountId), 7);
  EXPECT_EQ(In().Bytes().I32(140), 8);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Shown(P::kGearVoltageFirst + i)) << i;
  Bytes after = RecordBytes();
  // Going from 4 to 8 gears changes only the low byte of the little-endian count. With that byte
  // put back the whole record must match, which proves nothing else was written.
  after[140] = before[140];
  EXPECT_EQ(after, before);  // the voltages are untouched

  Edit(P::kGearVoltageFirst + 5)->SetValue(4.2, true);
  // Gear voltages are consecutive floats from 144, so the sixth, index 5, lies 20 bytes further
  // on.
  EXPECT_FLOAT_EQ(In().Bytes().F32(144 + 20), 4.2f);

  // Counts out of 1..8 in the image: rows and list held to the nearest.
  for (const auto& [stored, rows] : {std::pair{0, 1}, std::pair{99, 8}, std::pair{-3, 1}}) {
    In().Bytes().SetI32(140, stored);
    page->LoadPage();
    EXPECT_EQ(Combo(P::kGearCountId)->currentIndex(), rows - 1) << stored;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Shown(P::kGearVoltageFirst + i), i < rows) << stored << " " << i;
  }
}

TEST_F(InputConfig, LimitEditsPushOnlyTheLimitsTheyCross) {
  OpenPage();
  // Display min above normal min: caution and normal min follow, no more.
  Edit(P::kLimitEditIds[2])->SetValue(100, true);
  // The old normal min 94.5 and caution min 63 were below 100 and are raised to it. Normal max
  // 220.5 and caution max 252 are above it and stay.
  EXPECT_EQ(LimitsInRecordOrder(), (std::array<float, 8>{0, 315, 100, 315, 100, 220.5f, 100, 252}));
  EXPECT_EQ(Edit(P::kLimitEditIds[4])->GetValue(), 100.0);
  EXPECT_EQ(Edit(P::kLimitEditIds[6])->GetMinimum(), 100.0);  // caution min now from display min
  // Normal min above normal max: normal max follows; caution max is not crossed.
  Edit(P::kLimitEditIds[4])->SetValue(230, true);
  // Only normal max, at 220.5, lies below 230. It moves up to meet it, while 252 is still above.
  EXPECT_EQ(LimitsInRecordOrder(), (std::array<float, 8>{0, 315, 100, 315, 230, 230, 100, 252}));
  // Normal max past caution max: caution max follows.
  Edit(P::kLimitEditIds[5])->SetValue(260, true);
  EXPECT_EQ(LimitsInRecordOrder(), (std::array<float, 8>{0, 315, 100, 315, 230, 260, 100, 260}));
  // The gauge must show a limit that was pushed as well as the one that was typed.
  EXPECT_EQ(page->Gauge()->Ranges().cautionMax, 260.0);
  // Three edits give three notices: limits moved by the cascade are stored with the edit that
  // pushed them.
  EXPECT_EQ(other.Count(3100 + kInput), 3);
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(InputConfig, GaugeDragStoresTheSixMarks) {
  // Below the sensor's 315, so the drag has to widen the display range before the caution mark can
  // go past 300.
  In().SetDisplayMax(300.0f);
  OpenPage();
  // Display max out to the sensor's 315 and caution max past the old 300 in
  // one drag: the edits follow without a range prompt on the way.
  page->Gauge()->SetRanges(0, 5, 40, 80, 200, 250, 315, 315);
  emit page->Gauge()->needleRangeChanged();
  page->Gauge()->SetRanges(0, 5, 40, 80, 200, 310, 315, 315);
  // The gauge takes its marks in ascending order, sensor min first and sensor max last, whereas
  // the record keeps min and max pairs. Caution 40 and 310 therefore end up behind normal 80 and
  // 200 in the check below.
  emit page->Gauge()->needleRangeChanged();
  EXPECT_EQ(LimitsInRecordOrder(), (std::array<float, 8>{0, 315, 5, 315, 80, 200, 40, 310}));
  EXPECT_EQ(Edit(P::kLimitEditIds[7])->GetValue(), 310.0);
  EXPECT_EQ(other.Count(3100 + kInput), 2);
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(InputConfig, SpeedInputsShowTheFieldsTheirUnitNeeds) {
  Setup(IO_STYLE_DIGITAL_SPEED, 1);
  OpenPage();
  EXPECT_EQ(Control<CGDIPFrame>(P::kGroupId)->GetText(), "Boost Press - DIGITAL SPEED");
  EXPECT_TRUE(Shown(P::kSpeedListId));
  EXPECT_EQ(Items(Combo(P::kSpeedListId)),
            (std::vector<std::string>{"Miles/Hour", "RPM", "Rotations", "Duty HI", "Duty LO"}));
  EXPECT_FALSE(Shown(P::kTimingOffsetId));
  const int fields[5] = {P::kPulsesId, P::kAverageId, P::kTyreId, P::kRatioId, P::kFrequencyId};
  struct Case {
    const char* unit;
    bool shown[5];
  };
  // Begins with Duty HI because Miles/Hour is already selected, so every round is a real change of
  // unit.
  for (const Case& c : {Case{"Duty HI", {false, false, false, false, true}},
                        Case{"Miles/Hour", {true, true, true, true, false}},
                        Case{"RPM", {true, true, false, false, false}},
                        Case{"Rotations", {true, false, false, false, false}}}) {
    Choose(P::kSpeedListId, c.unit);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(fields[i]), c.shown[i]) << c.unit << " " << fields[i];
    EXPECT_FALSE(Shown(P::kMinSignalId));
  }
  // The loop ended on Rotations, so the record must now hold that unit's preset number, 3.
  EXPECT_EQ(In().SensorPreset(), 3);

  // Pulses round half away from zero; frequency is stored as a whole float.
  Choose(P::kSpeedListId, "Miles/Hour");
  // 16.5 tells the rounding rules apart: half away from zero gives 17, half to even would give 16.
  Edit(P::kPulsesId)->SetValue(16.5, true);
  Edit(P::kTyreId)->SetValue(26.4, true);
  EXPECT_EQ(In().Bytes().U32(140), 17u);
  EXPECT_FLOAT_EQ(In().Bytes().F32(148), 26.4f);
  Choose(P::kSpeedListId, "Duty HI");
  // 99.6 is stored as 100.0f. The field stays a float in the record although only whole numbers go
  // into it.
  Edit(P::kFrequencyId)->SetValue(99.6, true);
  EXPECT_EQ(In().Bytes().F32(156), 100.0f);
  Choose(P::kSpeedListId, "Miles/Hour");

  Setup(IO_STYLE_IPU_SPEED, 2);
  OpenPage();
  // The inductive style offers three units against the five of the digital one, and it is the one
  // that shows the minimum signal field.
  EXPECT_EQ(Combo(P::kSpeedListId)->count(), 3);
  EXPECT_EQ(Control<CGDIPFrame>(P::kGroupId)->GetText(), "Boost Press - INDUCTIVE SPEED");
  EXPECT_TRUE(Shown(P::kMinSignalId));
  EXPECT_EQ(SelectedText(P::kSpeedListId), "RPM");
}

TEST_F(InputConfig, CanChannelIsStoredAsThePinWordAndTheListShowsCanBus) {
  Setup(IO_STYLE_CAN_5V, 1003);
  doc.ApplySensorPreset(In());
  OpenPage();
  EXPECT_TRUE(Shown(P::kCanIdId));
  EXPECT_TRUE(Shown(P::kFiveVoltListId));
  EXPECT_EQ(Control<CGDIPFrame>(P::kGroupId)->GetText(), "Boost Press - CAN 5V");
  Edit(P::kCanIdId)->SetValue(100, true);
  Edit(P::kCanChannelId)->SetValue(5, true);
  // The top bit is set, the id is shifted up by 12 bits and the channel sits in the low bits: 100
  // << 12 is 0x64000, plus 5 gives 0x64005. The cast is needed because the word with its top bit
  // set is negative as a signed number.
  EXPECT_EQ(static_cast<std::uint32_t>(In().PinWord()), 0x80064005u);
  // Reloading makes the edits take their numbers from the packed word, which checks the unpacking
  // against the packing.
  page->LoadPage();
  EXPECT_EQ(Edit(P::kCanIdId)->GetValue(), 100.0);
  EXPECT_EQ(Edit(P::kCanChannelId)->GetValue(), 5.0);

  Open(CCfgInput::kPageId);
  EXPECT_EQ(Label(CCfgIoList::kPinFirst + kInput)->GetText(), "CAN BUS");
}

TEST_F(InputConfig, UnitsAndFormatBuildTheLimitFormats) {
  Setup(IO_STYLE_5VOLT, 1020);
  In().SetFormat("%.1f");
  // A value with a half shows whether the decimal of "%.1f" reaches the edit's text.
  In().SetNormalMin(12.5f);
  OpenPage();
  Choose(P::kUnitsId, "%");
  EXPECT_EQ(In().Units(), "%");
  // The unit becomes part of a printf format, so a percent sign has to be doubled there. Left
  // single, it would start a conversion of its own.
  EXPECT_EQ(Edit(P::kLimitEditIds[4])->GetDisplayFormat(), "%.1f %%");
  EXPECT_EQ(Edit(P::kLimitEditIds[4])->DisplayText(), "12.5 %");
  // The offset always has two decimals in this check, whatever format the record holds; only the
  // unit is taken over.
  EXPECT_EQ(Edit(P::kOffsetId)->GetDisplayFormat(), "%.2f %%");
  EXPECT_EQ(page->Gauge()->Unit(), "%");

  // Typed units: at most five characters, 8-bit as stored.
  QLineEdit* text = Combo(P::kUnitsId)->lineEdit();
  // Selecting the old text first makes the typed characters replace it, so the limit of five
  // applies to the new text alone.
  text->selectAll();
  Keys(text, QStringLiteral("abcdefg"));
  EXPECT_EQ(In().Units(), "abcde");
  text->selectAll();
  Keys(text, QStringLiteral("\u00B0C"));
  // The degree sign is stored as the single byte B0. The literal is split because C is a hex digit
  // and would otherwise be read as part of the escape.
  EXPECT_EQ(In().Units(), "\xB0" "C");

  PickIndex(Combo(P::kFormatId), 2);
  EXPECT_EQ(In().Format(), "%.2f");
  EXPECT_EQ(Edit(P::kLimitEditIds[4])->GetStep(), 0.01);
  // Column 1 holds 30, and the grid must redraw it with the newly chosen two decimals.
  EXPECT_EQ(page->ValueGrid()->GetCellText(0, 1), "30.00");
}

TEST_F(InputConfig, FormatsFromTheRecordPassTheSafeFormatCheck) {
  Setup(IO_STYLE_5VOLT, 1020);
  // Item is the expected list index, -1 when the list has no such format. Shown is the text of the
  // normal min edit and graph the format handed to the graph.
  struct Case {
    const char* format;
    int item;
    const char* shown;
    const char* graph;
  };
  // "%s%n" would make printf treat a double as pointers, so "%.1f" is used instead. "%.7f" is a
  // plain float format and is honoured, though the list has no entry for it and shows no
  // selection.
  for (const Case& c : {Case{"%s%n", -1, "12.5 psi", "%.1f"}, Case{"%.7f", -1, "12.5000000 psi", "%.7f"},
                        Case{"%.2f", 2, "12.50 psi", "%.2f"}}) {
    In().SetFormat(c.format);
    In().SetUnits("psi");
    In().SetNormalMin(12.5f);
    OpenPage();
    EXPECT_EQ(Combo(P::kFormatId)->currentIndex(), c.item) << c.format;
    EXPECT_EQ(Edit(P::kLimitEditIds[4])->DisplayText(), c.shown) << c.format;
    EXPECT_EQ(page->Graph()->YValueFormat, c.graph) << c.format;
  }
}

TEST_F(InputConfig, InternalInputsTakeTheirRangeFromTheParameterTable) {
  In().SetStyle(IO_STYLE_INTERNAL);
  In().SetSensorPreset(1019);
  OpenPage();
  EXPECT_EQ(Label(P::kTypeLabelId)->GetText(), "Source");
  EXPECT_EQ(Control<CGDIPFrame>(P::kGroupId)->GetText(), "Boost Press - INTERNAL");
  EXPECT_TRUE(Shown(P::kInternalListId));
  EXPECT_EQ(Combo(P::kInternalListId)->count(), 102);
  // 1019 is not a source in this list, so nothing is selected and the range falls back to 0 to
  // 9999.
  EXPECT_EQ(Combo(P::kInternalListId)->currentIndex(), -1);
  EXPECT_EQ(page->AbsoluteMin(), 0.0f);
  EXPECT_EQ(page->AbsoluteMax(), 9999.0f);
  EXPECT_TRUE(Combo(P::kUnitsId)->isEnabled());
  EXPECT_FALSE(Shown(P::kOffsetId));

  Choose(P::kInternalListId, "Spark_CoolantTempOffset");
  EXPECT_EQ(In().SensorPreset(), 207);
  // Normal limits lie at 30 and 70 percent of the range, caution limits at 20 and 80. The span
  // here is 40 from -20, giving -8 and 8, then -12 and 12. The same shares of 0 to 315 give 94.5,
  // 220.5, 63 and 252.
  EXPECT_EQ(LimitsInRecordOrder(), (std::array<float, 8>{-20, 20, -20, 20, -8, 8, -12, 12}));
  EXPECT_EQ(In().Units(), "\xB0");
  EXPECT_EQ(In().Format(), "%.1f");
  EXPECT_EQ(Combo(P::kUnitsId)->currentText(), QStringLiteral("\u00B0"));

  Choose(P::kInternalListId, "TC_DriveshaftSpeed");
  // A source without a unit must clear the degree sign left by the one before it.
  EXPECT_EQ(In().Units(), "");
  EXPECT_EQ(In().SensorMax(), 20000.0f);
}

TEST_F(InputConfig, BoostGuardsRefuseAPresetOrUnitChangeAndLeaveTheBytes) {
  doc.Global().SetPresent(IcfType::Boost, true);
  // Makes the Boost data name this input as a source, which is what the page looks for before it
  // allows another preset.
  doc.Image(IcfType::Boost).SetI32(2972, source_id::kInputFirst + kInput);
  prompts.Answer(orv::IDOK);
  OpenPage();
  // The whole image is kept, not just this record, so a write to a neighbouring input would show
  // as well.
  const Bytes before = ImageBytes(IcfType::InputsOutputs);
  Choose(P::kFiveVoltListId, "Custom 5V");
  EXPECT_EQ(ImageBytes(IcfType::InputsOutputs), before);
  // After a refusal the list must go back to the stored preset, or the page would show something
  // the record does not hold.
  EXPECT_EQ(SelectedText(P::kFiveVoltListId), "Orvane 3bar");
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, P::kGearIndicatorRefusal);
  EXPECT_FALSE(doc.IsModified());

  Setup(IO_STYLE_DIGITAL_SPEED, 1);
  // A different Boost field guards the speed unit, and it has its own message.
  doc.Image(IcfType::Boost).SetI32(44, source_id::kInputFirst + kInput);
  prompts.Answer(orv::IDOK);
  OpenPage();
  const Bytes speed = ImageBytes(IcfType::InputsOutputs);
  Choose(P::kSpeedListId, "Duty HI");
  EXPECT_EQ(ImageBytes(IcfType::InputsOutputs), speed);
  EXPECT_EQ(SelectedText(P::kSpeedListId), "Miles/Hour");
  // Messages accumulate over the test, so the second refusal is at index 1.
  ASSERT_EQ(prompts.Messages().size(), 2u);
  EXPECT_EQ(prompts.Messages()[1].text, P::kSpeedRefusal);
}

TEST_F(InputConfig, SwitchedBoxesEnableTheSharedOutputsAndTheOffsetKeepsItsComplement) {
  OpenPage();
  // Each call reads the System image afresh, so a check sees what the last click left there.
  const auto warning = [&] { return IoItemAt(doc.Image(IcfType::System), 4988); };
  const auto caution = [&] { return IoItemAt(doc.Image(IcfType::System), 5056); };
  // The output has to start disabled, or the check after the first click would prove nothing.
  ASSERT_EQ(warning().Enable(), 0);
  Control<CGDIPCheckbox>(P::kSwitchedWarningId)->click();
  EXPECT_EQ(In().SwitchedWarning(), 1);
  EXPECT_EQ(warning().Enable(), 1);
  EXPECT_EQ(caution().Enable(), 0);
  Control<CGDIPCheckbox>(P::kSwitchedCautionId)->click();
  EXPECT_EQ(caution().Enable(), 1);
  Control<CGDIPCheckbox>(P::kSwitchedWarningId)->click();
  EXPECT_EQ(In().SwitchedWarning(), 0);
  // No other input uses the warning any more, so its output is switched off again with the last
  // box.
  EXPECT_EQ(warning().Enable(), 0);

  Control<CGDIPCheckbox>(P::kTimingOffsetEnableId)->click();
  EXPECT_TRUE(Edit(P::kTimingOffsetId)->isEnabled());
  Edit(P::kTimingOffsetId)->SetValue(-12, true);
  EXPECT_FLOAT_EQ(In().Bytes().F32(136), -12.0f);

  Edit(P::kOffsetId)->SetValue(-3.25, true);
  EXPECT_FLOAT_EQ(In().Bytes().F32(140), -3.25f);
  // The word after the offset holds the offset's bits inverted. For -3.25 these are 0xC0500000, so
  // 0x3FAFFFFF is stored. Both words must be written together.
  EXPECT_EQ(In().Bytes().U32(144), ~std::bit_cast<std::uint32_t>(-3.25f));
  // Four clicks and two edits, each announced once; enabling a shared output adds no notice of its
  // own.
  EXPECT_EQ(other.Count(3100 + kInput), 6);
}

TEST_F(InputConfig, TheLastUserOfASharedOutputInUseCannotLetItGo) {
  IoItemHeader warning = IoItemAt(doc.Image(IcfType::System), 4988);
  warning.SetEnable(1);
  In().SetSwitchedWarning(1);
  OutputRecord out = doc.Output(0);
  out.SetName("Shift Light");
  out.SetEnable(1);
  out.SetStyle(IO_STYLE_GROUND);
  out.SetLinkedOutputCount(1);
  // The link by source id is what puts the shared warning in use: an enabled output now depends on
  // it.
  out.SetLinkedOutput(0, warning.SourceId());
  OpenPage();
  prompts.AnswerAnyWith(orv::IDOK);
  const Bytes before = ImageBytes(IcfType::InputsOutputs);
  auto* box = Control<CGDIPCheckbox>(P::kSwitchedWarningId);
  ASSERT_TRUE(box->GetCheck());
  box->click();
  // The click already cleared the box, so the page has to tick it again when it refuses.
  EXPECT_TRUE(box->GetCheck());
  EXPECT_EQ(ImageBytes(IcfType::InputsOutputs), before);
  EXPECT_EQ(warning.Enable(), 1);
  EXPECT_FALSE(doc.IsModified());
}

class Calibration : public InputConfig {
 protected:
  // The base constructor has already filled the table, so these tests start with raw points 0.2 to
  // 4.7 and values 10 to 310, all inside this preset's range.
  Calibration() { Setup(IO_STYLE_5VOLT, 1009); }  // "Custom 3bar": 0 .. 315
};

TEST_F(Calibration, RawPointsAreClampedAndKeptAscending) {
  OpenPage();
  Type(page->RawGrid(), 15, "6");
  // Raw points of a 5 V input stop at 5 V, so 6 is stored and shown as 5.
  EXPECT_FLOAT_EQ(In().TablePoint(0, 15), 5.0f);
  EXPECT_EQ(page->RawGrid()->GetCellText(0, 15), "5.00");
  // Below its left neighbours: the crossed points move under it.
  Type(page->RawGrid(), 8, "0.5");
  const std::array<float, 16> x = Row(0);
  EXPECT_FLOAT_EQ(x[8], 0.5f);
  EXPECT_FLOAT_EQ(x[0], 0.2f);
  // Equal neighbours are allowed, since points pushed aside may land on the same voltage. Points 2
  // to 7 stood at 0.8 to 2.3 and had to come down to 0.5 or less; point 0, at 0.2, was not
  // crossed.
  for (int i = 1; i < 16; ++i) EXPECT_LE(x[i - 1], x[i]) << i;
  EXPECT_EQ(page->Graph()->XMax, 5.0);
  // Not a number, locale-free: "nan" and "1,5" read as 0 and 1.
  Type(page->RawGrid(), 0, "nan");
  EXPECT_EQ(In().TablePoint(0, 0), 0.0f);
  EXPECT_EQ(other.Count(3100 + kInput), 3);
}

TEST_F(Calibration, ValuesAreHeldToThePresetRangeAndClearIsOneUndoStep) {
  OpenPage();
  Type(page->ValueGrid(), 4, "400");
  EXPECT_FLOAT_EQ(In().TablePoint(1, 4), 315.0f);
  EXPECT_EQ(page->ValueGrid()->GetCellText(0, 4), "315");
  Type(page->ValueGrid(), 5, "-5");
  EXPECT_FLOAT_EQ(In().TablePoint(1, 5), 0.0f);
  std::array<float, 16> graph{};
  page->Graph()->GetYValues(graph.data());
  // The graph must receive the value as held to the range, 315, not the typed 400.
  EXPECT_EQ(graph[4], 315.0f);

  const std::array<float, 16> before = Row(1);
  // Changed behind the page's back, then reloaded, so that the clear value differs from 0. Display
  // min moves along to stay inside the sensor range.
  In().SetSensorMin(7.0f);
  In().SetDisplayMin(7.0f);
  page->LoadPage();
  EXPECT_EQ(page->ValueGrid()->m_fClearValue, 7.0f);
  const std::size_t steps = page->UndoCount(1);
  page->ValueGrid()->OnTablePopupCommand(ID_TABLE_CLEAR);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(In().TablePoint(1, i), 7.0f) << i;
  // Sixteen cells change but one step is added, so a single undo brings back the whole row.
  EXPECT_EQ(page->UndoCount(1), steps + 1);
  page->UndoLast(901);
  // Undo restores the row exactly. Column 5 returns to 0 although the minimum is now 7, so old
  // values are not held to the new range.
  EXPECT_EQ(Row(1), before);
}

TEST_F(Calibration, UndoAfterADragAndAfterARawEditRestoresTheirRows) {
  OpenPage();
  const std::array<float, 16> values = Row(1);
  const std::array<float, 16> raw = Row(0);
  std::array<float, 16> dragged = values;
  // Lifts 130 to 170, above its right neighbour's 150: values, unlike raw points, need not ascend.
  dragged[6] += 40.0f;
  page->Graph()->SetYValues(dragged.data(), false, false);
  // Emitted by hand because the row was set from code; this is the signal on which the page stores
  // a drag.
  emit page->Graph()->graphChanged(907);
  EXPECT_EQ(Row(1), dragged);
  EXPECT_EQ(page->ValueGrid()->GetCellText(0, 6), orv::FormatC("%.0f", static_cast<double>(dragged[6])));
  Type(page->RawGrid(), 3, "1.5");
  EXPECT_EQ(page->CanUndo(900), 1);
  // The graph's id 907 and the value grid's 901 share one undo stack, while the raw grid's 900 has
  // its own. An id that belongs to neither has nothing to undo.
  EXPECT_EQ(page->CanUndo(907), 1);
  EXPECT_EQ(page->CanUndo(2744), 0);

  // Cleared so that the later check shows that an undo itself marks the document.
  doc.SetModifiedFlag(false);
  // The raw edit is the newer one, yet this undoes the drag: the id picks the stack, not the time
  // of the edit.
  page->UndoLast(907);
  EXPECT_EQ(Row(1), values);
  EXPECT_NE(Row(0), raw);  // the other stack is untouched
  EXPECT_TRUE(doc.IsModified());
  page->UndoLast(900);
  EXPECT_EQ(Row(0), raw);
  // Both stacks are empty, so an undo does not record itself as a new step.
  EXPECT_EQ(page->CanUndo(900) + page->CanUndo(901), 0);

  // At most twenty steps each.
  for (int i = 0; i < 25; ++i) Type(page->ValueGrid(), 1, std::to_string(10 + i));
  // Twenty-five different entries leave twenty steps.
  EXPECT_EQ(page->UndoCount(1), 20u);
}

TEST_F(Calibration, LoadRespacesOutOfRangeValuesAsAnAutomaticChange) {
  // Within the range: nothing written, nothing marked.
  OpenPage();
  EXPECT_FALSE(doc.IsModified());

  SetOnline(true);
  // The last value is beyond 315, so loading spreads the row evenly from 0 to 315. That is 21 per
  // step, which the check of y[1] relies on.
  In().SetTablePoint(1, 15, 500.0f);
  OpenPage();
  const std::array<float, 16> y = Row(1);
  EXPECT_FLOAT_EQ(y[0], 0.0f);
  EXPECT_FLOAT_EQ(y[15], 315.0f);
  EXPECT_FLOAT_EQ(y[1], 21.0f);
  EXPECT_TRUE(doc.IsModified());
  // The repair is sent like a user's edit: the whole record, once.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::InputsOutputs, kAt, 268)}));

  // A standard preset's stored values are repaired too.
  Setup(IO_STYLE_5VOLT, 1001);
  // NaN is neither below nor above a limit, so a plain test for values outside the range would
  // miss it.
  for (int i = 0; i < 16; ++i) In().SetTablePoint(1, i, std::nanf(""));
  OpenPage();
  EXPECT_FLOAT_EQ(In().TablePoint(1, 15), 105.0f);
}

TEST_F(Calibration, ThermistorRawPointsAreWholeOhmsAndTheGraphRangesItself) {
  Setup(IO_STYLE_THERMISTOR, 2006);
  for (int i = 0; i < 16; ++i) In().SetTablePoint(0, i, 100.0f + 1000.0f * i);
  // Values fall while resistance rises from 100 to 15100. The page has to accept a descending row.
  for (int i = 0; i < 16; ++i) In().SetTablePoint(1, i, 250.0f - 15.0f * i);
  OpenPage();
  EXPECT_EQ(page->RawGrid()->GetCellText(0, 1), "1100");
  EXPECT_TRUE(page->Graph()->AutoRange);
  EXPECT_EQ(page->Graph()->XName, "Sensor Resistance");
  Type(page->RawGrid(), 2, "2000000");
  // The upper bound for resistance is 999999, not the 5 V of the voltage inputs.
  EXPECT_FLOAT_EQ(In().TablePoint(0, 2), 999999.0f);
}

TEST_F(InputConfig, OnlineEditsQueueTheRecordAndARetrieveReloads) {
  SetOnline(true);
  OpenPage();
  Edit(P::kLimitEditIds[5])->SetValue(200, true);
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::InputsOutputs, kAt, 268)}));
  // The retrieve asks for the same stretch of the image that the edit sent.
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{0x30013, 0, kAt, 268, &doc}));

  // Plays the part of freshly received bytes: the record changes while the page still shows 200.
  In().SetNormalMax(180.0f);
  // An unrelated message must not reload the page; only the retrieve's own code, 0x30013, does so
  // below.
  EXPECT_EQ(page->OnConfigNotify(1049), 0);
  EXPECT_EQ(Edit(P::kLimitEditIds[5])->GetValue(), 200.0);
  Notify(0x30013);
  EXPECT_EQ(Edit(P::kLimitEditIds[5])->GetValue(), 180.0);
}

TEST_F(InputConfig, EveryStyleOpensOnGarbageWithoutStoringANonFiniteValue) {
  // Whatever the range prompts are answered, a page of any style on random
  // bytes (NaN and infinite floats among them) stores only finite floats.
  std::mt19937 random(3702u);
  for (int answer : {orv::IDYES, orv::IDNO})
    for (std::int32_t style : {IO_STYLE_5VOLT, IO_STYLE_20VOLT, IO_STYLE_THERMISTOR, IO_STYLE_CAN_5V,
                               IO_STYLE_DIGITAL_SPEED, IO_STYLE_IPU_SPEED, IO_STYLE_INTERNAL})
      for (std::int32_t preset : {1009, 1022, 2006, 3, 207, 0x7FC00000}) {
        std::uint8_t* b = In().Bytes().data();
        for (std::size_t i = 68; i < 268; ++i) b[i] = static_cast<std::uint8_t>(random());
        // Little-endian bytes of a NaN, put into sensor min and the record's last float, so each
        // round has at least these two whatever the random bytes are.
        for (std::size_t at : {72u, 204u + 60u}) std::memcpy(b + at, "\x00\x00\xC0\x7F", 4);  // NaN
        // Written after the fill, so random bytes cannot replace them. Many of these pairs do not
        // belong together, which is part of the test.
        In().SetStyle(style);
        In().SetSensorPreset(preset);
        const Bytes before = RecordBytes();
        prompts.AnswerAnyWith(answer);
        ASSERT_NE(OpenPage(), nullptr);
        page->ApplyPreset(false);
        const Bytes after = RecordBytes();
        for (std::size_t at = 68; at < 268; at += 4) {
          // Words left alone may stay garbage; only what the page wrote has to be finite. The
          // check word is exempt because it is inverted bits: an offset of 0 gives 0xFFFFFFFF,
          // which reads as NaN. Small integers such as a count of 4 pass, since their bits read as
          // tiny finite floats.
          if (std::memcmp(&after[at], &before[at], 4) == 0 || at == 144) continue;  // 144: the offset's check word
          float v;
          std::memcpy(&v, &after[at], 4);
          EXPECT_TRUE(std::isfinite(v)) << style << " " << preset << " +" << at;
        }
      }
}

TEST_F(InputConfig, WhatsThisAnswersTheInputDefinitionsTopic) {
  OpenPage();
  EXPECT_EQ(page->m_strHelpTopic, "tuning/io/io_input_config.htm");
  const struct {
    int id;
    // An empty anchor means the topic is opened at its top.
    const char* anchor;
  } cases[] = {{900, "#InputCalibration"},    {907, "#InputCalibration"}, {2066, "#InputConfigWarningMin"},
               {2388, "#InputConfigType"},    {2334, "#InputConfigType"}, {3377, "#InputGearVoltage"},
               {3369, "#InputNumGear"},       {2073, "#InputConfigSwitchWarning"}, {4165, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(page->DefinitionsTopicFor(c.id),
              CPrefs::GetHelpFilePath() + "::/definitions/io/io_input_config.htm" + c.anchor)
        << c.id;
}

TEST_F(InputConfig, Screenshots) {
  ShowView();
  struct Shot {
    std::int32_t style, preset;
    const char* file;
  };
  for (const Shot& s : {Shot{IO_STYLE_5VOLT, 1003, "io_input_5volt.png"},
                        Shot{IO_STYLE_5VOLT, 1020, "io_input_custom5v.png"},
                        Shot{IO_STYLE_DIGITAL_SPEED, 1, "io_input_speed.png"},
                        Shot{IO_STYLE_5VOLT, 1022, "io_input_gears.png"},
                        Shot{IO_STYLE_INTERNAL, 207, "io_input_internal.png"}}) {
    Setup(s.style, s.preset);
    // Sets units, format and limits by hand, with the same numbers the page stores when this
    // source is chosen from its list.
    if (s.style == IO_STYLE_INTERNAL) {
      In().SetUnits("\xB0");
      In().SetFormat("%.1f");
      for (int i = 0; i < 8; ++i) In().Bytes().SetF32(72 + 4 * i, std::array<float, 8>{-20, 20, -20, 20, -8, 8, -12, 12}[i]);
    }
    if (s.preset == 1022) {
      In().Bytes().SetI32(140, 5);
      // All eight voltages are filled, but with a count of five only the first five have rows in
      // the picture.
      for (int i = 0; i < 8; ++i) In().Bytes().SetF32(144 + 4 * i, 0.6f * i);
    }
    // Squares give a bent curve, from 10 up to 460, so the graph shows more than a straight line.
    if (s.preset == 1020)
      for (int i = 0; i < 16; ++i) In().SetTablePoint(1, i, 10.0f + 2.0f * i * i);
    ASSERT_NE(OpenPage(), nullptr) << s.file;
    // Lets pending layout and paint events finish before the picture is taken.
    QCoreApplication::processEvents();
    Screenshot(*page, s.file);
  }
  // A prompt would mean that one of the prepared records was not consistent.
  EXPECT_TRUE(prompts.Messages().empty());
}

}  // namespace

}  // namespace cfginputconfig_test_unit
