#pragma once
// Real key and mouse events for the grid tests: a shown, active window
// holding a grid and a line edit after it, and helpers that send events the
// way the window system would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/grid/gridctrl.h"

namespace gridtest {

// A key press and release to whatever has the keyboard focus (or `target`).
inline void SendKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString(),
                    QWidget* target = nullptr) {
  QWidget* to = target ? target : QApplication::focusWidget();
  ASSERT_NE(to, nullptr) << "nothing has the keyboard focus";
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(to, &press);
  if (!target) to = QApplication::focusWidget();
  if (!to) return;
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(to, &release);
}

// Types `text` character by character into the focused widget.
inline void TypeText(const QString& text) {
  for (QChar c : text) SendKey(c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline void SendMouse(QWidget* to, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(point), QPointF(to->mapToGlobal(point)),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
  QCoreApplication::sendEvent(to, &event);
}

// A hovering move (no button held).
inline void Hover(QWidget* to, QPoint point) {
  QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(to->mapToGlobal(point)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &event);
}

inline void Click(QWidget* to, QPoint point, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(to, QEvent::MouseButtonPress, point, Qt::LeftButton, mods);
  SendMouse(to, QEvent::MouseButtonRelease, point, Qt::LeftButton, mods);
}

// The window: a grid with `next` after it in the focus chain.
struct GridWindow {
  explicit GridWindow(CGridCtrl* g) : grid(g) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    next = new QLineEdit(&window);
    layout->addWidget(next);
    window.resize(420, 320);
  }
  // Shows the window, makes it active and gives the grid the focus.
  void Activate() {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    grid->setFocus();
    QApplication::processEvents();
  }
  QPoint CellPoint(int row, int col) const {
    QRect rect;
    grid->GetCellRectangle(row, col, rect);
    return rect.center();
  }
  QWidget window;
  CGridCtrl* grid;
  QLineEdit* next = nullptr;
};

}  // namespace gridtest
