// Frame codec, CRC-32, receive ring and the frame decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "comms/circular_buffer.h"
#include "link_fakes.h"

using namespace linktest;

namespace {

Bytes Pattern(std::size_t n, std::uint8_t start = 1) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), start);
  return b;
}

Bytes InfoReply(std::uint8_t fill = 0x5A) { return Frame(kEcuControllerInfo, 0, 0, Bytes(64, fill)); }

int CountOf(const std::vector<std::string>& calls, const std::string& what) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

}  // namespace

TEST(Crc32Test, CheckValueRestartAndContinuation) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(text, 9, true), 0xCBF43926u);
  // Any split: restart on the first piece, continue on the second.
  for (std::size_t cut = 1; cut <= 9; ++cut) {
    Crc32(text, cut, true);
    EXPECT_EQ(Crc32(text + cut, 9 - cut, false), 0xCBF43926u) << cut;
  }
  // A length of 0 returns the complement of the starting state and keeps it.
  EXPECT_EQ(Crc32(text, 0, true), 0u);
  Crc32(text, 4, true);
  const std::uint32_t partial = Crc32(text, 0, false);
  EXPECT_EQ(partial, Crc32(text, 4, true));
  Crc32(text, 4, true);
  Crc32(nullptr, 0, false);
  EXPECT_EQ(Crc32(text + 4, 5, false), 0xCBF43926u);
  // Long runs (the sliced path) agree with byte-by-byte continuation.
  Bytes big = Pattern(1000, 7);
  const std::uint32_t whole = Crc32(big.data(), big.size(), true);
  Crc32(big.data(), 1, true);
  for (std::size_t i = 1; i < big.size(); ++i) Crc32(big.data() + i, 1, false);
  EXPECT_EQ(Crc32(nullptr, 0, false), whole);
}

TEST_F(LinkTest, ConnectionTestRequestOnTheWire) {
  link.QueueMessage(kEcuConnectionTest, 0, 0, 0, nullptr, true);
  Bytes expected = {0x22, 0x37, 0x49, 0xF2};
  expected.resize(20, 0);
  expected.insert(expected.end(), {0xEC, 0xBB, 0x4B, 0x55});
  ASSERT_EQ(transport.writes.size(), 1u);
  EXPECT_EQ(transport.writes[0], expected);
  EXPECT_TRUE(time.armed);
  EXPECT_EQ(time.armedMs, 5000);
}

TEST_F(LinkTest, PayloadWordsTravelBigEndianExceptRawFrames) {
  const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8};
  link.Engine().SendFrame(0x30005, 0, 0x10, 8, nullptr, payload.data(), -1);
  link.Engine().SendRawFrame(kEcuFirmwareBlock, 0, 3, 8, nullptr, payload.data(), 20000);
  ASSERT_EQ(transport.writes.size(), 2u);
  const Bytes& f = transport.writes[0];
  ASSERT_EQ(f.size(), 32u);
  EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 20),
            (Bytes{0, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 8}));
  EXPECT_EQ(Bytes(f.begin() + 20, f.begin() + 28), (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
  EXPECT_EQ(ReadBigEndian32(f.data() + 28), Crc32(f.data() + 4, 24, true));
  const Bytes& raw = transport.writes[1];
  EXPECT_EQ(Bytes(raw.begin() + 20, raw.begin() + 28), payload);
  EXPECT_EQ(ReadBigEndian32(raw.data() + 28), Crc32(raw.data() + 4, 24, true));
  EXPECT_EQ(time.arms, (std::vector<int>{5000, 20000}));
}

TEST(CircularBufferTest, HoldsOneLessThanItsSize) {
  CCircularBuffer ring;
  Bytes b(120000, 0xAB);
  EXPECT_EQ(ring.Put(b.data(), b.size()), 119999u);
  EXPECT_EQ(ring.GetCount(), 119999u);
  EXPECT_EQ(ring.Put(b.data(), 1), 0u);
  ring.Skip(10);
  EXPECT_EQ(ring.Put(b.data(), 50), 10u);
  EXPECT_EQ(ring.GetCount(), 119999u);
}

TEST(CircularBufferTest, WordsAndCrcAcrossTheWrap) {
  CCircularBuffer ring;
  Bytes filler(119990, 0);
  ring.Put(filler.data(), filler.size());
  ring.Skip(119990);
  EXPECT_EQ(ring.GetCount(), 0u);
  // 12 bytes straddle the end of the storage, then a big-endian CRC.
  Bytes data = Pattern(12);
  Bytes crc(4);
  WriteBigEndian32(crc.data(), Crc32(data.data(), data.size(), true));
  ring.Put(data.data(), data.size());
  ring.Put(crc.data(), crc.size());
  EXPECT_TRUE(ring.CheckCrc(12));
  EXPECT_FALSE(ring.CheckCrc(11));
  EXPECT_FALSE(ring.CheckCrc(13));  // runs past what is buffered
  std::uint8_t out[16] = {};
  EXPECT_EQ(ring.PeekWords(out, 6), 6u);  // the partial group keeps its order
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{4, 3, 2, 1, 5, 6}));
  EXPECT_EQ(ring.ReadWords(out, 12), 12u);
  EXPECT_EQ(Bytes(out, out + 12), (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}));
  EXPECT_EQ(ring.GetCount(), 4u);
  EXPECT_EQ(ring.ReadWords(out, 16), 4u);  // stops at the write index
}

