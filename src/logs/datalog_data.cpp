#include "logs/datalog_data.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/core/paths.h"
#include "platform/core/sampleblocks.h"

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

// How many pieces ForSamplePieces cuts `count` samples into.
int SamplePieces(int count) {
  constexpr int kLeastPiece = 4096;  // records worth a thread of their own (9 MB)
  // A short log is one piece: the processors need not be counted (a system call).
  if (count < 2 * kLeastPiece) return 1;
  return std::clamp(count / kLeastPiece, 1, std::min(UsableProcessors(), 16));
}

// Runs fn(from, to) over samples 0 ... count - 1 cut into one piece per
// usable processor (the calling thread takes the first piece); a short log
// is done on the calling thread alone. The pieces never overlap, so each
// thread writes only its own part of the series.
template <class Fn>
void ForSamplePieces(int count, const Fn& fn) {
  const int pieces = SamplePieces(count);
  auto bound = [&](int p) { return static_cast<int>(static_cast<std::int64_t>(count) * p / pieces); };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(pieces));
  for (int p = 1; p < pieces; ++p) {
    try {
      threads.emplace_back([&fn, from = bound(p), to = bound(p + 1)] { fn(from, to); });
    } catch (const std::system_error&) {
      fn(bound(p), bound(p + 1));  // no thread to be had: done here
    }
  }
  fn(0, bound(1));
  for (std::thread& t : threads) t.join();
}

