/*
 * Decodes a binary log of fixed-size records into one sample array per channel with statistics,
 * turns samples into display and CSV text, and wraps both in a document. Opening runs from
 * OnOpenDocument through Serialize and ReadFile to Parse, and the document takes over the new log
 * only once that has succeeded. The view configuration is a separate fixed-size block, loaded in
 * the constructor and saved on closing. The configuration path override and the progress factory
 * are shared by all documents, so an override must be set before a document is constructed to
 * affect its loading.
 */
#include "logs/slogdoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <optional>

#include "shared/settings/prefs.h"
#include "formats/datalog_format.h"
#include "logs/datalogdoc.h"
#include "logs/csvexport.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace slog {

namespace {

// Assembles the value lowest byte first, so neither the host's byte order nor the alignment of `p`
// matters. The widening before the shift keeps a top byte of 0x80 or more out of a signed int's
// sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Copies the bit pattern; a pointer cast would break the aliasing rules.
float F32(const std::uint8_t* p) {
  const std::uint32_t bits = U32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
// Overwrites in place and does not grow the string: `out` must already hold the four bytes from
// `at`.
void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) out[at + static_cast<std::size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
}
void PutF32(std::string& out, std::size_t at, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(out, at, bits);
}

}  // namespace

// Reads at fixed offsets without a length check, so the caller must supply a whole record. Bytes
// 28 to 30 are skipped.
SLogRecord SLogRecord::Parse(const std::uint8_t* p) {
  SLogRecord r;
  r.tick = U32(p);
  r.overrun = p[4];
  r.est = p[5];
  r.cam = p[6];
  r.crank = p[7];
  r.rpm = F32(p + 8);
  r.diag1 = U32(p + 12);
  r.diag2 = U32(p + 16);
  r.crankPos = U32(p + 20);
  r.battery = F32(p + 24);
  r.rpmStatus = p[31];
  r.crankAd = F32(p + 32);
  r.camAd = F32(p + 36);
  return r;
}

// The inverse of Parse for the fields it knows. Bytes without a field, such as 28 to 30, are
// written as zero, so a record that had other values there does not come back identical.
std::string SLogRecord::Bytes() const {
  std::string out(kRecordSize, '\0');
  PutU32(out, 0, tick);
  out[4] = static_cast<char>(overrun);
  out[5] = static_cast<char>(est);
  out[6] = static_cast<char>(cam);
  out[7] = static_cast<char>(crank);
  PutF32(out, 8, rpm);
  PutU32(out, 12, diag1);
  PutU32(out, 16, diag2);
  PutU32(out, 20, crankPos);
  PutF32(out, 24, battery);
  out[31] = static_cast<char>(rpmStatus);
  PutF32(out, 32, crankAd);
  PutF32(out, 36, camAd);
  return out;
}

// Builds a complete log that Parse accepts. The 64-bit start time is stored as two separate 32-bit
// words, and the rest of the header stays zero.
std::string FileBytes(std::uint64_t startTime, std::span<const SLogRecord> records) {
  std::string out(kHeaderSize, '\0');
  PutU32(out, kStartTimeHigh, static_cast<std::uint32_t>(startTime >> 32));
  PutU32(out, kStartTimeLow, static_cast<std::uint32_t>(startTime & 0xFFFFFFFFu));
  for (const SLogRecord& r : records) out += r.Bytes();
  return out;
}

// Channel 0, the time, is not a field of the record and falls to the default; Parse computes it
// from the ticks. The 32-bit counters are exact as float only up to 16777216 and may be rounded
// above that.
float SLogRecord::Value(int channel) const {
  switch (channel) {
    case 1: return rpm;
    case 2: return crank;
    case 3: return cam;
    case 4: return overrun;
    case 5: return static_cast<float>(diag1);
    case 6: return static_cast<float>(diag2);
    case 7: return static_cast<float>(crankPos);
    case 8: return est;
    case 9: return battery;
    case 10: return crankAd;
    case 11: return camAd;
    default: return 0.0f;
  }
}

// Starts with the identity mapping, so entry 3 shows channel 3 until a configuration says
// otherwise.
SLogViewConfig::SLogViewConfig() {
  for (int i = 0; i < kChannelCount; ++i) entries[static_cast<std::size_t>(i)].channel = i;
}

