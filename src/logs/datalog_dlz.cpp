#include "logs/datalog_dlz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logs/datalog_format.h"
#include "platform/core/paths.h"

namespace datalog {

namespace {
constexpr std::size_t kOutChunk = 1 << 16;
// An escape adds at most 255 bytes; a word begun before it at most 3 more.
constexpr std::size_t kOutSize = kOutChunk + 256 + 4;
}  // namespace

DlzDecoder::DlzDecoder(Sink sink)
    : m_sink(std::move(sink)), m_out(std::make_unique_for_overwrite<std::uint8_t[]>(kOutSize)) {}

bool DlzDecoder::FlushOut() {
  if (m_outCount > 0 && m_ok) m_ok = m_sink(m_out.get(), m_outCount);
  m_outCount = 0;
  return m_ok;
}

void DlzDecoder::Emit(std::uint8_t byte, std::size_t count) {
  auto put = [this](std::uint8_t b) {
    m_word[m_wordCount++] = b;
    if (m_wordCount == 4) {
      // The decoded stream's words, reversed again, are the file.
      std::uint8_t* out = m_out.get() + m_outCount;
      out[0] = m_word[3];
      out[1] = m_word[2];
      out[2] = m_word[1];
      out[3] = m_word[0];
      m_outCount += 4;
      m_wordCount = 0;
    }
  };
  // A run fills the word begun, then whole words of one byte (the same
  // reversed), then begins the next word.
  while (count > 0 && m_wordCount != 0) {
    put(byte);
    --count;
  }
  const std::size_t whole = count & ~std::size_t{3};
  std::memset(m_out.get() + m_outCount, byte, whole);
  m_outCount += whole;
  for (count &= 3; count > 0; --count) put(byte);
  if (m_outCount >= kOutChunk) FlushOut();
}

void DlzDecoder::DecodeWord(const std::uint8_t* w) {
  // The file's word, reversed: bytes 3, 2, 1, 0 of it in that order.
  for (int i = 3; i >= 0; --i) {
    const std::uint8_t b = w[i];
    switch (m_state) {
      case 0:
        if (b == 0xFF) m_state = 1;
        else Emit(b, 1);
        break;
      case 1:
        m_count = b;
        m_state = 2;
        break;
      default:
        Emit(b, m_count);
        m_state = 0;
        break;
    }
  }
}

bool DlzDecoder::Feed(const std::uint8_t* data, std::size_t size) {
  if (!m_ok) return false;
  std::size_t i = 0;
  while (m_inCount > 0 && m_inCount < 4 && i < size) m_in[m_inCount++] = data[i++];
  if (m_inCount == 4) {
    DecodeWord(m_in);
    m_inCount = 0;
  }
  for (; i + 4 <= size; i += 4) {
    DecodeWord(data + i);
    if (!m_ok) return false;
  }
  while (i < size) m_in[m_inCount++] = data[i++];
  return m_ok;
}

bool DlzDecoder::Finish() {
  m_inCount = 0;   // a partial last word of the file is dropped
  m_state = 0;     // so is an escape cut off by the end
  m_wordCount = 0; // and a partial last word of the decoded stream
  return FlushOut();
}

std::vector<std::uint8_t> DecodeDlz(std::span<const std::uint8_t> dlz) {
  std::vector<std::uint8_t> out;
  DlzDecoder d([&](const std::uint8_t* p, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
    return true;
  });
  d.Feed(dlz.data(), dlz.size());
  d.Finish();
  return out;
}

std::string UnpackDlz(const std::string& dlzPath) {
  if (!HasExtension(dlzPath, ".dlz")) return {};
  const std::string target = ReplaceExtension(dlzPath, ".dlz", ".dl");
  const int fd = ::open(dlzPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  orv::AtomicFileWriter out;
  bool ok = out.Open(target);
  DlzDecoder decoder([&](const std::uint8_t* p, std::size_t n) { return out.Write(p, n); });
  std::vector<std::uint8_t> buffer(1 << 20);
  while (ok) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = decoder.Feed(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  ok = ok && decoder.Finish() && out.Commit();
  if (!ok) {
    out.Abort();
    return {};
  }
  return target;
}

}  // namespace datalog
