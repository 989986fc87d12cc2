/*
 * Sets up the bare top-level window in its constructor: a dark MDI area as central widget, a
 * status message and a starting size.
 */
#include "app/mainwindow.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "platform/core/prompts.h"

CMainWindow::CMainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(orv::kAppTitle);
  setObjectName("MainFrame");
  auto* mdi = new QMdiArea(this);
  mdi->setObjectName("MDIClient");
  mdi->setBackground(QColor(0x40, 0x40, 0x48));
  setCentralWidget(mdi);
  statusBar()->showMessage("Ready");
  resize(1024, 768);
}
