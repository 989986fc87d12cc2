#include "logs/datalog_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

#include "platform/core/paths.h"

namespace datalog {

namespace {

float F32At(const std::uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

std::int32_t I32At(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// a - b without overflow (the times come from files).
std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

constexpr bool IsSeriesId(ChannelId id) { return id >= channel_id::kClock && id <= channel_id::kLast; }

}  // namespace

DataLogData::DataLogData() = default;
DataLogData::~DataLogData() = default;

void DataLogData::Clear() {
  m_loaded = false;
  m_file.reset();
  m_fileSize = 0;
  m_recordsAt = 0;
  m_first = 0;
  m_count = 0;
  m_length = 0;
  m_startTime = 0;
  m_startFound = false;
  m_largestRpm = 0.0f;
  m_largestMap = 0.0f;
  m_header.fill(0);
  m_snapshot.assign(kSnapshotSize, 0);
  std::vector<float>().swap(m_time);
  for (auto& v : m_values) std::vector<float>().swap(v);
  for (auto& v : m_statuses) std::vector<std::int32_t>().swap(v);
  m_valuesBuilt.fill(false);
  m_statusesBuilt.fill(false);
  m_computed.fill(false);
}

ReadResult DataLogData::ReadFile(const std::string& path, bool acceptOld, ReadInfo& info) {
  Clear();
  info = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::CannotOpen;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::CannotOpen;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  try {
    m_file = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return ReadResult::NoMemory;
  }
  // One pass in pieces: the records of each piece are taken (times and the
  // series asked for beforehand) while the piece is still in the cache.
  constexpr std::size_t kPiece = 4 << 20;
  std::size_t got = 0;
  bool begun = false;
  int done = 0;
  ReadResult result = ReadResult::Ok;
  while (true) {
    ssize_t n = 0;
    if (got < size) {
      n = ::read(fd, m_file.get() + got, std::min(kPiece, size - got));
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) got += static_cast<std::size_t>(n);
    }
    const bool end = n <= 0 || got == size;  // a file that shrank is taken as far as it was read
    if (!begun && (got >= kRecordsOffset || end)) {
      result = Begin(got, end ? got : size, acceptOld, info);
      if (result != ReadResult::Ok) break;
      begun = true;
    }
    if (begun) {
      const int whole = static_cast<int>(std::min<std::size_t>(
          (got - std::min(got, m_recordsAt)) / kRecordSize, static_cast<std::size_t>(m_count)));
      TakeRecords(done, whole);
      done = whole;
    }
    if (end) break;
  }
  ::close(fd);
  if (result != ReadResult::Ok) {
    Clear();
    return result;
  }
  if (done < m_count) {
    m_count = m_length = done;
    m_time.resize(static_cast<std::size_t>(done));
    for (std::size_t k = 0; k < m_values.size(); ++k)
      if (m_valuesBuilt[k]) m_values[k].resize(static_cast<std::size_t>(done));
  }
  m_fileSize = got;
  Finish();
  return ReadResult::Ok;
}

ReadResult DataLogData::Parse(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size, bool acceptOld,
                              ReadInfo& info) {
  Clear();
  info = {};
  m_file = std::move(bytes);
  const ReadResult result = Begin(size, size, acceptOld, info);
  if (result != ReadResult::Ok) {
    Clear();
    return result;
  }
  m_fileSize = size;
  TakeRecords(0, m_count);
  Finish();
  return ReadResult::Ok;
}

ReadResult DataLogData::Begin(std::size_t available, std::size_t total, bool acceptOld, ReadInfo& info) {
  const std::uint8_t* bytes = m_file.get();
  const orv::cfg::ImageView file(bytes, available);
  if (total < 4) return ReadResult::TooShort;
  if (file.U32(header::kMagicAt) != kMagic) return ReadResult::BadMagic;
  if (total < header::kHeaderSizeAt) return ReadResult::TooShort;
  info.majorVersion = file.I32(header::kMajorVersion);
  info.version = file.I32(header::kVersion);
  const bool old = info.majorVersion == 0 && (info.version == 1 || info.version == 2);
  const bool current = info.majorVersion == 0 && info.version == kCurrentVersion;
  if (!acceptOld && !current) return ReadResult::WrongVersion;
  info.converted = old;
  info.unrecognised = !old && !current;
  const std::size_t headerSize = old ? kOldHeaderSize : kHeaderSize;
  const std::int64_t records = RecordCount(total, headerSize);
  if (records < 0) return ReadResult::TooShort;

  try {
    m_snapshot.assign(bytes + headerSize, bytes + headerSize + kSnapshotSize);
    m_count = static_cast<int>(std::min<std::int64_t>(records, INT_MAX - 1));
    m_time.resize(static_cast<std::size_t>(m_count));
    for (ChannelId id : m_prepare) {
      const auto k = static_cast<std::size_t>(id - 1);
      m_values[k].assign(static_cast<std::size_t>(m_count), kMissing);
      m_valuesBuilt[k] = true;
    }
  } catch (const std::bad_alloc&) {
    return ReadResult::NoMemory;
  }
  if (old) {
    ConvertOldHeader(bytes, info.version, m_header.data());
  } else {
    std::memcpy(m_header.data(), bytes, kHeaderSize);
  }
  m_recordsAt = headerSize + kSnapshotSize;
  m_length = m_count;
  m_loaded = true;
  if (!std::isfinite(ZeroTime())) SetZeroTime(0.0f);  // nothing can be shown against it
  return ReadResult::Ok;
}

void DataLogData::TakeRecords(int from, int to) {
  const double zero = ZeroTime();
  std::vector<std::pair<float*, std::size_t>> targets;  // prepared series, offset in the record
  for (ChannelId id : m_prepare)
    targets.emplace_back(m_values[static_cast<std::size_t>(id - 1)].data(), record::ValueAt(id));
  const std::uint8_t* rec = Record(from);
  for (int i = from; i < to; ++i, rec += kRecordSize) {
    // The start time is the first time that is not 0; records before it
    // (time 0) are at 0 - zero time.
    const std::int64_t t = RecordTime(rec);
    if (t != 0 && !m_startFound) {
      m_startTime = t;
      m_startFound = true;
    }
    const double seconds = t == 0 ? 0.0 : static_cast<double>(WrapSub(t, m_startTime)) / 100.0;
    m_time[static_cast<std::size_t>(i)] = static_cast<float>(seconds - zero);
    for (const auto& [series, at] : targets) series[i] = F32At(rec + at);
  }
}

void DataLogData::Finish() {
  for (ChannelId id : {ChannelId{2}, ChannelId{channel_id::kMap}}) {
    float largest = 0.0f;
    for (float v : Values(id).first(static_cast<std::size_t>(m_count))) largest = std::max(largest, v);
    (id == 2 ? m_largestRpm : m_largestMap) = largest;
  }
}

void DataLogData::SetSeriesToPrepare(std::span<const ChannelId> ids) {
  m_prepare = {2, channel_id::kMap};
  for (ChannelId id : ids)
    if (id >= channel_id::kEcuFirst && id <= channel_id::kLast &&
        std::find(m_prepare.begin(), m_prepare.end(), id) == m_prepare.end())
      m_prepare.push_back(id);
}

const std::uint8_t* DataLogData::Record(int sample) const {
  return m_file.get() + m_recordsAt + static_cast<std::size_t>(m_first + sample) * kRecordSize;
}

template <class T>
void DataLogData::Pad(std::vector<T>& series, T fill) const {
  series.resize(static_cast<std::size_t>(m_length), fill);
}

void DataLogData::SetLength(int length) {
  m_length = std::max(length, m_count);
  Pad(m_time, kMissing);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (m_valuesBuilt[k]) Pad(m_values[k], kMissing);
    if (m_statusesBuilt[k]) Pad(m_statuses[k], static_cast<std::int32_t>(kMissing));
  }
}

void DataLogData::BuildValues(ChannelId id) const {
  const auto k = static_cast<std::size_t>(id - 1);
  std::vector<float>& v = m_values[k];
  v.resize(static_cast<std::size_t>(m_length), kMissing);
  const std::size_t at = record::ValueAt(id);
  const std::uint8_t* p = m_file.get() + m_recordsAt + static_cast<std::size_t>(m_first) * kRecordSize + at;
  for (int i = 0; i < m_count; ++i, p += kRecordSize) v[static_cast<std::size_t>(i)] = F32At(p);
  m_valuesBuilt[k] = true;
}

void DataLogData::BuildStatuses(ChannelId id) const {
  const auto k = static_cast<std::size_t>(id - 1);
  std::vector<std::int32_t>& v = m_statuses[k];
  v.assign(static_cast<std::size_t>(m_length), static_cast<std::int32_t>(kMissing));
  if (id == channel_id::kClock || IsStatusIgnored(id) || m_computed[k]) {
    std::fill(v.begin(), v.begin() + m_count, 0);
  } else {
    const std::uint8_t* p =
        m_file.get() + m_recordsAt + static_cast<std::size_t>(m_first) * kRecordSize + record::StatusAt(id);
    for (int i = 0; i < m_count; ++i, p += kRecordSize) v[static_cast<std::size_t>(i)] = I32At(p);
  }
  m_statusesBuilt[k] = true;
}

void DataLogData::PrepareSeries(std::span<const ChannelId> ids) const {
  if (!m_loaded) return;
  std::vector<std::pair<float*, std::size_t>> targets;  // series, offset in the record
  for (ChannelId id : ids) {
    if (id < channel_id::kEcuFirst || id > channel_id::kLast) continue;
    const auto k = static_cast<std::size_t>(id - 1);
    if (m_valuesBuilt[k]) continue;
    m_values[k].assign(static_cast<std::size_t>(m_length), kMissing);
    m_valuesBuilt[k] = true;
    targets.emplace_back(m_values[k].data(), record::ValueAt(id));
  }
  if (targets.empty()) return;
  const std::uint8_t* rec = m_file.get() + m_recordsAt + static_cast<std::size_t>(m_first) * kRecordSize;
  for (int i = 0; i < m_count; ++i, rec += kRecordSize)
    for (const auto& [series, at] : targets) series[i] = F32At(rec + at);
}

std::span<const float> DataLogData::Values(ChannelId id) const {
  if (!m_loaded || !IsSeriesId(id)) return {};
  if (id == channel_id::kClock) return m_time;
  const auto k = static_cast<std::size_t>(id - 1);
  if (!m_valuesBuilt[k]) BuildValues(id);
  return m_values[k];
}

std::span<const std::int32_t> DataLogData::Statuses(ChannelId id) const {
  if (!m_loaded || !IsSeriesId(id)) return {};
  const auto k = static_cast<std::size_t>(id - 1);
  if (!m_statusesBuilt[k]) BuildStatuses(id);
  return m_statuses[k];
}

float DataLogData::Value(ChannelId id, int sample) const {
  if (sample < 0 || sample >= m_length) return kMissing;
  const std::span<const float> v = Values(id);
  return v.empty() ? kMissing : v[static_cast<std::size_t>(sample)];
}

void DataLogData::SetComputedSeries(ChannelId id, std::vector<float> values) {
  if (!m_loaded || id < channel_id::kEcuFirst || id > channel_id::kLast) return;
  const auto k = static_cast<std::size_t>(id - 1);
  values.resize(static_cast<std::size_t>(m_count), kMissing);
  values.resize(static_cast<std::size_t>(m_length), kMissing);
  m_values[k] = std::move(values);
  m_valuesBuilt[k] = true;
  m_computed[k] = true;
  m_statusesBuilt[k] = false;
}

bool DataLogData::IsComputed(ChannelId id) const {
  return IsSeriesId(id) && m_computed[static_cast<std::size_t>(id - 1)];
}

void DataLogData::DropFront(int first) {
  if (first <= 0 || first >= m_count) return;
  const auto n = static_cast<std::ptrdiff_t>(first);
  auto drop = [n](auto& series) {
    if (static_cast<std::ptrdiff_t>(series.size()) >= n) series.erase(series.begin(), series.begin() + n);
  };
  drop(m_time);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (m_valuesBuilt[k]) drop(m_values[k]);
    if (m_statusesBuilt[k]) drop(m_statuses[k]);
  }
  m_first += first;
  m_count -= first;
  m_length -= first;
}

