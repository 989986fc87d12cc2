/*
 * Runs GoogleTest under a QCoreApplication, which needs neither a display nor fonts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/temp_documents.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  orvtest::InstallProcessDocuments();
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
