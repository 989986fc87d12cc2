// What the data-log document says about a channel: its name, value format,
// unit, availability in the log and default axis range.
#include <algorithm>
#include <initializer_list>

#include "configdoc/io_records.h"
#include "live/core/channelformat.h"
#include "live/core/datalogconfig.h"
#include "logs/datalogdoc.h"
#include "platform/core/numbers.h"

namespace {

// No value means the id is not an input; OutputOf does the same for outputs, so callers can simply
// try one after the other.
std::optional<ConstInputRecord> InputOf(const datalog::DataLogData& data, ChannelId id) {
  const std::optional<int> k = channel_id::InputIndex(id);
  if (!k) return std::nullopt;
  return ConstInputRecord(data.Snapshot().Sub(datalog::snapshot::kInputs + static_cast<std::size_t>(*k) * input_record::kSize,
                                              input_record::kSize));
}

std::optional<ConstOutputRecord> OutputOf(const datalog::DataLogData& data, ChannelId id) {
  const std::optional<int> k = channel_id::OutputIndex(id);
  if (!k) return std::nullopt;
  return ConstOutputRecord(data.Snapshot().Sub(
      datalog::snapshot::kOutputs + static_cast<std::size_t>(*k) * output_record::kSize, output_record::kSize));
}

bool IsSwitchInput(const ConstInputRecord& in) { return (in.Style() & (IO_STYLE_PLUS12V | IO_STYLE_GROUND)) != 0; }
bool IsPwmOutput(const ConstOutputRecord& out) {
  return (out.Style() & (IO_STYLE_PWM_PLUS | IO_STYLE_PWM_MINUS)) != 0;
}

}  // namespace

std::string CDataLogDoc::GetChannelName(ChannelId id) const {
  if (id == channel_id::kNone) return "--------------";
  if (const char* name = StaticChannelText(ChannelNames, id)) return name;
  if (const auto in = InputOf(*m_log, id)) {
    const std::string name = in->Name();
    // Numbers start at 1: an unnamed input with id 130 shows as "Input #3", an unnamed output with
    // id 210 as "Output #3".
    return name.empty() ? orv::FormatC("%s #%i", "Input", id - 127) : name;
  }
  if (const auto out = OutputOf(*m_log, id)) {
    const std::string name = out->Name();
    return name.empty() ? orv::FormatC("%s #%i", "Output", id - 207) : name;
  }
  return orv::FormatC("Unknown Channel %i", id);
}

std::string CDataLogDoc::FormatChannelValue(ChannelId id) const {
  return ChannelValueFormat(id, InputOf(*m_log, id), OutputOf(*m_log, id));
}

std::string CDataLogDoc::GetChannelUnits(ChannelId id) const {
  if (const char* units = StaticChannelText(ChannelUnits, id)) return units;
  // A switch input shows no unit, even if its record holds one.
  if (const auto in = InputOf(*m_log, id)) return IsSwitchInput(*in) ? std::string() : in->Units();
  if (const auto out = OutputOf(*m_log, id)) {
    if (IsPwmOutput(*out)) return out->PwmUnit() != 0 ? "%" : "msec";
  }
  return {};
}

bool CDataLogDoc::IsChannelValid(ChannelId id) const { return IsChannelValidIn(*m_log, id); }
// The comparison log is judged by its own snapshot, so a channel can be valid in one log and not
// in the other.
bool CDataLogDoc::IsComparisonChannelValid(ChannelId id) const { return IsChannelValidIn(m_comparison, id); }

