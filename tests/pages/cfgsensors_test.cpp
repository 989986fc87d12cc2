// The sensor calibration pages (1093-1097): one class for the five records
// of the Sensor image. Preset lists and the one-bar refusal, the MAP range
// change, grid and graph edits into the record (PSI round trips included),
// the offset and its check word, the two undo stacks, transfer and help.

#include <QComboBox>
#include <array>
#include <bit>
#include <cmath>

#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "page_fixture.h"
#include "platform/core/numbers.h"
#include "pages/fuel_spark_idle_sensors/cfgsensors.h"

namespace cfgsensors_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;

// Byte offsets into the Sensor image, whose records are 148 bytes apart. Within a record the
// preset number is at 0, sixteen raw points at 4, sixteen values at 68, the offset at 132 and its
// check word at 136.
constexpr std::size_t kMap = 0;
constexpr std::size_t kCts = 148;

// The fixture fills the five records with straight-line curves, so the tests can work out a point
// by hand and find it in the image by its byte offset. Edits go through the grids, the type list,
// the graph or the offset control, and results are read back from the document, not from the page.
// The opened page is kept in a member that the helpers use, so OpenSensor has to come before Type
// or Choose.
class Sensors : public pagetest::PageTest {
 protected:
  Sensors() {
    // The document's own warnings of MAP-based axes it respaces after a MAP
    // edit are answered OK.
    prompts.AnswerAnyWith(orv::IDOK);
    // Every record: raw points rising over the range, values rising.
    orv::cfg::ImageRef s = doc.Image(IcfType::Sensor);
    const struct {
      std::size_t record;
      std::int32_t preset;
      float rawMax, lo, hi;
    } records[] = {{0, 1009, 5, 0, 300}, {148, 2006, 90000, 260, -40}, {296, 2001, 90000, 275, -40},
                   {444, 1016, 5, 0, 100}, {592, 1013, 5, 0, 100}};
    for (const auto& r : records) {
      s.SetI32(r.record, r.preset);
      for (int k = 0; k < 16; ++k) {
        // Raw points run from 0.1 to 0.1 + 0.9 * rawMax, which is 4.6 for a voltage and about
        // 81000 for a resistance. They stay inside the page limits, so no clamping takes place
        // until a test asks for it.
        s.SetF32(r.record + 4 + 4 * k, 0.1f + r.rawMax * 0.9f * k / 15.0f);
        // MAP values are 20 apart, from 0 to 300. For the two temperature records the end lies
        // below the start, so their values fall from point to point.
        s.SetF32(r.record + 68 + 4 * k, r.lo + (r.hi - r.lo) * k / 15.0f);
      }
    }
  }
  CCfgSensors* OpenSensor(int pageId) {
    page = Open<CCfgSensors>(pageId);
    return page;
  }
  // The selection is cleared first, so the edit cannot depend on cells an earlier step left
  // selected. Both grids are a single row of 16 columns, hence the fixed row 0.
  void Type(CGridCtrl3D* grid, int column, const std::string& text) {
    grid->ClearSelection();
    grid->FinishCellEdit(0, column, text);
  }
  void Choose(const char* text) {
    QComboBox* combo = page->TypeCombo();
    const int index = combo->findText(QString::fromLatin1(text));
    // A failed ASSERT in a helper leaves only the helper. The test goes on, but without a
    // selection having been made.
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the signal
    // is raised by hand to make the page react.
    emit combo->activated(index);
  }
  float F(std::size_t at) const { return doc.Image(IcfType::Sensor).F32(at); }
  // Reads sixteen consecutive floats from an absolute image offset: record + 4 gives the raw
  // points, record + 68 the values.
  std::array<float, 16> Floats(std::size_t at) const {
    std::array<float, 16> v{};
    for (int k = 0; k < 16; ++k) v[static_cast<std::size_t>(k)] = F(at + 4 * k);
    return v;
  }
  std::vector<std::string> ComboTexts() const {
    std::vector<std::string> t;
    for (int i = 0; i < page->TypeCombo()->count(); ++i) t.push_back(page->TypeCombo()->itemText(i).toStdString());
    return t;
  }

  CCfgSensors* page = nullptr;
};

