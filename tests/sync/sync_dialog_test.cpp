// The sync dialog against the simulated ECU: compare, send after a
// difference, retrieve into a folder, failures.
#include "comms/ecu_error.h"
#include "controls/widgets/gdip_labels.h"
#include "platform/qt/controlid.h"
#include "sync_fixture.h"

namespace {

using namespace synctest;

// Rows of the folder's five required ICFs and the global record.
const std::vector<int> kRequiredRows = {0, 1, 2, 3, 4, kSyncGlobalRow};

TEST_F(SyncSim, MatchingCompareShowsEveryRowPassedAndClosesWithOk) {
  CopyFolderToEcu();
  EXPECT_TRUE(Modal([&] { return link.Transfers().CompareWithEcu(linkDoc); }));
  EXPECT_FALSE(link.IsSyncing());
  EXPECT_EQ(Requests(sim.Model()), (Cmds{82, 0x30003, 0x30006, 0x30012, 0x3000C, 0x3000F, 0x30009}));
  for (int row = 0; row < kSyncRowCount; ++row) {
    SCOPED_TRACE(row);
    const bool present = std::count(kRequiredRows.begin(), kRequiredRows.end(), row) > 0;
    EXPECT_EQ(dlg.IsRowShown(row), present);
    EXPECT_EQ(dlg.RowState(row), present ? kRowMatched : kRowNothingToDo);
    if (present) {
      EXPECT_EQ(dlg.RowText(row), "Passed");
    }
  }
  EXPECT_EQ(dlg.TitleText(), "The ECU config matches, no changes are required.");
  EXPECT_FALSE(dlg.IsSendShown());
  EXPECT_FALSE(dlg.IsGetShown());
  EXPECT_EQ(dlg.Countdown(), 0);  // closed by the countdown
  EXPECT_EQ(dlg.GcfNameText(), "GCF Name: Untitled");
  EXPECT_EQ(dlg.ProfileText(), "Profile #1");
  EXPECT_FALSE(dlg.IsSyncTimeShown());
  EXPECT_FALSE(doc.IsModified());  // a compare changes nothing
}

TEST_F(SyncSim, OnlyBoostDiffersThenSendToEcuSendsTheGlobalRecordAndBoost) {
  doc.Global().SetPresent(IcfType::Boost, true);
  CopyFolderToEcu();
  sim.Model().Page(SimPage(IcfType::Boost))[100] ^= 1;
  const int boostRow = 6;

  link.SetSyncing(true);
  dlg.Begin(linkDoc, true, false);
  ASSERT_TRUE(WaitFor([&] { return dlg.TitleText() == "The ECU config does not match."; }));
  EXPECT_TRUE(dlg.IsSendShown());
  EXPECT_FALSE(dlg.IsOkShown());
  EXPECT_EQ(dlg.RowState(boostRow), kRowDifferent);
  EXPECT_EQ(dlg.RowText(boostRow), "Failed");
  EXPECT_EQ(dlg.RowLed(boostRow), 3);

  sim.Model().ClearTranscript();
  dlg.OnSendToEcu();
  // Matched rows are synced at once, without a send.
  for (int row : kRequiredRows)
    if (row != kSyncGlobalRow) {
      EXPECT_EQ(dlg.RowState(row), kRowSynced) << row;
    }
  ASSERT_TRUE(WaitFor([&] { return dlg.IsOkShown(); }));
  EXPECT_EQ(Requests(sim.Model()), (Cmds{0x30002, 0x3001A}));
  EXPECT_EQ(dlg.TitleText(), "The sync was successful!");
  EXPECT_EQ(dlg.RowText(boostRow), "Synced");
  EXPECT_EQ(sim.Model().Page(SimPage(IcfType::Boost)), FolderPage(IcfType::Boost));
  EXPECT_TRUE(WaitFor([&] { return !dlg.IsActive(); }));  // the countdown closes it
  link.SetSyncing(false);
}

TEST_F(SyncSim, ReadOnlyEcuOffersOnlyGetAfterADifference) {
  CopyFolderToEcu();
  sim.Model().Page(SimPage(IcfType::Fuel))[0] ^= 1;
  link.Engine().SetWritesAllowed(false);
  link.SetSyncing(true);
  dlg.Begin(linkDoc, true, false);
  ASSERT_TRUE(WaitFor([&] { return dlg.TitleText() == "The ECU config does not match."; }));
  EXPECT_TRUE(dlg.IsGetShown());
  EXPECT_FALSE(dlg.IsSendShown());
  // Closing while syncing is not finished asks first.
  prompts.Answer(orv::IDNO, "Closing the sync window during syncing may cause problems.");
  dlg.OnCancel();
  EXPECT_TRUE(dlg.IsActive());
  EXPECT_EQ(prompts.Messages().back().caption, "Sync Window Closing");
  prompts.Answer(orv::IDYES, "Would you like to close it?");
  dlg.OnCancel();
  EXPECT_FALSE(dlg.IsActive());
  link.SetSyncing(false);
}

TEST_F(SyncSim, RetrieveFollowsTheEcusPresentPagesAndItsFolderName) {
  const struct {
    const char* ecuName;
    const char* title;
    bool message;
  } cases[] = {
      {"Race", "Race", false},
      {"../x", "Untitled", true},  // never a path: the folder keeps its name and place
  };
  // The ECU holds a folder with Boost and without I/O.
  doc.Global().SetPresent(IcfType::Boost, true);
  CopyFolderToEcu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ecuName);
    sim.Model().ClearTranscript();
    NewFolder();
    doc.Image(IcfType::Boost).span()[8] ^= 0xFF;  // only the retrieve can make it equal again
    doc.SetPathName(CPrefs::GetGlobalFoldersPath() + "/Untitled", false);
    ASSERT_EQ(doc.GetTitle(), "Untitled");
    doc.SetModifiedFlag(false);
    SetEcuFolderName(c.ecuName);
    if (c.message) prompts.Answer(orv::IDOK, "cannot be used as a folder name");

