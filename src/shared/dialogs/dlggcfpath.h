#pragma once
// The Global Folder picker: lists a folder's sub-folders, telling Global
// Folders (a directory holding a ".gcf" file of its own name) from plain
// ones, and returns the chosen Global Folder's path. In save mode a new name
// may be typed.
//
// Paths are file-system paths (UTF-8, "/" separators); the caption and the
// prompt are the program's 8-bit texts.

#include <QDialog>
#include <QIcon>

#include <string>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
namespace orv {
class IPromptService;
}

class CDlgGCFPath : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 350 };
  // Control ids.
  static constexpr int IDC_HOME = 4601;
  static constexpr int IDC_NEW_DIRECTORY = 4475;
  static constexpr int IDC_LOCATION = 4600;
  static constexpr int IDC_NAME = 4604;
  static constexpr int IDC_FOLDER_LIST = 4603;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;

  // Kind of a list entry, which is also the index of its picture.
  enum EntryKind { kGoUpEntry = 0, kFolderEntry = 1, kGlobalFolderEntry = 2 };
  // Item data role of an entry's kind.
  static constexpr int kKindRole = Qt::UserRole + 1;

  static constexpr const char* kGoUpText = "Go up one level (Parent Directory)";

  // `path`: in open mode the folder to list first; in save mode the current
  // path of the Global Folder (or its bare name), whose last part is the
  // proposed name.
  CDlgGCFPath(const std::string& caption, const std::string& prompt, const std::string& path, QWidget* parent,
              bool saveMode);
  ~CDlgGCFPath() override;

  // The service the "Pick a Directory" chooser asks (none: orv::QuietPrompts,
  // which chooses nothing).
  void SetPromptService(orv::IPromptService* prompts) { m_prompts = prompts; }

  // Runs the dialog; IDOK (1) or IDCANCEL (2).
  int DoModal();
  // Sets the dialog up as it opens (DoModal does this first).
  void InitDialog();

  // The current folder with a trailing "/" followed by the selected name.
  std::string GetSelectedPath() const;
  // Adds "/" unless the text already ends with one.
  static std::string WithBackslash(const std::string& text);
  // True when `path` is a directory holding "<its last part>.gcf" (the
  // extension in any case).
  static bool IsGlobalFolderDir(const std::string& path);
  // True for a name that stays inside its folder: not empty, not "." or
  // "..", no "/", "\", ".." or control characters.
  static bool IsBareFolderName(const std::string& name);

  // Lists `folder`: the go-up entry (when the folder can be read), then the
  // plain folders and then the Global Folders, each group sorted by name.
  void ListFolder(const std::string& folder);
  // The go-up entry's action: lists the parent folder ("/" stays).
  void GoUp();

  const std::string& GetCurrentFolder() const { return m_folder; }
  const std::string& GetSelectedName() const { return m_selectedName; }
  const std::string& GetCaption() const { return m_caption; }
  const std::string& GetPrompt() const { return m_prompt; }
  bool IsSaveMode() const { return m_saveMode; }

  QListWidget* FolderList() const { return m_list; }
  QLineEdit* NameField() const { return m_name; }
  QLineEdit* LocationField() const { return m_location; }
  QPushButton* OkButton() const { return m_ok; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnHome();
  void OnChooseDirectory();
  void OnSelectionChanged();
  void OnNameEdited(const QString& text);
  void OnActivated(QListWidgetItem* item);
  void OnOk();

  std::string m_caption;
  std::string m_prompt;  // kept with the dialog, not shown
  std::string m_startPath;
  std::string m_folder;
  std::string m_selectedName;
  bool m_saveMode = false;
  bool m_initialised = false;
  orv::IPromptService* m_prompts = nullptr;

  QPushButton* m_home = nullptr;
  QPushButton* m_newDirectory = nullptr;
  QLineEdit* m_location = nullptr;
  QLineEdit* m_name = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_ok = nullptr;
  QListWidget* m_list = nullptr;
  QIcon m_icons[3];
};
