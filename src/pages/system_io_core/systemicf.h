#pragma once
// The System ICF's page image: its blocks with the ranges each page queues,
// the field offsets inside them and the System I/O items the pages switch.
// Every System page, its tests and the hostile-image test read the image
// through these.
//
// Offsets are bytes inside the whole image unless a namespace says they are
// relative to a record. Offsets that configdoc/image_fields.h names (the
// document reads them too) are used from there.

#include <cstddef>
#include <cstdint>

#include "configdoc/icf_types.h"
#include "configdoc/image_fields.h"
#include "configdoc/io_records.h"

namespace system_icf {

// ---- Engine (0-583) ----
// kCylinders (0), kDisplacement (4), kLoadType (12), kO2SensorCount (20),
// kInjectionType (28) and kFuelPressure (36) come from image_fields.h.
inline constexpr ImageRange kEngineBlock = {0, 584};
inline constexpr std::size_t kClearFlood = 8;         // float % TPS
inline constexpr std::size_t kWbo2Type = 16;          // i32
inline constexpr std::size_t kFuelType = 24;          // i32
inline constexpr std::size_t kPumpPrime = 32;         // float seconds
inline constexpr std::size_t kMinimumOpening = 40;    // float ms
inline constexpr std::size_t kOffTime[3] = {44, 108, 172};  // float[16] ms per injector set
inline constexpr std::size_t kInjectorPreset = 236;   // i32 preset id
// Multiport and throttle-body injection share 240-271.
inline constexpr std::size_t kTbiType = 240;          // i32, throttle body (kInjectorSets multiport)
inline constexpr std::size_t kEndAngle = 244;         // float degrees, multiport (kInjectorsPerUnit TBI)
inline constexpr std::size_t kStrategy = 248;         // i32, multiport (kTbiFlow TBI)
inline constexpr std::size_t kSetType[3] = {252, 256, 260};  // i32 per set (252 kTbiRatedPressure TBI)
inline constexpr std::size_t kTbiSwitch = 256;        // float %, throttle body
inline constexpr std::size_t kProgressive = 268;      // i32, throttle body (set 2's flow multiport)
inline constexpr std::size_t kSet2Duty = 288, kSet3Duty = 292;  // float %
inline constexpr std::size_t kWbo2Averaging = 344;    // i32
inline constexpr std::size_t kPrimeEnable = 348;      // i32 0/1
inline constexpr std::size_t kPrimePercent = 352;     // float %

// ---- Ignition (584-967) ----
inline constexpr ImageRange kIgnitionBlock = {584, 384};
inline constexpr std::size_t kIgnitionType = 584;     // i32
inline constexpr std::size_t kReferenceAngle = 588;   // float degrees
inline constexpr std::size_t kInductiveDelay = 592;   // float us
inline constexpr std::size_t kTimingOffset = 596;     // float degrees
inline constexpr std::size_t kCrankType = 600;        // i32
inline constexpr std::size_t kCrankSignal = 604;      // i32
inline constexpr std::size_t kCrankTooth = 608;       // float tooth number
inline constexpr std::size_t kCamType = 612;          // i32
inline constexpr std::size_t kCamSignal = 616;        // i32
inline constexpr std::size_t kOutputType = 620;       // i32
inline constexpr std::size_t kDwell = 624;            // float msec
inline constexpr std::size_t kFiringOrder = 628;      // i32[10] cylinder numbers
inline constexpr std::size_t kCrankTiming = 668;      // float degrees
inline constexpr std::size_t kCrankToRun = 672;       // float RPM
inline constexpr std::size_t kMainRevType = 676;      // i32
inline constexpr std::size_t kMainRevHigh = 680;      // float RPM
inline constexpr std::size_t kMainRevLow = 684;       // float RPM
struct RevLimiter {
  std::size_t enable;  // i32, switches its System I/O item
  std::size_t type;    // i32
  std::size_t on;      // float RPM
  std::size_t off;     // float RPM
};
inline constexpr RevLimiter kRevLimiters[2] = {{688, 692, 696, 700}, {704, 708, 712, 716}};
inline constexpr std::size_t kKnockType = 720;        // i32
inline constexpr std::size_t kKnockCount = 724;       // i32
inline constexpr std::size_t kKnockSensitivity = 728;  // u32 0-100
inline constexpr std::size_t kKnockFrequency = 732;   // float kHz
inline constexpr std::size_t kCrankVolts = 736;       // float
inline constexpr std::size_t kCamVolts = 740;         // float
inline constexpr std::size_t kCrankFilter = 744;      // float
inline constexpr std::size_t kCamFilter = 748;        // float

// ---- Basic I/O (968-1383) ----
inline constexpr ImageRange kFansBlock = {968, 76};
inline constexpr ImageRange kCanBlock = {1044, 48};
inline constexpr ImageRange kTccBlock = {1092, 72};
inline constexpr ImageRange kRetardBlock = {1164, 184};
inline constexpr ImageRange kDatalogBlock = {1348, 36};
inline constexpr std::size_t kFan1 = 968, kFan1On = 972, kFan1Off = 976;  // i32 enable, float degrees F
inline constexpr std::size_t kFan2 = 980, kFan2On = 984, kFan2Off = 988;
inline constexpr std::size_t kPump = 992, kPumpTps = 996, kPumpRpm = 1000, kPumpPressure = 1004;
inline constexpr std::size_t kAc = 1008, kAcTps = 1012, kAcCoolant = 1016;
inline constexpr std::size_t kIacKick = 1020, kIacKickAmount = 1024;
inline constexpr std::size_t kCanTypes[2] = {1044, 1048};  // i32
inline constexpr std::size_t kTcc = 1092, kTccMinTps = 1096, kTccMinRpm = 1100;
inline constexpr std::size_t kWotTpsValue = 1104, kWotPressure = 1108, kWotTimeValue = 1112;
inline constexpr std::size_t kWotTps = 1116, kWotMap = 1120, kWotTime = 1124;  // i32 0/1
inline constexpr std::size_t kTccMinCoolant = 1128;
inline constexpr std::size_t kRetardEnables[2] = {1164, 1232};  // i32
inline constexpr std::size_t kRetardTables[2] = {1168, 1236};   // float[16] degrees
inline constexpr std::size_t kRetardAxes[2] = {1300, 1304};     // i32: 0 RPM, 1 time
inline constexpr std::size_t kDatalogInput = 1348;              // i32 (kDatalogTriggerMode at 1352)
inline constexpr std::size_t kDiagnosticType = 1380;            // i32

// ---- Sensor scaling (1384-2383): one record per sensor ----
// A record starts with its 16-point scale; the sensors with warnings carry
// a warning record after it.
inline constexpr std::size_t kTpsScale = 1384;      // 80 bytes
inline constexpr std::size_t kMapScale = 1464;      // 80
inline constexpr std::size_t kCtsScale = 1544;      // 136
inline constexpr std::size_t kMatScale = 1680;      // 136
inline constexpr std::size_t kSpeedScale = 1816;    // 80
inline constexpr std::size_t kRpmScale = 1896;      // 80
inline constexpr std::size_t kBatteryScale = 1976;  // 136
inline constexpr std::size_t kOilScale = 2112;      // 136
inline constexpr std::size_t kFuelScale = 2248;     // 136
namespace scale_record {  // relative to a record
inline constexpr std::size_t kPoints = 0;  // float[16]
// The eight limits in the order sensor min, display min, caution min,
// normal min, normal max, caution max, display max, sensor max.
inline constexpr std::size_t kLimits[8] = {64, 72, 88, 80, 84, 92, 76, 68};
inline constexpr std::size_t kPcCaution = 96;
inline constexpr std::size_t kSwitchedCaution = system_scale::kSwitchedCaution;
inline constexpr std::size_t kPcWarning = 104;
inline constexpr std::size_t kSwitchedWarning = system_scale::kSwitchedWarning;
inline constexpr std::size_t kOffsetEnable = 112;
inline constexpr std::size_t kOffset = 116;
inline constexpr std::size_t kWithWarnings = system_scale::kRecordSize;
inline constexpr std::size_t kPlain = 80;
}  // namespace scale_record

// ---- Closed loop (2384-3535) and its advanced terms (2968-3511) ----
inline constexpr ImageRange kClosedLoopBlock = {2384, 1152};
inline constexpr std::size_t kClosedLoopEnable = 2384;  // i32
inline constexpr std::size_t kRpmEnter = 2388, kTpsEnter = 2392, kTpsOpen = 2396, kMinCoolant = 2400;  // i32
inline constexpr std::size_t kRpmEnterValue = 2404, kTpsEnterValue = 2408, kTpsOpenValue = 2412;
inline constexpr std::size_t kMinCoolantValue = 2416;
inline constexpr std::size_t kClosedLoopAdvanced = 2420;  // i32 preset, 255 custom
inline constexpr std::size_t kClosedLoopLimits = 2424;  // float[16][8] positive; the negative table follows
inline constexpr std::size_t kNegativeTable = 256;      // from the positive table
inline constexpr ImageRange kAdvancedBlock = {2968, 544};
inline constexpr std::size_t kBaseP = 2968, kBaseI = 2972;
inline constexpr std::size_t kLeanOffset = 2976, kLeanP = 2980, kLeanI = 2984;
inline constexpr std::size_t kRichOffset = 2988, kRichP = 2992, kRichI = 2996;
inline constexpr std::size_t kGains = 3000;  // float[8][16], [MAP row][RPM column]

// ---- Learning (3536-4111) ----
inline constexpr ImageRange kLearnBlock = {3536, 576};
inline constexpr std::size_t kBaseLearn = 3536, kCoolantLearn = 3540, kRpmLearn = 3544, kTpsLearn = 3548;  // i32
inline constexpr std::size_t kBaseGain = 3552, kCoolantGain = 3556, kRpmLearnValue = 3560, kTpsLearnValue = 3564;
inline constexpr std::size_t kLearnedLimits = 3568;  // positive; the negative table follows

// ---- Individual cylinder trims (4112-4239) ----
inline constexpr ImageRange kCylinderBlock = {4112, 128};
inline constexpr std::size_t kCylinderFuel = 4112;     // float[10] %
inline constexpr std::size_t kCylinderTiming = 4152;   // float[10] degrees

// ---- System I/O items (4240-7019): item k at 4240 + 68 k ----
inline constexpr ImageRange kIoBlock = {4240, 2780};
constexpr std::size_t IoItem(int k) { return kIoBlock.offset + io_item::kSize * static_cast<std::size_t>(k); }
inline constexpr std::size_t kRevLimiterItems[2] = {IoItem(0), IoItem(1)};
inline constexpr std::size_t kIacKickItem = IoItem(2);
inline constexpr std::size_t kRetardItems[2] = {IoItem(3), IoItem(4)};
inline constexpr std::size_t kDatalogItem = IoItem(5);
inline constexpr std::size_t kFan1Item = IoItem(6), kFan2Item = IoItem(7);
inline constexpr std::size_t kPumpItem = IoItem(8), kAcItem = IoItem(9), kTccItem = IoItem(10);
inline constexpr std::size_t kWarningOutputItem = IoItem(11), kCautionOutputItem = IoItem(12);
static_assert(kCautionOutputItem == 5056 && kDriverItems == IoItem(13));

}  // namespace system_icf
