#include "comms/reply_decoder.h"

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"

void CReplyDecoder::StoreReceived(const std::uint8_t* bytes, std::size_t count) {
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

void CReplyDecoder::DecodeReceived() {
  if (m_decoderBusy) return;
  m_decoderBusy = true;
  while (m_ring.GetCount() >= static_cast<std::uint32_t>(m_ring.GetNeeded())) DecodeStep();
  m_decoderBusy = false;
}

void CReplyDecoder::Reset() {
  m_ring.Clear();
  m_ring.ResetDecoder();
}

void CReplyDecoder::DecodeStep() {
  switch (m_ring.GetState()) {
    case kDecodeSync0:
    case kDecodeSync1:
    case kDecodeSync2:
    case kDecodeSync3:
      // Noise and broken syncs are passed over in one go.
      m_ring.TakeSync();
      return;
    case kDecodeHeader:
      DecodeHeader();
      return;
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

void CReplyDecoder::DecodeHeader() {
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
}

void CReplyDecoder::ReportDecoderError(std::uint32_t code) {
  // The header of a damaged frame cannot be trusted: the request at the
  // front of the queue decides how the failure is handled.
  CRequestEngine& engine = m_link.Engine();
  const EcuRequest r = engine.IsFrontSent() ? engine.Queue().Front() : engine.CurrentRequest();
  engine.HandleEcuError(code, r.command, r.value, r.offset, r.length);
}

void CReplyDecoder::DropReply(const EcuFrameHeader& h, CRequestEngine::ReplyFit fit) {
  if (fit == CRequestEngine::ReplyFit::Unasked && (h.command == kEcuGoOffline || h.command == kEcuNotice) &&
      !h.IsErrorFrame()) {
    m_link.Dispatcher().HandleUnasked(h.command);
    return;
  }
  // A late answer to an attempt already sent again, to a request dropped with
  // its document, or to nothing at all: its payload reaches nothing.
  m_link.Status().SetText(kStatusReplyIgnored);
}

void CReplyDecoder::FinishFrame() {
  m_ring.Skip(kEcuCrcSize);
  m_ring.ResetDecoder();
}

void CReplyDecoder::LengthError() {
  m_ring.Skip(m_received.length);
  FinishFrame();
  ReportDecoderError(kEcuErrPcOffset);
}

void CReplyDecoder::DecodeBody() {
  const std::uint32_t needed = static_cast<std::uint32_t>(m_ring.GetNeeded());
  if (!m_ring.CheckCrc(needed - static_cast<std::uint32_t>(kEcuCrcSize))) return DecodeDamaged();
  m_ring.Skip(kEcuHeaderSize);
  const EcuFrameHeader h = m_received;
  if (h.IsErrorFrame()) return DecodeErrorFrame(h);

  const CRequestEngine::ReplyFit fit = m_link.Engine().TakeOwedReply(h);
  if (fit != CRequestEngine::ReplyFit::Answers) {
    m_ring.Skip(h.length);
    FinishFrame();
    DropReply(h, fit);
    return;
  }
  // A reply of another length than asked for is a length error (a short
  // page would otherwise pass for a whole one).
  if (IsPlaceCheckedReply(h.command) &&
      h.length != m_link.Records().ExpectedReplyLength(m_link.Engine().CurrentRequest()))
    return LengthError();
  DecodeReply(h);
}

void CReplyDecoder::DecodeDamaged() {
  m_ring.ResetDecoder();  // the search restarts at the first header byte
  // Replies come in order: a damaged one was the answer to the oldest
  // attempt still owed. It fails the request in flight only when it was
  // that request's.
  CRequestEngine& engine = m_link.Engine();
  const bool ours = engine.TakeDamagedReply();
  if (ours && engine.IsFrontSent() && engine.IsReplyAwaited()) {
    ReportDecoderError(kEcuErrPcCrc);
  } else {
    m_link.Status().SetText(EcuErrorStatusText(kEcuErrPcCrc));
    if (ours) engine.EndDroppedWait();
  }
}

void CReplyDecoder::DecodeErrorFrame(const EcuFrameHeader& h) {
  FinishFrame();
  CRequestEngine& engine = m_link.Engine();
  const CRequestEngine::ReplyFit fit = engine.TakeOwedReply(h);
  if (fit == CRequestEngine::ReplyFit::Answers) {
    engine.HandleEcuError(h.length, h.command, h.value, h.offset, h.length);
  } else if (const char* text = EcuErrorStatusText(h.length)) {
    m_link.Status().SetText(text);
  }
}

void CReplyDecoder::DecodeReply(const EcuFrameHeader& h) {
  const std::uint32_t c = h.command;
  const std::uint32_t len = h.length;
  CReplyDispatcher& dispatcher = m_link.Dispatcher();
  if (IsNoPayloadReply(c)) {
    m_ring.Skip(len);  // these replies carry nothing; a stray payload is consumed with the frame
    FinishFrame();
    dispatcher.HandleResponse(c, h.value, h.offset, h.length, 0);
    return;
  }
  switch (m_link.Records().TakeReply(c, m_ring, len)) {
    case CEcuRecords::Take::WrongLength:
      return LengthError();
    case CEcuRecords::Take::NotARecord:
      return DecodePageReply(h);
    case CEcuRecords::Take::Taken:
      break;
  }
  FinishFrame();
  ILinkOperations* operations = m_link.Services().operations;
  if (c == kEcuLogDownload) {
    if (operations) operations->AppendDownload(m_link.Records().DownloadChunk(), len);
    m_link.Records().SetDownloaded(m_link.Records().GetDownloaded() + len);
  }
  dispatcher.HandleResponse(c, h.value, h.offset, len, 0);
  if (c == kEcuLiveFrame) m_link.Live().AfterLiveFrame();
  if (c == kEcuIdentity && operations) operations->OnIdentity();
}

void CReplyDecoder::DecodePageReply(const EcuFrameHeader& h) {
  const std::uint32_t c = h.command;
  const std::uint32_t len = h.length;
  const EcuPageCommand page = FindEcuPageCommand(c);
  if (page.role == EcuPageRole::Retrieve) {
    if (std::uint64_t{h.offset} + len > page.imageSize) return LengthError();
    if (ILinkDocument* doc = m_link.Engine().CurrentRequest().target) {
      std::span<std::uint8_t> image = doc->GetLinkImage(c);
      if (std::uint64_t{h.offset} + len > image.size()) return LengthError();
      m_ring.ReadWords(image.data() + h.offset, len);
    } else {
      m_ring.Skip(len);  // nowhere to put it
    }
    FinishFrame();
    m_link.Dispatcher().HandleResponse(c, h.value, h.offset, h.length, 0);
    return;
  }
  if (page.role == EcuPageRole::Compare) {
    std::uint32_t check = 0;
    if (len != sizeof check) return LengthError();
    m_ring.ReadWords(&check, len);
    FinishFrame();
    m_link.Dispatcher().HandleResponse(c, h.value, h.offset, len, check);
    return;
  }
  // Not a reply the link knows: consumed silently.
  m_ring.Skip(len);
  FinishFrame();
}

// ---- Boot echo -----------------------------------------------------------------

void CReplyDecoder::SetBootBytes(std::span<const std::uint8_t> greeting, std::span<const std::uint8_t> loader) {
  m_bootGreeting.assign(greeting.begin(), greeting.end());
  m_bootLoader.assign(loader.begin(), loader.end());
  m_greetingIndex = 0;
  m_loaderIndex = 0;
}

bool CReplyDecoder::IsEchoingBoot() const {
  const std::int32_t state = m_ring.GetState();
  return state == kDecodeBootGreeting || state == kDecodeBootLoader;
}

void CReplyDecoder::DecodeBootEcho() {
  m_link.Engine().DisarmResponseTimer();
  m_link.Engine().StopAwaiting();
  IFlashDialog* flashDialog = m_link.Services().flashDialog;
  const bool greeting = m_ring.GetState() == kDecodeBootGreeting;
  const std::vector<std::uint8_t>& sent = greeting ? m_bootGreeting : m_bootLoader;
  std::int32_t& index = greeting ? m_greetingIndex : m_loaderIndex;
  const bool known = index >= 0 && static_cast<std::size_t>(index) < sent.size();
  if (known && m_ring.PeekByte() == sent[static_cast<std::size_t>(index)]) {
    ++index;
    m_ring.Skip(1);
    if (flashDialog) flashDialog->ShowProgress(index);
    SendNextBootByte();
    return;
  }
  m_link.SetFlashMode(false);
  m_ring.ResetDecoder();
  if (flashDialog) flashDialog->ShowError(kEcuErrByteMismatch);
}

void CReplyDecoder::SendNextBootByte() {
  const LinkServices& services = m_link.Services();
  const std::uint8_t* byte = nullptr;
  if (static_cast<std::size_t>(m_greetingIndex) >= m_bootGreeting.size()) {
    if (static_cast<std::size_t>(m_loaderIndex) >= m_bootLoader.size()) {
      m_ring.ResetDecoder();
      if (services.operations) services.operations->OnBootLoaderSent();
      return;
    }
    if (m_loaderIndex == 0 && services.flashDialog)
      services.flashDialog->SetPhase(2, static_cast<std::int32_t>(m_bootLoader.size()));
    m_ring.SetState(kDecodeBootLoader, 1);
    byte = &m_bootLoader[static_cast<std::size_t>(m_loaderIndex)];
  } else {
    m_ring.SetState(kDecodeBootGreeting, 1);
    byte = &m_bootGreeting[static_cast<std::size_t>(m_greetingIndex)];
  }
  if (services.transport) services.transport->Write(byte, 1);
  m_link.Engine().ArmResponseTimer(-1);
}
