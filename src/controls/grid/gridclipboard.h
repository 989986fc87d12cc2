#pragma once
// The clipboard as the grids see it. The application uses the system
// clipboard; tests install their own.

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

// The installed clipboard, or the system one when none is installed.
IGridClipboard& GridClipboard();
// Installs `clipboard` (not owned); null goes back to the system clipboard.
void InstallGridClipboard(IGridClipboard* clipboard);
