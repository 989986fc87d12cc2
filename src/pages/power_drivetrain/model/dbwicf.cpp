/*
 * Bounds-checked access to the drive-by-wire image: item records, the ceiling on a pedal point,
 * and an enable rule that reads only the dual flag.
 */
#include "pages/power_drivetrain/model/dbwicf.h"

#include <algorithm>

#include "pages/power_drivetrain/model/fixeditems.h"
#include "pages/power_drivetrain/model/typedvalue.h"

namespace dbw_icf {

float LimitPedalPoint(int i, double value) {
  constexpr double kStartLimits[3] = {20.0, 30.0, 40.0};
  // Only points 0 to 2 have a lower ceiling: 35 on point 1 becomes 30, on point 3 it stays 35.
  const double top = i >= 0 && i < 3 ? kStartLimits[i] : 100.0;
  return typedvalue::ClampF(value, 0.0, top);
}

IoItemHeader Item(orv::cfg::ImageRef image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

ConstIoItemHeader Item(orv::cfg::ImageView image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

bool ItemRule(orv::cfg::ImageView image, int item) {
  if (item < 0 || item >= kItemCount) return false;
  return IsSecondBodyItem(item) ? image.I32(kDual) != 0 : true;
}

}  // namespace dbw_icf
