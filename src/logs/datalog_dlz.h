#pragma once
// Compressed data logs (".dlz"), as the ECU stores them. The file's bytes,
// taken as 32-bit words with their byte order reversed, are a run-length
// stream; the decoded stream, again taken as reversed 32-bit words, is the
// ".dl" file. Run-length code: 0xFF, n, v stands for n copies of v (n = 0 for
// nothing); every other byte stands for itself. A trailing part of fewer
// than four bytes is dropped at both word steps, and an escape cut off by
// the end of the stream is dropped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "logs/datalog_data.h"
#include "platform/core/input_file.h"

namespace datalog {

// Decodes a ".dlz" byte stream fed in pieces of any size; the ".dl" bytes go
// to the sink as they are made, in pieces.
class DlzDecoder {
 public:
  using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
  explicit DlzDecoder(Sink sink);

  // False once the sink refused bytes.
  bool Feed(const std::uint8_t* data, std::size_t size);
  // Ends the stream: the last partial words are dropped.
  bool Finish();

 private:
  void DecodeWord(const std::uint8_t* reversed);
  void Emit(std::uint8_t byte, std::size_t count);
  bool FlushOut();

  Sink m_sink;
  std::uint8_t m_in[4] = {};
  std::size_t m_inCount = 0;
  int m_state = 0;  // 0 a plain byte next, 1 the count of an escape, 2 its value
  std::uint8_t m_count = 0;
  std::uint8_t m_word[4] = {};
  std::size_t m_wordCount = 0;
  // Output waiting for the sink: a chunk and what one escape adds to it.
  std::unique_ptr<std::uint8_t[]> m_out;
  std::size_t m_outCount = 0;
  bool m_ok = true;
};

// Decodes a whole ".dlz" held in memory.
std::vector<std::uint8_t> DecodeDlz(std::span<const std::uint8_t> dlz);

// The largest ".dlz" read (the ECU counts a file's bytes in 32 bits) and
// the most it may unpack to: a log that unpacks to more never came from the
// ECU, and unpacking it on would only fill the disk.
inline constexpr std::uint64_t kMaxDlzFileSize = 0xFFFFFFFFu;
inline constexpr std::uint64_t kMaxUnpackedLogSize = 0xFFFFFFFFu;

// How an unpack ended.
struct DlzUnpack {
  enum class Outcome {
    Unpacked,  // `path` is the log to open
    CannotRead,  // the ".dlz" could not be read (`source` says why)
    NotALog,     // it does not unpack to a log (`log` says why)
    TooLarge,    // it unpacks to more than kMaxUnpackedLogSize
    DiskFull,    // no room for the unpacked log beside it
    CannotWrite, // the unpacked log could not be written (`error`)
    Cancelled,
  };
  Outcome outcome = Outcome::CannotRead;
  std::string path;
  orv::ReadStatus source;
  ReadResult log = ReadResult::Ok;
  std::string error;

  bool Ok() const { return outcome == Outcome::Unpacked; }
};

// Unpacks the ".dlz" at `dlzPath` beside it. The bytes go to a temporary
// file in the same folder and are checked as a log before any name is
// taken: the ".dl" of the same name (the extension replaced) when no file
// holds it, that file itself when it holds the same bytes, else the first
// free name "name (2).dl", "name (3).dl", ... (or one of them already
// holding the same bytes). An existing file is never replaced, and nothing
// is left behind by an unpack that fails. `progress` (may be empty) hears
// how much of the ".dlz" was read and may stop the unpack. `maxUnpacked`
// bounds the log's size (tests make it small).
DlzUnpack UnpackDlz(const std::string& dlzPath, const orv::ReadProgress& progress = {},
                    std::uint64_t maxUnpacked = kMaxUnpackedLogSize);

}  // namespace datalog
