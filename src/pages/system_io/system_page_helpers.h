#pragma once
// Small helpers of the System pages: combo selection from stored indexes,
// floats that never become non-finite, and the definitions-help anchor
// tables written as ranges of control ids.

#include <QComboBox>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pages/base/configdlg.h"

namespace system_io {

// Selects a stored index when it names an item of the box, else nothing.
inline void SelectStoredIndex(QComboBox* combo, std::int64_t index) {
  if (!combo) return;
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? static_cast<int>(index) : -1);
}

// A typed or computed value for a float field: not a number takes the
// lower bound, everything else is held inside [lo, hi].
inline float ClampField(double v, float lo, float hi) {
  if (std::isnan(v)) return lo;
  return static_cast<float>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

}  // namespace system_io
