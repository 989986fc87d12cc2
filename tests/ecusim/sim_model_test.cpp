// The simulated ECU's answers and fault knobs, byte for byte, without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ecusim/ecumodel.h"

namespace {

using ecusim::Bytes;
using ecusim::EcuModel;
using ecusim::Fault;
using ecusim::Header;

const ecusim::LineSettings kNormal{921600, 8, 'N', 1, true};
const ecusim::LineSettings kBoot{19200, 8, 'N', 1, false};

// A reply as the program's decoder would see it.
struct Reply {
  Header h;
  Bytes payload;
  bool crcOk = false;
  bool IsError() const { return h.offset == 0xFFFFFFFFu; }
};

// Finds reply frames the way the link does: a sync mismatch retries the byte
// as a new first sync byte; error frames carry no payload.
std::vector<Reply> ParseReplies(const Bytes& s) {
  std::vector<Reply> out;
  size_t i = 0;
  while (i + 24 <= s.size()) {
    if (std::memcmp(&s[i], ecusim::kSync, 4) != 0) {
      ++i;
      continue;
    }
    const uint8_t* p = &s[i + 4];
    Reply r;
    r.h = {ecusim::GetU32BE(p), ecusim::GetU32BE(p + 4), ecusim::GetU32BE(p + 8), ecusim::GetU32BE(p + 12)};
    const size_t n = r.IsError() ? 0 : r.h.length;
    if (i + 24 + n > s.size()) break;
    r.payload.assign(p + 16, p + 16 + n);
    r.crcOk = ecusim::Crc32(p, 16 + n) == ecusim::GetU32BE(p + 16 + n);
    out.push_back(r);
    i += 24 + n;
  }
  return out;
}

class Model : public ::testing::Test {
 protected:
  // Sends one request and returns every byte the ECU queued in answer.
  Bytes Ask(const Header& h, const Bytes& payload = {}, const ecusim::LineSettings& line = kNormal) {
    return Raw(ecusim::EncodeFrame(h, payload), line);
  }
  Bytes Raw(const Bytes& bytes, const ecusim::LineSettings& line = kNormal) {
    m_.Receive(bytes.data(), bytes.size(), line, now_);
    Bytes out;
    lastChunks_.assign(m_.Output().begin(), m_.Output().end());
    for (const auto& c : m_.Output()) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    m_.Output().clear();
    return out;
  }
  Reply AskOne(const Header& h, const Bytes& payload = {}) {
    const auto r = ParseReplies(Ask(h, payload));
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? Reply{} : r[0];
  }

  EcuModel m_;
  int64_t now_ = 1'000'000;
  std::vector<EcuModel::Chunk> lastChunks_;
};

TEST_F(Model, FaultKnobsShapeTheReplyBytes) {
  // One row per knob: the fault on the first request of 82, and what the program sees.
  struct Case {
    const char* name;
    Fault fault;
    size_t frames;
    bool crcOk;
    bool error;
    uint32_t length;  // length word of the first frame
    size_t chunks;
    int64_t firstDueAfter;
  };
  const Case cases[] = {
      {"none", Fault::Late(0), 1, true, false, 64, 1, 0},
      {"no reply", Fault::NoReply(), 0, false, false, 0, 0, 0},
      {"bad crc", Fault::BadCrc(), 1, false, false, 64, 1, 0},
      {"wrong length", Fault::WrongLength(-4), 1, true, false, 60, 1, 0},
      {"error frame", Fault::Error(6), 1, true, true, 6, 1, 0},
      {"late", Fault::Late(250), 1, true, false, 64, 1, 250000},
      {"split", Fault::SplitBytes(2), 1, true, false, 64, 88, 0},
      {"joined", Fault::Joined(), 2, true, false, 64, 1, 0},
      {"noise", Fault::Noise(), 1, true, false, 64, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EcuModel fresh;
    m_ = fresh;
    m_.SetFault(82, 1, c.fault);
    const Bytes out = Ask({82, 0, 0, 64});
    const auto replies = ParseReplies(out);
    ASSERT_EQ(replies.size(), c.frames);
    EXPECT_EQ(lastChunks_.size(), c.chunks);
    if (c.frames == 0) {
      EXPECT_EQ(m_.Commands(), std::vector<uint32_t>{82});  // received all the same
      continue;
    }
    EXPECT_EQ(replies[0].h.command, 82u);
    EXPECT_EQ(replies[0].crcOk, c.crcOk);
    EXPECT_EQ(replies[0].IsError(), c.error);
    EXPECT_EQ(replies[0].h.length, c.length);
    EXPECT_EQ(lastChunks_[0].dueUs - now_, c.firstDueAfter);
    if (c.chunks > 1) {
      EXPECT_EQ(lastChunks_[1].dueUs - lastChunks_[0].dueUs, 2000);
    }
    if (c.frames == 2) {
      EXPECT_EQ(replies[1].h.command, 101u);
    }
    // The next attempt is answered normally.
    const auto again = ParseReplies(Ask({82, 0, 0, 64}));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].crcOk);
    EXPECT_EQ(again[0].h.length, 64u);
  }
}

