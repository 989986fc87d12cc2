// Formatting, records and the protocol steps of the ECU operations, on the
// link with a fake transport.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "comms/ecu_error.h"
#include "comms/ecu_logs.h"
#include "comms/ecu_settings.h"
#include "comms/firmware.h"
#include "comms/link_fakes.h"
#include "support/hostile_files.h"

namespace {

using linktest::Bytes;

// Checks the ECU operations at two levels: plain functions that format text or test bytes, and
// whole exchanges run over a fake transport. The helpers here build firmware images whose last
// four bytes are the big-endian CRC of what precedes them. The fixtures attach one operations
// object to the link, so queued requests, replies and scripted dialog answers all meet there.
// Dialog answers must be queued before the call that asks. Requests must be queued before the
// reply that completes them.
Bytes WithCrc(Bytes body) {
  const std::uint32_t crc = Crc32(body.data(), body.size());
  body.resize(body.size() + 4);
  WriteBigEndian32(body.data() + body.size() - 4, crc);
  return body;
}

// Steps of 7 modulo 256 repeat only after 256 bytes, so a block taken from the wrong nearby offset
// differs from the expected one.
Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

TEST(EcuLogFormat, ByteSizesAndThousands) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},          {1000, "1,000 B"},        {1023, "1,023 B"},
      {1024, "1 KB"},      {1536, "1.50 KB"},        {1024 * 1000 + 10, "1,000 KB"},
      {1048576, "1 MB"},   {1048576 * 5 / 2, "2.50 MB"}, {1073741824ull * 3, "3 GB"},
      {1073741824ull * 1500, "1,500 GB"},
  };
  // Units change at powers of 1024: 1023 stays in bytes and 1024 becomes 1 KB. Fractions appear
  // where they matter, as in 1536 / 1024 = 1.50, while ten stray bytes on 1,000 KB do not show.
  // Gigabytes are the largest unit, so 1,500 GB is not carried further.
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(FormatWithThousands(1234567), "1,234,567");
  EXPECT_EQ(FormatWithThousands(999), "999");
}

TEST(EcuLogFormat, StatusLabels) {
  // 3 files, 100 used and 300 free blocks of 512 bytes, logging off, rate 0.
  std::uint8_t record[88] = {};
  const std::uint32_t words[] = {3, 100, 300, 512, 0};
  std::memcpy(record, words, sizeof words);
  const EcuLogStatusTexts t = FormatEcuLogStatus(EcuLogStatus::FromRecord(record));
  // 100 * 512 bytes is 50 KB, 300 * 512 is 150 KB, and 300 of 400 blocks is 75 %.
  EXPECT_EQ(t.files, "Number of Files:3\tSpace:50 KB used/150 KB free [75.0% Free]");
  // A stored rate of 0 is treated as 1 frame a second, which keeps the time estimate from dividing
  // by zero.
  EXPECT_EQ(t.logging, "ECU Logging Status:OFF  [~15 secs remain @ 1 FPS]");

  // Recording, a rate above 100, and less room than one header: no wrap.
  EcuLogStatus s;
  s.fileCount = 1;
  s.usedBlocks = 10;
  s.freeBlocks = 1;
  s.blockSize = 512;
  s.loggingActive = 1;
  s.activeName = "run.dl";
  s.rate = 500;
  const EcuLogStatusTexts on = FormatEcuLogStatus(s);
  EXPECT_EQ(on.secondsLeft, 0u);
  // The rate of 500 is limited to 100 in the text.
  EXPECT_EQ(on.logging, "ECU Logging Status:ON [run.dl] [~0 secs remain @ 100 FPS]");
  // No blocks at all: no division by zero.
  EXPECT_EQ(FormatEcuLogStatus(EcuLogStatus{}).files, "Number of Files:0\tSpace:0 B used/0 B free [0.0% Free]");
}

TEST(EcuLogFormat, OnlyBareNamesAreFileNames) {
  for (const char* good : {"log1.dl", "run 3.sl", "x.dlz"}) EXPECT_TRUE(IsBareFileName(good)) << good;
  // Both slash kinds are refused, although a backslash is an ordinary character in POSIX names, as
  // are control bytes and the two dot entries. A name that passes cannot leave the folder it is
  // joined to.
  for (const char* bad : {"", ".", "..", "../x.dl", "a/b.dl", "a\\b.dl", "x\x01.dl"}) EXPECT_FALSE(IsBareFileName(bad)) << bad;
}

