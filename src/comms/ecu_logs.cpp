/*
 * Decodes the ECU's log records, formats them for the log dialog and runs a log download one chunk
 * at a time. StartLogDownload opens the file and queues the first request; after that
 * AppendDownload stores the bytes of a reply and OnReply queues the next chunk or finishes. The
 * count of downloaded bytes lives in the link's records: it must still be the chunk's start when
 * AppendDownload runs and must have moved past the chunk before OnReply.
 */
#include "comms/ecu_logs.h"

#include <QString>
#include <algorithm>
#include <cstring>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/core/safe_name.h"

const char* const kMsgLogfileCreateError =
    "Unable to create logfile, please make sure the directory for the logging option exists.";
const char* const kCaptionLogfileDownloadError = "Logfile Download Error";

namespace {

// Copying with memcpy lets a field be read at any alignment; the word is taken in host order.
std::uint32_t Word(const std::uint8_t* record, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, record + offset, 4);
  return v;
}

void PutWord(std::uint8_t* record, std::size_t offset, std::uint32_t v) { std::memcpy(record + offset, &v, 4); }

// The name as the ECU wants it in a request: 24 bytes, zero-terminated, its
// 4-byte groups reversed so that the link's big-endian send restores them.
void PutRequestName(std::uint8_t* field, const std::string& name) {
  orv::WriteFixedString(field, kEcuLogNameSize, name);
  ReverseWords(field, kEcuLogNameSize);
}

}  // namespace

EcuLogStatus EcuLogStatus::FromRecord(const std::uint8_t* r) {
  EcuLogStatus s;
  s.fileCount = Word(r, 0);
  s.usedBlocks = Word(r, 4);
  s.freeBlocks = Word(r, 8);
  s.blockSize = Word(r, 12);
  s.loggingActive = Word(r, 16);
  s.activeName = orv::ReadFixedString(r + 20, 24);
  s.rate = Word(r, 44);
  return s;
}

EcuLogFileInfo EcuLogFileInfo::FromRecord(const std::uint8_t* r) {
  EcuLogFileInfo f;
  f.name = orv::ReadFixedString(r, 24);
  f.size = Word(r, 24);
  return f;
}

