#pragma once
// The Boost ICF's page image (6576 bytes): its block map with the ranges
// each page queues, the field offsets of its blocks, the lists its pages
// offer, the two flags the setup derives for the navigation pane, and the
// rules that enable its eleven fixed I/O items. Every boost page reads the
// image through these.
//
// Offsets are bytes inside the whole image unless a block's own namespace
// says they are relative to it. Offsets that configdoc/image_fields.h names
// (the document reads them too) are used from there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "configdoc/image_fields.h"
#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"

namespace boost_icf {

inline constexpr std::size_t kImageSize = 6576;

// ---- BoostSetupBlock, general setup (0-131) ----
inline constexpr std::size_t kWastegateType = 0;      // i32 W, WastegateType
inline constexpr std::size_t kOperatingMode = 4;      // i32, BoostOperatingMode
inline constexpr std::size_t kSolenoidConfig = 8;     // i32 S, BoostSolenoidConfig
// kControlMethod (12, M) and kSpeedSensor (44) come from image_fields.h.
inline constexpr std::size_t kMasterEnable = 16;      // i32 0/1, item 0
inline constexpr std::size_t kLaunchEnable = 20;      // i32 0/1, item 1
inline constexpr std::size_t kLaunchTarget = 24;      // float, boost target
inline constexpr std::size_t kScrambleUpEnable = 28;  // i32 0/1, item 2
inline constexpr std::size_t kScrambleUpAmount = 32;  // float, boost target
inline constexpr std::size_t kScrambleDownEnable = 36;  // i32 0/1, item 3
inline constexpr std::size_t kScrambleDownAmount = 40;  // float, boost target
inline constexpr std::size_t kTpsModEnable = 48;      // i32 0/1
inline constexpr std::size_t kTpsModRamp = 52;        // float %, 50-100
inline constexpr std::size_t kMapControlOff = 56;     // i32, derived
inline constexpr std::size_t kDomeControlOff = kDomeDisabled;  // 60, i32, derived
inline constexpr std::size_t kSolenoidFrequency = 64;  // i32 Hz, 5-400
inline constexpr std::size_t kDeadTime = 68;          // float[16] ms, 0-9.99
inline constexpr int kDeadTimePoints = 16;
inline constexpr float kDeadTimeMax = 9.99f;
// Battery voltage of dead-time point i (not stored).
constexpr float DeadTimeVolts(int i) { return 8.0f + 12.0f * static_cast<float>(i) / 15.0f; }

// ---- BoostSetupBlock, safety setup (132-207) ----
struct SafetyRule {
  std::uint32_t action;  // i32 BoostSafetyAction
  std::uint32_t value;   // float, 0 when the rule has none
  std::uint32_t time;    // float seconds 0-30, 0 when the rule has none
};
inline constexpr std::array<SafetyRule, 7> kSafetyRules = {{
    {132, 136, 0}, {140, 144, 148}, {152, 156, 160}, {164, 168, 0},
    {172, 176, 180}, {184, 188, 192}, {200, 0, 204},
}};
inline constexpr std::size_t kSafetyOutput = 196;  // SourceId of an output (rule 7)

// ---- BoostControlTable (MAP control at 272, dome control at 1508) ----
inline constexpr std::size_t kMapControl = 272;
inline constexpr std::size_t kDomeControl = 1508;
namespace control_table {  // relative to the table
inline constexpr std::size_t kGainP = 0;
inline constexpr std::size_t kGainI = 4;
inline constexpr std::size_t kGainD = 8;
inline constexpr std::size_t kRateLimit = 12;
inline constexpr std::size_t kWord16 = 16;  // MAP: activation threshold (float); dome: pressure input (SourceId)
inline constexpr std::size_t kRowAxis = 20;     // float[16]
inline constexpr std::size_t kColumnAxis = 84;  // float[16]
inline constexpr std::size_t kCells = 148;      // float[16][16], row r at +64 r
inline constexpr std::size_t kSize = 1172;
}  // namespace control_table
inline constexpr std::size_t kSourcePressureMode = 2680;   // i32 SourcePressureMode
inline constexpr std::size_t kFixedSourcePressure = 2684;  // float psig 0-200
inline constexpr std::size_t kSourcePressureInput = 2688;  // SourceId
static_assert(kDomeControl + control_table::kWord16 == kDomeInput);

// ---- curves of boost by speed and by time ----
inline constexpr std::size_t kTimeAxis = 2884;  // float[16] seconds (target at kTargetByTime)

// ---- BoostShiftSetup (by gear at 2948, by RPM at 3772) ----
inline constexpr std::size_t kGearSetup = 2948;
inline constexpr std::size_t kRpmSetup = 3772;
namespace shift_setup {  // relative to the block
inline constexpr std::size_t kCount = 0;            // i32 gears 1-6
inline constexpr std::size_t kRecognition = 4;      // i32 ShiftRecognition
inline constexpr std::size_t kResetRpm = 8;         // float
inline constexpr std::size_t kResetTime = 12;       // float seconds
inline constexpr std::size_t kRpmDrop = 16;         // float
inline constexpr std::size_t kManualReset = 20;     // i32 0/1
inline constexpr std::size_t kGearInput = 24;       // SourceId (5V input)
inline constexpr std::size_t kMinRpm = 28;          // i32
inline constexpr std::size_t kTpsStart = 32;        // i32 %, gear page only
inline constexpr std::size_t kSize = 56;
}  // namespace shift_setup
static_assert(kGearSetup + shift_setup::kGearInput == kGearSensor);

// ---- BoostCurveSet (by gear 3004, by RPM 3828, manual 4644) ----
inline constexpr std::size_t kGearCurves = kTargetByGear;
inline constexpr std::size_t kRpmCurves = 3828;
inline constexpr std::size_t kManualCurves = kTargetManual;
namespace curve_set {  // relative to the block
inline constexpr int kCurves = 6;
inline constexpr int kPoints = 16;
inline constexpr std::size_t kTargets = 0;  // float[6][16]
inline constexpr std::size_t kX = 384;      // float[6][16]
inline constexpr std::size_t kSize = 768;
constexpr std::size_t Target(int curve, int point) { return kTargets + 64 * std::size_t(curve) + 4 * std::size_t(point); }
constexpr std::size_t X(int curve, int point) { return kX + 64 * std::size_t(curve) + 4 * std::size_t(point); }
}  // namespace curve_set

// ---- BoostManualSetup (4596) ----
inline constexpr std::size_t kManualSetup = 4596;
namespace manual_setup {  // relative to the block
inline constexpr std::size_t kCount = 0;       // i32 stages 1-6
inline constexpr std::size_t kResetRpm = 4;    // float
inline constexpr std::size_t kResetTime = 8;   // float seconds
inline constexpr std::size_t kStageReset = 12; // i32 0/1
inline constexpr std::size_t kTpsStart = 16;   // i32 %
inline constexpr std::size_t kSize = 48;
}  // namespace manual_setup

// ---- BoostBuilderSetup (5412) ----
inline constexpr std::size_t kBuilderSetup = 5412;
namespace builder {  // relative to the block
inline constexpr std::size_t kMinTps = 0;          // float %
inline constexpr std::size_t kMinBoost = 4;        // float, boost target
inline constexpr std::size_t kMaxBoost = 8;        // float, boost target
inline constexpr std::size_t kLaunch = 12;         // i32 0/1, item 1 (with setup 20)
inline constexpr std::size_t kManual = 16;         // i32 0/1, item 4
inline constexpr std::size_t kFixedTimingOn = 20;  // i32 0/1
inline constexpr std::size_t kFixedTiming = 24;    // float degrees -50..50
inline constexpr std::size_t kFixedFuelOn = 28;    // i32 0/1
inline constexpr std::size_t kFixedFuel = 32;      // float lb/hr 0..9999
inline constexpr std::size_t kNitrous = 36;        // i32 0/1, item 10
inline constexpr std::size_t kSize = 56;
}  // namespace builder

// ---- BoostIoBlock (5468): eleven IoItemHeaders, then 360 reserved bytes ----
inline constexpr std::size_t kIoBlock = 5468;
inline constexpr int kItemCount = 11;
enum BoostItem : int {
  kItemMasterEnable = 0,
  kItemLaunch = 1,
  kItemScrambleUp = 2,
  kItemScrambleDown = 3,
  kItemManualBuild = 4,
  kItemShiftInput = 5,
  kItemStageInput = 6,
  kItemManualReset = 7,
  kItemSolenoidUp = 8,
  kItemSolenoidDown = 9,
  kItemNitrousBuilder = 10,
};
constexpr std::size_t ItemOffset(int item) { return kIoBlock + io_item::kSize * std::size_t(item); }
// Item k of the image; an empty record for k outside 0..10.
IoItemHeader Item(orv::cfg::ImageRef image, int item);
ConstIoItemHeader Item(orv::cfg::ImageView image, int item);

// ---- block map ----
inline constexpr ImageRange kSetupRange{0, 2756};
inline constexpr ImageRange kIoRange{5468, 1108};
inline constexpr std::array<ImageRange, 2> kSetupPageRanges = {kSetupRange, kIoRange};
inline constexpr std::array<ImageRange, 2> kBuilderPageRanges = {ImageRange{5412, 56}, kIoRange};
inline constexpr std::array<ImageRange, 1> kIoPageRanges = {kIoRange};

struct Block {
  const char* name;
  std::uint32_t offset;
  std::uint32_t length;
  int pageId;                        // the page that edits it
  std::array<ImageRange, 2> sends;   // what that page queues for it
  int sendCount;
};
inline constexpr std::array<Block, 11> kBlocks = {{
    {"BoostSetupBlock", 0, 2756, 1050, {kSetupRange, kIoRange}, 2},
    {"boost by speed", 2756, 64, 1053, {ImageRange{2756, 64}}, 1},
    {"boost by time", 2820, 128, 1054, {ImageRange{2820, 128}}, 1},
    {"BoostShiftSetup by gear", 2948, 56, 1055, {ImageRange{2948, 56}, kIoRange}, 2},
    {"BoostCurveSet by gear", 3004, 768, 1055, {ImageRange{3004, 768}, kIoRange}, 2},
    {"BoostShiftSetup by RPM", 3772, 56, 1056, {ImageRange{3772, 56}, kIoRange}, 2},
    {"BoostCurveSet by RPM", 3828, 768, 1056, {ImageRange{3828, 768}, kIoRange}, 2},
    {"BoostManualSetup", 4596, 48, 1057, {ImageRange{4596, 48}, kIoRange}, 2},
    {"BoostCurveSet manual", 4644, 768, 1057, {ImageRange{4644, 768}, kIoRange}, 2},
    {"BoostBuilderSetup", 5412, 56, 1058, {ImageRange{5412, 56}, kIoRange}, 2},
    {"BoostIoBlock", 5468, 1108, 1059, {kIoRange}, 1},
}};

// ---- enumerations and their list texts ----
enum WastegateType : std::int32_t { kSinglePort = 0, kDualPort = 1 };
enum BoostOperatingMode : std::int32_t { kModeTime = 0, kModeGear = 1, kModeRpm = 2, kModeSpeed = 3, kModeManual = 4 };
enum BoostSolenoidConfig : std::int32_t {
  kSingleOrvane = 0,
  kDualOrvane = 1,
  kCustomSolenoid = 2,
  kSingleHumphrey = 3,
  kDualHumphrey = 4,
};
enum BoostControlMethod : std::int32_t { kMethodMap = 0, kMethodDome = 1, kMethodDutyCycle = 2 };
enum ShiftRecognition : std::int32_t { kTcuInput = 0, kRpmDrop = 1, kIndividualInput = 2, kFiveVoltInput = 3 };

inline constexpr std::array<const char*, 5> kOperatingModeTexts = {"Boost vs Time", "Boost vs Gear", "Boost vs RPM",
                                                                    "Boost vs Speed", "Boost Manual"};
inline constexpr std::array<const char*, 5> kSolenoidTexts = {"Single Orvane 3-Port", "Dual Orvane", "Custom",
                                                               "Single Humphrey 3-Port", "Dual Humphrey"};
inline constexpr std::array<const char*, 3> kSafetyActionTexts = {"Ignore", "Revert to Wastegate", "Cut Ignition"};
inline constexpr std::array<const char*, 3> kSourcePressureTexts = {"Compressor", "Fixed", "Measured"};
inline constexpr std::array<const char*, 3> kShiftRecognitionTexts = {"TCU Input", "RPM Drop", "Individual Input"};

// Dual solenoids (1, 4).
constexpr bool IsDualSolenoid(std::int32_t s) { return s == kDualOrvane || s == kDualHumphrey; }
// Single or custom solenoids (0, 2, 3).
constexpr bool IsSingleOrCustom(std::int32_t s) { return s == kSingleOrvane || s == kCustomSolenoid || s == kSingleHumphrey; }

// An entry of a list the setup page offers: its text and its stored value.
struct ListItem {
  const char* text;
  std::int32_t data;
  friend bool operator==(const ListItem& a, const ListItem& b);
};
// What the wastegate, solenoid and method lists offer for the stored W, S, M.
std::vector<ListItem> WastegateItems(std::int32_t w, std::int32_t s, std::int32_t m);
std::vector<ListItem> SolenoidItems(std::int32_t w, std::int32_t s, std::int32_t m);
std::vector<ListItem> MethodItems(std::int32_t w, std::int32_t s, std::int32_t m);

// ---- derived flags ----
struct DerivedFlags {
  std::int32_t mapControlOff;   // offset 56
  std::int32_t domeControlOff;  // offset 60
  friend constexpr bool operator==(const DerivedFlags&, const DerivedFlags&) = default;
};
constexpr DerivedFlags DeriveFlags(std::int32_t w, std::int32_t s, std::int32_t m) {
  const bool singleOrCustom = IsSingleOrCustom(s);
  const bool mapOff = (w == 0 && m == 2) || (w == 1 && m == 1) || (w == 1 && m == 2 && singleOrCustom);
  const bool domeOff = singleOrCustom && ((w == 0 && (m == 0 || m == 2)) || (w == 1 && m == 2));
  return {mapOff ? 1 : 0, domeOff ? 1 : 0};
}
DerivedFlags DeriveFlags(orv::cfg::ImageView image);
// Writes the derived flags; true when a byte changed.
bool StoreDerivedFlags(orv::cfg::ImageRef image);

// ---- enable rules of the fixed items ----
// Whether item k (0..10) is enabled by the image's settings; false outside.
bool ItemRule(orv::cfg::ImageView image, int item);

}  // namespace boost_icf
