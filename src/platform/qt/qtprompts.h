#pragma once
// The Qt forms of the prompt and help services, installed by the application.

#include <QPointer>
#include <QWidget>

#include "platform/core/prompts.h"

namespace orv {

// The file a one-file chooser's typed name stands for: the name exactly as
// typed (commas, quotes and all: never read as a list of names), inside
// `directory` unless it is absolute, with "." and `defaultSuffix` added when
// the file name has no dot.
QString TypedFilePath(const QString& directory, const QString& typed, const QString& defaultSuffix);

class QtPromptService final : public IPromptService {
 public:
  // Prompts are parented to the modal dialog that is up, else to the window
  // of the innermost PromptOwnerScope (a viewer carrying out a command),
  // else to this window (the main window once there is one).
  void SetParentWindow(QWidget* parent) { m_parent = parent; }
  QWidget* Owner() const;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  std::optional<std::vector<std::string>> ChooseFiles(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialDir) override;

 private:
  QPointer<QWidget> m_parent;
};

// Shows help topics from HTML files in a "help" folder beside the program:
// "<anything>::/definitions/x.htm#A" opens help/definitions/x.htm#A. With no
// help folder it says that help is not installed. A text pop-up (what's-this)
// shows text <id> of the help folder's "popups.txt" at the mouse, or
// kNoHelpText when there is none.
class QtHelpService final : public IHelpService {
 public:
  static constexpr const char* kNoHelpText = "There is no help for this item.";
  void Show(HelpCommand command, const std::string& topic, unsigned contextId) override;
  static std::string HelpFolder();
  // The file (and anchor) a topic string names inside the help folder.
  static std::string TopicToRelativePath(const std::string& topic);
};

}  // namespace orv
