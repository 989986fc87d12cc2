#pragma once
// What a grid needs of the window that owns it (a config page): every
// notification is a synchronous call whose answer the grid may use, so a
// handler runs before the grid continues and may read the changed cell's
// text at once.

#include "controls/grid/model/gridtypes.h"

class IGridOwner {
 public:
  virtual ~IGridOwner() = default;
  // Answers the notification; negative answers refuse GVN_EDITSTART and
  // GVN_CELLEDITED, 1 to GVN_CANUNDO enables Undo; other answers are unused.
  virtual long OnGridNotify(const GridNotifyInfo& info) = 0;
  // The command a released click sends after its notifications (queued by
  // the grid, so it arrives later).
  virtual void OnGridCommand(CGridCtrl* grid, int controlId) {
    (void)grid;
    (void)controlId;
  }
};