// The read buffers of a whole-log read, kept from one read to the next:
// reading into memory touched before costs no page faults. Ordinary pages,
// only as many as the read's pieces use (a block of huge pages is cleared
// whole by the system when first touched, several MB for a few hundred KB).
struct ReadBuffers {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

std::mutex& KeptBuffersLock() {
  static std::mutex lock;
  return lock;
}

ReadBuffers& KeptBuffers() {
  static ReadBuffers* kept = new ReadBuffers;  // never destroyed: a read may end during exit
  return *kept;
}

// Buffers of at least `size` bytes (none when there is no memory for them).
ReadBuffers TakeReadBuffers(std::size_t size) {
  {
    std::lock_guard<std::mutex> hold(KeptBuffersLock());
    if (ReadBuffers& kept = KeptBuffers(); kept.bytes && kept.size >= size) return std::move(kept);
  }
  ReadBuffers fresh;
  fresh.bytes.reset(new (std::nothrow) std::uint8_t[size]);
  fresh.size = fresh.bytes ? size : 0;
  return fresh;
}

void KeepReadBuffers(ReadBuffers buffers) {
  std::lock_guard<std::mutex> hold(KeptBuffersLock());
  if (ReadBuffers& kept = KeptBuffers(); buffers.size > kept.size) kept = std::move(buffers);
}

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void SeriesTally::Add(const SeriesTally& next) {
  if (next.count == 0) return;
  if (count == 0) {
    *this = next;
    return;
  }
  // The two runs' means and squared differences joined (the pairwise form,
  // which stays accurate however long the runs are).
  const double a = count, b = next.count, n = a + b;
  const double delta = next.mean - mean;
  mean += delta * (b / n);
  squares += next.squares + delta * delta * (a * b / n);
  minimum = std::min(minimum, next.minimum);
  maximum = std::max(maximum, next.maximum);
  count += next.count;
}

SeriesTally TallyRun(const float* values, int n) {
  // One pass, four lanes at a time (the samples of a block are in the
  // processor's cache while they are read): differences from the first
  // sample that is not missing, whose sums and squares a double holds
  // without losing what a float sample carries.
  SeriesTally t;
  int i = 0;
  while (i < n && values[i] == kMissing) ++i;
  if (i == n) return t;
  const float shift = values[i];
  constexpr int kLanes = 4;
  double sum[kLanes] = {}, squares[kLanes] = {};
  std::int32_t count[kLanes] = {};
  float minimum[kLanes] = {shift, shift, shift, shift}, maximum[kLanes] = {shift, shift, shift, shift};
  auto take = [&](int lane, float x) {
    const bool valid = x != kMissing;
    const double d = valid ? static_cast<double>(x) - shift : 0.0;
    sum[lane] += d;
    squares[lane] += d * d;
    count[lane] += valid ? 1 : 0;
    minimum[lane] = valid && x < minimum[lane] ? x : minimum[lane];
    maximum[lane] = valid && x > maximum[lane] ? x : maximum[lane];
  };
#if defined(__SSE2__)
  // The same four lanes, a sample each, side by side.
  {
    const __m128 missing = _mm_set1_ps(kMissing);
    const __m128d from = _mm_set1_pd(static_cast<double>(shift));
    __m128 low = _mm_set1_ps(shift), high = low;
    __m128d sum01 = _mm_setzero_pd(), sum23 = sum01, squares01 = sum01, squares23 = sum01;
    __m128i counts = _mm_setzero_si128();
    for (; i + kLanes <= n; i += kLanes) {
      const __m128 x = _mm_loadu_ps(values + i);
      const __m128 valid = _mm_cmpneq_ps(x, missing);
      const __m128 below = _mm_and_ps(valid, _mm_cmplt_ps(x, low));
      const __m128 above = _mm_and_ps(valid, _mm_cmpgt_ps(x, high));
      low = _mm_or_ps(_mm_and_ps(below, x), _mm_andnot_ps(below, low));
      high = _mm_or_ps(_mm_and_ps(above, x), _mm_andnot_ps(above, high));
      const __m128d d01 = _mm_and_pd(_mm_sub_pd(_mm_cvtps_pd(x), from), _mm_castps_pd(_mm_unpacklo_ps(valid, valid)));
      const __m128d d23 = _mm_and_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), from),
                                     _mm_castps_pd(_mm_unpackhi_ps(valid, valid)));
      sum01 = _mm_add_pd(sum01, d01);
      sum23 = _mm_add_pd(sum23, d23);
      squares01 = _mm_add_pd(squares01, _mm_mul_pd(d01, d01));
      squares23 = _mm_add_pd(squares23, _mm_mul_pd(d23, d23));
      counts = _mm_sub_epi32(counts, _mm_castps_si128(valid));  // a valid lane is all ones: -1
    }
    _mm_storeu_ps(minimum, low);
    _mm_storeu_ps(maximum, high);
    _mm_storeu_pd(sum, sum01);
    _mm_storeu_pd(sum + 2, sum23);
    _mm_storeu_pd(squares, squares01);
    _mm_storeu_pd(squares + 2, squares23);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(count), counts);
  }
#else
  for (; i + kLanes <= n; i += kLanes)
    for (int lane = 0; lane < kLanes; ++lane) take(lane, values[i + lane]);
#endif
  for (; i < n; ++i) take(0, values[i]);
  const double s = (sum[0] + sum[1]) + (sum[2] + sum[3]);
  const double q = (squares[0] + squares[1]) + (squares[2] + squares[3]);
  t.count = (count[0] + count[1]) + (count[2] + count[3]);
  t.minimum = std::min(std::min(minimum[0], minimum[1]), std::min(minimum[2], minimum[3]));
  t.maximum = std::max(std::max(maximum[0], maximum[1]), std::max(maximum[2], maximum[3]));
  t.mean = shift + s / t.count;
  t.squares = std::max(0.0, q - s * s / t.count);
  return t;
}

SeriesTally TallySeries(std::span<const float> values, int first, int end) {
  SeriesTally total;
  first = std::max(first, 0);
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(values.size()));
  for (int at = first; at < end;) {
    const int stop = static_cast<int>(std::min<std::int64_t>(end, (static_cast<std::int64_t>(at) / kTallyBlock + 1) * kTallyBlock));
    total.Add(TallyRun(values.data() + at, stop - at));
    at = stop;
  }
  return total;
}

SampleBlock::SampleBlock(std::size_t bytes) : m_p(orv::AllocateSampleBlock(bytes)), m_bytes(bytes) {}

