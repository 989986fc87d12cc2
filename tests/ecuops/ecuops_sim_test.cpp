// The ECU operations and their dialogs against the simulated ECU on a
// pseudo-terminal, wired as the application wires them.
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/opsui/dlgecudatalog.h"
#include "comms/opsui/dlgflash.h"
#include "comms/opsui/ecu_operations.h"
#include "comms/opsui/settingsdlgs.h"
#include "controls/widgets/numeric_edit.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "transport/transport_fixture.h"

namespace {

using namespace transporttest;
using Bytes = std::vector<std::uint8_t>;
using Cmds = std::vector<std::uint32_t>;
const ecusim::LineSettings kLinkLine{921600, 8, 'N', 1, true};
const ecusim::LineSettings kBootLine{19200, 8, 'N', 1, false};

// The firmware's waits, shortened: the time asked for is recorded.
class FastWait final : public ILinkTimer {
 public:
  explicit FastWait(std::function<void()> fire) : m_timer(std::move(fire)) {}
  void Start(int ms) override {
    asked.push_back(ms);
    m_timer.Start(1);
  }
  void Stop() override { m_timer.Stop(); }
  std::vector<int> asked;

 private:
  QtReplyTimer m_timer;
};

Bytes WithCrc(Bytes body) {
  const std::uint32_t crc = Crc32(body.data(), body.size());
  body.resize(body.size() + 4);
  WriteBigEndian32(body.data() + body.size() - 4, crc);
  return body;
}

// The boot loader goes out one echoed byte at a time, some 33000 round trips
// per upgrade. The simulator answers on this test's own thread, so whenever a
// loaded machine holds the thread back (sanitized builds, tests in parallel)
// its answer is held back as long, and a short reply time-out would end the
// upgrade or send a request twice. No test here is about the time-out, so it
// is long: only a silent simulator reaches it.
class EcuOpsSim : public TransportTest {
 protected:
  EcuOpsSim() : TransportTest("[Comms]\r\nTimeout=30000\r\n") {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    runner = std::make_unique<ecusim::EcuSimRunner>(sim);
    devices.devices = {UsbSerial(sim.DevicePath(), 0x10C4, 0xEA60, "02A0 123")};
    ASSERT_TRUE(orv::EnsureProgramFolders());
    ASSERT_TRUE(link.ChooseTransport());
    ops.SetWaitTimer(&wait);
    ops.SetOpenLog([this](const std::string& p) { opened.push_back(p); });
    ops.Install(hooks);
  }
  void TearDown() override { runner.reset(); }

  bool Idle() { return link.Queue().GetCount() == 0 && !link.IsReplyAwaited(); }
  // The boot-loader file as ecu-sim writes it for users to try an upgrade.
  void WriteSimBootLoader() {
    const Bytes file = ecusim::SimBootLoaderFile();
    ASSERT_TRUE(orv::WriteFileAtomic(orv::JoinPath(CPrefs::GetFirmwarePath(), kBootLoaderFileName),
                                     std::string(file.begin(), file.end())));
  }
  std::string WriteImage(const Bytes& image) {
    const std::string path = orv::JoinPath(CPrefs::GetFirmwarePath(), "update.eep");
    EXPECT_TRUE(orv::WriteFileAtomic(path, std::string(image.begin(), image.end())));
    return path;
  }
  void ScriptUpToBegin(const std::string& path) {
    prompts.Answer(orv::IDOK, "WILL BE LOST").Answer(orv::IDYES, "all other windows will be closed");
    prompts.ChooseFile(path);
  }
  // Runs the upgrade; the dialog's OK is pressed once it shows. Returns the
  // dialog's last text.
  QString RunUpgrade() {
    QString last;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      CDlgFlash& d = ops.FlashDialog();
      if (d.isVisible() && d.OkButton()->isVisible()) {
        last = d.Label()->text();
        d.OkButton()->click();
      }
    });
    poll.start();
    hooks.upgradeFirmware();
    return last;
  }

  ecusim::EcuSim sim;
  std::unique_ptr<ecusim::EcuSimRunner> runner;
  orvtest::TempDocuments docs;
  FastWait wait{[this] { ops.Firmware().OnWaitElapsed(); }};
  CEcuOperations ops{link, nullptr};
  LinkOperationHooks hooks;
  std::vector<std::string> opened;
};

