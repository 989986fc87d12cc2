#pragma once
// The program's one preferences object: the folder tree under the user's
// documents folder and the settings of "OrvaneEFI.ini".
//
// The General scalars are read once by Load() and written back when the
// object is destroyed; every other setting is read from or written to the
// file at the moment it is asked for. The Comms section is only read, and
// its Timeout once per run.

#include <cstdint>
#include <string>

// One gauge of the gauge panel as the preferences store it. The channel is
// a whole channel id (the setup offers ids up to 269).
struct GaugeConfig {
  std::int32_t channelId = 0;
  char16_t displayName[20] = {};
  char16_t format[5] = {};
  char16_t ticFormat[6] = {};
  float min = 0.0f;
  float max = 0.0f;
  float factor = 0.0f;
};

// Vehicle chassis properties of a data-log run.
struct DatalogChassis {
  std::uint32_t reserved = 0;  // not touched by the preferences
  float weightLF = 0, weightRF = 0, weightLR = 0, weightRR = 0;
  char tires[16] = {};
  float tirePressureLF = 0, tirePressureRF = 0, tirePressureLR = 0, tirePressureRR = 0;
};

// Free-text properties of a data-log run ("Datalog-Misc%i").
struct DatalogMisc {
  char description[64] = {};
  char parameter[8][32] = {};
  char information[8][64] = {};
};

class CPrefs {
 public:
  CPrefs() = default;
  virtual ~CPrefs();
  CPrefs(const CPrefs&) = delete;
  CPrefs& operator=(const CPrefs&) = delete;

  // Folder tree. The documents folder ends in "/", so does the ICF library;
  // the other folders do not.
  static std::string GetDocumentsFolder();
  static std::string GetHelpFilePath();
  static std::string GetGlobalFoldersPath();
  static std::string GetIcfLibraryPath();
  static std::string GetDataLogsPath();
  static std::string GetDataMonitorConfigsPath();
  static std::string GetDataLogConfigsPath();
  static std::string GetFirmwarePath();
  static std::string GetEngineeringFilePath();  // "engineering.icf" in the documents folder

  // General section.
  void Load();                 // sets the file path and reads the General scalars
  void Load(const std::string& iniPath);
  void Save();                 // writes them back (also done by the destructor)
  const std::string& GetIniPath() const { return m_iniPath; }

  void SetLastConfig(const std::string& path);
  std::string GetLastDMConfig();
  void SetLastDMConfig(const std::string& path);
  std::string GetLastDataLogConfig();
  void SetLastDataLogConfig(const std::string& path);
  std::string GetLastStripChartConfig();
  void SetLastStripChartConfig(const std::string& path);
  std::string GetLastSLConfig();

  // Comms (read only).
  int GetCommsSpeed();
  int GetCommsTimeout();  // read once, then cached for the run
  int GetCommsErrorRetries();

  // Graph.
  bool GetGraphSmooth();
  void SetGraphSmooth(bool smooth);
  bool GetGraphShowLabels();
  void SetGraphShowLabels(bool show);

  // Datalog.
  int GetDatalogBGColor();
  void SetDatalogBGColor(int color);
  bool GetLogfileVersionWarning();
  void SetLogfileVersionWarning(bool warn);
  void LoadAutozero(int& channel, float& triggerPoint, int& lessThan);
  void SaveAutozero(int channel, float triggerPoint, int lessThan);

  // Gauges: `gauges` holds the four big gauges followed by the four small ones.
  bool LoadBigGauge(GaugeConfig* gauges, int index, int defChannel, const std::string& defName,
                    const std::string& defFormat, float defFactor, float defMin, float defMax);
  bool LoadSmallGauge(GaugeConfig* gauges, int index, int defChannel, const std::string& defName,
                      const std::string& defFormat, float defFactor, float defMin, float defMax);
  void SaveBigGauge(const GaugeConfig* gauges, int index);
  void SaveSmallGauge(const GaugeConfig* gauges, int index);

  // Data-log run properties.
  void LoadDatalogChassis(DatalogChassis& chassis);
  void SaveDatalogChassis(const DatalogChassis& chassis);
  void LoadDatalogMisc(int section, DatalogMisc& misc);
  void SaveDatalogMisc(int section, const DatalogMisc& misc);

  // Run-time only: the serial device of the USB bridge found at run time.
  void SetComPort(int port) { m_comPort = port; }
  int GetComPort() const { return m_comPort; }
  void SetComPortPath(const std::string& path) { m_comPortPath = path; }
  const std::string& GetComPortPath() const { return m_comPortPath; }

  // Typed accessors.
  std::string GetIniString(const std::string& section, const std::string& key, const std::string& def);
  void SetIniString(const std::string& section, const std::string& key, const std::string& value);
  int GetIniInt(const std::string& section, const std::string& key, int def);
  void SetIniInt(const std::string& section, const std::string& key, int value);
  float GetIniFloat(const std::string& section, const std::string& key, float def);
  void SetIniFloat(const std::string& section, const std::string& key, float value);
  bool GetIniBool(const std::string& section, const std::string& key, bool def);
  void SetIniBool(const std::string& section, const std::string& key, bool value);
  static void ToWide(const std::string& text, char16_t* dest, std::size_t count);

  // General fields, read and changed in place by the program.
  bool ActivateOverlay = false;
  bool ORVX1 = false;
  int OnlineUpdateFreq = 2;
  int RememberOpening = 0;
  bool PressureIsPSI = false;
  bool AutoOpenLogfiles = false;
  bool ShowCrankWarning = true;

 private:
  bool LoadGauge(GaugeConfig& gauge, const std::string& section, int defChannel, const std::string& defName,
                 const std::string& defFormat, float defFactor, float defMin, float defMax);
  void SaveGauge(const GaugeConfig& gauge, const std::string& section);

  std::string m_iniPath;
  int m_comPort = 1;
  std::string m_comPortPath;
  int m_cachedTimeout = -1;
};

// The program's preferences object. The application installs its own at
// start-up; until then (and in tests that install none) a default object
// with no file path answers every read with its default.
CPrefs& Prefs();
CPrefs* InstallPrefs(CPrefs* prefs);  // returns the previous one (nullptr = default)
// The default object itself, whatever is installed. The code below the
// application reads the preferences its owner hands it; until it is handed
// them it reads these defaults.
CPrefs& DefaultPrefs();
// The preferences given, or the defaults when none were.
inline CPrefs& PrefsOr(CPrefs* given) { return given ? *given : DefaultPrefs(); }
