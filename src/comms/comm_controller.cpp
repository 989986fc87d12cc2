#include "comms/comm_controller.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "shared/settings/prefs.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/link_system.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"

const char* const kMsgConnectionGood = "The connection to the ECU is good";
const char* const kMsgConnectionFailed =
    "The connection to the ECU could not be confirmed, please check connections and try again.";
const char* const kMsgFirmwareTooOld =
    "The minimum ECU firmware version to operate properly is 3.0 Build 1. You must update the firmware before you "
    "will be allowed to write to (program) the ECU.";
const char* const kMsgPasswordProtected = "This operation can\x92t be performed due to password protection.";
const char* const kStatusReplyIgnored = "Unmatched Reply From ECU Ignored";

namespace {

constexpr const char* kCommError = "Communication Error";
constexpr const char* kAskRetryFlash =
    "There was a communication problem with the ECU.\nWould you like to retry or cancel the update?";
constexpr const char* kAskRetryDatalog =
    "There was a communication problem with the ECU.\nWould you like to retry or cancel the datalog?";
constexpr const char* kAskRetryLive =
    "There was a communication problem with the ECU.\nWould you like to retry or go offline/stop logging?";
constexpr const char* kAskRetry = "There was a communication problem with the ECU.\nWould you like to retry?";

SystemLinkClock g_systemClock;

bool IsNoPayloadReply(std::uint32_t c) {
  switch (c) {
    case kEcuConnectionTest:
    case kEcuLogDelete:
    case kEcuLogEraseAll:
    case kEcuSetStaticTiming:
    case kEcuClearStaticTiming:
    case kEcuTpsAutosetStart:
    case kEcuTpsAutosetFinish:
    case kEcuWriteClock:
    case kEcuSetPassword:
    case kEcuClearPassword:
    case kEcuClearLearnTable:
    case kEcuReloadConfig:
    case kEcuGoOffline:
    case kEcuNotice:
      return true;
    default:
      return IsPageSend(c) || IsFirmwareCommand(c);
  }
}

// Replies that must also come back at the offset and with the length asked
// for: their payload lands at that place of a page, a file or a record.
bool IsPlaceChecked(std::uint32_t c) { return IsPageRetrieve(c) || c == kEcuLogDownload || c == kEcuLogSnapshot; }

// Attempts the link remembers as owed a reply; older ones are forgotten.
constexpr std::size_t kMaxOwedReplies = 64;

// Commands whose failure goes to the sync dialog while it runs.
bool IsSyncCommand(std::uint32_t c) {
  return c == kEcuReadClock || c == kEcuWriteClock || c == kEcuReadProfile || c == kEcuControllerInfo ||
         c == kEcuExtendedInfo || FindEcuPageCommand(c).role != EcuPageRole::None;
}

}  // namespace

CCommController::CCommController() : m_ioSnapshot(kLogIoSnapshotSize) {}

CCommController::~CCommController() {
  // The gauge panel goes with the link (it stores its gauges as it goes).
  if (m_gaugePanel) m_gaugePanel->DestroyPanelWindow();
}

void CCommController::Message(const std::string& text, const std::string& caption, unsigned flags) {
  orv::MessageBox(text, caption, flags);
}

void CCommController::SetStatusText(const std::string& text) {
  m_rateShown = false;
  if (m_shell) m_shell->SetLinkStatusText(text);
}

std::int64_t CCommController::GetLocalSeconds() {
  return (m_clock ? m_clock : &g_systemClock)->GetLocalSeconds();
}

// ---- Transports --------------------------------------------------------------

bool CCommController::ChooseTransport() { return m_ports && m_ports->ChooseTransport(); }

void CCommController::ClosePort() {
  if (m_ports) m_ports->Close();
}

std::size_t CCommController::ReadPort() {
  if (!m_ports) return 0;
  // A read from inside another (a message box of the decoder runs the event
  // loop) gets a buffer of its own: the outer one is still being stored.
  std::vector<std::uint8_t> nested;
  std::vector<std::uint8_t>& buffer = m_reading ? nested : m_readBuffer;
  if (buffer.empty()) buffer.resize(kReadBufferSize);
  const bool outer = !m_reading;
  m_reading = true;
  const std::size_t n = std::min(m_ports->Read(buffer.data(), buffer.size()), buffer.size());
  if (n > 0) StoreReceived(buffer.data(), n);
  if (outer) m_reading = false;
  return n;
}

CPrefs& CCommController::Preferences() const { return m_prefs ? *m_prefs : DefaultPrefs(); }

bool CCommController::SetLineSettings(LinkLine line) { return m_ports && m_ports->SetLine(line); }

// ---- Frames ----------------------------------------------------------------

int CCommController::ReplyTimeout(int baseTimeout, std::uint32_t length) const {
  std::int64_t base = baseTimeout == -1 ? Preferences().GetCommsTimeout() : baseTimeout;
  const std::uint32_t rate = m_transport ? m_transport->BytesPerSecond() : 0;
  // Whole seconds of transfer with a margin of 1.2.
  const std::int64_t allowance = rate ? std::int64_t{length / rate} * 1200 : 0;
  return static_cast<int>(std::clamp<std::int64_t>(base + allowance, 0, INT_MAX));
}

