#pragma once
// The view settings the data-log viewer works with: eight views of sixteen
// channel entries, one axis per channel and ten math channels, held in memory.
//
// Their file (".graph") is read and written by the view-settings module of
// the live displays, which also holds the strip chart's copy. The data-log
// document reaches that module only through IDataLogSettingsFile, which the
// application installs; until it is installed the document keeps its
// defaults and saving its settings fails silently.

#include <array>
#include <cstdint>
#include <string>

#include "configdoc/channel_tables.h"

struct DataLogViewSettings {
  static constexpr int kViewCount = 8;
  static constexpr int kSlotCount = 16;
  static constexpr int kPanelCount = 5;
  static constexpr int kMathCount = 10;
  // Math channel m (0-9) is channel id kFirstMathChannel + m.
  static constexpr ChannelId kFirstMathChannel = 198;

  struct Slot {
    ChannelId channel = 0;  // 0: empty
    bool graph = true;
    bool axis = true;
    int panel = 0;   // 0-4
    int filter = 0;  // 0-5
  };
  struct View {
    std::string name;
    std::array<Slot, kSlotCount> entries{};
  };
  struct Axis {
    bool autoscale = true;
    float min = 0.0f;
    float max = 100.0f;
  };
  struct MathChannel {
    std::string name;
    std::string formula;
  };

  std::array<View, kViewCount> views{};
  // Index k - 1 for channel id k.
  std::array<Axis, channel_id::kLast> axes{};
  std::array<MathChannel, kMathCount> math{};
};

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
