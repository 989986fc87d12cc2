#include "app/nav/navsplitter.h"

#include <algorithm>
#include <cstdint>

std::vector<int> AllotNavSplitter(int available, const std::vector<NavSplitterEntry>& entries, int gap, int border) {
  const std::size_t n = entries.size();
  std::vector<int> sizes(n, 0);
  if (n == 0) return sizes;
  // Current sizes: the first is unlimited, the others start at their ideal.
  // 64 bits: what a short entry gives to its neighbour never overflows.
  constexpr std::int64_t kUnlimited = INT32_MAX;
  std::vector<std::int64_t> current(n);
  current[0] = kUnlimited;
  for (std::size_t i = 1; i < n; ++i) current[i] = std::max(0, entries[i].ideal);

  std::int64_t space = std::max(0, available);
  for (std::size_t k = n; k-- > 0;) {
    std::int64_t size = 0;
    if (space <= 0) {
      size = 0;
    } else if (k != 0 && space < entries[k].minimum) {
      // Too little room to show it: the neighbour above may have it.
      size = 0;
      current[k - 1] = std::min<std::int64_t>(current[k - 1] + space + 2 * border, kUnlimited);
    } else if (k != 0 && current[k] == 0) {
      size = 0;
    } else if (current[k] > space) {
      size = space;
      space = 0;
    } else {
      size = current[k];
      space -= size;
    }
    if (k != 0) {
      if (space <= gap) {
        size += space;
        if (size > gap - border) size -= gap - border;
        space = 0;
      } else {
        space -= gap;
      }
    }
    sizes[k] = static_cast<int>(std::max<std::int64_t>(0, size));
  }
  return sizes;
}

CNavDMSplitterWnd::CNavDMSplitterWnd(QWidget* parent) : CSplitterWnd(parent) {}

void CNavDMSplitterWnd::RecalcLayout() {
  const int n = count();
  if (n == 0) return;
  std::vector<NavSplitterEntry> entries;
  const int cells = GetRowCount() * GetColumnCount();
  for (int cell = 0; cell < cells && static_cast<int>(entries.size()) < n; ++cell) {
    QWidget* pane = GetRowCount() == 1 ? GetPane(0, cell) : GetPane(cell, 0);
    if (pane) entries.push_back({GetIdealSize(cell), GetMinimumSize(cell)});
  }
  if (static_cast<int>(entries.size()) != n) return;
  const int length = orientation() == Qt::Horizontal ? width() : height();
  const std::vector<int> sizes = AllotNavSplitter(length, entries, handleWidth(), 0);
  // A pane may get no room at all.
  for (int i = 0; i < n; ++i) setCollapsible(i, true);
  setSizes(QList<int>(sizes.begin(), sizes.end()));
}
