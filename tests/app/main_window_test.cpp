// The main frame: bars, command enabling in every link state, the link's
// window events, device arrival and removal, and the commands of the frame.

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <sys/stat.h>

#include "app/commandids.h"
#include "app/toolbarart.h"
#include "comms/ecu_frame.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/small_controls.h"
#include "platform/qt/controlid.h"
#include "shell_fixture.h"
#include "support/hostile_files.h"

using namespace orvcmd;
using shelltest::Shell;

namespace {

orv::DeviceEvent Event(orv::DeviceEvent::Action action, const char* subsystem, const char* node) {
  orv::DeviceEvent e;
  e.action = action;
  e.subsystem = subsystem;
  e.node = node;
  return e;
}

enum LinkState { kNoLink, kOffline, kOnline, kLogging };
const char* const kStateNames[] = {"no link", "open offline", "online", "logging"};

// Brings the shell's link into `state` and runs an update pass.
void EnterLinkState(shelltest::Shell& shell, int state) {
  shell.app.port.plugged = state != kNoLink;
  CMainFrame* frame = shell.frame;
  frame->ChooseTransport();
  if (frame->Link().IsOnline() != (state == kOnline)) frame->Link().ToggleOnline();
  if (frame->Link().IsPcLogging() != (state == kLogging)) frame->Link().ToggleLogging();
  frame->OnIdleUpdate();
}

}  // namespace

TEST_F(Shell, FrameHasTitleBarsAndStatusPanes) {
  Start();
  EXPECT_EQ(frame->windowTitle(), "Orvane EFI V3");
  EXPECT_NE(frame->findChild<QMdiArea*>("MDIClient"), nullptr);
  EXPECT_EQ(orv::ControlId(frame->TopToolbar()), 59399);
  EXPECT_EQ(orv::ControlId(frame->IcfToolbar()), 59398);
  EXPECT_EQ(orv::ControlId(frame->statusBar()), 59393);
  EXPECT_EQ(frame->GetPaneText(0), "Ready");

  // Seventeen ICF-toolbar commands in order, the ICF and pin-map buttons
  // hidden while no Global Folder is open; Comm Debug hidden for good.
  std::vector<int> icf;
  for (QAction* a : frame->IcfToolbar()->actions())
    if (!a->isSeparator()) icf.push_back(frame->CommandIdOf(a));
  std::vector<int> want;
  for (int id = ID_FIRST_ICF; id <= ID_LAST_ICF; ++id) want.push_back(id);
  want.insert(want.end(), {ID_PIN_MAP, ID_SYNC_WITH_ECU, ID_TOGGLE_LOGGING, ID_TOGGLE_GAUGE_PANEL,
                           ID_TOGGLE_STRIP_CHART});
  EXPECT_EQ(icf, want);
  EXPECT_FALSE(Action(32794)->isVisible());
  EXPECT_FALSE(Action(ID_PIN_MAP)->isVisible());
  EXPECT_TRUE(Action(ID_SYNC_WITH_ECU)->isVisible());
  EXPECT_FALSE(Action(ID_COMM_DEBUG)->isVisible());

  // The drop-down buttons carry their sub-menus; Sync only on its arrow.
  EXPECT_EQ(frame->ToolButton(ID_GF_FUNCTIONS)->menu(), frame->DropDownMenu(0));
  EXPECT_EQ(frame->ToolButton(ID_GF_FUNCTIONS)->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(frame->ToolButton(ID_SYNC_WITH_ECU)->menu(), frame->DropDownMenu(2));
  EXPECT_EQ(frame->ToolButton(ID_SYNC_WITH_ECU)->popupMode(), QToolButton::MenuButtonPopup);
  QStringList sync;
  for (QAction* a : frame->DropDownMenu(2)->actions())
    if (!a->isSeparator()) sync << a->text();
  EXPECT_EQ(sync, (QStringList{"Get ECU Info", "Get Extended ECU Info", "TPS Autoset", "Enable Static Timing Check",
                               "Set Password", "Clear Password", "Upgrade Firmware", "Reload Previous ECU Config",
                               "Send Engineering", "Get Engineering"}));
}

TEST_F(Shell, CommandStatesFollowTheLink) {
  Start();
  struct Row {
    int id;
    bool enabled[4];  // no link, open offline, online, logging
  };
  const Row rows[] = {
      {ID_TOGGLE_ONLINE, {false, true, true, true}},
      {ID_SYNC_WITH_ECU, {false, true, true, true}},
      {ID_TOGGLE_LOGGING, {false, true, true, true}},
      {ID_TOGGLE_GAUGE_PANEL, {false, false, true, false}},
      {ID_TOGGLE_STRIP_CHART, {false, false, true, false}},
      {ID_GET_ECU_INFO, {false, true, true, true}},
      {ID_GET_EXT_ECU_INFO, {false, true, true, true}},
      {ID_TPS_AUTOSET, {false, true, true, true}},
      {ID_SET_PASSWORD, {false, true, true, true}},
      {ID_CLEAR_PASSWORD, {false, true, true, true}},
      {ID_UPGRADE_FIRMWARE, {false, true, true, true}},
      {ID_RELOAD_ECU_CONFIG, {false, true, false, false}},
      {ID_DOWNLOAD_ECU_LOGS, {false, true, false, false}},
      {ID_SEND_ENGINEERING, {true, true, true, true}},
      {ID_GET_ENGINEERING, {true, true, true, true}},
      {ID_TEST_CONNECTION, {true, true, true, true}},
      {ID_PREFERENCES, {true, true, true, true}},
      {ID_ENABLE_OVERLAYS, {true, true, true, true}},
      {ID_UPGRADE_LOGFILES, {true, true, true, true}},
      {orvfw::ID_FILE_NEW, {true, true, true, true}},
      {orvfw::ID_FILE_SAVE, {false, false, false, false}},  // no Global Folder handles it
      {ID_STATIC_TIMING, {false, false, false, false}},     // nor this
  };
  const int onlineImage[4] = {orv::kOnlineImageNoLink, orv::kOnlineImageOffline, orv::kOnlineImageOnline,
                              orv::kOnlineImageOffline};
  for (int state = kNoLink; state <= kLogging; ++state) {
    SCOPED_TRACE(kStateNames[state]);
    EnterLinkState(*this, state);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.id);
      EXPECT_EQ(Action(r.id)->isEnabled(), r.enabled[state]);
    }
    auto pressed = [&](int id) { return Action(id)->isCheckable() && Action(id)->isChecked(); };
    EXPECT_EQ(pressed(ID_TOGGLE_ONLINE), state == kOnline);
    EXPECT_EQ(pressed(ID_TOGGLE_LOGGING), state == kLogging);
    EXPECT_EQ(frame->OnlineImage(), onlineImage[state]);
    EXPECT_EQ(frame->IsEcuOnline(), state == kOnline);
    EXPECT_EQ(frame->IsEcuBusy(), state == kOnline || state == kLogging);
  }
}

