#include "comms/pclog_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "comms/file_move.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

CPcLogWriter::CPcLogWriter() : m_header(datalog::NewHeader()) {}

CPcLogWriter::~CPcLogWriter() { Close(); }

std::string CPcLogWriter::FormatTime(std::int64_t time, const char* format) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[128];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

std::string CPcLogWriter::KeptText(const std::string& chosen, const std::string& kept) {
  return "The datalog could not be saved as \"" + chosen + "\".\n\nIt is kept as \"" + kept + "\".";
}

void CPcLogWriter::Close() {
  if (!m_file) return;
  std::fclose(m_file);
  m_file = nullptr;
}

std::string CPcLogWriter::WriteErrorText() const {
  return orv::FormatC(kMsgLogfileWriteError, std::strerror(m_writeError ? m_writeError : EIO));
}

bool CPcLogWriter::WriteStart(std::span<const std::uint8_t> snapshot) {
  errno = 0;
  const bool ok = std::fseek(m_file, 0, SEEK_SET) == 0 &&
                  std::fwrite(m_header.data(), 1, m_header.size(), m_file) == m_header.size() &&
                  std::fwrite(snapshot.data(), 1, snapshot.size(), m_file) == snapshot.size();
  if (!ok) m_writeError = errno;
  return ok;
}

bool CPcLogWriter::Start(const std::string& folder, std::span<const std::uint8_t> controllerInfo,
                         std::span<const std::uint8_t> snapshot) {
  const std::string stamp = FormatTime(static_cast<std::int64_t>(std::time(nullptr)), "ORVX Log %Y%m%d-%H%M%S");
  Close();
  m_recordsEnabled = false;
  m_writeError = 0;

  for (int n = 1; n < 100 && !m_file; ++n) {
    m_path = orv::JoinPath(folder, stamp + (n == 1 ? std::string() : orv::FormatC("-%d", n)) + ".dl");
    m_file = std::fopen(m_path.c_str(), "wbx");
    if (!m_file && errno != EEXIST) break;
  }
  if (!m_file) return false;
  // Unbuffered: every write reaches the file at once, so a failed one is
  // seen at that write and leaves nothing behind to be written later.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
  m_records = 0;
  if (controllerInfo.size() >= 12) {
    const std::uint8_t* info = controllerInfo.data();
    std::memcpy(m_header.data() + datalog::header::kDateCode, info + 4, 4);
    std::memcpy(m_header.data() + datalog::header::kFirmware, info + 8, 4);
    std::memcpy(m_header.data() + datalog::header::kEcuId, info + 0, 4);
  }
  if (!WriteStart(snapshot)) {
    Close();
    std::remove(m_path.c_str());
    return false;
  }
  return true;
}

void CPcLogWriter::SetFolderName(std::string_view name) {
  std::uint8_t* field = m_header.data() + datalog::header::kFolderName;
  std::memset(field, 0, datalog::header::kFolderNameSize);
  std::memcpy(field, name.data(), std::min(name.size(), datalog::header::kFolderNameSize - 1));
}

bool CPcLogWriter::RewriteStart(std::span<const std::uint8_t> snapshot) {
  if (!m_file) return true;
  const long at = std::ftell(m_file);
  if (at < 0 || !WriteStart(snapshot) || std::fseek(m_file, at, SEEK_SET) != 0) return false;
  m_recordsEnabled = true;
  return true;
}

bool CPcLogWriter::WriteRecord(std::span<const std::uint8_t> frame) {
  if (!m_file || !m_recordsEnabled) return true;
  errno = 0;
  if (std::fwrite(frame.data(), 1, frame.size(), m_file) != frame.size()) {
    m_writeError = errno;
    return false;
  }
  ++m_records;
  return true;
}

void CPcLogWriter::CutToWholeRecords() {
  m_recordsEnabled = false;
  if (!m_file) return;
  // A part of a record that reached the disk is cut off again.
  const auto whole =
      static_cast<off_t>(datalog::kRecordsOffset + static_cast<std::size_t>(m_records) * datalog::kRecordSize);
  if (::ftruncate(fileno(m_file), whole) != 0) {
    // Nothing more can be done for the file; the reader ignores a partial record.
  }
}

std::optional<std::string> CPcLogWriter::Finish(const std::string& folder, orv::IPromptService& prompts) {
  m_recordsEnabled = false;
  if (!m_file) return std::nullopt;
  Close();
  // The Save As question runs a nested event loop in which another recording
  // may start; this one is remembered by its own path.
  std::string path = m_path;

  orv::FileDialogRequest request;
  request.save = true;
  request.title = "Save Datalog As";
  request.filter = "Data Logs (.dl)|*.dl||";
  request.defaultExt = "dl";
  request.initialDir = folder;
  request.fileName = path;
  request.overwritePrompt = true;
  request.mustExist = false;
  const std::optional<std::string> chosen = prompts.ChooseFile(request);
  if (!chosen) {
    std::remove(path.c_str());
    return std::nullopt;
  }
  if (*chosen != path) {
    if (orv::MoveFileReplacing(path, *chosen)) {
      path = *chosen;
      if (m_path == request.fileName) m_path = path;
    } else {
      // A full disk or a folder without rights: the recording stays where it
      // was made, and the user learns where that is.
      orv::MessageBox(KeptText(*chosen, path), "Logfile Error", orv::MB_ICONEXCLAMATION);
    }
  }
  return path;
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
