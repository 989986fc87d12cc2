#pragma once
// The records of the ECU link: what the ECU's replies fill (status, file
// information, identity, controller and extended information, the I/O
// snapshot, the latest live frame and the single values) and what the
// requests carry (password, log name, download request, firmware image).
// Every record is in memory order, the words as the host reads them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/message_queue.h"
#include "configdoc/ecu_link.h"  // kLiveFrameSize
#include "formats/datalog_format.h"

class CCircularBuffer;
class ILinkClock;

// Sizes of the records that ECU replies fill.
constexpr std::size_t kEcuLogStatusSize = 88;
constexpr std::size_t kEcuLogFileInfoSize = 28;
constexpr std::size_t kEcuIdentitySize = 16;
constexpr std::size_t kEcuControllerInfoSize = 64;
constexpr std::size_t kEcuExtendedInfoSize = 2348;
// The data-log layout the PC logger writes (formats/datalog_format.h).
constexpr std::size_t kLogIoSnapshotSize = datalog::kSnapshotSize;
constexpr std::size_t kDownloadChunkMax = 32768;
constexpr std::size_t kPasswordRecordSize = 36;
constexpr std::size_t kEcuLogNameSize = 24;
constexpr std::size_t kDownloadRequestSize = 32;
constexpr std::size_t kBootGreetingSize = 16;
constexpr std::size_t kDataLogHeaderSize = datalog::kHeaderSize;

class CEcuRecords {
 public:
  CEcuRecords();

  // How the payload of a reply went into its record.
  enum class Take { NotARecord, Taken, WrongLength };
  // Reads the `length` payload bytes of a reply of `command` from the ring
  // into its record. NotARecord (nothing read) for a reply that fills no
  // record here; WrongLength (nothing read) when the payload does not fit.
  Take TakeReply(std::uint32_t command, CCircularBuffer& ring, std::uint32_t length);

  // The payload of `request`: its record, or the range of the document's
  // image for a page send (null and 0: none). False when the range lies
  // outside its record or image. A clock write takes the time from `clock`.
  bool BuildPayload(const EcuRequest& request, ILinkClock& clock, const std::uint8_t*& payload, std::size_t& size);
  // Reply length a request asks for: the chunk of a download, else its length word.
  std::uint32_t ExpectedReplyLength(const EcuRequest& request) const;

  // Replies, in memory order.
  const std::uint8_t* LatestLiveFrame() const { return m_liveFrame.data(); }
  std::int64_t LatestLiveTime() const;
  const std::uint8_t* ControllerInfo() const { return m_controllerInfo.data(); }
  const std::uint8_t* ExtendedInfo() const { return m_extendedInfo.data(); }
  const std::uint8_t* Identity() const { return m_identity.data(); }
  const std::uint8_t* LogStatus() const { return m_logStatus.data(); }
  const std::uint8_t* LogFileInfo() const { return m_logFileInfo.data(); }
  const std::uint8_t* IoSnapshot() const { return m_ioSnapshot.data(); }
  // The last piece of an ECU log download.
  const std::uint8_t* DownloadChunk() const { return m_chunk.data(); }
  float GetStaticTiming() const { return m_staticTiming; }
  void SetStaticTiming(float v) { m_staticTiming = v; }
  std::uint32_t GetClockValue() const { return m_clockValue; }
  std::uint32_t GetProfileValue() const { return m_profileValue; }

  // Records the requests carry.
  std::array<std::uint8_t, kPasswordRecordSize>& PasswordRecord() { return m_password; }
  // Zeroes the password record.
  void WipePassword();
  std::array<std::uint8_t, kEcuLogNameSize>& DeleteName() { return m_deleteName; }
  std::array<std::uint8_t, kDownloadRequestSize>& DownloadRequest() { return m_downloadRequest; }
  std::uint32_t GetDownloaded() const { return m_downloaded; }
  void SetDownloaded(std::uint32_t n) { m_downloaded = n; }
  // The firmware image and trailer the firmware frames carry.
  void SetFirmwareImage(std::vector<std::uint8_t> image) { m_firmwareImage = std::move(image); }
  std::array<std::uint8_t, 16>& FirmwareTrailer() { return m_firmwareTrailer; }

 private:
  // A reply of exactly `size` bytes into `dest`; false (nothing read) otherwise.
  static bool ReadExact(CCircularBuffer& ring, std::uint32_t length, void* dest, std::size_t size);
  // Firmware block n carries the image bytes from 8 + 32n.
  bool FirmwareBlockPayload(const EcuRequest& request, const std::uint8_t*& payload, std::size_t& size);

  float m_staticTiming = 1.0f;
  std::uint32_t m_clockValue = 0;
  std::uint32_t m_profileValue = 0;
  std::array<std::uint8_t, kPasswordRecordSize> m_password{};
  alignas(8) std::array<std::uint8_t, kEcuLogStatusSize> m_logStatus{};
  alignas(8) std::array<std::uint8_t, kEcuLogFileInfoSize> m_logFileInfo{};
  std::array<std::uint8_t, kEcuLogNameSize> m_deleteName{};
  std::array<std::uint8_t, kDownloadRequestSize> m_downloadRequest{};
  std::uint32_t m_downloaded = 0;
  std::vector<std::uint8_t> m_chunk;
  alignas(8) std::array<std::uint8_t, kEcuIdentitySize> m_identity{};
  alignas(8) std::array<std::uint8_t, kEcuControllerInfoSize> m_controllerInfo{};
  alignas(8) std::array<std::uint8_t, kEcuExtendedInfoSize> m_extendedInfo{};
  alignas(8) std::array<std::uint8_t, kLiveFrameSize> m_liveFrame{};
  std::vector<std::uint8_t> m_ioSnapshot;
  std::vector<std::uint8_t> m_firmwareImage;
  std::array<std::uint8_t, 16> m_firmwareTrailer{};
  std::vector<std::uint8_t> m_payload;  // a firmware block as sent
};
