#pragma once
// The log viewers' "Export": asks for a ".csv" name (proposed: the log's
// own path with only its extension replaced) and writes the text there
// atomically; a failure keeps any file already at that name and says so.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class IDataLogProgress;
namespace orv {
class IPromptService;
}

namespace datalog {

// One field of a CSV line: a text holding a comma, a double quote, CR or LF
// goes in double quotes with each quote doubled, so every reader sees one
// field; any other text is written as it is.
std::string CsvField(std::string_view text);

// A name read from outside (a channel's name or unit from a log) as one CSV
// field: shown as everywhere else, each control character written as '?',
// then quoted like any field.
std::string CsvName(std::string_view name);

// `extension` is the log's own (".dl", ".sl"); `text` builds the CSV with
// the progress window (may be null); `progress` makes that window (may be
// empty); `prompts` asks for the name. True when written.
bool ExportCsvFile(const std::string& logPath, const char* extension,
                   const std::function<std::string(IDataLogProgress*)>& text,
                   const std::function<std::unique_ptr<IDataLogProgress>()>& progress, const char* errorText,
                   orv::IPromptService& prompts);

}  // namespace datalog
