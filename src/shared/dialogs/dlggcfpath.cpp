/*
 * Lets the user browse folders and either open a Global Folder or name one to save. ListFolder is
 * the centre: start-up, Home, the directory chooser, going up and entering a folder all go through
 * it to set m_folder and refill the list. Selecting, typing and activating change m_selectedName,
 * and the two together make the resulting path. OnOk checks the name before the dialog is
 * accepted.
 */
#include "shared/dialogs/dlggcfpath.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "shared/settings/prefs.h"
#include "platform/qt/controlid.h"
#include "shared/dialogs/dialogicons.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace {

QString FromPath(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }

std::string ToPath(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// "/a/b/" -> "/a/b"; "/" stays.
std::string TrimTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The last part of a path: "/a/b/Car" -> "Car".
std::string FileTitle(const std::string& path) {
  // Trimming first makes "/a/b/Car/" give "Car" as well. "/" gives an empty title, and a path
  // without a slash is its own title.
  std::string p = TrimTrailingSlashes(path);
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Sorts without regard to case, then by case to break ties, so "Car" and "car" come in the same
// order each time.
bool NameLess(const QString& a, const QString& b) {
  int c = QString::compare(a, b, Qt::CaseInsensitive);
  if (c != 0) return c < 0;
  return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

// The controls are children of the dialog, which deletes them. Caption, start path and mode are
// only stored here; InitDialog applies them.
CDlgGCFPath::CDlgGCFPath(const std::string& caption, const std::string& prompt, const std::string& path,
                         QWidget* parent, bool saveMode)
    : QDialog(parent), m_caption(caption), m_prompt(prompt), m_startPath(path), m_saveMode(saveMode) {
  setWindowTitle(QStringLiteral("Save GCF"));
  setObjectName(QStringLiteral("DlgGCFPath"));

  m_home = new QPushButton(QStringLiteral("Home"), this);
  orv::SetControlId(m_home, IDC_HOME, "HomeButton");
  m_newDirectory = new QPushButton(QStringLiteral("Choose or Create New Directory"), this);
  orv::SetControlId(m_newDirectory, IDC_NEW_DIRECTORY, "NewDirectoryButton");
  m_location = new QLineEdit(this);
  m_location->setReadOnly(true);
  orv::SetControlId(m_location, IDC_LOCATION, "LocationField");
  m_name = new QLineEdit(this);
  orv::SetControlId(m_name, IDC_NAME, "NameField");
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  orv::SetControlId(m_cancel, IDC_CANCEL, "CancelButton");
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  orv::SetControlId(m_ok, IDC_OK, "OkButton");
  m_list = new QListWidget(this);
  m_list->setViewMode(QListView::ListMode);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setIconSize(QSize(32, 32));
  m_list->setMinimumSize(420, 260);
  m_list->installEventFilter(this);
  // Pictures by entry kind: go-up entry, plain folder, Global Folder.
  m_icons[kGoUpEntry] = orv::MakeDialogIcon(orv::DialogIcon::GoUp);
  m_icons[kFolderEntry] = orv::MakeDialogIcon(orv::DialogIcon::Folder);
  m_icons[kGlobalFolderEntry] = orv::MakeDialogIcon(orv::DialogIcon::GlobalFolder);
  orv::SetControlId(m_list, IDC_FOLDER_LIST, "FolderList");

  auto* top = new QHBoxLayout;
  top->addWidget(m_home);
  top->addWidget(m_newDirectory);
  top->addStretch(1);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_name, 1);
  nameRow->addWidget(m_cancel);
  nameRow->addWidget(m_ok);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(m_location);
  root->addLayout(nameRow);
  root->addWidget(m_list, 1);

  connect(m_home, &QPushButton::clicked, this, &CDlgGCFPath::OnHome);
  connect(m_newDirectory, &QPushButton::clicked, this, &CDlgGCFPath::OnChooseDirectory);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_ok, &QPushButton::clicked, this, &CDlgGCFPath::OnOk);
  connect(m_name, &QLineEdit::textChanged, this, &CDlgGCFPath::OnNameEdited);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgGCFPath::OnSelectionChanged);
  connect(m_list, &QListWidget::itemActivated, this, &CDlgGCFPath::OnActivated);
}

CDlgGCFPath::~CDlgGCFPath() = default;

