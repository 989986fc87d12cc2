/*
 * Keeps a target's handlers and runs the one that fits a routed id. Commands and interface updates
 * have separate tables, each with exact ids and ranges; an exact entry is tried before the ranges.
 * UpdateCommandState sits on top and goes through the virtual OnCmdMsg, so it sees the whole route
 * and not just one table.
 */
#include "platform/framework/core/cmdtarget.h"

#include <algorithm>
#include <utility>

void CCmdTarget::OnCommand(int id, Handler handler) { m_commands[id] = std::move(handler); }

void CCmdTarget::OnCommandRange(int first, int last, RangeHandler handler) {
  // Bounds may come in either order: 20 to 10 is stored as 10 to 20, both ends included.
  if (first > last) std::swap(first, last);
  m_commandRanges.push_back({first, last, std::move(handler)});
}

void CCmdTarget::OnUpdateCommandUI(int id, UpdateHandler handler) { m_updates[id] = std::move(handler); }

void CCmdTarget::OnUpdateCommandUIRange(int first, int last, UpdateHandler handler) {
  if (first > last) std::swap(first, last);
  m_updateRanges.push_back({first, last, std::move(handler)});
}

// Ranges that cover the id stay, so it may still be handled through one of them.
void CCmdTarget::RemoveCommand(int id) {
  m_commands.erase(id);
  m_updates.erase(id);
}

bool CCmdTarget::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) { return HandleOwnCommand(id, kind, ui); }

bool CCmdTarget::HandleOwnCommand(int id, CmdKind kind, CCmdUI* ui) {
  switch (kind) {
    case CmdKind::Command: {
      auto it = m_commands.find(id);
      if (it != m_commands.end() && it->second) {
        // The handler may replace its own entry (or destroy this target):
        // run a copy.
        Handler h = it->second;
        h();
        return true;
      }
      // Later registrations win over earlier ones.
      for (auto r = m_commandRanges.rbegin(); r != m_commandRanges.rend(); ++r) {
        // With 57616 to 57631 registered as a range, id 57620 lands here unless it has an exact
        // handler, and the handler is told which id it was.
        if (id >= r->first && id <= r->last && r->handler) {
          RangeHandler h = r->handler;
          h(id);
          return true;
        }
      }
      return false;
    }
    case CmdKind::Probe: {
      // Applies the same tests as Command without running anything; order does not matter, since
      // one match is enough.
      auto it = m_commands.find(id);
      if (it != m_commands.end() && it->second) return true;
      return std::any_of(m_commandRanges.begin(), m_commandRanges.end(),
                         [id](const Range& r) { return id >= r.first && id <= r.last && r.handler; });
    }
    case CmdKind::UpdateUI: {
      if (!ui) return false;
      auto it = m_updates.find(id);
      if (it != m_updates.end() && it->second) {
        UpdateHandler h = it->second;
        h(*ui);
        return true;
      }
      for (auto r = m_updateRanges.rbegin(); r != m_updateRanges.rend(); ++r) {
        if (id >= r->first && id <= r->last && r->handler) {
          UpdateHandler h = r->handler;
          h(*ui);
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

bool UpdateCommandState(CCmdTarget& target, CCmdUI& ui, bool disableIfNoHandler) {
  if (target.OnCmdMsg(ui.m_nID, CmdKind::UpdateUI, &ui)) return true;
  // The probe takes the same route as the real command, so the item is enabled just when a click
  // would find a handler.
  if (disableIfNoHandler) ui.Enable(target.OnCmdMsg(ui.m_nID, CmdKind::Probe, nullptr));
  return false;
}