// The static timing check is the folder window's, and only while the link
// is busy (online or PC logging): never offered, nor run by its key, without.
TEST_F(Shell, StaticTimingNeedsAFolderWindowAndABusyLink) {
  Start();
  for (bool folder : {false, true}) {
    if (folder) {
      prompts.ChooseFile(std::nullopt);  // the recording's Save As, as logging stops
      EnterLinkState(*this, kOffline);
      app.OnFileNew();
    }
    for (int state = kNoLink; state <= kLogging; ++state) {
      SCOPED_TRACE(testing::Message() << kStateNames[state] << (folder ? ", folder open" : ", no folder"));
      EnterLinkState(*this, state);
      const bool offered = folder && (state == kOnline || state == kLogging);
      EXPECT_EQ(Action(ID_STATIC_TIMING)->isEnabled(), offered);
      app.ops.calls.clear();
      frame->ExecuteCommand(ID_STATIC_TIMING);
      EXPECT_EQ(app.ops.calls, offered ? std::vector<std::string>{"static timing"} : std::vector<std::string>{});
    }
  }
}

TEST(ShellOperations, CommandsWhoseOperationIsMissingStayDisabled) {
  // Without the operations' dialogs the link-open commands show but cannot run.
  struct NoHooks : Shell {
    void TestBody() override {}
  };
  NoHooks t;
  t.app.withHooks = false;
  t.app.port.plugged = true;
  t.Start();
  t.frame->OnIdleUpdate();
  for (int id : {ID_TPS_AUTOSET, ID_SET_PASSWORD, ID_UPGRADE_FIRMWARE, ID_RELOAD_ECU_CONFIG, ID_DOWNLOAD_ECU_LOGS,
                 ID_UPGRADE_LOGFILES}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(t.Action(id)->isEnabled());
  }
  // The frame brings its own sync dialog: Sync and Online work from the start.
  EXPECT_TRUE(t.Action(ID_SYNC_WITH_ECU)->isEnabled());
  EXPECT_TRUE(t.Action(ID_TOGGLE_ONLINE)->isEnabled());
  EXPECT_TRUE(t.Action(ID_GET_ECU_INFO)->isEnabled());
  EXPECT_TRUE(t.Action(ID_TOGGLE_LOGGING)->isEnabled());
}