std::size_t CCommController::WriteFrame(bool reversePayload, std::uint32_t command, std::uint32_t value,
                                        std::uint32_t offset, std::uint32_t length, const std::uint8_t* payload,
                                        std::size_t payloadSize, int timeout, bool failOnClosedPort) {
  m_frame.Build({command, value, offset, length}, payload, payloadSize, reversePayload);
  bool open = m_transport && (m_transport->IsOpen() || m_transport->Open());
  if (!open && (failOnClosedPort || !m_transport)) {
    m_openFailed = true;  // the dispatcher ends the request and the queue with the link
    return 0;
  }
  std::size_t written = m_transport->Write(m_frame.Data(), m_frame.Size());
  ArmResponseTimer(timeout);
  return written;
}

std::size_t CCommController::SendFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                       std::uint32_t length, ILinkDocument* /*document*/,
                                       const std::uint8_t* payload, int baseTimeout) {
  return WriteFrame(true, command, value, offset, length, payload, payload ? length : 0,
                    ReplyTimeout(baseTimeout, length), true);
}

std::size_t CCommController::SendRawFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                          std::uint32_t length, ILinkDocument* /*document*/,
                                          const std::uint8_t* payload, int baseTimeout) {
  return WriteFrame(false, command, value, offset, length, payload, payload ? length : 0, baseTimeout, false);
}

// ---- Receiving ---------------------------------------------------------------

void CCommController::StoreReceived(const std::uint8_t* bytes, std::size_t count) {
  // Store what fits, let the decoder make room, and go on; a nested call
  // (the decoder is already running further up) only stores what fits.
  while (count > 0) {
    const std::size_t stored = m_ring.Put(bytes, count);
    if (stored > 0) DecodeReceived();
    if (stored == 0 && (m_decoderBusy || m_ring.GetFree() == 0)) break;
    bytes += stored;
    count -= stored;
  }
}

void CCommController::DecodeReceived() {
  if (m_decoderBusy) return;
  m_decoderBusy = true;
  while (m_ring.GetCount() >= static_cast<std::uint32_t>(m_ring.GetNeeded())) DecodeStep();
  m_decoderBusy = false;
}

void CCommController::DecodeStep() {
  switch (m_ring.GetState()) {
    case kDecodeSync0:
    case kDecodeSync1:
    case kDecodeSync2:
    case kDecodeSync3:
      // Noise and broken syncs are passed over in one go.
      m_ring.TakeSync();
      return;
    case kDecodeHeader: {
      std::uint32_t words[4];
      m_ring.PeekWords(words, sizeof words);
      m_received = {words[0], words[1], words[2], words[3]};
      const std::uint64_t body = m_received.BodySize();
      if (body > CCircularBuffer::kMaxCount) {
        // A frame the ring could never hold: treat the sync as noise and
        // search again from the first header byte.
        m_ring.ResetDecoder();
        return;
      }
      m_ring.SetState(kDecodeBody, static_cast<std::int32_t>(body));
      return;
    }
    case kDecodeBody:
      DecodeBody();
      return;
    case kDecodeBootGreeting:
    case kDecodeBootLoader:
      DecodeBootEcho();
      return;
    default:
      m_ring.ResetDecoder();
      return;
  }
}

void CCommController::ReportDecoderError(std::uint32_t code) {
  // The header of a damaged frame cannot be trusted: the request at the
  // front of the queue decides how the failure is handled.
  const EcuRequest r = m_frontSent ? m_queue.Front() : m_current;
  HandleEcuError(code, r.command, r.value, r.offset, r.length);
}

std::uint32_t CCommController::ExpectedReplyLength(const EcuRequest& r) const {
  if (r.command != kEcuLogDownload) return r.length;
  std::uint32_t chunk;
  std::memcpy(&chunk, m_downloadRequest.data() + 28, 4);
  return chunk;
}

std::uint32_t CCommController::Ticks() { return (m_clock ? m_clock : &g_systemClock)->GetTickCount(); }

void CCommController::ExpireOwedReplies() {
  const std::uint32_t now = Ticks();
  std::erase_if(m_owed, [&](const OwedReply& o) {
    return o.request != m_requestNumber && now - o.sentTick > o.keptFor;
  });
}

CCommController::ReplyFit CCommController::TakeOwedReply(const EcuFrameHeader& h) {
  ExpireOwedReplies();
  // An error frame carries no offset of its own: its command decides.
  const bool checkOffset = !h.IsErrorFrame() && IsPlaceChecked(h.command);
  const auto it = std::find_if(m_owed.begin(), m_owed.end(), [&](const OwedReply& o) {
    return o.command == h.command && (!checkOffset || o.offset == h.offset);
  });
  if (it == m_owed.end()) return ReplyFit::Unasked;
  const std::uint64_t request = it->request;
  // Attempts older than the one answered were lost on the way.
  m_owed.erase(m_owed.begin(), it + 1);
  if (request == m_requestNumber && m_frontSent && m_replyAwaited) return ReplyFit::Answers;
  if (request == m_requestNumber) EndDroppedWait();
  return ReplyFit::Stale;
}

void CCommController::EndDroppedWait() {
  if (!m_replyAwaited || m_frontSent) return;
  DisarmResponseTimer();
  m_replyAwaited = false;
  DoQueue();
}

