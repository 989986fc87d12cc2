/*
 * Runs a modal editor that copies a configuration into list widgets, lets the user change those,
 * and copies them back. FillLists moves names and slot ids from the derived kind's accessors into
 * the widgets and ReadLists moves them back, so between the two the widgets hold the newer state
 * and a save has to read them first. The menu commands and OK share the path and the dirty flag.
 * The constructor only creates the widgets; InitDialog fills them later, because the accessors are
 * pure virtual and cannot be reached from a base constructor.
 */
#include "live/channelsetupdialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/small_controls.h"
#include "live/channellists.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "shared/settings/prefs.h"

namespace {

CGDIPButton* MakeButton(QWidget* parent, const char* text, int id, const char* name) {
  auto* b = new CGDIPButton(parent, QString::fromLatin1(text));
  b->SetControlId(id);
  b->setObjectName(QString::fromLatin1(name));
  b->setMinimumSize(80, 24);
  return b;
}

// The part after the last slash, so "logs/a.cfg" gives "a.cfg". A name ending in a slash is kept
// whole, since cutting there would leave nothing.
std::string BareFileName(const std::string& path) {
  std::string name = path.empty() ? std::string("Untitled") : orv::FileNameToAnsi(path);
  if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos && slash + 1 < name.size())
    name.erase(0, slash + 1);
  return name;
}

}  // namespace

CChannelSetupDialog::CChannelSetupDialog(QWidget* parent, Shape shape) : QDialog(parent), m_shape(std::move(shape)) {
  setWindowTitle(QString::fromLatin1(m_shape.caption));
  setObjectName(QString::fromLatin1(m_shape.objectName));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* menuBar = new QMenuBar(this);
  QPalette menuPal = menuBar->palette();
  menuPal.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
  menuPal.setColor(QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
  menuPal.setColor(QPalette::WindowText, Qt::white);
  menuPal.setColor(QPalette::ButtonText, Qt::white);
  menuBar->setPalette(menuPal);
  menuBar->setAutoFillBackground(true);
  QMenu* file = menuBar->addMenu(QString::fromLatin1(m_shape.menuTitle));
  m_open = file->addAction(QStringLiteral("Open"));
  m_save = file->addAction(QStringLiteral("Save"));
  m_saveAs = file->addAction(QStringLiteral("Save As"));
  // The command id travels as the action's data, where MenuAction looks it up.
  m_open->setData(m_shape.openId);
  m_save->setData(m_shape.saveId);
  m_saveAs->setData(m_shape.saveAsId);
  connect(m_open, &QAction::triggered, this, [this] { OnOpen(); });
  connect(m_save, &QAction::triggered, this, [this] { OnSave(); });
  connect(m_saveAs, &QAction::triggered, this, [this] { OnSaveAs(); });
  outer->setMenuBar(menuBar);

  // The background picture under everything else.
  auto* background = new CBGImage(this);
  orv::SetControlId(background, IDC_BACKGROUND, "Background");
  // The body is a child of the picture, so the controls are painted over it.
  auto* body = new QWidget(background);
  auto* backgroundLayout = new QVBoxLayout(background);
  backgroundLayout->setContentsMargins(0, 0, 0, 0);
  backgroundLayout->addWidget(body);
  outer->addWidget(background);

  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);

  m_channels = m_shape.makeChannelList(body);
  orv::SetControlId(m_channels, IDC_CHANNEL_LIST, "ChannelList");
  m_channels->setMinimumHeight(16 * 16 + 4);
  layout->addWidget(m_channels);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  for (int v = 0; v < m_shape.viewCount; ++v) {
    auto* edit = new QLineEdit(body);
    orv::SetControlId(edit, IDC_FIRST_NAME + v, QStringLiteral("ViewName%1").arg(v + 1).toLatin1().constData());
    edit->setMaxLength(m_shape.nameLength);
    // Filling an edit from FillLists can raise this signal too, which is why InitDialog and OnOpen
    // clear the flag only after the lists are filled.
    connect(edit, &QLineEdit::textChanged, this, [this] { m_dirty = true; });
    CListBoxDMView* list = m_shape.makeViewList(body);
    orv::SetControlId(list, m_shape.firstViewListId + v,
                      QStringLiteral("ViewList%1").arg(v + 1).toLatin1().constData());
    list->SetItemHeight(kViewItemHeight);
    // Exactly the slots plus the frame above and below: ten slots of 14 pixels need 140 plus twice
    // the frame width.
    list->setFixedHeight(m_shape.slotCount * kViewItemHeight + 2 * list->frameWidth());
    list->setMinimumWidth(130);
    m_names.push_back(edit);
    m_viewLists.push_back(list);
    // Each view takes two grid rows, the name above its list. With four views to a row, view 5
    // gets row 2 * (5 / 4) = 2 and column 1, and its list goes into row 3.
    const int row = 2 * (v / m_shape.viewsPerRow);
    const int column = v % m_shape.viewsPerRow;
    grid->addWidget(edit, row, column);
    grid->addWidget(list, row + 1, column);
  }
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  auto* autoFill = MakeButton(body, "Auto-Fill", IDC_AUTO_FILL, "AutoFillButton");
  auto* clearAll = MakeButton(body, "Clear All", IDC_CLEAR_ALL, "ClearAllButton");
  auto* ok = MakeButton(body, "OK", IDC_OK, "OkButton");
  auto* cancel = MakeButton(body, "Cancel", IDC_CANCEL, "CancelButton");
  buttons->addWidget(autoFill);
  buttons->addWidget(clearAll);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(autoFill, &CGDIPButton::command, this, [this] { OnAutoFill(); });
  connect(clearAll, &CGDIPButton::command, this, [this] { OnClearAll(); });
  connect(ok, &CGDIPButton::command, this, [this] { OnOK(); });
  connect(cancel, &CGDIPButton::command, this, [this] { reject(); });
}

