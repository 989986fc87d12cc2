#pragma once
// Everything that asks the user something goes through these services: the
// application installs the Qt versions, tests install scripted ones that
// record each prompt and return the scripted answer.
//
// Texts are the program's 8-bit (Windows-1252) strings; flags and answers keep
// the message-box numbers the program was written against.

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orv {

// Buttons
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
// Icons
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
// Default button
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// Answers
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The caption of prompts that name none.
extern const char* const kAppTitle;  // "Orvane EFI V3"

struct FileDialogRequest {
  bool save = false;
  std::string title;        // empty: "Open" / "Save As"
  std::string initialDir;   // folder shown first
  std::string fileName;     // proposed name (may hold a folder)
  // Filter in the program's form: "Fuel Files (*.fuel)|*.fuel|All Files (*.*)|*.*||"
  std::string filter;
  std::string defaultExt;   // added to a typed name without extension, no dot
  bool overwritePrompt = true;
  bool mustExist = true;    // open: the file has to exist
};

class IPromptService {
 public:
  virtual ~IPromptService() = default;
  // Returns one of the ID* answers.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialDir) = 0;
  // Several existing files at once (an open dialog only), in the order the
  // user chose them; nothing when cancelled. A service that cannot offer
  // this chooses nothing.
  virtual std::optional<std::vector<std::string>> ChooseFiles(const FileDialogRequest& request) {
    (void)request;
    return std::nullopt;
  }
};

// The installed service; a quiet default (answers Cancel, chooses nothing,
// prints the text on stderr) serves until one is installed.
IPromptService& Prompts();
// Installs a service (nullptr restores the default); returns the previous one.
IPromptService* SetPromptService(IPromptService* service);
// The quiet default itself, whatever is installed: what a part that was
// given no service asks (its choosers choose nothing).
IPromptService& QuietPrompts();
// The service given, or the quiet one when none was.
inline IPromptService& PromptsOr(IPromptService* given) { return given ? *given : QuietPrompts(); }

// The window that owns the prompts raised while it carries out a command or
// handles the user's click: a viewer window keeps its message boxes, file
// choosers and the windows it opens in front of itself, and the main window
// is never brought over it. Scopes nest (the innermost wins) and live on the
// stack of the handler; outside every scope there is no owner and the
// service's own parent serves.
class PromptOwnerScope {
 public:
  explicit PromptOwnerScope(QWidget* window);
  ~PromptOwnerScope();
  PromptOwnerScope(const PromptOwnerScope&) = delete;
  PromptOwnerScope& operator=(const PromptOwnerScope&) = delete;

 private:
  QWidget* m_previous;
};
// The innermost scope's window, or null.
QWidget* PromptOwner();

int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
// The program's own message box: caption kAppTitle.
int AfxMessageBox(const std::string& text, unsigned flags = MB_OK);

// Help: the topic strings pages build ("<help file>::/definitions/x.htm#Anchor").
enum class HelpCommand { DisplayTopic, DisplayToc, DisplayIndex, DisplaySearch, TextPopup, HelpContext, Close };

class IHelpService {
 public:
  virtual ~IHelpService() = default;
  // `topic` is the full string the caller built; for TextPopup it names the
  // pop-up text ("<help file>::/popups.txt") and `contextId` the text id.
  virtual void Show(HelpCommand command, const std::string& topic, unsigned contextId) = 0;
};

IHelpService& Help();
IHelpService* SetHelpService(IHelpService* service);
// Shortcut for the calls pages make.
void HtmlHelp(const std::string& topic, HelpCommand command = HelpCommand::DisplayTopic, unsigned contextId = 0);

// Splits a filter of the program's form into (description, patterns) pairs.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);

}  // namespace orv
