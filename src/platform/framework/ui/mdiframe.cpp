/*
 * Hosts the document child frames in a QMdiArea and tracks which one is active. Qt's
 * subWindowActivated signal sets m_active and tells the old and the new child; ChildGoing clears
 * it for a child that is leaving. Commands, accelerators included, go through m_commands and are
 * routed by OnCmdMsg, which asks the active child first. Closing the window has the application
 * save and close its documents before the event is accepted.
 */
#include "platform/framework/ui/mdiframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

#include "platform/framework/core/winapp.h"
#include "platform/framework/ui/wnd.h"


CMDIFrameWnd::CMDIFrameWnd(QWidget* parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_commands(new CCommandActions(this, *this)) {
  m_mdi->setObjectName("MDIClient");
  m_mdi->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(m_mdi);
  connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::OnSubWindowActivated);

  m_commands->AttachStatusBar(statusBar());

  // The view that gets focus becomes its frame's active view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Walks up from the focused widget to the nearest view. When the application loses focus `now`
    // is null, so the last active view stays.
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
      if (auto* view = qobject_cast<CView*>(w)) {
        if (CFrameWnd* f = view->GetParentFrame()) f->SetActiveView(view);
        return;
      }
    }
  });

  m_accelerators.Attach(this, [this](int id) { return ExecuteCommand(id); });
}

CMDIFrameWnd::~CMDIFrameWnd() {
  m_commands->SetIdleInterval(0);
  // Without this, deleting the children below could call OnSubWindowActivated on a frame that is
  // half torn down.
  disconnect(m_mdi, nullptr, this, nullptr);
  // Children go first, while this frame and its MDI area are whole.
  for (CMDIChildWnd* c : m_mdi->findChildren<CMDIChildWnd*>()) c->m_main = nullptr;
  for (QPointer<CMDIChildWnd> c : m_mdi->findChildren<CMDIChildWnd*>()) delete c.data();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  // A child on its way out counts as none, although m_active is still set until it is deleted.
  if (m_active && !m_active->IsBeingDestroyed()) return m_active;
  return nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> out;
  for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = qobject_cast<CMDIChildWnd*>(sub->widget()); c && !c->IsBeingDestroyed()) out.push_back(c);
  return out;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* sub) {
  auto* next = sub ? qobject_cast<CMDIChildWnd*>(sub->widget()) : nullptr;
  if (next && next->IsBeingDestroyed()) next = nullptr;
  CMDIChildWnd* prev = m_active;
  // Qt sends null when no child is left and also when focus leaves the application; a previous
  // child that is still visible and listed means the latter. When focus returns the same child
  // arrives again, and the next == prev check keeps that quiet.
  if (!next && prev && !prev->IsBeingDestroyed() && prev->SubWindow() && prev->SubWindow()->isVisible() &&
      m_mdi->subWindowList().contains(prev->SubWindow()))
    return;  // the application lost focus; the child is still the active one
  if (next == prev) return;
  // Set before the callbacks, so MDIGetActive already gives the new child inside them.
  m_active = next;
  if (prev) prev->OnMDIActivate(false, next, prev);
  if (next) {
    if (next->SubWindow() && !next->SubWindow()->isMaximized()) next->SubWindow()->showMaximized();
    next->OnMDIActivate(true, next, prev);
  }
  emit childActivated(next, prev);
}

void CMDIFrameWnd::ChildGoing(CMDIChildWnd* child) {
  if (m_active == child) {
    // Cleared first, so a later activation finds no previous child and does not deactivate this
    // one twice.
    m_active = nullptr;
    child->OnMDIActivate(false, nullptr, child);
    emit childActivated(nullptr, child);
  }
}

// ---- Commands ----

bool CMDIFrameWnd::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) {
  // A child that handles an id keeps it from the frame and the application.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, kind, ui)) return true;
  if (HandleOwnCommand(id, kind, ui)) return true;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, kind, ui);
}

void CMDIFrameWnd::SetTitle(const std::string& title) { setWindowTitle(orvfw::ToQt(title)); }

// ---- CDocFrame ----

void CMDIFrameWnd::ActivateFrame(FrameShow how) {
  switch (how) {
    case FrameShow::Hidden: hide(); return;
    case FrameShow::Maximized: showMaximized(); break;
    case FrameShow::Normal: showNormal(); break;
    // A window already visible keeps its state, so a maximized frame stays maximized.
    case FrameShow::Default: if (!isVisible()) show(); break;
  }
  raise();
  activateWindow();
}

void CMDIFrameWnd::DestroyFrame() {
  DetachFromTemplate();
  orvfw::DestroyWindowLater(this);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  // Closing the program offers to save every modified document first.
  CWinApp* app = AfxGetApp();
  if (app && !app->SaveAllModified()) {
    event->ignore();
    return;
  }
  if (app) app->CloseAllDocuments(true);
  event->accept();
}