void DataLogData::KeepUpTo(int last) {
  if (last < 0 || last >= m_count - 1) return;
  m_count = last + 1;
  m_length = m_count;
  const auto n = static_cast<std::size_t>(m_count);
  m_time.resize(n);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (m_valuesBuilt[k]) m_values[k].resize(n);
    if (m_statusesBuilt[k]) m_statuses[k].resize(n);
  }
}

bool DataLogData::Save(const std::string& path, std::string* error) const {
  orv::AtomicFileWriter out;
  bool ok = out.Open(path) && WriteTo([&out](const void* data, std::size_t size) { return out.Write(data, size); });
  ok = ok && out.Commit();
  if (!ok && error) *error = out.Error();
  return ok;
}

std::string DataLogData::Bytes() const {
  std::string bytes;
  bytes.reserve(kRecordsOffset + static_cast<std::size_t>(m_count) * kRecordSize);
  WriteTo([&bytes](const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
    return true;
  });
  return bytes;
}

bool DataLogData::WriteTo(const std::function<bool(const void*, std::size_t)>& write) const {
  bool ok = write(m_header.data(), m_header.size()) && write(m_snapshot.data(), m_snapshot.size());
  const double zero = ZeroTime();
  std::vector<ChannelId> computed;
  for (ChannelId id = channel_id::kEcuFirst; id <= channel_id::kLast; ++id)
    if (IsComputed(id)) computed.push_back(id);
  std::array<std::uint8_t, kRecordSize> rec;
  for (int i = 0; ok && i < m_count; ++i) {
    std::memcpy(rec.data(), Record(i), kRecordSize);
    const double hundredths = (static_cast<double>(m_time[static_cast<std::size_t>(i)]) + zero) * 100.0;
    // A time that no 64-bit count can hold keeps the record's own.
    if (std::fabs(hundredths) < 9.0e18) SetRecordTime(rec.data(), WrapAdd(m_startTime, static_cast<std::int64_t>(hundredths)));
    for (ChannelId id : computed) {
      const float v = m_values[static_cast<std::size_t>(id - 1)][static_cast<std::size_t>(i)];
      std::memcpy(rec.data() + record::ValueAt(id), &v, 4);
      std::memset(rec.data() + record::StatusAt(id), 0, 4);
    }
    for (ChannelId id = 116; id <= 127; ++id) std::memset(rec.data() + record::StatusAt(id), 0, 4);
    ok = write(rec.data(), rec.size());
  }
  return ok;
}

}  // namespace datalog
