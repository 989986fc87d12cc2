/*
 * Maps typed settings to text values in an INI file and fills the caller's gauge and data-log
 * structures from it. The settings' getters and setters go down to GetIniString, GetIniInt and
 * SetIniString, which pass m_iniPath on each call, so Load must set that path before stored values
 * can be read. The General fields live in the object between Load and Save, while the other
 * setters write at once. Prefs gives the whole program one shared object, which InstallPrefs
 * swaps.
 */
#include "shared/settings/prefs.h"

#include "platform/core/double_format.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Section and key names are the file's format: after a rename, values already stored under the old
// name are no longer found and the defaults come back.
constexpr const char* kGeneral = "General";
constexpr const char* kComms = "Comms";
constexpr const char* kGraph = "Graph";
constexpr const char* kDatalog = "Datalog";
constexpr const char* kChassis = "Datalog-Chassis";
constexpr std::size_t kStringBuffer = 260;  // the size of a path buffer
constexpr int kLastGaugeChannel = 269;  // the highest channel id

// A format from the file as its field holds it (cut to fit), checked after
// the cut: what is no single floating conversion then becomes "%.1f".
std::string CutFormat(const std::string& text, std::size_t field) {
  // The last element of the field is kept for the terminator. With a field of 5, "%.2f" passes
  // whole, while "%5.2f" is cut to "%5.2", which has no conversion letter left and so becomes
  // "%.1f"; a field of 6 keeps it. Checking before the cut would let such a broken remainder reach
  // the gauge.
  return orv::SafeDoubleFormat(std::string_view(text).substr(0, field - 1));
}

CPrefs g_defaultPrefs;
// Never null: it starts at the default object, and InstallPrefs turns a null argument back into
// that object, so Prefs can dereference it unchecked.
CPrefs* g_prefs = &g_defaultPrefs;

std::string ReplaceAll(std::string s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
  return s;
}

}  // namespace

CPrefs& Prefs() { return *g_prefs; }
CPrefs& DefaultPrefs() { return g_defaultPrefs; }

// A null result stands for the default object, so handing the result back to InstallPrefs restores
// the earlier state. Ownership stays with the caller: nothing is deleted here, and an installed
// object has to be replaced before it is destroyed, or Prefs would refer to a dead object.
CPrefs* InstallPrefs(CPrefs* prefs) {
  CPrefs* old = g_prefs == &g_defaultPrefs ? nullptr : g_prefs;
  g_prefs = prefs ? prefs : &g_defaultPrefs;
  return old;
}

// Changes to the General fields reach the file here at the latest. The default object also comes
// through here at program exit, and writes nothing while its path is empty.
CPrefs::~CPrefs() { Save(); }

// ---- folders ---------------------------------------------------------------

std::string CPrefs::GetDocumentsFolder() { return orv::GetDocumentsFolder(); }
std::string CPrefs::GetHelpFilePath() { return GetDocumentsFolder() + "Orvane.chm"; }
std::string CPrefs::GetGlobalFoldersPath() { return GetDocumentsFolder() + "Global Folders"; }
std::string CPrefs::GetIcfLibraryPath() { return GetDocumentsFolder() + "Individual Configuration Library/"; }
std::string CPrefs::GetDataLogsPath() { return GetDocumentsFolder() + "Data Logs"; }
std::string CPrefs::GetDataMonitorConfigsPath() { return GetDocumentsFolder() + "Data Monitor Configs"; }
std::string CPrefs::GetDataLogConfigsPath() { return GetDocumentsFolder() + "Data Log Configs"; }
std::string CPrefs::GetFirmwarePath() { return GetDocumentsFolder() + "Firmware"; }
std::string CPrefs::GetEngineeringFilePath() { return GetDocumentsFolder() + "engineering.icf"; }

// ---- General ---------------------------------------------------------------

void CPrefs::Load() { Load(GetDocumentsFolder() + "OrvaneEFI.ini"); }

void CPrefs::Load(const std::string& iniPath) {
  // The path comes first because the reads below use m_iniPath. The defaults repeat the field
  // initialisers in the class, so an absent key gives the same value as an object that was never
  // loaded; keep the two in step. A second Load overwrites the fields without saving them first.
  m_iniPath = iniPath;
  OnlineUpdateFreq = GetIniInt(kGeneral, "OnlineUpdateFreq", 2);
  ORVX1 = GetIniBool(kGeneral, "ORVX1", false);
  RememberOpening = GetIniInt(kGeneral, "RememberOpening", 0);
  PressureIsPSI = GetIniBool(kGeneral, "PressureIsPSI", false);
  AutoOpenLogfiles = GetIniBool(kGeneral, "AutoOpenLogfiles", false);
  ActivateOverlay = GetIniBool(kGeneral, "ActivateOverlay", false);
  ShowCrankWarning = GetIniBool(kGeneral, "ShowCrankWarning", true);
}