// The sync search against the decoder's states taken one byte at a time:
// streams of sync pieces and noise, stored in pieces of every size at every
// place of the storage (so syncs straddle its end), leave the same bytes
// and the same state.
TEST(CircularBufferTest, SyncSearchTakesWhatOneByteStepsWouldTake) {
  struct Reference {
    std::int32_t state = kDecodeSync0;
    std::size_t read = 0;
    // Steps until a whole sync is taken or `end` is reached.
    void Run(const Bytes& stream, std::size_t end) {
      while (read < end && state < kDecodeHeader) {
        if (stream[read] == kEcuSync[state]) {
          ++state;
          ++read;
        } else if (state != kDecodeSync0) {
          state = kDecodeSync0;
        } else {
          ++read;
        }
      }
    }
  };
  const Bytes pieces[] = {{0x22}, {0x22, 0x37}, {0x22, 0x37, 0x49}, {0x37, 0x49, 0xF2}, {0x00}, {0xF2},
                          {0x22, 0x37, 0x49, 0xF2}};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int round = 0; round < 300; ++round) {
    Bytes stream;
    while (stream.size() < 40) {
      const Bytes& p = pieces[next() % std::size(pieces)];
      stream.insert(stream.end(), p.begin(), p.end());
    }
    const std::size_t piece = 1 + next() % 9;
    CCircularBuffer ring;
    Bytes filler(CCircularBuffer::kSize - 30 + round % 40, 0);  // the wrap falls anywhere in the stream
    ring.Put(filler.data(), filler.size());
    ring.Skip(static_cast<std::uint32_t>(filler.size()));
    Reference ref;
    std::size_t stored = 0;
    while (ref.read < stream.size()) {
      const std::size_t n = std::min(piece, stream.size() - stored);
      ring.Put(stream.data() + stored, n);
      stored += n;
      ref.Run(stream, stored);
      ring.TakeSync();
      ASSERT_EQ(ring.GetState(), ref.state) << round;
      ASSERT_EQ(ring.GetCount(), stored - ref.read) << round;
      ASSERT_EQ(ring.GetNeeded(), ref.state == kDecodeHeader ? 16 : 1);
      if (ref.state == kDecodeHeader) {
        // Go on after the header as the decoder would with a frame.
        ring.Skip(ring.GetCount());
        ref.read = stored;
        ref.state = kDecodeSync0;
        ring.ResetDecoder();
      }
    }
  }
}

// Resynchronisation and framing cases: each stream holds noise and frames;
// the controller-info replies found are counted, and CRC errors reported.
struct SyncCase {
  const char* name;
  Bytes stream;
  int replies;
  int crcErrors;
};

TEST_F(LinkTest, DecoderFindsFramesInNoise) {
  Bytes bad = InfoReply();
  bad[30] ^= 0xFF;
  Bytes wrongLength = RawFrame({kEcuControllerInfo, 0, 0, 60}, Bytes(60, 1));
  Bytes huge = RawFrame({kEcuControllerInfo, 0, 0, 0xFFFFFFF0u});     // 20 + length wraps
  Bytes tooBig = RawFrame({kEcuControllerInfo, 0, 0, 119980});        // could never fit the ring
  const SyncCase cases[] = {
      {"double first sync byte", Join({{0x22}, InfoReply()}), 1, 0},
      {"broken sync retried", Join({{0x22, 0x37}, InfoReply()}), 1, 0},
      {"sync with every prefix", Join({{0x22, 0x37, 0x49}, {0x00, 0x22}, InfoReply()}), 1, 0},
      {"bad CRC then good frame", Join({bad, InfoReply()}), 1, 1},
      {"two frames", Join({InfoReply(), InfoReply()}), 2, 0},
      {"wrapping length", Join({huge, InfoReply()}), 1, 0},
      {"length beyond the ring", Join({tooBig, InfoReply()}), 1, 0},
      {"length error then good frame", Join({wrongLength, InfoReply()}), 1, 0},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    rec.calls.clear();
    shell.status.clear();
    for (int i = 0; i < c.replies; ++i) Ask(kEcuControllerInfo, 64);
    Receive(c.stream);
    EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), c.replies);
    EXPECT_EQ(shell.Count("PC CRC Error"), c.crcErrors);
    EXPECT_EQ(link.Decoder().Ring().GetState(), kDecodeSync0);
    EXPECT_EQ(link.Decoder().Ring().GetCount(), 0u);
    EXPECT_FALSE(link.IsReplyAwaited());
  }
}

