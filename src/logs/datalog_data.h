#pragma once
// One data log: its header converted to version 3, its I/O snapshot, and the
// series the viewer works on; the records stay in the file (kept open), or in
// the bytes handed over, and are never copied into per-channel arrays.
//
// Opening reads the records once through a small buffer, spread over the
// processor's cores: the time series (computed then, because time edits
// change it) and the value series of the channels a view shows first. Any
// other channel's value or status series is read from the records when it is
// first asked for and kept. Cutting the
// start or the end only moves the first record and the count; padding the
// log to a longer display length (a longer comparison log) only makes the
// series answer the missing-sample value beyond the log's own samples.
// Math-channel results replace a channel's series and are kept apart from
// the records; saving writes them into the records it rebuilds.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "configdoc/le_bytes.h"
#include "formats/datalog_format.h"
#include "platform/core/input_file.h"

namespace datalog {

// Storage of a series whose samples are left unset when it grows: the
// threads that fill it are the first to touch its memory.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using FloatSeries = std::vector<float, UnsetAllocator<float>>;

// A block of samples from orv::AllocateSampleBlock (huge pages, kept for
// the next log when freed), uninitialised.
class SampleBlock {
 public:
  SampleBlock() = default;
  explicit SampleBlock(std::size_t bytes);  // throws std::bad_alloc
  ~SampleBlock() { Reset(); }
  SampleBlock(SampleBlock&& other) noexcept : m_p(other.m_p), m_bytes(other.m_bytes) { other.m_p = nullptr; }
  SampleBlock& operator=(SampleBlock&& other) noexcept;
  void Reset() noexcept;
  template <class T>
  T* As() const {
    return static_cast<T*>(m_p);
  }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  void* m_p = nullptr;
  std::size_t m_bytes = 0;
};

// Processors this process may run on (its affinity, not the machine's count).
int UsableProcessors();

// The figures a series' statistics are made of, over the samples that are
// not missing: how many, the smallest and largest, the mean and the sum of
// squared differences from it. A run of samples is tallied in blocks of
// kTallyBlock samples counted from sample 0, and the blocks' tallies are
// added in order: the figures of a log come out the same whether they are
// taken while its records are read or afterwards from its series.
struct SeriesTally {
  std::int32_t count = 0;
  float minimum = 0.0f;
  float maximum = 0.0f;
  double mean = 0.0;
  double squares = 0.0;
  // Adds the tally of the samples that follow.
  void Add(const SeriesTally& next);
};
inline constexpr int kTallyBlock = 480;
// The tally of n samples (one block, or part of one).
SeriesTally TallyRun(const float* values, int n);
// The tally of samples first ... end - 1 of `values`, block by block.
SeriesTally TallySeries(std::span<const float> values, int first, int end);

enum class ReadResult {
  Ok,
  CannotOpen,    // the file could not be opened or read
  TooShort,      // shorter than its header and snapshot
  BadMagic,      // not a data log
  WrongVersion,  // a comparison log that is not version 3
  NoMemory,
};

// What the reader found in the header, for the messages of the caller.
struct ReadInfo {
  std::int32_t majorVersion = 0;
  std::int32_t version = 0;
  bool converted = false;       // version 1 or 2, converted to version 3
  bool unrecognised = false;    // neither 1, 2 nor 3 (read as version 3)
  orv::ReadStatus file;         // CannotOpen, NoMemory: what went wrong with the file
};

// The largest ".dl" the reader can hold: header, snapshot and as many
// records as a sample index can count, and a partial record.
inline constexpr std::uint64_t kMaxLogFileSize =
    kRecordsOffset + static_cast<std::uint64_t>(0x7FFFFFFE) * kRecordSize + (kRecordSize - 1);

// The checks the start of a log passes before its records are read:
// `head` holds the file's first bytes (header and snapshot, or all of a
// shorter file), `total` is the file's size.
ReadResult CheckLogStart(std::span<const std::uint8_t> head, std::uint64_t total, bool acceptOld, ReadInfo& info);

class DataLogData {
 public:
  DataLogData();
  ~DataLogData();
  DataLogData(const DataLogData&) = delete;
  DataLogData& operator=(const DataLogData&) = delete;

