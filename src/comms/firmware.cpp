/*
 * Replaces the ECU's firmware. UpgradeFirmware checks the boot loader file, asks the user, loads
 * an image with a matching checksum and runs the dialog with the link in flash mode. Events drive
 * the exchange: the boot command's reply starts a wait, after which the greeting and loader go
 * out; once they are sent, a second wait leads to the erase, each block's reply sends the next
 * block, and the trailer ends it. m_wait tells which wait is running and m_blockOffset which image
 * byte comes next.
 */
#include "comms/firmware.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/ecu_frame.h"
#include "platform/core/input_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

const char* const kMsgConfirmFlash =
    "If you choose to proceed with a firmware update, the configuration stored on the ECU WILL BE LOST. Ensure you "
    "have saved your global folder on the PC before proceeding!\nNOTE: This may take up to 15 minutes to complete. "
    "Do not interrupt the firmware update before it is complete! ";
const char* const kMsgConfirmCloseAll =
    "Before flashing the firmware, all other windows will be closed and the ECU will be put offline.\nWould you like "
    "to continue?";
const char* const kCaptionConfirmFlash = "Confirm Flash Update";
const char* const kMsgEepOpenError = "There was an error opening the EEP file.";
const char* const kMsgEepCorrupted = "The EEP file appears to be corrupted. Please try again.";
const char* const kMsgBeginUpgrade = "The firmware upgrade is ready, click OK to continue.";
const char* const kMsgFlashSuccess = "The update was successful!\n The controller is now rebooting.";
const char* const kCaptionBootLoaderMissing = "Boot Loader Missing";

// ---- Boot data -----------------------------------------------------------------

std::array<std::uint8_t, 16> BootLoaderData::Greeting() const {
  std::array<std::uint8_t, 16> g{};
  std::memcpy(g.data(), password.data(), 8);
  WriteBigEndian32(g.data() + 8, loadAddress);
  // The length is the constant, not the loader's own size, so the loader must have exactly that
  // many bytes; ParseBootLoaderFile refuses a file of another size.
  WriteBigEndian32(g.data() + 12, kBootLoaderLength);
  return g;
}

std::optional<BootLoaderData> ParseBootLoaderFile(std::string_view bytes) {
  if (bytes.size() != kBootLoaderFileSize) return std::nullopt;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  BootLoaderData d;
  std::memcpy(d.password.data(), p, 8);
  d.loadAddress = ReadBigEndian32(p + 8);
  d.loader.assign(p + 12, p + kBootLoaderFileSize);
  return d;
}