TEST_F(LinkTest, LengthErrorIsReportedAndTheFrameConsumed) {
  Ask(kEcuControllerInfo, 64);
  Receive(Join({RawFrame({kEcuControllerInfo, 0, 0, 60}, Bytes(60, 1)), InfoReply(0x11)}));
  EXPECT_EQ(shell.Count("PC Offset Address Error"), 1);
  EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), 1);
  EXPECT_EQ(link.Records().ControllerInfo()[0], 0x11);
}

TEST_F(LinkTest, FrameSplitOverReadsIsDecodedOnceAtItsLastByte) {
  Bytes f = InfoReply(0x33);
  Ask(kEcuControllerInfo, 64);
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), 0) << i;
    Receive({f[i]});
  }
  EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), 1);
  EXPECT_EQ(link.Records().ControllerInfo()[63], 0x33);
}

TEST_F(LinkTest, ErrorFrameReachesTheErrorHandlerWithItsCode) {
  link.QueueMessage(kEcuGlobalSend, 0, 0, 5212, &doc, true);
  Receive(ErrorFrame(kEcuGlobalSend, 0, 6));
  EXPECT_EQ(shell.status.back(), "Protected Error");
  EXPECT_EQ(link.Engine().GetConsecutiveErrors(), 1);
  EXPECT_EQ(transport.writes.size(), 2u);  // resent silently
  EXPECT_EQ(link.Decoder().Ring().GetCount(), 0u);
}

TEST_F(LinkTest, NestedDecodeReturnsAtOnceAndLosesNothing) {
  Bytes second = InfoReply(0x77);
  int nested = 0;
  rec.onControllerInfo = [&] {
    if (nested++ == 0) Receive(second);  // arrives while the decoder is busy
  };
  Ask(kEcuControllerInfo, 64);
  Ask(kEcuControllerInfo, 64);
  Receive(InfoReply(0x01));
  EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), 2);
  EXPECT_EQ(link.Records().ControllerInfo()[0], 0x77);
}

TEST_F(LinkTest, FullRingNeverStallsTheDecoder) {
  // A stream far larger than the ring, mostly noise, with a frame at the end.
  Bytes noise(300000, 0x22);
  Ask(kEcuControllerInfo, 64);
  Receive(Join({noise, InfoReply()}));
  EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), 1);
  EXPECT_EQ(link.Decoder().Ring().GetCount(), 0u);
}

TEST_F(LinkTest, RepliesFillTheirRecordsInHostOrder) {
  // Live frame: the first word is the high half of the time.
  Bytes live(kLiveFrameSize, 0);
  const Bytes wireTime = {0, 0, 0, 0, 0, 0, 1, 0};
  Bytes body = live;
  // Payload in memory order goes big-endian per word: pre-reverse the time.
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < 4; ++i) body[static_cast<std::size_t>(w * 4 + i)] = wireTime[static_cast<std::size_t>(w * 4 + 3 - i)];
  float value = 12.5f;
  std::memcpy(body.data() + 8, &value, 4);
  Ask(kEcuLiveFrame, kLiveFrameSize);
  Receive(Frame(kEcuLiveFrame, 0, 0, body));
  EXPECT_EQ(link.Records().LatestLiveTime(), 256);
  float got = 0;
  std::memcpy(&got, link.Records().LatestLiveFrame() + 8, 4);
  EXPECT_EQ(got, 12.5f);

  // Log status: the name field travels in natural order.
  const char name[] = "LOG00001.SL";
  Bytes wire = Pattern(kEcuLogStatusSize);
  std::memcpy(wire.data() + 20, name, sizeof name);
  // Build the frame from wire bytes as they are.
  Ask(kEcuLogStatus, kEcuLogStatusSize);
  Receive(RawFrame({kEcuLogStatus, 0, 0, static_cast<std::uint32_t>(wire.size())}, wire));
  EXPECT_STREQ(reinterpret_cast<const char*>(link.Records().LogStatus() + 20), name);
  EXPECT_EQ(link.Records().LogStatus()[0], 4);  // ordinary words are reversed

  // A download piece goes to the download whole.
  Bytes piece = Pattern(1000);
  const std::uint32_t chunk = 1000;
  std::memcpy(link.Records().DownloadRequest().data() + 28, &chunk, 4);
  Ask(kEcuLogDownload, kDownloadRequestSize);
  Receive(Frame(kEcuLogDownload, 0, 0, piece));
  EXPECT_EQ(rec.downloaded, piece);
  EXPECT_EQ(link.Records().GetDownloaded(), 1000u);
}

