// The chart's properties and data: storing, reading back, the sizes that
// bound every write and the min/max summaries of long series.

#include "platform/chart/chartmodel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/sampleblocks.h"

namespace orv::chart {

namespace {

// Samples per first-level summary block. The vector scan below is written for exactly 64 and
// asserts it.
constexpr std::int64_t kBlock1 = ChartModel::kSummaryBlock;
// Samples per second-level summary, 64 first-level blocks. It has to stay a multiple of kBlock1,
// because MergeSummaries and Reduce count on second-level blocks starting at a first-level
// boundary.
constexpr std::int64_t kBlock2 = 4096;
constexpr int kMaxSubsets = 4096;
// 67,108,864 floats, or 256 MB for one array. Resize keeps to it by lowering the points, not the
// subsets: with 4096 subsets at most 16,384 points each remain.
constexpr std::int64_t kMaxSamples = std::int64_t(1) << 26;  // subsets × points
constexpr int kMaxElements = 1 << 16;  // elements of an id the chart gives no size
constexpr int kMaxCellIndex = 1 << 20;
constexpr int kMaxSurfaceSide = 256;  // rows or columns of a 3-D surface
// Data written a million bytes or more at a time goes past the cache: it is
// more than the cache keeps, and the writes need not read it in first.
// Less stays in the cache for the paint that follows.
constexpr std::int64_t kStreamedSamples = (std::int64_t(1) << 20) / sizeof(float);

// Ids of which each axis has its own value. kWorkingAxis must stay out of this list: ScopeOf reads
// it through Num, which would ask for its scope again and recurse without end.
bool IsAxisScoped(int id) {
  return id == prop::kAxisTitle || id == prop::kAxisHidden || id == prop::kAxisScaleMode ||
         id == prop::kAxisManualMin || id == prop::kAxisManualMax;
}
// A range of ids held once per table. kWorkingTable (2977) lies outside it on purpose of the
// lookup: ScopeOf reads that id to find the table, so it cannot itself depend on one.
bool IsTableScoped(int id) { return id >= 2950 && id <= 2970; }
// For these ids ElementLimit is the current number of subsets, so elements given before kSubsets
// has been raised are dropped.
bool IsPerSubset(int id) {
  return id == prop::kSubsetLabels || id == prop::kSubsetVisible || id == prop::kSubsetColors ||
         id == prop::kLineTypes || id == prop::kSubsetsPerAxis || id == prop::kAppendY;
}
// Ids whose change alters what the cached raster of a scatter shows.
bool ChangesLook(int id) {
  return id == prop::kSubsetVisible || id == prop::kSubsetColors || id == prop::kLineTypes ||
         id == prop::kPlottingMethod || id == prop::kNullValue || id == prop::kNullValueX ||
         id == prop::kSubsets || id == prop::kPoints || id == prop::kPointsShown;
}
// Floats as integers that sort the same way, so that extremes of a block are
// found with integer operations the compiler can run several at a time.
inline std::int32_t SortKey(std::uint32_t bits) {
  const auto k = std::int32_t(bits);
  // Bits of positive floats already sort as integers; those of negative ones sort backwards, so
  // their lower 31 bits are flipped. -1.0 (0xBF800000) becomes 0xC07FFFFF and -2.0 (0xC0000000)
  // becomes 0xBFFFFFFF, which is the smaller as a signed number.
  return k ^ ((k >> 31) & 0x7FFFFFFF);
}
// The flip leaves the sign bit alone, so applying it a second time restores the float.
inline float FromSortKey(std::int32_t k) { return std::bit_cast<float>(std::uint32_t(k ^ ((k >> 31) & 0x7FFFFFFF))); }

// Extremes of n floats, and whether one of them is a gap (not finite, or one
// of the two null values).
struct BlockScan {
  float min = 0, max = 0;
  bool bad = false;
};
// With N given the loop length is known when compiling; with 0 it comes from count. Callers pass
// at least one sample, since an empty run would leave the starting limits as extremes. The
// extremes mean something only where bad is false.
template <int N = 0>
BlockScan ScanBlock(const float* b, int count, float null1, float null2) {
  const int n = N ? N : count;
  const std::uint32_t n1 = std::bit_cast<std::uint32_t>(null1), n2 = std::bit_cast<std::uint32_t>(null2);
  std::int32_t lo = std::numeric_limits<std::int32_t>::max(), hi = std::numeric_limits<std::int32_t>::min();
  std::uint32_t bad = 0;
  for (int j = 0; j < n; ++j) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(b[j]);
    // An exponent of all ones is an infinity or a NaN. The null values are compared by their bits,
    // and the results are gathered without a branch so that the loop can run over several samples
    // at a time.
    bad |= std::uint32_t((u & 0x7F800000u) == 0x7F800000u) | std::uint32_t(u == n1) | std::uint32_t(u == n2);
    const std::int32_t k = SortKey(u);
    lo = k < lo ? k : lo;
    hi = k > hi ? k : hi;
  }
  return {FromSortKey(lo), FromSortKey(hi), bad != 0};
}

// Whether a null value may be among samples whose extremes are lo and hi
// (a NaN null never is: it is not finite, which is checked apart).
bool NullWithin(float lo, float hi, float null1, float null2) {
  // A quick test that may say yes too often: with extremes -5 and 10 and a null value of 0 it is
  // true whether or not a 0 occurs. That costs the careful pass but not a wrong result.
  return (lo <= null1 && null1 <= hi) || (lo <= null2 && null2 <= hi);
}

// A whole summary block (64 samples) four lanes at a time: the extremes, and
// whether the block may hold a gap. A block with a value that is not
// finite, or whose extremes enclose a null value, counts as one and is gone
// over again sample by sample, so the extremes of such a block are not used.
// With `copy`, the block is copied there in the same pass (`copy` 16-byte
// aligned; the copy bypasses the cache, so sfence before it is read by
// another thread).
#if defined(__SSE2__)
BlockScan ScanFullBlock(const float* b, float null1, float null2, float* copy = nullptr) {
  static_assert(kBlock1 == 64);
  const __m128 zero = _mm_setzero_ps();
  // Two sets of running extremes, one for each half of the eight samples taken per round, seeded
  // with real samples so that no artificial start value can survive as an extreme.
  __m128 lo0 = _mm_loadu_ps(b), hi0 = lo0, lo1 = _mm_loadu_ps(b + 4), hi1 = lo1;
  __m128 notFinite = zero;  // v × 0 is ±0 for a finite v, NaN otherwise
  for (int j = 0; j < 64; j += 8) {
    const __m128 v0 = _mm_loadu_ps(b + j), v1 = _mm_loadu_ps(b + j + 4);
    if (copy) {
      _mm_stream_ps(copy + j, v0);
      _mm_stream_ps(copy + j + 4, v1);
    }
    // The products are gathered by OR: finite samples contribute at most a sign bit, while the
    // exponent of a NaN, once in, stays set to the end of the block.
    notFinite = _mm_or_ps(notFinite, _mm_or_ps(_mm_mul_ps(v0, zero), _mm_mul_ps(v1, zero)));
    lo0 = _mm_min_ps(lo0, v0);
    hi0 = _mm_max_ps(hi0, v0);
    lo1 = _mm_min_ps(lo1, v1);
    hi1 = _mm_max_ps(hi1, v1);
  }
  __m128 lo = _mm_min_ps(lo0, lo1), hi = _mm_max_ps(hi0, hi1);
  // The four lanes are folded to one: first the upper two onto the lower two, then the second onto
  // the first.
  lo = _mm_min_ps(lo, _mm_movehl_ps(lo, lo));
  hi = _mm_max_ps(hi, _mm_movehl_ps(hi, hi));
  lo = _mm_min_ss(lo, _mm_shuffle_ps(lo, lo, 1));
  hi = _mm_max_ss(hi, _mm_shuffle_ps(hi, hi, 1));
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  // The sign is masked off before the comparison, since -0 from a negative sample must not count
  // as a gap.
  const __m128i e = _mm_and_si128(_mm_castps_si128(notFinite), exponent);
  BlockScan r{_mm_cvtss_f32(lo), _mm_cvtss_f32(hi), _mm_movemask_epi8(_mm_cmpeq_epi32(e, exponent)) != 0};
  r.bad = r.bad || NullWithin(r.min, r.max, null1, null2);
  return r;
}
#else
// The same contract without vector instructions. Here bad is exact, where the other version may
// also report a block that merely could hold a null value; callers must cope with both.
BlockScan ScanFullBlock(const float* b, float null1, float null2, float* copy = nullptr) {
  if (copy) std::memcpy(copy, b, kBlock1 * sizeof(float));
  return ScanBlock<int(kBlock1)>(b, int(kBlock1), null1, null2);
}
#endif

// True when a whole block of X (64 samples) following `prev` never goes
// down and surely holds no gap; false leaves it to the exact look. With
// `copy`, the block is copied there as ScanFullBlock copies.
bool OrderedAndClean(const float* b, float prev, float null1, float null2, float* copy = nullptr) {
  // "Not above or equal to the one before" is true of a NaN too.
#if defined(__SSE2__)
  __m128 notUp = _mm_cmpnge_ps(_mm_loadu_ps(b), _mm_setr_ps(prev, b[0], b[1], b[2]));
  if (copy) _mm_stream_ps(copy, _mm_loadu_ps(b));
  // From the fifth sample on the value before lies inside the block, so a load shifted back by one
  // supplies it. The first four were compared with prev in front instead, as nothing before b may
  // be read.
  for (int j = 4; j < 64; j += 4) {
    const __m128 v = _mm_loadu_ps(b + j);
    if (copy) _mm_stream_ps(copy + j, v);
    notUp = _mm_or_ps(notUp, _mm_cmpnge_ps(v, _mm_loadu_ps(b + j - 1)));
  }
  // By now the whole block has been copied even if the answer is false. ScanX relies on that:
  // after a block that is merely out of order it goes on to the next without copying again.
  if (_mm_movemask_ps(notUp) != 0) return false;
#else
  if (copy) std::memcpy(copy, b, kBlock1 * sizeof(float));
  bool notUp = !(b[0] >= prev);
  for (int j = 1; j < int(kBlock1); ++j) notUp |= !(b[j] >= b[j - 1]);
  if (notUp) return false;
#endif
  // Ordered and without a NaN: an infinity could lie only at an end, and a
  // null value only between the ends.
  const float first = b[0], last = b[kBlock1 - 1];
  return std::isfinite(first) && std::isfinite(last) && !NullWithin(first, last, null1, null2);
}

// Streamed copies are weakly ordered, so another thread could see a later flag before the data.
// WriteY and ScanX end with this fence; without SSE2 the copies are plain and nothing is needed.
void StoreFence() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// The streaming stores demand an address divisible by 16 and fault on others. A block is 256
// bytes, so if the start of a row is aligned, each block in it is too.
bool Aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0; }

