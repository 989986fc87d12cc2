// ICF files and Global Folder directories: reading by version, opening and
// saving folders, names from records, and failed writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "configdoc/library_export.h"
#include "folder_test_support.h"
#include "platform/core/paths.h"
#include "support/hostile_files.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

using namespace foldertest;
using orvtest::Hostile;

namespace {

namespace fs = std::filesystem;

// Saves a folder "<dir>/Track" holding the five required ICFs (defaults)
// as Base.<extension>, written by the document itself.
std::string MakeBaseFolder(const orvtest::TempDir& dir, const std::function<void(CConfigDoc&)>& edit = {}) {
  // The prompts are declared before the document, so they are there for OnNewDocument and DoSave
  // and are destroyed after it.
  orvtest::ScriptedPrompts prompts;
  prompts.AnswerAnyWith(orv::IDYES);  // e.g. "Some I/O are not mapped" with the I/O ICF present
  CConfigDoc doc;
  doc.SetTitle("Track");
  EXPECT_TRUE(doc.OnNewDocument());
  MakeRequiredPresent(doc);
  // The edit runs after the required files are marked and before the save, so it can override
  // names, presence and image bytes, and whatever it sets reaches the disk. An empty function is
  // skipped.
  if (edit) edit(doc);
  const std::string folder = dir.File("Track");
  // Made beforehand, so the save finds its folder. Folder and title share the name "Track", and
  // the tests below look for the record as Track.gcf.
  fs::create_directory(folder);
  // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and do not compile in
  // a function that returns a string. After a failed save the caller still gets the path.
  EXPECT_TRUE(doc.DoSave(folder, true));
  return folder;
}

// Copies the bytes out of the view, so the result stays valid after the document behind it changes
// or is gone. DefaultImage relies on this, as its document dies on return; other tests use it for
// before-and-after comparisons.
std::vector<std::uint8_t> Bytes(orv::cfg::ImageView v) { return {v.data(), v.data() + v.size()}; }

// Takes the image from a throwaway document, so the expected defaults are those OnNewDocument
// really fills in and not a second copy kept in the test.
std::vector<std::uint8_t> DefaultImage(IcfType t) {
  CConfigDoc doc;
  doc.OnNewDocument();
  return Bytes(doc.Image(t));
}

// Captions in the order the messages were shown. Comparing the whole list with an expected one
// checks the number and the order of messages as well as their words.
std::vector<std::string> Captions(const orvtest::ScriptedPrompts& p) {
  std::vector<std::string> out;
  for (const auto& m : p.Messages()) out.push_back(m.caption);
  return out;
}

// Selects the branch of the switch in FixtureTable, and with it which call's return value is
// compared with FixtureCase::result.
enum class Via {
  Load,     // LoadIcfFile into a new document holding defaults
  Open,     // the fixture replaces a file of a saved folder, which is opened
  Library,  // chosen in the first library dialog of a new folder, the second cancelled
};

// One row of FixtureTable. The row's captions serve twice: they decide how many answers are
// scripted before the call, and they are the messages expected after it.
struct FixtureCase {
  const char* label;
  Via via;
  // Looked up in the fixture directory first, then in the test's scratch directory, where the
  // cut-short file is written.
  const char* fixture;
  const char* placeAs;  // Open: the folder's file that the fixture replaces
  bool result;
  // An empty list means that no message may appear; a list holding one empty string means one
  // message without a caption.
  std::vector<std::string> captions;
  // Null leaves the wording of the first message unchecked. Otherwise the text is bound to the
  // first scripted answer.
  const char* firstText;  // part of the first message
  // Runs last, while the document, its folder and the prompts still exist, so it may save again or
  // read files back. The folder is an empty string except for Via::Open. Null when result and
  // captions say enough.
  std::function<void(CConfigDoc&, const std::string& folder, orvtest::ScriptedPrompts&)> check;
};

TEST(IcfFiles, FixtureTable) {
  // Computed once and captured by reference in the checks; it outlives the loop that calls them.
  const std::vector<std::uint8_t> defaultFuel = DefaultImage(IcfType::Fuel);
  const FixtureCase cases[] = {
      {"version 0 marks Fuel present and reads nothing", Via::Load, "fuel_v0.fuel", nullptr, true, {}, nullptr,
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         // The slot counts as filled and takes the file's name, yet the image still equals the
         // defaults and no upgrade is recorded.
         EXPECT_TRUE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(doc.Global().FileName(IcfType::Fuel), "fuel_v0.fuel");
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
         EXPECT_FALSE(doc.IsUpgraded());
       }},
      {"version 2 is upgraded and the folder opens modified", Via::Open, "fuel_v2.fuel", "Base.fuel", true,
       {"Fuel ICF Upgrading"},
       "The Fuel ICF you are trying to load is an earlier version than this software supports (V3).",
       [](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts& p) {
         // The scripted answer covers just the start of the message, so the sentence about saving
         // is looked for separately.
         EXPECT_NE(p.Messages()[0].text.find(" This upgrade will be made permanent when you save the file."),
                   std::string::npos);
         EXPECT_EQ(p.Messages()[0].Icon(), orv::MB_ICONEXCLAMATION);
         // The upgraded image differs from the file on disk, so the folder has to ask for a save
         // although the user changed nothing.
         EXPECT_TRUE(doc.IsModified());
         orv::cfg::ImageView fuel = doc.Image(IcfType::Fuel);
         // The fixture's bytes follow (i * 7 + 3) mod 256: byte 0 is 3, byte 36 is 255 and byte 37
         // wraps to 6. ASSERT stops at the first wrong byte instead of reporting up to 2000 of
         // them.
         for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(fuel.U8(i), (i * 7 + 3) & 0xFF) << i;
         // Had the pattern gone on, this byte would be 14003 mod 256 = 179, so a zero shows that
         // the file's data ended before it.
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
         // Drops the message of the open, so that index 0 below is the message of the save.
         p.Clear();
         p.Answer(orv::IDOK);
         // With Spark refused, one of the five required ICFs is missing, and the save stops at
         // that check.
         EXPECT_FALSE(doc.DoSave(folder, true));
         ASSERT_EQ(p.Messages().size(), 1u);
         EXPECT_EQ(p.Messages()[0].text, "Valid GF requires Fuel, Sensor, System, Idle and Spark");
         EXPECT_EQ(p.Messages()[0].caption, "Invalid GF");
         // Neither the open nor the refused save touched the newer file; a program that can read
         // it still finds it whole.
         EXPECT_EQ(ReadAll(folder + "/Base.spark"), ReadAll(Fixture("spark_v4.spark")));
       }},
      {"a wrong magic number changes nothing", Via::Load, "bad_magic.fuel", nullptr, false, {""},
       "Magic Number does not match",
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         // The slot and the image are checked separately: a file could be refused after part of it
         // had already been copied in.
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
       }},
      {"a version 3 file cut short is refused", Via::Load, "fuel_v3_cut.fuel", nullptr, false,
       {"Fuel ICF Not Loaded"}, "The Fuel ICF file fuel_v3_cut.fuel is incomplete and can not be loaded.",
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
       }},
      {"an empty file is reported and read as nothing", Via::Load, "empty.fuel", nullptr, false,
       {"ICF Not Loaded"}, "The ICF file empty.fuel is empty and can not be loaded.",
       [&](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), defaultFuel);
       }},
      {"an empty ICF of a folder is reported and its slot is missing", Via::Open, "empty.fuel", "Base.fuel", true,
       {"Fuel ICF Not Loaded"}, "The Fuel ICF file Base.fuel is empty and can not be loaded.",
       [](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         // Unlike the same file loaded on its own, an empty file in a folder costs just its slot:
         // the open succeeds and the other ICFs are there.
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         EXPECT_TRUE(doc.IsIcfPresent(IcfType::Sensor));
       }},
      {"a file of another kind under a slot's name is reported and the slot missing", Via::Open, "map2bar.sensor",
       "Base.fuel", true, {"Fuel ICF Not Loaded"},
       "The file Base.fuel holds the Sensor ICF, not the Fuel ICF, and can not be loaded.",
       [](CConfigDoc& doc, const std::string&, orvtest::ScriptedPrompts&) {
         EXPECT_FALSE(doc.IsIcfPresent(IcfType::Fuel));
         // The Sensor slot keeps its own file.
         EXPECT_EQ(doc.Global().FileName(IcfType::Sensor), "Base.sensor");
         // The misplaced fixture starts with 1002, as the library case below shows. Another value
         // here means its contents did not slip into the Sensor slot.
         EXPECT_NE(doc.Image(IcfType::Sensor).I32(0), 1002);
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
         // The slot follows the kind of the file and not the dialog it was chosen in. Cancelling
         // the second dialog makes the call return false, but the Sensor ICF taken from the first
         // one stays in the document.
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
         // The dialogs go on to Sensor even though the first choice already filled that slot.
         EXPECT_EQ(p.FileRequests()[1].title, "Choose Sensor File");
       }},
  };
  // The fixture that is a version 3 Fuel file cut short.
  orvtest::TempDir scratch;
  {
    // The header is 76 bytes: three 4-byte numbers followed by 64 zero bytes, which this fill
    // provides.
    std::string cut(76, '\0');
    // Magic number, version 3 and kind 160 (Fuel), each stored with its lowest byte first.
    const unsigned char head[12] = {0x7F, 0x99, 0x53, 0, 3, 0, 0, 0, 160, 0, 0, 0};
    // Overwrites 12 bytes in place, so the header keeps its length of 76.
    cut.replace(0, 12, reinterpret_cast<const char*>(head), 12);
    // The file ends after 176 bytes, where a whole version 3 Fuel file has 76 + 11512 = 11588. Its
    // header is valid, so it is the length that gets it refused.
    cut += std::string(100, '\x5A');
    ASSERT_TRUE(orv::WriteFileAtomic(scratch.File("fuel_v3_cut.fuel"), cut));
  }
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The cut-short file is not among the fixtures, so it falls through to the scratch directory.
    const std::string source = fs::exists(Fixture(c.fixture)) ? Fixture(c.fixture) : scratch.File(c.fixture);
    orvtest::TempDir dir;
    std::string folder;
    if (c.via == Via::Open) {
      // Built before this row's prompts exist, so a question asked by that save cannot end up
      // among the captions compared below.
      folder = MakeBaseFolder(dir);
      CopyOver(source, folder + "/" + c.placeAs);
    }
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc;
    doc.SetTitle("Track");
    // The answers are queued before the call, because the messages are shown while it runs. The
    // first is tied to the expected text; later ones carry no text.
    for (std::size_t i = 0; i < c.captions.size(); ++i)
      prompts.Answer(orv::IDOK, i == 0 && c.firstText ? c.firstText : "");
    bool result = false;
    switch (c.via) {
      case Via::Load:
        // The document needs its defaults first: the refusal rows compare the Fuel image with them
        // afterwards.
        ASSERT_TRUE(doc.OnNewDocument());
        // The full path goes in the first argument and the name stays empty.
        // SystemWarningsFollowTheIgnitionSetup uses the other form, folder and name apart.
        result = doc.LoadIcfFile(source, "");
        break;
      case Via::Open:
        result = doc.OnOpenDocument(folder);
        break;
      case Via::Library:
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetPromptService(&prompts);
        // File choices are used up in order: the first dialog returns the fixture, the second is
        // cancelled.
        prompts.ChooseFile(source).ChooseFile(std::nullopt);
        result = doc.NewFromLibraryIcfs();
        break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Captions(prompts), c.captions);
    if (c.check) c.check(doc, folder, prompts);
  }
}


