// The whole program through a tuner's first session, against the simulated
// ECU: the real application object and main frame with the machine's own
// transports (the simulator's pseudo-terminal named by ORVANE_SERIAL_PORT),
// a fresh documents folder, every prompt scripted. The session runs in a
// child process, so that its way out (the event loop left by closing the
// main frame, then the application torn down as the program's main does) is
// judged by what the process itself shows: exit status, stderr, the
// preferences file it leaves.

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "app/commandids.h"
#include "app/configframe.h"
#include "app/configview.h"
#include "shared/settings/prefs.h"
#include "app/dlgopenoptions.h"
#include "app/mainfrm.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "app/orvaneapp.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/firmware.h"
#include "comms/opsui/dlgecudatalog.h"
#include "comms/opsui/dlgflash.h"
#include "comms/ui/dlgecusync.h"
#include "configdoc/configdoc.h"
#include "configdoc/library_export.h"
#include "controls/widgets/gdip_buttons.h"
#include "ecusim/ecusim.h"
#include "ecusim/qtrunner.h"
#include "live/datamonitorview.h"
#include "logs/datalogdoc.h"
#include "platform/core/paths.h"
#include "platform/framework/core/commands.h"
#include "support/event_wait.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

// Set by the parent test: the documents folder the child session runs on.
constexpr const char* kSessionDocuments = "ORVANE_TEST_SESSION_DOCUMENTS";
constexpr int kLiveFrames = 30;  // a few seconds of live data

// Any modal window the session did not ask for fails the test and is
// closed, so an unexpected dialog can never leave the session waiting. A
// window the session expects is answered by its handler once; the sync
// dialog runs by itself.
class ModalGuard : public QObject {
 public:
  ModalGuard() {
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    m_timer.start();
  }
  void Expect(const std::string& className, std::function<void(QWidget&)> answer) {
    m_handlers[className] = std::move(answer);
  }
  bool Pending() const { return !m_handlers.empty(); }

 private:
  void Check() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    const std::string name = w->metaObject()->className();
    if (auto* sync = qobject_cast<CDlgECUSync*>(w)) {
      // It runs by itself and closes itself once all went well; a finished
      // compare that found differences waits for a choice the session never makes.
      if (!sync->IsCompareMode()) return;
      bool differs = false;
      for (int r = 0; r < kSyncRowCount; ++r) {
        const std::int32_t state = sync->RowState(r);
        if (state != kRowNothingToDo && state != kRowMatched && state != kRowDifferent && state != kRowFailed) return;
        differs = differs || state == kRowDifferent || state == kRowFailed;
      }
      if (!differs) return;
      std::string rows;
      for (int r = 0; r < kSyncRowCount; ++r)
        if (sync->IsRowShown(r)) rows += "\n  " + sync->RowText(r).toStdString();
      ADD_FAILURE() << "the sync dialog waits for a choice: " << sync->TitleText().toStdString() << rows;
      sync->OnCancel();
      return;
    }
    if (auto it = m_handlers.find(name); it != m_handlers.end()) {
      auto answer = std::move(it->second);
      m_handlers.erase(it);
      answer(*w);
      return;
    }
    ADD_FAILURE() << "unexpected modal window " << name << " \"" << w->windowTitle().toStdString() << "\"";
    if (auto* dlg = qobject_cast<QDialog*>(w))
      dlg->reject();
    else
      w->close();
  }
  QTimer m_timer;
  std::map<std::string, std::function<void(QWidget&)>> m_handlers;
};

CConfigFrame* FolderFrame(COrvaneApp& app, CConfigDoc* doc) {
  if (!doc) return nullptr;
  auto frames = app.ConfigTemplate()->GetFrames(doc);
  return frames.empty() ? nullptr : dynamic_cast<CConfigFrame*>(frames.front());
}

CDataMonitorView* MonitorOf(CConfigDoc* doc) {
  for (CViewBase* v : doc->GetViews())
    if (auto* m = dynamic_cast<CDataMonitorView*>(v)) return m;
  return nullptr;
}

