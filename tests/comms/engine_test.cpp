// Request queue, dispatcher, reply time-out and the retry policy.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>

#include "comms/ecu_error.h"
#include "comms/link_system.h"
#include "link_fakes.h"

using namespace linktest;

namespace {
using Cmds = std::vector<std::uint32_t>;
}

TEST_F(LinkTest, OneRequestInFlightTheRestInOrder) {
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  link.QueueMessage(kEcuReadProfile, 0, 0, 0, nullptr, false);
  link.QueueMessage(kEcuClearLearnTable, 0, 0, 0, &doc, false);
  EXPECT_TRUE(transport.writes.empty());
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuControllerInfo}));
  link.QueueMessage(kEcuReloadConfig, 0, 0, 0, nullptr, true);  // in flight: nothing new goes out
  EXPECT_EQ(transport.writes.size(), 1u);

  Receive(Frame(kEcuControllerInfo, 0, 0, Bytes(64, 0)));
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuControllerInfo, kEcuReadProfile}));
  Receive(Frame(kEcuReadProfile, 0, 0, {7, 0, 0, 0}));
  EXPECT_EQ(link.Records().GetProfileValue(), 7u);
  Reply();  // 80: clear the learn table, no data either way
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuControllerInfo, kEcuReadProfile, kEcuClearLearnTable, kEcuConnectionTest}));
  EXPECT_EQ(ReadBigEndian32(transport.writes[2].data() + 16), 0u);
  prompts.Answer(orv::IDOK, "The connection to the ECU is good");
  Reply();
  prompts.Answer(orv::IDOK, "The last config has been reloaded.");
  Reply();
  EXPECT_EQ(prompts.Messages().at(0).caption, "Orvane EFI V3");
  EXPECT_EQ(prompts.Messages().at(1).caption, "ECU Reload Config");
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_FALSE(link.IsReplyAwaited());
  EXPECT_EQ(shell.status.back(), "Message From ECU");
}

TEST_F(LinkTest, ConnectionTestFailsAfterThreeSendsWithOneMessage) {
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  Timeout();
  Timeout();
  EXPECT_TRUE(prompts.Messages().empty());
  prompts.Answer(orv::IDOK, "could not be confirmed");
  Timeout();
  EXPECT_EQ(transport.Commands(), (Cmds{0, 0, 0, kEcuControllerInfo}));
  EXPECT_EQ(time.arms, (std::vector<int>{5000, 5000, 5000, 5000}));
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, kMsgConnectionFailed);
  EXPECT_EQ(prompts.Messages()[0].caption, "Orvane EFI V3");
  EXPECT_EQ(shell.Count("Message Timeout"), 3);
  // The count was reset at the limit: the next request gets its own retries.
  EXPECT_EQ(link.Engine().GetConsecutiveErrors(), 0);
  Timeout();
  EXPECT_EQ(transport.writes.size(), 5u);
}

TEST_F(LinkTest, OneRetryMeansNoSilentResend) {
  TempPrefs ini("[Comms]\r\nErrorRetries=1\r\nTimeout=750\r\n", &link);
  link.QueueMessage(kEcuReloadConfig, 0, 0, 0, nullptr, true);
  EXPECT_EQ(time.armedMs, 750);
  prompts.Answer(orv::IDOK, "The last config could not be reloaded.");
  Receive(ErrorFrame(kEcuReloadConfig, 0, 3));
  EXPECT_EQ(transport.writes.size(), 1u);
  EXPECT_EQ(prompts.Messages().at(0).caption, "ECU Reload Config Failed");
  EXPECT_EQ(prompts.Messages().at(0).Icon(), orv::MB_ICONEXCLAMATION);
  EXPECT_EQ(shell.status.back(), "Flash Erase/Write Error");
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, TpsAutosetCodesAreNeverRetried) {
  for (std::uint32_t code : {5u, 8u, 9u, 10u}) {
    SCOPED_TRACE(code);
    transport.writes.clear();
    tps.errors.clear();
    shell.status.clear();
    link.QueueMessage(kEcuTpsAutosetStart, 0, 0, 0, nullptr, true);
    link.QueueMessage(kEcuTpsAutosetFinish, 0, 0, 0, nullptr, false);
    Receive(ErrorFrame(kEcuTpsAutosetStart, 0, code));
    EXPECT_EQ(tps.errors, (std::vector<std::uint32_t>{code}));
    EXPECT_EQ(transport.Commands(), (Cmds{kEcuTpsAutosetStart, kEcuTpsAutosetFinish}));
    EXPECT_TRUE(shell.status.empty());  // these codes have no status text
    Reply();
    EXPECT_EQ(tps.replies.back(), kEcuTpsAutosetFinish);
  }
}