int CDlgGCFPath::DoModal() {
  // Set up only once: a repeated DoModal shows the folder and name as they were left.
  if (!m_initialised) InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgGCFPath::InitDialog() {
  m_initialised = true;
  setWindowTitle(orv::FromAnsi(m_caption));
  m_ok->setText(m_saveMode ? QStringLiteral("Save") : QStringLiteral("Open"));
  m_name->setReadOnly(!m_saveMode);

  std::string folder;
  if (m_saveMode) {
    // The start path is split into name and parent: "/a/b/Car" gives "Car" in "/a/b", and "/Car"
    // gives "Car" in "/". A bare "Car" or an empty path has no parent and falls back to the global
    // folders path.
    std::string title = FileTitle(m_startPath);
    m_name->setText(FromPath(title));
    m_selectedName = title;
    std::string trimmed = TrimTrailingSlashes(m_startPath);
    std::size_t slash = trimmed.rfind('/');
    if (trimmed.size() > title.size() && slash != std::string::npos)
      folder = slash == 0 ? std::string("/") : trimmed.substr(0, slash);
    else
      folder = CPrefs::GetGlobalFoldersPath();
  } else {
    // When opening, the start path is itself the folder to list; an empty one leaves the list
    // empty.
    folder = m_startPath;
  }
  ListFolder(folder);
}

// Adds a "/" unless one is there: "/a" becomes "/a/", "/" stays, and empty text becomes "/".
std::string CDlgGCFPath::WithBackslash(const std::string& text) {
  if (!text.empty() && text.back() == '/') return text;
  return text + "/";
}

// "/a/b" with "Car" gives "/a/b/Car"; with no name it gives "/a/b/".
std::string CDlgGCFPath::GetSelectedPath() const { return WithBackslash(m_folder) + m_selectedName; }

// A Global Folder holds a file named after itself: "/a/Car" counts when "/a/Car/Car.gcf" is a
// file. The root has no title and never counts.
bool CDlgGCFPath::IsGlobalFolderDir(const std::string& path) {
  QFileInfo info(FromPath(path));
  if (!info.isDir()) return false;
  const QString title = FromPath(FileTitle(path));
  if (title.isEmpty()) return false;
  const QString exact = title + QStringLiteral(".gcf");
  if (QFileInfo(QDir(info.filePath()), exact).isFile()) return true;
  // The extension compares without case; the name itself exactly.
  const QFileInfoList files = QDir(info.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& f : files) {
    const QString name = f.fileName();
    // The equal length rules out anything between name and extension: "Car2.gcf" starts with "Car"
    // and ends with ".gcf" but is one character too long. "Car.GCF" passes.
    if (name.size() == exact.size() && name.startsWith(title, Qt::CaseSensitive) &&
        name.endsWith(QStringLiteral(".gcf"), Qt::CaseInsensitive))
      return true;
  }
  return false;
}

// Keeps a name to save to a single path part directly inside m_folder. ".." is refused anywhere,
// so "a..b" fails too.
bool CDlgGCFPath::IsBareFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find("..") != std::string::npos) return false;
  for (char ch : name) {
    // Without the cast, UTF-8 bytes above 0x7F could be negative where char is signed, and
    // accented names would be refused as control characters.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Leaves m_selectedName alone, so a name typed for saving survives browsing. When opening, a name
// picked in an earlier folder stays as well, which is why OnOk tests the full path again.
void CDlgGCFPath::ListFolder(const std::string& folder) {
  {
    QSignalBlocker quiet(m_list);
    m_list->clear();
  }
  // Set before the folder is read: one that cannot be read still shows its path, over an empty
  // list without a go-up entry.
  m_folder = TrimTrailingSlashes(folder);
  m_location->setText(FromPath(m_folder));
  if (m_folder.empty()) return;

  // "." and ".." are there whenever the folder can be read at all.
  QDir dir(FromPath(m_folder));
  // Order does not matter yet; the plain and global groups are sorted separately below.
  const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System, QDir::NoSort);
  if (entries.isEmpty()) return;

  std::vector<QString> plain;
  std::vector<QString> global;
  for (const QFileInfo& e : entries) {
    const QString name = e.fileName();
    // Hidden folders (and "." and "..") are not offered.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) continue;
    if (IsGlobalFolderDir(WithBackslash(m_folder) + ToPath(name)))
      global.push_back(name);
    else
      plain.push_back(name);
  }
  std::sort(plain.begin(), plain.end(), NameLess);
  std::sort(global.begin(), global.end(), NameLess);

  QSignalBlocker quiet(m_list);
  auto add = [this](const QString& text, EntryKind kind) {
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(m_icons[kind], text, m_list);
    // The handlers go by this kind, not by the text, so a folder named like the go-up entry still
    // works as a folder.
    item->setData(kKindRole, static_cast<int>(kind));
  };
  add(QString::fromLatin1(kGoUpText), kGoUpEntry);
  for (const QString& n : plain) add(n, kFolderEntry);
  for (const QString& n : global) add(n, kGlobalFolderEntry);
}

