// Import of the older product's ".610" text configuration.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/legacy_import.h"
#include "platform/core/paths.h"
#include "support/hostile_files.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

using orv::cfg::ImageRef;

// Starts each test from a new, unmodified document whose injector settings make the expected fuel
// flows easy to work out by hand.
struct Folder {
  Folder() {
    // doc is a member and dies with this struct, so it must not delete itself, as an MFC-style
    // document can when its last view is removed.
    doc.SetAutoDelete(false);
    EXPECT_TRUE(doc.OnNewDocument());
    // Cleared last, so a later IsModified() check reflects only the import.
    doc.SetModifiedFlag(false);
    // One multiport set of 300 (rated pressure = fuel pressure): F = 300.
    ImageRef sys = doc.Image(IcfType::System);
    sys.SetI32(system_icf::kInjectionType, 1);
    sys.SetI32(system_icf::kInjectorSets, 1);
    sys.SetI32(system_icf::kCylinders, 1);
    sys.SetF32(system_icf::kFuelPressure, 43.5f);
    sys.SetF32(system_icf::kSetFlow, 300.0f);
    sys.SetF32(system_icf::kSetRatedPressure, 43.5f);
    // Deliberately not 0: the import has to write 0 here, and a default of 0 would hide a missing
    // write.
    doc.Image(IcfType::Fuel).SetI32(fuel_icf::kTableSize, 1);
  }
  // Joins the bytes of all images in kIcfKinds order, so two snapshots compare equal only if no
  // image changed.
  std::vector<std::uint8_t> Snapshot() const {
    std::vector<std::uint8_t> all;
    for (const IcfKindInfo& k : kIcfKinds) {
      auto s = doc.Image(k.type).span();
      all.insert(all.end(), s.begin(), s.end());
    }
    return all;
  }
  // offset counts bytes, not elements; At() and FuelCell() turn indexes into such offsets.
  float F(IcfType t, std::size_t offset) const { return doc.Image(t).F32(offset); }
  CConfigDoc doc;
};

// 1169 lines of "0" with the given 1-based lines replaced.
std::string File(std::vector<std::pair<int, std::string>> lines, const char* eol = "\n") {
  // Every line starts as a valid "0", so a test names only the lines it cares about. Line numbers
  // must lie in 1 to kLegacyLineCount, because the index is not checked.
  std::vector<std::string> text(kLegacyLineCount, "0");
  for (auto& [n, v] : lines) text[static_cast<std::size_t>(n - 1)] = v;
  std::string out;
  for (const std::string& l : text) out += l + eol;
  return out;
}

// A row holds 31 four-byte floats, and the column follows the rpm axis: FuelCell(1, 0) is 124
// bytes past the table start.
constexpr std::size_t FuelCell(int r, int c) { return fuel_icf::kBaseTable + 4 * (31 * r + c); }
constexpr std::size_t At(std::size_t curve, int k) { return curve + 4 * k; }