void CPrefs::Save() {
  // Nothing to write to before Load() gave the file a path.
  if (m_iniPath.empty()) return;
  SetIniInt(kGeneral, "OnlineUpdateFreq", OnlineUpdateFreq);
  SetIniBool(kGeneral, "ORVX1", ORVX1);
  SetIniInt(kGeneral, "RememberOpening", RememberOpening);
  SetIniBool(kGeneral, "PressureIsPSI", PressureIsPSI);
  SetIniBool(kGeneral, "AutoOpenLogfiles", AutoOpenLogfiles);
  SetIniBool(kGeneral, "ActivateOverlay", ActivateOverlay);
  SetIniBool(kGeneral, "ShowCrankWarning", ShowCrankWarning);
}

void CPrefs::SetLastConfig(const std::string& path) { SetIniString(kGeneral, "LastConfig", path); }

// The folder path has no trailing slash, so the default supplies one. Whether the returned file
// exists is not checked here.
std::string CPrefs::GetLastDMConfig() {
  return GetIniString(kGeneral, "LastDMConfig", GetDataMonitorConfigsPath() + "/default.dm");
}
void CPrefs::SetLastDMConfig(const std::string& path) { SetIniString(kGeneral, "LastDMConfig", path); }

std::string CPrefs::GetLastDataLogConfig() {
  return GetIniString(kGeneral, "LastDataLogConfig", GetDataLogConfigsPath() + "/default_datalog.graph");
}
void CPrefs::SetLastDataLogConfig(const std::string& path) { SetIniString(kGeneral, "LastDataLogConfig", path); }

std::string CPrefs::GetLastStripChartConfig() {
  return GetIniString(kGeneral, "LastStripChartConfig", GetDataLogConfigsPath() + "/default_strip.graph");
}
void CPrefs::SetLastStripChartConfig(const std::string& path) {
  SetIniString(kGeneral, "LastStripChartConfig", path);
}

std::string CPrefs::GetLastSLConfig() {
  return GetIniString(kGeneral, "LastSLConfig", GetDataLogConfigsPath() + "/default.slc");
}

// ---- Comms -----------------------------------------------------------------

int CPrefs::GetCommsSpeed() { return GetIniInt(kComms, "Speed", 921600); }

int CPrefs::GetCommsTimeout() {
  // -1 marks a timeout not read yet, so a stored -1 is read again on each call. Load does not
  // reset the cache: a value read before Load stays in use after it.
  if (m_cachedTimeout == -1) m_cachedTimeout = GetIniInt(kComms, "Timeout", 5000);
  return m_cachedTimeout;
}

int CPrefs::GetCommsErrorRetries() { return GetIniInt(kComms, "ErrorRetries", 3); }

// ---- Graph -----------------------------------------------------------------

bool CPrefs::GetGraphSmooth() { return GetIniBool(kGraph, "Smooth", false); }
void CPrefs::SetGraphSmooth(bool smooth) { SetIniBool(kGraph, "Smooth", smooth); }
bool CPrefs::GetGraphShowLabels() { return GetIniBool(kGraph, "ShowLabels", true); }
void CPrefs::SetGraphShowLabels(bool show) { SetIniBool(kGraph, "ShowLabels", show); }

// ---- Datalog ---------------------------------------------------------------

int CPrefs::GetDatalogBGColor() { return GetIniInt(kDatalog, "BGColor", 15790320); }
void CPrefs::SetDatalogBGColor(int color) { SetIniInt(kDatalog, "BGColor", color); }
bool CPrefs::GetLogfileVersionWarning() { return GetIniBool(kDatalog, "LogfileVersionWarning", true); }
void CPrefs::SetLogfileVersionWarning(bool warn) { SetIniBool(kDatalog, "LogfileVersionWarning", warn); }

// Without stored keys the caller gets channel 1, trigger point 0 and lessThan 0; all three
// arguments are overwritten in either case.
void CPrefs::LoadAutozero(int& channel, float& triggerPoint, int& lessThan) {
  channel = GetIniInt(kDatalog, "AutozeroChannel", 1);
  triggerPoint = GetIniFloat(kDatalog, "AutozeroTriggerPoint", 0.0f);
  lessThan = GetIniInt(kDatalog, "AutozeroLessThan", 0);
}

void CPrefs::SaveAutozero(int channel, float triggerPoint, int lessThan) {
  SetIniInt(kDatalog, "AutozeroChannel", channel);
  SetIniFloat(kDatalog, "AutozeroTriggerPoint", triggerPoint);
  SetIniInt(kDatalog, "AutozeroLessThan", lessThan);
}

// ---- Gauges ----------------------------------------------------------------

