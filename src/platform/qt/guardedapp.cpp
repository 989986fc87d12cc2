/*
 * Passes events on to Qt and catches whatever their handlers throw, showing it in a message box
 * and reporting the event as not handled.
 */
#include "platform/qt/guardedapp.h"

#include <exception>
#include <new>

#include "platform/core/prompts.h"

namespace orv {

std::string EscapedExceptionText(const std::string& what) {
  return "An unexpected error stopped the last action" + (what.empty() ? std::string(".") : ":\n\n" + what) +
         "\n\nThe program goes on, and open documents keep their changes; save your work.";
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  std::string what;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    what = "There is not enough memory.";
  } catch (const std::exception& e) {
    // Copied because the exception is gone by the time the message is shown.
    what = e.what();
  } catch (...) {
  }
  AfxMessageBox(EscapedExceptionText(what), MB_OK | MB_ICONSTOP);
  return false;
}

}  // namespace orv
