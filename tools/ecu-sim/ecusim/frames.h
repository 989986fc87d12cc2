// Frames of the ECU link as the simulated ECU sees them: its own CRC-32,
// encoder and request reader, written apart from the program's link code so
// that the two check each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ecusim {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSync[4] = {0x22, 0x37, 0x49, 0xF2};
constexpr uint32_t kErrorOffset = 0xFFFFFFFFu;
// Largest payload the reader accepts; a header asking for more is taken as noise.
constexpr uint32_t kMaxRequestPayload = 131072;

// IEEE 802.3 CRC-32 (reflected 0xEDB88320, start and final xor 0xFFFFFFFF).
uint32_t Crc32(const uint8_t* data, size_t n);
inline uint32_t Crc32(const Bytes& b) { return Crc32(b.data(), b.size()); }

struct Header {
  uint32_t command = 0;
  uint32_t value = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

void PutU32BE(Bytes& out, uint32_t v);
uint32_t GetU32BE(const uint8_t* p);
uint32_t GetU32LE(const uint8_t* p);
void SetU32LE(uint8_t* p, uint32_t v);

// Reverses every whole 4-byte group of [data, data + n); a tail of fewer than
// four bytes is left as it is.
void ReverseGroups(uint8_t* data, size_t n);
Bytes Reversed(const uint8_t* data, size_t n);

// A whole frame: sync, header words big-endian, the payload bytes exactly as
// given (wire order), CRC-32 over header and payload big-endian.
Bytes EncodeFrame(const Header& h, const uint8_t* wirePayload, size_t n);
inline Bytes EncodeFrame(const Header& h, const Bytes& wirePayload = {}) {
  return EncodeFrame(h, wirePayload.data(), wirePayload.size());
}
// An error frame: offset 0xFFFFFFFF, the code in the length word, no payload.
Bytes EncodeErrorFrame(uint32_t command, uint32_t value, uint32_t code);

// Whether a request with this command carries `length` payload bytes (sends)
// or only asks for that many bytes (retrieves and everything else).
bool RequestHasPayload(uint32_t command);

// Finds request frames in a byte stream fed in pieces of any size.
class FrameReader {
 public:
  struct Event {
    enum Kind { kFrame, kBadCrc, kSkipped } kind = kFrame;
    Header header;
    Bytes payload;     // wire order, for kFrame
    Bytes skipped;     // bytes dropped by the sync search, for kSkipped
  };

  // Appends bytes and returns everything they complete, in order.
  std::vector<Event> Feed(const uint8_t* data, size_t n);
  // Forgets a partly received frame (a line change, for example).
  void Reset();
  size_t Buffered() const { return buf_.size() - pos_; }
  // Bytes that must still come before the reader can complete anything the
  // ECU answers (a frame, or one with a bad CRC); at least 1. Fewer bytes
  // can only add to the frame begun or be skipped as noise.
  size_t Wanted() const;

 private:
  bool Step(std::vector<Event>& out);
  void Skip(size_t n, std::vector<Event>& out);

  Bytes buf_;
  size_t pos_ = 0;
  Bytes skipped_;
};

}  // namespace ecusim
