/*
 * Works out a finite, ordered boost range for the pages' number fields, and stores a launch check
 * box's flag together with the enable word of the item it shares.
 */
#include "pages/power_drivetrain/boostcommon.h"

#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "pages/power_drivetrain/model/boosticf.h"

namespace boostpage {

std::pair<double, double> BoostTargetRange(const CConfigDoc* doc) {
  if (!doc) return {0.0, 0.0};
  double lo = doc->GetBoostTargetMin(), hi = doc->GetBoostTargetMax();
  if (!std::isfinite(lo)) lo = 0.0;
  // A missing high end falls back to lo, so 5 and infinity give 5..5.
  if (!std::isfinite(hi)) hi = lo;
  // With lo replaced by 0 and hi at -3, the ends become -3..0.
  if (lo > hi) std::swap(lo, hi);
  return {lo, hi};
}

bool ApplyLaunchCheck(CConfigDoc& doc, CGDIPCheckbox& box, std::size_t ownFlag, std::size_t otherFlag) {
  orv::cfg::ImageRef boost = doc.Image(IcfType::Boost);
  const bool checked = box.GetCheck() != 0;
  const bool other = boost.I32(otherFlag) != 0;
  IoItemHeader item = boost_icf::Item(boost, boost_icf::kItemLaunch);
  if (!checked && !other && doc.IoMgr().IsIoItemInUse(item)) {
    box.SetCheck(true);
    return false;
  }
  boost.SetI32(ownFlag, checked ? 1 : 0);
  item.SetEnable(checked || other ? 1 : 0);
  return true;
}

}  // namespace boostpage
