#pragma once
// The clipboard as the grids see it. A grid uses the system clipboard
// unless its owner gives it another (tests give their own).

#include <QMimeData>
#include <memory>

class IGridClipboard {
 public:
  virtual ~IGridClipboard() = default;
  // What the clipboard offers now, or null.
  virtual const QMimeData* GetData() const = 0;
  // The clipboard takes the data over.
  virtual void SetData(std::unique_ptr<QMimeData> data) = 0;
};

// The system clipboard.
IGridClipboard& SystemGridClipboard();
