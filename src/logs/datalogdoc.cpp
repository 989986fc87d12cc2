/*
 * Holds a data log and, if wanted, a second one to compare it with, and carries out opening,
 * saving, time edits, zoom, statistics, math channels and CSV export. The ways of loading hand a
 * reader callback to TakeLog or TakeComparison, which report a failed read or else bring the
 * display length, math channels, statistics and zoom up to date in that order. Statistics are only
 * marked as out of date at that point and worked out when asked for. Cursor, zoom and display
 * length are shared by both logs. Windows, progress displays and the settings file are supplied
 * from outside through static setters, and the code copes with their absence.
 */
#include "logs/datalogdoc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <thread>
#include <ctime>
#include <unistd.h>

#include "shared/settings/prefs.h"
#include "configdoc/io_records.h"
#include "logs/datalog_dlz.h"
#include "logs/formula/compiled_formula.h"
#include "logs/csvexport.h"
#include "platform/core/input_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace {

// This and the next four functions each hold one program-wide setting. A static inside a function
// is built on first use, so a setter may run during start-up whatever the order in which source
// files are initialised. The settings file is held by plain pointer and not deleted here.
IDataLogSettingsFile*& SettingsFile() {
  static IDataLogSettingsFile* file = nullptr;
  return file;
}
std::function<CDocument*()>& ActiveDocument() {
  static std::function<CDocument*()> provider;
  return provider;
}
std::function<IDataLogWindow*(CDataLogDoc&, bool)>& SheetFactory() {
  static std::function<IDataLogWindow*(CDataLogDoc&, bool)> f;
  return f;
}
CDataLogDoc::WindowFactory& ScatterFactory() {
  static CDataLogDoc::WindowFactory f;
  return f;
}

std::function<std::unique_ptr<IDataLogProgress>()>& ProgressFactory() {
  static std::function<std::unique_ptr<IDataLogProgress>()> f;
  return f;
}

constexpr float kMissing = datalog::kMissing;

// What an interrupted save or unpack of the file at `path` left beside it.
void RemoveLeftovers(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "log.dl" gives the folder ".", "/log.dl" gives "/" and "/a/log.dl" gives "/a". Without a
  // slash, npos + 1 wraps to 0, so the next line takes the whole path as the file name.
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
  orv::RemoveAtomicWriteTemps(folder, {path.substr(slash + 1)});
}

// A ".dlz" unpacked beside itself for opening: the log's path, or nothing
// after the message saying why not (nothing after a cancel).
std::optional<std::string> UnpackForOpening(const std::string& path) {
  orv::InputFile probe;
  // The size serves only the progress display. A file that cannot be opened counts as 0 bytes
  // here, and the reason is reported from the result of UnpackDlz.
  const std::uint64_t size = probe.Open(path) ? probe.Size() : 0;
  probe.Close();
  const std::string name = orv::FileNameToAnsi(std::string_view(path).substr(path.find_last_of('/') + 1));
  // Has to outlive the UnpackDlz call, because the callback handed over points at the window this
  // object holds.
  const LongReadProgress progress(ProgressFactory(), size, CDataLogDoc::kCaptionUnpack,
                                  orv::FormatC(CDataLogDoc::kInfoUnpack, name.c_str()));
  const datalog::DlzUnpack u = datalog::UnpackDlz(path, progress.Callback());
  using Outcome = datalog::DlzUnpack::Outcome;
  switch (u.outcome) {
    case Outcome::Unpacked: return u.path;
    case Outcome::CannotRead:
      orv::AfxMessageBox(OpenErrorText(CDataLogDoc::kMsgOpenError, u.source), orv::MB_OK | orv::MB_ICONEXCLAMATION);
      break;
    case Outcome::NotALog:
      // The unpacking itself worked but the content was refused. A result other than BadMagic is
      // reported as a log that is too short.
      if (u.log == datalog::ReadResult::BadMagic)
        orv::MessageBox(CDataLogDoc::kMsgBadMagic, "", orv::MB_OK);
      else
        orv::MessageBox(CDataLogDoc::kMsgTooShort, CDataLogDoc::kCaptionInvalidLogfile,
                        orv::MB_OK | orv::MB_ICONEXCLAMATION);
      break;
    case Outcome::TooLarge:
      orv::AfxMessageBox(CDataLogDoc::kMsgUnpackTooLarge, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      break;
    case Outcome::DiskFull:
      orv::AfxMessageBox(CDataLogDoc::kMsgUnpackDiskFull, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      break;
    case Outcome::CannotWrite:
      orv::AfxMessageBox(orv::FormatC(CDataLogDoc::kMsgUnpackFailed, u.error.c_str()),
                         orv::MB_OK | orv::MB_ICONEXCLAMATION);
      break;
    case Outcome::Cancelled: break;
  }
  return std::nullopt;
}

}  // namespace

LongReadProgress::LongReadProgress(const std::function<std::unique_ptr<IDataLogProgress>()>& factory,
                                   std::uint64_t size, const std::string& caption, const std::string& info) {
  // On any of these early returns the callback stays empty, so a small file or a program without a
  // factory is read with no window and no way to cancel.
  if (size < kFromBytes || !factory) return;
  m_window = factory();
  if (!m_window) return;
  m_window->AllowCancel();
  // The scale is a percentage and not a byte count, since SetPos takes an int and a file size may
  // not fit one.
  m_window->Start(caption, info, 100);
  IDataLogProgress* window = m_window.get();
  m_callback = [window](std::uint64_t done, std::uint64_t total) {
    // 50 of 200 bytes gives 25. A `done` beyond the total is held at 100, and a total of 0 counts
    // as finished, which avoids a division by zero.
    window->SetPos(total ? static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total) : 100);
    // False tells the reader to stop.
    return !window->Cancelled();
  };
}

std::string OpenErrorText(const char* message, const orv::ReadStatus& cause) {
  const std::string reason = cause.Reason();
  return reason.empty() ? std::string(message) : std::string(message) + "\n\n" + reason;
}

