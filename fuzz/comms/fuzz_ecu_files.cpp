// The files whose bytes this program sends to the ECU, read from arbitrary
// bytes through the program's own readers and then sent as the program sends
// them; the ECU side checks that exactly the file's bytes arrive:
//   - a firmware image (".eep", its last four bytes the CRC-32 of the rest):
//     taken only when intact, then flashed block by block to the finish frame;
//   - the boot-loader file ("bootloader.bin"): taken only at its exact size,
//     then its greeting and the first loader bytes sent with their echoes;
//   - the engineering block ("engineering.icf"): its first 4096 bytes sent,
//     retrieved back and saved over the file.
//
// Input: a selector byte (low two bits: which file; bit 4: make the image's
// CRC fit, or the boot-loader file or engineering block long enough), then
// the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../fuzz_support.h"
#include "comms/engineering_file.h"
#include "comms/firmware.h"
#include "link_rig.h"
#include "platform/core/paths.h"
#include "shared/settings/prefs.h"

namespace {

using namespace orvfuzz;

std::string g_folder;

// CRC-32 bit by bit, apart from the program's tables.
std::uint32_t SlowCrc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

struct Rig {
  Rig() : upgrade(link) {
    link.SetTransport(&rig);
    link.SetReplyTimer(&rig);
    link.SetClock(&rig);
    link.SetMainFrame(&rig);
    link.SetOperations(&upgrade);
  }
  // The ECU acknowledges the frame sent last; false when nothing was sent.
  bool Acknowledge() {
    if (rig.frames.size() <= answered) return false;
    const EcuFrameHeader h = rig.frames[answered++].header;
    const Bytes frame = ReplyFrame({h.command, h.value, h.offset, 0}, {});
    link.Decoder().StoreReceived(frame.data(), frame.size());
    CheckRing(link);
    return true;
  }
  LinkRig rig;
  CCommController link;
  CFirmwareUpgrade upgrade;
  std::size_t answered = 0;
};

void FirmwareImage(Bytes bytes, bool fitCrc) {
  if (fitCrc && bytes.size() >= 4)
    WriteBigEndian32(bytes.data() + bytes.size() - 4, SlowCrc32(bytes.data(), bytes.size() - 4));
  const std::string path = orv::JoinPath(g_folder, "image.eep");
  orvfuzz::WriteBytes(path, bytes.data(), bytes.size());
  Rig r;
  const bool taken = r.upgrade.LoadImage(path);
  const std::size_t size = std::min(bytes.size(), kFirmwareMaxSize);
  Check(taken == (size >= 4 && SlowCrc32(bytes.data(), size - 4) == ReadBigEndian32(bytes.data() + size - 4)));
  if (!taken) return;

  // The loader has erased the flash: blocks from image byte 8, then the finish.
  r.link.SetFlashMode(true);
  r.upgrade.StartFlashErase();  // no wait timer: the erase goes at once
  while (r.link.IsFlashMode() && r.Acknowledge()) {
  }
  Check(!r.link.IsFlashMode());
  const std::vector<SentFrame>& frames = r.rig.frames;
  Check(!frames.empty() && frames.front().header.command == kEcuFirmwareErase);
  Check(frames.back().header.command == kEcuFirmwareFinish);
  Bytes flashed;
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
    const SentFrame& f = frames[i];
    Check(f.header.command == kEcuFirmwareBlock && f.header.offset == i - 1 && f.payload.size() == kFlashBlockSize);
    flashed.insert(flashed.end(), f.payload.begin(), f.payload.end());
  }
  // Bytes 8 to size - 4, the last block padded with zeros.
  const std::size_t body = size - 4 > 8 ? size - 4 - 8 : 0;
  Check(flashed.size() == (body + kFlashBlockSize - 1) / kFlashBlockSize * kFlashBlockSize);
  for (std::size_t i = 0; i < flashed.size(); ++i) Check(flashed[i] == (8 + i < size ? bytes[8 + i] : 0));
  // The finish frame: the header bytes, the CRC as stored and the size.
  const Bytes& trailer = frames.back().payload;
  Check(trailer.size() == 16);
  for (std::size_t i = 0; i < 8; ++i) Check(trailer[i] == (i < size ? bytes[i] : 0));
  Check(std::equal(trailer.begin() + 8, trailer.begin() + 12, bytes.begin() + static_cast<long>(size) - 4));
  Check(ReadBigEndian32(trailer.data() + 12) == size);
}

