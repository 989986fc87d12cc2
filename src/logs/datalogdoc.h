#pragma once
// The data-log viewer's document: one opened log and, optionally, a second
// log for comparison (each a DataLogData), the viewer's view settings, the
// zoom range and the cursor. Its views are the values view and the chart
// view; the Global Folder's table pages read it too (cursor sample, shown
// range and a channel's series) for the data-log overlay.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "configdoc/channel_tables.h"
#include "logs/datalog_data.h"
#include "logs/datalog_settings.h"
#include "platform/framework/core/document.h"

// View-update hints of the data-log document.
enum DataLogUpdateHint : std::intptr_t {
  kDataLogHintCursor = 0,       // the chart view placed the cursor
  kDataLogHintData = 1,         // math channels, view settings, current view, axis setup, nudge
  kDataLogHintSlotDisplay = 2,  // a value panel changed a slot's display setting
  kDataLogHintRange = 3,        // zoom reset, logs opened or closed, statistics updated
};

// One of the viewer's modeless windows (the property sheets of the log and
// of the comparison, the scatter plot), as the document sees it.
class CPrefs;

class IDataLogWindow {
 public:
  virtual ~IDataLogWindow() = default;
  virtual void BringToFront() = 0;
  // Destroys the window; it calls the document's On...Closed on its way.
  virtual void Close() = 0;
};

// Statistics of one channel over a range of samples.
struct ChannelStats {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float average = 0.0f;
  float deviation = 0.0f;  // population standard deviation
  float start = 0.0f;      // value at the range's first sample
  float end = 0.0f;        // value at its last sample
  float delta = 0.0f;      // start - end
  std::int32_t count = 0;  // samples in the range that are not missing
  float slope = 0.0f;      // delta / (time at first - time at last)
};
// Index id - 1 for channel id 1 to 269.
using ChannelStatsTable = std::array<ChannelStats, channel_id::kLast>;

// The value of a series at `time`, interpolated between the samples around
// it (the status of the earlier one). Before the first or after the last
// of `count` samples: the missing-sample value and status 0.
void InterpolateAtTime(float time, int count, std::span<const float> times, std::span<const float> values,
                       std::span<const std::int32_t> statuses, float& value, std::int32_t& status);

// The progress window of a long export or read, as the document sees it.
class IDataLogProgress {
 public:
  virtual ~IDataLogProgress() = default;
  virtual void Start(const std::string& caption, const std::string& info, int maximum) = 0;
  virtual void SetPos(int position) = 0;
  // A read that may be stopped: the window offers Cancel (asked before Start).
  virtual void AllowCancel() {}
  // Whether Cancel was pressed.
  virtual bool Cancelled() { return false; }
};

// The progress of a long read of a file of `size` bytes in a window from
// `factory`, made only when the file is large enough for the read to take
// a while: the window counts percent, offers Cancel, and the callback
// stops the read once Cancel was pressed. Without a window the callback is
// empty.
class LongReadProgress {
 public:
  static constexpr std::uint64_t kFromBytes = std::uint64_t(4) << 20;
  LongReadProgress(const std::function<std::unique_ptr<IDataLogProgress>()>& factory, std::uint64_t size,
                   const std::string& caption, const std::string& info);
  const orv::ReadProgress& Callback() const { return m_callback; }

 private:
  std::unique_ptr<IDataLogProgress> m_window;
  orv::ReadProgress m_callback;
};

// "There was an error opening the file", followed by the cause when known.
std::string OpenErrorText(const char* message, const orv::ReadStatus& cause);