void CDataLogDoc::SetProgressFactory(std::function<std::unique_ptr<IDataLogProgress>()> factory) {
  ProgressFactory() = std::move(factory);
}
void CDataLogDoc::SetSettingsFile(IDataLogSettingsFile* file) { SettingsFile() = file; }
void CDataLogDoc::SetActiveDocumentProvider(std::function<CDocument*()> provider) {
  ActiveDocument() = std::move(provider);
}
void CDataLogDoc::SetPropertySheetFactory(std::function<IDataLogWindow*(CDataLogDoc&, bool)> factory) {
  SheetFactory() = std::move(factory);
}
void CDataLogDoc::SetScatterPlotFactory(WindowFactory factory) { ScatterFactory() = std::move(factory); }
bool CDataLogDoc::HasPropertySheetFactory() { return static_cast<bool>(SheetFactory()); }
bool CDataLogDoc::HasScatterPlotFactory() { return static_cast<bool>(ScatterFactory()); }

// Does nothing until a provider is installed, and also when the provider has no document to offer.
void CDataLogDoc::NotifyActiveConfigDocument(std::intptr_t hint) {
  if (!ActiveDocument()) return;
  // The log's own window may be the active child while the viewer lives in
  // the main window; its views get the log's own hints instead.
  if (CDocument* doc = ActiveDocument()(); doc && !dynamic_cast<CDataLogDoc*>(doc)) doc->UpdateAllViews(nullptr, hint);
}

// ---- Construction and lifecycle ---------------------------------------------------

CDataLogDoc::CDataLogDoc(CPrefs* prefs) : m_prefs(prefs) {
  for (int v = 0; v < DataLogViewSettings::kViewCount; ++v) {
    DataLogViewSettings::View& view = m_settings.views[static_cast<std::size_t>(v)];
    view.name = orv::FormatC("View #%i", v + 1);
    // The default views walk through the channels in blocks of 16: view 2, slot 3, both counted
    // from 0, starts with channel 16 * 2 + 3 + 1 = 36.
    for (int s = 0; s < DataLogViewSettings::kSlotCount; ++s)
      view.entries[static_cast<std::size_t>(s)] = {16 * v + s + 1, true, true, 0, 0};
  }
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) {
    DataLogViewSettings::Axis& axis = m_settings.axes[static_cast<std::size_t>(id - 1)];
    // A channel without a default range of its own scales to its data instead.
    axis.autoscale = !HasDefaultAxisRange(id);
    axis.min = GetDefaultAxisMin(id);
    axis.max = GetDefaultAxisMax(id);
  }
  // Comes last so that the stored configuration is laid over the defaults. Without a settings file
  // the call returns false and the defaults stand.
  LoadViewSettings(Preferences().GetLastDataLogConfig());
}

CPrefs& CDataLogDoc::Preferences() const { return PrefsOr(m_prefs); }

// The windows were created with a reference to this document, so they have to go before its
// members do.
CDataLogDoc::~CDataLogDoc() { CloseWindows(); }

void CDataLogDoc::CloseWindows() {
  // Each window clears its reference while it goes.
  if (IDataLogWindow* w = m_propertySheet) {
    // The member is cleared before Close, so anything the closing window calls back into finds no
    // pointer to a window that is on its way out.
    m_propertySheet = nullptr;
    w->Close();
  }
  if (IDataLogWindow* w = m_comparisonSheet) {
    m_comparisonSheet = nullptr;
    w->Close();
  }
  if (IDataLogWindow* w = m_scatterPlot) {
    m_scatterPlot = nullptr;
    w->Close();
  }
}

// Drops both logs and what is derived from them, but keeps the view settings and the current view.
// OpenLog relies on it to leave an empty document after a failed read. A cursor sample of -1 means
// that there is no cursor.
void CDataLogDoc::DeleteContents() {
  m_early.reset();  // waits for its thread
  m_log->Clear();
  m_comparison.Clear();
  m_stats.Reset();
  m_comparisonStats.Reset();
  m_comparisonLoaded = false;
  m_comparisonModified = false;
  m_comparisonPath.clear();
  m_cursorSample = -1;
  m_cursorSlot = -1;
  m_cursorOnComparison = false;
  m_displayLength = 0;
  m_zoomStart = 0;
  m_zoomEnd = 0;
}

bool CDataLogDoc::OnNewDocument() {
  CloseWindows();
  // A path pair left from an earlier ".dlz" would make SetPathName redirect a name that has
  // nothing to do with it.
  m_unpackedPath.clear();
  m_unpackedFrom.clear();
  return CDocument::OnNewDocument();
}

// Starts reading ahead into a log object of its own, so the log on show stays untouched.
// OnOpenDocument takes the result over if it is asked for exactly this path.
void CDataLogDoc::PrepareOpen(const std::string& path) {
  m_early.reset();
  // A ".dlz" is unpacked first, with a window of its own, when it is opened.
  if (datalog::HasExtension(path, ".dlz")) return;
  auto early = std::make_unique<EarlyRead>();
  early->path = path;
  early->data->SetSeriesToPrepare(CurrentViewChannels());
  // A failure is only kept here. The message comes from TakeLog once the file is really opened.
  early->started = early->data->StartRead(path, true, early->info);
  m_early = std::move(early);
}

bool CDataLogDoc::OnOpenDocument(const std::string& path) {
  std::string file = path;
  m_unpackedPath.clear();
  m_unpackedFrom.clear();
  RemoveLeftovers(path);
  // Moved out of the member because DeleteContents resets m_early, while this read must live until
  // OpenLog returns. A read prepared for another path is dropped here too.
  if (std::unique_ptr<EarlyRead> early = std::move(m_early); early && early->path == path) {
    return OpenLog(file, [&](datalog::ReadInfo& info) {
      info = early->info;
      const datalog::ReadResult result =
          early->started == datalog::ReadResult::Ok ? early->data->FinishRead(info) : early->started;
      // Swapped even when the read failed, since OpenLog then clears whatever m_log holds. The
      // previous log ends up in `early` and is freed with it.
      std::swap(m_log, early->data);
      return result;
    });
  }
  if (datalog::HasExtension(path, ".dlz")) {
    const std::optional<std::string> unpacked = UnpackForOpening(path);
    if (!unpacked) return false;
    file = *unpacked;
    // SetPathName compares against this pair to put the unpacked log's name in place of the
    // archive's.
    m_unpackedFrom = path;
    m_unpackedPath = file;
  }
  return OpenLog(file, [&](datalog::ReadInfo& info) { return m_log->ReadFile(file, true, info); });
}

bool CDataLogDoc::OpenFromBytes(const std::string& name, std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) {
  m_unpackedPath.clear();
  m_unpackedFrom.clear();
  // The bytes are moved into the parser, so this reader can run only once; OpenLog calls it a
  // single time through TakeLog.
  return OpenLog(name, [&](datalog::ReadInfo& info) { return m_log->Parse(std::move(bytes), size, true, info); });
}