std::string FormatWithThousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  const std::size_t len = digits.size();
  for (std::size_t i = 0; i < len; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets
    // one before index 1 (6 left) and index 4 (3 left).
    if (i > 0 && (len - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatByteSize(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  if (bytes < kKiB) return FormatWithThousands(bytes) + " B";
  std::uint64_t unit = kGiB;
  const char* name = "GB";
  if (bytes < kMiB) {
    unit = kKiB;
    name = "KB";
  } else if (bytes < kGiB) {
    unit = kMiB;
    name = "MB";
  }
  // Hundredths, truncated; bytes x 100 stays far inside 64 bits for any file.
  const int hundredths = static_cast<int>((bytes / unit * 100 + (bytes % unit) * 100 / unit) % 100);
  std::string text = orv::FormatC("%s.%02d %s", FormatWithThousands(bytes / unit).c_str(), hundredths, name);
  for (std::size_t at; (at = text.find(".00")) != std::string::npos;) text.erase(at, 3);
  return text;
}

EcuLogStatusTexts FormatEcuLogStatus(const EcuLogStatus& s) {
  EcuLogStatusTexts t;
  // Kept within 1 to 100, as a rate of 0 would divide by zero in the time left.
  const std::uint32_t rate = s.rate == 0 ? 1 : std::min<std::uint32_t>(s.rate, 100);
  // Widened before multiplying, since a 32-bit product would wrap at 4 GB.
  const std::uint64_t used = std::uint64_t{s.usedBlocks} * s.blockSize;
  // With 10,000,000 bytes free at 20 frames per second, 9,880,460 bytes remain after the header;
  // divided by 43,040 bytes per second that is 229 seconds.
  const std::uint64_t free = std::uint64_t{s.freeBlocks} * s.blockSize;
  // Less room than one log's header leaves no time at all (never a wrap).
  t.secondsLeft = free > kEcuLogHeaderBytes ? (free - kEcuLogHeaderBytes) / (rate * kEcuLogFrameBytes) : 0;
  const std::uint64_t blocks = std::uint64_t{s.usedBlocks} + s.freeBlocks;
  // A record without blocks shows 0% instead of dividing by zero.
  const double freePercent = blocks ? static_cast<double>(s.freeBlocks) / static_cast<double>(blocks) * 100.0 : 0.0;
  t.files = orv::FormatC("Number of Files:%i\tSpace:%s used/%s free [%.1f%% Free]", static_cast<int>(s.fileCount),
                         FormatByteSize(used).c_str(), FormatByteSize(free).c_str(), freePercent);
  const bool on = s.loggingActive != 0;
  t.logging = orv::FormatC("ECU Logging Status:%s %s%s%s [~%llu secs remain @ %i FPS]", on ? "ON" : "OFF",
                           on ? "[" : "", on ? s.activeName.c_str() : "", on ? "]" : "",
                           static_cast<unsigned long long>(t.secondsLeft), static_cast<int>(rate));
  return t;
}

// The loop reads unsigned characters so that Windows-1252 letters from 0x80 up pass; as signed
// values they would be negative and count as control characters. A ".." is refused anywhere in the
// name, so "a..b" fails too.
bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

// ---- The link's side ------------------------------------------------------------------

CEcuLogs::CEcuLogs(CCommController& link) : m_link(link) {}

CEcuLogs::~CEcuLogs() = default;

std::uint32_t CEcuLogs::Downloaded() const { return m_link.Records().GetDownloaded(); }

void CEcuLogs::QueueDeleteLogFile(std::uint32_t value, const std::string& name) {
  PutRequestName(m_link.Records().DeleteName().data(), name);
  m_link.QueueMessage(kEcuLogDelete, value, 0, kEcuLogNameSize, nullptr, true);
}

// The old download is cleared before any check, so a refused start leaves no file open and queues
// nothing. A size of 0 still sends one request, and its reply ends the download.
bool CEcuLogs::StartLogDownload(std::uint32_t value, const std::string& name, std::uint32_t size) {
  m_file.reset();  // a download still open is dropped
  m_name = name;
  m_value = value;
  m_size = size;
  m_writeFailed = false;
  m_written = 0;
  m_link.Records().SetDownloaded(0);
  if (!IsBareFileName(name)) {
    orv::MessageBox(orv::FormatC("The ECU log \"%s\" does not have a usable file name and was not downloaded.",
                                 orv::SafeName(name).c_str()),
                    kCaptionLogfileDownloadError, orv::MB_ICONEXCLAMATION);
    return false;
  }
  m_path = orv::JoinPath(CPrefs::GetDataLogsPath(), name);
  auto file = std::make_unique<QSaveFile>(QString::fromStdString(orv::AnsiToFileName(m_path)));
  if (!file->open(QIODevice::WriteOnly)) {
    orv::MessageBox(kMsgLogfileCreateError, kCaptionLogfileDownloadError, orv::MB_ICONEXCLAMATION);
    return false;
  }
  // Set only once the file is open, because m_file is what marks a download as running.
  m_file = std::move(file);
  QueueChunk();
  return true;
}

// Needs a count no greater than m_size, or the subtraction wraps; OnReply calls it only while
// bytes are missing. The last request shrinks to what is left.
void CEcuLogs::QueueChunk() {
  const std::uint32_t done = m_link.Records().GetDownloaded();
  const std::uint32_t chunk = std::min<std::uint32_t>(m_size - done, kDownloadChunkMax);
  std::uint8_t* request = m_link.Records().DownloadRequest().data();
  PutRequestName(request, m_name);
  // These words stay in host order while the name was reversed beforehand, because the send turns
  // every 4-byte group.
  PutWord(request, 24, done);
  PutWord(request, 28, chunk);
  m_link.QueueMessage(kEcuLogDownload, m_value, done, kDownloadRequestSize, nullptr, true);
}

void CEcuLogs::AppendDownload(const std::uint8_t* bytes, std::size_t size) {
  if (!m_file) return CChainedLinkOperations::AppendDownload(bytes, size);
  // A chunk goes only where it was asked for: right after the bytes the file
  // holds, never beyond the announced size.
  const std::uint32_t done = m_link.Records().GetDownloaded();
  // m_written differs from the count if earlier bytes were counted but not stored. The min keeps
  // the room left at 0 instead of wrapping when the count is past the size. With 900 of 1,000
  // bytes done, a chunk of 120 is refused.
  if (m_link.Decoder().ReceivedHeader().offset != done || m_written != done || size > m_size - std::min(done, m_size)) {
    // The failure is only noted here; OnReply drops the file and tells the dialog.
    m_writeFailed = true;
    return;
  }
  if (size > 0 && m_file->write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size)) !=
                      static_cast<qint64>(size))
    m_writeFailed = true;
  else
    m_written += static_cast<std::uint32_t>(size);
}

void CEcuLogs::CloseDownload() {
  if (!m_file) return CChainedLinkOperations::CloseDownload();
  // The part received is dropped; a file of the same name stays as it was.
  m_file->cancelWriting();
  m_file.reset();
}

bool CEcuLogs::FinishDownload() {
  // Complete only when the file holds exactly the announced bytes.
  if (m_writeFailed || m_written != m_size) {
    CloseDownload();
    return false;
  }
  const bool ok = m_file->commit();
  // Released before the viewer callback runs, so IsDownloading() is already false there.
  m_file.reset();
  if (!ok) return false;  // the row and its message say so
  const bool isLog = m_path.find(".dl") != std::string::npos || m_path.find(".DL") != std::string::npos;
  if (m_link.Preferences().AutoOpenLogfiles && isLog && m_openLog) m_openLog(m_path);
  return true;
}

// A noted write failure is tested first, so a refused chunk is followed by neither another request
// nor a commit. The failing branches return early, so the dialog gets either ShowError or OnReply
// for a reply, not both. With no download running the reply goes straight on.
void CEcuLogs::OnReply(std::uint32_t command) {
  if (command == kEcuLogDownload && m_file) {
    const std::uint32_t done = m_link.Records().GetDownloaded();
    if (m_writeFailed) {
      CloseDownload();
      if (m_dialog) m_dialog->ShowError(command);
      return;
    }
    if (done >= m_size) {
      m_link.Records().SetDownloaded(m_size);
      if (!FinishDownload()) {
        if (m_dialog) m_dialog->ShowError(command);
        return;
      }
    } else if (m_link.Decoder().ReceivedHeader().length == 0) {
      // A reply that brings nothing would ask for the same chunk forever.
      CloseDownload();
      if (m_dialog) m_dialog->ShowError(command);
      return;
    } else {
      QueueChunk();
    }
  }
  if (m_dialog) m_dialog->OnReply(command);
}

void CEcuLogs::ShowError(std::uint32_t command) {
  if (m_dialog) m_dialog->ShowError(command);
}
