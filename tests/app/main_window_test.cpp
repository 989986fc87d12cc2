#include <gtest/gtest.h>

#include <QMdiArea>

#include "app/mainwindow.h"

TEST(MainWindow, TitleAndWorkspace) {
  CMainWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), "Orvane EFI V3");
  EXPECT_NE(w.findChild<QMdiArea*>("MDIClient"), nullptr);
  w.close();
}