SampleBlock& SampleBlock::operator=(SampleBlock&& other) noexcept {
  if (this != &other) {
    Reset();
    m_p = other.m_p;
    m_bytes = other.m_bytes;
    other.m_p = nullptr;
  }
  return *this;
}

void SampleBlock::Reset() noexcept {
  orv::FreeSampleBlock(m_p, m_bytes);
  m_p = nullptr;
  m_bytes = 0;
}

DataLogData::DataLogData() = default;
DataLogData::~DataLogData() { JoinReader(); }

void DataLogData::JoinReader() {
  if (m_reader.joinable()) m_reader.join();
}

template <class Fn, class Stop>
std::int64_t DataLogData::VisitRecords(std::int64_t from, std::int64_t to, const Fn& fn, const Stop& stop,
                                       std::uint8_t* buffer) const {
  if (from >= to) return 0;
  if (m_bytes) {
    fn(from, m_bytes + m_recordsAt + static_cast<std::size_t>(m_first + from) * kRecordSize,
       static_cast<int>(to - from));
    return to - from;
  }
  // From the file, through a buffer that stays in the processor's cache
  // while its records are taken.
  thread_local std::unique_ptr<std::uint8_t[]> own;
  if (!buffer) {
    if (!own) own.reset(new (std::nothrow) std::uint8_t[kBatch * kRecordSize]);
    buffer = own.get();
  }
  if (!buffer) return 0;  // no memory for the buffer: read as a file that lost its records
  std::int64_t done = 0;
  while (from + done < to) {
    const std::int64_t n = std::min(kBatch, to - from - done);
    const auto want = static_cast<std::size_t>(n) * kRecordSize;
    const auto at = static_cast<off_t>(m_recordsAt + static_cast<std::size_t>(m_first + from + done) * kRecordSize);
    std::size_t got = 0;
    if (const orv::ReadStatus s = m_in.ReadAt(static_cast<std::uint64_t>(at), buffer, want, got); !s) {
      int none = 0;
      m_readError.compare_exchange_strong(none, s.error ? s.error : EIO);
    }
    const auto whole = static_cast<std::int64_t>(got / kRecordSize);
    if (whole > 0) fn(from + done, buffer, static_cast<int>(whole));
    done += whole;
    if (whole < n) break;  // the file shrank since it was opened
    if (stop()) break;
  }
  return done;
}

template <class Fn>
std::int64_t DataLogData::VisitRecords(std::int64_t from, std::int64_t to, const Fn& fn) const {
  return VisitRecords(from, to, fn, [] { return false; });
}

void DataLogData::Clear() {
  JoinReader();
  m_loaded = false;
  m_file.reset();
  m_in.Close();
  m_readError = 0;
  m_bytes = nullptr;
  m_fileSize = 0;
  m_recordsAt = 0;
  m_first = 0;
  m_count = 0;
  m_opened = 0;
  m_length = 0;
  m_startTime = 0;
  m_startFound = false;
  m_largestRpm = 0.0f;
  m_largestMap = 0.0f;
  m_largestRpmKnown = false;
  m_largestMapKnown = false;
  m_seriesBuilt = 0;
  m_readTallies.clear();
  m_block.Reset();
  m_blockStride = 0;
  m_blockSkip = 0;
  m_timeInBlock = false;
  m_blockRow.fill(0);
  if (!m_zeroed) {
    m_header.fill(0);
    m_snapshot.assign(kSnapshotSize, 0);
    m_zeroed = true;
  }
  // The storage of the series goes (only those that have any).
  if (m_time.capacity()) FloatSeries().swap(m_time);
  for (auto& v : m_values)
    if (v.capacity()) FloatSeries().swap(v);
  for (auto& v : m_statuses)
    if (v.capacity()) std::vector<std::int32_t>().swap(v);
  m_valuesBuilt.fill(false);
  m_statusesBuilt.fill(false);
  m_computed.fill(false);
}