  // Opens a file and reads its records once. With `acceptOld` versions 1 and 2 are
  // converted and an unrecognised version is read as version 3; without it
  // only version 3 is taken. On failure the data is left empty.
  ReadResult ReadFile(const std::string& path, bool acceptOld, ReadInfo& info);
  // The same in two steps, so that the caller can do other work while the
  // records are read: StartRead opens the file and checks its start on the
  // calling thread (a failure is answered there, the data left empty) and
  // reads the records on a thread of its own; FinishRead waits for that
  // thread and answers what ReadFile would have (`info` as StartRead left
  // it, with the file's error when a read failed). Nothing may use the data
  // in between but FinishRead, Clear and the destructor (both wait for the
  // thread first).
  ReadResult StartRead(const std::string& path, bool acceptOld, ReadInfo& info);
  ReadResult FinishRead(ReadInfo& info);
  // Value series built while the records are read (the channels the
  // viewer shows first).
  void SetSeriesToPrepare(std::span<const ChannelId> ids);
  // The same from bytes already in memory (taken over).
  ReadResult Parse(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size, bool acceptOld, ReadInfo& info);
  void Clear();
  bool IsLoaded() const { return m_loaded; }

  // Writes header, snapshot and one record per sample of the log (the
  // padding is not written) to a temporary file beside `path` and renames it
  // over `path`. False (with the reason in `error`) leaves any old file as it was.
  bool Save(const std::string& path, std::string* error = nullptr) const;
  // The bytes Save writes, in storage Parse can take over; `size` is set
  // to their count.
  std::unique_ptr<std::uint8_t[]> Bytes(std::size_t& size) const;

  // ---- header and snapshot ----
  orv::cfg::ImageRef Header() {
    m_zeroed = false;
    return {m_header.data(), m_header.size()};
  }
  orv::cfg::ImageView Header() const { return {m_header.data(), m_header.size()}; }
  orv::cfg::ImageRef Snapshot() {
    m_zeroed = false;
    return {m_snapshot.data(), m_snapshot.size()};
  }
  orv::cfg::ImageView Snapshot() const { return {m_snapshot.data(), m_snapshot.size()}; }
  float ZeroTime() const { return Header().F32(header::kZeroTime); }
  void SetZeroTime(float seconds) { Header().SetF32(header::kZeroTime, seconds); }

  // ---- samples ----
  // The log's own samples.
  int Count() const { return m_count; }
  // Samples every series answers: Count, or more while padded.
  int Length() const { return m_length; }
  // Pads the series to `length` samples with the missing-sample value, or
  // takes the padding away again (never below Count).
  void SetLength(int length);
  // ECU time of the first record with a time other than 0, 1/100 s.
  std::int64_t StartTime() const { return m_startTime; }
  void SetStartTime(std::int64_t t) { m_startTime = t; }
  // Largest RPM and MAP over the log's own samples (built when first asked).
  float LargestRpm() const;
  float LargestMap() const;
  // The tally of a series the read built (SetSeriesToPrepare), over all of
  // the log's samples, taken while the records were read; null for another
  // series, or once the samples were cut or the series replaced.
  const SeriesTally* ReadTally(ChannelId id) const;
  // How many value series were built from the records since the log was
  // opened (computed series not counted): what opening and showing cost.
  int SeriesBuilt() const { return m_seriesBuilt; }

  // The series of channel id 1 (time in seconds) to 269, Length() samples;
  // empty for any other id.
  std::span<const float> Values(ChannelId id) const;
  // Builds the value series of several channels in one pass over the
  // records (what a view about to show them asks for first).
  void PrepareSeries(std::span<const ChannelId> ids) const;
  std::span<const std::int32_t> Statuses(ChannelId id) const;
  // One value; the missing-sample value outside the series or for an
  // unknown id.
  float Value(ChannelId id, int sample) const;
  // The time series for the time edits.
  std::span<float> MutableTimes() { return Times(); }
  // Replaces a channel's series (math-channel results): `values` holds
  // Count() samples; statuses read 0. Ids 2 to 269.
  void SetComputedSeries(ChannelId id, std::vector<float> values);
  bool IsComputed(ChannelId id) const;

  // Drops samples 0 ... first - 1 (start point) or everything after
  // sample `last` (end point); the padding goes with them.
  void DropFront(int first);
  void KeepUpTo(int last);

