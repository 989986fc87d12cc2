// The document's answers for a channel id: value, text, value-box display,
// name, availability and on/off kind, read from the images and the link's
// latest live frame.

#include "configdoc/channel_tables.h"
#include "configdoc/configdoc.h"
#include "configdoc/fixed_io_items.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "shared/settings/prefs.h"
#include "platform/core/numbers.h"

namespace {

using orv::cfg::ImageView;

// The live frame: the 64-bit ECU time in 1/100 s, then 268 pairs of a float
// value and a 32-bit status word for channels 2 to 269. A frame that has not
// arrived (or is short) reads as zeros.
namespace live_frame {
inline constexpr std::size_t kTime = 0;
inline constexpr std::size_t kPairs = 8;
inline constexpr std::size_t kPairSize = 8;
inline constexpr int kPairCount = 268;
// 8 + 8 * 268 = 2152 bytes; the build stops if the layout and the frame size ever disagree.
static_assert(kPairs + kPairSize * kPairCount == kLiveFrameSize);
}  // namespace live_frame

// Decodes one live frame. The methods below build a new reader on each call from the link's latest
// frame, so all values taken within one call come from the same reader.
class LiveFrameReader {
 public:
  explicit LiveFrameReader(std::span<const std::uint8_t> frame) : m_bytes(frame.data(), frame.size()) {}

  std::uint64_t Time() const {
    // The low word comes first. Each half is widened to 64 bits before the shift, because shifting
    // a 32-bit value by 32 is undefined.
    return static_cast<std::uint64_t>(m_bytes.U32(live_frame::kTime)) |
           static_cast<std::uint64_t>(m_bytes.U32(live_frame::kTime + 4)) << 32;
  }
  // Value and status of a channel id 2 to 269; 0 for any other.
  float Value(ChannelId id) const {
    auto p = channel_id::PairIndex(id);
    return p ? m_bytes.F32(PairOffset(*p)) : 0.0f;
  }
  std::int32_t Status(ChannelId id) const {
    auto p = channel_id::PairIndex(id);
    return p ? m_bytes.I32(PairOffset(*p) + 4) : 0;
  }

 private:
  // Channel 29 is pair 27: its value lies at 8 + 8 * 27 = 224 and its status word at 228.
  static std::size_t PairOffset(int pair) { return live_frame::kPairs + live_frame::kPairSize * static_cast<std::size_t>(pair); }
  ImageView m_bytes;
};

// Offsets of the words the availability column reads.
inline constexpr std::size_t kBoostOperatingMode = 4;
inline constexpr std::size_t kKnockSensorCount = 724;

// Either bit is enough. The style decides whether a configurable channel is shown as a number or
// by its status alone.
constexpr bool HasOnOffStyle(std::int32_t style) { return (style & (IO_STYLE_PLUS12V | IO_STYLE_GROUND)) != 0; }
constexpr bool HasPwmStyle(std::int32_t style) { return (style & (IO_STYLE_PWM_PLUS | IO_STYLE_PWM_MINUS)) != 0; }

// The enable word of a fixed item in its image.
std::int32_t FixedItemEnable(const CConfigDoc& doc, std::int32_t sourceId) {
  const FixedIoItem* item = FindFixedIoItem(sourceId);
  // An id without a fixed item counts as not enabled.
  if (!item) return 0;
  // Presence of the page is not tested here; callers asking about a boost or nitrous item test it
  // first.
  return IoItemAt(doc.Image(item->icf), item->offset).Enable();
}

// The presence test comes first, so a page missing from the folder answers false without its image
// being read. The offset counts bytes.
bool WordSet(const CConfigDoc& doc, IcfType type, std::int32_t offset) {
  return doc.IsIcfPresent(type) && doc.Image(type).I32(static_cast<std::size_t>(offset)) != 0;
}

std::string Formatted(std::string_view format, double value) { return FormatValue(format, value); }

}  // namespace

std::uint64_t CConfigDoc::GetLiveFrameTime() const { return LiveFrameReader(Link().LatestLiveFrame()).Time(); }

// 9006178 hundredths are 90061 seconds and a rest of 78. 90061 % 86400 = 3661 gives "01:01:01",
// and the fraction makes it "01:01:01.78".
std::string CConfigDoc::ClockText(std::uint64_t hundredths) {
  const std::uint64_t seconds = hundredths / 100;
  const std::uint64_t rest = hundredths - 100 * seconds;
  // Seconds since 1970 in UTC: the time of day is the remainder of a day.
  const std::uint64_t ofDay = seconds % 86400;
  std::string text = orv::FormatC("%02u:%02u:%02u", static_cast<unsigned>(ofDay / 3600),
                                  static_cast<unsigned>(ofDay / 60 % 60), static_cast<unsigned>(ofDay % 60));
  std::string fraction = orv::FormatC("%.2f", static_cast<double>(rest) / 100.0);  // "0.78"
  // The rest is 0 to 99, so the fraction runs from "0.00" to "0.99" and dropping its first digit
  // leaves the point and two digits.
  if (!fraction.empty() && fraction.front() == '0') fraction.erase(0, 1);
  return text + fraction;
}