// Shows the pane of every ICF the folder holds and clicks every page button
// of every pane; each click shows a page.
void OpenEveryNavigationPage(CMainFrame& frame, CConfigFrame& folderFrame) {
  auto* nav = dynamic_cast<CNavView*>(folderFrame.GetNavViewPane());
  ASSERT_NE(nav, nullptr);
  frame.OnIdleUpdate();
  for (int id = orvcmd::ID_FIRST_ICF; id <= orvcmd::ID_LAST_ICF; ++id) {
    QAction* a = frame.GetCommandAction(id);
    if (a->isVisible() && a->isEnabled()) {
      EXPECT_TRUE(frame.ExecuteCommand(id)) << id;
    }
  }
  ASSERT_GE(nav->Panes().size(), 5u);
  int pages = 0;
  for (CNavDialog* pane : std::vector<CNavDialog*>(nav->Panes())) {
    for (int button : pane->GetButtonIds()) {
      SCOPED_TRACE(testing::Message() << "pane " << pane->GetDialogId() << " button " << button);
      CGDIPNavButton* b = pane->Button(button);
      ASSERT_NE(b, nullptr);
      b->click();
      QCoreApplication::processEvents();
      CConfigView* view = folderFrame.GetConfigViewPane();
      ASSERT_NE(view, nullptr);
      EXPECT_NE(view->GetPage(), nullptr);
      ++pages;
    }
  }
  EXPECT_GE(pages, 25);
}

std::string ReadText(const std::string& path) {
  std::string s;
  orv::ReadWholeFile(path, s);
  return s;
}

}  // namespace