CChannelSetupDialog::~CChannelSetupDialog() = default;

QAction* CChannelSetupDialog::MenuAction(int commandId) const {
  for (QAction* a : {m_open, m_save, m_saveAs})
    if (a->data().toInt() == commandId) return a;
  return nullptr;
}

// Also callable ahead of DoModal, which then skips it and keeps what was changed in between.
void CChannelSetupDialog::InitDialog() {
  m_initialized = true;
  m_channels->clear();
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) m_channels->InsertChannel(m_channels->count(), id);
  m_channels->SetColumnCount(kChannelColumns);
  m_channels->RegisterDropTarget();
  for (CListBoxDMView* list : m_viewLists) {
    list->RegisterDropTarget();
    list->SetItemHeight(kViewItemHeight);
  }
  FillLists();
  m_dirty = false;
}

int CChannelSetupDialog::DoModal() {
  if (!m_initialized) InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

// Asks the lists rather than the configuration, so the answer follows edits that ReadLists has not
// stored yet. The smaller of item count and slot count bounds the scan; before FillLists has run
// the lists are empty and no id is in use.
bool CChannelSetupDialog::IsChannelInUse(ChannelId id) const {
  for (const CListBoxDMView* list : m_viewLists)
    for (int i = 0; i < std::min(list->count(), m_shape.slotCount); ++i)
      if (list->ItemChannel(i) == id) return true;
  return false;
}

void CChannelSetupDialog::FillLists() {
  for (int v = 0; v < m_shape.viewCount; ++v) {
    NameEdit(v)->setText(orv::FromAnsi(ViewName(v)));
    CListBoxDMView* list = ViewList(v);
    list->clear();
    for (int s = 0; s < m_shape.slotCount; ++s) list->InsertChannel(s, SlotChannel(v, s));
    list->viewport()->update();
  }
  // The in-use marks depend on the view lists, so the channel list is repainted although its own
  // items did not change.
  m_channels->viewport()->update();
}

void CChannelSetupDialog::ReadLists() {
  for (int v = 0; v < m_shape.viewCount; ++v) {
    // With a name length of 20 an edited name is cut to 19 characters. The lower bound of 0
    // matters because a negative count would turn into a huge unsigned one and cut nothing.
    const std::string name = orv::ToAnsi(NameEdit(v)->text());
    // A name left as it was keeps its bytes (a file's 20-character name
    // without a zero included); an edited one keeps its closing zero.
    if (name != ViewName(v))
      SetViewName(v, name.substr(0, static_cast<std::size_t>(std::max(m_shape.nameLength - 1, 0))));
    const CListBoxDMView* list = ViewList(v);
    for (int s = 0; s < m_shape.slotCount; ++s) SetSlotChannel(v, s, list->ItemChannel(s));
  }
}

void CChannelSetupDialog::RepaintChannelLists() {
  m_channels->viewport()->update();
  for (CListBoxDMView* list : m_viewLists) list->viewport()->update();
  update();
}

// Writes the configuration as it stands, so callers run ReadLists first; otherwise edits still in
// the widgets would be missing from the file.
bool CChannelSetupDialog::WriteConfigFile(const std::string& path) {
  if (!SaveConfigFile(path)) {
    orv::AfxMessageBox(kSaveErrorText);
    return false;
  }
  m_path = path;
  m_dirty = false;
  return true;
}

void CChannelSetupDialog::OnAutoFill() {
  // All slots are emptied first, or old channels would remain behind the last one filled in.
  for (CListBoxDMView* list : m_viewLists)
    for (int s = 0; s < list->count(); ++s) list->SetItemChannel(s, channel_id::kNone);
  int next = 0;
  const int slotTotal = m_shape.viewCount * m_shape.slotCount;
  for (ChannelId id = 1; id <= channel_id::kLast && next < slotTotal; ++id) {
    if (!IsChannelAvailable(id)) continue;
    // The running number counts across all views: with ten slots each, number 23 is slot 3 of view
    // 2. It advances only for available channels, so skipped ids leave no gaps.
    ViewList(next / m_shape.slotCount)->SetItemChannel(next % m_shape.slotCount, id);
    ++next;
  }
  RepaintChannelLists();
  m_dirty = true;
}

// Touches only the slots in the widgets; view names and the path stay, and the configuration keeps
// its channels until ReadLists runs.
void CChannelSetupDialog::OnClearAll() {
  for (CListBoxDMView* list : m_viewLists)
    for (int s = 0; s < list->count(); ++s) list->SetItemChannel(s, channel_id::kNone);
  RepaintChannelLists();
  m_dirty = true;
}

void CChannelSetupDialog::OnSave() {
  if (m_path.empty()) {
    OnSaveAs();
    return;
  }
  ReadLists();
  WriteConfigFile(m_path);
}

// The lists are read before the chooser opens, so cancelling it still leaves the configuration
// updated, while path and dirty flag stay as they were.
void CChannelSetupDialog::OnSaveAs() {
  ReadLists();
  if (const auto chosen = PromptService().ChooseFile(FileRequest(true))) WriteConfigFile(*chosen);
}

void CChannelSetupDialog::OnOpen() {
  const auto chosen = PromptService().ChooseFile(FileRequest(false));
  if (!chosen) return;
  // Asked before loading, because LoadConfigFile overwrites the configuration that OnSave writes
  // from. Any answer but yes or no abandons the open with everything unchanged.
  if (m_dirty) {
    // The framework's question, naming the current file.
    switch (orv::AfxMessageBox("Save changes to " + BareFileName(m_path) + "?",
                               orv::MB_YESNOCANCEL | orv::MB_ICONQUESTION)) {
      case orv::IDYES: OnSave(); break;
      case orv::IDNO: break;
      default: return;
    }
  }
  if (!LoadConfigFile(*chosen)) {
    orv::AfxMessageBox(kOpenErrorText);
    return;
  }
  // Taken over only after a successful load, so a failed open leaves Save pointing at the former
  // file.
  m_path = *chosen;
  FillLists();
  m_dirty = false;
}

void CChannelSetupDialog::OnOK() {
  if (m_dirty && orv::MessageBox(ChangedText(), ChangedCaption(), orv::MB_YESNO | orv::MB_ICONQUESTION) == orv::IDYES)
    OnSave();
  // Stored after the save, since Save As may just have set a new path. ReadLists then runs even
  // when the answer was no, so the edits still reach the configuration in memory.
  StoreLastPath(m_path);
  ReadLists();
  accept();
}

CPrefs& CChannelSetupDialog::Preferences() const { return PrefsOr(m_prefs); }

orv::IPromptService& CChannelSetupDialog::PromptService() const {
  return orv::PromptsOr(m_prompts);
}

void CChannelSetupDialog::closeEvent(QCloseEvent* event) {
  // The close box does what OK does.
  event->ignore();
  // The ignored event leaves the closing to accept, so the modal run ends as accepted; QDialog's
  // own handling would reject.
  OnOK();
}
