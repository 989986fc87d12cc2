/*
 * Builds outgoing frames and computes the CRC-32 that closes them. Crc32 and Crc32State share one
 * table-driven update and differ only in where the running state lives. EcuFrame reuses a buffer
 * that grows when needed, so a pointer from Data() may dangle after the next Build.
 */
#include "comms/ecu_frame.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Slice-by-8 tables; table[0] is the classic byte table.
struct CrcTables {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  CrcTables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
      t[0][i] = c;
    }
    // Each table carries the entry of the one before over one more zero byte, so t[s - 1][i] must
    // be ready before t[s][i].
    for (std::uint32_t i = 0; i < 256; ++i)
      for (std::size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
  }
};

const CrcTables& Tables() {
  static const CrcTables tables;
  return tables;
}

std::uint32_t CrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = Tables().t;
  while (n >= 8) {
    // Shifts make the word the same on any host byte order and need no alignment. The first byte
    // uses t[7] because seven more bytes of the group follow it.
    std::uint32_t lo = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                              std::uint32_t{p[3]} << 24);
    crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) crc = t[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
  return crc;
}

// Kept without the final complement, since a continued call must resume from the raw state.
std::uint32_t g_crcState = 0xFFFFFFFFu;

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t length, bool restart) {
  std::uint32_t start = restart ? 0xFFFFFFFFu : g_crcState;
  if (length == 0) return ~start;
  g_crcState = CrcUpdate(start, static_cast<const std::uint8_t*>(data), length);
  return ~g_crcState;
}

void Crc32State::Update(const void* data, std::size_t length) {
  if (length) m_state = CrcUpdate(m_state, static_cast<const std::uint8_t*>(data), length);
}

void ReverseBytes(std::size_t n, std::uint8_t* bytes) { std::reverse(bytes, bytes + n); }

void ReverseWords(std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i + 4 <= count; i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
}

std::size_t EcuFrame::Build(const EcuFrameHeader& header, const std::uint8_t* payload, std::size_t payloadSize,
                            bool reversePayload) {
  if (!payload) payloadSize = 0;
  const std::size_t n = kEcuSyncSize + kEcuHeaderSize + payloadSize;
  m_size = n + kEcuCrcSize;
  if (m_bytes.size() < m_size) m_bytes.resize(m_size);
  std::uint8_t* f = m_bytes.data();
  std::memcpy(f, kEcuSync, kEcuSyncSize);
  WriteBigEndian32(f + 4, header.command);
  WriteBigEndian32(f + 8, header.value);
  WriteBigEndian32(f + 12, header.offset);
  WriteBigEndian32(f + 16, header.length);
  if (payloadSize) {
    std::memcpy(f + 20, payload, payloadSize);
    // The groups are turned before the CRC is taken, because it covers the bytes as sent.
    if (reversePayload) ReverseWords(f + 20, payloadSize);
  }
  Crc32State crc;
  crc.Update(f + kEcuSyncSize, n - kEcuSyncSize);
  WriteBigEndian32(f + n, crc.Value());
  return m_size;
}

void EcuFrame::Wipe() {
  // volatile keeps the stores from being optimised away. The loop covers the whole buffer, not
  // just m_size, because a longer earlier frame may have left bytes behind the current one.
  volatile std::uint8_t* p = m_bytes.data();
  for (std::size_t i = 0; i < m_bytes.size(); ++i) p[i] = 0;
}
