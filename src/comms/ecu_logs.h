#pragma once
// Logs stored in the ECU: status, file list, download, delete and erase
// (commands 37 to 41), and the link's side of a download: the file is written
// under a temporary name in the Data Logs folder and renamed over the final
// name only when every byte has arrived, so a failed download never leaves a
// half-written file in place of a good one.

#include <QSaveFile>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "comms/chained_operations.h"
#include "comms/link_services.h"

class CCommController;

// Bytes of one log's header and I/O snapshot, and of one logged frame.
constexpr std::uint64_t kEcuLogHeaderBytes = 119540;
constexpr std::uint64_t kEcuLogFrameBytes = 2152;
// Most files a status may announce (each costs one request).
constexpr std::uint32_t kEcuLogMaxFiles = 65535;

extern const char* const kMsgLogfileCreateError;
extern const char* const kCaptionLogfileDownloadError;

// Reply of command 37 (words in host order after decoding).
struct EcuLogStatus {
  std::uint32_t fileCount = 0;
  std::uint32_t usedBlocks = 0;
  std::uint32_t freeBlocks = 0;
  std::uint32_t blockSize = 0;
  std::uint32_t loggingActive = 0;
  std::string activeName;  // Windows-1252
  std::uint32_t rate = 0;  // frames per second

  static EcuLogStatus FromRecord(const std::uint8_t* record);  // 88 bytes
};

// Reply of command 38.
struct EcuLogFileInfo {
  std::string name;  // Windows-1252
  std::uint32_t size = 0;

  static EcuLogFileInfo FromRecord(const std::uint8_t* record);  // 28 bytes
};

// "1,234,567".
std::string FormatWithThousands(std::uint64_t n);
// "1,000 B", "1.50 KB", "1 KB", "2.25 MB", ...
std::string FormatByteSize(std::uint64_t bytes);

// The two status labels of the ECU log dialog for a status record.
struct EcuLogStatusTexts {
  std::string files;    // "Number of Files:%i\tSpace:..."
  std::string logging;  // "ECU Logging Status:..."
  std::uint64_t secondsLeft = 0;
};
EcuLogStatusTexts FormatEcuLogStatus(const EcuLogStatus& status);

// True for a name that can only name a file inside the folder it is put in:
// not empty, no "/", "\", "..", control characters, and not ".".
bool IsBareFileName(std::string_view name);

class CEcuLogs : public CChainedLinkOperations, public IEcuDatalogDialog {
 public:
  explicit CEcuLogs(CCommController& link);
  ~CEcuLogs() override;

  // The dialog the link's replies and errors go on to (after the download's
  // own step).
  void SetDialog(IEcuDatalogDialog* dialog) { m_dialog = dialog; }
  // Opens a downloaded ".dl"/".dlz" in the log viewer (AutoOpenLogfiles).
  void SetOpenLog(std::function<void(const std::string&)> open) { m_openLog = std::move(open); }

  // Command 39 for `name`.
  void QueueDeleteLogFile(std::uint32_t value, const std::string& name);
  // Starts downloading `name` of `size` bytes into the Data Logs folder;
  // false (after its message) when the name is not a bare file name or the
  // file cannot be made.
  bool StartLogDownload(std::uint32_t value, const std::string& name, std::uint32_t size);
  bool IsDownloading() const { return static_cast<bool>(m_file); }
  std::uint32_t DownloadSize() const { return m_size; }
  std::uint32_t Downloaded() const;
  const std::string& DownloadPath() const { return m_path; }

  // ILinkOperations
  void AppendDownload(const std::uint8_t* bytes, std::size_t size) override;
  void CloseDownload() override;
  // IEcuDatalogDialog (the link's)
  void OnReply(std::uint32_t command) override;
  void ShowError(std::uint32_t command) override;

 private:
  void QueueChunk();
  // Commits the file; false (the file dropped) when it is not whole.
  bool FinishDownload();

  CCommController& m_link;
  IEcuDatalogDialog* m_dialog = nullptr;
  std::function<void(const std::string&)> m_openLog;
  std::unique_ptr<QSaveFile> m_file;
  bool m_writeFailed = false;
  std::uint32_t m_written = 0;  // bytes in the file so far
  std::string m_path;
  std::string m_name;
  std::uint32_t m_value = 0;
  std::uint32_t m_size = 0;
};
