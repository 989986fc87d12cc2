/*
 * Edits the math channels of a data-log config as rows of names and formulas. SetDocument supplies
 * the channel names and a copy of the settings and fills the channel list, so it comes before Run.
 * Run shows the caller's channels in the fields, and OnOK reads them back for Run to hand out. The
 * channel list, the keypad and Backspace act on m_current, the formula field that last got the
 * focus. Open and Save work on m_config, the dialog's own copy, so the document's settings are not
 * written here.
 */
#include "live/logchannellists.h"
#include "logviewer/dlgmathchannels.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/settings/prefs.h"
#include "logs/datalogdoc.h"
#include "logs/formula/formula_evaluator.h"
#include "logviewer/editformula.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"
#include "platform/core/safe_name.h"

namespace {

// The 17 characters in keypad order: index k is also the offset of the key's control id and its
// place in the grid.
constexpr char kKeys[] = "0123456789./*-+()";
constexpr const char* kFilter = "Data Log Configs (.graph)|*.graph||";

QLabel* Heading(QWidget* parent, const char* text, int id) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  orv::SetControlId(label, id);
  label->setStyleSheet(QStringLiteral("color: white; background: rgb(160, 0, 0); font-size: 10pt; padding: 2px;"));
  return label;
}

}  // namespace

CDlgDataLogMathChannelSetup::CDlgDataLogMathChannelSetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Math Channel Setup"));
  auto* menu = new QMenuBar(this);
  QMenu* file = menu->addMenu(QStringLiteral("&File"));
  m_open = file->addAction(QStringLiteral("Open"));
  m_save = file->addAction(QStringLiteral("Save"));
  m_saveAs = file->addAction(QStringLiteral("Save As"));
  connect(m_open, &QAction::triggered, this, &CDlgDataLogMathChannelSetup::OnOpen);
  connect(m_save, &QAction::triggered, this, &CDlgDataLogMathChannelSetup::OnSave);
  connect(m_saveAs, &QAction::triggered, this, &CDlgDataLogMathChannelSetup::OnSaveAs);

  m_channels = new CListBoxLogMathChannel(this);
  orv::SetControlId(m_channels, IDC_CHANNELS);
  m_channels->setFlow(QListView::TopToBottom);
  m_channels->setWrapping(true);
  m_channels->setResizeMode(QListView::Adjust);
  // Four columns of 50-pixel items, scrolled sideways.
  m_channels->setGridSize(QSize(195, CListBoxLogMathChannel::kItemHeight));
  m_channels->setMinimumHeight(4 * CListBoxLogMathChannel::kItemHeight + 24);
  // The list and the keypad buttons take no focus, so a formula field keeps it while the user
  // clicks them.
  m_channels->setFocusPolicy(Qt::NoFocus);
  connect(m_channels, &CListBoxLogMathChannel::channelActivated, this, [this](ChannelId id) {
    // Ignored until a formula field has had the focus, since Run starts with no target.
    if (!m_current || id <= 0) return;
    m_current->InsertChannel(id);
    MarkReferences();
    update();
  });

  auto* grid = new QGridLayout;
  grid->addWidget(Heading(this, "NAME", 4105), 0, 0);
  grid->addWidget(Heading(this, "FORMULA", 4106), 0, 1);
  for (int i = 0; i < DataLogViewSettings::kMathCount; ++i) {
    auto* name = new QLineEdit(this);
    orv::SetControlId(name, IDC_NAME_FIRST + i);
    name->setMaxLength(kNameLength);
    auto* formula = new CEditFormula(this);
    orv::SetControlId(formula, IDC_FORMULA_FIRST + i);
    // The callback reads m_doc when it is called, so the fields can be built before SetDocument
    // supplies the document.
    formula->SetChannelNames(
        [this](ChannelId id) { return m_doc ? orv::SafeName(m_doc->GetChannelName(id)) : std::string(); });
    m_names[static_cast<std::size_t>(i)] = name;
    m_formulas[static_cast<std::size_t>(i)] = formula;
    grid->addWidget(name, i + 1, 0);
    grid->addWidget(formula, i + 1, 1);
    // textEdited reports the user's typing but not setText or clear, so filling the fields does
    // not set the flag, and Clear All has to set it by hand.
    connect(name, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    // The field stays the target after the focus moves on to a name field, because losing the
    // focus does not reset m_current.
    connect(formula, &CEditFormula::focusGained, this, [this, formula] { m_current = formula; });
    connect(formula, &CEditFormula::formulaChanged, this, [this] {
      MarkReferences();
      update();
    });
  }
  grid->setColumnStretch(1, 1);

  auto* keypad = new QGridLayout;
  for (int k = 0; k < 17; ++k) {
    auto* b = new QPushButton(QString(QLatin1Char(kKeys[k])), this);
    orv::SetControlId(b, IDC_KEY_FIRST + k);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(40);
    connect(b, &QPushButton::clicked, this, [this, k] { PressKey(kKeys[k]); });
    m_keys[static_cast<std::size_t>(k)] = b;
    // Six keys to a row: the last one, k = 16, lands in row 2, column 4, which leaves column 5 for
    // Backspace.
    keypad->addWidget(b, k / 6, k % 6);
  }
  auto* back = new QPushButton(QStringLiteral("Backspace"), this);
  orv::SetControlId(back, IDC_BACKSPACE);
  back->setFocusPolicy(Qt::NoFocus);
  connect(back, &QPushButton::clicked, this, [this] {
    if (!m_current) return;
    m_current->DeleteBack();
    update();
  });
  m_keys[17] = back;
  keypad->addWidget(back, 2, 5, 1, 1);
  m_clearAll = new QPushButton(QStringLiteral("Clear All"), this);
  orv::SetControlId(m_clearAll, IDC_CLEAR_ALL);
  m_clearAll->setFocusPolicy(Qt::NoFocus);
  connect(m_clearAll, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < DataLogViewSettings::kMathCount; ++i) {
      m_names[static_cast<std::size_t>(i)]->clear();
      m_formulas[static_cast<std::size_t>(i)]->SetFormula({});
    }
    m_dirty = true;
    MarkReferences();
    update();
  });

  const orv::OkCancelRow row = orv::MakeOkCancelRow(this, orv::IDOK, orv::IDCANCEL);
  m_ok = row.ok;
  m_cancel = row.cancel;
  m_ok->setAutoDefault(false);
  m_ok->setDefault(false);
  connect(m_ok, &QPushButton::clicked, this, &CDlgDataLogMathChannelSetup::OnOK);
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    // Marks the closing as decided, so that a close event arriving now passes through instead of
    // running OK.
    m_closing = true;
    reject();
  });

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(keypad);
  bottom->addStretch(1);
  bottom->addWidget(m_clearAll);
  bottom->addWidget(row.buttons);
  auto* box = new QVBoxLayout(this);
  box->setMenuBar(menu);
  box->addWidget(m_channels, 1);
  box->addLayout(grid);
  box->addLayout(bottom);
  resize(820, 640);
}

