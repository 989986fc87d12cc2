#pragma once
// The command side of a frame window with bars of its own: the program's
// commands as QActions keyed by command id, the update pass that enables,
// checks and names them (when a menu opens and at idle), and the status
// bar's panes. The MDI main frame and the top-level viewer frames share it;
// each hands it the command target its route starts at.

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

class CCmdTarget;
class CCmdUI;
class CMessagePane;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QWidget;

class CCommandActions : public QObject {
  Q_OBJECT
 public:
  // Actions are made as children of `owner`; commands and update handlers
  // are looked up through `route`.
  CCommandActions(QWidget* owner, CCmdTarget& route);
  ~CCommandActions() override;

  // The action of command `id` (made on first use). Triggering it carries
  // the command out through the route.
  QAction* GetCommandAction(int id);
  QAction* AddCommand(int id, const std::string& text, const std::string& prompt = {});
  // Adds the command's action to a menu; the menu runs the update pass of
  // its items each time it opens.
  QAction* AddMenuItem(QMenu* menu, int id, const std::string& text = {});
  void WatchMenu(QMenu* menu);
  static int CommandIdOf(const QAction* action);
  bool HasAction(int id) const { return m_actions.count(id) != 0; }

  // Carries command `id` out when its update pass leaves it enabled; false
  // when it was disabled or nothing handled it.
  bool ExecuteCommand(int id);

  // One pass over the items of `menu`; the recent-file item becomes one
  // item per entry of the list.
  void UpdateCommandUI(QMenu* menu);
  // One pass over every command action and status pane.
  void OnIdleUpdate();
  void UpdateAction(QAction* action);
  // Interval of the idle pass (ms); 0 stops it.
  void SetIdleInterval(int ms);

  // Status bar: pane 0 is the message pane; then one pane per id, as wide as
  // its sizing text. Panes take their text from the update pass; a pane that
  // no one updates (or that is disabled) is blank. With `tipIsText` the
  // pane's tool tip follows its text.
  struct Indicator {
    int id;
    std::string sizingText;
    bool tipIsText = false;
  };
  void AttachStatusBar(QStatusBar* bar);
  void SetIndicators(const std::vector<Indicator>& panes);
  void SetMessageText(const std::string& text);  // empty: the idle message
  void SetIdleMessage(const std::string& text) { m_idleMessage = text; }
  QString GetPaneText(int index) const;  // 0 = message pane
  QLabel* PaneLabel(int index) const;    // the indicator panes, from 1
  static constexpr const char* kReady = "Ready";

 private:
  struct Pane {
    int id;
    QLabel* label;
    bool tipIsText;
  };
  void UpdateRecentFileItems(QMenu* menu, QAction* first);
  static void ApplyState(QAction* action, const CCmdUI& ui);

  QWidget* m_owner;
  CCmdTarget& m_route;
  QStatusBar* m_statusBar = nullptr;
  std::map<int, QAction*> m_actions;
  std::vector<Pane> m_panes;
  CMessagePane* m_message = nullptr;
  std::string m_idleMessage = kReady;
  QTimer m_idle;
};
