#pragma once
// Page-image fields the document and the I/O manager read for their unit,
// range and pin answers (byte offsets inside each image).

#include <cstddef>

namespace system_icf {
inline constexpr std::size_t kCylinders = 0;        // i32
inline constexpr std::size_t kDisplacement = 4;     // float
inline constexpr std::size_t kLoadType = 12;        // i32: 1 TPS; 0, 2, 3 MAP
inline constexpr std::size_t kO2SensorCount = 20;   // i32
inline constexpr std::size_t kInjectionType = 28;   // i32: 1 multiport, else throttle body
inline constexpr std::size_t kFuelPressure = 36;    // float
inline constexpr std::size_t kInjectorSets = 240;   // i32, multiport
inline constexpr std::size_t kInjectorsPerUnit = 244;  // i32, throttle body
inline constexpr std::size_t kTbiFlow = 248;        // float
inline constexpr std::size_t kTbiRatedPressure = 252;  // float
inline constexpr std::size_t kDualUnits = 264;      // i32, throttle body (shares its place with set 1's flow)
inline constexpr std::size_t kSetFlow = 264;        // float[3], multiport
inline constexpr std::size_t kSetRatedPressure = 276;  // float[3]
inline constexpr std::size_t kDatalogTriggerMode = 1352;  // i32: 1 = an input
inline constexpr std::size_t kDatalogTriggerSource = 1364;  // SourceId
inline constexpr std::size_t kDriverItems = 5124;   // twelve IoItemHeaders, drivers A to L
}  // namespace system_icf

namespace fuel_icf {
inline constexpr std::size_t kTableSize = 0;   // i32: non-zero 31 x 31, zero 16 x 16
inline constexpr std::size_t kBaseTable = 4;   // float[31][31], row = load point
inline constexpr std::size_t kLoadAxis = 3848;  // float[31]
inline constexpr std::size_t kRpmAxis = 3972;  // float[31]
inline constexpr std::size_t kLearnTable = 4096;  // float[31][31] per cent
inline constexpr std::size_t kTargetAfr = 10256;  // float[16][16], row = load point
}  // namespace fuel_icf

namespace sensor_icf {
inline constexpr std::size_t kMapPreset = 0;     // i32 SensorPresetId
inline constexpr std::size_t kMapFirst = 68;     // float, first calibrated value (kPa)
inline constexpr std::size_t kMapLast = 128;     // float, sixteenth calibrated value
}  // namespace sensor_icf

namespace boost_icf {
inline constexpr std::size_t kControlMethod = 12;  // i32: 0 boost pressure, 1 dome pressure, 2 duty cycle
inline constexpr std::size_t kSpeedSensor = 44;    // SourceId
inline constexpr std::size_t kDomeDisabled = 60;   // i32: non-zero = no dome input
inline constexpr std::size_t kDomeInput = 1524;    // SourceId
inline constexpr std::size_t kTargetBySpeed = 2756;  // float[16]
inline constexpr std::size_t kTargetByTime = 2820;   // float[16]
inline constexpr std::size_t kGearSensor = 2972;   // SourceId
inline constexpr std::size_t kTargetByGear = 3004;   // float[6][16]
inline constexpr std::size_t kTargetManual = 4644;   // float[6][16]
}  // namespace boost_icf

namespace wm_icf {
inline constexpr std::size_t kTable = 76;  // float[16][16]
}  // namespace wm_icf

namespace transmission_icf {
inline constexpr std::size_t kType = 0;  // i32
}  // namespace transmission_icf

namespace traction_icf {
inline constexpr std::size_t kSpeedSource = 16;  // SourceId: 229 or an input
}  // namespace traction_icf