TEST_F(Model, RandomFaultsFollowTheirSeedAndRate) {
  // The kinds each reply of a run drew, as the program would see them.
  auto run = [](uint64_t seed, double rate) {
    EcuModel m;
    m.SetRandomFaults({seed, rate, 300});
    std::vector<std::string> seen;
    for (int i = 0; i < 400; ++i) {
      const Bytes req = ecusim::EncodeFrame(Header{82, 0, 0, 64});
      m.Receive(req.data(), req.size(), kNormal, 0);
      Bytes out;
      for (const auto& c : m.Output()) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
      const size_t chunks = m.Output().size();
      const int64_t due = m.Output().empty() ? 0 : m.Output().front().dueUs;
      m.Output().clear();
      const auto r = ParseReplies(out);
      std::string k = r.empty() ? "none" : !r[0].crcOk ? "crc" : r[0].IsError() ? "error" : r[0].h.length != 64 ? "short"
                    : r.size() > 1 ? "joined" : chunks > 1 ? "split" : due > 0 ? "late" : out.size() > 88 ? "noise" : "ok";
      seen.push_back(k);
    }
    return std::make_pair(seen, m.RandomFaultCounts());
  };
  const auto [a, countsA] = run(7, 0.03);
  EXPECT_EQ(a, run(7, 0.03).first);
  EXPECT_NE(a, run(8, 0.03).first);
  const auto clean = run(7, 0.0);
  EXPECT_EQ(std::count(clean.first.begin(), clean.first.end(), "ok"), 400);
  // Every kind shows up, each about 3 % of the time, and nothing else is faulted.
  for (const char* k : {"none", "crc", "error", "short", "joined", "split", "late", "noise"})
    EXPECT_GT(std::count(a.begin(), a.end(), k), 0) << k;
  uint32_t faulted = 0;
  for (uint32_t c : countsA) faulted += c;
  EXPECT_EQ(400 - faulted, uint32_t(std::count(a.begin(), a.end(), "ok")));
  EXPECT_GT(faulted, 40u);
  EXPECT_LT(faulted, 160u);
}

TEST_F(Model, FaultsCountAttemptsPerCommand) {
  m_.SetFault(0, 2, Fault::Error(11));
  m_.SetFault(ecusim::kAnyCommand, 3, Fault::NoReply());
  EXPECT_FALSE(AskOne({0, 0, 0, 0}).IsError());
  EXPECT_FALSE(AskOne({69, 0, 0, 16}).IsError());  // 69's first attempt
  EXPECT_TRUE(AskOne({0, 0, 0, 0}).IsError());
  EXPECT_TRUE(Ask({0, 0, 0, 0}).empty());
  EXPECT_FALSE(AskOne({0, 0, 0, 0}).IsError());
  EXPECT_EQ(m_.Commands(), (std::vector<uint32_t>{0, 69, 0, 0, 0}));
}

