#pragma once
// The live-data windows the link feeds directly: the gauge panel and the
// strip chart. Each reads its values from a Global Folder; when that folder
// closes the link tells the window, which then forgets it (it must never read
// from a document that is gone). Until those windows exist nothing is
// installed and the link feeds nobody.

#include <functional>

class CCommController;
class ILinkDocument;

class ILiveGaugePanel {
 public:
  virtual ~ILiveGaugePanel() = default;
  // One live frame was stored: redraw gauges and value rows.
  virtual void RefreshGaugePanel() = 0;
  // The panel is opened again while it exists: bring it to the front.
  virtual void BringToFront() = 0;
  // Going offline: the window goes. The panel calls
  // CCommController::GaugePanelDestroyed as its window is destroyed.
  virtual void DestroyPanelWindow() = 0;
  // The Global Folder `document` is closing.
  virtual void DropSource(ILinkDocument* document) = 0;
};

class ILiveStripChart {
 public:
  virtual ~ILiveStripChart() = default;
  // One live frame was stored: one new sample when the chart is visible.
  virtual void RefreshIfVisible() = 0;
  // The Global Folder `document` is closing.
  virtual void DropSource(ILinkDocument* document) = 0;
};

// Makes the gauge panel's window for the link (shown, parented to the
// desktop); null when it cannot be made.
using GaugePanelFactory = std::function<ILiveGaugePanel*(CCommController& link)>;