// Common route of the opening functions. Once it has begun, the old log is not brought back: a
// failed read leaves an empty, unmodified document.
bool CDataLogDoc::OpenLog(const std::string& file, const LogReader& read) {
  CloseWindows();
  // TakeLog only ever sets this flag, so it has to be cleared before the read.
  m_converted = false;
  // The comparison goes first (it may ask to be saved), then the old log.
  CloseComparison();
  CDocument::OnOpenDocument(file);
  if (!TakeLog(read)) {
    DeleteContents();
    SetModifiedFlag(false);
    return false;
  }
  // A log converted while reading no longer matches its file, so the document starts out as
  // modified.
  SetModifiedFlag(m_converted);
  SetPathName(file, true);
  NotifyActiveConfigDocument(kConfigHintOverlay);
  return true;
}

void CDataLogDoc::SetPathName(const std::string& path, bool addToMru) {
  // If the document is later given the name of the ".dlz" it was opened from, it keeps the name of
  // the unpacked log. The entry in the list of recent files is skipped when that name is already
  // set.
  if (!m_unpackedPath.empty() && path == m_unpackedFrom) {
    CDocument::SetPathName(m_unpackedPath, addToMru && GetPathName() != m_unpackedPath);
    return;
  }
  CDocument::SetPathName(path, addToMru);
}

bool CDataLogDoc::OnSaveDocument(const std::string& path) {
  RemoveLeftovers(path);
  if (!Serialize(path, true)) return false;
  // Reached only after a successful write; a failed save leaves the document marked as modified.
  SetModifiedFlag(false);
  return true;
}

// What needs this object's members, such as the question about saving the comparison and the
// writing of the view settings, comes before the base class call. The notification after it uses
// only the program-wide provider.
void CDataLogDoc::OnCloseDocument() {
  CloseWindows();
  CloseComparison();
  SaveViewSettings();
  CDocument::OnCloseDocument();  // may delete this
  NotifyActiveConfigDocument(kConfigHintOverlay);
}

bool CDataLogDoc::Serialize(const std::string& path, bool storing) {
  if (storing) {
    std::string error;
    if (!m_log->Save(path, &error)) {
      orv::AfxMessageBox(kMsgCannotSave, orv::MB_ICONEXCLAMATION);
      return false;
    }
    return true;
  }
  // Reads in place: unlike OpenLog, this closes no windows and keeps the comparison.
  return TakeLog([&](datalog::ReadInfo& info) { return m_log->ReadFile(path, true, info); });
}

