#pragma once
// What a curve graph needs of the page that holds it: the graphs keep no
// undo history of their own, so their Undo command and its enable test go
// to the nearest window among their ancestors that implements this (the
// config page base does). The same page gives the graphs the preferences
// their menu choices are kept in.

class CPrefs;

class IGraphUndoOwner {
 public:
  virtual ~IGraphUndoOwner() = default;
  // Restores the newest snapshot the page took for the graph `controlId`.
  virtual void GraphUndoLast(int controlId) = 0;
  // Nonzero when the page holds a snapshot for `controlId`.
  virtual int GraphCanUndo(int controlId) = 0;
  // The preferences of the page's folder; null: none to give.
  virtual CPrefs* GraphPreferences() { return nullptr; }
};
