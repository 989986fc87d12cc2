/*
 * Stands in for the user in tests by answering prompts from queues the test filled beforehand.
 * Message boxes, single files, file sets and folders have separate queues, each served first in,
 * first out, so the order between different kinds is not checked. A prompt that finds its queue
 * empty fails the test and gets a cancelling answer, unless a fallback answer for message boxes is
 * set. Answers left over at destruction fail the test too.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace orvtest {

// The services found here are kept for the destructor to put back, so nested objects must end in
// reverse order of creation.
ScriptedPrompts::ScriptedPrompts() {
  m_prevPrompts = orv::SetPromptService(this);
  m_prevHelp = orv::SetHelpService(this);
}

ScriptedPrompts::~ScriptedPrompts() {
  orv::SetPromptService(m_prevPrompts);
  orv::SetHelpService(m_prevHelp);
  for (const Scripted& s : m_answers)
    ADD_FAILURE() << "scripted answer " << s.answer << " was never asked for"
                  << (s.textContains.empty() ? "" : " (expected a prompt containing \"" + s.textContains + "\")");
  if (!m_files.empty()) ADD_FAILURE() << m_files.size() << " scripted file choice(s) never asked for";
  if (!m_folders.empty()) ADD_FAILURE() << m_folders.size() << " scripted folder choice(s) never asked for";
  if (!m_fileSets.empty()) ADD_FAILURE() << m_fileSets.size() << " scripted several-file choice(s) never asked for";
}

ScriptedPrompts& ScriptedPrompts::Answer(int answer, std::string textContains) {
  m_answers.push_back({answer, std::move(textContains)});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ChooseFile(std::optional<std::string> path) {
  m_files.push_back(std::move(path));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ChooseFolder(std::optional<std::string> path) {
  m_folders.push_back(std::move(path));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ChooseFiles(std::optional<std::vector<std::string>> paths) {
  m_fileSets.push_back(std::move(paths));
  return *this;
}

// Drops pending answers, which the destructor then no longer reports, along with all records. The
// fallback answer stays set and the object stays installed.
void ScriptedPrompts::Clear() {
  m_fileSets.clear();
  m_answers.clear();
  m_files.clear();
  m_folders.clear();
  m_messages.clear();
  m_fileRequests.clear();
  m_fileOwners.clear();
  m_help.clear();
}

int ScriptedPrompts::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // Recorded before an answer is looked up, so even an unexpected box appears in Messages().
  m_messages.push_back({text, caption, flags, orv::PromptOwner()});
  if (m_answers.empty()) {
    // Reached only with an empty queue: scripted answers go before the fallback.
    if (m_anyAnswer) return *m_anyAnswer;
    ADD_FAILURE() << "unexpected prompt [" << caption << "]: " << text;
    return orv::IDCANCEL;
  }
  Scripted s = m_answers.front();
  m_answers.pop_front();
  // A wrong text is reported, but the answer is still returned, so later boxes keep their own
  // answers.
  if (!s.textContains.empty() && text.find(s.textContains) == std::string::npos)
    ADD_FAILURE() << "prompt [" << caption << "] \"" << text << "\" does not contain \"" << s.textContains << "\"";
  return s.answer;
}

std::optional<std::string> ScriptedPrompts::ChooseFile(const orv::FileDialogRequest& request) {
  m_fileRequests.push_back(request);
  m_fileOwners.push_back(orv::PromptOwner());
  // An empty queue is a failure, while a queued nullopt is a scripted cancel; the caller sees
  // nullopt for both.
  if (m_files.empty()) {
    ADD_FAILURE() << "unexpected file chooser \"" << request.title << "\" (filter " << request.filter << ")";
    return std::nullopt;
  }
  auto r = m_files.front();
  m_files.pop_front();
  return r;
}

std::optional<std::vector<std::string>> ScriptedPrompts::ChooseFiles(const orv::FileDialogRequest& request) {
  m_fileRequests.push_back(request);
  // One owner is added per request, here and in ChooseFile, so both lists share their indexes.
  m_fileOwners.push_back(orv::PromptOwner());
  if (m_fileSets.empty()) {
    ADD_FAILURE() << "unexpected several-file chooser \"" << request.title << "\" (filter " << request.filter << ")";
    return std::nullopt;
  }
  auto r = m_fileSets.front();
  m_fileSets.pop_front();
  return r;
}

std::optional<std::string> ScriptedPrompts::ChooseFolder(const std::string& title, const std::string&) {
  if (m_folders.empty()) {
    ADD_FAILURE() << "unexpected folder picker \"" << title << "\"";
    return std::nullopt;
  }
  auto r = m_folders.front();
  m_folders.pop_front();
  return r;
}

// Help requests need no script: they are only recorded and never fail a test.
void ScriptedPrompts::Show(orv::HelpCommand command, const std::string& topic, unsigned contextId) {
  m_help.push_back({command, topic, contextId});
}

}  // namespace orvtest