class CDataLogDoc : public CDocument {
 public:
  // Messages and captions.
  static constexpr const char* kMsgBadMagic = "Magic Number does not match";
  static constexpr const char* kMsgTooShort =
      "This file is too short to be a data log: it does not hold a whole header and I/O snapshot.";
  static constexpr const char* kCaptionInvalidLogfile = "Invalid Logfile";
  static constexpr const char* kMsgOldVersion =
      "This logfile is from an older log viewer version.  When opened, it is being converted for use with the "
      "current version.   To retain this conversion, you must perform a save or save as.  If when saved, the same "
      "logfile name is used, it will not be able to be viewed with older software.\n\nThis warning may be turned "
      "off in the preferences window.";
  static constexpr const char* kMsgUnrecognisedVersion =
      "This logfile appears to be a version the software does not recognize and may not display correctly. Please "
      "upgrade your software.";
  static constexpr const char* kCaptionUnrecognisedVersion = "Logfile Version Unrecognized";
  static constexpr const char* kMsgOpenError = "There was an error opening the file";
  static constexpr const char* kMsgNotV3 =
      "This does not appear to be a V3 logfile. Please convert it before using as a comparison.";
  static constexpr const char* kCaptionNotV3 = "Invalid Logfile Version";
  static constexpr const char* kMsgSaveComparison =
      "The current comparison logfile has changed, would you like to save the changes?";
  static constexpr const char* kCaptionSaveComparison = "Comparison Logfile Edited";
  static constexpr const char* kMsgConditionNotFound = "The condition was not found.";
  static constexpr const char* kCaptionAutoZeroFailed = "Auto Zero Failed";
  static constexpr const char* kCaptionComparisonAutoZeroFailed = "Comparison Auto Zero Failed";
  static constexpr const char* kMsgCannotSave = "Failed to save document.";
  static constexpr const char* kMsgNoMemory = "There is not enough memory to open this log.";
  static constexpr const char* kMsgUnpackDiskFull =
      "The disk is full: there is no room to unpack the compressed log beside it. No file was changed.";
  static constexpr const char* kMsgUnpackTooLarge =
      "This compressed log unpacks to more than a data log from the ECU can hold (4 GB), so it was not unpacked. "
      "No file was changed.";
  static constexpr const char* kMsgUnpackFailed = "The compressed log could not be unpacked beside it: %s. No file "
                                                  "was changed.";
  static constexpr const char* kCaptionUnpack = "Opening Data Log";
  static constexpr const char* kInfoUnpack = "Unpacking %s...";

  // Hints sent to the active Global Folder.
  static constexpr std::intptr_t kConfigHintOverlay = 4;
  static constexpr std::intptr_t kConfigHintCursor = 5;

  // `prefs`: the preferences the viewer reads and keeps its choices in
  // (none: the defaults); the view settings start from the file their
  // "LastDataLogConfig" names.
  explicit CDataLogDoc(CPrefs* prefs = nullptr);
  ~CDataLogDoc() override;
  CPrefs& Preferences() const;

  // ---- Installed by the application (the document is core code) ----
  // The ".graph" reader and writer of the view settings.
  static void SetSettingsFile(IDataLogSettingsFile* file);
  // The document of the main window's active child window, or null.
  static void SetActiveDocumentProvider(std::function<CDocument*()> provider);
  // Makers of the modeless windows; without one the command does nothing.
  using WindowFactory = std::function<IDataLogWindow*(CDataLogDoc& doc)>;
  static void SetPropertySheetFactory(std::function<IDataLogWindow*(CDataLogDoc& doc, bool comparison)> factory);
  static void SetScatterPlotFactory(WindowFactory factory);
  // Whether those windows can be made (their commands are enabled then).
  static bool HasPropertySheetFactory();
  static bool HasScatterPlotFactory();
  // Maker of the export's progress window; without one none is shown.
  static void SetProgressFactory(std::function<std::unique_ptr<IDataLogProgress>()> factory);

