#pragma once
// The Water/Methanol ICF's page image (2356 bytes): its block map with the
// ranges each page queues, the parameter and table offsets, the lists its
// pages offer, the nozzle capacities, the rules that enable its six fixed
// I/O items and the injector pins its solenoids may take. Every
// water/methanol page reads the image through these.

#include <array>
#include <cstddef>
#include <cstdint>

#include "configdoc/image_fields.h"
#include "configdoc/io_records.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"

namespace wm_icf {

inline constexpr std::size_t kImageSize = 2356;
inline constexpr int kPoints = 16;

// ---- WaterMethanolParameters (0, 76) ----
namespace param {
inline constexpr std::size_t kMethod = 0;          // i32 WmInjectionMethod
inline constexpr std::size_t kOutputs = 4;         // i32, 1 or 2
inline constexpr std::size_t kManualEnable = 8;    // i32 0/1
inline constexpr std::size_t kLowReservoir = 12;   // i32 0/1
inline constexpr std::size_t kMaxBoost = 16;       // float psi, 0-60.9
inline constexpr std::size_t kPumpOff = 20;        // float s, 0-900
inline constexpr std::size_t kTimingReduction = 24;  // float degrees, 0-60
inline constexpr std::size_t kNozzle1 = 28;        // i32 WmNozzleSize
inline constexpr std::size_t kNozzle2 = 32;        // i32 WmNozzleSize
inline constexpr std::size_t kOutputMode = 36;     // i32 0 sequential, 1 parallel
inline constexpr float kMaxBoostMax = 60.9f;
inline constexpr float kPumpOffMax = 900.0f;
inline constexpr float kTimingMax = 60.0f;
}  // namespace param

// ---- WaterMethanolTable (76, 1152) ----
// kTable (76) comes with the document's fields: float[16][16], row r (MAP
// breakpoint r) at 76 + 64 r.
constexpr std::size_t Cell(int r, int c) { return kTable + 64 * std::size_t(r) + 4 * std::size_t(c); }
inline constexpr std::size_t kMapAxis = 1100;  // float[16] kPa, ascending
inline constexpr std::size_t kRpmAxis = 1164;  // float[16] RPM, 0-15000
constexpr std::size_t MapAt(int i) { return kMapAxis + 4 * std::size_t(i); }
constexpr std::size_t RpmAt(int i) { return kRpmAxis + 4 * std::size_t(i); }
inline constexpr float kRpmMax = 15000.0f;
inline constexpr float kCellMax = 100.0f;

// ---- WaterMethanolIoBlock (1228, 1128): six IoItemHeaders, then 720 reserved ----
inline constexpr std::size_t kIoBlock = 1228;
inline constexpr int kItemCount = 6;
enum WmItem : int {
  kItemManualEnable = 0,
  kItemLowFluidIn = 1,
  kItemLowFluid = 2,
  kItemSolenoid1 = 3,
  kItemSolenoid2 = 4,
  kItemPump = 5,
};
constexpr std::size_t ItemOffset(int item) { return kIoBlock + io_item::kSize * std::size_t(item); }
// Item k of the image; an empty record for k outside 0..5.
IoItemHeader Item(orv::cfg::ImageRef image, int item);
ConstIoItemHeader Item(orv::cfg::ImageView image, int item);

// ---- block map ----
inline constexpr ImageRange kParamRange{0, 76};
inline constexpr ImageRange kTableRange{76, 1152};
inline constexpr ImageRange kIoRange{1228, 1128};
// The parameters page changes item enable words: it also queues the I/O block.
inline constexpr std::array<ImageRange, 2> kParamPageRanges = {kParamRange, kIoRange};
inline constexpr std::array<ImageRange, 1> kSettingsPageRanges = {kTableRange};
inline constexpr std::array<ImageRange, 1> kIoPageRanges = {kIoRange};

// ---- enumerations and their list texts ----
enum WmInjectionMethod : std::int32_t { kDutyCycle = 0, kFuelFlow = 1 };
enum WmNozzleSize : std::int32_t { kNozzle600 = 0, kNozzle900 = 1, kNozzle1000 = 2 };
inline constexpr std::array<const char*, 2> kMethodTexts = {"Duty Cycle [%]", "Fuel Flow [%]"};
inline constexpr std::array<const char*, 2> kOutputCountTexts = {"1", "2"};
inline constexpr std::array<const char*, 3> kNozzleTexts = {"600", "900", "1000"};
inline constexpr std::array<const char*, 2> kOutputModeTexts = {"Sequential", "Parallel"};

// The flow capacity of a nozzle-size word, in the unit of the engine's total
// injector flow; a word outside 0-2 (a damaged or foreign image) adds none.
double NozzleCapacity(std::int32_t nozzleWord);
// Output 1's nozzle, plus output 2's with two or more outputs.
double Capacity(orv::cfg::ImageView image);
// In the "Fuel Flow [%]" method: whether a cell of `percent` asks for more
// than the nozzles can deliver out of `totalFlow`.
bool ExceedsCapacity(double capacity, double totalFlow, float percent);

// A stored cell as the settings page shows it: within 0-100, a value that
// is not a number as 0.
float ShownCell(float value);

// ---- enable rules of the fixed items ----
// Whether item k (0..5) is enabled by the parameters; false outside.
bool ItemRule(orv::cfg::ImageView image, int item);

// ---- injector pins of the solenoids ----
// A solenoid on an injector driver sits on a fixed injector pin that
// normally belongs to one of the System ICF's twelve driver items.
struct InjectorBinding {
  int pinRow;       // pin-table row
  int driverIndex;  // 0-based driver item (A = 0), the one displaced
};
// `solenoid` 0 or 1; `driverCount` the injection setup's driver count.
constexpr InjectorBinding SolenoidInjector(int solenoid, int driverCount) {
  const int s = solenoid == 0 ? 0 : 1;
  return driverCount < 8 ? InjectorBinding{14 + s, 6 + s} : InjectorBinding{57 + s, 10 + s};
}

}  // namespace wm_icf