// The session itself; only the parent test below runs it, in a process of its own.
TEST(WholeProgram, ChildSession) {
  const char* documents = std::getenv(kSessionDocuments);
  if (!documents) GTEST_SKIP() << "run in a child process by WholeProgram.FirstSessionEndsCleanly";
  ::setenv("ORVANE_DOCUMENTS", documents, 1);

  ecusim::EcuSim sim;
  ASSERT_TRUE(sim.Start());
  ecusim::EcuSimRunner runner(sim);
  ::setenv("ORVANE_SERIAL_PORT", sim.DevicePath().c_str(), 1);

  orvtest::ScriptedPrompts prompts;
  ModalGuard guard;
  int exitCode = -1;
  std::string logPath;
  {
    // The preferences outlive the application and are written as they go.
    CPrefs prefs;
    CPrefs* previousPrefs = InstallPrefs(&prefs);
    {
      COrvaneApp app;
      // No preferences yet: the opening dialog asks, the tuner makes a new
      // Global Folder and picks the library's default ICFs.
      bool asked = false;
      guard.Expect("CDlgOpenOptions", [&asked](QWidget& dlg) {
        asked = true;
        static_cast<CDlgOpenOptions&>(dlg).OnButton(CDlgOpenOptions::IDC_CREATE_NEW);
      });
      for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::Idle, IcfType::System, IcfType::Spark})
        prompts.ChooseFile(orv::JoinPath(IcfLibraryFolder(t), DefaultLibraryFileName(t)));
      const bool started = app.InitInstance();
      CMainFrame* frame = app.MainFrame();
      EXPECT_TRUE(started);
      EXPECT_TRUE(asked);
      if (started && frame) {
        frame->SyncDialog()->SetTickInterval(10);  // the dialogs' closing countdown, shortened
        EXPECT_TRUE(frame->LinkOpen());
        CConfigDoc* folder = frame->GetActiveConfigDoc();
        EXPECT_NE(folder, nullptr);
        if (CConfigFrame* folderFrame = FolderFrame(app, folder)) {
          OpenEveryNavigationPage(*frame, *folderFrame);
          EXPECT_FALSE(folder->IsModified());
        }

        // Download from the ECU: a new folder filled from the simulator.
        bool retrieved = false;
        CConfigDoc* downloaded = app.DownloadEcuConfig(&retrieved);
        EXPECT_TRUE(retrieved);
        EXPECT_NE(downloaded, nullptr);
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);

        // Online: the compare finds the ECU as downloaded and the live frames flow.
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_ONLINE));
        EXPECT_TRUE(frame->IsEcuOnline());
        CCommController& link = frame->Link();
        EXPECT_TRUE(orvtest::WaitFor([&] { return link.Live().GetLiveFrameCount() >= 3; }, 10000));
        CDataMonitorView* monitor = downloaded ? MonitorOf(downloaded) : nullptr;
        EXPECT_NE(monitor, nullptr);
        if (monitor) {
          EXPECT_TRUE(monitor->isVisible());
        }

        // Gauge panel and strip chart beside the data monitor, then a PC log.
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL));
        EXPECT_NE(link.Live().GaugePanel(), nullptr);
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART));
        EXPECT_NE(link.Live().StripChartFrame(), nullptr);
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_LOGGING));
        EXPECT_TRUE(link.IsPcLogging());
        const std::int32_t start = link.Live().GetLiveFrameCount();
        EXPECT_TRUE(orvtest::WaitFor([&] { return link.Live().GetLiveFrameCount() >= start + kLiveFrames; }, 20000));
        logPath = orv::JoinPath(CPrefs::GetDataLogsPath(), "first run.dl");
        prompts.ChooseFile(logPath);
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_LOGGING));
        EXPECT_FALSE(link.IsPcLogging());
        EXPECT_TRUE(orv::FileExists(logPath));

        // Offline; the log in the viewer.
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_ONLINE));
        EXPECT_FALSE(link.IsOnline());
        EXPECT_TRUE(orvtest::WaitFor([&] { return !link.IsReplyAwaited() && !link.Live().GaugePanel(); }));
        prompts.ChooseFile(logPath);
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_OPEN_DATA_LOG));
        CDataLogDoc* log = app.GetDataLogDocument();
        EXPECT_NE(log, nullptr);
        if (log) {
          EXPECT_GE(log->Log().Count(), kLiveFrames / 2);  // the frames recorded once the snapshot was in
        }
        QCoreApplication::processEvents();

        // Close everything the session opened, then the program as the user
        // does: the main frame's window, which ends the event loop.
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w != frame && w->isVisible() && !w->inherits("QMenu")) w->close();
        QCoreApplication::processEvents();
        frame->OnIdleUpdate();
        EXPECT_EQ(frame->GetActiveConfigDoc(), downloaded);
        prompts.Answer(orv::IDNO, "Save changes");  // the downloaded folder was never saved
        EXPECT_TRUE(frame->ExecuteCommand(orvfw::ID_FILE_CLOSE));
        // The strip chart stays made for the run; the folder and the log are gone.
        EXPECT_TRUE(app.ConfigTemplate()->GetDocuments().empty());
        EXPECT_TRUE(app.DataLogTemplate()->GetDocuments().empty());
        QTimer::singleShot(0, frame, [frame] { frame->close(); });
        exitCode = QApplication::exec();
      }
      app.ExitInstance();
    }
    InstallPrefs(previousPrefs);
  }
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(prompts.Pending(), 0u);
  EXPECT_FALSE(guard.Pending());
}

