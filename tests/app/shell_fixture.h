#pragma once
// The whole shell started as the program starts it, with a fake transport,
// a fake device monitor, fake ECU operations and scripted prompts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <optional>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "app/mainfrm.h"
#include "app/orvaneapp.h"
#include "comms/link_services.h"
#include "platform/core/paths.h"
#include "platform/devices/devicemonitor.h"
#include "platform/framework/core/recentfiles.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace shelltest {

// The link's transports: a bridge is found while "plugged in"; records what
// is written and how often the link reads.
struct FakePorts final : ILinkPorts {
  bool plugged = false;
  bool open = false;
  int chosen = 0;
  int reads = 0;
  std::vector<std::uint8_t> written;
  bool IsOpen() const override { return open; }
  bool Open() override { return open; }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    written.insert(written.end(), bytes, bytes + count);
    return count;
  }
  std::uint32_t BytesPerSecond() const override { return 11520; }
  bool ChooseTransport() override {
    ++chosen;
    if (plugged) open = true;
    return plugged;
  }
  void Close() override { open = false; }
  std::size_t Read(std::uint8_t*, std::size_t) override {
    ++reads;
    return 0;
  }
  bool SetLine(LinkLine) override { return open; }
  bool IsBridgeMode() const override { return false; }
};

// What the fake ECU operations were asked to do.
struct OperationLog {
  std::vector<std::string> calls;
  bool compareAnswer = true;
  bool retrieveAnswer = true;
  int stripCharts = 0;
};

// A frame for the strip chart that is no window.
struct FakeStripFrame final : CDocFrame {
  int activations = 0;
  void InitialUpdateFrame(CDocument*, bool) override {}
  void ActivateFrame(FrameShow) override { ++activations; }
  void DestroyFrame() override {}
};

class TestApp : public COrvaneApp {
 public:
  orv::FakeDeviceMonitor monitor;
  FakePorts port;
  OperationLog ops;
  FakeStripFrame strip;
  bool withHooks = true;
  int dialogRuns = 0;
  int dialogResult = 2;
  int dialogIndex = 0;
  std::optional<std::string> folder;
  // File New builds the folder from the library's ICFs only when asked;
  // otherwise the new folder keeps its defaults.
  bool newFromLibrary = false;

  LinkOperationHooks Hooks() {
    LinkOperationHooks h;
    auto log = [this](const char* what) { return [this, what] { ops.calls.push_back(what); }; };
    h.compareWithEcu = [this](CConfigDoc*) {
      ops.calls.push_back("compare");
      return ops.compareAnswer;
    };
    h.retrieveFromEcu = [this](CConfigDoc*) {
      ops.calls.push_back("retrieve");
      return ops.retrieveAnswer;
    };
    h.sendToEcu = [this](CConfigDoc*) {
      ops.calls.push_back("send");
      return true;
    };
    h.runStaticTiming = log("static timing");
    h.openGaugePanel = log("gauge");
    h.closeGaugePanel = log("close gauge");
    h.createStripChart = [this](CConfigDoc*) -> CDocFrame* {
      ++ops.stripCharts;
      return &strip;
    };
    h.runTpsAutoset = log("tps");
    h.runPassword = [this](int mode) { ops.calls.push_back(mode ? "set password" : "clear password"); };
    h.upgradeFirmware = log("firmware");
    h.reloadLastConfig = log("reload");
    h.runEcuDatalogDialog = log("ecu logs");
    h.upgradeLogfiles = log("upgrade logs");
    return h;
  }

 protected:
  std::unique_ptr<CMainFrame> CreateMainFrame() override {
    auto frame = std::make_unique<CMainFrame>(&monitor);
    frame->SetLinkPorts(&port);
    if (withHooks) frame->SetOperationHooks(Hooks());
    frame->SetIdleInterval(0);  // tests run the update pass themselves
    return frame;
  }
  // The fixture's own operation hooks stand in for the real operations.
  void InstallEcuOperations() override {}
  int RunOpeningDialog(int& recentIndex) override {
    ++dialogRuns;
    recentIndex = dialogIndex;
    return dialogResult;
  }
  std::optional<std::string> ChooseGlobalFolder() override { return folder; }
  bool BuildNewFolder(CConfigDoc* doc) override { return newFromLibrary ? COrvaneApp::BuildNewFolder(doc) : true; }
};

class Shell : public testing::Test {
 public:
  Shell() : m_previousPrefs(InstallPrefs(&prefs)) { app.SetRecentFileSettings(RecentFile()); }
  ~Shell() override {
    app.ExitInstance();
    InstallPrefs(m_previousPrefs);
  }

  std::string RecentFile() const { return docs.Root() + "/recent.ini"; }
  std::string ProgramFile(const std::string& name) const { return docs.ProgramFolder() + name; }
  void WriteIni(const std::string& general) {
    orv::EnsureProgramFolders();
    ASSERT_TRUE(orv::WriteFileAtomic(ProgramFile("OrvaneEFI.ini"), "[General]\r\n" + general));
  }
  // Starts the program with "RememberOpening" = `remember`.
  void Start(int remember = 1) {
    WriteIni("RememberOpening=" + std::to_string(remember) + "\r\n");
    ASSERT_TRUE(app.InitInstance());
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The state the toolbar button or menu item of `id` shows after an update pass.
  QAction* Action(int id) { return frame->GetCommandAction(id); }

  orvtest::TempDocuments docs;
  orvtest::ScriptedPrompts prompts;
  CPrefs prefs;
  CPrefs* m_previousPrefs;
  TestApp app;
  CMainFrame* frame = nullptr;
};

}  // namespace shelltest
