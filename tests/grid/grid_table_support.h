#pragma once
// Shared pieces of the table grid tests: a page the grids are made on, and a
// recorder that answers a grid's table popup and keeps what it offered.

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "controls/grid/gridctrlorvx.h"

namespace gridtest {

struct PopupItem {
  int id;  // 0: separator
  std::string text;
  bool enabled;
  friend bool operator==(const PopupItem& a, const PopupItem& b) {
    return a.id == b.id && a.text == b.text && a.enabled == b.enabled;
  }
  friend std::ostream& operator<<(std::ostream& os, const PopupItem& i) {
    return os << "{" << i.id << ", " << i.text << ", " << i.enabled << "}";
  }
};

// Answers every popup of `grid` with `choice` and keeps the items shown.
struct PopupRecorder {
  explicit PopupRecorder(CGridCtrlORVX& grid) {
    grid.SetPopupChooser([this](QMenu& menu, const QPoint&) {
      ++shown;
      items.clear();
      for (QAction* a : menu.actions())
        items.push_back({a->isSeparator() ? 0 : a->data().toInt(), a->text().toStdString(), a->isEnabled()});
      return choice;
    });
  }
  // The command ids offered, separators left out.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const PopupItem& i : items)
      if (i.id) ids.push_back(i.id);
    return ids;
  }
  const PopupItem* Find(int id) const {
    for (const PopupItem& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  std::vector<PopupItem> items;
  int choice = 0;
  int shown = 0;
};

}  // namespace gridtest
