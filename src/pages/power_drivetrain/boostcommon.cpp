#include "pages/power_drivetrain/boostcommon.h"

#include <cmath>

#include "configdoc/configdoc.h"

namespace boostpage {

std::pair<double, double> BoostTargetRange(const CConfigDoc* doc) {
  if (!doc) return {0.0, 0.0};
  double lo = doc->GetBoostTargetMin(), hi = doc->GetBoostTargetMax();
  if (!std::isfinite(lo)) lo = 0.0;
  if (!std::isfinite(hi)) hi = lo;
  if (lo > hi) std::swap(lo, hi);
  return {lo, hi};
}

}  // namespace boostpage
