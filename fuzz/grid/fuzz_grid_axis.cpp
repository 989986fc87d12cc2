// Arbitrary floats through the table grids' axis arithmetic: a typed
// breakpoint keeps an increasing axis increasing and inside its limits,
// placements stay between the first and last centre, and every bin is one
// of the eight.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controls/grid/model/gridaxis.h"

namespace {

float TakeFloat(const uint8_t*& data, size_t& size) {
  float f = 0;
  if (size >= sizeof f) {
    std::memcpy(&f, data, sizeof f);
    data += sizeof f;
    size -= sizeof f;
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int count = 1 + data[0] % 31;
  const int index = data[1] % 33 - 1;
  data += 2;
  size -= 2;
  const float value = TakeFloat(data, size);
  const float range = TakeFloat(data, size);
  const float min = 0;
  const float max = 15000;

  const int bin = gridaxis::ClosedLoopBin(value, range);
  if (bin < 0 || bin > 7) __builtin_trap();

  // An increasing axis inside the limits, from the remaining bytes.
  std::vector<float> axis(static_cast<std::size_t>(count));
  float at = 0;
  for (float& b : axis) {
    at = std::min(max, at + static_cast<float>(size ? (--size, *data++) : 1) * 10.0f);
    b = at;
  }
  std::vector<float> centres;
  for (int i = 0; i < count; ++i) centres.push_back(10.0f + 20.0f * static_cast<float>(i));
  for (gridaxis::Placement p : {gridaxis::Placement::Marker, gridaxis::Placement::Trace}) {
    const float place = gridaxis::Locate(axis, centres, value, p);
    if (!(place >= centres.front() && place <= centres.back())) __builtin_trap();
  }

  const gridaxis::AxisEdit edit = gridaxis::EditAxisValue(axis.data(), count, index, value, min, max);
  if (!(edit.value >= min && edit.value <= max)) __builtin_trap();
  if (index < 0 || index >= count) return 0;
  axis[static_cast<std::size_t>(index)] = edit.value;
  for (std::size_t i = 0; i < axis.size(); ++i) {
    if (!(axis[i] >= min && axis[i] <= max)) __builtin_trap();
    if (i > 0 && axis[i - 1] > axis[i]) __builtin_trap();
  }
  return 0;
}