TEST_F(EcuOpsSim, FullUpgradeOnTheRightLineInEveryPhase) {
  WriteSimBootLoader();
  const Bytes image = WithCrc([] {
    Bytes b(8 + 100);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 13 + 1);
    return b;
  }());
  const std::string path = WriteImage(image);

  // The running firmware first (no echo: it is asked to restart into its
  // boot loader), then a chip that is in boot mode already.
  for (bool alreadyInBoot : {false, true}) {
    SCOPED_TRACE(alreadyInBoot ? "already in boot mode" : "running firmware");
    sim.Model().ClearTranscript();
    if (alreadyInBoot) sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
    wait.asked.clear();
    ScriptUpToBegin(path);
    prompts.Answer(orv::IDOK, "The firmware upgrade is ready");
    const QString last = RunUpgrade();
    EXPECT_EQ(last.toStdString(), kMsgFlashSuccess);
    EXPECT_EQ(sim.Model().FlashedImage(), image);
    EXPECT_FALSE(link.IsFlashMode());
    EXPECT_EQ(sim.Line(), kLinkLine);  // back at the normal settings

    const Cmds blocks(4, kEcuFirmwareBlock);  // 100 body bytes: offsets 8, 40, 72, 104
    Cmds expected = alreadyInBoot ? Cmds{} : Cmds{kEcuFirmwareBoot};
    expected.push_back(kEcuFirmwareErase);
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    expected.push_back(kEcuFirmwareFinish);
    EXPECT_EQ(sim.Model().Commands(), expected);
    EXPECT_EQ(wait.asked, alreadyInBoot ? std::vector<int>{kEraseWaitMs}
                                        : (std::vector<int>{kBootRestartWaitMs, kEraseWaitMs}));

    std::size_t bootBytes = 0, wrongLine = 0;
    for (const auto& r : sim.Model().Transcript()) {
      if (r.kind == ecusim::Received::kBootByte) {
        ++bootBytes;
        EXPECT_EQ(r.line, kBootLine) << r.line.Describe();
      } else if (r.kind == ecusim::Received::kRequest) {
        EXPECT_EQ(r.line, kLinkLine) << r.line.Describe();
      } else if (r.kind == ecusim::Received::kWrongLine) {
        ++wrongLine;  // the first greeting byte, while the firmware still ran
        EXPECT_EQ(r.line, kBootLine);
      }
    }
    EXPECT_EQ(bootBytes, 16u + kBootLoaderLength);
    EXPECT_EQ(wrongLine, alreadyInBoot ? 0u : 1u);
  }
}

TEST_F(EcuOpsSim, UnusableFilesSendNothing) {
  // No boot-loader file: said, and nothing is asked or closed.
  prompts.Answer(orv::IDOK, kBootLoaderFileName);
  hooks.upgradeFirmware();
  EXPECT_EQ(prompts.Messages().back().caption, kCaptionBootLoaderMissing);

  WriteSimBootLoader();
  Bytes image = WithCrc(Bytes(8 + 64, 0x5A));
  image[20] ^= 0x10;
  ScriptUpToBegin(WriteImage(image));
  prompts.Answer(orv::IDOK, kMsgEepCorrupted);
  hooks.upgradeFirmware();
  EXPECT_EQ(prompts.Messages().back().caption, "Corrupt Firmware Image");
  const orv::FileDialogRequest& req = prompts.FileRequests().back();
  EXPECT_EQ(req.filter, "Orvane EFI Firmware Update (*.eep)|*.eep||");
  EXPECT_EQ(req.initialDir, CPrefs::GetFirmwarePath());
  EXPECT_TRUE(sim.Model().Transcript().empty());
}

TEST_F(EcuOpsSim, EchoMismatchStopsWithItsMessage) {
  WriteSimBootLoader();
  sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
  sim.Model().SetFault(ecusim::kGreetingEcho, 3, ecusim::Fault::BadCrc());
  ScriptUpToBegin(WriteImage(WithCrc(Bytes(40, 1))));
  prompts.Answer(orv::IDOK, "The firmware upgrade is ready");
  EXPECT_EQ(RunUpgrade().toStdString(),
            "There was a byte mismatch during the BAM Header update.\nPlease cycle the power and try again.");
  EXPECT_TRUE(sim.Model().Commands().empty());
  EXPECT_FALSE(link.IsFlashMode());
}

