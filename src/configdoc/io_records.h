#pragma once
// I/O item records: the 68-byte head every input and output shares, the
// configurable input and output records of the Inputs/Outputs image, and
// the source ids by which everything else refers to them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"

// Electrical kinds; an item has exactly one bit, a pin's capability mask may
// have several.
enum IoStyle : std::int32_t {
  IO_STYLE_5VOLT = 1,
  IO_STYLE_20VOLT = 2,
  IO_STYLE_THERMISTOR = 4,
  IO_STYLE_PLUS12V = 8,
  IO_STYLE_GROUND = 16,
  IO_STYLE_DIGITAL_SPEED = 32,
  IO_STYLE_IPU_SPEED = 64,
  IO_STYLE_INJECTOR = 128,
  IO_STYLE_HBRIDGE = 256,
  IO_STYLE_PWM_PLUS = 512,
  IO_STYLE_PWM_MINUS = 1024,
  IO_STYLE_CAN_5V = 2048,
  IO_STYLE_INTERNAL = 4096,
};

// The text of a style in the style lists; empty for the kinds no list offers
// (injector driver, H-bridge) and for anything that is not one style bit.
const char* IoStyleText(std::int32_t style);
// On/off kinds: the only ones that may share a pin.
constexpr bool IsOnOffStyle(std::int32_t style) { return style == IO_STYLE_PLUS12V || style == IO_STYLE_GROUND; }
constexpr bool IsPwmStyle(std::int32_t style) { return style == IO_STYLE_PWM_PLUS || style == IO_STYLE_PWM_MINUS; }

// Source ids.
namespace source_id {
inline constexpr std::int32_t kFixedFirst = 1;
inline constexpr std::int32_t kFixedLast = 71;
inline constexpr std::int32_t kInputFirst = 72;    // input 1
inline constexpr std::int32_t kInputLast = 151;    // input 80
inline constexpr std::int32_t kOutputFirst = 152;  // output 1
inline constexpr std::int32_t kOutputLast = 213;   // output 62
inline constexpr std::int32_t kBuiltInFirst = 214; // ECU values that are not items
inline constexpr std::int32_t kBuiltInLast = 232;
inline constexpr std::int32_t kTps = 214;
inline constexpr std::int32_t kMap = 215;
inline constexpr std::int32_t kTransSpeed = 229;
inline constexpr std::int32_t kExtraFixedFirst = 331;  // Traction and Boost items
inline constexpr std::int32_t kExtraFixedLast = 333;
// Inputs and outputs relate to live channel ids by a fixed distance.
inline constexpr std::int32_t kChannelOffset = 56;

constexpr bool IsInput(std::int32_t id) { return id >= kInputFirst && id <= kInputLast; }
constexpr bool IsOutput(std::int32_t id) { return id >= kOutputFirst && id <= kOutputLast; }
constexpr bool IsBuiltIn(std::int32_t id) { return id >= kBuiltInFirst && id <= kBuiltInLast; }
constexpr bool IsFixedItem(std::int32_t id) {
  return (id >= kFixedFirst && id <= kFixedLast) || (id >= kExtraFixedFirst && id <= kExtraFixedLast);
}
// Place 0..79 of an input id, 0..61 of an output id; nothing otherwise.
constexpr std::optional<int> InputIndex(std::int32_t id) {
  return IsInput(id) ? std::optional<int>(id - kInputFirst) : std::nullopt;
}
constexpr std::optional<int> OutputIndex(std::int32_t id) {
  return IsOutput(id) ? std::optional<int>(id - kOutputFirst) : std::nullopt;
}
constexpr std::int32_t ToChannelId(std::int32_t id) { return id + kChannelOffset; }
}  // namespace source_id