TEST_F(Model, DamagedRequestsAreAnsweredWithError2AndTheNextFrameStillCounts) {
  Bytes bad = ecusim::EncodeFrame({0x30004, 0, 0, 11512});
  bad[10] ^= 1;
  Bytes stream = {0x22, 0x22, 0x37, 0x00};  // noise with false sync bytes
  stream.insert(stream.end(), bad.begin(), bad.end());
  const Bytes good = ecusim::EncodeFrame({0, 0, 0, 0});
  stream.insert(stream.end(), good.begin(), good.end());
  // Fed one byte at a time, as a slow line delivers it.
  Bytes out;
  for (uint8_t b : stream) {
    const Bytes o = Raw({b});
    out.insert(out.end(), o.begin(), o.end());
  }
  const auto r = ParseReplies(out);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0].IsError());
  EXPECT_EQ(r[0].h.length, 2u);
  EXPECT_EQ(r[1].h.command, 0u);
  EXPECT_FALSE(r[1].IsError());
  std::vector<ecusim::Received::Kind> kinds;
  for (const auto& t : m_.Transcript()) kinds.push_back(t.kind);
  EXPECT_EQ(kinds, (std::vector<ecusim::Received::Kind>{ecusim::Received::kNoise, ecusim::Received::kBadCrc,
                                                          ecusim::Received::kNoise, ecusim::Received::kRequest}));
}

TEST_F(Model, PagesTravelAsBigEndianWordsWholeAndRanged) {
  const Bytes& fuel = m_.Page(ecusim::kFuel);
  ASSERT_EQ(fuel.size(), 11512u);
  // A ranged send: the words land little-endian at their offset.
  const Bytes wire = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  EXPECT_FALSE(AskOne({0x30005, 0, 8, 8}, wire).IsError());
  EXPECT_EQ(Bytes(fuel.begin() + 8, fuel.begin() + 16), (Bytes{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));

  const Reply ranged = AskOne({0x30004, 0, 8, 8});
  EXPECT_EQ(ranged.h.offset, 8u);
  EXPECT_EQ(ranged.payload, wire);
  const Reply whole = AskOne({0x30004, 0, 0, 11512});
  EXPECT_EQ(whole.payload, ecusim::Reversed(fuel.data(), fuel.size()));
  const Reply cmp = AskOne({0x30006, 0, 0, 11512});
  ASSERT_EQ(cmp.payload.size(), 4u);
  EXPECT_EQ(ecusim::GetU32BE(cmp.payload.data()), ecusim::Crc32(whole.payload));

  // Every page by its command triple, and the places outside a page.
  for (int i = 0; i < ecusim::kPageCount; ++i) {
    const auto& info = ecusim::PageTable()[size_t(i)];
    SCOPED_TRACE(info.name);
    EXPECT_EQ(AskOne({info.retrieve, 0, 0, info.size}).payload.size(), info.size);
    const Reply past = AskOne({info.retrieve, 0, 4, info.size});
    EXPECT_TRUE(past.IsError());
    EXPECT_EQ(past.h.length, 4u);
  }
  EXPECT_TRUE(AskOne({0x30004, 0, 0xFFFFFFFCu, 8}).IsError());  // offset + length wraps in 32 bits
  EXPECT_EQ(AskOne({0x12345, 0, 0, 0}).h.length, 1u);            // unknown command
  EXPECT_EQ(AskOne({70, 0, 0, 0}).h.length, 4u);                 // a send without its payload
}

TEST_F(Model, SettingsCommands) {
  // Static timing 12.5 travels as 41 48 00 00.
  EXPECT_FALSE(AskOne({70, 0, 0, 4}, {0x41, 0x48, 0x00, 0x00}).IsError());
  EXPECT_FLOAT_EQ(m_.StaticTiming(), 12.5f);
  EXPECT_EQ(AskOne({71, 0, 0, 4}).payload, (Bytes{0x41, 0x48, 0x00, 0x00}));

  // Clock: written, then read back.
  EXPECT_FALSE(AskOne({76, 0, 0, 4}, {0x65, 0x00, 0x00, 0x10}).IsError());
  EXPECT_EQ(AskOne({75, 0, 0, 0}).payload, (Bytes{0x65, 0x00, 0x00, 0x10}));

  // 83 carries the Global Folder name so that the link's word reversal makes it text again.
  const Reply ext = AskOne({83, 0, 0, 2348});
  ASSERT_EQ(ext.payload.size(), 2348u);
  const Bytes host = ecusim::Reversed(ext.payload.data(), ext.payload.size());
  EXPECT_STREQ(reinterpret_cast<const char*>(host.data() + 28), "SimECU");
  EXPECT_EQ(AskOne({82, 0, 0, 64}).payload.size(), 64u);
  EXPECT_EQ(AskOne({69, 0, 0, 16}).payload.size(), 16u);

  // TPS autoset: finish without start is refused; a set failure code is given back.
  EXPECT_EQ(AskOne({74, 0, 0, 0}).h.length, 5u);
  EXPECT_FALSE(AskOne({73, 0, 0, 0}).IsError());
  EXPECT_FALSE(AskOne({74, 0, 0, 0}).IsError());
  m_.TpsFailCode() = 8;
  EXPECT_EQ(AskOne({73, 0, 0, 0}).h.length, 8u);

  // A live frame: 64-bit time high word first, then 268 value/status pairs.
  AskOne({65, 0, 0, 2152});
  const Reply live = AskOne({65, 0, 0, 2152});
  ASSERT_EQ(live.payload.size(), 2152u);
  EXPECT_EQ(Bytes(live.payload.begin(), live.payload.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 10}));
}

