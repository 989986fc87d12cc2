/*
 * Classifies ECU command numbers with one table of pages and a few fixed lists. FindEcuPageCommand
 * does the page lookup, and the send and retrieve checks, the reply checks and the choice of
 * time-out build on it, so a page added to the table is recognised by them without further
 * changes. Nothing here keeps state, so calls may come in any order.
 */
#include "comms/ecu_command.h"

// Each row claims three consecutive commands starting at its retrieve command, so two rows must
// lie at least 3 apart. A row removed while kEcuPageCount stays 13 would be filled with retrieve 0
// and would claim commands 0 to 2, the connection test among them.
const EcuPageCommand kEcuPages[kEcuPageCount] = {
    {EcuPageRole::Retrieve, kEcuGlobalRetrieve, 5212},
    {EcuPageRole::Retrieve, kEcuFuelRetrieve, 11512},
    {EcuPageRole::Retrieve, kEcuSparkRetrieve, 4520},
    {EcuPageRole::Retrieve, kEcuSystemRetrieve, 7020},
    {EcuPageRole::Retrieve, kEcuIdleRetrieve, 852},
    {EcuPageRole::Retrieve, kEcuSensorRetrieve, 740},
    {EcuPageRole::Retrieve, kEcuIoRetrieve, 111464},
    {EcuPageRole::Retrieve, kEcuNitrousRetrieve, 4340},
    {EcuPageRole::Retrieve, kEcuBoostRetrieve, 6576},
    {EcuPageRole::Retrieve, kEcuWaterMethanolRetrieve, 2356},
    {EcuPageRole::Retrieve, kEcuTransmissionRetrieve, 4888},
    {EcuPageRole::Retrieve, kEcuDbwRetrieve, 1552},
    {EcuPageRole::Retrieve, kEcuTractionRetrieve, 5512},
};

EcuPageCommand FindEcuPageCommand(std::uint32_t command) {
  // The engineering block is matched by hand because a table row would also claim 0x3002F as its
  // compare command.
  if (command == kEcuEngineeringRetrieve) return {EcuPageRole::Retrieve, kEcuEngineeringRetrieve, 4096};
  if (command == kEcuEngineeringSend) return {EcuPageRole::Send, kEcuEngineeringRetrieve, 4096};
  for (const EcuPageCommand& page : kEcuPages) {
    // The distance from the retrieve command picks the role: 0x30005 lies in the fuel row at
    // 0x30004, distance 1, so it is a Send of 11512 bytes.
    if (command >= page.retrieve && command < page.retrieve + 3) {
      static constexpr EcuPageRole kRoles[3] = {EcuPageRole::Retrieve, EcuPageRole::Send, EcuPageRole::Compare};
      return {kRoles[command - page.retrieve], page.retrieve, page.imageSize};
    }
  }
  return {};
}

bool IsFirmwareCommand(std::uint32_t command) {
  return command == kEcuFirmwareBoot || command == kEcuFirmwareErase || command == kEcuFirmwareBlock ||
         command == kEcuFirmwareFinish;
}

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

bool IsPlaceCheckedReply(std::uint32_t c) {
  return IsPageRetrieve(c) || c == kEcuLogDownload || c == kEcuLogSnapshot;
}

std::optional<int> EcuCommandTimeout(std::uint32_t command) {
  switch (command) {
    case kEcuLogEraseAll:
      return 120000;
    case kEcuFirmwareErase:
    case kEcuFirmwareBlock:
    case kEcuFirmwareFinish:
      return 20000;
    case kEcuConnectionTest:
    case kEcuLogStatus:
    case kEcuLogFileInfo:
    case kEcuLogDelete:
    case kEcuLogDownload:
    case kEcuLogSnapshot:
    case kEcuLiveFrame:
    case kEcuIdentity:
    case kEcuSetStaticTiming:
    case kEcuReadStaticTiming:
    case kEcuClearStaticTiming:
    case kEcuTpsAutosetStart:
    case kEcuTpsAutosetFinish:
    case kEcuReadClock:
    case kEcuWriteClock:
    case kEcuSetPassword:
    case kEcuClearPassword:
    case kEcuReadProfile:
    case kEcuClearLearnTable:
    case kEcuReloadConfig:
    case kEcuControllerInfo:
    case kEcuExtendedInfo:
    case kEcuFirmwareBoot:
      return -1;
    default:
      break;
  }
  // The commands the ECU sends unasked have no case above and no page, so they end as nullopt like
  // an unknown number.
  if (FindEcuPageCommand(command).role != EcuPageRole::None) return -1;
  return std::nullopt;
}