TEST_F(Sensors, EachPageShowsItsSensorListAndAxes) {
  // The degree unit is written as two adjacent literals because "\xB0F" in one piece would read
  // the F as another hex digit. The last number of a case is what a cleared value cell gets, the
  // low end of the sensor's range.
  const struct {
    int pageId;
    const char* title;
    const char* heading;
    std::size_t items;
    const char* first;
    const char* xName;
    const char* yName;
    const char* yUnits;
    double yMin, yMax;
    float clear;
  } cases[] = {
      {1093, "MAP Sensor", "MAP Sensor", 16, "Orvane 1bar", "Sensor Voltage", "MAP", "kPa", 0, 520, 0},
      {1094, "CTS Sensor", "Coolant Temperature (\xB0" "F)", 5, "Orvane CTS", "Sensor Resistance",
       "Coolant Temperature", "\xB0" "F", -40, 260, -40},
      {1095, "MAT Sensor", "MAT Sensor (\xB0" "F)", 5, "Orvane MAT", "Sensor Resistance", "Manifold Air Temperature",
       "\xB0" "F", -40, 275, -40},
      {1096, "Fuel Pressure Sensor", "Fuel Pressure(psi)", 2, "Orvane 100psig SS", "Sensor Voltage", "Fuel Pressure",
       "psi", 0, 250, 0},
      {1097, "Oil Pressure Sensor", "Oil Pressure(psi)", 3, "Orvane 100psig SS", "Sensor Voltage", "Oil Pressure",
       "psi", 0, 250, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageId);
    ASSERT_NE(OpenSensor(c.pageId), nullptr);
    EXPECT_EQ(view.GetPageTitle(), c.title);
    EXPECT_EQ(page->TypeFrame()->GetText().toStdString(), c.title);
    EXPECT_EQ(ComboTexts().size(), c.items);
    EXPECT_EQ(ComboTexts().front(), c.first);
    EXPECT_EQ(page->Graph()->XName, c.xName);
    EXPECT_EQ(page->Graph()->YName, c.yName);
    EXPECT_EQ(page->Graph()->YUnits, c.yUnits);
    EXPECT_EQ(page->ValueGrid()->m_fClearValue, c.clear);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(Queued().empty());
  }
}

TEST_F(Sensors, LoadFillsTheGridsAndChoosesTheLayoutByPreset) {
  OpenSensor(1094);  // Custom CTS
  EXPECT_TRUE(page->IsCustom());
  EXPECT_EQ(page->TypeCombo()->currentText(), "Custom CTS");
  EXPECT_EQ(page->RawGrid()->GetCellText(0, 15), "81000");
  EXPECT_EQ(page->ValueGrid()->GetCellText(0, 0), "260");
  // isVisibleTo(page) tells whether the control would be visible if the page were, so the layout
  // can be checked without depending on the page being on screen.
  EXPECT_FALSE(page->OffsetEdit()->isVisibleTo(page));
  EXPECT_TRUE(page->Graph()->isVisibleTo(page));
  Screenshot(*page, "sensors_cts_custom.png");

  OpenSensor(1096);  // a preset: the offset alone
  EXPECT_FALSE(page->IsCustom());
  EXPECT_TRUE(page->OffsetEdit()->isVisibleTo(page));
  EXPECT_FALSE(page->Graph()->isVisibleTo(page));
  EXPECT_FALSE(page->CurveGroup()->isVisibleTo(page));
  // The points are loaded into the grid even when the preset layout shows the offset alone.
  // Voltages have two decimals, resistances none.
  EXPECT_EQ(page->RawGrid()->GetCellText(0, 0), "0.10");
}