TEST_F(Model, PasswordLocksOutWhatItsMaskSays) {
  // The record as the program holds it: text, then the mask (config write).
  Bytes rec(36, 0);
  std::memcpy(rec.data(), "secret", 6);
  rec[32] = 0x01;
  const Bytes wire = ecusim::Reversed(rec.data(), rec.size());
  EXPECT_FALSE(AskOne({77, 0, 0, 36}, wire).IsError());
  EXPECT_EQ(m_.Password(), "secret");
  EXPECT_EQ(AskOne({77, 0, 0, 36}, wire).h.length, 6u);  // already set

  EXPECT_EQ(AskOne({0x30005, 0, 0, 4}, {1, 2, 3, 4}).h.length, 6u);
  EXPECT_FALSE(AskOne({0x30004, 0, 0, 4}).IsError());  // reading stays allowed

  Bytes wrong = rec;
  wrong[0] = 'S';
  EXPECT_EQ(AskOne({78, 0, 0, 36}, ecusim::Reversed(wrong.data(), wrong.size())).h.length, 6u);
  EXPECT_FALSE(AskOne({78, 0, 0, 36}, wire).IsError());
  EXPECT_FALSE(AskOne({0x30005, 0, 0, 4}, {1, 2, 3, 4}).IsError());
}

TEST_F(Model, StoredLogs) {
  const Reply status = AskOne({37, 0, 0, 88});
  ASSERT_EQ(status.payload.size(), 88u);
  EXPECT_EQ(ecusim::GetU32BE(status.payload.data()), 3u);

  const Reply info = AskOne({38, 0, 0, 0});
  EXPECT_STREQ(reinterpret_cast<const char*>(info.payload.data()), "log1.dl");  // natural order on the wire
  EXPECT_EQ(ecusim::GetU32BE(info.payload.data() + 24), 162580u);  // a data log of 20 records
  EXPECT_TRUE(AskOne({38, 0, 3, 0}).IsError());

  // Download of 162580 bytes in pieces of at most 32768; word-reversed back, they are the file.
  Bytes file;
  std::vector<uint32_t> pieces;
  while (file.size() < 162580) {
    Bytes req(24, 0);
    std::memcpy(req.data(), "log1.dl", 7);
    ecusim::PutU32BE(req, uint32_t(file.size()));
    ecusim::PutU32BE(req, 32768);
    const Reply r = AskOne({41, 0, uint32_t(file.size()), 32}, req);
    ASSERT_FALSE(r.IsError());
    ASSERT_FALSE(r.payload.empty());
    pieces.push_back(r.h.length);
    const Bytes host = ecusim::Reversed(r.payload.data(), r.payload.size());
    file.insert(file.end(), host.begin(), host.end());
  }
  EXPECT_EQ(pieces, (std::vector<uint32_t>{32768, 32768, 32768, 32768, 31508}));
  EXPECT_EQ(file, m_.Logs()[0].data);

  Bytes name(24, 0);
  std::memcpy(name.data(), "log2.dlz", 8);
  m_.LoggingActive() = true;
  EXPECT_EQ(AskOne({39, 0, 0, 24}, name).h.length, 7u);
  m_.LoggingActive() = false;
  EXPECT_FALSE(AskOne({39, 0, 0, 24}, name).IsError());
  EXPECT_EQ(m_.Logs().size(), 2u);
  EXPECT_FALSE(AskOne({40, 0, 0, 0}).IsError());
  EXPECT_TRUE(m_.Logs().empty());
}

