#pragma once
// The log viewers' "Export": asks for a ".csv" name (proposed: the log's
// own path with only its extension replaced) and writes the text there
// atomically; a failure keeps any file already at that name and says so.

#include <functional>
#include <memory>
#include <string>

class IDataLogProgress;

namespace datalog {

// `extension` is the log's own (".dl", ".sl"); `text` builds the CSV with
// the progress window (may be null); `progress` makes that window (may be
// empty). True when written.
bool ExportCsvFile(const std::string& logPath, const char* extension,
                   const std::function<std::string(IDataLogProgress*)>& text,
                   const std::function<std::unique_ptr<IDataLogProgress>()>& progress, const char* errorText);

}  // namespace datalog