TEST(LegacyImport, SpeedDensityFileFillsTablesAxesAndCurves) {
  Folder f;
  ASSERT_FLOAT_EQ(f.doc.GetTotalInjectorFlow(), 300.0f);
  // Copied out because the span views the live image, which would compare equal to itself after
  // the import.
  const std::vector<std::uint8_t> boostBefore = [&] {
    auto s = f.doc.Image(IcfType::Boost).span();
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }();
  const float learnBefore = f.F(IcfType::Fuel, fuel_icf::kLearnTable);

  // The line number alone decides which field a value goes to. An rpm takes two lines, high byte
  // first: 3 x 256 + 232 = 1000 and 7 x 256 + 208 = 2000.
  auto r = ImportLegacyConfigText(f.doc, File({{1, "0"},        // fuel cell (0,0)
                                               {2, "10"},       // fuel cell (0,1)
                                               {257, "40"},     // spark cell (0,0): x 0.25
                                               {513, "8"},      // cranking fuel, reversed: element 15
                                               {545, "64"},     // coolant enrichment: column 15 of every row
                                               {577, "80"},     // idle speed x 10, element 15
                                               {705, "128"},    // AE vs TPS in order: element 0
                                               {769, "32"},     // bit 5 set: Speed Density
                                               {770, "6"},      // low bits 2: MAP preset 1002
                                               {817, "3"},      {818, "232"},  // 1000 rpm
                                               {819, "7"},      {820, "208"},  // 2000 rpm
                                               {866, "100"},    // load element 1
                                               {993, "140"}}));  // timing vs coolant: (140-128)/4
  ASSERT_TRUE(r.ok) << r.message;

  EXPECT_EQ(f.doc.Image(IcfType::Fuel).I32(fuel_icf::kTableSize), 0);
  EXPECT_EQ(f.doc.Image(IcfType::Spark).I32(0), 0);
  EXPECT_EQ(f.doc.Image(IcfType::System).I32(system_icf::kLoadType), 0);
  // 6 is binary 110; its low two bits give 2, hence preset 1002.
  EXPECT_EQ(f.doc.Image(IcfType::Sensor).I32(sensor_icf::kMapPreset), 1002);
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(fuel_icf::kRpmAxis, 0)), 1000.0f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Spark, At(3972, 1)), 2000.0f);
  // 300 x (0 x 0.064 + 1) x 1000 x 2 / 1200 / 100 = 5
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, FuelCell(0, 0)), 5.0f);
  // The file value 10 gives the factor 10 x 0.064 + 1 = 1.64, and column 1 uses the 2000 rpm
  // breakpoint, so the cell becomes 16.4.
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, FuelCell(0, 1)), 300.0f * 1.64f * 2000 * 2 / 1200 / 100);
  EXPECT_FLOAT_EQ(f.F(IcfType::Spark, 4), 10.0f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(10000, 15)), 2.0f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(10000, 0)), 0.0f);
  // One file line fills a whole column of this 8 x 16 table: 64 x 100 / 128 = 50 in every row.
  for (int row = 0; row < 8; ++row) EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(8356, 16 * row + 15)), 50.0f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Idle, At(232, 15)), 800.0f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(8068, 0)), 100.0f);
  // Speed density with preset 1002: load x 0.784, odd elements also feed the coolant load axis.
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(fuel_icf::kLoadAxis, 1)), 78.4f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Spark, At(3848, 1)), 78.4f);
  // Load element 1 is the first odd one, so it becomes element 0 of this shorter axis.
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(8324, 0)), 78.4f);
  EXPECT_FLOAT_EQ(f.F(IcfType::Spark, At(4392, 0)), 3.0f);

  // What the file does not name keeps its value.
  auto s = f.doc.Image(IcfType::Boost).span();
  EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.end()), boostBefore);
  EXPECT_EQ(f.F(IcfType::Fuel, fuel_icf::kLearnTable), learnBefore);
  // The text import leaves the modified flag alone; ImportLegacyConfig sets it, as the command
  // test below checks.
  EXPECT_FALSE(f.doc.IsModified());
}

TEST(LegacyImport, LoadSensingAndMapPresetSelectTheLoadScale) {
  struct Case { const char* line769; const char* line770; int loadType; int preset; float load; };
  const Case cases[] = {
      {"0", "6", 1, 1002, 100.0f * (100.0f / 255.0f)},  // Alpha-N ignores the preset's scale
      {"32", "1", 0, 1001, 39.2f},
      {"32", "6", 0, 1002, 78.4f},
      {"96", "3", 0, 1003, 117.5f},
      {"32", "0", 0, 1003, 117.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line769) + "/" + c.line770);
    Folder f;
    const float coolantAxisBefore = f.F(IcfType::Fuel, At(8324, 0));
    ASSERT_TRUE(ImportLegacyConfigText(f.doc, File({{769, c.line769}, {770, c.line770}, {866, "100"}})).ok);
    EXPECT_EQ(f.doc.Image(IcfType::System).I32(system_icf::kLoadType), c.loadType);
    EXPECT_EQ(f.doc.Image(IcfType::Sensor).I32(sensor_icf::kMapPreset), c.preset);
    EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(fuel_icf::kLoadAxis, 1)), c.load);
    // With Alpha-N the load values are not manifold pressures, so the coolant enrichment's load
    // axis must keep its old contents.
    if (c.loadType == 1) {
      EXPECT_EQ(f.F(IcfType::Fuel, At(8324, 0)), coolantAxisBefore);
    }
  }
}

TEST(LegacyImport, WindowsLineEndsAndTrailingTextReadAsTheLeadingNumber) {
  Folder f;
  // Leading blanks are skipped and text after the number, the carriage return included, is
  // ignored. 8 x 0.25 gives 2 degrees, and 33.9 taken as a whole number still has bit 5 set.
  ASSERT_TRUE(ImportLegacyConfigText(f.doc, File({{257, "  8 degrees"}, {769, "33.9"}}, "\r\n")).ok);
  EXPECT_FLOAT_EQ(f.F(IcfType::Spark, 4), 2.0f);
  EXPECT_EQ(f.doc.Image(IcfType::System).I32(system_icf::kLoadType), 0);
}