// Runs the reader and reports its failure to the user. On false the log is left as the reader left
// it, and clearing it is up to the caller, as OpenLog does.
bool CDataLogDoc::TakeLog(const LogReader& read) {
  datalog::ReadInfo info;
  m_log->SetSeriesToPrepare(CurrentViewChannels());
  const datalog::ReadResult result = read(info);
  switch (result) {
    case datalog::ReadResult::Ok: break;
    case datalog::ReadResult::BadMagic: orv::MessageBox(kMsgBadMagic, "", orv::MB_OK); return false;
    case datalog::ReadResult::TooShort:
      orv::MessageBox(kMsgTooShort, kCaptionInvalidLogfile, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    case datalog::ReadResult::CannotOpen:
      orv::AfxMessageBox(OpenErrorText(kMsgOpenError, info.file), orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    case datalog::ReadResult::NoMemory:
      orv::AfxMessageBox(kMsgNoMemory, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    // Other results end the opening without a message.
    default: return false;
  }
  if (info.converted) {
    // Noted before the preference is asked: switching the warning off hides the message but not
    // the fact that the log was converted.
    m_converted = true;
    if (Preferences().GetLogfileVersionWarning())
      orv::MessageBox(kMsgOldVersion, info.version == 1 ? "V1 Logfile" : "V2 Logfile", orv::MB_OK);
  } else if (info.unrecognised) {
    orv::MessageBox(kMsgUnrecognisedVersion, kCaptionUnrecognisedVersion, orv::MB_OK);
  }
  // The order matters. The display length covers both logs and sets the zoom's end, the math
  // channels have to exist before statistics are asked for, and ResetZoom comes last because it
  // makes the views draw.
  UpdateDisplayLength();
  ComputeMathChannels();
  UpdateStats(0);
  ResetZoom();
  return true;
}

// ---- Comparison log ---------------------------------------------------------------

bool CDataLogDoc::LoadComparisonLog(const std::string& path) {
  std::string file = path;
  if (datalog::HasExtension(path, ".dlz")) {
    const std::optional<std::string> unpacked = UnpackForOpening(path);
    if (!unpacked) return false;
    // This name becomes the comparison's path, so a later save goes to the unpacked log and not
    // into the archive.
    file = *unpacked;
  }
  // Refused before the comparison in place is closed.
  if (const orv::ReadStatus s = orv::InputFile().Open(file, datalog::kMaxLogFileSize); !s) {
    orv::AfxMessageBox(OpenErrorText(kMsgOpenError, s), orv::MB_OK);
    return false;
  }
  return TakeComparison(file, [&](datalog::ReadInfo& info) { return m_comparison.ReadFile(file, false, info); });
}

bool CDataLogDoc::LoadComparisonFromBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) {
  // With an empty path the comparison has no file behind it, and SaveComparison returns 1 without
  // writing.
  return TakeComparison({}, [&](datalog::ReadInfo& info) {
    return m_comparison.Parse(std::move(bytes), size, false, info);
  });
}

// The old comparison is gone before the new one is read, so a failed read leaves none.
// m_comparisonLoaded turns true only after success, and the other methods go by that flag.
bool CDataLogDoc::TakeComparison(const std::string& file, const LogReader& read) {
  CloseComparison();
  m_comparisonPath = file;
  m_comparisonModified = false;
  datalog::ReadInfo info;
  m_comparison.SetSeriesToPrepare(CurrentViewChannels());
  switch (read(info)) {
    case datalog::ReadResult::Ok: break;
    case datalog::ReadResult::BadMagic:
      orv::MessageBox(kMsgBadMagic, kCaptionInvalidLogfile, orv::MB_OK);
      return false;
    case datalog::ReadResult::WrongVersion: orv::MessageBox(kMsgNotV3, kCaptionNotV3, orv::MB_OK); return false;
    case datalog::ReadResult::TooShort:
      orv::MessageBox(kMsgTooShort, kCaptionInvalidLogfile, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    case datalog::ReadResult::CannotOpen:
      orv::AfxMessageBox(OpenErrorText(kMsgOpenError, info.file), orv::MB_OK);
      return false;
    case datalog::ReadResult::NoMemory:
      orv::AfxMessageBox(kMsgNoMemory, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    default: return false;
  }
  m_comparisonLoaded = true;
  UpdateDisplayLength();
  // Works out both logs again, after UpdateDisplayLength may have changed the length of the main
  // one.
  ComputeMathChannels();
  UpdateStats(1);
  ResetZoom();
  return true;
}

void CDataLogDoc::CloseComparison() {
  // Kept because the flag is cleared further down, before the decision about the zoom.
  const bool wasLoaded = m_comparisonLoaded;
  if (m_comparisonLoaded) {
    // The sheet shows the comparison's data, so it is closed before that data is cleared.
    if (IDataLogWindow* w = m_comparisonSheet) {
      m_comparisonSheet = nullptr;
      w->Close();
    }
    if (m_comparisonModified &&
        orv::MessageBox(kMsgSaveComparison, kCaptionSaveComparison, orv::MB_YESNO) == orv::IDYES)
      SaveComparison();
  }
  m_comparison.Clear();
  m_comparisonStats.Reset();
  m_comparisonLoaded = false;
  m_comparisonModified = false;
  m_cursorOnComparison = false;
  UpdateDisplayLength();
  // The cursor may stand in the part that only the comparison had. With 500 samples in the log and
  // 800 in the comparison, a cursor at 650 is dropped once the length is back to 500.
  if (m_cursorSample >= m_displayLength) {
    m_cursorSample = -1;
    m_cursorSlot = -1;
  }
  // Without a comparison nothing shown changed: closing or replacing the
  // log does not build its chart once more on the way.
  if (wasLoaded && m_log->IsLoaded()) ResetZoom();
}

// Returns 0 after a successful save and 1 otherwise, including when there is no comparison or no
// path to write to.
int CDataLogDoc::SaveComparison() {
  if (!m_comparisonLoaded || m_comparisonPath.empty()) return 1;
  if (!m_comparison.Save(m_comparisonPath)) {
    orv::AfxMessageBox(kMsgCannotSave, orv::MB_ICONEXCLAMATION);
    return 1;
  }
  m_comparisonModified = false;
  return 0;
}

// Brings both logs to the length of the longer one, so that one sample number can be used for
// either. It starts from the logs' own counts, not their present lengths, which lets the main log
// shrink again when a longer comparison is closed.
void CDataLogDoc::UpdateDisplayLength() {
  int length = m_log->Count();
  if (m_comparisonLoaded) length = std::max(length, m_comparison.Count());
  m_log->SetLength(length);
  if (m_comparisonLoaded) m_comparison.SetLength(length);
  m_displayLength = m_log->IsLoaded() || m_comparisonLoaded ? length : 0;
}

// ---- Time edits -------------------------------------------------------------------

std::optional<float> CDataLogDoc::CursorTime() const {
  const bool comparison = m_comparisonLoaded && m_cursorOnComparison;
  const datalog::DataLogData& data = comparison ? m_comparison : *m_log;
  if (m_cursorSample < 0 || m_cursorSample >= data.Count()) return std::nullopt;
  const float x = data.Value(channel_id::kClock, m_cursorSample);
  if (x == kMissing || !std::isfinite(x)) return std::nullopt;
  return x;
}

namespace {
// Moves every time of a log by `delta`; the padding stays missing.
void ShiftTimes(datalog::DataLogData& data, float delta) {
  for (float& t : data.MutableTimes())
    if (t != kMissing) t += delta;
}
}  // namespace

void CDataLogDoc::ApplyZeroTime(datalog::DataLogData& data, float x) {
  std::span<float> times = data.MutableTimes();
  if (times.empty()) return;
  // Must come before the shift, as it needs the old first time. With times starting at 2 and x =
  // 5, the zero time becomes 3 and the shifted log starts at -3.
  data.SetZeroTime(x - times[0]);
  ShiftTimes(data, -x);
}

// A cut renumbers or removes samples, so the cursor, the statistics ranges and the zoom no longer
// fit. The display length is renewed first because ResetZoom takes its end from it.
void CDataLogDoc::AfterCut() {
  m_cursorSample = -1;
  m_cursorSlot = -1;
  m_cursorOnComparison = false;
  UpdateDisplayLength();
  UpdateStats(0);
  if (m_comparisonLoaded) UpdateStats(1);
  ResetZoom();
  SetModifiedFlag(true);
}

void CDataLogDoc::SetZeroTime() {
  // The cursor may be on the comparison; the main log is then zeroed at the time read there.
  const std::optional<float> x = CursorTime();
  if (!x || m_log->Count() == 0) return;
  ApplyZeroTime(*m_log, *x);
  SetModifiedFlag(true);
  ResetZoom();
}

void CDataLogDoc::SetComparisonZeroTime() {
  const std::optional<float> x = CursorTime();
  if (!x || !m_comparisonLoaded || m_comparison.Count() == 0) return;
  ApplyZeroTime(m_comparison, *x);
  m_comparisonModified = true;
  ResetZoom();
}

// A step is a tenth of a second. Three steps add 0.3 to the times and take 0.3 from the zero time,
// which moves against the times just as in ApplyZeroTime. The zoom stays as it is.
void CDataLogDoc::NudgeComparison(int steps) {
  if (!m_comparisonLoaded) return;
  const float x = static_cast<float>(steps) * 0.1f;
  m_comparison.SetZeroTime(m_comparison.ZeroTime() - x);
  ShiftTimes(m_comparison, x);
  m_comparisonModified = true;
  UpdateAllViews(nullptr, kDataLogHintData);
}

void CDataLogDoc::SetStartPoint() {
  const int c = m_cursorSample;
  if (m_cursorOnComparison || c < 0 || c >= m_log->Count()) return;
  std::span<float> times = m_log->MutableTimes();
  const float x = times[static_cast<std::size_t>(c)];
  // The start time counts hundredths of a second: with a first time of 1.5 and a cursor time of
  // 4.0 it moves on by 250.
  const double shift = (static_cast<double>(x) - times[0]) * 100.0;
  // Converting a double outside the range of a 64-bit integer is undefined, and the limit lies
  // just inside that range. The test comes before the first change, so returning here leaves the
  // log whole.
  if (!std::isfinite(shift) || std::fabs(shift) > 9.0e18) return;
  m_log->SetStartTime(m_log->StartTime() + static_cast<std::int64_t>(shift));
  m_log->SetZeroTime(0.0f);
  // The cursor's time was read beforehand, because sample c now becomes sample 0. Subtracting x
  // then puts the new first sample at time 0.
  m_log->DropFront(c);
  ShiftTimes(*m_log, -x);
  AfterCut();
}

// The front of the log is untouched, so the times and the start time need no correction.
void CDataLogDoc::SetEndPoint() {
  const int c = m_cursorSample;
  if (m_cursorOnComparison || c < 0 || c >= m_log->Count()) return;
  m_log->KeepUpTo(c);
  AfterCut();
}

void CDataLogDoc::AutoZeroIn(const datalog::DataLogData& data, ChannelId channel, int mode, float threshold,
                             bool comparison) {
  const std::span<const float> values = data.Values(channel);
  // Padding beyond the log's own samples is not searched.
  const std::size_t own = std::min(values.size(), static_cast<std::size_t>(data.Count()));
  for (std::size_t i = 0; i < own; ++i) {
    const float v = values[i];
    if (v == kMissing) continue;
    // Mode 0 looks for the first value below the threshold, any other mode for the first above it.
    // Equality does not count: above 3000, the values 2900, 3000, 3100 match at the third.
    if (mode == 0 ? v < threshold : v > threshold) {
      // SetZeroTime and SetComparisonZeroTime take their time from the cursor, so it is moved to
      // the match first, together with the log it belongs to.
      m_cursorSample = static_cast<int>(i);
      m_cursorOnComparison = comparison;
      if (comparison) SetComparisonZeroTime();
      else SetZeroTime();
      return;
    }
  }
  orv::MessageBox(kMsgConditionNotFound, comparison ? kCaptionComparisonAutoZeroFailed : kCaptionAutoZeroFailed,
                  orv::MB_OK);
}

void CDataLogDoc::AutoZero(ChannelId channel, int mode, float threshold) {
  AutoZeroIn(*m_log, channel, mode, threshold, false);
}

void CDataLogDoc::AutoZeroComparison(ChannelId channel, int mode, float threshold) {
  if (!m_comparisonLoaded) return;
  AutoZeroIn(m_comparison, channel, mode, threshold, true);
}

// ---- Zoom, cursor, views ----------------------------------------------------------

void CDataLogDoc::SetZoom(int first, int last) {
  // Stored unchecked, as sample numbers with `last` included. This document's own views are not
  // told, unlike in ResetZoom.
  m_zoomStart = first;
  m_zoomEnd = last;
  NotifyActiveConfigDocument(kConfigHintOverlay);
}

void CDataLogDoc::ResetZoom() {
  // Both logs whole: with a longer comparison the display length is its count.
  m_zoomStart = 0;
  // The last sample is part of the zoom. With nothing loaded the length is 0 and the end becomes
  // -1, before the start.
  m_zoomEnd = m_displayLength - 1;
  UpdateAllViews(nullptr, kDataLogHintRange);
  NotifyActiveConfigDocument(kConfigHintOverlay);
}

void CDataLogDoc::SetCursor(int sample, int slot, bool onComparison, CViewBase* sender) {
  m_cursorSample = sample;
  m_cursorSlot = slot;
  // Without a comparison the cursor belongs to the main log, whatever the caller asked for.
  m_cursorOnComparison = onComparison && m_comparisonLoaded;
  UpdateAllViews(sender, kDataLogHintCursor);
  NotifyActiveConfigDocument(kConfigHintCursor);
}

// Moves on to the next view with at least one valid channel, wrapping at both ends. If only views
// 0 and 2 are filled, stepping by +1 from 0 gives 2 and from 2 gives 0.
int CDataLogDoc::NextView(int step) {
  int view = m_currentView;
  for (int tries = 0; tries < DataLogViewSettings::kViewCount; ++tries) {
    view += step;
    if (view < 0) view = DataLogViewSettings::kViewCount - 1;
    if (view >= DataLogViewSettings::kViewCount) view = 0;
    // View 0 is accepted even when empty, which gives the search a place to stop when no view is
    // filled.
    if (view == 0) break;
    const auto& entries = m_settings.views[static_cast<std::size_t>(view)].entries;
    const auto filled = [](const auto& s) { return s.channel >= 1 && s.channel <= channel_id::kLast; };
    if (std::any_of(entries.begin(), entries.end(), filled)) break;
  }
  m_currentView = view;
  return view;
}

void CDataLogDoc::SetCurrentView(int view) {
  if (view >= 0 && view < DataLogViewSettings::kViewCount) m_currentView = view;
}

// Lists the slots as they stand, so repeats and numbers that are no channel may be among them.
std::vector<ChannelId> CDataLogDoc::CurrentViewChannels() const {
  std::vector<ChannelId> ids;
  for (const auto& slot : m_settings.views[static_cast<std::size_t>(std::clamp(m_currentView, 0, 7))].entries)
    ids.push_back(slot.channel);
  return ids;
}

int CDataLogDoc::CountPanelSlots(int panel) const {
  const auto& entries = m_settings.views[static_cast<std::size_t>(std::clamp(m_currentView, 0, 7))].entries;
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const auto& s) { return s.panel == panel; }));
}

// Lists the slot numbers panel by panel, in slot order within a panel, and returns how many there
// are; the rest stay -1. Slots 0, 1, 2 in panels 1, 0, 1 give 1, 0, 2. A slot whose panel is
// outside the range is left out.
int CDataLogDoc::GetPanelOrder(std::array<int, DataLogViewSettings::kSlotCount>& order) const {
  order.fill(-1);
  const auto& entries = m_settings.views[static_cast<std::size_t>(std::clamp(m_currentView, 0, 7))].entries;
  int n = 0;
  for (int panel = 0; panel < DataLogViewSettings::kPanelCount; ++panel)
    for (int s = 0; s < DataLogViewSettings::kSlotCount; ++s)
      if (entries[static_cast<std::size_t>(s)].panel == panel) order[static_cast<std::size_t>(n++)] = s;
  return n;
}

// ---- Start times ------------------------------------------------------------------

namespace {
std::string TimeOfDayText(std::int64_t hundredths) {
  std::int64_t seconds = hundredths / 100;
  std::int64_t rest = hundredths % 100;
  // Division rounds toward zero, so a negative time leaves a negative rest. For -150, -1 and -50
  // become -2 and 50, which prints as 23:59:58.50.
  if (rest < 0) {
    rest += 100;
    --seconds;
  }
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // Split up as UTC, so no time zone is added. A value whose year does not fit gives an empty
  // text.
  if (!gmtime_r(&t, &tm)) return {};
  return orv::FormatC("%02d:%02d:%02d.%02d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(rest));
}
}  // namespace

std::string CDataLogDoc::GetStartTimeText() const {
  return "Start Time: " + TimeOfDayText(m_log->StartTime());
}

std::string CDataLogDoc::GetComparisonStartTimeText() const {
  return "Comparison: " + TimeOfDayText(m_comparison.StartTime());
}

// ---- Modeless windows ---------------------------------------------------------------

void CDataLogDoc::ShowProperties() {
  if (m_propertySheet) m_propertySheet->BringToFront();
  else if (SheetFactory()) m_propertySheet = SheetFactory()(*this, false);
}

void CDataLogDoc::ShowComparisonProperties() {
  if (!m_comparisonLoaded) return;
  if (m_comparisonSheet) m_comparisonSheet->BringToFront();
  else if (SheetFactory()) m_comparisonSheet = SheetFactory()(*this, true);
}

void CDataLogDoc::ShowScatterPlot() {
  if (m_scatterPlot) m_scatterPlot->BringToFront();
  else if (ScatterFactory()) m_scatterPlot = ScatterFactory()(*this);
}

// ---- View settings ------------------------------------------------------------------

bool CDataLogDoc::LoadViewSettings(const std::string& path) {
  IDataLogSettingsFile* file = SettingsFile();
  return file && file->Load(path, m_settings);
}

// Writes to the configuration named in the preferences, which need not be the path last given to
// LoadViewSettings.
bool CDataLogDoc::SaveViewSettings() {
  IDataLogSettingsFile* file = SettingsFile();
  return file && file->Save(Preferences().GetLastDataLogConfig(), m_settings);
}

// ---- Math channels ----------------------------------------------------------------

void CDataLogDoc::ComputeMathChannels() {
  if (m_log->IsLoaded()) ComputeMathChannelsOf(*m_log);
  if (m_comparisonLoaded && m_comparison.IsLoaded()) ComputeMathChannelsOf(m_comparison);
}

void CDataLogDoc::ComputeMathChannelsOf(datalog::DataLogData& data) {
  constexpr int kFirstInput = 71;  // input number of math channel 0
  // Finds the record of math channel k inside the log's snapshot. For k = 2 that is input number
  // 73, at index 72. The changes made through it go into the log's own data.
  auto input = [&data](int k) {
    return InputRecord(data.Snapshot().Sub(
        datalog::snapshot::kInputs + static_cast<std::size_t>(kFirstInput - 1 + k) * input_record::kSize,
        input_record::kSize));
  };
  // All the math inputs are reset before any is filled, so a channel whose formula has since been
  // removed does not keep its old name or stay enabled.
  for (int k = 0; k < DataLogViewSettings::kMathCount; ++k) {
    const InputRecord in = input(k);
    in.SetName(orv::FormatC("%s #%i", "Input", kFirstInput + k));
    in.SetUnits("");
    in.SetFormat("");
    in.SetEnable(0);
  }
  const int count = data.Count();
  // The formulas are worked in passes over the log, as many at a time as
  // can be: a channel several of them use is read once for all of them. A
  // formula that refers to the math channel of a formula before it reads
  // that formula's new values, so it starts the next pass.
  std::vector<CompiledFormula> pass;
  std::vector<ChannelId> passIds;
  pass.reserve(DataLogViewSettings::kMathCount);
  auto work = [&] {
    if (pass.empty()) return;
    std::vector<const CompiledFormula*> formulas;
    // All the result buffers exist before spans to them are taken, so the spans stay valid during
    // the evaluation.
    std::vector<std::vector<float>> results(pass.size(), std::vector<float>(static_cast<std::size_t>(count)));
    std::vector<std::span<float>> outs;
    for (std::size_t k = 0; k < pass.size(); ++k) {
      formulas.push_back(&pass[k]);
      outs.emplace_back(results[k]);
    }
    CompiledFormula::EvaluateSeries(formulas, [&data](ChannelId ref) { return data.Values(ref); }, outs, kMissing);
    // Stored only after the whole pass is evaluated. `passIds` runs parallel to `pass`, so entry k
    // names the channel that result k belongs to.
    for (std::size_t k = 0; k < pass.size(); ++k) data.SetComputedSeries(passIds[k], std::move(results[k]));
    pass.clear();
    passIds.clear();
  };
  for (int k = 0; k < DataLogViewSettings::kMathCount; ++k) {
    const DataLogViewSettings::MathChannel& math = m_settings.math[static_cast<std::size_t>(k)];
    // A math channel counts as defined only with both a name and a formula.
    if (math.name.empty() || math.formula.empty()) continue;
    const ChannelId id = DataLogViewSettings::kFirstMathChannel + k;
    const InputRecord in = input(k);
    in.SetEnable(1);
    in.SetName(math.name);
    in.SetFormat("%.4f");
    in.SetUnits("");
    in.SetStyle(0);
    m_settings.axes[static_cast<std::size_t>(id - 1)].autoscale = true;
    CompiledFormula formula(math.formula);
    // If math channel 2 uses channel 0, the waiting pass of 0 and 1 is worked first and 2 opens a
    // new one. A reference to itself or to a later math channel starts no pass and reads the
    // series as it stands.
    for (ChannelId ref : formula.Channels())
      if (std::find(passIds.begin(), passIds.end(), ref) != passIds.end()) work();
    pass.push_back(std::move(formula));
    passIds.push_back(id);
  }
  // The last pass has no later formula to set it off.
  work();
  // The math channels' statistics follow their new values, over the log.
  StatsCache& stats = &data == m_log.get() ? m_stats : m_comparisonStats;
  for (int k = 0; k < DataLogViewSettings::kMathCount; ++k)
    stats.Mark(DataLogViewSettings::kFirstMathChannel + k, 0, count);
}

// ---- Statistics and values ----------------------------------------------------------

ChannelStats CDataLogDoc::ComputeChannelStats(int first, int end, ChannelId id, const datalog::DataLogData& data) {
  ChannelStats st;
  first = std::max(first, 0);
  end = std::min(end, data.Length());
  if (first >= end || id < 1 || id > channel_id::kLast) return st;
  const std::span<const float> times = data.Values(channel_id::kClock);
  const std::span<const float> v = data.Values(id);
  // Over the whole log, a series the read built was tallied as it was read.
  const datalog::SeriesTally* read = first == 0 && end == data.Count() ? data.ReadTally(id) : nullptr;
  const datalog::SeriesTally tally = read ? *read : datalog::TallySeries(v, first, end);
  if (tally.count == 0) return st;
  const std::int32_t n = tally.count;
  st.minimum = tally.minimum;
  st.maximum = tally.maximum;
  st.average = static_cast<float>(tally.mean);
  // Divides by n and not n - 1, so this is the deviation of the samples themselves and 0 for a
  // single one.
  st.deviation = static_cast<float>(std::sqrt(tally.squares / n));
  st.start = v[static_cast<std::size_t>(first)];
  st.end = v[static_cast<std::size_t>(end - 1)];
  st.delta = st.start - st.end;
  st.count = n;
  // Both differences run from start to end, so their signs cancel in the slope. From 10 at 0 s to
  // 30 at 10 s, delta is -20, the span -10 and the slope 2. A single sample has a span of 0 and
  // gets slope 0.
  const float span = times[static_cast<std::size_t>(first)] - times[static_cast<std::size_t>(end - 1)];
  st.slope = span != 0.0f ? st.delta / span : 0.0f;
  return st;
}

// Works out the whole table at once into the caller's storage, without using or filling the cache.
void CDataLogDoc::ComputeStats(int first, int end, ChannelStatsTable& stats, const datalog::DataLogData& data) {
  for (ChannelId id = 1; id <= channel_id::kLast; ++id)
    stats[static_cast<std::size_t>(id - 1)] = ComputeChannelStats(first, end, id, data);
}

// Only notes the range and that the old result no longer holds, which keeps it cheap to mark all
// the channels after an edit. The id must be a valid channel, as it is not checked.
void CDataLogDoc::StatsCache::Mark(ChannelId id, int first, int end) {
  const auto at = static_cast<std::size_t>(id - 1);
  ready[at] = false;
  range[at] = {first, end};
}

void CDataLogDoc::UpdateStats(int which) {
  const datalog::DataLogData& data = which == 0 ? *m_log : m_comparison;
  UpdateStatsRange(which, 0, data.IsLoaded() ? data.Count() : 0);
}

void CDataLogDoc::UpdateStatsRange(int which, int first, int end) {
  const datalog::DataLogData& data = which == 0 ? *m_log : m_comparison;
  StatsCache& stats = which == 0 ? m_stats : m_comparisonStats;
  // The padding is kept out of the statistics. A log that is not loaded gets an end of 0, and so
  // an empty range.
  end = data.IsLoaded() ? std::min(end, data.Count()) : 0;
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) stats.Mark(id, first, end);
}

// Works out a marked channel on first request and answers from the table after that. The reference
// points into the table, so its content changes when the channel is marked and worked out again.
const ChannelStats& CDataLogDoc::ChannelStat(int which, ChannelId id) const {
  // Static, so that the reference returned for an invalid channel stays valid after the call.
  static const ChannelStats kNone{};
  if (id < 1 || id > channel_id::kLast) return kNone;
  StatsCache& stats = which == 0 ? m_stats : m_comparisonStats;
  const auto at = static_cast<std::size_t>(id - 1);
  if (!stats.ready[at]) {
    const datalog::DataLogData& data = which == 0 ? *m_log : m_comparison;
    stats.table[at] = ComputeChannelStats(stats.range[at].first, stats.range[at].second, id, data);
    stats.ready[at] = true;
  }
  return stats.table[at];
}

void CDataLogDoc::PrepareStats(int which, std::span<const ChannelId> ids) const {
  StatsCache& stats = which == 0 ? m_stats : m_comparisonStats;
  const datalog::DataLogData& data = which == 0 ? *m_log : m_comparison;
  std::vector<ChannelId> wanted;
  for (ChannelId id : ids) {
    // Besides invalid and finished channels this drops repeats; two threads would otherwise write
    // the same table entry.
    if (id < 1 || id > channel_id::kLast || stats.ready[static_cast<std::size_t>(id - 1)] ||
        std::find(wanted.begin(), wanted.end(), id) != wanted.end())
      continue;
    // A series tallied while it was read costs next to nothing: done here.
    const auto at = static_cast<std::size_t>(id - 1);
    if (stats.range[at].first == 0 && stats.range[at].second == data.Count() && data.ReadTally(id)) {
      ChannelStat(which, id);
      continue;
    }
    wanted.push_back(id);
  }
  if (wanted.size() < 2) return;  // ChannelStat does one as well
  // The series are built here first: the threads only read them.
  data.PrepareSeries(wanted);
  // ComputeChannelStats also reads the clock for the slope, so that series has to be built before
  // the threads start as well.
  data.Values(channel_id::kClock);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The shared counter hands out each index once, so no two threads write the same entry, and a
    // thread that is done early simply takes more.
    for (std::size_t i = next++; i < wanted.size(); i = next++) {
      const auto at = static_cast<std::size_t>(wanted[i] - 1);
      stats.table[at] = ComputeChannelStats(stats.range[at].first, stats.range[at].second, wanted[i], data);
    }
  };
  // The calling thread works too, so one processor and one channel are left for it. Four
  // processors and ten channels give three helpers; four processors and three channels give two.
  const unsigned helpers = std::min<unsigned>(static_cast<unsigned>(datalog::UsableProcessors()) - 1,
                                              static_cast<unsigned>(wanted.size() - 1));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the calling thread does the rest
    }
  }
  work();
  // The helpers use locals of this function by reference, so it may not return before they have
  // all ended.
  for (std::thread& t : threads) t.join();
  // Set only after the join, by one thread, so an entry is marked ready when its numbers are
  // complete.
  for (ChannelId id : wanted) stats.ready[static_cast<std::size_t>(id - 1)] = true;
}

