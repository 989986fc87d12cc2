#pragma once
// The main frame of a multiple-document program: a QMainWindow around a
// QMdiArea, the program's commands, update pass and status panes
// (CCommandActions), and the accelerator table.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/core/cmdtarget.h"
#include "platform/framework/core/doctemplate.h"
#include "platform/framework/ui/accelerators.h"
#include "platform/framework/ui/commandactions.h"
#include "platform/framework/ui/frames.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class CMDIFrameWnd : public QMainWindow, public CCmdTarget, public CDocFrame {
  Q_OBJECT
 public:
  explicit CMDIFrameWnd(QWidget* parent = nullptr);
  ~CMDIFrameWnd() override;

  QMdiArea* MDIClient() const { return m_mdi; }
  CMDIChildWnd* MDIGetActive() const;
  std::vector<CMDIChildWnd*> GetChildFrames() const;
  // The active child's active document.
  CDocument* GetActiveDocument() const;

  // --- Commands, update-UI and status bar (shared with top-level frames) ---
  CCommandActions& Commands() { return *m_commands; }
  QAction* GetCommandAction(int id) { return m_commands->GetCommandAction(id); }
  QAction* AddCommand(int id, const std::string& text, const std::string& prompt = {}) {
    return m_commands->AddCommand(id, text, prompt);
  }
  QAction* AddMenuItem(QMenu* menu, int id, const std::string& text = {}) {
    return m_commands->AddMenuItem(menu, id, text);
  }
  void WatchMenu(QMenu* menu) { m_commands->WatchMenu(menu); }
  int CommandIdOf(const QAction* action) const { return CCommandActions::CommandIdOf(action); }

  // Carries command `id` out: active child frame, this frame, the
  // application. False when nothing handled it.
  bool ExecuteCommand(int id) { return m_commands->ExecuteCommand(id); }
  bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) override;

  void UpdateCommandUI(QMenu* menu) { m_commands->UpdateCommandUI(menu); }
  // One pass over every command action and status pane (also run at idle).
  void OnIdleUpdate() { m_commands->OnIdleUpdate(); }
  void UpdateAction(QAction* action) { m_commands->UpdateAction(action); }
  void SetIdleInterval(int ms) { m_commands->SetIdleInterval(ms); }

  using Indicator = CCommandActions::Indicator;
  void SetIndicators(const std::vector<Indicator>& panes) { m_commands->SetIndicators(panes); }
  void SetMessageText(const std::string& text) { m_commands->SetMessageText(text); }  // pane 0
  void SetIdleMessage(const std::string& text) { m_commands->SetIdleMessage(text); }  // "Ready"
  QString GetPaneText(int index) const { return m_commands->GetPaneText(index); }  // 0 = message pane
  static constexpr const char* kReady = CCommandActions::kReady;

  // --- Accelerators ---
  CAcceleratorTable& Accelerators() { return m_accelerators; }

  // Frame caption (the application's title).
  void SetTitle(const std::string& title);

  // CDocFrame
  void InitialUpdateFrame(CDocument*, bool) override {}
  void ActivateFrame(FrameShow show = FrameShow::Default) override;
  void DestroyFrame() override;

 signals:
  void childActivated(CMDIChildWnd* activated, CMDIChildWnd* deactivated);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class CMDIChildWnd;
  void OnSubWindowActivated(QMdiSubWindow* sub);
  void ChildGoing(CMDIChildWnd* child);

  QMdiArea* m_mdi;
  QPointer<CMDIChildWnd> m_active;
  CCommandActions* m_commands;
  CAcceleratorTable m_accelerators;
};