// The simulator goes away while the boot loader is being echoed: the dialog
// shows the failure with its OK at once, nothing waits or is sent after it,
// and an upgrade with ecu-sim's own files goes through once it is back.
TEST_F(EcuOpsSim, LinkLostDuringTheUpgradeEndsItWithItsMessage) {
  WriteSimBootLoader();
  const Bytes image = ecusim::SimFirmwareImage(256);
  const std::string path = WriteImage(image);
  sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
  ScriptUpToBegin(path);
  prompts.Answer(orv::IDOK, kMsgBeginUpgrade);
  const std::string device = sim.DevicePath();
  QTimer unplug;
  unplug.setInterval(5);
  QObject::connect(&unplug, &QTimer::timeout, [&] {
    if (runner && link.Decoder().GetLoaderIndex() >= 64) {
      runner.reset();
      sim.Stop();
    }
  });
  unplug.start();
  const QString last = RunUpgrade();
  unplug.stop();
  EXPECT_EQ(last.toStdString(), FlashErrorText(kFlashPhaseBinary, kEcuErrLinkLost));
  EXPECT_FALSE(link.IsFlashMode());
  EXPECT_FALSE(ops.Firmware().IsWaiting());
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(sim.Model().FlashedImage().empty());

  // Back again (the chip still in its boot loader): the same files flash it.
  ASSERT_TRUE(sim.Start(nullptr, device));
  runner = std::make_unique<ecusim::EcuSimRunner>(sim);
  ASSERT_TRUE(link.ChooseTransport());
  sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
  ScriptUpToBegin(path);
  prompts.Answer(orv::IDOK, kMsgBeginUpgrade);
  EXPECT_EQ(RunUpgrade().toStdString(), kMsgFlashSuccess);
  EXPECT_EQ(sim.Model().FlashedImage(), image);
}

TEST_F(EcuOpsSim, EscapeAndTheCloseBoxDoNotEndTheUpgrade) {
  CDlgFlash& d = ops.FlashDialog();
  d.show();
  d.SetPhase(kFlashPhaseFlashing, 1000);
  static_cast<QDialog&>(d).reject();  // Escape
  EXPECT_FALSE(d.close());
  EXPECT_TRUE(d.isVisible());
  d.OnOK();  // OK is hidden until the end
  EXPECT_TRUE(d.isVisible());
  d.ShowError(kEcuErrTimeout);  // not the first-attempt case: the error shows with OK
  EXPECT_TRUE(d.OkButton()->isVisibleTo(&d));
  d.OnOK();
  EXPECT_FALSE(d.isVisible());
}

// ---- ECU logs ---------------------------------------------------------------------------

class EcuLogsSim : public EcuOpsSim {
 protected:
  CDlgECUDatalog& Dlg() { return ops.DatalogDialog(); }
  void Open() {
    Dlg().show();
    Dlg().OnInitDialog();
    ASSERT_TRUE(WaitFor([&] { return Idle() && Dlg().Button(CDlgECUDatalog::kIdRefresh)->isEnabled(); }));
  }
  void Select(std::initializer_list<int> rows) {
    Dlg().List()->clearSelection();
    for (int r : rows)
      Dlg().List()->selectionModel()->select(Dlg().List()->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::string LogPath(const std::string& name) { return orv::JoinPath(CPrefs::GetDataLogsPath(), name); }
  void TearDown() override {
    Dlg().hide();
    EcuOpsSim::TearDown();
  }
};

TEST_F(EcuLogsSim, ListsAndDownloadsInChunksEqualToTheEcu) {
  prefs.Get().AutoOpenLogfiles = true;
  Open();
  ASSERT_EQ(Dlg().List()->rowCount(), 3);
  EXPECT_EQ(Dlg().List()->item(0, 0)->text().toStdString(), "log1.dl");
  EXPECT_EQ(Dlg().List()->item(0, 1)->text().toStdString(), "162,580 bytes");
  EXPECT_EQ(Dlg().FilesLabel()->text().toStdString(),
            "Number of Files:3\tSpace:198 KB used/1.80 MB free [90.3% Free]");

  sim.Model().ClearTranscript();
  Select({0, 2});
  Dlg().OnDownload();
  EXPECT_FALSE(Dlg().List()->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return Idle() && Dlg().List()->isEnabled(); }, 20000));