// A value that a float cannot hold becomes NaN, which means that no null value is set: a NaN
// compares equal to nothing, and NaN samples are gaps in any case. The range test comes first
// because converting a double beyond the float range is undefined.
float NullFrom(double v) {
  return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? float(v)
                                                                                 : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

// Takes the samples in order and sorts gaps by place: lead before the first valid value, trail
// after the latest one, inner between two valid ones. A gap leaves min, max, first and last
// untouched.
void ChartModel::Summary::Add(float v, bool valid) {
  if (!valid) {
    if (!any)
      lead = true;
    else
      trail = true;
    // Not empty means that samples were seen, even if they were gaps; whether a valid value was
    // among them is told by any.
    empty = false;
    return;
  }
  if (!any) {
    first = min = max = v;
    any = true;
  } else {
    // A gap counts as trailing until a further valid value shows that it lay inside. For 3, gap, 5
    // the gap sets trail, and the 5 turns that into inner.
    if (trail) inner = true;
    trail = false;
    min = std::min(min, v);
    max = std::max(max, v);
  }
  last = v;
  empty = false;
}

// Joins the summary of the samples that directly follow this run, giving what Add would have given
// for both in one go. The order of the two matters, as first, last and the gap flags depend on it.
void ChartModel::Summary::Merge(const Summary& next) {
  // A trailing gap here rules out the short way, because the values in next would turn it into an
  // inner gap.
  if (any && !trail && next.Clean()) {  // the usual case: no gaps on either side
    min = std::min(min, next.min);
    max = std::max(max, next.max);
    last = next.last;
    return;
  }
  if (next.empty) return;
  if (empty) {
    *this = next;
    return;
  }
  // The samples that follow are gaps throughout, so they extend the end of this run, or its lead
  // if no valid value has come yet.
  if (!next.any) {
    if (any)
      trail = true;
    else
      lead = true;
    return;
  }
  if (!any) {
    // This run held nothing but gaps; before the values of next they become leading ones.
    const bool hadSamples = !empty;
    *this = next;
    lead = lead || hadSamples;
    return;
  }
  // A gap ends up between two values if either part had one inside, if this run ended in one, or
  // if next began with one. For (1, gap) followed by (2) it is trail that makes it inner.
  inner = inner || next.inner || trail || next.lead;
  min = std::min(min, next.min);
  max = std::max(max, next.max);
  last = next.last;
  // Taken over rather than combined: an old trailing gap has already gone into inner.
  trail = next.trail;
}

ChartModel::ChartModel(int objectType)
    : m_type(objectType),
      m_null1(std::numeric_limits<float>::quiet_NaN()),
      m_null2(std::numeric_limits<float>::quiet_NaN()) {
  // Brings all arrays to a matching size of one subset with one point, so the other methods need
  // not handle a chart without storage.
  Resize(1, 1);
}

bool ChartModel::IsKnownType(int objectType) {
  return objectType == kScrollingChart || objectType == kGraph || objectType == kSurface;
}

void ChartModel::SetSize(int width, int height) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
}

// ---- property store ----

int ChartModel::ScopeOf(int id) const {
  // The number of the working axis is part of the key under which these ids are stored. With
  // kWorkingAxis at 2, setting kAxisManualMin to 5 leaves the minimum of axis 1 alone, and reading
  // it back needs kWorkingAxis at 2 again. The clamp bounds what goes into the key.
  if (IsAxisScoped(id)) return ClampToInt(Num(prop::kWorkingAxis, 0, 0), -1000000, 1000000);
  if (IsTableScoped(id)) return ClampToInt(Num(prop::kWorkingTable, 0, 0), -1000000, 1000000);
  return 0;
}

// For writing: an entry is created where there is none. Readers use FindProp, which gives null
// instead and leaves the store as it is.
ChartModel::Prop& ChartModel::PropAt(int id) { return m_props[Key(id, ScopeOf(id))]; }

const ChartModel::Prop* ChartModel::FindProp(int id, int scope) const {
  auto it = m_props.find(Key(id, scope));
  return it == m_props.end() ? nullptr : &it->second;
}
const ChartModel::Prop* ChartModel::FindProp(int id) const { return FindProp(id, ScopeOf(id)); }

double ChartModel::Num(int id, int index, double fallback) const {
  return NumScoped(id, IsAxisScoped(id) || IsTableScoped(id) ? ScopeOf(id) : 0, index, fallback);
}

// The fallback covers an id that was not set, an index beyond the elements given, and an id that
// holds text alone.
double ChartModel::NumScoped(int id, int scope, int index, double fallback) const {
  const Prop* p = FindProp(id, scope);
  if (!p || index < 0 || std::size_t(index) >= p->numbers.size()) return fallback;
  return p->numbers[std::size_t(index)];
}

std::string ChartModel::TextScoped(int id, int scope, int index) const {
  const Prop* p = FindProp(id, scope);
  if (!p || index < 0 || std::size_t(index) >= p->texts.size()) return {};
  return p->texts[std::size_t(index)];
}

// How many elements a write to this id may leave behind; the writers cut off or ignore what goes
// beyond. It bounds memory when the index comes from outside.
int ChartModel::ElementLimit(int id) const {
  if (IsPerSubset(id)) return m_subsets;
  if (id == prop::kAxisPerPanel) return std::max(m_subsets, 5);
  // The limit follows the columns of the working table and is 0 while they are not set, so
  // kTableColumns has to come before the widths.
  if (id == prop::kTableColumnWidth) return ClampToInt(Num(prop::kTableColumns, 0, 0), 0, kMaxElements);
  return kMaxElements;
}

// Replaces the elements as a whole, then lets AfterSet act on the stored value. Shorter input
// leaves no old elements at the end.
void ChartModel::StoreNumbers(int id, std::vector<double> values) {
  if (values.size() > std::size_t(ElementLimit(id))) values.resize(std::size_t(ElementLimit(id)));
  PropAt(id).numbers = std::move(values);
  AfterSet(id);
}

