/*
 * Queues the small ECU requests and turns their replies into decoded structs, message texts and
 * decisions. A request goes out through the controller, its reply lands in the link's records, and
 * the matching handler decodes the record there and shows it. The controller information also
 * decides whether the ECU may be written to. Password requests pass through the link's password
 * record, which is wiped when the reply or the error arrives.
 */
#include "comms/ecu_settings.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

const char* const kMsgReloadConfigQuestion =
    "Do you wish to reload the previous configuration?\n(You will lose any changes made since the last key-on)";
const char* const kCaptionReloadConfig = "Reload Last ECU Config";

namespace {

std::uint32_t ReadWord(const std::uint8_t* record, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, record + offset, 4);
  return v;
}

// Reads the 28 bytes both information records share. From byte 28 on they differ: the controller
// record has the minimum software version there, the extended one the folder name.
void ReadBase(EcuControllerInfo& i, const std::uint8_t* r) {
  i.ecuId = ReadWord(r, 0);
  i.dateCode = ReadWord(r, 4);
  i.firmware = ReadWord(r, 8);
  i.profile = static_cast<std::int32_t>(ReadWord(r, 12));
  i.tpsCalibrated = ReadWord(r, 16);
  i.clock = ReadWord(r, 20);
  i.ecuType = ReadWord(r, 24);
}

}  // namespace

EcuIdentity EcuIdentity::FromRecord(const std::uint8_t* r) {
  // The values follow the declaration order of the struct's fields, so moving a field there means
  // moving its word here.
  return {ReadWord(r, 0), ReadWord(r, 4), ReadWord(r, 8), static_cast<std::int32_t>(ReadWord(r, 12))};
}

EcuControllerInfo EcuControllerInfo::FromRecord(const std::uint8_t* r) {
  EcuControllerInfo i;
  ReadBase(i, r);
  i.minMajor = ReadWord(r, 28);
  i.minMinor = ReadWord(r, 32);
  i.minBuild = ReadWord(r, 36);
  return i;
}

EcuExtendedInfo EcuExtendedInfo::FromRecord(const std::uint8_t* r) {
  EcuExtendedInfo e;
  ReadBase(e.base, r);
  e.globalFolderName = orv::ReadFixedString(r + 28, 260);
  e.powerOnSeconds = ReadWord(r, 288);
  e.engineRunSeconds = ReadWord(r, 292);
  e.tractionLoadedAt = ReadWord(r, 296);
  return e;
}

std::string FormatFirmwareVersion(std::uint32_t word) {
  const unsigned b3 = word >> 24, b2 = (word >> 16) & 0xFF, b1 = (word >> 8) & 0xFF, b0 = word & 0xFF;
  // Majors below 3 show only the low 16 bits: 0x02000210 gives "0210".
  if (b3 < 3) return orv::FormatC("%02X%02X", b1, b0);
  // The last hex digit is a release mark, not part of the build: 0x0300010A is first "3.0 Build
  // 10A", then "3.0 Build 10 Alpha". A digit other than A or B is dropped, so 0x03000010 gives
  // "3.0 Build 01".
  std::string text = orv::FormatC("%X.%X Build %X%02X", b3, b2, b1, b0);
  const char mark = text.back();
  text.pop_back();
  if (mark == 'A') text += " Alpha";
  if (mark == 'B') text += " Beta";
  return text;
}

bool RequiresNewerSoftware(const EcuControllerInfo& i) {
  // The first part that differs decides. Against 3.0 Build 4, a minimum of 3.1 Build 0 is newer;
  // 2.9 Build 9 and 3.0 Build 4 itself are not.
  if (i.minMajor != kSoftwareMajor) return i.minMajor > kSoftwareMajor;
  if (i.minMinor != kSoftwareMinor) return i.minMinor > kSoftwareMinor;
  return i.minBuild > kSoftwareBuild;
}

