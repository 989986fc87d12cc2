#pragma once
// Import of the older product's configuration file (".610"): plain text, one
// number per line, 1169 lines in a fixed order. The import takes the base
// fuel and spark tables with their axes and a handful of enrichment, idle and
// timing curves, sets the load sensing and the MAP sensor, then converts the
// imported fuel table into fuel flow. Everything else keeps its value.
//
// The file is checked as a whole before anything is stored: a file that is
// shorter than 1169 lines, has a line that is not a number, or holds a value
// that cannot be stored as a float changes nothing.

#include <cstddef>
#include <string>
#include <string_view>

class CConfigDoc;

inline constexpr int kLegacyLineCount = 1169;

struct LegacyImportResult {
  bool ok = false;
  std::string message;  // why nothing was imported (empty on success)
};

// Reads the text of a .610 file into the document's Fuel, Spark, Idle, System
// and Sensor images. The changes are made on scratch copies and committed
// only when the whole file was good. Does not mark the document modified and
// sends no update (the command does).
LegacyImportResult ImportLegacyConfigText(CConfigDoc& doc, std::string_view text);

// The command: asks for a ".610" file through the document's prompt
// service, reads it, and on success marks the document modified and sends
// hint 6 so the open page reloads. Every failure is reported in a message
// box. True when something was imported.
bool ImportLegacyConfig(CConfigDoc& doc);

namespace legacy610 {
inline constexpr const char* kDialogTitle = "Import T-610 Config";
inline constexpr const char* kFilter = "T-610 Config (.610)|*.610||";
inline constexpr const char* kOpenError = "There was an error opening the file";
// The most of a file the import reads.
inline constexpr std::size_t kReadLimit = std::size_t(4) << 20;
}  // namespace legacy610
