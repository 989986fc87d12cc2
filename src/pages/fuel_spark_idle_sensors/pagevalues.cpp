/*
 * Converts and limits numbers between typed text, the grid and the image, so that values out of
 * range or not finite are caught here.
 */
#include "pages/fuel_spark_idle_sensors/pagevalues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pages/base/datalogsource.h"
#include "platform/core/numbers.h"

namespace pagevalues {

float CellNumber(const std::string& text, float lo, float hi) {
  const double v = orv::ParseDouble(text);
  if (std::isnan(v)) return lo;
  // Clamped as a double first: 1e300 would not fit a float, but hi does.
  return static_cast<float>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

float Limited(float value, float lo, float hi) { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }

std::vector<float> ReadFloats(orv::cfg::ImageView image, std::size_t offset, int count, std::size_t stride) {
  std::vector<float> values;
  for (int k = 0; k < count; ++k) values.push_back(image.F32(offset + stride * static_cast<std::size_t>(k)));
  return values;
}

bool StoreIfChanged(orv::cfg::ImageRef image, std::size_t offset, float value) {
  if (!std::isfinite(value)) return false;
  const float stored = image.F32(offset);
  // Bytes are compared, not values: -0.0 over 0.0 counts as a change, though the two compare
  // equal.
  if (std::memcmp(&stored, &value, sizeof value) == 0) return false;
  image.SetF32(offset, value);
  return true;
}

}  // namespace pagevalues