// Fills the gaps one after another on the calling thread; channels already done by PrepareStats
// cost only a lookup.
const ChannelStatsTable& CDataLogDoc::AllStats(int which) const {
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) ChannelStat(which, id);
  return (which == 0 ? m_stats : m_comparisonStats).table;
}

const ChannelStatsTable& CDataLogDoc::Stats() const { return AllStats(0); }
const ChannelStatsTable& CDataLogDoc::ComparisonStats() const { return AllStats(1); }

void InterpolateAtTime(float time, int count, std::span<const float> times, std::span<const float> values,
                       std::span<const std::int32_t> statuses, float& value, std::int32_t& status) {
  count = std::min({count, static_cast<int>(times.size()), static_cast<int>(values.size())});
  auto statusAt = [&statuses](int i) {
    return static_cast<std::size_t>(i) < statuses.size() ? statuses[static_cast<std::size_t>(i)] : 0;
  };
  // The answer for an empty log or a time outside it; the paths below overwrite it when they find
  // a value.
  value = kMissing;
  status = 0;
  if (count <= 0) return;
  const auto last = static_cast<std::size_t>(count - 1);
  if (time < times[0] || time > times[last]) return;
  // Handled apart because the loop needs a sample later than `time`, and after the last one there
  // is none.
  if (time == times[last]) {
    value = values[last];
    status = statusAt(count - 1);
    return;
  }
  for (int i = 1; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (times[at] > time) {
      const float t0 = times[at - 1];
      // The earlier time is not above `time` and the later one is, so the divisor is positive.
      // Between 10 at 1.0 s and 20 at 2.0 s, time 1.25 gives 12.5; an exact hit has fraction 0 and
      // gives the sample's own value.
      const float fraction = (time - t0) / (times[at] - t0);
      value = values[at - 1] + fraction * (values[at] - values[at - 1]);
      // A status cannot be blended, so the one of the earlier sample holds until the next.
      status = statusAt(i - 1);
      return;
    }
  }
}

