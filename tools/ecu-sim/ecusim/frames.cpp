/*
 * Builds and parses frames made of a sync, four big-endian header words, an optional payload and a
 * CRC-32 of all between sync and CRC. EncodeFrame writes them, while FrameReader takes a byte
 * stream cut at any point and turns it into events. Feed appends to a buffer and runs Step until
 * more bytes are needed; pos_ marks what is already consumed. Wanted repeats Step's length
 * calculation, so the two must change together.
 */
#include "ecusim/frames.h"

#include <algorithm>
#include <array>

namespace ecusim {

namespace {

std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Bits are taken lowest first: 128 shifts down to 1 in seven steps and the eighth gives
    // 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[i] = c;
  }
  return t;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t n) {
  static const std::array<uint32_t, 256> table = MakeTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutU32BE(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

uint32_t GetU32BE(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t GetU32LE(const uint8_t* p) {
  return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void SetU32LE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

void ReverseGroups(uint8_t* data, size_t n) {
  // One to three bytes left over at the end stay as they are: 1 2 3 4 5 6 becomes 4 3 2 1 5 6.
  for (size_t i = 0; i + 4 <= n; i += 4) {
    std::swap(data[i], data[i + 3]);
    std::swap(data[i + 1], data[i + 2]);
  }
}

Bytes Reversed(const uint8_t* data, size_t n) {
  Bytes b(data, data + n);
  ReverseGroups(b.data(), b.size());
  return b;
}

Bytes EncodeFrame(const Header& h, const uint8_t* wirePayload, size_t n) {
  Bytes f(kSync, kSync + 4);
  f.reserve(24 + n);
  PutU32BE(f, h.command);
  PutU32BE(f, h.value);
  PutU32BE(f, h.offset);
  PutU32BE(f, h.length);
  if (n) f.insert(f.end(), wirePayload, wirePayload + n);
  PutU32BE(f, Crc32(f.data() + 4, f.size() - 4));
  return f;
}

Bytes EncodeErrorFrame(uint32_t command, uint32_t value, uint32_t code) {
  // The code travels in the length word, so a reader must check the offset before it takes that
  // word as a byte count.
  return EncodeFrame(Header{command, value, kErrorOffset, code});
}

bool RequestHasPayload(uint32_t command) {
  switch (command) {
    case 39: case 41: case 70: case 76: case 77: case 78:
    case 0x3002E: case 0xEEEEEEFFu: case 0xEEEEEEFEu:
      return true;
    default:
      break;
  }
  // Page sends: the middle command of each triple 0x30001..0x30024, and 0x3002B.
  if (command >= 0x30001 && command <= 0x30024) return (command - 0x30001) % 3 == 1;
  return command == 0x3002B;
}

std::vector<FrameReader::Event> FrameReader::Feed(const uint8_t* data, size_t n) {
  std::vector<Event> out;
  // Consumed bytes are erased only once they fill half the buffer, which saves moving the rest on
  // every call.
  if (pos_ > 0 && pos_ >= buf_.size() / 2) {
    buf_.erase(buf_.begin(), buf_.begin() + long(pos_));
    pos_ = 0;
  }
  if (n) buf_.insert(buf_.end(), data, data + n);
  while (Step(out)) {
  }
  // Noise at the end of the input is reported now, not held until a frame follows.
  if (!skipped_.empty()) {
    Event e;
    e.kind = Event::kSkipped;
    e.skipped.swap(skipped_);
    out.push_back(std::move(e));
  }
  return out;
}

size_t FrameReader::Wanted() const {
  // After Feed the buffer starts with a sync, or part of one.
  const size_t avail = buf_.size() - pos_;
  if (avail < 20) return 24 - avail;  // a frame has 24 bytes at least
  const uint8_t* p = buf_.data() + pos_;
  const Header h{GetU32BE(p + 4), GetU32BE(p + 8), GetU32BE(p + 12), GetU32BE(p + 16)};
  uint64_t n = 0;
  if (h.offset != kErrorOffset && RequestHasPayload(h.command)) n = h.length;
  if (n > kMaxRequestPayload) return 1;
  const size_t total = 24 + size_t(n);
  // A bare 20-byte header announcing 100 payload bytes gives 124 - 20 = 104.
  return total > avail ? total - avail : 1;
}

void FrameReader::Reset() {
  buf_.clear();
  pos_ = 0;
  skipped_.clear();
}

void FrameReader::Skip(size_t n, std::vector<Event>&) {
  skipped_.insert(skipped_.end(), buf_.begin() + long(pos_), buf_.begin() + long(pos_ + n));
  pos_ += n;
}

bool FrameReader::Step(std::vector<Event>& out) {
  const size_t avail = buf_.size() - pos_;
  if (avail == 0) return false;
  const uint8_t* p = buf_.data() + pos_;
  // Sync search: a mismatch drops one byte and the rest is looked at again.
  for (size_t i = 0; i < 4; ++i) {
    if (i >= avail) return false;  // a partial sync so far: wait for more
    if (p[i] != kSync[i]) {
      Skip(1, out);
      return true;
    }
  }
  if (avail < 20) return false;
  Header h{GetU32BE(p + 4), GetU32BE(p + 8), GetU32BE(p + 12), GetU32BE(p + 16)};
  uint64_t n = 0;
  if (h.offset != kErrorOffset && RequestHasPayload(h.command)) n = h.length;
  // A chance sync in noise can announce a huge length; without this limit the reader would wait
  // for it and swallow real frames.
  if (n > kMaxRequestPayload) {
    Skip(1, out);
    return true;
  }
  const size_t total = 24 + size_t(n);
  if (avail < total) return false;
  const uint32_t crc = Crc32(p + 4, 16 + size_t(n));
  // Dropped bytes go out ahead of the frame they preceded, keeping events in arrival order.
  if (!skipped_.empty()) {
    Event e;
    e.kind = Event::kSkipped;
    e.skipped.swap(skipped_);
    out.push_back(std::move(e));
  }
  Event e;
  e.header = h;
  if (crc != GetU32BE(p + 20 + n)) {
    // The search restarts right after the sync bytes.
    e.kind = Event::kBadCrc;
    out.push_back(std::move(e));
    // The length itself may be corrupt, so a good frame inside the supposed payload can still be
    // found.
    pos_ += 4;
    return true;
  }
  e.kind = Event::kFrame;
  e.payload.assign(p + 20, p + 20 + n);
  out.push_back(std::move(e));
  pos_ += total;
  return true;
}

}  // namespace ecusim