void SLogViewConfig::Read(std::span<const std::uint8_t> bytes) {
  // A short file overlays only the bytes it has, as the whole-block read did.
  std::string block = Bytes();
  // Bytes beyond the known block are ignored, so a longer file is accepted too.
  const std::size_t n = std::min(bytes.size(), kSize);
  std::memcpy(block.data(), bytes.data(), n);
  const auto* p = reinterpret_cast<const std::uint8_t*>(block.data());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint8_t* e = p + i * kEntrySize;
    SLogChannelConfig& c = entries[i];
    c.graph = e[0] != 0;
    c.axis = e[1] != 0;
    c.channel = static_cast<std::int32_t>(U32(e + 4));
    c.autoscale = e[8] != 0;
    const float lo = F32(e + 12);
    const float hi = F32(e + 16);
    // A limit that is infinite or NaN is passed over and the entry keeps the one it had, since no
    // axis can be scaled to it.
    if (std::isfinite(lo)) c.minimum = lo;
    if (std::isfinite(hi)) c.maximum = hi;
  }
}

// Must use the same offsets as Read. The gaps at bytes 2 to 3 and 9 to 11 of an entry stay zero.
std::string SLogViewConfig::Bytes() const {
  std::string out(kSize, '\0');
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = i * kEntrySize;
    const SLogChannelConfig& c = entries[i];
    out[at] = c.graph ? 1 : 0;
    out[at + 1] = c.axis ? 1 : 0;
    PutU32(out, at + 4, static_cast<std::uint32_t>(c.channel));
    out[at + 8] = c.autoscale ? 1 : 0;
    PutF32(out, at + 12, c.minimum);
    PutF32(out, at + 16, c.maximum);
  }
  return out;
}

// Turns n records into 2n-1 samples: before each record but the first, a step point repeats the
// previous record's values just ahead of the new time, so a line through the samples shows steps,
// not slopes. Three records give five samples. A file with just the header is valid and has none.
ReadResult Parse(std::span<const std::uint8_t> bytes, SLogData& out) {
  out = SLogData{};
  if (bytes.size() < kHeaderSize) return ReadResult::TooShort;
  // The division drops an incomplete record at the end of the file.
  const std::size_t records = (bytes.size() - kHeaderSize) / kRecordSize;
  // Two samples per record must stay within an int.
  if (records > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2 - 1)) return ReadResult::NoMemory;
  const int n = static_cast<int>(records);
  const int count = n > 0 ? 2 * n - 1 : 0;
  try {
    out.header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize));
    for (int c = 0; c < kChannelCount; ++c) {
      // One element more than there are samples, so the arrays are not empty even without records.
      // Readers must go by sampleCount, not by the vector's size.
      out.values[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(count) + 1, 0.0f);
      out.statuses[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(count) + 1, 0);
    }
  } catch (const std::bad_alloc&) {
    out = SLogData{};
    return ReadResult::NoMemory;
  }
  out.startTime = static_cast<std::uint64_t>(U32(bytes.data() + kStartTimeHigh)) << 32 | U32(bytes.data() + kStartTimeLow);
  out.recordCount = n;
  out.sampleCount = count;

  // Summed in double, because adding many samples in float would lose the small digits of the
  // average.
  std::array<double, kChannelCount> sums{};
  std::array<int, kChannelCount> counted{};
  std::array<float, kChannelCount> lows;
  std::array<float, kChannelCount> highs;
  // The extremes start at the opposite ends of the range, so the first value counted replaces
  // both.
  lows.fill(std::numeric_limits<float>::max());
  highs.fill(std::numeric_limits<float>::lowest());
  // Writes one sample and counts it in the statistics. A step point gets the previous record's
  // values, but its crank position is marked missing, so that channel has real readings only.
  auto add = [&](int i, double time, const SLogRecord& r, bool step) {
    const auto at = static_cast<std::size_t>(i);
    out.values[0][at] = static_cast<float>(time);
    for (int c = kFirstValueChannel; c <= kLastValueChannel; ++c)
      out.values[static_cast<std::size_t>(c)][at] = step && c == kCrankPosChannel ? kMissing : r.Value(c);
    // Only the RPM channel carries a status; the others keep the 0 they were filled with.
    out.statuses[kRpmChannel][at] = r.rpmStatus;
    for (std::size_t c = 0; c < kChannelCount; ++c) {
      // Missing points count in no statistic.
      const float v = out.values[c][at];
      if (v == kMissing || !std::isfinite(v)) continue;
      lows[c] = std::min(lows[c], v);
      highs[c] = std::max(highs[c], v);
      sums[c] += v;
      ++counted[c];
    }
  };

  SLogRecord previous;
  int i = 0;
  for (int k = 0; k < n && i < count; ++k) {
    const SLogRecord r = SLogRecord::Parse(bytes.data() + kHeaderSize + static_cast<std::size_t>(k) * kRecordSize);
    // The first record's tick is the zero of time, whatever its value
    // (a first tick of 0 is a real tick, not "not yet seen").
    if (k == 0) out.firstTick = r.tick;
    const double elapsed = static_cast<double>(static_cast<std::int64_t>(r.tick) - out.firstTick) / kTicksPerSecond;
    // Record k lands at index 2k and its step point at 2k-1. The step must be added first to keep
    // the samples in time order, and `previous` may change only after both.
    if (k > 0) add(i++, elapsed - kStepOffset, previous, true);
    add(i++, elapsed, r, false);
    previous = r;
  }
  for (std::size_t c = 0; c < kChannelCount; ++c) {
    ChannelStatistics& s = out.statistics[c];
    if (counted[c] == 0) continue;  // no sample: every field 0
    s.minimum = lows[c];
    s.maximum = highs[c];
    // The average is over samples, so a repeated value counts twice: RPM 100, 200, 600 is stored
    // as 100, 100, 200, 200, 600 and averages 240, not 300.
    s.average = static_cast<float>(sums[c] / counted[c]);
  }
  return ReadResult::Ok;
}