// Every file of a folder by name (info.txt left out: it carries the time).
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  // A directory is listed in no fixed order; the map sorts by name, so two snapshots can be
  // compared by size and then entry by entry.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "info.txt") out[e.path().filename().string()] = ReadAll(e.path().string());
  return out;
}

// Saved, opened and saved again, a folder with all thirteen files comes back
// byte for byte; with pressures shown in psi the load axes are not
// converted back and forth.
TEST(IcfFiles, SaveOpenSaveIsByteIdentical) {
  // Restored by the destructor, so a failing ASSERT that leaves the test early does not leak the
  // setting into later tests.
  KeepPref psi(DefaultPrefs().PressureIsPSI, true);
  orvtest::TempDir dir;
  const std::string folder = MakeBaseFolder(dir, [](CConfigDoc& doc) {
    for (IcfType t : kIcfTypes) {
      doc.Global().SetPresent(t, true);
      doc.Global().SetFileName(t, std::string("Base") + IcfKind(t).extension);
    }
    // Spark 31 x 31 over 100..520 kPa; Fuel 16 x 16, whose unused points
    // (3.7 kPa apart from 0) would not survive a trip through psi.
    for (int i = 0; i < 31; ++i) doc.Image(IcfType::Spark).SetF32(3848 + 4 * i, 100.0f + 14.0f * i + 0.3f * (i % 3));
    doc.Image(IcfType::Fuel).SetI32(0, 0);
    // Points 0 to 15 run from 100 to 520 in steps of 28. Points 16 to 30, unused in a 16 x 16
    // table, run from 0 to 51.8 in steps of 3.7.
    for (int i = 0; i < 31; ++i) doc.Image(IcfType::Fuel).SetF32(3848 + 4 * i, i < 16 ? 100.0f + 28.0f * i : 3.7f * (i - 16));
    doc.Global().SetDescription("Round trip");
    doc.IoMgr().RemapAllIo(false);  // as after an open, so the driver items are named
    doc.IoMgr().AssignInjectorDrivers();
  });
  const auto before = FolderFiles(folder);
  // One file for each of the twelve ICF types, plus Track.gcf.
  ASSERT_EQ(before.size(), 13u);
  for (IcfType t : kIcfTypes) {
    const std::string& file = before.at(std::string("Base") + IcfKind(t).extension);
    ASSERT_EQ(file.size(), 76 + IcfImageSize(t));
    // The literal needs its explicit length of 8: it holds zero bytes, and without the length the
    // string would end after the first three. The kind fits in one byte, for example 160 for Fuel,
    // and three zero bytes fill up its 4-byte number.
    EXPECT_EQ(file.substr(0, 12), std::string("\x7F\x99\x53\x00\x03\x00\x00\x00", 8) +
                                      std::string(1, static_cast<char>(static_cast<int>(t))) + std::string(3, '\0'));
    // The rest of the header, 12 + 64 = 76 bytes, is zero.
    EXPECT_EQ(file.substr(12, 64), std::string(64, '\0'));
  }
  EXPECT_EQ(before.at("Track.gcf").size(), 76u + 5212u);
  const std::string info = ReadAll(folder + "/info.txt");
  // rfind with position 0 matches at the very start or not at all, so this is a "starts with"
  // test.
  EXPECT_EQ(info.rfind("GCF Name: " + folder + "\r\n", 0), 0u) << info;

  orvtest::ScriptedPrompts prompts;
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(folder));
  // OnOpenDocument is called directly here, so the path is set by hand; the save below reads it
  // back through GetPathName.
  doc.SetPathName(folder, false);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.Global().Description(), "Round trip");
  // Set by hand, since the open left the document unmodified. Otherwise the check after the save
  // could not show that saving clears the flag.
  doc.SetModifiedFlag(true);
  prompts.Answer(orv::IDYES, "Some I/O are not mapped, do you want to continue?");
  ASSERT_TRUE(doc.DoSave(doc.GetPathName(), true));
  EXPECT_FALSE(doc.IsModified());
  const auto after = FolderFiles(folder);
  EXPECT_EQ(after.size(), before.size());  // no temporary files left behind
  // With equal sizes and every old name found with equal bytes, the two folders hold the same
  // files.
  for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
}