void BootLoaderFile(Bytes bytes, bool fitSize, std::uint8_t echoes) {
  if (fitSize && !bytes.empty()) {
    // The input repeated (or cut) to the file's size.
    const std::size_t n = bytes.size();
    bytes.resize(kBootLoaderFileSize);
    for (std::size_t i = n; i < bytes.size(); ++i) bytes[i] = bytes[i % n];
  }
  const std::string path = orv::JoinPath(g_folder, "bootloader.bin");
  orvfuzz::WriteBytes(path, bytes.data(), bytes.size());
  Rig r;
  r.upgrade.SetBootLoaderPath(path);
  const bool taken = r.upgrade.LoadBootLoader();
  Check(taken == (bytes.size() == kBootLoaderFileSize));
  if (!taken) return;

  // The chip echoes the greeting and the first loader bytes, then one wrong
  // byte ends the upgrade.
  r.link.SetFlashMode(true);
  r.upgrade.StartBootAssist();
  const std::size_t good = 1 + echoes % 64;
  for (std::size_t i = 0; i <= good && r.link.IsFlashMode(); ++i) {
    Check(r.rig.bootBytes.size() == i + 1);
    std::uint8_t echo = r.rig.bootBytes.back();
    if (i == good) echo ^= 0xFF;
    r.link.Decoder().StoreReceived(&echo, 1);
    CheckRing(r.link);
  }
  Check(!r.link.IsFlashMode() && r.rig.frames.empty());
  // Password and load address as the file holds them, the loader's length,
  // then the loader's bytes.
  Bytes expected(bytes.begin(), bytes.begin() + 12);
  expected.insert(expected.end(), {0x00, 0x00, 0x80, 0x00});
  expected.insert(expected.end(), bytes.begin() + 12, bytes.end());
  Check(std::equal(r.rig.bootBytes.begin(), r.rig.bootBytes.end(), expected.begin()));
}

void EngineeringFile(Bytes bytes, bool fitSize) {
  if (fitSize && !bytes.empty()) {
    // The input repeated to a block and a few bytes more.
    const std::size_t n = bytes.size();
    bytes.resize(kEngineeringBlockSize + n % 16);
    for (std::size_t i = n; i < bytes.size(); ++i) bytes[i] = bytes[i % n];
  }
  const std::string path = CPrefs::GetEngineeringFilePath();
  orvfuzz::WriteBytes(path, bytes.data(), bytes.size());
  const std::optional<EngineeringBlock> block = ReadEngineeringFile(path);
  Check(block.has_value() == (bytes.size() >= kEngineeringBlockSize));
  if (!block) return;
  Check(std::equal(block->begin(), block->end(), bytes.begin()));

  // Sent as the main frame sends it: the block's words go big-endian.
  Rig r;
  Document doc;
  std::copy(block->begin(), block->end(), doc.GetLinkImage(kEcuEngineeringRetrieve).begin());
  r.link.QueueMessage(kEcuEngineeringSend, 0, 0, kEngineeringBlockSize, &doc, true);
  Check(r.rig.frames.size() == 1);
  const Bytes sent = MemoryOrder(r.rig.frames[0].payload);
  Check(std::equal(sent.begin(), sent.end(), block->begin(), block->end()));
  r.Acknowledge();

  // Retrieved back into a fresh folder and saved over the file.
  Document fresh;
  r.link.QueueMessage(kEcuEngineeringRetrieve, 0, 0, kEngineeringBlockSize, &fresh, true);
  Check(r.rig.frames.size() == 2);
  const Bytes reply = ReplyFrame({kEcuEngineeringRetrieve, 0, 0, kEngineeringBlockSize}, r.rig.frames[0].payload);
  r.link.Decoder().StoreReceived(reply.data(), reply.size());
  Check(std::equal(block->begin(), block->end(), fresh.GetLinkImage(kEcuEngineeringRetrieve).begin()));
  const std::optional<EngineeringBlock> saved = ReadEngineeringFile(path);
  Check(saved && *saved == *block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = MakeDocumentsFolder("orvane-fuzz-ecu-files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static orvfuzz::LinkPrompts prompts;
  orv::SetPromptService(&prompts);
  const std::uint8_t selector = data[0];
  const Bytes bytes(data + 1, data + size);
  switch (selector % 4) {
    case 0:
    case 1: FirmwareImage(bytes, selector & 0x10); break;
    case 2: BootLoaderFile(bytes, selector & 0x10, static_cast<std::uint8_t>(selector >> 5)); break;
    default: EngineeringFile(bytes, selector & 0x10); break;
  }
  orv::SetPromptService(nullptr);
  return 0;
}