// `cause` may be null. When given, it is set on success as well, and it is how a caller tells a
// cancelled read from other failures, since both come back as CannotOpen.
ReadResult ReadFile(const std::string& path, SLogData& out, orv::ReadStatus* cause, const orv::ReadProgress& progress) {
  out = SLogData{};
  std::string bytes;
  const orv::ReadStatus s = orv::ReadFileBytes(path, bytes, kMaxFileSize, progress);
  if (cause) *cause = s;
  if (!s) return s.fault == orv::ReadFault::NoMemory ? ReadResult::NoMemory : ReadResult::CannotOpen;
  return Parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out);
}

const char* ChannelLabel(int index) {
  static constexpr const char* kLabels[] = {"Time",      "RPM",     "Crank",     "CAM",     "Overrun",
                                            "Diag #1",   "Diag #2", "Crank Pos", "EST Spout", "Battery",
                                            "Crank A/D", "CAM A/D"};
  return index >= 0 && index < kChannelCount ? kLabels[index] : "";
}

// The decimals here must agree with those FormatValue uses, which keeps its own list. Index 12
// gets a format although the labels end at 11.
const char* ValueFormat(int index) {
  switch (index) {
    case 0: return "%.5f";
    case 1:
    case 9:
    case 10:
    case 11: return "%.2f";
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 12: return "%.0f";
    default: return "";
  }
}

std::string FormatValue(int index, float value) {
  if (index < 0 || index > 12) return {};
  // Tested before formatting, so the marker's own number is not shown as if it were a reading.
  if (value == kMissing) return "-";
  const auto v = static_cast<double>(value);
  switch (index) {
    case 0: return orv::FormatNumber("%.5f", v);
    case 1:
    case 9:
    case 10:
    case 11: return orv::FormatNumber("%.2f", v);
    default: return orv::FormatNumber("%.0f", v);
  }
}

// Gives the time of day, wrapping after 24 hours: 12345 hundredths are 123 seconds and 45, shown
// as 00:02:03.45.
std::string FormatTime(std::int64_t hundredths) {
  std::int64_t seconds = hundredths / 100;
  std::int64_t rest = hundredths - 100 * seconds;
  // Division truncates toward zero, so a negative time is moved down to the second below: -1
  // becomes second -1 with 99 hundredths, shown as 23:59:59.99.
  if (rest < 0) {
    rest += 100;
    --seconds;
  }
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "00:00:00.00";
  // The fraction as "%.2f" of rest / 100 without its leading zero.
  std::string fraction = orv::FormatC("%.2f", static_cast<double>(rest) / 100.0);
  if (!fraction.empty() && fraction[0] == '0') fraction.erase(0, 1);
  return orv::FormatC("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec) + fraction;
}

// The colour belongs to the entry, not to the channel: it is that of the first entry set to show
// `index`. A channel that no value entry shows gets the last colour.
std::uint32_t ChannelColour(const SLogViewConfig& config, int index) {
  for (int e = kFirstValueChannel; e <= kLastValueChannel; ++e)
    if (config.entries[static_cast<std::size_t>(e)].channel == index) return kChannelColours[static_cast<std::size_t>(e - 1)];
  return kChannelColours.back();
}

// Writes one line per sample, step points included, numbered from 0. `progress` may be null.
// Missing crank positions appear as the kMissing number, not as the "-" of FormatValue.
std::string CsvText(const SLogData& log, IDataLogProgress* progress) {
  std::string out =
      "RecNum,Rtc10kHz,RpmValue,RpmStatus,CrankBit,CamBit,OverrunFlag,Diag1Value,Diag2Value,Tcr2,EstSpoutBit,"
      "BattVoltage,CRANKad,CAMad\n";
  const int count = log.sampleCount;
  if (progress) progress->Start(CSLogDoc::kExportCaption, CSLogDoc::kExportInfo, count);
  auto v = [&](int c, int i) { return static_cast<double>(log.values[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]); };
  for (int i = 0; i < count; ++i) {
    // The argument order must match the header line above; the RPM status sits between channels 1
    // and 2, so later columns are one further on than their channel.
    out += orv::FormatC("%i,%.5f,%.2f,%i,%1.0f,%1.0f,%1.0f,%.0f,%.0f,%.0f,%.0f,%.2f,%.2f,%.2f\n", i, v(0, i), v(1, i),
                        static_cast<int>(log.statuses[1][static_cast<std::size_t>(i)]), v(2, i), v(3, i), v(4, i),
                        v(5, i), v(6, i), v(7, i), v(8, i), v(9, i), v(10, i), v(11, i));
    if (progress) progress->SetPos(i + 1);
  }
  return out;
}

}  // namespace slog