void CCommController::DropReply(const EcuFrameHeader& h, ReplyFit fit) {
  if (fit == ReplyFit::Unasked && (h.command == kEcuGoOffline || h.command == kEcuNotice) && !h.IsErrorFrame()) {
    HandleUnasked(h.command);
    return;
  }
  // A late answer to an attempt already sent again, to a request dropped with
  // its document, or to nothing at all: its payload reaches nothing.
  SetStatusText(kStatusReplyIgnored);
}

void CCommController::HandleUnasked(std::uint32_t command) {
  SetStatusText("Message From ECU");
  if (command != kEcuGoOffline) return;
  if (m_online) ToggleOnline();
  if (m_pcLogging) ToggleLogging();
}

void CCommController::FinishFrame() {
  m_ring.Skip(kEcuCrcSize);
  m_ring.ResetDecoder();
}

void CCommController::LengthError() {
  m_ring.Skip(m_received.length);
  FinishFrame();
  ReportDecoderError(kEcuErrPcOffset);
}

void CCommController::DecodeBody() {
  const std::uint32_t needed = static_cast<std::uint32_t>(m_ring.GetNeeded());
  if (!m_ring.CheckCrc(needed - static_cast<std::uint32_t>(kEcuCrcSize))) {
    m_ring.ResetDecoder();  // the search restarts at the first header byte
    // Replies come in order: a damaged one was the answer to the oldest
    // attempt still owed. It fails the request in flight only when it was
    // that request's.
    ExpireOwedReplies();
    bool ours = m_owed.empty();
    if (!m_owed.empty()) {
      ours = m_owed.front().request == m_requestNumber;
      m_owed.pop_front();
    }
    if (ours && m_frontSent && m_replyAwaited) {
      ReportDecoderError(kEcuErrPcCrc);
    } else {
      SetStatusText(EcuErrorStatusText(kEcuErrPcCrc));
      if (ours) EndDroppedWait();
    }
    return;
  }
  m_ring.Skip(kEcuHeaderSize);
  const EcuFrameHeader h = m_received;
  const std::uint32_t len = h.length;

  if (h.IsErrorFrame()) {
    FinishFrame();
    const ReplyFit fit = TakeOwedReply(h);
    if (fit == ReplyFit::Answers) {
      HandleEcuError(len, h.command, h.value, h.offset, h.length);
    } else if (const char* text = EcuErrorStatusText(len)) {
      SetStatusText(text);
    }
    return;
  }

  const ReplyFit fit = TakeOwedReply(h);
  if (fit != ReplyFit::Answers) {
    m_ring.Skip(len);
    FinishFrame();
    DropReply(h, fit);
    return;
  }
  // A reply of another length than asked for is a length error (a short
  // page would otherwise pass for a whole one).
  if (IsPlaceChecked(h.command) && len != ExpectedReplyLength(m_current)) return LengthError();

  auto readExact = [&](std::uint8_t* dest, std::size_t size) {
    if (len != size) return false;
    m_ring.ReadWords(dest, len);
    return true;
  };
  auto finish = [&] {
    FinishFrame();
    HandleResponse(h.command, h.value, h.offset, h.length, 0);
  };

  const std::uint32_t c = h.command;
  if (IsNoPayloadReply(c)) {
    m_ring.Skip(len);  // these replies carry nothing; a stray payload is consumed with the frame
    finish();
    return;
  }
  switch (c) {
    case kEcuLogStatus:
      if (!readExact(m_logStatus.data(), m_logStatus.size())) return LengthError();
      ReverseWords(m_logStatus.data() + 20, kEcuLogNameSize);
      return finish();
    case kEcuLogFileInfo:
      if (!readExact(m_logFileInfo.data(), m_logFileInfo.size())) return LengthError();
      ReverseWords(m_logFileInfo.data(), kEcuLogNameSize);
      return finish();
    case kEcuLogDownload:
      if (len > kDownloadChunkMax) return LengthError();
      if (m_chunk.empty()) m_chunk.resize(kDownloadChunkMax);  // made for the first download
      m_ring.ReadWords(m_chunk.data(), len);
      FinishFrame();
      if (m_operations) m_operations->AppendDownload(m_chunk.data(), len);
      m_downloaded += len;
      HandleResponse(c, h.value, h.offset, len, 0);
      return;
    case kEcuLogSnapshot:
      if (len > kLogIoSnapshotSize) return LengthError();
      m_ring.ReadWords(m_ioSnapshot.data(), len);
      return finish();
    case kEcuLiveFrame: {
      if (len > kLiveFrameSize) return LengthError();
      m_ring.ReadWords(m_liveFrame.data(), len);
      // The first word is the high half of the time; memory order is little-endian.
      std::uint32_t hi, lo;
      std::memcpy(&hi, m_liveFrame.data(), 4);
      std::memcpy(&lo, m_liveFrame.data() + 4, 4);
      const std::uint64_t t = (std::uint64_t{hi} << 32) | lo;
      for (int i = 0; i < 8; ++i) m_liveFrame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(t >> (8 * i));
      FinishFrame();
      HandleResponse(c, h.value, h.offset, len, 0);
      AfterLiveFrame();
      return;
    }
    case kEcuIdentity:
      if (!readExact(m_identity.data(), m_identity.size())) return LengthError();
      FinishFrame();
      HandleResponse(c, h.value, h.offset, len, 0);
      if (m_operations) m_operations->OnIdentity();
      return;
    case kEcuReadStaticTiming:
      if (!readExact(reinterpret_cast<std::uint8_t*>(&m_staticTiming), 4)) return LengthError();
      return finish();
    case kEcuReadClock:
      if (!readExact(reinterpret_cast<std::uint8_t*>(&m_clockValue), 4)) return LengthError();
      return finish();
    case kEcuReadProfile:
      if (!readExact(reinterpret_cast<std::uint8_t*>(&m_profileValue), 4)) return LengthError();
      return finish();
    case kEcuControllerInfo:
      if (!readExact(m_controllerInfo.data(), m_controllerInfo.size())) return LengthError();
      return finish();
    case kEcuExtendedInfo:
      if (!readExact(m_extendedInfo.data(), m_extendedInfo.size())) return LengthError();
      return finish();
    default:
      break;
  }

  const EcuPageCommand page = FindEcuPageCommand(c);
  if (page.role == EcuPageRole::Retrieve) {
    if (std::uint64_t{h.offset} + len > page.imageSize) return LengthError();
    if (ILinkDocument* doc = m_current.target) {
      std::span<std::uint8_t> image = doc->GetLinkImage(c);
      if (std::uint64_t{h.offset} + len > image.size()) return LengthError();
      m_ring.ReadWords(image.data() + h.offset, len);
    } else {
      m_ring.Skip(len);  // nowhere to put it
    }
    return finish();
  }
  if (page.role == EcuPageRole::Compare) {
    std::uint32_t check = 0;
    if (!readExact(reinterpret_cast<std::uint8_t*>(&check), 4)) return LengthError();
    FinishFrame();
    HandleResponse(c, h.value, h.offset, len, check);
    return;
  }
  // Not a reply the link knows: consumed silently.
  m_ring.Skip(len);
  FinishFrame();
}

