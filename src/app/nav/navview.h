#pragma once
// The navigation view: the upper left pane of a Global Folder window. It
// holds the stack of navigation panes (the most recently shown on top),
// creates a pane the first time its ICF is shown, closes panes, lays them
// out top-down and hands every document update to them.

#include <QScrollArea>
#include <vector>

#include "app/nav/navhost.h"
#include "platform/framework/ui/frames.h"

class CConfigDoc;
class CNavDialog;

class CNavView : public CView {
  Q_OBJECT
 public:
  explicit CNavView(QWidget* parent = nullptr);
  ~CNavView() override;

  // The config view and link the panes ask; none until the frame sets one
  // (then no page is shown and the link is idle).
  void SetHost(CNavHost* host) { m_pHost = host; }
  CNavHost* GetHost() const { return m_pHost; }
  CConfigDoc* GetConfigDoc() const;

  // Shows the pane of a dialog id at the top (creating it on first use,
  // unfolding it when folded); false for an id that has no pane.
  bool ShowNavPane(int dialogId);
  // Closes the pane of a dialog id (the page of one of its buttons goes
  // with it); false when there is none.
  bool CloseNavPane(int dialogId);
  // Places the panes top-down, 8 pixels apart, and sizes the scroll area.
  void LayoutNavPanes();
  // Repaints every pane but `except` (none: all).
  void RepaintOtherNavPanes(CNavDialog* except);

  CNavDialog* FindNavPane(int dialogId) const;
  const std::vector<CNavDialog*>& Panes() const { return m_panes; }
  QScrollArea* ScrollArea() const { return m_scroll; }
  QWidget* Content() const { return m_scroll->widget(); }
  // The scroll size the panes need (the view's content may be larger).
  QSize GetScrollSize() const { return m_scrollSize; }

  // Every pane's UpdateButtons, from the bottom pane to the top one.
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;
  void OnInitialUpdate() override;
  // Help on the view itself: opens the navigation topic; 1.
  int OnHelpHitTest();

  // A pane object of a dialog id with its title and one-line flag set (its
  // window not yet made); null for an id without a pane.
  static CNavDialog* MakeNavPane(int dialogId, CNavView* view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SizeContent();

  std::vector<CNavDialog*> m_panes;  // index 0 is the top pane
  CNavHost* m_pHost = nullptr;
  QScrollArea* m_scroll;
  QSize m_scrollSize;
};