class LiveTimeoutTest : public LinkTest {
 protected:
  void SetUp() override {
    shell.active = &doc;
    link.ToggleOnline();
    link.Live().QueueLiveFrame(nullptr);
    Timeout();
    Timeout();
  }
};

TEST_F(LiveTimeoutTest, RetrySendsTheSameLiveRequestAgain) {
  prompts.Answer(orv::IDRETRY, "retry or go offline/stop logging?");
  Timeout();
  EXPECT_EQ(prompts.Messages().at(0).caption, "Communication Error");
  EXPECT_EQ(prompts.Messages().at(0).Buttons(), orv::MB_RETRYCANCEL);
  EXPECT_EQ(transport.Commands(), (Cmds{65, 65, 65, 65}));
  EXPECT_TRUE(link.IsOnline());
  EXPECT_EQ(link.Queue().GetCount(), 1u);
  // The live loop goes on after a good frame.
  Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));
  EXPECT_EQ(transport.writes.size(), 5u);
  EXPECT_EQ(doc.hints.back(), kHintLiveFrameFull);
}

TEST_F(LiveTimeoutTest, CancelGoesOfflineAndDropsTheLiveRequest) {
  prompts.Answer(orv::IDCANCEL, "retry or go offline/stop logging?");
  Timeout();
  EXPECT_FALSE(link.IsOnline());
  EXPECT_EQ(doc.hints, (std::vector<std::intptr_t>{kHintOnline, kHintOffline}));
  EXPECT_EQ(shell.onlineChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_EQ(transport.writes.size(), 3u);
  EXPECT_FALSE(time.armed);
}

TEST_F(LinkTest, LiveFramesAlternateHintsAndShowTheFrameRate) {
  shell.active = &doc;
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);
  for (int i = 0; i < 10; ++i) {
    time.ticks = 1000 + 100u * static_cast<std::uint32_t>(i);
    Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));
    if (i < 9) {
      EXPECT_EQ(shell.status.back(), "- fps") << i;
    }
  }
  EXPECT_EQ(shell.status.back(), "10 fps");
  EXPECT_EQ(std::vector<std::intptr_t>(doc.hints.begin() + 1, doc.hints.begin() + 5),
            (std::vector<std::intptr_t>{65, 9, 65, 9}));
  EXPECT_EQ(shell.liveFrames, 10);
  EXPECT_EQ(transport.writes.size(), 11u);  // one request circulating
  EXPECT_EQ(link.Queue().GetCount(), 1u);
  // The status bar is told only when the rate's text changes.
  EXPECT_EQ(shell.Count("- fps"), 1);
  const std::size_t told = shell.status.size();
  time.ticks += 100;
  Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));
  EXPECT_EQ(shell.status.size(), told);

  // Offline the rate goes from the status bar, and is measured anew online.
  link.ToggleOnline();
  EXPECT_EQ(shell.status.back(), "");
  Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));  // the reply that was on its way
  EXPECT_EQ(shell.status.back(), "");
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);
  time.ticks += 100;
  Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));
  EXPECT_EQ(shell.status.back(), "- fps");
  // So when the folder closes.
  link.Live().DocumentClosing(&doc);
  EXPECT_EQ(shell.status.back(), "");
  // Another message is left alone.
  shell.status.push_back("Sending");
  link.ToggleOnline();
  EXPECT_EQ(shell.status.back(), "Sending");
}

// Ten stored ticks span nine intervals: the rate shown is the rate the
// frames came at, whatever their spacing, and never more than the line
// carries (921600 baud: 41.9 live frames a second).
TEST_F(LinkTest, FrameRateIsTheRateTheFramesCameAt) {
  transport.rate = 92160;
  shell.active = &doc;
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);
  const struct {
    std::uint32_t intervalMs;
    const char* shown;
  } cases[] = {{100, "10 fps"}, {25, "40 fps"}, {24, "42 fps"}, {50, "20 fps"}, {500, "2 fps"},
                {20, "42 fps"}, {5, "42 fps"},  {600, "- fps"}};
  for (const auto& c : cases) {
    for (int i = 0; i < 10; ++i) {
      time.ticks += c.intervalMs;
      Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));
    }
    EXPECT_EQ(shell.status.back(), c.shown) << c.intervalMs << " ms";
  }
}

