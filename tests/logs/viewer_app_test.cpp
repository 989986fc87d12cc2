// The data-log viewer in the running program: "Open Data Log" opens the
// logs the simulated ECU stores, a ".dlz" unpacked beside itself, in the
// viewer's own window; a PC log that was just stopped opens there too.
#include <QDir>

#include "app/shell_fixture.h"
#include "pages/base/datalogsource.h"
#include "ecusim/ecumodel.h"
#include "logs/datalogdoc.h"
#include "logviewer/datalogframe.h"
#include "logviewer/datalogview.h"
#include "live/dlgdatalogsetup.h"
#include "support/when_modal.h"
#include "platform/chart/chartwnd.h"

namespace {

using orvtest::WhenModal;
using shelltest::Shell;

TEST_F(Shell, OpenDataLogOpensTheSimulatorsStoredLogs) {
  Start(0x7FFF);  // no opening choice
  ecusim::EcuModel ecu;
  ASSERT_EQ(ecu.Logs().size(), 3u);
  const std::string folder = CPrefs::GetDataLogsPath();
  // Downloaded logs are written as the ECU delivers them.
  for (int i : {0, 1}) {
    const ecusim::LogFile& f = ecu.Logs()[static_cast<std::size_t>(i)];
    ASSERT_TRUE(orv::WriteFileAtomic(orv::JoinPath(folder, f.name), std::string(f.data.begin(), f.data.end())));
  }

  prompts.ChooseFile(orv::JoinPath(folder, "log2.dlz"));
  app.OnOpenDataLog();
  CDataLogDoc* doc = app.GetDataLogDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), orv::JoinPath(folder, "log2.dl"));
  EXPECT_EQ(doc->Log().Count(), 12);
  EXPECT_EQ(doc->Log().Value(2, 0), 2500.0f);
  EXPECT_EQ(doc->GetChannelName(128), "Oil Press");
  EXPECT_EQ(doc->FormatChannelValue(128), "%.1fpsi");
  EXPECT_FALSE(doc->IsModified());
  // The pages read it through their data-log source, every index checked.
  const IDataLogSource* source = GetOpenDataLog();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->SampleCount(), 12);
  doc->SetZoom(-5, 99);
  const std::optional<DataLogRange> range = DataLogZoomRange(*source);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, 0);
  EXPECT_EQ(range->last, 11);
  doc->SetCursor(3, 0, false);
  EXPECT_EQ(source->CursorSample(), 3);
  EXPECT_EQ(DataLogValue(*source, 29, 3), 38.0f);
  EXPECT_EQ(DataLogValue(*source, 29, 12), std::nullopt);
  EXPECT_EQ(DataLogValue(*source, 270, 1), std::nullopt);
  EXPECT_EQ(source->ChannelSamples(2).size(), 12u);
  Pump();
  // The viewer is a window of its own, maximised, not a child of the main frame.
  auto* viewer = dynamic_cast<CDataLogFrame*>(app.DataLogTemplate()->GetFrames(doc).front());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isWindow());
  EXPECT_TRUE(viewer->isMaximized());
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  ASSERT_NE(viewer->ChartView()->Chart(), nullptr);
  EXPECT_EQ(viewer->ChartView()->Chart()->Model().Points(), 12);
  QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
  EXPECT_TRUE(viewer->grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/datalog_dlz_opened.png")));

  // A second log replaces the first in the same document and window; the
  // viewer's own "Open Data Log" is the application's command.
  prompts.ChooseFile(orv::JoinPath(folder, "log1.dl"));
  EXPECT_TRUE(viewer->ExecuteCommand(CDataLogFrame::ID_OPEN_DATA_LOG));
  EXPECT_EQ(app.GetDataLogDocument(), doc);
  EXPECT_EQ(app.DataLogTemplate()->GetFrames(doc).front(), viewer);
  EXPECT_EQ(doc->Log().Count(), 20);
  EXPECT_NEAR(doc->Log().Value(1, 19), 1.9f, 1e-5);
  EXPECT_EQ(doc->GetStartTimeText(), "Start Time: 01:00:00.00");
  // Without a loaded log the pages have none.
  doc->OnNewDocument();
  EXPECT_EQ(GetOpenDataLog(), nullptr);
  Pump();
}

TEST_F(Shell, AStoppedPcLogOpensInTheViewerWithAutoOpenLogfiles) {
  app.port.plugged = true;
  Start();
  Prefs().AutoOpenLogfiles = true;
  frame->Link().ToggleOnline();
  frame->Link().ToggleLogging();
  ASSERT_TRUE(frame->Link().IsPcLogging());
  const std::string saved = orv::JoinPath(CPrefs::GetDataLogsPath(), "Track Day.dl");
  prompts.ChooseFile(saved);  // the recording's Save As
  frame->Link().ToggleLogging();
  Pump();
  CDataLogDoc* doc = app.GetDataLogDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), saved);
  EXPECT_EQ(doc->Log().Count(), 0);  // stopped before any live frame arrived
  ASSERT_FALSE(app.DataLogTemplate()->GetFrames(doc).empty());
  EXPECT_NE(dynamic_cast<CDataLogFrame*>(app.DataLogTemplate()->GetFrames(doc).front()), nullptr);
}

TEST_F(Shell, ViewConfigurationRunsGraphSetupOnTheViewersViews) {
  Start(0x7FFF);
  ecusim::EcuModel ecu;
  const ecusim::LogFile& f = ecu.Logs()[0];
  const std::string path = orv::JoinPath(CPrefs::GetDataLogsPath(), f.name);
  ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(f.data.begin(), f.data.end())));
  prompts.ChooseFile(path);
  app.OnOpenDataLog();
  CDataLogDoc* doc = app.GetDataLogDocument();
  ASSERT_NE(doc, nullptr);
  auto* viewer = dynamic_cast<CDataLogFrame*>(app.DataLogTemplate()->GetFrames(doc).front());
  ASSERT_NE(viewer, nullptr);
  Pump();

  // Cancel keeps the views; Clear All then OK (not saving) empties them.
  const DataLogViewSettings before = doc->Settings();
  ASSERT_NE(before.views[0].entries[0].channel, 0);
  WhenModal<CDlgDataLogSetup>([](CDlgDataLogSetup& d) { d.reject(); });
  EXPECT_TRUE(viewer->ExecuteCommand(CDataLogFrame::ID_VIEW_CONFIGURATION));
  EXPECT_TRUE(doc->Settings() == before);

  prompts.Answer(orv::IDNO, "would you like to save it");
  WhenModal<CDlgDataLogSetup>([](CDlgDataLogSetup& d) {
    d.OnClearAll();
    d.OnOK();
  });
  EXPECT_TRUE(viewer->ExecuteCommand(CDataLogFrame::ID_VIEW_CONFIGURATION));
  for (const auto& slot : doc->Settings().views[0].entries) EXPECT_EQ(slot.channel, 0);
  Pump();
}

}  // namespace