// Inverse of ParseBootLoaderFile. The result has the full file size whatever the loader's: a short
// loader is followed by zeros and a long one is cut.
std::string SerializeBootLoaderFile(const BootLoaderData& data) {
  std::string s(kBootLoaderFileSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(s.data());
  std::memcpy(p, data.password.data(), 8);
  WriteBigEndian32(p + 8, data.loadAddress);
  std::memcpy(p + 12, data.loader.data(), std::min<std::size_t>(data.loader.size(), kBootLoaderLength));
  return s;
}

// ---- Image -------------------------------------------------------------------------

bool IsFirmwareImageIntact(std::span<const std::uint8_t> image) {
  if (image.size() < 4) return false;
  // The last four bytes hold the checksum of all before them, high byte first, so they are left
  // out of the sum.
  Crc32State crc;
  crc.Update(image.data(), image.size() - 4);
  return crc.Value() == ReadBigEndian32(image.data() + image.size() - 4);
}

std::array<std::uint8_t, 16> FirmwareFinishTrailer(std::span<const std::uint8_t> image) {
  std::array<std::uint8_t, 16> t{};
  // The blocks start at image byte 8, so the first eight bytes travel here. The stored checksum
  // follows at 8 and the image size at 12, high byte first: a 0x20000-byte image ends the trailer
  // with 00 02 00 00.
  std::memcpy(t.data(), image.data(), std::min<std::size_t>(8, image.size()));
  if (image.size() >= 4) std::memcpy(t.data() + 8, image.data() + image.size() - 4, 4);
  WriteBigEndian32(t.data() + 12, static_cast<std::uint32_t>(image.size()));
  return t;
}

// ---- Dialog texts --------------------------------------------------------------------

const char* FlashPhaseText(std::int32_t phase) {
  switch (phase) {
    case kFlashPhaseAsking:
      return "Asking to Flash";
    case kFlashPhaseHeader:
      return "Sending BAM Header";
    case kFlashPhaseBinary:
      return "Sending BAM Bin";
    default:
      return "Flashing";
  }
}

const char* FlashProgressName(std::int32_t phase) {
  switch (phase) {
    case kFlashPhaseAsking:
      return "Requesting Permission to Flash";
    case kFlashPhaseHeader:
      return "Sending BAM Header";
    case kFlashPhaseBinary:
      return "Sending BAM Binary";
    default:
      return "Flashing";
  }
}

std::string FlashProgressText(std::int32_t phase, std::int32_t position, std::int32_t maximum,
                              std::uint32_t elapsedMs) {
  std::string text = orv::FormatC("%s\nSending %i of %i", FlashProgressName(phase), position, maximum);
  // Zero time or position would put a zero under one of the divisions below.
  if (position <= 0 || elapsedMs == 0) return text;  // no rate yet
  const double rate = static_cast<double>(position) * 1000.0 / elapsedMs;
  // 500 of 2000 after 10000 ms is 50 per second, so 1500 / 50 = 30 seconds are left; with a
  // maximum of 6500 it is 120, shown as 2 minutes, 0 seconds. A position past the maximum counts
  // as nothing left.
  const double remaining = std::max(0.0, static_cast<double>(maximum) - position) / rate;
  std::string left;
  if (remaining > 60) {
    // Capped before the cast, because a very slow start can give more seconds than an int holds.
    const long long whole = static_cast<long long>(std::min(remaining, static_cast<double>(INT_MAX)));
    left = orv::FormatC("%i minutes, %i seconds remaining", static_cast<int>(whole / 60), static_cast<int>(whole % 60));
  } else {
    left = orv::FormatC("%.0f seconds remaining", remaining);
  }
  return text + "\nApprox. " + left;
}

// Only the byte mismatch text depends on the phase: outside the header phase it names the echo.
std::string FlashErrorText(std::int32_t phase, std::uint32_t code) {
  std::string first;
  if (code == kEcuErrProtected)
    first = "The ECU is protected, please unlock to flash.\n";
  else if (code == kEcuErrByteMismatch)
    first = orv::FormatC("There was a byte mismatch during the %s update.\n",
                         phase == kFlashPhaseHeader ? "BAM Header" : "BAM Echo");
  else
    first = orv::FormatC("There was an error (%i) during the update.\n", static_cast<int>(code));
  return first + "Please cycle the power and try again.";
}

// ---- The upgrade ---------------------------------------------------------------------

CFirmwareUpgrade::CFirmwareUpgrade(CCommController& link) : m_link(link) {}

CFirmwareUpgrade::~CFirmwareUpgrade() {
  // A pending wait would otherwise end in an object that is gone.
  if (m_waitTimer) m_waitTimer->Stop();
}

std::string CFirmwareUpgrade::BootLoaderPath() const {
  return m_bootLoaderPath.empty() ? orv::JoinPath(CPrefs::GetFirmwarePath(), kBootLoaderFileName) : m_bootLoaderPath;
}

bool CFirmwareUpgrade::LoadBootLoader() {
  const std::string path = BootLoaderPath();
  std::string bytes;
  // One byte past the file's size is enough to see a file of another size.
  if (const orv::ReadStatus s = orv::ReadFileStart(path, kBootLoaderFileSize + 1, bytes); !s) {
    const std::string what = s.fault == orv::ReadFault::Missing ? std::string("was not found")
                                                                 : "could not be read (" + s.Reason() + ")";
    orv::MessageBox(orv::FormatC("The boot loader file \"%s\" %s. It holds the boot password, load address and "
                                 "loader of the ECU's chip; the firmware cannot be updated without it.",
                                 path.c_str(), what.c_str()),
                    kCaptionBootLoaderMissing, orv::MB_ICONEXCLAMATION);
    return false;
  }
  std::optional<BootLoaderData> data = ParseBootLoaderFile(bytes);
  if (!data) {
    orv::MessageBox(orv::FormatC("The boot loader file \"%s\" is not valid: it must hold %u bytes (an 8-byte boot "
                                 "password, a 4-byte load address and the %u-byte loader).",
                                 path.c_str(), static_cast<unsigned>(kBootLoaderFileSize), kBootLoaderLength),
                    kCaptionBootLoaderMissing, orv::MB_ICONEXCLAMATION);
    return false;
  }
  m_boot = std::move(*data);
  return true;
}

bool CFirmwareUpgrade::LoadImage(const std::string& path) {
  // At most an image's largest size is read (a FIFO or folder is refused).
  // The path is the file chooser's, as it is on disk.
  std::string bytes;
  if (const orv::ReadStatus s = orv::ReadFileStart(path, kFirmwareMaxSize, bytes); !s) {
    orv::MessageBox(std::string(kMsgEepOpenError) + "\n\n" + s.Reason(), "Bad File", orv::MB_ICONEXCLAMATION);
    return false;
  }
  std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
  // A file longer than kFirmwareMaxSize arrives cut at that size, and the cut bytes are what is
  // checked. Nothing is stored before this test passes, so a bad file leaves the earlier image in
  // place.
  if (!IsFirmwareImageIntact(image)) {
    orv::MessageBox(kMsgEepCorrupted, "Corrupt Firmware Image", orv::MB_ICONEXCLAMATION);
    return false;
  }
  m_image = std::move(image);
  // The link gets its own copy: block payloads are cut from it, while m_image here sets how many
  // blocks there are. Both must be the same image.
  m_link.Records().SetFirmwareImage(m_image);
  m_link.Records().FirmwareTrailer() = FirmwareFinishTrailer(m_image);
  return true;
}

void CFirmwareUpgrade::UpgradeFirmware() {
  // The chip's data first: without it nothing is closed or sent.
  if (!LoadBootLoader()) return;
  if (orv::MessageBox(kMsgConfirmFlash, kCaptionConfirmFlash, orv::MB_OKCANCEL) != orv::IDOK) return;
  if (orv::MessageBox(kMsgConfirmCloseAll, kCaptionConfirmFlash, orv::MB_YESNO) != orv::IDYES) return;

  // Both calls toggle, so each is made only when its state is on. From here on a cancel leaves the
  // link offline.
  if (m_link.IsOnline()) m_link.ToggleOnline();
  if (m_link.IsPcLogging()) m_link.ToggleLogging();
  if (m_closeAll) m_closeAll();

  orv::FileDialogRequest request;
  request.filter = "Orvane EFI Firmware Update (*.eep)|*.eep||";
  request.defaultExt = "eep";
  request.initialDir = CPrefs::GetFirmwarePath();
  request.mustExist = true;
  const std::optional<std::string> path = m_link.PromptService().ChooseFile(request);
  if (!path) return;
  if (!LoadImage(*path)) return;

  if (orv::MessageBox(kMsgBeginUpgrade, "Begin Upgrade", orv::MB_OKCANCEL) != orv::IDOK) return;

  // Flash mode covers the dialog's modal run. The dialog may close at any step, so the lines after
  // it stop a pending wait and restore the normal line settings, whatever the boot loader step had
  // set.
  m_link.SetFlashMode(true);
  if (m_dialog) m_dialog->RunModal();
  m_link.SetFlashMode(false);
  if (m_waitTimer) m_waitTimer->Stop();
  m_wait = Wait::kNone;
  m_link.SetLineSettings(LinkLine::kNormal);
}

void CFirmwareUpgrade::StartWait(Wait wait, int ms) {
  // Set before the timer starts, since without a timer OnWaitElapsed runs at once and reads it.
  m_wait = wait;
  if (m_waitTimer)
    m_waitTimer->Start(ms);
  else
    OnWaitElapsed();
}

void CFirmwareUpgrade::OnWaitElapsed() {
  const Wait wait = m_wait;
  // Cleared before acting, so a late or repeated tick finds no wait and does nothing.
  m_wait = Wait::kNone;
  if (wait == Wait::kBootRestart)
    StartBootAssist();
  else if (wait == Wait::kErase)
    m_link.QueueMessage(kEcuFirmwareErase, 0, 0, 0, nullptr, true);
}

void CFirmwareUpgrade::StartBootAssist() {
  m_link.SetLineSettings(LinkLine::kBootLoader);
  // Whatever the running firmware left on the line is not an echo.
  m_link.Decoder().Ring().Clear();
  const std::array<std::uint8_t, 16> greeting = m_boot.Greeting();
  // The decoder needs the greeting and the loader before the first byte goes out, as it takes the
  // bytes to send from them.
  m_link.Decoder().SetBootBytes(greeting, m_boot.loader);
  m_link.Decoder().SendNextBootByte();  // greeting byte 0, echo state, default time-out
}

void CFirmwareUpgrade::EnterBootLoader() {
  m_link.SetLineSettings(LinkLine::kNormal);
  m_link.QueueMessage(kEcuFirmwareBoot, 0, 0, 0, nullptr, true);
}

void CFirmwareUpgrade::StartFlashErase() {
  // Skips the eight bytes the trailer carries. The erase command is queued only when the wait
  // ends, on the line settings restored here.
  m_blockOffset = 8;
  m_link.SetLineSettings(LinkLine::kNormal);
  StartWait(Wait::kErase, kEraseWaitMs);
}

void CFirmwareUpgrade::SendNextFlashBlock() {
  // For an image under four bytes the subtraction would wrap to a huge value; with 0 the trailer
  // is sent at once.
  const std::uint64_t end = m_image.size() >= 4 ? m_image.size() - 4 : 0;
  // The stored checksum needs no block of its own, so the blocks end before it. With 32-byte
  // blocks a 108-byte image sends offsets 8, 40 and 72 as blocks 0, 1 and 2; then 104 reaches the
  // end, 108 - 4.
  if (m_blockOffset >= end) {
    FinishFlash();
    return;
  }
  // The block's bytes (padded past the image) come from the link's image copy.
  m_link.QueueMessage(kEcuFirmwareBlock, 0, (m_blockOffset - 8) / kFlashBlockSize, kFlashBlockSize, nullptr, true);
}

void CFirmwareUpgrade::FinishFlash() {
  m_blockOffset = 0;
  m_link.Records().FirmwareTrailer() = FirmwareFinishTrailer(m_image);
  m_link.QueueMessage(kEcuFirmwareFinish, 0, 0, 16, nullptr, true);
}

void CFirmwareUpgrade::OnBootLoaderSent() { StartFlashErase(); }

void CFirmwareUpgrade::OnLinkLost() {
  // A wait left running would start the boot loader step or the erase on a lost link.
  if (m_wait != Wait::kNone && m_waitTimer) m_waitTimer->Stop();
  m_wait = Wait::kNone;
  CChainedLinkOperations::OnLinkLost();
}

void CFirmwareUpgrade::OnFirmwareReply(std::uint32_t command) {
  switch (command) {
    case kEcuFirmwareBoot:
      // The running firmware restarts into the boot loader.
      if (m_dialog) m_dialog->SetPhase(kFlashPhaseHeader, 16);
      StartWait(Wait::kBootRestart, kBootRestartWaitMs);
      return;
    case kEcuFirmwareErase:
      if (m_dialog) m_dialog->SetPhase(kFlashPhaseFlashing, static_cast<std::int32_t>(FirmwareSize()));
      SendNextFlashBlock();
      return;
    case kEcuFirmwareBlock:
      // Shows the offset of the block just answered, so block 0 shows 8. The advance must come
      // before the next send, or the same block would go out again.
      if (m_dialog) m_dialog->ShowProgress(static_cast<std::int32_t>(m_blockOffset));
      m_blockOffset += kFlashBlockSize;
      SendNextFlashBlock();
      return;
    case kEcuFirmwareFinish:
      if (m_dialog) m_dialog->ShowSuccess();
      // Flash mode ends with the ECU's answer, not with the closing of the dialog; UpgradeFirmware
      // clears it again for runs that stop earlier.
      m_link.SetFlashMode(false);
      return;
    default:
      CChainedLinkOperations::OnFirmwareReply(command);
  }
}