namespace {

int NearestIn(const datalog::DataLogData& data, float time) {
  const int count = data.Count();
  if (count <= 0) return 0;
  const std::span<const float> t = data.Values(channel_id::kClock);
  if (time < t[0]) return 0;
  if (time >= t[static_cast<std::size_t>(count - 1)]) return count - 1;
  // Looks for the first sample later than `time`; the tests above have dealt with times before the
  // first sample and from the last one on.
  int i = 1;
  while (i < count - 1 && !(t[static_cast<std::size_t>(i)] > time)) ++i;
  const float before = t[static_cast<std::size_t>(i - 1)];
  const float after = t[static_cast<std::size_t>(i)];
  // Exactly half way counts as the earlier sample: between 1.0 and 2.0, time 1.5 gives the first
  // and 1.6 the second.
  return time - before > (after - before) / 2.0f ? i : i - 1;
}

std::string FormatFloat(const std::string& format, float value) {
  return orv::FormatNumber(format.c_str(), static_cast<double>(value));
}

}  // namespace

int CDataLogDoc::NearestSample(float time) const { return NearestIn(*m_log, time); }
// Gives -1 without a comparison, while an empty log gives 0.
int CDataLogDoc::NearestComparisonSample(float time) const {
  return m_comparisonLoaded ? NearestIn(m_comparison, time) : -1;
}