// Runs after a number has been stored and carries it into the members that the data code works
// with. It reads the value back through Num, so it must come after the store, not before.
void ChartModel::AfterSet(int id) {
  switch (id) {
    case prop::kSubsets:
      // Resize may settle on less than was asked. The stored number keeps the request, while
      // m_subsets holds what is in force, and that is what GetInteger reports.
      Resize(ClampToInt(Num(id, 0, 1), 1, kMaxSubsets, 1), m_points);
      break;
    case prop::kPoints:
      Resize(m_subsets, ClampToInt(Num(id, 0, 1), 1, int(kMaxSamples), 1));
      break;
    case prop::kPointsShown:
      SetPointsShown(ClampToInt(Num(id, 0, 0), 0, int(kMaxSamples)));
      break;
    case prop::kCursorSubset:
      m_cursorSubset = ClampToInt(Num(id, 0, -1), -1, kMaxSubsets, -1);
      break;
    case prop::kCursorPoint:
      m_cursorPoint = ClampToInt(Num(id, 0, -1), -1, int(kMaxSamples), -1);
      break;
    case prop::kZoomed:
      m_zoomed = Num(id, 0, 0) != 0;
      break;
    case prop::kZoomMinX:
      m_zoomMin = Num(id, 0, 0);
      break;
    case prop::kZoomMaxX:
      m_zoomMax = Num(id, 0, 0);
      break;
    case prop::kInteractionMode:
      m_mode = ClampToInt(Num(id, 0, kModeIdle), INT32_MIN, INT32_MAX, kModeIdle);
      break;
    case prop::kNullValue:
    case prop::kNullValueX: {
      // Either id leads here and both values are read afresh from the store, so it does not matter
      // which of them was set first.
      const float n1 = NullFrom(Num(prop::kNullValue, 0, std::numeric_limits<double>::quiet_NaN()));
      const float n2 = NullFrom(Num(prop::kNullValueX, 0, std::numeric_limits<double>::quiet_NaN()));
      m_null1 = n1;
      m_null2 = n2;
      // Which samples are gaps has changed, so every Y summary is out of date; they are rebuilt
      // when next needed. The X ranges are found again at once, since no later call would do it.
      std::fill(m_stale.begin(), m_stale.end(), 1);
      ScanAllX();
      break;
    }
    case prop::kSharedXSeries: {
      const int series = m_type == kGraph ? ClampToInt(Num(id, 0, 0), 0, kMaxSubsets, 0) : 0;
      // Giving the same number again keeps the X data; a different number discards it.
      if (series == m_xSeries) break;
      // The X data goes: it is given again in the new arrangement.
      m_xSeries = series;
      // Swapping with an empty vector releases the memory, which clear() would keep.
      SampleVector().swap(m_x);
      for (SubsetInfo& info : m_info) info.hasX = false;
      m_blockX.assign(std::size_t(XRows(m_subsets)) * std::size_t((m_points + kBlock1 - 1) / kBlock1), 0.0f);
      ScanAllX();
      // The id is not among those of ChangesLook, so the versions are raised here.
      ++m_dataVersion, ++m_lookVersion;
      break;
    }
    default:
      break;
  }
  if (ChangesLook(id)) ++m_dataVersion, ++m_lookVersion;
}

// Appending takes one value per subset and goes through the array form; a single integer for
// kAppendY is ignored.
void ChartModel::SetInteger(int id, std::int32_t value) {
  if (id == prop::kAppendY) return;
  StoreNumbers(id, {double(value)});
}

void ChartModel::SetText(int id, std::string_view text) {
  if (id == prop::kAppendLabels) {
    // The label waits for the next Append, which attaches it to the new point. A second label
    // before that replaces the first.
    m_pendingLabel = std::string(text);
    m_hasPendingLabel = true;
    return;
  }
  Prop& p = PropAt(id);
  // Replaces the whole list of texts by this one element; the overload of SetElement for text
  // changes one and keeps the others.
  p.texts.assign(1, std::string(text));
}

void ChartModel::SetArray(int id, const double* values, int count) {
  if (!values || count < 0) count = 0;
  if (IsData(id)) {
    // The count is limited to what the chart can hold before the copy is made, so an oversized
    // count neither costs memory nor reads more of values than needed.
    std::vector<float> f(std::size_t(std::min<std::int64_t>(count, std::int64_t(m_subsets) * m_points)));
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = float(values[i]);
    SetArray(id, f.data(), int(f.size()));
    return;
  }
  if (id == prop::kAppendY) {
    // The values are one new sample per subset, not elements to be stored.
    Append(std::vector<double>(values, values + count));
    return;
  }
  if (id == prop::kPointColors) {
    const std::int64_t total = std::int64_t(m_subsets) * m_points;
    // Elements run subset by subset: with 100 points, element 250 is point 50 of subset 2. Those
    // beyond the chart are ignored.
    for (std::int64_t i = 0; i < count && i < total; ++i) SetCell(id, int(i / m_points), int(i % m_points), values[i]);
    return;
  }
  const int n = std::min(count, ElementLimit(id));
  StoreNumbers(id, std::vector<double>(values, values + n));
}

void ChartModel::SetArray(int id, const float* values, int count) {
  if (!values || count < 0) count = 0;
  if (id == prop::kYData && m_type == kScrollingChart && count > 0 && count % m_subsets == 0 &&
      count / m_subsets < m_points) {
    // A scrolling chart given fewer points per subset than it keeps: they are
    // its newest points, and the older ones are cleared.
    const int per = count / m_subsets;
    const float gap = std::isnan(m_null1) ? std::numeric_limits<float>::quiet_NaN() : m_null1;
    std::fill(m_y.begin(), m_y.end(), gap);
    for (int s = 0; s < m_subsets; ++s)
      std::copy_n(values + std::size_t(s) * per, per, m_y.begin() + std::ptrdiff_t(std::size_t(s + 1) * m_points - per));
    // Every row was rewritten directly, past WriteY, so the summaries have to be marked here.
    std::fill(m_stale.begin(), m_stale.end(), 1);
    ++m_dataVersion;
    ++m_lookVersion;
    return;
  }
  if (IsData(id)) {
    // Data in floats goes straight to its rows without a detour through double, which matters for
    // long series.
    SetDataBlock(id, 0, count, values);
    return;
  }
  std::vector<double> d(values, values + count);
  SetArray(id, d.data(), int(d.size()));
}

void ChartModel::SetArray(int id, const std::int32_t* values, int count) {
  if (!values || count < 0) count = 0;
  std::vector<double> d(values, values + count);
  SetArray(id, d.data(), int(d.size()));
}

void ChartModel::SetArray(int id, const std::uint32_t* values, int count) {
  if (!values || count < 0) count = 0;
  // A double holds each 32-bit value exactly, so colours with the top bit set survive the detour;
  // GetInteger turns them back into the same 32 bits.
  std::vector<double> d(values, values + count);
  SetArray(id, d.data(), int(d.size()));
}

void ChartModel::SetTextArray(int id, const std::vector<std::string>& texts) {
  if (id == prop::kAppendLabels) {
    // One point is appended at a time, so the first label is the one used; an empty list gives an
    // empty label.
    m_pendingLabel = texts.empty() ? std::string() : texts.front();
    m_hasPendingLabel = true;
    return;
  }
  std::vector<std::string> t = texts;
  if (t.size() > std::size_t(ElementLimit(id))) t.resize(std::size_t(ElementLimit(id)));
  PropAt(id).texts = std::move(t);
}

void ChartModel::SetElement(int id, int index, double value) {
  if (index < 0) return;
  if (IsData(id)) {
    // Data elements are numbered through all subsets, row after row, and SetDataBlock does the
    // range check against the whole.
    const float f = float(value);
    SetDataBlock(id, index, 1, &f);
    return;
  }
  if (index >= ElementLimit(id)) return;
  Prop& p = PropAt(id);
  // Elements between the old end and index come into being as 0. From then on they read as 0 and
  // no longer as the fallback the reader passes to Num.
  if (p.numbers.size() <= std::size_t(index)) p.numbers.resize(std::size_t(index) + 1, 0.0);
  p.numbers[std::size_t(index)] = value;
  AfterSet(id);
}

void ChartModel::SetElement(int id, int index, std::string_view text) {
  if (index < 0 || index >= ElementLimit(id)) return;
  Prop& p = PropAt(id);
  if (p.texts.size() <= std::size_t(index)) p.texts.resize(std::size_t(index) + 1);
  p.texts[std::size_t(index)] = std::string(text);
}

