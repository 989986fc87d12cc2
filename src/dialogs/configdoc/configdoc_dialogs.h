#pragma once
// Puts the document's dialogs in place of CConfigDoc's dialog hooks (the
// MAP sensor chooser, the properties, the library export and the ECU
// logging setup), and of the document's own prompts (the save mode of the
// Global Folder picker and the value prompt). The application calls it once
// at start-up.

void InstallConfigDocDialogs();
