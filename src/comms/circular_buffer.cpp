#include "comms/circular_buffer.h"

#include <algorithm>
#include <cstring>

#include "comms/ecu_frame.h"

CCircularBuffer::CCircularBuffer() : m_data(new std::uint8_t[kSize]()) { ResetDecoder(); }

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