TEST_F(Shell, DeviceRemovalWhileLoggingStopsLoggingAndGoesOffline) {
  app.port.plugged = true;
  Start();
  EXPECT_EQ(app.port.chosen, 1);  // probed at start-up
  frame->Link().ToggleOnline();
  frame->Link().ToggleLogging();
  ASSERT_TRUE(frame->IsEcuBusy());

  app.port.plugged = false;
  prompts.ChooseFile(std::nullopt);  // the recording's Save As
  app.monitor.Inject(Event(orv::DeviceEvent::kRemoved, "tty", "/dev/ttyUSB0"));
  Pump();
  EXPECT_EQ(app.port.chosen, 2);
  EXPECT_FALSE(frame->LinkOpen());
  EXPECT_FALSE(frame->Link().IsPcLogging());
  // No live frame can come: the link is offline, not online without frames.
  EXPECT_FALSE(frame->Link().IsOnline());
  EXPECT_FALSE(frame->IsEcuOnline());
  EXPECT_EQ(frame->OnlineImage(), orv::kOnlineImageNoLink);
  EXPECT_FALSE(Action(ID_SYNC_WITH_ECU)->isEnabled());

  // Plugging the bridge in again opens it without a command; the buttons follow at once.
  app.port.plugged = true;
  app.monitor.Inject(Event(orv::DeviceEvent::kArrived, "hidraw", "/dev/hidraw2"));
  Pump();
  EXPECT_TRUE(frame->LinkOpen());
  EXPECT_FALSE(frame->IsEcuOnline());
  EXPECT_EQ(frame->OnlineImage(), orv::kOnlineImageOffline);
  EXPECT_TRUE(Action(ID_SYNC_WITH_ECU)->isEnabled());
  EXPECT_TRUE(Action(ID_TOGGLE_LOGGING)->isEnabled());

  // Any other device event only checks the logging: no new transport is chosen.
  frame->Link().ToggleLogging();
  app.port.open = false;
  prompts.ChooseFile(std::nullopt);
  EXPECT_EQ(frame->OnDeviceChange(DBT_DEVNODES_CHANGED), 0);
  EXPECT_EQ(app.port.chosen, 3);
  EXPECT_FALSE(frame->Link().IsPcLogging());

  // After the frame stops listening, events change nothing.
  frame->UnregisterHidNotification();
  EXPECT_FALSE(frame->HasDeviceNotification());
  app.monitor.Inject(Event(orv::DeviceEvent::kArrived, "tty", "/dev/ttyUSB0"));
  Pump();
  EXPECT_EQ(app.port.chosen, 3);
}

TEST_F(Shell, TimersAndSerialEventsReachTheLink) {
  Start();
  frame->OnTimer(kTimerPoll);
  EXPECT_EQ(app.port.reads, 1);
  EXPECT_EQ(frame->OnSerialEvent(0x1 | 0x4), 0);
  EXPECT_EQ(app.port.reads, 2);
  frame->OnSerialEvent(0x4);  // no data-received bit
  frame->OnTimer(120);        // not the link's
  EXPECT_EQ(app.port.reads, 2);

  // Timer 121 is the reply time-out: the link reports it in pane 0.
  frame->OnTimer(kTimerReply);
  EXPECT_NE(frame->GetPaneText(0), "Ready");
}

TEST_F(Shell, RetrieveReplyLandsInTheGlobalFoldersImage) {
  app.port.plugged = true;
  Start();
  app.OnFileNew();
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->GetFirstDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(&doc->Link(), static_cast<IEcuLink*>(&frame->EcuLink()));
  EXPECT_EQ(frame->GetActiveConfigDoc(), doc);
  EXPECT_TRUE(Action(32794)->isVisible() == doc->IsIcfPresent(IcfType::Fuel));
  doc->SetModifiedFlag(false);

  // A page retrieve queued through the document's link goes out at once...
  ASSERT_TRUE(doc->Link().QueueMessage(kEcuSparkRetrieve, 0, 8, 8, doc));
  EXPECT_FALSE(app.port.written.empty());
  // ...and its reply is copied into the Spark image at the reply's offset.
  const std::vector<std::uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8};
  EcuFrame reply;
  reply.Build({kEcuSparkRetrieve, 0, 8, 8}, payload.data(), payload.size(), true);
  frame->Link().Decoder().StoreReceived(reply.Data(), reply.Size());
  auto spark = doc->Image(IcfType::Spark).span();
  EXPECT_EQ(std::vector<std::uint8_t>(spark.begin() + 8, spark.begin() + 16), payload);
  EXPECT_TRUE(doc->IsModified());

  // Closing the folder drops its requests; the folder's link stays the frame's.
  doc->Link().QueueMessage(kEcuSparkRetrieve, 0, 0, 8, doc);
  doc->Link().QueueMessage(kEcuSparkRetrieve, 0, 8, 8, doc);
  doc->SetModifiedFlag(false);
  doc->OnCloseDocument();
  EXPECT_EQ(frame->Link().Queue().GetCount(), 0u);
}

