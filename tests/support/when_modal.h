#pragma once
// Acts on the next modal dialog of class Dlg once its event loop runs: the
// test scripts what the user does there. Another dialog (or none) fails the
// test and is closed, so nothing is left waiting.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace orvtest {

template <class Dlg>
void WhenModal(std::function<void(Dlg&)> act) {
  QTimer::singleShot(0, [act] {
    auto* dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget());
    if (!dlg) {
      ADD_FAILURE() << "no modal dialog of the expected class";
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
      return;
    }
    act(*dlg);
  });
}

}  // namespace orvtest
