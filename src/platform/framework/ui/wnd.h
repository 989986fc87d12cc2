#pragma once
// Small window helpers of the framework.

#include <QString>
#include <QWidget>
#include <string>

namespace orvfw {

// Text for the screen from the framework's strings: UTF-8 when it is valid
// UTF-8 (file names), else Windows-1252 bytes.
QString ToQt(const std::string& text);

// Takes a window down from wherever it is asked, also from inside one of its
// own handlers: it is hidden now and deleted from the event loop.
void DestroyWindowLater(QWidget* window);

// A window that frees its own object when its window is destroyed (pages,
// panes). DestroyWindow hides it at once; PostNcDestroy and the deletion run
// from the event loop, never inside the handler that asked.
class CSelfDeletingWnd : public QWidget {
  Q_OBJECT
 public:
  explicit CSelfDeletingWnd(QWidget* parent = nullptr) : QWidget(parent) {}
  void DestroyWindow();
  bool IsBeingDestroyed() const { return m_destroying; }

 protected:
  // The last step before the object is deleted (free what is not a child).
  virtual void PostNcDestroy() {}

 private:
  bool m_destroying = false;
};

}  // namespace orvfw