// Limits the cells that can be created. kTableRows and kTableColumns count as 0 until set for the
// working table, so they must be given before its cells, or the cells are dropped.
bool ChartModel::CellInRange(int id, int row, int column) const {
  if (row < 0 || column < 0) return false;
  if (IsTableScoped(id))  // a table's cells lie inside the table
    return row < ClampToInt(Num(prop::kTableRows, 0, 0), 0, kMaxCellIndex) &&
           column < ClampToInt(Num(prop::kTableColumns, 0, 0), 0, kMaxCellIndex);
  return row < kMaxCellIndex && column < kMaxCellIndex;
}

void ChartModel::SetCell(int id, int row, int column, double value) {
  if (row < 0 || column < 0) return;
  if (IsData(id)) {
    // Checked before row and column are made into one index: with 100 points, column 120 of row 0
    // would otherwise land on point 20 of row 1.
    if (row >= m_subsets || column >= m_points) return;
    const float f = float(value);
    SetDataBlock(id, std::int64_t(row) * m_points + column, 1, &f);
    return;
  }
  if (id == prop::kPointColors) {
    if (row >= m_subsets || column >= m_points) return;
    // The colours take as much memory as a data array, so they are made with the first one that is
    // set, as 0 throughout. If there is no memory for them the colour is dropped and the chart
    // stays usable.
    if (m_pointColors.empty()) {
      try {
        m_pointColors.assign(std::size_t(m_subsets) * std::size_t(m_points), 0);
      } catch (const std::bad_alloc&) {
        return;
      }
    }
    // Going through a 64-bit integer keeps the low 32 bits for signed and unsigned input alike: -1
    // becomes 0xFFFFFFFF. The bound of 9e15 keeps the conversion within what the integer can hold.
    m_pointColors[std::size_t(row) * std::size_t(m_points) + std::size_t(column)] =
        std::isfinite(value) && std::fabs(value) < 9e15 ? std::uint32_t(std::int64_t(value)) : 0u;
    ++m_dataVersion;
    ++m_lookVersion;
    return;
  }
  if (!CellInRange(id, row, column)) return;
  // The scope is part of the key, so the same row and column of two tables are separate cells.
  Cell& c = m_cells[{id, ScopeOf(id), row, column}];
  // A cell is either a number or a text; setting one clears the other, so that GetCell cannot
  // return leftovers.
  c.isText = false;
  c.number = value;
  c.text.clear();
}

void ChartModel::SetCell(int id, int row, int column, std::string_view text) {
  if (row < 0 || column < 0 || IsData(id) || id == prop::kPointColors) return;
  if (!CellInRange(id, row, column)) return;
  Cell& c = m_cells[{id, ScopeOf(id), row, column}];
  c.isText = true;
  c.number = 0;
  c.text = std::string(text);
}

// The way in for blocks and single values of X, Y and Z. Indices run through all subsets, and what
// lies outside the chart is cut off at both ends, so the writers behind it can rely on a range of
// at least one sample within the data.
void ChartModel::SetDataBlock(int id, std::int64_t first, std::int64_t count, const float* values) {
  if (!values || count <= 0) return;
  const std::int64_t total = std::int64_t(m_subsets) * m_points;
  // What lies before the start is skipped in the source as well: first -3 with count 10 writes
  // values[3] to values[9] to samples 0 to 6.
  if (first < 0) {
    if (count <= -first) return;
    values += -first;
    count += first;
    first = 0;
  }
  if (first >= total) return;
  count = std::min(count, total - first);
  if (id == prop::kYData) {
    WriteY(first, count, values);
  } else if (id == prop::kXData) {
    WriteX(first, count, values);
  } else if (id == prop::kZData && m_type == kSurface) {
    // Depth exists for a surface and is stored from the first write on; what has not been given is
    // 0.
    if (m_z.empty()) {
      try {
        m_z.assign(std::size_t(total), 0.0f);
      } catch (const std::bad_alloc&) {
        return;
      }
    }
    std::memcpy(&m_z[std::size_t(first)], values, std::size_t(count) * sizeof(float));
  }
  ++m_dataVersion;
  ++m_lookVersion;
}

std::int32_t ChartModel::GetInteger(int id) const {
  // These are answered from the members, not the store, because the chart changes them itself:
  // Resize limits the sizes, and Append moves the cursor.
  switch (id) {
    case prop::kSubsets: return m_subsets;
    case prop::kPoints: return m_points;
    case prop::kCursorSubset: return m_cursorSubset;
    case prop::kCursorPoint: return m_cursorPoint;
    case prop::kZoomed: return m_zoomed ? 1 : 0;
    case prop::kInteractionMode: return m_mode;
    default: break;
  }
  const double v = Num(id, 0, 0);
  if (!std::isfinite(v)) return 0;
  // Accepts what fits either a signed or an unsigned 32-bit number; the rest reads as 0.
  if (v > 4294967295.0 || v < -2147483648.0) return 0;
  // The same 32 bits come back whichever way they were given: the colour 0xFF0000FF, stored as
  // 4278190335, is returned as -16776961.
  return std::int32_t(std::uint32_t(std::int64_t(v)));
}

double ChartModel::GetDouble(int id, int index) const {
  // The zoom limits are read from the range in view rather than from the last numbers set.
  if (index == 0 && (id == prop::kZoomMinX || id == prop::kZoomMaxX)) {
    const auto r = ShownXRange();
    return id == prop::kZoomMinX ? r.first : r.second;
  }
  if (index == 0 && (id == prop::kSubsets || id == prop::kPoints || id == prop::kCursorSubset ||
                     id == prop::kCursorPoint || id == prop::kZoomed || id == prop::kInteractionMode))
    return GetInteger(id);
  return Num(id, index, 0);
}

std::vector<double> ChartModel::GetArray(int id) const {
  if (IsData(id)) {
    std::vector<double> out;
    out.reserve(std::size_t(m_subsets) * std::size_t(m_points));
    for (int s = 0; s < m_subsets; ++s) {
      // The row is looked up once per subset, since for shared data each YRow calls the host's
      // source. X and Z are read sample by sample.
      const float* y = id == prop::kYData ? YRow(s) : nullptr;
      for (int i = 0; i < m_points; ++i)
        out.push_back(y                    ? y[i]
                      : id == prop::kXData ? XAt(s, i)
                                           : ZAt(std::size_t(s) * std::size_t(m_points) + std::size_t(i)));
    }
    return out;
  }
  // Records the chart keeps itself, element by element.
  if (id == prop::kMousePosition) return {double(m_mouse.x), double(m_mouse.y)};
  if (id == prop::kPlotRect) {
    const Rect r = GetPlotRect();
    return {double(r.left), double(r.top), double(r.right), double(r.bottom)};
  }
  if (id == prop::kHotSpot) {
    const HotSpot& h = m_hotSpot;
    return {double(h.rect.left), double(h.rect.top), double(h.rect.right), double(h.rect.bottom),
            double(h.kind),      double(h.row),      double(h.column)};
  }
  const Prop* p = FindProp(id);
  return p ? p->numbers : std::vector<double>{};
}

std::string ChartModel::GetText(int id, int index) const {
  return TextScoped(id, IsAxisScoped(id) || IsTableScoped(id) ? ScopeOf(id) : 0, index);
}

Value ChartModel::GetCell(int id, int row, int column) const {
  Value v;
  if (row < 0 || column < 0) return v;
  if (IsData(id) || id == prop::kPointColors) {
    // A cell outside the data reads as a default Value, as does a cell that was not set.
    if (row >= m_subsets || column >= m_points) return v;
    if (id == prop::kYData)
      v.number = YAt(row, column);
    else if (id == prop::kZData)
      v.number = ZAt(std::size_t(row) * std::size_t(m_points) + std::size_t(column));
    else if (id == prop::kXData)
      v.number = m_info[std::size_t(row)].hasX ? m_x[XRow(row) * std::size_t(m_points) + std::size_t(column)]
                                                : double(column);
    else if (!m_pointColors.empty())
      v.number = m_pointColors[std::size_t(row) * std::size_t(m_points) + std::size_t(column)];
    return v;
  }
  // Looked up with find, so that reading a cell does not create it.
  auto it = m_cells.find({id, ScopeOf(id), row, column});
  if (it == m_cells.end()) return v;
  v.isText = it->second.isText;
  v.number = it->second.number;
  v.text = it->second.text;
  return v;
}

// ---- data ----

void* AllocateSamples(std::size_t bytes) { return orv::AllocateSampleBlock(bytes); }

void FreeSamples(void* p, std::size_t bytes) noexcept { orv::FreeSampleBlock(p, bytes); }

