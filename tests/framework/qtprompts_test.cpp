// The Qt chooser: a name typed into a chooser of one file is the file
// chosen, quotes and commas included.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <fstream>

#include "platform/qt/qtprompts.h"
#include "support/temp_documents.h"
#include "support/when_modal.h"

TEST(QtChooser, TypedFilePathIsTheNameAsTyped) {
  struct Case {
    const char* typed;
    const char* suffix;
    const char* path;
  };
  const Case cases[] = {
      {"Run, \"first\" day.dl", "dl", "/logs/Run, \"first\" day.dl"},
      {"\"a\" \"b\"", "dl", "/logs/\"a\" \"b\".dl"},  // no dot: the default suffix follows
      {"plain", "csv", "/logs/plain.csv"},
      {"plain", "", "/logs/plain"},
      {"sub/../x \"y\".csv", "csv", "/logs/x \"y\".csv"},
      {"/elsewhere/\"z\"", "dl", "/elsewhere/\"z\".dl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orv::TypedFilePath(QStringLiteral("/logs"), QString::fromUtf8(c.typed), QString::fromUtf8(c.suffix)),
              QString::fromUtf8(c.path))
        << c.typed;
  }
}

// Through the real chooser: the quoted name comes back whole, an existing
// file of that name is replaced only after the chooser's question, and the
// file saved so opens by the same name.
TEST(QtChooser, QuotedNamesComeBackWhole) {
  orvtest::TempDir dir;
  const std::string name = "Run, \"first\" day.dl";
  orv::QtPromptService service;
  orv::FileDialogRequest request;
  request.save = true;
  request.initialDir = dir.Path();
  request.filter = "ORVX Datalog (*.dl)|*.dl||";
  request.defaultExt = "dl";
  request.overwritePrompt = true;
  auto type = [&](bool answerReplace) {
    orvtest::WhenModal<QFileDialog>([&, answerReplace](QFileDialog& chooser) {
      auto* edit = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      edit->setText(QString::fromStdString(name));
      if (answerReplace) {
        QTimer::singleShot(0, [] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          ASSERT_NE(box, nullptr);
          EXPECT_TRUE(box->text().contains(QStringLiteral("already exists")));
          box->button(QMessageBox::Yes)->click();
        });
      }
      static_cast<QDialog&>(chooser).accept();  // as the Save button does
    });
    return service.ChooseFile(request);
  };
  EXPECT_EQ(type(false), dir.File(name));
  std::ofstream(dir.File(name)) << "old";
  EXPECT_EQ(type(true), dir.File(name));

  request.save = false;
  request.mustExist = true;
  request.overwritePrompt = false;
  EXPECT_EQ(type(false), dir.File(name));
}