// The pin word of an item: -1 no pin, 0..111 a row of the pin table, or a CAN
// assignment (top bit set: 0x80000000 + CAN id * 4096 + channel), which counts
// as mapped but sits on no row. Any other value is invalid and is never used
// as an index.
namespace pin_word {
inline constexpr std::int32_t kNone = -1;
inline constexpr int kPinCount = 112;
// Bit 31 set and bits 28 to 30 clear.
constexpr bool IsCan(std::int32_t word) { return (static_cast<std::uint32_t>(word) & 0xF0000000u) == 0x80000000u; }
constexpr std::optional<int> PinIndex(std::int32_t word) {
  return (word >= 0 && word < kPinCount) ? std::optional<int>(word) : std::nullopt;
}
constexpr std::int32_t MakeCan(std::uint32_t canId, std::uint32_t channel) {
  return static_cast<std::int32_t>(0x80000000u + canId * 4096u + channel);
}
}  // namespace pin_word

// ---------------------------------------------------------------------------
// IoItemHeader (68 bytes)
namespace io_item {
inline constexpr std::size_t kSourceId = 0;
inline constexpr std::size_t kName = 4;
inline constexpr std::size_t kNameSize = 18;
inline constexpr std::size_t kSecondText = 22;
inline constexpr std::size_t kSecondTextSize = 20;
inline constexpr std::size_t kWord44 = 44;
inline constexpr std::size_t kEnable = 48;
inline constexpr std::size_t kLocked = 52;
inline constexpr std::size_t kMarker = 56;  // byte: pin map draws the name green when set
inline constexpr std::size_t kStyle = 60;
inline constexpr std::size_t kPin = 64;
inline constexpr std::size_t kSize = 68;
static_assert(kName + kNameSize == kSecondText);
static_assert(kSecondText + kSecondTextSize + 2 == kWord44);  // two padding bytes
static_assert(kMarker + 4 == kStyle);                          // marker byte, three padding bytes
static_assert(kPin + 4 == kSize);
}  // namespace io_item

template <typename Byte>
class BasicIoItemHeader {
 public:
  explicit BasicIoItemHeader(orv::cfg::BasicLeBytes<Byte> bytes) : m_b(bytes) {}
  // A writable record reads as a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
  BasicIoItemHeader(BasicIoItemHeader<Other> other) : m_b(other.Bytes()) {}
  orv::cfg::BasicLeBytes<Byte> Bytes() const { return m_b; }
  bool IsValid() const { return m_b.size() >= io_item::kSize; }

  std::int32_t SourceId() const { return m_b.I32(io_item::kSourceId); }
  std::string Name() const { return m_b.Text(io_item::kName, io_item::kNameSize); }
  std::string SecondText() const { return m_b.Text(io_item::kSecondText, io_item::kSecondTextSize); }
  std::int32_t Enable() const { return m_b.I32(io_item::kEnable); }
  std::int32_t Locked() const { return m_b.I32(io_item::kLocked); }
  std::uint8_t Marker() const { return m_b.U8(io_item::kMarker); }
  std::int32_t Style() const { return m_b.I32(io_item::kStyle); }
  std::int32_t PinWord() const { return m_b.I32(io_item::kPin); }
  // The pin-table row, only for a word that is one.
  std::optional<int> PinIndex() const { return pin_word::PinIndex(PinWord()); }
  bool IsOnCan() const { return pin_word::IsCan(PinWord()); }

  void SetSourceId(std::int32_t id) const { m_b.SetI32(io_item::kSourceId, id); }
  void SetName(std::string_view name) const { m_b.SetText(io_item::kName, io_item::kNameSize, name); }
  void SetEnable(std::int32_t v) const { m_b.SetI32(io_item::kEnable, v); }
  void SetLocked(std::int32_t v) const { m_b.SetI32(io_item::kLocked, v); }
  void SetMarker(std::uint8_t v) const { m_b.SetU8(io_item::kMarker, v); }
  void SetStyle(std::int32_t v) const { m_b.SetI32(io_item::kStyle, v); }
  void SetPinWord(std::int32_t v) const { m_b.SetI32(io_item::kPin, v); }