  std::vector<std::uint32_t> offsets, chunks;
  std::vector<std::string> names;
  for (const auto& r : sim.Model().Transcript()) {
    if (r.kind != ecusim::Received::kRequest || r.header.command != kEcuLogDownload) continue;
    ASSERT_EQ(r.payload.size(), 32u);
    names.push_back(orv::ReadFixedString(r.payload.data(), 24));
    offsets.push_back(ReadBigEndian32(r.payload.data() + 24));
    chunks.push_back(ReadBigEndian32(r.payload.data() + 28));
    EXPECT_EQ(r.header.offset, offsets.back());
  }
  EXPECT_EQ(chunks, (std::vector<std::uint32_t>{32768, 32768, 32768, 32768, 31508, 20248}));
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 32768, 65536, 98304, 131072, 0}));
  EXPECT_EQ(names, (std::vector<std::string>{"log1.dl", "log1.dl", "log1.dl", "log1.dl", "log1.dl", "run3.sl"}));

  for (int i : {0, 2}) {
    const ecusim::LogFile& f = sim.Model().Logs()[static_cast<std::size_t>(i)];
    std::string got;
    ASSERT_TRUE(orv::ReadWholeFile(LogPath(f.name), got));
    EXPECT_TRUE(got == std::string(f.data.begin(), f.data.end())) << f.name;
  }
  EXPECT_EQ(Dlg().List()->item(0, 1)->text().toStdString(), "162,580 bytes - Download Complete");
  EXPECT_EQ(Dlg().List()->item(2, 1)->text().toStdString(), "20,248 bytes - Download Complete");
  EXPECT_EQ(opened, std::vector<std::string>{LogPath("log1.dl")});  // the .sl is not opened
}

TEST_F(EcuLogsSim, AFailedDownloadLeavesTheOldFileAndAnOutsideNameIsRefused) {
  ASSERT_TRUE(orv::WriteFileAtomic(LogPath("log1.dl"), "old"));
  sim.Model().Logs().push_back({"../escape.dl", Bytes(10, 1)});
  Open();
  ASSERT_EQ(Dlg().List()->rowCount(), 4);

  // A name that would leave the Data Logs folder is refused; nothing is sent.
  sim.Model().ClearTranscript();
  prompts.Answer(orv::IDOK, "does not have a usable file name");
  Select({3});
  Dlg().OnDownload();
  EXPECT_TRUE(Dlg().List()->isEnabled());
  EXPECT_FALSE(orv::FileExists(orv::JoinPath(CPrefs::GetDocumentsFolder(), "escape.dl")));
  EXPECT_TRUE(sim.Model().Commands().empty());

  // A download that fails after the retries keeps the old file as it was.
  for (int attempt : {2, 3, 4}) sim.Model().SetFault(kEcuLogDownload, attempt, ecusim::Fault::Error(4));
  prompts.Answer(orv::IDOK, "There was a problem downloading the logfile.");
  Select({0});
  Dlg().OnDownload();
  ASSERT_TRUE(WaitFor([&] { return Idle() && prompts.Pending() == 0; }, 10000));
  EXPECT_EQ(prompts.Messages().back().caption, "ECU Datalog Problem");
  std::string got;
  ASSERT_TRUE(orv::ReadWholeFile(LogPath("log1.dl"), got));
  EXPECT_EQ(got, "old");
  EXPECT_FALSE(ops.Logs().IsDownloading());
  EXPECT_EQ(sim.Model().Commands(), Cmds(4, kEcuLogDownload));
}

// The simulator goes away in the middle of a download: the failure is told
// at once, the rows and buttons work again, the file of that name is the
// one that was there, and nothing half-written is left beside it.
TEST_F(EcuLogsSim, LinkLostDuringADownloadSaysSoAndKeepsTheOldFile) {
  ASSERT_TRUE(orv::WriteFileAtomic(LogPath("log1.dl"), "old"));
  Open();
  sim.Model().SetFault(kEcuLogDownload, 3, ecusim::Fault::NoReply());  // the third chunk stays out
  Select({0});
  Dlg().OnDownload();
  ASSERT_TRUE(WaitFor([&] { return Dlg().List()->item(0, 1)->text() == "65,536 of 162,580 bytes Downloaded"; }));
  prompts.Answer(orv::IDOK, "There was a problem downloading the logfile.");
  runner.reset();
  sim.Stop();
  ASSERT_TRUE(WaitFor([&] { return prompts.Pending() == 0; }, 3000));
  EXPECT_EQ(prompts.Messages().back().caption, "ECU Datalog Problem");
  EXPECT_EQ(Dlg().List()->item(0, 1)->text().toStdString(), "162,580 bytes - Download Failed");
  EXPECT_TRUE(Dlg().List()->isEnabled());
  for (int id : {CDlgECUDatalog::kIdDelete, CDlgECUDatalog::kIdDeleteAll, CDlgECUDatalog::kIdDownload,
                 CDlgECUDatalog::kIdRefresh, CDlgECUDatalog::kIdClose})
    EXPECT_TRUE(Dlg().Button(id)->isEnabled()) << id;
  EXPECT_FALSE(ops.Logs().IsDownloading());
  EXPECT_TRUE(Idle());
  std::string got;
  ASSERT_TRUE(orv::ReadWholeFile(LogPath("log1.dl"), got));
  EXPECT_EQ(got, "old");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(CPrefs::GetDataLogsPath()))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"log1.dl"});
}

