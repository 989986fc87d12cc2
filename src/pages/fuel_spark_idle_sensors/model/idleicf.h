#pragma once
// The Idle ICF's page image: the parameter block the settings page edits,
// its two coolant curves and the idle I/O block. The idle pages, their
// tests and the hostile-image test read the image through these.

#include <cstddef>
#include <cstdint>

namespace idle_icf {

// ---- Parameters (0-231) ----
inline constexpr std::size_t kSparkEnable = 0;   // u32 0/1
inline constexpr std::size_t kSparkP = 4;        // float
inline constexpr std::size_t kSparkD = 8;        // float
inline constexpr std::size_t kPreset = 20;       // i32 preset id, 255 custom
inline constexpr std::size_t kIacType = 24;      // u32: 0 stepper, 1 PWM, 2 drive by wire, 3 none
inline constexpr std::size_t kPwmFrequency = 28;  // float Hz
inline constexpr std::size_t kMainP = 56;        // float, custom preset
inline constexpr std::size_t kMainI = 60;
inline constexpr std::size_t kMainD = 64;
inline constexpr std::size_t kIacBlanking = 68;  // float
inline constexpr std::size_t kLowSideRpm = 72;   // u32 RPM
inline constexpr std::size_t kLowSideP = 76;     // float
inline constexpr std::size_t kLowSideI = 80;
inline constexpr std::size_t kLowSideD = 84;
inline constexpr std::size_t kDBlanking = 88;    // float
inline constexpr std::size_t kHoldPosition = 108;   // u32 %
inline constexpr std::size_t kRampStartRpm = 116;   // u32 RPM above idle
inline constexpr std::size_t kRampDecay = 120;      // float seconds
inline constexpr std::size_t kReenableRpm = 124;    // u32 RPM above idle
inline constexpr std::size_t kStartupHold = 144;    // float seconds
inline constexpr std::size_t kStartupDecay = 148;   // float seconds
inline constexpr std::uint32_t kParamsBytes = 232;

// ---- Curves over the coolant breakpoints ----
inline constexpr std::size_t kSpeedCurve = 232;   // float[16] RPM
inline constexpr std::size_t kParkedCurve = 296;  // float[16] %

// ---- I/O ----
inline constexpr std::uint32_t kIoBlock = 424;    // the "IAC PWM" output's IoItemHeader first
inline constexpr std::uint32_t kIoBlockBytes = 428;

}  // namespace idle_icf