TEST_F(LinkTest, LateReplyAfterDocumentClosedEndsNothing) {
  FakeDocument other;
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 16, &doc, true);
  link.QueueMessage(kEcuSparkRetrieve + 1, 0, 0, 8, &doc, false);
  link.QueueMessage(kEcuIdleRetrieve, 0, 0, 8, &other, false);
  link.Engine().DropDocumentRequests(&doc);
  EXPECT_EQ(link.Queue().GetCount(), 1u);
  EXPECT_EQ(link.Engine().CurrentRequest().target, nullptr);

  // The reply of the dropped retrieve: copied nowhere, and the idle retrieve,
  // never sent, is not ended by it but sent now.
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Bytes(16, 0x42)));
  EXPECT_EQ(doc.Image(kEcuFuelRetrieve), Bytes(11512, 0));
  EXPECT_TRUE(doc.hints.empty());
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuFuelRetrieve, kEcuIdleRetrieve}));
  EXPECT_EQ(link.Queue().GetCount(), 1u);
  Receive(Frame(kEcuIdleRetrieve, 0, 0, Bytes(8, 3)));
  EXPECT_EQ(other.Image(kEcuIdleRetrieve)[0], 3);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, TimeoutOfADroppedRequestMovesOnSilently) {
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 16, &doc, true);
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  link.Engine().DropDocumentRequests(&doc);
  Timeout();
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuFuelRetrieve, kEcuControllerInfo}));
  EXPECT_EQ(link.Engine().GetConsecutiveErrors(), 0);
}

TEST_F(LinkTest, OldFirmwareGateDropsSendsNotTheLiveLoop) {
  link.Engine().SetWritesAllowed(false);
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 16, &doc, true);
  link.QueueMessage(kEcuFuelRetrieve + 1, 0, 0, 16, &doc, false);
  link.QueueMessage(kEcuEngineeringSend, 0, 0, 4096, &doc, false);
  link.QueueMessage(kEcuLiveFrame, 0, 0, kLiveFrameSize, &doc, false);
  prompts.Answer(orv::IDOK, "The minimum ECU firmware version to operate properly is 3.0 Build 1.");
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Bytes(16, 1)));
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Upgrade Firmware");
  EXPECT_EQ(prompts.Messages()[0].Icon(), orv::MB_ICONEXCLAMATION);
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuFuelRetrieve, kEcuLiveFrame}));
  EXPECT_EQ(link.Queue().GetCount(), 1u);
}

TEST_F(LinkTest, WaitingSendOfTheSameRangeIsReplaced) {
  const std::uint32_t send = kEcuFuelRetrieve + 1;
  link.QueueMessage(send, 0, 0, 16, &doc, true);  // in flight: never replaced
  link.QueueMessage(send, 0, 0, 16, &doc, true);
  link.QueueMessage(send, 0, 32, 8, &doc, true);
  link.QueueMessage(send, 0, 0, 16, &doc, true);
  link.QueueMessage(send, 0, 32, 8, &doc, true);
  EXPECT_EQ(link.Queue().GetCount(), 3u);
  doc.Image(send)[32] = 0x99;  // the image as it is when the send goes out
  Reply();
  Reply();
  Reply();
  ASSERT_EQ(transport.writes.size(), 3u);
  EXPECT_EQ(ReadBigEndian32(transport.writes[1].data() + 12), 0u);
  EXPECT_EQ(ReadBigEndian32(transport.writes[2].data() + 12), 32u);
  EXPECT_EQ(transport.writes[2][23], 0x99);  // first word, big-endian on the wire
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, SendOutsideItsImageIsNeverWritten) {
  const std::uint32_t send = kEcuSensorRetrieve + 1;  // a 740-byte image
  link.QueueMessage(send, 0, 736, 8, &doc, false);
  link.QueueMessage(send, 0, 0xFFFFFFFCu, 8, &doc, false);  // wraps in 32 bits
  link.QueueMessage(send, 0, 0, 4, nullptr, false);         // nothing to send from
  link.QueueMessage(send, 0, 736, 4, &doc, true);
  ASSERT_EQ(transport.writes.size(), 1u);
  EXPECT_EQ(ReadBigEndian32(transport.writes[0].data() + 12), 736u);
  EXPECT_EQ(shell.Count("PC Offset Address Error"), 3);
}

