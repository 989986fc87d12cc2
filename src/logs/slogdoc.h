#pragma once
// System logs (".sl"): the crank and cam diagnostics the ECU records and the
// program downloads. The file is a 16408-byte header (only the start time is
// used) followed by 64-byte records. The document reads them into twelve
// channels (time and eleven values) as a step series: every record after the
// first adds a sample just before its own time that still holds the previous
// record's values, so the traces draw as steps. It keeps the per-channel
// statistics and the viewer's display settings (".slc").

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/input_file.h"
#include "platform/framework/core/doctemplate.h"
#include "platform/framework/core/document.h"

class CPrefs;
class IDataLogProgress;

namespace slog {

constexpr std::size_t kHeaderSize = 16408;
constexpr std::size_t kRecordSize = 64;
constexpr std::size_t kStartTimeHigh = 16;
constexpr std::size_t kStartTimeLow = 20;
// Time plus the channels 1..11.
constexpr int kChannelCount = 12;
constexpr int kFirstValueChannel = 1;
constexpr int kLastValueChannel = 11;
constexpr int kCrankPosChannel = 7;
constexpr int kRpmChannel = 1;
// A missing point (the crank position of a step sample).
constexpr float kMissing = -999999.0f;
constexpr double kTicksPerSecond = 10000.0;
// A step sample lies this much before its record's time.
constexpr double kStepOffset = 0.00001;

// One 64-byte record.
struct SLogRecord {
  std::uint32_t tick = 0;  // 1/10000 s
  std::uint8_t overrun = 0;
  std::uint8_t est = 0;
  std::uint8_t cam = 0;
  std::uint8_t crank = 0;
  float rpm = 0.0f;
  std::uint32_t diag1 = 0;
  std::uint32_t diag2 = 0;
  std::uint32_t crankPos = 0;
  float battery = 0.0f;
  std::uint8_t rpmStatus = 0;
  float crankAd = 0.0f;
  float camAd = 0.0f;

  static SLogRecord Parse(const std::uint8_t* bytes);
  // The record's 64 bytes as the ECU writes them.
  std::string Bytes() const;
  // The value of channel 1..11.
  float Value(int channel) const;
};

// One entry of the display settings (20 bytes in the file).
struct SLogChannelConfig {
  bool graph = true;
  bool axis = true;
  std::int32_t channel = 0;
  bool autoscale = true;
  float minimum = 0.0f;
  float maximum = 100.0f;
};

// The whole content of a ".slc" file: entry i for channel index i (entry 0
// is not used by the views).
struct SLogViewConfig {
  static constexpr std::size_t kEntrySize = 20;
  static constexpr std::size_t kSize = kEntrySize * kChannelCount;
  std::array<SLogChannelConfig, kChannelCount> entries;

  SLogViewConfig();
  // Overlays the first `bytes.size()` bytes (at most 240) of a file over
  // the settings; a non-finite axis bound keeps its default.
  void Read(std::span<const std::uint8_t> bytes);
  std::string Bytes() const;
};

struct ChannelStatistics {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float average = 0.0f;
};

enum class ReadResult { Ok, CannotOpen, TooShort, NoMemory };

// A read system log.
struct SLogData {
  std::vector<std::uint8_t> header;  // kHeaderSize bytes once read
  std::uint64_t startTime = 0;       // 1/100 s
  std::int64_t firstTick = 0;
  int recordCount = 0;
  int sampleCount = 0;  // 2n - 1, 0 without a record
  std::array<std::vector<float>, kChannelCount> values;
  std::array<std::vector<std::int32_t>, kChannelCount> statuses;
  std::array<ChannelStatistics, kChannelCount> statistics{};

  bool Empty() const { return sampleCount <= 0; }
};

// A whole ".sl" file: a zero header holding `startTime`, then the records.
std::string FileBytes(std::uint64_t startTime, std::span<const SLogRecord> records);

// The largest ".sl" read: the ECU counts a file's bytes in 32 bits, so a
// larger file never came from it.
inline constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFFu;

// Reads a whole file's bytes; a file shorter than its header is refused.
ReadResult Parse(std::span<const std::uint8_t> bytes, SLogData& out);
// CannotOpen and NoMemory come with their cause in `cause` (Cancelled when
// `progress` stopped the read).
ReadResult ReadFile(const std::string& path, SLogData& out, orv::ReadStatus* cause = nullptr,
                    const orv::ReadProgress& progress = {});

// The CSV text of a log (header line and one line per sample).
std::string CsvText(const SLogData& log, IDataLogProgress* progress = nullptr);

const char* ChannelLabel(int index);
const char* ValueFormat(int index);
// `value` printed with the channel's format; "-" for a missing value; the
// empty text for an index above 12.
std::string FormatValue(int index, float value);
// A time in 1/100 s as the time of day "hh:mm:ss.cc".
std::string FormatTime(std::int64_t hundredths);
// The colour of a channel's panel and trace (ARGB) for the settings: by the
// position of the first entry 1..11 whose channel field is `index`.
std::uint32_t ChannelColour(const SLogViewConfig& config, int index);
// The same colours by position 0..10 as the chart's subset colours.
constexpr std::array<std::uint32_t, 11> kChannelColours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF800000,
                                                           0xFF008000, 0xFF000080, 0xFFFFFF00, 0xFF00FFFF,
                                                           0xFFFF00FF, 0xFF808000, 0xFF008080};

}  // namespace slog