 private:
  orv::cfg::BasicLeBytes<Byte> m_b;
};
using IoItemHeader = BasicIoItemHeader<std::uint8_t>;
using ConstIoItemHeader = BasicIoItemHeader<const std::uint8_t>;

// ---------------------------------------------------------------------------
// InputRecord (268 bytes)
namespace input_record {
inline constexpr std::size_t kSensorPreset = 68;
inline constexpr std::size_t kSensorMin = 72;
inline constexpr std::size_t kSensorMax = 76;
inline constexpr std::size_t kDisplayMin = 80;
inline constexpr std::size_t kDisplayMax = 84;
inline constexpr std::size_t kNormalMin = 88;
inline constexpr std::size_t kNormalMax = 92;
inline constexpr std::size_t kCautionMin = 96;
inline constexpr std::size_t kCautionMax = 100;
inline constexpr std::size_t kUnits = 104;
inline constexpr std::size_t kUnitsSize = 6;
inline constexpr std::size_t kFormat = 110;
inline constexpr std::size_t kFormatSize = 6;
inline constexpr std::size_t kCautionShown = 116;
inline constexpr std::size_t kSwitchedCaution = 120;
inline constexpr std::size_t kWarningShown = 124;
inline constexpr std::size_t kSwitchedWarning = 128;
inline constexpr std::size_t kWarningTimingOffset = 132;
inline constexpr std::size_t kWord136 = 136;
inline constexpr std::size_t kTableRow0 = 140;  // float[16]
inline constexpr std::size_t kTableRow1 = 204;  // float[16]
inline constexpr std::size_t kSize = 268;
static_assert(io_item::kSize == kSensorPreset);
static_assert(kUnits + kUnitsSize == kFormat && kFormat + kFormatSize == kCautionShown);
static_assert(kTableRow0 + 64 == kTableRow1 && kTableRow1 + 64 == kSize);
}  // namespace input_record

template <typename Byte>
class BasicInputRecord : public BasicIoItemHeader<Byte> {
  using Base = BasicIoItemHeader<Byte>;

 public:
  explicit BasicInputRecord(orv::cfg::BasicLeBytes<Byte> bytes) : Base(bytes) {}
  // A writable record reads as a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
  BasicInputRecord(BasicInputRecord<Other> other) : Base(other.Bytes()) {}
  using Base::Bytes;
  BasicIoItemHeader<Byte> Header() const { return Base(Bytes()); }

  std::int32_t SensorPreset() const { return Bytes().I32(input_record::kSensorPreset); }
  float SensorMin() const { return Bytes().F32(input_record::kSensorMin); }
  float SensorMax() const { return Bytes().F32(input_record::kSensorMax); }
  float DisplayMin() const { return Bytes().F32(input_record::kDisplayMin); }
  float DisplayMax() const { return Bytes().F32(input_record::kDisplayMax); }
  float NormalMin() const { return Bytes().F32(input_record::kNormalMin); }
  float NormalMax() const { return Bytes().F32(input_record::kNormalMax); }
  float CautionMin() const { return Bytes().F32(input_record::kCautionMin); }
  float CautionMax() const { return Bytes().F32(input_record::kCautionMax); }
  std::string Units() const { return Bytes().Text(input_record::kUnits, input_record::kUnitsSize); }
  std::string Format() const { return Bytes().Text(input_record::kFormat, input_record::kFormatSize); }
  std::int32_t SwitchedCaution() const { return Bytes().I32(input_record::kSwitchedCaution); }
  std::int32_t SwitchedWarning() const { return Bytes().I32(input_record::kSwitchedWarning); }
  // Custom table point i (0..15) of row 0 or 1; 0 outside.
  float TablePoint(int row, int i) const {
    if (row < 0 || row > 1 || i < 0 || i > 15) return 0.0f;
    return Bytes().F32((row ? input_record::kTableRow1 : input_record::kTableRow0) + 4 * static_cast<std::size_t>(i));
  }