ReadResult DataLogData::ReadFile(const std::string& path, bool acceptOld, ReadInfo& info) {
  if (const ReadResult opened = OpenFile(path, acceptOld, info); opened != ReadResult::Ok) return opened;
  TakeAllRecords();
  return EndRead(info);
}

ReadResult DataLogData::StartRead(const std::string& path, bool acceptOld, ReadInfo& info) {
  if (const ReadResult opened = OpenFile(path, acceptOld, info); opened != ReadResult::Ok) return opened;
  try {
    m_reader = std::thread([this] { TakeAllRecords(); });
  } catch (const std::system_error&) {
    TakeAllRecords();  // no thread to be had: read here
  }
  return ReadResult::Ok;
}

ReadResult DataLogData::FinishRead(ReadInfo& info) {
  JoinReader();
  if (!m_loaded) return ReadResult::CannotOpen;  // cleared meanwhile, or StartRead failed
  return EndRead(info);
}

ReadResult DataLogData::OpenFile(const std::string& path, bool acceptOld, ReadInfo& info) {
  Clear();
  info = {};
  orv::InputFile in;
  if (info.file = in.Open(path, kMaxLogFileSize); !info.file)
    return info.file.fault == orv::ReadFault::NoMemory ? ReadResult::NoMemory : ReadResult::CannotOpen;
  const auto size = static_cast<std::size_t>(in.Size());
  // Header and snapshot first; the records are read through a small buffer
  // (as fast as the system hands the file over: no copy of the whole file
  // is made, and mapping it costs more than reading it).
  std::vector<std::uint8_t> head(std::min(size, kRecordsOffset));
  std::size_t got = 0;
  if (info.file = in.ReadAt(0, head.data(), head.size(), got); !info.file) return ReadResult::CannotOpen;
  const ReadResult result = Begin(head.data(), got, got < head.size() ? got : size, acceptOld, info);
  if (result != ReadResult::Ok) {
    Clear();
    return result;
  }
  // Kept open: a channel not read yet is read from it when first asked for.
  // A file renamed or replaced meanwhile stays readable this way.
  m_in = std::move(in);
  m_fileSize = size;
  return ReadResult::Ok;
}

ReadResult DataLogData::EndRead(ReadInfo& info) {
  if (const int error = m_readError.load(); error != 0) {
    // A failing disk: never a log cut short where the disk failed.
    Clear();
    info.file = orv::ReadStatus::Failed(orv::ReadFault::ReadError, error);
    return ReadResult::CannotOpen;
  }
  return ReadResult::Ok;
}

ReadResult DataLogData::Parse(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size, bool acceptOld,
                              ReadInfo& info) {
  Clear();
  info = {};
  m_file = std::move(bytes);
  m_bytes = m_file.get();
  const ReadResult result = Begin(m_bytes, size, size, acceptOld, info);
  if (result != ReadResult::Ok) {
    Clear();
    return result;
  }
  m_fileSize = size;
  TakeAllRecords();
  return ReadResult::Ok;
}

ReadResult CheckLogStart(std::span<const std::uint8_t> head, std::uint64_t total, bool acceptOld, ReadInfo& info) {
  const orv::cfg::ImageView file(head.data(), head.size());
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
  if (RecordCount(total, headerSize) < 0 || head.size() < headerSize + kSnapshotSize) return ReadResult::TooShort;
  return ReadResult::Ok;
}