// Pressures shown in psi never change a tune at open: load axes with vacuum
// breakpoints open as saved and unmodified. An axis that leaves the MAP
// sensor's range is respaced with its message, and the folder says it changed.
TEST(IcfFiles, OpeningInPsiKeepsVacuumBreakpoints) {
  KeepPref psi(DefaultPrefs().PressureIsPSI, true);
  for (bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "an axis beyond the sensor" : "vacuum breakpoints");
    orvtest::TempDir dir;
    const std::string folder = MakeBaseFolder(dir, [outside](CConfigDoc& doc) {
      // The axis limits of this test are those of the MAP sensor, so the load axes have to be
      // pressures.
      doc.Image(IcfType::System).SetI32(system_icf::kLoadType, 0);  // MAP load
      for (IcfType t : {IcfType::Fuel, IcfType::Spark}) {
        doc.Image(t).SetI32(0, 1);  // 31 x 31
        // Breakpoint 0 is 20 kPa and breakpoint 30 is 20 + 16 * 30 = 500 kPa, inside the sensor's
        // limit of 520 asserted below.
        for (int i = 0; i < 31; ++i) doc.Image(t).SetF32(3848 + 4 * i, 20.0f + 16.0f * i);  // 20..500 kPa
      }
      // Moves just the last Spark breakpoint past 520. Fuel in the same folder stays in range and
      // serves as the comparison.
      if (outside) doc.Image(IcfType::Spark).SetF32(3848 + 4 * 30, 600.0f);
    });

    orvtest::ScriptedPrompts prompts;
    if (outside) prompts.Answer(orv::IDOK, "Values for the Base Spark Y Axis axis fall outside the allowable range.");
    CConfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(folder));
    // The premise of both runs: 500 kPa is inside the range and 600 kPa outside it.
    ASSERT_EQ(doc.GetMapSensorMax(), 520.0f);
    EXPECT_EQ(doc.IsModified(), outside);
    for (int i = 0; i < 31; ++i) {
      // Exact comparison is meant: these whole numbers have exact float values, so rounding from a
      // conversion to psi and back would be noticed. Fuel must be untouched in both runs, also
      // when Spark is respaced.
      EXPECT_EQ(doc.Image(IcfType::Fuel).F32(3848 + 4 * i), 20.0f + 16.0f * i) << i;
      if (!outside) EXPECT_EQ(doc.Image(IcfType::Spark).F32(3848 + 4 * i), 20.0f + 16.0f * i) << i;
    }
    // Checks just that the respaced end lies within the sensor's range; the exact spacing is not
    // fixed here.
    if (outside) EXPECT_LE(doc.Image(IcfType::Spark).F32(3848 + 4 * 30), 520.0f);
  }
}

// Paths are used as given; a stored name or ".gcf" whose case differs from
// the file on disk still opens.
TEST(IcfFiles, NamesThatDifferOnlyInCaseStillOpen) {
  orvtest::TempDir dir;
  const std::string folder = MakeBaseFolder(dir);
  // The record inside the .gcf still says "Base.fuel", so on a file system that tells case apart
  // the stored name no longer matches directly.
  fs::rename(folder + "/Base.fuel", folder + "/BASE.FUEL");
  fs::rename(folder + "/Track.gcf", folder + "/Track.GCF");
  EXPECT_TRUE(CConfigDoc::IsValidGlobalFolder(folder));
  orvtest::ScriptedPrompts prompts;
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(folder));
  EXPECT_TRUE(doc.IsIcfPresent(IcfType::Fuel));
  // The slot takes the name as it is on disk, not the one in the record.
  EXPECT_EQ(doc.Global().FileName(IcfType::Fuel), "BASE.FUEL");
  EXPECT_EQ(Bytes(doc.Image(IcfType::Fuel)), DefaultImage(IcfType::Fuel));
}

