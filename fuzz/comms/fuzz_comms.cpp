// Arbitrary byte streams, split at arbitrary points, through the receive ring
// and the frame decoder, with requests, time-outs and closing documents mixed
// in. The link must never crash, touch memory it does not own, or stall with
// a full ring.
//
// Input: records of one op byte followed by its arguments.
//   op & 7 < 5 : feed: a 16-bit length and that many bytes, (op >> 4) + 1 times
//   op & 7 == 5: queue a request (next byte picks it), sent at once
//   op & 7 == 6: the reply time-out expires (when armed)
//   op & 7 == 7: the document closes (its requests are dropped), a new one opens
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "link_rig.h"
#include "platform/core/prompts.h"

namespace {

class QuietPrompts : public orv::IPromptService {
 public:
  int MessageBox(const std::string&, const std::string&, unsigned flags) override {
    // Alternate answers so both branches of every question run.
    flip = !flip;
    unsigned buttons = flags & orv::MB_TYPEMASK;
    if (buttons == orv::MB_RETRYCANCEL) return flip ? orv::IDRETRY : orv::IDCANCEL;
    return orv::IDOK;
  }
  std::optional<std::string> ChooseFile(const orv::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  bool flip = false;
};

class Transport : public ILinkTransport {
 public:
  bool IsOpen() const override { return true; }
  bool Open() override { return true; }
  std::size_t Write(const std::uint8_t*, std::size_t count) override { return count; }
  std::uint32_t BytesPerSecond() const override { return 115200; }
};

class Time : public ILinkClock, public ILinkTimer {
 public:
  std::int64_t GetLocalSeconds() override { return 0; }
  std::uint32_t GetTickCount() override { return ticks += 7; }
  void Start(int) override { armed = true; }
  void Stop() override { armed = false; }
  bool armed = false;
  std::uint32_t ticks = 0;
};

using orvfuzz::Document;

class Shell : public ILinkShell {
 public:
  void SetLinkStatusText(const std::string&) override {}
  ILinkDocument* GetActiveLinkDocument() override { return doc; }
  ILinkDocument* doc = nullptr;
};

constexpr std::uint32_t kRequests[] = {
    kEcuConnectionTest, kEcuLogStatus, kEcuLogFileInfo, kEcuLogDownload, kEcuLogSnapshot, kEcuLiveFrame,
    kEcuIdentity, kEcuReadStaticTiming, kEcuReadClock, kEcuControllerInfo, kEcuExtendedInfo, kEcuGlobalRetrieve,
    kEcuFuelRetrieve, kEcuIoRetrieve, kEcuFuelRetrieve + 1, kEcuFuelRetrieve + 2, kEcuEngineeringRetrieve,
    kEcuReloadConfig, kEcuTpsAutosetStart, kEcuFirmwareBlock};

void Check(CCommController& link) {
  CCircularBuffer& ring = link.Decoder().Ring();
  if (ring.GetCount() > CCircularBuffer::kMaxCount) __builtin_trap();
  if (ring.GetNeeded() < 1 || static_cast<std::uint32_t>(ring.GetNeeded()) > CCircularBuffer::kMaxCount)
    __builtin_trap();
  // After a read the decoder has taken every step it can.
  if (ring.GetCount() >= static_cast<std::uint32_t>(ring.GetNeeded())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietPrompts prompts;
  orv::SetPromptService(&prompts);
  Transport transport;
  Time time;
  Shell shell;
  auto doc = std::make_unique<Document>();
  shell.doc = doc.get();
  auto link = std::make_unique<CCommController>();
  link->SetTransport(&transport);
  link->SetReplyTimer(&time);
  link->SetClock(&time);
  link->SetMainFrame(&shell);

  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t op = data[at++];
    switch (op & 7) {
      case 5:
        if (at < size) {
          const std::uint32_t command = kRequests[data[at++] % (sizeof kRequests / sizeof kRequests[0])];
          const EcuPageCommand page = FindEcuPageCommand(command);
          link->QueueMessage(command, 0, 0, page.imageSize ? page.imageSize : 4, doc.get(), true);
        }
        break;
      case 6:
        if (time.armed) {
          time.armed = false;
          link->Engine().OnResponseTimeout();
        }
        break;
      case 7:
        link->Engine().DropDocumentRequests(doc.get());
        doc = std::make_unique<Document>();
        shell.doc = doc.get();
        break;
      default: {
        if (size - at < 2) {
          at = size;
          break;
        }
        std::size_t n = data[at] | (std::size_t{data[at + 1]} << 8);
        at += 2;
        if (n > size - at) n = size - at;
        // A read hands over at least one byte (the port's ready-read never
        // delivers none): only then must the decoder have caught up.
        for (int r = 0; n > 0 && r <= (op >> 4); ++r) {
          link->Decoder().StoreReceived(data + at, n);
          Check(*link);
        }
        at += n;
        break;
      }
    }
  }
  link.reset();
  orv::SetPromptService(nullptr);
  return 0;
}
