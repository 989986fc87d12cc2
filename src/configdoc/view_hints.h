#pragma once
// The hints a Global Folder's view update carries, besides page ids (an edit
// on that page) and ECU retrieve commands (that page data arrived): every
// window showing the document reads them, the pages and the live displays
// alike.

namespace cfgpage {

enum ConfigUpdateHint : int {
  kHintLogging = 0,
  kHintOverlay = 4,
  kHintLogCursor = 5,
  kHintReloadPage = 6,
  kHintOnline = 7,
  kHintOffline = 8,
  kHintLiveFrame = 9,
  kHintLiveFrameShown = 65,
  kHintInputsChanged = 1040,   // the input pages changed an input
  kHintOutputsChanged = 1041,  // the output pages changed an output
  kHintPinMap = 1049,
};

}  // namespace cfgpage
