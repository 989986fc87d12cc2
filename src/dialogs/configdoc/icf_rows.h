#pragma once
// The ICF rows of the properties and export dialogs: kind, row label, the
// check box and name field ids, and the kind's name in messages.

#include <array>

#include "configdoc/icf_types.h"

namespace orv::docdlg {

struct IcfRow {
  IcfType type;
  const char* label;     // the row's label
  const char* kindName;  // "The %s ICF requires a name to be exported."
  int labelId;           // 0 where the row's label has no id
  int checkId;
  int nameId;
};

// In the dialogs' order; the properties dialog has no Traction row.
inline constexpr std::array<IcfRow, 12> kIcfRows = {{
    {IcfType::Fuel, "Fuel", "Fuel", 0, 2672, 2673},
    {IcfType::Sensor, "Sensors", "Sensor", 0, 2674, 2675},
    {IcfType::System, "System", "System", 0, 2676, 2677},
    {IcfType::Idle, "Idle", "Idle", 0, 2678, 2679},
    {IcfType::Spark, "Spark", "Spark", 0, 2680, 2681},
    {IcfType::InputsOutputs, "Inputs/Outputs", "Inputs/Outputs", 0, 2682, 2683},
    {IcfType::Boost, "Boost", "Boost", 0, 2684, 2685},
    {IcfType::WaterMethanol, "Water/Methanol", "Water/Methanol", 0, 2686, 2687},
    {IcfType::Nitrous, "Nitrous", "Nitrous", 0, 2688, 2689},
    {IcfType::Transmission, "Transmission", "Transmission", 0, 2690, 2691},
    {IcfType::DriveByWire, "Drive By Wire", "Drive By Wire", 0, 2692, 2693},
    {IcfType::Traction, "Traction", "Traction", 2705, 2706, 2707},
}};
inline constexpr std::size_t kPropertiesRowCount = 11;  // all but Traction

}  // namespace orv::docdlg
