#include "live/dlgdatamonitorsetup.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/core/prefs.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/small_controls.h"
#include "live/channellists.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace {

constexpr int kViewItemHeight = 14;
constexpr int kChannelColumns = 4;
constexpr int kViewsPerRow = 6;

orv::FileDialogRequest DmFileRequest(bool save) {
  orv::FileDialogRequest r;
  r.save = save;
  r.title = save ? CDlgDataMonitorSetup::kSaveAsTitle : CDlgDataMonitorSetup::kOpenTitle;
  r.initialDir = CPrefs::GetDataMonitorConfigsPath();
  r.filter = CDlgDataMonitorSetup::kFilter;
  r.defaultExt = "dm";
  r.overwritePrompt = true;
  r.mustExist = !save;
  return r;
}

CGDIPButton* MakeButton(QWidget* parent, const char* text, int id, const char* name) {
  auto* b = new CGDIPButton(parent, QString::fromLatin1(text));
  b->SetControlId(id);
  b->setObjectName(QString::fromLatin1(name));
  b->setMinimumSize(80, 24);
  return b;
}

}  // namespace

CDlgDataMonitorSetup::CDlgDataMonitorSetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setObjectName("DataMonitorSetup");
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
  QMenu* file = menuBar->addMenu(QStringLiteral("DM File"));
  m_open = file->addAction(QStringLiteral("Open"));
  m_save = file->addAction(QStringLiteral("Save"));
  m_saveAs = file->addAction(QStringLiteral("Save As"));
  m_open->setData(ID_DM_OPEN);
  m_save->setData(ID_DM_SAVE);
  m_saveAs->setData(ID_DM_SAVE_AS);
  connect(m_open, &QAction::triggered, this, [this] { OnOpen(); });
  connect(m_save, &QAction::triggered, this, [this] { OnSave(); });
  connect(m_saveAs, &QAction::triggered, this, [this] { OnSaveAs(); });
  outer->setMenuBar(menuBar);

  // The background picture under everything else.
  auto* background = new CBGImage(this);
  orv::SetControlId(background, IDC_BACKGROUND, "Background");
  auto* body = new QWidget(background);
  auto* backgroundLayout = new QVBoxLayout(background);
  backgroundLayout->setContentsMargins(0, 0, 0, 0);
  backgroundLayout->addWidget(body);
  outer->addWidget(background);

  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);

  m_channels = new CListBoxChannel(body);
  orv::SetControlId(m_channels, IDC_CHANNEL_LIST, "ChannelList");
  m_channels->setMinimumHeight(16 * 16 + 4);
  layout->addWidget(m_channels);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  for (int v = 0; v < DataMonitorConfig::kViewCount; ++v) {
    auto* edit = new QLineEdit(body);
    orv::SetControlId(edit, IDC_FIRST_NAME + v, QStringLiteral("ViewName%1").arg(v + 1).toLatin1().constData());
    edit->setMaxLength(static_cast<int>(DataMonitorConfig::kNameSize));
    connect(edit, &QLineEdit::textChanged, this, [this] { m_dirty = true; });
    auto* list = new CListBoxDMView(body);
    orv::SetControlId(list, IDC_FIRST_VIEW + v, QStringLiteral("ViewList%1").arg(v + 1).toLatin1().constData());
    list->SetItemHeight(kViewItemHeight);
    list->setFixedHeight(DataMonitorConfig::kSlotCount * kViewItemHeight + 2 * list->frameWidth());
    list->setMinimumWidth(130);
    m_names[static_cast<std::size_t>(v)] = edit;
    m_viewLists[static_cast<std::size_t>(v)] = list;
    const int row = 2 * (v / kViewsPerRow);
    const int column = v % kViewsPerRow;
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

CDlgDataMonitorSetup::~CDlgDataMonitorSetup() = default;

void CDlgDataMonitorSetup::SetDocumentAndPath(CConfigDoc* doc, const std::string& path) {
  m_doc = doc;
  m_path = path;
}

QAction* CDlgDataMonitorSetup::MenuAction(int commandId) const {
  for (QAction* a : {m_open, m_save, m_saveAs})
    if (a->data().toInt() == commandId) return a;
  return nullptr;
}

void CDlgDataMonitorSetup::InitDialog() {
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

int CDlgDataMonitorSetup::DoModal() {
  if (!m_initialized) InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

bool CDlgDataMonitorSetup::IsChannelInUse(ChannelId id) const {
  for (const CListBoxDMView* list : m_viewLists)
    for (int i = 0; i < std::min(list->count(), DataMonitorConfig::kSlotCount); ++i)
      if (list->ItemChannel(i) == id) return true;
  return false;
}

void CDlgDataMonitorSetup::FillLists() {
  for (int v = 0; v < DataMonitorConfig::kViewCount; ++v) {
    NameEdit(v)->setText(orv::FromAnsi(m_config.Name(v)));
    CListBoxDMView* list = ViewList(v);
    list->clear();
    for (int s = 0; s < DataMonitorConfig::kSlotCount; ++s) list->InsertChannel(s, m_config.Channel(v, s));
    list->viewport()->update();
  }
  m_channels->viewport()->update();
}

void CDlgDataMonitorSetup::ReadLists() {
  for (int v = 0; v < DataMonitorConfig::kViewCount; ++v) {
    m_config.SetName(v, orv::ToAnsi(NameEdit(v)->text()));
    const CListBoxDMView* list = ViewList(v);
    for (int s = 0; s < DataMonitorConfig::kSlotCount; ++s) m_config.SetChannel(v, s, list->ItemChannel(s));
  }
}

std::string CDlgDataMonitorSetup::ChannelName(ChannelId id) const {
  return m_doc ? m_doc->GetChannelName(id) : std::to_string(id);
}

bool CDlgDataMonitorSetup::IsChannelAvailable(ChannelId id) const { return m_doc && m_doc->IsChannelAvailable(id); }

void CDlgDataMonitorSetup::RepaintChannelLists() {
  m_channels->viewport()->update();
  for (CListBoxDMView* list : m_viewLists) list->viewport()->update();
  update();
}

bool CDlgDataMonitorSetup::WriteConfigFile(const std::string& path) {
  if (!m_config.Save(path)) {
    orv::AfxMessageBox(kSaveErrorText);
    return false;
  }
  m_path = path;
  m_dirty = false;
  return true;
}

void CDlgDataMonitorSetup::OnAutoFill() {
  for (CListBoxDMView* list : m_viewLists)
    for (int s = 0; s < list->count(); ++s) list->SetItemChannel(s, channel_id::kNone);
  int next = 0;
  const int slotTotal = DataMonitorConfig::kViewCount * DataMonitorConfig::kSlotCount;
  for (ChannelId id = 1; id <= channel_id::kLast && next < slotTotal; ++id) {
    if (!IsChannelAvailable(id)) continue;
    ViewList(next / DataMonitorConfig::kSlotCount)->SetItemChannel(next % DataMonitorConfig::kSlotCount, id);
    ++next;
  }
  RepaintChannelLists();
  m_dirty = true;
}

void CDlgDataMonitorSetup::OnClearAll() {
  for (CListBoxDMView* list : m_viewLists)
    for (int s = 0; s < list->count(); ++s) list->SetItemChannel(s, channel_id::kNone);
  RepaintChannelLists();
  m_dirty = true;
}

void CDlgDataMonitorSetup::OnSave() {
  if (m_path.empty()) {
    OnSaveAs();
    return;
  }
  ReadLists();
  WriteConfigFile(m_path);
}

void CDlgDataMonitorSetup::OnSaveAs() {
  ReadLists();
  if (const auto chosen = orv::Prompts().ChooseFile(DmFileRequest(true))) WriteConfigFile(*chosen);
}

void CDlgDataMonitorSetup::OnOpen() {
  const auto chosen = orv::Prompts().ChooseFile(DmFileRequest(false));
  if (!chosen) return;
  if (m_dirty) {
    // The framework's question, naming the current file.
    std::string name = m_path.empty() ? std::string("Untitled") : orv::FileNameToAnsi(m_path);
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos && slash + 1 < name.size())
      name.erase(0, slash + 1);
    switch (orv::AfxMessageBox("Save changes to " + name + "?", orv::MB_YESNOCANCEL | orv::MB_ICONQUESTION)) {
      case orv::IDYES: OnSave(); break;
      case orv::IDNO: break;
      default: return;
    }
  }
  if (!m_config.Load(*chosen)) {
    orv::AfxMessageBox(kOpenErrorText);
    return;
  }
  m_path = *chosen;
  FillLists();
  m_dirty = false;
}

void CDlgDataMonitorSetup::OnOK() {
  if (m_dirty && orv::MessageBox(kChangedText, kChangedCaption, orv::MB_YESNO | orv::MB_ICONQUESTION) == orv::IDYES)
    OnSave();
  Prefs().SetLastDMConfig(m_path);
  ReadLists();
  accept();
}

void CDlgDataMonitorSetup::closeEvent(QCloseEvent* event) {
  // The close box does what OK does.
  event->ignore();
  OnOK();
}
