// The link talking to an ECU that answers: each reply is built for a frame
// the link sent (its command, value, offset and length, a payload of the size
// the request asks for, a good CRC) and then spoilt or not as the input says:
// an error frame, a bad CRC, another length, offset or value, cut short, an
// answer to an older frame, split over reads, noise before it. Unasked frames
// (100, 101 and frames answering nothing), boot-byte echoes, time-outs,
// passing time, closing documents and the operations' own requests are mixed
// in, with the operations that hang on the link (ECU settings, ECU logs, the
// firmware upgrade) behind it.
//
// Besides the sanitizers: the ring stays consistent after every read, a page
// changes only where a reply to a retrieve lands whole (at its offset, as
// sent), and the link never sits with requests queued and none in flight.
//
// Input: records of one op byte (op % 12) and its arguments:
//   0, 1 a request as a command or dialog queues it   2-4 a reply
//   5 an unasked frame   6 boot-byte echoes   7 the reply time-out expires
//   8 time passes   9 the upgrade's wait ends   10 modes (online, logging,
//   syncing, writes allowed, a document closes, ...)   11 with bit 7 a
//   firmware upgrade starts, else bytes that are no frame
// ORVANE_FUZZ_TRACE=1 prints each step, to follow a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "comms/ecu_error.h"
#include "comms/ecu_logs.h"
#include "comms/ecu_settings.h"
#include "comms/firmware.h"
#include "link_rig.h"
#include "platform/core/paths.h"
#include "shared/settings/prefs.h"

