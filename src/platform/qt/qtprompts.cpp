/*
 * Answers the program's prompt and help requests with Qt dialogs. Message boxes turn Windows-style
 * flags into Qt buttons and the click back into an id; the choosers turn the filter string into
 * Qt's form and return paths, or nothing when the user cancels. These prompts look up their parent
 * window at the moment they open. Help shows either a pop-up text or a page from the folder beside
 * the executable, falling back to the index page.
 */
#include "platform/qt/qtprompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>
#include <QCursor>
#include <QFile>
#include <QWhatsThis>

#include "platform/core/text.h"

namespace orv {
namespace {

// Patterns are separated by semicolons on the way in and by spaces in Qt: "Fuel Files" with
// "*.fuel;*.bin" becomes "Fuel Files (*.fuel *.bin)". Entries are joined with ";;".
QString FilterToQt(const std::string& filter) {
  QStringList out;
  for (const auto& [desc, patterns] : ParseFileFilter(filter)) {
    QString pats = FromAnsi(patterns);
    pats.replace(';', ' ');
    QString d = FromAnsi(desc);
    // "Fuel Files (*.fuel)" already names its patterns; Qt reads them from the brackets.
    if (!d.contains('(')) d += " (" + pats + ")";
    else d = d.left(d.indexOf('(')).trimmed() + " (" + pats + ")";
    out << d;
  }
  return out.join(";;");
}

// Qt's own chooser reads a typed name holding double quotes as a list of
// quoted names ("a" "b") and keeps only the quoted parts, even where it takes
// one file (a file clicked in the list fills the name in the same way). A
// chooser of one file takes such a name as typed, with the chooser's own
// questions: replacing a file on saving, a file that is not there on opening.
class OneFileChooser final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // Set only when a name with quotes was accepted below; ChooseFile must look here before it asks
  // for the selected files.
  std::optional<QString> typedPath;

  void accept() override {
    // Found by the object name Qt gives the field in its own dialog. Without it, Qt's normal
    // handling applies.
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (fileMode() == ExistingFiles || fileMode() == Directory || !edit ||
        !edit->text().contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      return;
    }
    const QString path = TypedFilePath(directory().absolutePath(), edit->text(), defaultSuffix());
    const QFileInfo info(path);
    // A folder is entered, not chosen: the chooser stays open with an empty name.
    if (info.isDir()) {
      setDirectory(path);
      edit->clear();
      return;
    }
    // Qt's own replace question is bypassed on this path, so it is asked here. Any answer but Yes
    // returns without accepting and leaves the chooser open.
    if (acceptMode() == AcceptSave && info.exists() && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    if (acceptMode() == AcceptOpen && fileMode() == ExistingFile && !info.exists()) {
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.")
                               .arg(info.fileName()));
      return;
    }
    typedPath = path;
    // Calls QDialog directly, because QFileDialog's version would take the quoted name apart
    // again.
    QDialog::accept();
  }
};

}  // namespace

// A relative name is placed in `directory`, while an absolute one is kept. With "/data", the name
// a"b and the suffix "fuel", the result is /data/a"b.fuel.
QString TypedFilePath(const QString& directory, const QString& typed, const QString& defaultSuffix) {
  QString path = QDir::cleanPath(QDir(directory).filePath(typed));
  // Only the last part is searched for a dot, so a dot in a folder's name does not suppress the
  // suffix.
  if (!defaultSuffix.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
    path += QLatin1Char('.') + defaultSuffix;
  return path;
}

// An active modal dialog comes first, since a prompt with another parent could end up behind it.
// Next comes the window of the current scope, then the service's own parent.
QWidget* QtPromptService::Owner() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  // A scope's window is used only while it still exists (compared, never
  // followed, until it is found among the windows).
  if (QWidget* owner = PromptOwner()) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (windows.contains(owner)) return owner;
  }
  return m_parent;
}