  void SetSensorPreset(std::int32_t v) const { Bytes().SetI32(input_record::kSensorPreset, v); }
  void SetSensorMin(float v) const { Bytes().SetF32(input_record::kSensorMin, v); }
  void SetSensorMax(float v) const { Bytes().SetF32(input_record::kSensorMax, v); }
  void SetDisplayMin(float v) const { Bytes().SetF32(input_record::kDisplayMin, v); }
  void SetDisplayMax(float v) const { Bytes().SetF32(input_record::kDisplayMax, v); }
  void SetNormalMin(float v) const { Bytes().SetF32(input_record::kNormalMin, v); }
  void SetNormalMax(float v) const { Bytes().SetF32(input_record::kNormalMax, v); }
  void SetCautionMin(float v) const { Bytes().SetF32(input_record::kCautionMin, v); }
  void SetCautionMax(float v) const { Bytes().SetF32(input_record::kCautionMax, v); }
  void SetUnits(std::string_view v) const { Bytes().SetText(input_record::kUnits, input_record::kUnitsSize, v); }
  void SetFormat(std::string_view v) const { Bytes().SetText(input_record::kFormat, input_record::kFormatSize, v); }
  void SetSwitchedCaution(std::int32_t v) const { Bytes().SetI32(input_record::kSwitchedCaution, v); }
  void SetSwitchedWarning(std::int32_t v) const { Bytes().SetI32(input_record::kSwitchedWarning, v); }
  void SetTablePoint(int row, int i, float v) const {
    if (row < 0 || row > 1 || i < 0 || i > 15) return;
    Bytes().SetF32((row ? input_record::kTableRow1 : input_record::kTableRow0) + 4 * static_cast<std::size_t>(i), v);
  }
};
using InputRecord = BasicInputRecord<std::uint8_t>;
using ConstInputRecord = BasicInputRecord<const std::uint8_t>;

// ---------------------------------------------------------------------------
// OutputRecord (1452 bytes)
namespace output_record {
inline constexpr std::size_t kSwitchedCount = 68;
inline constexpr std::size_t kSwitchedSetting = 72;    // 0 "Single", 1 "All"
inline constexpr std::size_t kSwitchedIds = 76;        // i32[5] source ids
inline constexpr std::size_t kSwitchedStates = 96;     // i32[5] 0 "Disabled", 1 "Enabled"
inline constexpr std::size_t kSensorCount = 116;
inline constexpr std::size_t kSensorSetting = 120;
inline constexpr std::size_t kSensorBlock = 124;       // the sensor triggers, five of each field:
inline constexpr std::size_t kSensorIds = 124;         //   i32[5] source ids
inline constexpr std::size_t kSensorDirections = 144;  //   i32[5] 0 "Above", 1 "Below"
inline constexpr std::size_t kSensorOn = 164;          //   float[5] activation points
inline constexpr std::size_t kSensorSecondary = 184;   //   i32[5] secondary deactivation on
inline constexpr std::size_t kSensorOff = 204;         //   float[5] deactivation points
inline constexpr std::size_t kSensorBlockSize = 100;
inline constexpr std::size_t kLinkedCount = 224;
inline constexpr std::size_t kLinkedSetting = 228;
inline constexpr std::size_t kLinkedIds = 232;     // i32[5] source ids
inline constexpr std::size_t kLinkedStates = 252;  // i32[5] 0 "Disabled", 1 "Enabled"
inline constexpr std::size_t kPwmType = 272;       // 0 "RPM Derived", 1 "Fixed"
inline constexpr std::size_t kPwmFrequency = 276;  // 1..1000
inline constexpr std::size_t kPwmMultiplier = 280; // 1..10
inline constexpr std::size_t kPwmDivider = 284;    // 1..240
inline constexpr std::size_t kPwmUnit = 288;  // 0 milliseconds, non-zero duty per cent
inline constexpr std::size_t kPwmXSource = 292;
inline constexpr std::size_t kPwmYSource = 296;
inline constexpr std::size_t kPwmTable = 300;  // float[16][16]
inline constexpr std::size_t kPwmXAxis = 1324;  // float[16]
inline constexpr std::size_t kPwmYAxis = 1388;  // float[16]
inline constexpr std::size_t kSize = 1452;
// Entries of each trigger and linked list; a count read from data is held
// to 0..5, so the words after the ids (the states) are never read as ids.
inline constexpr int kListCapacity = 5;
static_assert(io_item::kSize == kSwitchedCount);
static_assert(kSwitchedIds + 4 * kListCapacity == kSwitchedStates && kSwitchedStates + 4 * kListCapacity == kSensorCount);
static_assert(kSensorIds + 4 * kListCapacity == kSensorDirections && kSensorDirections + 4 * kListCapacity == kSensorOn);
static_assert(kSensorOn + 4 * kListCapacity == kSensorSecondary && kSensorSecondary + 4 * kListCapacity == kSensorOff);
static_assert(kSensorBlock + kSensorBlockSize == kLinkedCount && kSensorOff + 4 * kListCapacity == kLinkedCount);
static_assert(kLinkedIds + 4 * kListCapacity == kLinkedStates && kLinkedStates + 4 * kListCapacity == kPwmType);
static_assert(kPwmTable + 4 * 256 == kPwmXAxis && kPwmXAxis + 64 == kPwmYAxis && kPwmYAxis + 64 == kSize);
}  // namespace output_record

