#pragma once
// Connects the Global Folder document (which has no windows) to its
// dialogs: the save mode of the Global Folder picker and the value prompt.
// The application calls this once at start-up.

void InstallConfigDocDialogs();
