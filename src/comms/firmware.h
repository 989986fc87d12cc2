#pragma once
// Firmware upgrade through the ECU chip's serial boot loader.
//
// The greeting (boot password, load address, loader length) and the loader
// image go one byte at a time at 19200 baud, each echoed; then the loader
// erases the flash and takes the ".eep" image in 32-byte blocks at the normal
// line speed; a finish frame carries the image's header, CRC and size.
//
// The boot password, the load address and the loader image belong to the
// ECU's chip, not to this program: they are read from the boot-loader file
// "bootloader.bin" in the Firmware folder. Its layout (32780 bytes):
//
//   offset 0   8 bytes       boot password, as sent
//   offset 8   4 bytes       load address, big-endian
//   offset 12  32768 bytes   loader image, as sent
//
// Without a usable file the upgrade says so and stops before anything is
// closed or sent.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comms/chained_operations.h"
#include "comms/link_services.h"

class CCommController;

constexpr std::size_t kFirmwareMaxSize = 1024000;
constexpr std::uint32_t kBootLoaderLength = 32768;
constexpr std::size_t kBootLoaderFileSize = 8 + 4 + kBootLoaderLength;
constexpr const char* kBootLoaderFileName = "bootloader.bin";
constexpr int kBootRestartWaitMs = 5000;
constexpr int kEraseWaitMs = 1000;
constexpr std::uint32_t kFlashBlockSize = 32;

// Phases of the upgrade as the flash dialog shows them.
enum FlashPhase : std::int32_t {
  kFlashPhaseAsking = 0,
  kFlashPhaseHeader = 1,
  kFlashPhaseBinary = 2,
  kFlashPhaseFlashing = 3,
};

extern const char* const kMsgConfirmFlash;
extern const char* const kMsgConfirmCloseAll;
extern const char* const kCaptionConfirmFlash;
extern const char* const kMsgEepOpenError;
extern const char* const kMsgEepCorrupted;
extern const char* const kMsgBeginUpgrade;
extern const char* const kMsgFlashSuccess;
extern const char* const kCaptionBootLoaderMissing;

// The chip's boot data.
struct BootLoaderData {
  std::array<std::uint8_t, 8> password{};
  std::uint32_t loadAddress = 0;
  std::vector<std::uint8_t> loader;  // kBootLoaderLength bytes

  // The 16-byte greeting: password, load address and loader length, big-endian.
  std::array<std::uint8_t, 16> Greeting() const;
};
// Reads the boot-loader file's bytes; nothing unless they are exactly
// kBootLoaderFileSize long.
std::optional<BootLoaderData> ParseBootLoaderFile(std::string_view bytes);
std::string SerializeBootLoaderFile(const BootLoaderData& data);

// True when the image is at least 4 bytes and its last four bytes are the
// big-endian CRC-32 of the rest.
bool IsFirmwareImageIntact(std::span<const std::uint8_t> image);
// The 16-byte payload of the finish frame: image bytes 0-7, the stored CRC
// and the size, big-endian. Bytes the image does not have are zero.
std::array<std::uint8_t, 16> FirmwareFinishTrailer(std::span<const std::uint8_t> image);

// Texts of the flash dialog.
const char* FlashPhaseText(std::int32_t phase);      // the label SetPhase sets
const char* FlashProgressName(std::int32_t phase);  // the phase in progress texts
// "%s\nSending %i of %i\nApprox. %s" with the time left at the rate so far;
// without a rate yet (nothing sent or no time passed) the last line is left out.
std::string FlashProgressText(std::int32_t phase, std::int32_t position, std::int32_t maximum,
                              std::uint32_t elapsedMs);
// The text of a failure (the first-attempt time-out is handled before this).
std::string FlashErrorText(std::int32_t phase, std::uint32_t code);

// The dialog as the upgrade runs it.
class IFlashDialogUi : public IFlashDialog {
 public:
  // Runs the dialog modally; it starts the boot assist when it opens.
  virtual void RunModal() = 0;
};

class CFirmwareUpgrade : public CChainedLinkOperations {
 public:
  explicit CFirmwareUpgrade(CCommController& link);
  ~CFirmwareUpgrade() override;

  // The wait timer (its owner calls OnWaitElapsed when it expires).
  void SetWaitTimer(ILinkTimer* timer) { m_waitTimer = timer; }
  void SetDialog(IFlashDialogUi* dialog) { m_dialog = dialog; }
  // Closes what has to go before a flash besides online mode and PC logging
  // (the gauge panel, every document without asking).
  void SetCloseAll(std::function<void()> closeAll) { m_closeAll = std::move(closeAll); }
  // The boot-loader file; empty: kBootLoaderFileName in the Firmware folder.
  void SetBootLoaderPath(std::string path) { m_bootLoaderPath = std::move(path); }
  std::string BootLoaderPath() const;

  // The whole operation: questions, file, boot data, dialog.
  void UpgradeFirmware();
  // Reads and checks an ".eep" file into the link; false (after its message) when unusable.
  bool LoadImage(const std::string& path);
  // Reads the boot-loader file; false (after its message) when unusable.
  bool LoadBootLoader();

  // The protocol steps.
  void StartBootAssist();
  void EnterBootLoader();
  void StartFlashErase();
  void SendNextFlashBlock();
  void FinishFlash();
  void OnWaitElapsed();

  // ILinkOperations
  void OnFirmwareReply(std::uint32_t command) override;
  void OnBootLoaderSent() override;
  // A wait of the upgrade ends without its step: there is no ECU to go on with.
  void OnLinkLost() override;

  std::uint32_t FirmwareSize() const { return static_cast<std::uint32_t>(m_image.size()); }
  std::uint32_t BlockOffset() const { return m_blockOffset; }
  const std::vector<std::uint8_t>& Image() const { return m_image; }
  bool IsWaiting() const { return m_wait != Wait::kNone; }

 private:
  enum class Wait { kNone, kBootRestart, kErase };
  void StartWait(Wait wait, int ms);

  CCommController& m_link;
  ILinkTimer* m_waitTimer = nullptr;
  IFlashDialogUi* m_dialog = nullptr;
  std::function<void()> m_closeAll;
  std::string m_bootLoaderPath;
  BootLoaderData m_boot;
  std::vector<std::uint8_t> m_image;
  std::uint32_t m_blockOffset = 0;
  Wait m_wait = Wait::kNone;
};
