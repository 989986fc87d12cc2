#pragma once
// The link on its serial transport against the simulated ECU, with a Global
// Folder joined to it and the sync dialog installed.

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "comms/config_link.h"
#include "comms/ui/dlgecusync.h"
#include "configdoc/configdoc.h"
#include "transport/transport_fixture.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace synctest {

using namespace transporttest;
using Cmds = std::vector<std::uint32_t>;

// The requests the ECU received, a request sent again right after itself
// (a retry after a late answer on a loaded machine) counted once.
inline Cmds Requests(const ecusim::EcuModel& model) {
  Cmds c = model.Commands();
  c.erase(std::unique(c.begin(), c.end()), c.end());
  return c;
}

// The simulator's page index of an ICF kind (its pages follow the kinds' table).
inline int SimPage(IcfType type) {
  for (std::size_t i = 0; i < kIcfKinds.size(); ++i)
    if (kIcfKinds[i].type == type) return static_cast<int>(i);
  return -1;
}

// The link as the page sees it while online: the real link underneath,
// reporting online without running the live-data loop.
class OnlineLink : public IEcuLink {
 public:
  explicit OnlineLink(IEcuLink& link) : m_link(link) {}
  bool IsOpen() const override { return m_link.IsOpen(); }
  bool IsOnline() const override { return true; }
  bool QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                    CConfigDoc* doc) override {
    return m_link.QueueMessage(command, value, offset, length, doc);
  }
  std::span<const std::uint8_t> LatestLiveFrame() const override { return m_link.LatestLiveFrame(); }

 private:
  IEcuLink& m_link;
};

class SyncSim : public TransportTest {
 protected:
  explicit SyncSim(const std::string& ini = "[Comms]\r\nTimeout=300\r\n")
      : TransportTest(ini), ecuLink(link, [this] { return ports.IsOpen(); }), doc(ecuLink), dlg(link) {
    link.SetSyncDialog(&dlg);
    dlg.SetTickInterval(10);
  }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    runner = std::make_unique<ecusim::EcuSimRunner>(sim);
    devices.devices = {UsbSerial(sim.DevicePath(), 0x10C4, 0xEA60, "02A0 1")};
    ASSERT_TRUE(link.ChooseTransport());
    NewFolder();
    linkDoc = ecuLink.LinkDocument(&doc);
    shell.active = linkDoc;
    // The ECU's clock agrees with the PC's.
    sim.Model().SetClock(static_cast<std::uint32_t>(link.Clock().GetLocalSeconds()), sim.Now());
  }
  void TearDown() override {
    Idle();
    runner.reset();
  }
  // A new folder with the five ICFs every folder has.
  void NewFolder() {
    ASSERT_TRUE(doc.OnNewDocument());
    for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
      doc.Global().SetPresent(t, true);
  }
  // Waits until nothing is queued or awaited.
  bool Idle(int ms = 5000) {
    return WaitFor([&] { return link.Queue().GetCount() == 0 && !link.IsReplyAwaited(); }, ms);
  }
  // The ECU holds the folder's pages.
  void CopyFolderToEcu() {
    for (const IcfKindInfo& k : kIcfKinds) {
      const auto image = doc.Image(k.type).span();
      sim.Model().Page(SimPage(k.type)).assign(image.begin(), image.end());
    }
  }
  std::vector<std::uint8_t> FolderPage(IcfType type) {
    const auto image = doc.Image(type).span();
    return {image.begin(), image.end()};
  }
  // A modal run that a broken test cannot leave hanging.
  template <class F>
  auto Modal(F run) {
    QPointer<CDlgECUSync> d(&dlg);
    QTimer::singleShot(20000, &dlg, [d] {
      if (d && d->isVisible()) d->done(0);
    });
    return run();
  }
  void SetEcuFolderName(const std::string& name) {
    auto& g = sim.Model().Page(SimPage(IcfType::GlobalFolder));
    std::memset(g.data() + global_record::kFolderName, 0, global_record::kFolderNameSize);
    std::memcpy(g.data() + global_record::kFolderName, name.data(), name.size());
  }

  ecusim::EcuSim sim;
  std::unique_ptr<ecusim::EcuSimRunner> runner;
  CCommEcuLink ecuLink;
  CConfigDoc doc;
  CDlgECUSync dlg;
  ILinkDocument* linkDoc = nullptr;
};

}  // namespace synctest
