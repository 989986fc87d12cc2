#pragma once
// The injector presets of a multiport engine and the throttle-body kits of
// a TBI engine. Choosing one writes the injector's rated data and its
// injector off-time table (16 points over 8.0 to 20.0 V) into the engine
// block of the System image in one step.

#include <array>
#include <cstdint>
#include <span>

#include "configdoc/le_bytes.h"

class CConfigDoc;

namespace injector_presets {

inline constexpr std::int32_t kCustom = 255;

struct InjectorPreset {
  std::int32_t itemData;
  const char* text;
  std::int32_t impedance;  // 0 high, 1 low
  float pressure;          // psi
  float flow;              // lb/hr per injector
  std::array<float, 16> offTime;  // msec
};

struct TbiKitPreset {
  std::int32_t itemData;
  const char* text;
  float pressure;  // psi
  std::int32_t impedance;
  std::int32_t injectorsPerUnit;
  float minimumOpening;  // msec
  std::int32_t progressive;
  bool setsSwitch;       // the 2-4 switch point is written
  float switchPoint;     // %
  float flow;            // lb/hr per injector
  std::array<float, 16> offTime;
};

// The rows in list order, without "Custom" (the lists end with it).
std::span<const InjectorPreset> InjectorPresetTable();
std::span<const TbiKitPreset> TbiKitPresetTable();

// Store the item data as preset id (System 236); for an item data with a
// row, also that row's fields. "Custom" and unknown ids write nothing else.
void ApplyInjectorPreset(orv::cfg::ImageRef system, std::int32_t itemData);
void ApplyTbiKitPreset(orv::cfg::ImageRef system, std::int32_t itemData);
void ApplyInjectorPreset(CConfigDoc& doc, std::int32_t itemData);
void ApplyTbiKitPreset(CConfigDoc& doc, std::int32_t itemData);

}  // namespace injector_presets
