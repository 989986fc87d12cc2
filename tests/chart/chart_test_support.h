#pragma once
// Charts set up the way the log views set theirs: works on the model and on
// the window alike (both take the same property calls).

#include <cmath>
#include <string>
#include <vector>

#include "platform/chart/chartids.h"

namespace charttest {

namespace p = orv::chart::prop;

inline constexpr double kNull = -999999.0;

// Value of subset `s` at sample `i` of the stacked test chart.
inline float StackedValue(int s, int i) { return float(std::sin(i * 0.05 + s) * 10.0 * (s + 1) + 50.0 * s); }

// Five subsets, one per axis; panel 0 holds axes 0 and 1, panel 1 axis 2,
// panel 2 axes 3 and 4. X is the time, 0.01 s per sample. With `table`, the
// readout table of two rows by seven columns.
template <class Chart>
void SetUpStacked(Chart& c, int points, bool table = true) {
  c.SetInteger(p::kSubsets, 5);
  c.SetInteger(p::kPoints, points);
  c.SetArray(p::kNullValue, &kNull, 1);
  c.SetArray(p::kNullValueX, &kNull, 1);
  c.SetText(p::kMainTitle, "");
  c.SetText(p::kXAxisTitle, "Time (seconds)");
  const int perAxis[5] = {1, 1, 1, 1, 1};
  c.SetArray(p::kSubsetsPerAxis, perAxis, 5);
  const int perPanel[3] = {2, 1, 2};
  c.SetArray(p::kAxisPerPanel, perPanel, 3);
  const std::uint32_t colors[5] = {0xFF0000FF, 0xFF00A000, 0xFFFF0000, 0xFF000080, 0xFF808000};
  c.SetArray(p::kSubsetColors, colors, 5);
  std::vector<float> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) x[std::size_t(i)] = float(i * 0.01);
  const char* names[5] = {"RPM", "MAP", "AFR Average", "TPS", "Coolant"};
  for (int s = 0; s < 5; ++s) {
    for (int i = 0; i < points; ++i) y[std::size_t(i)] = StackedValue(s, i);
    c.SetDataBlock(p::kXData, std::int64_t(s) * points, points, x.data());
    c.SetDataBlock(p::kYData, std::int64_t(s) * points, points, y.data());
    c.SetInteger(p::kWorkingAxis, s);
    c.SetText(p::kAxisTitle, names[s]);
    c.SetInteger(p::kAxisHidden, 0);
    c.SetInteger(p::kAxisScaleMode, 0);
    c.SetElement(p::kSubsetLabels, s, names[s]);
  }
  c.SetInteger(p::kWorkingAxis, 0);
  if (!table) return;
  c.SetInteger(p::kWorkingTable, 0);
  c.SetInteger(p::kTableRows, 2);
  c.SetInteger(p::kTableColumns, 7);
  const char* titles[7] = {"", "Value ", "Min ", "Max ", "Average ", "Time ", " "};
  for (int col = 1; col < 7; ++col) {
    c.SetCell(p::kTableText, 0, col, titles[col]);
    c.SetCell(p::kTableText, 1, col, "- ");
    c.SetCell(p::kTableTextColor, 1, col, double(0xFF0000C6));
  }
  c.SetCell(p::kTableText, 1, 0, " ");
  const int widths[7] = {12, 10, 10, 10, 10, 15, 15};
  for (int col = 0; col < 7; ++col) c.SetElement(p::kTableColumnWidth, col, widths[col]);
}

}  // namespace charttest