void CCommController::AfterLiveFrame() {
  ++m_liveFrameCount;
  // A reply still on its way when the link went offline shows no rate.
  if (!m_online && !m_pcLogging) return;
  const std::uint32_t now = Ticks();
  m_frameTicks[static_cast<std::size_t>(m_tickIndex)] = now;
  m_tickIndex = (m_tickIndex + 1) % 10;
  if (m_tickIndex == 0) m_ticksFull = true;
  const double elapsed = (now - m_frameTicks[static_cast<std::size_t>(m_tickIndex)]) / 1000.0;
  std::string text = m_ticksFull && elapsed > 0.0 && elapsed < 5.0 ? orv::FormatC("%.0f fps", 10.0 / elapsed) : "- fps";
  // The status bar is set only when its text changes: most frames keep the rate.
  if (m_rateShown && text == m_rateText) return;
  SetStatusText(text);
  m_rateText = std::move(text);
  m_rateShown = true;
}

void CCommController::ClearFrameRate() {
  m_tickIndex = 0;
  m_ticksFull = false;
  if (m_rateShown) SetStatusText(std::string());
}

std::int64_t CCommController::LatestLiveTime() const {
  std::uint64_t t = 0;
  for (int i = 7; i >= 0; --i) t = (t << 8) | m_liveFrame[static_cast<std::size_t>(i)];
  return static_cast<std::int64_t>(t);
}

// ---- Boot echo -----------------------------------------------------------------

void CCommController::SetBootBytes(std::span<const std::uint8_t> greeting, std::span<const std::uint8_t> loader) {
  m_bootGreeting.assign(greeting.begin(), greeting.end());
  m_bootLoader.assign(loader.begin(), loader.end());
  m_greetingIndex = 0;
  m_loaderIndex = 0;
}

void CCommController::DecodeBootEcho() {
  DisarmResponseTimer();
  m_replyAwaited = false;
  const bool greeting = m_ring.GetState() == kDecodeBootGreeting;
  const std::vector<std::uint8_t>& sent = greeting ? m_bootGreeting : m_bootLoader;
  std::int32_t& index = greeting ? m_greetingIndex : m_loaderIndex;
  const bool known = index >= 0 && static_cast<std::size_t>(index) < sent.size();
  if (known && m_ring.PeekByte() == sent[static_cast<std::size_t>(index)]) {
    ++index;
    m_ring.Skip(1);
    if (m_flashDialog) m_flashDialog->ShowProgress(index);
    SendNextBootByte();
    return;
  }
  m_flashMode = false;
  m_ring.ResetDecoder();
  if (m_flashDialog) m_flashDialog->ShowError(kEcuErrByteMismatch);
}

void CCommController::SendNextBootByte() {
  const std::uint8_t* byte = nullptr;
  if (static_cast<std::size_t>(m_greetingIndex) >= m_bootGreeting.size()) {
    if (static_cast<std::size_t>(m_loaderIndex) >= m_bootLoader.size()) {
      m_ring.ResetDecoder();
      if (m_operations) m_operations->OnBootLoaderSent();
      return;
    }
    if (m_loaderIndex == 0 && m_flashDialog)
      m_flashDialog->SetPhase(2, static_cast<std::int32_t>(m_bootLoader.size()));
    m_ring.SetState(kDecodeBootLoader, 1);
    byte = &m_bootLoader[static_cast<std::size_t>(m_loaderIndex)];
  } else {
    m_ring.SetState(kDecodeBootGreeting, 1);
    byte = &m_bootGreeting[static_cast<std::size_t>(m_greetingIndex)];
  }
  if (m_transport) m_transport->Write(byte, 1);
  ArmResponseTimer(-1);
}

