#pragma once
// Windows that answer context help themselves: F1 while the focus is inside
// them, and a click in the what's-this mode. The main frame asks the
// innermost such window around the focus or the click before its own help.

#include <QPoint>
#include <QWidget>

#include "platform/qt/controlid.h"

class IContextHelp {
 public:
  virtual ~IContextHelp() = default;
  // F1: opens the window's topic; false leaves the request to the next
  // window out.
  virtual bool OnHelpInfo() = 0;
  // What's-this click at `point` (this window's coordinates): shows the help
  // for what is there and answers what the window reports (0: nothing).
  virtual unsigned OnHelpHitTest(QPoint point) {
    (void)point;
    return 0;
  }
};

// The innermost window from `widget` outwards (itself included) that
// answers context help, or null.
inline IContextHelp* FindContextHelp(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* help = dynamic_cast<IContextHelp*>(w)) return help;
  return nullptr;
}

// What a what's-this click at `point` (in `window`'s coordinates) is on: the
// control id of the innermost widget there that has one, looking outwards
// up to `window` (not included); 0 when none has.
inline int HelpControlAt(const QWidget* window, QPoint point) {
  int id = 0;
  for (QWidget* w = window->childAt(point); w && w != window && !id; w = w->parentWidget()) id = orv::ControlId(w);
  return id;
}