TEST(EcuSettingsFormat, FirmwareVersions) {
  const struct {
    std::uint32_t word;
    const char* text;
  } cases[] = {
      {0x03000010, "3.0 Build 01"},       {0x0300010A, "3.0 Build 10 Alpha"}, {0x0300010B, "3.0 Build 10 Beta"},
      {0x0301021C, "3.1 Build 21"},       {0x02001234, "1234"},               {0x0A0B0C0D, "A.B Build C0"},
  };
  // The top byte is the major and the next the minor version. In 0x0300010A the low half is 010A:
  // its middle digits 1 and 0 are the build, and the last digit A or B adds Alpha or Beta; C adds
  // nothing. The digits are hexadecimal, as A.B Build C0 shows. Major version 2 prints its low
  // half alone.
  for (const auto& c : cases) EXPECT_EQ(FormatFirmwareVersion(c.word), c.text) << std::hex << c.word;
}

// The running software counts as 3.0 build 4. Major, minor and build are compared in that order,
// so 2.9 build 99 is older and 3.1 build 0 is newer, whatever the build number says.
TEST(EcuSettingsFormat, MinimumSoftwareVersion) {
  const struct {
    std::uint32_t major, minor, build;
    bool newer;
  } cases[] = {{3, 0, 4, false}, {3, 0, 3, false}, {2, 9, 99, false}, {3, 0, 5, true}, {3, 1, 0, true}, {4, 0, 0, true}};
  for (const auto& c : cases) {
    EcuControllerInfo info;
    info.minMajor = c.major;
    info.minMinor = c.minor;
    info.minBuild = c.build;
    EXPECT_EQ(RequiresNewerSoftware(info), c.newer) << c.major << "." << c.minor << " " << c.build;
  }
}

TEST(EcuSettingsFormat, PasswordRecordKeepsThirtyOneCharacters) {
  const std::string typed(32, 'p');
  const auto r = BuildPasswordRecord(typed, kLockConfigWrite | kLockFirmwareUpdate);
  // The text field is 32 bytes and its last byte stays zero. Reading it as a C string depends on
  // that zero; without it the read would run on into the mask.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data())), std::string(31, 'p'));
  std::uint32_t mask;
  std::memcpy(&mask, r.data() + 32, 4);
  // The two lock flags combine as bits, 0x40 | 0x01, and the mask starts right after the text
  // field.
  EXPECT_EQ(mask, 0x41u);
}

// The arguments after the phase are bytes sent, total bytes and elapsed milliseconds. With no
// elapsed time there is no speed to divide by, so the estimate line is left out.
TEST(FirmwareText, ProgressNeverDividesByZero) {
  EXPECT_EQ(FlashProgressText(kFlashPhaseHeader, 0, 16, 0), "Sending BAM Header\nSending 0 of 16");
  EXPECT_EQ(FlashProgressText(kFlashPhaseBinary, 5, 32768, 0), "Sending BAM Binary\nSending 5 of 32768");
  // 100 bytes a second with 9000 to go: 1 minute 30 seconds.
  EXPECT_EQ(FlashProgressText(kFlashPhaseFlashing, 1000, 10000, 10000),
            "Flashing\nSending 1000 of 10000\nApprox. 1 minutes, 30 seconds remaining");
  // 10 bytes in one second leaves 6 to go, or 0.6 seconds, which is shown as 1 rather than 0.
  EXPECT_EQ(FlashProgressText(kFlashPhaseAsking, 10, 16, 1000),
            "Requesting Permission to Flash\nSending 10 of 16\nApprox. 1 seconds remaining");
}

TEST(FirmwareText, Errors) {
  EXPECT_EQ(FlashErrorText(kFlashPhaseHeader, kEcuErrByteMismatch),
            "There was a byte mismatch during the BAM Header update.\nPlease cycle the power and try again.");
  // The same error code names a different step in each phase: the binary phase reports its
  // mismatch as the echo update.
  EXPECT_EQ(FlashErrorText(kFlashPhaseBinary, kEcuErrByteMismatch),
            "There was a byte mismatch during the BAM Echo update.\nPlease cycle the power and try again.");
  EXPECT_EQ(FlashErrorText(kFlashPhaseFlashing, kEcuErrProtected),
            "The ECU is protected, please unlock to flash.\nPlease cycle the power and try again.");
  // A code without its own wording is shown by number.
  EXPECT_EQ(FlashErrorText(kFlashPhaseFlashing, 12),
            "There was an error (12) during the update.\nPlease cycle the power and try again.");
}

