#pragma once
// Where a live window outside the Global Folder's own frame (gauge panel,
// strip chart) reads: the one open Global Folder (null when none), and the
// folder behind a link document that is closing; the preferences the
// window keeps its set-up in (none: the defaults) and the service its file
// choosers ask (none: one that chooses nothing).

#include <functional>

class CConfigDoc;
class CPrefs;
class ILinkDocument;
namespace orv {
class IPromptService;
}

struct LiveFolderSource {
  std::function<CConfigDoc*()> document;
  std::function<CConfigDoc*(ILinkDocument*)> documentOf;
  CPrefs* prefs = nullptr;
  orv::IPromptService* prompts = nullptr;
};
