#pragma once
// Command routing without windows.
//
// A command is an integer id. Every object that can handle commands is a
// CCmdTarget with a small table of handlers: one for carrying the command
// out, one for the update pass that decides how the menu item, toolbar button
// or status pane of that id looks (enabled, checked, text). Windows chain
// targets together by overriding OnCmdMsg; the first target that has a
// handler for the id takes it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/core/commands.h"

class CObject {
 public:
  virtual ~CObject() = default;
};

// What an update handler sets for one command's user-interface item. The
// update pass applies the collected state to the item afterwards.
class CCmdUI {
 public:
  explicit CCmdUI(int id) : m_nID(id) {}
  virtual ~CCmdUI() = default;

  int m_nID;

  virtual void Enable(bool on = true) { m_enabled = on; m_enableChanged = true; }
  // 0 clear, 1 checked, 2 indeterminate.
  virtual void SetCheck(int check = 1) { m_check = check; }
  virtual void SetRadio(bool on = true) { m_check = on ? 1 : 0; m_radio = true; }
  virtual void SetText(const std::string& text) { m_text = text; }

  bool IsEnableChanged() const { return m_enableChanged; }
  bool IsEnabled() const { return m_enabled; }
  const std::optional<int>& Check() const { return m_check; }
  bool IsRadio() const { return m_radio; }
  const std::optional<std::string>& Text() const { return m_text; }

 private:
  bool m_enabled = true;
  bool m_enableChanged = false;
  std::optional<int> m_check;
  bool m_radio = false;
  std::optional<std::string> m_text;
};

// What a routed request asks of a target.
enum class CmdKind {
  Command,   // carry the command out
  UpdateUI,  // run the update handler on the given CCmdUI
  Probe,     // only answer whether a command handler exists
};

class CCmdTarget : public CObject {
 public:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(int id)>;
  using UpdateHandler = std::function<void(CCmdUI&)>;

  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Registration; a later registration of the same id replaces the earlier.
  void OnCommand(int id, Handler handler);
  void OnCommandRange(int first, int last, RangeHandler handler);
  void OnUpdateCommandUI(int id, UpdateHandler handler);
  void OnUpdateCommandUIRange(int first, int last, UpdateHandler handler);
  // Drops the command and update handlers registered for exactly this id.
  void RemoveCommand(int id);

  // Routing. The base looks only at this target's own table; windows
  // override it to offer the request to other targets before or after
  // their own. Answers whether a handler took the request.
  virtual bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui);

  // This target's own table only (no routing).
  bool HandleOwnCommand(int id, CmdKind kind, CCmdUI* ui);

 private:
  struct Range {
    int first;
    int last;
    RangeHandler handler;
  };
  struct UpdateRange {
    int first;
    int last;
    UpdateHandler handler;
  };
  std::map<int, Handler> m_commands;
  std::vector<Range> m_commandRanges;
  std::map<int, UpdateHandler> m_updates;
  std::vector<UpdateRange> m_updateRanges;
};

// Runs the update pass of one item through `target`. When an update handler
// takes it, its settings stand (enabled unless it disabled the item). With
// none, and `disableIfNoHandler`, the item is enabled exactly when some
// target on the route carries the command out (menu items and buttons);
// status panes pass false. Answers whether an update handler ran.
bool UpdateCommandState(CCmdTarget& target, CCmdUI& ui, bool disableIfNoHandler = true);
