// Arbitrary bytes as a compressed data log (".dlz"): decoding in pieces of
// any size (as the file unpacker feeds its decoder) gives the same ".dl" as
// decoding at once, and the reader takes whatever comes out. The bytes are
// also a ".dlz" file in memory-backed storage, unpacked beside itself by
// the program's own unpacker: what it leaves is the decoded log or nothing,
// the log beside it is never touched, and the reader opens the file.
//
// Input: one byte choosing the piece size, then the ".dlz".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>
#include <span>
#include <vector>

#include "logs/datalog_data.h"
#include "logs/datalog_dlz.h"
#include "platform/core/input_file.h"
#include "../fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 13;
  const std::span<const std::uint8_t> dlz(data + 1, size - 1);
  const std::vector<std::uint8_t> whole = datalog::DecodeDlz(dlz);
  if (whole.size() % 4 != 0) std::abort();

  // Storage kept from input to input: the pieces' output and the log.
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

  // Through the files: "in.dl" holds another log, which must stay as it is.
  static const orvfuzz::MemoryFolder folder("fuzz_dlz");
  static const std::string beside = "another log";
  const std::string dl = folder.Write("in.dl", beside.data(), beside.size());
  const datalog::DlzUnpack u = datalog::UnpackDlz(folder.Write("in.dlz", dlz.data(), dlz.size()));
  std::string kept;
  if (!orv::ReadFileBytes(dl, kept) || kept != beside) std::abort();
  if (u.Ok()) {
    std::string unpacked;
    if (u.path != folder.File("in (2).dl") || !orv::ReadFileBytes(u.path, unpacked) ||
        unpacked.size() != whole.size() || std::memcmp(unpacked.data(), whole.data(), whole.size()) != 0)
      std::abort();
    static datalog::DataLogData fromFile;
    datalog::ReadInfo fileInfo;
    (void)fromFile.ReadFile(u.path, true, fileInfo);
    fromFile.Clear();
    ::unlink(u.path.c_str());
  }
  // Nothing else is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++files;
  if (files != 2) std::abort();

  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(whole.size(), 1));
  if (!whole.empty()) std::memcpy(bytes.get(), whole.data(), whole.size());
  static datalog::DataLogData log;
  datalog::ReadInfo info;
  if (log.Parse(std::move(bytes), whole.size(), true, info) == datalog::ReadResult::Ok)
    for (ChannelId id = 1; id <= channel_id::kLast; id += 7) (void)log.Values(id);
  // The log goes with the input: the next starts from the same state and
  // nothing is left behind (an input that allocated more than it freed is
  // run again by libFuzzer's leak check).
  log.Clear();
  return 0;
}