double CConfigDoc::GetChannelValue(ChannelId id) const {
  const LiveFrameReader frame(Link().LatestLiveFrame());
  // Whole seconds: the integer division drops the hundredths before the conversion to double.
  if (id == channel_id::kClock) return static_cast<double>(frame.Time() / 100);
  if (id >= channel_id::kEcuFirst && id <= channel_id::kEcuLast) return frame.Value(id);
  if (channel_id::IsInput(id) || channel_id::IsOutput(id))
    return IsIcfPresent(IcfType::InputsOutputs) ? frame.Value(id) : 0.0;
  return 0.0;
}

bool CConfigDoc::FormatChannelValue(ChannelId id, std::string& text, std::int32_t& status,
                                    std::string_view format) const {
  // On false the text is empty and the status keeps whatever the caller had in it, so the status
  // may be used only after true.
  text.clear();
  const LiveFrameReader frame(Link().LatestLiveFrame());
  if (const StaticChannelInfo* info = FindStaticChannel(id)) {
    switch (info->cls) {
      case ChannelClass::Clock:
        text = ClockText(frame.Time());
        status = 0;
        return true;
      case ChannelClass::Value:
        text = Formatted(format, frame.Value(id));
        status = frame.Status(id);
        return true;
      // These kinds have no number to print. The text stays empty and the caller shows the status
      // instead, so an empty text with true is not an error.
      case ChannelClass::OnOff:
      case ChannelClass::StatusOnly:
      case ChannelClass::Placeholder:
        status = frame.Status(id);
        return true;
      case ChannelClass::Diagnostic:
        text = Formatted(format, frame.Value(id));
        // A diagnostic channel's status word is not passed on; callers get 0.
        status = 0;
        return true;
    }
    return false;
  }
  // Ids outside the static table can only be configurable inputs or outputs, and both are
  // described by this page. Without it there is no style to read.
  if (!IsIcfPresent(IcfType::InputsOutputs)) return false;
  if (auto n = channel_id::InputIndex(id)) {
    // Inputs and outputs differ: an input prints its number unless it is on/off, while an output
    // prints one only if it is PWM. An output with neither style gives just its status.
    if (!HasOnOffStyle(Input(*n).Style())) text = Formatted(format, frame.Value(id));
    status = frame.Status(id);
    return true;
  }
  if (auto n = channel_id::OutputIndex(id)) {
    if (HasPwmStyle(Output(*n).Style())) text = Formatted(format, frame.Value(id));
    status = frame.Status(id);
    return true;
  }
  return false;
}

// Works like FormatChannelValue, but takes the format from the channel itself instead of the
// caller.
bool CConfigDoc::GetChannelDisplay(ChannelId id, std::string& text, std::int32_t& status) const {
  text.clear();
  const LiveFrameReader frame(Link().LatestLiveFrame());
  if (const StaticChannelInfo* info = FindStaticChannel(id)) {
    switch (info->cls) {
      case ChannelClass::Clock:
        text = ClockText(frame.Time());
        status = 0;
        return true;
      case ChannelClass::Value: {
        const float value = frame.Value(id);
        // These channels are picked out before the table format is used. The MAP value is
        // converted only when the user prefers PSI; otherwise it takes its table format like any
        // other channel.
        if (id == channel_id::kMap && Preferences().PressureIsPSI)
          text = Formatted("%.1f PSIA", KpaToPsig(value));
        else if (id == channel_id::kBoostSolenoidDuty || id == channel_id::kWmInjection)
          text = Formatted("%.1f%%", value);
        else
          text = Formatted(StaticChannelText(ChannelDisplayFormats, id), value);
        status = frame.Status(id);
        return true;
      }
      case ChannelClass::OnOff:
      case ChannelClass::StatusOnly:
      case ChannelClass::Placeholder:
        status = frame.Status(id);
        return true;
      case ChannelClass::Diagnostic:
        text = Formatted("%.2f", frame.Value(id));
        status = 0;
        return true;
    }
    return false;
  }
  if (!IsIcfPresent(IcfType::InputsOutputs)) return false;
  if (auto n = channel_id::InputIndex(id)) {
    const ConstInputRecord input = Input(*n);
    // The format and the unit come from the file: the format is checked,
    // the unit is appended as plain text.
    if (!HasOnOffStyle(input.Style())) text = Formatted(input.Format(), frame.Value(id)) + input.Units();
    status = frame.Status(id);
    return true;
  }
  if (auto n = channel_id::OutputIndex(id)) {
    const ConstOutputRecord output = Output(*n);
    // A non-zero unit word means percent and zero means milliseconds: 42.5 reads "42.5%" or "42.50
    // msec".
    if (HasPwmStyle(output.Style()))
      text = Formatted(output.PwmUnit() != 0 ? "%.1f%%" : "%.2f msec", frame.Value(id));
    status = frame.Status(id);
    return true;
  }
  return false;
}

