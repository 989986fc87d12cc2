#pragma once
#include <QMainWindow>

// The program's top-level window.
class CMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainWindow(QWidget* parent = nullptr);
};