  // ---- Framework ----
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  // Starts reading a ".dl" (its start checked here, its records on a thread
  // of their own) while the template makes the viewer's frame.
  void PrepareOpen(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
  void OnCloseDocument() override;
  void DeleteContents() override;
  // A ".dlz" path given by the template stands for the ".dl" it was
  // unpacked to.
  void SetPathName(const std::string& path, bool addToMru = true) override;
  // Reads the log at `path` (loading) or writes it there (storing).
  bool Serialize(const std::string& path, bool storing);
  // Opens a whole ".dl" file held in memory as the log named `name`: the
  // same checks, messages and state as opening that file.
  bool OpenFromBytes(const std::string& name, std::unique_ptr<std::uint8_t[]> bytes, std::size_t size);

  // ---- Math channels ----
  // Recomputes the ten math channels of the log and, when one is loaded, of
  // the comparison: inputs 71-80 of each snapshot are reset and the named
  // formulas filled in; each formula is evaluated at every sample (a refused
  // formula or a non-finite result is stored as the missing-sample value).
  void ComputeMathChannels();

  // ---- Statistics and values ----
  // Statistics of every channel of `data` over samples first ... end - 1;
  // missing samples are left out, a range without samples gives all 0.
  static void ComputeStats(int first, int end, ChannelStatsTable& stats, const datalog::DataLogData& data);
  // The statistics of one channel over the same range.
  static ChannelStats ComputeChannelStats(int first, int end, ChannelId id, const datalog::DataLogData& data);
  // Statistics over all of the log's own samples (which 0) or the
  // comparison's (which 1). A channel's figures are worked out when they
  // are first read, over the range given here.
  void UpdateStats(int which);
  // The same over samples first ... end - 1 of that log (a zoomed range).
  void UpdateStatsRange(int which, int first, int end);
  // Every channel's statistics (all worked out), or one channel's.
  const ChannelStatsTable& Stats() const;
  const ChannelStatsTable& ComparisonStats() const;
  const ChannelStats& ChannelStat(int which, ChannelId id) const;
  // Works out the statistics of several channels at once, on the
  // processor's cores (what a view about to show them asks for first).
  void PrepareStats(int which, std::span<const ChannelId> ids) const;
  // The value panel text of `value` of channel `id` from the log (which 0)
  // or the comparison (which 1); false (empty text) for ids outside 1-269.
  bool FormatValueText(ChannelId id, float value, int which, std::string& text) const;
  // The sample of the log (of the comparison: -1 without one) nearest to
  // `time`, among that log's own samples.
  int NearestSample(float time) const;
  int NearestComparisonSample(float time) const;

  // ---- Export ----
  static constexpr const char* kExportCaption = "Data Log Export";
  static constexpr const char* kExportInfo = "Data System Log...";
  // Asks for a ".csv" name (proposed: the log's with its extension
  // replaced) and writes the log there atomically. True when written.
  bool ExportCsv();
  // The CSV text of the log: two header lines, then one line per sample.
  // `progress` (may be null) advances once per sample.
  std::string CsvText(IDataLogProgress* progress) const;

  // ---- Comparison log ----
  bool LoadComparisonLog(const std::string& path);
  // The same from a whole ".dl" file in memory (a comparison without a
  // file: it is never saved back).
  bool LoadComparisonFromBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size);
  void CloseComparison();
  // 0 on success, 1 on failure.
  int SaveComparison();

  // ---- Time edits (at the cursor sample; nothing without one) ----
  void SetZeroTime();
  void SetComparisonZeroTime();
  void SetStartPoint();
  void SetEndPoint();
  // mode 0: the first sample below `threshold`, mode 1: the first above it.
  void AutoZero(ChannelId channel, int mode, float threshold);
  void AutoZeroComparison(ChannelId channel, int mode, float threshold);
  void NudgeComparison(int steps);

  // ---- Zoom, cursor, views ----
  void SetZoom(int first, int last);
  void ResetZoom();
  // Places the cursor (sample -1: none) and tells the views (hint 0, not
  // to `sender`) and the active Global Folder (hint 5).
  void SetCursor(int sample, int slot, bool onComparison, CViewBase* sender = nullptr);
  int NextView(int step);
  // Makes view 0-7 the current one (others are ignored).
  void SetCurrentView(int view);
  int CountPanelSlots(int panel) const;
  // The channels of the current view's slots (built while a log is read).
  std::vector<ChannelId> CurrentViewChannels() const;
  // Writes the slot indices of the current view ordered by panel (0-4), then
  // slot index; slots on another panel are left out. Answers their count.
  int GetPanelOrder(std::array<int, DataLogViewSettings::kSlotCount>& order) const;

  // ---- Channels ----
  std::string GetChannelName(ChannelId id) const;
  std::string FormatChannelValue(ChannelId id) const;
  std::string GetChannelUnits(ChannelId id) const;
  bool IsChannelValid(ChannelId id) const;
  bool IsComparisonChannelValid(ChannelId id) const;
  float GetDefaultAxisMin(ChannelId id) const;
  float GetDefaultAxisMax(ChannelId id) const;
  static bool HasDefaultAxisRange(ChannelId id) { return DataLogConfig::HasDefaultAxisRange(id); }
  std::string GetStartTimeText() const;
  std::string GetComparisonStartTimeText() const;

  // ---- Modeless windows ----
  void ShowProperties();
  void ShowComparisonProperties();
  void ShowScatterPlot();
  void OnPropertySheetClosed() { m_propertySheet = nullptr; }
  void OnComparisonSheetClosed() { m_comparisonSheet = nullptr; }
  void OnScatterPlotClosed() { m_scatterPlot = nullptr; }