// ---------------------------------------------------------------------------
// CSLogDoc

namespace {
// A static inside a function exists from its first use, whatever the order in which other globals
// are set up. An empty optional means no override.
std::optional<std::string>& ConfigOverride() {
  static std::optional<std::string> path;
  return path;
}
std::function<std::unique_ptr<IDataLogProgress>()>& ProgressFactory() {
  static std::function<std::unique_ptr<IDataLogProgress>()> factory;
  return factory;
}
}  // namespace

// An empty path removes the override instead of naming a file.
void CSLogDoc::SetConfigPathOverride(std::string path) {
  if (path.empty())
    ConfigOverride().reset();
  else
    ConfigOverride() = std::move(path);
}

// Looked up anew on each call, so a save goes to the path in force at that moment, which need not
// be the one loaded from.
std::string CSLogDoc::ConfigPath() const {
  if (ConfigOverride()) return *ConfigOverride();
  return PrefsOr(m_prefs).GetLastSLConfig();
}

void CSLogDoc::SetProgressFactory(std::function<std::unique_ptr<IDataLogProgress>()> factory) {
  ProgressFactory() = std::move(factory);
}

// A configuration that cannot be read is no error: the result is ignored and the defaults stay.
CSLogDoc::CSLogDoc(CPrefs* prefs) : m_prefs(prefs) { LoadViewConfig(ConfigPath()); }
CSLogDoc::~CSLogDoc() = default;

bool CSLogDoc::LoadViewConfig(const std::string& path) {
  std::string block;
  if (!orv::ReadFileStart(path, slog::SLogViewConfig::kSize, block)) return false;
  m_config.Read(std::span(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()));
  return true;
}

bool CSLogDoc::SaveViewConfig() {
  const std::string data = m_config.Bytes();
  return orv::WriteFilesAtomic({{ConfigPath(), data}});
}

bool CSLogDoc::OnOpenDocument(const std::string& path) {
  // The path is kept as given: names on Linux are case-sensitive.
  CDocument::OnOpenDocument(path);
  // On failure the log that was open before is cleared too, so the document ends up empty; the new
  // path name is set only after success.
  if (!Serialize(path, false)) {
    DeleteContents();
    SetModifiedFlag(false);
    return false;
  }
  SetModifiedFlag(false);
  SetPathName(path, true);
  return true;
}

void CSLogDoc::OnCloseDocument() {
  // Has to precede the base call, after which the members may be gone. A failed save does not stop
  // the closing.
  SaveViewConfig();
  CDocument::OnCloseDocument();  // may delete this
}

void CSLogDoc::DeleteContents() {
  m_log = slog::SLogData{};
  m_cursor = -1;
  m_first = 0;
  // A last index of -1 below a first of 0 stands for an empty visible range.
  m_last = -1;
}

