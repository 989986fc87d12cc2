// Arbitrary bytes as the system-log viewer's settings (".slc"): read over
// the defaults, every entry's colour looked up, written and read back to the
// same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "logs/slogdoc.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  slog::SLogViewConfig config;
  config.Read(std::span(data, size));
  for (const slog::SLogChannelConfig& e : config.entries) {
    Check(std::isfinite(e.minimum) && std::isfinite(e.maximum));
    const std::uint32_t colour = slog::ChannelColour(config, e.channel);
    Check((colour >> 24) == 0xFF);
  }
  const std::string bytes = config.Bytes();
  Check(bytes.size() == slog::SLogViewConfig::kSize);
  slog::SLogViewConfig again;
  again.Read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  Check(again.Bytes() == bytes);
  return 0;
}