TEST_F(Sensors, AStoredPresetTheListDoesNotOfferSelectsNothing) {
  doc.Image(IcfType::Sensor).SetI32(kCts, 1001);  // a MAP preset in the CTS record
  OpenSensor(1094);
  EXPECT_EQ(page->TypeCombo()->currentIndex(), -1);
  doc.Global().SetPresent(IcfType::Boost, true);
  // With a Boost ICF the list is shorter and no longer holds this preset. The page then selects
  // nothing and leaves the stored number alone; picking a substitute would change the calibration.
  doc.Image(IcfType::Sensor).SetI32(kMap, 1001);
  OpenSensor(1093);
  EXPECT_EQ(page->TypeCombo()->currentIndex(), -1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Sensors, OneBarMapPresetsAreLeftOutOrRefusedWithABoostIcf) {
  doc.Global().SetPresent(IcfType::Boost, true);
  OpenSensor(1093);
  const std::vector<std::string> withBoost = ComboTexts();
  // The full list has 16 entries; leaving out the six one-bar presets named below gives 10.
  EXPECT_EQ(withBoost.size(), 10u);
  for (const char* oneBar : {"Orvane 1bar", "GM LSx MAP", "Custom 1bar", "GM PN 12591290 1 Bar",
                             "GM PN 12594942 1 Bar", "Chrysler 56041018"})
    EXPECT_EQ(std::count(withBoost.begin(), withBoost.end(), oneBar), 0) << oneBar;

  // The Boost ICF added while the page is open: the list still offers them.
  doc.Global().SetPresent(IcfType::Boost, false);
  // The page is opened again without the Boost ICF, so its list is complete. Setting the ICF
  // present afterwards forces the second check, the one made when a preset is chosen.
  OpenSensor(1093);
  doc.Global().SetPresent(IcfType::Boost, true);
  const Bytes before = ImageBytes(IcfType::Sensor);
  prompts.Answer(orv::IDOK, "not compatible with the Boost ICF");
  Choose("Orvane 1bar");
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages().back().caption, "Boost ICF Present");
  // The refused choice is taken back in the list as well: it returns to the stored preset, 1009
  // from the fixture, and the record is untouched.
  EXPECT_EQ(page->TypeCombo()->currentText(), "Custom 3bar");
  EXPECT_EQ(ImageBytes(IcfType::Sensor), before);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Sensors, ChoosingAMapPresetRescalesTheCalibrationAndSwitchesTheLayout) {
  OpenSensor(1093);
  Type(page->ValueGrid(), 3, "50");
  ASSERT_EQ(page->UndoCount(1), 1u);
  // Typing the 50 has already sent a message, so the counter is emptied to let the later check see
  // the preset change alone.
  other.hints.clear();
  prompts.Answer(orv::IDOK, "The MAP sensor type has been changed");
  Choose("Orvane 3bar");
  EXPECT_EQ(prompts.Messages().back().caption, "MAP Sensor Range");
  EXPECT_EQ(doc.Image(IcfType::Sensor).I32(kMap), 1003);
  EXPECT_FLOAT_EQ(F(kMap + 68), 0.0f);
  EXPECT_FLOAT_EQ(F(kMap + 128), 315.0f);
  // The sixteen values are spaced anew over 0..315, 21 apart, so point 5 becomes 105. The 50 typed
  // into point 3 is lost.
  EXPECT_FLOAT_EQ(F(kMap + 68 + 4 * 5), 105.0f);
  EXPECT_FALSE(page->IsCustom());
  EXPECT_TRUE(page->OffsetEdit()->isVisibleTo(page));
  // The change of range drops both undo stacks; a snapshot from before it would bring back values
  // of the old scale.
  EXPECT_EQ(page->UndoCount(0) + page->UndoCount(1), 0u);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.Count(1092), 1);
  Screenshot(*page, "sensors_map_preset.png");

  prompts.Answer(orv::IDOK, "The MAP sensor type has been changed");
  Choose("Custom 3bar");
  EXPECT_TRUE(page->IsCustom());
  EXPECT_TRUE(page->Graph()->isVisibleTo(page));
}

