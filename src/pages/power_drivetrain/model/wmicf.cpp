/*
 * Compares what the configured nozzles can deliver with the flow a percentage asks for, and holds
 * cell values to a displayable range. NozzleCapacity feeds Capacity, whose sum the caller passes
 * to ExceedsCapacity.
 */
#include "pages/power_drivetrain/model/wmicf.h"

#include <cmath>

#include "pages/power_drivetrain/model/fixeditems.h"

namespace wm_icf {

namespace {
constexpr double kNozzleCapacity[3] = {54.9, 87.4, 115.5};
}  // namespace

IoItemHeader Item(orv::cfg::ImageRef image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

ConstIoItemHeader Item(orv::cfg::ImageView image, int item) {
  return fixeditems::Item(image, kIoBlock, kItemCount, item);
}

double NozzleCapacity(std::int32_t nozzleWord) {
  // The word comes from the image, so it is checked before indexing; an unknown code adds no
  // capacity.
  return nozzleWord >= 0 && nozzleWord < 3 ? kNozzleCapacity[nozzleWord] : 0.0;
}

double Capacity(orv::cfg::ImageView image) {
  double capacity = NozzleCapacity(image.I32(param::kNozzle1));
  // Nozzle words 0 and 2 with two outputs give 54.9 + 115.5 = 170.4.
  if (image.I32(param::kOutputs) > 1) capacity += NozzleCapacity(image.I32(param::kNozzle2));
  return capacity;
}

bool ExceedsCapacity(double capacity, double totalFlow, float percent) {
  const double demand = totalFlow * double(percent) / 100.0;
  // A flow of 200 at 50 percent demands 100, which 87.4 cannot meet; equal values do not exceed.
  return std::isfinite(demand) && capacity < demand;
}

float ShownCell(float value) {
  // NaN fails both comparisons below and would be returned unchanged, so it is caught first.
  if (std::isnan(value)) return 0.0f;
  return value < 0.0f ? 0.0f : value > kCellMax ? kCellMax : value;
}

bool ItemRule(orv::cfg::ImageView image, int item) {
  switch (item) {
    case kItemManualEnable: return image.I32(param::kManualEnable) == 1;
    case kItemLowFluidIn:
    case kItemLowFluid: return image.I32(param::kLowReservoir) == 1;
    case kItemSolenoid1:
    case kItemPump: return true;
    case kItemSolenoid2: return image.I32(param::kOutputs) == 2;
    default: return false;
  }
}

}  // namespace wm_icf
