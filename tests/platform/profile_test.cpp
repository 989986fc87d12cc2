/*
 * Reads and writes INI settings through functions that follow the Windows profile calls, and pins
 * down their details. The reading cases all use one sample text, written to a fresh file for each
 * case, and ask for every key both as text and as a number. The writing tests change a file and
 * then compare its whole text, so an unwanted change to any other line shows as well.
 */
#include <gtest/gtest.h>

#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "support/temp_documents.h"

using namespace orv;

namespace {

// A preferences file as Windows writes it and people edit it: CRLF, keys in
// other case, blanks around "=", a duplicate section and a duplicate key.
const char* kWindowsFile =
    "[General]\r\n"
    "OnlineUpdateFreq=4\r\n"
    "orvx1 = 1\r\n"
    "PressureIsPSI=abc\r\n"
    "RememberOpening=  -12xyz\r\n"
    "Empty=\r\n"
    "Quoted=\"C:\\Orvane\\a b.gcf\"\r\n"
    "OnlineUpdateFreq=9\r\n"
    "\r\n"
    "[COMMS]\r\n"
    "Speed=115200\r\n"
    "Hex=0x10\r\n"
    "[general]\r\n"
    "Late=7\r\n";

// One key is read twice, as text and as a number, each with its own default. The two can differ:
// for an empty value the text is empty, but the number is the default.
struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  const char* text;  // GetPrivateProfileString
  int defInt;
  int number;        // GetPrivateProfileInt
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, WindowsWrittenFile) {
  orvtest::TempDir dir;
  std::string path = dir.File("OrvaneEFI.ini");
  ASSERT_TRUE(WriteFileAtomic(path, kWindowsFile));
  const ReadCase& c = GetParam();
  EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, path), c.text);
  EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, c.defInt, path), c.number);
}

// Numbers are read from the leading digits: "-12xyz" gives -12 and "0x10" stops at the x and gives
// 0. The integer default applies when the key is missing or its value is empty, not when the text
// is no number, so "abc" with default 5 reads 0. A pair of quotes around a value is removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(ReadCase{"General", "OnlineUpdateFreq", "d", "4", 2, 4},       // first match wins
                    ReadCase{"GENERAL", "ORVX1", "d", "1", 0, 1},                  // case-blind, trimmed
                    ReadCase{"General", "PressureIsPSI", "d", "abc", 5, 0},       // not a number reads 0
                    ReadCase{"General", "RememberOpening", "d", "-12xyz", 0, -12},
                    ReadCase{"General", "Empty", "d", "", 3, 3},                  // empty value: default int
                    ReadCase{"General", "Quoted", "d", "C:\\Orvane\\a b.gcf", 0, 0},
                    ReadCase{"General", "Late", "dflt", "dflt", 8, 8},            // second [general] ignored
                    ReadCase{"Comms", "Speed", "d", "115200", 0, 115200},
                    ReadCase{"Comms", "Hex", "d", "0x10", 0, 0},                  // hex is not a number
                    ReadCase{"Missing", "Key", "dflt", "dflt", 11, 11}));

TEST(Profile, MissingFileGivesDefaults) {
  orvtest::TempDir dir;
  EXPECT_EQ(GetPrivateProfileString("General", "X", "def", dir.File("none.ini")), "def");
  // A missing file is not an error for readers; it acts like a missing key, so a first start needs
  // no file.
  EXPECT_EQ(GetPrivateProfileInt("General", "X", 42, dir.File("none.ini")), 42);
  EXPECT_EQ(GetPrivateProfileString("General", "X", "def", ""), "def");
}

TEST(Profile, BufferSizeCutsLongValues) {
  orvtest::TempDir dir;
  std::string path = dir.File("p.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", std::string(300, 'x'), path));
  // The size counts the closing zero, as in the Windows call, so 260 leaves 259 characters. The
  // default size is large enough for all 300.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", path, 260).size(), 259u);
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", path).size(), 300u);
}

TEST(Profile, WriteKeepsTheRestOfTheFile) {
  orvtest::TempDir dir;
  std::string path = dir.File("p.ini");
  ASSERT_TRUE(WriteFileAtomic(path, kWindowsFile));
  // Section and key are matched without regard to case, but the line is written with the caller's
  // spelling. The later duplicate with 9 stays, which does no harm to readers because they take
  // the first match.
  ASSERT_TRUE(WritePrivateProfileString("general", "onlineupdatefreq", "6", path));  // replaces the first
  // The new key goes after the last line of [COMMS], before the next section header; further down
  // it would belong to [general].
  ASSERT_TRUE(WritePrivateProfileString("Comms", "ErrorRetries", "3", path));        // added to its section
  ASSERT_TRUE(WritePrivateProfileString("Graph", "Smooth", "1", path));              // new section at the end
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  // Untouched lines keep their blanks, quotes and order, and the added lines end in CRLF like the
  // rest of the file.
  EXPECT_EQ(text,
            "[General]\r\n"
            "onlineupdatefreq=6\r\n"
            "orvx1 = 1\r\n"
            "PressureIsPSI=abc\r\n"
            "RememberOpening=  -12xyz\r\n"
            "Empty=\r\n"
            "Quoted=\"C:\\Orvane\\a b.gcf\"\r\n"
            "OnlineUpdateFreq=9\r\n"
            "\r\n"
            "[COMMS]\r\n"
            "Speed=115200\r\n"
            "Hex=0x10\r\n"
            "ErrorRetries=3\r\n"
            "[general]\r\n"
            "Late=7\r\n"
            "[Graph]\r\n"
            "Smooth=1\r\n");
}

TEST(Profile, LfFileStaysLfAndNewFileIsMade) {
  orvtest::TempDir dir;
  std::string lf = dir.File("lf.ini");
  ASSERT_TRUE(WriteFileAtomic(lf, "[A]\nx=1\n"));
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", lf));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(lf, text));
  // The line ending follows the file: a CRLF on the new line would mix both kinds.
  EXPECT_EQ(text, "[A]\nx=1\ny=2\n");

  std::string fresh = dir.File("new.ini");
  ASSERT_TRUE(WritePrivateProfileString("General", "ORVX1", "0", fresh));
  // The default is 5, so the 0 can only come from the file just made.
  EXPECT_EQ(GetPrivateProfileInt("General", "ORVX1", 5, fresh), 0);
  // A new file is created, but its folders are not, and the failure is returned to the caller.
  EXPECT_FALSE(WritePrivateProfileString("General", "X", "1", dir.File("no/such/folder/p.ini")));
}

}  // namespace