ReadResult DataLogData::Begin(const std::uint8_t* bytes, std::size_t available, std::size_t total, bool acceptOld,
                              ReadInfo& info) {
  if (const ReadResult r = CheckLogStart({bytes, available}, total, acceptOld, info); r != ReadResult::Ok) return r;
  const std::size_t headerSize = info.converted ? kOldHeaderSize : kHeaderSize;
  const bool old = info.converted;
  const std::int64_t records = RecordCount(total, headerSize);

  m_zeroed = false;
  try {
    m_snapshot.assign(bytes + headerSize, bytes + headerSize + kSnapshotSize);
    m_count = static_cast<int>(std::min<std::int64_t>(records, INT_MAX - 1));
    m_opened = m_count;
    // The time and the prepared series: rows of one block, every sample of
    // which is written next (by the threads that read its records).
    const auto count = static_cast<std::size_t>(m_count);
    if (count > 0) m_block = SampleBlock((1 + m_prepare.size()) * count * sizeof(float));
    m_blockStride = count;
    m_timeInBlock = count > 0;
    int row = 0;
    for (ChannelId id : m_prepare) {
      const auto k = static_cast<std::size_t>(id - 1);
      if (count > 0) m_blockRow[k] = ++row + 1;
      m_valuesBuilt[k] = true;
      ++m_seriesBuilt;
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

void DataLogData::TakeAllRecords() {
  // A read buffer for each piece, kept for the next log; without one each
  // thread uses a buffer of its own.
  const auto bufferBytes = static_cast<std::size_t>(kBatch) * kRecordSize;
  const int pieces = SamplePieces(m_count);
  ReadBuffers buffers;
  if (m_in.IsOpen()) buffers = TakeReadBuffers(static_cast<std::size_t>(pieces) * bufferBytes);
  // The prepared series' tallies, a block at a time, taken while each
  // block's samples are still in the processor's cache.
  const std::size_t prepared = m_prepare.size();
  const auto tallyBlocks = static_cast<std::size_t>((m_count + kTallyBlock - 1) / kTallyBlock);
  std::vector<SeriesTally> blockTallies;
  try {
    blockTallies.resize(tallyBlocks * prepared);
  } catch (const std::bad_alloc&) {
    // the statistics are then made from the series when first shown
  }
  SeriesTally* const tallies = blockTallies.empty() ? nullptr : blockTallies.data();
  // The start time is the first time that is not 0; records before it
  // (time 0) are at 0 - zero time.
  VisitRecords(0, m_count, [this](std::int64_t, const std::uint8_t* rec, int n) {
    for (int j = 0; j < n && !m_startFound; ++j, rec += kRecordSize) {
      if (const std::int64_t t = RecordTime(rec); t != 0) {
        m_startTime = t;
        m_startFound = true;
      }
    }
  }, [this] { return m_startFound; }, buffers.bytes.get());
  std::atomic<int> readTo{m_count};
  std::atomic<int> nextBuffer{0};
  // Each thread takes the next few records (about 1 MB) until none are
  // left: a thread the system gives less time to then takes fewer, rather
  // than holding up the others with a fixed share.
  constexpr int kChunk = 4 * static_cast<int>(kBatch);
  static_assert(kChunk % kTallyBlock == 0, "a chunk holds whole tally blocks");
  const int chunks = (m_count + kChunk - 1) / kChunk;
  std::atomic<int> nextChunk{0};
  ForSamplePieces(m_count, [&](int, int) {
    std::uint8_t* buffer = buffers.bytes ? buffers.bytes.get() + bufferBytes * static_cast<std::size_t>(nextBuffer++)
                                         : nullptr;
    for (int c = nextChunk++; c < chunks; c = nextChunk++) {
      const int from = c * kChunk, to = std::min(m_count, from + kChunk);
      const int end = from + static_cast<int>(TakeRecords(from, to, buffer, tallies));
      if (end == to) continue;
      for (int seen = readTo.load(); end < seen && !readTo.compare_exchange_weak(seen, end);) {
      }
    }
  });
  if (buffers.bytes) KeepReadBuffers(std::move(buffers));
  if (const int done = readTo.load(); done < m_count) {
    // The file shrank while it was read: the log is what could be read
    // (and its tallies are made from the series when asked for).
    m_count = m_length = m_opened = done;  // the block's rows keep their place
    return;
  }
  if (!tallies) return;
  m_readTallies.assign(prepared, SeriesTally{});
  for (std::size_t b = 0; b < tallyBlocks; ++b)
    for (std::size_t j = 0; j < prepared; ++j) m_readTallies[j].Add(blockTallies[b * prepared + j]);
}

std::int64_t DataLogData::TakeRecords(int from, int to, std::uint8_t* buffer, SeriesTally* tallies) {
  const double zero = ZeroTime();
  std::array<std::pair<float*, std::size_t>, DataLogData::kMaxPrepared> targets{};  // series, offset in the record
  std::size_t n = 0;
  for (ChannelId id : m_prepare) {
    const auto k = static_cast<std::size_t>(id - 1);
    targets[n++] = {m_blockRow[k] ? BlockRow(m_blockRow[k] - 1) : m_values[k].data(), record::ValueAt(id)};
  }
  float* const times = Times().data();
  const std::int64_t read = VisitRecords(from, to, [&](std::int64_t first, const std::uint8_t* rec, int count) {
    for (auto i = static_cast<std::size_t>(first), end = i + static_cast<std::size_t>(count); i < end;
         ++i, rec += kRecordSize) {
      const std::int64_t t = RecordTime(rec);
      const double seconds = t == 0 ? 0.0 : static_cast<double>(WrapSub(t, m_startTime)) / 100.0;
      times[i] = static_cast<float>(seconds - zero);
      for (std::size_t j = 0; j < n; ++j) targets[j].first[i] = F32At(rec + targets[j].second);
    }
  }, [] { return false; }, buffer);
  if (tallies && read == to - from) {
    for (int at = from; at < to; at += kTallyBlock) {
      const auto b = static_cast<std::size_t>(at / kTallyBlock);
      const int size = std::min(kTallyBlock, to - at);
      for (std::size_t j = 0; j < n; ++j) tallies[b * n + j] = TallyRun(targets[j].first + at, size);
    }
  }
  return read;
}

const SeriesTally* DataLogData::ReadTally(ChannelId id) const {
  // Over the samples as read: not once the start or end was cut.
  if (m_readTallies.empty() || m_first != 0 || m_count != m_opened || IsComputed(id)) return nullptr;
  const auto at = std::find(m_prepare.begin(), m_prepare.end(), id);
  return at == m_prepare.end() ? nullptr : &m_readTallies[static_cast<std::size_t>(at - m_prepare.begin())];
}

std::span<float> DataLogData::Times() const {
  if (m_timeInBlock) return {BlockRow(0), static_cast<std::size_t>(m_length)};
  return {const_cast<float*>(m_time.data()), m_time.size()};
}

void DataLogData::LeaveBlock() {
  if (!m_block) return;
  const auto n = static_cast<std::size_t>(m_count);
  if (m_timeInBlock) m_time.assign(BlockRow(0), BlockRow(0) + n);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (!m_blockRow[k]) continue;
    const float* row = BlockRow(m_blockRow[k] - 1);
    m_values[k].assign(row, row + n);
    m_blockRow[k] = 0;
  }
  m_timeInBlock = false;
  m_block.Reset();
  m_blockStride = 0;
  m_blockSkip = 0;
}

float DataLogData::Largest(ChannelId id) const {
  // Over the records as the file holds them, whatever was cut since.
  float largest = 0.0f;
  const std::size_t at = record::ValueAt(id);
  VisitRecords(-m_first, m_opened - m_first, [&](std::int64_t, const std::uint8_t* rec, int n) {
    for (int j = 0; j < n; ++j, rec += kRecordSize) largest = std::max(largest, F32At(rec + at));
  });
  return largest;
}

float DataLogData::LargestRpm() const {
  if (!m_largestRpmKnown && m_loaded) {
    m_largestRpm = Largest(2);
    m_largestRpmKnown = true;
  }
  return m_largestRpm;
}

float DataLogData::LargestMap() const {
  if (!m_largestMapKnown && m_loaded) {
    m_largestMap = Largest(channel_id::kMap);
    m_largestMapKnown = true;
  }
  return m_largestMap;
}

void DataLogData::SetSeriesToPrepare(std::span<const ChannelId> ids) {
  m_prepare.clear();
  m_readTallies.clear();  // they follow the order of the series they were taken of
  for (ChannelId id : ids)
    if (id >= channel_id::kEcuFirst && id <= channel_id::kLast && m_prepare.size() < kMaxPrepared &&
        std::find(m_prepare.begin(), m_prepare.end(), id) == m_prepare.end())
      m_prepare.push_back(id);
}

template <class Series, class T>
void DataLogData::Pad(Series& series, T fill) const {
  series.resize(static_cast<std::size_t>(m_length), fill);
}

void DataLogData::SetLength(int length) {
  length = std::max(length, m_count);
  if (length > m_count) LeaveBlock();  // padded series grow beyond their rows
  m_length = length;
  if (!m_timeInBlock) Pad(m_time, kMissing);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (m_valuesBuilt[k] && !m_blockRow[k]) Pad(m_values[k], kMissing);
    if (m_statusesBuilt[k]) Pad(m_statuses[k], static_cast<std::int32_t>(kMissing));
  }
}

void DataLogData::BuildValues(ChannelId id) const {
  const auto k = static_cast<std::size_t>(id - 1);
  FloatSeries& v = m_values[k];
  v.resize(static_cast<std::size_t>(m_length));
  std::fill(v.begin() + m_count, v.end(), kMissing);  // the padding
  const std::size_t at = record::ValueAt(id);
  float* out = v.data();
  ForSamplePieces(m_count, [this, at, out](int from, int to) {
    const std::int64_t read = VisitRecords(from, to, [at, out](std::int64_t first, const std::uint8_t* rec, int n) {
      for (int j = 0; j < n; ++j, rec += kRecordSize) out[first + j] = F32At(rec + at);
    });
    std::fill(out + from + read, out + to, kMissing);  // records the file lost since
  });
  m_valuesBuilt[k] = true;
  ++m_seriesBuilt;
}

void DataLogData::BuildStatuses(ChannelId id) const {
  const auto k = static_cast<std::size_t>(id - 1);
  std::vector<std::int32_t>& v = m_statuses[k];
  v.assign(static_cast<std::size_t>(m_length), static_cast<std::int32_t>(kMissing));
  if (id == channel_id::kClock || IsStatusIgnored(id) || m_computed[k]) {
    std::fill(v.begin(), v.begin() + m_count, 0);
  } else {
    const std::size_t at = record::StatusAt(id);
    std::int32_t* out = v.data();
    ForSamplePieces(m_count, [this, at, out](int from, int to) {
      VisitRecords(from, to, [at, out](std::int64_t first, const std::uint8_t* rec, int n) {
        for (int j = 0; j < n; ++j, rec += kRecordSize) out[first + j] = I32At(rec + at);
      });
    });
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
    m_values[k].resize(static_cast<std::size_t>(m_length));
    std::fill(m_values[k].begin() + m_count, m_values[k].end(), kMissing);  // the padding
    m_valuesBuilt[k] = true;
    ++m_seriesBuilt;
    targets.emplace_back(m_values[k].data(), record::ValueAt(id));
  }
  if (targets.empty()) return;
  ForSamplePieces(m_count, [this, &targets](int from, int to) {
    const std::int64_t read = VisitRecords(from, to, [&targets](std::int64_t first, const std::uint8_t* rec, int n) {
      for (int j = 0; j < n; ++j, rec += kRecordSize)
        for (const auto& [series, at] : targets) series[first + j] = F32At(rec + at);
    });
    for (const auto& target : targets) std::fill(target.first + from + read, target.first + to, kMissing);
  });
}

std::span<const float> DataLogData::Values(ChannelId id) const {
  if (!m_loaded || !IsSeriesId(id)) return {};
  if (id == channel_id::kClock) return Times();
  const auto k = static_cast<std::size_t>(id - 1);
  if (!m_valuesBuilt[k]) BuildValues(id);
  if (m_blockRow[k]) return {BlockRow(m_blockRow[k] - 1), static_cast<std::size_t>(m_length)};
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
  m_blockRow[k] = 0;  // its row in the block is left unused
  m_values[k].assign(values.begin(), values.end());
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
  if (!m_timeInBlock) drop(m_time);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (m_valuesBuilt[k] && !m_blockRow[k]) drop(m_values[k]);
    if (m_statusesBuilt[k]) drop(m_statuses[k]);
  }
  if (m_block) m_blockSkip += static_cast<std::size_t>(first);
  m_first += first;
  m_count -= first;
  m_length -= first;
}

