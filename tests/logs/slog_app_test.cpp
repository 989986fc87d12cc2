// The system-log viewer in the running program: "Open System Log" opens the
// ".sl" the simulated ECU stores in the viewer's own window; its File menu
// opens another log into the same window and exports the CSV.
#include <QDir>
#include <filesystem>
#include <fstream>

#include "app/shell_fixture.h"
#include "ecusim/ecumodel.h"
#include "logs/slogdoc.h"
#include "logviewer/slogframe.h"
#include "logviewer/slogview.h"
#include "platform/chart/chartwnd.h"

namespace {

using shelltest::Shell;

TEST_F(Shell, OpenSystemLogOpensTheSimulatorsStoredLog) {
  Start(0x7FFF);  // no opening choice
  ecusim::EcuModel ecu;
  const std::string folder = CPrefs::GetDataLogsPath();
  const ecusim::LogFile& f = ecu.Logs().at(2);
  ASSERT_EQ(f.name, "run3.sl");
  // The name keeps its case; a second copy is opened later.
  const std::string path = orv::JoinPath(folder, "Run3.SL");
  const std::string bytes(f.data.begin(), f.data.end());
  ASSERT_TRUE(orv::WriteFileAtomic(path, bytes));
  ASSERT_TRUE(orv::WriteFileAtomic(orv::JoinPath(folder, "again.sl"), bytes.substr(0, slog::kHeaderSize + 64 * 5)));

  prompts.ChooseFile(path);
  app.OnOpenSystemLog();
  ASSERT_FALSE(app.SystemLogTemplate()->GetDocuments().empty());
  auto* doc = dynamic_cast<CSLogDoc*>(app.SystemLogTemplate()->GetDocuments().front());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->SampleCount(), 2 * 60 - 1);
  EXPECT_EQ(doc->FormatStartTime(), "Start Time: 14:03:07.25");
  Pump();
  auto* viewer = dynamic_cast<CSLogFrame*>(app.SystemLogTemplate()->GetFrames(doc).front());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isWindow());
  EXPECT_TRUE(viewer->isMaximized());
  ASSERT_NE(viewer->ChartView()->Chart(), nullptr);
  QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
  EXPECT_TRUE(viewer->grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/system_log_opened.png")));

  // Export: the proposed name changes only the extension.
  const std::string csv = orv::JoinPath(folder, "run3 export.csv");
  prompts.ChooseFile(csv);
  EXPECT_TRUE(viewer->ExecuteCommand(CSLogFrame::ID_EXPORT));
  ASSERT_FALSE(prompts.FileRequests().empty());
  EXPECT_EQ(prompts.FileRequests().back().fileName, orv::JoinPath(folder, "Run3.csv"));
  std::ifstream in(csv);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 1 + doc->SampleCount());

  // The frame's "Open System Log" is the application's: the same window.
  prompts.ChooseFile(orv::JoinPath(folder, "again.sl"));
  EXPECT_TRUE(viewer->ExecuteCommand(CSLogFrame::ID_OPEN_SYSTEM_LOG));
  ASSERT_EQ(app.SystemLogTemplate()->GetDocuments().size(), 1u);
  EXPECT_EQ(app.SystemLogTemplate()->GetDocuments().front(), doc);
  EXPECT_EQ(app.SystemLogTemplate()->GetFrames(doc).front(), viewer);
  EXPECT_EQ(doc->SampleCount(), 9);
  Pump();
}

}  // namespace
