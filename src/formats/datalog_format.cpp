/*
 * Builds and upgrades log headers as raw byte blocks at fixed offsets, counts the records in a
 * file from its size alone, and tests or swaps file extensions. The functions share no state, and
 * the caller supplies the buffers for a conversion.
 */
#include "formats/datalog_format.h"

#include <cstring>

#include "platform/core/text.h"

namespace datalog {

std::array<std::uint8_t, kHeaderSize> NewHeader() {
  std::array<std::uint8_t, kHeaderSize> h{};
  orv::cfg::ImageRef b(h.data(), h.size());
  b.SetU32(header::kMagicAt, kMagic);
  b.SetI32(header::kMajorVersion, 0);
  b.SetI32(header::kVersion, kCurrentVersion);
  // The three words land at 12, 16 and 20, ending right where the size field starts at 24.
  for (std::size_t i = 0; i < kWriterWords.size(); ++i) b.SetI32(header::kWriterWordsAt + 4 * i, kWriterWords[i]);
  b.SetU32(header::kHeaderSizeAt, static_cast<std::uint32_t>(kHeaderSize));
  return h;
}

void ConvertOldHeader(const std::uint8_t* old, int version, std::uint8_t* v3) {
  std::memset(v3, 0, kHeaderSize);
  // Magic, versions and writer words as read; then version 3 and its size.
  std::memcpy(v3, old, header::kHeaderSizeAt);
  orv::cfg::ImageRef b(v3, kHeaderSize);
  b.SetI32(header::kVersion, kCurrentVersion);
  b.SetU32(header::kHeaderSizeAt, static_cast<std::uint32_t>(kHeaderSize));
  // The notes move from 24 to 28, because version 3 puts its size field in front of them.
  std::memcpy(v3 + header::kNotes, old + old_header::kNotes, header::kNotesSize);
  if (version == 2) {
    for (const old_header::Piece& piece : old_header::kV2Pieces) std::memcpy(v3 + piece.to, old + piece.from, piece.length);
  }
}

std::int64_t RecordCount(std::uint64_t fileSize, std::size_t headerSize) {
  const std::uint64_t fixed = headerSize + kSnapshotSize;
  // Checked before subtracting, since the unsigned difference would wrap around for a short file.
  if (fileSize < fixed) return -1;
  // For example, 124000 bytes with a version 3 header leave 4460 after the fixed part, which is 2
  // records and a dropped rest of 156.
  return static_cast<std::int64_t>((fileSize - fixed) / kRecordSize);
}

bool HasExtension(const std::string& path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t at = path.size() - extension.size();
  // The match must lie wholly in the file name and not reach back into the directory.
  if (slash != std::string::npos && at <= slash) return false;
  return orv::EqualsNoCase(std::string_view(path).substr(at), extension);
}

std::string ReplaceExtension(const std::string& path, std::string_view oldExtension, std::string_view newExtension) {
  if (!HasExtension(path, oldExtension)) return path + std::string(newExtension);
  return path.substr(0, path.size() - oldExtension.size()) + std::string(newExtension);
}

}  // namespace datalog