void CCommController::WipePasswordRecord() {
  volatile std::uint8_t* p = m_password.data();
  for (std::size_t i = 0; i < m_password.size(); ++i) p[i] = 0;
  m_frame.Wipe();
}

// ---- Queue and engine ---------------------------------------------------------

void CCommController::ArmResponseTimer(int milliseconds) {
  if (milliseconds == -1) milliseconds = Preferences().GetCommsTimeout();
  m_armedMs = milliseconds;
  if (m_timer) m_timer->Start(milliseconds);
  m_replyAwaited = true;
}

void CCommController::DisarmResponseTimer() {
  if (m_timer) m_timer->Stop();
}

int CCommController::QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                  std::uint32_t length, ILinkDocument* target, bool sendNow) {
  const EcuRequest request{command, value, offset, length, target};
  bool replaced = false;
  if (IsPageSend(command)) {
    // A waiting send of the same bytes goes out with the image as it is then:
    // the newer request takes its place instead of sending the range twice.
    replaced = m_queue.ReplaceFirst(
        [&](const EcuRequest& r) {
          return r.command == command && r.offset == offset && r.length == length && r.target == target;
        },
        request, m_frontSent ? 1 : 0);
  }
  if (!replaced) m_queue.Push(request);
  return sendNow ? DoQueue() : 0;
}

void CCommController::QueueRequest(std::uint32_t command, std::uint32_t length, ILinkDocument* target) {
  QueueMessage(command, 0, 0, length, target, false);
}

bool CCommController::BuildPayload(const EcuRequest& r, const std::uint8_t*& payload, std::size_t& size) {
  payload = nullptr;
  size = 0;
  auto record = [&](const void* data, std::size_t recordSize) {
    if (r.length > recordSize) return false;
    payload = static_cast<const std::uint8_t*>(data);
    size = r.length;
    return true;
  };
  if (IsPageSend(r.command)) {
    if (!r.target) return false;
    std::span<std::uint8_t> image = r.target->GetLinkImage(r.command);
    if (std::uint64_t{r.offset} + r.length > image.size()) return false;
    payload = image.data() + r.offset;
    size = r.length;
    return true;
  }
  switch (r.command) {
    case kEcuLogDelete:
      return record(m_deleteName.data(), m_deleteName.size());
    case kEcuLogDownload:
      return record(m_downloadRequest.data(), m_downloadRequest.size());
    case kEcuSetStaticTiming:
      return record(&m_staticTiming, sizeof m_staticTiming);
    case kEcuWriteClock:
      m_clockValue = static_cast<std::uint32_t>(GetLocalSeconds());
      return record(&m_clockValue, sizeof m_clockValue);
    case kEcuSetPassword:
    case kEcuClearPassword:
      return record(m_password.data(), m_password.size());
    case kEcuFirmwareFinish:
      return record(m_firmwareTrailer.data(), m_firmwareTrailer.size());
    case kEcuFirmwareBlock: {
      // Block n carries the image bytes from 8 + 32n; a last block that runs
      // past the image is padded with zeros.
      if (r.length > 32) return false;
      m_payload.assign(r.length, 0);
      const std::uint64_t from = 8 + std::uint64_t{r.offset} * 32;
      if (from < m_firmwareImage.size()) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(r.length, m_firmwareImage.size() - from));
        std::memcpy(m_payload.data(), m_firmwareImage.data() + from, n);
      }
      payload = m_payload.data();
      size = r.length;
      return true;
    }
    default:
      return true;  // no payload
  }
}

int CCommController::DoQueue() {
  if (m_replyAwaited) return 0;
  for (;;) {
    m_current = {};
    if (m_queue.GetCount() == 0) {
      m_frontSent = false;
      return 0;
    }
    const EcuRequest r = m_queue.Front();
    m_current = r;
    m_frontSent = false;

    if (!m_writesAllowed && IsPageSend(r.command)) {
      Message(kMsgFirmwareTooOld, "Upgrade Firmware", orv::MB_ICONEXCLAMATION);
      // Only the writes go; reads and the live loop carry on.
      m_queue.RemoveIf([](const EcuRequest& q) { return IsPageSend(q.command); });
      m_resending = false;
      continue;
    }

    const std::optional<int> timeout = EcuCommandTimeout(r.command);
    if (!timeout) {
      Message("DoQueue::Message Not Recognized", "DEBUG", orv::MB_OK);
      m_queue.Pop();
      m_resending = false;
      continue;
    }

    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
    if (!BuildPayload(r, payload, size)) {
      // A range outside its image (or a send without a document) is never sent.
      SetStatusText(EcuErrorStatusText(kEcuErrPcOffset));
      if (m_syncing && m_syncDialog && FindEcuPageCommand(r.command).role != EcuPageRole::None)
        m_syncDialog->OnError(r.command, kEcuErrPcOffset);
      m_queue.Pop();
      m_resending = false;
      continue;
    }

    if (m_syncing && m_syncDialog && FindEcuPageCommand(r.command).role != EcuPageRole::None)
      m_syncDialog->OnRequestSent(r.command);

    // A failed request sent again stays the same request: an answer to any
    // of its attempts ends it.
    if (!m_resending) ++m_requestNumber;
    m_resending = false;
    m_openFailed = false;
    std::size_t written;
    if (IsFirmwareCommand(r.command))
      written = SendRawFrame(r.command, r.value, r.offset, r.length, r.target, payload, *timeout);
    else
      written = SendFrame(r.command, r.value, r.offset, r.length, r.target, payload, *timeout);
    if (m_openFailed) {
      // No way to the ECU: the request fails as its operation fails, the
      // queue empties.
      m_openFailed = false;
      LinkLost();
      return 0;
    }
    m_frontSent = m_replyAwaited && m_queue.GetCount() > 0;
    if (m_frontSent) {
      if (m_owed.size() >= kMaxOwedReplies) m_owed.pop_front();
      // An answer later than three time-outs is no longer waited for.
      const std::uint32_t keptFor = static_cast<std::uint32_t>(std::min<std::int64_t>(
          std::int64_t{std::max(m_armedMs, 0)} * 3, std::int64_t{UINT32_MAX / 2}));
      m_owed.push_back({r.command, r.offset, ExpectedReplyLength(r), m_requestNumber, Ticks(), keptFor});
    }
    return static_cast<int>(written);
  }
}

