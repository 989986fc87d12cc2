// Arbitrary preferences-file text through the reader and the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)orv::FindProfileValue(text, "General", "OnlineUpdateFreq");
  (void)orv::FindProfileValue(text, "Big Gauge 1", "DisplayName");
  std::string written = orv::SetProfileValue(text, "Comms", "Speed", "921600");
  auto v = orv::FindProfileValue(written, "Comms", "Speed");
  if (!v || *v != "921600") __builtin_trap();  // a written key must read back
  return 0;
}