// View-update hints of the system-log document.
enum SLogUpdateHint : std::intptr_t {
  kSLogHintCursor = 0,  // the chart moved its cursor
  kSLogHintFlags = 2,   // a graph or axis flag changed
};

class CSLogDoc : public CDocument {
 public:
  static constexpr const char* kMsgOpenError = "There was an error opening the file";
  static constexpr const char* kMsgTooShort =
      "This file is too short to be a system log: it does not hold a whole header.";
  static constexpr const char* kCaptionInvalidLogfile = "Invalid Logfile";
  static constexpr const char* kMsgNoMemory = "There is not enough memory to open this system log.";
  static constexpr const char* kCaptionOpen = "Opening System Log";
  static constexpr const char* kInfoOpen = "Reading %s...";
  static constexpr const char* kExportCaption = "System Log Export";
  static constexpr const char* kExportInfo = "Exporting System Log...";

  // `prefs`: where the "LastSLConfig" path is read (none: the defaults).
  explicit CSLogDoc(CPrefs* prefs = nullptr);
  ~CSLogDoc() override;

  // The path of the display settings (the "LastSLConfig" preference unless
  // set, for tests).
  static void SetConfigPathOverride(std::string path);
  std::string ConfigPath() const;
  // Maker of the export's progress window; without one none is shown.
  static void SetProgressFactory(std::function<std::unique_ptr<IDataLogProgress>()> factory);

  bool OnOpenDocument(const std::string& path) override;
  void OnCloseDocument() override;
  void DeleteContents() override;
  // Loading only; storing does nothing (a system log is never saved).
  bool Serialize(const std::string& path, bool storing);
  bool OnSaveDocument(const std::string&) override { return true; }

  bool LoadViewConfig(const std::string& path);
  bool SaveViewConfig();

  const slog::SLogData& Log() const { return m_log; }
  int SampleCount() const { return m_log.sampleCount; }
  // Values and statuses of channel 0..11 (empty spans for any other).
  std::span<const float> Values(int channel) const;
  std::span<const std::int32_t> Statuses(int channel) const;
  float Value(int channel, int sample) const;
  std::int32_t Status(int channel, int sample) const;
  const slog::ChannelStatistics& Statistics(int channel) const;

  static std::string GetChannelLabel(int index) { return slog::ChannelLabel(index); }
  static std::string GetValueFormat(int index) { return slog::ValueFormat(index); }
  // The status reported is always 0.
  static std::string FormatValue(int index, float value, int* status = nullptr);
  static std::string FormatTime(std::int64_t hundredths) { return slog::FormatTime(hundredths); }
  std::string FormatStartTime() const;

  // Asks for the CSV's name and writes it; false when cancelled or failed.
  bool ExportCsv();

  slog::SLogViewConfig& Config() { return m_config; }
  const slog::SLogViewConfig& Config() const { return m_config; }

  int CursorSample() const { return m_cursor; }
  void SetCursorSample(int sample) { m_cursor = sample >= 0 && sample < m_log.sampleCount ? sample : -1; }
  int FirstVisible() const { return m_first; }
  int LastVisible() const { return m_last; }
  void SetVisibleRange(int first, int last);

 private:
  CPrefs* m_prefs = nullptr;
  slog::SLogData m_log;
  slog::SLogViewConfig m_config;
  int m_cursor = -1;
  int m_first = 0;
  int m_last = -1;
};

// The system-log viewer's template (608): one document at a time; an open
// document reuses its frame and the frame is shown maximised. ".sl" files
// match by the framework's rule on the filter's extension.
class CSLogDocTemplate : public CSingleDocTemplate {
 public:
  using CSingleDocTemplate::CSingleDocTemplate;
};
