#pragma once
// A prompt and help service for tests: every message box, file chooser and
// folder picker the code under test opens must have been scripted. Each
// prompt is recorded; one that was not scripted fails the test.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/prompts.h"

namespace orvtest {

class ScriptedPrompts final : public orv::IPromptService, public orv::IHelpService {
 public:
  struct Message {
    std::string text;
    std::string caption;
    unsigned flags = 0;
    QWidget* owner = nullptr;  // orv::PromptOwner() when the box was raised
    unsigned Buttons() const { return flags & orv::MB_TYPEMASK; }
    unsigned Icon() const { return flags & orv::MB_ICONMASK; }
  };
  struct HelpRequest {
    orv::HelpCommand command;
    std::string topic;
    unsigned contextId;
  };

  // Installs itself for its lifetime. At destruction, scripted answers that
  // no prompt used fail the test.
  ScriptedPrompts();
  ~ScriptedPrompts() override;
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // The next message box answers `answer`; when `textContains` is given the
  // box's text must contain it.
  ScriptedPrompts& Answer(int answer, std::string textContains = {});
  // Every unscripted message box answers `answer` instead of failing.
  void AnswerAnyWith(int answer) { m_anyAnswer = answer; }
  ScriptedPrompts& ChooseFile(std::optional<std::string> path);
  ScriptedPrompts& ChooseFolder(std::optional<std::string> path);
  // The next several-files chooser answers `paths` (nothing: cancelled).
  ScriptedPrompts& ChooseFiles(std::optional<std::vector<std::string>> paths);

  // `part` (a document, dialog or link a test makes) given this service.
  template <class T>
  T* GivenTo(T* part) {
    part->SetPromptService(this);
    return part;
  }

  const std::vector<Message>& Messages() const { return m_messages; }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : m_messages) texts.push_back(m.text);
    return texts;
  }
  const std::vector<orv::FileDialogRequest>& FileRequests() const { return m_fileRequests; }
  // The owner (orv::PromptOwner()) of each file chooser, in FileRequests' order.
  const std::vector<QWidget*>& FileOwners() const { return m_fileOwners; }
  const std::vector<HelpRequest>& HelpRequests() const { return m_help; }
  std::size_t Pending() const { return m_answers.size() + m_files.size() + m_folders.size() + m_fileSets.size(); }
  void Clear();

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> ChooseFile(const orv::FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialDir) override;
  std::optional<std::vector<std::string>> ChooseFiles(const orv::FileDialogRequest& request) override;
  void Show(orv::HelpCommand command, const std::string& topic, unsigned contextId) override;

 private:
  struct Scripted {
    int answer;
    std::string textContains;
  };
  std::deque<Scripted> m_answers;
  std::deque<std::optional<std::string>> m_files;
  std::deque<std::optional<std::string>> m_folders;
  std::deque<std::optional<std::vector<std::string>>> m_fileSets;
  std::optional<int> m_anyAnswer;
  std::vector<Message> m_messages;
  std::vector<orv::FileDialogRequest> m_fileRequests;
  std::vector<QWidget*> m_fileOwners;
  std::vector<HelpRequest> m_help;
  orv::IPromptService* m_prevPrompts = nullptr;
  orv::IHelpService* m_prevHelp = nullptr;
};

}  // namespace orvtest