// Changes the size and carries over what fits. The large arrays are built beside the old ones and
// moved in afterwards, so for a moment both exist. Other sizes in the class follow from m_subsets
// and m_points, which is why they change here together with the arrays.
void ChartModel::Resize(int subsets, int points) {
  subsets = std::clamp(subsets, 1, kMaxSubsets);
  points = std::max(points, 1);
  if (m_type == kSurface) {  // every point is drawn and hit-tested
    subsets = std::min(subsets, kMaxSurfaceSide);
    points = std::min(points, kMaxSurfaceSide);
  }
  // The points give way to the subsets: 4096 subsets of 100,000 points become 4096 of 16,384.
  if (std::int64_t(subsets) * points > kMaxSamples) points = int(kMaxSamples / subsets);
  // The test of m_info lets the first call, from the constructor, through even if the sizes
  // already agree.
  if (subsets == m_subsets && points == m_points && !m_info.empty()) return;
  const bool scrolling = m_type == kScrollingChart;
  // A graph's values are stored once given (a long log's curves may be the
  // host's own); the others' from the start.
  const bool lazy = m_type == kGraph;
  // Shared rows were supplied for the old number of points and their sources are dropped below, so
  // their values are first copied into m_y. If that fails, nothing has been changed yet.
  if (!CopyShared()) return;
  // A scrolling chart keeps its newest points at the end.
  const float fill = scrolling ? (std::isnan(m_null1) ? std::numeric_limits<float>::quiet_NaN() : m_null1) : 0.0f;
  try {
    auto move = [&](const SampleVector& from, float value, int rows, int oldRows) {
      SampleVector to(std::size_t(rows) * std::size_t(points), value);
      if (from.empty()) return to;
      // Going from 100 to 150 points, a graph keeps its 100 at the front of the row. A scrolling
      // chart puts them at 50 to 149, and points 0 to 49 get the fill value.
      const int keep = std::min(points, m_points);
      for (int s = 0; s < std::min(rows, oldRows); ++s) {
        const std::size_t src = std::size_t(s) * m_points + (scrolling ? std::size_t(m_points - keep) : 0);
        const std::size_t dst = std::size_t(s) * points + (scrolling ? std::size_t(points - keep) : 0);
        std::copy_n(from.begin() + std::ptrdiff_t(src), keep, to.begin() + std::ptrdiff_t(dst));
      }
      return to;
    };
    SampleVector y = lazy && m_y.empty() ? SampleVector{} : move(m_y, fill, subsets, m_subsets);
    // X has one row per series, not per subset, when subsets share it, so its row counts come from
    // XRows.
    SampleVector x = m_x.empty() ? SampleVector{} : move(m_x, 0.0f, XRows(subsets), XRows(m_subsets));
    SampleVector z = m_z.empty() ? SampleVector{} : move(m_z, 0.0f, subsets, m_subsets);
    std::vector<std::uint32_t> colors;
    if (!m_pointColors.empty()) {
      colors.assign(std::size_t(subsets) * std::size_t(points), 0);
      const int keep = std::min(points, m_points);
      for (int s = 0; s < std::min(subsets, m_subsets); ++s)
        std::copy_n(m_pointColors.begin() + std::ptrdiff_t(std::size_t(s) * m_points), keep,
                    colors.begin() + std::ptrdiff_t(std::size_t(s) * points));
    }
    // Only a scrolling chart labels its points.
    std::vector<std::string> labels(scrolling ? static_cast<std::size_t>(points) : 0);
    if (scrolling) {
      // Labels follow the samples: aligned to the end, with the new places before them left empty.
      const int keep = std::min(points, int(m_appendLabels.size()));
      std::copy_n(m_appendLabels.end() - keep, keep, labels.end() - keep);
    }
    // Rounded up, as the last block may be partial: 100 points need two blocks of 64.
    std::vector<Summary> l1(std::size_t(subsets) * std::size_t((points + kBlock1 - 1) / kBlock1));
    std::vector<Summary> l2(std::size_t(subsets) * std::size_t((points + kBlock2 - 1) / kBlock2));
    std::vector<SubsetInfo> info(static_cast<std::size_t>(subsets));
    // Whether X was given is the one thing that cannot be found again from the arrays; the rest of
    // the record is filled in by ScanAllX below.
    for (int s = 0; s < std::min(subsets, int(m_info.size())); ++s) info[std::size_t(s)].hasX = m_info[std::size_t(s)].hasX;
    m_y = std::move(y);
    // The length of this list tells a graph from the other types: ShareY copies where it is empty.
    m_ySources.assign(lazy ? std::size_t(subsets) : 0, SeriesSource{});
    m_x = std::move(x);
    m_z = std::move(z);
    m_pointColors = std::move(colors);
    m_appendLabels = std::move(labels);
    m_info = std::move(info);
    m_blockX.assign(std::size_t(XRows(subsets)) * std::size_t((points + kBlock1 - 1) / kBlock1), 0.0f);
    m_l1 = std::move(l1);
    m_l2 = std::move(l2);
    m_stale.assign(std::size_t(subsets), 1);
  } catch (const std::bad_alloc&) {
    return;  // the chart keeps its old size
  }
  // The samples moved by the difference in points, so the cursor moves along: growing from 100 to
  // 150 takes it from 99 to 149.
  if (scrolling && m_points != points && m_cursorPoint >= 0) m_cursorPoint += points - m_points;
  // The sizes change after the copying, which needs the old ones, and before ScanAllX, which reads
  // the new ones.
  m_subsets = subsets;
  m_points = points;
  ScanAllX();
  ++m_dataVersion;
  ++m_lookVersion;
}

// Cuts the range at the ends of the subsets. With 100 points per subset, 100 values from sample
// 250 on become points 50 to 99 of subset 2 and points 0 to 49 of subset 3.
void ChartModel::WriteY(std::int64_t first, std::int64_t count, const float* values) {
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t at = first + done;
    const int s = int(at / m_points);
    const std::int64_t i = at % m_points;
    const std::int64_t n = std::min(count - done, std::int64_t(m_points) - i);  // this subset's part
    // A subset written in full need not have its shared values fetched first. Without memory the
    // write stops here.
    if (!OwnY(s, n == m_points)) return;
    char& stale = m_stale[std::size_t(s)];
    if (stale && n < m_points) {
      // Part of a subset whose summaries are out of date: built when needed.
      std::memcpy(&m_y[std::size_t(at)], values + done, std::size_t(n) * sizeof(float));
    } else {
      // The summaries were up to date and are kept so for the blocks touched, or the whole row is
      // new and all of them are made.
      CopyAndSummarise(s, i, n, values + done);
      stale = 0;
    }
    done += n;
  }
  StoreFence();
}

// Lets a graph draw the host's samples in place. The source is kept and called again whenever the
// row is read, so what it returns must remain readable for as long as it is set. Writing to the
// subset, or a Resize, replaces it by a copy.
void ChartModel::ShareY(int subset, SeriesSource source) {
  if (subset < 0 || subset >= m_subsets || !source) return;
  if (std::size_t(subset) >= m_ySources.size()) {  // not a graph: a copy
    const std::span<const float> v = source();
    // At most one row is taken, so that a longer series cannot run into the next subset.
    SetDataBlock(prop::kYData, std::int64_t(subset) * m_points,
                 std::min<std::int64_t>(std::int64_t(v.size()), m_points), v.data());
    return;
  }
  m_ySources[std::size_t(subset)] = std::move(source);
  m_stale[std::size_t(subset)] = 1;  // summarised when first drawn
  ++m_dataVersion;
  ++m_lookVersion;
}

// Returns m_points readable samples in any case: the host's, the chart's own, or zeros. Callers
// index the result without a check, so each branch has to keep that promise.
const float* ChartModel::YRow(int subset) const {
  const std::size_t s = std::size_t(subset), n = std::size_t(m_points);
  if (s < m_ySources.size() && m_ySources[s]) {
    const std::span<const float> v = m_ySources[s]();
    // A source with fewer samples than the chart has points is not used in part; the row reads as
    // zeros until the source is long enough.
    if (v.size() >= n) return v.data();
  } else if (!m_y.empty()) {
    return &m_y[s * n];
  }
  // One row of zeros serves all subsets. Growing it frees the old one, so a pointer returned
  // earlier must not be kept beyond a change of size.
  if (m_zerosSize < n) {
    // calloc'd: read, never written, so its pages cost nothing to make.
    m_zeros.reset(static_cast<float*>(std::calloc(n, sizeof(float))));
    m_zerosSize = m_zeros ? n : 0;
    if (!m_zeros) throw std::bad_alloc();
  }
  return m_zeros.get();
}

