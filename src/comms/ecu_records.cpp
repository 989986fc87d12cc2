/*
 * Copies reply payloads from the receive ring into fixed records and supplies the bytes that
 * requests carry. TakeReply tests the length before it touches the ring, then fills the record
 * that matches the command. BuildPayload hands back a pointer into a member or into the target's
 * image, so the bytes must be sent before that storage changes. Static timing and the clock value
 * serve both directions: a reply and a request use the same field.
 */
#include "comms/ecu_records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "comms/circular_buffer.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"
#include "comms/link_services.h"

CEcuRecords::CEcuRecords() : m_ioSnapshot(kLogIoSnapshotSize) {}

bool CEcuRecords::ReadExact(CCircularBuffer& ring, std::uint32_t length, void* dest, std::size_t size) {
  if (length != size) return false;
  ring.ReadWords(dest, length);
  return true;
}

CEcuRecords::Take CEcuRecords::TakeReply(std::uint32_t command, CCircularBuffer& ring, std::uint32_t len) {
  auto exact = [&](void* dest, std::size_t size) { return ReadExact(ring, len, dest, size) ? Take::Taken : Take::WrongLength; };
  switch (command) {
    case kEcuLogStatus:
      if (!ReadExact(ring, len, m_logStatus.data(), m_logStatus.size())) return Take::WrongLength;
      // Only the 24 name bytes at 20 to 43 go through ReverseWords; the rest of the record stays
      // as read.
      ReverseWords(m_logStatus.data() + 20, kEcuLogNameSize);
      return Take::Taken;
    case kEcuLogFileInfo:
      if (!ReadExact(ring, len, m_logFileInfo.data(), m_logFileInfo.size())) return Take::WrongLength;
      ReverseWords(m_logFileInfo.data(), kEcuLogNameSize);
      return Take::Taken;
    case kEcuLogDownload:
      // A shorter piece is accepted and leaves older bytes behind it, so a reader of the chunk
      // must go by the reply's length.
      if (len > kDownloadChunkMax) return Take::WrongLength;
      if (m_chunk.empty()) m_chunk.resize(kDownloadChunkMax);  // made for the first download
      ring.ReadWords(m_chunk.data(), len);
      return Take::Taken;
    case kEcuLogSnapshot:
      if (len > kLogIoSnapshotSize) return Take::WrongLength;
      ring.ReadWords(m_ioSnapshot.data(), len);
      return Take::Taken;
    case kEcuLiveFrame: {
      if (len > kLiveFrameSize) return Take::WrongLength;
      ring.ReadWords(m_liveFrame.data(), len);
      // The first word is the high half of the time; memory order is little-endian.
      std::uint32_t hi, lo;
      std::memcpy(&hi, m_liveFrame.data(), 4);
      std::memcpy(&lo, m_liveFrame.data() + 4, 4);
      // Received words 1 and 2 give t = 0x100000002, stored as bytes 02 00 00 00 01 00 00 00.
      // LatestLiveTime relies on this order.
      const std::uint64_t t = (std::uint64_t{hi} << 32) | lo;
      for (int i = 0; i < 8; ++i) m_liveFrame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(t >> (8 * i));
      return Take::Taken;
    }
    case kEcuIdentity: return exact(m_identity.data(), m_identity.size());
    case kEcuReadStaticTiming: return exact(&m_staticTiming, 4);
    case kEcuReadClock: return exact(&m_clockValue, 4);
    case kEcuReadProfile: return exact(&m_profileValue, 4);
    case kEcuControllerInfo: return exact(m_controllerInfo.data(), m_controllerInfo.size());
    case kEcuExtendedInfo: return exact(m_extendedInfo.data(), m_extendedInfo.size());
    default: return Take::NotARecord;
  }
}

std::uint32_t CEcuRecords::ExpectedReplyLength(const EcuRequest& r) const {
  // For a download the length word is not the reply's size. The wanted chunk size sits at bytes 28
  // to 31 of the request record, which must still be filled when this is called.
  if (r.command != kEcuLogDownload) return r.length;
  std::uint32_t chunk;
  std::memcpy(&chunk, m_downloadRequest.data() + 28, 4);
  return chunk;
}

std::int64_t CEcuRecords::LatestLiveTime() const {
  std::uint64_t t = 0;
  for (int i = 7; i >= 0; --i) t = (t << 8) | m_liveFrame[static_cast<std::size_t>(i)];
  return static_cast<std::int64_t>(t);
}

void CEcuRecords::WipePassword() {
  volatile std::uint8_t* p = m_password.data();
  for (std::size_t i = 0; i < m_password.size(); ++i) p[i] = 0;
}

bool CEcuRecords::BuildPayload(const EcuRequest& r, ILinkClock& clock, const std::uint8_t*& payload,
                               std::size_t& size) {
  payload = nullptr;
  size = 0;
  auto record = [&](const void* data, std::size_t recordSize) {
    // A length below the record's size sends just its first bytes; a greater one is refused, as 37
    // would be for the 36-byte password.
    if (r.length > recordSize) return false;
    payload = static_cast<const std::uint8_t*>(data);
    size = r.length;
    return true;
  };
  if (IsPageSend(r.command)) {
    if (!r.target) return false;
    std::span<std::uint8_t> image = r.target->GetLinkImage(r.command);
    // Added in 64 bits so the sum cannot wrap: in 32 bits, 0xFFFFFFF0 + 0x20 would give 0x10 and
    // pass.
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
      // Read while the payload is built, so time spent in the queue does not make it stale; it
      // replaces any value read from the ECU.
      m_clockValue = static_cast<std::uint32_t>(clock.GetLocalSeconds());
      return record(&m_clockValue, sizeof m_clockValue);
    case kEcuSetPassword:
    case kEcuClearPassword:
      return record(m_password.data(), m_password.size());
    case kEcuFirmwareFinish:
      return record(m_firmwareTrailer.data(), m_firmwareTrailer.size());
    case kEcuFirmwareBlock:
      return FirmwareBlockPayload(r, payload, size);
    default:
      return true;  // no payload
  }
}

bool CEcuRecords::FirmwareBlockPayload(const EcuRequest& r, const std::uint8_t*& payload, std::size_t& size) {
  // A last block that runs past the image is padded with zeros.
  if (r.length > 32) return false;
  m_payload.assign(r.length, 0);
  // Block 2 starts at 8 + 64 = 72; with a 100-byte image 28 bytes are copied and the last 4 stay
  // zero. A start at or past the end gives zeros throughout.
  const std::uint64_t from = 8 + std::uint64_t{r.offset} * 32;
  if (from < m_firmwareImage.size()) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(r.length, m_firmwareImage.size() - from));
    std::memcpy(m_payload.data(), m_firmwareImage.data() + from, n);
  }
  payload = m_payload.data();
  size = r.length;
  return true;
}
