// Whole-folder batches, sync runs and the engineering block on the link.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "comms/config_link.h"
#include "comms/sync_rows.h"
#include "configdoc/global_record.h"
#include "link_fakes.h"

namespace {

using namespace linktest;
using Cmds = std::vector<std::uint32_t>;

void SetPresent(FakeDocument& doc, std::initializer_list<IcfType> types) {
  GlobalFolderRecord g(orv::cfg::ImageRef(doc.Image(kEcuGlobalRetrieve)));
  for (IcfType t : types) g.SetPresent(t, true);
}

class Batches : public LinkTest {
 protected:
  void SetUp() override {
    SetPresent(doc, {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark, IcfType::Boost,
                     IcfType::Traction});
  }
  // Ends every queued request with a reply of its own command (a check word
  // for a compare, the record for 82, nothing else).
  Cmds Drain() {
    for (int guard = 0; link.Queue().GetCount() > 0 && guard < 100; ++guard) {
      const std::uint32_t c = transport.Commands().back();
      Receive(Frame(c, 0, 0, Bytes(c == 82 ? 64 : IsPageCompare(c) ? 4 : 0, 0)));
    }
    return transport.Commands();
  }
};

TEST_F(Batches, PresentPagesGoInRowOrderAndTheGlobalRecordWhereItBelongs) {
  link.Transfers().SendAllPresent(&doc);
  EXPECT_EQ(Drain(), (Cmds{0x30002, 0x30005, 0x30011, 0x3000B, 0x3000E, 0x30008, 0x3001A, 0x3002B}));
  // Each send carries the whole image from offset 0.
  EXPECT_EQ(transport.writes[1].size(), 24u + IcfImageSize(IcfType::Fuel));

  transport.writes.clear();
  link.Transfers().RetrieveAllPresent(&doc);
  EXPECT_EQ(transport.Commands(), Cmds{0x30004});  // no global record; one request in flight
  EXPECT_EQ(link.Queue().GetCount(), 7u);
  link.Engine().ClearQueue();
  Reply();  // the reply of the cleared retrieve ends nothing and sends nothing
  EXPECT_EQ(transport.writes.size(), 1u);

  transport.writes.clear();
  link.Transfers().CompareAll(&doc);
  EXPECT_EQ(Drain(), (Cmds{82, 0x30003, 0x30006, 0x30012, 0x3000C, 0x3000F, 0x30009, 0x3001B, 0x3002C}));
}

TEST(SyncRows, EveryPageCommandFindsItsRow) {
  for (int row = 0; row < kSyncRowCount; ++row) {
    const IcfKindInfo& kind = IcfKind(kSyncRows[static_cast<std::size_t>(row)].type);
    for (std::uint32_t c : {kind.retrieve, kind.send, kind.compare}) EXPECT_EQ(SyncRowOfCommand(c), row) << c;
  }
  EXPECT_EQ(SyncRowOfCommand(kEcuGlobalSend), kSyncGlobalRow);
  for (std::uint32_t c : {0u, 65u, 82u, 0x3002Du, 0x3002Eu}) EXPECT_EQ(SyncRowOfCommand(c), -1) << c;
}

// A sync dialog that queues its batch and ends with a scripted result.
struct ScriptedSync : IEcuSyncDialog {
  CCommController* link = nullptr;
  int result = 1;
  std::vector<std::string> runs;
  bool syncingDuringRun = false;
  int Run(ILinkDocument* d, bool compare, bool send) override {
    runs.push_back(compare ? "compare" : send ? "send" : "retrieve");
    syncingDuringRun = link->IsSyncing();
    link->Transfers().SendAllPresent(d);
    return result;
  }
  void OnRequestSent(std::uint32_t) override {}
  void OnReply(std::uint32_t) override {}
  void OnCompareReply(std::uint32_t, std::uint32_t) override {}
  void OnError(std::uint32_t, std::uint32_t) override {}
};

TEST_F(Batches, RunsSetSyncingAndCancelEmptiesTheQueue) {
  ScriptedSync sync;
  sync.link = &link;
  link.SetSyncDialog(&sync);

  sync.result = orv::IDOK;
  EXPECT_TRUE(link.Transfers().CompareWithEcu(&doc));
  EXPECT_TRUE(sync.syncingDuringRun);
  EXPECT_FALSE(link.IsSyncing());
  EXPECT_EQ(link.Queue().GetCount(), 8u);  // OK leaves the queue alone
  link.Engine().ClearQueue();
  Reply();

  sync.result = orv::IDCANCEL;
  EXPECT_EQ(link.Transfers().SendToEcu(&doc), orv::IDCANCEL);
  EXPECT_EQ(link.Transfers().RetrieveFromEcu(&doc), orv::IDCANCEL);
  EXPECT_FALSE(link.Transfers().CompareWithEcu(&doc));
  EXPECT_EQ(sync.runs, (std::vector<std::string>{"compare", "send", "retrieve", "compare"}));
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  // The one send still in flight ends quietly; nothing follows it.
  const std::size_t sent = transport.writes.size();
  Reply();
  EXPECT_EQ(transport.writes.size(), sent);
  EXPECT_FALSE(link.IsReplyAwaited());
}

class Engineering : public LinkTest {
 protected:
  orvtest::TempDocuments docs;
};

TEST_F(Engineering, RetrievedBlockIsSavedInTheProgramFolder) {
  ASSERT_TRUE(orv::EnsureProgramFolders());
  Bytes block(4096);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  link.QueueMessage(kEcuEngineeringRetrieve, 0, 0, 4096, &doc, true);
  prompts.Answer(orv::IDOK, "Saved engineering ICF.");
  Receive(Frame(kEcuEngineeringRetrieve, 0, 0, block));
  EXPECT_EQ(prompts.Messages().back().caption, "Engineering ICF Read");
  std::string file;
  ASSERT_TRUE(orv::ReadWholeFile(CPrefs::GetEngineeringFilePath(), file));
  EXPECT_EQ(Bytes(file.begin(), file.end()), block);

  // A folder that cannot take the file: the old file stays, the user is told.
  ASSERT_EQ(std::remove(CPrefs::GetEngineeringFilePath().c_str()), 0);
  ASSERT_EQ(::mkdir(CPrefs::GetEngineeringFilePath().c_str(), 0755), 0);  // a folder in its place
  link.QueueMessage(kEcuEngineeringRetrieve, 0, 0, 4096, &doc, true);
  prompts.Answer(orv::IDOK, "Unable to open engineering ICF.");
  Receive(Frame(kEcuEngineeringRetrieve, 0, 0, block));
  EXPECT_EQ(prompts.Messages().back().caption, "Engineering ICF Error");
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

}  // namespace
