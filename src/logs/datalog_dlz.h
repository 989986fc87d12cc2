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

// Unpacks the ".dlz" at `dlzPath` into the ".dl" beside it (the same path
// with its extension replaced), streamed into an atomically written file: an
// existing ".dl" is replaced only when the whole file was written. Answers
// the ".dl" path, or an empty string when a file could not be read or written.
std::string UnpackDlz(const std::string& dlzPath);

}  // namespace datalog
