#pragma once
// The Sensor ICF's page image: five calibration records of one layout.
// The sensor pages, their tests and the hostile-image test read the image
// through these. Offsets that configdoc/image_fields.h names (the document
// reads them too) are used from there.

#include <cstddef>

#include "configdoc/image_fields.h"

namespace sensor_icf {

// ---- The records ----
inline constexpr std::size_t kMapRecord = 0;
inline constexpr std::size_t kCoolantRecord = 148;
inline constexpr std::size_t kAirTempRecord = 296;
inline constexpr std::size_t kOilRecord = 444;
inline constexpr std::size_t kFuelPressureRecord = 592;

// ---- One record (148 bytes), relative to its start ----
inline constexpr std::size_t kRecordSize = 148;
inline constexpr std::size_t kPresetAt = 0;    // i32 SensorPresetId
inline constexpr std::size_t kRawAt = 4;       // float[16] readings
inline constexpr std::size_t kValuesAt = 68;   // float[16] engineering values
inline constexpr std::size_t kOffsetAt = 132;  // float
inline constexpr std::size_t kCheckAt = 136;
static_assert(kMapRecord + kValuesAt == kMapFirst && kMapFirst + 60 == kMapLast);

}  // namespace sensor_icf