TEST(FirmwareImage, TrailingCrcDecides) {
  const Bytes good = WithCrc(Pattern(100, 3));
  EXPECT_TRUE(IsFirmwareImageIntact(good));
  // The last offset lies in the stored CRC, so damage to the checksum itself also rejects the
  // image.
  for (std::size_t at : {std::size_t{0}, std::size_t{50}, good.size() - 1}) {
    Bytes bad = good;
    bad[at] ^= 0x01;
    EXPECT_FALSE(IsFirmwareImageIntact(bad)) << at;
  }
  // Three bytes cannot hold a CRC, so the size has to be checked before the trailer is located.
  EXPECT_FALSE(IsFirmwareImageIntact(Bytes{1, 2, 3}));
  EXPECT_TRUE(IsFirmwareImageIntact(WithCrc({})));  // four bytes: an empty body
  // A tiny image's trailer never reads past it.
  const Bytes tiny = WithCrc({0xAA, 0xBB});
  const auto t = FirmwareFinishTrailer(tiny);
  // The trailer starts with the first eight image bytes. This image has six, so the CRC bytes
  // follow the body and zeros fill the rest; the true size, 6, goes in the last word.
  EXPECT_EQ(Bytes(t.begin(), t.begin() + 8), (Bytes{0xAA, 0xBB, tiny[2], tiny[3], tiny[4], tiny[5], 0, 0}));
  EXPECT_EQ(ReadBigEndian32(t.data() + 12), 6u);
}

TEST(FirmwareImage, BootLoaderFileRoundTrip) {
  BootLoaderData d;
  d.password = {1, 2, 3, 4, 5, 6, 7, 8};
  d.loadAddress = 0x12345678;
  d.loader = Pattern(kBootLoaderLength, 9);
  const std::string file = SerializeBootLoaderFile(d);
  ASSERT_EQ(file.size(), kBootLoaderFileSize);
  const auto back = ParseBootLoaderFile(file);
  ASSERT_TRUE(back);
  // The greeting is the eight password bytes, the load address in big-endian order and then the
  // word 0x00008000.
  EXPECT_EQ(back->Greeting(), (std::array<std::uint8_t, 16>{1, 2, 3, 4, 5, 6, 7, 8, 0x12, 0x34, 0x56, 0x78, 0, 0, 0x80, 0}));
  EXPECT_EQ(back->loader, d.loader);
  // The file has no fields that could absorb a size difference, so one byte too few or too many is
  // refused.
  EXPECT_FALSE(ParseBootLoaderFile(file.substr(1)));
  EXPECT_FALSE(ParseBootLoaderFile(file + "x"));
}

// The framed part of an upgrade on the fake transport: erase, blocks, finish.
class FirmwareFrames : public linktest::LinkTest {
 protected:
  // The image goes through a real file because LoadImage takes a path. The operations object is
  // attached last, so replies reach it once an image is loaded.
  void Load(const Bytes& image) {
    const std::string path = dir.File("fw.eep");
    ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(image.begin(), image.end())));
    ASSERT_TRUE(fw.LoadImage(path));
    link.SetOperations(&fw);
  }
  // Runs erase, every block and the finish; returns the block frames' payloads.
  std::vector<Bytes> Run() {
    // Frames from an earlier run are dropped, since the loop below treats the newest write as the
    // next one to answer.
    transport.writes.clear();
    fw.StartFlashErase();  // no wait timer: the erase goes at once
    std::vector<Bytes> blocks;
    // The bound ends the loop if the exchange never reaches the finish command, so a broken
    // protocol fails the test instead of hanging it.
    for (int guard = 0; guard < 100 && !transport.writes.empty(); ++guard) {
      // This refers into the transport's list, and Reply can add to that list, so the payload is
      // copied out before replying.
      const Bytes& last = transport.writes.back();
      const std::uint32_t c = ReadBigEndian32(last.data() + 4);
      if (c == kEcuFirmwareBlock) {
        EXPECT_EQ(ReadBigEndian32(last.data() + 12), blocks.size());  // offset word: the block index
        EXPECT_EQ(ReadBigEndian32(last.data() + 8), 0u);
        // The payload starts after the 20-byte header and stops before the four closing bytes of
        // the frame.
        blocks.emplace_back(last.begin() + 20, last.end() - 4);
      }
      if (c == kEcuFirmwareFinish) {
        finish.assign(last.begin() + 20, last.end() - 4);
        Reply();
        break;
      }
      Reply();
    }
    return blocks;
  }

  orvtest::TempDir dir;
  // The link belongs to the base fixture and is built first, so it exists when this member binds
  // to it.
  CFirmwareUpgrade fw{link};
  Bytes finish;
};