TEST_F(Shell, OnlineNeedsAnOkSyncOrASuccessfulRetrieve) {
  app.port.plugged = true;
  Start();
  // No folder: a new one is filled from the ECU; a failed retrieve stays offline.
  app.ops.retrieveAnswer = false;
  frame->OnToggleOnline();
  EXPECT_FALSE(frame->Link().IsOnline());
  ASSERT_NE(app.ConfigTemplate()->GetFirstDocument(), nullptr);

  // A folder is open: a sync that is not OK stays offline, an OK one goes online.
  app.ops.compareAnswer = false;
  frame->OnToggleOnline();
  EXPECT_FALSE(frame->Link().IsOnline());
  app.ops.compareAnswer = true;
  frame->OnToggleOnline();
  EXPECT_TRUE(frame->IsEcuOnline());
  EXPECT_EQ(app.ops.calls, (std::vector<std::string>{"retrieve", "compare", "compare"}));

  // Sync does nothing online; going offline closes the gauge panel.
  frame->OnSyncWithEcu();
  frame->OnToggleOnline();
  EXPECT_FALSE(frame->Link().IsOnline());
  EXPECT_EQ(app.ops.calls.back(), "close gauge");

  // Sync without a folder asks first; No does nothing.
  app.ConfigTemplate()->CloseAllDocuments();
  app.ops.calls.clear();
  prompts.Answer(orv::IDNO, "Would you like to open the current ECU config?");
  frame->OnSyncWithEcu();
  EXPECT_EQ(prompts.Messages().back().caption, "Orvane EFI Sync");
  EXPECT_TRUE(app.ops.calls.empty());
}

TEST_F(Shell, EngineeringFileIsSentOnlyWhenWhole) {
  app.port.plugged = true;
  Start();
  app.OnFileNew();
  auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->GetFirstDocument());
  ASSERT_NE(doc, nullptr);
  const std::string path = CPrefs::GetEngineeringFilePath();

  enum class Kind { File, Folder, Fifo };
  struct Case {
    const char* name;
    std::optional<std::size_t> fileSize;  // none: no file
    bool sent;
    Kind kind = Kind::File;
  };
  // A FIFO or a folder in the file's place is refused without being opened
  // (a FIFO with no writer would hold the window for ever).
  for (const Case& c : {Case{"missing", std::nullopt, false}, Case{"short", 4095, false},
                        Case{"whole", 4096, true}, Case{"longer: its first block", 9000, true},
                        Case{"a folder", std::nullopt, false, Kind::Folder},
                        Case{"a FIFO", std::nullopt, false, Kind::Fifo}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(QString::fromStdString(path));
    QDir().rmdir(QString::fromStdString(path));
    if (c.fileSize) {
      ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(*c.fileSize, '\x5A')));
    }
    if (c.kind == Kind::Folder) ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    if (c.kind == Kind::Fifo) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    app.port.written.clear();
    std::fill(doc->EngineeringBlock().begin(), doc->EngineeringBlock().end(), 0);
    if (!c.sent) {
      prompts.Answer(orv::IDOK, CMainFrame::kEngineeringError);
    }
    frame->OnSendEngineering();
    if (!c.sent) {
      EXPECT_EQ(prompts.Messages().back().caption, CMainFrame::kEngineeringErrorCaption);
      EXPECT_EQ(prompts.Messages().back().Icon(), orv::MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(!app.port.written.empty(), c.sent);
    EXPECT_EQ(doc->EngineeringBlock()[4095], c.sent ? 0x5A : 0);
    // The send is forgotten and its reply no longer awaited.
    frame->Link().Engine().ClearQueue();
    if (frame->Link().IsReplyAwaited()) frame->Link().Engine().OnResponseTimeout();
  }
  // What is no file is refused at once, with its cause, and nothing is sent.
  for (orvtest::Hostile form : {orvtest::Hostile::Fifo, orvtest::Hostile::Folder, orvtest::Hostile::DevZeroLink}) {
    SCOPED_TRACE(orvtest::HostileName(form));
    QFile::remove(QString::fromStdString(path));
    const std::size_t slash = path.find_last_of('/');
    ASSERT_FALSE(orvtest::MakeHostileFile(path.substr(0, slash), form, path.substr(slash + 1), {}).empty());
    app.port.written.clear();
    prompts.Answer(orv::IDOK, form == orvtest::Hostile::Folder ? "It is a folder, not a file." : "It is not a regular file.");
    frame->OnSendEngineering();
    EXPECT_TRUE(app.port.written.empty());
    ::rmdir(path.c_str());
  }
  QFile::remove(QString::fromStdString(path));
}

