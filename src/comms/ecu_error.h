#pragma once
// The link's error codes: reported by the ECU in an error frame or found by
// the PC, with the status-bar text and the sync dialog's text of each.

#include <cstdint>

enum EcuErrorCode : std::uint32_t {
  kEcuErrUnknown = 0,
  kEcuErrUnknownCommand = 1,
  kEcuErrEcuCrc = 2,
  kEcuErrFlash = 3,
  kEcuErrEcuOffset = 4,
  kEcuErrTpsAutoset = 5,
  kEcuErrProtected = 6,
  kEcuErrActiveLogfile = 7,
  kEcuErrTpsPedal = 8,
  kEcuErrTpsTb1 = 9,
  kEcuErrTpsTb2 = 10,
  kEcuErrPcCrc = 11,
  kEcuErrTimeout = 12,
  kEcuErrByteMismatch = 13,
  kEcuErrPcOffset = 14,
  // PC: the way to the ECU went away (device removed, port failed or not
  // opened again) with the request unanswered; never retried.
  kEcuErrLinkLost = 15,
};

// Status-bar text of a code; null for codes that set none (5, 8-10, 13, others).
const char* EcuErrorStatusText(std::uint32_t code);
// Text of a code in the sync dialog ("Unknown Error" for codes outside the table).
const char* EcuErrorSyncText(std::uint32_t code);
// Codes of the TPS autoset (never retried).
bool IsTpsAutosetError(std::uint32_t code);