TEST_F(FirmwareFrames, FilesThatAreNoFilesAreRefusedWithTheirCause) {
  // The image and the boot loader: a FIFO is never waited on, a device never
  // read without end; each refusal names what the file is.
  for (orvtest::Hostile form : {orvtest::Hostile::Fifo, orvtest::Hostile::Folder, orvtest::Hostile::DevZeroLink}) {
    SCOPED_TRACE(orvtest::HostileName(form));
    orvtest::TempDir here;
    const char* cause = form == orvtest::Hostile::Folder ? "It is a folder, not a file." : "It is not a regular file.";
    // The prompt is scripted with the full cause, so a refusal for the wrong reason does not
    // match.
    prompts.Answer(orv::IDOK, std::string(kMsgEepOpenError) + "\n\n" + cause);
    EXPECT_FALSE(fw.LoadImage(orvtest::MakeHostileFile(here.Path(), form, "fw.eep", {})));
    fw.SetBootLoaderPath(orvtest::MakeHostileFile(here.Path(), form, "boot.bin", {}));
    prompts.Answer(orv::IDOK, std::string("could not be read (") + cause + ")");
    EXPECT_FALSE(fw.LoadBootLoader());
    EXPECT_EQ(prompts.Messages().back().caption, kCaptionBootLoaderMissing);
  }
  // A name as the file chooser gives it (UTF-8, or bytes that are not) is
  // the name on disk.
  const Bytes image = WithCrc(Pattern(72, 1));
  for (const char* name : {"Mot\xc3\xb6r.eep", "\xff\xfe.eep"}) {
    ASSERT_TRUE(orv::WriteFileAtomic(dir.File(name), std::string(image.begin(), image.end())));
    EXPECT_TRUE(fw.LoadImage(dir.File(name))) << name;
  }
}

TEST_F(FirmwareFrames, ImageFilesAreReadBoundedAndOnlyFromRegularFiles) {
  // A FIFO or a folder in the image's place is refused without being read
  // (a FIFO with no writer would hold the window for ever); at most the
  // image's largest size is read, whatever follows it.
  enum class Kind { None, File, Folder, Fifo };
  const Bytes big = WithCrc(Pattern(kFirmwareMaxSize - 4, 3));
  Bytes longer = big;
  // The stored CRC stays at the end of the largest size. Reading any of the added 0xEE bytes would
  // move the place where it is looked for and fail the check, so acceptance proves that the read
  // stopped in time.
  longer.resize(kFirmwareMaxSize + 70000, 0xEE);
  const struct {
    const char* name;
    Kind kind;
    Bytes bytes;
    const char* caption;  // null: taken
  } cases[] = {
      {"missing", Kind::None, {}, "Bad File"},
      {"a folder", Kind::Folder, {}, "Bad File"},
      {"a FIFO", Kind::Fifo, {}, "Bad File"},
      {"empty", Kind::File, {}, "Corrupt Firmware Image"},
      {"three bytes", Kind::File, {1, 2, 3}, "Corrupt Firmware Image"},
      {"intact", Kind::File, WithCrc(Pattern(100, 5)), nullptr},
      {"the largest image", Kind::File, big, nullptr},
      {"bytes after the largest image", Kind::File, longer, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".eep");
    if (c.kind == Kind::File) ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(c.bytes.begin(), c.bytes.end())));
    if (c.kind == Kind::Folder) ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    if (c.kind == Kind::Fifo) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Messages pile up across the cases, so each case compares against the count before its own
    // load.
    const std::size_t shown = prompts.Messages().size();
    // An answer is queued just for the cases that must show a dialog; the others must leave the
    // message count unchanged.
    if (c.caption) prompts.Answer(orv::IDOK);
    EXPECT_EQ(fw.LoadImage(path), c.caption == nullptr);
    if (c.caption) {
      ASSERT_EQ(prompts.Messages().size(), shown + 1);
      EXPECT_EQ(prompts.Messages().back().caption, c.caption);
    } else {
      EXPECT_EQ(prompts.Messages().size(), shown);
      EXPECT_EQ(fw.FirmwareSize(), std::min(c.bytes.size(), kFirmwareMaxSize));
    }
  }
}