TEST_F(Shell, StripChartIsMadeOnceAndOverlayNamesItsState) {
  app.port.plugged = true;
  Start();
  frame->Link().ToggleOnline();
  frame->OnToggleStripChart();
  frame->OnToggleStripChart();
  EXPECT_EQ(app.ops.stripCharts, 1);
  EXPECT_EQ(app.strip.activations, 1);

  prefs.ActivateOverlay = false;
  frame->OnIdleUpdate();
  EXPECT_EQ(Action(ID_ENABLE_OVERLAYS)->text(), "Activate Overlay");
  frame->ExecuteCommand(ID_ENABLE_OVERLAYS);
  frame->OnIdleUpdate();
  EXPECT_TRUE(prefs.ActivateOverlay);
  EXPECT_EQ(Action(ID_ENABLE_OVERLAYS)->text(), "Remove Overlay");
  EXPECT_TRUE(Action(ID_ENABLE_OVERLAYS)->isChecked());
}

TEST_F(Shell, ContextHelpOnToolbarButtons) {
  Start();
  const std::string help = CPrefs::GetHelpFilePath() + "::/definitions/";
  auto clickOn = [&](QWidget* widget) {
    frame->ExecuteCommand(orvfw::ID_CONTEXT_HELP);
    ASSERT_TRUE(frame->InContextHelpMode());
    ASSERT_NE(widget, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    EXPECT_FALSE(frame->InContextHelpMode());
  };
  auto click = [&](int id) { clickOn(frame->ToolButton(id)); };
  click(orvfw::ID_FILE_SAVE);
  ASSERT_EQ(prompts.HelpRequests().size(), 1u);
  EXPECT_EQ(prompts.HelpRequests().back().topic, help + "top_toolbar.htm#Save");
  // Never nothing: a button without a topic, or any other control, gets the
  // pop-up that says there is no help for it.
  for (QWidget* w : {static_cast<QWidget*>(frame->ToolButton(ID_TOGGLE_STRIP_CHART)),
                     static_cast<QWidget*>(frame->statusBar())}) {
    const std::size_t before = prompts.HelpRequests().size();
    clickOn(w);
    ASSERT_EQ(prompts.HelpRequests().size(), before + 1);
    EXPECT_EQ(prompts.HelpRequests().back().command, orv::HelpCommand::TextPopup);
    EXPECT_EQ(prompts.HelpRequests().back().contextId, 0u);
  }

  EXPECT_EQ(CMainFrame::ToolbarHelpTopic(65536 + 32871), "gf_toolbar.htm#GaugePanel");
  frame->WinHelp(65536 + 32794, 1);
  EXPECT_EQ(prompts.HelpRequests().back().topic, help + "gf_toolbar.htm#Fuel");
}

TEST(MdiClientBackground, PictureCentredOnBlackOrTopLeftPart) {
  struct Case {
    QSize client;
    QPoint origin;
  };
  for (const Case& c : {Case{{800, 600}, {0, 0}}, Case{{1024, 768}, {0, 0}}, Case{{1280, 1024}, {128, 128}},
                        Case{{1100, 700}, {38, 0}}}) {
    EXPECT_EQ(CMDIClientWnd::PictureOrigin(c.client, {1024, 768}), c.origin);
  }
  QImage img(1280, 1024, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    CMDIClientWnd::PaintBackground(p, img.size());
  }
  EXPECT_EQ(img.pixel(127, 127), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(1279, 1023), qRgb(0, 0, 0));
  EXPECT_NE(img.pixel(128, 128), qRgb(255, 255, 255));
}

TEST_F(Shell, FileNewTakesTheRequiredIcfsFromTheLibrary) {
  Start();
  app.newFromLibrary = true;
  // Cancelling the first library file closes the new folder again.
  prompts.ChooseFile(std::nullopt);
  app.OnFileNew();
  EXPECT_EQ(app.ConfigTemplate()->GetFirstDocument(), nullptr);
  ASSERT_FALSE(prompts.FileRequests().empty());
  EXPECT_EQ(prompts.FileRequests().back().title, "Choose Fuel File");
}