// Judges by the settings in the log's snapshot, not by the samples. The tests run from fixed
// answers through the input and output records to the feature words, and the first that applies
// decides.
bool CDataLogDoc::IsChannelValidIn(const datalog::DataLogData& data, ChannelId id) const {
  if (id <= 0 || id > channel_id::kLast) return false;
  if (ChannelInRanges(id, {{26, 26}, {28, 28}, {51, 54}, {73, 74}, {92, 95}, {104, 105}, {115, 115}})) return false;
  if (ChannelInRanges(id, {{22, 22}, {49, 50}, {116, 127}})) return true;
  if (const auto in = InputOf(data, id)) return in->Enable() != 0;
  if (const auto out = OutputOf(data, id)) return out->Enable() != 0;
  // Feature words of the snapshot, by byte offset.
  const orv::cfg::ImageView features = data.Snapshot().Sub(datalog::snapshot::kFeatures,
                                                           datalog::snapshot::kFeaturesSize);
  auto on = [&](std::size_t offset) { return features.I32(offset) != 0; };
  if (id >= 55 && id <= 68) {
    if (!on(0)) return false;
    const std::int32_t selector = features.I32(112);
    // The selector can allow two of these at once: 1 gives 55 and 59, 4 gives 56 and 59, while 0
    // gives only 59, 2 only 55 and 3 only 58. Ids 57 and 60 fall through and need just the word at
    // 0.
    switch (id) {
      case 55: return selector == 1 || selector == 2;
      case 56: return selector == 4;
      case 58: return selector == 3;
      case 59: return selector == 0 || selector == 1 || selector == 4;
      default: break;
    }
    // One word per id: 61 reads offset 120, 63 reads 128 and 66 reads 140.
    if (id >= 61 && id <= 66) return on(120 + 4 * static_cast<std::size_t>(id - 61));
    return true;
  }
  if (id >= 69 && id <= 72) {
    if (!on(4)) return false;
    if (id == 70) return on(164);
    if (id == 71) return on(168);
    return true;
  }
  if (id >= 75 && id <= 91) {
    if (!on(8)) return false;
    // Ids 75 to 89 read offsets 188 to 244; 90 and 91 need only the group's word at 8.
    if (id <= 89) return on(188 + 4 * static_cast<std::size_t>(id - 75));
    return true;
  }
  if (id >= 96 && id <= 103) return on(12);
  // Either word is enough here, unlike the groups above, where the second word only narrows the
  // first.
  if (id == 48) return on(12) || on(80);
  if (id >= 106 && id <= 114) {
    if (!on(20)) return false;
    if (id == 110 || id == 111 || id == 113) return on(264);
    return true;
  }
  // The value must exceed 1, so a plain non-zero test with on() would wrongly accept 1.
  if (id == 8 || id == 9) return features.I32(40) > 1;
  if (id >= 39 && id <= 47) return on(44 + 4 * static_cast<std::size_t>(id - 39));
  if (id == 24 || id == 25) return on(92);
  // Any id without a rule above counts as valid, so a channel that depends on a feature needs its
  // own test before this line.
  return true;
}

float CDataLogDoc::GetDefaultAxisMin(ChannelId id) const {
  if (ChannelInRanges(id, {{0, 0}, {2, 4}, {10, 10}, {12, 12}, {15, 25}, {27, 27}, {29, 30}, {33, 36}, {55, 66},
                           {69, 72}, {75, 91}, {96, 101}, {103, 103}, {106, 114}}))
    return 0.0f;
  if (id == 1) return -1000000.0f;
  // The shared table comes before the two fallbacks below, so its answer wins for ids 38 to 50 as
  // well.
  if (const std::optional<float> min = SharedDefaultAxisMin(id)) return *min;
  if (id >= 38 && id <= 50) return 0.0f;  // on/off channels: 0..1
  return -10000.0f;
}

float CDataLogDoc::GetDefaultAxisMax(ChannelId id) const {
  if (id == 0) return 1000.0f;
  if (id == 1) return 1000000.0f;
  // Exactly 10000 keeps the smaller axis; anything above it gives 15000. LargestRpm reads through
  // the records on its first call and keeps the result. It covers the records cut from view too,
  // so trimming the log does not change the axis.
  if (id == 2) return m_log->LargestRpm() > 10000.0f ? 15000.0f : 10000.0f;
  if (ChannelInRanges(id, {{4, 4}, {17, 17}, {19, 19}, {25, 25}, {27, 27}, {30, 30}, {67, 67}, {69, 69}, {75, 78},
                           {98, 98}, {101, 101}, {112, 113}}))
    return 100.0f;
  // Both channels take their range from the same largest value, so their default axes match: 300
  // up to and including 300, else 520.
  if (id == 29 || id == 57) return m_log->LargestMap() > 300.0f ? 520.0f : 300.0f;
  return SharedDefaultAxisMax(id).value_or(10000.0f);
}
