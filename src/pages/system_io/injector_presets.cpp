/*
 * Keeps two constant tables of injector data and copies a chosen row into the System image. Both
 * image functions store the id first and then search their own table; without a matching row they
 * stop there, and the other fields keep their values. The document overloads fetch the System
 * image and pass it on, so the writing is done in one place for each table.
 */
#include "pages/system_io/injector_presets.h"

#include "configdoc/configdoc.h"
#include "pages/system_io_core/systemicf.h"

namespace injector_presets {

namespace {

// Shared by rows 20 and 33, so a change here alters both presets.
constexpr std::array<float, 16> kMpfi36 = {1.59f, 1.34f, 1.12f, 0.93f, 0.79f, 0.67f, 0.57f, 0.48f,
                                           0.41f, 0.35f, 0.31f, 0.27f, 0.23f, 0.19f, 0.15f, 0.11f};
// Shared by rows 21 and 35 in the same way.
constexpr std::array<float, 16> kMpfi48 = {1.47f, 1.24f, 1.02f, 0.84f, 0.70f, 0.59f, 0.50f, 0.42f,
                                           0.35f, 0.29f, 0.23f, 0.18f, 0.13f, 0.09f, 0.06f, 0.03f};

// The ids have to be unique because the search stops at the first match. Rows are filled by
// position, so the order of the struct's members matters. One injector may have several rows for
// different pressures: 61, 62 and 63 carry 43, 60 and 75 psi, each with its own flow and
// off-times.
const InjectorPreset kInjectors[] = {
    {20, "MPFI 36", 0, 43, 36, kMpfi36},
    {21, "MPFI 48", 0, 43, 48, kMpfi48},
    {30, "19 lb/hr High Impedance", 0, 43, 19,
     {1.48f, 1.24f, 1.02f, 0.85f, 0.72f, 0.62f, 0.53f, 0.46f, 0.40f, 0.35f, 0.30f, 0.26f, 0.22f, 0.19f, 0.15f, 0.12f}},
    {31, "24 lb/hr High Impedance", 0, 43, 24,
     {1.33f, 1.09f, 0.87f, 0.70f, 0.56f, 0.46f, 0.37f, 0.29f, 0.22f, 0.16f, 0.10f, 0.06f, 0.01f, 0.01f, 0.01f, 0.01f}},
    {32, "30 lb/hr High Impedance", 0, 43, 30,
     {1.73f, 1.46f, 1.22f, 1.03f, 0.87f, 0.75f, 0.65f, 0.56f, 0.49f, 0.43f, 0.37f, 0.32f, 0.26f, 0.22f, 0.19f, 0.16f}},
    {33, "36 lb/hr High Impedance", 0, 43, 36, kMpfi36},
    {34, "42 lb/hr High Impedance", 0, 43, 42,
     {1.69f, 1.42f, 1.18f, 0.98f, 0.83f, 0.72f, 0.61f, 0.51f, 0.43f, 0.36f, 0.30f, 0.24f, 0.20f, 0.15f, 0.11f, 0.07f}},
    {35, "48 lb/hr High Impedance", 0, 43, 48, kMpfi48},
    {36, "66 lb/hr Low Impedance", 1, 43, 66,
     {1.09f, 0.94f, 0.81f, 0.71f, 0.63f, 0.56f, 0.50f, 0.44f, 0.39f, 0.34f, 0.29f, 0.26f, 0.23f, 0.20f, 0.18f, 0.15f}},
    {37, "83 lb/hr Low Impedance", 1, 43, 83,
     {1.39f, 1.22f, 1.07f, 0.94f, 0.84f, 0.76f, 0.69f, 0.62f, 0.56f, 0.51f, 0.46f, 0.42f, 0.38f, 0.35f, 0.32f, 0.28f}},
    {38, "120 lb/hr Low Impedance", 1, 43, 120,
     {1.33f, 1.19f, 1.06f, 0.96f, 0.89f, 0.83f, 0.77f, 0.71f, 0.66f, 0.62f, 0.57f, 0.54f, 0.51f, 0.48f, 0.45f, 0.43f}},
    {50, "60LB Siemens Deka IV", 0, 43, 60,
     {1.42f, 1.20f, 1.02f, 0.90f, 0.82f, 0.74f, 0.68f, 0.62f, 0.56f, 0.50f, 0.44f, 0.41f, 0.39f, 0.35f, 0.32f, 0.28f}},
    {51, "160LB Bosch", 1, 43, 160,
     {1.64f, 1.54f, 1.46f, 1.36f, 1.19f, 0.98f, 0.86f, 0.76f, 0.66f, 0.58f, 0.53f, 0.49f, 0.46f, 0.43f, 0.41f, 0.39f}},
    {60, "High Flow 235 (43 PSI)", 1, 43, 234,
     {1.19f, 1.02f, 0.85f, 0.72f, 0.62f, 0.52f, 0.43f, 0.34f, 0.28f, 0.26f, 0.23f, 0.19f, 0.15f, 0.11f, 0.07f, 0.04f}},
    {61, "High Flow 500 (43 PSI)", 1, 43, 358,
     {1.80f, 1.57f, 1.34f, 1.15f, 1.01f, 0.87f, 0.79f, 0.71f, 0.63f, 0.56f, 0.49f, 0.44f, 0.40f, 0.35f, 0.31f, 0.27f}},
    {62, "High Flow 500 (60 PSI)", 1, 60, 423,
     {2.14f, 1.86f, 1.58f, 1.36f, 1.20f, 1.04f, 0.95f, 0.86f, 0.78f, 0.70f, 0.63f, 0.58f, 0.53f, 0.49f, 0.45f, 0.41f}},
    {63, "High Flow 500 (75 PSI)", 1, 75, 475,
     {2.48f, 2.17f, 1.86f, 1.62f, 1.43f, 1.25f, 1.15f, 1.05f, 0.96f, 0.87f, 0.79f, 0.73f, 0.67f, 0.62f, 0.58f, 0.53f}},
};

constexpr std::array<float, 16> kTwoInjector = {0.53f, 0.46f, 0.39f, 0.32f, 0.27f, 0.21f, 0.18f, 0.14f,
                                                0.10f, 0.08f, 0.05f, 0.03f, 0.02f, 0.01f, 0.01f, 0.01f};
// Used by kits 4 and 5, which differ only in id and text.
constexpr std::array<float, 16> kHighPressure = {1.79f,  1.518f, 1.246f, 1.037f, 0.891f, 0.745f, 0.652f, 0.559f,
                                                 0.479f, 0.412f, 0.345f, 0.309f, 0.273f, 0.23f,  0.207f, 0.192f};

// Kit ids 0 to 5 are stored in the same field as the injector ids, which start at 20, so the two
// sets must not overlap. Kits 1 to 3 carry a switch point of 36; in the other rows the 0 is a
// filler that is never written.
const TbiKitPreset kKits[] = {
    {0, "TBI 2 Injector 81.6 lb/hr", 21, 1, 2, 1.0f, 0, false, 0, 81.6f, kTwoInjector},
    {1, "TBI 4 Injector 61 lb/hr", 21, 1, 4, 1.0f, 1, true, 36, 61,
     {0.91f, 0.81f, 0.71f, 0.63f, 0.57f, 0.50f, 0.45f, 0.41f, 0.36f, 0.33f, 0.30f, 0.27f, 0.24f, 0.22f, 0.20f, 0.18f}},
    {2, "TBI 4 Injector 73.6 lb/hr", 21, 1, 4, 1.0f, 1, true, 36, 73.6f,
     {1.10f, 0.97f, 0.84f, 0.74f, 0.65f, 0.57f, 0.52f, 0.46f, 0.42f, 0.38f, 0.34f, 0.30f, 0.27f, 0.25f, 0.22f, 0.20f}},
    {3, "TBI 4 Injector 81.6 lb/hr", 21, 1, 4, 1.0f, 1, true, 36, 81.6f,
     {0.53f, 0.46f, 0.39f, 0.32f, 0.27f, 0.21f, 0.18f, 0.14f, 0.10f, 0.08f, 0.05f, 0.03f, 0.02f, 0.00f, 0.01f, 0.01f}},
    {4, "TBI 4 Injector 80 lb/hr (43 PSI)", 43, 0, 4, 0.0f, 0, false, 0, 80, kHighPressure},
    {5, "Quellspire Custom", 43, 0, 4, 0.0f, 0, false, 0, 80, kHighPressure},
};

// Linear search shared by both tables. The pointer leads into a static table and stays valid; null
// means that the id has no row.
template <class Row>
const Row* Find(std::span<const Row> rows, std::int32_t itemData) {
  for (const Row& r : rows)
    if (r.itemData == itemData) return &r;
  return nullptr;
}

// Writes the 16 floats one after another, 4 bytes apart: point 0 at the start offset and point 15
// at that offset plus 60.
void WriteOffTime(orv::cfg::ImageRef system, const std::array<float, 16>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) system.SetF32(system_icf::kOffTime[0] + 4 * i, table[i]);
}

}  // namespace

