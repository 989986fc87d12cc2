#include "comms/circular_buffer.h"

#include <algorithm>
#include <cstring>

#include "comms/ecu_frame.h"

// The storage is not cleared: no byte of it is read before it was written.
CCircularBuffer::CCircularBuffer() : m_data(std::make_unique_for_overwrite<std::uint8_t[]>(kSize)) { ResetDecoder(); }

CCircularBuffer::~CCircularBuffer() = default;

std::uint32_t CCircularBuffer::GetCount() const {
  return static_cast<std::uint32_t>((m_write - m_read + kSize) % kSize);
}

std::size_t CCircularBuffer::Put(const std::uint8_t* bytes, std::size_t count) {
  const std::size_t n = std::min<std::size_t>(count, GetFree());
  std::size_t done = 0;
  while (done < n) {
    const std::size_t chunk = std::min<std::size_t>(n - done, static_cast<std::size_t>(kSize - m_write));
    std::memcpy(m_data.get() + m_write, bytes + done, chunk);
    m_write = static_cast<std::int32_t>((m_write + chunk) % kSize);
    done += chunk;
  }
  return n;
}

void CCircularBuffer::Skip(std::uint32_t n) {
  n = std::min(n, GetCount());
  m_read += static_cast<std::int32_t>(n);
  if (m_read >= kSize) m_read -= kSize;
}

void CCircularBuffer::TakeSync() {
  static_assert(kEcuSyncSize == 4 && kDecodeHeader == 4);
  static_assert(kEcuSync[0] != kEcuSync[1] && kEcuSync[0] != kEcuSync[2] && kEcuSync[0] != kEcuSync[3]);
  std::int32_t matched = m_state;
  while (m_read != m_write && matched < kDecodeHeader) {
    // The buffered bytes lie in at most two runs: read index to the end of
    // the storage (or the write index), then the start of the storage.
    const std::int32_t end = m_write > m_read ? m_write : kSize;
    if (matched == kDecodeSync0 && end - m_read > 3) {
      // The sync bytes all differ, so no sync starts inside another: a
      // whole one in this run is found at once, a part of one can only be
      // in its last three bytes.
      const std::uint8_t* from = m_data.get() + m_read;
      if (const void* hit = ::memmem(from, static_cast<std::size_t>(end - m_read), kEcuSync, kEcuSyncSize)) {
        m_read += static_cast<std::int32_t>(static_cast<const std::uint8_t*>(hit) - from + 4);
        if (m_read >= kSize) m_read -= kSize;
        matched = kDecodeHeader;
        continue;
      }
      m_read = end - 3;
    }
    if (m_data[m_read] == kEcuSync[matched]) {
      ++matched;
    } else if (matched != kDecodeSync0) {
      matched = kDecodeSync0;  // the same byte is tried again as a first sync byte
      continue;
    }
    if (++m_read == kSize) m_read = 0;
  }
  SetState(matched, matched == kDecodeHeader ? static_cast<std::int32_t>(kEcuHeaderSize) : 1);
}

std::uint32_t CCircularBuffer::Peek(void* destination, std::uint32_t n) const {
  n = std::min(n, GetCount());
  auto* out = static_cast<std::uint8_t*>(destination);
  const std::uint32_t first = std::min<std::uint32_t>(n, static_cast<std::uint32_t>(kSize - m_read));
  std::memcpy(out, m_data.get() + m_read, first);
  if (n > first) std::memcpy(out + first, m_data.get(), n - first);
  return n;
}

std::uint32_t CCircularBuffer::PeekWords(void* destination, std::uint32_t n) const {
  n = Peek(destination, n);
  ReverseWords(static_cast<std::uint8_t*>(destination), n);
  return n;
}

std::uint32_t CCircularBuffer::ReadWords(void* destination, std::uint32_t n) {
  n = PeekWords(destination, n);
  Skip(n);
  return n;
}

bool CCircularBuffer::CheckCrc(std::uint32_t n) const {
  if (std::uint64_t{GetCount()} < std::uint64_t{n} + 4) return false;
  Crc32State crc;
  const std::uint32_t first = std::min<std::uint32_t>(n, static_cast<std::uint32_t>(kSize - m_read));
  crc.Update(m_data.get() + m_read, first);
  if (n > first) crc.Update(m_data.get(), n - first);
  std::uint8_t tail[4];
  std::int32_t at = static_cast<std::int32_t>((m_read + static_cast<std::int64_t>(n)) % kSize);
  for (int i = 0; i < 4; ++i) tail[i] = m_data[(at + i) % kSize];
  return crc.Value() == ReadBigEndian32(tail);
}
