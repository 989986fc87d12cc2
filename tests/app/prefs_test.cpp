/*
 * Runs CPrefs against a real ini file in a temporary documents folder and checks both the values
 * it returns and the text it leaves on disk. Load reads the General section into fields, and the
 * destructor writes them back, so several tests put the object in an inner scope and inspect the
 * file afterwards. The other sections go through getters, setters and load/save pairs while the
 * object lives. The tests change or read the file behind its back with the profile functions,
 * which shows what is cached and what is read afresh.
 */
#include <gtest/gtest.h>

#include "shared/settings/prefs.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "support/temp_documents.h"

namespace {

class PrefsTest : public testing::Test {
 protected:
  // Built with the fixture, before SetUp runs, so the program folders are created inside the
  // temporary tree and each test starts without an ini file.
  orvtest::TempDocuments docs;
  std::string Ini() const { return CPrefs::GetDocumentsFolder() + "OrvaneEFI.ini"; }
  // Returns the raw file, so line endings and key order can be compared too, which the profile
  // functions would hide.
  std::string FileText() const {
    std::string t;
    orv::ReadWholeFile(Ini(), t);
    return t;
  }
  void SetUp() override { ASSERT_TRUE(orv::EnsureProgramFolders()); }
};

// The documents folder and the library path end in a slash, while the other folders do not; code
// that appends a file name has to know which kind it holds. With no ini file, the last-used
// configs fall back to default files in these folders.
TEST_F(PrefsTest, FolderTree) {
  std::string root = docs.Root() + "/Orvane/ORVX V3/";
  EXPECT_EQ(CPrefs::GetDocumentsFolder(), root);
  EXPECT_EQ(CPrefs::GetHelpFilePath(), root + "Orvane.chm");
  EXPECT_EQ(CPrefs::GetGlobalFoldersPath(), root + "Global Folders");
  EXPECT_EQ(CPrefs::GetIcfLibraryPath(), root + "Individual Configuration Library/");
  EXPECT_EQ(CPrefs::GetDataLogsPath(), root + "Data Logs");
  EXPECT_EQ(CPrefs::GetDataMonitorConfigsPath(), root + "Data Monitor Configs");
  EXPECT_EQ(CPrefs::GetDataLogConfigsPath(), root + "Data Log Configs");
  EXPECT_EQ(CPrefs::GetFirmwarePath(), root + "Firmware");
  CPrefs p;
  p.Load();
  EXPECT_EQ(p.GetLastDMConfig(), root + "Data Monitor Configs/default.dm");
  EXPECT_EQ(p.GetLastDataLogConfig(), root + "Data Log Configs/default_datalog.graph");
  EXPECT_EQ(p.GetLastStripChartConfig(), root + "Data Log Configs/default_strip.graph");
  EXPECT_EQ(p.GetLastSLConfig(), root + "Data Log Configs/default.slc");
}

TEST_F(PrefsTest, MissingFileGivesDefaultsWrittenAtExit) {
  {
    CPrefs p;
    p.Load();
    EXPECT_EQ(p.OnlineUpdateFreq, 2);
    EXPECT_FALSE(p.ORVX1);
    EXPECT_EQ(p.RememberOpening, 0);
    EXPECT_FALSE(p.PressureIsPSI);
    EXPECT_FALSE(p.AutoOpenLogfiles);
    EXPECT_FALSE(p.ActivateOverlay);
    EXPECT_TRUE(p.ShowCrankWarning);
    EXPECT_FALSE(orv::FileExists(Ini()));  // reading writes nothing
  }
  // Compared as a whole, so a new, renamed or reordered General key fails here. Flags are stored
  // as 0 or 1.
  EXPECT_EQ(FileText(),
            "[General]\r\nOnlineUpdateFreq=2\r\nORVX1=0\r\nRememberOpening=0\r\nPressureIsPSI=0\r\n"
            "AutoOpenLogfiles=0\r\nActivateOverlay=0\r\nShowCrankWarning=1\r\n");
}

// Section and key names match whatever their case. A flag counts as set for a value such as 5 and
// is written back as 1, while a number such as 7 is kept as it is.
TEST_F(PrefsTest, GeneralReadOnceAndWrittenBackNormalised) {
  ASSERT_TRUE(orv::WriteFileAtomic(Ini(), "[general]\r\npressureispsi=5\r\nOnlineUpdateFreq=7\r\n"));
  {
    CPrefs p;
    p.Load();
    EXPECT_TRUE(p.PressureIsPSI);
    EXPECT_EQ(p.OnlineUpdateFreq, 7);
    // General changes made elsewhere during the run are not seen again.
    orv::WritePrivateProfileString("General", "OnlineUpdateFreq", "9", Ini());
    EXPECT_EQ(p.OnlineUpdateFreq, 7);
    p.RememberOpening = 57616;
  }
  // The destructor has run by now: its 7 has replaced the 9 written from outside.
  EXPECT_EQ(orv::GetPrivateProfileString("General", "PressureIsPSI", "", Ini()), "1");
  EXPECT_EQ(orv::GetPrivateProfileInt("General", "OnlineUpdateFreq", 0, Ini()), 7);
  EXPECT_EQ(orv::GetPrivateProfileInt("General", "RememberOpening", 0, Ini()), 57616);
}

// Load is never called, so the object has no file path and its destructor must leave the disk
// alone.
TEST_F(PrefsTest, NothingWrittenWithoutAFilePath) {
  { CPrefs p; }
  EXPECT_FALSE(orv::FileExists(Ini()));
}

// An object keeps the timeout it has once returned, so 250 in the file shows up only in a new
// object. Speed and retries are read from the file on each call and change at once.
TEST_F(PrefsTest, CommsTimeoutCachedOthersReadEachTime) {
  CPrefs p;
  p.Load();
  EXPECT_EQ(p.GetCommsSpeed(), 921600);
  EXPECT_EQ(p.GetCommsErrorRetries(), 3);
  EXPECT_EQ(p.GetCommsTimeout(), 5000);
  orv::WritePrivateProfileString("Comms", "Timeout", "250", Ini());
  orv::WritePrivateProfileString("Comms", "Speed", "115200", Ini());
  orv::WritePrivateProfileString("Comms", "ErrorRetries", "5", Ini());
  EXPECT_EQ(p.GetCommsTimeout(), 5000);
  EXPECT_EQ(p.GetCommsSpeed(), 115200);
  EXPECT_EQ(p.GetCommsErrorRetries(), 5);
  CPrefs next;
  next.Load();
  EXPECT_EQ(next.GetCommsTimeout(), 250);
}

TEST_F(PrefsTest, GraphLabelsOffLeavesSmoothAlone) {
  CPrefs p;
  p.Load();
  EXPECT_FALSE(p.GetGraphSmooth());
  EXPECT_TRUE(p.GetGraphShowLabels());
  p.SetGraphShowLabels(false);
  EXPECT_FALSE(p.GetGraphShowLabels());
  EXPECT_EQ(orv::GetPrivateProfileString("Graph", "ShowLabels", "", Ini()), "0");
  // The fallback text "absent" tells a key that was never written from one holding some value.
  EXPECT_EQ(orv::GetPrivateProfileString("Graph", "Smooth", "absent", Ini()), "absent");
}

TEST_F(PrefsTest, DatalogSettings) {
  CPrefs p;
  p.Load();
  EXPECT_EQ(p.GetDatalogBGColor(), 0xF0F0F0);
  EXPECT_TRUE(p.GetLogfileVersionWarning());
  int ch, less;
  float trig;
  p.LoadAutozero(ch, trig, less);
  EXPECT_EQ(ch, 1);
  EXPECT_EQ(trig, 0.0f);
  EXPECT_EQ(less, 0);
  p.SaveAutozero(12, 2.345f, 1);
  // Stored with two decimals, so precision is lost on saving: 2.345f is really about 2.34500003,
  // which rounds up to 2.35, and that is what the next load returns.
  EXPECT_EQ(orv::GetPrivateProfileString("Datalog", "AutozeroTriggerPoint", "", Ini()), "2.35");
  p.LoadAutozero(ch, trig, less);
  EXPECT_EQ(ch, 12);
  EXPECT_FLOAT_EQ(trig, 2.35f);
  EXPECT_EQ(less, 1);
  // C number parsing accepts "nan" as a float, so the load has to reject it itself and fall back
  // to 0.
  orv::WritePrivateProfileString("Datalog", "AutozeroTriggerPoint", "nan", Ini());
  p.LoadAutozero(ch, trig, less);
  EXPECT_EQ(trig, 0.0f);
}

// The eight configs hold the big gauges in slots 0 to 3 and the small ones from slot 4, so small
// gauge 0 lands in g[4] and big gauge 4 is refused. Sections count from 1. A line break in a name
// is stored as a bar, and texts are cut to their field less the terminator.
TEST_F(PrefsTest, GaugesKeepLineBreaksAndCutFields) {
  orv::WriteFileAtomic(Ini(),
                       "[Big Gauge 1]\r\nDisplayName=Engine|Speed\r\nFormat=%.1fxx\r\nTicFormat=%.0f12\r\n"
                       "ChannelID=269\r\n"
                       "[Small Gauge 1]\r\nDisplayName=A name far longer than nineteen\r\nChannelID=300\r\n"
                       "Format=%10.3f\r\n");
  CPrefs p;
  p.Load();
  GaugeConfig g[8];
  ASSERT_TRUE(p.LoadBigGauge(g, 0, 3, "RPM", "%.0f", 1.0f, 0.0f, 8000.0f));
  EXPECT_EQ(orv::WideFieldToAnsi(g[0].displayName, 20), "Engine\nSpeed");
  EXPECT_EQ(orv::WideFieldToAnsi(g[0].format, 5), "%.1f");
  EXPECT_EQ(orv::WideFieldToAnsi(g[0].ticFormat, 6), "%.0f1");
  // 269 does not fit in one byte, so this fails if the id is ever narrowed.
  EXPECT_EQ(g[0].channelId, 269);  // a whole channel id
  EXPECT_EQ(g[0].max, 8000.0f);
  ASSERT_TRUE(p.LoadSmallGauge(g, 0, 29, "MAP", "%.1f", 0.5f, 10.0f, 20.0f));
  EXPECT_EQ(orv::WideFieldToAnsi(g[4].displayName, 20), "A name far longer t");
  EXPECT_EQ(orv::WideFieldToAnsi(g[4].ticFormat, 6), "%.1f");  // the format default
  EXPECT_EQ(g[4].channelId, 29);  // no channel has id 300: the default
  EXPECT_EQ(orv::WideFieldToAnsi(g[4].format, 5), "%.1f");  // "%10." once cut: no format
  EXPECT_FALSE(p.LoadBigGauge(g, 4, 0, "", "", 0, 0, 0));

  p.SaveBigGauge(g, 0);
  p.SaveSmallGauge(g, 0);
  EXPECT_EQ(orv::GetPrivateProfileString("Big Gauge 1", "DisplayName", "", Ini()), "Engine|Speed");
  EXPECT_EQ(orv::GetPrivateProfileString("Big Gauge 1", "Max", "", Ini()), "8000.00");
  EXPECT_EQ(orv::GetPrivateProfileString("Small Gauge 1", "Factor", "", Ini()), "0.50");
  // Saving writes the values in use, so the default 29 replaces the rejected 300 in the file.
  EXPECT_EQ(orv::GetPrivateProfileString("Small Gauge 1", "ChannelID", "", Ini()), "29");
}

TEST_F(PrefsTest, RunPropertiesRoundTripAndCut) {
  CPrefs p;
  p.Load();
  DatalogChassis c;
  // The two reserved values differ, so a load that copied or cleared the field would show.
  c.reserved = 0xDEADBEEF;
  c.weightLF = 812.5f;
  orv::WriteFixedString(c.tires, sizeof c.tires, "Slicks 28x10.5-15 R");
  c.tirePressureRR = 14.0f;
  p.SaveDatalogChassis(c);
  DatalogChassis back;
  back.reserved = 7;
  p.LoadDatalogChassis(back);
  EXPECT_EQ(back.reserved, 7u);  // not ours to touch
  EXPECT_EQ(back.weightLF, 812.5f);
  // A 16-byte field keeps 15 characters and the terminator.
  EXPECT_EQ(std::string(back.tires), "Slicks 28x10.5-");
  EXPECT_EQ(back.tirePressureRR, 14.0f);

  DatalogMisc m;
  orv::WriteFixedString(m.description, sizeof m.description, "Track day");
  orv::WriteFixedString(m.parameter[7], sizeof m.parameter[7], std::string(40, 'p'));
  p.SaveDatalogMisc(2, m);
  DatalogMisc mb;
  p.LoadDatalogMisc(2, mb);
  EXPECT_EQ(std::string(mb.description), "Track day");
  EXPECT_EQ(std::string(mb.parameter[7]), std::string(31, 'p'));
  // The keys count from 1, so this is the last of eight. An unset text is still written, as an
  // empty value, and the "absent" fallback is not returned.
  EXPECT_EQ(orv::GetPrivateProfileString("Datalog-Misc2", "Information8", "absent", Ini()), "");
}

// The setter writes at once: the value is read back while p is still alive, before its destructor
// runs.
TEST_F(PrefsTest, LastConfigIsWrittenOnly) {
  CPrefs p;
  p.Load();
  p.SetLastConfig("/data/Race Car");
  EXPECT_EQ(orv::GetPrivateProfileString("General", "LastConfig", "", Ini()), "/data/Race Car");
}

}  // namespace