 private:
  // Hands the saved file's bytes to `write` in order; false as soon as it
  // does, or when the log's file lost records since it was opened.
  bool WriteTo(const std::function<bool(const void*, std::size_t)>& write, std::string* error) const;
  // Calls fn(first sample, bytes of its record, record count) for the
  // records of samples from ... to - 1, a batch at a time, until `stop`
  // answers true; answers how many records were visited (fewer when the
  // file shrank).
  // `buffer`, when given, holds kBatch records (else a buffer of the thread's own is used).
  template <class Fn, class Stop>
  std::int64_t VisitRecords(std::int64_t from, std::int64_t to, const Fn& fn, const Stop& stop,
                            std::uint8_t* buffer = nullptr) const;
  template <class Fn>
  std::int64_t VisitRecords(std::int64_t from, std::int64_t to, const Fn& fn) const;
  // Row `row` of the block (0: the time), from sample 0 on.
  float* BlockRow(int row) const { return m_block.As<float>() + m_blockStride * static_cast<std::size_t>(row) + m_blockSkip; }
  // Gives the series in the block storage of their own (before they grow).
  void LeaveBlock();
  std::span<float> Times() const;
  void BuildValues(ChannelId id) const;
  void BuildStatuses(ChannelId id) const;
  ReadResult Begin(const std::uint8_t* bytes, std::size_t available, std::size_t total, bool acceptOld,
                   ReadInfo& info);
  // Takes records from ... to - 1 into the block; with `tallies`, their
  // blocks' tallies too (kTallyBlock samples a block, one per prepared
  // series, block by block).
  std::int64_t TakeRecords(int from, int to, std::uint8_t* buffer, SeriesTally* tallies);
  void TakeAllRecords();
  // Opening up to the records (ReadFile's first part).
  ReadResult OpenFile(const std::string& path, bool acceptOld, ReadInfo& info);
  // After the records were read: a read that failed leaves the log empty.
  ReadResult EndRead(ReadInfo& info);
  // Waits for the thread of a read in progress.
  void JoinReader();
  float Largest(ChannelId id) const;
  template <class Series, class T>
  void Pad(Series& series, T fill) const;

  // Series a read builds at most besides the time (the view's channels).
  static constexpr std::size_t kMaxPrepared = 64;
  // Records read from the file at a time: about 256 KB, which stays in the
  // processor's cache while its records are taken.
  static constexpr std::int64_t kBatch = 120;

  bool m_loaded = false;
  std::thread m_reader;  // the records of StartRead being read
  std::unique_ptr<std::uint8_t[]> m_file;  // bytes handed over
  const std::uint8_t* m_bytes = nullptr;    // the same, when the log was handed over
  orv::InputFile m_in;                      // else the file the records are read from
  mutable std::atomic<int> m_readError{0};  // a read of it failed (the system's error)
  std::size_t m_fileSize = 0;
  std::size_t m_recordsAt = 0;
  std::int64_t m_first = 0;  // first record of sample 0
  int m_count = 0;
  int m_opened = 0;  // records at opening, before any cut
  int m_length = 0;
  std::int64_t m_startTime = 0;
  bool m_startFound = false;
  std::vector<ChannelId> m_prepare;
  mutable float m_largestRpm = 0.0f;
  mutable float m_largestMap = 0.0f;
  mutable bool m_largestRpmKnown = false;
  mutable bool m_largestMapKnown = false;
  mutable int m_seriesBuilt = 0;
  // Tallies of the prepared series (in the order of m_prepare) taken by the
  // read; empty when it could not take them.
  std::vector<SeriesTally> m_readTallies;
  std::array<std::uint8_t, kHeaderSize> m_header{};
  std::vector<std::uint8_t> m_snapshot;
  // The time and the series a read builds are rows of one block, each row
  // m_blockStride samples, sample 0 at m_blockSkip; cutting the start moves
  // m_blockSkip. Padding (SetLength) and computed series move them to
  // storage of their own.
  SampleBlock m_block;
  std::size_t m_blockStride = 0;
  std::size_t m_blockSkip = 0;
  bool m_timeInBlock = false;
  std::array<int, channel_id::kLast> m_blockRow{};  // row + 1, 0: not in the block
  // Header and snapshot are all zeros (as Clear leaves them) and nothing
  // may have written them since: the next Clear need not fill them again.
  bool m_zeroed = false;
  FloatSeries m_time;
  // Index k - 1 for channel id k; built on demand (index 0 unused: the time).
  mutable std::array<FloatSeries, channel_id::kLast> m_values;
  mutable std::array<std::vector<std::int32_t>, channel_id::kLast> m_statuses;
  mutable std::array<bool, channel_id::kLast> m_valuesBuilt{};
  mutable std::array<bool, channel_id::kLast> m_statusesBuilt{};
  std::array<bool, channel_id::kLast> m_computed{};
};

}  // namespace datalog
