#pragma once
// The link's receive ring: transports drop received bytes in, the frame
// decoder takes them out. One slot always stays free, so a ring of 120000
// bytes buffers at most 119999. The decoder's state and the number of bytes
// it waits for live here too.

#include <cstddef>
#include <cstdint>
#include <memory>

// States of the frame decoder.
enum DecoderState : std::int32_t {
  kDecodeSync0 = 0,     // looking for 0x22
  kDecodeSync1 = 1,     // expecting 0x37
  kDecodeSync2 = 2,     // expecting 0x49
  kDecodeSync3 = 3,     // expecting 0xF2
  kDecodeHeader = 4,    // 16 header bytes
  kDecodeBody = 5,      // header, payload and CRC complete
  kDecodeBootGreeting = 6,  // echo of a boot-greeting byte
  kDecodeBootLoader = 7,    // echo of a boot-loader byte
};

class CCircularBuffer {
 public:
  static constexpr std::int32_t kSize = 120000;
  static constexpr std::uint32_t kMaxCount = kSize - 1;

  CCircularBuffer();
  virtual ~CCircularBuffer();
  CCircularBuffer(const CCircularBuffer&) = delete;
  CCircularBuffer& operator=(const CCircularBuffer&) = delete;

  // Stores bytes until all are stored or the ring is full; returns the number stored.
  std::size_t Put(const std::uint8_t* bytes, std::size_t count);
  std::uint32_t GetCount() const;
  std::uint32_t GetFree() const { return kMaxCount - GetCount(); }
  // Takes n bytes (never more than are buffered).
  void Skip(std::uint32_t n);
  // Runs the sync states of the decoder (kDecodeSync0 ... kDecodeSync3: how
  // many sync bytes were taken) over the buffered bytes in one go: noise is
  // taken, a byte that breaks a sync is tried again as a first sync byte.
  // Stops in kDecodeHeader after a whole sync, else with the ring empty.
  void TakeSync();
  // Copies up to n bytes from the read index without taking them, then
  // reverses every complete 4-byte group of the destination.
  std::uint32_t PeekWords(void* destination, std::uint32_t n) const;
  // As PeekWords, and takes the copied bytes.
  std::uint32_t ReadWords(void* destination, std::uint32_t n);
  // Copies up to n bytes as they are, without taking them.
  std::uint32_t Peek(void* destination, std::uint32_t n) const;
  // The byte at the read index (the ring must not be empty).
  std::uint8_t PeekByte() const { return m_data[m_read]; }
  // CRC-32 of the n bytes at the read index compared with the big-endian word
  // that follows them; false when fewer than n + 4 bytes are buffered.
  bool CheckCrc(std::uint32_t n) const;

  void ResetDecoder() {
    m_state = kDecodeSync0;
    m_needed = 1;
  }
  std::int32_t GetState() const { return m_state; }
  std::int32_t GetNeeded() const { return m_needed; }
  void SetState(std::int32_t state, std::int32_t needed) {
    m_state = state;
    m_needed = needed;
  }
  // Empties the ring (the decoder state is left as it is).
  void Clear() { m_read = m_write = 0; }

 private:
  std::unique_ptr<std::uint8_t[]> m_data;
  std::int32_t m_read = 0;
  std::int32_t m_write = 0;
  std::int32_t m_needed = 1;
  std::int32_t m_state = kDecodeSync0;
};