TEST_F(FirmwareFrames, BlocksCoverTheBodyAndTheLastIsPaddedNotOverread) {
  // 8 + 64 + 4: two blocks and the finish.
  Bytes image = WithCrc(Pattern(72, 1));
  Load(image);
  std::vector<Bytes> blocks = Run();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], Bytes(image.begin() + 8, image.begin() + 40));
  // The 76-byte image sends bytes 8 to 39 and 40 to 71 as blocks. Bytes 0 to 7 are held back and
  // travel in the finish frame.
  EXPECT_EQ(blocks[1], Bytes(image.begin() + 40, image.begin() + 72));
  Bytes expectFinish(image.begin(), image.begin() + 8);
  expectFinish.insert(expectFinish.end(), image.end() - 4, image.end());
  // The finish frame is the first eight bytes, the stored CRC and the full size, 76, as a
  // big-endian word.
  expectFinish.insert(expectFinish.end(), {0, 0, 0, 76});
  EXPECT_EQ(finish, expectFinish);

  // A body after byte 8 that is not a multiple of 32: the last block starts
  // below size - 4, carries the stored CRC and zeros past the end.
  image = WithCrc(Pattern(8 + 40, 2));
  Load(image);
  blocks = Run();
  ASSERT_EQ(blocks.size(), 2u);
  Bytes last(image.begin() + 40, image.end());
  // This image is 52 bytes, so the second block has 12 real bytes from offset 40 and 20 zeros.
  last.resize(32, 0);
  EXPECT_EQ(blocks[1], last);
}

TEST_F(FirmwareFrames, EchoErrorsReachTheDialogAndBlockFailuresAsk) {
  Load(WithCrc(Pattern(72, 1)));
  link.SetFlashMode(true);
  fw.StartFlashErase();
  Reply();  // erase done: block 0 goes
  prompts.Answer(orv::IDCANCEL, "retry or cancel the update");
  // The block is given three timeouts before the user is asked. Cancel must then empty the queue
  // and pass error 12 to the dialog, or the link would go on sending an abandoned update.
  for (int i = 0; i < 3; ++i) Timeout();
  EXPECT_EQ(link.Queue().GetCount(), 0u);
  EXPECT_EQ(rec.calls.back(), "ShowError(12)");
}

// Version checks on every controller-information reply.
class ControllerInfo : public linktest::LinkTest {
 protected:
  ControllerInfo() { link.SetOperations(&settings); }
  // Builds the 64-byte reply with the firmware version in the third word and the minimum software
  // version in the eighth to tenth. The default build of 4 equals the running software, so a test
  // that leaves it out sees just the firmware checks.
  void Answer(std::uint32_t firmware, std::uint32_t minBuild = 4) {
    Bytes rec64(64, 0);
    const std::uint32_t words[] = {1, 2, firmware, 0, 1, 0, 0, 3, 0, minBuild};
    std::memcpy(rec64.data(), words, sizeof words);
    // The request is queued first so that the reply has something to complete.
    link.QueueMessage(kEcuControllerInfo, 0, 0, 64, nullptr, true);
    Receive(linktest::Frame(kEcuControllerInfo, 0, 0, rec64));
  }
  CEcuSettings settings{link};
};