namespace {

using namespace orvfuzz;

const bool trace = std::getenv("ORVANE_FUZZ_TRACE") != nullptr;
std::string g_folder;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_at < m_size; }
  std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::uint32_t Word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
    return w;
  }
  // `n` bytes: what the input still has, then zeros.
  Bytes Take(std::size_t n) {
    const std::size_t k = std::min(n, m_size - m_at);
    Bytes b(m_data + m_at, m_data + m_at + k);
    m_at += k;
    b.resize(n, 0);
    return b;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// The dialogs the link reports to; the flash dialog does what the real one
// does with a first greeting byte left unanswered.
class Dialogs : public IEcuSyncDialog,
                public IFlashDialogUi,
                public IStaticTimingDialog,
                public ITpsAutosetDialog,
                public IEcuPasswordDialog,
                public IEcuDatalogDialog {
 public:
  void OnRequestSent(std::uint32_t) override {}
  void OnReply(std::uint32_t) override {}
  void OnCompareReply(std::uint32_t, std::uint32_t) override {}
  void OnError(std::uint32_t, std::uint32_t) override {}
  void OnError(std::uint32_t) override {}
  void ShowProgress(std::int32_t) override {}
  void SetPhase(std::int32_t phase, std::int32_t) override { m_phase = phase; }
  void ShowError(std::uint32_t code) override {
    if (code == kEcuErrTimeout && m_phase == kFlashPhaseHeader && m_firstAttempt && upgrade) {
      m_firstAttempt = false;
      m_phase = kFlashPhaseAsking;
      upgrade->EnterBootLoader();
    }
  }
  void RunModal() override {}
  void StartFlash() {
    m_phase = kFlashPhaseHeader;
    m_firstAttempt = true;
  }
  CFirmwareUpgrade* upgrade = nullptr;

 private:
  std::int32_t m_phase = 0;
  bool m_firstAttempt = true;
};

struct PlainRequest {
  std::uint32_t command, length;
  bool document;
};
// The requests the program's commands and dialogs queue, with the length word
// each carries.
constexpr PlainRequest kRequests[] = {
    {kEcuConnectionTest, 0, false},
    {kEcuLogStatus, kEcuLogStatusSize, false},
    {kEcuLogFileInfo, 0, false},
    {kEcuLogEraseAll, 0, false},
    {kEcuIdentity, kEcuIdentitySize, false},
    {kEcuReadClock, 0, false},
    {kEcuWriteClock, 4, false},
    {kEcuReadProfile, 0, false},
    {kEcuClearLearnTable, 0, false},
    {kEcuControllerInfo, kEcuControllerInfoSize, false},
    {kEcuExtendedInfo, kEcuExtendedInfoSize, false},
    {kEcuEngineeringRetrieve, 4096, true},
    {kEcuEngineeringSend, 4096, true},
    {kEcuGoOffline, 0, false},  // the link does not send it: refused at dispatch
};

// Bytes the ECU answers a request with (its payload, before any spoiling).
std::uint32_t ReplyLength(const SentFrame& f, CCommController& link) {
  const std::uint32_t c = f.header.command;
  switch (c) {
    case kEcuLogStatus: return kEcuLogStatusSize;
    case kEcuLogFileInfo: return kEcuLogFileInfoSize;
    case kEcuLogSnapshot: return kLogIoSnapshotSize;
    case kEcuLiveFrame: return kLiveFrameSize;
    case kEcuIdentity: return kEcuIdentitySize;
    case kEcuReadStaticTiming:
    case kEcuReadClock:
    case kEcuReadProfile: return 4;
    case kEcuControllerInfo: return kEcuControllerInfoSize;
    case kEcuExtendedInfo: return kEcuExtendedInfoSize;
    case kEcuLogDownload: {
      std::uint32_t chunk;
      std::memcpy(&chunk, link.Records().DownloadRequest().data() + 28, 4);
      return std::min<std::uint32_t>(chunk, kDownloadChunkMax);
    }
    default: break;
  }
  if (IsPageRetrieve(c)) return f.header.length;
  if (IsPageCompare(c)) return 4;
  return 0;
}

class Session {
 public:
  Session() : settings(link), logs(link), upgrade(link) {
    link.SetTransport(&rig);
    link.SetReplyTimer(&rig);
    link.SetClock(&rig);
    link.SetMainFrame(&rig);
    link.SetOperations(&settings);
    settings.SetNext(&logs);
    logs.SetNext(&upgrade);
    link.SetSyncDialog(&dialogs);
    link.SetFlashDialog(&dialogs);
    link.SetStaticTimingDialog(&dialogs);
    link.SetTpsAutosetDialog(&dialogs);
    link.SetPasswordDialog(&settings);
    link.SetDatalogDialog(&logs);
    settings.SetPasswordDialog(&dialogs);
    logs.SetDialog(&dialogs);
    upgrade.SetDialog(&dialogs);
    upgrade.SetWaitTimer(&wait);
    dialogs.upgrade = &upgrade;
    NewDocument();
  }
  ~Session() {
    // Nothing outlives the run: a recording is ended (its Save As answered
    // with Cancel, which deletes it), a download dropped.
    if (link.IsPcLogging()) link.ToggleLogging();
    logs.CloseDownload();
  }

  void NewDocument() {
    if (doc) link.Live().DocumentClosing(doc.get());
    doc = std::make_unique<Document>();
    rig.active = doc.get();
  }

  // A read of the port: it hands over at least one byte, and then the decoder
  // must have caught up.
  void Feed(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    link.Decoder().StoreReceived(bytes.data(), bytes.size());
    CheckRing(link);
  }

  // Delivers `frame` in up to four reads, split where the input says.
  void Deliver(const Bytes& frame, std::uint8_t pieces, Input& in) {
    std::size_t at = 0;
    for (std::uint8_t p = 0; p < pieces && at < frame.size(); ++p) {
      const std::size_t n = std::min<std::size_t>(frame.size() - at, 1 + in.Byte() * (frame.size() / 256 + 1));
      Feed(std::span(frame).subspan(at, n));
      at += n;
    }
    if (at < frame.size()) Feed(std::span(frame).subspan(at));
  }

  void Request(Input& in) {
    const std::uint8_t k = in.Byte();
    // Nothing else talks to the ECU while its firmware is replaced.
    if (link.IsFlashMode()) return;
    switch (k % 12) {
      case 0:
      case 1:
      case 2: {
        const PlainRequest& r = kRequests[in.Byte() % std::size(kRequests)];
        link.QueueMessage(r.command, 0, 0, r.length, r.document ? doc.get() : nullptr, true);
        return;
      }
      case 3: {
        // One page command, whole or a piece of its image (sends, retrieves
        // and compares of the config pages and their grids).
        const EcuPageCommand& page = kEcuPages[in.Byte() % kEcuPageCount];
        const std::uint32_t command = page.retrieve + in.Byte() % 3;
        std::uint32_t offset = 0, length = page.imageSize;
        if (k & 0x10) {
          offset = 4 * (in.Byte() % (page.imageSize / 4));
          length = std::min<std::uint32_t>(4 * (1 + in.Byte() % 16), page.imageSize - offset);
        }
        link.QueueMessage(command, 0, offset, length, doc.get(), true);
        return;
      }
      case 4:
        switch (in.Byte() % 4) {
          case 0: link.Transfers().SendAllPresent(doc.get()); return;
          case 1: link.Transfers().RetrieveAllPresent(doc.get()); return;
          case 2: link.Transfers().CompareAll(doc.get()); return;
          default: link.Transfers().RetrieveGlobalFolder(doc.get()); return;
        }
      case 5: {
        // A download of a few chunks at most: its file is written for real.
        const std::uint32_t size = in.Byte() * 97u + (k & 0x80 ? kDownloadChunkMax : 0);
        logs.StartLogDownload(in.Byte(), (k & 0x40) ? "run.dl" : "../run.dl", size);
        return;
      }
      case 6: logs.QueueDeleteLogFile(in.Byte(), "run.dl"); return;
      case 7: {
        std::array<std::uint8_t, 36> record = BuildPasswordRecord("secret", in.Byte());
        settings.SendPassword(k & 0x10, record);
        return;
      }
      case 8: settings.QueueStaticTiming(kEcuSetStaticTiming + in.Byte() % 3); return;
      case 9: settings.QueueTpsAutoset(kEcuTpsAutosetStart + in.Byte() % 2); return;
      case 10: settings.ReloadLastConfig(); return;
      default: link.Live().QueueLiveFrame(doc.get()); return;
    }
  }

  // The ECU's answer to the last frame the link sent.
  void Reply(Input& in) {
    if (rig.frames.empty()) return;
    const std::uint8_t form = in.Byte();
    const std::size_t back = (form & 0x80) ? in.Byte() % 4 : 0;  // an answer to an older frame
    if (back >= rig.frames.size()) return;
    const SentFrame sent = rig.frames[rig.frames.size() - 1 - back];
    EcuFrameHeader h = sent.header;
    const std::uint32_t length = ReplyLength(sent, link);
    h.length = length;
    switch (form & 7) {
      case 1:  // an error frame with the code the input gives
        h.offset = kEcuErrorFrameOffset;
        h.length = in.Byte();
        break;
      case 2:  // another length
        h.length = length + static_cast<std::int8_t>(in.Byte());
        break;
      case 3:  // another offset
        h.offset += 4 * static_cast<std::int8_t>(in.Byte());
        break;
      case 4:  // another value
        h.value = in.Byte();
        break;
      default: break;
    }
    const std::uint32_t payloadSize = h.IsErrorFrame() ? 0 : std::min<std::uint32_t>(h.length, 140000);
    const Bytes wire = in.Take(payloadSize);
    Bytes frame = ReplyFrame(h, wire);
    if ((form & 7) == 5) {  // a bad CRC
      frame.back() ^= static_cast<std::uint8_t>(1 + in.Byte() % 255);
    }
    if ((form & 7) == 6) {  // cut short: the rest never comes
      frame.resize(frame.size() - 1 - in.Byte() % std::min<std::size_t>(frame.size() - 4, 64));
    }
    if (form & 0x40) Feed(in.Take(in.Byte() % 32));  // noise before it

    // A page changes only where a retrieve reply of this session lands
    // whole: every byte changed lies in the range of such a reply, which the
    // page now holds as sent. (A reply cut short may still be completed by
    // the bytes that come next: the ECU's frames are checked only by their CRC.)
    const bool retrieve = IsPageRetrieve(h.command) && !h.IsErrorFrame();
    if (retrieve) sentPages.push_back({h.command, h.offset, MemoryOrder(wire)});
    const std::span<std::uint8_t> image = retrieve ? doc->GetLinkImage(h.command) : std::span<std::uint8_t>();
    const Bytes before(image.begin(), image.end());
    if (trace)
      std::fprintf(stderr, "  reply form %#x to %#x at %u, %u bytes, frame of %zu\n", form, h.command, h.offset,
                   h.length, frame.size());

    Deliver(frame, (form >> 3) & 3, in);

    if (std::equal(image.begin(), image.end(), before.begin())) return;
    std::vector<bool> explained(image.size());
    for (const SentPage& p : sentPages) {
      if (p.command != h.command || std::uint64_t{p.offset} + p.memory.size() > image.size() ||
          !std::equal(p.memory.begin(), p.memory.end(), image.begin() + p.offset))
        continue;
      std::fill(explained.begin() + p.offset, explained.begin() + p.offset + p.memory.size(), true);
    }
    for (std::size_t i = 0; i < image.size(); ++i) Check(image[i] == before[i] || explained[i]);
  }

  // A frame that answers nothing: the ECU's own 100 and 101, or any other.
  void Unasked(Input& in) {
    const std::uint8_t kind = in.Byte();
    EcuFrameHeader h{kind & 1 ? kEcuNotice : kEcuGoOffline, in.Byte(), 0, 0};
    if (kind & 2) h.command = in.Word();
    if (kind & 4) h.offset = kEcuErrorFrameOffset;
    if (kind & 8) h.length = in.Byte();
    const Bytes wire = in.Take(h.IsErrorFrame() ? 0 : h.length);
    Deliver(ReplyFrame(h, wire), (kind >> 4) & 3, in);
  }

  // The ECU echoes the boot byte sent last, a number of times over (the
  // link sends the next one after each echo); the last echo may be spoilt.
  void Echo(Input& in) {
    const std::uint8_t how = in.Byte();
    const int count = 1 + (how & 0x3F);
    for (int i = 0; i < count && echoed < rig.bootBytes.size(); ++i) {
      std::uint8_t b = rig.bootBytes.back();
      echoed = rig.bootBytes.size();
      if ((how & 0x80) && i == count - 1) b ^= 0x5A;
      Feed(std::span(&b, 1));
    }
  }

  void Firmware(Input& in) {
    // The upgrade starts on a quiet link (documents closed, offline), after
    // any upgrade before it has ended.
    if (link.IsReplyAwaited() || link.Queue().GetCount() > 0 || upgrade.IsWaiting()) return;
    // A small intact image from the input (its CRC made to fit), then the
    // greeting of the chip's boot loader.
    Bytes image = in.Take(8 + in.Byte() % 96);
    Crc32State crc;
    crc.Update(image.data(), image.size());
    image.resize(image.size() + 4);
    WriteBigEndian32(image.data() + image.size() - 4, crc.Value());
    const std::string path = orv::JoinPath(folder, "image.eep");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    Check(upgrade.LoadImage(path));
    // With the chip's boot-loader file its loader follows the greeting (too
    // long to be echoed whole here); without, the loader is empty.
    if (in.Byte() & 1) Check(upgrade.LoadBootLoader());
    link.SetFlashMode(true);
    dialogs.StartFlash();
    upgrade.StartBootAssist();
  }

  void Modes(Input& in) {
    const std::uint8_t m = in.Byte();
    // While the firmware is replaced the program is offline with every
    // document closed; only the upgrade ends flash mode.
    if (link.IsFlashMode()) return;
    if (m & 1) link.ToggleOnline();
    if (m & 2) link.ToggleLogging();
    if (m & 4) link.SetSyncing(!link.IsSyncing());
    if (m & 8) link.Engine().SetWritesAllowed(!link.Engine().AreWritesAllowed());
    if (m & 16) link.Engine().DropDocumentRequests(doc.get());
    if (m & 32) link.Engine().ClearQueue();
    if (m & 64) NewDocument();
    if (m & 128) {
      // Flip which ICFs the global record names present.
      const std::span<std::uint8_t> global = doc->GetLinkImage(kEcuGlobalRetrieve);
      global[in.Byte() % 64] ^= in.Byte();
    }
  }

  // Requests waiting while none is in flight would wait for ever, except
  // while the boot loader's echoes run or the firmware upgrade waits.
  void CheckNotStalled() {
    const std::int32_t state = link.Decoder().Ring().GetState();
    if (state == kDecodeBootGreeting || state == kDecodeBootLoader || upgrade.IsWaiting()) return;
    Check(link.Queue().GetCount() == 0 || link.IsReplyAwaited());
  }

  std::string folder;
  LinkRig rig;
  FlagTimer wait;
  Dialogs dialogs;
  CCommController link;
  CEcuSettings settings;
  CEcuLogs logs;
  CFirmwareUpgrade upgrade;
  std::unique_ptr<Document> doc;
  std::size_t echoed = 0;
  // Every page reply built: command, offset, payload in memory order.
  struct SentPage {
    std::uint32_t command, offset;
    Bytes memory;
  };
  std::vector<SentPage> sentPages;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The documents folder (Data Logs, the engineering block) is a temporary one.
  g_folder = MakeDocumentsFolder("orvane-fuzz-replies");
  BootLoaderData boot;
  boot.password = {1, 2, 3, 4, 5, 6, 7, 8};
  boot.loadAddress = 0x00200000;
  boot.loader.resize(kBootLoaderLength);
  for (std::size_t i = 0; i < boot.loader.size(); ++i) boot.loader[i] = static_cast<std::uint8_t>(i * 31 + 7);
  const std::string file = SerializeBootLoaderFile(boot);
  if (!orv::WriteFileAtomic(orv::JoinPath(CPrefs::GetFirmwarePath(), kBootLoaderFileName), file)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LinkPrompts prompts;
  orv::SetPromptService(&prompts);
  {
    Session s;
    s.folder = g_folder;
    Input in(data, size);
    while (in.More()) {
      const std::uint8_t op = in.Byte();
      if (trace)
        std::fprintf(stderr, "op %u: queued %zu, awaited %d, current %#x, decoder %d, sent %zu\n", op % 12,
                     s.link.Queue().GetCount(), s.link.IsReplyAwaited(), s.link.Engine().CurrentRequest().command,
                     s.link.Decoder().Ring().GetState(), s.rig.frames.size());
      switch (op % 12) {
        case 0:
        case 1: s.Request(in); break;
        case 2:
        case 3:
        case 4: s.Reply(in); break;
        case 5: s.Unasked(in); break;
        case 6: s.Echo(in); break;
        case 7:
          if (s.rig.armed) s.link.Engine().OnResponseTimeout();
          break;
        case 8: s.rig.ticks += in.Byte() * 250u; break;
        case 9:
          if (s.wait.armed) {
            s.wait.armed = false;
            s.upgrade.OnWaitElapsed();
          }
          break;
        case 10: s.Modes(in); break;
        default:
          if (op & 0x80) s.Firmware(in);
          else s.Feed(in.Take(in.Byte()));
          break;
      }
      s.CheckNotStalled();
    }
  }
  orv::SetPromptService(nullptr);
  return 0;
}