// Makes the subset's row in m_y the one that is read and written. With whole set, the caller is
// about to overwrite the row completely, and the shared values are not copied. False means there
// was no memory and nothing may be written.
bool ChartModel::OwnY(int subset, bool whole) {
  const std::size_t s = std::size_t(subset), n = std::size_t(m_points);
  if (m_y.empty()) {
    try {
      m_y.assign(std::size_t(m_subsets) * n, 0.0f);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (s < m_ySources.size() && m_ySources[s]) {
    // A partial write leaves the other samples of the row visible, so they have to be brought over
    // first; too short a source gives zeros, just as YRow shows them.
    if (!whole) {
      const std::span<const float> v = m_ySources[s]();
      if (v.size() >= n)
        std::memcpy(&m_y[s * n], v.data(), n * sizeof(float));
      else
        std::fill_n(&m_y[s * n], n, 0.0f);
    }
    // Dropped after its values were read; from here on YRow returns the row in m_y.
    m_ySources[s] = nullptr;
  }
  return true;
}

bool ChartModel::CopyShared() {
  for (int s = 0; s < int(m_ySources.size()); ++s)
    if (m_ySources[std::size_t(s)] && !OwnY(s, false)) return false;
  return true;
}

// Writes samples and brings both levels of summaries up to date for them. The row must already
// belong to the chart (OwnY), since SummariseBlocks reads it back through YRow.
void ChartModel::CopyAndSummarise(int subset, std::int64_t from, std::int64_t count, const float* values) {
  const std::int64_t n1 = (m_points + kBlock1 - 1) / kBlock1;
  float* y = &m_y[std::size_t(subset) * std::size_t(m_points)];
  const std::int64_t to = from + count;
  std::int64_t i = from;
  // Whole blocks of a long write are copied and summarised in one pass over
  // the values; the rest is copied, then summarised.
  auto piece = [&](std::int64_t end) {
    if (end <= i) return;
    std::memcpy(y + i, values + (i - from), std::size_t(end - i) * sizeof(float));
    SummariseBlocks(subset, i, end);
    i = end;
  };
  // Up to the next block boundary: a write from 100 on first does samples 100 to 127. The block
  // from 64 to 127 is then summarised from the row, including the samples that were there before.
  piece(std::min(to, (from + kBlock1 - 1) / kBlock1 * kBlock1));
  if (count >= kStreamedSamples && Aligned16(y)) {
    for (; i + kBlock1 <= to; i += kBlock1) {
      const float* b = values + (i - from);
      const BlockScan scan = ScanFullBlock(b, m_null1, m_null2, y + i);
      m_l1[std::size_t(subset * n1 + i / kBlock1)] = BlockSummary(b, int(kBlock1), scan.min, scan.max, scan.bad);
    }
  }
  // The remainder after the last whole block, or everything that is left when the write is too
  // short or the row not aligned for streaming.
  piece(to);
  // Comes last because the second level is put together from the first.
  MergeSummaries(subset, from, to);
}

// X is stored from the first write on. Until then, and for subsets without any, the number of the
// sample serves as its X.
void ChartModel::WriteX(std::int64_t first, std::int64_t count, const float* values) {
  if (m_x.empty()) {
    try {
      m_x.assign(std::size_t(XRows(m_subsets)) * std::size_t(m_points), 0.0f);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  const int s0 = int(first / m_points);
  const int s1 = int((first + count - 1) / m_points);
  for (int s = s0; s <= s1; ++s) {
    m_info[std::size_t(s)].hasX = true;
    const std::int64_t from = std::max(first, std::int64_t(s) * m_points);
    const std::int64_t to = std::min(first + count, std::int64_t(s + 1) * m_points);
    if (to - from == m_points) {
      // A whole row is handed over uncopied, so that a long series passes through the processor
      // once instead of twice.
      ScanX(s, values + (from - first));  // copied while it is scanned
    } else {
      const std::size_t at = XRow(s) * std::size_t(m_points) + std::size_t(from - std::int64_t(s) * m_points);
      std::memcpy(&m_x[at], values + (from - first), std::size_t(to - from) * sizeof(float));
      // A partial write has the whole row looked at again, because one value can change the order
      // and the range. Setting X point by point therefore costs a full scan per point.
      ScanX(s);
    }
  }
}

// Finds out what drawing and searching rely on: the range of X, whether it rises, how many samples
// count, and the first X of each block. With a source, which must hold a full row, the values are
// copied in as well.
void ChartModel::ScanX(int subset, const float* source) {
  SubsetInfo& info = m_info[std::size_t(subset)];
  if (m_type == kScrollingChart || !info.hasX || m_x.empty()) {
    if (source && !m_x.empty())
      std::memcpy(&m_x[XRow(subset) * std::size_t(m_points)], source, std::size_t(m_points) * sizeof(float));
    // Sample numbers from 0 to m_points - 1 stand in for X; they are in order and without gaps by
    // nature.
    info.ordered = true;
    info.count = m_points;
    info.xmin = 0;
    info.xmax = m_points - 1;
    info.xValid = true;
    info.hasX = info.hasX && !m_x.empty() && m_type != kScrollingChart;
    ShareXInfo(subset);
    return;
  }
  float* x = &m_x[XRow(subset) * std::size_t(m_points)];
  float* blockX = &m_blockX[XRow(subset) * std::size_t((m_points + kBlock1 - 1) / kBlock1)];
  bool ordered = true;
  std::int64_t lastValid = -1;
  bool nullSeen = false;
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  // Minus infinity lets the first sample pass the comparison with its predecessor.
  float prev = -std::numeric_limits<float>::infinity();
  const float null1 = m_null1, null2 = m_null2;
  // Whole blocks of a long series are copied while they are looked at; the
  // rest is copied before.
  const bool fused = source && m_points >= kStreamedSamples && Aligned16(x);
  std::int64_t i = 0;
  // Copying in steps of 4096 samples keeps what was just copied in the cache for the scan that
  // follows.
  for (std::int64_t chunk = 0; chunk < m_points; chunk += kBlock2) {
    const std::int64_t chunkEnd = std::min<std::int64_t>(chunk + kBlock2, m_points);
    if (source && !fused) std::memcpy(x + chunk, source + chunk, std::size_t(chunkEnd - chunk) * sizeof(float));
    // Blocks without nulls in a series without nulls so far: one pass without
    // branches.
    for (; i + kBlock1 <= chunkEnd && !nullSeen; i += kBlock1) {
      const float* b = fused ? source + i : x + i;
      // In a block that rises, the ends are the extremes. If it turns out not to rise, they are
      // replaced below.
      float mn = b[0], mx = b[kBlock1 - 1];
      if (!OrderedAndClean(b, prev, null1, null2, fused ? x + i : nullptr)) {
        const std::uint32_t n1 = std::bit_cast<std::uint32_t>(null1), n2 = std::bit_cast<std::uint32_t>(null2);
        std::uint32_t bad = 0, down = std::uint32_t(b[0] < prev);
        for (int j = 0; j < kBlock1; ++j) {
          const std::uint32_t u = std::bit_cast<std::uint32_t>(b[j]);
          bad |= std::uint32_t((u & 0x7F800000u) == 0x7F800000u) | std::uint32_t(u == n1) | std::uint32_t(u == n2);
        }
        for (int j = 1; j < kBlock1; ++j) down |= std::uint32_t(b[j] < b[j - 1]);
        // Leaves i at the start of this block, so the loop over single samples goes through it
        // again and finds where the gap is. If it meets a null, the block loop is not entered
        // again.
        if (bad) break;
        if (down) {
          // Out of order but without gaps: the extremes are searched for, and the quick way goes
          // on with the next block.
          const BlockScan scan = ScanBlock<int(kBlock1)>(b, int(kBlock1), null1, null2);
          mn = scan.min;
          mx = scan.max;
          ordered = false;
        }
      }
      // Columns places a block by this value without touching the samples themselves.
      blockX[i / kBlock1] = b[0];
      prev = b[kBlock1 - 1];
      lastValid = i + kBlock1 - 1;
      lo = std::min(lo, mn);
      hi = std::max(hi, mx);
    }
    // What the block loop did not reach has not been copied yet, and the loop below reads it from
    // x.
    if (fused && i < chunkEnd) std::memcpy(x + i, source + i, std::size_t(chunkEnd - i) * sizeof(float));
    for (; i < chunkEnd; ++i) {
      const float v = x[i];
      if (i % kBlock1 == 0) blockX[i / kBlock1] = v;
      if (IsNull(v)) {
        nullSeen = true;
        continue;
      }
      if (nullSeen || v < prev) ordered = false;  // only a trailing run of nulls keeps the order
      prev = v;
      lastValid = i;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  StoreFence();
  info.ordered = ordered;
  // A rising series ends at its last valid X: for 1, 2, null, null the count is 2. For 1, null, 3
  // the order is lost and all points count, so the gap has to be dealt with by whoever walks them.
  info.count = ordered ? lastValid + 1 : m_points;
  // With nothing but nulls there is no range: xValid is false, the limits are 0, and the count is
  // 0.
  info.xValid = lastValid >= 0;
  info.xmin = info.xValid ? lo : 0;
  info.xmax = info.xValid ? hi : 0;
  ShareXInfo(subset);
}

void ChartModel::ShareXInfo(int subset) {
  // Subsets sharing the X series share what was found.
  if (m_xSeries <= 0) return;
  const SubsetInfo info = m_info[std::size_t(subset)];
  // Visits the subsets that use the same series: with 3 series and subset 4 these are 1, 4, 7 and
  // so on.
  for (int s = int(XRow(subset)); s < m_subsets; s += m_xSeries)
    if (s != subset) m_info[std::size_t(s)] = info;
}

void ChartModel::ScanAllX() {
  // One scan per X series is enough, as ShareXInfo passes the result to the other subsets using
  // it.
  for (int s = 0; s < XRows(m_subsets); ++s) ScanX(s);
}

ChartModel::Summary ChartModel::BlockSummary(const float* b, int n, float min, float max, bool mayHaveGap) const {
  Summary sum;
  if (!mayHaveGap) {
    sum.min = min;
    sum.max = max;
    sum.first = b[0];
    sum.last = b[n - 1];
    sum.any = true;
    sum.empty = false;
  } else {
    // The extremes passed in are ignored here; a null value may be among them, so they are found
    // anew from the valid samples.
    for (int j = 0; j < n; ++j) sum.Add(b[j], !IsNull(b[j]));
  }
  return sum;
}

// The range is widened to whole blocks: from 100 to 130 it redoes samples 64 to 191. A block is
// summarised from the row as it stands, so the samples must be in place before the call.
void ChartModel::SummariseBlocks(int subset, std::int64_t from, std::int64_t to) const {
  const std::int64_t n1 = (m_points + kBlock1 - 1) / kBlock1;
  const float* y = YRow(subset);
  for (std::int64_t k = from / kBlock1; k < (to + kBlock1 - 1) / kBlock1; ++k) {
    const float* b = y + k * kBlock1;
    // The last block of a row may be shorter, and its missing samples must not be read: they
    // belong to the next subset or lie past the end.
    const int n = int(std::min(kBlock1, m_points - k * kBlock1));
    // Most blocks hold no gap: one pass without branches, then the careful
    // pass only where a gap may be.
    const BlockScan scan = n == kBlock1 ? ScanFullBlock(b, m_null1, m_null2) : ScanBlock(b, n, m_null1, m_null2);
    m_l1[std::size_t(subset * n1 + k)] = BlockSummary(b, n, scan.min, scan.max, scan.bad);
  }
}

void ChartModel::MergeSummaries(int subset, std::int64_t from, std::int64_t to) const {
  const std::int64_t n1 = (m_points + kBlock1 - 1) / kBlock1;
  const std::int64_t n2 = (m_points + kBlock2 - 1) / kBlock2;
  for (std::int64_t k = from / kBlock2; k < (to + kBlock2 - 1) / kBlock2; ++k) {
    Summary sum;
    // The last group may be incomplete: 10,000 points make 157 first-level blocks, and the third
    // group merges blocks 128 to 156.
    const std::int64_t end = std::min(n1, (k + 1) * (kBlock2 / kBlock1));
    for (std::int64_t j = k * (kBlock2 / kBlock1); j < end; ++j) sum.Merge(m_l1[std::size_t(subset * n1 + j)]);
    m_l2[std::size_t(subset * n2 + k)] = sum;
  }
}

void ChartModel::RebuildSummary(int subset, std::int64_t from, std::int64_t to) const {
  SummariseBlocks(subset, from, to);
  MergeSummaries(subset, from, to);
}

// Has to run before m_l1 or m_l2 is read, since writes may leave a subset marked instead of
// summarised. The cost is paid once per change, however many readers follow.
void ChartModel::EnsureSummaries() const {
  for (int s = 0; s < m_subsets; ++s)
    if (m_stale[std::size_t(s)]) {
      RebuildSummary(s, 0, m_points);
      m_stale[std::size_t(s)] = 0;
    }
}

float ChartModel::XAt(int subset, std::int64_t i) const {
  // X counts from the left edge of the window: with 100 points kept and 40 shown, sample 60 is at
  // 0 and sample 99 at 39. Older samples have a negative X.
  if (m_type == kScrollingChart) return float(i - WindowStart());
  const SubsetInfo& info = m_info[std::size_t(subset)];
  if (!info.hasX) return float(i);
  return m_x[XRow(subset) * std::size_t(m_points) + std::size_t(i)];
}

std::int64_t ChartModel::SampleCount(int subset) const {
  if (m_type == kScrollingChart) return m_points;
  return m_info[std::size_t(subset)].count;
}

std::int64_t ChartModel::WindowStart() const {
  if (m_type != kScrollingChart) return 0;
  // 0 shows all points. The limit to m_points matters when Resize could not provide as many as
  // were asked for.
  const int shown = m_pointsShown > 0 ? std::min(m_pointsShown, m_points) : m_points;
  return m_points - shown;
}

// Summarises samples from up to but not including to, using the largest stored piece that starts
// at i and fits. From 60 to 4200 these are samples 60 to 63, 64 blocks up to 4160, and samples
// 4160 to 4199. An empty range gives an empty summary.
ChartModel::Summary ChartModel::Reduce(int subset, std::int64_t from, std::int64_t to) const {
  EnsureSummaries();
  Summary acc;
  const std::int64_t n1 = (m_points + kBlock1 - 1) / kBlock1;
  const std::int64_t n2 = (m_points + kBlock2 - 1) / kBlock2;
  from = std::max<std::int64_t>(from, 0);
  to = std::min<std::int64_t>(to, m_points);
  std::int64_t i = from;
  while (i < to) {
    if (i % kBlock2 == 0 && i + kBlock2 <= to) {
      acc.Merge(m_l2[std::size_t(subset * n2 + i / kBlock2)]);
      i += kBlock2;
    } else if (i % kBlock1 == 0 && i + kBlock1 <= to) {
      acc.Merge(m_l1[std::size_t(subset * n1 + i / kBlock1)]);
      i += kBlock1;
    } else {
      // Part of a block: without gaps in the block a plain pass will do.
      const std::int64_t end = std::min(to, (i / kBlock1 + 1) * kBlock1);
      const float* y = YRow(subset);
      // If the whole block is without gaps, so is this part of it, and its samples need no check.
      if (m_l1[std::size_t(subset * n1 + i / kBlock1)].Clean()) {
        Summary part;
        float mn = y[i], mx = y[i];
        for (std::int64_t j = i + 1; j < end; ++j) {
          mn = y[j] < mn ? y[j] : mn;
          mx = y[j] > mx ? y[j] : mx;
        }
        part.min = mn;
        part.max = mx;
        part.first = y[i];
        part.last = y[end - 1];
        part.any = true;
        part.empty = false;
        acc.Merge(part);
      } else {
        for (std::int64_t j = i; j < end; ++j) acc.Add(y[j], !IsNull(y[j]));
      }
      i = end;
    }
  }
  return acc;
}

// Summarises samples i0 to i1 by pixel column for a trace whose X rises. The result is kept per
// subset for one range, and the reference holds until the subset is asked for another one. It
// needs xmax above xmin and a positive W, as both are divided by.
const std::vector<ChartModel::ColumnSummary>& ChartModel::Columns(int s, std::int64_t i0, std::int64_t i1, double xmin,
                                                                  double xmax, int W) const {
  if (m_columns.size() != std::size_t(m_subsets)) m_columns.assign(std::size_t(m_subsets), ColumnCache{});
  ColumnCache& cache = m_columns[std::size_t(s)];
  // Any change of the data raises m_dataVersion, so the comparison also catches new samples in an
  // unchanged range.
  if (cache.version == m_dataVersion && cache.from == i0 && cache.to == i1 && cache.xmin == xmin &&
      cache.xmax == xmax && cache.width == W)
    return cache.columns;
  ++m_columnBuilds;
  cache.version = m_dataVersion;
  cache.from = i0;
  cache.to = i1;
  cache.xmin = xmin;
  cache.xmax = xmax;
  cache.width = W;
  std::vector<ColumnSummary>& out = cache.columns;  // keeps its storage from one range to the next
  out.clear();
  EnsureSummaries();
  const double colScale = W / (xmax - xmin);
  // For X from 0 to 10 on 500 columns, 3.05 falls in column 152. What lies outside is gathered in
  // the columns just beyond either edge, which also keeps the conversion to int in range.
  auto columnOf = [&](double x) { return int(std::clamp(std::floor((x - xmin) * colScale), -2.0, double(W + 1))); };
  // The subset's X is ordered (a line trace), so each column is one run of
  // samples, or of summary blocks: its end is searched for, not walked to.
  auto columnEnd = [](std::int64_t from, std::int64_t end, int c, const auto& colOf) {
    // Steps of 1, 2, 4 and so on look for a position beyond the column, then halving finds the
    // exact end. Everything before lo is known to be in column c, which holds only because X does
    // not go down.
    std::int64_t lo = from, hi = from, step = 1;
    while (hi < end && colOf(hi) == c) {
      lo = hi + 1;
      hi = std::min(end, hi + step);
      step *= 2;
    }
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (colOf(mid) == c)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  const SubsetInfo& info = m_info[std::size_t(s)];
  const std::int64_t start = WindowStart();
  // From an average of 256 samples per column on, at least four blocks fall into one, and placing
  // a block by its first sample shifts the picture little. A million samples on 1000 columns go
  // this way.
  if ((i1 - i0) / W >= 4 * kSummaryBlock) {
    // Many samples per column: from the per-block summaries, each block in
    // the column its first sample falls in.
    const std::size_t blocks = std::size_t((m_points + kSummaryBlock - 1) / kSummaryBlock);
    const float* firstX = info.hasX ? &m_blockX[XRow(s) * blocks] : nullptr;
    const Summary* l1 = &m_l1[std::size_t(s) * blocks];
    auto colOf = [&](std::int64_t k) {
      return columnOf(firstX ? double(firstX[k]) : double(k * kSummaryBlock - start));
    };
    const std::int64_t kEnd = (i1 + kSummaryBlock - 1) / kSummaryBlock;
    // Works in whole blocks, so the first and last may include samples just outside i0 to i1.
    for (std::int64_t k = i0 / kSummaryBlock; k < kEnd;) {
      const int c = colOf(k);
      const std::int64_t next = columnEnd(k + 1, kEnd, c, colOf);
      Summary acc = l1[k];
      for (std::int64_t j = k + 1; j < next; ++j) acc.Merge(l1[j]);
      if (!acc.empty) out.push_back({c, acc});
      k = next;
    }
    return out;
  }
  // From the samples themselves.
  const float* y = YRow(s);
  const float* x = info.hasX && m_type != kScrollingChart ? &m_x[XRow(s) * std::size_t(m_points)] : nullptr;
  auto colOf = [&](std::int64_t i) { return columnOf(x ? double(x[i]) : double(XAt(s, i))); };
  for (std::int64_t i = i0; i < i1;) {
    const int c = colOf(i);
    const std::int64_t next = columnEnd(i + 1, i1, c, colOf);
    const int n = int(next - i);
    Summary acc;
    // Most columns hold no gap: one pass without branches, then the
    // careful pass only where a gap was seen.
    const BlockScan scan = ScanBlock(y + i, n, m_null1, m_null2);
    if (!scan.bad) {
      acc.min = scan.min;
      acc.max = scan.max;
      acc.first = y[i];
      acc.last = y[next - 1];
      acc.any = true;
      acc.empty = false;
    } else {
      // A column of nothing but gaps is still handed on, so that the trace can be broken there.
      for (std::int64_t j = i; j < next; ++j) acc.Add(y[j], !IsNull(y[j]));
    }
    out.push_back({c, acc});
    i = next;
  }
  return out;
}

// Gives the half-open range of samples to draw between x0 and x1, one or more wider on each side
// so that lines run in from beyond the edges.
std::pair<std::int64_t, std::int64_t> ChartModel::IndexRange(int subset, double x0, double x1) const {
  const std::int64_t count = SampleCount(subset);
  if (m_type == kScrollingChart) {
    const std::int64_t start = WindowStart();
    // The limits are clamped before they become integers. With 100 points kept and 40 shown, 5.5
    // to 10.2 gives offsets 4 and 13 and thus samples 64 to 72.
    const double lo = std::floor(std::max(x0, -1.0)) - 1, hi = std::ceil(std::min(x1, double(m_points))) + 2;
    return {std::clamp<std::int64_t>(start + std::int64_t(lo), start, count),
            std::clamp<std::int64_t>(start + std::int64_t(hi), start, count)};
  }
  const SubsetInfo& info = m_info[std::size_t(subset)];
  // Without order the samples in view may be anywhere, so all of them are returned.
  if (!info.ordered) return {0, count};
  if (!info.hasX) {
    const double lo = std::floor(std::max(x0, -1.0)) - 1, hi = std::ceil(std::min(x1, double(count))) + 2;
    return {std::clamp<std::int64_t>(std::int64_t(lo), 0, count), std::clamp<std::int64_t>(std::int64_t(hi), 0, count)};
  }
  const float* x = &m_x[XRow(subset) * std::size_t(m_points)];
  // The search stays within count, which leaves out trailing nulls; among those the order would
  // not hold. For X of 0, 10, 20, 30, 40 and a view from 15 to 25, a is 2 and b is 3, widened to
  // samples 1 to 3.
  std::int64_t a = std::lower_bound(x, x + count, float(x0), [](float v, float t) { return v < t; }) - x;
  std::int64_t b = std::upper_bound(x, x + count, float(x1), [](float t, float v) { return t < v; }) - x;
  return {std::max<std::int64_t>(a - 1, 0), std::min(b + 1, count)};
}

void ChartModel::SetPointsShown(int shown) {
  m_pointsShown = shown;
  // A window wider than what is kept makes the chart keep more; a narrower one does not discard
  // anything.
  if (m_type == kScrollingChart && shown > m_points) Resize(m_subsets, shown);
}

void ChartModel::Append(const std::vector<double>& values) {
  if (m_type != kScrollingChart) return;
  const float gap = std::isnan(m_null1) ? std::numeric_limits<float>::quiet_NaN() : m_null1;
  for (int s = 0; s < m_subsets; ++s) {
    float* y = &m_y[std::size_t(s) * std::size_t(m_points)];
    // Each row moves one place to the left and loses its oldest sample. The rows of a scrolling
    // chart exist from the start, so m_y can be used here without OwnY.
    std::memmove(y, y + 1, std::size_t(m_points - 1) * sizeof(float));
    // A subset that got no value has a gap at this point, which keeps the subsets in step with
    // each other.
    y[m_points - 1] = std::size_t(s) < values.size() ? float(values[std::size_t(s)]) : gap;
  }
  if (!m_appendLabels.empty()) {
    std::rotate(m_appendLabels.begin(), m_appendLabels.begin() + 1, m_appendLabels.end());
    m_appendLabels.back() = m_hasPendingLabel ? m_pendingLabel : std::string();
  }
  // A label belongs to one append; the next one without a label leaves its point blank.
  m_hasPendingLabel = false;
  if (m_cursorPoint >= 0) --m_cursorPoint;  // the cursor stays on its sample
  // Every sample has changed its place within the blocks, so no summary can be kept.
  std::fill(m_stale.begin(), m_stale.end(), 1);
  ++m_dataVersion;
  // Numbers the appended samples for SampleAt, independent of where they now lie in the row.
  ++m_appendCount;
}

bool ChartModel::SampleAt(int subset, std::int64_t k, float& y) const {
  if (m_type != kScrollingChart || subset < 0 || subset >= m_subsets) return false;
  // How many samples were appended after sample k. With 250 appended and 100 points kept, k = 249
  // has age 0 and lies at the end, k = 150 lies at the front, and k = 149 has been pushed out.
  const std::int64_t age = std::int64_t(m_appendCount) - 1 - k;
  if (age < 0 || age >= std::int64_t(m_points)) return false;
  y = YAt(subset, std::int64_t(m_points) - 1 - age);
  // y is set even when the sample is a gap, so callers must go by the return value.
  return !IsNull(y);
}

}  // namespace orv::chart