int QtPromptService::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(Owner());
  box.setWindowTitle(FromAnsi(caption));
  box.setText(FromAnsi(text));
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Btn { QMessageBox::StandardButton qt; int id; };
  std::vector<Btn> buttons;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const Btn& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  // The flag's default button becomes an index: MB_DEFBUTTON2 (0x100) gives 1, which is No in a
  // Yes/No box. An index past the last button leaves the choice to Qt.
  std::size_t def = (flags & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  int result = box.exec();
  for (const Btn& b : buttons)
    if (result == b.qt) return b.id;
  // Closing the box with Escape or the title bar: Cancel where there is one.
  for (const Btn& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  // Closing a box with a single OK counts as OK. A Yes/No box returns IDCANCEL although it shows
  // no such button, so callers should test for IDYES.
  return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}

std::optional<std::string> QtPromptService::ChooseFile(const FileDialogRequest& r) {
  QString dir = QString::fromUtf8(r.initialDir.c_str());
  QString name = QString::fromUtf8(r.fileName.c_str());
  // A relative name is joined to the folder: "/data" and "map.fuel" give "/data/map.fuel". An
  // absolute name, or one without a folder, is used as it is.
  QString start = name.isEmpty() ? dir : (QFileInfo(name).isAbsolute() || dir.isEmpty() ? name : QDir(dir).filePath(name));
  OneFileChooser dlg(Owner(), FromAnsi(r.title.empty() ? (r.save ? "Save As" : "Open") : r.title), dir,
                    FilterToQt(r.filter));
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.save ? QFileDialog::AnyFile : (r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  if (!r.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromUtf8(r.defaultExt.c_str()));
  if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (!name.isEmpty()) dlg.selectFile(start);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  if (dlg.typedPath) return dlg.typedPath->toStdString();
  if (dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().first().toStdString();
}

std::optional<std::vector<std::string>> QtPromptService::ChooseFiles(const FileDialogRequest& r) {
  // The plain Qt dialog is used because quotes are how several names are typed at once.
  QFileDialog dlg(Owner(), FromAnsi(r.title.empty() ? "Open" : r.title), QString::fromUtf8(r.initialDir.c_str()),
                     FilterToQt(r.filter));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFiles);
  if (!r.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromUtf8(r.defaultExt.c_str()));
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> paths;
  for (const QString& f : dlg.selectedFiles()) paths.push_back(f.toStdString());
  return paths;
}

std::optional<std::string> QtPromptService::ChooseFolder(const std::string& title, const std::string& initialDir) {
  QString d = QFileDialog::getExistingDirectory(Owner(), FromAnsi(title), QString::fromUtf8(initialDir.c_str()));
  // Qt returns an empty string when the user cancels.
  if (d.isEmpty()) return std::nullopt;
  return d.toStdString();
}

std::string QtHelpService::HelpFolder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath("help").toStdString();
}

std::string QtHelpService::TopicToRelativePath(const std::string& topic) {
  std::size_t sep = topic.find("::/");
  // "maps.chm::/fuel/idle.htm" gives "fuel/idle.htm". Leading slashes are stripped afterwards
  // because QDir would take such a path as absolute and ignore the help folder.
  std::string rel = sep == std::string::npos ? topic : topic.substr(sep + 3);
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  return rel;
}

namespace {

// Text `id` of a pop-up file (".topic <id>" lines, each followed by its text),
// or nothing.
QString PopupText(const QString& file, unsigned id) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList lines;
  bool inTopic = false;
  const QString wanted = QString::number(id);
  while (!f.atEnd()) {
    const QString line = FromAnsi(f.readLine().toStdString()).trimmed();
    if (line.startsWith(QLatin1String(".topic"))) {
      // The next topic line ends the wanted text, so the first of two topics with the same id
      // wins.
      if (inTopic) break;
      // The whole id is compared: ".topic 120" does not match 12.
      inTopic = line.mid(6).trimmed() == wanted;
      continue;
    }
    if (inTopic) lines << line;
  }
  // Blank lines within the text survive; those at its ends are trimmed.
  return lines.join(QLatin1Char('\n')).trimmed();
}

}  // namespace

void QtHelpService::Show(HelpCommand command, const std::string& topic, unsigned contextId) {
  if (command == HelpCommand::Close) return;
  QString folder = QString::fromStdString(HelpFolder());
  if (command == HelpCommand::TextPopup) {
    // A what's-this pop-up: its text, or a plain word that there is none.
    QString text;
    // Id 0 is not looked up and goes straight to the no-help text.
    if (contextId != 0 && QDir(folder).exists()) text = PopupText(QDir(folder).filePath("popups.txt"), contextId);
    if (text.isEmpty()) text = QString::fromLatin1(kNoHelpText);
    QWhatsThis::showText(QCursor::pos(), text);
    return;
  }
  if (!QDir(folder).exists()) {
    QMessageBox::information(nullptr, kAppTitle, "Help is not installed.");
    return;
  }
  std::string rel = TopicToRelativePath(topic);
  // A topic containing ".." could lead out of the help folder, so it opens the index page, as do
  // an empty topic and the other commands.
  if (command != HelpCommand::DisplayTopic || rel.empty() || rel.find("..") != std::string::npos) rel = "index.htm";
  std::string anchor;
  // The anchor is split off first, since a "#" left in a local path would be taken as part of the
  // file name. "idle.htm#trim" becomes the file idle.htm and the fragment trim.
  if (std::size_t hash = rel.find('#'); hash != std::string::npos) {
    anchor = rel.substr(hash + 1);
    rel.resize(hash);
  }
  QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(FromAnsi(rel)));
  if (!anchor.empty()) url.setFragment(FromAnsi(anchor));
  QDesktopServices::openUrl(url);
}

}  // namespace orv
