#pragma once
// Shared pieces of the grid tests: an owner that records every notification
// and answers as scripted, and a clipboard of the test's own.

#include <QMimeData>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/gridclipboard.h"
#include "controls/grid/model/gridowner.h"

namespace gridtest {

struct Note {
  int code;
  int row;
  int col;
  friend bool operator==(const Note& a, const Note& b) {
    return a.code == b.code && a.row == b.row && a.col == b.col;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.code << ", " << n.row << ", " << n.col << "}";
}

class RecordingOwner : public IGridOwner {
 public:
  long OnGridNotify(const GridNotifyInfo& info) override {
    notes.push_back({info.code, info.row, info.column});
    if (onNotify) onNotify(info);
    auto it = answers.find(info.code);
    return it == answers.end() ? 0 : it->second;
  }
  std::vector<Note> notes;
  std::map<int, long> answers;
  std::function<void(const GridNotifyInfo&)> onNotify;
};

// A clipboard of the test's own, given to `grid` (and to any other with Attach).
class TestClipboard : public IGridClipboard {
 public:
  TestClipboard() = default;
  explicit TestClipboard(CGridCtrl& grid) { Attach(grid); }
  void Attach(CGridCtrl& grid) { grid.SetClipboard(this); }
  const QMimeData* GetData() const override { return data.get(); }
  void SetData(std::unique_ptr<QMimeData> d) override { data = std::move(d); }
  void SetText(const QString& text) {
    data = std::make_unique<QMimeData>();
    data->setText(text);
  }
  std::string Text() const { return data ? data->text().toStdString() : std::string("<none>"); }
  std::unique_ptr<QMimeData> data;
};

}  // namespace gridtest
