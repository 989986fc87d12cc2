#pragma once
// The main frame of a multiple-document program: a QMainWindow around a
// QMdiArea, the program's commands as QActions keyed by command id, the
// update pass that enables, checks and names them, the status bar's panes,
// and the accelerator table.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/core/cmdtarget.h"
#include "platform/framework/core/doctemplate.h"
#include "platform/framework/ui/accelerators.h"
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

  // --- Commands ---
  // The action of command `id` (made on first use). Triggering it carries
  // the command out through the route.
  QAction* GetCommandAction(int id);
  QAction* AddCommand(int id, const std::string& text, const std::string& prompt = {});
  // Adds the command's action to a menu; the menu runs the update pass of
  // its items each time it opens.
  QAction* AddMenuItem(QMenu* menu, int id, const std::string& text = {});
  void WatchMenu(QMenu* menu);
  int CommandIdOf(const QAction* action) const;

  // Carries command `id` out: active child frame, this frame, the
  // application. False when nothing handled it.
  bool ExecuteCommand(int id);
  bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) override;

  // --- Update-UI ---
  // One pass over the items of `menu`; the recent-file item becomes one
  // item per entry of the list.
  void UpdateCommandUI(QMenu* menu);
  // One pass over every command action and status pane (also run at idle).
  void OnIdleUpdate();
  void UpdateAction(QAction* action);
  // Interval of the idle pass (ms); 0 stops it.
  void SetIdleInterval(int ms);

  // --- Status bar ---
  // Pane 0 is the message pane; then one pane per id, as wide as its
  // sizing text. Panes take their text from the update pass; a pane that
  // no one updates (or that is disabled) is blank.
  struct Indicator {
    int id;
    std::string sizingText;
  };
  void SetIndicators(const std::vector<Indicator>& panes);
  void SetMessageText(const std::string& text);  // pane 0
  void SetIdleMessage(const std::string& text) { m_idleMessage = text; }  // "Ready"
  QString GetPaneText(int index) const;  // 0 = message pane
  static constexpr const char* kReady = "Ready";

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
  void UpdateRecentFileItems(QMenu* menu, QAction* first);
  void ApplyState(QAction* action, const CCmdUI& ui);

  QMdiArea* m_mdi;
  QPointer<CMDIChildWnd> m_active;
  std::map<int, QAction*> m_actions;
  std::vector<std::pair<int, QLabel*>> m_panes;
  QLabel* m_message = nullptr;
  std::string m_idleMessage = kReady;
  QTimer m_idle;
  CAcceleratorTable m_accelerators;
};
