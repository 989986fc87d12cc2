#pragma once
// One data log in memory: the file's bytes as read (one pass, never copied
// into per-channel arrays), its header converted to version 3, its I/O
// snapshot, and the series the viewer works on.
//
// The records stay as read. The time series is computed when the log is
// read, because time edits change it; a channel's value or status series is
// built from the records when it is first asked for and kept. Cutting the
// start or the end only moves the first record and the count; padding the
// log to a longer display length (a longer comparison log) only makes the
// series answer the missing-sample value beyond the log's own samples.
// Math-channel results replace a channel's series and are kept apart from
// the records; saving writes them into the records it rebuilds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "configdoc/le_bytes.h"
#include "logs/datalog_format.h"

namespace datalog {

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
};

class DataLogData {
 public:
  DataLogData();
  ~DataLogData();
  DataLogData(const DataLogData&) = delete;
  DataLogData& operator=(const DataLogData&) = delete;

  // Reads a file in one pass. With `acceptOld` versions 1 and 2 are
  // converted and an unrecognised version is read as version 3; without it
  // only version 3 is taken. On failure the data is left empty.
  ReadResult ReadFile(const std::string& path, bool acceptOld, ReadInfo& info);
  // Value series built while the records are read (the channels the
  // viewer shows first); RPM and MAP always are.
  void SetSeriesToPrepare(std::span<const ChannelId> ids);
  // The same from bytes already in memory (taken over).
  ReadResult Parse(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size, bool acceptOld, ReadInfo& info);
  void Clear();
  bool IsLoaded() const { return m_loaded; }

  // Writes header, snapshot and one record per sample of the log (the
  // padding is not written) to a temporary file beside `path` and renames it
  // over `path`. False (with the reason in `error`) leaves any old file as it was.
  bool Save(const std::string& path, std::string* error = nullptr) const;
  // The bytes Save writes.
  std::string Bytes() const;

  // ---- header and snapshot ----
  orv::cfg::ImageRef Header() { return {m_header.data(), m_header.size()}; }
  orv::cfg::ImageView Header() const { return {m_header.data(), m_header.size()}; }
  orv::cfg::ImageRef Snapshot() { return {m_snapshot.data(), m_snapshot.size()}; }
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
  float LargestRpm() const { return m_largestRpm; }
  float LargestMap() const { return m_largestMap; }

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
  std::span<float> MutableTimes() { return m_time; }
  // Replaces a channel's series (math-channel results): `values` holds
  // Count() samples; statuses read 0. Ids 2 to 269.
  void SetComputedSeries(ChannelId id, std::vector<float> values);
  bool IsComputed(ChannelId id) const;

  // Drops samples 0 ... first - 1 (start point) or everything after
  // sample `last` (end point); the padding goes with them.
  void DropFront(int first);
  void KeepUpTo(int last);

 private:
  // Hands the saved file's bytes to `write` in order; false as soon as it does.
  bool WriteTo(const std::function<bool(const void*, std::size_t)>& write) const;
  const std::uint8_t* Record(int sample) const;
  void BuildValues(ChannelId id) const;
  void BuildStatuses(ChannelId id) const;
  ReadResult Begin(std::size_t available, std::size_t total, bool acceptOld, ReadInfo& info);
  void TakeRecords(int from, int to);
  void Finish();
  template <class T>
  void Pad(std::vector<T>& series, T fill) const;

  bool m_loaded = false;
  std::unique_ptr<std::uint8_t[]> m_file;
  std::size_t m_fileSize = 0;
  std::size_t m_recordsAt = 0;
  std::int64_t m_first = 0;  // first record of sample 0
  int m_count = 0;
  int m_length = 0;
  std::int64_t m_startTime = 0;
  bool m_startFound = false;
  std::vector<ChannelId> m_prepare = {2, channel_id::kMap};
  float m_largestRpm = 0.0f;
  float m_largestMap = 0.0f;
  std::array<std::uint8_t, kHeaderSize> m_header{};
  std::vector<std::uint8_t> m_snapshot;
  std::vector<float> m_time;
  // Index k - 1 for channel id k; built on demand (index 0 unused: the time).
  mutable std::array<std::vector<float>, channel_id::kLast> m_values;
  mutable std::array<std::vector<std::int32_t>, channel_id::kLast> m_statuses;
  mutable std::array<bool, channel_id::kLast> m_valuesBuilt{};
  mutable std::array<bool, channel_id::kLast> m_statusesBuilt{};
  std::array<bool, channel_id::kLast> m_computed{};
};

}  // namespace datalog
