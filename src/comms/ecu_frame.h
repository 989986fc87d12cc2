#pragma once
// The wire format of the ECU protocol: four sync bytes, a header of four
// big-endian words (command, value, offset, length), an optional payload of
// big-endian 32-bit words and a big-endian CRC-32 over header and payload.

#include <cstddef>
#include <cstdint>
#include <vector>

// Reflected IEEE 802.3 CRC-32 (polynomial 0xEDB88320, initial value and final
// complement 0xFFFFFFFF). The running state is kept between calls: `restart`
// starts from the initial value, otherwise the previous state is continued.
// Returns the complemented state. A length of 0 returns the complement of the
// starting state without storing it.
std::uint32_t Crc32(const void* data, std::size_t length, bool restart = true);

// The same function on caller-held state, for code that must not disturb the
// shared running state (the decoder, the page compare).
class Crc32State {
 public:
  void Restart() { m_state = 0xFFFFFFFFu; }
  void Update(const void* data, std::size_t length);
  std::uint32_t Value() const { return ~m_state; }

 private:
  std::uint32_t m_state = 0xFFFFFFFFu;
};

// Reverses n bytes in place.
void ReverseBytes(std::size_t n, std::uint8_t* bytes);
// Reverses every complete 4-byte group of `count` bytes; a trailing partial
// group is left as it is.
void ReverseWords(std::uint8_t* bytes, std::size_t count);

constexpr std::uint8_t kEcuSync[4] = {0x22, 0x37, 0x49, 0xF2};
constexpr std::size_t kEcuSyncSize = 4;
constexpr std::size_t kEcuHeaderSize = 16;
constexpr std::size_t kEcuCrcSize = 4;
// Sync, header and CRC: a frame without payload.
constexpr std::size_t kEcuFrameOverhead = kEcuSyncSize + kEcuHeaderSize + kEcuCrcSize;
// Offset word of an error frame; its length word is then the error code.
constexpr std::uint32_t kEcuErrorFrameOffset = 0xFFFFFFFFu;

struct EcuFrameHeader {
  std::uint32_t command = 0;
  std::uint32_t value = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;

  bool IsErrorFrame() const { return offset == kEcuErrorFrameOffset; }
  // Bytes from the first header byte to the last CRC byte.
  std::uint64_t BodySize() const {
    return kEcuHeaderSize + kEcuCrcSize + (IsErrorFrame() ? 0u : std::uint64_t{length});
  }
};

// Builds frames into one reusable buffer.
class EcuFrame {
 public:
  // Lays out sync, header, `payloadSize` bytes of payload (none when payload
  // is null) and the CRC. The header carries header.length whatever the
  // payload size (a retrieve asks for bytes it does not send). With
  // `reversePayload` every 4-byte payload group goes big-endian; otherwise
  // the payload is sent as given. Returns the frame size.
  std::size_t Build(const EcuFrameHeader& header, const std::uint8_t* payload, std::size_t payloadSize,
                    bool reversePayload);
  const std::uint8_t* Data() const { return m_bytes.data(); }
  // Zeroes the buffer (a frame may have carried a secret).
  void Wipe();
  std::size_t Size() const { return m_size; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_size = 0;
};

// Big-endian word helpers.
inline std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline void WriteBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