TEST_F(LinkTest, RetrieveLandsInTheRequestsDocumentAtTheReplyOffset) {
  link.QueueMessage(kEcuSparkRetrieve, 0, 8, 8, &doc, true);
  Receive(Frame(kEcuSparkRetrieve, 0, 8, Pattern(8)));
  Bytes& spark = doc.Image(kEcuSparkRetrieve);
  EXPECT_EQ(Bytes(spark.begin() + 8, spark.begin() + 16), Pattern(8));
  EXPECT_EQ(Bytes(spark.begin(), spark.begin() + 8), Bytes(8, 0));
  EXPECT_EQ(doc.hints, (std::vector<std::intptr_t>{kEcuSparkRetrieve}));
  EXPECT_EQ(doc.modified, 1);
  EXPECT_EQ(link.Queue().GetCount(), 0u);
}

TEST_F(LinkTest, RetrieveOutsideItsImageIsALengthError) {
  TempPrefs ini("[Comms]\r\nErrorRetries=5\r\n", &link);
  link.QueueMessage(kEcuSensorRetrieve, 0, 0, 740, &doc, true);
  // A reply at another place answers nothing asked (its offset would wrap
  // a 32-bit sum); one whose length alone exceeds the image is a length error.
  Receive(Frame(kEcuSensorRetrieve, 0, 0xFFFFFFFCu, Pattern(8)));
  Receive(Frame(kEcuSensorRetrieve, 0, 0, Bytes(744, 9)));
  EXPECT_EQ(shell.Count(kStatusReplyIgnored), 1);
  EXPECT_EQ(shell.Count("PC Offset Address Error"), 1);
  EXPECT_EQ(doc.Image(kEcuSensorRetrieve), Bytes(740, 0));
  EXPECT_EQ(link.Decoder().Ring().GetCount(), 0u);
}

TEST_F(LinkTest, RetrieveWithoutDocumentCopiesNothingAndEndsTheRequest) {
  link.QueueMessage(kEcuFuelRetrieve, 0, 0, 16, nullptr, true);
  link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, false);
  Receive(Join({Frame(kEcuFuelRetrieve, 0, 0, Pattern(16, 0x22)), InfoReply()}));
  EXPECT_EQ(doc.Image(kEcuFuelRetrieve), Bytes(11512, 0));
  EXPECT_EQ(transport.Commands(), (std::vector<std::uint32_t>{kEcuFuelRetrieve, kEcuControllerInfo}));
  // The payload was skipped, not searched: the frame behind it was found.
  EXPECT_EQ(CountOf(rec.calls, "ops.ControllerInfo"), 1);
}

TEST_F(LinkTest, BootEchoChecksEveryByte) {
  const Bytes greeting = {0xA1, 0xA2};
  const Bytes loader = {0xB1};
  link.Decoder().SetBootBytes(greeting, loader);
  link.SetFlashMode(true);
  link.Decoder().SendNextBootByte();
  ASSERT_EQ(transport.writes.back(), Bytes{0xA1});
  EXPECT_EQ(link.Decoder().Ring().GetState(), kDecodeBootGreeting);
  Receive({0xA1, 0xA2});  // two echoes in one read
  EXPECT_EQ(transport.writes.back(), Bytes{0xB1});
  EXPECT_EQ(link.Decoder().Ring().GetState(), kDecodeBootLoader);
  Receive({0xB1});
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"flash.Progress(1)", "flash.Progress(2)", "flash.Progress(1)",
                                                 "ops.BootLoaderSent"}));
  EXPECT_EQ(link.Decoder().Ring().GetState(), kDecodeSync0);

  // A wrong echo ends the recovery with error 13 and stays in the ring.
  rec.calls.clear();
  link.Decoder().SetBootBytes(greeting, loader);
  link.Decoder().SendNextBootByte();
  Receive({0xA7});
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"ShowError(13)"}));
  EXPECT_FALSE(link.IsFlashMode());
}
