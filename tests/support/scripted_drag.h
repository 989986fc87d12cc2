#pragma once
// Drags without a desktop: while one of these lives, every drag that goes
// through the given runner slot is delivered to the target the test names,
// through enter, move, then drop or leave, as the desktop's drag would send
// them, and the drop's effect is returned to the source.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>

namespace orvtest {

class ScriptedDrag {
 public:
  using Runner = std::function<Qt::DropAction(QWidget*, std::unique_ptr<QMimeData>, Qt::DropActions)>;

  explicit ScriptedDrag(Runner& slot) : m_slot(slot), m_saved(slot) {
    slot = [this](QWidget*, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
      ++drags;
      return Deliver(*data, allowed);
    };
  }
  ~ScriptedDrag() { m_slot = m_saved; }
  ScriptedDrag(const ScriptedDrag&) = delete;
  ScriptedDrag& operator=(const ScriptedDrag&) = delete;

  // Where the next drags end: a point of `target` (a list's viewport).
  void DropAt(QWidget* target, QPoint point) {
    m_target = target;
    m_point = point;
  }
  // Sends the events of a drag of `data` to the target; the effect.
  Qt::DropAction Deliver(QMimeData& data, Qt::DropActions allowed) {
    lastResult = Qt::IgnoreAction;
    if (!m_target) return lastResult;
    QDragEnterEvent enter(m_point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_target, &enter);
    QDragMoveEvent move(m_point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_target, &move);
    lastOverAccepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    if (onOver) onOver();
    if (!lastOverAccepted || !(allowed & move.dropAction())) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(m_target, &leave);
      return lastResult;
    }
    QDropEvent drop(QPointF(m_point), allowed, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(move.dropAction());
    QApplication::sendEvent(m_target, &drop);
    if (drop.isAccepted()) lastResult = drop.dropAction();
    return lastResult;
  }

  int drags = 0;
  Qt::DropAction lastResult = Qt::IgnoreAction;
  bool lastOverAccepted = false;
  // Runs between the move and the drop (or leave).
  std::function<void()> onOver;

 private:
  Runner& m_slot;
  Runner m_saved;
  QWidget* m_target = nullptr;
  QPoint m_point;
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Presses at `p` of `viewport`, moves the mouse one line down (which starts
// a drag) and lets go.
inline void PressAndDrag(QWidget* viewport, QPoint p) {
  const QPoint to = p + QPoint(0, 20);
  SendMouse(viewport, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace orvtest
