#pragma once
// The global record of a Global Folder (5212 bytes): which ICFs belong to the
// folder, the file each came from, the folder's name and description.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"

namespace global_record {
inline constexpr std::size_t kFileNameSize = 260;
inline constexpr std::size_t kFolderName = 2904;
inline constexpr std::size_t kFolderNameSize = 260;
inline constexpr std::size_t kDescription = 3164;
inline constexpr std::size_t kDescriptionSize = 1024;
inline constexpr std::size_t kTractionPresent = 4188;
inline constexpr std::size_t kTractionFileName = 4192;
inline constexpr std::size_t kReserved = 4452;
inline constexpr std::size_t kReservedSize = 760;
inline constexpr std::size_t kSize = 5212;

// Slot of each kind among the eleven present flags at 0 and the eleven file
// names at 44 (Traction sits after the description instead).
constexpr std::optional<std::size_t> Slot(IcfType type) {
  switch (type) {
    case IcfType::Fuel: return 0;
    case IcfType::Sensor: return 1;
    case IcfType::System: return 2;
    case IcfType::Idle: return 3;
    case IcfType::Spark: return 4;
    case IcfType::InputsOutputs: return 5;
    case IcfType::Boost: return 6;
    case IcfType::WaterMethanol: return 7;
    case IcfType::Nitrous: return 8;
    case IcfType::Transmission: return 9;
    case IcfType::DriveByWire: return 10;
    default: return std::nullopt;
  }
}
constexpr std::optional<std::size_t> PresentFlagOffset(IcfType type) {
  if (type == IcfType::Traction) return kTractionPresent;
  if (auto s = Slot(type)) return 4 * *s;
  return std::nullopt;
}
constexpr std::optional<std::size_t> FileNameOffset(IcfType type) {
  if (type == IcfType::Traction) return kTractionFileName;
  if (auto s = Slot(type)) return 44 + kFileNameSize * *s;
  return std::nullopt;
}

static_assert(*FileNameOffset(IcfType::DriveByWire) == 2644);
static_assert(*FileNameOffset(IcfType::DriveByWire) + kFileNameSize == kFolderName);
static_assert(kFolderName + kFolderNameSize == kDescription);
static_assert(kDescription + kDescriptionSize == kTractionPresent);
static_assert(kTractionFileName + kFileNameSize == kReserved);
static_assert(kReserved + kReservedSize == kSize);
static_assert(kSize == IcfImageSize(IcfType::GlobalFolder));
}  // namespace global_record

// Accessors over the record's bytes. Writable when Byte is std::uint8_t.
template <typename Byte>
class BasicGlobalFolderRecord {
 public:
  explicit BasicGlobalFolderRecord(orv::cfg::BasicLeBytes<Byte> bytes) : m_bytes(bytes) {}
  // A writable record reads as a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
  BasicGlobalFolderRecord(BasicGlobalFolderRecord<Other> other) : m_bytes(other.Bytes()) {}
  orv::cfg::BasicLeBytes<Byte> Bytes() const { return m_bytes; }

  // Readers test for non-zero; a kind with no flag (the record) is never present.
  bool IsPresent(IcfType type) const {
    auto off = global_record::PresentFlagOffset(type);
    return off && m_bytes.I32(*off) != 0;
  }
  std::string FileName(IcfType type) const {
    auto off = global_record::FileNameOffset(type);
    return off ? m_bytes.Text(*off, global_record::kFileNameSize) : std::string();
  }
  std::string FolderName() const { return m_bytes.Text(global_record::kFolderName, global_record::kFolderNameSize); }
  std::string Description() const {
    return m_bytes.Text(global_record::kDescription, global_record::kDescriptionSize);
  }

  // Writes 1 or 0.
  void SetPresent(IcfType type, bool present) const {
    if (auto off = global_record::PresentFlagOffset(type)) m_bytes.SetI32(*off, present ? 1 : 0);
  }
  void SetFileName(IcfType type, std::string_view name) const {
    if (auto off = global_record::FileNameOffset(type)) m_bytes.SetText(*off, global_record::kFileNameSize, name);
  }
  // Clears only the first byte, as removing an ICF does.
  void ClearFileName(IcfType type) const {
    if (auto off = global_record::FileNameOffset(type)) m_bytes.SetU8(*off, 0);
  }
  void SetFolderName(std::string_view name) const {
    m_bytes.SetText(global_record::kFolderName, global_record::kFolderNameSize, name);
  }
  void SetDescription(std::string_view text) const {
    m_bytes.SetText(global_record::kDescription, global_record::kDescriptionSize, text);
  }

 private:
  orv::cfg::BasicLeBytes<Byte> m_bytes;
};

using GlobalFolderRecord = BasicGlobalFolderRecord<std::uint8_t>;
using ConstGlobalFolderRecord = BasicGlobalFolderRecord<const std::uint8_t>;