TEST_F(Model, ReloadRestoresTheKeyOnPages) {
  const Bytes before = m_.Page(ecusim::kIdle);
  AskOne({0x3000E, 0, 0, 4}, {9, 9, 9, 9});
  EXPECT_NE(m_.Page(ecusim::kIdle), before);
  EXPECT_FALSE(AskOne({81, 0, 0, 0}).IsError());
  EXPECT_EQ(m_.Page(ecusim::kIdle), before);
}

// The whole upgrade as the chip and its loader see it.
TEST_F(Model, BootLoaderFlashSequence) {
  const ecusim::BootData& boot = ecusim::SimBootData();
  const Bytes greeting = boot.Greeting();

  // The running firmware ignores the greeting at 19200.
  EXPECT_TRUE(Raw({greeting[0]}, kBoot).empty());
  EXPECT_EQ(m_.Transcript().back().kind, ecusim::Received::kWrongLine);
  // Asked to restart, it answers and its boot loader echoes from then on.
  EXPECT_FALSE(AskOne({ecusim::kFwStartBoot, 0, 0, 0}).IsError());
  EXPECT_TRUE(Raw({greeting[0]}).empty());  // still at 921600: nothing
  for (uint8_t b : greeting) EXPECT_EQ(Raw({b}, kBoot), Bytes{b});
  for (uint8_t b : boot.loader) ASSERT_EQ(Raw({b}, kBoot), Bytes{b});
  EXPECT_EQ(m_.CurrentMode(), EcuModel::Mode::kLoader);

  // Image: 8 header bytes, 70 body bytes (the last block is padded), CRC trailer.
  Bytes image(78);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 3 + 1);
  ecusim::PutU32BE(image, ecusim::Crc32(image));
  EXPECT_FALSE(AskOne({ecusim::kFwErase, 0, 0, 0}).IsError());
  for (uint32_t off = 8, index = 0; off < image.size() - 4; off += 32, ++index) {
    Bytes block(image.begin() + off, image.begin() + std::min<size_t>(off + 32, image.size()));
    block.resize(32, 0xFF);
    EXPECT_FALSE(AskOne({ecusim::kFwBlock, 0, index, 32}, block).IsError());
  }
  Bytes trailer(image.begin(), image.begin() + 8);
  trailer.insert(trailer.end(), image.end() - 4, image.end());
  ecusim::PutU32BE(trailer, uint32_t(image.size()));
  Bytes badTrailer = trailer;
  badTrailer[0] ^= 1;
  EXPECT_EQ(AskOne({ecusim::kFwFinish, 0, 0, 16}, badTrailer).h.length, 3u);
  EXPECT_FALSE(AskOne({ecusim::kFwFinish, 0, 0, 16}, trailer).IsError());
  EXPECT_EQ(m_.FlashedImage(), image);
  EXPECT_EQ(m_.CurrentMode(), EcuModel::Mode::kRunning);
}

TEST_F(Model, BootEchoFaultsAndAWrongGreeting) {
  m_.SetMode(EcuModel::Mode::kBootEcho);
  m_.SetFault(ecusim::kGreetingEcho, 2, Fault::BadCrc());
  m_.SetFault(ecusim::kGreetingEcho, 3, Fault::NoReply());
  const Bytes g = ecusim::SimBootData().Greeting();
  EXPECT_EQ(Raw({g[0]}, kBoot), Bytes{g[0]});
  EXPECT_EQ(Raw({g[1]}, kBoot), Bytes{uint8_t(g[1] ^ 0xFF)});
  EXPECT_TRUE(Raw({g[2]}, kBoot).empty());

  // A greeting byte the chip does not expect is echoed, then it stops answering.
  EcuModel fresh;
  m_ = fresh;
  m_.SetMode(EcuModel::Mode::kBootEcho);
  EXPECT_EQ(Raw({uint8_t(g[0] + 1)}, kBoot), Bytes{uint8_t(g[0] + 1)});
  EXPECT_TRUE(Raw({g[1]}, kBoot).empty());
}

}  // namespace