bool CPrefs::LoadGauge(GaugeConfig& g, const std::string& section, int defChannel, const std::string& defName,
                       const std::string& defFormat, float defFactor, float defMin, float defMax) {
  // An id no channel has reads as the gauge's default; formats that are not
  // one floating conversion read as "%.1f"; texts are cut to their fields.
  const int channel = GetIniInt(section, "ChannelID", defChannel);
  // 270 or -1 in the file gives defChannel, which is itself taken unchecked.
  g.channelId = (channel >= 0 && channel <= kLastGaugeChannel) ? channel : defChannel;
  // An INI value is a single line, so a line break in the name is stored as '|': "Oil|Temp"
  // becomes two lines. SaveGauge does the reverse, so a '|' in a name comes back as a line break.
  std::string name = ReplaceAll(GetIniString(section, "DisplayName", defName), '|', '\n');
  // The size is given in elements, not bytes: sizeof would be 40 for this field of 20 and would
  // allow writes past its end.
  ToWide(name, g.displayName, std::size(g.displayName));
  // defFormat goes through the same cut and serves both formats; since ticFormat is one element
  // longer, a five-character default can survive there and still become "%.1f" here.
  ToWide(CutFormat(GetIniString(section, "Format", defFormat), std::size(g.format)), g.format, std::size(g.format));
  ToWide(CutFormat(GetIniString(section, "TicFormat", defFormat), std::size(g.ticFormat)), g.ticFormat,
         std::size(g.ticFormat));
  g.factor = GetIniFloat(section, "Factor", defFactor);
  g.min = GetIniFloat(section, "Min", defMin);
  g.max = GetIniFloat(section, "Max", defMax);
  return true;
}

void CPrefs::SaveGauge(const GaugeConfig& g, const std::string& section) {
  SetIniInt(section, "ChannelID", g.channelId);
  std::string name = orv::WideFieldToAnsi(g.displayName, std::size(g.displayName));
  SetIniString(section, "DisplayName", ReplaceAll(name, '\n', '|'));
  SetIniString(section, "Format", orv::WideFieldToAnsi(g.format, std::size(g.format)));
  SetIniString(section, "TicFormat", orv::WideFieldToAnsi(g.ticFormat, std::size(g.ticFormat)));
  SetIniFloat(section, "Factor", g.factor);
  SetIniFloat(section, "Min", g.min);
  SetIniFloat(section, "Max", g.max);
}

namespace {
// Sections count from 1: index 0 of kind "Big" gives "Big Gauge 1".
std::string GaugeSection(const char* kind, int index) { return orv::FormatC("%s Gauge %i", kind, index + 1); }
bool GaugeIndexOk(int index) { return index >= 0 && index < 4; }
}  // namespace

bool CPrefs::LoadBigGauge(GaugeConfig* gauges, int index, int defChannel, const std::string& defName,
                          const std::string& defFormat, float defFactor, float defMin, float defMax) {
  // LoadGauge itself returns true in every case, so false means a null array or an index outside 0
  // to 3, and the caller's gauges are then untouched.
  if (!gauges || !GaugeIndexOk(index)) return false;
  return LoadGauge(gauges[index], GaugeSection("Big", index), defChannel, defName, defFormat, defFactor, defMin,
                   defMax);
}

bool CPrefs::LoadSmallGauge(GaugeConfig* gauges, int index, int defChannel, const std::string& defName,
                            const std::string& defFormat, float defFactor, float defMin, float defMax) {
  if (!gauges || !GaugeIndexOk(index)) return false;
  // The small gauges follow the four big ones in the array, but number their sections from 1
  // again: index 2 fills gauges[6] from "Small Gauge 3".
  return LoadGauge(gauges[4 + index], GaugeSection("Small", index), defChannel, defName, defFormat, defFactor,
                   defMin, defMax);
}

void CPrefs::SaveBigGauge(const GaugeConfig* gauges, int index) {
  if (gauges && GaugeIndexOk(index)) SaveGauge(gauges[index], GaugeSection("Big", index));
}

void CPrefs::SaveSmallGauge(const GaugeConfig* gauges, int index) {
  if (gauges && GaugeIndexOk(index)) SaveGauge(gauges[4 + index], GaugeSection("Small", index));
}

// ---- Data-log run properties ------------------------------------------------

void CPrefs::LoadDatalogChassis(DatalogChassis& c) {
  c.weightLF = GetIniFloat(kChassis, "WeightLF", 0.0f);
  c.weightRF = GetIniFloat(kChassis, "WeightRF", 0.0f);
  c.weightLR = GetIniFloat(kChassis, "WeightLR", 0.0f);
  c.weightRR = GetIniFloat(kChassis, "WeightRR", 0.0f);
  orv::WriteFixedString(c.tires, sizeof c.tires, GetIniString(kChassis, "Tires", ""));
  c.tirePressureLF = GetIniFloat(kChassis, "TirePressureLF", 0.0f);
  c.tirePressureRF = GetIniFloat(kChassis, "TirePressureRF", 0.0f);
  c.tirePressureLR = GetIniFloat(kChassis, "TirePressureLR", 0.0f);
  c.tirePressureRR = GetIniFloat(kChassis, "TirePressureRR", 0.0f);
}