TEST_F(LinkTest, ReplyTimeoutAllowsForTheTransferTime) {
  struct Case {
    std::uint32_t rate;
    std::uint32_t offset, length;
    int expected;
  };
  const Case cases[] = {
      {115200, 0, 111464, 5000},           // under a second: no allowance
      {1200, 0, 111464, 5000 + 92 * 1200},  // 92 whole seconds, x 1.2
      {1200, 5000, 100, 5000},              // the offset plays no part
      {0, 0, 111464, 5000},                 // unknown rate
  };
  for (const Case& c : cases) {
    transport.rate = c.rate;
    link.Engine().SendFrame(kEcuIoRetrieve, 0, c.offset, c.length, nullptr, nullptr, -1);
    EXPECT_EQ(time.armedMs, c.expected) << c.rate << " " << c.offset;
  }
  link.Engine().SendFrame(kEcuLogEraseAll, 0, 0, 0, nullptr, nullptr, 120000);
  EXPECT_EQ(time.armedMs, 120000);
}

TEST_F(LinkTest, TransportThatCannotOpenClearsTheQueue) {
  transport.open = false;
  transport.canOpen = false;
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  // The request that could not go out fails as its own: the user is told.
  prompts.Answer(orv::IDOK, kMsgConnectionFailed);
  EXPECT_EQ(link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true), 0);
  EXPECT_EQ(prompts.Pending(), 0u);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_FALSE(time.armed);
  EXPECT_FALSE(link.IsReplyAwaited());
  EXPECT_TRUE(transport.writes.empty());
}

TEST_F(LinkTest, DecoderErrorsFollowTheFrontRequestNotTheDamagedHeader) {
  TempPrefs ini("[Comms]\r\nErrorRetries=1\r\n", &link);
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  // A damaged frame whose header claims a live frame: still the connection test fails.
  Bytes bad = Frame(kEcuLiveFrame, 0, 0, Bytes(8, 0));
  bad.back() ^= 1;
  prompts.Answer(orv::IDOK, "could not be confirmed");
  Receive(bad);
  EXPECT_EQ(shell.status.back(), "PC CRC Error");
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, ProtectedErrorWhileSyncingShowsPasswordMessageThenSyncRow) {
  link.SetSyncing(true);
  const std::uint32_t send = kEcuBoostRetrieve + 1;
  link.QueueMessage(send, 0, 0, 6576, &doc, true);
  Receive(ErrorFrame(send, 0, 6));
  Receive(ErrorFrame(send, 0, 6));
  prompts.Answer(orv::IDOK, "password protection");
  Receive(ErrorFrame(send, 0, 6));
  EXPECT_EQ(prompts.Messages().at(0).text, kMsgPasswordProtected);
  EXPECT_EQ(prompts.Messages().at(0).caption, "ECU Password Protected");
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"sync.Sent(196634)", "sync.Sent(196634)", "sync.Sent(196634)",
                                                 "sync.Error(196634,6)"}));
  EXPECT_STREQ(EcuErrorSyncText(6), "Protected Config Error");
}

TEST_F(LinkTest, OperationFailuresGoToTheirDialogs) {
  TempPrefs ini("[Comms]\r\nErrorRetries=1\r\n", &link);
  struct Case {
    std::uint32_t command;
    std::string call;
  };
  const Case cases[] = {
      {kEcuLogStatus, "ShowError(37)"},
      {kEcuLogDownload, "ShowError(41)|ops.CloseDownload"},
      {kEcuSetPassword, "sync.Error(77,4)"},  // the password dialog's OnError
  };
  for (const Case& c : cases) {
    rec.calls.clear();
    link.QueueMessage(c.command, 0, 0, 0, nullptr, true);
    Receive(ErrorFrame(c.command, 0, 4));
    std::string got;
    for (const auto& s : rec.calls) got += (got.empty() ? "" : "|") + s;
    EXPECT_EQ(got, c.call);
    EXPECT_EQ(link.Queue().GetCount(), 0u);
  }
  link.QueueMessage(kEcuReadStaticTiming, 0, 0, 0, nullptr, true);
  Timeout();
  EXPECT_EQ(timing.errors, (std::vector<std::uint32_t>{12}));
}