// False means only that the channel number is invalid. True with an empty text means that the
// channel exists but shows no value.
bool CDataLogDoc::FormatValueText(ChannelId id, float value, int which, std::string& text) const {
  text.clear();
  if (id <= 0 || id > channel_id::kLast) return false;
  const datalog::DataLogData& data = which == 0 ? *m_log : m_comparison;
  if (const std::optional<int> k = channel_id::InputIndex(id)) {
    const ConstInputRecord in(data.Snapshot().Sub(
        datalog::snapshot::kInputs + static_cast<std::size_t>(*k) * input_record::kSize, input_record::kSize));
    // Inputs with either of these styles show no number.
    if ((in.Style() & (IO_STYLE_PLUS12V | IO_STYLE_GROUND)) != 0) return true;
  } else if (const std::optional<int> o = channel_id::OutputIndex(id)) {
    const ConstOutputRecord out(data.Snapshot().Sub(
        datalog::snapshot::kOutputs + static_cast<std::size_t>(*o) * output_record::kSize, output_record::kSize));
    // Outputs show a number only when one of the two PWM styles is set.
    if ((out.Style() & (IO_STYLE_PWM_PLUS | IO_STYLE_PWM_MINUS)) == 0) return true;
  }
  text = value == kMissing ? std::string("-") : FormatFloat(FormatChannelValue(id), value);
  return true;
}


