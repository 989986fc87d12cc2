#pragma once
// The ECU link as the comms fuzz targets drive it: fakes of its services
// that keep what the link sends (frames and single boot bytes), a document
// with every page image, and reply frames built as the ECU builds them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

namespace orvfuzz {

using Bytes = std::vector<std::uint8_t>;

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Both answers of every question get their turn; nothing is chosen in a dialog.
class LinkPrompts : public orv::IPromptService {
 public:
  int MessageBox(const std::string&, const std::string&, unsigned flags) override {
    flip = !flip;
    switch (flags & orv::MB_TYPEMASK) {
      case orv::MB_RETRYCANCEL: return flip ? orv::IDRETRY : orv::IDCANCEL;
      case orv::MB_YESNO: return flip ? orv::IDYES : orv::IDNO;
      case orv::MB_OKCANCEL: return flip ? orv::IDOK : orv::IDCANCEL;
      default: return orv::IDOK;
    }
  }
  std::optional<std::string> ChooseFile(const orv::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  bool flip = false;
};

// One frame the link wrote, as the ECU reads it (payload as on the wire).
struct SentFrame {
  EcuFrameHeader header;
  Bytes payload;
};

// Transport, clock, reply timer and shell in one.
class LinkRig : public ILinkTransport, public ILinkClock, public ILinkTimer, public ILinkShell {
 public:
  // ILinkTransport: frames are taken apart; a single byte that starts no
  // frame is a boot byte.
  bool IsOpen() const override { return true; }
  bool Open() override { return true; }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    if (count == 1) {
      bootBytes.push_back(bytes[0]);
      return count;
    }
    Check(count >= kEcuFrameOverhead && std::equal(kEcuSync, kEcuSync + 4, bytes));
    SentFrame f;
    f.header = {ReadBigEndian32(bytes + 4), ReadBigEndian32(bytes + 8), ReadBigEndian32(bytes + 12),
                ReadBigEndian32(bytes + 16)};
    f.payload.assign(bytes + 20, bytes + count - 4);
    Crc32State crc;
    crc.Update(bytes + 4, count - 8);
    Check(crc.Value() == ReadBigEndian32(bytes + count - 4));
    frames.push_back(std::move(f));
    return count;
  }
  std::uint32_t BytesPerSecond() const override { return 115200; }
  // ILinkClock
  std::int64_t GetLocalSeconds() override { return 1700000000; }
  std::uint32_t GetTickCount() override { return ticks; }
  // ILinkTimer (the reply time-out)
  void Start(int) override { armed = true; }
  void Stop() override { armed = false; }
  // ILinkShell
  void SetLinkStatusText(const std::string&) override {}
  ILinkDocument* GetActiveLinkDocument() override { return active; }

  std::vector<SentFrame> frames;
  Bytes bootBytes;
  std::uint32_t ticks = 0;
  bool armed = false;
  ILinkDocument* active = nullptr;
};

// A timer that only records whether it runs (the firmware upgrade's waits).
class FlagTimer : public ILinkTimer {
 public:
  void Start(int) override { armed = true; }
  void Stop() override { armed = false; }
  bool armed = false;
};

// A Global Folder with every page image and the engineering block, each
// made (zeroed) when first asked for.
class Document : public ILinkDocument {
 public:
  std::span<std::uint8_t> GetLinkImage(std::uint32_t command) override {
    const EcuPageCommand page = FindEcuPageCommand(command);
    if (page.role == EcuPageRole::None) return {};
    Bytes& image = images[page.retrieve];
    image.resize(page.imageSize);
    return image;
  }
  void SetLinkModified() override {}
  void UpdateLinkViews(std::intptr_t) override {}
  std::map<std::uint32_t, Bytes> images;  // by retrieve command
};

// A frame as the ECU sends it: `wire` is the payload as it travels
// (big-endian words); the length word says `length`.
inline Bytes ReplyFrame(const EcuFrameHeader& h, std::span<const std::uint8_t> wire) {
  EcuFrame f;
  f.Build(h, wire.empty() ? nullptr : wire.data(), wire.size(), false);
  return Bytes(f.Data(), f.Data() + f.Size());
}

// Memory order of payload bytes that travelled as big-endian words.
inline Bytes MemoryOrder(std::span<const std::uint8_t> wire) {
  Bytes b(wire.begin(), wire.end());
  ReverseWords(b.data(), b.size());
  return b;
}

// A documents folder of the run's own ($ORVANE_DOCUMENTS) with the program's
// sub-folders, in memory-backed storage where there is one (a save flushes
// its file to disk), removed when the run ends.
inline std::string MakeDocumentsFolder(const char* prefix) {
  static std::string folder;
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string tmpl = std::string(base) + "/" + prefix + "-XXXXXX";
    if (::access(base, W_OK) == 0 && ::mkdtemp(tmpl.data())) {
      folder = tmpl;
      break;
    }
  }
  if (folder.empty()) std::abort();
  ::setenv("ORVANE_DOCUMENTS", folder.c_str(), 1);
  if (!orv::EnsureProgramFolders()) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

// The receive ring after any read: bounded, and the decoder has taken every
// step it can.
inline void CheckRing(CCommController& link) {
  CCircularBuffer& ring = link.Decoder().Ring();
  Check(ring.GetCount() <= CCircularBuffer::kMaxCount);
  Check(ring.GetNeeded() >= 1 && static_cast<std::uint32_t>(ring.GetNeeded()) <= CCircularBuffer::kMaxCount);
  Check(ring.GetCount() < static_cast<std::uint32_t>(ring.GetNeeded()));
}

}  // namespace orvfuzz
