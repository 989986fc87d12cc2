#pragma once
// The Nitrous ICF's page image (4340 bytes): its block map with the ranges
// each page queues, the field offsets of its blocks, the lists its pages
// offer, the X axis of each stage curve and the rules that enable its
// fourteen fixed I/O items. Every nitrous page reads the image through these.
//
// Offsets are bytes inside the whole image unless a block's own namespace
// says they are relative to it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"

namespace nitrous_icf {

inline constexpr std::size_t kImageSize = 4340;
inline constexpr int kScalePoints = 16;
inline constexpr int kStageCount = 4;
inline constexpr int kGpoCount = 4;

// ---- NitrousConfig (0, 212) ----
namespace config {
constexpr std::size_t InputEnabled(int k) { return 4 * std::size_t(k); }  // i32 0/1, k = 0..2
inline constexpr std::size_t kTpsTrigger = 12;    // i32 %, 1-100
inline constexpr std::size_t kLeanCutoffOn = 16;  // i32 0/1
inline constexpr std::size_t kRichCutoffOn = 20;  // i32 0/1
inline constexpr std::size_t kLeanRatio = 24;     // float A/F 2-20
inline constexpr std::size_t kRichRatio = 28;     // float A/F 2-20
inline constexpr std::size_t kCutoffDelay = 32;   // float s 0-1
inline constexpr std::size_t kRpmScale = 36;      // float[16] RPM 0-15000
inline constexpr std::size_t kBoostScale = 100;   // float[16] psig, MAP sensor range
inline constexpr std::size_t kDryFuelDelay = 164; // i32 ms 0-999
inline constexpr float kRpmMax = 15000.0f;
}  // namespace config

// ---- NitrousGpoBlock (212, 176) ----
namespace gpo {
constexpr std::size_t Type(int g) { return 212 + 4 * std::size_t(g); }       // i32 GpoType
constexpr std::size_t Record(int g) { return 228 + 32 * std::size_t(g); }    // NitrousGpo
// Relative to the record. Word 0 is the float threshold of types 1-4 and
// the stage-1 flag of types 5-6: the same bytes, read by the type.
inline constexpr std::size_t kThreshold = 0;                                  // float
constexpr std::size_t StageWatched(int k) { return 4 * std::size_t(k); }      // i32 0/1, k = 0..3
constexpr std::size_t StagePercent(int k) { return 16 + 4 * std::size_t(k); } // i32 %, 0-100
}  // namespace gpo

// ---- NitrousStage (388 + 428 s, 428) ----
constexpr std::size_t Stage(int s) { return 388 + 428 * std::size_t(s); }
namespace stage {  // relative to the stage
inline constexpr std::size_t kSize = 428;
inline constexpr std::size_t kActivate = 0;
inline constexpr std::size_t kDisable = 4;
inline constexpr std::size_t kPause = 8;
inline constexpr std::size_t kType = 12;           // i32 NitrousType
inline constexpr std::size_t kDelay = 16;
constexpr std::size_t InputAction(int k) { return 20 + 4 * std::size_t(k); }  // i32 StageInputAction
inline constexpr std::size_t kRpmTrigger = 32;
inline constexpr std::size_t kRpmCutoff = 36;
inline constexpr std::size_t kBoostCutoffValue = 40;
inline constexpr std::size_t kFixedTimingOn = 44;
inline constexpr std::size_t kFixedTiming = 48;
inline constexpr std::size_t kRetardUnits = 52;    // i32 RetardAxisUnits
inline constexpr std::size_t kRetardCurve = 56;    // float[16]
inline constexpr std::size_t kRetardTimeAxis = 120;  // float[16]
inline constexpr std::size_t kClosedLoopOff = 184;
inline constexpr std::size_t kNewTargetOn = 188;
inline constexpr std::size_t kTargetAfr = 192;
inline constexpr std::size_t kAddedFuel = 196;     // float[16]
inline constexpr std::size_t kStrategy = 260;      // i32 ProgressiveStrategy
inline constexpr std::size_t kFrequency = 264;
inline constexpr std::size_t kProgressiveCurve = 268;     // float[16]
inline constexpr std::size_t kProgressiveTimeAxis = 332;  // float[16]
inline constexpr std::size_t kBoostCutoffOn = 396;
inline constexpr std::size_t kReactivationTime = 400;
}  // namespace stage

// ---- NitrousPurge (2100, 28) ----
namespace purge {
inline constexpr std::size_t kActivate = 2100;
inline constexpr std::size_t kStartFrequency = 2104;
inline constexpr std::size_t kEndFrequency = 2108;
inline constexpr std::size_t kRampTime = 2112;
inline constexpr std::size_t kPercent = 2116;
}  // namespace purge

// ---- NitrousIoBlock (2128, 2212): fourteen IoItemHeaders, then 1260 reserved ----
inline constexpr std::size_t kIoBlock = 2128;
inline constexpr int kItemCount = 14;
enum NitrousItem : int {
  kItemInput1 = 0,
  kItemInput2 = 1,
  kItemInput3 = 2,
  kItemEnable = 3,
  kItemPurgeIn = 4,
  kItemStage1Out = 5,  // .. kItemStage1Out + 3
  kItemGpo1 = 9,       // .. kItemGpo1 + 3
  kItemPurgeOut = 13,
};
constexpr std::size_t ItemOffset(int item) { return kIoBlock + io_item::kSize * std::size_t(item); }
// Item k of the image; an empty record for k outside 0..13.
IoItemHeader Item(orv::cfg::ImageRef image, int item);
ConstIoItemHeader Item(orv::cfg::ImageView image, int item);

// ---- block map ----
inline constexpr ImageRange kConfigRange{0, 212};
inline constexpr ImageRange kGpoRange{212, 176};
inline constexpr ImageRange kPurgeRange{2100, 28};
inline constexpr ImageRange kIoRange{2128, 2212};
constexpr ImageRange StageRange(int s) { return {std::uint32_t(Stage(s)), std::uint32_t(stage::kSize)}; }
// The parameters page changes item enable words, so each view also queues
// the I/O block.
inline constexpr std::array<ImageRange, 2> kConfigViewRanges = {kConfigRange, kIoRange};
inline constexpr std::array<ImageRange, 2> kGpoViewRanges = {kGpoRange, kIoRange};
inline constexpr std::array<ImageRange, 2> kPurgePageRanges = {kPurgeRange, kIoRange};
inline constexpr std::array<ImageRange, 1> kIoPageRanges = {kIoRange};

struct Block {
  const char* name;
  std::uint32_t offset;
  std::uint32_t length;
};
inline constexpr std::array<Block, 8> kBlocks = {{
    {"NitrousConfig", 0, 212},
    {"NitrousGpoBlock", 212, 176},
    {"NitrousStage 1", 388, 428},
    {"NitrousStage 2", 816, 428},
    {"NitrousStage 3", 1244, 428},
    {"NitrousStage 4", 1672, 428},
    {"NitrousPurge", 2100, 28},
    {"NitrousIoBlock", 2128, 2212},
}};

// ---- enumerations and their list texts ----
enum NitrousType : std::int32_t { kWetNonProgressive = 0, kWetProgressive = 1, kDryNonProgressive = 2, kDryProgressive = 3 };
enum GpoType : std::int32_t {
  kGpoNotUsed = 0,
  kGpoOnRpm = 1,
  kGpoOffRpm = 2,
  kGpoOnBoost = 3,
  kGpoOffBoost = 4,
  kGpoOnPercent = 5,
  kGpoOffPercent = 6,
  kGpoAnyStage = 7,
  kGpoAfrCutoff = 8,
};
enum StageInputAction : std::int32_t {
  kIgnored = 0, kEnable = 1, kDisableInput = 2, kEnableDelay = 3, kDisableDelay = 4, kTimedDisable = 5,
};
enum RetardAxisUnits : std::int32_t { kRetardTime = 0, kRetardRpm = 1 };
enum ProgressiveStrategy : std::int32_t { kTimeBased = 0, kRpmBased = 1, kBoostBased = 2 };

inline constexpr std::array<const char*, 4> kNitrousTypeTexts = {"Wet/Non-Progressive", "Wet/Progressive",
                                                                 "Dry/Non-Progressive", "Dry/Progressive"};
inline constexpr std::array<const char*, 9> kGpoTypeTexts = {
    "Not Used", "Turn On Based on RPM", "Turn Off Based on RPM", "Turn On Based on Boost", "Turn Off Based on Boost",
    "Turn On Based on Nitrous Percent", "Turn Off Based on Nitrous Percent", "Turn On When Any Stage Active",
    "Turn On When AFR Cutoff"};
// Input 3 alone offers the sixth, "Timed Disable".
inline constexpr std::array<const char*, 6> kStageInputActionTexts = {
    "Be Ignored By", "Enable", "Disable", "Enable (w/Delay)", "Disable (w/Delay)", "Timed Disable"};
inline constexpr std::array<const char*, 2> kRetardAxisTexts = {"TIME", "RPM"};
inline constexpr std::array<const char*, 3> kStrategyTexts = {"Time Based", "RPM Based", "Boost Based"};

constexpr bool IsRpmGpo(std::int32_t t) { return t == kGpoOnRpm || t == kGpoOffRpm; }
constexpr bool IsBoostGpo(std::int32_t t) { return t == kGpoOnBoost || t == kGpoOffBoost; }
constexpr bool IsPercentGpo(std::int32_t t) { return t == kGpoOnPercent || t == kGpoOffPercent; }
// The GPO types a list offers: without the boost types for a one-bar sensor.
int GpoTypeCount(bool oneBar);
std::int32_t GpoTypeAt(bool oneBar, int index);

// ---- the X axis of each stage curve ----
enum class AxisSource { StageRetardTime, StageProgressiveTime, RpmScale, BoostScale, DutyCycle };
struct CurveAxis {
  AxisSource source;
  std::size_t offset;  // image offset of the axis; 0 for the duty-cycle axis
};
CurveAxis RetardAxis(orv::cfg::ImageView image, int s);
CurveAxis ProgressiveAxis(orv::cfg::ImageView image, int s);
CurveAxis AddedFuelAxis(orv::cfg::ImageView image, int s);
// Breakpoint i of the solenoid duty-cycle axis (the whole-number 100 i / 15).
constexpr int DutyBreakpoint(int i) { return 100 * i / 15; }

// ---- enable rules of the fixed items ----
// Whether item k (0..13) is enabled by the image's settings; false outside.
bool ItemRule(orv::cfg::ImageView image, int item);

}  // namespace nitrous_icf
