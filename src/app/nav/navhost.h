#pragma once
// What the navigation column and the window around it ask of each other.
// The column asks the config view (show a page, which page is shown) and the
// ECU link (busy: open and online, or PC logging) through CNavHost, which
// the Global Folder frame implements (tests use a fake). The frame drives
// the column's panes through INavigationPanes, which the navigation view
// implements.

#include "controls/widgets/gdip_buttons.h"  // CNavPageHost

class CNavDialog;

class CNavHost : public CNavPageHost {
 public:
  // The ECU link is open and online, or PC logging runs.
  virtual bool IsLinkBusy() const = 0;
};

class INavigationPanes {
 public:
  virtual ~INavigationPanes() = default;
  // Opens the pane of that dialog id at the top (or brings it there and
  // unfolds it); false for an id without a pane.
  virtual bool ShowNavPane(int dialogId) = 0;
  // False when no pane of that id is open.
  virtual bool CloseNavPane(int dialogId) = 0;
  // Repaints every pane but `except` (null: all).
  virtual void RepaintOtherNavPanes(CNavDialog* except) = 0;
};