// The simulator goes away, and comes back, while the program records a PC
// log, downloads an ECU log, retrieves a folder and upgrades the firmware.
// Each task ends with its own message and no dialog is left waiting; the PC
// log is offered for Save As and opens; the saved folder's files and the
// ECU log of that name stay as they were; the next command finds the ECU.
TEST(WholeProgram, LinkLossSession) {
  const char* documents = std::getenv(kSessionDocuments);
  if (!documents) GTEST_SKIP() << "run in a child process by WholeProgram.LinkLossSessionEndsCleanly";
  ::setenv("ORVANE_DOCUMENTS", documents, 1);

  ecusim::EcuSim sim;
  ASSERT_TRUE(sim.Start());
  auto runner = std::make_unique<ecusim::EcuSimRunner>(sim);
  const std::string device = sim.DevicePath();
  ::setenv("ORVANE_SERIAL_PORT", device.c_str(), 1);
  auto takeAway = [&] {
    runner.reset();
    sim.Stop();
  };
  auto bringBack = [&] {
    ASSERT_TRUE(sim.Start(nullptr, device));
    runner = std::make_unique<ecusim::EcuSimRunner>(sim);
  };

  orvtest::ScriptedPrompts prompts;
  ModalGuard guard;
  int exitCode = -1;
  {
    CPrefs prefs;
    CPrefs* previousPrefs = InstallPrefs(&prefs);
    {
      COrvaneApp app;
      guard.Expect("CDlgOpenOptions", [](QWidget& dlg) { static_cast<QDialog&>(dlg).reject(); });
      const bool started = app.InitInstance();
      CMainFrame* frame = app.MainFrame();
      ASSERT_TRUE(started);
      ASSERT_NE(frame, nullptr);
      frame->SyncDialog()->SetTickInterval(10);
      CCommController& link = frame->Link();
      sim.Model().SetClock(static_cast<std::uint32_t>(link.Clock().GetLocalSeconds()), sim.Now());

      // A folder from the ECU, kept on disk.
      bool retrieved = false;
      CConfigDoc* folder = app.DownloadEcuConfig(&retrieved);
      ASSERT_TRUE(retrieved);
      ASSERT_NE(folder, nullptr);
      // Under the ECU's own name: the record the ECU holds names it so.
      const std::string folderPath = orv::JoinPath(CPrefs::GetGlobalFoldersPath(), "SimECU");
      ASSERT_TRUE(std::filesystem::create_directories(folderPath));
      ASSERT_TRUE(folder->DoSave(folderPath));
      std::map<std::string, std::string> savedFiles;
      for (const auto& e : std::filesystem::directory_iterator(folderPath))
        savedFiles[e.path().string()] = ReadText(e.path().string());
      ASSERT_GE(savedFiles.size(), 6u);

      // 1. A PC log while online: the ECU goes, logging stops with Save As.
      frame->OnIdleUpdate();
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_ONLINE));
      ASSERT_TRUE(frame->IsEcuOnline());
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_LOGGING));
      ASSERT_TRUE(link.IsPcLogging());
      const std::int32_t start = link.Live().GetLiveFrameCount();
      EXPECT_TRUE(orvtest::WaitFor([&] { return link.Live().GetLiveFrameCount() >= start + 10; }, 10000));
      const std::string logPath = orv::JoinPath(CPrefs::GetDataLogsPath(), "lost link.dl");
      prompts.ChooseFile(logPath);
      takeAway();
      EXPECT_TRUE(orvtest::WaitFor([&] { return !link.IsPcLogging(); }, 5000));
      EXPECT_FALSE(link.IsOnline());
      EXPECT_EQ(prompts.Pending(), 0u);
      frame->OnIdleUpdate();
      EXPECT_FALSE(frame->GetCommandAction(orvcmd::ID_TOGGLE_ONLINE)->isEnabled());  // nothing to find
      EXPECT_FALSE(frame->GetCommandAction(orvcmd::ID_TOGGLE_LOGGING)->isChecked());
      prompts.ChooseFile(logPath);
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_OPEN_DATA_LOG));
      CDataLogDoc* log = app.GetDataLogDocument();
      ASSERT_NE(log, nullptr);
      EXPECT_GE(log->Log().Count(), 1);
      QCoreApplication::processEvents();

      // 2. Back: Online finds it by itself.
      bringBack();
      frame->OnIdleUpdate();
      EXPECT_FALSE(frame->LinkOpen());
      EXPECT_TRUE(frame->GetCommandAction(orvcmd::ID_TOGGLE_ONLINE)->isEnabled());
      if (CConfigFrame* folderFrame = FolderFrame(app, folder)) folderFrame->ActivateFrame();
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_ONLINE));
      EXPECT_TRUE(frame->IsEcuOnline());
      const std::int32_t again = link.Live().GetLiveFrameCount();
      EXPECT_TRUE(orvtest::WaitFor([&] { return link.Live().GetLiveFrameCount() >= again + 3; }, 10000));
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_ONLINE));
      EXPECT_TRUE(orvtest::WaitFor([&] { return !link.IsReplyAwaited(); }));

      // 3. An ECU log download: the ECU goes after two chunks.
      const std::string ecuLog = orv::JoinPath(CPrefs::GetDataLogsPath(), "log1.dl");
      ASSERT_TRUE(orv::WriteFileAtomic(ecuLog, "old"));
      guard.Expect("CDlgECUDatalog", [&](QWidget& w) {
        auto& dlg = static_cast<CDlgECUDatalog&>(w);
        auto rowsListed = [&] {
          return dlg.List()->rowCount() == 3 && dlg.Button(CDlgECUDatalog::kIdClose)->isEnabled();
        };
        ASSERT_TRUE(orvtest::WaitFor(rowsListed, 5000));
        sim.Model().SetFault(kEcuLogDownload, 3, ecusim::Fault::NoReply());
        dlg.List()->selectRow(0);
        dlg.Button(CDlgECUDatalog::kIdDownload)->click();
        ASSERT_TRUE(orvtest::WaitFor(
            [&] { return dlg.List()->item(0, 1)->text() == "65,536 of 162,580 bytes Downloaded"; }, 5000));
        prompts.Answer(orv::IDOK, "There was a problem downloading the logfile.");
        takeAway();
        EXPECT_TRUE(orvtest::WaitFor([&] { return prompts.Pending() == 0; }, 5000));
        for (int id : {CDlgECUDatalog::kIdDelete, CDlgECUDatalog::kIdDeleteAll, CDlgECUDatalog::kIdDownload,
                       CDlgECUDatalog::kIdRefresh, CDlgECUDatalog::kIdClose})
          EXPECT_TRUE(dlg.Button(id)->isEnabled()) << id;
        EXPECT_EQ(ReadText(ecuLog), "old");
        // Back: Refresh lists the ECU's logs again.
        bringBack();
        dlg.Button(CDlgECUDatalog::kIdRefresh)->click();
        EXPECT_TRUE(orvtest::WaitFor(rowsListed, 5000));
        dlg.Button(CDlgECUDatalog::kIdClose)->click();
      });
      frame->OnIdleUpdate();
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_DOWNLOAD_ECU_LOGS));
      EXPECT_FALSE(guard.Pending());
      EXPECT_EQ(ReadText(ecuLog), "old");

      // 4. A retrieve into the saved folder: the ECU goes while its I/O page
      // is half in. That page keeps its bytes; the files on disk stay.
      auto& ecuIo = sim.Model().Page(static_cast<int>(ecusim::kIo));
      ecuIo[4] = 'Z';  // the ECU's I/O page differs from the folder's
      const auto ioImage = static_cast<const CConfigDoc*>(folder)->Image(IcfType::InputsOutputs);
      const std::vector<std::uint8_t> ioBefore(ioImage.data(), ioImage.data() + ioImage.size());
      sim.Model().SetFault(IcfKind(IcfType::InputsOutputs).retrieve, 0, ecusim::Fault::Split(2, 3000));
      QTimer watch;
      watch.setInterval(5);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        CDlgECUSync* sync = frame->SyncDialog();
        if (runner && sync->IsActive() && sync->RowState(5) == kRowRequesting && link.Decoder().Ring().GetCount() > 0)
          takeAway();
        if (!runner && sync->IsActive() && sync->IsOkShown()) sync->OnOK();
      });
      watch.start();
      if (CConfigFrame* folderFrame = FolderFrame(app, folder)) folderFrame->ActivateFrame();
      frame->OnIdleUpdate();
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_RETRIEVE_ALL));
      watch.stop();
      EXPECT_FALSE(frame->SyncDialog()->LastRunSucceeded());
      EXPECT_EQ(frame->SyncDialog()->RowText(5), "Link Lost");
      const auto ioAfter = static_cast<const CConfigDoc*>(folder)->Image(IcfType::InputsOutputs);
      EXPECT_TRUE(std::equal(ioBefore.begin(), ioBefore.end(), ioAfter.data()));
      for (const auto& [path, bytes] : savedFiles) EXPECT_TRUE(ReadText(path) == bytes) << path;

      // 5. A firmware upgrade with ecu-sim's own files: the ECU goes while the
      // boot loader is echoed; the dialog shows the failure and its OK.
      bringBack();
      sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
      const auto bootFile = ecusim::SimBootLoaderFile();
      const auto image = ecusim::SimFirmwareImage(1024);
      ASSERT_TRUE(orv::WriteFileAtomic(orv::JoinPath(CPrefs::GetFirmwarePath(), kBootLoaderFileName),
                                       std::string(bootFile.begin(), bootFile.end())));
      const std::string eep = orv::JoinPath(CPrefs::GetFirmwarePath(), "ecu-sim.eep");
      ASSERT_TRUE(orv::WriteFileAtomic(eep, std::string(image.begin(), image.end())));
      prompts.Answer(orv::IDOK, "WILL BE LOST").Answer(orv::IDYES, "all other windows will be closed");
      prompts.ChooseFile(eep);
      prompts.Answer(orv::IDOK, kMsgBeginUpgrade);
      std::string flashText;
      guard.Expect("CDlgFlash", [&](QWidget& w) {
        auto& dlg = static_cast<CDlgFlash&>(w);
        EXPECT_TRUE(orvtest::WaitFor([&] { return link.Decoder().GetLoaderIndex() >= 64; }, 10000));
        takeAway();
        EXPECT_TRUE(orvtest::WaitFor([&] { return dlg.OkButton()->isVisible(); }, 5000));
        flashText = dlg.Label()->text().toStdString();
        dlg.OkButton()->click();
      });
      frame->OnIdleUpdate();
      EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_UPGRADE_FIRMWARE));
      EXPECT_FALSE(guard.Pending());
      EXPECT_EQ(flashText, FlashErrorText(kFlashPhaseBinary, kEcuErrLinkLost));
      EXPECT_FALSE(link.IsFlashMode());
      for (const auto& [path, bytes] : savedFiles) EXPECT_TRUE(ReadText(path) == bytes) << path;

      QCoreApplication::processEvents();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != frame && w->isVisible() && !w->inherits("QMenu")) w->close();
      QCoreApplication::processEvents();
      EXPECT_TRUE(app.ConfigTemplate()->GetDocuments().empty());  // the upgrade closed them
      QTimer::singleShot(0, frame, [frame] { frame->close(); });
      exitCode = QApplication::exec();
      app.ExitInstance();
    }
    InstallPrefs(previousPrefs);
  }
  runner.reset();
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(prompts.Pending(), 0u);
  EXPECT_FALSE(guard.Pending());
}

