#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/temp_documents.h"

int main(int argc, char** argv) {
  // Window tests never need a display.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  orvtest::InstallProcessDocuments();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