TEST_F(Sensors, MapValuesAreClampedToThisPagesPresetMaximum) {
  const struct {
    std::int32_t preset;
    const char* typed;
    float stored;
  } cases[] = {{1024, "300", 300}, {1024, "400", 315}, {1007, "300", 105}, {1010, "-5", 0}, {1099, "200", 105},
               {1011, "nan", 0}, {1005, "abc", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The limit comes from the stored preset, so it is written before the page is opened again for
    // each case. "400" is limited to 315 with preset 1024, while "200" is limited to 105 with
    // preset 1099.
    doc.Image(IcfType::Sensor).SetI32(kMap, c.preset);
    OpenSensor(1093);
    Type(page->ValueGrid(), 15, c.typed);
    EXPECT_FLOAT_EQ(F(kMap + 128), c.stored);
    EXPECT_TRUE(std::isfinite(F(kMap + 128)));
  }
  // Other sensors clamp to their own ranges.
  OpenSensor(1095);
  Type(page->ValueGrid(), 2, "400");
  EXPECT_FLOAT_EQ(F(296 + 68 + 8), 275.0f);
  Type(page->ValueGrid(), 2, "-100");
  EXPECT_FLOAT_EQ(F(296 + 68 + 8), -40.0f);
}

TEST_F(Sensors, WithPsiATypedMapValueIsStoredInKpaAndTheOthersKeepTheirBytes) {
  prefs.PressureIsPSI = true;
  OpenSensor(1093);
  EXPECT_EQ(page->Graph()->YUnits, "PSIA");
  const Bytes before = ImageBytes(IcfType::Sensor);
  Type(page->ValueGrid(), 7, "20");
  // The conversion divides by the psi per kPa and adds 100: 20 becomes about 137.9 + 100 = 237.9
  // kPa.
  EXPECT_FLOAT_EQ(F(kMap + 68 + 28), 20.0f / 0.14503774f + 100.0f);
  EXPECT_EQ(page->ValueGrid()->GetCellText(0, 7), "20.0");
  Bytes after = ImageBytes(IcfType::Sensor);
  // The four bytes of the edited value are put back to their old state, after which the images
  // must be identical. Had the other values gone to psi and back, rounding could have changed
  // their last bits.
  std::copy(before.begin() + 68 + 28, before.begin() + 68 + 32, after.begin() + 68 + 28);
  EXPECT_EQ(after, before);

  // A drag: only the moved point goes back through the conversion.
  const Bytes beforeDrag = ImageBytes(IcfType::Sensor);
  std::array<float, 16> shown{};
  page->Graph()->GetYValues(shown.data());
  shown[3] += 1.0f;
  page->Graph()->SetYValues(shown.data(), false, false);
  // The signal a drag would cause is raised by hand. The graph returns all sixteen points in psi,
  // so the page has to find the one that moved and convert that one alone.
  emit page->Graph()->graphChanged(907);
  Bytes afterDrag = ImageBytes(IcfType::Sensor);
  EXPECT_NEAR(F(kMap + 68 + 12), PsigToKpa(shown[3]), 1e-3);
  std::copy(beforeDrag.begin() + 68 + 12, beforeDrag.begin() + 68 + 16, afterDrag.begin() + 68 + 12);
  EXPECT_EQ(afterDrag, beforeDrag);
  EXPECT_EQ(other.Count(1092), 2);
}

TEST_F(Sensors, RawPointsAreClampedAndKeptAscending) {
  OpenSensor(1093);
  Type(page->RawGrid(), 15, "6");
  EXPECT_FLOAT_EQ(F(kMap + 4 + 60), 5.0f);
  EXPECT_EQ(page->RawGrid()->GetCellText(0, 15), "5.00");

  // Below its left neighbours: they are respaced under it.
  Type(page->RawGrid(), 8, "0.5");
  // Point 8 stood at 2.5, and points 2 to 7 ran from 0.7 to 2.2. With point 8 at 0.5 they would be
  // above it, so they have to move down to keep the axis ascending.
  const std::array<float, 16> raw = Floats(kMap + 4);
  EXPECT_FLOAT_EQ(raw[8], 0.5f);
  for (int k = 1; k < 16; ++k) EXPECT_LE(raw[k - 1], raw[k]) << k;
  EXPECT_LT(raw[7], 0.5f);
  EXPECT_EQ(page->RawGrid()->GetCellText(0, 7), orv::FormatC("%.2f", static_cast<double>(raw[7])));
  EXPECT_FLOAT_EQ(page->Graph()->XMax, 5.0f);

  OpenSensor(1094);
  Type(page->RawGrid(), 0, "2000000");
  EXPECT_FLOAT_EQ(F(kCts + 4), 999999.0f);
}

TEST_F(Sensors, TheOffsetIsWrittenWithItsComplement) {
  OpenSensor(1096);
  page->OffsetEdit()->SetValue(-3.25, true);
  const orv::cfg::ImageView s = doc.Image(IcfType::Sensor);
  EXPECT_FLOAT_EQ(s.F32(592 + 132), -3.25f);
  // The check word is the bitwise complement of the float's bits: -3.25 is 0xC0500000, so
  // 0x3FAFFFFF is stored. An edit must write both words, or they no longer match.
  EXPECT_EQ(static_cast<std::uint32_t>(s.I32(592 + 136)), ~std::bit_cast<std::uint32_t>(-3.25f));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.Count(1092), 1);
}