void CPrefs::SaveDatalogChassis(const DatalogChassis& c) {
  SetIniFloat(kChassis, "WeightLF", c.weightLF);
  SetIniFloat(kChassis, "WeightRF", c.weightRF);
  SetIniFloat(kChassis, "WeightLR", c.weightLR);
  SetIniFloat(kChassis, "WeightRR", c.weightRR);
  SetIniString(kChassis, "Tires", orv::ReadFixedString(c.tires, sizeof c.tires));
  SetIniFloat(kChassis, "TirePressureLF", c.tirePressureLF);
  SetIniFloat(kChassis, "TirePressureRF", c.tirePressureRF);
  SetIniFloat(kChassis, "TirePressureLR", c.tirePressureLR);
  SetIniFloat(kChassis, "TirePressureRR", c.tirePressureRR);
}

void CPrefs::LoadDatalogMisc(int section, DatalogMisc& m) {
  // The section number is used as given, while the entries count from 1 in the file: section 2
  // keeps parameter[0] under "Parameter1" in "Datalog-Misc2". SaveDatalogMisc must build the same
  // names.
  std::string s = orv::FormatC("Datalog-Misc%i", section);
  orv::WriteFixedString(m.description, sizeof m.description, GetIniString(s, "Description", ""));
  for (int i = 0; i < 8; ++i) {
    orv::WriteFixedString(m.parameter[i], sizeof m.parameter[i],
                          GetIniString(s, orv::FormatC("Parameter%i", i + 1), ""));
    orv::WriteFixedString(m.information[i], sizeof m.information[i],
                          GetIniString(s, orv::FormatC("Information%i", i + 1), ""));
  }
}

void CPrefs::SaveDatalogMisc(int section, const DatalogMisc& m) {
  std::string s = orv::FormatC("Datalog-Misc%i", section);
  SetIniString(s, "Description", orv::ReadFixedString(m.description, sizeof m.description));
  for (int i = 0; i < 8; ++i) {
    SetIniString(s, orv::FormatC("Parameter%i", i + 1), orv::ReadFixedString(m.parameter[i], sizeof m.parameter[i]));
    SetIniString(s, orv::FormatC("Information%i", i + 1),
                 orv::ReadFixedString(m.information[i], sizeof m.information[i]));
  }
}

// ---- typed accessors ---------------------------------------------------------

std::string CPrefs::GetIniString(const std::string& section, const std::string& key, const std::string& def) {
  return orv::GetPrivateProfileString(section, key, def, m_iniPath, kStringBuffer);
}

void CPrefs::SetIniString(const std::string& section, const std::string& key, const std::string& value) {
  orv::WritePrivateProfileString(section, key, value, m_iniPath);  // a failed write is ignored
}

int CPrefs::GetIniInt(const std::string& section, const std::string& key, int def) {
  return orv::GetPrivateProfileInt(section, key, def, m_iniPath);
}

void CPrefs::SetIniInt(const std::string& section, const std::string& key, int value) {
  SetIniString(section, key, orv::FormatC("%i", value));
}

float CPrefs::GetIniFloat(const std::string& section, const std::string& key, float def) {
  // The default travels as text with six decimals, so a default of 0.0000001 arrives as 0. It
  // applies only when the key is absent: a stored value outside the float range yields 0, not def.
  std::string text = GetIniString(section, key, orv::FormatC("%f", static_cast<double>(def)));
  double v = orv::ParseDouble(text);
  // A value no float can hold is as good as no number.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return 0.0f;
  return static_cast<float>(v);
}

void CPrefs::SetIniFloat(const std::string& section, const std::string& key, float value) {
  // Two decimals are kept: 14.678 is stored as 14.68 and reads back as that, so a save followed by
  // a load can change a value slightly.
  SetIniString(section, key, orv::FormatC("%.2f", static_cast<double>(value)));
}

bool CPrefs::GetIniBool(const std::string& section, const std::string& key, bool def) {
  // Any non-zero number counts as true, so a stored 2 reads as true although SetIniBool writes
  // only 1 or 0.
  return GetIniInt(section, key, def ? 1 : 0) != 0;
}

void CPrefs::SetIniBool(const std::string& section, const std::string& key, bool value) {
  SetIniString(section, key, value ? "1" : "0");
}

void CPrefs::ToWide(const std::string& text, char16_t* dest, std::size_t count) {
  orv::AnsiToWideField(text, dest, count);
}
