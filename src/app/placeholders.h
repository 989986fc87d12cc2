#pragma once
// Stand-ins for the windows other parts of the program provide: the Global
// Folder window, the data-log viewer's frame and views, the system-log viewer
// and the strip chart.
// Each template of the application points at these until the real document,
// frame and view take their places.

#include <string>

#include "platform/framework/ui/frames.h"

// A viewer's document: opens a file only when it can be read, keeps nothing
// of it, and shows its name.
class CViewerPlaceholderDoc : public CDocument {
 public:
  explicit CViewerPlaceholderDoc(std::string kind) : m_kind(std::move(kind)) {}
  bool OnOpenDocument(const std::string& path) override;
  const std::string& Kind() const { return m_kind; }

 private:
  std::string m_kind;
};

// A view that names its document and what will show it.
class CPlaceholderView : public CView {
  Q_OBJECT
 public:
  explicit CPlaceholderView(QWidget* parent = nullptr) : CView(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};