TEST_F(ControllerInfo, OldFirmwareStopsWritesUntilANewerOneReports) {
  prompts.Answer(orv::IDOK, "You are currently running 3.0 Build 00. You must update the firmware");
  Answer(0x0300000F);
  EXPECT_FALSE(link.Engine().AreWritesAllowed());
  EXPECT_EQ(prompts.Messages().back().caption, "Upgrade Firmware");
  // Build 01 is accepted without a dialog and lifts the block, so the write permission follows the
  // latest report and not the first.
  Answer(0x03000010);
  EXPECT_TRUE(link.Engine().AreWritesAllowed());
  prompts.Answer(orv::IDOK, "may not be able to retrieve your calibration");
  // Major version 2 also stops writes but has its own warning about retrieving the calibration.
  Answer(0x02000105);
  EXPECT_FALSE(link.Engine().AreWritesAllowed());
  prompts.Answer(orv::IDOK, "The minimum software version to operate correctly is 3.0 Build 5, you are currently "
                            "running 3.0 Build 4. You MUST upgrade your software.");
  // The firmware is new enough this time; the minimum software build of 5 alone triggers the
  // message.
  Answer(0x03000010, 5);
  EXPECT_EQ(prompts.Messages().back().caption, "Software Update Required.");
  // No scripted answer may be left over, which would mean that an expected dialog did not appear.
  EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(ControllerInfo, IdentityAndExtendedMessages) {
  link.SetSyncing(false);
  prompts.Answer(orv::IDOK);
  link.QueueMessage(kEcuIdentity, 0, 0, 16, nullptr, true);
  // The reply holds four little-endian words. The date code is printed in hexadecimal, so its
  // digits appear unchanged.
  Receive(linktest::Frame(kEcuIdentity, 0, 0, Bytes{7, 0, 0, 0, 0x15, 0x01, 0x24, 0x20, 0x10, 0, 0, 3, 2, 0, 0, 0}));
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "ID:7\nDate Code:20240115\nFirmware Version:3.0 Build 01\nProfile #2");
  EXPECT_EQ(prompts.Messages()[0].caption, "Controller Info");

  Bytes ext(2348, 0);
  // The clock word counts seconds: 3723 = 1 * 3600 + 2 * 60 + 3, shown as 01:02:03.
  const std::uint32_t words[] = {7, 0x20240115, 0x0300010B, 1, 0, 3723, 1};
  std::memcpy(ext.data(), words, sizeof words);
  // The name follows the seven words at byte 28. Nine characters are copied without a terminator,
  // and the zero-filled buffer ends the string.
  std::memcpy(ext.data() + 28, "My Folder", 9);
  const std::uint32_t times[] = {100, 50, 42};
  std::memcpy(ext.data() + 288, times, sizeof times);
  prompts.Answer(orv::IDOK);
  link.QueueMessage(kEcuExtendedInfo, 0, 0, 2348, nullptr, true);
  Receive(linktest::Frame(kEcuExtendedInfo, 0, 0, ext));
  EXPECT_EQ(prompts.Messages()[1].text,
            "ID:7\nDate Code:20240115\nFirmware Version:3.0 Build 10 Beta\nProfile #1\nTPS Calibrated:No\n"
            "RTC:01:02:03\nORVX Type:2\nGCF Name:My Folder\nTotal Power On: 100 sec\nTotal Engine Run: 50 sec\n"
            "Traction Loaded At: 42 sec");
  EXPECT_EQ(prompts.Messages()[1].caption, "Extended Controller Info");
}

TEST_F(ControllerInfo, StaticTimingTravelsAsABigEndianFloat) {
  link.Records().SetStaticTiming(12.5f);
  settings.QueueStaticTiming(kEcuSetStaticTiming);
  const Bytes& f = transport.writes.back();
  EXPECT_EQ(ReadBigEndian32(f.data() + 4), kEcuSetStaticTiming);
  // 12.5 is 1.5625 * 8, stored as 0x41480000. Sending the host's bytes unchanged on a
  // little-endian machine would put 0x41 last.
  EXPECT_EQ(Bytes(f.begin() + 20, f.begin() + 24), (Bytes{0x41, 0x48, 0x00, 0x00}));
}

TEST_F(ControllerInfo, ReloadAsksFirst) {
  prompts.Answer(orv::IDNO, "reload the previous configuration");
  settings.ReloadLastConfig();
  // Answering No must send nothing at all, because the reload replaces the current configuration.
  EXPECT_TRUE(transport.writes.empty());
  prompts.Answer(orv::IDYES, "reload the previous configuration");
  settings.ReloadLastConfig();
  // Yes sends exactly one command. The list still holds just that entry because the refused call
  // wrote nothing.
  ASSERT_EQ(transport.Commands(), std::vector<std::uint32_t>{kEcuReloadConfig});
  EXPECT_EQ(prompts.Messages().back().caption, kCaptionReloadConfig);
}

}  // namespace