TEST_F(Sensors, TwoUndoStacksAndOneUndoEmptiesBoth) {
  OpenSensor(1093);
  const std::array<float, 16> raw = Floats(kMap + 4);
  const std::array<float, 16> values = Floats(kMap + 68);
  Type(page->RawGrid(), 2, "0.7");
  Type(page->ValueGrid(), 4, "90");
  Type(page->ValueGrid(), 5, "95");
  EXPECT_EQ(page->UndoCount(0), 1u);
  EXPECT_EQ(page->UndoCount(1), 2u);
  // Ids 900 and 907 belong to controls that have something to undo at this point; 2744 has no
  // undo, whatever the stacks hold.
  EXPECT_EQ(page->CanUndo(900), 1);
  EXPECT_EQ(page->CanUndo(907), 1);
  EXPECT_EQ(page->CanUndo(2744), 0);

  // This takes back the newest value edit, so point 5 returns from 95 to 100 while point 4 keeps
  // its 90. The reload that follows empties both stacks, so a second undo is not possible.
  page->UndoLast(901);
  std::array<float, 16> expected = values;
  expected[4] = 90.0f;
  EXPECT_EQ(Floats(kMap + 68), expected);
  EXPECT_EQ(page->UndoCount(0) + page->UndoCount(1), 0u);
  EXPECT_NE(Floats(kMap + 4), raw);  // the raw edit stays: its snapshot went with the reload
  EXPECT_EQ(page->CanUndo(900), 0);
}

TEST_F(Sensors, OnlineEditsQueueTheRecordAndTransferAndRetrieveUseIt) {
  SetOnline(true);
  OpenSensor(1094);
  Type(page->ValueGrid(), 1, "200");
  // A single typed cell sends the whole CTS record, 148 bytes from offset 148, and leaves the
  // other sensors' records out.
  EXPECT_EQ(Queued(), (std::vector<Request>{Send(IcfType::Sensor, 148, 148)}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.Count(1094), 0);
  EXPECT_EQ(other.Count(1092), 1);

  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{0x30010, 0, 148, 148, &doc}));

  // Written straight into the image, so the grid still shows the old value until the message
  // arrives. That message has the same number as the transfer request above.
  doc.Image(IcfType::Sensor).SetF32(kCts + 68, 123.0f);
  Notify(0x30010);
  EXPECT_EQ(page->ValueGrid()->GetCellText(0, 0), "123");
}

TEST_F(Sensors, WhatsThisAnswersTheSensorsDefinitionsTopic) {
  OpenSensor(1097);
  EXPECT_EQ(page->m_strHelpTopic, "tuning/sensors/sensors_OilPressure.htm");
  const struct {
    int id;
    const char* anchor;
  } cases[] = {{900, "#XAxis"}, {901, "#Table"}, {1005, "#Table"}, {907, "#Graph"},
               {2375, "#Calibration"}, {2813, "#SensorType"}, {2744, ""}};
  for (const auto& c : cases) {
    const std::string topic = page->DefinitionsTopicFor(c.id);
    // Only the end is compared, since the beginning depends on where the help file is. The grids
    // and the graph have sections of their own; an id without one, 2744, gets the topic with no
    // anchor.
    EXPECT_TRUE(topic.ends_with(std::string("::/definitions/sensors/sensors_OilPressure.htm") + c.anchor)) << topic;
  }
}

}  // namespace

}  // namespace cfgsensors_test_unit
