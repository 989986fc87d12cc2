/*
 * Turns the drag-and-drop events that arrive at a grid's viewport into calls on the grid. Register
 * puts this object on the viewport as an event filter; eventFilter then unpacks each drag event, a
 * handler such as OnDragOver checks the window with IsOurs and asks the grid, and the answer is
 * written back into the event. Revoke undoes this, and the destructor calls it while the
 * registration stands. The grid is held through a QPointer, which reads null once the grid is
 * destroyed, so IsOurs and Revoke test it first.
 */
#include "controls/grid/griddroptarget.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "controls/grid/gridctrl.h"

namespace {
// One guard for every drop target: no registration starts inside another.
bool g_registering = false;
}  // namespace

CGridDropTarget::CGridDropTarget() = default;

CGridDropTarget::~CGridDropTarget() {
  if (m_registered) Revoke();
}

bool CGridDropTarget::Register(QWidget* window) {
  if (m_registered || g_registering) return false;
  auto* grid = qobject_cast<CGridCtrl*>(window);
  if (!grid) return false;
  g_registering = true;
  m_grid = grid;
  grid->setAcceptDrops(true);
  grid->viewport()->setAcceptDrops(true);
  // The filter sits on the viewport and not on the grid itself, so the positions passed on from
  // eventFilter are in viewport coordinates.
  grid->viewport()->installEventFilter(this);
  m_registered = true;
  g_registering = false;
  return true;
}

void CGridDropTarget::Revoke() {
  // The flag goes down before the filter is removed, and m_grid is kept: GetGrid still names the
  // grid after a Revoke.
  m_registered = false;
  if (m_grid) {
    m_grid->viewport()->removeEventFilter(this);
    m_grid->viewport()->setAcceptDrops(false);
    m_grid->setAcceptDrops(false);
  }
}

bool CGridDropTarget::IsOurs(const QWidget* window) const {
  return m_grid && window && (window == m_grid || window == m_grid->viewport());
}

Qt::DropAction CGridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                                            QPoint point) {
  return IsOurs(window) ? m_grid->HandleDragEnter(data, keys, point) : Qt::IgnoreAction;
}

Qt::DropAction CGridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                                           QPoint point) {
  return IsOurs(window) ? m_grid->HandleDragOver(data, keys, point) : Qt::IgnoreAction;
}

bool CGridDropTarget::OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect, QPoint point) {
  return IsOurs(window) && m_grid->HandleDrop(data, effect, point);
}

void CGridDropTarget::OnDragLeave(QWidget* window) {
  if (IsOurs(window)) m_grid->HandleDragLeave();
}

Qt::DropAction CGridDropTarget::OnDragScroll(QWidget* window, Qt::KeyboardModifiers keys) const {
  if (!IsOurs(window)) return Qt::IgnoreAction;
  return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  // False lets the event carry on to the widget as if no filter were there.
  if (!m_registered || !IsOurs(window)) return false;
  auto answer = [](QDropEvent* drop, Qt::DropAction action) {
    if (action == Qt::IgnoreAction) {
      drop->ignore();
    } else {
      // accept() keeps the action set just before it, so the drag source is told the grid's choice
      // and not the proposed action.
      drop->setDropAction(action);
      drop->accept();
    }
  };
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* e = static_cast<QDragEnterEvent*>(event);
      const Qt::DropAction action = OnDragEnter(window, e->mimeData(), e->modifiers(), e->position().toPoint());
      // Enter is accepted whenever the data may land somewhere later.
      if (action == Qt::IgnoreAction && m_grid->GetDragAndDrop() && e->mimeData() && e->mimeData()->hasText())
        e->accept();
      else
        answer(e, action);
      return true;
    }
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(event);
      answer(e, OnDragOver(window, e->mimeData(), e->modifiers(), e->position().toPoint()));
      return true;
    }
    case QEvent::DragLeave:
      OnDragLeave(window);
      return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      // Worked out afresh from the keys held at the drop, not taken from the last move: Control
      // pressed just before the release still makes it a copy.
      const Qt::DropAction effect = (e->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
      if (OnDrop(window, e->mimeData(), effect, e->position().toPoint())) {
        e->setDropAction(effect);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    default: return false;
  }
}