template <typename Byte>
class BasicOutputRecord : public BasicIoItemHeader<Byte> {
  using Base = BasicIoItemHeader<Byte>;

 public:
  explicit BasicOutputRecord(orv::cfg::BasicLeBytes<Byte> bytes) : Base(bytes) {}
  // A writable record reads as a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
  BasicOutputRecord(BasicOutputRecord<Other> other) : Base(other.Bytes()) {}
  using Base::Bytes;
  BasicIoItemHeader<Byte> Header() const { return Base(Bytes()); }

  // The counts of the three lists come from files and the ECU: they read
  // clamped to 0..5 so that the first `count` entries can always be read.
  int SwitchedTriggerCount() const { return Clamp(Bytes().I32(output_record::kSwitchedCount)); }
  int SensorTriggerCount() const { return Clamp(Bytes().I32(output_record::kSensorCount)); }
  int LinkedOutputCount() const { return Clamp(Bytes().I32(output_record::kLinkedCount)); }
  std::int32_t SwitchedTrigger(int j) const { return ListId(output_record::kSwitchedIds, j); }
  std::int32_t SensorTrigger(int j) const { return ListId(output_record::kSensorBlock, j); }
  std::int32_t LinkedOutput(int j) const { return ListId(output_record::kLinkedIds, j); }
  std::int32_t SwitchedState(int j) const { return ListId(output_record::kSwitchedStates, j); }
  std::int32_t LinkedState(int j) const { return ListId(output_record::kLinkedStates, j); }
  std::int32_t SensorDirection(int j) const { return ListId(output_record::kSensorDirections, j); }
  std::int32_t SensorSecondary(int j) const { return ListId(output_record::kSensorSecondary, j); }
  float SensorOn(int j) const { return ListFloat(output_record::kSensorOn, j); }
  float SensorOff(int j) const { return ListFloat(output_record::kSensorOff, j); }
  // The raw words of the counts and combinations as stored (unclamped).
  std::int32_t StoredSwitchedCount() const { return Bytes().I32(output_record::kSwitchedCount); }
  std::int32_t StoredSensorCount() const { return Bytes().I32(output_record::kSensorCount); }
  std::int32_t StoredLinkedCount() const { return Bytes().I32(output_record::kLinkedCount); }
  std::int32_t PwmType() const { return Bytes().I32(output_record::kPwmType); }
  std::int32_t PwmFrequency() const { return Bytes().I32(output_record::kPwmFrequency); }
  std::int32_t PwmMultiplier() const { return Bytes().I32(output_record::kPwmMultiplier); }
  std::int32_t PwmDivider() const { return Bytes().I32(output_record::kPwmDivider); }
  std::int32_t PwmUnit() const { return Bytes().I32(output_record::kPwmUnit); }
  std::int32_t PwmXSource() const { return Bytes().I32(output_record::kPwmXSource); }
  std::int32_t PwmYSource() const { return Bytes().I32(output_record::kPwmYSource); }
  float PwmCell(int row, int col) const {
    if (row < 0 || row > 15 || col < 0 || col > 15) return 0.0f;
    return Bytes().F32(output_record::kPwmTable + 4 * static_cast<std::size_t>(row * 16 + col));
  }
  float PwmXAxis(int i) const { return Axis(output_record::kPwmXAxis, i); }
  float PwmYAxis(int i) const { return Axis(output_record::kPwmYAxis, i); }