// Runs one session of this file in a child process on `documents`: it must
// pass, exit with status 0 and leave stderr free of sanitizer reports and of
// a call into a half destroyed object.
void ExpectCleanChildSession(const char* session, const std::string& documents) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kSessionDocuments), QString::fromStdString(documents));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=WholeProgram.") + QString::fromLatin1(session)});
  ASSERT_TRUE(child.waitForStarted());
  // A bound for a session that hangs, not a measure of its speed.
  const bool finished = child.waitForFinished(120000);
  if (!finished) {
    child.kill();
    child.waitForFinished();
  }
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  const std::string both = out + "\n---- stderr ----\n" + err;
  ASSERT_TRUE(finished) << both;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << both;
  EXPECT_EQ(child.exitCode(), 0) << both;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << both;
  for (const char* fault : {"pure virtual", "Sanitizer", "runtime error:"})
    EXPECT_EQ(err.find(fault), std::string::npos) << fault << "\n" << both;
}

// The first session in a child process; the preferences it ends with are written.
TEST(WholeProgram, FirstSessionEndsCleanly) {
  orvtest::TempDir documents;
  ExpectCleanChildSession("ChildSession", documents.Path());
  const std::string ini = ReadText(documents.File("Orvane/ORVX V3/OrvaneEFI.ini"));
  EXPECT_NE(ini.find("[General]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("RememberOpening="), std::string::npos) << ini;
}

// The link-loss session in a child process.
TEST(WholeProgram, LinkLossSessionEndsCleanly) {
  orvtest::TempDir documents;
  ExpectCleanChildSession("LinkLossSession", documents.Path());
}
