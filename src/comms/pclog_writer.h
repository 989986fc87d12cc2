#pragma once
// The PC data log (".dl"): header, I/O snapshot, then one live frame per
// record. The link feeds it the controller information, the snapshot and the
// live frames it receives; the writer owns the file from creation to the
// "Save As" step that ends a recording.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/datalog_format.h"

namespace orv {
class IPromptService;
}

class CPcLogWriter {
 public:
  CPcLogWriter();
  ~CPcLogWriter();
  CPcLogWriter(const CPcLogWriter&) = delete;
  CPcLogWriter& operator=(const CPcLogWriter&) = delete;

  // Creates a new ".dl" in `folder` (a recording never replaces another: a
  // second one within the same second gets a numbered name) and writes the
  // header, stamped with the ids in `controllerInfo`, and `snapshot`. False,
  // with no file left behind, when it cannot be made. Records stay off until
  // the ECU's snapshot is written with RewriteStart.
  bool Start(const std::string& folder, std::span<const std::uint8_t> controllerInfo,
             std::span<const std::uint8_t> snapshot);
  // The name of the configuration the next recordings are taken with, as its
  // bytes (the header's Global Folder name; at most 259 of them are kept).
  void SetFolderName(std::string_view name);
  // Header and the ECU's snapshot again at the start; records on. False when
  // the write failed (the file is then cut back, see WriteFailed).
  bool RewriteStart(std::span<const std::uint8_t> snapshot);
  // Appends a live frame while records are enabled (true when there is
  // nothing to do). False when the write failed.
  bool WriteRecord(std::span<const std::uint8_t> frame);
  // After a failed write: the file keeps header, snapshot and the whole
  // records written so far, and takes no more records.
  void CutToWholeRecords();
  // Closes the file and offers "Save As" through `prompts` with `folder` as
  // the starting folder; Cancel deletes the recording (nullopt). When the
  // recording cannot be moved to the chosen name it stays where it was made,
  // and a "Logfile Error" message names both places. Returns where the
  // recording is.
  std::optional<std::string> Finish(const std::string& folder, orv::IPromptService& prompts);
  void Close();

  std::int64_t RecordCount() const { return m_records; }
  const std::string& Path() const { return m_path; }
  bool IsOpen() const { return m_file != nullptr; }
  bool AreRecordsEnabled() const { return m_recordsEnabled; }
  const std::array<std::uint8_t, datalog::kHeaderSize>& Header() const { return m_header; }

  static std::string KeptText(const std::string& chosen, const std::string& kept);
  // The local time of `time` (seconds since 1970) through strftime; empty
  // when it cannot be converted.
  static std::string FormatTime(std::int64_t time, const char* format);
  static constexpr const char* kMsgLogfileError =
      "Unable to create logfile, please make sure the directory for the logging option exists.";
  // A write that failed while recording, with its cause ("No space left on device").
  static constexpr const char* kMsgLogfileWriteError =
      "The logfile could not be written (%s), so logging has stopped. The records written so far are kept.";
  // kMsgLogfileWriteError with the cause of the last failed write.
  std::string WriteErrorText() const;
  // Whether a write failed (a Start that made the file but could not write
  // its start, or a record).
  bool WriteFailed() const { return m_writeError != 0; }

 private:
  bool WriteStart(std::span<const std::uint8_t> snapshot);

  std::FILE* m_file = nullptr;
  int m_writeError = 0;  // the system's error number of the last failed write
  std::int64_t m_records = 0;
  std::string m_path;
  bool m_recordsEnabled = false;
  std::array<std::uint8_t, datalog::kHeaderSize> m_header{};
};
