/*
 * Chooses a format in a fixed order: one special id, the static table, then the input or output
 * record. A channel that matches none, such as an input without its record, gets an empty string.
 */
#include "live/core/channelformat.h"

#include "platform/core/double_format.h"

namespace {

// The unit as literal printf text.
std::string EscapePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    // A unit of "%" becomes "%%", which printf shows as one percent sign.
    if (c == '%') out.push_back('%');
  }
  return out;
}

}  // namespace

std::string ChannelValueFormat(ChannelId id, const std::optional<ConstInputRecord>& input,
                               const std::optional<ConstOutputRecord>& output) {
  if (id == channel_id::kWmInjection) return "%.1f%%";
  if (const char* format = StaticChannelText(ChannelDisplayFormats, id)) return format;
  if (channel_id::IsInput(id) && input) {
    if ((input->Style() & (IO_STYLE_PLUS12V | IO_STYLE_GROUND)) != 0) return "%.0f";
    return orv::SafeDoubleFormat(input->Format()) + EscapePercent(input->Units());
  }
  if (channel_id::IsOutput(id) && output) {
    if ((output->Style() & (IO_STYLE_PWM_PLUS | IO_STYLE_PWM_MINUS)) == 0) return "%.0f";
    return output->PwmUnit() != 0 ? "%.1f%%" : "%.2f msec";
  }
  return {};
}