void DataLogData::KeepUpTo(int last) {
  if (last < 0 || last >= m_count - 1) return;
  m_count = last + 1;
  m_length = m_count;
  const auto n = static_cast<std::size_t>(m_count);
  if (!m_timeInBlock) m_time.resize(n);
  for (std::size_t k = 0; k < m_values.size(); ++k) {
    if (m_valuesBuilt[k] && !m_blockRow[k]) m_values[k].resize(n);
    if (m_statusesBuilt[k]) m_statuses[k].resize(n);
  }
}

bool DataLogData::Save(const std::string& path, std::string* error) const {
  orv::AtomicFileWriter out;
  std::string lost;
  bool ok = out.Open(path) && WriteTo([&out](const void* data, std::size_t size) { return out.Write(data, size); },
                                      &lost);
  ok = ok && out.Commit();
  if (!ok && error) *error = lost.empty() ? out.Error() : lost;
  return ok;
}

std::unique_ptr<std::uint8_t[]> DataLogData::Bytes(std::size_t& size) const {
  const std::size_t whole = kHeaderSize + kSnapshotSize + static_cast<std::size_t>(m_count) * kRecordSize;
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(whole);
  size = 0;
  WriteTo([&](const void* data, std::size_t n) {
    std::memcpy(bytes.get() + size, data, n);
    size += n;
    return true;
  }, nullptr);
  return bytes;
}