// One way for a save to fail. The setup may change the disk, the document or the file writer, and
// runs before the folder is snapshotted, so its own changes are not counted as damage done by the
// save.
struct SaveFailure {
  const char* label;
  // Prepares the failure; returns the path to save to.
  std::function<std::string(const orvtest::TempDir&, const std::string& folder, CConfigDoc&)> setup;
  // The path the error message must name, joined exactly as the message shows it.
  std::function<std::string(const orvtest::TempDir&, const std::string& folder)> failedFile;
};

// A save that cannot write fails, says which file, keeps the modified flag
// and leaves every old file as it was.
TEST(IcfFiles, FailedSavesKeepTheOldFilesAndTheModifiedFlag) {
  const SaveFailure cases[] = {
      {"every write refused, as in a read-only folder",
       [](const orvtest::TempDir&, const std::string& folder, CConfigDoc&) {
         // Replaces the writer for every save until it is reset below. With all writes refused,
         // the message names the first file tried, which is Base.fuel.
         orv::cfg::SetFileWriter([](const std::string&, std::string_view, std::string*) { return false; });
         return folder;
       },
       [](const orvtest::TempDir&, const std::string& folder) { return folder + "/Base.fuel"; }},
      {"a file stands where the folder should be",
       [](const orvtest::TempDir& dir, const std::string&, CConfigDoc&) {
         // A plain file takes the target's name, so no path beneath it can be written. The open
         // folder is not the target in this row.
         EXPECT_TRUE(orv::WriteFileAtomic(dir.File("Elsewhere"), "not a folder"));
         return dir.File("Elsewhere");
       },
       [](const orvtest::TempDir& dir, const std::string&) { return dir.File("Elsewhere") + "/Base.fuel"; }},
      {"a folder stands in place of one of the files",
       [](const orvtest::TempDir&, const std::string& folder, CConfigDoc&) {
         // Here the failure comes at Idle, while the first row shows that Fuel is written before
         // it. The unchanged folder checked below therefore also means that a later failure leaves
         // earlier files as they were.
         fs::remove(folder + "/Base.idle");
         fs::create_directory(folder + "/Base.idle");
         return folder;
       },
       [](const orvtest::TempDir&, const std::string& folder) { return folder + "/Base.idle"; }},
      {"a stored name that leaves the folder",
       [](const orvtest::TempDir&, const std::string& folder, CConfigDoc& doc) {
         // Seen from the folder "Track", this name points one level up, into the temporary
         // directory, where the test looks for it afterwards.
         doc.Global().SetFileName(IcfType::Spark, "../escape.spark");
         return folder;
       },
       [](const orvtest::TempDir&, const std::string& folder) { return folder + "/../escape.spark"; }},
  };
  for (const SaveFailure& c : cases) {
    SCOPED_TRACE(c.label);
    orvtest::TempDir dir;
    const std::string folder = MakeBaseFolder(dir);
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(folder));
    // The open folder's path must survive a failed save, also one aimed at another target; it is
    // compared below.
    doc.SetPathName(folder, false);
    for (IcfType t : kIcfTypes) doc.Image(t).SetU8(100, 0xEE);  // every file would change
    doc.SetModifiedFlag(true);
    const std::string target = c.setup(dir, folder, doc);
    // Taken after the setup and before the save, so any difference later comes from the save
    // itself.
    const auto before = FolderFiles(folder);
    // ReadAll gives an empty string for a file that is not there, so the comparison at the end
    // works for the rows that do not create it.
    const std::string stray = ReadAll(dir.File("Elsewhere"));
    prompts.Answer(orv::IDOK);
    EXPECT_FALSE(doc.DoSave(target, true));
    // Reset before the first ASSERT that follows. An early return with the refusing writer still
    // installed would make the saves of later tests fail.
    orv::cfg::SetFileWriter({});
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "There was a problem saving " + c.failedFile(dir, folder) + ".");
    EXPECT_EQ(prompts.Messages()[0].caption, "ICF Not Saved");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), folder);
    const auto after = FolderFiles(folder);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
    EXPECT_FALSE(fs::exists(dir.File("escape.spark")));
    EXPECT_EQ(ReadAll(dir.File("Elsewhere")), stray);
  }
}

// Save As: the picker in save mode, the offer to create a missing folder,
// and the new name sent to an ECU that is online.
TEST(IcfFiles, SaveAsAsksForAFolderAndOffersToCreateIt) {
  for (int answer : {orv::IDYES, orv::IDNO}) {
    SCOPED_TRACE(answer);
    orvtest::TempDir dir;
    // Neither "Cars" nor "Track2" exists, so answering yes has to create both levels.
    const std::string target = dir.File("Cars/Track2");
    std::vector<std::string> asked;
    // The picker captures locals of this loop by reference, so the previous one has to be put back
    // before the iteration ends. It records what it was asked and returns the target.
    auto previous = orv::cfg::SetSaveFolderPicker(
        [&](const std::string& caption, const std::string& prompt, const std::string& start, orv::IPromptService&) {
          asked = {caption, prompt, start};
          return std::optional<std::string>(target);
        });
    QueueLink link;
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc(link);
    // The ":1" at the end must not reach the picker: the suggested name checked below is plain
    // "Track".
    doc.SetTitle("Track:1");
    ASSERT_TRUE(doc.OnNewDocument());
    MakeRequiredPresent(doc);
    doc.SetModifiedFlag(true);
    prompts.Answer(answer, "The directory " + target + " does not exist, would you like to create it?");
    // The empty path is what makes DoSave ask for a folder; the other tests pass one and see no
    // picker.
    EXPECT_EQ(doc.DoSave("", true), answer == orv::IDYES);
    orv::cfg::SetSaveFolderPicker(previous);
    EXPECT_EQ(asked, (std::vector<std::string>{"Save Global Config", "Select or enter name for global config\n",
                                               "Track"}));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Create Directory");
    EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_YESNO);
    // Answering no ends the save before anything happens: no folder, no message to the ECU, and
    // the changes still count as unsaved.
    if (answer == orv::IDNO) {
      EXPECT_FALSE(fs::exists(target));
      EXPECT_TRUE(doc.IsModified());
      EXPECT_TRUE(link.queued.empty());
      continue;
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), target);
    // Title and stored folder name both become the last part of the chosen path, "Track2", without
    // "Cars".
    EXPECT_EQ(doc.GetTitle(), "Track2");
    EXPECT_EQ(doc.Global().FolderName(), "Track2");
    EXPECT_TRUE(CConfigDoc::IsValidGlobalFolder(target));
    // A single send that starts at offset 0 and covers 5212 bytes, the size of the whole Global
    // Folder record as it is saved after the header of Track.gcf.
    EXPECT_EQ(link.queued, (std::vector<Queued>{{0x30002, 0, 0, 5212}}));
  }
}

