// Arbitrary bytes as a compressed data log (".dlz"), decoded at once and
// one of two ways more:
//  - in pieces of any size (as the file unpacker feeds its decoder): the
//    same ".dl" as decoding at once, and the reader takes whatever comes out;
//  - as a ".dlz" file in memory-backed storage, unpacked beside itself by
//    the program's own unpacker: what it leaves is the decoded log or
//    nothing, the log beside it is never touched, and the reader opens the
//    file it left.
//
// Input: one byte (bit 7: the file way; bits 0-6: the piece size), then the ".dlz".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <memory>
#include <span>
#include <vector>

#include "logs/datalog_data.h"
#include "logs/datalog_dlz.h"
#include "platform/core/input_file.h"
#include "../fuzz_files.h"

namespace {

void InPieces(std::span<const std::uint8_t> dlz, std::size_t piece, const std::vector<std::uint8_t>& whole) {
  // Storage kept from input to input.
  static std::vector<std::uint8_t> pieces;
  pieces.clear();
  datalog::DlzDecoder decoder([&](const std::uint8_t* p, std::size_t n) {
    const std::size_t at = pieces.size();
    pieces.resize(at + n);
    std::memcpy(pieces.data() + at, p, n);
    return true;
  });
  for (std::size_t i = 0; i < dlz.size(); i += piece) decoder.Feed(dlz.data() + i, std::min(piece, dlz.size() - i));
  decoder.Finish();
  if (pieces != whole) std::abort();
}

datalog::ReadResult ThroughTheFile(std::span<const std::uint8_t> dlz, const std::vector<std::uint8_t>& whole,
                                   datalog::DataLogData& log, datalog::ReadInfo& info) {
  // "in.dl" holds another log, which must stay as it is.
  static const orvfuzz::MemoryFolder folder("fuzz_dlz");
  static const std::string beside = "another log";
  static const std::string dl = folder.Write("in.dl", beside.data(), beside.size());
  const datalog::DlzUnpack u = datalog::UnpackDlz(folder.Write("in.dlz", dlz.data(), dlz.size()));
  {
    char kept[32];
    std::size_t got = 0;
    orv::InputFile file;
    if (!file.Open(dl) || !file.ReadAt(0, kept, sizeof kept, got) || std::string_view(kept, got) != beside)
      std::abort();
  }
  // The log the unpack left is exactly the decoded bytes, read from the file.
  datalog::ReadResult read = datalog::ReadResult::CannotOpen;
  if (u.Ok()) {
    static std::vector<std::uint8_t> unpacked;
    unpacked.resize(whole.size() + 1);
    orv::InputFile file;
    std::size_t got = 0;
    if (u.path != folder.File("in (2).dl") || !file.Open(u.path) || !file.ReadAt(0, unpacked.data(), unpacked.size(), got) ||
        got != whole.size() || std::memcmp(unpacked.data(), whole.data(), whole.size()) != 0)
      std::abort();
    read = log.ReadFile(u.path, true, info);
    ::unlink(u.path.c_str());
  }
  // Nothing else is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++files;
  if (files != 2) std::abort();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool viaFile = (data[0] & 0x80) != 0;
  const std::size_t piece = 1 + (data[0] & 0x7F) % 13;
  const std::span<const std::uint8_t> dlz(data + 1, size - 1);
  const std::vector<std::uint8_t> whole = datalog::DecodeDlz(dlz);
  if (whole.size() % 4 != 0) std::abort();
  static datalog::DataLogData log;
  datalog::ReadInfo info;
  datalog::ReadResult read = datalog::ReadResult::CannotOpen;
  if (viaFile) {
    read = ThroughTheFile(dlz, whole, log, info);
  } else {
    InPieces(dlz, piece, whole);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(whole.size(), 1));
    if (!whole.empty()) std::memcpy(bytes.get(), whole.data(), whole.size());
    read = log.Parse(std::move(bytes), whole.size(), true, info);
  }
  if (read == datalog::ReadResult::Ok)
    for (ChannelId id = 1; id <= channel_id::kLast; id += 7) (void)log.Values(id);
  // The log goes with the input: the next starts from the same state and
  // nothing is left behind (an input that allocated more than it freed is
  // run again by libFuzzer's leak check).
  log.Clear();
  return 0;
}
