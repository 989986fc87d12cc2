#pragma once
// The data-log file (".dl"): one definition of its layout for every writer
// and reader (the link's PC logger, the log viewer, the simulated ECU's
// tests). All numbers are little-endian; texts are 8-bit and zero-terminated
// inside their fixed fields.
//
//   0        DataLogHeader (7712 bytes; 1048 in versions 1 and 2)
//   7712     LogIoSnapshot (111828 bytes)
//   119540   records: one LiveFrame (2152 bytes) each, to the end of the file

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "configdoc/channel_tables.h"
#include "configdoc/ecu_link.h"  // kLiveFrameSize
#include "configdoc/le_bytes.h"

namespace datalog {

inline constexpr std::uint32_t kMagic = 0x0085F41F;
inline constexpr std::int32_t kCurrentVersion = 3;
// The writer words of this program: version 3.0 Build 4.
inline constexpr std::array<std::int32_t, 3> kWriterWords = {3, 0, 4};

inline constexpr std::size_t kHeaderSize = 7712;
inline constexpr std::size_t kOldHeaderSize = 1048;  // versions 1 and 2
inline constexpr std::size_t kSnapshotSize = 111828;
inline constexpr std::size_t kRecordSize = kLiveFrameSize;
inline constexpr std::size_t kRecordsOffset = kHeaderSize + kSnapshotSize;          // 119540
inline constexpr std::size_t kOldRecordsOffset = kOldHeaderSize + kSnapshotSize;    // 112876
static_assert(kRecordSize == 2152 && kRecordsOffset == 119540);

// The value that marks a sample a log does not have.
inline constexpr float kMissing = -999999.0f;

// ---- DataLogHeader, version 3 ---------------------------------------------------
namespace header {
inline constexpr std::size_t kMagicAt = 0;
inline constexpr std::size_t kMajorVersion = 4;
inline constexpr std::size_t kVersion = 8;
inline constexpr std::size_t kWriterWordsAt = 12;  // int32[3]
inline constexpr std::size_t kHeaderSizeAt = 24;
inline constexpr std::size_t kNotes = 28;
inline constexpr std::size_t kNotesSize = 512;
inline constexpr std::size_t kZeroTime = 540;  // float, seconds
inline constexpr std::size_t kDateCode = 800;
inline constexpr std::size_t kFolderName = 804;
inline constexpr std::size_t kFolderNameSize = 260;
inline constexpr std::size_t kFirmware = 1064;
inline constexpr std::size_t kEcuId = 1068;

// Run properties (the property pages); each area ends in reserved zeros.
inline constexpr std::size_t kTrack = 1200, kTrackSize = 20;
inline constexpr std::size_t kLane = 1220, kLaneSize = 8;
inline constexpr std::size_t kRound = 1228, kRoundSize = 8;
inline constexpr std::size_t kReactionTime = 1236;
inline constexpr std::size_t k60ftTime = 1240;
inline constexpr std::size_t k330ftTime = 1244;
inline constexpr std::size_t k660ftTime = 1248;
inline constexpr std::size_t k660ftSpeed = 1252;
inline constexpr std::size_t k1000ftTime = 1256;
inline constexpr std::size_t k1320ftTime = 1260;
inline constexpr std::size_t k1320ftSpeed = 1264;
inline constexpr std::size_t kDynoRecord = 1396, kDynoRecordSize = 48;
inline constexpr std::size_t kDynoRunNumber = 1444;
inline constexpr std::size_t kDynoGear = 1448;
inline constexpr std::size_t kDynoMaxTorque = 1452;
inline constexpr std::size_t kDynoMaxTorqueRpm = 1456;
inline constexpr std::size_t kDynoMaxPower = 1460;
inline constexpr std::size_t kDynoMaxPowerRpm = 1464;
inline constexpr std::size_t kBaroAbsolute = 1596;
inline constexpr std::size_t kBaroCorrected = 1600;
inline constexpr std::size_t kAltitude = 1604;
inline constexpr std::size_t kAirTemperature = 1608;
inline constexpr std::size_t kHumidityRelative = 1612;
inline constexpr std::size_t kHumidityGrains = 1616;
inline constexpr std::size_t kDewpoint = 1620;
inline constexpr std::size_t kCorrectedAltitude = 1624;
inline constexpr std::size_t kDensityAltitude = 1628;
inline constexpr std::size_t kWindSpeed = 1632;
inline constexpr std::size_t kWindDirection = 1636, kWindDirectionSize = 4;
inline constexpr std::size_t kTrackTemperature = 1640;
inline constexpr std::size_t kChassis = 1772, kChassisSize = 52;
inline constexpr std::size_t kMisc1 = 1952, kMisc2 = 2784, kMiscSize = 832;

// The areas the version conversion treats as units: {offset, length}.
struct Area {
  std::size_t offset;
  std::size_t length;
};
inline constexpr std::array<Area, 8> kAreas = {{{800, 400},
                                                {1200, 196},
                                                {1396, 200},
                                                {1596, 176},
                                                {1772, 180},
                                                {1952, 832},
                                                {2784, 832},
                                                {3616, 4096}}};
static_assert(kAreas.back().offset + kAreas.back().length == kHeaderSize);
}  // namespace header

// Where the fields of a version 1 and 2 header sit (1048 bytes).
namespace old_header {
inline constexpr std::size_t kNotes = 24;  // char[512]
// Version 2 only: the pieces of the version 3 areas it carries, in order,
// followed by 4 skipped bytes.
struct Piece {
  std::size_t from;  // offset in the version 2 header
  std::size_t to;    // offset in the version 3 header
  std::size_t length;
};
inline constexpr std::array<Piece, 5> kV2Pieces = {{{536, 800, 272},
                                                    {808, 1200, 68},
                                                    {876, 1396, 72},
                                                    {948, 1596, 44},
                                                    {992, 1772, 52}}};
static_assert(kV2Pieces.back().from + kV2Pieces.back().length + 4 == kOldHeaderSize);
}  // namespace old_header

// ---- LogIoSnapshot --------------------------------------------------------------
namespace snapshot {
inline constexpr std::size_t kFeatures = 0;  // int32 words, nonzero = on
inline constexpr std::size_t kFeaturesSize = 284;
inline constexpr std::size_t kInputs = 284;  // 80 InputRecords
inline constexpr std::size_t kInputCount = 80;
inline constexpr std::size_t kOutputs = 21724;  // 62 OutputRecords
inline constexpr std::size_t kOutputCount = 62;
inline constexpr std::size_t kUnread = 111748;  // 80 bytes the viewer does not read
}  // namespace snapshot

// ---- LiveFrame (one record) -----------------------------------------------------
namespace record {
inline constexpr std::size_t kTime = 0;  // int64, 1/100 s
// Value and status of channel id k (2 ... 269).
constexpr std::size_t ValueAt(ChannelId k) { return 8 + 8 * static_cast<std::size_t>(k - 2); }
constexpr std::size_t StatusAt(ChannelId k) { return 12 + 8 * static_cast<std::size_t>(k - 2); }
static_assert(StatusAt(channel_id::kLast) + 4 == kRecordSize);
}  // namespace record

// Channel ids whose status always reads 0.
constexpr bool IsStatusIgnored(ChannelId k) { return k >= 116 && k <= 127; }

// ---- Helpers ---------------------------------------------------------------------
// A fresh version 3 header: magic, major version 0, version 3, the writer
// words and the header size set, every other byte zero.
std::array<std::uint8_t, kHeaderSize> NewHeader();

inline std::int64_t RecordTime(const std::uint8_t* record) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | record[i];
  return static_cast<std::int64_t>(v);
}
inline void SetRecordTime(std::uint8_t* record, std::int64_t time) {
  auto v = static_cast<std::uint64_t>(time);
  for (int i = 0; i < 8; ++i) record[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The version 3 header made of a version 1 or 2 header (kOldHeaderSize
// bytes at `old`): magic and writer words as they were, version 3 and its
// size, the notes and, from version 2, the run properties it carries; every
// other byte zero.
void ConvertOldHeader(const std::uint8_t* old, int version, std::uint8_t* v3);

// Records a file of `fileSize` bytes holds after a header of `headerSize`
// bytes and the snapshot (a partial last record does not count); -1 when the
// file is too short for header and snapshot.
std::int64_t RecordCount(std::uint64_t fileSize, std::size_t headerSize);

// The path with its extension (matched without case) replaced: ".dlz" ->
// ".dl", nothing else of the path changed. A path without that extension
// gets `newExtension` appended.
std::string ReplaceExtension(const std::string& path, std::string_view oldExtension, std::string_view newExtension);
bool HasExtension(const std::string& path, std::string_view extension);

}  // namespace datalog
