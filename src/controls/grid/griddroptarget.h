#pragma once
// CGridDropTarget: takes drag-and-drop events for one grid and hands them to
// the grid's drag handlers (CGridCtrl::HandleDragEnter and the others).
// Each grid owns one and registers it when it is first sized.

#include <QObject>
#include <QPoint>
#include <QPointer>

class CGridCtrl;
class QMimeData;
class QWidget;

class CGridDropTarget : public QObject {
  Q_OBJECT

 public:
  CGridDropTarget();
  ~CGridDropTarget() override;

  // Registers `window` for drops: false when this target is registered
  // already, while another target's registration runs, or when `window` is
  // not a grid.
  bool Register(QWidget* window);
  void Revoke();
  bool IsRegistered() const { return m_registered; }
  CGridCtrl* GetGrid() const { return m_grid; }

  // The drag events for `window` (the grid or its drawing area): other
  // windows get no effect.
  Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
  Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
  bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect, QPoint point);
  void OnDragLeave(QWidget* window);
  // Copy with Control held, else move; never a scroll.
  Qt::DropAction OnDragScroll(QWidget* window, Qt::KeyboardModifiers keys) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsOurs(const QWidget* window) const;

  QPointer<CGridCtrl> m_grid;
  bool m_registered = false;
};
