#include "logs/datalog_dlz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/datalog_format.h"
#include "configdoc/le_bytes.h"
#include "platform/core/numbers.h"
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

namespace {

// Whether two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  orv::InputFile fa, fb;
  if (!fa.Open(a) || !fb.Open(b) || fa.Size() != fb.Size()) return false;
  const std::size_t kPiece = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t(1) << 20, fa.Size() + 1));
  const auto x = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
  const auto y = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
  for (;;) {
    std::size_t ga = 0, gb = 0;
    if (!fa.Read(x.get(), kPiece, ga) || !fb.Read(y.get(), kPiece, gb) || ga != gb) return false;
    if (std::memcmp(x.get(), y.get(), ga) != 0) return false;
    if (ga < kPiece) return true;
  }
}

// "name (n).dl" of "name.dl".
std::string NumberedName(const std::string& target, int n) {
  return target.substr(0, target.size() - 3) + orv::FormatC(" (%d)", n) + target.substr(target.size() - 3);
}

DlzUnpack Ended(DlzUnpack::Outcome outcome, DlzUnpack result = {}) {
  result.outcome = outcome;
  return result;
}

DlzUnpack WriteFailure(const orv::AtomicFileWriter& out) {
  DlzUnpack result;
  result.error = out.Error();
  const int e = out.ErrorNumber();
  return Ended(e == ENOSPC || e == EDQUOT ? DlzUnpack::Outcome::DiskFull : DlzUnpack::Outcome::CannotWrite,
               std::move(result));
}

}  // namespace

DlzUnpack UnpackDlz(const std::string& dlzPath, const orv::ReadProgress& progress, std::uint64_t maxUnpacked) {
  DlzUnpack result;
  if (!HasExtension(dlzPath, ".dlz")) {
    result.log = ReadResult::BadMagic;
    return Ended(DlzUnpack::Outcome::NotALog, std::move(result));
  }
  const std::string target = ReplaceExtension(dlzPath, ".dlz", ".dl");
  orv::InputFile in;
  if (result.source = in.Open(dlzPath, kMaxDlzFileSize); !result.source)
    return Ended(DlzUnpack::Outcome::CannotRead, std::move(result));
  // The temporary file is made beside the ".dlz" (the log's folder, whatever
  // holds the log's name), once the bytes begin as a log; it only ever
  // takes a free name.
  orv::AtomicFileWriter out;

  std::vector<std::uint8_t> head;
  head.reserve(kRecordsOffset);
  std::uint64_t total = 0;
  bool notALog = false, tooLarge = false;
  DlzDecoder decoder([&](const std::uint8_t* p, std::size_t n) {
    if (head.size() < kRecordsOffset) {
      head.insert(head.end(), p, p + std::min(n, kRecordsOffset - head.size()));
      // Anything but a log is stopped at its first word.
      if (head.size() >= 4 && orv::cfg::ImageView(head.data(), head.size()).U32(header::kMagicAt) != kMagic) {
        notALog = true;
        return false;
      }
    }
    total += n;
    if (total > maxUnpacked) {
      tooLarge = true;
      return false;
    }
    // The decoder hands over pieces of 64 KB: each is written as it comes.
    return (out.IsOpen() || out.Open(dlzPath, 0)) && out.Write(p, n);
  });
  // Pieces of up to 1 MB (a small file is read in one piece of its size).
  const std::size_t kPiece = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t(1) << 20, in.Size() + 1));
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
  std::uint64_t read = 0;
  bool fed = true;
  for (;;) {
    std::size_t got = 0;
    if (result.source = in.Read(buffer.get(), kPiece, got); !result.source)
      return Ended(DlzUnpack::Outcome::CannotRead, std::move(result));  // the writer removes its file
    read += got;
    if (read > kMaxDlzFileSize) {
      // It grew past what the ECU can have written while it was read.
      result.source = {orv::ReadFault::TooLarge, 0, read, kMaxDlzFileSize};
      return Ended(DlzUnpack::Outcome::CannotRead, std::move(result));
    }
    if (got > 0 && !(fed = decoder.Feed(buffer.get(), got))) break;
    if (got > 0 && progress && !progress(std::min(read, in.Size()), in.Size()))
      return Ended(DlzUnpack::Outcome::Cancelled);
    if (got < kPiece) break;
  }
  if (fed) fed = decoder.Finish();
  if (notALog) {
    result.log = ReadResult::BadMagic;
    return Ended(DlzUnpack::Outcome::NotALog, std::move(result));
  }
  if (tooLarge) return Ended(DlzUnpack::Outcome::TooLarge);
  if (!fed || out.Failed()) return WriteFailure(out);
  ReadInfo info;
  if (result.log = CheckLogStart(head, total, true, info); result.log != ReadResult::Ok)
    return Ended(DlzUnpack::Outcome::NotALog, std::move(result));
  if (!out.IsOpen() && !out.Open(dlzPath, 0)) return WriteFailure(out);
  if (!out.Finish()) return WriteFailure(out);

  // A log is never written over: the name is taken only when free, or the
  // file holding it is the same log already.
  for (int n = 1; n <= 10000; ++n) {
    const std::string name = n == 1 ? target : NumberedName(target, n);
    struct stat st{};
    if (::stat(name.c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode) && SameBytes(out.TempPath(), name)) {
        result.path = name;
        return Ended(DlzUnpack::Outcome::Unpacked, std::move(result));  // the writer removes its copy
      }
      continue;
    }
    if (out.CommitNew(name)) {
      result.path = name;
      return Ended(DlzUnpack::Outcome::Unpacked, std::move(result));
    }
    if (!out.NameTaken()) return WriteFailure(out);
  }
  result.error = "no free name beside " + target;
  return Ended(DlzUnpack::Outcome::CannotWrite, std::move(result));
}

}  // namespace datalog