// The spans refer to static arrays, so callers may keep them.
std::span<const InjectorPreset> InjectorPresetTable() { return kInjectors; }
std::span<const TbiKitPreset> TbiKitPresetTable() { return kKits; }

// Id 36, for example, stores impedance 1, pressure 43, flow 66 and off-times starting at 1.09.
void ApplyInjectorPreset(orv::cfg::ImageRef system, std::int32_t itemData) {
  // Stored before the search, so an id without a row is still remembered as the selection.
  system.SetI32(system_icf::kInjectorPreset, itemData);
  const InjectorPreset* row = Find(InjectorPresetTable(), itemData);
  if (!row) return;
  // A preset describes a single set of injectors, so the number of sets goes back to 1 and only
  // the first set's type is written.
  system.SetI32(system_icf::kInjectorSets, 1);
  system.SetF32(system_icf::kMinimumOpening, 1.0f);
  system.SetI32(system_icf::kSetType[0], row->impedance);
  system.SetF32(system_icf::kFuelPressure, row->pressure);
  // The row has one pressure for two fields: the flow is rated at the same pressure that is
  // entered as fuel pressure.
  system.SetF32(system_icf::kSetRatedPressure, row->pressure);
  system.SetF32(system_icf::kSetFlow, row->flow);
  WriteOffTime(system, row->offTime);
}