void CCommController::PopSent() {
  if (m_frontSent) m_queue.Pop();
  m_frontSent = false;
}

void CCommController::EndRequest() {
  PopSent();
  m_replyAwaited = false;
  DoQueue();
}

void CCommController::DropDocumentRequests(ILinkDocument* document) {
  if (!document) return;
  const bool frontGoes = m_queue.GetCount() > 0 && m_queue.Front().target == document;
  const bool inFlight = m_frontSent && frontGoes;
  if (frontGoes) m_resending = false;
  m_queue.RemoveDocument(document);
  // The request in flight is gone: its late reply (or its time-out) ends nothing.
  if (inFlight) m_frontSent = false;
  if (m_current.target == document) m_current = {};
}

void CCommController::OnResponseTimeout() {
  DisarmResponseTimer();
  HandleEcuError(kEcuErrTimeout, m_current.command, m_current.value, m_current.offset, m_current.length);
}

void CCommController::HandleResponse(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                     std::uint32_t length, std::uint32_t checkValue) {
  (void)value, (void)offset, (void)length;
  if (command == kEcuGoOffline || command == kEcuNotice) return HandleUnasked(command);
  DisarmResponseTimer();
  m_consecutiveErrors = 0;
  // A live frame's reply shows the frame rate instead, right after.
  if (command != kEcuLiveFrame) SetStatusText("Message From ECU");

  switch (command) {
    case kEcuConnectionTest:
      orv::AfxMessageBox(kMsgConnectionGood, orv::MB_OK);
      break;
    case kEcuLogStatus:
    case kEcuLogFileInfo:
    case kEcuLogDelete:
    case kEcuLogEraseAll:
    case kEcuLogDownload:
      if (m_datalogDialog) m_datalogDialog->OnReply(command);
      break;
    case kEcuLogSnapshot:
      if (m_pcLogging) {
        if (!m_pcLog.RewriteStart(m_ioSnapshot)) PcLogWriteFailed();
        QueueLiveFrame(nullptr);
      }
      break;
    case kEcuLiveFrame: {
      ILinkDocument* doc = m_current.target;
      // The next request goes out first, straight from the read that
      // completed this frame: the ECU answers it while the displays show
      // this one, and no drawing holds the line back. The frame stays put
      // until this handling returns (a nested read only stores bytes).
      PopSent();
      m_replyAwaited = false;
      const bool live = m_online || m_pcLogging;
      if (live)
        QueueLiveFrame(doc);
      else
        DoQueue();
      if (!doc) {
        if (m_pcLogging && !m_pcLog.WriteRecord(m_liveFrame)) PcLogWriteFailed();
      } else if (live) {
        const int freq = std::max(1, Preferences().OnlineUpdateFreq);
        doc->UpdateLinkViews(m_liveFrameCount % freq == 0 ? kHintLiveFrameFull : kHintLiveFrame);
        if (m_pcLogging && !m_pcLog.WriteRecord(m_liveFrame)) PcLogWriteFailed();
      }
      if (m_gaugePanel) m_gaugePanel->RefreshGaugePanel();
      if (m_stripChart) m_stripChart->RefreshIfVisible();
      if (m_shell) m_shell->OnLiveFrame();
      return;
    }
    case kEcuSetStaticTiming:
    case kEcuReadStaticTiming:
    case kEcuClearStaticTiming:
      if (m_staticTimingDialog) m_staticTimingDialog->OnReply(command);
      break;
    case kEcuTpsAutosetStart:
    case kEcuTpsAutosetFinish:
      if (m_tpsDialog) m_tpsDialog->OnReply(command);
      break;
    case kEcuReadClock:
    case kEcuWriteClock:
    case kEcuReadProfile:
      if (m_syncing && m_syncDialog) m_syncDialog->OnReply(command);
      break;
    case kEcuSetPassword:
    case kEcuClearPassword:
      if (m_passwordDialog) m_passwordDialog->OnReply(command);
      break;
    case kEcuReloadConfig:
      Message("The last config has been reloaded.", "ECU Reload Config", orv::MB_OK);
      break;
    case kEcuControllerInfo:
      if (m_syncing && m_syncDialog) m_syncDialog->OnReply(command);
      if (m_operations) m_operations->OnControllerInfo();
      break;
    case kEcuExtendedInfo:
      if (m_syncing && m_syncDialog)
        m_syncDialog->OnReply(command);
      else if (m_operations)
        m_operations->OnExtendedInfo();
      break;
    case kEcuEngineeringSend:
      if (m_syncing && m_syncDialog) m_syncDialog->OnReply(command);
      Message("Engineering ICF Sent", "Engineering ICF Sent", orv::MB_OK);
      break;
    case kEcuFirmwareErase:
    case kEcuFirmwareBlock:
      // These end themselves: the operation sends the next block.
      PopSent();
      m_replyAwaited = false;
      if (m_operations) m_operations->OnFirmwareReply(command);
      return;
    case kEcuFirmwareBoot:
    case kEcuFirmwareFinish:
      if (m_operations) m_operations->OnFirmwareReply(command);
      break;
    default: {
      const EcuPageCommand page = FindEcuPageCommand(command);
      ILinkDocument* doc = m_current.target;
      if (page.role == EcuPageRole::Retrieve) {
        if (command == kEcuEngineeringRetrieve) {
          if (doc) SaveEngineeringBlock(doc);
        } else if (doc) {
          doc->UpdateLinkViews(static_cast<std::intptr_t>(command));
          doc->SetLinkModified();
          if (command == kEcuGlobalRetrieve) {
            if (m_shell) m_shell->UpdateConfigToolbar(doc);
            doc->OnGlobalRecordArrived();
          }
        }
        if (m_syncing && m_syncDialog) m_syncDialog->OnReply(command);
      } else if (page.role == EcuPageRole::Send) {
        if (m_syncing && m_syncDialog) m_syncDialog->OnReply(command);
      } else if (page.role == EcuPageRole::Compare) {
        if (m_syncing && m_syncDialog) m_syncDialog->OnCompareReply(command, checkValue);
      }
      break;
    }
  }
  EndRequest();
}

