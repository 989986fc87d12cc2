// Live data around the link: the gauge panel and strip chart it feeds, and
// the PC data log (".dl": header, I/O snapshot, one live frame per record).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/core/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/file_move.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

// ---- Live windows ----------------------------------------------------------------

void CCommController::OpenGaugePanel() {
  if (m_gaugePanel) {
    m_gaugePanel->BringToFront();
    return;
  }
  if (m_gaugeFactory) m_gaugePanel = m_gaugeFactory(*this);
}

void CCommController::GaugePanelDestroyed(ILiveGaugePanel* panel) {
  if (m_gaugePanel == panel) m_gaugePanel = nullptr;
}

void CCommController::DocumentClosing(ILinkDocument* document) {
  if (!document) return;
  ClearFrameRate();
  if (m_gaugePanel) m_gaugePanel->DropSource(document);
  if (m_stripChart) m_stripChart->DropSource(document);
  DropDocumentRequests(document);
}

// ---- PC data log -----------------------------------------------------------------

std::string CCommController::FormatTime(std::int64_t time, const char* format) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[128];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

void CCommController::InitPcLogHeader() { m_pcLogHeader = datalog::NewHeader(); }

void CCommController::ClosePcLogFile() {
  if (!m_pcLogFile) return;
  std::fclose(m_pcLogFile);
  m_pcLogFile = nullptr;
}

bool CCommController::WritePcLogStart() {
  return std::fseek(m_pcLogFile, 0, SEEK_SET) == 0 &&
         std::fwrite(m_pcLogHeader.data(), 1, m_pcLogHeader.size(), m_pcLogFile) == m_pcLogHeader.size() &&
         std::fwrite(m_ioSnapshot.data(), 1, m_ioSnapshot.size(), m_pcLogFile) == m_ioSnapshot.size();
}

bool CCommController::StartPcLog() {
  const std::string stamp = FormatTime(static_cast<std::int64_t>(std::time(nullptr)), "ORVX Log %Y%m%d-%H%M%S");
  const std::string folder = CPrefs::GetDataLogsPath();
  ClosePcLogFile();

  // A recording never replaces another one: a second start within the same
  // second gets a numbered name.
  for (int n = 1; n < 100 && !m_pcLogFile; ++n) {
    m_pcLogPath = orv::JoinPath(folder, stamp + (n == 1 ? std::string() : orv::FormatC("-%d", n)) + ".dl");
    m_pcLogFile = std::fopen(m_pcLogPath.c_str(), "wbx");
    if (!m_pcLogFile && errno != EEXIST) break;
  }
  bool ok = m_pcLogFile != nullptr;
  if (ok) {
    // Unbuffered: every write reaches the file at once, so a failed one is
    // seen at that write and leaves nothing behind to be written later.
    std::setvbuf(m_pcLogFile, nullptr, _IONBF, 0);
    m_pcLogRecords = 0;
    const std::uint8_t* info = m_controllerInfo.data();
    std::memcpy(m_pcLogHeader.data() + datalog::header::kDateCode, info + 4, 4);
    std::memcpy(m_pcLogHeader.data() + datalog::header::kFirmware, info + 8, 4);
    std::memcpy(m_pcLogHeader.data() + datalog::header::kEcuId, info + 0, 4);
    ok = WritePcLogStart();
    if (!ok) {
      ClosePcLogFile();
      std::remove(m_pcLogPath.c_str());
    }
  }
  if (!ok) {
    Message(kMsgLogfileError, "Logfile Error", orv::MB_ICONEXCLAMATION);
    m_pcLogging = false;
    return false;
  }
  m_recordsEnabled = false;
  QueueMessage(kEcuLogSnapshot, 0, 0, static_cast<std::uint32_t>(kLogIoSnapshotSize), nullptr, true);
  return true;
}

void CCommController::RewritePcLogHeader() {
  if (!m_pcLogFile) return;
  const long at = std::ftell(m_pcLogFile);
  if (at < 0 || !WritePcLogStart() || std::fseek(m_pcLogFile, at, SEEK_SET) != 0) {
    PcLogWriteFailed();
    return;
  }
  m_recordsEnabled = true;
}

void CCommController::WritePcLogRecord() {
  if (!m_pcLogFile || !m_recordsEnabled) return;
  if (std::fwrite(m_liveFrame.data(), 1, m_liveFrame.size(), m_pcLogFile) != m_liveFrame.size()) {
    PcLogWriteFailed();
    return;
  }
  ++m_pcLogRecords;
}

void CCommController::PcLogWriteFailed() {
  // The file keeps header, snapshot and the whole records written so far:
  // a part of a record that reached the disk is cut off again.
  const auto whole = static_cast<off_t>(datalog::kRecordsOffset + static_cast<std::size_t>(m_pcLogRecords) *
                                                                      datalog::kRecordSize);
  if (::ftruncate(fileno(m_pcLogFile), whole) != 0) {
    // Nothing more can be done for the file; the reader ignores a partial record.
  }
  m_recordsEnabled = false;
  Message(kMsgLogfileError, "Logfile Error", orv::MB_ICONEXCLAMATION);
  // Logging stops as by the Datalog command (with its Save As step).
  if (m_pcLogging) ToggleLogging();
  else ClosePcLogFile();
}

std::string CCommController::PcLogKeptText(const std::string& chosen, const std::string& kept) {
  return "The datalog could not be saved as \"" + chosen + "\".\n\nIt is kept as \"" + kept + "\".";
}

void CCommController::StopPcLog() {
  m_recordsEnabled = false;
  if (!m_pcLogFile) return;
  ClosePcLogFile();
  // The Save As question runs a nested event loop in which another recording
  // may start; this one is remembered by its own path.
  std::string path = m_pcLogPath;

  orv::FileDialogRequest request;
  request.save = true;
  request.title = "Save Datalog As";
  request.filter = "Data Logs (.dl)|*.dl||";
  request.defaultExt = "dl";
  request.initialDir = CPrefs::GetDataLogsPath();
  request.fileName = path;
  request.overwritePrompt = true;
  request.mustExist = false;
  const std::optional<std::string> chosen = orv::Prompts().ChooseFile(request);
  if (!chosen) {
    std::remove(path.c_str());
    return;
  }
  if (*chosen != path) {
    if (orv::MoveFileReplacing(path, *chosen)) {
      path = *chosen;
      if (m_pcLogPath == request.fileName) m_pcLogPath = path;
    } else {
      // A full disk or a folder without rights: the recording stays where it
      // was made, and the user learns where that is.
      Message(PcLogKeptText(*chosen, path), "Logfile Error", orv::MB_ICONEXCLAMATION);
    }
  }
  if (m_shell) {
    m_shell->AddToRecentFiles(path);
    if (Prefs().AutoOpenLogfiles) m_shell->OpenDataLogFile(path);
  }
}

namespace orv {

bool MoveFileReplacing(const std::string& from, const std::string& to, bool copy) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!copy) {
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
  }
  // Another file system: copy beside the target, then rename over it.
  const std::string temp = to + ".part";
  if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, to, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  fs::remove(from, ec);
  return true;
}

}  // namespace orv