std::string FormatClockTimeOfDay(std::uint32_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // The count is already in local time, so a zone conversion would shift it twice. 3661 gives
  // "01:01:01", and whole days drop out: 86400 gives "00:00:00".
  gmtime_r(&t, &tm);
  return orv::FormatC("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string IdentityMessage(const EcuIdentity& id) {
  return orv::FormatC("ID:%u\nDate Code:%08X\nFirmware Version:%s\nProfile #%i", id.ecuId, id.dateCode,
                      FormatFirmwareVersion(id.firmware).c_str(), id.profile);
}

std::string ExtendedInfoMessage(const EcuExtendedInfo& e) {
  const EcuControllerInfo& b = e.base;
  return orv::FormatC(
      "ID:%u\nDate Code:%08X\nFirmware Version:%s\nProfile #%i\nTPS Calibrated:%s\nRTC:%s\nORVX Type:%s\nGCF "
      "Name:%s\nTotal Power On: %i sec\nTotal Engine Run: %i sec\nTraction Loaded At: %i sec",
      b.ecuId, b.dateCode, FormatFirmwareVersion(b.firmware).c_str(), b.profile, b.tpsCalibrated ? "Yes" : "No",
      FormatClockTimeOfDay(b.clock).c_str(), b.ecuType == 0 ? "1" : "2", e.globalFolderName.c_str(),
      static_cast<int>(e.powerOnSeconds), static_cast<int>(e.engineRunSeconds), static_cast<int>(e.tractionLoadedAt));
}

// The advice depends on the major version in the top byte. The minimum named in the text is a
// literal, so a change of kMinimumFirmwareWord must be made there too.
std::string FirmwareTooOldMessage(std::uint32_t firmware) {
  const char* tail =
      (firmware >> 24) >= 3
          ? "Save your current calibration as it will be erased when you update the firmware. You are allowed to "
            "retrieve the file and save it before the firmware update using this software version."
          : "If you do not have your current calibration saved to your laptop, do so with a software version "
            "compatible with your current firmware version as the new software may not be able to retrieve your "
            "calibration from the ECU.";
  return orv::FormatC(
      "The minimum ECU firmware version to operate properly is %s. You are currently running %s. You must update "
      "the firmware before you will be allowed to write to (program) the ECU. %s",
      "3.0 Build 1", FormatFirmwareVersion(firmware).c_str(), tail);
}

std::string SoftwareTooOldMessage(const EcuControllerInfo& i) {
  return orv::FormatC(
      "The minimum software version to operate correctly is %i.%i Build %i, you are currently running %i.%i Build "
      "%i. You MUST upgrade your software. Please obtain the latest Orvane EFI software from your Orvane EFI dealer, "
      "or contact Orvane EFI technical support for help.",
      static_cast<int>(i.minMajor), static_cast<int>(i.minMinor), static_cast<int>(i.minBuild),
      static_cast<int>(kSoftwareMajor), static_cast<int>(kSoftwareMinor), static_cast<int>(kSoftwareBuild));
}

std::array<std::uint8_t, 36> BuildPasswordRecord(std::string_view text, std::uint32_t lockMask) {
  std::array<std::uint8_t, 36> r{};
  // At most 31 bytes are copied, so byte 31 stays zero and ends the text. "abc" fills bytes 0 to
  // 2, and the mask takes 32 to 35.
  std::memcpy(r.data(), text.data(), std::min<std::size_t>(text.size(), 31));
  std::memcpy(r.data() + 32, &lockMask, 4);
  return r;
}

void WipeSecret(void* data, std::size_t size) {
  // Through a volatile pointer the compiler may not drop the writes as dead stores.
  volatile auto* p = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

// ---- Operations -------------------------------------------------------------------------

CEcuSettings::CEcuSettings(CCommController& link) : m_link(link) {}

void CEcuSettings::QueueIdentity(CCommController& link) {
  link.QueueMessage(kEcuIdentity, 0, 0, kEcuIdentitySize, nullptr, true);
}

void CEcuSettings::QueueExtendedInfo(CCommController& link) {
  link.QueueMessage(kEcuExtendedInfo, 0, 0, kEcuExtendedInfoSize, nullptr, true);
}

void CEcuSettings::QueueReadClock() { m_link.QueueMessage(kEcuReadClock, 0, 0, 0, nullptr, true); }

void CEcuSettings::QueueWriteClock() { m_link.QueueMessage(kEcuWriteClock, 0, 0, 4, nullptr, true); }

void CEcuSettings::SendPassword(bool set, std::array<std::uint8_t, 36>& record) {
  // The request's payload comes from the link's record, so that is filled before the caller's copy
  // is zeroed and before the request is queued.
  std::memcpy(m_link.Records().PasswordRecord().data(), record.data(), record.size());
  WipeSecret(record.data(), record.size());
  m_link.QueueMessage(set ? kEcuSetPassword : kEcuClearPassword, 0, 0, 36, nullptr, true);
}

void CEcuSettings::ReloadLastConfig() {
  if (orv::MessageBox(kMsgReloadConfigQuestion, kCaptionReloadConfig, orv::MB_YESNO) != orv::IDYES) return;
  m_link.QueueMessage(kEcuReloadConfig, 0, 0, 0, nullptr, true);
}

void CEcuSettings::QueueStaticTiming(std::uint32_t command) {
  // Clearing carries no value. For setting, the 4 bytes are the link's static timing value, which
  // must be stored there beforehand; for reading, they are the size of the reply.
  m_link.QueueMessage(command, 0, 0, command == kEcuClearStaticTiming ? 0 : 4, nullptr, true);
}

void CEcuSettings::QueueTpsAutoset(std::uint32_t command) { m_link.QueueMessage(command, 0, 0, 0, nullptr, true); }

void CEcuSettings::OnIdentity() {
  orv::MessageBox(IdentityMessage(EcuIdentity::FromRecord(m_link.Records().Identity())), "Controller Info", orv::MB_OK);
}

void CEcuSettings::OnExtendedInfo() {
  orv::MessageBox(ExtendedInfoMessage(EcuExtendedInfo::FromRecord(m_link.Records().ExtendedInfo())), "Extended Controller Info",
                  orv::MB_OK);
}

void CEcuSettings::OnControllerInfo() {
  const EcuControllerInfo info = EcuControllerInfo::FromRecord(m_link.Records().ControllerInfo());
  // The major version is in the top byte, so comparing whole words compares versions: 0x03000010
  // passes and 0x0300000F does not. Both branches set the permission, so nothing carries over from
  // an ECU connected earlier.
  if (info.firmware >= kMinimumFirmwareWord) {
    m_link.Engine().SetWritesAllowed(true);
  } else {
    m_link.Engine().SetWritesAllowed(false);
    orv::MessageBox(FirmwareTooOldMessage(info.firmware), "Upgrade Firmware", orv::MB_ICONEXCLAMATION);
  }
  // Independent of the firmware check: both messages can appear, and this one leaves the write
  // permission as it is.
  if (RequiresNewerSoftware(info))
    orv::MessageBox(SoftwareTooOldMessage(info), "Software Update Required.", orv::MB_ICONEXCLAMATION);
  CChainedLinkOperations::OnControllerInfo();
}

void CEcuSettings::OnReply(std::uint32_t command) {
  // Wiped before the dialog is told and even when there is none, so the password does not outlive
  // its request.
  m_link.Engine().WipePasswordRecord();
  if (m_passwordDialog) m_passwordDialog->OnReply(command);
}

void CEcuSettings::OnError(std::uint32_t command, std::uint32_t code) {
  // A failed request ends the record's use too; another attempt has to supply the password again
  // through SendPassword.
  m_link.Engine().WipePasswordRecord();
  if (m_passwordDialog) m_passwordDialog->OnError(command, code);
}