// Adding one file to an open folder: a refusal leaves the folder as it was,
// a ".gcf" is no ICF, an accepted file marks the folder modified.
TEST(IcfFiles, AddingAFileChangesTheFolderOnlyWhenItIsRead) {
  orvtest::TempDir dir;
  // One folder serves all rows: adding a file changes just the document, which is opened anew for
  // each row and not saved.
  const std::string folder = MakeBaseFolder(dir);
  struct Case {
    std::string path;
    bool result;
    std::string caption;
  };
  const Case cases[] = {
      {Fixture("spark_v4.spark"), false, "Spark ICF Incompatible"},
      {Fixture("bad_magic.fuel"), false, ""},
      {folder + "/Track.gcf", false, "Not an ICF"},
      {Fixture("fuel_v2.fuel"), true, "Fuel ICF Upgrading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(folder));
    // Copies made before the call; views would follow the document and compare equal whatever
    // happened.
    const std::vector<std::uint8_t> spark = Bytes(doc.Image(IcfType::Spark));
    const std::vector<std::uint8_t> record = Bytes(doc.Image(IcfType::GlobalFolder));
    prompts.Answer(orv::IDOK);
    EXPECT_EQ(doc.AddIcfFile(c.path), c.result);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, c.caption);
    // Refused files leave the flag clear, and the accepted one sets it, so the flag matches the
    // expected result in every row.
    EXPECT_EQ(doc.IsModified(), c.result);
    EXPECT_EQ(Bytes(doc.Image(IcfType::Spark)), spark);
    // An accepted file puts its name into the record, so the record may be compared just for
    // refusals.
    if (!c.result) { EXPECT_EQ(Bytes(doc.Image(IcfType::GlobalFolder)), record); }
    else EXPECT_EQ(doc.Global().FileName(IcfType::Fuel), "fuel_v2.fuel");
  }
}

// The library export writes each ICF through the ICF writer.
TEST(IcfFiles, LibraryExportWritesIcfFiles) {
  orvtest::TempDocuments docs;
  orv::cfg::InstallIcfLibraryWriter();
  // Just the Fuel sub-folder is made; the Boost one stays missing on purpose, for the failing
  // export below.
  fs::create_directories(IcfLibraryFolder(IcfType::Fuel));
  orvtest::ScriptedPrompts prompts;
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const std::string fuel = IcfLibraryFolder(IcfType::Fuel);
  EXPECT_TRUE(WriteIcfToLibrary(doc, IcfType::Fuel, fuel, "Street.fuel"));
  const std::string file = ReadAll(fuel + "/Street.fuel");
  ASSERT_EQ(file.size(), 76u + 11512u);
  // Reads the kind back from the header: 160 is Fuel, the same number the cut-short file above
  // carries.
  EXPECT_EQ(CConfigDoc::ReadIcfType(fuel + "/Street.fuel"), 160);
  // Everything after the 76-byte header must be the image itself, byte for byte.
  EXPECT_EQ(file.substr(76), std::string(reinterpret_cast<const char*>(doc.Image(IcfType::Fuel).data()), 11512));

  // The library's sub-folders are not made; names stay inside them.
  prompts.Answer(orv::IDOK).Answer(orv::IDOK);
  EXPECT_FALSE(WriteIcfToLibrary(doc, IcfType::Boost, IcfLibraryFolder(IcfType::Boost), "Stage2.boost"));
  // The Fuel folder exists, so this export fails because of its name. Followed literally, it would
  // land one level up in the library's root, which is checked at the end.
  EXPECT_FALSE(WriteIcfToLibrary(doc, IcfType::Fuel, fuel, "../Street.fuel"));
  ASSERT_EQ(prompts.Messages().size(), 2u);
  EXPECT_EQ(prompts.Messages()[0].text,
            "There was a problem saving " + IcfLibraryFolder(IcfType::Boost) + "/Stage2.boost.");
  EXPECT_EQ(prompts.Messages()[1].text, "There was a problem saving " + fuel + "/../Street.fuel.");
  EXPECT_EQ(prompts.Messages()[1].caption, "ICF Not Saved");
  EXPECT_FALSE(fs::exists(CPrefs::GetIcfLibraryPath() + "Street.fuel"));
}