// Id 2, for example, stores pressure 21 in both pressure fields, type 1, 4 injectors per unit, a
// minimum opening of 1.0, progressive 1, flow 73.6 and the switch point 36.
void ApplyTbiKitPreset(orv::cfg::ImageRef system, std::int32_t itemData) {
  system.SetI32(system_icf::kInjectorPreset, itemData);
  const TbiKitPreset* row = Find(TbiKitPresetTable(), itemData);
  if (!row) return;
  system.SetF32(system_icf::kFuelPressure, row->pressure);
  system.SetF32(system_icf::kTbiRatedPressure, row->pressure);
  system.SetI32(system_icf::kTbiType, row->impedance);
  system.SetI32(system_icf::kInjectorsPerUnit, row->injectorsPerUnit);
  system.SetF32(system_icf::kMinimumOpening, row->minimumOpening);
  system.SetI32(system_icf::kProgressive, row->progressive);
  system.SetF32(system_icf::kTbiFlow, row->flow);
  WriteOffTime(system, row->offTime);
  // Kits without a switch point leave the stored one alone: going from kit 1 to kit 0 sets
  // progressive to 0 but keeps 36.
  if (row->setsSwitch) system.SetF32(system_icf::kTbiSwitch, row->switchPoint);
}

// Does no more than choose the System image; the id is handled by the overload above.
void ApplyInjectorPreset(CConfigDoc& doc, std::int32_t itemData) {
  ApplyInjectorPreset(doc.Image(IcfType::System), itemData);
}
void ApplyTbiKitPreset(CConfigDoc& doc, std::int32_t itemData) { ApplyTbiKitPreset(doc.Image(IcfType::System), itemData); }

}  // namespace injector_presets