TEST_F(EcuLogsSim, DeletesSelectedRowsOneAfterAnotherThenRefreshes) {
  Open();
  sim.Model().ClearTranscript();
  Select({0, 2});
  Dlg().OnDelete();
  ASSERT_TRUE(WaitFor([&] { return Idle() && Dlg().Button(CDlgECUDatalog::kIdClose)->isEnabled(); }));
  EXPECT_EQ(sim.Model().Commands(), (Cmds{kEcuLogDelete, kEcuLogDelete, kEcuLogStatus, kEcuLogFileInfo}));
  ASSERT_EQ(Dlg().List()->rowCount(), 1);
  EXPECT_EQ(Dlg().List()->item(0, 0)->text().toStdString(), "log2.dlz");

  prompts.Answer(orv::IDYES, "erase ALL files");
  Dlg().OnDeleteAll();
  ASSERT_TRUE(WaitFor([&] { return Idle() && Dlg().Button(CDlgECUDatalog::kIdClose)->isEnabled(); }));
  EXPECT_EQ(Dlg().List()->rowCount(), 0);
  EXPECT_TRUE(sim.Model().Logs().empty());
}

// Download and Delete work on the selected rows: with none selected they are
// greyed (never a click that silently does nothing), and a run greys them all.
TEST_F(EcuLogsSim, DownloadAndDeleteAreOfferedForSelectedRowsOnly) {
  Open();
  ASSERT_EQ(Dlg().List()->rowCount(), 3);
  auto offered = [&](int id) { return Dlg().Button(id)->isEnabled(); };
  for (int id : {CDlgECUDatalog::kIdDeleteAll, CDlgECUDatalog::kIdRefresh, CDlgECUDatalog::kIdClose})
    EXPECT_TRUE(offered(id)) << id;
  EXPECT_FALSE(offered(CDlgECUDatalog::kIdDownload));
  EXPECT_FALSE(offered(CDlgECUDatalog::kIdDelete));
  Select({1});
  EXPECT_TRUE(offered(CDlgECUDatalog::kIdDownload));
  EXPECT_TRUE(offered(CDlgECUDatalog::kIdDelete));
  Dlg().List()->clearSelection();
  EXPECT_FALSE(offered(CDlgECUDatalog::kIdDownload));
  EXPECT_FALSE(offered(CDlgECUDatalog::kIdDelete));

  Select({2});
  Dlg().OnDownload();
  EXPECT_FALSE(offered(CDlgECUDatalog::kIdDownload));
  ASSERT_TRUE(WaitFor([&] { return Idle() && Dlg().List()->isEnabled(); }, 20000));
  EXPECT_TRUE(offered(CDlgECUDatalog::kIdDownload));  // the row is still selected
}

// ---- Settings ------------------------------------------------------------------------------

