// ICF files and Global Folder directories: reading by version, opening and
// saving folders, names from records, and failed writes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "folder_test_support.h"
#include "platform/core/paths.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

using namespace foldertest;

namespace {

namespace fs = std::filesystem;

// Saves a folder "<dir>/Track" holding the five required ICFs (defaults)
// as Base.<extension>, written by the document itself.
std::string MakeBaseFolder(const orvtest::TempDir& dir, const std::function<void(CConfigDoc&)>& edit = {}) {
  orvtest::ScriptedPrompts prompts;
  CConfigDoc doc;
  doc.SetTitle("Track");
  EXPECT_TRUE(doc.OnNewDocument());
  MakeRequiredPresent(doc);
  if (edit) edit(doc);
  const std::string folder = dir.File("Track");
  fs::create_directory(folder);
  EXPECT_TRUE(doc.DoSave(folder, true));
  EXPECT_TRUE(prompts.Messages().empty()) << prompts.Messages().front().text;
  return folder;
}

std::vector<std::uint8_t> Bytes(orv::cfg::ImageView v) { return {v.data(), v.data() + v.size()}; }

std::vector<std::uint8_t> DefaultImage(IcfType t) {
  CConfigDoc doc;
  doc.OnNewDocument();
  return Bytes(doc.Image(t));
}

std::vector<std::string> Captions(const orvtest::ScriptedPrompts& p) {
  std::vector<std::string> out;
  for (const auto& m : p.Messages()) out.push_back(m.caption);
  return out;
}

enum class Via {
  Load,     // LoadIcfFile into a new document holding defaults
  Open,     // the fixture replaces a file of a saved folder, which is opened
  Library,  // chosen in the first library dialog of a new folder, the second cancelled
};

struct FixtureCase {
  const char* label;
  Via via;
  const char* fixture;
  const char* placeAs;  // Open: the folder's file that the fixture replaces
  bool result;
  std::vector<std::string> captions;
  const char* firstText;  // part of the first message
  std::function<void(CConfigDoc&, const std::string& folder, orvtest::ScriptedPrompts&)> check;
};

TEST(IcfFiles, FixtureTable) {
  const std::vector<std::uint8_t> defaultFuel = DefaultImage(IcfType::Fuel);
  const FixtureCase cases[] = {
      {"version 0 marks Fuel present and reads nothing", Via::Load, "fuel_v0.fuel", nullptr, true, {}, nullptr,
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_TRUE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(doc.Global().FileName(IcfType::Fuel), "fuel_v0.fuel");
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
         EXPECT_FALSE(doc.IsUpgraded());
       }},
      {"version 2 is upgraded and the folder opens modified", Via::Open, "fuel_v2.fuel", "Base.fuel", true,
       {"Fuel ICF Upgrading"},
       "The Fuel ICF you are trying to load is an earlier version than this software supports (V3).",
       [](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts& p) {
         EXPECT_NE(p.Messages()[0].text.find(" This upgrade will be made permanent when you save the file."),
                   std::string::npos);
         EXPECT_EQ(p.Messages()[0].Icon(), orv::MB_ICONEXCLAMATION);
         EXPECT_TRUE(doc.IsModified());
         orv::cfg::ImageView fuel = doc.Image(IcfType::Fuel);
         for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(fuel.U8(i), (i * 7 + 3) & 0xFF) << i;
         EXPECT_EQ(fuel.U8(2000), 0);  // past the older file's end: the opened folder's zeros
       }},
      {"version 4 Spark is refused, the folder opens without it and cannot be saved", Via::Open, "spark_v4.spark",
       "Base.spark", true, {"Spark ICF Incompatible"},
       "The Spark ICF you are trying to load is a newer version (V4) than this software supports and can not be "
       "loaded.",
       [](CConfigDoc& doc, const std::string& folder, orvtest::ScriptedPrompts& p) {
         EXPECT_EQ(p.Messages()[0].Icon(), orv::MB_ICONERROR);
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Spark));
         EXPECT_FALSE(doc.IsModified());
         p.Clear();
         p.Answer(orv::IDOK);
         EXPECT_FALSE(doc.DoSave(folder, true));
         ASSERT_EQ(p.Messages().size(), 1u);
         EXPECT_EQ(p.Messages()[0].text, "Valid GF requires Fuel, Sensor, System, Idle and Spark");
         EXPECT_EQ(p.Messages()[0].caption, "Invalid GF");
         EXPECT_EQ(ReadAll(folder + "/Base.spark"), ReadAll(Fixture("spark_v4.spark")));
       }},
      {"a wrong magic number changes nothing", Via::Load, "bad_magic.fuel", nullptr, false, {""},
       "Magic Number does not match",
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
       }},
      {"a version 3 file cut short is refused", Via::Load, "fuel_v3_cut.fuel", nullptr, false,
       {"Fuel ICF Not Loaded"}, "The Fuel ICF file fuel_v3_cut.fuel is incomplete and can not be loaded.",
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
       }},
      {"an empty file is accepted without being read", Via::Load, "empty.fuel", nullptr, true, {}, nullptr,
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
       }},
      {"a .gcf whose record lacks Idle is not a Global Folder", Via::Open, "no_idle.gcf", "Track.gcf", false,
       {"Invalid Global Config"}, "This is not a valid global config folder.", nullptr},
      {"a .gcf newer than this program fails the open", Via::Open, "newer_v4.gcf", "Track.gcf", false,
       {"Global Folder Incompatible"}, "The Global Folder you are trying to load is a newer version (V4)", nullptr},
      {"a stored name that leaves the folder is refused", Via::Open, "fuel_name_dotdot.gcf", "Track.gcf", true,
       {"ICF Not Loaded"},
       "The file name \"../x\" stored for the Fuel ICF is not a plain file name. The Fuel ICF is treated as missing.",
       [](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_TRUE(doc.IsIcfPresent(IcfType::Sensor));
       }},
      {"a .sensor chosen in the Fuel dialog loads as the Sensor ICF", Via::Library, "map2bar.sensor", nullptr, false,
       {}, nullptr,
       [](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts& p) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_TRUE(doc.IsIcfPresent(IcfType::Sensor));
         EXPECT_EQ(doc.Global().FileName(IcfType::Sensor), "map2bar.sensor");
         EXPECT_EQ(doc.Image(IcfType::Sensor).I32(0), 1002);
         ASSERT_EQ(p.FileRequests().size(), 2u);
         const orv::FileDialogRequest& r = p.FileRequests()[0];
         EXPECT_EQ(r.title, "Choose Fuel File");
         EXPECT_EQ(r.filter, "Orvane EFI Fuel Config (*.fuel)|*.fuel||");
         EXPECT_EQ(r.initialDir, CPrefs::GetIcfLibraryPath() + "Fuel");
         EXPECT_TRUE(r.mustExist);
         EXPECT_FALSE(r.save);
         EXPECT_EQ(p.FileRequests()[1].title, "Choose Sensor File");
       }},
  };
  // The fixture that is a version 3 Fuel file cut short.
  orvtest::TempDir scratch;
  {
    std::string cut(76, '\0');
    const unsigned char head[12] = {0x7F, 0x99, 0x53, 0, 3, 0, 0, 0, 160, 0, 0, 0};
    cut.replace(0, 12, reinterpret_cast<const char*>(head), 12);
    cut += std::string(100, '\x5A');
    ASSERT_TRUE(orv::WriteFileAtomic(scratch.File("fuel_v3_cut.fuel"), cut));
  }
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = fs::exists(Fixture(c.fixture)) ? Fixture(c.fixture) : scratch.File(c.fixture);
    orvtest::TempDir dir;
    std::string folder;
    if (c.via == Via::Open) {
      folder = MakeBaseFolder(dir);
      CopyOver(source, folder + "/" + c.placeAs);
    }
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc;
    doc.SetTitle("Track");
    for (std::size_t i = 0; i < c.captions.size(); ++i)
      prompts.Answer(orv::IDOK, i == 0 && c.firstText ? c.firstText : "");
    bool result = false;
    switch (c.via) {
      case Via::Load:
        ASSERT_TRUE(doc.OnNewDocument());
        result = doc.LoadIcfFile(source, "");
        break;
      case Via::Open:
        result = doc.OnOpenDocument(folder);
        break;
      case Via::Library:
        ASSERT_TRUE(doc.OnNewDocument());
        prompts.ChooseFile(source).ChooseFile(std::nullopt);
        result = doc.NewFromLibraryIcfs();
        break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Captions(prompts), c.captions);
    if (c.check) c.check(doc, folder, prompts);
  }
}

}  // namespace