void CDlgGCFPath::GoUp() {
  if (m_folder.empty() || m_folder == "/") return;
  // Relies on ListFolder having trimmed the end: "/a/b" goes to "/a", and "/a" to "/".
  std::size_t slash = m_folder.rfind('/');
  if (slash == std::string::npos) return;
  ListFolder(slash == 0 ? std::string("/") : m_folder.substr(0, slash));
}

void CDlgGCFPath::OnHome() { ListFolder(CPrefs::GetGlobalFoldersPath()); }

void CDlgGCFPath::OnChooseDirectory() {
  orv::IPromptService& prompts = orv::PromptsOr(m_prompts);
  std::optional<std::string> chosen = prompts.ChooseFolder("Pick a Directory", m_folder);
  // A cancelled or empty choice leaves the current listing as it is.
  if (chosen && !chosen->empty()) ListFolder(*chosen);
}

// When opening, only a Global Folder fills the name and enables the button; any other entry clears
// both. When saving, a Global Folder lends its name, while other entries leave the typed one
// alone.
void CDlgGCFPath::OnSelectionChanged() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (selected.isEmpty()) return;
  const QListWidgetItem* item = selected.front();
  const bool isGlobal = item->data(kKindRole).toInt() == kGlobalFolderEntry;
  if (!m_saveMode) {
    m_name->setText(isGlobal ? item->text() : QString());
    m_ok->setEnabled(isGlobal);
  } else if (isGlobal) {
    m_name->setText(item->text());
  }
  if (isGlobal)
    m_selectedName = ToPath(item->text());
  else if (!m_saveMode)
    m_selectedName.clear();
}

// Runs for text set by code as well as typed text, but not when the new text equals the old;
// handlers that need the name set m_selectedName themselves.
void CDlgGCFPath::OnNameEdited(const QString& text) { m_selectedName = ToPath(text); }

void CDlgGCFPath::OnActivated(QListWidgetItem* item) {
  if (!item) return;
  // Listing a folder deletes the item: take what is needed first.
  const int kind = item->data(kKindRole).toInt();
  const std::string name = ToPath(item->text());
  switch (kind) {
    case kGoUpEntry:
      GoUp();
      break;
    case kFolderEntry:
      ListFolder(WithBackslash(m_folder) + name);
      break;
    case kGlobalFolderEntry:
      // Activating a Global Folder picks it and presses OK in one step, in both modes, and still
      // passes OnOk's checks.
      m_selectedName = name;
      m_name->setText(FromPath(name));
      OnOk();
      break;
    default:
      break;
  }
}

void CDlgGCFPath::OnOk() {
  // Opening needs a Global Folder: with none chosen the picker stays open.
  if (!m_saveMode && (m_selectedName.empty() || !IsGlobalFolderDir(GetSelectedPath()))) {
    m_list->setFocus();
    return;
  }
  // Saving tests only the form of the name; a folder of that name may or may not exist.
  if (m_saveMode && !IsBareFolderName(m_selectedName)) {
    if (m_selectedName.empty())
      orv::AfxMessageBox("Please enter a name for the Global Config.", orv::MB_OK | orv::MB_ICONEXCLAMATION);
    else
      orv::AfxMessageBox("\"" + orv::FileNameToAnsi(m_selectedName) +
                             "\" cannot be used as a Global Config name.\n"
                             "A name may not contain \"/\", \"\\\", \"..\" or control characters.",
                         orv::MB_OK | orv::MB_ICONEXCLAMATION);
    // The refused name is selected, so typing replaces it.
    m_name->setFocus();
    m_name->selectAll();
    return;
  }
  accept();
}

bool CDlgGCFPath::eventFilter(QObject* watched, QEvent* event) {
  // Enter on the list activates the current entry instead of pressing OK.
  if (watched == m_list && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // With no current entry the key goes on to the dialog's usual handling.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_list->currentItem()) {
      OnActivated(m_list->currentItem());
      // Consumes the key, so the list and the default button do not act on it a second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