    EXPECT_EQ(Modal([&] { return link.Transfers().RetrieveFromEcu(linkDoc); }), orv::IDOK);
    EXPECT_TRUE(dlg.LastRunSucceeded());
    // The ECU's global record has no I/O ICF: nothing of I/O is asked for or shown.
    EXPECT_EQ(Requests(sim.Model()), (Cmds{82, 0x30001, 0x30004, 0x30010, 0x3000A, 0x3000D, 0x30007, 0x30019}));
    EXPECT_FALSE(dlg.IsRowShown(5));
    EXPECT_EQ(dlg.RowState(5), kRowNothingToDo);
    EXPECT_TRUE(dlg.IsRowShown(6));
    EXPECT_EQ(doc.GetTitle(), c.title);
    EXPECT_EQ(doc.GetPathName(), CPrefs::GetGlobalFoldersPath() + "/" + c.title);
    EXPECT_TRUE(doc.IsModified());
    for (IcfType t : {IcfType::GlobalFolder, IcfType::Fuel, IcfType::Boost})
      EXPECT_EQ(FolderPage(t), sim.Model().Page(SimPage(t))) << static_cast<int>(t);
    EXPECT_TRUE(doc.IsIcfPresent(IcfType::Boost));
  }
}

TEST_F(SyncSim, FailedGlobalRetrieveEndsWithOkButNotSuccess) {
  sim.Model().SetFault(0x30001, 0, ecusim::Fault::Error(4));
  link.SetSyncing(true);
  dlg.Begin(linkDoc, false, false);
  ASSERT_TRUE(WaitFor([&] { return dlg.IsOkShown(); }));
  EXPECT_EQ(dlg.TitleText(), "There was a problem syncing.");
  EXPECT_EQ(dlg.RowState(kSyncGlobalRow), kRowFailed);
  EXPECT_EQ(dlg.RowLed(kSyncGlobalRow), 3);
  EXPECT_EQ(dlg.RowText(kSyncGlobalRow), QString::fromLatin1(EcuErrorSyncText(4)));
  EXPECT_EQ(dlg.OkText(), "OK");  // no countdown after a failure
  dlg.OnOK();
  EXPECT_FALSE(dlg.IsActive());
  EXPECT_FALSE(dlg.LastRunSucceeded());
  link.SetSyncing(false);
}