TEST_F(LinkTest, OtherFailuresAskToRetry) {
  TempPrefs ini("[Comms]\r\nErrorRetries=1\r\n", &link);
  link.QueueMessage(kEcuGlobalRetrieve, 0, 0, 5212, &doc, true);  // not syncing: the generic question
  prompts.Answer(orv::IDRETRY, "Would you like to retry?");
  Timeout();
  prompts.Answer(orv::IDCANCEL, "Would you like to retry?");
  Timeout();
  EXPECT_EQ(transport.writes.size(), 2u);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, FirmwareFrameFailureAsksToRetryOrCancelTheUpdate) {
  TempPrefs ini("[Comms]\r\nErrorRetries=1\r\n", &link);
  link.Records().SetFirmwareImage(Bytes(8 + 40, 0xC3));
  link.QueueMessage(kEcuFirmwareBlock, 0, 1, 32, nullptr, true);
  // The last block runs past the image: padded, never read beyond it.
  ASSERT_EQ(transport.writes.size(), 1u);
  const Bytes& f = transport.writes[0];
  EXPECT_EQ(Bytes(f.begin() + 20, f.begin() + 28), Bytes(8, 0xC3));
  EXPECT_EQ(Bytes(f.begin() + 28, f.begin() + 52), Bytes(24, 0));
  EXPECT_EQ(time.armedMs, 20000);
  prompts.Answer(orv::IDRETRY, "retry or cancel the update?");
  Timeout();
  prompts.Answer(orv::IDCANCEL, "retry or cancel the update?");
  Timeout();
  EXPECT_EQ(transport.writes.size(), 2u);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"ShowError(12)"}));
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, UnrequestedGoOfflineFromTheEcu) {
  shell.active = &doc;
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);
  Receive(Frame(kEcuGoOffline));
  EXPECT_FALSE(link.IsOnline());
  // It ends no request: the live request stays in flight with its time-out.
  EXPECT_EQ(link.Queue().GetCount(), 1u);
  EXPECT_TRUE(link.IsReplyAwaited());
  EXPECT_TRUE(time.armed);
  // Its reply ends it, and offline no successor is queued.
  Receive(Frame(kEcuLiveFrame, 0, 0, Bytes(kLiveFrameSize, 0)));
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_EQ(transport.writes.size(), 1u);
}

TEST_F(LinkTest, ClockWriteCarriesLocalSecondsTakenAtDispatch) {
  time.localSeconds = 0x1234567890LL;
  link.QueueMessage(kEcuWriteClock, 0, 0, 4, nullptr, true);
  EXPECT_EQ(ReadBigEndian32(transport.writes.at(0).data() + 20), 0x34567890u);
}

TEST_F(LinkTest, UnknownCommandIsNotSent) {
  prompts.Answer(orv::IDOK, "DoQueue::Message Not Recognized");
  link.QueueMessage(12345, 0, 0, 0, nullptr, false);
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  EXPECT_EQ(prompts.Messages().at(0).caption, "DEBUG");
  EXPECT_EQ(transport.Commands(), (Cmds{kEcuConnectionTest}));
}

TEST(QtReplyTimerTest, FiresOnceAndNotAfterStop) {
  int fired = 0;
  QtReplyTimer timer([&] { ++fired; });
  auto spin = [](int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  timer.Start(5);
  spin(60);
  EXPECT_EQ(fired, 1);
  timer.Start(5);
  timer.Stop();
  spin(40);
  EXPECT_EQ(fired, 1);
}

// ---- Replies end only the request they answer ---------------------------------------

namespace {
Bytes Fill(std::size_t n, std::uint8_t v) { return Bytes(n, v); }
}  // namespace

TEST_F(LinkTest, LateReplyAfterAResendEndsOnlyItsOwnRequest) {
  const std::uint32_t boost = kEcuBoostRetrieve, wm = kEcuWaterMethanolRetrieve;
  link.QueueMessage(boost, 0, 0, 6576, &doc, true);
  link.QueueMessage(wm, 0, 0, 2356, &doc, false);
  Timeout();  // the first attempt's answer is late: the retrieve goes again
  EXPECT_EQ(transport.Commands(), (Cmds{boost, boost}));
  // The late answer ends the Boost retrieve; the W/M retrieve goes out.
  Receive(Frame(boost, 0, 0, Fill(6576, 0x11)));
  EXPECT_EQ(transport.Commands(), (Cmds{boost, boost, wm}));
  // The resent attempt's answer follows: it answers nothing in flight.
  Receive(Frame(boost, 0, 0, Fill(6576, 0x11)));
  EXPECT_EQ(shell.Count(kStatusReplyIgnored), 1);
  EXPECT_TRUE(link.IsReplyAwaited());
  EXPECT_EQ(link.Queue().GetCount(), 1u);
  EXPECT_EQ(doc.Image(wm), Bytes(2356, 0));
  Receive(Frame(wm, 0, 0, Fill(2356, 0x22)));
  EXPECT_EQ(doc.Image(wm), Fill(2356, 0x22));
  EXPECT_EQ(doc.Image(boost), Fill(6576, 0x11));
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, StaleAnswerNeverEndsALaterRequestOfTheSameKind) {
  // A Fuel retrieve answered after its resend: the resend's answer, carrying
  // what the ECU held then, must not end the next Fuel retrieve.
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 16, &doc, true);
  Timeout();
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Fill(16, 1)));
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 16, &doc, true);
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Fill(16, 1)));  // the old resend's answer
  EXPECT_TRUE(link.IsReplyAwaited());
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Fill(16, 2)));
  EXPECT_EQ(Bytes(doc.Image(kEcuFuelRetrieve).begin(), doc.Image(kEcuFuelRetrieve).begin() + 16), Fill(16, 2));
  EXPECT_FALSE(link.IsReplyAwaited());
}

