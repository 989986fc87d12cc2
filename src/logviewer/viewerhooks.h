#pragma once
// Windows of the data-log viewer that come from other parts of the program:
// the Graph Setup dialog in data-log mode, the Math Channel Setup dialog and
// the log-file upgrader. The viewer's frame is given them by whoever makes
// it; without them the commands that open them stay disabled and "Edit
// Views" does nothing.

#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "logs/datalog_settings.h"

class CDataLogDoc;
namespace orv {
class IPromptService;
}

struct DataLogViewerDialogs {
  // Graph Setup on a full copy of the view settings, with the path of the
  // settings file; true on OK (the copy then holds the new settings).
  std::function<bool(QWidget* owner, CDataLogDoc& doc, DataLogViewSettings& settings, const std::string& path)>
      graphSetup;
  // Math Channel Setup on a copy of the ten math channels; true on OK.
  std::function<bool(QWidget* owner, CDataLogDoc& doc,
                     std::array<DataLogViewSettings::MathChannel, DataLogViewSettings::kMathCount>& math,
                     const std::string& path)>
      mathChannels;
  // The log-file upgrader, modal; its chooser asks `prompts` (the log's).
  std::function<void(QWidget* owner, orv::IPromptService& prompts)> upgrader;
};
