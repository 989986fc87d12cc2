#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/guardedapp.h"
#include "support/temp_documents.h"

int main(int argc, char** argv) {
  // Window tests never need a display.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  orvtest::InstallProcessDocuments();
  // The program's own application object: what escapes an event is caught as it is there.
  orv::GuardedApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
