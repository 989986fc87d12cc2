/*
 * Shows what a Global Folder holds and lets the user edit its description. InitDialog copies the
 * record into the controls, and only OnOK writes back, so Cancel leaves the document as it was.
 * While the user types, LimitDescription keeps the text within the field's limit.
 */
#include "dialogs/configdoc/dlgconfigproperties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "configdoc/configdoc.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"

using orv::docdlg::kIcfRows;
using orv::docdlg::kPropertiesRowCount;

CDlgConfigProperties::CDlgConfigProperties(CConfigDoc* doc, QWidget* parent) : QDialog(parent), m_pDoc(doc) {
  setObjectName(QStringLiteral("DlgConfigProperties"));
  setWindowTitle(QStringLiteral("Global Folder Properties"));

  m_folderName = new QLabel(this);
  // Plain text keeps a folder name that looks like markup from being rendered as such.
  m_folderName->setTextFormat(Qt::PlainText);
  orv::SetControlId(m_folderName, IDC_FOLDER_NAME, "FolderName");

  auto* grid = new QGridLayout;
  // Row i of kIcfRows, m_present[i] and m_names[i] belong together; InitDialog relies on the same
  // index.
  for (std::size_t i = 0; i < kPropertiesRowCount; ++i) {
    const auto& row = kIcfRows[i];
    auto* label = new QLabel(QString::fromLatin1(row.label), this);
    m_present[i] = new QCheckBox(this);
    m_present[i]->setEnabled(false);
    orv::SetControlId(m_present[i], row.checkId);
    m_names[i] = new QLineEdit(this);
    m_names[i]->setEnabled(false);
    orv::SetControlId(m_names[i], row.nameId);
    const int r = static_cast<int>(i);
    grid->addWidget(label, r, 0);
    grid->addWidget(m_present[i], r, 1);
    grid->addWidget(m_names[i], r, 2);
  }
  grid->setColumnStretch(2, 1);

  m_description = new QPlainTextEdit(this);
  orv::SetControlId(m_description, IDC_DESCRIPTION, "Description");

  const orv::OkCancelRow okCancel = orv::MakeOkCancelRow(this, IDC_OK, IDC_CANCEL);
  m_ok = okCancel.ok;
  m_cancel = okCancel.cancel;
  QDialogButtonBox* buttons = okCancel.buttons;

  auto* root = new QVBoxLayout(this);
  root->addWidget(m_folderName);
  root->addLayout(grid);
  root->addWidget(new QLabel(QStringLiteral("Description"), this));
  root->addWidget(m_description, 1);
  root->addWidget(buttons);

  connect(m_description, &QPlainTextEdit::textChanged, this, &CDlgConfigProperties::LimitDescription);
  connect(m_ok, &QPushButton::clicked, this, &CDlgConfigProperties::OnOK);
}

CDlgConfigProperties::~CDlgConfigProperties() = default;

int CDlgConfigProperties::DoModal() {
  InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgConfigProperties::InitDialog() {
  if (!m_pDoc) return;
  // as_const selects the read-only record, so filling the controls cannot change the document.
  const ConstGlobalFolderRecord g = std::as_const(*m_pDoc).Global();
  for (std::size_t i = 0; i < kPropertiesRowCount; ++i) {
    m_present[i]->setChecked(g.IsPresent(kIcfRows[i].type));
    m_names[i]->setText(orv::FromAnsi(g.FileName(kIcfRows[i].type)));
  }
  m_folderName->setText(orv::FromAnsi(g.FolderName()));
  m_description->setPlainText(orv::FromAnsi(g.Description()));
}

// Setting the shortened text signals textChanged and enters this method again. With 1030
// characters the first pass cuts to 1024, and the nested one finds 1024 and returns, so the
// recursion ends there.
void CDlgConfigProperties::LimitDescription() {
  const QString text = m_description->toPlainText();
  if (text.size() <= kDescriptionLimit) return;
  m_description->setPlainText(text.left(kDescriptionLimit));
  // setPlainText puts the cursor at the start, which would make further typing land before the
  // text.
  m_description->moveCursor(QTextCursor::End);
}

void CDlgConfigProperties::OnOK() {
  if (m_pDoc) {
    // The field breaks lines with "\n"; the record keeps the "\r\n" of a
    // multi-line text. An unedited description is left byte for byte.
    QString text = m_description->toPlainText();
    // Each line break grows by one character here, so a text within the field's limit can still
    // exceed the record's bytes.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QString before = orv::FromAnsi(std::as_const(*m_pDoc).Global().Description());
    // Folding "\r\n" to "\n" first keeps a stored "a\r\nb" from becoming "a\r\r\nb". A stored
    // "a\nb" also ends as "a\r\nb", just as the field's text does, so the two compare equal and
    // the record is not rewritten.
    before.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The record holds 1023 bytes and the terminating zero; SetDescription cuts.
    if (text != before) m_pDoc->Global().SetDescription(orv::ToAnsi(text));
  }
  accept();
}
