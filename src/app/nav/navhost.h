#pragma once
// What the navigation column asks of the window around it: the config view
// (show a page, which page is shown) and the ECU link (busy: open and online,
// or PC logging). The Global Folder frame implements it; tests use a fake.

#include "controls/widgets/gdip_buttons.h"  // CNavPageHost

class CNavHost : public CNavPageHost {
 public:
  // The ECU link is open and online, or PC logging runs.
  virtual bool IsLinkBusy() const = 0;
};
