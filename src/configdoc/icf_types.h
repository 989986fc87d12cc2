#pragma once
// The ICF kinds of a Global Folder: type codes, image sizes, ECU command
// triples and library names.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The type word of an ICF file header; also names each page image.
enum class IcfType : std::int32_t {
  Fuel = 160,
  Spark = 161,
  Idle = 162,
  InputsOutputs = 163,
  Boost = 164,
  WaterMethanol = 165,
  Nitrous = 166,
  System = 167,
  Transmission = 168,
  Sensor = 169,
  DriveByWire = 170,
  Traction = 171,
  GlobalFolder = 239,
};

// A byte range of an ICF's image, queued to or from the ECU as one message.
struct ImageRange {
  std::uint32_t offset;
  std::uint32_t length;
  friend constexpr bool operator==(const ImageRange&, const ImageRange&) = default;
};

struct IcfKindInfo {
  IcfType type;
  const char* imageName;   // "FuelIcf", ...
  std::uint32_t size;      // bytes of the page image
  std::uint32_t retrieve;  // ECU commands: read the page from the ECU,
  std::uint32_t send;      //   write it to the ECU,
  std::uint32_t compare;   //   compare it with the ECU's copy
  const char* extension;   // library file extension, with the dot
  const char* subFolder;   // library sub-folder; empty for the Global Folder
  const char* displayName; // as the load messages show it
  bool required;           // the five kinds every folder has (and the record)
};

// One row per kind, in type-code order with the Global Folder last.
inline constexpr std::array<IcfKindInfo, 13> kIcfKinds = {{
    {IcfType::Fuel, "FuelIcf", 11512, 0x30004, 0x30005, 0x30006, ".fuel", "Fuel", "Fuel ICF", true},
    {IcfType::Spark, "SparkIcf", 4520, 0x30007, 0x30008, 0x30009, ".spark", "Spark", "Spark ICF", true},
    {IcfType::Idle, "IdleIcf", 852, 0x3000D, 0x3000E, 0x3000F, ".idle", "Idle", "Idle ICF", true},
    {IcfType::InputsOutputs, "IoIcf", 111464, 0x30013, 0x30014, 0x30015, ".io", "IO", "I/O ICF", false},
    {IcfType::Boost, "BoostIcf", 6576, 0x30019, 0x3001A, 0x3001B, ".boost", "Boost", "Boost ICF", false},
    {IcfType::WaterMethanol, "WaterMethanolIcf", 2356, 0x3001C, 0x3001D, 0x3001E, ".wm", "WM", "Water/Methanol ICF",
     false},
    {IcfType::Nitrous, "NitrousIcf", 4340, 0x30016, 0x30017, 0x30018, ".nitrous", "Nitrous", "Nitrous ICF", false},
    {IcfType::System, "SystemIcf", 7020, 0x3000A, 0x3000B, 0x3000C, ".system", "System", "System ICF", true},
    {IcfType::Transmission, "TransmissionIcf", 4888, 0x3001F, 0x30020, 0x30021, ".transmission", "Transmission",
     "Transmission ICF", false},
    {IcfType::Sensor, "SensorIcf", 740, 0x30010, 0x30011, 0x30012, ".sensor", "Sensor", "Sensor ICF", true},
    {IcfType::DriveByWire, "DbwIcf", 1552, 0x30022, 0x30023, 0x30024, ".dbw", "DBW", "Drive By Wire ICF", false},
    {IcfType::Traction, "TractionIcf", 5512, 0x3002A, 0x3002B, 0x3002C, ".trac", "Traction", "Traction ICF", false},
    {IcfType::GlobalFolder, "GlobalFolderRecord", 5212, 0x30001, 0x30002, 0x30003, ".gcf", "", "Global Folder",
     true},
}};

// The twelve ICF kinds (Global Folder record excluded), in type-code order.
inline constexpr std::array<IcfType, 12> kIcfTypes = {
    IcfType::Fuel,   IcfType::Spark,        IcfType::Idle,   IcfType::InputsOutputs, IcfType::Boost,
    IcfType::WaterMethanol, IcfType::Nitrous, IcfType::System, IcfType::Transmission, IcfType::Sensor,
    IcfType::DriveByWire, IcfType::Traction};

// The engineering block's commands (it has no compare).
inline constexpr std::uint32_t kEngineeringRetrieve = 0x3002D;
inline constexpr std::uint32_t kEngineeringSend = 0x3002E;
inline constexpr std::size_t kEngineeringBlockSize = 4096;

constexpr const IcfKindInfo& IcfKind(IcfType type) {
  for (const IcfKindInfo& k : kIcfKinds)
    if (k.type == type) return k;
  return kIcfKinds.back();  // not reached for a valid enumerator
}

// The kind of a type code read from a file or the ECU; nothing for an
// unknown code.
constexpr const IcfKindInfo* FindIcfKind(std::int32_t code) {
  for (const IcfKindInfo& k : kIcfKinds)
    if (static_cast<std::int32_t>(k.type) == code) return &k;
  return nullptr;
}

// The kind whose retrieve, send or compare command this is.
constexpr const IcfKindInfo* FindIcfKindByCommand(std::uint32_t command) {
  for (const IcfKindInfo& k : kIcfKinds)
    if (k.retrieve == command || k.send == command || k.compare == command) return &k;
  return nullptr;
}

constexpr std::uint32_t IcfImageSize(IcfType type) { return IcfKind(type).size; }

// Optional kinds are the ones a folder may add and remove.
constexpr bool IsOptionalIcf(IcfType type) { return type != IcfType::GlobalFolder && !IcfKind(type).required; }

static_assert(IcfImageSize(IcfType::GlobalFolder) == 5212);
static_assert(IcfImageSize(IcfType::InputsOutputs) == 111464);