TEST(LegacyImport, BadFilesChangeNothing) {
  std::string missingLast = File({});
  missingLast.erase(missingLast.size() - 2);  // drop line 1169 and its end
  struct Case { std::string text; const char* says; };
  // "nan" and "0x10" are refused although strtod would accept them. 2e39 and 1e300 fit a double
  // but not a float, whose limit is about 3.4e38. 3e38 does fit, yet 3e38 x 0.064 x 300 is already
  // about 5.8e39, so the conversion overflows and the message names the cell's own line.
  const Case cases[] = {
      {"", "it has 0 of its 1169 lines"},
      {missingLast, "it has 1168 of its 1169 lines"},
      {File({{500, "abc"}}), "Line 500 of the T-610 config file is not a number"},
      {File({{600, ""}}), "Line 600 of the T-610 config file is not a number"},
      {File({{10, "nan"}}), "Line 10 of the T-610 config file is not a number"},
      {File({{11, "0x10"}}), "Line 11 of the T-610 config file is not a number"},
      {File({{300, "2e39"}}), "Line 300 of the T-610 config file holds a value out of range"},
      {File({{5, "1e300"}}), "Line 5 of the T-610 config file holds a value out of range"},
      // A fuel cell that overflows only in the fuel-flow conversion.
      {File({{1, "3e38"}, {817, "255"}, {818, "255"}}), "Line 1 of the T-610 config file holds a value out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Folder f;
    // Taken before the import, so a value written ahead of the failing line would show up as a
    // difference.
    const std::vector<std::uint8_t> before = f.Snapshot();
    LegacyImportResult r = ImportLegacyConfigText(f.doc, c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Nothing was imported."), std::string::npos);
    // Compared as a bool so that a failure does not print the byte vectors.
    EXPECT_TRUE(f.Snapshot() == before);
  }
}

// Keeps the hint of every update the document sends to its views, so the test can tell both
// whether pages were told to reload and how often.
struct HintRecorder : CViewBase {
  void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { hints.push_back(hint); }
  std::vector<std::intptr_t> hints;
};

// Runs the whole command on one document. The refused attempts come first, so the modified flag
// and the hint list must still be untouched when the good file is imported.
TEST(LegacyImport, CommandAsksForTheFileReportsFailuresAndReloadsPages) {
  orvtest::TempDir dir;
  const std::string good = dir.File("car.610");
  const std::string empty = dir.File("empty.610");
  ASSERT_TRUE(orv::WriteFileAtomic(good, File({{817, "3"}, {818, "232"}})));
  ASSERT_TRUE(orv::WriteFileAtomic(empty, ""));

  Folder f;
  HintRecorder view;
  f.doc.AddView(&view);
  orvtest::ScriptedPrompts prompts;
  f.doc.SetPromptService(&prompts);

  // No path stands for a cancelled file dialog: the command returns false after a single request.
  prompts.ChooseFile(std::nullopt);
  EXPECT_FALSE(ImportLegacyConfig(f.doc));
  ASSERT_EQ(prompts.FileRequests().size(), 1u);
  EXPECT_EQ(prompts.FileRequests()[0].title, "Import T-610 Config");
  EXPECT_EQ(prompts.FileRequests()[0].filter, "T-610 Config (.610)|*.610||");
  EXPECT_FALSE(prompts.FileRequests()[0].save);

  prompts.ChooseFile(dir.File("missing.610")).Answer(orv::IDOK, "There was an error opening the file");
  EXPECT_FALSE(ImportLegacyConfig(f.doc));
  EXPECT_EQ(prompts.Messages().back().caption, orv::kAppTitle);

  // What is no file is refused at once with its cause; a device is never
  // read without end.
  for (orvtest::Hostile form : {orvtest::Hostile::Fifo, orvtest::Hostile::Folder, orvtest::Hostile::DevZeroLink}) {
    const std::string path = orvtest::MakeHostileFile(dir.Path(), form, "odd.610", {});
    prompts.ChooseFile(path).Answer(orv::IDOK, form == orvtest::Hostile::Folder ? "It is a folder, not a file."
                                                                                : "It is not a regular file.");
    EXPECT_FALSE(ImportLegacyConfig(f.doc));
    // Each form reuses the name odd.610, so it has to go before the next one is made. For the
    // link, this removes the link and not the device.
    std::filesystem::remove(path);
  }

  prompts.ChooseFile(empty).Answer(orv::IDOK, "incomplete");
  EXPECT_FALSE(ImportLegacyConfig(f.doc));
  // Checked once for all the refusals above, since any of them would have left its mark on the
  // shared document.
  EXPECT_FALSE(f.doc.IsModified());
  EXPECT_TRUE(view.hints.empty());

  prompts.ChooseFile(good);
  EXPECT_TRUE(ImportLegacyConfig(f.doc));
  EXPECT_TRUE(f.doc.IsModified());
  // Exactly one update, with hint 6, for the whole import.
  EXPECT_EQ(view.hints, std::vector<std::intptr_t>{6});
  EXPECT_FLOAT_EQ(f.F(IcfType::Fuel, At(fuel_icf::kRpmAxis, 0)), 1000.0f);
  // view is declared after f and so destroyed first; the document must drop its pointer before
  // that.
  f.doc.RemoveView(&view);
}

}  // namespace