// Does not ask whether the channel is available. Numbers handed on for unnamed inputs and outputs
// count from 1: id 130 is place 2 and so number 3.
std::string CConfigDoc::GetChannelName(ChannelId id) const {
  if (id == channel_id::kNone) return "--------------";
  if (const char* name = StaticChannelText(ChannelNames, id)) return name;
  if (auto n = channel_id::InputIndex(id)) return NameOrNumbered(Input(*n).Name(), "Input", *n + 1);
  if (auto n = channel_id::OutputIndex(id)) return NameOrNumbered(Output(*n).Name(), "Output", *n + 1);
  return orv::FormatC("Unknown Channel %i", static_cast<int>(id));
}

bool CConfigDoc::IsChannelAvailable(ChannelId id) const {
  if (const StaticChannelInfo* info = FindStaticChannel(id)) {
    // A placeholder is never available, whatever its availability column says.
    if (info->cls == ChannelClass::Placeholder) return false;
    // What the argument means depends on the rule: the source id of a fixed item, a mask of boost
    // modes or the byte offset of a word in the page.
    const std::int32_t arg = info->arg;
    switch (info->availability) {
      case ChannelAvailability::Always: return true;
      case ChannelAvailability::Never: return false;
      case ChannelAvailability::O2SensorsAboveOne:
        return Image(IcfType::System).U32(system_icf::kO2SensorCount) > 1;
      case ChannelAvailability::KnockSensors: return Image(IcfType::System).I32(kKnockSensorCount) != 0;
      // System items need an enable word of exactly 1, as configurable inputs and outputs do
      // below. Boost and nitrous items accept any non-zero word.
      case ChannelAvailability::SystemItem: return FixedItemEnable(*this, arg) == 1;
      case ChannelAvailability::SystemItemOrTransmission:
        return FixedItemEnable(*this, arg) == 1 || IsIcfPresent(IcfType::Transmission);
      case ChannelAvailability::Boost: return IsIcfPresent(IcfType::Boost);
      case ChannelAvailability::BoostMode: {
        if (!IsIcfPresent(IcfType::Boost)) return false;
        const std::int32_t mode = Image(IcfType::Boost).I32(kBoostOperatingMode);
        // Each mode owns one bit of the mask. With a mask of 6, mode 2 tests bit 4 and is
        // available, while mode 0 tests bit 1 and is not. The range check comes first because the
        // mode is read from the page, and a negative or too large shift is undefined.
        return mode >= 0 && mode < 31 && (arg & (1 << mode)) != 0;
      }
      case ChannelAvailability::BoostItem:
        return IsIcfPresent(IcfType::Boost) && FixedItemEnable(*this, arg) != 0;
      case ChannelAvailability::WaterMethanol: return IsIcfPresent(IcfType::WaterMethanol);
      case ChannelAvailability::WaterMethanolWord: return WordSet(*this, IcfType::WaterMethanol, arg);
      case ChannelAvailability::Nitrous: return IsIcfPresent(IcfType::Nitrous);
      case ChannelAvailability::NitrousWord: return WordSet(*this, IcfType::Nitrous, arg);
      case ChannelAvailability::NitrousItem:
        return IsIcfPresent(IcfType::Nitrous) && FixedItemEnable(*this, arg) != 0;
      case ChannelAvailability::Transmission: return IsIcfPresent(IcfType::Transmission);
      case ChannelAvailability::DriveByWire: return IsIcfPresent(IcfType::DriveByWire);
      case ChannelAvailability::DriveByWireWord: return WordSet(*this, IcfType::DriveByWire, arg);
    }
    return false;
  }
  // Without the page all configurable channels are unavailable, even if the live frame carries
  // values for them.
  if (!IsIcfPresent(IcfType::InputsOutputs)) return false;
  if (auto n = channel_id::InputIndex(id)) return Input(*n).Enable() == 1;
  if (auto n = channel_id::OutputIndex(id)) return Output(*n).Enable() == 1;
  return false;
}

// Answers for the on/off kind alone: status-only channels give false here although their display
// has no number either. Unlike the number display, inputs and outputs follow the same style test.
bool CConfigDoc::IsChannelOnOff(ChannelId id) const {
  if (const StaticChannelInfo* info = FindStaticChannel(id)) return info->cls == ChannelClass::OnOff;
  if (!IsIcfPresent(IcfType::InputsOutputs)) return false;
  if (auto n = channel_id::InputIndex(id)) return HasOnOffStyle(Input(*n).Style());
  if (auto n = channel_id::OutputIndex(id)) return HasOnOffStyle(Output(*n).Style());
  return false;
}
