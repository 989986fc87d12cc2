/*
 * Lookups and rules over the Traction image, mostly by delegation: items come from fixeditems with
 * this image's block offset and count, and speeds are rounded by the transmission model, while the
 * stage check reads the Nitrous image instead.
 */
#include "pages/power_drivetrain/model/tractionicf.h"

#include "pages/power_drivetrain/model/fixeditems.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/model/transmissionicf.h"

namespace traction_icf {

const Member* MemberFor(int pageId) {
  for (const Member& m : kMembers)
    if (m.pageId == pageId) return &m;
  return nullptr;
}

IoItemHeader Item(orv::cfg::ImageRef image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

ConstIoItemHeader Item(orv::cfg::ImageView image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

bool ItemRule(orv::cfg::ImageView image, int item) {
  if (item == kItemInput) return true;
  if (item == kItemEnable) return image.I32(kEnable) != 0;
  return false;
}

std::optional<std::uint32_t> RoundedSpeed(double value) { return transmission_icf::RoundedWhole(value, kSpeedLimit); }

bool NitrousStageEnabled(orv::cfg::ImageView nitrous, int k) {
  // The index is checked before it forms an offset, so -1 or 4 answers false without a read.
  if (k < 0 || k >= kStageCount) return false;
  return nitrous.I32(nitrous_icf::Stage(k)) != 0;
}

}  // namespace traction_icf