TEST_F(EcuOpsSim, PasswordSetThenRefusedTurnsTheDialogIntoItsClearForm) {
  CDlgECUPassword& d = ops.PasswordDialog();
  d.SetMode(true);
  d.show();
  d.OnInitDialog();
  EXPECT_EQ(d.Edit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.SetClearButton()->text().toStdString(), "Set Password");
  d.Edit()->setText(QString(32, QChar('k')));
  d.Check(0)->setChecked(true);
  d.SetClearButton()->click();
  EXPECT_TRUE(d.Edit()->text().isEmpty());
  ASSERT_TRUE(WaitFor([&] { return d.OkButton()->isVisibleTo(&d); }));
  EXPECT_EQ(d.Text()->text().toStdString(), "The password has been set.");
  EXPECT_EQ(d.OkButton()->text().toStdString(), "OK [Will close in 5 seconds]");
  EXPECT_EQ(sim.Model().Password(), std::string(31, 'k'));
  EXPECT_EQ(sim.Model().LockMask(), kLockConfigWrite);
  for (int i = 0; i < 4; ++i) d.OnTimer();
  EXPECT_TRUE(d.isVisible());
  d.OnTimer();
  EXPECT_FALSE(d.isVisible());

  // Set again: the ECU refuses with code 6, after the silent retries.
  d.SetMode(true);
  d.show();
  d.OnInitDialog();
  d.Edit()->setText(QStringLiteral("other"));
  prompts.Answer(orv::IDOK, "password protection");
  d.SetClearButton()->click();
  ASSERT_TRUE(WaitFor([&] { return Idle() && prompts.Pending() == 0; }));
  EXPECT_EQ(d.Text()->text().toStdString(), "The password is already set, please clear it.");
  EXPECT_FALSE(d.IsSetMode());
  EXPECT_EQ(d.SetClearButton()->text().toStdString(), "Clear Password");
  EXPECT_FALSE(d.LockOutGroup()->isEnabled());
  // The secret is gone from the link once the request ended.
  for (std::uint8_t b : link.Records().PasswordRecord()) ASSERT_EQ(b, 0);
  for (const auto& m : prompts.Messages()) EXPECT_EQ(m.text.find("other"), std::string::npos);
  d.hide();
}

TEST_F(EcuOpsSim, TpsAutosetRefusedWithCode8IsNotRetried) {
  sim.Model().TpsFailCode() = 8;
  CDlgTPSAutoset& d = ops.TpsAutosetDialog();
  d.show();
  d.OnInitDialog();
  d.StartButton()->click();
  EXPECT_FALSE(d.CancelButton()->isVisibleTo(&d));
  ASSERT_TRUE(WaitFor([&] { return Idle() && d.StartButton()->isVisibleTo(&d); }));
  EXPECT_EQ(d.Text()->text().toStdString(), "There was an error (8), please try again.");
  EXPECT_TRUE(d.CancelButton()->isVisibleTo(&d));
  EXPECT_EQ(sim.Model().Commands(), Cmds{kEcuTpsAutosetStart});

  sim.Model().TpsFailCode() = 0;
  d.StartButton()->click();
  ASSERT_TRUE(WaitFor([&] { return Idle() && d.DoneButton()->isVisibleTo(&d); }));
  d.DoneButton()->click();
  ASSERT_TRUE(WaitFor([&] { return Idle() && d.OkButton()->isVisibleTo(&d); }));
  EXPECT_EQ(d.Text()->text().toStdString(), "The TPS Autoset was successful.");
  d.OkButton()->click();
  EXPECT_FALSE(d.isVisible());
}

TEST_F(EcuOpsSim, StaticTimingSetAndReadBack) {
  CDlgStaticTiming& d = ops.StaticTimingDialog();
  d.show();
  d.OnInitDialog();
  d.Value()->SetValue(12.5, true);
  EXPECT_FLOAT_EQ(link.Records().GetStaticTiming(), 12.5f);
  orv::FindControl<QPushButton>(&d, CDlgStaticTiming::kIdSet)->click();
  ASSERT_TRUE(WaitFor([&] { return Idle() && !d.Text()->text().isEmpty(); }));
  EXPECT_EQ(d.Text()->text().toStdString(), "The static timing has been set.");
  EXPECT_FLOAT_EQ(sim.Model().StaticTiming(), 12.5f);
  EXPECT_TRUE(d.isVisible());  // SET keeps the dialog open

  d.Value()->SetValue(3.0, true);
  orv::FindControl<QPushButton>(&d, CDlgStaticTiming::kIdGet)->click();
  ASSERT_TRUE(WaitFor([&] { return Idle() && d.Text()->text().startsWith("The current"); }));
  EXPECT_DOUBLE_EQ(d.Value()->GetValue(), 12.5);
  d.hide();
}

TEST_F(EcuOpsSim, ClockWriteThenRead) {
  ops.Settings().QueueWriteClock();
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  const std::int64_t local = link.Clock().GetLocalSeconds();
  ops.Settings().QueueReadClock();
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  EXPECT_LE(std::llabs(static_cast<long long>(link.Records().GetClockValue()) - local), 2);
  EXPECT_EQ(FormatClockTimeOfDay(3723), "01:02:03");
}

}  // namespace
