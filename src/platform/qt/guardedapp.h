#pragma once
// The program's application object. An exception that no handler caught
// would leave the event loop and end the program, taking every unsaved
// Global Folder with it: it is stopped at the event it came from, reported
// in a message, and the program goes on.

#include <QApplication>

#include <string>

namespace orv {

class GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

// The message shown for an exception stopped at the event loop; `what` is
// the exception's own text (empty when it has none).
std::string EscapedExceptionText(const std::string& what);

}  // namespace orv
