#pragma once
// A page stand-in for the curve graph tests: the graphs' parent and the
// owner of their undo.

#include <QWidget>

#include <vector>

#include "controls/widgets/graph/model/graphowner.h"

namespace wt {

class OwnerPage : public QWidget, public IGraphUndoOwner {
 public:
  void GraphUndoLast(int id) override { undone.push_back(id); }
  int GraphCanUndo(int id) override {
    asked.push_back(id);
    return canUndo;
  }
  std::vector<int> undone, asked;
  int canUndo = 0;
};

}  // namespace wt
