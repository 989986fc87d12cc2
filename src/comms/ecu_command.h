#pragma once
// The command numbers of the ECU protocol and what each request carries.

#include <cstdint>
#include <optional>

enum EcuCommand : std::uint32_t {
  kEcuConnectionTest = 0,
  kEcuLogStatus = 37,
  kEcuLogFileInfo = 38,
  kEcuLogDelete = 39,
  kEcuLogEraseAll = 40,
  kEcuLogDownload = 41,
  kEcuLogSnapshot = 64,  // start of PC logging: the I/O snapshot
  kEcuLiveFrame = 65,
  kEcuIdentity = 69,
  kEcuSetStaticTiming = 70,
  kEcuReadStaticTiming = 71,
  kEcuClearStaticTiming = 72,
  kEcuTpsAutosetStart = 73,
  kEcuTpsAutosetFinish = 74,
  kEcuReadClock = 75,
  kEcuWriteClock = 76,
  kEcuSetPassword = 77,
  kEcuClearPassword = 78,
  kEcuReadProfile = 79,
  kEcuClearLearnTable = 80,
  kEcuReloadConfig = 81,
  kEcuControllerInfo = 82,
  kEcuExtendedInfo = 83,
  kEcuGoOffline = 100,  // sent by the ECU unasked
  kEcuNotice = 101,     // sent by the ECU unasked
  kEcuGlobalRetrieve = 0x30001,
  kEcuGlobalSend = 0x30002,
  kEcuGlobalCompare = 0x30003,
  kEcuFuelRetrieve = 0x30004,
  kEcuSparkRetrieve = 0x30007,
  kEcuSystemRetrieve = 0x3000A,
  kEcuIdleRetrieve = 0x3000D,
  kEcuSensorRetrieve = 0x30010,
  kEcuIoRetrieve = 0x30013,
  kEcuNitrousRetrieve = 0x30016,
  kEcuBoostRetrieve = 0x30019,
  kEcuWaterMethanolRetrieve = 0x3001C,
  kEcuTransmissionRetrieve = 0x3001F,
  kEcuDbwRetrieve = 0x30022,
  kEcuTractionRetrieve = 0x3002A,
  kEcuEngineeringRetrieve = 0x3002D,
  kEcuEngineeringSend = 0x3002E,
  kEcuFirmwareBoot = 0xEEEEEEEE,
  kEcuFirmwareErase = 0xEEEEEEEF,
  kEcuFirmwareFinish = 0xEEEEEEFE,
  kEcuFirmwareBlock = 0xEEEEEEFF,
};

// What a page command does with its page image.
enum class EcuPageRole { None, Retrieve, Send, Compare };

struct EcuPageCommand {
  EcuPageRole role = EcuPageRole::None;
  std::uint32_t retrieve = 0;   // the retrieve command of the page
  std::uint32_t imageSize = 0;  // bytes of the page image (4096 for the engineering block)
};

// The page triple a command belongs to (the engineering block has retrieve
// and send only); role None for any other command.
EcuPageCommand FindEcuPageCommand(std::uint32_t command);
inline bool IsPageRetrieve(std::uint32_t c) { return FindEcuPageCommand(c).role == EcuPageRole::Retrieve; }
inline bool IsPageSend(std::uint32_t c) { return FindEcuPageCommand(c).role == EcuPageRole::Send; }
inline bool IsPageCompare(std::uint32_t c) { return FindEcuPageCommand(c).role == EcuPageRole::Compare; }
bool IsFirmwareCommand(std::uint32_t command);
// Replies that carry no payload of their own (a stray one is consumed with
// the frame).
bool IsNoPayloadReply(std::uint32_t command);
// Replies that must also come back at the offset and with the length asked
// for: their payload lands at that place of a page, a file or a record.
bool IsPlaceCheckedReply(std::uint32_t command);

// Base reply time-out of a command the link sends: -1 for the Timeout
// preference, else milliseconds; nothing for a command the link does not send.
std::optional<int> EcuCommandTimeout(std::uint32_t command);

// Number of the page images with a command triple.
constexpr int kEcuPageCount = 13;
// Retrieve command and image size of every page (global record first).
extern const EcuPageCommand kEcuPages[kEcuPageCount];