// ---- Export --------------------------------------------------------------------------

std::string CDataLogDoc::CsvText(IDataLogProgress* progress) const {
  std::string out = "Point Number";
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) out += "," + datalog::CsvName(GetChannelName(id));
  out += "\n";
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) {
    // The comma is written even for a channel without units, which keeps the columns under their
    // names.
    out += ",";
    const std::string units = GetChannelUnits(id);
    if (!units.empty()) out += datalog::CsvName("[" + units + "]");
  }
  out += "\n";
  const int count = m_log->IsLoaded() ? m_log->Count() : 0;
  std::array<std::span<const float>, channel_id::kLast> series;
  // Fetched once per channel here, so the row loop only indexes into the spans.
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) series[static_cast<std::size_t>(id - 1)] = m_log->Values(id);
  if (progress) progress->Start(kExportCaption, kExportInfo, count);
  // Large enough for any float in "%f": up to 39 digits before the point and six after it, with
  // sign, point and comma.
  char number[64];
  for (int k = 1; k <= count; ++k) {
    std::snprintf(number, sizeof number, "%i,", k);
    out += number;
    for (std::size_t c = 0; c < series.size(); ++c) {
      const auto i = static_cast<std::size_t>(k - 1);
      // A series shorter than the log is filled up with the missing value, so that the rows have
      // the same number of columns.
      const float v = i < series[c].size() ? series[c][i] : kMissing;
      // The point number already ends in a comma, so the first channel brings none of its own.
      std::snprintf(number, sizeof number, c == 0 ? "%f" : ",%f", static_cast<double>(v));
      out += number;
    }
    out += "\n";
    if (progress) progress->SetPos(k);
  }
  return out;
}

bool CDataLogDoc::ExportCsv() {
  // The text is produced through a callback, so the export function can pass in the progress
  // display it wants CsvText to drive.
  return datalog::ExportCsvFile(
      GetPathName(), ".dl", [this](IDataLogProgress* progress) { return CsvText(progress); }, ProgressFactory(),
      kMsgOpenError, PromptService());
}