void CCommController::HandleEcuError(std::uint32_t code, std::uint32_t command, std::uint32_t /*value*/,
                                     std::uint32_t /*offset*/, std::uint32_t /*length*/) {
  DisarmResponseTimer();
  const bool wasAwaited = m_replyAwaited;
  m_replyAwaited = false;

  const std::int32_t state = m_ring.GetState();
  if (m_flashMode && (state == kDecodeBootGreeting || state == kDecodeBootLoader)) {
    ++m_consecutiveErrors;
    m_ring.ResetDecoder();
    if (m_flashDialog) m_flashDialog->ShowError(code);
    return;
  }

  const char* statusText = EcuErrorStatusText(code);
  if (!m_frontSent) {
    // No request of ours is in flight (nothing was sent, or the one sent was
    // dropped with its document): nothing to retry or to end.
    if (statusText) SetStatusText(statusText);
    if (wasAwaited) DoQueue();
    return;
  }
  m_frontSent = false;  // the failed request stays at the front, no longer in flight
  m_resending = true;
  ++m_consecutiveErrors;

  if (IsTpsAutosetError(code)) {
    if (m_tpsDialog) m_tpsDialog->OnError(code);
    PopFailed();
    DoQueue();
    return;
  }

  if (statusText) SetStatusText(statusText);

  if (m_consecutiveErrors < Preferences().GetCommsErrorRetries()) {
    DoQueue();  // the same request again
    return;
  }
  m_consecutiveErrors = 0;

  if (code == kEcuErrProtected) Message(kMsgPasswordProtected, "ECU Password Protected", orv::MB_OK);
  EndFailedRequest(code, command, true);
}

void CCommController::PopFailed() {
  // Not when it went out again meanwhile (a nested message loop may dispatch
  // while a question is open).
  if (m_frontSent) return;
  m_queue.Pop();
  m_resending = false;
}

