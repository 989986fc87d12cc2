#pragma once
// Installs the data-log viewer's run-property sheets and scatter plot into
// the document; makes the viewer's frame with its math channel setup, graph
// setup and log-file upgrader.

class CDataLogFrame;
class CDocument;
class QWidget;
namespace orv {
class IPromptService;
}

void InstallDataLogWindows();
// A viewer frame with every dialog of its commands.
CDataLogFrame* MakeDataLogFrame();
// Shows a modeless viewer window in front of the others.
void BringWindowToFront(QWidget* window);
// The window that owns the windows a log's commands open: the viewer
// showing the log, else the window carrying out the command.
QWidget* ViewerWindowOf(const CDocument& doc);
// The log-file upgrader, modal over `owner`, its chooser asking `prompts`.
void RunLogfileUpgrader(QWidget* owner, orv::IPromptService& prompts);