bool DataLogData::WriteTo(const std::function<bool(const void*, std::size_t)>& write, std::string* error) const {
  bool ok = write(m_header.data(), m_header.size()) && write(m_snapshot.data(), m_snapshot.size());
  const double zero = ZeroTime();
  std::vector<ChannelId> computed;
  for (ChannelId id = channel_id::kEcuFirst; id <= channel_id::kLast; ++id)
    if (IsComputed(id)) computed.push_back(id);
  std::array<std::uint8_t, kRecordSize> rec;
  const std::span<const float> times = Times();
  const std::int64_t written = VisitRecords(0, m_count, [&](std::int64_t first, const std::uint8_t* from, int n) {
    for (int j = 0; ok && j < n; ++j, from += kRecordSize) {
      const auto i = static_cast<std::size_t>(first + j);
      std::memcpy(rec.data(), from, kRecordSize);
      const double hundredths = (static_cast<double>(times[i]) + zero) * 100.0;
      // A time that no 64-bit count can hold keeps the record's own.
      if (std::fabs(hundredths) < 9.0e18)
        SetRecordTime(rec.data(), WrapAdd(m_startTime, static_cast<std::int64_t>(hundredths)));
      for (ChannelId id : computed) {
        const float v = m_values[static_cast<std::size_t>(id - 1)][i];  // computed: never in the block
        std::memcpy(rec.data() + record::ValueAt(id), &v, 4);
        std::memset(rec.data() + record::StatusAt(id), 0, 4);
      }
      for (ChannelId id = 116; id <= 127; ++id) std::memset(rec.data() + record::StatusAt(id), 0, 4);
      ok = write(rec.data(), rec.size());
    }
  }, [&ok] { return !ok; });
  if (ok && written != m_count) {
    // The log's file lost records since it was opened: nothing is replaced.
    if (error) *error = "cannot read the records of the log";
    return false;
  }
  return ok;
}

}  // namespace datalog
