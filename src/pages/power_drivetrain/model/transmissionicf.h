#pragma once
// The Transmission ICF's page image (4888 bytes): its block map with the
// ranges each page queues, the field offsets of the setup block, the curves
// of gears and shifts, the TCC blocks, the four fixed I/O items and the
// rules that enable them, the gear and shift numbering and labels, the
// gear-ratio presets and the X axis a sensor field chooses. Every
// transmission page reads the image through these.
//
// Gear g (0..7) is the (g+1)-th gear; shift k (0..6) lies between gear k
// and gear k+1. The pages use the gears 0..count-1 and the shifts
// 0..count-2 of CConfigDoc::GetGearCount; the others stay in the image
// untouched.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "configdoc/image_fields.h"
#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"
#include "platform/core/colors.h"

namespace transmission_icf {

inline constexpr std::size_t kImageSize = 4888;
inline constexpr int kMaxGears = 8;
inline constexpr int kMaxShifts = 7;
inline constexpr int kPoints = 16;
inline constexpr std::size_t kCurveBytes = 4 * kPoints;

// ---- TransmissionSetup (0, 144) ----
// kType (0) comes from image_fields.h: 0..4, see kTypeTexts.
inline constexpr std::size_t kPaddleShift = 4;    // i32 0/1
inline constexpr std::size_t kRatioSource = 8;    // i32 0 Stock, 1 Custom
constexpr std::size_t GearRatio(int g) { return 12 + 4 * std::size_t(g); }  // float, g = 0..7
inline constexpr std::size_t kMaxRpm = 44;        // u32 RPM 0-15000
inline constexpr std::size_t kTireDiameter = 48;  // float inch 10-70
inline constexpr std::size_t kRearRatio = 52;     // float 0.5-9.99
inline constexpr std::size_t kSpeedoEnable = 56;  // i32 0/1 = enable of the Speedo item
inline constexpr std::size_t kSpeedoPulses = 60;  // float pulses per mile 1-9999
inline constexpr std::size_t kShiftAxis = 64;     // i32 X-axis sensor of the shift schedules
inline constexpr std::size_t kLineAxis = 68;      // ... of the load vs line pressure curves
inline constexpr std::size_t kTccAxis = 72;       // ... of the TCC lock and unlock curves
inline constexpr std::size_t kAccumAxis = 76;     // ... of the accumulator curves
inline constexpr std::size_t kMaxSpeed = 80;      // u32 MPH 0-300
inline constexpr std::size_t kAutoManual = 84;    // i32 0/1
inline constexpr int kRatioStock = 0;
inline constexpr int kRatioCustom = 1;
inline constexpr int kTypeCount = 5;
inline constexpr std::array<const char*, kTypeCount> kTypeTexts = {
    "GM 4L60/5E w/1.75 2nd Gear", "GM 4L60/5E w/1.63 2nd Gear", "GM 4L80/5E", "Ford Future", "Chrysler Future"};
inline constexpr std::uint32_t kMaxRpmLimit = 15000;
inline constexpr std::uint32_t kMaxSpeedLimit = 300;

// The four ratios "Stock" gives each type (gears 5 to 8 get none).
inline constexpr int kPresetGears = 4;
inline constexpr std::array<std::array<float, kPresetGears>, kTypeCount> kRatioPresets = {{
    {3.06f, 1.75f, 1.0f, 0.70f},
    {3.06f, 1.63f, 1.0f, 0.70f},
    {2.48f, 1.48f, 1.0f, 0.75f},
    {2.71f, 1.54f, 1.0f, 0.71f},
    {3.0f, 1.5f, 1.0f, 0.75f},
}};
// The preset of `type`; null for a code outside 0..4.
const std::array<float, kPresetGears>* RatioPreset(std::int32_t type);

// ---- curves ----
constexpr std::size_t ShiftUp(int k) { return 144 + 128 * std::size_t(k); }   // float[16] MPH
constexpr std::size_t ShiftDown(int k) { return ShiftUp(k) + kCurveBytes; }    // float[16] MPH
constexpr std::size_t WotShift(int k) { return 1040 + 8 * std::size_t(k); }    // float RPM (+4 reserved)
constexpr std::size_t LineLoad(int g) { return 1096 + kCurveBytes * std::size_t(g); }  // float[16] % 0-100
inline constexpr std::size_t kLineTemp = 1608;  // float[16] % -25..25 at -50 + 25 i F
constexpr std::size_t Accumulator(int g) { return 1672 + kCurveBytes * std::size_t(g); }  // float[16] % 0-100
constexpr std::size_t TorqueCurve(int k) { return 2424 + kCurveBytes * std::size_t(k); }  // float[16] deg 0-10

// ---- TccParameters (2184, 56) ----
inline constexpr std::size_t kTccMinGear = 2184;     // i32 1-8
inline constexpr std::size_t kTccMinRpm = 2188;      // u32 1-15000
inline constexpr std::size_t kTccMaxTps = 2192;      // u32 % 0-100
inline constexpr std::size_t kTccDisable = 2196;     // i32 0/1
inline constexpr std::size_t kTccUnlockUp = 2200;    // i32 0/1
inline constexpr std::size_t kTccUnlockDown = 2204;  // i32 0/1
inline constexpr std::size_t kTccOffRpm = 2208;      // u32 0-14999
// TCC lock and unlock speeds (MPH, clamped to the maximum speed).
inline constexpr std::size_t kTccLock = 2240;    // float[16]
inline constexpr std::size_t kTccUnlock = 2304;  // float[16]
// ---- TccSlewRate (2368, 56) ----
inline constexpr std::size_t kLockBegin = 2368;    // u32 % 0-99
inline constexpr std::size_t kLockEnd = 2372;      // u32 % 1-100
inline constexpr std::size_t kLockTime = 2376;     // float s 0-10
inline constexpr std::size_t kUnlockBegin = 2380;  // u32 % 1-100
inline constexpr std::size_t kUnlockEnd = 2384;    // u32 % 0-99
inline constexpr std::size_t kUnlockTime = 2388;   // float s 0-10

// ---- TransmissionIoBlock (3896, 992): four IoItemHeaders, 720 reserved ----
inline constexpr std::size_t kIoBlock = 3896;
inline constexpr int kItemCount = 4;
enum TransmissionItem : int { kItemUpshift = 0, kItemDownshift = 1, kItemAutoManual = 2, kItemSpeedo = 3 };
constexpr std::size_t ItemOffset(int item) { return kIoBlock + io_item::kSize * std::size_t(item); }
// Item k of the image; an empty record for k outside 0..3.
IoItemHeader Item(orv::cfg::ImageRef image, int item);
ConstIoItemHeader Item(orv::cfg::ImageView image, int item);
// Whether the settings use item k: the shift inputs with paddle shift,
// "Trans Auto/Manual" also with the auto/manual shift mode, "Speedo" with
// the speedometer output.
bool ItemRule(orv::cfg::ImageView image, int item);

// ---- the ranges each page queues ----
inline constexpr ImageRange kSetupRange{0, 144};
inline constexpr ImageRange kIoRange{kIoBlock, 992};
inline constexpr ImageRange kWotRange{1040, 56};
inline constexpr ImageRange kLineLoadRange{1096, 512};
inline constexpr ImageRange kLineTempRange{1608, 64};
inline constexpr ImageRange kAccumulatorRange{1672, 512};
inline constexpr ImageRange kTccParametersRange{2184, 56};
inline constexpr ImageRange kTccSpeedsRange{2240, 128};
inline constexpr ImageRange kTccSlewRange{2368, 56};
inline constexpr ImageRange kTorqueRange{2424, 448};
constexpr ImageRange ShiftRange(int k) { return {static_cast<std::uint32_t>(ShiftUp(k)), 128}; }
inline constexpr std::array<ImageRange, 2> kSetupPageRanges = {kSetupRange, kIoRange};
inline constexpr std::array<ImageRange, 1> kIoPageRanges = {kIoRange};

// Page ids.
inline constexpr int kSetupPage = 1070;
inline constexpr int kShiftPage = 1071;
inline constexpr int kLinePressurePage = 1072;
inline constexpr int kAccumulatorPage = 1073;
inline constexpr int kTccPage = 1074;
inline constexpr int kAdvancedPage = 1075;
inline constexpr int kIoPage = 1076;

// The block map: every byte of the image in one block; the page that edits
// it (0 none).
using Block = ImageBlock;
inline constexpr std::array<Block, 12> kBlocks = {{
    {"TransmissionSetup", 0, 144, kSetupPage},
    {"ShiftSchedule", 144, 896, kShiftPage},
    {"WotShiftPoint", 1040, 56, kShiftPage},
    {"load vs line pressure", 1096, 512, kLinePressurePage},
    {"temperature vs line pressure", 1608, 64, kLinePressurePage},
    {"accumulator pressure", 1672, 512, kAccumulatorPage},
    {"TccParameters", 2184, 56, kTccPage},
    {"TCC lock and unlock", 2240, 128, kTccPage},
    {"TccSlewRate", 2368, 56, kTccPage},
    {"torque management", 2424, 448, kAdvancedPage},
    {"reserved", 2872, 1024, 0},
    {"TransmissionIoBlock", kIoBlock, 992, kIoPage},
}};

// ---- gears, shifts and their labels ----
// The gear count held to 1..8 (a count from outside is never an index
// unchecked).
constexpr int ClampGearCount(int count) { return count < 1 ? 1 : count > kMaxGears ? kMaxGears : count; }
// The gear index a live or logged "Gear" value names: value - 1 when the
// value is a whole number 1..count; nothing otherwise (no mark).
std::optional<int> GearFromChannel(double value, int count);
// "1st Gear".
std::string GearLabel(int g);
// "1-2" (up) or "2-1" (down) of shift k.
std::string ShiftLabel(int k, bool up);
// "1st-2nd" of shift k.
std::string ShiftGearsLabel(int k);
// The colour of gear g for a grid's cell text (COLORREF of the gear's ARGB
// colour).
orv::COLORREF GearTextColor(int g);

// ---- X axes ----
inline constexpr int kSensorTps = 0;
inline constexpr int kSensorMap = 1;
// The System image's sensor scales (16 floats each).
inline constexpr std::size_t kSystemTpsScale = 1384;
inline constexpr std::size_t kSystemMapScale = 1464;
inline constexpr int kChannelMap = 29;
inline constexpr int kChannelTps = 30;
inline constexpr int kChannelGear = 96;
inline constexpr int kChannelSpeed = 97;
inline constexpr int kChannelLineTemp = 102;
inline constexpr int kChannelTorqueTime = 103;

// The X axis a sensor field chooses: 1 MAP, anything else TPS.
struct SensorAxis {
  const char* name;
  const char* units;
  double min, max;             // MAP: the caller's sensor range
  std::size_t systemScale;     // the 16 breakpoints in the System image
  int channel;                 // live and logged X
};
SensorAxis AxisForSensor(std::int32_t sensor, double mapMin, double mapMax);

// The speed (MPH) of shift k's WOT upshift RPM in gear k: R x 0.00595 x
// (D x 0.5) / (G x A) from the tire diameter D, the gear ratio G and the
// rear ratio A, in double precision and held as a float; nothing when
// G x A is not above 0 or the speed is not a finite float.
std::optional<float> WotReferenceSpeed(orv::cfg::ImageView image, int k);

// ---- entries ----
// A notified maximum RPM or speed as stored: rounded to the nearest whole
// number with halves away from zero, held to 0..limit; nothing for a value
// that is not a number.
std::optional<std::uint32_t> RoundedWhole(double value, std::uint32_t limit);

}  // namespace transmission_icf