void CDlgDataLogMathChannelSetup::SetDocument(CDataLogDoc* doc, const std::string& path) {
  m_doc = doc;
  m_path = path;
  // The whole settings are copied, because saving writes m_config and not just its math channels.
  if (doc) m_config = doc->Settings();
  m_channels->clear();
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) m_channels->InsertChannel(id - 1, id);
}

std::string CDlgDataLogMathChannelSetup::ChannelName(ChannelId id) const {
  return m_doc ? orv::SafeName(m_doc->GetChannelName(id)) : orv::FormatC("Channel %i", id);
}

bool CDlgDataLogMathChannelSetup::IsChannelAvailable(ChannelId id) const { return !m_doc || m_doc->IsChannelValid(id); }

void CDlgDataLogMathChannelSetup::RepaintChannelLists() { m_channels->viewport()->update(); }

// Only the math channels go back to the caller; other settings read by Open stay in this dialog.
// On Cancel math is left alone. The flags and the target field are reset on each run, so the same
// dialog can be run again.
bool CDlgDataLogMathChannelSetup::Run(
    std::array<DataLogViewSettings::MathChannel, DataLogViewSettings::kMathCount>& math) {
  m_config.math = math;
  ShowMathChannels();
  m_dirty = false;
  m_current = nullptr;
  m_closing = false;
  if (exec() != QDialog::Accepted) return false;
  math = m_config.math;
  return true;
}

QPushButton* CDlgDataLogMathChannelSetup::Key(int id) const {
  const int k = id - IDC_KEY_FIRST;
  return k >= 0 && k < 18 ? m_keys[static_cast<std::size_t>(k)] : nullptr;
}

void CDlgDataLogMathChannelSetup::PressKey(char ch) {
  if (!m_current) return;
  m_current->InsertChar(ch);
}

// Formulas are searched for the channel as a three-digit number in brackets, so channel 7 is
// looked up as [007]; the brackets keep it apart from a plain number 7.
bool CDlgDataLogMathChannelSetup::IsChannelReferenced(ChannelId id) const {
  const std::string ref = orv::FormatC("[%03i]", id);
  for (const CEditFormula* f : m_formulas)
    if (f->GetFormula().find(ref) != std::string::npos) return true;
  return false;
}

void CDlgDataLogMathChannelSetup::MarkReferences() { RepaintChannelLists(); }