void CCommController::EndFailedRequest(std::uint32_t code, std::uint32_t command, bool mayRetry) {
  // The operation's question; without a link there is nothing to retry on.
  auto retry = [mayRetry](const char* question) {
    return mayRetry && orv::MessageBox(question, kCommError, orv::MB_RETRYCANCEL) == orv::IDRETRY;
  };

  if (m_flashMode || IsFirmwareCommand(command)) {
    if (retry(kAskRetryFlash)) {
      DoQueue();
    } else {
      PopFailed();
      m_ring.ResetDecoder();
      if (m_flashDialog) m_flashDialog->ShowError(code);
    }
    return;
  }

  switch (command) {
    case kEcuConnectionTest:
    case kEcuIdentity:
      orv::AfxMessageBox(kMsgConnectionFailed, orv::MB_OK);
      PopFailed();
      DoQueue();
      return;
    case kEcuLogStatus:
    case kEcuLogFileInfo:
    case kEcuLogDelete:
    case kEcuLogEraseAll:
      if (m_datalogDialog) m_datalogDialog->ShowError(command);
      PopFailed();
      DoQueue();
      return;
    case kEcuLogDownload:
      if (m_datalogDialog) m_datalogDialog->ShowError(command);
      if (m_operations) m_operations->CloseDownload();
      PopFailed();
      DoQueue();
      return;
    case kEcuLogSnapshot:
      if (!retry(kAskRetryDatalog)) {
        PopFailed();
        if (m_pcLogging) ToggleLogging();
      }
      DoQueue();
      return;
    case kEcuLiveFrame:
      if (m_online || m_pcLogging) {
        if (!retry(kAskRetryLive)) {
          PopFailed();
          if (m_online) ToggleOnline();
          if (m_pcLogging) ToggleLogging();
        }
      } else {
        PopFailed();
      }
      DoQueue();
      return;
    case kEcuSetStaticTiming:
    case kEcuReadStaticTiming:
    case kEcuClearStaticTiming:
      if (m_staticTimingDialog) m_staticTimingDialog->OnError(code);
      PopFailed();
      DoQueue();
      return;
    case kEcuTpsAutosetStart:
    case kEcuTpsAutosetFinish:
      if (m_tpsDialog) m_tpsDialog->OnError(code);
      PopFailed();
      DoQueue();
      return;
    case kEcuSetPassword:
    case kEcuClearPassword:
      if (m_passwordDialog) m_passwordDialog->OnError(command, code);
      PopFailed();
      DoQueue();
      return;
    case kEcuReloadConfig:
      Message("The last config could not be reloaded.", "ECU Reload Config Failed", orv::MB_ICONEXCLAMATION);
      PopFailed();
      DoQueue();
      return;
    default:
      break;
  }

  if (m_syncing && IsSyncCommand(command)) {
    if (m_syncDialog) m_syncDialog->OnError(command, code);
    PopFailed();
    DoQueue();
    return;
  }

  if (!mayRetry) {
    orv::AfxMessageBox(kMsgConnectionFailed, orv::MB_OK);
    PopFailed();
  } else if (orv::MessageBox(kAskRetry, kCommError, orv::MB_RETRYCANCEL) != orv::IDRETRY && m_queue.GetCount() > 0) {
    PopFailed();
  }
  DoQueue();
}

void CCommController::LinkLost() {
  const bool busy = m_replyAwaited || m_queue.GetCount() > 0 || m_online || m_pcLogging || m_flashMode;
  ClosePort();
  DisarmResponseTimer();
  m_replyAwaited = false;
  m_frontSent = false;
  m_resending = false;
  m_current = {};
  m_consecutiveErrors = 0;
  m_owed.clear();
  // A reply cut off by the loss never completes; what comes after a new
  // open starts from a clean decoder.
  m_ring.Clear();
  m_ring.ResetDecoder();
  if (m_losingLink) {
    m_lostAgain = true;  // the loop below ends what was asked for meanwhile
    return;
  }
  m_losingLink = true;
  if (busy) SetStatusText(EcuErrorStatusText(kEcuErrLinkLost));
  if (m_operations) m_operations->OnLinkLost();
  bool flashTold = false;
  do {
    m_lostAgain = false;
    if (m_queue.GetCount() > 0) {
      // The request awaited (or next) ends as its operation ends a failure;
      // the rest of the queue goes unsent.
      const EcuRequest failed = m_queue.Front();
      ClearQueue();
      m_queue.Push(failed);
      flashTold = flashTold || m_flashMode || IsFirmwareCommand(failed.command);
      EndFailedRequest(kEcuErrLinkLost, failed.command, false);
    } else if (m_flashMode && !flashTold) {
      // The upgrade was echoing the boot loader or waiting for the chip.
      flashTold = true;
      if (m_flashDialog) m_flashDialog->ShowError(kEcuErrLinkLost);
    }
  } while (m_lostAgain);
  m_losingLink = false;
  if (m_online) ToggleOnline();
  if (m_pcLogging) ToggleLogging();
  if (m_shell) m_shell->OnLinkLost();
}

// ---- Online mode and live frames -------------------------------------------------

bool CCommController::ToggleOnline() {
  m_online = !m_online;
  if (!m_online) ClearFrameRate();
  if (m_shell) {
    if (ILinkDocument* doc = m_shell->GetActiveLinkDocument()) doc->UpdateLinkViews(m_online ? kHintOnline : kHintOffline);
    m_shell->OnOnlineChanged(m_online);
  }
  if (!m_online && m_gaugePanel) m_gaugePanel->DestroyPanelWindow();
  return m_online;
}

bool CCommController::ToggleLogging() {
  const bool was = m_pcLogging;
  m_pcLogging = !was;
  if (was)
    StopPcLog();
  else if (!StartPcLog())
    m_pcLogging = false;
  if (m_shell)
    if (ILinkDocument* doc = m_shell->GetActiveLinkDocument()) doc->UpdateLinkViews(kHintLoggingSwitched);
  return m_pcLogging;
}

void CCommController::QueueLiveFrame(ILinkDocument* document) {
  // One live request circulates at a time: when one is still queued (online
  // and logging together, or online again before the last reply came), its
  // reply carries the loop on.
  if (m_queue.Contains(kEcuLiveFrame)) {
    DoQueue();
    return;
  }
  if (!document && m_online && m_shell) document = m_shell->GetActiveLinkDocument();
  QueueMessage(kEcuLiveFrame, 0, 0, kLiveFrameSize, document, true);
}
