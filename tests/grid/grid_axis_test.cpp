// The table grids' axis arithmetic: keeping an axis increasing when one
// breakpoint is typed over, placing a value between cell centres, and the
// closed-loop bins.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "controls/grid/model/gridaxis.h"

namespace {

using gridaxis::EditAxisValue;
using gridaxis::Locate;
using gridaxis::Placement;

// The neighbours are rewritten in the array itself, while the value for index comes back in the
// answer, so the expected axis holds only once both are in place.
struct EditCase {
  const char* what;
  std::vector<float> axis;
  int index;
  float typed;
  float stored;                 // the answer, which the caller stores at index
  std::vector<float> after;     // the axis after the call and the store
};

TEST(AxisEdit, KeepsTheAxisIncreasing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> a{0, 1000, 2000, 3000};
  // A breakpoint that the typed value reaches or passes is spaced evenly between that value and
  // the next one beyond it, or the limit if there is none. Typing 2500 at index 1 passes 2000 but
  // not 3000, so index 2 becomes (2500 + 3000) / 2 = 2750. Typing 4000 passes both, so the last
  // becomes 15000 and index 2 becomes (4000 + 15000) / 2 = 9500. A falling value does the same
  // downwards, towards min.
  const EditCase cases[] = {
      {"overtakes one, stops at the next larger", a, 1, 2500, 2500, {0, 2500, 2750, 3000}},
      {"overtakes all: the last becomes max", a, 1, 4000, 4000, {0, 4000, 9500, 15000}},
      {"falls past two, stops at the next smaller", a, 3, 500, 500, {0, 166.666672f, 333.333344f, 500}},
      {"nothing below: the first becomes min", {500, 1000, 2000, 3000}, 2, 100, 100, {0, 50, 100, 3000}},
      {"below breakpoint 0 from index 1", {500, 1000, 2000, 3000}, 1, 200, 200, {0, 200, 2000, 3000}},
      {"the last one grows alone", a, 3, 5000, 5000, {0, 1000, 2000, 5000}},
      {"above max is max", a, 3, 20000, 15000, {0, 1000, 2000, 15000}},
      {"below min is min", a, 0, -5, 0, {0, 1000, 2000, 3000}},
      {"no number is min", a, 2, nan, 0, {0, 0, 0, 3000}},
      {"equal neighbours are spread", {0, 1000, 1000, 3000}, 1, 1000, 1000, {0, 1000, 2000, 3000}},
      {"max at the end of equal ones", {0, 15000, 15000, 15000}, 1, 15000, 15000, {0, 15000, 15000, 15000}},
  };
  for (const EditCase& c : cases) {
    std::vector<float> axis = c.axis;
    const gridaxis::AxisEdit edit = EditAxisValue(axis.data(), 4, c.index, c.typed, 0, 15000);
    EXPECT_EQ(edit.value, c.stored) << c.what;
    axis[static_cast<std::size_t>(c.index)] = edit.value;
    // Spaced entries such as 166.666672 carry rounding and are compared with a tolerance; the
    // answer itself, typed or clamped, has to match exactly.
    for (std::size_t i = 0; i < axis.size(); ++i) EXPECT_FLOAT_EQ(axis[i], c.after[i]) << c.what << " [" << i << "]";
  }
}

TEST(AxisEdit, ReportsTheBreakpointsItWroteAndToleratesBadArguments) {
  std::vector<float> axis{0, 1000, 2000, 3000};
  // The bounding breakpoint keeps its value but is written again.
  EXPECT_EQ(EditAxisValue(axis.data(), 4, 1, 2500, 0, 15000).moved, (std::vector<int>{2, 3}));
  // The call above has rewritten entries in place, so the falling edit needs the axis set back
  // first.
  axis = {0, 1000, 2000, 3000};
  // The indexes are listed outward from the edited one, so they descend when the value falls.
  EXPECT_EQ(EditAxisValue(axis.data(), 4, 3, 500, 0, 15000).moved, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(axis[0], 0.0f);
  // Outside the axis, or no axis: the clamped value and nothing moved.
  for (int index : {-1, 4}) EXPECT_TRUE(EditAxisValue(axis.data(), 4, index, 99999, 0, 15000).moved.empty());
  EXPECT_EQ(EditAxisValue(nullptr, 4, 1, 99999, 0, 15000).value, 15000.0f);
}

TEST(AxisEdit, AnyValueAtAnyIndexLeavesAnIncreasingAxisInsideTheLimits) {
  // The values lie beyond both limits, on breakpoints and just beside them (999, 1000, 1001),
  // where a wrong comparison would leave two entries out of order.
  const float values[] = {-100, 0, 1, 250, 999, 1000, 1001, 2500, 4999, 5000, 7000, 9999, 10000, 12000};
  for (int index = 0; index < 6; ++index)
    for (float v : values) {
      std::vector<float> axis{0, 1000, 2000, 4000, 6000, 8000};
      const gridaxis::AxisEdit edit = EditAxisValue(axis.data(), 6, index, v, 0, 10000);
      axis[static_cast<std::size_t>(index)] = edit.value;
      for (std::size_t i = 0; i < axis.size(); ++i) {
        EXPECT_GE(axis[i], 0.0f);
        EXPECT_LE(axis[i], 10000.0f);
        if (i > 0) {
          // Equal neighbours are allowed because a limit can leave no room: 12000 at index 0 is
          // clamped to 10000, and the entries after it all end at 10000 too.
          EXPECT_LE(axis[i - 1], axis[i]) << "index " << index << " value " << v << " at " << i;
        }
      }
    }
}

TEST(AxisLocate, MarkerAndTracePlacement) {
  const std::vector<float> breaks{0, 1000, 2000, 3000};
  const std::vector<float> centres{20, 60, 100, 140};
  struct LocateCase {
    float value;
    float expected;
  };
  // Between two breakpoints the place is interpolated between their centres: 2750 is three
  // quarters of the way from 2000 to 3000, so it lands at 100 + 0.75 * 40 = 130. Values outside
  // the axis stop at the first or last centre.
  const LocateCase cases[] = {{-50, 20}, {0, 20}, {500, 40}, {1000, 60}, {2750, 130}, {3000, 140}, {9000, 140}};
  for (const LocateCase& c : cases) {
    EXPECT_FLOAT_EQ(Locate(breaks, centres, c.value), c.expected) << c.value;
    EXPECT_FLOAT_EQ(Locate(breaks, centres, c.value, Placement::Trace), c.expected) << c.value;
  }
  // Fewer centres than breakpoints: the shorter count decides.
  EXPECT_FLOAT_EQ(Locate(breaks, {20, 60}, 2500), 60);
  EXPECT_FLOAT_EQ(Locate({}, centres, 5), 0);
}

TEST(AxisLocate, EqualBreakpointsAndNoNumberNeverGiveNoNumber) {
  const std::vector<float> centres{20, 60, 100, 140};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Equal breakpoints span nothing, and dividing zero by that span would give NaN. The last axis
  // even decreases, and its places must still stay within the centres.
  const std::vector<std::vector<float>> axes{{0, 0, 0, 0}, {0, 1000, 1000, 3000}, {5, 5, 1, 1}};
  for (const auto& axis : axes)
    for (float v : {0.0f, 5.0f, 1000.0f, nan, inf, -inf})
      for (Placement p : {Placement::Marker, Placement::Trace}) {
        const float place = Locate(axis, centres, v, p);
        EXPECT_TRUE(std::isfinite(place)) << v;
        EXPECT_GE(place, 20.0f);
        EXPECT_LE(place, 140.0f);
      }
  // A value on equal neighbours sits on the first of them.
  EXPECT_FLOAT_EQ(Locate({0, 1000, 1000, 3000}, centres, 1000), 60);
  EXPECT_FLOAT_EQ(Locate({0, 0, 1000, 3000}, centres, 0), 20);
}

TEST(AxisLocate, CentresAreWholePixelHalves) {
  // Each centre is the sum of the sizes before it plus half its own size, rounded down: 41 / 2 =
  // 20, then 41 + 20 = 61, then 81 + 1 = 82. The optional second argument shifts them all, so 22 +
  // 5 = 27.
  EXPECT_EQ(gridaxis::CentresOf({41, 40, 3}), (std::vector<float>{20, 61, 82}));
  EXPECT_EQ(gridaxis::CentresOf({10, 10}, 22), (std::vector<float>{27, 37}));
}

TEST(ClosedLoopBins, EightEqualBinsWithTheEndsClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct BinCase {
    float value;
    float range;
    int bin;
  };
  // A bin is an eighth of the range, so 999 of 8000 is still bin 0 and 1000 starts bin 1. A range
  // that is zero, NaN or infinite sends values from 0 up to bin 7 and negative ones to bin 0. The
  // huge values need clamping before any conversion to int, since converting a float that does not
  // fit is undefined; 1e30 over 1e-40 even overflows to infinity.
  const BinCase cases[] = {
      {0, 8000, 0},   {999, 8000, 0},  {1000, 8000, 1},   {7999, 8000, 7},  {12000, 8000, 7},
      {-5, 8000, 0},  {1e30f, 8000, 7}, {-1e30f, 8000, 0}, {inf, 8000, 7},   {nan, 8000, 0},
      {5, 0, 7},      {0, 0, 7},       {-1, 0, 0},        {5, nan, 7},      {5, inf, 7},
      {1e30f, 1e-40f, 7},
  };
  for (const BinCase& c : cases) EXPECT_EQ(gridaxis::ClosedLoopBin(c.value, c.range), c.bin) << c.value << " of " << c.range;
}

}  // namespace
