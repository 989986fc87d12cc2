#pragma once
// The arithmetic of the table grids' axes without a window: where a value
// lies between the cell centres of an axis, how an axis is kept increasing
// when one breakpoint is typed over, and the bins of the closed-loop table.
//
// Breakpoints are floats as the pages keep them. No result is ever NaN or
// infinite: equal neighbouring breakpoints and values that are no number
// fall on a cell centre.

#include <vector>

namespace gridaxis {

// How a value outside or between the breakpoints is placed.
enum class Placement {
  // Below the first breakpoint: the first centre; else between the
  // breakpoints around the first one at or above the value; above them all:
  // the last centre. (The operating-point marker.)
  Marker,
  // At or below the first breakpoint: the first centre; at or above the last
  // one: the last centre; otherwise as Marker. (The trace line.)
  Trace,
};

// The place of `value` on `centres` (one per breakpoint, as many as
// `breakpoints`; the shorter of the two counts). The first centre for an
// empty axis is 0.
float Locate(const std::vector<float>& breakpoints, const std::vector<float>& centres, float value,
             Placement placement = Placement::Marker);

// Centres of cells laid one after another from `start`: each at its start
// plus half its size in whole pixels.
std::vector<float> CentresOf(const std::vector<int>& sizes, int start = 0);

// The result of typing `value` over breakpoint `index` of an axis.
struct AxisEdit {
  float value = 0;          // clamped into [min, max]; what the caller stores at index
  std::vector<int> moved;   // the other breakpoints rewritten, in the order they were written
};

// Clamps `value` into [min, max] (a value that is no number becomes min)
// and keeps `axis` (count breakpoints) increasing around `index`:
// - when the value is not below the old breakpoint, the breakpoints it
//   overtook are spread evenly between it and the first larger breakpoint,
//   which keeps its value (none larger: the last breakpoint becomes max);
// - when it is not above the breakpoint before it, the breakpoints below
//   that it passed are spread evenly down to the first smaller breakpoint
//   (none smaller: the first breakpoint becomes min).
// axis[index] itself is left to the caller. An index outside the axis, or
// no axis, moves nothing.
AxisEdit EditAxisValue(float* axis, int count, int index, float value, float min, float max);

// The bin (0 to 7) of `value` on an axis whose range is cut into eight
// equal bins: values at or above the top land in bin 7, negative ones in
// bin 0. With a range of 0 (or one that is no number) every value that is
// not negative is in bin 7; a value that is no number is in bin 0.
int ClosedLoopBin(float value, float range);

}  // namespace gridaxis
