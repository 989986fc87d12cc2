#pragma once
// Installs the data-log viewer's run-property sheets, scatter plot, math
// channel setup and log-file upgrader into the document and the viewer's
// commands.

class CDocument;
class QWidget;

void InstallDataLogWindows();
// Shows a modeless viewer window in front of the others.
void BringWindowToFront(QWidget* window);
// The window that owns the windows a log's commands open: the viewer
// showing the log, else the window carrying out the command.
QWidget* ViewerWindowOf(const CDocument& doc);
// The log-file upgrader, modal over `owner`.
void RunLogfileUpgrader(QWidget* owner);
