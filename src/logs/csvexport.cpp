/*
 * Turns text into CSV fields and saves a finished CSV under a name the user picks. ExportCsvFile
 * asks for the name, opens the writer, has the caller build the text, and replaces the target only
 * at Commit.
 */
#include "logs/csvexport.h"

#include <optional>

#include "formats/datalog_format.h"
#include "logs/datalogdoc.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/safe_name.h"

namespace datalog {

// For example, the text 5" pipe, left becomes "5"" pipe, left" with the outer quotes included.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvName(std::string_view name) { return CsvField(orv::SafeName(name)); }

bool ExportCsvFile(const std::string& logPath, const char* extension,
                   const std::function<std::string(IDataLogProgress*)>& text,
                   const std::function<std::unique_ptr<IDataLogProgress>()>& progress, const char* errorText,
                   orv::IPromptService& prompts) {
  orv::FileDialogRequest request;
  request.save = true;
  std::string name = logPath;
  // A log path without the expected extension is proposed unchanged.
  if (HasExtension(name, extension)) name = ReplaceExtension(name, extension, ".csv");
  request.fileName = name;
  request.filter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
  request.defaultExt = "csv";
  request.overwritePrompt = true;
  request.mustExist = false;
  const std::optional<std::string> path = prompts.ChooseFile(request);
  // Cancelling also answers false, but without a message.
  if (!path) return false;
  orv::AtomicFileWriter writer;
  // Opened before the text is built, so a place that cannot be written fails before the long work.
  if (!writer.Open(*path)) {
    orv::AfxMessageBox(errorText, orv::MB_OK);
    return false;
  }
  std::unique_ptr<IDataLogProgress> window = progress ? progress() : nullptr;
  writer.Write(text(window.get()));
  window.reset();  // the progress window goes before any message
  if (!writer.Commit()) {
    writer.Abort();
    orv::AfxMessageBox(errorText, orv::MB_OK);
    return false;
  }
  return true;
}

}  // namespace datalog
