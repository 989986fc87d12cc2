#pragma once
// The Drive By Wire ICF's page image (1552 bytes): its block map with the
// ranges each page queues, the throttle body parameters and the list of
// throttle bodies, the pedal curve with its start limits, and the eleven
// fixed I/O items with the rule that enables them (the second throttle
// body's four items follow the dual flag). Every drive-by-wire page reads
// the image through these.

#include <array>
#include <cstddef>
#include <cstdint>

#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"

namespace dbw_icf {

inline constexpr std::size_t kImageSize = 1552;

// ---- throttle body parameters (0, 72) ----
inline constexpr std::size_t kType = 0;       // i32 ThrottleBodyType
inline constexpr std::size_t kDual = 4;       // i32 0/1
inline constexpr std::size_t kGainP = 8;      // float 0-100
inline constexpr std::size_t kGainI = 12;     // float 0-100
inline constexpr std::size_t kGainD = 16;     // float 0-100
inline constexpr std::size_t kFrequency = 20; // float 100-10000 (motor PWM)

struct ThrottleBody {
  const char* text;
  std::int32_t code;
};
inline constexpr std::int32_t kRestrictedUse = 255;
// In the order of the list.
inline constexpr std::array<ThrottleBody, 9> kThrottleBodies = {{
    {"GM PN 12570790", 0},
    {"GM PN 12570800", 2},
    {"GM PN 12580195", 4},
    {"GM PN 12580760", 1},
    {"GM PN 12605109", 7},
    {"Ford PN 7R3Z 9E926-AA", 3},
    {"Chrysler 04591847", 6},
    {"Nissan PN 1611K-8J10BRE", 5},
    {"Restricted Use", kRestrictedUse},
}};
// The gains and the frequency are shown and edited only for this type.
constexpr bool HasGains(std::int32_t type) { return type == kRestrictedUse; }

// ---- pedal curve (72, 192): 16 floats, then 128 reserved bytes ----
inline constexpr int kPoints = 16;
inline constexpr std::size_t kPedal = 72;
constexpr std::size_t PedalPoint(int i) { return kPedal + 4 * std::size_t(i); }
// Throttle opening of point i held to 0..100 and to its start limit (20,
// 30 and 40 % on points 0 to 2); a value that is not a number gives 0.
float LimitPedalPoint(int i, double value);
// The pedal position of point i as the grid's trace breakpoints: the whole
// part of 100 i / 15 (0, 6, 13, ... 100).
constexpr float PedalBreakpoint(int i) { return static_cast<float>(100 * i / 15); }
// The live and logged "Pedal Position".
inline constexpr int kChannelPedal = 37;

// ---- I/O block (264, 1288): eleven IoItemHeaders, then 540 reserved ----
inline constexpr std::size_t kIoBlock = 264;
inline constexpr int kItemCount = 11;
enum DbwItem : int {
  kItemTbTps1 = 0,
  kItemTbTps2 = 1,
  kItemTb2Tps1 = 2,
  kItemTb2Tps2 = 3,
  kItemPedalTps1 = 4,
  kItemPedalTps2 = 5,
  kItemBrake = 6,
  kItemMotor1A = 7,
  kItemMotor1B = 8,
  kItemMotor2A = 9,
  kItemMotor2B = 10,
};
constexpr std::size_t ItemOffset(int item) { return kIoBlock + io_item::kSize * std::size_t(item); }
IoItemHeader Item(orv::cfg::ImageRef image, int item);
ConstIoItemHeader Item(orv::cfg::ImageView image, int item);
// The second throttle body's items: their enable words equal the dual flag.
inline constexpr std::array<int, 4> kSecondBodyItems = {kItemTb2Tps1, kItemTb2Tps2, kItemMotor2A, kItemMotor2B};
constexpr bool IsSecondBodyItem(int item) {
  return item == kItemTb2Tps1 || item == kItemTb2Tps2 || item == kItemMotor2A || item == kItemMotor2B;
}
// Whether the parameters enable item k: the second body's with the dual
// flag, every other item always.
bool ItemRule(orv::cfg::ImageView image, int item);

// ---- the ranges each page queues ----
inline constexpr ImageRange kParametersRange{0, 72};
inline constexpr ImageRange kPedalRange{72, 192};
inline constexpr ImageRange kIoRange{kIoBlock, 1288};
inline constexpr std::array<ImageRange, 2> kParametersPageRanges = {kParametersRange, kIoRange};
inline constexpr std::array<ImageRange, 1> kPedalPageRanges = {kPedalRange};
inline constexpr std::array<ImageRange, 1> kIoPageRanges = {kIoRange};

// Page ids.
inline constexpr int kParametersPage = 1109;
inline constexpr int kPedalPage = 1110;
inline constexpr int kIoPage = 1111;

// The block map: every byte of the image in one block; the page that edits
// it.
using Block = ImageBlock;
inline constexpr std::array<Block, 3> kBlocks = {{
    {"throttle body parameters", 0, 72, kParametersPage},
    {"pedal curve", 72, 192, kPedalPage},
    {"DbwIoBlock", kIoBlock, 1288, kIoPage},
}};

}  // namespace dbw_icf
