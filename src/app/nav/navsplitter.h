#pragma once
// The splitter that puts the navigation view above the data monitor. Unlike
// the framework's splitter, which gives every row its ideal size and the
// last one the rest, this one gives the second row its ideal size and the
// first row the rest: the data monitor keeps its height.

#include <vector>

#include "platform/framework/ui/frames.h"

struct NavSplitterEntry {
  int ideal = 0;
  int minimum = 0;
};

// Shares `available` pixels among the entries from the last one backwards:
// the first entry takes what is left. `gap` is the bar between two entries,
// `border` the framework's border. Sizes come back in entry order.
std::vector<int> AllotNavSplitter(int available, const std::vector<NavSplitterEntry>& entries, int gap, int border);

class CNavDMSplitterWnd : public CSplitterWnd {
  Q_OBJECT
 public:
  explicit CNavDMSplitterWnd(QWidget* parent = nullptr);
  void RecalcLayout() override;
};