// The ignition warnings shown after a System ICF was read.
TEST(IcfFiles, SystemWarningsFollowTheIgnitionSetup) {
  // Settings written into a System image and the captions expected when it is read. The fields
  // follow the order of the values in the table, not that of the offsets.
  struct Case {
    bool showCrankWarning;
    int crankType, crankSignal;
    float delay;
    int ignition;
    float crankMinVolts;
    int camType, camSignal;
    std::vector<std::string> captions;
  };
  // A delay of 50.0 warns and 49.9 does not; turning the preference off silences it even at 80.
  // Crank type 3 with signal 2 gives no delay warning, but signal 0 does. With ignition 9 a crank
  // minimum of 0 volts warns for type 3 and not for type 0, while the cam warning comes in both
  // rows.
  const Case cases[] = {
      {true, 1, 2, 50.0f, 0, 0.35f, 0, 0, {"Crank Sensor Inductive Delay"}},
      {true, 3, 0, 80.0f, 0, 0.35f, 0, 0, {"Crank Sensor Inductive Delay"}},
      {true, 1, 2, 49.9f, 0, 0.35f, 0, 0, {}},
      {false, 1, 2, 80.0f, 0, 0.35f, 0, 0, {}},
      {true, 3, 2, 80.0f, 9, 0.0f, 1, 2, {"Crank Sensor Minimum Signal Voltage", "CAM Sensor Minimum Signal Voltage"}},
      {true, 3, 2, 80.0f, 8, 0.0f, 1, 2, {}},  // not a custom ignition
      {true, 0, 2, 60.0f, 9, 0.0f, 1, 2, {"Crank Sensor Inductive Delay", "CAM Sensor Minimum Signal Voltage"}},
  };
  // The loop writes the preference directly for each row; this guard puts the user's value back
  // once at the end.
  KeepPref keep(DefaultPrefs().ShowCrankWarning, true);
  orvtest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.crankType << "/" << c.crankSignal << " ignition " << c.ignition);
    DefaultPrefs().ShowCrankWarning = c.showCrankWarning;
    orvtest::ScriptedPrompts prompts;
    CConfigDoc source;
    ASSERT_TRUE(source.OnNewDocument());
    // A writable view of the source document's image: the values set here go straight into what
    // WriteIcf saves. Offsets are in bytes.
    orv::cfg::ImageRef sys = source.Image(IcfType::System);
    sys.SetI32(584, c.ignition);
    sys.SetF32(592, c.delay);
    sys.SetI32(600, c.crankType);
    sys.SetI32(604, c.crankSignal);
    sys.SetI32(612, c.camType);
    sys.SetI32(616, c.camSignal);
    sys.SetF32(736, c.crankMinVolts);
    // The same zero in every row, so no difference between the rows comes from this value.
    sys.SetF32(740, 0.0f);
    // 167 is the kind number of the System ICF. Every row writes the same file name again, so each
    // read sees the values of its own row.
    ASSERT_TRUE(source.WriteIcf(167, dir.Path(), "w.system", sys, sys.size()));
    for (std::size_t i = 0; i < c.captions.size(); ++i) prompts.Answer(orv::IDOK);
    CConfigDoc doc;
    // Returns true in every row: the warnings inform the user, but do not keep the file from being
    // loaded.
    EXPECT_TRUE(doc.LoadIcfFile(dir.Path(), "w.system"));
    EXPECT_EQ(Captions(prompts), c.captions);
    for (const auto& m : prompts.Messages()) EXPECT_EQ(m.Buttons(), orv::MB_OK);
    // Picks out the row whose two warnings are the crank and the cam voltage. The other row with
    // two warnings starts with the delay.
    if (c.captions.size() == 2 && c.captions[0] != "Crank Sensor Inductive Delay") {
      EXPECT_NE(prompts.Messages()[1].text.find("in the \"Cam Sensor\" setup"), std::string::npos);
    }
  }
}

TEST(IcfFiles, InfoTxtHasSeventeenLinesInEnglish) {
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // Two ICFs are present, the first and the last one listed, and the ten between them must read
  // "Not present".
  doc.Global().SetPresent(IcfType::Fuel, true);
  doc.Global().SetFileName(IcfType::Fuel, "Street.fuel");
  doc.Global().SetPresent(IcfType::Traction, true);
  doc.Global().SetFileName(IcfType::Traction, "Wet\xE9.trac");  // Windows-1252 stays as it is
  std::tm when{};
  // tm_year counts from 1900, tm_mon from 0 for January and tm_wday from 0 for Sunday, so 124, 2
  // and 2 stand for Tuesday in March 2024. Nothing here derives the weekday from the date, so it
  // has to be given.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_wday = 2;
  // One-digit values, so that the expected "07:08:09" proves the padding with zeros.
  when.tm_hour = 7;
  when.tm_min = 8;
  when.tm_sec = 9;
  // Five lines about the folder and twelve about the ICFs, each ending in CR LF, the last one too.
  const std::string expected =
      "GCF Name: /data/Global Folders/Track\r\n"
      "Software Version: 3.0 Build 4\r\n"
      "Save Date: Tuesday, March 05, 2024\r\n"
      "Save Time: 07:08:09\r\n"
      "Global ICF Version: 3\r\n"
      "Fuel ICF Version: 3 - Street.fuel\r\n"
      "Spark ICF Version: 3 - Not present\r\n"
      "System ICF Version: 3 - Not present\r\n"
      "Idle ICF Version: 3 - Not present\r\n"
      "Sensor ICF Version: 3 - Not present\r\n"
      "I/O ICF Version: 3 - Not present\r\n"
      "Nitrous ICF Version: 3 - Not present\r\n"
      "Boost ICF Version: 3 - Not present\r\n"
      "W/M ICF Version: 3 - Not present\r\n"
      "Transmission ICF Version: 3 - Not present\r\n"
      "DBW ICF Version: 3 - Not present\r\n"
      "Traction ICF Version: 3 - Wet\xE9.trac\r\n";
  // The folder path is put into the text as given and does not have to exist; the time is a
  // parameter so that the result can be compared.
  EXPECT_EQ(orv::cfg::FormatInfoTxt("/data/Global Folders/Track", doc.Image(IcfType::GlobalFolder), when), expected);
}

TEST(IcfFiles, BareNames) {
  for (const char* good : {"Base.fuel", "a b.spark", "Street", "x.y.z", "caf\xE9.idle"})
    EXPECT_TRUE(orv::cfg::StoredFileName(good)) << good;
  // Two dots in a row are refused even inside a name, as in "x..y", and so are both kinds of slash
  // and a tab. Single dots, spaces and bytes above ASCII pass, as the names above show.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "x..y", "tab\there", "C:\\GF\\x.fuel"})
    EXPECT_FALSE(orv::cfg::StoredFileName(bad)) << bad;
  // Byte E9 is e-acute in Windows-1252, which UTF-8 writes as the two bytes C3 A9.
  EXPECT_EQ(*orv::cfg::StoredFileName("caf\xE9.idle"), "caf\xC3\xA9.idle");  // stored bytes become UTF-8 on disk
}

}  // namespace

// ---- Files that must never be written over each other, and what an open reads ----

