#pragma once
// A document frame that is a window of its own (not an MDI child), with its
// own menu bar, toolbars and status bar. Its commands, update pass, idle
// update and status panes work as the main frame's do (CCommandActions);
// commands go through the frame's own route (splitters, active view and its
// document, the frame) and then to the application.

#include <QWidget>
#include <string>
#include <vector>

#include "platform/framework/ui/accelerators.h"
#include "platform/framework/ui/commandactions.h"
#include "platform/framework/ui/frames.h"

class QMenuBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

class CTopLevelFrameWnd : public CFrameWnd {
  Q_OBJECT
 public:
  explicit CTopLevelFrameWnd(QWidget* parent = nullptr);
  ~CTopLevelFrameWnd() override;

  QMenuBar* MenuBar() const { return m_menuBar; }
  QStatusBar* StatusBar() const { return m_statusBar; }
  // Toolbars go below the menu bar, in the order they are added.
  void AddToolBar(QToolBar* bar);
  CAcceleratorTable& Accelerators() { return m_accelerators; }

  CCommandActions& Commands() { return *m_commands; }
  QAction* GetCommandAction(int id) { return m_commands->GetCommandAction(id); }
  QAction* AddMenuItem(QMenu* menu, int id, const std::string& text = {}) {
    return m_commands->AddMenuItem(menu, id, text);
  }
  bool ExecuteCommand(int id) { return m_commands->ExecuteCommand(id); }
  void OnIdleUpdate() { m_commands->OnIdleUpdate(); }
  void SetIndicators(const std::vector<CCommandActions::Indicator>& panes) { m_commands->SetIndicators(panes); }
  void SetMessageText(const std::string& text) { m_commands->SetMessageText(text); }
  QString GetPaneText(int index) const { return m_commands->GetPaneText(index); }

 protected:
  // A frame on its way out runs no more update passes.
  void OnFrameHidden() override { m_commands->SetIdleInterval(0); }

 private:
  QVBoxLayout* m_box;
  QMenuBar* m_menuBar;
  QStatusBar* m_statusBar;
  int m_toolbars = 0;
  CCommandActions* m_commands;
  CAcceleratorTable m_accelerators;
};
