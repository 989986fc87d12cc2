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
#include <QTimer>
#include <cstdlib>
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
        EXPECT_TRUE(orvtest::WaitFor([&] { return link.GetLiveFrameCount() >= 3; }, 10000));
        CDataMonitorView* monitor = downloaded ? MonitorOf(downloaded) : nullptr;
        EXPECT_NE(monitor, nullptr);
        if (monitor) {
          EXPECT_TRUE(monitor->isVisible());
        }

        // Gauge panel and strip chart beside the data monitor, then a PC log.
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL));
        EXPECT_NE(link.GaugePanel(), nullptr);
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART));
        EXPECT_NE(link.StripChartFrame(), nullptr);
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_LOGGING));
        EXPECT_TRUE(link.IsPcLogging());
        const std::int32_t start = link.GetLiveFrameCount();
        EXPECT_TRUE(orvtest::WaitFor([&] { return link.GetLiveFrameCount() >= start + kLiveFrames; }, 20000));
        logPath = orv::JoinPath(CPrefs::GetDataLogsPath(), "first run.dl");
        prompts.ChooseFile(logPath);
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_LOGGING));
        EXPECT_FALSE(link.IsPcLogging());
        EXPECT_TRUE(orv::FileExists(logPath));

        // Offline; the log in the viewer.
        frame->OnIdleUpdate();
        EXPECT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_ONLINE));
        EXPECT_FALSE(link.IsOnline());
        EXPECT_TRUE(orvtest::WaitFor([&] { return !link.IsReplyAwaited() && !link.GaugePanel(); }));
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

// Runs the session above in a child process: it must pass, exit with status
// 0 and leave stderr free of sanitizer reports and of a call into a half
// destroyed object, and the preferences it ends with are written.
TEST(WholeProgram, FirstSessionEndsCleanly) {
  orvtest::TempDir documents;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kSessionDocuments), QString::fromStdString(documents.Path()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WholeProgram.ChildSession")});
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

  const std::string ini = ReadText(documents.File("Orvane/ORVX V3/OrvaneEFI.ini"));
  EXPECT_NE(ini.find("[General]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("RememberOpening="), std::string::npos) << ini;
}
