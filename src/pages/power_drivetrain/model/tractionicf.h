#pragma once
// The Traction ICF's page image (5512 bytes): its block map with the range
// each page queues, the settings block, the four reduction blocks (one per
// power-reduction method) with the table of what differs between them, and
// the two fixed input items. Every traction page reads the image through
// these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "configdoc/image_fields.h"
#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"

namespace traction_icf {

inline constexpr std::size_t kImageSize = 5512;
inline constexpr int kPoints = 16;

// ---- TractionSettings (0, 288) ----
inline constexpr std::size_t kTimingOn = 0;     // i32 0/1
inline constexpr std::size_t kNitrousOn = 4;    // i32 0/1
inline constexpr std::size_t kBoostOn = 8;      // i32 0/1
inline constexpr std::size_t kDbwOn = 12;       // i32 0/1
// kSpeedSource (16) comes from image_fields.h: i32 SourceId, 0 none.
inline constexpr std::size_t kMinSpeed = 20;    // u32 0-999999
inline constexpr std::size_t kMaxSpeed = 24;    // u32 0-999999
inline constexpr std::size_t kEnable = 28;      // i32 0/1 = enable of "T.C. Enable"
inline constexpr std::uint32_t kSpeedLimit = 999999;
inline constexpr double kAxisMax = 999999.0;

// ---- TractionReductionBlock: rows of 16 floats, relative to the block ----
inline constexpr int kLevels = 3;  // "Maximum", "Large", "Small"
constexpr std::size_t LevelRow(int r) { return 64 * std::size_t(r); }
inline constexpr std::size_t kAxisRow = 192;
inline constexpr std::size_t kSpareRow1 = 256;
inline constexpr std::size_t kSpareRow2 = 320;
inline constexpr std::size_t kRestoreRow = 384;
inline constexpr std::size_t kRemovalRow = 448;
// Nitrous block only: may nitrous stage k (0..3) be reduced, i32 0/1.
constexpr std::size_t StageFlag(int k) { return 512 + 4 * std::size_t(k); }
inline constexpr int kStageCount = 4;
constexpr std::size_t Cell(std::size_t row, int i) { return row + 4 * std::size_t(i); }

// What differs between the four reduction pages.
struct Member {
  int pageId;
  int dialogId;
  const char* title;
  ImageRange block;          // the block, also the range the page queues
  const char* reductionCaption;
  const char* ratesCaption;
  const char* heading;
  const char* yName;
  const char* yUnits;
  double levelMax;           // levels 0..levelMax (entry clamp, graph Y range)
  const char* levelFormat;   // cells and graph values
  float clearValue;          // of the level table; also the default level
  const char* rateHeading;
  double rateMax;            // rates 0..rateMax
  const char* helpTopic;
  const char* definitionsTopic;
  const char* anchorPrefix;
};

inline constexpr int kTimingPage = 4251;
inline constexpr int kNitrousPage = 4249;
inline constexpr int kBoostPage = 4250;
inline constexpr int kDbwPage = 4252;
inline constexpr int kSettingsPage = 4248;
inline constexpr int kIoPage = 4253;

inline constexpr std::array<Member, 4> kMembers = {{
    {kTimingPage, 318, "Traction Timing", {288, 768}, "TIMING RETARD", "TIMING RATES", "Timing Retard [\xB0]",
     "Timing Retard", "\xB0", 40.0, "%.1f", 40.0f, "Timing [\xB0/sec]", 99.9, "tuning/traction/traction_timing.htm",
     "definitions/traction/traction_timing.htm", "#Timing"},
    {kNitrousPage, 320, "Traction Nitrous", {1056, 784}, "NITROUS REDUCTION", "NITROUS RATES",
     "Nitrous Reduction [%]", "Nitrous Reduction", "%", 100.0, "%.0f", 100.0f, "Nitrous [%/sec]", 100.0,
     "tuning/traction/traction_nitrous.htm", "definitions/traction/traction_nitrous.htm", "#Nitrous"},
    {kBoostPage, 319, "Traction Boost", {1840, 768}, "BOOST REDUCTION", "BOOST RATES", "Boost Reduction [PSI]",
     "Boost Reduction", "PSI", 60.0, "%.1f", 60.0f, "Boost [PSI/sec]", 100.0, "tuning/traction/traction_boost.htm",
     "definitions/traction/traction_boost.htm", "#Boost"},
    {kDbwPage, 321, "Traction DBW", {2608, 768}, "THROTTLE REDUCTION", "THROTTLE RATES", "Throttle Reduction [%]",
     "Throttle Reduction", "%", 100.0, "%.1f", 100.0f, "Throttle [%/sec]", 100.0, "tuning/traction/traction_dbw.htm",
     "definitions/traction/traction_dbw.htm", "#DBW"},
}};
inline constexpr std::size_t kTimingMember = 0;
inline constexpr std::size_t kNitrousMember = 1;
inline constexpr std::size_t kBoostMember = 2;
inline constexpr std::size_t kDbwMember = 3;
// The member of page `pageId`; null for another page.
const Member* MemberFor(int pageId);

// ---- TractionIoBlock (4656, 856): two IoItemHeaders, 720 reserved ----
inline constexpr std::size_t kIoBlock = 4656;
inline constexpr int kItemCount = 2;
enum TractionItem : int { kItemInput = 0, kItemEnable = 1 };
constexpr std::size_t ItemOffset(int item) { return kIoBlock + io_item::kSize * std::size_t(item); }
IoItemHeader Item(orv::cfg::ImageRef image, int item);
ConstIoItemHeader Item(orv::cfg::ImageView image, int item);
// "T.C. Input" is always in use; "T.C. Enable" with the "TC Enable" flag.
bool ItemRule(orv::cfg::ImageView image, int item);

// ---- the ranges each page queues ----
inline constexpr ImageRange kSettingsRange{0, 288};
inline constexpr ImageRange kIoRange{kIoBlock, 856};
// "TC Enable" changes an enable word of the I/O block: both travel.
inline constexpr std::array<ImageRange, 2> kSettingsPageRanges = {kSettingsRange, kIoRange};
inline constexpr std::array<ImageRange, 1> kIoPageRanges = {kIoRange};

// The block map: every byte of the image in one block; the page that edits
// it (0 none).
using Block = ImageBlock;
inline constexpr std::array<Block, 7> kBlocks = {{
    {"TractionSettings", 0, 288, kSettingsPage},
    {"timing reduction", 288, 768, kTimingPage},
    {"nitrous reduction", 1056, 784, kNitrousPage},
    {"boost reduction", 1840, 768, kBoostPage},
    {"throttle reduction", 2608, 768, kDbwPage},
    {"reserved", 3376, 1280, 0},
    {"TractionIoBlock", kIoBlock, 856, kIoPage},
}};

// A notified driveshaft speed as stored: rounded to the nearest whole
// number with halves away from zero, held to 0..999999; nothing for a value
// that is not a number.
std::optional<std::uint32_t> RoundedSpeed(double value);

// Whether nitrous stage k (0..3) is enabled in the Nitrous image (its first
// word is not 0).
bool NitrousStageEnabled(orv::cfg::ImageView nitrous, int k);

}  // namespace traction_icf