TEST_F(SyncSim, EcuClockBehindOffersSyncTimeWhichSetsIt) {
  CopyFolderToEcu();
  sim.Model().SetClock(static_cast<std::uint32_t>(link.Clock().GetLocalSeconds() - 90), sim.Now());
  link.SetSyncing(true);
  dlg.Begin(linkDoc, true, false);
  ASSERT_TRUE(WaitFor([&] { return dlg.IsOkShown(); }));
  EXPECT_TRUE(dlg.IsSyncTimeShown());
  EXPECT_TRUE(dlg.RtcText().startsWith("ECU Time: ")) << dlg.RtcText().toStdString();
  dlg.OnSyncTime();
  ASSERT_TRUE(WaitFor([&] { return !dlg.IsSyncTimeShown(); }));
  EXPECT_EQ(dlg.RtcMessageText(), "The ECU time has been set.\nIt will be updated after the engine is cycled.");
  const std::int64_t ecu = sim.Model().ClockAt(sim.Now());
  EXPECT_LE(std::abs(ecu - link.Clock().GetLocalSeconds()), 2);
  dlg.OnOK();
  link.SetSyncing(false);
}

// A retrieve shows the ECU's clock: "Sync ECU Time" joining the RTC box
// makes room for it instead of squeezing the time out of sight.
TEST_F(SyncSim, RetrieveShowsTheEcuTimeBesideSyncEcuTime) {
  CopyFolderToEcu();
  sim.Model().SetClock(static_cast<std::uint32_t>(link.Clock().GetLocalSeconds() - 90), sim.Now());
  EXPECT_EQ(Modal([&] { return link.Transfers().RetrieveFromEcu(linkDoc); }), orv::IDOK);
  EXPECT_TRUE(dlg.IsSyncTimeShown());
  EXPECT_TRUE(dlg.RtcText().startsWith("ECU Time: ")) << dlg.RtcText().toStdString();
  for (int id : {CDlgECUSync::IDC_RTC, CDlgECUSync::IDC_PROFILE, CDlgECUSync::IDC_GCF_NAME}) {
    const auto* label = orv::FindControl<CGDIPLabel>(&dlg, id);
    ASSERT_NE(label, nullptr) << id;
    EXPECT_GE(label->height(), label->sizeHint().height()) << id;
  }
}

// The ECU stops answering: once a request has timed out past the link's
// retries, the rest is not tried and the run ends showing the failure.
TEST_F(SyncSim, EcuThatStopsAnsweringEndsTheCompareWithOk) {
  CopyFolderToEcu();
  sim.Model().SetFault(0x30003, 0, ecusim::Fault::NoReply());
  link.SetSyncing(true);
  dlg.Begin(linkDoc, true, false);
  ASSERT_TRUE(WaitFor([&] { return dlg.IsOkShown(); }, 10000));
  EXPECT_EQ(dlg.TitleText(), "There was a problem syncing.");
  EXPECT_EQ(dlg.RowText(kSyncGlobalRow), "Timed Out");
  for (int row : kRequiredRows) EXPECT_EQ(dlg.RowState(row), kRowFailed) << row;
  EXPECT_FALSE(dlg.IsSendShown());
  EXPECT_FALSE(dlg.IsGetShown());
  EXPECT_TRUE(Idle(1000));
  // Nothing after the global record was asked for: three tries of it, then quiet.
  EXPECT_EQ(sim.Model().Commands(), (Cmds{82, 0x30003, 0x30003, 0x30003}));
  dlg.OnOK();
  EXPECT_FALSE(dlg.IsActive());
  EXPECT_FALSE(dlg.LastRunSucceeded());
  link.SetSyncing(false);
}

// The link cannot be opened when the run starts: it says no ECU was found,
// and the dialog ends instead of waiting for replies that never come.
TEST_F(SyncSim, LinkThatCannotBeOpenedEndsTheRunWithOk) {
  link.ClosePort();
  devices.devices.clear();
  prompts.Answer(orv::IDOK, "No ECU was found.");
  link.SetSyncing(true);
  dlg.Begin(linkDoc, false, true);
  ASSERT_TRUE(WaitFor([&] { return dlg.IsOkShown(); }));
  EXPECT_EQ(dlg.TitleText(), "There was a problem syncing.");
  for (int row : kRequiredRows) {
    EXPECT_EQ(dlg.RowState(row), kRowFailed) << row;
    EXPECT_EQ(dlg.RowText(row), "Not Done") << row;
  }
  EXPECT_TRUE(sim.Model().Commands().empty());
  dlg.OnOK();
  EXPECT_FALSE(dlg.LastRunSucceeded());
  link.SetSyncing(false);
}

}  // namespace