  void SetSwitchedTriggerCount(int n) const { Bytes().SetI32(output_record::kSwitchedCount, Clamp(n)); }
  void SetSensorTriggerCount(int n) const { Bytes().SetI32(output_record::kSensorCount, Clamp(n)); }
  void SetLinkedOutputCount(int n) const { Bytes().SetI32(output_record::kLinkedCount, Clamp(n)); }
  void SetSwitchedTrigger(int j, std::int32_t id) const { SetListId(output_record::kSwitchedIds, j, id); }
  void SetSensorTrigger(int j, std::int32_t id) const { SetListId(output_record::kSensorBlock, j, id); }
  void SetLinkedOutput(int j, std::int32_t id) const { SetListId(output_record::kLinkedIds, j, id); }
  void SetSwitchedState(int j, std::int32_t v) const { SetListId(output_record::kSwitchedStates, j, v); }
  void SetLinkedState(int j, std::int32_t v) const { SetListId(output_record::kLinkedStates, j, v); }
  void SetSensorDirection(int j, std::int32_t v) const { SetListId(output_record::kSensorDirections, j, v); }
  void SetSensorSecondary(int j, std::int32_t v) const { SetListId(output_record::kSensorSecondary, j, v); }
  void SetSensorOn(int j, float v) const { SetListFloat(output_record::kSensorOn, j, v); }
  void SetSensorOff(int j, float v) const { SetListFloat(output_record::kSensorOff, j, v); }
  void SetPwmType(std::int32_t v) const { Bytes().SetI32(output_record::kPwmType, v); }
  void SetPwmFrequency(std::int32_t v) const { Bytes().SetI32(output_record::kPwmFrequency, v); }
  void SetPwmMultiplier(std::int32_t v) const { Bytes().SetI32(output_record::kPwmMultiplier, v); }
  void SetPwmDivider(std::int32_t v) const { Bytes().SetI32(output_record::kPwmDivider, v); }
  void SetPwmCell(int row, int col, float v) const {
    if (row >= 0 && row <= 15 && col >= 0 && col <= 15)
      Bytes().SetF32(output_record::kPwmTable + 4 * static_cast<std::size_t>(row * 16 + col), v);
  }
  void SetPwmUnit(std::int32_t v) const { Bytes().SetI32(output_record::kPwmUnit, v); }
  void SetPwmXSource(std::int32_t v) const { Bytes().SetI32(output_record::kPwmXSource, v); }
  void SetPwmYSource(std::int32_t v) const { Bytes().SetI32(output_record::kPwmYSource, v); }
  void SetPwmXAxis(int i, float v) const { SetAxis(output_record::kPwmXAxis, i, v); }
  void SetPwmYAxis(int i, float v) const { SetAxis(output_record::kPwmYAxis, i, v); }

