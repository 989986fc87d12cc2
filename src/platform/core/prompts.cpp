/*
 * Keeps the current prompt and help services and passes message boxes and help calls on to them.
 * Both pointers start at quiet built-in objects and return to them when null is installed, so
 * callers always get a usable reference. The window that owns prompts is tracked apart from the
 * services, by scopes that save and restore it. These globals have no lock.
 */
#include "platform/core/prompts.h"

#include <cstdio>

namespace orv {

const char* const kAppTitle = "Orvane EFI V3";

namespace {

class QuietPromptService final : public IPromptService {
 public:
  // Answers Cancel whatever buttons the flags ask for, so even a Yes/No caller can receive
  // IDCANCEL.
  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return IDCANCEL;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

class QuietHelp final : public IHelpService {
 public:
  void Show(HelpCommand, const std::string&, unsigned) override {}
};

QuietPromptService g_quietPrompts;
QuietHelp g_quietHelp;
IPromptService* g_prompts = &g_quietPrompts;
IHelpService* g_help = &g_quietHelp;

}  // namespace

IPromptService& Prompts() { return *g_prompts; }

IPromptService& QuietPrompts() { return g_quietPrompts; }

IPromptService* SetPromptService(IPromptService* service) {
  // The quiet default is reported as null, so handing the result back to this function restores
  // the earlier state in either case. The service is neither copied nor deleted here.
  IPromptService* old = g_prompts == &g_quietPrompts ? nullptr : g_prompts;
  g_prompts = service ? service : &g_quietPrompts;
  return old;
}

namespace {
QWidget* g_promptOwner = nullptr;
}  // namespace

// A null window leaves the outer scope's owner in force.
PromptOwnerScope::PromptOwnerScope(QWidget* window) : m_previous(g_promptOwner) {
  if (window) g_promptOwner = window;
}

PromptOwnerScope::~PromptOwnerScope() { g_promptOwner = m_previous; }

QWidget* PromptOwner() { return g_promptOwner; }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return Prompts().MessageBox(text, caption, flags);
}

int AfxMessageBox(const std::string& text, unsigned flags) { return Prompts().MessageBox(text, kAppTitle, flags); }

IHelpService& Help() { return *g_help; }

IHelpService* SetHelpService(IHelpService* service) {
  IHelpService* old = g_help == &g_quietHelp ? nullptr : g_help;
  g_help = service ? service : &g_quietHelp;
  return old;
}

void HtmlHelp(const std::string& topic, HelpCommand command, unsigned contextId) {
  Help().Show(command, topic, contextId);
}

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string::npos) {
      if (start < filter.size()) parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> out;
  // Parts are taken in twos and an unpaired last one is dropped: "A|*.a||" splits into "A", "*.a"
  // and "", which gives one pair.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;
    out.emplace_back(parts[i], parts[i + 1]);
  }
  return out;
}

}  // namespace orv
