// The fixed-function I/O items of the ICF images: where each sits, its
// source id and name, whether it is listed among the inputs or the outputs,
// and its default enable, locked, marker, style and pin.
// Generated once from the item tables; keep in step with the default fixtures.

#include "configdoc/fixed_io_items.h"

namespace {
// The columns are image, byte offset, source id, name, listed as input, then default enable,
// locked, marker, style and pin. Items of one image sit 68 bytes apart, so System runs from 4240
// to 5872 in 24 steps. Position does not give the id: Warning Output with 13 comes before Caution
// Output with 12, and Master Enable with 333 leads the Boost items. An item with locked 1 names
// its pin, and one with locked 0 has -1. Marker does not follow direction: Electric Fan #1 is an
// output with marker 1. Ids must stay unique, since the lookup stops at the first match.
constexpr FixedIoItem kItems[] = {
    {IcfType::System, 4240, 1, "Rev Limiter #1", true, 0, 0, 1, 16, -1},
    {IcfType::System, 4308, 2, "Rev Limiter #2", true, 0, 0, 1, 16, -1},
    {IcfType::System, 4376, 3, "AC Kick", true, 0, 0, 1, 16, -1},
    {IcfType::System, 4444, 4, "Timing Retard #1", true, 0, 0, 1, 16, -1},
    {IcfType::System, 4512, 5, "Timing Retard #2", true, 0, 0, 1, 16, -1},
    {IcfType::System, 4580, 6, "ECU Log Trig", true, 0, 0, 1, 16, -1},
    {IcfType::System, 4648, 7, "Electric Fan #1", false, 0, 0, 1, 16, -1},
    {IcfType::System, 4716, 8, "Electric Fan #2", false, 0, 0, 1, 16, -1},
    {IcfType::System, 4784, 9, "Second Fuel Pump", false, 0, 0, 1, 16, -1},
    {IcfType::System, 4852, 10, "AC Shutdown", false, 0, 0, 1, 16, -1},
    {IcfType::System, 4920, 11, "TCC Lockup", false, 0, 0, 1, 16, -1},
    {IcfType::System, 4988, 13, "Warning Output", false, 0, 0, 0, 16, -1},
    {IcfType::System, 5056, 12, "Caution Output", false, 0, 0, 0, 16, -1},
    {IcfType::System, 5124, 14, "Driver A", false, 0, 1, 0, 128, 8},
    {IcfType::System, 5192, 15, "Driver B", false, 0, 1, 0, 128, 9},
    {IcfType::System, 5260, 16, "Driver C", false, 0, 1, 0, 128, 10},
    {IcfType::System, 5328, 17, "Driver D", false, 0, 1, 0, 128, 11},
    {IcfType::System, 5396, 18, "Driver E", false, 0, 1, 0, 128, 12},
    {IcfType::System, 5464, 19, "Driver F", false, 0, 1, 0, 128, 13},
    {IcfType::System, 5532, 20, "Driver G", false, 0, 1, 0, 128, 14},
    {IcfType::System, 5600, 21, "Driver H", false, 0, 1, 0, 128, 15},
    {IcfType::System, 5668, 22, "Driver I", false, 0, 1, 0, 128, 55},
    {IcfType::System, 5736, 23, "Driver J", false, 0, 1, 0, 128, 56},
    {IcfType::System, 5804, 24, "Driver K", false, 0, 1, 0, 128, 57},
    {IcfType::System, 5872, 25, "Driver L", false, 0, 1, 0, 128, 58},
    {IcfType::Idle, 424, 26, "IAC PWM", false, 0, 0, 0, 512, -1},
    {IcfType::WaterMethanol, 1228, 27, "W/M Manual Enable", true, 0, 0, 1, 16, -1},
    {IcfType::WaterMethanol, 1296, 28, "W/M Low Fluid In", true, 0, 0, 1, 16, -1},
    {IcfType::WaterMethanol, 1364, 29, "W/M Low Fluid", false, 0, 0, 0, 16, -1},
    {IcfType::WaterMethanol, 1432, 30, "W/M Solenoid #1", false, 1, 0, 0, 512, -1},
    {IcfType::WaterMethanol, 1500, 31, "W/M Solenoid #2", false, 0, 0, 0, 512, -1},
    {IcfType::WaterMethanol, 1568, 32, "W/M Pump Activate", false, 1, 0, 0, 16, -1},
    {IcfType::Nitrous, 2128, 33, "N20 Input #1", true, 0, 0, 1, 16, -1},
    {IcfType::Nitrous, 2196, 34, "N20 Input #2", true, 0, 0, 1, 16, -1},
    {IcfType::Nitrous, 2264, 35, "N20 Input #3", true, 0, 0, 1, 16, -1},
    {IcfType::Nitrous, 2332, 36, "N20 Enable", true, 1, 0, 1, 16, -1},
    {IcfType::Nitrous, 2400, 37, "N20 Purge In", true, 0, 0, 1, 16, -1},
    {IcfType::Nitrous, 2468, 38, "N20 Stg1 Out", false, 0, 0, 0, 512, -1},
    {IcfType::Nitrous, 2536, 39, "N20 Stg2 Out", false, 0, 0, 0, 512, -1},
    {IcfType::Nitrous, 2604, 40, "N20 Stg3 Out", false, 0, 0, 0, 512, -1},
    {IcfType::Nitrous, 2672, 41, "N20 Stg4 Out", false, 0, 0, 0, 512, -1},
    {IcfType::Nitrous, 2740, 42, "N20 GPO #1", false, 0, 0, 0, 16, -1},
    {IcfType::Nitrous, 2808, 43, "N20 GPO #2", false, 0, 0, 0, 16, -1},
    {IcfType::Nitrous, 2876, 44, "N20 GPO #3", false, 0, 0, 0, 16, -1},
    {IcfType::Nitrous, 2944, 45, "N20 GPO #4", false, 0, 0, 0, 16, -1},
    {IcfType::Nitrous, 3012, 46, "N20 Purge Out", false, 0, 0, 0, 512, -1},
    {IcfType::Boost, 5468, 333, "Master Enable", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5536, 47, "T-Brake/Launch", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5604, 48, "Boost Scramble +", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5672, 49, "Boost Scramble -", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5740, 50, "Man. Boost Build", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5808, 51, "Man. Shift Input", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5876, 52, "Man. Stage Input", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 5944, 53, "Manual Reset", true, 0, 0, 1, 16, -1},
    {IcfType::Boost, 6012, 54, "Boost + Solenoid", false, 1, 0, 0, 512, -1},
    {IcfType::Boost, 6080, 55, "Boost - Solenoid", false, 0, 0, 0, 512, -1},
    {IcfType::Boost, 6148, 56, "N20 Boost Builder", false, 0, 0, 0, 512, -1},
    {IcfType::DriveByWire, 264, 57, "TB TPS #1", true, 1, 1, 1, 1, 59},
    {IcfType::DriveByWire, 332, 58, "TB TPS #2", true, 1, 1, 1, 1, 60},
    {IcfType::DriveByWire, 400, 59, "TB2 TPS #1", true, 0, 1, 1, 1, 63},
    {IcfType::DriveByWire, 468, 60, "TB2 TPS #2", true, 0, 1, 1, 1, 64},
    {IcfType::DriveByWire, 536, 61, "Pedal TPS #1", true, 1, 1, 1, 1, 61},
    {IcfType::DriveByWire, 604, 62, "Pedal TPS #2", true, 1, 1, 1, 1, 62},
    {IcfType::DriveByWire, 672, 63, "Brake Pedal", true, 1, 1, 1, 8, 66},
    {IcfType::DriveByWire, 740, 64, "Force Motor 1A", false, 1, 1, 0, 256, 74},
    {IcfType::DriveByWire, 808, 65, "Force Motor 1B", false, 1, 1, 0, 256, 75},
    {IcfType::DriveByWire, 876, 66, "Force Motor 2A", false, 0, 1, 0, 256, 76},
    {IcfType::DriveByWire, 944, 67, "Force Motor 2B", false, 0, 1, 0, 256, 77},
    {IcfType::Transmission, 3896, 68, "Manual Upshift", true, 0, 0, 1, 16, -1},
    {IcfType::Transmission, 3964, 69, "Manual Downshift", true, 0, 0, 1, 16, -1},
    {IcfType::Transmission, 4032, 70, "Trans Auto/Manual", true, 0, 0, 1, 16, -1},
    {IcfType::Transmission, 4100, 71, "Speedo", false, 0, 0, 0, 512, -1},
    {IcfType::Traction, 4656, 331, "T.C. Input", true, 1, 0, 1, 32, -1},
    {IcfType::Traction, 4724, 332, "T.C. Enable", true, 0, 0, 1, 8, -1},
};
}  // namespace

// Views the whole table, all images together and in the order above, so a caller that wants one
// image must filter on the first column. The table has static storage: the span and pointers into
// it stay valid for the whole run, and nothing has to be freed. The entries are constant, so a
// changed setting cannot be kept here.
std::span<const FixedIoItem> FixedIoItems() { return kItems; }

// Goes through the table from the top, comparing ids and not positions: 12 gives Caution Output at
// offset 5056, though Warning Output stands twelfth, and 333 gives Master Enable in the Boost
// image. The id alone settles the image, so callers need not know which one to look in. The plain
// scan does not rely on the ids being sorted, which they are not.
const FixedIoItem* FindFixedIoItem(std::int32_t sourceId) {
  // The loop variable must stay a reference: the address returned has to be that of the table
  // entry, not of a copy that dies with the loop.
  for (const FixedIoItem& item : kItems)
    if (item.sourceId == sourceId) return &item;
  // An id outside the table, such as 0 or 72, ends here, so the result has to be tested before
  // use.
  return nullptr;
}