  // ---- View settings (".graph") ----
  bool LoadViewSettings(const std::string& path);
  bool SaveViewSettings();

  // Sends `hint` to the active Global Folder, if there is one.
  static void NotifyActiveConfigDocument(std::intptr_t hint);

  // ---- Data ----
  datalog::DataLogData& Log() { return *m_log; }
  const datalog::DataLogData& Log() const { return *m_log; }
  datalog::DataLogData& Comparison() { return m_comparison; }
  const datalog::DataLogData& Comparison() const { return m_comparison; }
  DataLogViewSettings& Settings() { return m_settings; }
  const DataLogViewSettings& Settings() const { return m_settings; }

  int GetCurrentView() const { return m_currentView; }
  int GetCursorSample() const { return m_cursorSample; }
  int GetCursorSlot() const { return m_cursorSlot; }
  bool IsCursorOnComparison() const { return m_cursorOnComparison; }
  int GetDisplayLength() const { return m_displayLength; }
  bool IsComparisonLoaded() const { return m_comparisonLoaded; }
  int GetZoomStart() const { return m_zoomStart; }
  int GetZoomEnd() const { return m_zoomEnd; }
  bool IsConverted() const { return m_converted; }
  const std::string& GetComparisonPath() const { return m_comparisonPath; }
  bool IsComparisonModified() const { return m_comparisonModified; }
  void SetComparisonModified(bool modified = true) { m_comparisonModified = modified; }

 private:
  // Fills a log's data and tells what it read.
  using LogReader = std::function<datalog::ReadResult(datalog::ReadInfo& info)>;
  // Opening as the document's log: the old log and the comparison go, the
  // new one is read, checked and its math channels and statistics made.
  bool OpenLog(const std::string& file, const LogReader& read);
  bool TakeLog(const LogReader& read);
  bool TakeComparison(const std::string& file, const LogReader& read);
  void CloseWindows();
  void UpdateDisplayLength();
  // The time at the cursor of the log it stands on, when the cursor is on
  // one of that log's own samples.
  std::optional<float> CursorTime() const;
  void ApplyZeroTime(datalog::DataLogData& data, float x);
  // After a start or end point: no cursor, new length, zoom reset, modified.
  void AfterCut();
  void AutoZeroIn(const datalog::DataLogData& data, ChannelId channel, int mode, float threshold, bool comparison);
  void ComputeMathChannelsOf(datalog::DataLogData& data);
  bool IsChannelValidIn(const datalog::DataLogData& data, ChannelId id) const;

  int m_currentView = 0;
  int m_cursorSample = -1;
  int m_cursorSlot = -1;
  bool m_cursorOnComparison = false;
  int m_displayLength = 0;
  bool m_comparisonLoaded = false;
  // Held apart so that a log read while the frame was made can take its place.
  std::unique_ptr<datalog::DataLogData> m_log = std::make_unique<datalog::DataLogData>();
  // A read begun by PrepareOpen, until OnOpenDocument of the same path takes it.
  struct EarlyRead {
    std::string path;
    std::unique_ptr<datalog::DataLogData> data = std::make_unique<datalog::DataLogData>();
    datalog::ReadInfo info;
    datalog::ReadResult started = datalog::ReadResult::Ok;
  };
  std::unique_ptr<EarlyRead> m_early;
  std::string m_comparisonPath;
  bool m_comparisonModified = false;
  datalog::DataLogData m_comparison;
  int m_zoomStart = 0;
  int m_zoomEnd = 0;
  bool m_converted = false;
  std::string m_unpackedPath;  // the ".dl" a ".dlz" was unpacked to
  std::string m_unpackedFrom;  // that ".dlz"
  IDataLogWindow* m_propertySheet = nullptr;
  IDataLogWindow* m_comparisonSheet = nullptr;
  IDataLogWindow* m_scatterPlot = nullptr;
  CPrefs* m_prefs = nullptr;
  DataLogViewSettings m_settings;
  // Statistics of a log, each channel worked out on first use over the
  // range its channel was last given.
  struct StatsCache {
    ChannelStatsTable table{};
    std::array<bool, channel_id::kLast> ready{};
    std::array<std::pair<int, int>, channel_id::kLast> range{};
    void Reset() { *this = StatsCache{}; }
    void Mark(ChannelId id, int first, int end);
  };
  const ChannelStatsTable& AllStats(int which) const;
  mutable StatsCache m_stats;
  mutable StatsCache m_comparisonStats;
};