 private:
  static int Clamp(std::int32_t n) { return std::clamp<std::int32_t>(n, 0, output_record::kListCapacity); }
  std::int32_t ListId(std::size_t base, int j) const {
    if (j < 0 || j >= output_record::kListCapacity) return 0;
    return Bytes().I32(base + 4 * static_cast<std::size_t>(j));
  }
  void SetListId(std::size_t base, int j, std::int32_t id) const {
    if (j < 0 || j >= output_record::kListCapacity) return;
    Bytes().SetI32(base + 4 * static_cast<std::size_t>(j), id);
  }
  float ListFloat(std::size_t base, int j) const {
    if (j < 0 || j >= output_record::kListCapacity) return 0.0f;
    return Bytes().F32(base + 4 * static_cast<std::size_t>(j));
  }
  void SetListFloat(std::size_t base, int j, float v) const {
    if (j < 0 || j >= output_record::kListCapacity) return;
    Bytes().SetF32(base + 4 * static_cast<std::size_t>(j), v);
  }
  float Axis(std::size_t base, int i) const {
    return (i < 0 || i > 15) ? 0.0f : Bytes().F32(base + 4 * static_cast<std::size_t>(i));
  }
  void SetAxis(std::size_t base, int i, float v) const {
    if (i >= 0 && i <= 15) Bytes().SetF32(base + 4 * static_cast<std::size_t>(i), v);
  }
};
using OutputRecord = BasicOutputRecord<std::uint8_t>;
using ConstOutputRecord = BasicOutputRecord<const std::uint8_t>;

// ---------------------------------------------------------------------------
// IoIcf (111464 bytes): 80 inputs, then 62 outputs.
inline constexpr int kIoInputCount = 80;
inline constexpr int kIoOutputCount = 62;
inline constexpr std::size_t kIoOutputsOffset = kIoInputCount * input_record::kSize;
static_assert(kIoOutputsOffset == 21440);
static_assert(kIoOutputCount * output_record::kSize == 90024);
static_assert(kIoOutputsOffset + kIoOutputCount * output_record::kSize == IcfImageSize(IcfType::InputsOutputs));

constexpr std::size_t InputRecordOffset(int n) { return static_cast<std::size_t>(n) * input_record::kSize; }
constexpr std::size_t OutputRecordOffset(int n) {
  return kIoOutputsOffset + static_cast<std::size_t>(n) * output_record::kSize;
}

// Record n of an Inputs/Outputs image; an empty record (all reads zero,
// writes ignored) for n out of range.
template <typename Byte>
BasicInputRecord<Byte> InputRecordAt(orv::cfg::BasicLeBytes<Byte> io, int n) {
  if (n < 0 || n >= kIoInputCount) return BasicInputRecord<Byte>({});
  return BasicInputRecord<Byte>(io.Sub(InputRecordOffset(n), input_record::kSize));
}
template <typename Byte>
BasicOutputRecord<Byte> OutputRecordAt(orv::cfg::BasicLeBytes<Byte> io, int n) {
  if (n < 0 || n >= kIoOutputCount) return BasicOutputRecord<Byte>({});
  return BasicOutputRecord<Byte>(io.Sub(OutputRecordOffset(n), output_record::kSize));
}

// The fixed-function item header at `offset` of an image.
template <typename Byte>
BasicIoItemHeader<Byte> IoItemAt(orv::cfg::BasicLeBytes<Byte> image, std::size_t offset) {
  return BasicIoItemHeader<Byte>(image.Sub(offset, io_item::kSize));
}

// Sensor scaling records of the System image that carry switched caution and
// warning flags (coolant, air temperature, battery, oil and fuel pressure).
namespace system_scale {
inline constexpr std::size_t kWarningRecords[5] = {1544, 1680, 1976, 2112, 2248};
inline constexpr std::size_t kRecordSize = 136;
inline constexpr std::size_t kSwitchedCaution = 100;
inline constexpr std::size_t kSwitchedWarning = 108;
}  // namespace system_scale