bool CSLogDoc::Serialize(const std::string& path, bool storing) {
  // Storing reports success without writing anything.
  if (storing) return true;
  // Filled separately, so that m_log is unchanged when reading fails or is cancelled.
  slog::SLogData log;
  orv::InputFile probe;
  // Opened only to learn the size for the progress display. A failure here counts as 0 and is left
  // to ReadFile to report.
  const std::uint64_t size = probe.Open(path, slog::kMaxFileSize) ? probe.Size() : 0;
  probe.Close();
  // Without a "/" the search gives npos, and adding 1 wraps it to 0, so the whole path is taken as
  // the name.
  const std::string name = orv::FileNameToAnsi(std::string_view(path).substr(path.find_last_of('/') + 1));
  const LongReadProgress progress(ProgressFactory(), size, kCaptionOpen, orv::FormatC(kInfoOpen, name.c_str()));
  orv::ReadStatus cause;
  switch (slog::ReadFile(path, log, &cause, progress.Callback())) {
    case slog::ReadResult::Ok: break;
    case slog::ReadResult::TooShort:
      orv::MessageBox(kMsgTooShort, kCaptionInvalidLogfile, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    case slog::ReadResult::CannotOpen:
      // Cancelling was the user's own choice, so it ends without a message.
      if (cause.fault != orv::ReadFault::Cancelled)
        orv::AfxMessageBox(OpenErrorText(kMsgOpenError, cause), orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
    case slog::ReadResult::NoMemory:
      orv::AfxMessageBox(kMsgNoMemory, orv::MB_OK | orv::MB_ICONEXCLAMATION);
      return false;
  }
  m_log = std::move(log);
  m_cursor = -1;
  m_first = 0;
  m_last = m_log.sampleCount - 1;
  return true;
}

// Leaves out the spare element at the end of the array. The span points into m_log and is invalid
// once another log is loaded or the contents are deleted.
std::span<const float> CSLogDoc::Values(int channel) const {
  if (channel < 0 || channel >= slog::kChannelCount || m_log.Empty()) return {};
  return std::span(m_log.values[static_cast<std::size_t>(channel)]).first(static_cast<std::size_t>(m_log.sampleCount));
}

std::span<const std::int32_t> CSLogDoc::Statuses(int channel) const {
  if (channel < 0 || channel >= slog::kChannelCount || m_log.Empty()) return {};
  return std::span(m_log.statuses[static_cast<std::size_t>(channel)]).first(static_cast<std::size_t>(m_log.sampleCount));
}

// An index outside the log gives kMissing, which FormatValue shows as "-", so callers need no
// range check of their own.
float CSLogDoc::Value(int channel, int sample) const {
  const auto v = Values(channel);
  return sample >= 0 && static_cast<std::size_t>(sample) < v.size() ? v[static_cast<std::size_t>(sample)] : slog::kMissing;
}

std::int32_t CSLogDoc::Status(int channel, int sample) const {
  const auto s = Statuses(channel);
  return sample >= 0 && static_cast<std::size_t>(sample) < s.size() ? s[static_cast<std::size_t>(sample)] : 0;
}

// The fallback is static because a reference is returned and must outlive the call.
const slog::ChannelStatistics& CSLogDoc::Statistics(int channel) const {
  static const slog::ChannelStatistics none;
  return channel >= 0 && channel < slog::kChannelCount ? m_log.statistics[static_cast<std::size_t>(channel)] : none;
}

std::string CSLogDoc::FormatValue(int index, float value, int* status) {
  if (status) *status = 0;
  return slog::FormatValue(index, value);
}

// A day has 8640000 hundredths, so 8640100 is reduced to 100 and shown as 00:00:01.00.
std::string CSLogDoc::FormatStartTime() const {
  // The start time is unsigned in the file; beyond the range of a signed
  // value it is shown modulo a day like any other.
  const auto t = static_cast<std::int64_t>(m_log.startTime % (100ull * 86400ull));
  return "Start Time: " + slog::FormatTime(t);
}

// `first` is clamped before `last`, which uses it as its lower bound. With 10 samples, a request
// for 12 to 3 becomes 9 to 9.
void CSLogDoc::SetVisibleRange(int first, int last) {
  const int top = std::max(m_log.sampleCount - 1, 0);
  m_first = std::clamp(first, 0, top);
  m_last = std::clamp(last, m_first, top);
  // Without samples the clamping gives 0 to 0, which would name a sample that does not exist.
  if (m_log.Empty()) m_last = -1;
}

bool CSLogDoc::ExportCsv() {
  // The text is produced by a callback, which receives the progress object from the exporter and
  // passes it on to CsvText.
  return datalog::ExportCsvFile(
      GetPathName(), ".sl", [this](IDataLogProgress* progress) { return slog::CsvText(m_log, progress); },
      ProgressFactory(), kMsgOpenError, PromptService());
}