void CDlgDataLogMathChannelSetup::ShowMathChannels() {
  for (int i = 0; i < DataLogViewSettings::kMathCount; ++i) {
    const DataLogViewSettings::MathChannel& m = m_config.math[static_cast<std::size_t>(i)];
    m_names[static_cast<std::size_t>(i)]->setText(orv::FromAnsi(m.name.substr(0, kNameLength)));
    m_formulas[static_cast<std::size_t>(i)]->SetFormula(m.formula);
  }
  MarkReferences();
}

void CDlgDataLogMathChannelSetup::ReadMathChannels() {
  for (int i = 0; i < DataLogViewSettings::kMathCount; ++i) {
    DataLogViewSettings::MathChannel& m = m_config.math[static_cast<std::size_t>(i)];
    m.name = orv::ToAnsi(m_names[static_cast<std::size_t>(i)]->text()).substr(0, kNameLength);
    m.formula = m_formulas[static_cast<std::size_t>(i)]->GetFormula().substr(0, kFormulaMaxLength);
  }
}

// Path and flag change only after a successful save, so a failed one leaves the old path and the
// pending changes in place.
bool CDlgDataLogMathChannelSetup::WriteConfigFile(const std::string& path) {
  if (!m_config.Save(path)) {
    orv::AfxMessageBox(kMsgSaveError);
    return false;
  }
  m_path = path;
  m_dirty = false;
  return true;
}

void CDlgDataLogMathChannelSetup::OnSave() {
  if (m_path.empty()) {
    OnSaveAs();
    return;
  }
  ReadMathChannels();
  WriteConfigFile(m_path);
}

void CDlgDataLogMathChannelSetup::OnSaveAs() {
  ReadMathChannels();
  orv::FileDialogRequest r;
  r.save = true;
  r.title = "Save Data Log Config As";
  r.initialDir = CPrefs::GetDataLogConfigsPath();
  r.filter = kFilter;
  r.defaultExt = "graph";
  r.mustExist = false;
  const std::optional<std::string> path = PromptService().ChooseFile(r);
  if (path) WriteConfigFile(*path);
}

orv::IPromptService& CDlgDataLogMathChannelSetup::PromptService() const {
  return m_doc ? m_doc->PromptService() : orv::QuietPrompts();
}

void CDlgDataLogMathChannelSetup::OnOpen() {
  orv::FileDialogRequest r;
  r.title = "Choose Data Log Config";
  r.initialDir = CPrefs::GetDataLogConfigsPath();
  r.filter = kFilter;
  r.defaultExt = "graph";
  r.mustExist = true;
  const std::optional<std::string> path = PromptService().ChooseFile(r);
  if (!path) return;
  // Asked after the chooser, so backing out of the chooser changes nothing. Cancel here keeps the
  // current config, and No goes on without saving.
  if (m_dirty) {
    const int answer = orv::AfxMessageBox("Save changes to " + m_path + "?", orv::MB_YESNOCANCEL | orv::MB_ICONQUESTION);
    if (answer == orv::IDCANCEL) return;
    if (answer == orv::IDYES) OnSave();
  }
  // Loading goes into a copy, so a file that fails to load leaves m_config, the path and the
  // fields as they were.
  DataLogViewSettings read = m_config;
  if (!read.Load(*path)) {
    orv::AfxMessageBox(kMsgOpenError);
    return;
  }
  m_config = read;
  m_path = *path;
  ShowMathChannels();
  m_dirty = false;
}

void CDlgDataLogMathChannelSetup::OnOK() {
  bool valid = true;
  // Validate stands left of && so that it runs for each formula even after one has failed; the
  // other way round, later fields would go unchecked.
  for (CEditFormula* f : m_formulas) valid = f->Validate() && valid;
  update();
  if (!valid) {
    orv::MessageBox(kMsgBadFormula, kCaptionBadFormula, orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return;
  }
  // Saving comes before the path is remembered, because Save As may set a new m_path.
  if (m_dirty && orv::MessageBox(kMsgSaveConfig, kCaptionConfig, orv::MB_YESNO) == orv::IDYES) OnSave();
  (m_doc ? m_doc->Preferences() : DefaultPrefs()).SetLastDataLogConfig(m_path);
  // Read here as well, since there may have been no save; Run then copies the result out of
  // m_config.
  ReadMathChannels();
  m_closing = true;
  accept();
}

// The first close event is turned away and handed to OnOK, which sets m_closing only once the
// formulas pass, so a rejected formula keeps the dialog open.
void CDlgDataLogMathChannelSetup::closeEvent(QCloseEvent* event) {
  if (m_closing) {
    QDialog::closeEvent(event);
    return;
  }
  // The close box runs OK, with its checks.
  event->ignore();
  OnOK();
}