TEST_F(LinkTest, ShortPageReplyIsALengthErrorAndRetried) {
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 11512, &doc, true);
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Fill(11508, 7)));
  EXPECT_EQ(shell.status.back(), "PC Offset Address Error");
  EXPECT_EQ(doc.Image(kEcuFuelRetrieve), Bytes(11512, 0));
  EXPECT_EQ(transport.writes.size(), 2u);  // retried like any length error
  EXPECT_TRUE(doc.hints.empty());
  Receive(Frame(kEcuFuelRetrieve, 0, 0, Fill(11512, 7)));
  EXPECT_EQ(doc.Image(kEcuFuelRetrieve), Fill(11512, 7));
}

TEST_F(LinkTest, UnaskedFramesAndForeignRepliesEndNothing) {
  link.QueueMessage(kEcuSparkRetrieve, 0, 0, 4520, &doc, true);
  Receive(Frame(kEcuNotice));                             // unasked 101
  Receive(Frame(kEcuControllerInfo, 0, 0, Bytes(64, 9)));  // a reply nobody asked for
  Receive(ErrorFrame(kEcuIdleRetrieve, 0, 4));             // an error of another request
  Receive(Frame(kEcuSparkRetrieve, 0, 8, Fill(4512, 3)));  // the right command at another place
  EXPECT_TRUE(link.IsReplyAwaited());
  EXPECT_TRUE(time.armed);
  EXPECT_EQ(link.Engine().GetConsecutiveErrors(), 0);
  EXPECT_EQ(transport.writes.size(), 1u);
  EXPECT_EQ(link.Records().ControllerInfo()[0], 0);  // the foreign record reached nothing
  EXPECT_EQ(doc.Image(kEcuSparkRetrieve), Bytes(4520, 0));
  Receive(Frame(kEcuSparkRetrieve, 0, 0, Fill(4520, 5)));
  EXPECT_EQ(doc.Image(kEcuSparkRetrieve), Fill(4520, 5));
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, DownloadChunkAtAnotherOffsetNeverLands) {
  const std::uint32_t chunk = 8;
  std::memcpy(link.Records().DownloadRequest().data() + 28, &chunk, 4);
  link.QueueMessage(kEcuLogDownload, 0, 16, kDownloadRequestSize, nullptr, true);
  Receive(Frame(kEcuLogDownload, 0, 8, Fill(8, 1)));   // an old chunk
  Receive(Frame(kEcuLogDownload, 0, 16, Fill(4, 2)));  // short
  EXPECT_TRUE(rec.downloaded.empty());
  Receive(Frame(kEcuLogDownload, 0, 16, Fill(8, 3)));
  EXPECT_EQ(rec.downloaded, Fill(8, 3));
}

TEST_F(LinkTest, AnswersLongOverdueAreNoLongerWaitedFor) {
  // No ECU: the connection test goes out three times unanswered.
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  Timeout();
  Timeout();
  prompts.Answer(orv::IDOK, "could not be confirmed");
  Timeout();
  // Long after (more than three time-outs), the ECU is back: its first
  // answer is the new test's, not one of the old attempts'.
  time.ticks += 15001;
  prompts.Answer(orv::IDOK, "The connection to the ECU is good");
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  Reply();
  EXPECT_EQ(transport.writes.size(), 4u);
  EXPECT_FALSE(link.IsReplyAwaited());
  EXPECT_EQ(prompts.Pending(), 0u);
}
