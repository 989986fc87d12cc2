#pragma once
// Data-log files built byte by byte for the tests, independent of the
// reader under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/datalog_format.h"
#include "platform/core/paths.h"

namespace logtest {

using Bytes = std::vector<std::uint8_t>;

inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline void PutI64(Bytes& b, std::size_t at, std::int64_t v) { std::memcpy(b.data() + at, &v, 8); }
inline void PutF32(Bytes& b, std::size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }
inline void PutText(Bytes& b, std::size_t at, const std::string& s) { std::memcpy(b.data() + at, s.data(), s.size()); }

// One record: time, and channel k's value k + 0.5 * sample unless set.
struct Record {
  std::int64_t time = 0;
  Bytes bytes = Bytes(datalog::kRecordSize, 0);
  Record& Value(ChannelId k, float v) {
    PutF32(bytes, datalog::record::ValueAt(k), v);
    return *this;
  }
  Record& Status(ChannelId k, std::int32_t s) {
    PutU32(bytes, datalog::record::StatusAt(k), static_cast<std::uint32_t>(s));
    return *this;
  }
};

class LogBuilder {
 public:
  // version 1 and 2 get the 1048-byte header.
  explicit LogBuilder(int version = 3, int major = 0) : m_version(version) {
    m_header.assign(version == 1 || version == 2 ? datalog::kOldHeaderSize : datalog::kHeaderSize, 0);
    PutU32(m_header, 0, datalog::kMagic);
    PutU32(m_header, 4, static_cast<std::uint32_t>(major));
    PutU32(m_header, 8, static_cast<std::uint32_t>(version));
    PutU32(m_header, 12, 3);
    PutU32(m_header, 20, 4);
    PutU32(m_header, 24, static_cast<std::uint32_t>(m_header.size()));
    m_snapshot.assign(datalog::kSnapshotSize, 0);
  }
  Bytes& Header() { return m_header; }
  Bytes& Snapshot() { return m_snapshot; }
  LogBuilder& Add(Record r) {
    m_records.push_back(std::move(r));
    return *this;
  }
  // n records 10 ms apart from `start`; channel k of sample i holds k + i.
  LogBuilder& Ramp(int n, std::int64_t start = 500000, int step = 1) {
    for (int i = 0; i < n; ++i) {
      Record r;
      r.time = start + i * step;
      for (ChannelId k = 2; k <= 269; ++k) r.Value(k, static_cast<float>(k + i));
      Add(std::move(r));
    }
    return *this;
  }
  Bytes Build() const {
    Bytes out = m_header;
    out.insert(out.end(), m_snapshot.begin(), m_snapshot.end());
    for (const Record& r : m_records) {
      Bytes rec = r.bytes;
      PutI64(rec, 0, r.time);
      out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
  }
  bool Write(const std::string& path) const {
    const Bytes b = Build();
    return orv::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }

 private:
  int m_version;
  Bytes m_header;
  Bytes m_snapshot;
  std::vector<Record> m_records;
};

// Compresses a ".dl" into the ".dlz" form: words reversed, run-length coded
// (runs of 4 or more and every 0xFF as an escape), words reversed again.
inline Bytes EncodeDlz(const Bytes& dl) {
  auto reverseWords = [](const Bytes& in) {
    Bytes out(in.size() / 4 * 4);
    for (std::size_t i = 0; i < out.size(); i += 4)
      for (int j = 0; j < 4; ++j) out[i + static_cast<std::size_t>(j)] = in[i + 3 - static_cast<std::size_t>(j)];
    return out;
  };
  const Bytes flipped = reverseWords(dl);
  Bytes coded;
  for (std::size_t i = 0; i < flipped.size();) {
    std::size_t run = 1;
    while (i + run < flipped.size() && flipped[i + run] == flipped[i] && run < 255) ++run;
    const std::uint8_t v = flipped[i];
    if (run >= 4 || v == 0xFF) {
      coded.insert(coded.end(), {0xFF, static_cast<std::uint8_t>(run), v});
    } else {
      coded.insert(coded.end(), flipped.begin() + static_cast<std::ptrdiff_t>(i),
                   flipped.begin() + static_cast<std::ptrdiff_t>(i + run));
    }
    i += run;
  }
  while (coded.size() % 4) coded.insert(coded.end(), {0xFF, 0, 0});  // pad with empty runs
  return reverseWords(coded);
}

}  // namespace logtest
