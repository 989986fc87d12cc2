#pragma once
// Installs the data-log viewer's run-property sheets, scatter plot, math
// channel setup and log-file upgrader into the document and the viewer's
// commands.

class QWidget;

void InstallDataLogWindows();
// Shows a modeless viewer window in front of the others.
void BringWindowToFront(QWidget* window);
// The log-file upgrader, modal over `owner`.
void RunLogfileUpgrader(QWidget* owner);