TEST(IcfFiles, CollidingNamesAreSavedUnderFreeNamesAndReopenEqual) {
  struct Case {
    const char* label;
    IcfType type;
    const char* storedAs;  // the name that collides
    const char* expected;  // the name it is saved under
  };
  // The number goes before the extension, and the stored name keeps its own upper and lower case.
  const Case cases[] = {
      {"two ICFs under one name (case-blind)", IcfType::Spark, "BASE.FUEL", "BASE (2).FUEL"},
      {"an ICF under the folder's .gcf name", IcfType::Idle, "track.gcf", "track (2).gcf"},
      {"an ICF under info.txt", IcfType::System, "info.txt", "info (2).txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    orvtest::TempDir dir;
    const std::string folder = dir.File("Track");
    fs::create_directory(folder);
    // A file of an older save under the first free name is not written over either.
    if (std::string(c.expected) == "BASE (2).FUEL") {
      // Differs from "BASE (2).FUEL" just in case. The search for a free name is blind to case, so
      // this file uses up number 2 and the save has to go on to 3.
      ASSERT_TRUE(orv::WriteFileAtomic(folder + "/base (2).fuel", "keep"));
    }
    orvtest::ScriptedPrompts prompts;
    prompts.AnswerAnyWith(orv::IDYES);
    CConfigDoc doc;
    doc.SetTitle("Track");
    ASSERT_TRUE(doc.OnNewDocument());
    MakeRequiredPresent(doc);
    doc.IoMgr().RemapAllIo(false);  // as an open leaves it
    doc.IoMgr().AssignInjectorDrivers();
    // Set after MakeRequiredPresent, which would otherwise put the "Base" name back.
    doc.Global().SetFileName(c.type, c.storedAs);
    prompts.Answer(orv::IDOK, "are saved under new names");
    ASSERT_TRUE(doc.DoSave(folder, true));
    // Other questions may be answered along the way, so the messages with this caption are counted
    // instead of all messages.
    const auto changed = std::count_if(prompts.Messages().begin(), prompts.Messages().end(),
                                       [](const auto& m) { return m.caption == "ICF Names Changed"; });
    EXPECT_EQ(changed, 1);
    const std::string expected = std::string(c.expected) == "BASE (2).FUEL" ? "BASE (3).FUEL" : c.expected;
    // The open document must use the new name as well; otherwise its record and the file on disk
    // would disagree.
    EXPECT_EQ(doc.Global().FileName(c.type), expected);
    EXPECT_NE(prompts.Messages().back().text.find(expected), std::string::npos) << prompts.Messages().back().text;
    EXPECT_TRUE(fs::exists(folder + "/" + expected));
    if (std::string(c.expected) == "BASE (2).FUEL") { EXPECT_EQ(ReadAll(folder + "/base (2).fuel"), "keep"); }

    orvtest::ScriptedPrompts quiet;  // reopening asks and reports nothing
    CConfigDoc again;
    ASSERT_TRUE(again.OnOpenDocument(folder));
    EXPECT_TRUE(quiet.Messages().empty());
    for (IcfType t : kIcfTypes) {
      EXPECT_EQ(again.IsIcfPresent(t), doc.IsIcfPresent(t)) << IcfKind(t).displayName;
      // Absent ICFs have no file to be read back, so just the images of the present ones are
      // compared.
      if (t != IcfType::GlobalFolder && doc.IsIcfPresent(t)) {
        EXPECT_EQ(Bytes(again.Image(t)), Bytes(doc.Image(t))) << IcfKind(t).displayName;
      }
    }
  }
}

TEST(IcfFiles, OpenReportsCollidingNamesAndNeverLeavesASlotEmpty) {
  orvtest::TempDir dir;
  const std::string folder = MakeBaseFolder(dir);
  // A record written by an older program: Spark stored under Fuel's name.
  {
    CConfigDoc doc;
    orvtest::ScriptedPrompts prompts;
    ASSERT_TRUE(doc.OnOpenDocument(folder));
    doc.Global().SetFileName(IcfType::Spark, "base.fuel");
    // The record is patched into the file by hand, because DoSave would rename the colliding file,
    // as the test above shows. Just the part after the 76-byte header is replaced, by a record of
    // the same length, so header and file size stay as they were.
    std::string gcf = ReadAll(folder + "/Track.gcf");
    const orv::cfg::ImageView record = doc.Image(IcfType::GlobalFolder);
    gcf.replace(76, record.size(), reinterpret_cast<const char*>(record.data()), record.size());
    ASSERT_TRUE(orv::WriteFileAtomic(folder + "/Track.gcf", gcf));
  }
  orvtest::ScriptedPrompts prompts;
  // The collision is reported before the files are read. Then reading the shared file for the
  // Spark slot finds a Fuel ICF in it, which gives the second message.
  prompts.Answer(orv::IDOK, "Spark ICF: \"base.fuel\" (also Fuel ICF)");
  prompts.Answer(orv::IDOK, "holds the Fuel ICF, not the Spark ICF");
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(folder));
  EXPECT_EQ(Captions(prompts), (std::vector<std::string>{"ICF Names Collide", "Spark ICF Not Loaded"}));
  EXPECT_FALSE(doc.IsIcfPresent(IcfType::Spark));
  // The rightful owner of the name keeps its file; just the slot whose kind does not match is
  // lost.
  EXPECT_TRUE(doc.IsIcfPresent(IcfType::Fuel));
}

TEST(IcfFiles, OnlyRegularFilesAreRead) {
  orvtest::TempDir dir;
  const std::string folder = MakeBaseFolder(dir);
  fs::remove(folder + "/Base.idle");
  // mkfifo fails on a name that exists, hence the removal before it. Opening a FIFO to read
  // normally blocks until a writer comes, so code that opened it plainly would hang the test.
  ASSERT_EQ(::mkfifo((folder + "/Base.idle").c_str(), 0600), 0);
  fs::create_directory(dir.File("Track/Base.sensor.d"));
  orvtest::ScriptedPrompts prompts;
  prompts.Answer(orv::IDOK, "It is not a regular file.");
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(folder));  // returns: the FIFO is never waited on
  EXPECT_FALSE(doc.IsIcfPresent(IcfType::Idle));
  EXPECT_TRUE(doc.IsIcfPresent(IcfType::Fuel));
  EXPECT_NE(prompts.Messages().at(0).text.find("Base.idle"), std::string::npos);
  // A folder or a device chosen as an ICF is refused the same way.
  prompts.Answer(orv::IDOK, "It is a folder, not a file.");
  EXPECT_FALSE(doc.LoadIcfFile(dir.File("Track/Base.sensor.d"), ""));
  prompts.Answer(orv::IDOK, "It is not a regular file.");
  EXPECT_FALSE(doc.LoadIcfFile("/dev/null", ""));
  // Zero is the answer for a file whose kind cannot be read; reading the type does not wait on the
  // FIFO either.
  EXPECT_EQ(CConfigDoc::ReadIcfType(folder + "/Base.idle"), 0);
}

