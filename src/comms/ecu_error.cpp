/*
 * Looks up the texts of link error codes in one table indexed by the code. Both lookups check the
 * bound first, so a code from the wire can be passed as it came; outside the table one gives null
 * and the other a general text.
 */
#include "comms/ecu_error.h"

namespace {

struct ErrorTexts {
  const char* status;
  const char* sync;
};

// The row order is the numbering of EcuErrorCode, so a new code needs its row at the same index:
// code 12 gives "Message Timeout" and "Timed Out".
constexpr ErrorTexts kTexts[] = {
    {"Unknown Communication Error", "Unknown Error"},
    {"Unknown Command Error", "Software/Firmware Conflict"},
    {"ECU CRC Error", "ECU CRC Error"},
    {"Flash Erase/Write Error", "Flash Error"},
    {"ECU Offset Address Error", "ECU Offset Address Error"},
    {nullptr, "TPS Autoset Error"},
    {"Protected Error", "Protected Config Error"},
    {"Active Logfile Error", "Active ECU Logfile"},
    {nullptr, "TPS Autoset Error Pedal"},
    {nullptr, "TPS Autoset Error TB1"},
    {nullptr, "TPS Autoset Error TB2"},
    {"PC CRC Error", "PC CRC Error"},
    {"Message Timeout", "Timed Out"},
    {nullptr, "Byte Mismatch"},
    {"PC Offset Address Error", "PC Offset Address Error"},
    {"ECU Link Lost", "Link Lost"},
};
constexpr std::uint32_t kCount = sizeof(kTexts) / sizeof(kTexts[0]);

}  // namespace

const char* EcuErrorStatusText(std::uint32_t code) { return code < kCount ? kTexts[code].status : nullptr; }

const char* EcuErrorSyncText(std::uint32_t code) { return code < kCount ? kTexts[code].sync : "Unknown Error"; }

bool IsTpsAutosetError(std::uint32_t code) {
  return code == kEcuErrTpsAutoset || code == kEcuErrTpsPedal || code == kEcuErrTpsTb1 || code == kEcuErrTpsTb2;
}
