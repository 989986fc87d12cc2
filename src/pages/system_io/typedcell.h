#pragma once
// A value typed into a table cell of a System page, as the float to store:
// read without regard to the locale (anything that is not a number, "nan"
// and "inf" included, reads as 0), held inside [lo, hi] and written back
// into the cell in `format`.

#include <cmath>

#include "controls/grid/gridctrl.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"

namespace system_io {

inline float TypedCellValue(CGridCtrl& grid, int row, int column, float lo, float hi, const char* format) {
  const double typed = orv::ParseDouble(grid.GetCellText(row, column));
  const float v = ClampField(std::isfinite(typed) ? typed : 0.0, lo, hi);
  grid.FormatCellText(row, column, format, static_cast<double>(v));
  return v;
}

}  // namespace system_io