TEST(IcfFiles, OpenAndSaveRemoveTheTemporaryFilesOfAnInterruptedSave) {
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    orvtest::TempDir dir;
    const std::string folder = MakeBaseFolder(dir);
    // What a save cut off between writing and renaming leaves.
    for (const char* name : {"Base.fuel.tmp-a1B2c3", "Track.gcf.tmp-Zz9y8X", "info.txt.tmp-000000"})
      ASSERT_TRUE(orv::WriteFileAtomic(folder + "/" + name, "half"));
    // Not ours: a name of another pattern, and one of ours for no file of the folder.
    ASSERT_TRUE(orv::WriteFileAtomic(folder + "/notes.tmp-longer1", "mine"));
    ASSERT_TRUE(orv::WriteFileAtomic(folder + "/notes.txt.tmp-abc123", "mine"));
    // A save going on now (another window) keeps its file.
    orv::AtomicFileWriter live;
    // The writer keeps its data in a temporary file beside Base.spark while it is open. Its name
    // has the same pattern as the leftovers above, so the name alone cannot decide what is
    // removed.
    ASSERT_TRUE(live.Open(folder + "/Base.spark"));
    ASSERT_TRUE(live.Write("x"));
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(folder));
    if (save) {
      ASSERT_TRUE(doc.OnSaveDocument(folder));
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // The five ICFs, the record, info.txt, the two foreign files and the live temporary file,
    // whose name is known just to the writer. Both lists are sorted, since a directory has no
    // fixed order.
    std::vector<std::string> expected = {"Base.fuel", "Base.idle",         "Base.sensor", "Base.spark",
                                         "Base.system", "Track.gcf",       "info.txt",    "notes.tmp-longer1",
                                         "notes.txt.tmp-abc123", fs::path(live.TempPath()).filename().string()};
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // Done after the listing, because the live file has to be there when the names are collected.
    live.Abort();
  }
  EXPECT_TRUE(orv::IsAtomicWriteTemp("x.tmp-AbC123"));
  // The ending is ".tmp-" and exactly six letters or digits: this name has seven after the dash,
  // and the next one has an underscore among its six.
  EXPECT_FALSE(orv::IsAtomicWriteTemp(".tmp-AbC123x"));
  EXPECT_FALSE(orv::IsAtomicWriteTemp("x.tmp-AbC12_"));
}

TEST(IcfFiles, HostileFilesAreRefusedInWords) {
  orvtest::TempDir dir;
  const std::string folder = MakeBaseFolder(dir);
  // The material for the damaged forms: a good file to start from, an edit for the header, and the
  // length to cut to. The edit fills bytes 4 to 11, version and kind, with FF, so both read as
  // 4294967295 while the magic number stays right. A cut at 40 bytes ends inside the 76-byte
  // header.
  const orvtest::HostileSpec spec{ReadAll(folder + "/Base.fuel"),
                                  [](std::string& b) { b.replace(4, 8, std::string(8, '\xff')); }, 40};
  struct Case {
    Hostile form;
    bool loaded;
    // Part of the one message expected; null where the file loads and no message may appear.
    const char* message;
    const char* caption;
  };
  const Case cases[] = {
      {Hostile::Truncated, false, "The ICF file Base.fuel ends inside its header (40 of 76 bytes) and can not be "
                                  "loaded.", "ICF Not Loaded"},
      {Hostile::Zeroed, false, "Magic Number does not match", ""},
      {Hostile::Random, false, "Magic Number does not match", ""},
      {Hostile::HugeHeader, false, "The file Base.fuel is not an ICF this software knows: its header names kind "
                                   "4294967295 (version 4294967295), and can not be loaded.", "ICF Not Loaded"},
      {Hostile::Fifo, false, "It is not a regular file.", "Orvane EFI V3"},
      {Hostile::Folder, false, "It is a folder, not a file.", "Orvane EFI V3"},
      {Hostile::Empty, false, "The ICF file Base.fuel is empty and can not be loaded.", "ICF Not Loaded"},
      {Hostile::NonUtf8Name, true, nullptr, nullptr},
      {Hostile::Sparse4GiB, false, "Magic Number does not match", ""},
      {Hostile::DevZeroLink, false, "It is not a regular file.", "Orvane EFI V3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(orvtest::HostileName(c.form));
    orvtest::TempDir here;
    // The path comes from the helper, since one of the forms is about the file's name itself.
    const std::string path = orvtest::MakeHostileFile(here.Path(), c.form, "Base.fuel", spec);
    ASSERT_FALSE(path.empty());
    orvtest::ScriptedPrompts prompts;
    // Any message gets an OK, so a wrong one is reported by the comparisons below with its text.
    prompts.AnswerAnyWith(orv::IDOK);
    CConfigDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(doc.LoadIcfFile(path, ""), c.loaded);
    if (!c.message) {
      EXPECT_TRUE(prompts.Messages().empty());
      continue;
    }
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].text.find(c.message), std::string::npos) << prompts.Messages()[0].text;
    EXPECT_EQ(prompts.Messages()[0].caption, c.caption);
  }
  // A folder whose ".gcf" is any of them is no Global Folder.
  for (Hostile form : orvtest::kHostileForms) {
    SCOPED_TRACE(orvtest::HostileName(form));
    orvtest::TempDir here;
    const std::string copy = here.File("Track");
    // A fresh copy for each form, as the test replaces the record inside it.
    fs::copy(folder, copy);
    const orvtest::HostileSpec gcf{ReadAll(copy + "/Track.gcf"),
                                   [](std::string& b) { b.replace(4, 8, std::string(8, '\xff')); }, 40};
    // The name has to be free before a FIFO, folder or link can take it.
    fs::remove(copy + "/Track.gcf");
    ASSERT_FALSE(orvtest::MakeHostileFile(copy, form, "Track.gcf", gcf).empty());
    orvtest::ScriptedPrompts prompts;
    prompts.Answer(orv::IDOK, "This is not a valid global config folder.");
    CConfigDoc doc;
    // A damaged record fails the whole open, while a damaged ICF in a folder costs just its own
    // slot.
    EXPECT_FALSE(doc.OnOpenDocument(copy));
  }
}
