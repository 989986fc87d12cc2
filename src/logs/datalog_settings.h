#pragma once
// The view settings the data-log viewer works with: eight views of sixteen
// channel entries, one axis per channel and ten math channels, held in memory
// as the live displays' DataLogConfig (live/core/datalogconfig.h).
//
// The data-log document reaches their file (".graph") only through
// IDataLogSettingsFile, which the application installs; until it is
// installed the document keeps its defaults and saving its settings fails
// silently.

#include <string>

#include "live/core/datalogconfig.h"

// One record for both owners: the strip chart's and the data-log viewer's
// settings are the same ".graph" record.
using DataLogViewSettings = DataLogConfig;

// Reading and writing the ".graph" file of the settings. Both fail silently:
// the caller shows nothing.
class IDataLogSettingsFile {
 public:
  virtual ~IDataLogSettingsFile() = default;
  // Reads the file over `settings`; false leaves them as they were.
  virtual bool Load(const std::string& path, DataLogViewSettings& settings) = 0;
  // Creates or replaces the file.
  virtual bool Save(const std::string& path, const DataLogViewSettings& settings) = 0;
};
