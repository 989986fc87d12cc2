#pragma once
// Small ECU operations: controller identity and information, the firmware
// and software version checks, the ECU password, static timing, TPS autoset,
// reloading the key-on configuration and the ECU clock.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "comms/chained_operations.h"
#include "comms/link_services.h"

class CCommController;

// This program's version, compared with the ECU's minimum software version.
constexpr std::uint32_t kSoftwareMajor = 3, kSoftwareMinor = 0, kSoftwareBuild = 4;
// Oldest firmware the program writes to.
constexpr std::uint32_t kMinimumFirmwareWord = 0x03000010;

// Lock-out bits of the password record.
enum EcuLockOut : std::uint32_t {
  kLockConfigWrite = 1u << 0,
  kLockConfigRead = 1u << 1,
  kLockTpsAutoset = 1u << 2,
  kLockFixedTiming = 1u << 3,
  kLockMonitorRead = 1u << 4,
  kLockInternalLogging = 1u << 5,
  kLockFirmwareUpdate = 1u << 6,
};

extern const char* const kMsgReloadConfigQuestion;
extern const char* const kCaptionReloadConfig;

// Reply of 69.
struct EcuIdentity {
  std::uint32_t ecuId = 0;
  std::uint32_t dateCode = 0;
  std::uint32_t firmware = 0;
  std::int32_t profile = 0;
  static EcuIdentity FromRecord(const std::uint8_t* record);  // 16 bytes
};

// Reply of 82.
struct EcuControllerInfo {
  std::uint32_t ecuId = 0;
  std::uint32_t dateCode = 0;
  std::uint32_t firmware = 0;
  std::int32_t profile = 0;
  std::uint32_t tpsCalibrated = 0;
  std::uint32_t clock = 0;  // seconds since 1970 in the ECU's local time
  std::uint32_t ecuType = 0;
  std::uint32_t minMajor = 0, minMinor = 0, minBuild = 0;
  static EcuControllerInfo FromRecord(const std::uint8_t* record);  // 64 bytes
};

// Reply of 83.
struct EcuExtendedInfo {
  EcuControllerInfo base;  // the first 28 bytes only (minimum version unset)
  std::string globalFolderName;  // Windows-1252
  std::uint32_t powerOnSeconds = 0;
  std::uint32_t engineRunSeconds = 0;
  std::uint32_t tractionLoadedAt = 0;
  static EcuExtendedInfo FromRecord(const std::uint8_t* record);  // 2348 bytes
};

// "3.0 Build 01", "3.0 Build 10 Alpha", "0210" (majors below 3).
std::string FormatFirmwareVersion(std::uint32_t word);
// The ECU asks for a newer program than 3.0 Build 4.
bool RequiresNewerSoftware(const EcuControllerInfo& info);
// "hh:mm:ss" of seconds since 1970 read as UTC.
std::string FormatClockTimeOfDay(std::uint32_t seconds);

// Message texts of the operations.
std::string IdentityMessage(const EcuIdentity& id);
std::string ExtendedInfoMessage(const EcuExtendedInfo& info);
std::string FirmwareTooOldMessage(std::uint32_t firmware);
std::string SoftwareTooOldMessage(const EcuControllerInfo& info);

// The 36-byte payload of 77 and 78: the text's first 31 bytes, zero-filled,
// and the lock-out mask.
std::array<std::uint8_t, 36> BuildPasswordRecord(std::string_view text, std::uint32_t lockMask);
// Overwrites memory that held a secret.
void WipeSecret(void* data, std::size_t size);

class CEcuSettings : public CChainedLinkOperations, public IEcuPasswordDialog {
 public:
  explicit CEcuSettings(CCommController& link);

  void SetPasswordDialog(IEcuPasswordDialog* dialog) { m_passwordDialog = dialog; }

  // The shell's "Get ECU Info" commands: 69 and 83, sent now.
  static void QueueIdentity(CCommController& link);
  static void QueueExtendedInfo(CCommController& link);
  void QueueReadClock();     // 75
  void QueueWriteClock();    // 76: the PC's local time when it is sent
  // Copies the record into the link, wipes the caller's copy and queues 77
  // (set) or 78 (clear). The link's copy is wiped when the request ends.
  void SendPassword(bool set, std::array<std::uint8_t, 36>& record);
  // Asks, then queues 81.
  void ReloadLastConfig();
  void QueueStaticTiming(std::uint32_t command);  // 70, 71 or 72
  void QueueTpsAutoset(std::uint32_t command);    // 73 or 74

  // ILinkOperations
  void OnIdentity() override;
  void OnExtendedInfo() override;
  void OnControllerInfo() override;
  // IEcuPasswordDialog (the link's)
  void OnReply(std::uint32_t command) override;
  void OnError(std::uint32_t command, std::uint32_t code) override;

 private:
  CCommController& m_link;
  IEcuPasswordDialog* m_passwordDialog = nullptr;
};
